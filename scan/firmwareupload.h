// Firmware upload of the NX2800/NX230 AV-over-IP units through the command
// queue: the file goes as chunks of at most 8192 bytes behind a 13-byte header
// (opcode 37, each answered or timed out before the next), then the unit's
// upgrade state is polled (opcode 39) until it reports the end.
//
//   chunk header, big-endian:  0 mode (1 main, 2 encoder firmware, 0 decoder)
//                              1 total file size   5 offset   9 length n
//
// Everything runs on the UI thread: the upgrade dialogs call Step() on a short
// window timer and CUpgradeProgress::Update() every 500 ms. The answers reach
// the engine through the frame's reply code and status, which the command
// queue and the reply parser write on the same thread.
#pragma once

#include <cstdint>
#include <string>

#include "device/scannedunits.h"
#include "device/upgradecommandsink.h"
#include "platform/cstring.h"
#include "platform/timers.h"
#include "platform/types.h"

// Upload status values (UploadStatus of the dialogs).
constexpr int UPGRADE_UPLOADING = 0;
constexpr int UPGRADE_PROCESSING = 1;
constexpr int UPGRADE_DONE = 2;
constexpr int UPGRADE_FAILED = 3;
constexpr int UPGRADE_NOT_FINALIZED = 237;   // the state polls ran out
constexpr int UPGRADE_UPLOAD_FAILED = 238;   // a chunk stayed unanswered
constexpr int UPGRADE_NO_RESPONSE = 239;     // a state poll stayed unanswered
constexpr int UPGRADE_BAD_TYPE = 240;
constexpr int UPGRADE_BAD_SIZE = 241;
constexpr int UPGRADE_BAD_POSITION = 242;
constexpr int UPGRADE_BAD_WRITE_SIZE = 243;
constexpr int UPGRADE_NO_MEMORY = 255;
// The file could not be read, or holds nothing; never a unit's byte.
constexpr int UPGRADE_FILE_UNREADABLE = -1;
constexpr int UPGRADE_FILE_EMPTY = -2;
// The user stopped the run: while chunks went, or while the state was polled.
constexpr int UPGRADE_STOPPED = -3;
constexpr int UPGRADE_STOPPED_UPLOADED = -4;

// Why the last try of a command that stayed unanswered failed: the reason a
// failed upload (238) or an unanswered state poll (239) tells.
enum class UpgradeFailReason {
    None,
    NotQueued,     // the queue refused the command (no address, or the queue is full)
    NotSent,       // the queue did not send it
    BadAddress,
    Refused,
    NoConnection,
    Broken,
    NoAnswer,      // sent, and no answer came in time
};

// The reason in words, with what to do; empty for None. `statePoll`: the
// command was a state poll, not a chunk.
CString UpgradeFailReasonText(UpgradeFailReason reason, bool statePoll);

constexpr int UPGRADE_MODE_DECODER = 0;
constexpr int UPGRADE_MODE_MAIN = 1;
constexpr int UPGRADE_MODE_ENCODER = 2;

// One final status: its text in the dialog, its message box (no box when
// boxText is null) and the dialog's Result.
struct UpgradeStatusRow {
    int status;
    const char16_t* text;
    const char16_t* boxText;
    const char16_t* boxCaption;
    int result;
};

// The row of a final status, nullptr for 0, 1 and every code the table lacks.
const UpgradeStatusRow* FindUpgradeFinalStatus(int status);

// What an upload of the file would end with before its first chunk:
// UPGRADE_FILE_UNREADABLE when it is missing, not a plain file or larger than
// the chunk header's signed 32-bit size can say, UPGRADE_FILE_EMPTY when it
// holds nothing, else 0.
int CheckUploadFile(const CString& path);

class CFirmwareUpload {
public:
    static constexpr int OPCODE_SEND_CHUNK = 37;
    static constexpr int OPCODE_GET_STATE = 39;
    static constexpr int CHUNK_HEADER_SIZE = 13;
    static constexpr int CHUNK_DATA_SIZE = 8192;
    static constexpr int MAX_TRIES = 6;
    static constexpr int MAX_STATE_POLLS = 34;
    static constexpr int POLL_SPACING_MS = 200;
    // A wait that neither an answer nor the frame's 10 s time-out ends (the
    // queue dropped the command for a unit it gave up on) counts as a time-out.
    static constexpr int WAIT_GUARD_MS = 60000;

    CFirmwareUpload(CUpgradeCommandSink& sink, const platform::Clock& clock);
    CFirmwareUpload(const CFirmwareUpload&) = delete;
    CFirmwareUpload& operator=(const CFirmwareUpload&) = delete;

    // Reads the whole file and queues the first chunk. A file that cannot be
    // read or is empty ends the run at once with its status; false then.
    bool Start(const CString& targetIp, const CString& path, int mode);
    // The same with the file's bytes already read.
    bool StartWithData(const CString& targetIp, std::string data, int mode);

    // Moves the run on: checks the answer of the command waiting, sends the
    // next try, chunk or poll. Does nothing once the run has ended.
    void Step();
    // Ends a running run at once (UPGRADE_STOPPED, or UPGRADE_STOPPED_UPLOADED
    // once every chunk was answered): nothing more is sent and what was still
    // queued for the unit is dropped. Does nothing when no run goes on.
    void Stop();

    bool IsRunning() const { return m_state != State::Idle && m_state != State::Ended; }
    bool HasEnded() const { return m_state == State::Ended; }
    // The status to show; once ended, a final status of the table (or a file one).
    int GetUploadStatus() const { return m_nUploadStatus; }
    int GetSentOffset() const { return m_nSentOffset; }
    int GetFileSize() const { return m_nFileSize; }
    int GetChunkNumber() const { return m_nChunkNumber; }
    int GetAnsweredPolls() const { return m_nAnsweredPolls; }
    const CString& GetFilePath() const { return m_strPath; }
    // Once ended with 238 or 239: why the last try failed.
    UpgradeFailReason GetFailReason() const { return m_failReason; }
    // The reason in words ("" when there is none to tell).
    CString GetFailReasonText() const;

private:
    enum class State { Idle, WaitChunk, WaitPoll, PollPause, Ended };

    void BeginChunk();
    void BeginPoll();
    void Send(int opcode);
    // -1 still waiting, 0 answered, 1 timed out.
    int WaitOutcome() const;
    // Why the try that just timed out failed.
    UpgradeFailReason TryFailReason() const;
    void OnChunkWaitOver(int outcome);
    void OnPollWaitOver(int outcome);
    void End(int status);

    CUpgradeCommandSink& m_sink;
    const platform::Clock& m_clock;
    State m_state = State::Idle;
    CString m_strTarget;
    CString m_strPath;
    std::string m_data;
    int m_nMode = 0;
    int m_nFileSize = 0;
    int m_nSentOffset = 0;
    int m_nChunkLength = 0;
    int m_nChunkNumber = 0;
    int m_nUploadStatus = UPGRADE_UPLOADING;
    int m_nTries = 0;
    int m_nAnsweredPolls = 0;
    bool m_bRefused = false;
    UpgradeFailReason m_failReason = UpgradeFailReason::None;
    int64_t m_nWaitStartMs = 0;
    int64_t m_nPauseUntilMs = 0;
    BYTE m_chunk[CHUNK_HEADER_SIZE + CHUNK_DATA_SIZE] = {};
};

// What the dialog shows at one progress update.
struct UpgradeProgressUpdate {
    int position = 0;     // progress bar
    bool hasText = false; // the status text changes to `text`
    CString text;
    bool final = false;   // the run has ended: box, Result, pictures and OK follow
    CString boxText;      // empty: no message box
    CString boxCaption;
    CString reason;       // why it failed and what to do; empty when there is none to tell
    int result = 0;
};

// The progress display of the upgrade dialogs: one Update() every 500 ms.
class CUpgradeProgress {
public:
    static constexpr int UPDATE_PERIOD_MS = 500;

    // `maxDots`: the longest "Upgrading" row of dots before it starts again.
    explicit CUpgradeProgress(int maxDots) : m_nMaxDots(maxDots) {}
    UpgradeProgressUpdate Update(const CFirmwareUpload& upload);

private:
    int m_nMaxDots;
    int m_nDots = 0;
};
