// A tiny HTTP server on 127.0.0.1 (a free port) for download tests: one
// thread per connection, and a handler that gets the request head and
// writes the answer.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <list>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/loopbacksocket.h"

namespace tinyhttp {

// The tests talk to loopback only: no proxy from the environment.
inline void ClearProxyEnvironment()
{
    // Both spellings of each name go, since a client library may read either; the change holds for
    // the whole test process.
    for (const char* v : {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
        unsetenv(v);
}

inline void SendAll(int fd, const std::string& s)
{
    // send may take only part of the data, so the loop resumes at the first unsent byte.
    // MSG_NOSIGNAL turns a closed peer into an error return; a SIGPIPE would end the test program.
    // On an error the rest is dropped without a word to the caller.
    size_t done = 0;
    while (done < s.size()) {
        ssize_t n = send(fd, s.data() + done, s.size() - done, MSG_NOSIGNAL);
        if (n <= 0)
            return;
        done += static_cast<size_t>(n);
    }
}

inline std::string Response(const std::string& status, const std::string& body, const std::string& extra = "")
{
    // Each header line in extra must bring its own "\r\n", because "Connection: close" follows it
    // directly. Content-Length counts the bytes of body.
    return "HTTP/1.1 " + status + "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n" + extra +
           "Connection: close\r\n\r\n" + body;
}

// One thread per connection; the handler gets the request head.
class TinyHttp {
public:
    using Handler = std::function<void(int fd, const std::string& head, const std::atomic<bool>& stop)>;
    explicit TinyHttp(Handler h) : m_handler(std::move(h))
    {
        uint16_t port = 0;
        m_listen = zvtest::BindLoopbackTcp(&port, SOCK_CLOEXEC);
        listen(m_listen, 16);
        // Set before the accept thread starts, so Url and Port can be used as soon as the
        // constructor returns.
        m_port = port;
        m_accept = std::thread([this] { Accept(); });
    }
    ~TinyHttp()
    {
        m_stop = true;
        shutdown(m_listen, SHUT_RDWR);
        // The accept thread is joined first because it alone adds to m_workers; after that the
        // list no longer changes and can be walked. The socket is closed last, when no thread
        // polls it.
        m_accept.join();
        for (auto& t : m_workers)
            t.join();
        close(m_listen);
    }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(m_port) + path; }
    int Port() const { return m_port; }
    std::vector<std::string> Heads()
    {
        std::lock_guard<std::mutex> g(m_lock);
        return m_heads;
    }

private:
    void Accept()
    {
        while (!m_stop) {
            pollfd p{m_listen, POLLIN, 0};
            // The 50 ms limit lets the loop look at m_stop again even when nobody connects.
            if (poll(&p, 1, 50) != 1)
                continue;
            int c = accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
            if (c < 0)
                continue;
            m_workers.emplace_back([this, c] {
                std::string head;
                char buf[4096];
                while (head.find("\r\n\r\n") == std::string::npos) {
                    pollfd in{c, POLLIN, 0};
                    // After 2 seconds without data, or when the client closes, the handler still
                    // runs, with whatever part of the head arrived.
                    if (poll(&in, 1, 2000) != 1)
                        break;
                    ssize_t n = recv(c, buf, sizeof buf, 0);
                    if (n <= 0)
                        break;
                    head.append(buf, static_cast<size_t>(n));
                }
                {
                    // The head is stored before the handler answers, so a client that has its
                    // answer finds its request in Heads. The lock ends before the handler, which
                    // may run long.
                    std::lock_guard<std::mutex> g(m_lock);
                    m_heads.push_back(head);
                }
                m_handler(c, head, m_stop);
                close(c);
            });
        }
    }

    Handler m_handler;
    int m_listen = -1;
    int m_port = 0;
    // Handlers get this flag by reference: one that waits must watch it, or the destructor's join
    // waits with it.
    std::atomic<bool> m_stop{false};
    std::thread m_accept;
    std::list<std::thread> m_workers;
    std::mutex m_lock;
    std::vector<std::string> m_heads;
};

inline std::string PathOf(const std::string& head)
{
    // For "GET /a HTTP/1.1" the spaces are at 3 and 6, which gives "/a". A head without two spaces
    // gives an empty string.
    size_t a = head.find(' ');
    size_t b = head.find(' ', a + 1);
    return a == std::string::npos || b == std::string::npos ? std::string() : head.substr(a + 1, b - a - 1);
}

}  // namespace tinyhttp
