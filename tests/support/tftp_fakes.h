// Scripted TFTP peers for the session tests: a transport that answers at once
// from a script, never sleeping, and a frame that records what it was told.
#pragma once

#include <algorithm>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <chrono>
#include <vector>

#include "comm/tftp.h"

namespace tftptest {

using Bytes = std::vector<BYTE>;

inline Bytes Ack(int block)
{
    return {0, 4, static_cast<BYTE>((block >> 8) & 0xFF), static_cast<BYTE>(block & 0xFF)};
}

// A four-byte head and its payload. Sized at once: g++ 12 at -O2 reports a
// false -Warray-bounds for an insert after a four-byte initialiser list.
inline Bytes HeadAndPayload(int op, int number, const BYTE* payload, size_t length)
{
    Bytes b(4 + length);
    b[1] = static_cast<BYTE>(op);
    b[2] = static_cast<BYTE>((number >> 8) & 0xFF);
    b[3] = static_cast<BYTE>(number & 0xFF);
    std::copy(payload, payload + length, b.begin() + 4);
    return b;
}

inline Bytes Data(int block, const BYTE* data, int length)
{
    return HeadAndPayload(3, block, data, static_cast<size_t>(length));
}

inline Bytes Error(int code, const std::string& text)
{
    Bytes b = HeadAndPayload(5, code & 0xFF, reinterpret_cast<const BYTE*>(text.data()), text.size());
    b.push_back(0);
    return b;
}

inline Bytes Oack(const std::vector<std::string>& words)
{
    Bytes b = {0, 6};
    for (const auto& w : words) {
        b.insert(b.end(), w.begin(), w.end());
        b.push_back(0);
    }
    return b;
}

inline int Op(const Bytes& b)
{
    return b.size() >= 2 ? (b[0] << 8) | b[1] : -1;
}

inline int Block(const Bytes& b)
{
    return b.size() >= 4 ? (b[2] << 8) | b[3] : -1;
}

// Shared between the test and the transport that the session owns.
struct Script {
    std::mutex lock;
    std::vector<Bytes> sent;
    std::vector<int> waits;  // timeoutMs of every Receive
    std::deque<Bytes> replies;
    // Called for each sent packet (under the lock); pushes answers.
    std::function<void(const Bytes& packet, std::deque<Bytes>& replies)> onSend;
    bool sendFails = false;
    bool sleepOnSilence = false;  // a silent Receive takes its time-out, as a socket would
    bool standardPeer = false;  // answers from a port of its own

    std::vector<Bytes> Sent()
    {
        std::lock_guard<std::mutex> g(lock);
        return sent;
    }
};

class ScriptTransport : public TftpTransport {
public:
    explicit ScriptTransport(std::shared_ptr<Script> s) : m_s(std::move(s)) {}
    bool Send(const BYTE* packet, int length) override
    {
        std::lock_guard<std::mutex> g(m_s->lock);
        if (m_s->sendFails)
            return false;
        Bytes p(packet, packet + length);
        m_s->sent.push_back(p);
        if (m_s->onSend)
            m_s->onSend(p, m_s->replies);
        return true;
    }
    int Receive(BYTE* buffer, int capacity, int timeoutMs) override
    {
        std::unique_lock<std::mutex> g(m_s->lock);
        m_s->waits.push_back(timeoutMs);
        if (m_s->replies.empty()) {
            if (m_s->sleepOnSilence) {
                g.unlock();
                std::this_thread::sleep_for(std::chrono::milliseconds(timeoutMs));
            }
            return 0;
        }
        Bytes r = std::move(m_s->replies.front());
        m_s->replies.pop_front();
        int n = std::min<int>(capacity, static_cast<int>(r.size()));
        std::memcpy(buffer, r.data(), static_cast<size_t>(n));
        return n == 0 ? -3 : n;
    }

    bool EndsOnShortBlock() const override { return m_s->standardPeer; }

private:
    std::shared_ptr<Script> m_s;
};

inline TftpClient::TransportFactory FactoryFor(std::shared_ptr<Script> s)
{
    return [s](const sockaddr_in&, int*) -> std::unique_ptr<TftpTransport> {
        return std::make_unique<ScriptTransport>(s);
    };
}

// Records what the session told it, and on which threads.
struct RecordingOwner : TftpOwner {
    std::vector<int> codes;
    int timerStarts = 0;
    int finished = 0;
    std::vector<std::vector<int>> countdowns;
    std::set<std::thread::id> threads;
    std::function<void(int)> onCode;
    void StartFirmwareUploadTimer() override
    {
        threads.insert(std::this_thread::get_id());
        ++timerStarts;
    }
    void ShowFirmwareLoadResult(int code) override
    {
        threads.insert(std::this_thread::get_id());
        codes.push_back(code);
        if (onCode)
            onCode(code);
    }
    void OnFirmwareUploadFinished() override
    {
        threads.insert(std::this_thread::get_id());
        ++finished;
    }
    void RunWaitCountdown(int kind, int seconds, bool rescanUsb) override
    {
        threads.insert(std::this_thread::get_id());
        countdowns.push_back({kind, seconds, rescanUsb ? 1 : 0});
    }
};

}  // namespace tftptest
