// Starts a simulated unit (a program of tests/sim/) inside one of the test
// network's host namespaces and stops it when the object goes.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace zvtest {

class SimProcess {
public:
    // `program` is a file name under the build's sim/ folder ("zvsim_echo"),
    // or a path of any other program ("/usr/sbin/in.tftpd").
    SimProcess(const std::string& ns, const std::string& program, const std::vector<std::string>& args);
    ~SimProcess();
    SimProcess(const SimProcess&) = delete;
    SimProcess& operator=(const SimProcess&) = delete;

    bool Running() const { return m_pid > 0; }
    // The program's process (the namespace's `ip netns exec` becomes it).
    pid_t Pid() const { return m_pid; }
    void Stop();

private:
    pid_t m_pid = -1;
};

// Path of a simulated unit's program in the build tree.
std::string SimProgramPath(const std::string& program);

}  // namespace zvtest
