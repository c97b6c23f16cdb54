#pragma once

#include "base/state/EngineIndex.h"

#include <QString>

#include <array>
#include <functional>
#include <optional>

// The options saved with "Save Settings as Default", section "Settings" of the settings store. A stored value
// that does not convert, or that its control cannot take, is absent and leaves the control as it is.
struct SavedOptions {
    std::optional<bool> autoMinimize;
    QString timeLimit; // as typed; the field's own check judges it
    std::array<std::optional<bool>, EngineCount> engines;
    std::optional<int> collection;
    std::optional<int> resultOrder; // the results page's order (ResultOrder), an addition: key "ResultOrder"
};

// The stored options, with the defaults for what is not stored: no minimising, 45 seconds, every engine,
// "Web Pages".
SavedOptions LoadSavedOptions(const std::function<void()> &pace = {});

// Writes all nine values (the eight options and the results page's order) at once; false, with the reason in
// `failure`, when the store was left as it was.
bool SaveOptions(bool autoMinimize, const QString &timeLimit, const std::array<bool, EngineCount> &engines,
                 int collection, int resultOrder, const std::function<void()> &pace = {},
                 QString *failure = nullptr);
