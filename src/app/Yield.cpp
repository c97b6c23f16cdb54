/*
 * Lets long loops run pending events without paying for a pass at each call. Yield counts the
 * call, fires the hook and runs a pass when the interval has gone by; YieldNow skips that check.
 * Both restart one shared clock.
 */
#include "app/Yield.h"

#include <QCoreApplication>
#include <QElapsedTimer>

namespace {
constexpr qint64 kPassIntervalNs = 2'000'000;

bool g_everyCall = false;
std::function<void(long long)> g_hook;
long long g_calls = 0;

QElapsedTimer &SinceLastPass()
{
    static QElapsedTimer timer;
    if (!timer.isValid())
        timer.start();
    return timer;
}
} // namespace

void Yield()
{
    ++g_calls;
    if (g_hook) {
        // Copy first: the hook may replace itself.
        auto hook = g_hook;
        hook(g_calls);
    }
    if (!g_everyCall && SinceLastPass().nsecsElapsed() < kPassIntervalNs)
        return;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    // Restarted after the pass, so its own length does not count: after a 5 ms pass the loop still
    // gets its 2 ms.
    SinceLastPass().restart();
}

void SetYieldEveryCall(bool everyCall) { g_everyCall = everyCall; }

void SetYieldHook(std::function<void(long long)> hook)
{
    g_hook = std::move(hook);
    g_calls = 0;
}

long long YieldCallCount() { return g_calls; }

void YieldNow()
{
    ++g_calls;
    if (g_hook) {
        auto hook = g_hook;
        hook(g_calls);
    }
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    SinceLastPass().restart();
}
