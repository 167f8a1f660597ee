// Simulated unit console that answers nothing and keeps every byte it got,
// so that a test can check the exact texts a program sent ("\r\n" included).
//   zvsim_rawconsole --log FILE [--port N]
//     --log FILE   append every received byte, as received, to FILE
//     --port N     TCP port (default 23), listening on all addresses
// Prints "port N" on stdout once it serves.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

bool Append(const std::string& path, const char* data, size_t size)
{
    FILE* out = std::fopen(path.c_str(), "ab");
    if (!out)
        return false;
    const bool ok = std::fwrite(data, 1, size, out) == size;
    return std::fclose(out) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv)
{
    std::string log;
    int port = 23;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i];
        if (a == "--log")
            log = argv[i + 1];
        else if (a == "--port")
            port = std::atoi(argv[i + 1]);
        else
            return 2;
    }
    if (log.empty())
        return 2;
    int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int on = 1;
    setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_ANY);
    socklen_t len = sizeof a;
    if (bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(s, 8) != 0 ||
        getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) != 0)
        return 1;
    std::printf("port %d\n", ntohs(a.sin_port));
    std::fflush(stdout);
    std::vector<int> clients;
    for (;;) {
        std::vector<pollfd> fds{{s, POLLIN, 0}};
        for (int c : clients)
            fds.push_back({c, POLLIN, 0});
        if (poll(fds.data(), fds.size(), -1) < 0)
            continue;
        for (size_t i = fds.size() - 1; i >= 1; --i) {
            if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            char buf[1024];
            const ssize_t n = read(fds[i].fd, buf, sizeof buf);
            if (n <= 0 || !Append(log, buf, static_cast<size_t>(n))) {
                close(fds[i].fd);
                clients.erase(clients.begin() + static_cast<long>(i - 1));
            }
        }
        if (fds[0].revents & POLLIN) {
            const int fd = accept4(s, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd >= 0)
                clients.push_back(fd);
        }
    }
}
