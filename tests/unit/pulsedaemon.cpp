/*
 * Runs a private PulseAudio server, and programs that talk to it, as child processes of a test.
 * Spawn forks and executes, CleanEnvironment keeps the child away from the user's session, and
 * Terminate ends and reaps it. A PulseDaemon starts its server in the constructor, so WaitReady
 * has to succeed before clients connect with the ClientEnvironment settings. RunProgram collects a
 * program's output until it ends; OutputReader leaves its program running and picks up output on
 * demand.
 */
#include "tests/support/pulsedaemon.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "tests/support/waitfor.h"

extern char** environ;

namespace zvtest {
namespace {

// The environment without what would lead a server or client to the user's
// own session (its runtime folder, X display, D-Bus, PulseAudio settings).
std::vector<std::string> CleanEnvironment(const std::vector<std::string>& extra)
{
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        // For an entry without '=', find gives npos and the whole entry is the key.
        const std::string key = entry.substr(0, entry.find('='));
        if (key.rfind("PULSE_", 0) == 0 || key == "HOME" || key == "DISPLAY" || key == "WAYLAND_DISPLAY" ||
            key.rfind("XDG_", 0) == 0 || key == "DBUS_SESSION_BUS_ADDRESS")
            continue;
        env.push_back(entry);
    }
    // Added after the filter, so that a HOME or PULSE_ entry given by the caller gets through.
    env.insert(env.end(), extra.begin(), extra.end());
    return env;
}

// The pointers lead into `texts`, which must stay alive and unchanged while they are used. The
// null at the end is what execve needs to find the end of the list.
std::vector<char*> Pointers(std::vector<std::string>& texts)
{
    std::vector<char*> out;
    for (std::string& t : texts)
        out.push_back(t.data());
    out.push_back(nullptr);
    return out;
}

// Forks and runs `argv` with `env`; the child's standard output goes to
// `outFd` (or /dev/null when -1), its error output to `errPath` (or /dev/null).
pid_t Spawn(std::vector<std::string> argv, std::vector<std::string> env, int outFd, const std::string& errPath)
{
    // Both lists are built before the fork, so the child allocates no memory between fork and
    // execve.
    std::vector<char*> args = Pointers(argv);
    std::vector<char*> envp = Pointers(env);
    const pid_t pid = fork();
    if (pid != 0)
        return pid;
    const int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(outFd >= 0 ? outFd : null, 1);
    const int err = errPath.empty() ? null : open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(err >= 0 ? err : null, 2);
    // execve does not search PATH, so argv[0] must be a path, as FindProgram returns it.
    execve(args[0], args.data(), envp.data());
    // _exit skips the exit handlers and stream buffers the child copied from the test program.
    _exit(127);
}

// A true result has also reaped the child. The pid is then no longer ours, and a second call for
// it gives false.
bool Exited(pid_t pid)
{
    int status = 0;
    return waitpid(pid, &status, WNOHANG) == pid;
}

// Resets the caller's pid to -1, which makes a second call do nothing. The check for pid <= 0
// matters because kill would take such a value as a group of processes.
void Terminate(pid_t& pid)
{
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    if (!WaitFor([&] { return Exited(pid); }, 10000, 5)) {
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
    }
    pid = -1;
}

}  // namespace

std::string FindProgram(const std::string& name)
{
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path && *path ? path : "/usr/local/bin:/usr/bin:/bin");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        const std::string candidate = dir + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return {};
}

PulseDaemon::PulseDaemon(const std::vector<std::string>& modules)
{
    const std::string dir = m_folder.Utf8();
    for (const char* sub : {"/run", "/state", "/config"})
        mkdir((dir + sub).c_str(), 0700);
    std::vector<std::string> argv = {FindProgram("pulseaudio"), "-n", "--daemonize=no", "--exit-idle-time=-1",
                                     "--use-pid-file=false", "--system=false", "--realtime=false",
                                     "--high-priority=false", "--log-target=stderr"};
    for (const std::string& m : modules) {
        argv.push_back("-L");
        argv.push_back(m);
    }
    // Last, so that a socket that answers means every module is in.
    argv.push_back("-L");
    argv.push_back("module-native-protocol-unix socket=" + dir + "/native auth-anonymous=1");
    m_pid = Spawn(argv,
                  CleanEnvironment({"HOME=" + dir, "XDG_RUNTIME_DIR=" + dir + "/run", "XDG_CONFIG_HOME=" + dir + "/config",
                                    "PULSE_RUNTIME_PATH=" + dir + "/run", "PULSE_STATE_PATH=" + dir + "/state"}),
                  -1, dir + "/daemon.log");
}

PulseDaemon::~PulseDaemon()
{
    Stop();
}

void PulseDaemon::Stop()
{
    Terminate(m_pid);
}

bool PulseDaemon::WaitReady()
{
    if (m_pid <= 0)
        return false;
    const std::string socketPath = m_folder.Utf8() + "/native";
    bool ended = false;
    const bool ready = WaitFor(
        [&] {
            // Checked before the socket, so a server that dies at startup ends the wait at once;
            // `ended` tells this apart from success.
            if (Exited(m_pid)) {
                ended = true;
                return true;
            }
            const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_un addr{};
            addr.sun_family = AF_UNIX;
            std::strncpy(addr.sun_path, socketPath.c_str(), sizeof addr.sun_path - 1);
            const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
            close(fd);
            return ok;
        },
        30000, 10);
    // Exited has reaped the server, so Stop must not signal a pid the system may have given away
    // again.
    if (ended)
        m_pid = -1;
    return ready && !ended;
}

std::vector<std::string> PulseDaemon::ClientEnvironment() const
{
    return {"HOME=" + m_folder.Utf8(), "XDG_RUNTIME_DIR=" + m_folder.Utf8() + "/run",
            "PULSE_COOKIE=" + m_folder.Utf8() + "/client-cookie"};
}

ScopedPulseCookie::ScopedPulseCookie(const std::string& path)
{
    // The flag keeps a variable that was set but empty apart from one that was not set.
    if (const char* old = std::getenv("PULSE_COOKIE")) {
        m_bHadValue = true;
        m_previous = old;
    }
    setenv("PULSE_COOKIE", path.c_str(), 1);
}

ScopedPulseCookie::~ScopedPulseCookie()
{
    if (m_bHadValue)
        setenv("PULSE_COOKIE", m_previous.c_str(), 1);
    else
        unsetenv("PULSE_COOKIE");
}

std::string PulseDaemon::Log() const
{
    std::ifstream in(m_folder.Utf8() + "/daemon.log");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Appends to `out` and returns the exit code, or -1 if the pipe or fork failed or a signal ended
// the program.
int RunProgram(const std::vector<std::string>& argv, const std::vector<std::string>& env, std::string& out)
{
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        return -1;
    pid_t pid = Spawn(argv, CleanEnvironment(env), fds[1], "");
    // While the parent holds the write end open, the read loop below would not see the end of the
    // output.
    close(fds[1]);
    if (pid < 0) {
        close(fds[0]);
        return -1;
    }
    char buf[4096];
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0 || (n < 0 && errno == EINTR))
        if (n > 0)
            out.append(buf, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

OutputReader::OutputReader(const std::vector<std::string>& argv, const std::vector<std::string>& env)
{
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        return;
    m_pid = Spawn(argv, CleanEnvironment(env), fds[1], "");
    close(fds[1]);
    m_fd = fds[0];
    // Without this, ReadAvailable would block on a running but silent program. The write end keeps
    // blocking, since each end of a pipe has its own flags.
    fcntl(m_fd, F_SETFL, fcntl(m_fd, F_GETFL) | O_NONBLOCK);
}

OutputReader::~OutputReader()
{
    Terminate(m_pid);
    if (m_fd >= 0)
        close(m_fd);
}

void OutputReader::ReadAvailable(std::string& into)
{
    char buf[16384];
    ssize_t n;
    while (m_fd >= 0 && (n = read(m_fd, buf, sizeof buf)) > 0)
        into.append(buf, static_cast<size_t>(n));
}

}  // namespace zvtest
