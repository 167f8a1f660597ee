/*
 * Queues posted messages under a lock for a later Pump, and keeps one shared target as the main
 * window. Posters append at the back; Pump empties the queue through Take and calls the handler
 * with the lock released, so a handler may itself post.
 */
#include "platform/messages.h"

#include <chrono>
#include <thread>

namespace platform {

bool CollectingTarget::PostMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    std::lock_guard<std::mutex> g(m_lock);
    m_queue.push_back({message, wParam, lParam});
    return true;
}

int CollectingTarget::Pump(const std::function<void(const Message&)>& handler)
{
    // What the handler posts lands in the emptied queue and waits for the next Pump.
    std::deque<Message> batch = Take();
    for (const auto& m : batch)
        handler(m);
    return static_cast<int>(batch.size());
}

bool CollectingTarget::WaitFor(size_t count, int ms)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        if (Pending() >= count)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // With ms 0 the loop body never runs, so this check alone decides.
    return Pending() >= count;
}

size_t CollectingTarget::Pending() const
{
    std::lock_guard<std::mutex> g(m_lock);
    return m_queue.size();
}

namespace {
std::mutex g_mainLock;
std::shared_ptr<MessageTarget> g_main;
}  // namespace

void SetMainWindowTarget(std::shared_ptr<MessageTarget> target)
{
    std::lock_guard<std::mutex> g(g_mainLock);
    g_main = std::move(target);
}

std::shared_ptr<MessageTarget> MainWindowTarget()
{
    std::lock_guard<std::mutex> g(g_mainLock);
    return g_main;
}

bool PostToMainWindow(UINT message, WPARAM wParam, LPARAM lParam)
{
    // This copy keeps the target alive during the call, even if another thread replaces it.
    std::shared_ptr<MessageTarget> target = MainWindowTarget();
    return target && target->PostMessage(message, wParam, lParam);
}

std::deque<Message> CollectingTarget::Take()
{
    std::lock_guard<std::mutex> g(m_lock);
    std::deque<Message> out;
    out.swap(m_queue);
    return out;
}

}  // namespace platform
