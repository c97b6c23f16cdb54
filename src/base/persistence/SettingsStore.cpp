#include "base/persistence/SettingsStore.h"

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

// The store of one application, found again whatever the case of its name (the organisation is "Trawlix").
QString ApplicationName(const QString &application)
{
    // The store's file name carries the application; Trawlix is the only one that the program uses, and any
    // other spelling of it is the same application.
    if (application.compare(QLatin1String("Trawlix"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Trawlix");
    return application;
}
} // namespace

namespace SettingsStore {

QString Read(const QString &application, const QString &section, const QString &key, const QString &defaultValue)
{
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Trawlix"),
                       ApplicationName(application));
    settings.beginGroup(Existing(settings.childGroups(), section));
    const QString storedKey = Existing(settings.childKeys(), key);
    const QVariant value = settings.value(storedKey);
    if (!value.isValid())
        return defaultValue;
    return value.toString();
}

bool Write(const QString &application, const QString &section, const QString &key, const QString &value)
{
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Trawlix"),
                       ApplicationName(application));
    settings.beginGroup(Existing(settings.childGroups(), section));
    settings.setValue(Existing(settings.childKeys(), key), value);
    settings.endGroup();
    settings.sync();
    return settings.status() == QSettings::NoError && settings.isWritable();
}

} // namespace SettingsStore
