/*
 * Collects stream bytes in one buffer, drops what precedes a magic and hands on each packet once
 * 20 + L bytes are there. Only the length field is read, so check sums are left to the receiver.
 */
#include "iptv/iptvframer.h"

#include <algorithm>
#include <cstring>

namespace comm {

void CIptvStreamFramer::Clear()
{
    m_Buffer.clear();
}

void CIptvStreamFramer::Feed(const BYTE* data, int length, const PacketHandler& onPacket)
{
    if (data && length > 0)
        m_Buffer.insert(m_Buffer.end(), data, data + length);
    size_t pos = 0;
    for (;;) {
        size_t left = m_Buffer.size() - pos;
        // Find the magic; a partial magic at the end waits for more bytes.
        size_t scan = pos;
        while (scan < m_Buffer.size()) {
            size_t n = std::min<size_t>(8, m_Buffer.size() - scan);
            if (std::memcmp(m_Buffer.data() + scan, iptv::MAGIC, n) == 0)
                break;
            ++scan;
        }
        m_Skipped += scan - pos;
        pos = scan;
        left = m_Buffer.size() - pos;
        if (left < static_cast<size_t>(IPTV_HEADER_SIZE))
            break;
        const size_t payload = static_cast<size_t>(iptv::HeaderPayloadLength(m_Buffer.data() + pos));
        size_t total = IPTV_HEADER_SIZE + payload;
        if (left < total)
            break;
        // The pointer leads into m_Buffer: it holds only during the call, and the handler must not
        // call Feed or Clear on this framer.
        onPacket(m_Buffer.data() + pos, static_cast<int>(total));
        pos += total;
    }
    m_Buffer.erase(m_Buffer.begin(), m_Buffer.begin() + static_cast<std::ptrdiff_t>(pos));
}

}  // namespace comm
