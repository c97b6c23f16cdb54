#include "base/engines/LinkCounter.h"

#include "base/files/TextFile.h"
#include "base/run/Yield.h"

namespace {
inline char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? char(c + ('a' - 'A')) : c; }

inline bool MatchesAt(const char *line, qsizetype length, qsizetype i, const QByteArray &marker)
{
    const qsizetype k = marker.size();
    if (i + k > length)
        return false; // fewer characters than the marker near the end of the line
    const char *m = marker.constData();
    for (qsizetype t = 0; t < k; ++t) {
        if (LowerAscii(line[i + t]) != m[t])
            return false;
    }
    return true;
}
} // namespace

void CountMarkers(const QString &path, const QByteArray &marker, const bool &halted,
                  const std::function<void()> &found)
{
    if (!FileExists(path))
        return;
    const QByteArray content = ReadFileBytes(path);
    ForEachLine(content, [&](const QByteArray &line) {
        if (halted)
            return false;
        const char *data = line.constData();
        const qsizetype length = line.size();
        for (qsizetype i = 0; i < length; ++i) {
            if (halted)
                return false;
            if (MatchesAt(data, length, i, marker))
                found();
            Yield();
        }
        return true;
    });
}
