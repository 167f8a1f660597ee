// Simulated unit console for the controller session (tests/sim/mcconsole.h),
// served on TCP or on a pty, logging every command it got.
//   zvsim_mcconsole [options]
//     --type N              device type code of the unit (default 11)
//     --model W             the model word of its prompt (default ZV-ORB8x8); a
//                           word ending in "-2" is the family's second generation
//     --dn TEXT             the ReadDN answer (default from the model word)
//     --name TEXT           unit name (default SimUnit)
//     --ip A.B.C.D          the address the unit reports for itself (default 192.168.1.50)
//     --inputs N --outputs N   input and output counts (default from the model word)
//     --value KEY=N         a value of the unit's state (tests/sim/mcconsole.h and
//                           mcconsole_dumps.cpp name the keys), e.g. EDID3=259;
//                           may be given more than once
//     --input-name N=TEXT --output-name N=TEXT   the name of input or output N
//     --identity 0|1|2      identity word that answers the opening (0: none; default 1)
//     --identity-word-1 W --identity-word-2 W --wake-text T --sleep-text T
//                           the texts the program takes from its settings
//                           ([Console] of ZVMS_Pro.ini); \r, \n and \\ are read
//                           as escapes; the defaults are placeholders
//     --wake yes|no         whether the unit must be woken (default: yes for type 34)
//     --echo exact|lower|none   how parenthesised commands are echoed (default exact)
//     --mute                accept and log, never answer
//     --log FILE            append every command received, one per line, to FILE
//     --timed-log FILE      append every connection and every command received to
//                           FILE, one per line with the time it came: "<us> open",
//                           "<us> cmd <command>", "<us> close"; <us> is the
//                           monotonic clock (CLOCK_MONOTONIC) in microseconds,
//                           which the test network's namespaces share
//     --port N              TCP port (default 23; 0: any free one); with --port
//                           the server listens on 127.0.0.1 unless --listen says
//     --listen ADDR         address to listen on (default 0.0.0.0 for port 23)
//     --pty                 serve a pty pair instead of TCP
// Prints "port N" (TCP) or the pty's slave path on stdout once it serves.
// One unit state for all connections; each connection has its own console.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tests/sim/mcconsole.h"

using zvsim::McConsoleSim;

namespace {

struct Options {
    int type = 11;
    std::string model = "ZV-ORB8x8";
    std::string dn;
    std::string name;
    std::string ip;
    int inputs = -1;
    int outputs = -1;
    int identity = 1;
    int wake = -1;
    zvsim::McEcho echo = zvsim::McEcho::Exact;
    zvsim::McConsoleSettings settings;
    bool mute = false;
    std::string log;
    std::string timedLog;
    int port = 23;
    bool portGiven = false;
    std::string listen;
    bool pty = false;
    std::vector<std::pair<std::string, int>> values;
    std::vector<std::pair<int, std::string>> inputNames, outputNames;
};

Options g;

std::string Unescape(const std::string& s)
{
    std::string r;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 1 < s.size()) {
            char n = s[++i];
            r += n == 'r' ? '\r' : n == 'n' ? '\n' : n;
        } else {
            r += s[i];
        }
    }
    return r;
}

bool ParseArgs(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto next = [&](std::string& out) {
            if (i + 1 >= argc)
                return false;
            out = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--mute")
            g.mute = true;
        else if (a == "--pty")
            g.pty = true;
        else if (!next(v))
            return false;
        else if (a == "--type")
            g.type = std::atoi(v.c_str());
        else if (a == "--model")
            g.model = v;
        else if (a == "--dn")
            g.dn = v;
        else if (a == "--name")
            g.name = v;
        else if (in_addr parsed{}; a == "--ip" && inet_pton(AF_INET, v.c_str(), &parsed) == 1)
            g.ip = v;
        else if (a == "--inputs")
            g.inputs = std::atoi(v.c_str());
        else if (a == "--outputs")
            g.outputs = std::atoi(v.c_str());
        else if (a == "--identity")
            g.identity = std::atoi(v.c_str());
        else if (a == "--identity-word-1")
            g.settings.identityWord1 = v;
        else if (a == "--identity-word-2")
            g.settings.identityWord2 = v;
        else if (a == "--wake-text")
            g.settings.wakeText = Unescape(v);
        else if (a == "--sleep-text")
            g.settings.sleepText = Unescape(v);
        else if (a == "--wake" && (v == "yes" || v == "no"))
            g.wake = v == "yes";
        else if (a == "--echo" && (v == "exact" || v == "lower" || v == "none"))
            g.echo = v == "exact" ? zvsim::McEcho::Exact : v == "lower" ? zvsim::McEcho::Lower : zvsim::McEcho::None;
        else if (a == "--log")
            g.log = v;
        else if (a == "--timed-log")
            g.timedLog = v;
        else if (a == "--port")
            g.port = std::atoi(v.c_str()), g.portGiven = true;
        else if (a == "--listen")
            g.listen = v;
        else if (a == "--value" && v.find('=') != std::string::npos && v.find('=') > 0)
            g.values.emplace_back(v.substr(0, v.find('=')), std::atoi(v.c_str() + v.find('=') + 1));
        else if ((a == "--input-name" || a == "--output-name") && v.find('=') != std::string::npos)
            (a == "--input-name" ? g.inputNames : g.outputNames)
                .emplace_back(std::atoi(v.c_str()), v.substr(v.find('=') + 1));
        else
            return false;
    }
    return true;
}

std::unique_ptr<McConsoleSim> MakeConsole(const std::shared_ptr<zvsim::McUnitState>& state)
{
    auto sim = std::make_unique<McConsoleSim>(g.type, g.model, g.settings, state);
    sim->SetIdentity(g.identity);
    sim->SetEcho(g.echo);
    sim->SetMute(g.mute);
    if (g.wake >= 0)
        sim->SetNeedsWake(g.wake == 1);
    return sim;
}

struct Client {
    int fd = -1;
    std::unique_ptr<McConsoleSim> sim;
    size_t logged = 0;
    size_t timed = 0;  // commands already in the timed log
};

long long MonotonicMicroseconds()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000000 + t.tv_nsec / 1000;
}

// One line of the timed log, stamped with `us`.
void LogTimed(long long us, const std::string& event)
{
    if (g.timedLog.empty())
        return;
    std::ofstream out(g.timedLog, std::ios::app);
    out << us << " " << event << "\n";
}

bool WriteAll(int fd, const std::string& data, bool socket)
{
    size_t done = 0;
    while (done < data.size()) {
        ssize_t n = socket ? send(fd, data.data() + done, data.size() - done, MSG_NOSIGNAL)
                           : write(fd, data.data() + done, data.size() - done);
        if (n <= 0)
            return false;
        done += size_t(n);
    }
    return true;
}

// Feeds what came, answers, and appends the new commands to the log file.
bool Serve(Client& c, bool socket)
{
    char buf[1024];
    ssize_t n = read(c.fd, buf, sizeof buf);
    const long long came = MonotonicMicroseconds();
    if (n <= 0)
        return false;
    std::string answer = c.sim->Feed(std::string_view(buf, size_t(n)));
    // Before the answer goes out: a command is in the timed log by the time
    // the host can have read its reply.
    for (; c.timed < c.sim->Log().size(); ++c.timed)
        LogTimed(came, "cmd " + c.sim->Log()[c.timed]);
    if (!g.log.empty() && c.sim->Log().size() > c.logged) {
        std::ofstream out(g.log, std::ios::app);
        for (; c.logged < c.sim->Log().size(); ++c.logged)
            out << c.sim->Log()[c.logged] << "\n";
    }
    return answer.empty() || WriteAll(c.fd, answer, socket);
}

int ServePty(const std::shared_ptr<zvsim::McUnitState>& state)
{
    int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0)
        return 1;
    const char* path = ptsname(master);
    if (!path)
        return 1;
    std::string slavePath = path;
    // Held open so the master stays readable between the program's opens.
    int slave = open(slavePath.c_str(), O_RDWR | O_NOCTTY);
    termios t{};
    if (slave < 0 || tcgetattr(slave, &t) != 0)
        return 1;
    cfmakeraw(&t);
    tcsetattr(slave, TCSANOW, &t);
    std::printf("%s\n", slavePath.c_str());
    std::fflush(stdout);
    Client c{master, MakeConsole(state), 0, 0};
    while (Serve(c, false)) {
    }
    return 0;
}

int ServeTcp(const std::shared_ptr<zvsim::McUnitState>& state)
{
    int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int on = 1;
    setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(g.port));
    std::string addr = !g.listen.empty() ? g.listen : g.portGiven ? "127.0.0.1" : "0.0.0.0";
    if (inet_pton(AF_INET, addr.c_str(), &a.sin_addr) != 1)
        return 2;
    socklen_t len = sizeof a;
    if (bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(s, 8) != 0 ||
        getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) != 0)
        return 1;
    std::printf("port %d\n", ntohs(a.sin_port));
    std::fflush(stdout);
    std::vector<Client> clients;
    for (;;) {
        std::vector<pollfd> fds{{s, POLLIN, 0}};
        for (const Client& c : clients)
            fds.push_back({c.fd, POLLIN, 0});
        if (poll(fds.data(), fds.size(), -1) < 0)
            continue;
        for (size_t i = fds.size() - 1; i >= 1; --i) {
            if (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) {
                if (!Serve(clients[i - 1], true)) {
                    LogTimed(MonotonicMicroseconds(), "close");
                    close(clients[i - 1].fd);
                    clients.erase(clients.begin() + long(i - 1));
                }
            }
        }
        if (fds[0].revents & POLLIN) {
            int fd = accept4(s, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd >= 0) {
                LogTimed(MonotonicMicroseconds(), "open");
                clients.push_back({fd, MakeConsole(state), 0, 0});
            }
        }
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (!ParseArgs(argc, argv))
        return 2;
    // The first console sizes the shared state from the model word.
    auto state = McConsoleSim(g.type, g.model).SharedState();
    if (g.inputs >= 0 || g.outputs >= 0)
        state->Resize(g.inputs >= 0 ? g.inputs : state->inputs, g.outputs >= 0 ? g.outputs : state->outputs);
    if (!g.name.empty())
        state->name = g.name;
    if (!g.ip.empty()) {
        in_addr parsed{};
        inet_pton(AF_INET, g.ip.c_str(), &parsed);
        const uint32_t ip = ntohl(parsed.s_addr);
        for (int k = 0; k < 4; ++k)
            state->ip[k] = uint8_t(ip >> (24 - 8 * k));
    }
    for (const auto& [key, value] : g.values)
        state->values[key] = value;
    for (const auto& [n, text] : g.inputNames)
        if (n >= 1 && n <= state->inputs)
            state->inputNames[size_t(n - 1)] = text;
    for (const auto& [n, text] : g.outputNames)
        if (n >= 1 && n <= state->outputs)
            state->outputNames[size_t(n - 1)] = text;
    state->deviceName = g.dn;
    return g.pty ? ServePty(state) : ServeTcp(state);
}
