#include "base/engines/LocalEngines.h"

#include "base/files/ProgramDir.h"
#include "base/files/RegularFile.h"

#include <QFile>

namespace {
// Five short lines; anything longer is not a file the service wrote, and only its start is read.
constexpr qint64 kMaxFileBytes = 64 * 1024;
} // namespace

QString LocalEngineHostIn(const QByteArray &content, const QString &engine)
{
    for (const QByteArray &rawLine : content.split('\n')) {
        const QByteArray line = rawLine.trimmed();
        const qsizetype equals = line.indexOf('=');
        if (line.startsWith('#') || equals <= 0)
            continue;
        if (QString::fromUtf8(line.left(equals).trimmed()).compare(engine, Qt::CaseInsensitive) == 0)
            return QString::fromUtf8(line.mid(equals + 1).trimmed());
    }
    return QString();
}

QString LocalEngineHost(const QString &engine)
{
    QFile file;
    if (!OpenRegularFile(file, ProgramPath(QStringLiteral("\\local-engines.conf")), QIODevice::ReadOnly))
        return QString();
    return LocalEngineHostIn(file.read(kMaxFileBytes), engine);
}
