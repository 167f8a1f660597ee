// The nested event loops a procedure waits in on the UI thread.
//
// A wait on the UI thread, the reboot countdown and a message box each run
// a nested event loop while the procedure that asked for them waits, so
// posted messages, timers and socket data are handled inside them, deep in
// that procedure's stack. Work that opens a modal dialog or deletes devices
// must not run there: it would run before the procedure's next step and
// could free what the procedure still uses. Such a handler asks AtTopOfLoop()
// and, inside a wait, hands its message to DeferToTopOfLoop: the message
// reaches the main window again once the outermost wait has ended (and again
// after that, until it is taken outside any wait).
//
// A modal dialog the user works in (a loading dialog, a configuration tool)
// is not such a wait: the work it hosts runs at the top of its loop.
//
// The count is per thread: only the UI thread's waits nest the window's loop.
#pragma once

#include <memory>

#include "platform/types.h"

namespace platform {

class MessageTarget;

// Waits now running on this thread (0: the top of the event loop).
int NestedLoopDepth();
inline bool AtTopOfLoop() { return NestedLoopDepth() == 0; }

// Counts one wait for its scope. UI-thread waits, the countdown and message
// boxes hold one while they run.
class NestedLoopScope {
public:
    NestedLoopScope();
    ~NestedLoopScope();
    NestedLoopScope(const NestedLoopScope&) = delete;
    NestedLoopScope& operator=(const NestedLoopScope&) = delete;
};

// Posts the message to the main window once no wait runs: at once at the
// top of the loop, else when the outermost wait ends.
void DeferToTopOfLoop(UINT message, WPARAM wParam, LPARAM lParam);
// The same to another window (a dialog's MessageHandle()); dropped when the
// window is gone by then.
void DeferToTopOfLoop(std::shared_ptr<MessageTarget> target, UINT message, WPARAM wParam, LPARAM lParam);
// Messages waiting for the outermost wait to end (tests).
int DeferredMessageCount();

}  // namespace platform
