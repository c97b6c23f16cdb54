#pragma once

#include "base/results/ResultsPage.h"
#include "base/state/SearchState.h"

#include <functional>

// Reads the progress gauge's value and sets it; the progress window owns the gauge.
struct Gauge {
    std::function<int()> value;
    std::function<void(int)> setValue;
};

// The search's counts as the results build keeps them, from what the page did with one result: a numbered result
// takes its number and counts as processed, which moves the gauge (in whole percent of the links found, never
// back past 100); a closed page stays closed.
void CountResult(SearchState &state, const ResultsPage::Added &added, const Gauge &gauge = {});
