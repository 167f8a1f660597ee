// Simulated unit console on TCP 23 for the preview capture: answers the
// preview command and the MMS commands, and logs every command it got.
//   zvsim_unitconsole [--mms TEXT] [--mute] [--log FILE]
// --mms   what follows "MMS mode: " in the answer to SPCMMSGET (default "1,1")
// --mute  accept connections but never answer
// --log   append every command received, one per line, to FILE
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <string>
#include <thread>

namespace {

std::string g_mms = "1,1";
bool g_mute = false;
std::string g_log;

void Serve(int c)
{
    std::string pending;
    char buf[512];
    for (;;) {
        ssize_t n = recv(c, buf, sizeof buf, 0);
        if (n <= 0)
            break;
        pending.append(buf, static_cast<size_t>(n));
        size_t cr;
        while ((cr = pending.find('\r')) != std::string::npos) {
            std::string cmd = pending.substr(0, cr);
            pending.erase(0, cr + 1);
            if (!g_log.empty())
                std::ofstream(g_log, std::ios::app) << cmd << "\n";
            if (g_mute)
                continue;
            std::string answer;
            if (cmd.rfind("SPCE", 0) == 0)
                answer = "ASPEED preview image is being generated at: /tmp/capture.bmp\r\n";
            else if (cmd == "SPCMMSRST")
                answer = "MMS reset\r\n";
            else if (cmd == "SPCMMSGET")
                answer = "MMS mode: " + g_mms + "\r\n";
            if (!answer.empty())
                send(c, answer.data(), answer.size(), MSG_NOSIGNAL);
        }
    }
    close(c);
}

}  // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--mms" && i + 1 < argc)
            g_mms = argv[++i];
        else if (a == "--mute")
            g_mute = true;
        else if (a == "--log" && i + 1 < argc)
            g_log = argv[++i];
        else
            return 2;
    }
    int s = socket(AF_INET, SOCK_STREAM, 0);
    int on = 1;
    setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(23);
    if (bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(s, 8) != 0)
        return 1;
    for (;;) {
        int c = accept(s, nullptr, nullptr);
        if (c >= 0)
            std::thread(Serve, c).detach();
    }
}
