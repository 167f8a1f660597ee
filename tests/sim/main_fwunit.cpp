// A simulated AV-over-IP unit taking a main firmware over its console on TCP
// 23 (the unit's side is tests/sim/bootunit.h): its application sends it to
// its bootloader, which restarts, takes the image and restarts into the
// application again. Each restart closes the console for --restart-ms.
//
//   zvsim_fwunit [options]
//     --ip A                 address to listen on (default: any)
//     --protocol page|block  the bootloader's download protocol (default page)
//     --boot                 start in the bootloader
//     --die-after-pages N    after taking N pages the unit is gone: the process ends
//     --refuse-end           the bootloader refuses the end of the download
//     --silent-jump          "(JumpBP)" is echoed but never answered
//     --refuse-pages-from N  every page message from the Nth on is answered with an error
//     --lose-end-replies N   the end is taken, but the first N replies to it are lost
//     --restart-ms MS        how long a restart keeps the console closed (default 100)
//     --image-out FILE       the image taken, written once the end is accepted
//     --log FILE             every event, one a line, appended
//     --ready FILE           written once the console listens (again after each restart)
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "tests/sim/bootunit.h"

namespace {

struct Options {
    zvsim::BootUnitOptions unit;
    uint32_t ip = INADDR_ANY;
    int restartMs = 100;
    std::string imageOut, log, ready;
};

int Listen(uint32_t ip)
{
    int s = socket(AF_INET, SOCK_STREAM, 0);
    int on = 1;
    setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(23);
    a.sin_addr.s_addr = ip;
    if (bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(s, 4) != 0) {
        close(s);
        return -1;
    }
    return s;
}

void SendAll(int fd, const std::string& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n <= 0)
            return;
        done += static_cast<size_t>(n);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        if (a == "--ip") {
            if (inet_pton(AF_INET, next().c_str(), &o.ip) != 1)
                return 2;
        } else if (a == "--protocol") {
            o.unit.pageProtocol = next() != "block";
        } else if (a == "--boot") {
            o.unit.startInBootloader = true;
        } else if (a == "--die-after-pages") {
            o.unit.dieAfterPages = std::atoi(next().c_str());
        } else if (a == "--refuse-end") {
            o.unit.refuseEnd = true;
        } else if (a == "--silent-jump") {
            o.unit.silentJumpBoot = true;
        } else if (a == "--refuse-pages-from") {
            o.unit.refuseEveryPageFrom = std::atoi(next().c_str());
        } else if (a == "--lose-end-replies") {
            o.unit.loseEndReplies = std::atoi(next().c_str());
        } else if (a == "--restart-ms") {
            o.restartMs = std::atoi(next().c_str());
        } else if (a == "--image-out") {
            o.imageOut = next();
        } else if (a == "--log") {
            o.log = next();
        } else if (a == "--ready") {
            o.ready = next();
        } else {
            return 2;
        }
    }

    zvsim::BootUnit unit(o.unit);
    size_t logged = 0;
    bool imageWritten = false;
    auto record = [&] {
        const auto& events = unit.Events();
        if (!o.log.empty() && logged < events.size()) {
            std::ofstream out(o.log, std::ios::app);
            for (; logged < events.size(); ++logged)
                out << events[logged] << "\n";
        }
        if (!imageWritten && unit.Accepted() && !o.imageOut.empty()) {
            std::ofstream(o.imageOut, std::ios::binary)
                .write(reinterpret_cast<const char*>(unit.Image().data()),
                       static_cast<std::streamsize>(unit.Image().size()));
            imageWritten = true;
        }
    };

    for (;;) {
        const int listener = Listen(o.ip);
        if (listener < 0)
            return 1;
        if (!o.ready.empty())
            std::ofstream(o.ready) << "ready\n";
        bool restart = false;
        while (!restart) {
            const int c = accept(listener, nullptr, nullptr);
            if (c < 0)
                continue;
            char buf[4096];
            for (;;) {
                const ssize_t n = recv(c, buf, sizeof buf, 0);
                if (n <= 0)
                    break;
                const std::string answer = unit.Receive(std::string_view(buf, static_cast<size_t>(n)));
                SendAll(c, answer);
                record();
                if (unit.GetMode() == zvsim::BootUnit::Mode::Dead)
                    _exit(0);  // gone as at a power loss: every socket is closed by the system
                if (unit.TakeRestart()) {
                    restart = true;
                    break;
                }
            }
            close(c);
        }
        close(listener);
        std::this_thread::sleep_for(std::chrono::milliseconds(o.restartMs));
    }
}
