#include "base/persistence/SettingsStore.h"

namespace SettingsStore {

// Trawlix is the only application of the store; any spelling of it names the one settings file.
Values ReadSection(const QString &section, const std::function<void()> &pace)
{
    return UserSettings::ReadSection(section, pace);
}

std::optional<QString> Find(const Values &values, const QString &key)
{
    for (const auto &[name, value] : values) {
        if (name.compare(key, Qt::CaseInsensitive) == 0)
            return value;
    }
    return std::nullopt;
}

bool WriteSection(const QString &section, const Values &values, const std::function<void()> &pace, QString *failure)
{
    return UserSettings::WriteSection(section, values, pace, failure);
}

QString Read(const QString & /*application*/, const QString &section, const QString &key, const QString &defaultValue)
{
    return Find(ReadSection(section), key).value_or(defaultValue);
}

bool Write(const QString & /*application*/, const QString &section, const QString &key, const QString &value)
{
    return WriteSection(section, {{key, value}});
}

} // namespace SettingsStore
