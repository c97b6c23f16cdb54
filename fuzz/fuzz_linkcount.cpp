// Link counting over any answer page: the count of every engine's marker equals a plain count line by line.
#include "FuzzInput.h"

#include "base/core/Yield.h"
#include "base/engines/LinkCounter.h"
#include "base/files/TextFile.h"
#include "base/state/AnswerReadingTable.h"

#include <QFile>

namespace {
// Resumes one byte past each hit, so overlapping hits count: "aa" in "aaa" gives 2. Only the line
// is lowered, so the marker must be in lower case already, and one broken by a line end is not
// found.
qint64 PlainCount(const QByteArray &content, const QByteArray &marker)
{
    qint64 count = 0;
    for (const QByteArray &line : SplitLines(content)) {
        const QByteArray lower = line.toLower();
        for (qsizetype at = lower.indexOf(marker); at >= 0; at = lower.indexOf(marker, at + 1))
            ++count;
    }
    return count;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray content = FuzzBytes(data, size);
    const QString path = FuzzScratch() + QStringLiteral("/answer.htm");
    QFile file(path);
    // Without the whole input on disk the two counts would read different bytes, so the run ends
    // unchecked.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(content) != content.size())
        return 0;
    // Closing flushes the buffered bytes before the path is handed on for counting.
    file.close();
    for (const AnswerReadingRow &row : AnswerReadingTable()) {
        for (const char *marker : {row.counting.markerWeb, row.counting.markerUsenet}) {
            // An empty marker would match at every position in the plain count.
            if (!marker || !*marker)
                continue;
            qint64 found = 0;
            CountMarkers(path, QByteArray(marker), [] { return false; }, [&] { ++found; },
                         Pacer{[] { Yield(); }, &YieldDueFlag()});
            FUZZ_CHECK(found == PlainCount(content, QByteArray(marker)));
        }
    }
    return 0;
}
