// A simulated AV-over-IP unit (or multiviewer, or projector) for the care
// templates' network tests: records every byte its console receives, and can
// act as a PJLink projector on TCP 4352.
//
//   zvsim_careunit --record FILE [options]
//     --console-port P    the console's port (default 23; 0: an ephemeral one)
//     --pjlink GREETING   also serve PJLink on 4352, greeting with GREETING + "\r"
//                         ("silent": accept and never greet)
//     --pjlink-answer A   the answer to a command, + "\r" (default "%1POWR=OK";
//                         "silent": none)
//     --ready FILE        written once the sockets are bound: the console's port
//
// The record holds one line per received chunk: "<ms since the connection
// opened> <port> <connection number> <bytes as C escapes>", and
// "<ms> <port> <connection number> closed" at its end.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>

namespace {

std::string g_record;
std::string g_greeting;
bool g_pjlink = false;
std::string g_answer = "%1POWR=OK";
std::mutex g_lock;
std::atomic<int> g_connections{0};

std::string Escape(const char* data, size_t n)
{
    std::string out;
    for (size_t i = 0; i < n; ++i) {
        const unsigned char c = static_cast<unsigned char>(data[i]);
        if (c == '\r')
            out += "\\r";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\\')
            out += "\\\\";
        else if (c < 0x20 || c >= 0x7F) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        } else
            out += static_cast<char>(c);
    }
    return out;
}

void Record(long ms, int port, int connection, const std::string& what)
{
    std::lock_guard<std::mutex> g(g_lock);
    std::ofstream(g_record, std::ios::app) << ms << " " << port << " " << connection << " " << what << "\n";
}

void Serve(int c, int port)
{
    const int connection = ++g_connections;
    const auto start = std::chrono::steady_clock::now();
    auto ms = [&] {
        return static_cast<long>(
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
    };
    if (port == 4352 && g_greeting != "silent") {
        const std::string line = g_greeting + "\r";
        send(c, line.data(), line.size(), MSG_NOSIGNAL);
    }
    char buf[1024];
    for (;;) {
        const ssize_t n = recv(c, buf, sizeof buf, 0);
        if (n <= 0)
            break;
        Record(ms(), port, connection, Escape(buf, static_cast<size_t>(n)));
        if (port == 4352 && g_answer != "silent" && std::string(buf, static_cast<size_t>(n)).find('\r') != std::string::npos) {
            const std::string line = g_answer + "\r";
            send(c, line.data(), line.size(), MSG_NOSIGNAL);
        }
    }
    Record(ms(), port, connection, "closed");
    close(c);
}

int Listen(int port)
{
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    int on = 1;
    setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    if (bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(s, 8) != 0)
        return -1;
    return s;
}

int BoundPort(int s)
{
    sockaddr_in a{};
    socklen_t len = sizeof a;
    getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
    return ntohs(a.sin_port);
}

void Accept(int s, int port)
{
    for (;;) {
        const int c = accept(s, nullptr, nullptr);
        if (c >= 0)
            std::thread(Serve, c, port).detach();
    }
}

}  // namespace

int main(int argc, char** argv)
{
    int consolePort = 23;
    std::string ready;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : std::string(); };
        if (a == "--record")
            g_record = next();
        else if (a == "--console-port")
            consolePort = std::stoi(next());
        else if (a == "--pjlink") {
            g_pjlink = true;
            g_greeting = next();
        } else if (a == "--pjlink-answer")
            g_answer = next();
        else if (a == "--ready")
            ready = next();
        else
            return 2;
    }
    if (g_record.empty())
        return 2;
    const int console = Listen(consolePort);
    if (console < 0)
        return 1;
    const int bound = BoundPort(console);
    int projector = -1;
    if (g_pjlink && (projector = Listen(4352)) < 0)
        return 1;
    if (!ready.empty())
        std::ofstream(ready) << bound << "\n";
    if (projector >= 0)
        std::thread(Accept, projector, 4352).detach();
    Accept(console, bound);
}
