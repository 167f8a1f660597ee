// Simulated console on TCP 23 that records the exact bytes it receives and
// never answers: a presentation switcher's or a control box's console, for
// tests that check texts, line ends and binary packets byte for byte.
//   zvsim_rawlinks --log FILE [--port N]
// Each received chunk is appended to FILE as one line "<connection> <hex>",
// connections numbered from 1 in the order they were accepted.
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>

namespace {

std::string g_log;
std::mutex g_logLock;

void Record(int connection, const char* data, size_t size)
{
    static const char digits[] = "0123456789abcdef";
    std::string line = std::to_string(connection) + " ";
    for (size_t i = 0; i < size; ++i) {
        const unsigned char b = static_cast<unsigned char>(data[i]);
        line += digits[b >> 4];
        line += digits[b & 15];
    }
    std::lock_guard<std::mutex> lock(g_logLock);
    std::ofstream(g_log, std::ios::app) << line << "\n";
}

void Serve(int c, int connection)
{
    char buf[1024];
    for (;;) {
        const ssize_t n = recv(c, buf, sizeof buf, 0);
        if (n <= 0)
            break;
        Record(connection, buf, static_cast<size_t>(n));
    }
    close(c);
}

}  // namespace

int main(int argc, char** argv)
{
    int port = 23;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--log" && i + 1 < argc)
            g_log = argv[++i];
        else if (a == "--port" && i + 1 < argc)
            port = std::atoi(argv[++i]);
    }
    if (g_log.empty())
        return 2;
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    int on = 1;
    setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_ANY);
    if (bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(s, 8) != 0)
        return 1;
    std::printf("port %d\n", port);
    std::fflush(stdout);
    for (int connection = 1;; ++connection) {
        const int c = accept(s, nullptr, nullptr);
        if (c < 0)
            return 1;
        std::thread(Serve, c, connection).detach();
    }
}
