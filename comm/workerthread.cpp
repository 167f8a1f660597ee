/*
 * Counts down planned thread-start failures under one lock: FailThreadStarts(2, 1) makes
 * TakeThreadStartFailure return false, true, true, then false until it is set again.
 */
#include "comm/workerthread.h"

#include <mutex>

namespace comm {

namespace {
std::mutex g_lock;
int g_skip = 0;
int g_failures = 0;
}  // namespace

void FailThreadStarts(int count, int skip)
{
    std::lock_guard<std::mutex> g(g_lock);
    g_failures = count;
    g_skip = skip;
}

bool TakeThreadStartFailure()
{
    std::lock_guard<std::mutex> g(g_lock);
    if (g_failures <= 0)
        return false;
    if (g_skip > 0) {
        --g_skip;
        return false;
    }
    --g_failures;
    return true;
}

}  // namespace comm
