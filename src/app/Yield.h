#pragma once

#include <functional>

// The one place where long loops hand control to the event loop. In the program a pass runs only when about
// 2 ms have gone by since the last one, so loops run at memory speed while the window stays live.
void Yield();

// For tests: pass at every call, and optionally fire `hook(n)` at the n-th call (counted from 1 after set).
void SetYieldEveryCall(bool everyCall);
void SetYieldHook(std::function<void(long long callNumber)> hook);
long long YieldCallCount();

// Runs pending events now, whatever the time since the last pass (a window that must be drawn).
void YieldNow();
