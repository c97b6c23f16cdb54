// Splitting a text file into lines, as the history and the answer pages are read: the same lines as a plain
// reading of the convention (a line ends at CR LF or a lone CR; a lone LF stays in the line), and lines
// written back with CR LF read back the same.
#include "FuzzInput.h"

#include "base/files/TextFile.h"

namespace {
QList<QByteArray> PlainLines(const QByteArray &content)
{
    QList<QByteArray> lines;
    QByteArray line;
    for (qsizetype i = 0; i < content.size(); ++i) {
        if (content[i] != '\r') {
            line += content[i];
            continue;
        }
        lines << line;
        line.clear();
        if (i + 1 < content.size() && content[i + 1] == '\n')
            ++i;
    }
    if (!line.isEmpty())
        lines << line;
    return lines;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray content = FuzzBytes(data, size);
    const QList<QByteArray> lines = SplitLines(content);
    FUZZ_CHECK(lines == PlainLines(content));
    QByteArray written;
    for (const QByteArray &line : lines)
        written += line + "\r\n";
    FUZZ_CHECK(SplitLines(written) == lines);
    return 0;
}
