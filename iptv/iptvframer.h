// Cuts a TCP byte stream into "IPTV_CMD" packets by their length field.
//
// A packet is the 20-byte header (magic "IPTV_CMD" at 0, payload length L
// big-endian at 17..18) and L payload bytes. One receive call may carry part of
// a packet or several packets; the framer keeps what is incomplete until the
// rest arrives. Bytes that do not start a packet are skipped up to the next
// magic.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "iptv/iptvpacket.h"
#include "platform/types.h"

namespace comm {

constexpr int IPTV_HEADER_SIZE = iptv::HEADER_SIZE;

class CIptvStreamFramer {
public:
    using PacketHandler = std::function<void(const BYTE* packet, int length)>;

    // Adds received bytes and hands every complete packet to the handler.
    void Feed(const BYTE* data, int length, const PacketHandler& onPacket);
    void Clear();
    int Buffered() const { return static_cast<int>(m_Buffer.size()); }
    // Bytes skipped because they did not belong to a packet.
    uint64_t SkippedBytes() const { return m_Skipped; }

private:
    std::vector<BYTE> m_Buffer;
    uint64_t m_Skipped = 0;
};

}  // namespace comm
