/*
 * Counts the waits running on a thread and holds deferred messages back until the outermost one
 * ends, then posts them in the order they came. Count and queue are thread_local: they need no
 * lock, and a scope on one thread does not release what another deferred.
 */
#include "platform/nestedloops.h"

#include <vector>

#include "platform/messages.h"

namespace platform {

namespace {

thread_local int t_depth = 0;
struct Deferred {
    std::shared_ptr<MessageTarget> target;  // null: the main window
    Message message;
};
thread_local std::vector<Deferred> t_deferred;

void Post(const Deferred& d)
{
    if (d.target)
        d.target->PostMessage(d.message.message, d.message.wParam, d.message.lParam);
    else
        PostToMainWindow(d.message.message, d.message.wParam, d.message.lParam);
}

void PostDeferred()
{
    // Taken out first: a message posted here may be deferred again later.
    std::vector<Deferred> due;
    due.swap(t_deferred);
    for (const Deferred& d : due)
        Post(d);
}

}  // namespace

int NestedLoopDepth()
{
    return t_depth;
}

NestedLoopScope::NestedLoopScope()
{
    ++t_depth;
}

NestedLoopScope::~NestedLoopScope()
{
    // With two scopes open, the inner one takes the count from 2 to 1 and posts nothing; the outer
    // one reaches 0 and empties the queue.
    if (--t_depth == 0 && !t_deferred.empty())
        PostDeferred();
}

void DeferToTopOfLoop(UINT message, WPARAM wParam, LPARAM lParam)
{
    DeferToTopOfLoop(nullptr, message, wParam, lParam);
}

void DeferToTopOfLoop(std::shared_ptr<MessageTarget> target, UINT message, WPARAM wParam, LPARAM lParam)
{
    Deferred d{std::move(target), {message, wParam, lParam}};
    if (t_depth == 0)
        Post(d);
    else
        t_deferred.push_back(std::move(d));
}

int DeferredMessageCount()
{
    return static_cast<int>(t_deferred.size());
}

}  // namespace platform
