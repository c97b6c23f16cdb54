#pragma once

#include <atomic>
#include <functional>

// The one place where long loops hand control to the event loop. In the program a pass runs only when about
// 2 ms have gone by since the last one, so loops run at memory speed while the window stays live.
//
// A ticker thread raises a flag every millisecond while loops are yielding, and parks itself when none has
// looked for a while; it touches nothing else. A call looks at the flag (as cheap
// as a decrement) and, when it is raised, at the clock. So a pass is never more than about a millisecond plus
// one call late, however uneven the cost of the calls in between, and a loop of cheap calls pays for no clock.
namespace YieldDetail {
extern std::atomic<bool> tick;
void Slow();
} // namespace YieldDetail

inline void Yield()
{
    if (!YieldDetail::tick.load(std::memory_order_relaxed))
        return;
    YieldDetail::Slow();
}

// True when the next Yield() may run an event pass: a loop brings what the window shows up to date first.
inline bool YieldDue() { return YieldDetail::tick.load(std::memory_order_relaxed); }
// The flag YieldDue() reads: while it is lowered Yield() does nothing, so a Pacer may skip its call.
inline const std::atomic<bool> &YieldDueFlag() { return YieldDetail::tick; }

// Runs pending events now, whatever the time since the last pass (a window that must be drawn).
void YieldNow();

// For tests: pass at every call, and optionally fire `hook(n)` at the n-th call (counted from 1 after set).
void SetYieldEveryCall(bool everyCall);
void SetYieldHook(std::function<void(long long callNumber)> hook);

// For tests: the passes' clock stands still and the ticker waits for its ticks, until AdvanceYieldClock moves the
// clock on by whole milliseconds and gives the ticker one tick for each. It returns how many ticks the ticker took:
// a parked ticker takes none.
void DriveYieldClock();
int AdvanceYieldClock(int milliseconds);

// For benchmarks: the longest time between two event passes since the last reset, in nanoseconds.
void ResetLongestStretch();
long long LongestStretchNs();
// For benchmarks: the time spent in event passes since the last reset, in nanoseconds.
long long PassTimeNs();
