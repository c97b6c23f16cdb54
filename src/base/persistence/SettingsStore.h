#pragma once

#include <QString>

// The per-user store of text values by application, section and key. Names are matched without regard to
// case: a value written under "Infoseek" is found under "InfoSeek". On Linux an INI file in the user's config
// folder, on Windows the registry.
namespace SettingsStore {
QString Read(const QString &application, const QString &section, const QString &key, const QString &defaultValue);
// False when the store could not be written.
bool Write(const QString &application, const QString &section, const QString &key, const QString &value);
} // namespace SettingsStore
