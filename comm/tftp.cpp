/*
 * Runs two TFTP jobs on one session record: sending an image held in memory to a unit, and
 * fetching a picture from it. An upload goes from StartUpload through Step, driven either by the
 * upload worker or by UploadStep, until CloseUpload returns the session to idle. A capture goes
 * through PrepareCapture and LaunchCapture to CaptureThread, which may first talk to the unit's
 * console and then loops until the picture is complete or given up. Both jobs keep their place in
 * State, where 0 is idle, and both read datagrams by the rules of ParseTftpReply. Upload results
 * pass through Report, which calls the owner directly or queues codes for OnUploadMessage.
 */
#include "comm/tftp.h"

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>

#include "comm/workerthread.h"
#include "common/addresshelpers.h"
#include "common/strutil.h"
#include "platform/format.h"

namespace {

constexpr int OP_RRQ = 1;
constexpr int OP_WRQ = 2;
constexpr int OP_DATA = 3;
constexpr int OP_ACK = 4;
constexpr int OP_ERROR = 5;
constexpr int OP_OACK = 6;
// With the 4-byte header a full block makes 516 bytes, exactly PACKET_SIZE, so the fixed packet
// buffers have no room for larger blocks.
constexpr int BLOCK_SIZE = 512;

// Needs at least two readable bytes; TFTP numbers are sent high byte first.
int Opcode(const BYTE* p)
{
    return (p[0] << 8) | p[1];
}

// Block 300 goes out as bytes 1 and 44. A block number above 65535 would lose its high bits here.
void PutAck(BYTE* p, int block)
{
    p[0] = 0;
    p[1] = OP_ACK;
    p[2] = static_cast<BYTE>((block >> 8) & 0xFF);
    p[3] = static_cast<BYTE>(block & 0xFF);
}

// Appends text and its closing zero; false when the packet is full.
bool PutText(BYTE* packet, int& length, std::string_view text)
{
    // The closing zero counts too, so a text may end exactly at PACKET_SIZE. On false neither the
    // packet nor length has changed.
    if (length + static_cast<int>(text.size()) + 1 > TftpClient::PACKET_SIZE)
        return false;
    std::memcpy(packet + length, text.data(), text.size());
    length += static_cast<int>(text.size());
    packet[length++] = 0;
    return true;
}

std::unique_ptr<TftpTransport> OpenUdp(const sockaddr_in& peer, int* error)
{
    auto transport = std::make_unique<TftpUdpTransport>();
    int r = transport->Open(peer);
    if (r != 0) {
        if (error)
            *error = r;
        return nullptr;
    }
    return transport;
}

// A whole decimal number of 1..65535; -1 for anything else.
int BlockSizeValue(std::string_view text)
{
    // Five digits at most keep the sum below 100000, so it can't overflow. "00512" gives 512,
    // while "65536" passes this test and is turned down by the range check.
    if (text.empty() || text.size() > 5)
        return -1;
    int v = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return -1;
        v = v * 10 + (c - '0');
    }
    return v >= 1 && v <= 65535 ? v : -1;
}

// Only a is folded to lower case, so b must be given in lower case. The folding covers A to Z and
// doesn't depend on the locale.
bool SameLetters(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char c = a[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != b[i])
            return false;
    }
    return true;
}

// The waits of a step on the upload's worker: short, so that a cancel is seen
// at once; an answer ends a wait as soon as it comes.
constexpr int WORKER_WAIT_SLICE_MS = 50;

}  // namespace

TftpReply ParseTftpReply(const BYTE* p, int length)
{
    // The default reply is a Stub, which callers treat as no answer. In any other reply data and
    // errorText point into the caller's buffer and hold only as long as that buffer is left alone.
    TftpReply r;
    if (!p || length < 4)
        return r;
    r.opcode = Opcode(p);
    const int number = (p[2] << 8) | p[3];
    switch (r.opcode) {
    case OP_DATA:
        r.kind = TftpReply::Data;
        r.block = number;
        r.data = p + 4;
        r.dataLength = length - 4;
        break;
    case OP_ACK:
        r.kind = TftpReply::Ack;
        r.block = number;
        break;
    case OP_ERROR: {
        r.kind = TftpReply::Error;
        r.errorCode = number;
        const char* text = reinterpret_cast<const char*>(p + 4);
        const auto room = static_cast<size_t>(length - 4);
        // The search is bounded by the datagram, since a peer may leave out the closing zero; then
        // the text takes all the remaining bytes.
        const void* zero = std::memchr(text, 0, room);
        r.errorText = std::string_view(text, zero ? static_cast<size_t>(static_cast<const char*>(zero) - text) : room);
        break;
    }
    case OP_OACK: {
        r.kind = TftpReply::Oack;
        // Pairs of zero-ended words; a last word without its zero ends at the
        // datagram's end, a name without a value is ignored.
        const char* text = reinterpret_cast<const char*>(p + 2);
        // An option acknowledgement has no block number, so its words start right after the
        // opcode, at byte 2 instead of byte 4.
        const std::string_view rest(text, static_cast<size_t>(length - 2));
        std::string_view name;
        bool haveName = false;
        for (size_t i = 0; i < rest.size();) {
            size_t end = rest.find('\0', i);
            if (end == std::string_view::npos)
                end = rest.size();
            const std::string_view word = rest.substr(i, end - i);
            i = end + 1;
            // Words alternate between name and value. For "tsize", "0", "blksize", "512" the first
            // pair is passed over and the second sets blockSize to 512; the first blksize pair
            // decides.
            if (!haveName) {
                name = word;
                haveName = true;
                continue;
            }
            haveName = false;
            if (SameLetters(name, "blksize")) {
                r.blockSize = BlockSizeValue(word);
                break;
            }
        }
        break;
    }
    default:
        r.kind = TftpReply::Other;
        break;
    }
    return r;
}

TftpClient::TftpClient() : m_Factory(OpenUdp), m_Clock(&platform::SystemClock()) {}

TftpClient::~TftpClient()
{
    // Both threads use members of this object, so each is joined before the storage goes. The
    // upload worker posts a last message on its way out, so NotifyWindow must still be valid here.
    m_UploadStop = true;
    if (m_UploadThread.joinable())
        m_UploadThread.join();
    State = 0;
    AbortRequested = 1;
    if (m_Thread.joinable())
        m_Thread.join();
    m_Upload.reset();
}

void TftpClient::SetTarget(TftpOwner* owner, const CString& host)
{
    Owner = owner;
    TargetHost = FormatIpPlain(host);
}

void TftpClient::SetTransportFactory(TransportFactory factory)
{
    // An empty factory restores the UDP default, so m_Factory can be called without a test.
    m_Factory = factory ? std::move(factory) : TransportFactory(OpenUdp);
}

// ---------------------------------------------------------------- upload

int TftpClient::StartUpload(const CString& fileName, const BYTE* data, int size)
{
    if (m_UploadRunning)
        return -1;  // the running upload's worker still uses the record
    UploadData = nullptr;
    if (!Owner || size < 0 || (!data && size > 0))
        return -1;
    std::string name = ToStdString(fileName);
    // The request is built in a local buffer first, so a name that doesn't fit is turned down
    // before the owner's timer starts or Packet is touched. With a size of four digits the name
    // may have 496 bytes: 2 + 497 + 6 + 6 + 5 = 516.
    BYTE request[PACKET_SIZE] = {0, OP_WRQ};
    int requestLength = 2;
    if (!PutText(request, requestLength, name) || !PutText(request, requestLength, "octet") ||
        !PutText(request, requestLength, "tsize") ||
        !PutText(request, requestLength, platform::FormatA("%d", size)))
        return -1;

    StepBusy = 0;
    LastPercent = 0;
    Owner->StartFirmwareUploadTimer();
    std::memset(Packet, 0, sizeof Packet);
    std::memset(Reply, 0, sizeof Reply);
    BlockNumber = 0;
    RetryOuter = 10;
    RetryInner = 4;
    SentBytes = 0;
    Succeeded = 0;
    m_Pending = false;
    // Only the pointer is kept. The caller's bytes must stay valid and unchanged until the upload
    // has ended, because each block is copied from them when it is built.
    UploadData = data;
    TotalSize = size;

    m_Upload.reset();
    if (RouteDevice) {
        m_Upload = std::make_unique<TftpLinkTransport>(RouteDevice);
    } else {
        if (!MakeTftpAddress(TargetHost, 69, &TargetAddress))
            std::memset(&TargetAddress, 0, sizeof TargetAddress);
        // Preset for a factory that returns nothing without writing a code. The owner's timer is
        // already running by then, so the failure path also tells the owner that the upload has
        // finished.
        int error = -4;
        m_Upload = m_Factory(TargetAddress, &error);
        if (!m_Upload) {
            UploadData = nullptr;
            Owner->OnFirmwareUploadFinished();
            return error;
        }
    }
    std::memcpy(Packet, request, static_cast<size_t>(requestLength));
    PacketLength = requestLength;
    // Nothing has been sent yet; the first step in state 3 sends the request.
    State = 3;
    return 0;
}

// On the worker a code is queued and a message posted, so the owner is called on the UI thread
// only. When the steps run on the calling thread the owner is called at once and may call back
// into the session before this returns.
void TftpClient::Report(int code)
{
    if (m_OnWorker) {
        {
            std::lock_guard<std::mutex> g(m_CodeLock);
            m_Codes.push_back(code);
        }
        if (NotifyWindow)
            NotifyWindow->PostMessage(platform::WM_TFTP_UPLOAD, 0, 0);
        return;
    }
    if (Owner)
        Owner->ShowFirmwareLoadResult(code);
}

void TftpClient::JudgeReply(int length)
{
    // Turns the datagram in Reply into AckState: 1 for the awaited answer, -1 for a refusal, and
    // unchanged for anything that should count as silence. Data, errors and unknown opcodes all
    // refuse.
    const TftpReply r = ParseTftpReply(Reply, length);
    switch (r.kind) {
    case TftpReply::Stub:
        return;
    case TftpReply::Oack:
        // The answer to the write request only. Later it is the server
        // repeating that answer because a block of ours did not reach it; the
        // block's time-out resends it.
        if (State == 4)
            AckState = 1;
        return;
    case TftpReply::Ack:
        // No wrap: block 65536 and above can never be acknowledged.
        if (r.block == BlockNumber)
            AckState = 1;
        return;
    default:
        AckState = -1;
        return;
    }
}

void TftpClient::StartExchange(int timeoutMs, int maxWaitMs)
{
    // Sends whatever Packet holds, so a resend needs no rebuilding. The result of the poll can be
    // dropped: if the exchange ended there, m_Pending is false and the next step acts on AckState.
    m_Pending = false;
    if (!m_Upload || !m_Upload->Send(Packet, PacketLength))
        return;  // counts as silence: the next steps resend
    m_Pending = true;
    m_Deadline = m_Clock->NowMs() + timeoutMs;
    if (maxWaitMs > 0)
        PollExchange(maxWaitMs);
}

bool TftpClient::PollExchange(int maxWaitMs)
{
    // True means the exchange is over, by an answer, a time-out or a failed wait; AckState tells
    // an answer from the other two, where it is still 0. False means the answer is still due and
    // the step must not go on.
    if (!m_Pending)
        return true;
    // An answer that decides nothing (a repeat of an earlier acknowledgement,
    // an option acknowledgement after the request, a stub) is silence: the
    // wait goes on for the right one until its deadline. Resending on such a
    // repeat would draw another repeat for every one (Sorcerer's Apprentice).
    for (int datagrams = 0;; ++datagrams) {
        if (datagrams == 64)
            return false;  // many answers that decided nothing: the wait goes on at the next step
        int64_t left = m_Deadline - m_Clock->NowMs();
        if (left <= 0)
            break;  // time-out
        // One receive waits no longer than the caller allows and never past the deadline. With
        // maxWaitMs 0 it only looks for a datagram that is already there.
        int wait = static_cast<int>(std::min<int64_t>(left, std::max(maxWaitMs, 0)));
        int n = m_Upload ? m_Upload->Receive(Reply, PACKET_SIZE, wait) : -5;
        if (n == -3)
            continue;  // an empty datagram
        if (n > 0) {
            JudgeReply(n);
            if (AckState != 0)
                break;
            continue;
        }
        if (n < 0 || m_Clock->NowMs() >= m_Deadline)
            break;  // the wait failed, or its time is up
        return false;  // nothing yet
    }
    m_Pending = false;
    return true;
}

int TftpClient::SendAndWaitAck(const BYTE* packet, int length, int timeoutMs)
{
    // A result of 0 says only that a datagram was read; the verdict is in AckState. That field
    // isn't cleared here, and an acknowledgement is compared with BlockNumber, not with the number
    // in the given packet, so the caller sets both beforehand.
    if (!m_Upload || !m_Upload->Send(packet, length))
        return -1;
    int n = m_Upload->Receive(Reply, PACKET_SIZE, timeoutMs);
    if (n == 0)
        return -4;
    if (n < 0)
        return n;
    JudgeReply(n);
    return 0;
}

void TftpClient::BuildDataBlock()
{
    Packet[0] = 0;
    Packet[1] = OP_DATA;
    Packet[2] = static_cast<BYTE>((BlockNumber >> 8) & 0xFF);
    Packet[3] = static_cast<BYTE>(BlockNumber & 0xFF);
    int remaining = TotalSize - SentBytes;
    // Nothing is left to send: state 9 builds the closing packet instead. An empty image gets here
    // with its first block.
    if (remaining <= 0) {
        State = 9;
        return;
    }
    int n = std::min(remaining, BLOCK_SIZE);
    std::memcpy(Packet + 4, UploadData + SentBytes, static_cast<size_t>(n));
    std::memset(Packet + 4 + n, 0, static_cast<size_t>(BLOCK_SIZE - n));
    PacketLength = n + 4;
    // Counted when the block is built, not when it is acknowledged. Resends reuse Packet, so the
    // count grows once per block.
    SentBytes += n;
    State = 6;
    // With 500 ms per wait this allows the first send and 30 resends, about 15.5 seconds of
    // silence, before TFTP_BLOCK_TIMEOUT.
    RetryOuter = 30;
    RetryInner = 1;
}

void TftpClient::UploadStep(int maxWaitMs)
{
    if (m_UploadRunning)
        return;  // the worker runs the steps
    Step(maxWaitMs);
}

void TftpClient::Step(int maxWaitMs)
{
    // Report and CloseUpload may call the owner, which may run a modal loop that steps again; the
    // flag turns such a nested step away.
    if (StepBusy)
        return;
    StepBusy = 1;
    // While an answer is due no state code runs, so each state below sees a finished exchange.
    if (m_Pending && !PollExchange(maxWaitMs)) {
        StepBusy = 0;
        return;
    }
    const int endWait = RouteDevice ? 500 : 2000;
    switch (State.load()) {
    case 3:
        Report(0);
        ReplyFill = 0;
        AckState = 0;
        // The state must change before the send, because StartExchange may already read the answer
        // and JudgeReply accepts an option acknowledgement only in state 4.
        State = 4;
        RetryOuter = 2;
        RetryInner = 4;
        StartExchange(60000, maxWaitMs);
        break;
    // Each time-out is followed by four steps that only count RetryInner down, without waiting,
    // and then by a resend. One send and two resends of 60 seconds each give about three minutes
    // before the time-out is reported.
    case 4:
        if (AckState == 1) {
            State = 5;
            ++BlockNumber;
            Report(1);
        } else if (AckState == -1) {
            State = 11;
            Report(TFTP_REQUEST_REFUSED);
        } else if (RetryInner > 0) {
            --RetryInner;
        } else if (RetryOuter > 0) {
            --RetryOuter;
            RetryInner = 4;
            StartExchange(60000, maxWaitMs);
        } else {
            State = 11;
            Report(TFTP_REQUEST_TIMEOUT);
        }
        break;
    // BlockNumber is 1 by now, as the request was acknowledged as block 0. An empty image leaves
    // this state for 9 without sending a block.
    case 5:
        AckState = 0;
        std::memset(Packet, 0, sizeof Packet);
        std::memset(Reply, 0, sizeof Reply);
        BuildDataBlock();
        if (State == 6)
            StartExchange(500, maxWaitMs);
        break;
    case 6:
        if (AckState == 1) {
            ++BlockNumber;
            // The product is taken in 64 bits, since 30,000,000 bytes times 100 no longer fits an
            // int. The clamp keeps 0 for the start and 100 for TFTP_DONE: 512 of 100,000 bytes
            // shows as 1, and the last block as 99.
            int percent = TotalSize > 0 ? static_cast<int>(static_cast<int64_t>(SentBytes) * 100 / TotalSize) : 99;
            percent = std::clamp(percent, 1, 99);
            if (percent != LastPercent) {
                LastPercent = percent;
                Report(percent);
            }
            AckState = 0;
            std::memset(Reply, 0, 20);
            // An image of 1000 bytes ends with a block of 488, a packet of 492 bytes, and may stop
            // here. One of 1024 bytes ends with a full block, so the peer still needs the empty
            // block 3 from state 9 to know the end.
            if (SentBytes >= TotalSize && PacketLength < BLOCK_SIZE + 4 && m_Upload && m_Upload->EndsOnShortBlock()) {
                // A standard server has the whole file with the short block
                // and no longer listens for the unit's end packet.
                State = 11;
                LastPercent = 100;
                Succeeded = 1;
                Report(TFTP_DONE);
                break;
            }
            BuildDataBlock();
            if (State == 6)
                StartExchange(500, maxWaitMs);
        } else if (AckState == -1) {
            State = 11;
            Report(TFTP_BLOCK_REFUSED);
        } else if (RetryInner > 0) {
            --RetryInner;
        } else if (RetryOuter > 0) {
            --RetryOuter;
            RetryInner = 1;
            StartExchange(500, maxWaitMs);
        } else {
            State = 11;
            Report(TFTP_BLOCK_TIMEOUT);
        }
        break;
    // The closing packet is a data packet without data, numbered one above the last block. It gets
    // one send and ten resends: about 22 seconds at 2000 ms, or 5.5 seconds over a route device.
    case 9:
        AckState = 0;
        std::memset(Packet, 0, sizeof Packet);
        std::memset(Reply, 0, sizeof Reply);
        Packet[1] = OP_DATA;
        Packet[2] = static_cast<BYTE>((BlockNumber >> 8) & 0xFF);
        Packet[3] = static_cast<BYTE>(BlockNumber & 0xFF);
        PacketLength = 4;
        State = 10;
        RetryOuter = 10;
        RetryInner = 4;
        StartExchange(endWait, maxWaitMs);
        break;
    case 10:
        if (AckState == 1) {
            State = 11;
            ++BlockNumber;
            LastPercent = 100;
            Succeeded = 1;
            Report(TFTP_DONE);
        } else if (AckState == -1) {
            State = 11;
            Report(TFTP_END_REFUSED);
        } else if (RetryInner > 0) {
            --RetryInner;
        } else if (RetryOuter > 0) {
            --RetryOuter;
            RetryInner = 4;
            StartExchange(endWait, maxWaitMs);
        } else {
            // The unit never confirmed the image: a failure on either road.
            State = 11;
            Report(TFTP_END_TIMEOUT);
        }
        break;
    // Reached by steps on the calling thread only; the upload worker leaves its loop at 11 so that
    // the UI thread does the closing.
    case 11:
        CloseUpload();
        break;
    default:
        break;
    }
    StepBusy = 0;
}

void TftpClient::CloseUpload()
{
    // Noted now, because the choice of countdown below comes after an owner call that may change
    // the session.
    const bool viaLink = RouteDevice != nullptr;
    if (viaLink)
        RouteDevice->CloseSerialNow();
    m_Upload.reset();
    m_Pending = false;
    UploadData = nullptr;
    // Idle before the owner hears of it: the countdown is modal, and the
    // owner may start the next upload meanwhile.
    State = 0;
    if (Owner) {
        // Copied before the owner is called: a new upload started from OnFirmwareUploadFinished
        // would clear Succeeded, and a release would clear Owner.
        const bool succeeded = Succeeded != 0;
        TftpOwner* owner = Owner;
        owner->OnFirmwareUploadFinished();
        if (succeeded)
            owner->RunWaitCountdown(1, viaLink ? 80 : 15, viaLink);
    }
}

// ---------------------------------------------------------------- upload worker

int TftpClient::StartUploadThread()
{
    if (m_UploadRunning)
        return 0;
    const int state = State.load();
    // Only a prepared upload that hasn't ended may be handed to a worker; 0 is idle and 11 waits
    // to be closed.
    if (state < 3 || state > 10)
        return -1;
    m_UploadStop = false;
    m_UploadEnded = false;
    if (NotifyWindow) {
        // Both flags are set before the thread exists, since its first step already reads
        // m_OnWorker in Report. If the start fails they are taken back, so that the stop code
        // below goes straight to the owner.
        m_OnWorker = true;
        m_UploadRunning = true;
        try {
            m_UploadThread = comm::StartWorker(&TftpClient::UploadThread, this);
            return 0;
        } catch (...) {
            m_UploadRunning = false;
            m_OnWorker = false;
        }
    }
    Succeeded = 0;
    Report(TFTP_UPLOAD_STOPPED);
    State = 11;
    CloseUpload();
    return -7;
}

void TftpClient::UploadThread()
{
    while (!m_UploadStop) {
        const int state = State.load();
        if (state < 3 || state > 10)
            break;  // 11: the end, which the UI thread carries out
        Step(WORKER_WAIT_SLICE_MS);
    }
    // Set before the message is posted, so the handler of this last message is sure to see the end
    // and join the worker.
    m_UploadEnded = true;
    NotifyWindow->PostMessage(platform::WM_TFTP_UPLOAD, 0, 0);
}

void TftpClient::StopUploadThread()
{
    if (!m_UploadRunning)
        return;
    // The worker looks at the flag between steps, so the join waits for the step in progress.
    // m_OnWorker is cleared only after the join, when nothing else reads it.
    m_UploadStop = true;
    if (m_UploadThread.joinable())
        m_UploadThread.join();
    m_UploadRunning = false;
    m_OnWorker = false;
}

void TftpClient::DeliverCodes()
{
    for (;;) {
        std::vector<int> codes;
        {
            std::lock_guard<std::mutex> g(m_CodeLock);
            // The queue is emptied under the lock but told outside it, so the worker can go on
            // reporting during a slow owner call. The loop repeats until nothing new has arrived,
            // and Owner is tested for each code because a call may release it.
            codes.swap(m_Codes);
        }
        if (codes.empty())
            return;
        for (int code : codes)
            if (Owner)
                Owner->ShowFirmwareLoadResult(code);
    }
}

void TftpClient::OnUploadMessage(WPARAM, LPARAM)
{
    if (m_Delivering)
        return;  // delivered from inside an owner call: the outer delivery goes on
    m_Delivering = true;
    DeliverCodes();
    // Several messages may be waiting for codes that were already told; a late one finds an empty
    // queue and no running worker, and does nothing.
    const bool ended = m_UploadRunning && m_UploadEnded;
    if (ended) {
        // After the join no more codes can arrive, so the second delivery picks up any queued
        // between the first one and the end of the worker.
        StopUploadThread();
        DeliverCodes();
    }
    // Cleared before CloseUpload, whose countdown is modal: the owner may start another upload
    // during it, and that upload's messages must be delivered. State is 0 here if an owner call
    // has already closed this one.
    m_Delivering = false;
    if (ended && State != 0)
        CloseUpload();
}

void TftpClient::CancelUpload()
{
    if (State == 0)
        return;
    StopUploadThread();
    // Progress queued before the stop is told first, so the stop code is the last the owner hears.
    // If the worker had reached state 11 by itself, its own result stands.
    DeliverCodes();
    if (State != 11) {
        Succeeded = 0;
        Report(TFTP_UPLOAD_STOPPED);
    }
    State = 11;
    CloseUpload();
}

void TftpClient::ReleaseOwner(TftpOwner* owner)
{
    if (!owner || Owner != owner)
        return;
    // The worker is joined before the queue is cleared, or it could add codes afterwards.
    // CloseUpload isn't used here because it would call the owner that is leaving.
    StopUploadThread();
    {
        std::lock_guard<std::mutex> g(m_CodeLock);
        m_Codes.clear();
    }
    m_Upload.reset();
    m_Pending = false;
    UploadData = nullptr;
    RouteDevice = nullptr;
    State = 0;
    Owner = nullptr;
}

// ---------------------------------------------------------------- preview capture

bool TftpClient::ParseMmsReply(std::string_view reply, int* modeOn, int* subMode)
{
    size_t pos = reply.find("MMS mode: ");
    if (pos == std::string_view::npos)
        return false;
    // The label is 10 characters long. "1,1" after it gives mode 1 and sub-mode 1; a leading 1
    // with anything else or nothing in the third place gives sub-mode 2; any other start gives 0
    // for both.
    std::string_view rest = reply.substr(pos + 10);
    int on = 0;
    int sub = 0;
    if (!rest.empty() && rest[0] == '1') {
        on = 1;
        sub = rest.size() > 2 && rest[2] == '1' ? 1 : 2;
    }
    if (modeOn)
        *modeOn = on;
    if (subMode)
        *subMode = sub;
    return true;
}

int TftpClient::BuildReadRequest(BYTE* packet, const std::string& fileName)
{
    int length = 2;
    packet[0] = 0;
    packet[1] = OP_RRQ;
    for (std::string_view word : {std::string_view(fileName), std::string_view("octet"), std::string_view("blksize"),
                                  std::string_view("512"), std::string_view("tsize"), std::string_view("0")})
        if (!PutText(packet, length, word))
            return 0;
    return length;
}

void TftpClient::StopPreviewCapture()
{
    // Only asks the thread to stop and doesn't wait for it, so the caller isn't held up. The join
    // is left to the next PrepareCapture or the destructor.
    AbortRequested = 1;
    PreviewInput = 0;
    PreviewDeviceType = 0;
    InUse = 0;
    ReceivedBytes = 0;
}

void TftpClient::JoinCapture()
{
    if (!m_Thread.joinable())
        return;
    if (m_ThreadRunning)
        AbortRequested = 1;
    // A thread that has finished by itself must be joined too: assigning a new thread to a
    // joinable std::thread ends the program.
    m_Thread.join();
}

int TftpClient::PrepareCapture(bool clearMms)
{
    // Must come first: clearing AbortRequested while the old thread still ran would let it go on
    // and write into the new capture's picture.
    JoinCapture();
    // The picture buffer is made at the first capture: most sessions never run one.
    if (ImageData.size() != static_cast<size_t>(IMAGE_CAPACITY))
        ImageData.assign(IMAGE_CAPACITY, 0);
    // The buffer isn't wiped between captures, so only the first ReceivedBytes bytes of ImageData
    // belong to the current one.
    ReceivedBytes = 0;
    AbortRequested = 0;
    if (clearMms) {
        MmsModeOn = 0;
        MmsSubMode = 0;
    }
    if (!Owner)
        return -1;
    StepBusy = 0;
    LastPercent = 0;
    std::memset(Packet, 0, sizeof Packet);
    std::memset(Reply, 0, sizeof Reply);
    BlockNumber = 0;
    RetryOuter = 10;
    RetryInner = 4;
    Succeeded = 0;
    if (!MakeTftpAddress(TargetHost, 69, &TargetAddress))
        std::memset(&TargetAddress, 0, sizeof TargetAddress);
    return 0;
}

int TftpClient::LaunchCapture(CaptureJob job)
{
    job.peer = TargetAddress;
    // A job that brings its transport starts at 3, where the thread sends the request packet it
    // carries; a console job starts at 1, any other at 2. State is set before the start because
    // the thread's loop ends at once on 0.
    State = job.transport ? 3 : job.console ? 1 : 2;
    // Set before the start, so that a thread that ends quickly can't have its own false
    // overwritten.
    m_ThreadRunning = true;
    try {
        m_Thread = comm::StartWorker(&TftpClient::CaptureThread, this, std::move(job));
    } catch (...) {
        m_ThreadRunning = false;
        State = 0;
        return -7;
    }
    return 0;
}

int TftpClient::StartPreviewCapture()
{
    int r = PrepareCapture(true);
    if (r != 0)
        return r;
    // The console settings are copied into the job, so the thread doesn't read UnitId or
    // ConsoleHost from the record while the UI thread may change them.
    CaptureJob job;
    job.console = true;
    job.withMms = true;
    job.mmsReset = MmsResetFirst != 0;
    job.unitId = UnitId;
    job.consoleHost = ConsoleHost;
    return LaunchCapture(std::move(job));
}

int TftpClient::StartPreviewCapture2()
{
    int r = PrepareCapture(false);
    if (r != 0)
        return r;
    CaptureJob job;
    job.console = true;
    job.unitId = UnitId;
    job.consoleHost = ConsoleHost;
    return LaunchCapture(std::move(job));
}

int TftpClient::StartCaptureUnused()
{
    int r = PrepareCapture(false);
    if (r != 0)
        return r;
    return LaunchCapture(CaptureJob{});
}

int TftpClient::StartDownload(const CString& fileName)
{
    int r = PrepareCapture(false);
    if (r != 0)
        return r;
    CaptureJob job;
    job.packetLength = BuildReadRequest(job.packet, ToStdString(fileName));
    if (job.packetLength == 0)
        return -1;
    int error = -4;
    job.transport = m_Factory(TargetAddress, &error);
    if (!job.transport)
        return error;
    return LaunchCapture(std::move(job));
}

bool TftpClient::PauseMs(int ms)
{
    // Sleeps in pieces of at most 50 ms so that an abort is noticed soon. False means aborted,
    // even when the full time has passed.
    while (ms > 0 && !AbortRequested) {
        int slice = std::min(ms, 50);
        std::this_thread::sleep_for(std::chrono::milliseconds(slice));
        ms -= slice;
    }
    return !AbortRequested;
}

namespace {

// Waits for the console socket in slices so that an abort is seen quickly.
// 1 ready, 0 time-out or abort, -1 failure.
int WaitSocket(int fd, short events, int timeoutMs, const std::atomic<int>& abort)
{
    int waited = 0;
    while (!abort) {
        int slice = std::min(100, timeoutMs - waited);
        if (slice <= 0)
            return 0;
        pollfd pfd{fd, events, 0};
        int r = poll(&pfd, 1, slice);
        // A hang-up or error also counts as ready; the caller's next socket call then brings out
        // the failure.
        if (r > 0)
            return (pfd.revents & (events | POLLHUP | POLLERR)) ? 1 : 0;
        if (r < 0 && errno != EINTR)
            return -1;
        waited += slice;
    }
    return 0;
}

bool SendText(int fd, const std::string& text)
{
    size_t done = 0;
    while (done < text.size()) {
        // MSG_NOSIGNAL turns a closed connection into an error return instead of a SIGPIPE, which
        // would end the process by default.
        ssize_t n = send(fd, text.data() + done, text.size() - done, MSG_NOSIGNAL);
        if (n < 0 && (errno == EAGAIN || errno == EINTR))
            continue;
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// One receive of at most 8192 bytes, as the unit answers in one piece; an
// empty text when nothing came in time.
std::string ReceiveText(int fd, int timeoutMs, const std::atomic<int>& abort)
{
    if (WaitSocket(fd, POLLIN, timeoutMs, abort) != 1)
        return {};
    char buf[8192];
    ssize_t n = recv(fd, buf, sizeof buf, MSG_DONTWAIT);
    return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
}

}  // namespace

bool TftpClient::ConsoleExchange(const CaptureJob& job)
{
    sockaddr_in addr{};
    if (!MakeTftpAddress(job.consoleHost, 23, &addr) || addr.sin_addr.s_addr == htonl(INADDR_ANY))
        return false;
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return false;
    bool ok = false;
    // Runs once; a break at any point leads to the shared shutdown and close below, so the socket
    // is released on failure too.
    do {
        if (connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
            if (errno != EINPROGRESS)
                break;
            // Writable means only that the connection attempt is over; SO_ERROR then tells whether
            // it succeeded.
            if (WaitSocket(fd, POLLOUT, ConsoleWaitMs, AbortRequested) != 1)
                break;
            int error = 0;
            socklen_t len = sizeof error;
            if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &len) != 0 || error != 0)
                break;
        }
        if (!SendText(fd, platform::FormatA("SPCE%04dPRV\r", job.unitId)) || !PauseMs(200))
            break;
        if (job.withMms && job.mmsReset && !SendText(fd, "SPCMMSRST\r"))
            break;
        if (!PauseMs(100))
            break;
        // The answer is read and dropped, so that the read after SPCMMSGET doesn't get this older
        // text. Silence isn't a failure here.
        ReceiveText(fd, ConsoleWaitMs, AbortRequested);
        if (job.withMms) {
            if (!SendText(fd, "SPCMMSGET\r") || !PauseMs(300))
                break;
            std::string text = ReceiveText(fd, ConsoleWaitMs, AbortRequested);
            int on = 0;
            int sub = 0;
            // An answer without the label leaves the values from PrepareCapture in place, and the
            // capture still goes on.
            if (ParseMmsReply(text, &on, &sub)) {
                MmsModeOn = on;
                MmsSubMode = sub;
            }
        }
        ok = true;
    } while (false);
    shutdown(fd, SHUT_RDWR);
    close(fd);
    return ok && PauseMs(100);
}

void TftpClient::CaptureThread(CaptureJob job)
{
    std::unique_ptr<TftpTransport> transport = std::move(job.transport);
    BYTE packet[PACKET_SIZE];
    BYTE reply[PACKET_SIZE];
    int packetLength = job.packetLength;
    std::memcpy(packet, job.packet, sizeof packet);
    int lastStored = 0;
    // Before the first block lastStored is 0, so without this flag a data packet numbered 0 would
    // pass for a repeat and be acknowledged.
    bool storedAny = false;
    int blockSize = BLOCK_SIZE;
    int budget = 0;
    int silentMs = 0;
    int repeats = 0;
    bool finished = false;

    auto send = [&]() { return transport && transport->Send(packet, packetLength); };

    // One listening pass: the first datagram that counts, 0 after a pass of
    // silence, -1 on abort.
    auto listen = [&]() -> int {
        int waited = 0;
        while (waited < PreviewPassMs) {
            if (AbortRequested)
                return -1;
            int slice = std::min(100, PreviewPassMs - waited);
            int n = transport->Receive(reply, PACKET_SIZE, slice);
            if (n >= 4) {
                int op = Opcode(reply);
                if (op == OP_DATA || op == OP_OACK || op == OP_ERROR)
                    return n;
                continue;
            }
            // A failing receive may return at once; the sleep makes it cost its slice, so the loop
            // doesn't spin and the pass still ends on time.
            if (n < 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(slice));
            if (n <= 0)
                waited += slice;
        }
        return 0;
    };

    bool failed = false;
    while (!AbortRequested && !failed) {
        int s = State.load();
        if (s < 1 || s > 11)
            break;
        if (s == 1) {
            if (!ConsoleExchange(job)) {
                failed = true;
                break;
            }
            State = 2;
            continue;
        }
        if (s == 2) {
            // The socket is opened here, on the capture thread and after any console exchange,
            // from the address copied into the job.
            int error = 0;
            transport = m_Factory(job.peer, &error);
            packetLength = BuildReadRequest(packet, "capture.bmp");
            if (!transport || packetLength == 0) {
                failed = true;
                break;
            }
            State = 3;
            continue;
        }
        if (s == 3) {
            // If nothing comes at all, the first two silent passes each resend the request and
            // five more reach the silence limit: about 7 seconds with the default times.
            budget = 2;
            State = 8;
            if (!send()) {
                failed = true;
                break;
            }
            continue;
        }
        if (s == 11 || s != 8) {
            finished = s == 11;
            State = 0;
            break;
        }

        int n = listen();
        if (n < 0)
            break;
        int op = n > 0 ? Opcode(reply) : 0;
        if (op == OP_DATA) {
            int block = (reply[2] << 8) | reply[3];
            int dataLength = n - 4;
            // The expected number wraps from 65535 to 0. With blocks of 8 bytes a full buffer
            // takes 250,000 of them, so the wrap can occur.
            if (block == ((lastStored + 1) & 0xFFFF)) {
                int held = ReceivedBytes;
                if (dataLength > 0 && held < IMAGE_CAPACITY) {
                    int take = std::min(dataLength, IMAGE_CAPACITY - held);
                    std::memcpy(ImageData.data() + held, reply + 4, static_cast<size_t>(take));
                    ReceivedBytes = held + take;
                }
                lastStored = block;
                storedAny = true;
                repeats = 0;
                // A short block, even an empty one, ends the transfer, and so does a full buffer.
                // State 11 is acted on in the next round, after this block has been acknowledged
                // below.
                if (dataLength < blockSize || ReceivedBytes >= IMAGE_CAPACITY)
                    State = 11;
            } else if (storedAny && block == lastStored) {
                // A repeat: acknowledged again, not stored twice. A peer that
                // repeats itself without end is given up.
                if (++repeats > 20) {
                    failed = true;
                    continue;
                }
            } else {
                continue;  // out of order: storing it would corrupt the picture
            }
            PutAck(packet, block);
            packetLength = 4;
            budget = 4;
            silentMs = 0;
            if (!send())
                failed = true;
        } else if (op == OP_OACK) {
            // The request asked for options; the server waits for block 0's
            // acknowledgement before it sends data.
            if (storedAny)
                continue;
            // No blksize in the answer means the standard 512. A larger size would overflow the
            // packet buffer, and -1 from a malformed value falls below 8, so both are refused with
            // an error packet. Repeated option answers are limited to 20 as well.
            const int chosen = ParseTftpReply(reply, n).blockSize;
            const int size = chosen == 0 ? BLOCK_SIZE : chosen;
            if (size < 8 || size > BLOCK_SIZE || ++repeats > 20) {
                static const BYTE refuse[] = {0, OP_ERROR, 0, 8, 'b', 'l', 'k', 's', 'i', 'z', 'e', 0};
                transport->Send(refuse, sizeof refuse);
                failed = true;
                break;
            }
            blockSize = size;
            PutAck(packet, 0);
            packetLength = 4;
            budget = 4;
            if (!send())
                failed = true;
        } else if (op == OP_ERROR) {
            failed = true;
        } else if (budget > 0) {
            // Silence resends the last packet, be it the request or an acknowledgement, in case it
            // was lost. Only when the budget is used up does silence count towards the limit.
            --budget;
            if (!send())
                failed = true;
        } else {
            silentMs += PreviewPassMs;
            if (silentMs >= PreviewSilenceLimitMs)
                failed = true;
        }
    }

    transport.reset();
    // An aborted run leaves InUse alone: whoever stopped it has freed the
    // session already and may have taken it again for the next capture.
    if (!AbortRequested) {
        // On success InUse stays set, so the session remains taken while the window reads the
        // picture; a failed run frees it here.
        if (finished && !failed && NotifyWindow)
            NotifyWindow->PostMessage(platform::WM_PREVIEW_READY, 0, SessionIndex);
        else
            InUse = 0;
    }
    // The window may handle the message before these last writes and still find the capture
    // running; JoinCapture waits for the thread in that case too.
    State = 0;
    m_ThreadRunning = false;
}
