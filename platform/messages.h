// Posted window messages. Worker threads never touch windows: they post
// (message, wParam, lParam) to a MessageTarget, and the window's side delivers
// it on the UI thread. Message numbers stay as the program defines them.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <mutex>

#include "platform/types.h"

namespace platform {

// Messages to the main window and to progress dialogs.
constexpr UINT WM_TCPCLIENT_DATA = 6300;
constexpr UINT WM_TCPCLIENT_CLOSED = 6302;
constexpr UINT WM_AVOIPCMD_DATA = 6303;
constexpr UINT WM_AVOIPCMD_ERROR = 6304;
constexpr UINT WM_SCANPORT_DATA = 6306;
constexpr UINT WM_SCANPORT_ERROR = 6307;
constexpr UINT WM_COMM_DATA = 6308;
constexpr UINT WM_BOOTLOADER_STARTED = 6309;
constexpr UINT WM_PREVIEW_READY = 6310;
constexpr UINT WM_DEVICETCP_DATA = 6311;
constexpr UINT WM_DEVICETCP_CLOSED = 6312;
// The firmware TFTP session's worker has queued progress codes or ended.
constexpr UINT WM_TFTP_UPLOAD = 6320;
// A web download's progress and its end (comm/webgrab.h).
constexpr UINT WM_WEBGRAB_DONE = 6321;
// A file-vault transfer has ended (scan/filevault.h).
constexpr UINT WM_VAULT_TRANSFER_DONE = 6322;
constexpr UINT WM_WEBGRAB_PROGRESS = 6323;
// A countdown asked for where no modal may run (scan/waitcountdown.h).
constexpr UINT WM_WAIT_COUNTDOWN = 6324;
// Devices let go inside a wait are deleted (scan/scancontext.h).
constexpr UINT WM_RELEASE_DEVICES = 6325;
constexpr UINT WM_STEP_DONE = 1616;

// Every posted message of the program, one number each: a window that takes
// several of them tells them apart by number alone.
struct WindowMessage {
    UINT number;
    const char* name;
};
inline constexpr WindowMessage WINDOW_MESSAGES[] = {
    {WM_TCPCLIENT_DATA, "WM_TCPCLIENT_DATA"},
    {WM_TCPCLIENT_CLOSED, "WM_TCPCLIENT_CLOSED"},
    {WM_AVOIPCMD_DATA, "WM_AVOIPCMD_DATA"},
    {WM_AVOIPCMD_ERROR, "WM_AVOIPCMD_ERROR"},
    {WM_SCANPORT_DATA, "WM_SCANPORT_DATA"},
    {WM_SCANPORT_ERROR, "WM_SCANPORT_ERROR"},
    {WM_COMM_DATA, "WM_COMM_DATA"},
    {WM_BOOTLOADER_STARTED, "WM_BOOTLOADER_STARTED"},
    {WM_PREVIEW_READY, "WM_PREVIEW_READY"},
    {WM_DEVICETCP_DATA, "WM_DEVICETCP_DATA"},
    {WM_DEVICETCP_CLOSED, "WM_DEVICETCP_CLOSED"},
    {WM_TFTP_UPLOAD, "WM_TFTP_UPLOAD"},
    {WM_WEBGRAB_DONE, "WM_WEBGRAB_DONE"},
    {WM_VAULT_TRANSFER_DONE, "WM_VAULT_TRANSFER_DONE"},
    {WM_WEBGRAB_PROGRESS, "WM_WEBGRAB_PROGRESS"},
    {WM_WAIT_COUNTDOWN, "WM_WAIT_COUNTDOWN"},
    {WM_RELEASE_DEVICES, "WM_RELEASE_DEVICES"},
    {WM_STEP_DONE, "WM_STEP_DONE"},
};

struct Message {
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};

// A window that takes posted messages. PostMessage may be called from any
// thread and never blocks for long; delivery happens later on the UI thread.
class MessageTarget {
public:
    virtual ~MessageTarget() = default;
    virtual bool PostMessage(UINT message, WPARAM wParam, LPARAM lParam) = 0;
};

// Test side: collects posted messages; the test pumps them on its own thread.
class CollectingTarget : public MessageTarget {
public:
    bool PostMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

    // Delivers every message queued so far to the handler; returns how many.
    int Pump(const std::function<void(const Message&)>& handler);
    // Waits up to `ms` for at least `count` queued messages (real time; for
    // tests of real sockets and threads only).
    bool WaitFor(size_t count, int ms);
    size_t Pending() const;
    std::deque<Message> Take();

private:
    mutable std::mutex m_lock;
    std::deque<Message> m_queue;
};

// The process-wide main window, for code that posts to it without holding it
// (a serial watch thread, for one). The frame sets it at creation.
void SetMainWindowTarget(std::shared_ptr<MessageTarget> target);
std::shared_ptr<MessageTarget> MainWindowTarget();
// Posts to the main window; false when there is none or it is gone.
bool PostToMainWindow(UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace platform
