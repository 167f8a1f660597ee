/*
 * Runs a program inside a network namespace as a child process. The constructor builds an `ip
 * netns exec` command, forks and keeps the child's pid; Stop ends and reaps that child, and the
 * destructor calls it.
 */
#include "tests/support/simprocess.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zvtest {

std::string SimProgramPath(const std::string& program)
{
#ifdef ZV_BINARY_DIR
    return std::string(ZV_BINARY_DIR) + "/sim/" + program;
#else
    char buf[4096];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    std::string exe = n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
    // Drops the file name, then its folder: "/b/tests/t" gives "/b/tests", then "/b/sim/" plus the
    // program.
    std::string dir = exe.substr(0, exe.rfind('/'));
    return dir.substr(0, dir.rfind('/')) + "/sim/" + program;
#endif
}

SimProcess::SimProcess(const std::string& ns, const std::string& program, const std::vector<std::string>& args)
{
    // A path names any program (a Debian server); a bare name a simulated unit.
    std::string path = program.find('/') != std::string::npos ? program : SimProgramPath(program);
    std::vector<std::string> argv = {"ip", "netns", "exec", ns, path};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> cargs;
    // These pointers reach into argv's strings, so argv must stay unchanged until the exec.
    for (auto& a : argv)
        cargs.push_back(a.data());
    cargs.push_back(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        execvp("ip", cargs.data());
        // _exit skips the exit handlers and stdio buffers copied from the parent.
        _exit(127);
    }
    m_pid = pid;
}

SimProcess::~SimProcess()
{
    Stop();
}

void SimProcess::Stop()
{
    if (m_pid <= 0)
        return;
    kill(m_pid, SIGTERM);
    int status = 0;
    // Allows about one second (100 waits of 10 ms) before SIGKILL.
    for (int i = 0; i < 100; ++i) {
        if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_pid = -1;
            return;
        }
        usleep(10000);
    }
    kill(m_pid, SIGKILL);
    waitpid(m_pid, &status, 0);
    m_pid = -1;
}

}  // namespace zvtest
