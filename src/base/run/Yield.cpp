/*
 * Lets long loops run pending window events without paying for a pass at every step. The inline
 * Yield falls through to Slow, which fires the hook, rearms the countdown and asks the precise
 * clock whether a pass is due; YieldNow passes without asking. The counters and timer are shared
 * by all callers without a lock.
 */
#include "base/run/Yield.h"

#include <QCoreApplication>
#include <QElapsedTimer>

namespace {
constexpr qint64 kPassIntervalNs = 2'000'000;
// Cheap calls reach the precise clock this often even when the coarse tick is long.
constexpr int kCallsPerPreciseLook = 64;

bool g_everyCall = false;
std::function<void(long long)> g_hook;
long long g_calls = 0;
qint64 g_longest = 0;
qint64 g_passTime = 0;

QElapsedTimer &SinceLastPass()
{
    static QElapsedTimer timer;
    if (!timer.isValid())
        timer.start();
    return timer;
}

// Yield decrements first, so a countdown of 1 sends the next call to Slow, while 64 lets at most
// 63 calls return early.
int NextCountdown() { return (g_everyCall || g_hook) ? 1 : kCallsPerPreciseLook; }

void Pass()
{
    g_longest = qMax(g_longest, SinceLastPass().nsecsElapsed());
    // A handler run below may yield too; it then measures from here, not from the stretch just
    // recorded.
    SinceLastPass().restart();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    g_passTime += SinceLastPass().restart();
}

void CallHook()
{
    ++g_calls;
    if (g_hook) {
        auto hook = g_hook; // the hook may replace itself
        hook(g_calls);
    }
}
} // namespace

namespace YieldDetail {
int countdown = kCallsPerPreciseLook;
long long coarseTick = 0;

void Slow()
{
    CallHook();
    countdown = NextCountdown();
    coarseTick = CoarseNowNs();
    if (g_everyCall || SinceLastPass().nsecsElapsed() >= kPassIntervalNs) {
        Pass();
        // The events may have outlasted a tick, and a stale one would send the next Yield straight
        // back here.
        coarseTick = CoarseNowNs();
    }
}
} // namespace YieldDetail

void YieldNow()
{
    CallHook();
    Pass();
    YieldDetail::coarseTick = YieldDetail::CoarseNowNs();
}

void SetYieldEveryCall(bool everyCall)
{
    g_everyCall = everyCall;
    YieldDetail::countdown = NextCountdown();
}

void SetYieldHook(std::function<void(long long)> hook)
{
    g_hook = std::move(hook);
    g_calls = 0;
    YieldDetail::countdown = NextCountdown();
}

void ResetLongestStretch()
{
    g_longest = 0;
    g_passTime = 0;
    SinceLastPass().restart();
}

long long LongestStretchNs() { return qMax(g_longest, SinceLastPass().nsecsElapsed()); }

long long PassTimeNs() { return g_passTime; }
