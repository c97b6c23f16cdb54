#include "base/persistence/SavedOptions.h"

#include "base/persistence/SettingsStore.h"
#include "base/state/NumberText.h"

namespace {
const QString kApplication = QStringLiteral("Trawlix");
const QString kSection = QStringLiteral("Settings");

QString Read(const QString &key, const QString &defaultValue)
{
    return SettingsStore::Read(kApplication, kSection, key, defaultValue);
}

// A check box's state: "1" selected, "0" not; anything else is absent.
std::optional<bool> CheckState(const QString &value)
{
    const std::optional<int> state = ConvertToInt16(value);
    if (!state || (*state != 0 && *state != 1))
        return std::nullopt;
    return *state == 1;
}

QString CheckText(bool checked) { return checked ? QStringLiteral("1") : QStringLiteral("0"); }
} // namespace

SavedOptions LoadSavedOptions()
{
    SavedOptions options;
    options.autoMinimize = CheckState(Read(QStringLiteral("AutoMinimize"), QStringLiteral("0")));
    options.timeLimit = Read(QStringLiteral("TimeLimit"), QStringLiteral("45"));
    for (int engine = 0; engine < EngineCount; ++engine)
        options.engines[size_t(engine)] =
            CheckState(Read(QLatin1String(EngineTable()[size_t(engine)].settingsKey.read), QStringLiteral("1")));
    const std::optional<int> collection = ConvertToInt16(Read(QStringLiteral("Collection"), QStringLiteral("0")));
    if (collection && (*collection == 0 || *collection == 1))
        options.collection = collection;
    const std::optional<int> order = ConvertToInt16(Read(QStringLiteral("ResultOrder"), QStringLiteral("0")));
    if (order && (*order == 0 || *order == 1))
        options.resultOrder = order;
    return options;
}

bool SaveOptions(bool autoMinimize, const QString &timeLimit, const std::array<bool, EngineCount> &engines,
                 int collection, int resultOrder)
{
    QList<QPair<QString, QString>> values = {
        {QStringLiteral("AutoMinimize"), CheckText(autoMinimize)},
        {QStringLiteral("TimeLimit"), timeLimit},
    };
    for (int engine = 0; engine < EngineCount; ++engine)
        values.append({QLatin1String(EngineTable()[size_t(engine)].settingsKey.written),
                       CheckText(engines[size_t(engine)])});
    values.append({QStringLiteral("Collection"), QString::number(collection)});
    values.append({QStringLiteral("ResultOrder"), QString::number(resultOrder)});
    bool saved = true;
    for (const auto &[key, value] : values)
        saved = SettingsStore::Write(kApplication, kSection, key, value) && saved;
    return saved;
}
