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
constexpr qint64 kTickIntervalNs = 1'000'000;

bool g_everyCall = false;
std::function<void(long long)> g_hook;
long long g_calls = 0;
qint64 g_longest = 0;
qint64 g_passTime = 0;

// The clock of the passes: the steady clock, or one that tests move forward by hand.
std::atomic<bool> g_driven{false};
qint64 g_drivenNs = 0;

qint64 Now()
{
    if (g_driven.load(std::memory_order_relaxed))
        return g_drivenNs;
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    return clock.nsecsElapsed();
}

qint64 g_lastPassNs = 0;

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

// With a driven clock the ticker waits for each tick from the test instead of sleeping, and tells the test when
// it has handled one (it waits for the next, or it parked).
std::condition_variable &g_givenTick = *new std::condition_variable;
std::condition_variable &g_tickerSettled = *new std::condition_variable;
bool g_tickGiven = false;
bool g_waitingForTick = false;

void WaitForTick()
{
    if (!g_driven.load(std::memory_order_relaxed)) {
        std::this_thread::sleep_for(kTickInterval);
        return;
    }
    std::unique_lock lock(g_tickerMutex);
    g_waitingForTick = true;
    g_tickerSettled.notify_all();
    g_givenTick.wait(lock, [] { return g_tickGiven; });
    g_tickGiven = false;
    g_waitingForTick = false;
}

void Park()
{
    std::unique_lock lock(g_tickerMutex);
    g_parked = true;
    // Raised under the lock, after any call that cleared it: the next call sees it and wakes us.
    YieldDetail::tick.store(true, std::memory_order_relaxed);
    g_tickerSettled.notify_all();
    g_tickerWake.wait(lock, [] { return !g_parked; });
}

void StartTicker()
{
    static const bool started = [] {
        std::thread([] {
            for (;;) {
                WaitForTick();
                YieldDetail::tick.store(true, std::memory_order_relaxed);
                if (g_unseenTicks.fetch_add(1, std::memory_order_relaxed) >= kTicksBeforeParking)
                    Park();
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
    const qint64 start = Now();
    g_longest = qMax(g_longest, start - g_lastPassNs);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    g_lastPassNs = Now();
    g_passTime += g_lastPassNs - start;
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
    if (g_everyCall || Now() - g_lastPassNs >= kPassIntervalNs)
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

void DriveYieldClock()
{
    g_drivenNs = Now();
    g_driven.store(true, std::memory_order_relaxed);
    StartTicker();
}

int AdvanceYieldClock(int milliseconds)
{
    // Only a deadline for a ticker that never answers (a fault): the test then sees a tick not taken.
    constexpr auto kDeadline = std::chrono::seconds(10);
    int taken = 0;
    for (int ms = 0; ms < milliseconds; ++ms) {
        g_drivenNs += kTickIntervalNs;
        std::unique_lock lock(g_tickerMutex);
        if (!g_tickerSettled.wait_for(lock, kDeadline, [] { return g_parked || g_waitingForTick; }))
            break;
        if (g_parked)
            continue;
        g_tickGiven = true;
        g_givenTick.notify_one();
        const bool settled =
            g_tickerSettled.wait_for(lock, kDeadline, [] { return g_parked || (g_waitingForTick && !g_tickGiven); });
        if (!settled || g_tickGiven) {
            g_tickGiven = false; // not left for a ticker that did not take it in time
            break;
        }
        ++taken;
    }
    return taken;
}

void ResetLongestStretch()
{
    g_longest = 0;
    g_passTime = 0;
    g_lastPassNs = Now();
}

long long LongestStretchNs() { return qMax(g_longest, Now() - g_lastPassNs); }

long long PassTimeNs() { return g_passTime; }
