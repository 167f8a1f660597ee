/*
 * Sends a firmware file to a unit chunk by chunk, then polls the unit until it reports a final
 * status, and turns that status into dialog texts. A start call loads the bytes and queues the
 * first chunk; after that the run moves only when Step() is called, which reads the reply code and
 * status out of the shared sink and picks a retry, the next chunk, a poll, a pause or the end.
 * Both values are reset in the sink before a new command, so what Step() finds there belongs to
 * the command being waited for. The progress class only reads the engine's getters and keeps
 * nothing but its own dot counter.
 */
#include "scan/firmwareupload.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include <sys/stat.h>

#include "platform/files.h"

namespace {

// A status listed here ends the run when a state poll reports it, so adding a row also changes the
// engine's flow, not only the texts. Statuses 0 and 1 have to stay out, as they mean the work is
// still going on.
constexpr UpgradeStatusRow FinalStatusTable[] = {
    {UPGRADE_DONE, u"Successfully Done!!!", nullptr, nullptr, 1},
    {UPGRADE_FAILED, u"Firmware Upgrade Is Failed.", u"Firmware Upgrade Is Failed!", u"Upgrade Result", 0},
    {UPGRADE_NOT_FINALIZED, u"Firmware is Uploaded, but not Finalized.", u"Firmware is Uploaded, but not Finalized!",
     u"Upgrade Timeout", 0},
    {UPGRADE_UPLOAD_FAILED, u"Firmware Upload Is Failed.", u"Firmware Upload Is Failed!", u"Upgrade Result", 0},
    {UPGRADE_NO_RESPONSE, u"No Response From Target System.", u"No Response From Target System!", u"Upgrade Result",
     0},
    {UPGRADE_BAD_TYPE, u"Invalid Firmware Type.", u"Invalid Firmware Type!", u"Upgrade Result", 0},
    {UPGRADE_BAD_SIZE, u"Invalid Firmware Size.", u"Invalid Firmware Size!", u"Upgrade Result", 0},
    {UPGRADE_BAD_POSITION, u"Wrong Upload Position.", u"Wrong Upload Position!", u"Upgrade Result", 0},
    {UPGRADE_BAD_WRITE_SIZE, u"Invalid Write Size.", u"Invalid Write Size!", u"Upgrade Result", 0},
    {UPGRADE_NO_MEMORY, u"Target Device Memory Allocation Is Failed.", u"Target Device Memory Allocation Is Failed!",
     u"Upgrade Result", 0},
    {UPGRADE_FILE_UNREADABLE, u"Firmware File Can Not Be Read.", u"Firmware File Can Not Be Read!", u"Upgrade Result",
     0},
    {UPGRADE_FILE_EMPTY, u"Firmware File Is Empty.", u"Firmware File Is Empty!", u"Upgrade Result", 0},
    // The user asked for the stop: no box.
    {UPGRADE_STOPPED, u"Firmware Upload Is Stopped.", nullptr, nullptr, 0},
    {UPGRADE_STOPPED_UPLOADED, u"Firmware is Uploaded, Waiting Is Stopped.", nullptr, nullptr, 0},
};

// Writes the highest byte first whatever the host's byte order: 8192 (0x2000) becomes 00 00 20 00.
void PutBigEndian32(BYTE* p, uint32_t v)
{
    p[0] = static_cast<BYTE>(v >> 24);
    p[1] = static_cast<BYTE>(v >> 16);
    p[2] = static_cast<BYTE>(v >> 8);
    p[3] = static_cast<BYTE>(v);
}

}  // namespace

CString UpgradeFailReasonText(UpgradeFailReason reason, bool statePoll)
{
    switch (reason) {
    case UpgradeFailReason::None:
        return {};
    case UpgradeFailReason::NotQueued:
        return u"The command could not be queued: the unit has no IP address, or too many commands are waiting. "
               u"Check the unit's address, then try again.";
    case UpgradeFailReason::NotSent:
        return u"The command was not sent to the unit. Wait until other operations have ended, then try again.";
    case UpgradeFailReason::BadAddress:
        return u"No connection can be made to the unit's IP address. Check the address, then try again.";
    case UpgradeFailReason::Refused:
        return u"The unit refused the connection: nothing takes commands on its TCP port 9001. Check that the "
               u"address is the unit's and that the unit has started, then try again.";
    case UpgradeFailReason::NoConnection:
        return u"The unit could not be reached: no connection was made. Check that the unit is on and on the "
               u"network, then try again.";
    case UpgradeFailReason::Broken:
        return u"The connection to the unit closed before the command was sent whole. Check the network "
               u"connection, then try again.";
    case UpgradeFailReason::NoAnswer:
        // The number of tries is spelled out in both texts, so they have to be changed together
        // with MAX_TRIES.
        return statePoll ? CString(u"The unit did not answer the request for its upgrade state (6 tries, 10 s "
                                   u"each). Check that the unit is on, then look at its firmware version.")
                         : CString(u"The unit did not answer the firmware chunk (6 tries, 10 s each): it does "
                                   u"not take the upload. Check that the file is meant for this unit and that the "
                                   u"unit is ready, then try again.");
    }
    return {};
}

// The row lives in static storage, so callers may keep the pointer. A null result doubles as the
// test for "not final yet".
const UpgradeStatusRow* FindUpgradeFinalStatus(int status)
{
    for (const UpgradeStatusRow& row : FinalStatusTable)
        if (row.status == status)
            return &row;
    return nullptr;
}

// The size limit comes from the header field and the int counters. An empty file gets its own
// code, because it can be read but gives no chunk to send.
int CheckUploadFile(const CString& path)
{
    struct stat st {};
    if (path.IsEmpty() || ::stat(platform::PathBytes(path).c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
        st.st_size > static_cast<off_t>(INT_MAX))
        return UPGRADE_FILE_UNREADABLE;
    return st.st_size == 0 ? UPGRADE_FILE_EMPTY : 0;
}

CFirmwareUpload::CFirmwareUpload(CUpgradeCommandSink& sink, const platform::Clock& clock)
    : m_sink(sink), m_clock(clock)
{
}

bool CFirmwareUpload::Start(const CString& targetIp, const CString& path, int mode)
{
    // Kept before the checks, since the message box for an unreadable or empty file names this
    // path.
    m_strPath = path;
    std::string data;
    // A file too large for the header is refused before it is read at all.
    if (CheckUploadFile(path) == UPGRADE_FILE_UNREADABLE || !platform::ReadWholeFile(path, data) ||
        data.size() > static_cast<size_t>(INT_MAX)) {
        m_strTarget = targetIp;
        End(UPGRADE_FILE_UNREADABLE);
        return false;
    }
    return StartWithData(targetIp, std::move(data), mode);
}

bool CFirmwareUpload::StartWithData(const CString& targetIp, std::string data, int mode)
{
    m_strTarget = targetIp;
    m_nMode = mode;
    m_data = std::move(data);
    m_nFileSize = static_cast<int>(std::min(m_data.size(), static_cast<size_t>(INT_MAX)));
    m_nSentOffset = 0;
    m_nChunkNumber = 0;
    m_nAnsweredPolls = 0;
    m_failReason = UpgradeFailReason::None;
    if (m_nFileSize == 0) {
        End(UPGRADE_FILE_EMPTY);
        return false;
    }
    // Mode and total size are the same for the whole run, so bytes 0 to 4 are written once here;
    // BeginChunk() fills in only bytes 5 to 12 and the data.
    m_chunk[0] = static_cast<BYTE>(mode);
    PutBigEndian32(m_chunk + 1, static_cast<uint32_t>(m_nFileSize));
    BeginChunk();
    return true;
}

// Needs m_nSentOffset below m_nFileSize. A 20000-byte file goes as 8192 bytes at offset 0, 8192 at
// 8192 and 3616 at 16384. The buffer is a member and stays unchanged until the chunk is answered,
// so a retry only queues the command again.
void CFirmwareUpload::BeginChunk()
{
    m_nChunkLength = std::min(m_nFileSize - m_nSentOffset, CHUNK_DATA_SIZE);
    ++m_nChunkNumber;
    PutBigEndian32(m_chunk + 5, static_cast<uint32_t>(m_nSentOffset));
    PutBigEndian32(m_chunk + 9, static_cast<uint32_t>(m_nChunkLength));
    std::memcpy(m_chunk + CHUNK_HEADER_SIZE, m_data.data() + m_nSentOffset, static_cast<size_t>(m_nChunkLength));
    // Clears the status left by the previous answer, which would otherwise be taken for this
    // chunk's.
    m_sink.SetUpgradeStatus(0);
    m_nUploadStatus = UPGRADE_UPLOADING;
    m_sink.SetUpgradeChunk(m_chunk, CHUNK_HEADER_SIZE + m_nChunkLength);
    m_nTries = 0;
    m_state = State::WaitChunk;
    Send(OPCODE_SEND_CHUNK);
}

void CFirmwareUpload::BeginPoll()
{
    m_sink.SetUpgradeStatus(0);
    m_nTries = 0;
    m_state = State::WaitPoll;
    Send(OPCODE_GET_STATE);
}

// Makes one try of the current command. Retries come here directly, so they keep the chunk number
// and length; the last chunk of a 20000-byte file has Arg2 3629 (3616 + 13).
void CFirmwareUpload::Send(int opcode)
{
    IpCommandRequest request;
    request.Address = m_strTarget;
    request.Opcode = opcode;
    if (opcode == OPCODE_SEND_CHUNK) {
        request.Arg1 = CString::Formatted(u"%d", m_nChunkNumber);
        request.Arg2 = CString::Formatted(u"%d", m_nChunkLength + CHUNK_HEADER_SIZE);
    }
    ++m_nTries;
    // -1 means "no answer yet" to WaitOutcome(). It must be set before queueing, or a code written
    // during the queue call would be lost.
    m_sink.SetUpgradeReplyCode(-1);
    // A refused command gets neither an answer nor a time-out: the try has failed.
    m_bRefused = !m_sink.QueueIpCommand(request);
    m_nWaitStartMs = m_clock.NowMs();
}

int CFirmwareUpload::WaitOutcome() const
{
    // Tested first: a refused command leaves the reply code at -1, and the run would sit out the
    // whole 60 s guard before trying again.
    if (m_bRefused)
        return 1;
    const int code = m_sink.GetUpgradeReplyCode();
    if (code == 0)
        return 0;
    if (code != -1)
        return 1;
    return m_clock.NowMs() - m_nWaitStartMs >= WAIT_GUARD_MS ? 1 : -1;
}

UpgradeFailReason CFirmwareUpload::TryFailReason() const
{
    if (m_bRefused)
        return UpgradeFailReason::NotQueued;
    switch (m_sink.GetUpgradeSendResult()) {
    case UpgradeSendResult::Unsent: return UpgradeFailReason::NotSent;
    case UpgradeSendResult::Sent: return UpgradeFailReason::NoAnswer;
    case UpgradeSendResult::BadAddress: return UpgradeFailReason::BadAddress;
    case UpgradeSendResult::Refused: return UpgradeFailReason::Refused;
    case UpgradeSendResult::NoConnection: return UpgradeFailReason::NoConnection;
    case UpgradeSendResult::Broken: return UpgradeFailReason::Broken;
    }
    return UpgradeFailReason::NotSent;
}

CString CFirmwareUpload::GetFailReasonText() const
{
    // m_failReason keeps the reason of an earlier failed try even when a later try got through, so
    // it counts only for the two statuses that come from running out of tries.
    if (!HasEnded() || (m_nUploadStatus != UPGRADE_UPLOAD_FAILED && m_nUploadStatus != UPGRADE_NO_RESPONSE))
        return {};
    return UpgradeFailReasonText(m_failReason, m_nUploadStatus == UPGRADE_NO_RESPONSE);
}

void CFirmwareUpload::Stop()
{
    if (!IsRunning())
        return;
    // Has to be read before End() overwrites the state. Polling begins only after the last chunk
    // was answered, so either poll state means the file is fully uploaded.
    const bool uploaded = m_state == State::WaitPoll || m_state == State::PollPause;
    m_sink.CancelUpgradeCommands(m_strTarget);
    End(uploaded ? UPGRADE_STOPPED_UPLOADED : UPGRADE_STOPPED);
}

// A refused command fails without waiting, so several tries can pass in one call. With a queue
// that refuses everything, the start makes try 1, the first Step() tries 2 to 5, and the second
// makes try 6 and ends the run.
void CFirmwareUpload::Step()
{
    // Each pass either waits or moves to a state that waits; the bound only
    // keeps a faulty sink from spinning the UI thread.
    for (int pass = 0; pass < 4 && IsRunning(); ++pass) {
        if (m_state == State::PollPause) {
            if (m_clock.NowMs() < m_nPauseUntilMs)
                return;
            BeginPoll();
            continue;
        }
        const int outcome = WaitOutcome();
        if (outcome < 0)
            return;
        if (m_state == State::WaitChunk)
            OnChunkWaitOver(outcome);
        else
            OnPollWaitOver(outcome);
    }
}

// The offset moves on only after an answer without a refusing status, so a failed try repeats the
// same bytes.
void CFirmwareUpload::OnChunkWaitOver(int outcome)
{
    if (outcome != 0) {
        m_failReason = TryFailReason();
        if (m_nTries < MAX_TRIES)
            Send(OPCODE_SEND_CHUNK);
        else
            End(UPGRADE_UPLOAD_FAILED);
        return;
    }
    const int status = m_sink.GetUpgradeStatus();
    m_nUploadStatus = status;
    // The unit refused the chunk: nothing after it can succeed. Success is
    // only the state polls' to report.
    if (status != UPGRADE_DONE && FindUpgradeFinalStatus(status)) {
        End(status);
        return;
    }
    // For 20000 bytes at offset 16384, 3616 remain and the chunk holds 3616, so nothing is left
    // and polling starts. The offset then stays at 16384, the start of the last chunk.
    if (m_nFileSize - m_nSentOffset > m_nChunkLength) {
        m_nSentOffset += m_nChunkLength;
        BeginChunk();
        return;
    }
    m_nAnsweredPolls = 0;
    BeginPoll();
}

// Two limits apply: six tries for each single poll, as BeginPoll() resets the count, and 34
// answered polls for the run. Unlike for a chunk, UPGRADE_DONE ends the run here.
void CFirmwareUpload::OnPollWaitOver(int outcome)
{
    if (outcome != 0) {
        m_failReason = TryFailReason();
        if (m_nTries < MAX_TRIES)
            Send(OPCODE_GET_STATE);
        else
            End(UPGRADE_NO_RESPONSE);
        return;
    }
    const int status = m_sink.GetUpgradeStatus();
    m_nUploadStatus = status;
    if (FindUpgradeFinalStatus(status)) {
        End(status);
        return;
    }
    // The 34th answer without a final status ends the run, after 33 pauses of 200 ms, so at least
    // 6.6 s after polling began.
    if (++m_nAnsweredPolls >= MAX_STATE_POLLS) {
        End(UPGRADE_NOT_FINALIZED);
        return;
    }
    m_nPauseUntilMs = m_clock.NowMs() + POLL_SPACING_MS;
    m_state = State::PollPause;
}

void CFirmwareUpload::End(int status)
{
    m_nUploadStatus = status;
    m_state = State::Ended;
    // The file's bytes are no longer needed, and clear() alone would keep their memory. Size,
    // offset and path stay readable for the display.
    m_data.clear();
    m_data.shrink_to_fit();
}

// Once the run has ended, every call returns the final update again, so the caller has to act on
// it just once.
UpgradeProgressUpdate CUpgradeProgress::Update(const CFirmwareUpload& upload)
{
    UpgradeProgressUpdate u;
    const int status = upload.GetUploadStatus();
    if (upload.HasEnded()) {
        u.final = true;
        u.position = 0;
        if (const UpgradeStatusRow* row = FindUpgradeFinalStatus(status)) {
            u.hasText = true;
            u.text = row->text;
            u.result = row->result;
            // Rows without a box have null pointers here. The box text stays empty for them, which
            // also keeps the reason from being added below.
            if (row->boxText) {
                u.boxText = row->boxText;
                u.boxCaption = row->boxCaption;
                if (status == UPGRADE_FILE_UNREADABLE || status == UPGRADE_FILE_EMPTY)
                    u.boxText += u"\n" + upload.GetFilePath();
            }
            u.reason = upload.GetFailReasonText();
            if (!u.reason.IsEmpty() && !u.boxText.IsEmpty())
                u.boxText += u"\n" + u.reason;
        }
        return u;
    }
    // A byte offset, not a percentage.
    u.position = upload.GetSentOffset();
    if (status == UPGRADE_UPLOADING) {
        u.hasText = true;
        u.text = CString::Formatted(u"Uploading - (%d Byte from %d)", upload.GetSentOffset(), upload.GetFileSize());
    } else if (status == UPGRADE_PROCESSING) {
        u.hasText = true;
        u.text = u"Upgrading" + CString(u'.', m_nDots);
        // With a maximum of 3 the updates show 0, 1, 2, 3 and again 0 dots.
        m_nDots = m_nDots >= m_nMaxDots ? 0 : m_nDots + 1;
    }
    return u;
}
