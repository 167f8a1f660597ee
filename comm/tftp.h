// TFTP client session: firmware upload (write request) and preview capture
// (read request of "capture.bmp"). The frame keeps 17 sessions: one firmware
// session and 16 preview sessions.
//
// The upload is a step machine on the UI thread, one step per tick of the
// frame's timer. A step sends at most one packet; the answer is waited for
// across ticks against a deadline on the session's clock, so a tick never
// blocks the window (UploadStep(maxWaitMs) may wait inside one step where
// that is wanted, as on a worker thread or in a benchmark).
//
// A preview capture runs on a worker thread of its own that works only on its
// session and posts WM_PREVIEW_READY (lParam = SessionIndex) when the picture
// is in ImageData, which the session's first capture makes.
#pragma once

#include <netinet/in.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string_view>
#include <thread>
#include <vector>

#include "comm/tftptransport.h"
#include "platform/cstring.h"
#include "platform/messages.h"
#include "platform/timers.h"
#include "platform/types.h"

// What a session needs of the main frame during a firmware upload; called on
// the thread that runs UploadStep (the UI thread).
class TftpOwner {
public:
    virtual ~TftpOwner() = default;
    virtual void StartFirmwareUploadTimer() = 0;
    // 0 start, 1..99 progress, 100 done, -1..-6 the failures below.
    virtual void ShowFirmwareLoadResult(int code) = 0;
    virtual void OnFirmwareUploadFinished() = 0;
    virtual void RunWaitCountdown(int kind, int seconds, bool rescanUsb) = 0;
};

// Progress codes of an upload.
enum TftpUploadCode {
    TFTP_REQUEST_REFUSED = -1,  // "Error: Packets sequence wrong."
    TFTP_BLOCK_REFUSED = -2,
    TFTP_END_REFUSED = -3,
    TFTP_REQUEST_TIMEOUT = -4,  // "Error: Start loading Timeout."
    TFTP_BLOCK_TIMEOUT = -5,    // "Error: Packet sending Timeout."
    TFTP_END_TIMEOUT = -6,      // "Error: Finish loading Timeout."
    TFTP_DONE = 100,
};

class TftpClient {
public:
    static constexpr int PACKET_SIZE = 516;
    static constexpr int IMAGE_CAPACITY = 2000000;

    TftpClient();
    // Stops and joins a running capture before the session's storage goes.
    ~TftpClient();
    TftpClient(const TftpClient&) = delete;
    TftpClient& operator=(const TftpClient&) = delete;

    // Owner and peer (the host text normalised by FormatIpPlain).
    void SetTarget(TftpOwner* owner, const CString& host);
    void SetNotifyWindow(platform::MessageTarget* target) { NotifyWindow = target; }

    // ---- firmware upload (UI thread) ----
    // 0 when ready to run; -1 without an owner (or without data, or with a
    // file name too long for a request); -4, -5, -6 when the UDP socket
    // cannot be set up.
    int StartUpload(const CString& fileName, const BYTE* data, int size);
    // One step. maxWaitMs: how long this call may wait for an answer that is
    // due (0 = never blocks). A step that is still waiting returns at once.
    void UploadStep(int maxWaitMs = 0);
    // Sends one packet and waits for one answer (blocking); sets AckState.
    // 0 when an answer was read; -1 send failed, -4 time-out, else the
    // transport's failure.
    int SendAndWaitAck(const BYTE* packet, int length, int timeoutMs);
    // Runs steps for up to budgetMs of real time (one timer tick's share of
    // the UI thread), so that a large image does not go one block per tick.
    void UploadSteps(int budgetMs);
    // True while a sent packet's answer is still awaited.
    bool IsWaiting() const { return m_Pending; }

    // ---- preview capture (worker thread) ----
    int StartPreviewCapture();   // console exchange with MMS mode, then the download
    int StartPreviewCapture2();  // console exchange without MMS, then the download
    int StartCaptureUnused();    // the download only
    // A read request for any file, sent from the calling thread; the answer
    // is taken on the worker thread.
    int StartDownload(const CString& fileName);
    bool IsCaptureRunning() const { return m_ThreadRunning.load(); }
    // What the frame does to each session when it stops the previews: the
    // thread ends at its next look and the session is free at once.
    void StopPreviewCapture();
    // Joins a capture thread that has ended or is ending (after AbortRequested).
    void JoinCapture();

    // Reads the unit's "MMS mode: " answer; false when the label is absent.
    static bool ParseMmsReply(std::string_view reply, int* modeOn, int* subMode);

    // ---- seams ----
    // Makes the UDP road to the peer; tests give a scripted one.
    using TransportFactory = std::function<std::unique_ptr<TftpTransport>(const sockaddr_in& peer, int* error)>;
    void SetTransportFactory(TransportFactory factory);
    // The clock that times the upload's waits (default: the system clock).
    void SetClock(platform::Clock* clock) { m_Clock = clock ? clock : &platform::SystemClock(); }

    // ---- session record ----
    CString ConsoleHost;
    int UnitId = 0;
    CString TargetHost;
    int ReplyFill = 0;
    int AckState = 0;
    int StepBusy = 0;
    int LastPercent = 0;
    int RetryOuter = 10;
    int RetryInner = 4;
    int Succeeded = 0;
    sockaddr_in TargetAddress{};
    TftpRouteDevice* RouteDevice = nullptr;
    TftpOwner* Owner = nullptr;
    const BYTE* UploadData = nullptr;
    int TotalSize = 0;
    int SentBytes = 0;
    std::atomic<int> ReceivedBytes{0};
    int PacketLength = 0;
    int BlockNumber = 0;
    BYTE Packet[PACKET_SIZE] = {};
    BYTE Reply[PACKET_SIZE] = {};
    std::vector<BYTE> ImageData;
    std::atomic<int> State{0};
    std::atomic<int> AbortRequested{0};
    int PreviewInput = 0;
    int PreviewDeviceType = 0;
    std::atomic<int> InUse{0};
    int SessionIndex = 0;
    std::atomic<int> MmsModeOn{0};
    std::atomic<int> MmsSubMode{0};
    std::atomic<int> MmsResetFirst{0};
    platform::MessageTarget* NotifyWindow = nullptr;

    // Bounds of a capture: a listening pass, the silence accepted after the
    // last resend, and each wait on the unit's console.
    int PreviewPassMs = 1000;
    int PreviewSilenceLimitMs = 5000;
    int ConsoleWaitMs = 3000;

private:
    struct CaptureJob {
        bool console = false;
        bool withMms = false;
        bool mmsReset = false;
        int unitId = 0;
        CString consoleHost;
        sockaddr_in peer{};
        std::unique_ptr<TftpTransport> transport;  // set when the request went out already
        int packetLength = 0;
        BYTE packet[PACKET_SIZE] = {};
    };

    void StartExchange(int timeoutMs, int maxWaitMs);
    bool PollExchange(int maxWaitMs);
    void JudgeReply(int length);
    void BuildDataBlock();
    void Report(int code);
    void CloseUpload();

    int PrepareCapture(bool clearMms);
    int LaunchCapture(CaptureJob job);
    void CaptureThread(CaptureJob job);
    bool ConsoleExchange(const CaptureJob& job);
    bool PauseMs(int ms);
    static int BuildReadRequest(BYTE* packet, const std::string& fileName);

    TransportFactory m_Factory;
    platform::Clock* m_Clock;
    std::unique_ptr<TftpTransport> m_Upload;
    bool m_Pending = false;
    int64_t m_Deadline = 0;
    std::thread m_Thread;
    std::atomic<bool> m_ThreadRunning{false};
};
