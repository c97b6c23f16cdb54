#pragma once

#include "base/persistence/UserSettings.h"

#include <QString>

#include <functional>
#include <optional>

// The per-user store of text values by application, section and key. Names are matched without regard to
// case: a value written under "Infoseek" is found under "InfoSeek". On Linux the INI file of UserSettings, in
// the user's config folder, which the user may also edit by hand.
namespace SettingsStore {
using Values = UserSettings::Values;

// One section read once, and a value looked up in it.
Values ReadSection(const QString &section, const std::function<void()> &pace = {});
std::optional<QString> Find(const Values &values, const QString &key);
// Writes all `values` of one section at once; false, with the reason in `failure`, when nothing was written.
bool WriteSection(const QString &section, const Values &values, const std::function<void()> &pace = {},
                  QString *failure = nullptr);

QString Read(const QString &application, const QString &section, const QString &key, const QString &defaultValue);
// False when the store could not be written.
bool Write(const QString &application, const QString &section, const QString &key, const QString &value);
} // namespace SettingsStore
