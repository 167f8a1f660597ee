#include "platform/nestedloops.h"

#include <vector>

#include "platform/messages.h"

namespace platform {

namespace {

thread_local int t_depth = 0;
thread_local std::vector<Message> t_deferred;

void PostDeferred()
{
    // Taken out first: a message posted here may be deferred again later.
    std::vector<Message> due;
    due.swap(t_deferred);
    for (const Message& m : due)
        PostToMainWindow(m.message, m.wParam, m.lParam);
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
    if (--t_depth == 0 && !t_deferred.empty())
        PostDeferred();
}

void DeferToTopOfLoop(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (t_depth == 0) {
        PostToMainWindow(message, wParam, lParam);
        return;
    }
    t_deferred.push_back({message, wParam, lParam});
}

int DeferredMessageCount()
{
    return static_cast<int>(t_deferred.size());
}

}  // namespace platform
