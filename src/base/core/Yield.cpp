#include "base/core/Yield.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {
constexpr qint64 kPassIntervalNs = 2'000'000;
constexpr auto kTickInterval = std::chrono::milliseconds(1);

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

// Keeps the flag raised while tests want a look at every call; otherwise the ticker raises it.
void RaiseForTests()
{
    if (g_everyCall || g_hook)
        YieldDetail::tick.store(true, std::memory_order_relaxed);
}

// The ticker parks itself once no loop has looked at its flag for a while, so an idle program has no wake-ups.
// Parked, it leaves the flag raised: the next call takes the slow path, which wakes it.
constexpr int kTicksBeforeParking = 100;
// Never destroyed: the detached ticker may be waiting on them while the process exits, and destroying a
// condition variable that a thread waits on blocks the exit.
std::mutex &g_tickerMutex = *new std::mutex;
std::condition_variable &g_tickerWake = *new std::condition_variable;
bool g_parked = false;
std::atomic<int> g_unseenTicks{0};

void StartTicker()
{
    static const bool started = [] {
        std::thread([] {
            for (;;) {
                std::this_thread::sleep_for(kTickInterval);
                YieldDetail::tick.store(true, std::memory_order_relaxed);
                if (g_unseenTicks.fetch_add(1, std::memory_order_relaxed) < kTicksBeforeParking)
                    continue;
                std::unique_lock lock(g_tickerMutex);
                g_parked = true;
                // Raised under the lock, after any call that cleared it: the next call sees it and wakes us.
                YieldDetail::tick.store(true, std::memory_order_relaxed);
                g_tickerWake.wait(lock, [] { return !g_parked; });
            }
        }).detach();
        return true;
    }();
    (void)started;
}

void WakeTicker()
{
    g_unseenTicks.store(0, std::memory_order_relaxed);
    std::lock_guard lock(g_tickerMutex);
    if (g_parked) {
        g_parked = false;
        g_tickerWake.notify_one();
    }
}

void Pass()
{
    g_longest = qMax(g_longest, SinceLastPass().nsecsElapsed());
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
std::atomic<bool> tick{true};

void Slow()
{
    StartTicker();
    tick.store(false, std::memory_order_relaxed);
    WakeTicker();
    RaiseForTests();
    CallHook();
    if (g_everyCall || SinceLastPass().nsecsElapsed() >= kPassIntervalNs)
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
    RaiseForTests();
}

void SetYieldHook(std::function<void(long long)> hook)
{
    g_hook = std::move(hook);
    g_calls = 0;
    RaiseForTests();
}

void ResetLongestStretch()
{
    g_longest = 0;
    g_passTime = 0;
    SinceLastPass().restart();
}

long long LongestStretchNs() { return qMax(g_longest, SinceLastPass().nsecsElapsed()); }

long long PassTimeNs() { return g_passTime; }
