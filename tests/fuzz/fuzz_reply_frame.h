// A frame whose TCP link plays a unit that answers with the fuzz input: the
// connect and every send succeed, and the input's bytes wait in the receive
// ring from the first send on.
#pragma once

#include <deque>
#include <string>

#include "tests/fuzz/fuzz_device.h"

namespace fuzzdevice {

class ReplyRingFrame : public UnitsFrame {
public:
    bool ConnectTcp(const CString&, const CString&) override { return true; }
    int SendTcp(const BYTE* data, int count) override
    {
        sent.append(reinterpret_cast<const char*>(data), static_cast<size_t>(count));
        if (!answered) {
            answered = true;
            rx.insert(rx.end(), reply.begin(), reply.end());
        }
        return 1;
    }
    int GetTcpRxCount() const override { return static_cast<int>(rx.size()); }
    int ReadTcpRxByte(BYTE& out) override
    {
        if (rx.empty())
            return 0;
        out = rx.front();
        rx.pop_front();
        return 1;
    }

    std::string reply;
    std::string sent;
    std::deque<BYTE> rx;
    bool answered = false;
};

}  // namespace fuzzdevice
