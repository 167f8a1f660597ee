// Starts the simulated unit (tests/sim/main_unit.cpp, zvsim_unit) in one host
// namespace of the test network and waits until its sockets are bound.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "tests/support/netguard.h"
#include "tests/support/simprocess.h"

namespace zvtest {

// A row of the switch data a simulated unit gives ("--sw-in" or "--sw-out"):
// "ID,SYSID,IP,MACTAIL,NAME".
inline std::string SwitchRow(int id, int sysId, const std::string& ip, const std::string& macTail,
                             const std::string& name)
{
    return std::to_string(id) + "," + std::to_string(sysId) + "," + ip + "," + macTail + "," + name;
}

class SimUnit {
public:
    // `args` are zvsim_unit's options; --ip and --ready are added.
    SimUnit(const NetnsHost& host, std::vector<std::string> args, int waitMs = 5000);
    ~SimUnit();
    SimUnit(const SimUnit&) = delete;
    SimUnit& operator=(const SimUnit&) = delete;

    bool Ready() const { return m_ready; }
    const std::string& Addr() const { return m_addr; }
    void Stop();

private:
    std::string m_addr;
    std::string m_dir;
    std::unique_ptr<SimProcess> m_process;
    bool m_ready = false;
};

}  // namespace zvtest
