// The Qt side of platform::MessageTarget: posted messages reach a window's
// handler on the UI thread, in the order they were posted.
//
// A window owns one QtMessageTarget (as a member, with the window as owner) and
// hands worker threads Handle(), which they may keep: posting through it is
// safe from any thread at any time. Once the window or the target is destroyed
// (or Close() ran), messages still queued are dropped and later posts return
// false; nothing is ever delivered to a dead window.
#pragma once

#include <functional>
#include <memory>

#include "platform/messages.h"

class QObject;

namespace platform::qt {

class QtMessageTarget : public MessageTarget {
public:
    using Handler = std::function<void(UINT message, WPARAM wParam, LPARAM lParam)>;

    // `owner` is the window; delivery ends when it is destroyed. Create on the UI thread.
    explicit QtMessageTarget(QObject* owner, Handler handler = {});
    ~QtMessageTarget() override;
    QtMessageTarget(const QtMessageTarget&) = delete;
    QtMessageTarget& operator=(const QtMessageTarget&) = delete;

    // Replaces the handler (UI thread).
    void SetHandler(Handler handler);
    // Queues the message for the UI thread; false when the target is closed.
    bool PostMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    // A posting handle for worker threads that stays valid after the window is gone.
    std::shared_ptr<MessageTarget> Handle() const;
    // Stops delivery now: queued messages are dropped, later posts return false.
    void Close();
    bool IsOpen() const;

    class Gate;

private:
    std::shared_ptr<Gate> m_gate;
};

}  // namespace platform::qt
