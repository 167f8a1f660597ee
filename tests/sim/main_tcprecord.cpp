// Simulated unit that only listens: accepts on a TCP port and records the
// bytes of every connection, as they arrive, in a file of its own.
//   zvsim_tcprecord --dir DIR [--port N] [--answer TEXT]
// Connection k (from 1) is written to DIR/conn<k>.bin; once the peer closed
// it, an empty DIR/conn<k>.done follows. --answer: sent back for every
// received chunk (a unit's prompt). Prints "ready" once it listens.
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

namespace {

std::string g_dir;
std::string g_answer;
std::atomic<int> g_count{0};

void Serve(int fd, int k)
{
    const std::string base = g_dir + "/conn" + std::to_string(k);
    {
        std::ofstream(base + ".bin", std::ios::binary | std::ios::trunc);
    }
    char buf[4096];
    for (;;) {
        ssize_t n = recv(fd, buf, sizeof buf, 0);
        if (n <= 0)
            break;
        {
            std::ofstream out(base + ".bin", std::ios::binary | std::ios::app);
            out.write(buf, n);
        }
        if (!g_answer.empty())
            send(fd, g_answer.data(), g_answer.size(), MSG_NOSIGNAL);
    }
    close(fd);
    std::ofstream(base + ".done");
}

}  // namespace

int main(int argc, char** argv)
{
    std::signal(SIGPIPE, SIG_IGN);
    int port = 23;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--dir" && i + 1 < argc)
            g_dir = argv[++i];
        else if (a == "--port" && i + 1 < argc)
            port = std::atoi(argv[++i]);
        else if (a == "--answer" && i + 1 < argc)
            g_answer = argv[++i];
        else
            return 2;
    }
    if (g_dir.empty())
        return 2;
    int s = socket(AF_INET, SOCK_STREAM, 0);
    int on = 1;
    setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_ANY);
    if (bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(s, 16) != 0)
        return 1;
    std::printf("ready\n");
    std::fflush(stdout);
    for (;;) {
        int c = accept(s, nullptr, nullptr);
        if (c < 0)
            continue;
        std::thread(Serve, c, ++g_count).detach();
    }
}
