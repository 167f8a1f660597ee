// HTTP downloads of firmware descriptors and images into memory (libcurl).
//
// CWebGrab::GetFile fetches one URL into the caller's block on the calling
// thread. Only a complete 2xx body that fits the block counts: an error page,
// a cut connection or a body larger than the block gives 0, and so does a
// download that overruns its deadline or trickles below the low-speed limit.
// A download that starts on https follows redirects to https only. CWebGrabTask
// runs the same download on a worker thread and posts its progress and its end
// to a window, for downloads that must not hold the UI thread;
// GrabFileWaiting runs one for a caller that needs the bytes before it goes on,
// through the UI-thread wait.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/cstring.h"
#include "platform/messages.h"
#include "platform/types.h"

// Posted by CWebGrabTask to its window. Progress: wParam the percentage (0
// while the size is unknown), lParam the task's id. Done: wParam the bytes
// downloaded (0: failed), lParam the task's id.
// The numbers are in the program's message table (platform/messages.h).
using platform::WM_WEBGRAB_PROGRESS;
using platform::WM_WEBGRAB_DONE;

using WebGrabStatusSink = std::function<void(const CString& text)>;
// Bytes so far and the expected total (0 when unknown); false cancels.
using WebGrabProgress = std::function<bool(uint64_t received, uint64_t total)>;

// The internet session: the transfer handle with its agent name. Status
// events become the texts of OnStatusCallback.
class CWebGrabSession {
public:
    CWebGrabSession(const CString& agent, void* statusTarget);
    explicit CWebGrabSession(const CString& agent);
    ~CWebGrabSession();
    CWebGrabSession(const CWebGrabSession&) = delete;
    CWebGrabSession& operator=(const CWebGrabSession&) = delete;

    void EnableCallbacks();
    void SetStatusTarget(void* target) { StatusTarget = target; }
    CString GetStatusText() const { return StatusText; }
    void SetStatusSink(WebGrabStatusSink sink) { m_Sink = std::move(sink); }

    // Turns a status event (numbered as the platform's internet status
    // codes: 10 resolving, 20 connecting, 30 sending, 41 response received,
    // 100 request complete, ...) into its text and reports it.
    void OnStatusCallback(DWORD context, DWORD status, const void* info, DWORD infoLength);
    // The text of a status event; false for the events that report nothing.
    static bool StatusCallbackText(DWORD status, const void* info, DWORD infoLength, CString* text);

    bool IsValid() const { return m_Handle != nullptr; }
    void* Handle() const { return m_Handle; }
    const std::string& Agent() const { return m_Agent; }

    void* StatusTarget = nullptr;  // the caller's status target, kept and never read
    CString StatusText;

private:
    void* m_Handle = nullptr;
    std::string m_Agent;
    bool m_Callbacks = false;
    WebGrabStatusSink m_Sink;
};

class CWebGrab {
public:
    CWebGrab() = default;
    ~CWebGrab();
    CWebGrab(const CWebGrab&) = delete;
    CWebGrab& operator=(const CWebGrab&) = delete;

    bool Initialise(const CString& agent, void* statusTarget);
    void Close();
    // Bytes placed in the buffer; 0 on any failure, for any status outside
    // 200..299, and when the body does not fit.
    DWORD GetFile(const CString& url, BYTE* buffer, DWORD bufferSize, const CString& agent, void* statusTarget);

    void SetProxy(const std::string& host, WORD port, BYTE use)
    {
        SetProxyHost(host);
        SetProxyPort(port);
        SetUseProxy(use);
    }
    void SetProxyHost(const std::string& host) { ProxyHost = CString::FromUtf8(host); }
    void SetProxyPort(int port) { ProxyPort = port; }
    void SetUseProxy(BYTE use) { UseProxy = use; }
    // Time without any data before a download is given up; 0: 60 s.
    void SetTimeout(DWORD ms) { TimeoutMs = ms; }
    // Longest time a whole download may take; 0: DEFAULT_DEADLINE_MS.
    void SetDeadline(DWORD ms) { DeadlineMs = ms; }
    DWORD GetDeadlineMs() const { return DeadlineMs ? DeadlineMs : DEFAULT_DEADLINE_MS; }
    // A server that sends fewer than `bytesPerSecond` for `seconds` seconds
    // running is given up (a trickle would hold the download for hours).
    void SetLowSpeed(DWORD bytesPerSecond, DWORD seconds)
    {
        LowSpeedBytes = bytesPerSecond;
        LowSpeedSeconds = seconds ? seconds : 1;
    }
    // The certificates a https server is checked against; empty: the system's.
    void SetCaFile(const std::string& path) { CaFile = path; }

    static constexpr DWORD DEFAULT_DEADLINE_MS = 15 * 60 * 1000;
    static constexpr DWORD DEFAULT_LOW_SPEED_BYTES = 1024;
    static constexpr DWORD DEFAULT_LOW_SPEED_SECONDS = 30;

    DWORD GetStatusCode() const { return StatusCode; }
    CString GetRawHeaders() const { return RawHeaders; }
    double GetTransferRate() const { return TransferRate; }
    bool HasErrorText() const { return !ErrorText.IsEmpty(); }
    CString GetErrorText() const { return ErrorText; }
    CString GetStatusText() const { return Session ? Session->GetStatusText() : CString(); }

    // The status sink of the downloader and its session.
    void ReportStatus(CWebGrabSession* session, const CString& text);
    void SetStatusSink(WebGrabStatusSink sink);
    void SetProgressCallback(WebGrabProgress progress) { m_Progress = std::move(progress); }

    std::unique_ptr<CWebGrabSession> Session;
    DWORD TimeoutMs = 0;
    DWORD DeadlineMs = 0;
    DWORD LowSpeedBytes = DEFAULT_LOW_SPEED_BYTES;
    DWORD LowSpeedSeconds = DEFAULT_LOW_SPEED_SECONDS;
    std::string CaFile;
    double TransferRate = 0;
    BYTE UseProxy = 0;
    int ProxyPort = 0;
    DWORD StatusCode = 0;
    CString ErrorText;
    CString ProxyHost;
    CString RawHeaders;

private:
    WebGrabStatusSink m_Sink;
    WebGrabProgress m_Progress;
};

// One download on a worker thread. The window learns of progress and of the
// end by posted messages; the data stays in the task until taken.
class CWebGrabTask {
public:
    CWebGrabTask() = default;
    // Cancels a running download and waits for its thread.
    ~CWebGrabTask();
    CWebGrabTask(const CWebGrabTask&) = delete;
    CWebGrabTask& operator=(const CWebGrabTask&) = delete;

    // Proxy and time-out are set here before Start.
    CWebGrab& Grab() { return m_Grab; }
    // False while a download runs or without a window.
    bool Start(const CString& url, DWORD bufferSize, const CString& agent, platform::MessageTarget* target, LPARAM id);
    // For a caller that needs the file before it goes on: the download runs on
    // the worker while the calling thread waits through
    // platform::WaitOnUiThread (on the UI thread the window keeps running;
    // with a text, a wait window shows it, the download's progress and
    // Cancel). The deadline runs on the waiter's clock. The bytes downloaded,
    // 0 on any failure with the reason in ErrorText(); the data is in TakeData.
    DWORD RunWaiting(const CString& url, DWORD bufferSize, const CString& agent, const CString& text);
    // How long RunWaiting waits, still running the window, for a cancelled
    // download to stop before it joins the worker.
    static constexpr UINT CANCEL_WAIT_MS = 3000;
    void Cancel() { m_Cancel = true; }
    bool IsRunning() const { return m_Running.load(); }
    void Join();

    uint64_t Received() const { return m_Received.load(); }
    uint64_t Total() const { return m_Total.load(); }

    // After WM_WEBGRAB_DONE:
    DWORD Result() const { return m_Result.load(); }
    DWORD StatusCode() const;
    CString ErrorText() const;
    std::vector<BYTE> TakeData();

private:
    bool StartThread(const CString& url, DWORD bufferSize, const CString& agent, platform::MessageTarget* target,
                     LPARAM id);
    void Run(CString url, DWORD bufferSize, CString agent, platform::MessageTarget* target, LPARAM id);

    CWebGrab m_Grab;
    std::thread m_Thread;
    std::atomic<bool> m_Running{false};
    std::atomic<bool> m_Cancel{false};
    std::atomic<uint64_t> m_Received{0};
    std::atomic<uint64_t> m_Total{0};
    std::atomic<DWORD> m_Result{0};
    mutable std::mutex m_Lock;
    std::vector<BYTE> m_Data;
    DWORD m_StatusCode = 0;
    CString m_ErrorText;
};
