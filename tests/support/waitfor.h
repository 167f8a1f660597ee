// Waits on a condition with a deadline, for tests of real threads, sockets and
// processes (window tests pump the event loop instead: qtpump.h).
#pragma once

#include <chrono>
#include <functional>
#include <thread>

namespace zvtest {

// True when `done` held within `timeoutMs`; it is checked every `pollMs` and
// once more at the deadline.
inline bool WaitFor(const std::function<bool()>& done, int timeoutMs = 5000, int pollMs = 1)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        if (done())
            return true;
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(pollMs));
    }
}

}  // namespace zvtest
