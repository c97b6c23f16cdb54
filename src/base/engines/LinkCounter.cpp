#include "base/engines/LinkCounter.h"

#include "base/core/Yield.h"
#include "base/files/TextFile.h"
#include "base/text/CaselessMatch.h"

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
            if (MatchesCaselessAt(data, length, i, marker))
                found();
            Yield();
        }
        return true;
    });
}
