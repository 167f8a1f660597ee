// TFTP client session: firmware upload (write request) and preview capture
// (read request of "capture.bmp"). The frame keeps 17 sessions: one firmware
// session and 16 preview sessions.
//
// The upload is a step machine. A step sends at most one packet; the answer
// is waited for against a deadline on the session's clock. In the program the
// steps run on a worker thread of the session (StartUploadThread), each step
// waiting for its answer; the worker never calls the owner: it queues the
// progress codes and posts WM_TFTP_UPLOAD to NotifyWindow, and the window hands
// the message to OnUploadMessage, which tells the owner on the UI thread.
// UploadStep runs the same steps on the calling thread (tests step it on a
// test clock).
//
// A preview capture runs on a worker thread of its own that works only on its
// session and posts WM_PREVIEW_READY (lParam = SessionIndex) when the picture
// is in ImageData, which the session's first capture makes.
#pragma once

#include <netinet/in.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

#include "comm/tftptransport.h"
#include "platform/cstring.h"
#include "platform/messages.h"
#include "platform/timers.h"
#include "platform/types.h"

// What a session needs of the main frame during a firmware upload; called on
// the UI thread only (from OnUploadMessage, CancelUpload, StartUpload, or
// UploadStep when the steps run there).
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
    TFTP_UPLOAD_STOPPED = -7,   // cancelled, or its worker could not start
    TFTP_DONE = 100,
};

// One datagram from a TFTP peer, read by ParseTftpReply. Only the bytes of
// the datagram are looked at; nothing points past them.
struct TftpReply {
    enum Kind {
        Stub,   // fewer than 4 bytes: no answer at all
        Data,   // opcode 3: block, data
        Ack,    // opcode 4: block
        Error,  // opcode 5: errorCode, errorText
        Oack,   // opcode 6: blockSize
        Other,  // any other opcode
    };
    Kind kind = Stub;
    int opcode = -1;
    int block = 0;
    const BYTE* data = nullptr;
    int dataLength = 0;
    int errorCode = 0;
    std::string_view errorText;  // up to its zero byte or the datagram's end
    // Oack: the "blksize" the server chose (any letter case); 0 when it named
    // none, -1 when its value is not a decimal number of 1..65535.
    int blockSize = 0;
};
TftpReply ParseTftpReply(const BYTE* datagram, int length);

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
    // 0 when ready to run; -1 without an owner (or without data, with a file
    // name too long for a request, or while an upload's worker runs); -4, -5,
    // -6 when the UDP socket cannot be set up.
    int StartUpload(const CString& fileName, const BYTE* data, int size);
    // Runs the rest of the upload that StartUpload prepared on the session's
    // worker thread, without ticks between steps; the codes reach the owner
    // through NotifyWindow and OnUploadMessage. 0 when the worker runs (or
    // already ran); -1 when no upload is prepared. Without a NotifyWindow, or
    // when the thread cannot start, the upload ends at once with
    // TFTP_UPLOAD_STOPPED and -7 is returned.
    int StartUploadThread();
    // UI thread, on WM_TFTP_UPLOAD: tells the owner the queued codes in order
    // and, once the worker has ended, joins it and ends the upload (finished,
    // then the success countdown).
    void OnUploadMessage(WPARAM wParam, LPARAM lParam);
    // UI thread: stops a running upload at once (the worker is joined); the
    // owner hears TFTP_UPLOAD_STOPPED and the end, without the countdown. An
    // upload whose last acknowledgement came already ends as a success.
    void CancelUpload();
    // The owner goes away: a running upload is stopped and its worker joined,
    // and nothing more is told to the owner, which the session forgets.
    void ReleaseOwner(TftpOwner* owner);
    // True from StartUploadThread until the UI thread has joined the worker.
    bool IsUploadThreadRunning() const { return m_UploadRunning.load(); }
    // One step on the calling thread. maxWaitMs: how long this call may wait
    // for an answer that is due (0 = never blocks). A step that is still
    // waiting returns at once. Does nothing while the worker runs.
    void UploadStep(int maxWaitMs = 0);
    // Sends one packet and waits for one answer (blocking); sets AckState.
    // 0 when an answer was read; -1 send failed, -4 time-out, else the
    // transport's failure.
    int SendAndWaitAck(const BYTE* packet, int length, int timeoutMs);
    // True while a sent packet's answer is still awaited (steps on the
    // calling thread; the worker's own state is not to be read meanwhile).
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
    // The clock that times the upload's waits (default: the system clock,
    // which the worker thread needs: a test clock is for UploadStep only).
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

    void Step(int maxWaitMs);
    void StartExchange(int timeoutMs, int maxWaitMs);
    bool PollExchange(int maxWaitMs);
    void JudgeReply(int length);
    void BuildDataBlock();
    void Report(int code);
    void CloseUpload();
    void UploadThread();
    void StopUploadThread();
    void DeliverCodes();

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

    // The upload's worker. m_OnWorker is written only while no worker runs.
    std::thread m_UploadThread;
    std::atomic<bool> m_UploadRunning{false};
    std::atomic<bool> m_UploadStop{false};
    std::atomic<bool> m_UploadEnded{false};
    bool m_OnWorker = false;
    bool m_Delivering = false;
    std::mutex m_CodeLock;
    std::vector<int> m_Codes;  // reported by the worker, not yet told to the owner
};
