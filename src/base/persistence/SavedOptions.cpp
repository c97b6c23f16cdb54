/*
 * Turns the options of one settings section into typed values and back. Loading reads the section
 * into a list, looks each key up there with a default for a missing one, and converts the text;
 * saving builds the same kind of list and hands it to SettingsStore in a single call. A default
 * stands in for a missing key, not for a bad value: a stored "7" for a check box leaves that
 * option empty.
 */
#include "base/persistence/SavedOptions.h"

#include "base/persistence/SettingsStore.h"
#include "base/state/EngineRequestTable.h"
#include "base/text/NumberText.h"

namespace {
const QString kSection = QStringLiteral("Settings");

// A check box's state: "1" selected, "0" not; anything else is absent.
std::optional<bool> CheckState(const QString &value)
{
    const std::optional<int> state = ConvertToInt16(value);
    // Numbers other than 0 and 1 are refused rather than taken as selected.
    if (!state || (*state != 0 && *state != 1))
        return std::nullopt;
    return *state == 1;
}

QString CheckText(bool checked) { return checked ? QStringLiteral("1") : QStringLiteral("0"); }
} // namespace

SavedOptions LoadSavedOptions(const std::function<void()> &pace)
{
    // The section is read once for all eight values.
    const SettingsStore::Values stored = SettingsStore::ReadSection(kSection, pace);
    const auto read = [&](const QString &key, const QString &defaultValue) {
        return SettingsStore::Find(stored, key).value_or(defaultValue);
    };
    SavedOptions options;
    options.autoMinimize = CheckState(read(QStringLiteral("AutoMinimize"), QStringLiteral("0")));
    options.timeLimit = read(QStringLiteral("TimeLimit"), QStringLiteral("45"));
    // The engine number indexes both the options and the request table, so the two have to keep
    // the same order.
    for (int engine = 0; engine < EngineCount; ++engine)
        options.engines[size_t(engine)] =
            CheckState(read(QLatin1String(EngineRequestTable()[size_t(engine)].selectedKey.read), QStringLiteral("1")));
    const std::optional<int> collection = ConvertToInt16(read(QStringLiteral("Collection"), QStringLiteral("0")));
    if (collection && (*collection == 0 || *collection == 1))
        options.collection = collection;
    const std::optional<int> order = ConvertToInt16(read(QStringLiteral("ResultOrder"), QStringLiteral("0")));
    if (order && (*order == 0 || *order == 1))
        options.resultOrder = order;
    return options;
}

// `collection` and `resultOrder` are written unchecked, and LoadSavedOptions accepts just 0 and 1
// for them: a 2 saved here would load as absent.
bool SaveOptions(bool autoMinimize, const QString &timeLimit, const std::array<bool, EngineCount> &engines,
                 int collection, int resultOrder, const std::function<void()> &pace, QString *failure)
{
    SettingsStore::Values values = {
        {QStringLiteral("AutoMinimize"), CheckText(autoMinimize)},
        {QStringLiteral("TimeLimit"), timeLimit},
    };
    for (int engine = 0; engine < EngineCount; ++engine)
        values.append({QLatin1String(EngineRequestTable()[size_t(engine)].selectedKey.saved),
                       CheckText(engines[size_t(engine)])});
    values.append({QStringLiteral("Collection"), QString::number(collection)});
    values.append({QStringLiteral("ResultOrder"), QString::number(resultOrder)});
    // All in one write: another window saving at the same time leaves its whole set or this one.
    return SettingsStore::WriteSection(kSection, values, pace, failure);
}
