// The telnet probe pool of a network scan: it tries TCP port 23 on the
// addresses of the scan list, talks the console protocol far enough to learn
// what answers there, and writes it into the address's entry.
//
// The UI thread fills the list, calls Reset, then Step on every scan tick until
// it returns 0, and reads the list. The list is shared under a lock. The first
// Step hands every address of the list to the pool's probe thread at once, and
// later Steps any address filled in since: that one thread runs all probes side
// by side on one poll loop (each probe keeps its own connects, bytes and
// pauses), so an address where nobody answers holds nothing but its own socket
// until Linux reports it unreachable. Reset ends the probes of the previous
// scan (they cannot write into the new list) and joins the thread, as does the
// destructor.
#pragma once

#include <array>
#include <atomic>
#include <bitset>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "comm/sockutil.h"

#include "platform/cstring.h"

constexpr int TELNET_SCAN_COUNT = 512;
// The progress after the walk counts at most this many running probes
// ((536 - running) * 99 / 536 + 1, 536 = 512 + 24), and the probes handed over
// in one step start in groups of this size, spaced by the start pause.
constexpr int PROBE_SLOT_COUNT = 24;
// Probes that run at once (each holds one socket); more wait their turn.
constexpr int MAX_RUNNING_PROBES = 256;

struct TelnetScanEntry {
    CString Address;     // dotted IPv4 address to try; empty: nothing to try
    CString ReplyText;   // the console's answer
    CString InfoText;    // unit data the probe decoded or collected
    CString ConfigText;  // used by the scan only
    int Reachable = 0;   // 1 once the address accepted a connection on port 23
    int EntryKind = 0;   // set and read by the scan only
};
using ProbeTarget = TelnetScanEntry;
using TelnetScanArray = std::array<TelnetScanEntry, TELNET_SCAN_COUNT>;

// The probe's waits. The defaults are the console protocol's; tests shorten them.
struct TelnetProbeTiming {
    int checkTimeoutMs = 3000;    // reachability check
    int afterCheckMs = 300;
    int connectTimeoutMs = 3000;  // working connection
    int retryPauseMs = 100;
    int wakePauseMs = 1000;       // after "\r"
    int pollPauseMs = 200;        // identification answer and unit blocks
    int wordPauseMs = 100;        // between the two "(OpenIP)" sends
    int wordPollPauseMs = 50;     // answers to the controller words
    int startPauseMs = 30;        // spacing of the probes within a group of 24
    int staPolls = 30;
    int morePolls = 100;
    int blockPolls = 100;
    int wordPolls = 20;
};

// The unlock word sent before the block request while the service token is on.
inline constexpr const char* DEFAULT_SERVICE_WORD = "(Service)";

class TelnetProbePool {
public:
    TelnetProbePool();
    ~TelnetProbePool();
    TelnetProbePool(const TelnetProbePool&) = delete;
    TelnetProbePool& operator=(const TelnetProbePool&) = delete;

    // The scan list.
    TelnetScanEntry GetEntry(int index) const;
    void SetEntry(int index, const TelnetScanEntry& entry);
    // Runs `f` on the whole list under the lock (filling it, or reading it at once).
    void WithList(const std::function<void(TelnetScanArray&)>& f);

    void Reset();
    // Starts probes; the percentage to show, or 0 once the pool has finished.
    int Step();
    // No further probes; the running ones finish and still write their entries.
    void Stop();
    // Probes handed over and not finished (0 after Stop).
    int CountBusySlots() const;
    int GetNextIndex() const { return m_NextIndex; }
    // True when no probe runs (after Stop as well).
    bool IsIdle() const;
    // Waits (real time) until no probe runs; for tests and shutdown.
    bool WaitIdle(int timeoutMs) const;

    void SetServiceTokenEnabled(bool on) { m_ServiceTokenEnabled.store(on); }
    bool IsServiceTokenEnabled() const { return m_ServiceTokenEnabled.load(); }
    // The unlock word; a setting of the program, "(Service)" by default.
    void SetServiceWord(const std::string& word);
    std::string GetServiceWord() const;
    void SetTiming(const TelnetProbeTiming& timing);
    void SetProbePort(uint16_t port) { m_ProbePort.store(port); }
    // Tests: replaces the probe (the argument is the list index); each runs on
    // a thread of its own, which the pool waits for as for a probe.
    void SetProbeRoutine(std::function<void(int index)> routine);

private:
    struct Generation {
        uint64_t id = 0;
        std::atomic<bool> abort{false};
    };
    struct Run;
    struct ProbeTask;
    struct Awaits;
    class Probe;

    bool ShouldSkip(int index) const;
    // Hands every entry to probe that is not handed over yet to the probe thread.
    bool HandOver();
    bool StartEngine();
    void EngineThread(std::shared_ptr<Generation> gen);
    void StopEngine();
    // The probe of one list index, run by the probe thread.
    ProbeTask ProbeTelnetDevice(Run& run, int index, int delayMs, std::shared_ptr<Generation> gen);
    ProbeTask RunRoutine(Run& run, int index, int delayMs, std::function<void(int)> routine);
    // Runs `f` on the entry when the probe's generation is still the list's.
    bool Update(int index, const Generation& gen, const std::function<void(TelnetScanEntry&)>& f);

    mutable std::mutex m_ListLock;
    TelnetScanArray m_List;
    std::shared_ptr<Generation> m_Generation;
    // UI thread: the walk and the entries handed over in this scan.
    int m_NextIndex = 1;
    std::bitset<TELNET_SCAN_COUNT> m_Started;
    // Shared with the probe thread.
    mutable std::mutex m_StateLock;
    std::deque<std::pair<int, int>> m_Queue;  // list index, start delay
    int m_Active = 0;                         // probes begun and not ended
    bool m_Stopped = false;
    comm::WakeEvent m_Wake;
    std::thread m_Engine;
    std::atomic<bool> m_EngineRunning{false};
    std::atomic<bool> m_ServiceTokenEnabled{false};
    std::atomic<uint16_t> m_ProbePort{23};
    mutable std::mutex m_ConfigLock;
    std::string m_ServiceWord = DEFAULT_SERVICE_WORD;
    TelnetProbeTiming m_Timing;
    std::function<void(int)> m_Routine;
};
