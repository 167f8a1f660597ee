// Shared by the network tests of the transports: takes posted messages and
// ring records as they come, until a condition holds or time runs out.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "comm/slotring.h"
#include "platform/messages.h"
#include "tests/sim/simpackets.h"

namespace zvtest {

// Grows over successive Collect calls that are given the same object, so counts cover everything
// taken since it was made, not just the last wait.
struct Collected {
    std::vector<platform::Message> messages;
    std::vector<comm::SlotRecord> records;

    int Count(UINT message) const
    {
        int n = 0;
        for (const auto& m : messages)
            if (m.message == message)
                ++n;
        return n;
    }
    // Records that came from `addr`.
    std::vector<comm::SlotRecord> From(const std::string& addr) const
    {
        uint32_t ip = 0;
        zvsim::ParseIp(addr, ip);
        std::vector<comm::SlotRecord> out;
        for (const auto& r : records)
            if (r.sourceIp == ip)
                out.push_back(r);
        return out;
    }
};

inline std::string RecordText(const comm::SlotRecord& r)
{
    // The length is passed explicitly so that zero bytes inside the data stay in the text.
    return std::string(reinterpret_cast<const char*>(r.data), static_cast<size_t>(r.length));
}

// Each round moves what has come into `c`, then asks `done`, and only then looks at the clock. So
// a timeout of 0 still makes one full round, and after a false return `c` keeps what was taken.
inline bool Collect(platform::CollectingTarget& window, comm::CSlotRing& ring, Collected& c, int timeoutMs,
                    const std::function<bool(const Collected&)>& done)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        for (auto& m : window.Take())
            c.messages.push_back(m);
        std::vector<comm::SlotRecord> recs;
        ring.TakeRecords(recs);
        // Added before `done` is asked, so the condition sees this round's messages and records
        // together.
        c.records.insert(c.records.end(), recs.begin(), recs.end());
        if (done(c))
            return true;
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

}  // namespace zvtest
