// The telnet probe pool of a network scan: up to 24 threads try TCP port 23 on
// the addresses of the scan list, talk the console protocol far enough to learn
// what answers there, and write it into the address's entry.
//
// The UI thread fills the list, calls Reset, then Step on every scan tick until
// it returns 0, and reads the list. The list is shared under a lock. Every probe
// thread is joined: finished ones at the next Step, the rest by Reset (which
// also ends the probes of the previous scan, so they cannot write into the new
// list) and by the destructor.
#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/cstring.h"

constexpr int TELNET_SCAN_COUNT = 512;
constexpr int PROBE_SLOT_COUNT = 24;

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

struct ProbeSlot {
    uint64_t Token = 0;  // 0: free
    int ListIndex = 0;
};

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
    int startPauseMs = 30;        // spacing of the probes started in one step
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
    int FindFreeSlot() const;
    int CountBusySlots() const;
    int GetNextIndex() const { return m_NextIndex; }
    // True when no probe thread is running (after Stop as well).
    bool IsIdle();
    // Waits (real time) until no probe runs; for tests and shutdown.
    bool WaitIdle(int timeoutMs);

    void SetServiceTokenEnabled(bool on) { m_ServiceTokenEnabled.store(on); }
    bool IsServiceTokenEnabled() const { return m_ServiceTokenEnabled.load(); }
    // The unlock word; a setting of the program, "(Service)" by default.
    void SetServiceWord(const std::string& word);
    std::string GetServiceWord() const;
    void SetTiming(const TelnetProbeTiming& timing);
    void SetProbePort(uint16_t port) { m_ProbePort.store(port); }
    // Tests: replaces the probe run by each thread (the argument is the list index).
    void SetProbeRoutine(std::function<void(int index)> routine);

    // The probe of one list index; nothing for an index outside 0..511.
    void ProbeTelnetDevice(int index);

private:
    struct Generation {
        uint64_t id = 0;
        std::atomic<bool> abort{false};
    };
    struct Worker {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };
    class Probe;

    bool ShouldSkip(int index);
    uint64_t StartThread(int slot, int index, int delayMs);
    void ProbeThread(int slot, uint64_t token, int index, int delayMs, std::shared_ptr<Generation> gen,
                     std::shared_ptr<std::atomic<bool>> done);
    void RunProbe(int index, const std::shared_ptr<Generation>& gen);
    void ReapFinished();
    void AbortAndJoinAll();
    // Sleeps unless the generation is ended; false when it was.
    bool Pause(int ms, const Generation& gen);
    // Runs `f` on the entry when the probe's generation is still the list's.
    bool Update(int index, const Generation& gen, const std::function<void(TelnetScanEntry&)>& f);

    mutable std::mutex m_ListLock;
    TelnetScanArray m_List;
    mutable std::mutex m_SlotLock;
    ProbeSlot m_Slots[PROBE_SLOT_COUNT];
    int m_NextIndex = 1;
    uint64_t m_NextToken = 1;
    std::shared_ptr<Generation> m_Generation;
    std::list<Worker> m_Workers;  // UI thread only
    std::mutex m_PauseLock;
    std::condition_variable m_PauseCv;
    std::atomic<bool> m_ServiceTokenEnabled{false};
    std::atomic<uint16_t> m_ProbePort{23};
    mutable std::mutex m_ConfigLock;
    std::string m_ServiceWord = DEFAULT_SERVICE_WORD;
    TelnetProbeTiming m_Timing;
    std::function<void(int)> m_Routine;
};
