// Fuzz target: the "IPTV_CMD" packet decoder and the trace of its fields.
// A packet the decoder accepts encodes back to the same bytes.
#include <climits>
#include <cstring>
#include <vector>

#include "iptv/iptvpacket.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Lengths are int from here on, so a larger input is capped at INT_MAX instead of turning
    // negative in the cast.
    const int n = size > INT_MAX ? INT_MAX : static_cast<int>(size);
    for (int limit : {iptv::MAX_REPLY_LENGTH, iptv::MAX_COMMAND_LENGTH}) {
        iptv::Packet p;
        const iptv::DecodeStatus status = iptv::Decode(data, n, p, limit);
        FUZZ_CHECK(iptv::DecodeStatusName(status)[0] != '?');
        if (status != iptv::DecodeStatus::Ok) {
            FUZZ_CHECK(p.payload == nullptr && p.length == 0);
            continue;
        }
        FUZZ_CHECK(p.length >= 1 && p.length <= limit && iptv::HEADER_SIZE + p.length <= n);
        // The payload points into the input, not at a copy, so p is usable only while data lives.
        FUZZ_CHECK(p.payload == data + iptv::HEADER_SIZE);
        // Sized to header plus payload, not to n: bytes after the packet are accepted and stay
        // uncompared.
        std::vector<BYTE> again(static_cast<size_t>(iptv::HEADER_SIZE + p.length));
        FUZZ_CHECK(iptv::Encode(again.data(), static_cast<int>(again.size()), p) == static_cast<int>(again.size()));
        FUZZ_CHECK(std::memcmp(again.data(), data, again.size()) == 0);
        FUZZ_CHECK(iptv::SenderText(p).GetLength() >= 7);
    }
    // Runs on refused input too; the result is ignored, only the reading is exercised.
    iptv::Describe(data, n);
    return 0;
}
