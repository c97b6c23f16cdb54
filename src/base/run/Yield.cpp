#include "base/run/Yield.h"

#include <QCoreApplication>
#include <QElapsedTimer>

namespace {
constexpr qint64 kPassIntervalNs = 2'000'000;
constexpr int kMaxCallsPerClockLook = 256;
// The calls between two looks at the clock adapt to the caller: a cheap loop looks rarely, a loop whose every
// step is costly looks often, so a pass is never much later than due.
constexpr qint64 kLookTooLateNs = 250'000;
constexpr qint64 kLookTooEarlyNs = 25'000;
int g_callsPerLook = kMaxCallsPerClockLook;
qint64 g_lastLookNs = 0;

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

int NextCountdown() { return (g_everyCall || g_hook) ? 1 : g_callsPerLook; }

void Pass()
{
    g_longest = qMax(g_longest, SinceLastPass().nsecsElapsed());
    SinceLastPass().restart();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    g_passTime += SinceLastPass().restart();
    g_lastLookNs = 0;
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
int countdown = kMaxCallsPerClockLook;

void Slow()
{
    CallHook();
    const qint64 now = SinceLastPass().nsecsElapsed();
    const qint64 sinceLook = now - g_lastLookNs;
    g_lastLookNs = now;
    if (sinceLook > kLookTooLateNs && g_callsPerLook > 1)
        g_callsPerLook /= 2;
    else if (sinceLook < kLookTooEarlyNs && g_callsPerLook < kMaxCallsPerClockLook)
        g_callsPerLook *= 2;
    countdown = NextCountdown();
    if (g_everyCall || now >= kPassIntervalNs)
        Pass();
}
} // namespace YieldDetail

void YieldNow()
{
    CallHook();
    Pass();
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
