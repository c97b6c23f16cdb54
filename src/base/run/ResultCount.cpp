/*
 * Carries one result's outcome into the search state, where PageClosed is set but never cleared,
 * and moves the gauge.
 */
#include "base/run/ResultCount.h"

#include <cmath>

void CountResult(SearchState &state, const ResultsPage::Added &added, const Gauge &gauge)
{
    if (added.closed)
        state.PageClosed = true;
    if (!added.numbered)
        return;
    ++state.ResultNumber;
    if (state.LinkCount != 0) {
        ++state.ResultsProcessed;
        if (gauge.value && gauge.value() < 100) {
            // 3 of 8 gives 37.5, set as 37.
            const double share = std::floor(double(state.ResultsProcessed) / double(state.LinkCount) * 100.0);
            gauge.setValue(int(float(share)));
        }
    }
}
