#include "comm/telnetprobe.h"

#include <errno.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <system_error>
#include <vector>

#include "comm/sockutil.h"
#include "comm/telnetblocks.h"
#include "comm/workerthread.h"
#include "common/strutil.h"

namespace {

const char16_t* const kDecoderNames[] = {u"ZV-NX470DEC-II", u"ZV-NX470DEC", u"ZV-NX5700DEC-II", u"ZV-NX5700DEC",
                                         u"ZV-NX370DEC",    u"NX470DEC-II", u"NX470DEC",        u"NX5700DEC-II",
                                         u"NX5700DEC",      u"NX370DEC"};
const char16_t* const kEncoderNames[] = {u"ZV-NX470ENC-II", u"ZV-NX470ENC", u"ZV-NX5700ENC-II", u"ZV-NX5700ENC",
                                         u"ZV-NX370ENC",    u"NX470ENC-II", u"NX470ENC",        u"NX5700ENC-II",
                                         u"NX5700ENC",      u"NX370ENC"};
const char16_t* const kControlBoxName = u"ZV-LT650";

// A name counts only when found after the first character.
template <size_t N>
bool FoundAny(const CString& text, const char16_t* const (&names)[N])
{
    for (const char16_t* n : names)
        if (text.Find(n) > 0)
            return true;
    return false;
}

CString TextUpToZero(const BYTE* data, int length)
{
    std::string s;
    for (int i = 0; i < length && data[i] != 0; ++i)
        s += static_cast<char>(data[i]);
    return CString::FromLatin1(s);
}

}  // namespace

// One probe's connection. Receives never wait: no data gives 0; a peer that
// closed or reset gives -1, which ends the waiting for more.
class TelnetProbePool::Probe {
public:
    ~Probe() { comm::CloseSocket(fd); }
    void Send(const std::string& text) { Send(reinterpret_cast<const BYTE*>(text.data()), text.size()); }
    void Send(const BYTE* data, size_t length)
    {
        if (fd >= 0) {
            ssize_t r = send(fd, data, length, MSG_NOSIGNAL);
            (void)r;
        }
    }
    int Receive()
    {
        if (fd < 0)
            return -1;
        ssize_t n = recv(fd, buffer.data(), buffer.size(), MSG_DONTWAIT);
        if (n > 0)
            return static_cast<int>(n);
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
            return 0;
        return -1;
    }
    int fd = -1;
    std::vector<BYTE> buffer = std::vector<BYTE>(2048);
};

TelnetProbePool::TelnetProbePool() : m_Generation(std::make_shared<Generation>()) {}

TelnetProbePool::~TelnetProbePool()
{
    AbortAndJoinAll();
}

TelnetScanEntry TelnetProbePool::GetEntry(int index) const
{
    std::lock_guard<std::mutex> g(m_ListLock);
    if (index < 0 || index >= TELNET_SCAN_COUNT)
        return {};
    return m_List[static_cast<size_t>(index)];
}

void TelnetProbePool::SetEntry(int index, const TelnetScanEntry& entry)
{
    std::lock_guard<std::mutex> g(m_ListLock);
    if (index >= 0 && index < TELNET_SCAN_COUNT)
        m_List[static_cast<size_t>(index)] = entry;
}

void TelnetProbePool::WithList(const std::function<void(TelnetScanArray&)>& f)
{
    std::lock_guard<std::mutex> g(m_ListLock);
    f(m_List);
}

void TelnetProbePool::SetServiceWord(const std::string& word)
{
    std::lock_guard<std::mutex> g(m_ConfigLock);
    m_ServiceWord = word;
}

std::string TelnetProbePool::GetServiceWord() const
{
    std::lock_guard<std::mutex> g(m_ConfigLock);
    return m_ServiceWord;
}

void TelnetProbePool::SetTiming(const TelnetProbeTiming& timing)
{
    std::lock_guard<std::mutex> g(m_ConfigLock);
    m_Timing = timing;
}

void TelnetProbePool::SetProbeRoutine(std::function<void(int index)> routine)
{
    std::lock_guard<std::mutex> g(m_ConfigLock);
    m_Routine = std::move(routine);
}

void TelnetProbePool::Reset()
{
    // Probes of the previous scan end now and write nothing more.
    AbortAndJoinAll();
    {
        std::lock_guard<std::mutex> g(m_ListLock);
        uint64_t id = m_Generation->id + 1;
        m_Generation = std::make_shared<Generation>();
        m_Generation->id = id;
    }
    std::lock_guard<std::mutex> g(m_SlotLock);
    for (auto& s : m_Slots)
        s = ProbeSlot{};
    m_NextIndex = 1;
}

void TelnetProbePool::Stop()
{
    m_NextIndex = TELNET_SCAN_COUNT;
    std::lock_guard<std::mutex> g(m_SlotLock);
    for (auto& s : m_Slots)
        s = ProbeSlot{};
}

int TelnetProbePool::FindFreeSlot() const
{
    std::lock_guard<std::mutex> g(m_SlotLock);
    for (int i = 0; i < PROBE_SLOT_COUNT; ++i)
        if (m_Slots[i].Token == 0)
            return i;
    return -1;
}

int TelnetProbePool::CountBusySlots() const
{
    std::lock_guard<std::mutex> g(m_SlotLock);
    int n = 0;
    for (const auto& s : m_Slots)
        if (s.Token != 0)
            ++n;
    return n;
}

bool TelnetProbePool::ShouldSkip(int index)
{
    std::lock_guard<std::mutex> g(m_ListLock);
    const TelnetScanEntry& e = m_List[static_cast<size_t>(index)];
    return e.Address.IsEmpty() || CompareExact(e.Address, m_List[0].Address) || e.Reachable == 1;
}

int TelnetProbePool::Step()
{
    ReapFinished();
    if (m_NextIndex >= TELNET_SCAN_COUNT) {
        int busy = CountBusySlots();
        if (busy == 0)
            return 0;
        return (536 - busy) * 99 / 536 + 1;
    }
    if (ShouldSkip(m_NextIndex)) {
        ++m_NextIndex;
    } else {
        int delay = 0;
        int startPause;
        {
            std::lock_guard<std::mutex> g(m_ConfigLock);
            startPause = m_Timing.startPauseMs;
        }
        for (int attempt = 0; attempt < PROBE_SLOT_COUNT; ++attempt) {
            // Later candidates of the batch get the same test as the first, so
            // the PC itself and empty entries get no thread; the next step
            // passes over them.
            if (m_NextIndex >= TELNET_SCAN_COUNT || (attempt > 0 && ShouldSkip(m_NextIndex)))
                break;
            int slot = FindFreeSlot();
            if (slot < 0)
                break;
            if (StartThread(slot, m_NextIndex, delay) == 0)
                break;
            delay += startPause;
            ++m_NextIndex;
        }
    }
    return m_NextIndex * 99 / 536 + 1;
}

uint64_t TelnetProbePool::StartThread(int slot, int index, int delayMs)
{
    if (slot < 0 || slot >= PROBE_SLOT_COUNT)
        return 0;
    uint64_t token;
    std::shared_ptr<Generation> gen;
    {
        std::lock_guard<std::mutex> g(m_ListLock);
        gen = m_Generation;
    }
    {
        std::lock_guard<std::mutex> g(m_SlotLock);
        token = m_NextToken++;
        m_Slots[slot].Token = token;
        m_Slots[slot].ListIndex = index;
    }
    auto done = std::make_shared<std::atomic<bool>>(false);
    try {
        Worker w;
        w.done = done;
        w.thread = comm::StartWorker(&TelnetProbePool::ProbeThread, this, slot, token, index, delayMs, gen, done);
        m_Workers.push_back(std::move(w));
    } catch (const std::system_error&) {
        std::lock_guard<std::mutex> g(m_SlotLock);
        m_Slots[slot] = ProbeSlot{};
        return 0;
    }
    return token;
}

void TelnetProbePool::ProbeThread(int slot, uint64_t token, int index, int delayMs, std::shared_ptr<Generation> gen,
                                  std::shared_ptr<std::atomic<bool>> done)
{
    if (Pause(delayMs, *gen)) {
        std::function<void(int)> routine;
        {
            std::lock_guard<std::mutex> g(m_ConfigLock);
            routine = m_Routine;
        }
        if (routine)
            routine(index);
        else
            RunProbe(index, gen);
    }
    {
        // Stop may have handed the slot to another probe meanwhile.
        std::lock_guard<std::mutex> g(m_SlotLock);
        if (m_Slots[slot].Token == token)
            m_Slots[slot] = ProbeSlot{};
    }
    done->store(true);
}

void TelnetProbePool::ReapFinished()
{
    for (auto it = m_Workers.begin(); it != m_Workers.end();) {
        if (it->done->load()) {
            it->thread.join();
            it = m_Workers.erase(it);
        } else {
            ++it;
        }
    }
}

bool TelnetProbePool::IsIdle()
{
    ReapFinished();
    return m_Workers.empty();
}

bool TelnetProbePool::WaitIdle(int timeoutMs)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!IsIdle()) {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

void TelnetProbePool::AbortAndJoinAll()
{
    {
        std::lock_guard<std::mutex> g(m_ListLock);
        m_Generation->abort.store(true);
    }
    {
        std::lock_guard<std::mutex> g(m_PauseLock);
        m_PauseCv.notify_all();
    }
    for (auto& w : m_Workers)
        w.thread.join();
    m_Workers.clear();
}

bool TelnetProbePool::Pause(int ms, const Generation& gen)
{
    std::unique_lock<std::mutex> g(m_PauseLock);
    if (ms > 0)
        m_PauseCv.wait_for(g, std::chrono::milliseconds(ms), [&] { return gen.abort.load(); });
    return !gen.abort.load();
}

bool TelnetProbePool::Update(int index, const Generation& gen, const std::function<void(TelnetScanEntry&)>& f)
{
    std::lock_guard<std::mutex> g(m_ListLock);
    if (gen.abort.load() || m_Generation->id != gen.id)
        return false;
    f(m_List[static_cast<size_t>(index)]);
    return true;
}

void TelnetProbePool::ProbeTelnetDevice(int index)
{
    std::shared_ptr<Generation> gen;
    {
        std::lock_guard<std::mutex> g(m_ListLock);
        gen = m_Generation;
    }
    RunProbe(index, gen);
}

void TelnetProbePool::RunProbe(int index, const std::shared_ptr<Generation>& genPtr)
{
    if (index < 0 || index >= TELNET_SCAN_COUNT)
        return;
    const Generation& gen = *genPtr;
    TelnetProbeTiming t;
    std::string serviceWord;
    {
        std::lock_guard<std::mutex> g(m_ConfigLock);
        t = m_Timing;
        serviceWord = m_ServiceWord;
    }
    const uint16_t port = m_ProbePort.load();
    CString addressText;
    if (!Update(index, gen, [&](TelnetScanEntry& e) {
            e.Reachable = 0;
            addressText = e.Address;
        }))
        return;
    if (addressText.IsEmpty())
        return;
    uint32_t address = 0;
    if (!comm::ParseIpv4(addressText, address))
        return;

    // Reachability check.
    int error = 0;
    int check = comm::ConnectTcp(address, port, t.checkTimeoutMs, &error, &gen.abort);
    if (check < 0)
        return;
    close(check);
    Update(index, gen, [](TelnetScanEntry& e) { e.Reachable = 1; });
    if (!Pause(t.afterCheckMs, gen))
        return;

    // The working connection.
    Probe p;
    p.fd = comm::ConnectTcp(address, port, t.connectTimeoutMs, &error, &gen.abort);
    if (p.fd < 0) {
        if (!Pause(t.retryPauseMs, gen))
            return;
        p.fd = comm::ConnectTcp(address, port, t.connectTimeoutMs, &error, &gen.abort);
        if (p.fd < 0)
            return;
    }
    if (index >= 256)
        Update(index, gen, [](TelnetScanEntry& e) { e.Reachable = 1; });

    // Wake the console.
    p.Send("\r");
    if (!Pause(t.wakePauseMs, gen))
        return;
    p.Receive();

    CString reply;
    auto setReply = [&] { Update(index, gen, [&](TelnetScanEntry& e) { e.ReplyText = reply; }); };
    comm::CTelnetFilter filter;
    p.Send("STA\r");
    bool gone = false;
    for (int i = 0; i < t.staPolls && !gone; ++i) {
        if (!Pause(t.pollPauseMs, gen))
            return;
        int n = p.Receive();
        if (n > 0) {
            reply += filter.Filter(p.buffer.data(), n);
            setReply();
        }
        gone = n < 0;
    }
    if (!reply.IsEmpty()) {
        for (int i = 0; i < t.morePolls && !gone; ++i) {
            if (!Pause(t.pollPauseMs, gen))
                return;
            int n = p.Receive();
            if (n <= 0) {
                gone = n < 0;
                break;
            }
            reply += filter.Filter(p.buffer.data(), n);
            setReply();
        }
    }

    // Collects the answers to controller words as text.
    auto pollWords = [&](CString& into, const std::function<void()>& publish) {
        for (int i = 0; i < t.wordPolls; ++i) {
            if (!Pause(t.wordPollPauseMs, gen))
                return false;
            int n = p.Receive();
            if (n < 0)
                break;
            if (n > 0) {
                into += TextUpToZero(p.buffer.data(), n);
                publish();
            }
        }
        return true;
    };

    if (reply.GetLength() < 80) {
        reply.Empty();
        setReply();
        p.Send("(OpenIP)");
        if (!Pause(t.wordPauseMs, gen))
            return;
        p.Send("(OpenIP)(ReadDN)(ReadUN)");
        if (!pollWords(reply, setReply))
            return;
        if (FoundAny(reply, kDecoderNames) || FoundAny(reply, kEncoderNames)) {
            p.Send("(ReadBV)(ReadMC)(ReadSM)(ReadDG)");
            pollWords(reply, setReply);
        }
        return;
    }

    const bool decoder = FoundAny(reply, kDecoderNames);
    const bool encoder = FoundAny(reply, kEncoderNames);
    CString info;
    auto setInfo = [&] { Update(index, gen, [&](TelnetScanEntry& e) { e.InfoText = info; }); };
    if (reply.Find(kControlBoxName) > 0) {
        p.Send("(ReadUN)");
        if (!pollWords(info, setInfo))
            return;
    }
    if (!decoder && !encoder)
        return;

    if (m_ServiceTokenEnabled.load())
        p.Send(serviceWord);
    std::vector<BYTE> request = comm::MakeSrpRequest();
    p.Send(request.data(), request.size());
    comm::CTelnetBlockReader reader(decoder);
    for (int i = 0; i < t.blockPolls; ++i) {
        if (!Pause(t.pollPauseMs, gen))
            return;
        int n = p.Receive();
        if (n < 0)
            break;
        CString before = info;
        reader.Feed(p.buffer.data(), n, info);
        if (info != before)
            setInfo();
        if (reader.Done())
            break;
    }
    p.Send("(ReadRD)");
    pollWords(info, setInfo);
}
