#include "base/engines/LinkCounter.h"

#include "base/files/RegularFile.h"
#include "base/files/TextFile.h"
#include "base/text/CaselessMatch.h"

#include <QFile>

namespace {
// A piece read between two paces: small enough to cost microseconds.
constexpr qint64 kPiece = 64 * 1024;
} // namespace

void CountMarkers(const QString &path, const QByteArray &marker, const std::function<bool()> &stop,
                  const std::function<void()> &found, const Pacer &pace, const std::function<void()> &show)
{
    if (!FileExists(path) || marker.isEmpty())
        return;
    QFile file;
    if (!OpenRegularFile(file, path, QIODevice::ReadOnly))
        return;
    // The last bytes of one piece are kept before the next: an occurrence may begin in one and end in the other.
    const qsizetype carried = marker.size() - 1;
    QByteArray window;
    for (;;) {
        if (stop())
            return;
        const QByteArray piece = file.read(kPiece);
        if (piece.isEmpty())
            break;
        window += piece;
        const char *data = window.constData();
        const qsizetype length = window.size();
        const qsizetype starts = length - carried;
        for (qsizetype i = 0; i < starts; ++i) {
            if (stop())
                return;
            if (MatchesCaselessAt(data, length, i, marker))
                found();
            pace();
        }
        if (starts > 0)
            window.remove(0, starts);
    }
    if (show)
        show();
}
