#include "base/persistence/SearchHistory.h"

#include "base/files/ProgramDir.h"
#include "base/files/TextFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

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
    const bool exists = FileExists(Path());
    if (exists) {
        if (!ReadBytes(&content))
            return false;
        bool found = false;
        ForEachLine(content, [&](const QByteArray &line) {
            found = line == query;
            return !found;
        });
        if (found)
            return true;
        if (!QFileInfo(Path()).isWritable())
            return false;
    }
    QSaveFile file(Path());
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(content);
    // A last line without its line end (a file edited by hand) is ended first, so no two queries run together.
    if (!content.isEmpty() && !content.endsWith('\r') && !content.endsWith("\r\n"))
        file.write("\r\n");
    file.write(query);
    file.write("\r\n");
    return file.commit();
}

bool Clear()
{
    if (!FileExists(Path()))
        return true;
    return QFile::remove(Path());
}

} // namespace SearchHistory
