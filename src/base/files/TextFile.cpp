#include "base/files/TextFile.h"

#include "base/core/Yield.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

QList<QByteArray> SplitLines(const QByteArray &content)
{
    QList<QByteArray> lines;
    ForEachLine(content, [&](const QByteArray &line) {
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
    for (const QFileInfo &entry : dir.entryInfoList(QDir::Files | QDir::NoDotAndDotDot)) {
        if (matcher.match(entry.fileName()).hasMatch())
            return true;
    }
    return false;
}

QByteArray ReadFileBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

QByteArray ReadWholeFile(const QString &path)
{
    const QByteArray content = ReadFileBytes(path);
    QByteArray joined;
    joined.reserve(content.size());
    ForEachLine(content, [&](const QByteArray &line) {
        joined.append(line);
        Yield();
        return true;
    });
    return joined;
}
