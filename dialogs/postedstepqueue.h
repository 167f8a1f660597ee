// A queue of steps that a dialog runs one at a time from messages posted to
// itself. A procedure that hands each of its moves over through it never runs
// the next move inside the caller of the last one: however long a run of
// units, prompts and unit sessions gets, every step starts from the event
// loop at the same depth, and the window keeps handling its events between
// two steps.
#pragma once

#include <deque>
#include <functional>

#include "platform/types.h"

namespace platform::qt {
class CDialog;
}

class CPostedStepQueue {
public:
    // The steps are posted to `dialog` as `message`.
    CPostedStepQueue(platform::qt::CDialog& dialog, UINT message);
    CPostedStepQueue(const CPostedStepQueue&) = delete;
    CPostedStepQueue& operator=(const CPostedStepQueue&) = delete;

    // Appends the step and posts one message for it.
    void Queue(std::function<void()> step);
    // Drops the steps not yet run (their messages then find nothing).
    void Clear() { m_steps.clear(); }
    bool IsEmpty() const { return m_steps.empty(); }

private:
    void RunNext();

    platform::qt::CDialog& m_dialog;
    UINT m_message;
    std::deque<std::function<void()>> m_steps;
    bool m_bHandlerAdded = false;
};
