#pragma once

#include <atomic>
#include <functional>

// How a loop that paces at every byte lets its caller keep the window live without a call per byte: `pace`
// runs between steps, and `due`, when given, is a flag that stays lowered while a pace would do nothing, so the
// loop looks at it inline and skips the call. An empty Pacer paces nothing.
struct Pacer {
    std::function<void()> pace;
    const std::atomic<bool> *due = nullptr;

    void operator()() const
    {
        if (due && !due->load(std::memory_order_relaxed))
            return;
        if (pace)
            pace();
    }
};
