#include "base/files/ProgramDir.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {
QString g_programDir;

// The existing entry of `dir` whose name equals `name` without regard to case; `name` itself when none does.
QString MatchEntry(const QDir &dir, const QString &name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return name;
    if (QFileInfo::exists(dir.filePath(name)))
        return name;
    const QStringList entries = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return entry;
    }
    return name;
}

QStringList Components(const QString &relativeName)
{
    QString unified = relativeName;
    unified.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return unified.split(QLatin1Char('/'), Qt::SkipEmptyParts);
}
} // namespace

QString ProgramDir()
{
    if (g_programDir.isEmpty() && QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return g_programDir;
}

void SetProgramDir(const QString &dir)
{
    g_programDir = dir;
    while (g_programDir.size() > 1 && g_programDir.endsWith(QLatin1Char('/')))
        g_programDir.chop(1);
}

QString ProgramPath(const QString &relativeName)
{
    QString path = ProgramDir();
    for (const QString &component : Components(relativeName)) {
        const QString entry = MatchEntry(QDir(path), component);
        path = path.endsWith(QLatin1Char('/')) ? path + entry : path + QLatin1Char('/') + entry;
    }
    return path;
}

namespace {
// The entries of the pattern's folder whose names match its last component, without regard to case, that `keep`
// accepts. Hidden entries count as absent, as they do for FileExists.
template <typename Keep>
QStringList MatchingEntries(const QString &relativePattern, QDir::Filters filters, Keep keep)
{
    QStringList parts = Components(relativePattern);
    if (parts.isEmpty())
        return {};
    const QString pattern = parts.takeLast();
    const QDir dir(ProgramPath(parts.join(QLatin1Char('/'))));
    const QRegularExpression matcher(QRegularExpression::wildcardToRegularExpression(pattern),
                                     QRegularExpression::CaseInsensitiveOption);
    QStringList entries;
    for (const QFileInfo &info : dir.entryInfoList(filters | QDir::NoDotAndDotDot, QDir::Name)) {
        if (matcher.match(info.fileName()).hasMatch() && keep(info))
            entries << info.filePath();
    }
    return entries;
}
} // namespace

void DeleteMatchingFiles(const QString &relativePattern)
{
    // Symbolic links go too, dangling or not, whatever they point at: no later write may follow one.
    const QStringList entries =
        MatchingEntries(relativePattern, QDir::AllEntries | QDir::System,
                        [](const QFileInfo &info) { return info.isSymLink() || info.isFile(); });
    for (const QString &entry : entries)
        QFile::remove(entry);
}
