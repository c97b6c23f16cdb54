#include "base/persistence/SearchHistory.h"

#include "base/files/ProgramDir.h"
#include "base/files/TextFile.h"

#include <QFile>
#include <QFileInfo>

namespace SearchHistory {

QString Path() { return ProgramPath(QStringLiteral("\\searches")); }

namespace {
bool ReadBytes(QByteArray *content)
{
    QFile file(Path());
    if (!file.open(QIODevice::ReadOnly))
        return false;
    *content = file.readAll();
    return file.error() == QFileDevice::NoError;
}
} // namespace

bool ReadLines(QList<QByteArray> *lines)
{
    lines->clear();
    if (!FileExists(Path()))
        return true;
    QByteArray content;
    if (!ReadBytes(&content))
        return false;
    *lines = SplitLines(content);
    return true;
}

bool Add(const QByteArray &query)
{
    QByteArray content;
    const bool existed = FileExists(Path());
    if (existed) {
        if (!ReadBytes(&content))
            return false;
        bool found = false;
        ForEachLine(content, [&](const QByteArray &line) {
            found = line == query;
            return !found;
        });
        if (found)
            return true;
    }
    // The file is appended to in place: its owner, its permissions and its links stay, and a failed write is
    // undone by cutting the file back to what it held.
    QFile file(Path());
    if (!file.open(QIODevice::Append | QIODevice::Unbuffered))
        return false;
    const qint64 before = file.size();
    QByteArray line;
    // A last line without its line end (a file edited by hand) is ended first, so no two queries run together.
    if (!content.isEmpty() && !content.endsWith('\r') && !content.endsWith("\r\n"))
        line += "\r\n";
    line += query;
    line += "\r\n";
    bool written = file.write(line) == line.size() && file.flush();
    if (!written)
        file.resize(before);
    file.close();
    if (written && file.error() != QFileDevice::NoError) {
        written = false;
        QFile::resize(Path(), before);
    }
    if (!written && !existed && before == 0)
        QFile::remove(Path());
    return written;
}

bool Clear()
{
    if (!FileExists(Path()))
        return true;
    return QFile::remove(Path());
}

} // namespace SearchHistory
