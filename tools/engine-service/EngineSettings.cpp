#include "EngineSettings.h"

#include <QSettings>

namespace {
// The spelling already in use for `name` among `existing`, or `name` when there is none.
QString Existing(const QStringList &existing, const QString &name)
{
    for (const QString &candidate : existing) {
        if (candidate.compare(name, Qt::CaseInsensitive) == 0)
            return candidate;
    }
    return name;
}
} // namespace

std::optional<QStringList> FillEngines(const QString &file, const QString &host)
{
    QSettings settings(file, QSettings::IniFormat);
    settings.beginGroup(Existing(settings.childGroups(), QStringLiteral("Engines")));
    QStringList filled;
    for (const char *engine : {"AltaVista", "Excite", "Infoseek", "Lycos", "Magellan"}) {
        const QString key = Existing(settings.childKeys(), QLatin1String(engine));
        if (!settings.value(key).toString().trimmed().isEmpty())
            continue;
        settings.setValue(key, host);
        filled << QLatin1String(engine);
    }
    settings.endGroup();
    settings.sync();
    if (settings.status() != QSettings::NoError || !settings.isWritable())
        return std::nullopt;
    return filled;
}
