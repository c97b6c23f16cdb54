#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

// Text files are bytes. A line ends at CR LF or at a lone CR; a lone LF is an ordinary character of the line.
QList<QByteArray> SplitLines(const QByteArray &content);

// Calls `visit(line)` for each line of `content` in order; stops early when `visit` returns false.
template <typename Visit>
void ForEachLine(const QByteArray &content, Visit visit)
{
    const qsizetype n = content.size();
    const char *data = content.constData();
    qsizetype start = 0;
    for (qsizetype i = 0; i < n; ++i) {
        if (data[i] != '\r')
            continue;
        if (!visit(QByteArray::fromRawData(data + start, i - start)))
            return;
        if (i + 1 < n && data[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < n)
        visit(QByteArray::fromRawData(data + start, n - start));
}

// Set when `path` names an existing plain file; wildcards (* and ?) in the last component are allowed. Folders
// and hidden files count as absent, and so does every error.
bool FileExists(const QString &path);

// The file's first `maxBytes` bytes (all of it when shorter) as one string, its lines joined with nothing between
// them; `pace` (when given) is called once per line, so that the caller can keep its window live. A CR that is
// the last byte read ends its line. The file is read in pieces: memory stays at the joined text and one piece. A
// file that cannot be read gives what could be read, possibly nothing.
QByteArray ReadWholeFile(const QString &path, qint64 maxBytes, const std::function<void()> &pace);

// The raw bytes of a file, or an empty array when it cannot be read.
QByteArray ReadFileBytes(const QString &path);
