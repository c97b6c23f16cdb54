/*
 * Reads files as raw bytes and breaks them at carriage returns. Both readers open through
 * OpenRegularFile and give an empty array when that refuses the path, so a caller cannot tell a
 * failed open from an empty file. SplitLines walks one buffer through ForEachLine, while
 * ReadWholeFile has its own scan because a line end can fall across two pieces.
 */
#include "base/files/TextFile.h"

#include "base/files/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cstring>

QList<QByteArray> SplitLines(const QByteArray &content)
{
    QList<QByteArray> lines;
    ForEachLine(content, [&](const QByteArray &line) {
        // The line passed in is a view made by fromRawData; the deep copy lets the list outlive
        // `content`.
        lines.append(QByteArray(line.constData(), line.size()));
        return true;
    });
    return lines;
}

bool FileExists(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    const QString name = info.fileName();
    if (!name.contains(QLatin1Char('*')) && !name.contains(QLatin1Char('?')))
        return info.isFile() && !info.isHidden();
    const QRegularExpression matcher(QRegularExpression::wildcardToRegularExpression(name));
    const QDir dir = info.dir();
    // Without QDir::Hidden the listing leaves hidden files out, which matches the isHidden test
    // above.
    for (const QFileInfo &entry : dir.entryInfoList(QDir::Files | QDir::NoDotAndDotDot)) {
        if (matcher.match(entry.fileName()).hasMatch())
            return true;
    }
    return false;
}

QByteArray ReadFileBytes(const QString &path)
{
    QFile file;
    if (!OpenRegularFile(file, path, QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// Every CR goes, and so does an LF right after a CR, wherever the pieces happen to split them.
QByteArray ReadWholeFile(const QString &path, qint64 maxBytes, const std::function<void()> &pace)
{
    constexpr qint64 kPiece = 1024 * 1024;
    QFile file;
    if (!OpenRegularFile(file, path, QIODevice::ReadOnly))
        return {};
    // The size is taken once, so bytes added to the file during the read are left out.
    const qint64 size = qBound(qint64(0), file.size(), maxBytes);
    QByteArray joined;
    joined.reserve(size);
    qint64 read = 0;
    bool afterCr = false; // the last piece ended in a CR, whose LF may open this one
    while (read < size) {
        const QByteArray piece = file.read(qMin(kPiece, size - read));
        if (piece.isEmpty())
            break;
        read += piece.size();
        const char *data = piece.constData();
        const qsizetype n = piece.size();
        qsizetype i = afterCr && data[0] == '\n' ? 1 : 0;
        afterCr = false;
        while (i < n) {
            const auto *cr = static_cast<const char *>(std::memchr(data + i, '\r', size_t(n - i)));
            const qsizetype end = cr ? cr - data : n;
            joined.append(data + i, end - i);
            if (pace)
                pace();
            if (!cr)
                break;
            i = end + 1;
            // With "ab\r" and "\ncd" as pieces, the flag makes the second start at index 1, giving
            // "abcd".
            if (i == n)
                afterCr = true;
            else if (data[i] == '\n')
                ++i;
        }
    }
    return joined;
}
