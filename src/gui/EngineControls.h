#pragma once

#include "base/state/EngineIndex.h"

#include <array>

// The names of an engine's controls on the main window (their captions are the window form's).
struct EngineControlNames {
    const char *checkBox;    // chkAltaVista
    const char *statusLabel; // lblAltavista
    const char *statusTitle; // Label2
};

// In the engines' order.
constexpr std::array<EngineControlNames, EngineCount> kEngineControls = {{
    {"chkAltaVista", "lblAltavista", "Label2"},
    {"chkExcite", "lblExcite", "Label3"},
    {"chkInfoseek", "lblInfoseek", "Label4"},
    {"chkLycos", "lblLycos", "Label9"},
    {"chkMagellan", "lblMagellan", "Label15"},
}};
