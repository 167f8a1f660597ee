#include "dialogs/postedstepqueue.h"

#include <utility>

#include "platform/nestedloops.h"
#include "platform/qt/cdialog.h"

CPostedStepQueue::CPostedStepQueue(platform::qt::CDialog& dialog, UINT message) : m_dialog(dialog), m_message(message) {}

void CPostedStepQueue::Queue(std::function<void()> step)
{
    if (!m_bHandlerAdded) {
        m_dialog.AddMessageHandler(m_message, [this](WPARAM, LPARAM) { RunNext(); });
        m_bHandlerAdded = true;
    }
    m_steps.push_back(std::move(step));
    if (auto target = m_dialog.MessageHandle())
        target->PostMessage(m_message, 0, 0);
}

void CPostedStepQueue::RunNext()
{
    if (m_steps.empty())
        return;
    // A step taken inside a wait of the step before (its message comes in
    // the nested loop) would run inside that step: it runs once the wait ends.
    if (!platform::AtTopOfLoop()) {
        platform::DeferToTopOfLoop(m_dialog.MessageHandle(), m_message, 0, 0);
        return;
    }
    std::function<void()> step = std::move(m_steps.front());
    m_steps.pop_front();
    step();
}
