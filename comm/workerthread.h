// Starts the transports' worker threads. A start that fails throws
// std::system_error, as std::thread does; every caller turns that into a
// failed open. Tests make starts fail on purpose to check exactly that.
#pragma once

#include <system_error>
#include <thread>
#include <utility>

namespace comm {

// Tests: after `skip` more starts succeed, the next `count` starts fail.
void FailThreadStarts(int count, int skip = 0);
// Takes one pending failure, if any.
bool TakeThreadStartFailure();

template <class... A>
std::thread StartWorker(A&&... args)
{
    if (TakeThreadStartFailure())
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    return std::thread(std::forward<A>(args)...);
}

}  // namespace comm
