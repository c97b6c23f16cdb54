#pragma once

#include <ctime>
#include <functional>

// The one place where long loops hand control to the event loop. In the program a pass runs only when about
// 2 ms have gone by since the last one, so loops run at memory speed while the window stays live.
//
// Every call reads the coarse monotonic clock (a few nanoseconds, no system call): when its tick has moved, or
// after a fixed number of calls, the precise clock decides whether a pass is due. So a pass is never more than
// one coarse tick (1-4 ms) plus one call late, however uneven the cost of the calls in between.
namespace YieldDetail {
extern int countdown;
extern long long coarseTick;
void Slow();

inline long long CoarseNowNs()
{
#ifdef CLOCK_MONOTONIC_COARSE
    timespec now;
    clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
    return now.tv_sec * 1'000'000'000LL + now.tv_nsec;
#else
    return 0; // without a coarse clock the call count alone leads to the precise look
#endif
}
} // namespace YieldDetail

inline void Yield()
{
    if (--YieldDetail::countdown > 0 && YieldDetail::CoarseNowNs() == YieldDetail::coarseTick)
        return;
    YieldDetail::Slow();
}

// Runs pending events now, whatever the time since the last pass (a window that must be drawn).
void YieldNow();

// For tests: pass at every call, and optionally fire `hook(n)` at the n-th call (counted from 1 after set).
void SetYieldEveryCall(bool everyCall);
void SetYieldHook(std::function<void(long long callNumber)> hook);

// For benchmarks: the longest time between two event passes since the last reset, in nanoseconds.
void ResetLongestStretch();
long long LongestStretchNs();
// For benchmarks: the time spent in event passes since the last reset, in nanoseconds.
long long PassTimeNs();
