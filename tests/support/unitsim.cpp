/*
 * Runs the simulator process in a host's namespace and learns that it is up by polling for a file
 * in a fresh temporary folder, whose path it passes along.
 */
#include "tests/support/unitsim.h"

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace zvtest {

SimUnit::SimUnit(const NetnsHost& host, std::vector<std::string> args, int waitMs) : m_addr(host.addr)
{
    char tmpl[] = "/tmp/zvsimXXXXXX";
    if (!mkdtemp(tmpl))
        return;
    m_dir = tmpl;
    std::string ready = m_dir + "/ready";
    args.insert(args.begin(), {"--ip", host.addr, "--ready", ready});
    m_process = std::make_unique<SimProcess>(host.ns, "zvsim_unit", args);
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    while (std::chrono::steady_clock::now() < end) {
        // If the file has not appeared by the deadline, m_ready stays false and the process keeps
        // running until Stop.
        if (std::filesystem::exists(ready)) {
            m_ready = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

SimUnit::~SimUnit()
{
    Stop();
    // Removed only after the process has stopped, as its ready file lives there.
    if (!m_dir.empty())
        std::filesystem::remove_all(m_dir);
}

void SimUnit::Stop()
{
    if (m_process)
        m_process->Stop();
}

}  // namespace zvtest
