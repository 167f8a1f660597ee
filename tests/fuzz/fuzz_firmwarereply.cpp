// Fuzz target: the HTTP reply to a firmware download, read by CWebGrab::GetFile
// into the download's block and then taken as a firmware package, as the
// firmware files do with a downloaded package.
//
//   byte 0  the block: bits 0-1 0 the package's 16 MiB, 1 a descriptor's
//           64 KiB, 2 and 3 only 16 bytes (a body that does not fit)
//   rest    the server's whole answer to every request, head and body
//
// The answer comes from a server of this process on 127.0.0.1, which is also
// the download's proxy: every request, a redirect's to any address too, goes
// to it and to nothing else.
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "comm/webgrab.h"
#include "device/firmwarerecord.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/support/loopbacksocket.h"

namespace {

constexpr DWORD Blocks[] = {16777216, 65536, 16, 16};

// Answers each connection with the current answer once its request head is
// in, then ends the connection. Connections are served one at a time.
class AnswerServer {
public:
    AnswerServer()
    {
        m_listen = zvtest::BindLoopbackTcp(&m_port, SOCK_CLOEXEC);
        FUZZ_CHECK(m_listen >= 0 && listen(m_listen, 16) == 0);
        std::thread([this] { Serve(); }).detach();
    }
    uint16_t Port() const { return m_port; }
    void SetAnswer(std::string answer)
    {
        std::lock_guard<std::mutex> g(m_lock);
        m_answer = std::move(answer);
    }

private:
    void Serve()
    {
        for (;;) {
            const int fd = accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0)
                continue;
            if (ReadHead(fd)) {
                std::string answer;
                {
                    std::lock_guard<std::mutex> g(m_lock);
                    answer = m_answer;
                }
                for (size_t done = 0; done < answer.size();) {
                    const ssize_t n = send(fd, answer.data() + done, answer.size() - done, MSG_NOSIGNAL);
                    if (n <= 0)
                        break;
                    done += static_cast<size_t>(n);
                }
            }
            shutdown(fd, SHUT_WR);
            close(fd);
        }
    }
    // The request head, up to its empty line; a client that stops sending
    // for a second is let go.
    static bool ReadHead(int fd)
    {
        std::string head;
        char buffer[4096];
        while (head.find("\r\n\r\n") == std::string::npos && head.size() < 65536) {
            pollfd p{fd, POLLIN, 0};
            if (poll(&p, 1, 1000) <= 0)
                return false;
            const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0)
                return false;
            head.append(buffer, static_cast<size_t>(n));
        }
        return true;
    }

    int m_listen = -1;
    uint16_t m_port = 0;
    std::mutex m_lock;
    std::string m_answer;
};

AnswerServer& Server()
{
    // No address of the environment's no-proxy list may pass the proxy by.
    static AnswerServer* server = [] {
        for (const char* v : {"no_proxy", "NO_PROXY"})
            unsetenv(v);
        return new AnswerServer;
    }();
    return *server;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    AnswerServer& server = Server();
    server.SetAnswer(std::string(reinterpret_cast<const char*>(data + 1), size - 1));
    const DWORD capacity = Blocks[data[0] & 3];
    static std::vector<BYTE> block(Blocks[0]);

    CWebGrab grab;
    grab.SetProxy("127.0.0.1", server.Port(), 1);
    const std::string url = "http://127.0.0.1:" + std::to_string(server.Port()) + "/zv/firmware.bin";
    const DWORD got = grab.GetFile(CString::FromUtf8(url), block.data(), capacity, u"WebGrab demo", nullptr);

    // Bytes only from a whole 2xx answer that fits; a failure says why.
    FUZZ_CHECK(got <= capacity);
    if (got > 0) {
        FUZZ_CHECK(grab.GetStatusCode() >= 200 && grab.GetStatusCode() <= 299);
        FUZZ_CHECK(!grab.HasErrorText());
        FUZZ_CHECK(grab.GetRawHeaders().Left(5) == u"HTTP/");
    }
    if (grab.HasErrorText())
        FUZZ_CHECK(got == 0);

    FirmwarePackage package;
    if (ParseFirmwarePackage(got ? block.data() : nullptr, got, &package) == FirmwarePackageStatus::Ok) {
        FUZZ_CHECK(package.imageSize > 0 && package.image >= block.data() &&
                   package.image + package.imageSize <= block.data() + got);
    }
    return 0;
}
