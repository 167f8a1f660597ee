/*
 * Runs many telnet probes side by side on one thread, each written as a coroutine that suspends
 * wherever it would have to wait. The UI thread puts list indexes into a queue under the state
 * lock and signals the wake event. The engine thread takes them out, starts a coroutine for each,
 * and polls all their sockets and deadlines together. Results go back into the shared list through
 * one locked function that refuses writes from an ended scan. Ending a scan sets the abort flag of
 * its generation, wakes the thread and joins it, and only then is a new generation made.
 */
#include "comm/telnetprobe.h"

#include <errno.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <coroutine>
#include <exception>
#include <list>
#include <system_error>
#include <vector>

#include "comm/commreport.h"
#include "comm/sockutil.h"
#include "comm/telnetblocks.h"
#include "comm/workerthread.h"
#include "common/strutil.h"

namespace {

// The short forms are also found inside the long ones: a text that begins with ZV-NX470DEC has
// that name at position 0, which does not count, but NX470DEC at position 3, which does.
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

// The zero test applies to each chunk on its own: bytes 41 42 00 43 give "AB", and the next chunk
// is read from its start again. Telnet commands are not removed here, unlike in the filter used
// for the STA answer.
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
            // MSG_NOSIGNAL keeps a send to a closed peer from raising SIGPIPE, which would by
            // default end the whole program. The result is dropped, as the callers learn of a lost
            // connection from Receive.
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
        // An interrupted call counts as "no data yet", so the caller simply asks again at its next
        // poll. What remains, a return of 0 (orderly close) or another error, is reported as gone.
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
            return 0;
        return -1;
    }
    int fd = -1;
    std::vector<BYTE> buffer = std::vector<BYTE>(2048);
};


using Clock = std::chrono::steady_clock;

// A probe as the probe thread runs it: the coroutine, and what it waits for
// (a socket event, a time, or both; the earliest wins).
struct TelnetProbePool::Run {
    Run() = default;
    // Not copyable, because the coroutine and its awaiters hold a reference to this object and its
    // destructor frees the frame.
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;
    ~Run();
    std::coroutine_handle<> handle;
    int fd = -1;  // the socket waited on, -1 for none
    short events = 0;
    Clock::time_point deadline = Clock::time_point::max();
    // Set by the engine loop after poll and cleared by each awaiter when it suspends, so it speaks
    // only for the current wait.
    bool ready = false;       // the socket event came (not the time)
    int connecting = -1;      // a connect under way, closed if the probe is ended
};

// Only carries the handle out of the coroutine call. It has no destructor, so dropping the
// temporary leaves the frame alive; the Run that stores the handle destroys it.
struct TelnetProbePool::ProbeTask {
    struct promise_type {
        ProbeTask get_return_object() { return ProbeTask{std::coroutine_handle<promise_type>::from_promise(*this)}; }
        std::suspend_always initial_suspend() noexcept { return {}; }
        // Staying suspended at the end keeps the frame valid, so the engine can still ask done()
        // and then destroy it. Without this the frame would free itself and the stored handle
        // would dangle.
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        // An exception that leaves a probe ends the program, so anything that can fail in normal
        // use has to be caught inside the coroutine.
        void unhandled_exception() noexcept { std::terminate(); }
    };
    std::coroutine_handle<promise_type> handle;
};

TelnetProbePool::Run::~Run()
{
    // Ending a probe midway runs the destructors of its locals (its sockets).
    if (handle)
        handle.destroy();
    // During a connect the socket belongs to the Run and not yet to a local of the coroutine, so
    // destroying the frame would not close it.
    if (connecting >= 0)
        close(connecting);
}

// What a probe waits for; the probe thread resumes it.
struct TelnetProbePool::Awaits {
    struct Pause {
        Run& run;
        int ms;
        // A pause of zero or less does not suspend at all. The first probe of each start group,
        // with delay 0, therefore runs on into its connect within its first resume.
        bool await_ready() const noexcept { return ms <= 0; }
        void await_suspend(std::coroutine_handle<>) noexcept
        {
            run.fd = -1;
            run.ready = false;
            run.deadline = Clock::now() + std::chrono::milliseconds(ms);
        }
        void await_resume() const noexcept {}
    };
    // True when the socket event came, false at the time limit (ms < 0: none).
    struct Event {
        Run& run;
        int fd;
        short events;
        int ms;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<>) noexcept
        {
            run.fd = fd;
            run.events = events;
            run.ready = false;
            run.deadline = ms < 0 ? Clock::time_point::max() : Clock::now() + std::chrono::milliseconds(ms);
        }
        bool await_resume() noexcept
        {
            // Takes the descriptor out of the poll set, since the coroutine may close it before
            // its next wait.
            run.fd = -1;
            return run.ready;
        }
    };
    // A non-blocking TCP connect that waits at most `ms`: the connected socket
    // (still non-blocking), or -1 when it was refused, found unreachable or
    // timed out, whichever Linux tells first.
    struct Connect {
        Run& run;
        uint32_t address;
        uint16_t port;
        int ms;
        int error = 0;
        bool await_ready() noexcept
        {
            run.connecting = comm::BeginConnectTcp(address, port, &error);
            // Any outcome other than EINPROGRESS, success or failure, is already final, so the
            // coroutine goes on to await_resume without suspending.
            return error != EINPROGRESS;
        }
        void await_suspend(std::coroutine_handle<>) noexcept
        {
            run.fd = run.connecting;
            // A non-blocking connect reports its end as writability, for a failure as well as for
            // a success. That is why await_resume still asks FinishConnectTcp for the result.
            run.events = POLLOUT;
            run.ready = false;
            run.deadline = Clock::now() + std::chrono::milliseconds(ms);
        }
        int await_resume() noexcept
        {
            if (error == EINPROGRESS) {
                run.fd = -1;
                error = run.ready ? comm::FinishConnectTcp(run.connecting) : ETIMEDOUT;
            }
            int fd = run.connecting;
            // Ownership passes on here: the caller gets the descriptor, or it is closed below.
            // Left in place, the Run's destructor would close it a second time.
            run.connecting = -1;
            if (error != 0) {
                if (fd >= 0)
                    close(fd);
                return -1;
            }
            return fd;
        }
    };
};

TelnetProbePool::TelnetProbePool() : m_Generation(std::make_shared<Generation>()) {}

TelnetProbePool::~TelnetProbePool()
{
    StopEngine();
}

// Returns a copy, so the caller can read it without the lock; an index outside 0 to 511 gives an
// empty entry.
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
    // The mutex is not recursive, so `f` must not call GetEntry, SetEntry or Step. Probes that
    // want to write wait until `f` returns.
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

// The engine thread copies the routine once when it starts, so set it before the first Step after
// a Reset. A thread already running keeps the one it has.
void TelnetProbePool::SetProbeRoutine(std::function<void(int index)> routine)
{
    std::lock_guard<std::mutex> g(m_ConfigLock);
    m_Routine = std::move(routine);
}

void TelnetProbePool::Reset()
{
    // Probes of the previous scan end now and write nothing more.
    StopEngine();
    {
        std::lock_guard<std::mutex> g(m_ListLock);
        // A fresh object is needed because the abort flag of the old one stays set; with it, every
        // Update of the new scan would be refused.
        uint64_t id = m_Generation->id + 1;
        m_Generation = std::make_shared<Generation>();
        m_Generation->id = id;
    }
    {
        std::lock_guard<std::mutex> g(m_StateLock);
        m_Queue.clear();
        m_Active = 0;
        m_Stopped = false;
    }
    m_Started.reset();
    m_NextIndex = 1;
}

void TelnetProbePool::Stop()
{
    // Puts the walk at its end, so the next Step goes straight to the busy count, which is 0 once
    // stopped. The abort flag is left alone, which is what lets running probes still write.
    m_NextIndex = TELNET_SCAN_COUNT;
    std::lock_guard<std::mutex> g(m_StateLock);
    m_Stopped = true;
    m_Queue.clear();
}

int TelnetProbePool::CountBusySlots() const
{
    std::lock_guard<std::mutex> g(m_StateLock);
    return m_Stopped ? 0 : static_cast<int>(m_Queue.size()) + m_Active;
}

bool TelnetProbePool::IsIdle() const
{
    std::lock_guard<std::mutex> g(m_StateLock);
    // Unlike CountBusySlots this ignores m_Stopped, so after Stop it stays false until the last
    // running probe has ended.
    return m_Queue.empty() && m_Active == 0;
}

bool TelnetProbePool::WaitIdle(int timeoutMs) const
{
    auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!IsIdle()) {
        // The idle test comes before the time test, so a timeout of 0 still returns true for a
        // pool that is already idle.
        if (Clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// The caller must hold m_ListLock. Entry 0 is the reference: other entries with its address are
// passed over, and it is never probed itself because the walks start at 1.
bool TelnetProbePool::ShouldSkip(int index) const
{
    const TelnetScanEntry& e = m_List[static_cast<size_t>(index)];
    return e.Address.IsEmpty() || CompareExact(e.Address, m_List[0].Address) || e.Reachable == 1;
}

bool TelnetProbePool::HandOver()
{
    {
        std::lock_guard<std::mutex> g(m_StateLock);
        if (m_Stopped)
            return true;
    }
    std::vector<int> fresh;
    {
        std::lock_guard<std::mutex> g(m_ListLock);
        for (int i = 1; i < TELNET_SCAN_COUNT; ++i)
            if (!m_Started[static_cast<size_t>(i)] && !ShouldSkip(i))
                fresh.push_back(i);
    }
    if (fresh.empty())
        return true;
    // The thread must run before anything is marked as started. If it cannot be created, m_Started
    // stays unchanged and the next Step tries the same entries again.
    if (!StartEngine())
        return false;
    int startPause;
    {
        std::lock_guard<std::mutex> g(m_ConfigLock);
        startPause = m_Timing.startPauseMs;
    }
    {
        std::lock_guard<std::mutex> g(m_StateLock);
        if (m_Stopped)
            return true;
        // The probes of one hand-over start in groups, as the batches of a
        // step always did, so their connects are spread over 0.7 s.
        for (size_t k = 0; k < fresh.size(); ++k) {
            // The delay repeats every 24 entries: with a 30 ms pause, k = 0 gives 0, k = 23 gives
            // 690 and k = 24 gives 0 again.
            m_Queue.emplace_back(fresh[k], static_cast<int>(k % PROBE_SLOT_COUNT) * startPause);
            m_Started[static_cast<size_t>(fresh[k])] = true;
        }
    }
    m_Wake.Signal();
    return true;
}

int TelnetProbePool::Step()
{
    // Done on every Step, even after the walk has reached the end, so an address filled in behind
    // the walk is still probed.
    const bool handed = HandOver();
    if (m_NextIndex >= TELNET_SCAN_COUNT) {
        int busy = CountBusySlots();
        if (busy == 0)
            return 0;
        // Continues where the walk ends: 24 or more busy probes give 512 * 99 / 536 + 1 = 95, the
        // walk's last value, and one busy probe gives 99. The result is never 0 here, as 0 tells
        // the caller that the pool has finished.
        return (536 - std::min(busy, PROBE_SLOT_COUNT)) * 99 / 536 + 1;
    }
    // The walk passes every entry that is handed over or not to be probed in
    // one step; it stops at one that could not be handed over (no thread).
    if (handed) {
        std::lock_guard<std::mutex> g(m_ListLock);
        while (m_NextIndex < TELNET_SCAN_COUNT &&
               (m_Started[static_cast<size_t>(m_NextIndex)] || ShouldSkip(m_NextIndex)))
            ++m_NextIndex;
    }
    return m_NextIndex * 99 / 536 + 1;
}

bool TelnetProbePool::StartEngine()
{
    if (m_Engine.joinable() && m_EngineRunning.load())
        return true;
    // A thread that ended by itself, after a failed poll, is still joinable. It must be joined
    // first, since assigning to a joinable std::thread terminates the program.
    if (m_Engine.joinable())
        m_Engine.join();
    if (!m_Wake.IsValid())
        return false;
    std::shared_ptr<Generation> gen;
    {
        std::lock_guard<std::mutex> g(m_ListLock);
        gen = m_Generation;
    }
    // Clears the signal left by StopEngine. Doing it before the thread starts means a later signal
    // from HandOver cannot be wiped out here.
    m_Wake.Reset();
    // Set before the thread exists, so that the thread's own store of false at its end always
    // comes later.
    m_EngineRunning.store(true);
    try {
        m_Engine = comm::StartWorker(&TelnetProbePool::EngineThread, this, gen);
    } catch (const std::system_error&) {
        m_EngineRunning.store(false);
        return false;
    }
    return true;
}

void TelnetProbePool::StopEngine()
{
    {
        std::lock_guard<std::mutex> g(m_ListLock);
        // Under the list lock, so an Update in progress completes first and every later one sees
        // the flag. The signal that follows gets the thread out of a poll that may have no time
        // limit.
        m_Generation->abort.store(true);
    }
    m_Wake.Signal();
    if (m_Engine.joinable())
        m_Engine.join();
}

void TelnetProbePool::EngineThread(std::shared_ptr<Generation> gen)
{
    std::function<void(int)> routine;
    {
        std::lock_guard<std::mutex> g(m_ConfigLock);
        routine = m_Routine;
    }
    // A list, because the coroutines keep references to their Run and its address must not change
    // when others are added or erased.
    std::list<Run> runs;
    std::vector<pollfd> fds;
    std::vector<Run*> waiting;  // the run of each fds entry after the first
    auto finish = [&](std::list<Run>::iterator it) {
        // Erasing destroys the frame first and the count goes down after it, so a pool that
        // reports idle no longer holds anything of this probe.
        auto next = runs.erase(it);
        std::lock_guard<std::mutex> g(m_StateLock);
        --m_Active;
        return next;
    };
    auto finishDone = [&] {
        for (auto it = runs.begin(); it != runs.end();)
            it = it->handle.done() ? finish(it) : std::next(it);
    };
    while (!gen->abort.load()) {
        // Ended probes make room first, then the probes handed over begin, as
        // far as the limit allows.
        finishDone();
        for (;;) {
            std::pair<int, int> next;
            {
                std::lock_guard<std::mutex> g(m_StateLock);
                if (m_Queue.empty() || static_cast<int>(runs.size()) >= MAX_RUNNING_PROBES)
                    break;
                next = m_Queue.front();
                m_Queue.pop_front();
                // Counted under the same lock that guards the pop, so IsIdle cannot see a moment
                // when the probe is neither queued nor active.
                ++m_Active;
            }
            Run& run = runs.emplace_back();
            run.handle = routine ? RunRoutine(run, next.first, next.second, routine).handle
                                 : ProbeTelnetDevice(run, next.first, next.second, gen).handle;
            // The start delay begins with this resume, not with the hand-over. The entry with k =
            // 256 has to wait for a free place and then still pauses 16 * 30 = 480 ms.
            run.handle.resume();
        }
        // A probe can end within its first resume, for example on an unreadable address, and must
        // be gone before the poll set is built.
        finishDone();

        fds.assign(1, pollfd{m_Wake.Fd(), POLLIN, 0});
        waiting.clear();
        Clock::time_point soonest = Clock::time_point::max();
        for (Run& run : runs) {
            if (run.fd >= 0) {
                fds.push_back({run.fd, run.events, 0});
                waiting.push_back(&run);
            }
            soonest = std::min(soonest, run.deadline);
        }
        int timeout = -1;
        if (soonest != Clock::time_point::max()) {
            // Rounded up, so that 0.4 ms left becomes a wait of 1 ms; rounded down it would be 0
            // and the loop would spin until the deadline. Waits over 60 s are cut and simply go
            // round again.
            auto left = std::chrono::ceil<std::chrono::milliseconds>(soonest - Clock::now()).count();
            timeout = static_cast<int>(std::clamp<long long>(left, 0, 60000));
        }
        int r = poll(fds.data(), fds.size(), timeout);
        if (r < 0 && errno != EINTR) {
            // The probes cannot wait any more: they end unanswered.
            comm::GetCommReport().Log(CString::FromLatin1("Telnet probes ended: poll failed: " +
                                                          std::system_category().message(errno)));
            break;
        }
        // Cleared before the loop returns to the queue. A hand-over that signals after this point
        // leaves the event set, and the next poll returns at once, so no entry is overlooked.
        if (fds[0].revents & POLLIN)
            m_Wake.Reset();
        if (gen->abort.load())
            break;
        // Entry 0 is the wake event, so fds[k] belongs to waiting[k - 1]. Any reported event
        // counts, including POLLERR and POLLHUP, which poll reports unasked.
        for (size_t k = 1; k < fds.size(); ++k)
            if (fds[k].revents)
                waiting[k - 1]->ready = true;
        const auto now = Clock::now();
        for (Run& run : runs) {
            if (!run.handle.done() && (run.ready || run.deadline <= now)) {
                // Removes the old deadline, so it cannot fire again if the next wait sets none or
                // the probe ends.
                run.deadline = Clock::time_point::max();
                run.handle.resume();
            }
        }
    }
    // Destroys the unfinished coroutines, which closes their sockets and joins routine threads,
    // before the counts below report the pool as idle.
    runs.clear();
    m_EngineRunning.store(false);
    std::lock_guard<std::mutex> g(m_StateLock);
    m_Active = 0;
    m_Queue.clear();
}

bool TelnetProbePool::Update(int index, const Generation& gen, const std::function<void(TelnetScanEntry&)>& f)
{
    std::lock_guard<std::mutex> g(m_ListLock);
    // Tested under the same lock that StopEngine and Reset take, so the answer cannot change while
    // `f` writes. `f` runs with the lock held and must not take it again.
    if (gen.abort.load() || m_Generation->id != gen.id)
        return false;
    f(m_List[static_cast<size_t>(index)]);
    return true;
}

TelnetProbePool::ProbeTask TelnetProbePool::RunRoutine(Run& run, int index, int delayMs,
                                                       std::function<void(int)> routine)
{
    co_await Awaits::Pause{run, delayMs};
    // Declared before the worker so that it is destroyed after the join; the thread's Signal then
    // always finds a live event. Ending the run midway goes the same way and waits for the routine
    // to return.
    comm::WakeEvent done;
    struct Joined {
        std::thread thread;
        ~Joined()
        {
            if (thread.joinable())
                thread.join();
        }
    } worker;
    try {
        worker.thread = comm::StartWorker([&routine, &done, index] {
            routine(index);
            done.Signal();
        });
    } catch (const std::system_error&) {
        co_return;
    }
    // No time limit: the run stays active until the routine has returned.
    co_await Awaits::Event{run, done.Fd(), POLLIN, -1};
}

TelnetProbePool::ProbeTask TelnetProbePool::ProbeTelnetDevice(Run& run, int index, int delayMs,
                                                              std::shared_ptr<Generation> genPtr)
{
    co_await Awaits::Pause{run, delayMs};
    if (index < 0 || index >= TELNET_SCAN_COUNT)
        co_return;
    const Generation& gen = *genPtr;
    TelnetProbeTiming t;
    std::string serviceWord;
    {
        // Copied once per probe, so a later change of the settings affects only probes that have
        // not come this far.
        std::lock_guard<std::mutex> g(m_ConfigLock);
        t = m_Timing;
        serviceWord = m_ServiceWord;
    }
    const uint16_t port = m_ProbePort.load();
    CString addressText;
    // Clears the old result and reads the address under one lock. A refusal means the scan has
    // ended, so nothing is connected.
    if (!Update(index, gen, [&](TelnetScanEntry& e) {
            e.Reachable = 0;
            addressText = e.Address;
        }))
        co_return;
    if (addressText.IsEmpty())
        co_return;
    uint32_t address = 0;
    if (!comm::ParseIpv4(addressText, address))
        co_return;

    // Reachability check: the socket becomes writable, or Linux reports the
    // address refused or unreachable, or the time runs out.
    {
        int check = co_await Awaits::Connect{run, address, port, t.checkTimeoutMs};
        if (check < 0)
            co_return;
        // The check connection is only a test and carries no data; the conversation below opens
        // its own.
        close(check);
    }
    Update(index, gen, [](TelnetScanEntry& e) { e.Reachable = 1; });
    co_await Awaits::Pause{run, t.afterCheckMs};

    // The working connection.
    Probe p;
    // Held by `p`, whose destructor closes it on every way out, including the destruction of a
    // suspended coroutine.
    p.fd = co_await Awaits::Connect{run, address, port, t.connectTimeoutMs};
    if (p.fd < 0) {
        co_await Awaits::Pause{run, t.retryPauseMs};
        p.fd = co_await Awaits::Connect{run, address, port, t.connectTimeoutMs};
        if (p.fd < 0)
            co_return;
    }
    if (index >= 256)
        Update(index, gen, [](TelnetScanEntry& e) { e.Reachable = 1; });

    // Wake the console.
    p.Send("\r");
    co_await Awaits::Pause{run, t.wakePauseMs};
    // Whatever has come in answer to the carriage return is read and discarded, to keep it out of
    // the reply to STA.
    p.Receive();

    CString reply;
    auto setReply = [&] { Update(index, gen, [&](TelnetScanEntry& e) { e.ReplyText = reply; }); };
    comm::CTelnetFilter filter;
    p.Send("STA\r");
    bool gone = false;
    // Runs through all its polls even after data has come, 30 * 200 ms = 6 s by default; only a
    // closed connection ends it early. The text is published after each chunk, so the list shows
    // partial answers.
    for (int i = 0; i < t.staPolls && !gone; ++i) {
        co_await Awaits::Pause{run, t.pollPauseMs};
        int n = p.Receive();
        if (n > 0) {
            reply += filter.Filter(p.buffer.data(), n);
            setReply();
        }
        gone = n < 0;
    }
    if (!reply.IsEmpty()) {
        // Here the first poll without data ends the reading, so the 100 polls are only an upper
        // bound for a console that keeps sending.
        for (int i = 0; i < t.morePolls && !gone; ++i) {
            co_await Awaits::Pause{run, t.pollPauseMs};
            int n = p.Receive();
            if (n <= 0) {
                gone = n < 0;
                break;
            }
            reply += filter.Filter(p.buffer.data(), n);
            setReply();
        }
    }

    // One poll for the answers to controller words, kept as text; false once
    // the console has gone.
    auto wordPoll = [&](CString& into, const std::function<void()>& publish) {
        int n = p.Receive();
        if (n < 0)
            return false;
        if (n > 0) {
            into += TextUpToZero(p.buffer.data(), n);
            publish();
        }
        return true;
    };

    // Under 80 characters the answer does not count as a console identification: it is dropped, in
    // the list too, and the controller words are tried instead. Exactly 80 goes on to the part
    // below. Block data is not requested on this path.
    if (reply.GetLength() < 80) {
        reply.Empty();
        setReply();
        p.Send("(OpenIP)");
        co_await Awaits::Pause{run, t.wordPauseMs};
        p.Send("(OpenIP)(ReadDN)(ReadUN)");
        for (int i = 0; i < t.wordPolls; ++i) {
            co_await Awaits::Pause{run, t.wordPollPauseMs};
            if (!wordPoll(reply, setReply))
                break;
        }
        if (FoundAny(reply, kDecoderNames) || FoundAny(reply, kEncoderNames)) {
            p.Send("(ReadBV)(ReadMC)(ReadSM)(ReadDG)");
            for (int i = 0; i < t.wordPolls; ++i) {
                co_await Awaits::Pause{run, t.wordPollPauseMs};
                if (!wordPoll(reply, setReply))
                    break;
            }
        }
        co_return;
    }

    const bool decoder = FoundAny(reply, kDecoderNames);
    const bool encoder = FoundAny(reply, kEncoderNames);
    CString info;
    // Writes to InfoText, while the identification stays in ReplyText.
    auto setInfo = [&] { Update(index, gen, [&](TelnetScanEntry& e) { e.InfoText = info; }); };
    if (reply.Find(kControlBoxName) > 0) {
        p.Send("(ReadUN)");
        for (int i = 0; i < t.wordPolls; ++i) {
            co_await Awaits::Pause{run, t.wordPollPauseMs};
            if (!wordPoll(info, setInfo))
                break;
        }
    }
    if (!decoder && !encoder)
        co_return;

    if (m_ServiceTokenEnabled.load())
        p.Send(serviceWord);
    std::vector<BYTE> request = comm::MakeSrpRequest();
    p.Send(request.data(), request.size());
    comm::CTelnetBlockReader reader(decoder);
    for (int i = 0; i < t.blockPolls; ++i) {
        co_await Awaits::Pause{run, t.pollPauseMs};
        int n = p.Receive();
        if (n < 0)
            break;
        // Kept for comparison, so the entry is written only when a poll has added text.
        CString before = info;
        reader.Feed(p.buffer.data(), n, info);
        if (info != before)
            setInfo();
        if (reader.Done())
            break;
    }
    // Sent however the block reading ended, and its answer is appended after the decoded unit
    // data.
    p.Send("(ReadRD)");
    for (int i = 0; i < t.wordPolls; ++i) {
        co_await Awaits::Pause{run, t.wordPollPauseMs};
        if (!wordPoll(info, setInfo))
            break;
    }
}
