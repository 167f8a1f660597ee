// Fuzz target: what the TFTP session reads from a peer, through its public
// entry points only: each datagram through ParseTftpReply, the console's "MMS
// mode" answer, the answers judged during an upload and the download of a
// preview capture. The input is a run
// of datagrams, each a 2-byte little-endian length and that many bytes
// (at most 600); the peer hands them out in order, one per receive.
#include <algorithm>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

#include "comm/tftp.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

using Bytes = std::vector<BYTE>;

struct Peer {
    std::mutex lock;
    std::deque<Bytes> replies;
};

class PeerTransport : public TftpTransport {
public:
    explicit PeerTransport(std::shared_ptr<Peer> peer) : m_peer(std::move(peer)) {}
    bool Send(const BYTE*, int length) override { return length > 0; }
    int Receive(BYTE* buffer, int capacity, int) override
    {
        std::lock_guard<std::mutex> g(m_peer->lock);
        if (m_peer->replies.empty())
            return 0;
        Bytes r = std::move(m_peer->replies.front());
        m_peer->replies.pop_front();
        const int n = std::min<int>(capacity, static_cast<int>(r.size()));
        if (n > 0)
            std::memcpy(buffer, r.data(), static_cast<size_t>(n));
        return n == 0 ? -3 : n;
    }

private:
    std::shared_ptr<Peer> m_peer;
};

struct NullOwner : TftpOwner {
    void StartFirmwareUploadTimer() override {}
    void ShowFirmwareLoadResult(int) override {}
    void OnFirmwareUploadFinished() override {}
    void RunWaitCountdown(int, int, bool) override {}
};

struct World {
    World() : peer(std::make_shared<Peer>())
    {
        client.SetTarget(&owner, u"10.77.0.12");  // never reached: the transport is the peer above
        client.SetTransportFactory([p = peer](const sockaddr_in&, int*) -> std::unique_ptr<TftpTransport> {
            return std::make_unique<PeerTransport>(p);
        });
        client.PreviewPassMs = 1;
        client.PreviewSilenceLimitMs = 1;
    }
    void Load(const std::vector<Bytes>& datagrams)
    {
        std::lock_guard<std::mutex> g(peer->lock);
        peer->replies.assign(datagrams.begin(), datagrams.end());
    }
    std::shared_ptr<Peer> peer;
    NullOwner owner;
    TftpClient client;
};

std::vector<Bytes> Datagrams(const uint8_t* data, size_t size)
{
    std::vector<Bytes> out;
    size_t at = 0;
    while (at + 2 <= size) {
        const size_t n = std::min<size_t>(data[at] | (data[at + 1] << 8), 600);
        at += 2;
        const size_t take = std::min(n, size - at);
        out.emplace_back(data + at, data + at + take);
        at += take;
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static World world;
    const std::vector<Bytes> datagrams = Datagrams(data, size);

    for (const Bytes& d : datagrams) {
        const TftpReply r = ParseTftpReply(d.data(), static_cast<int>(d.size()));
        const BYTE* end = d.data() + d.size();
        FUZZ_CHECK((r.kind == TftpReply::Stub) == (d.size() < 4));
        FUZZ_CHECK(!r.data || (r.data >= d.data() && r.data + r.dataLength <= end));
        FUZZ_CHECK(r.errorText.empty() || (reinterpret_cast<const BYTE*>(r.errorText.data()) >= d.data() &&
                                           reinterpret_cast<const BYTE*>(r.errorText.data()) + r.errorText.size() <= end));
        FUZZ_CHECK(r.blockSize >= -1 && r.blockSize <= 65535);
    }

    int on = -1, sub = -1;
    if (TftpClient::ParseMmsReply(std::string_view(reinterpret_cast<const char*>(data), size), &on, &sub))
        FUZZ_CHECK((on == 0 && sub == 0) || (on == 1 && (sub == 1 || sub == 2)));

    // Upload: every answer is judged as the acknowledgement of the request.
    static const BYTE image[600] = {1, 2, 3};
    FUZZ_CHECK(world.client.StartUpload(u"fw.bin", image, sizeof image) == 0);
    world.Load(datagrams);
    static const BYTE ack0[4] = {0, 4, 0, 0};
    for (size_t i = 0; i < datagrams.size(); ++i) {
        world.client.AckState = 0;
        const int r = world.client.SendAndWaitAck(ack0, 4, 0);
        FUZZ_CHECK(r == 0 || r == -3);
        FUZZ_CHECK(world.client.AckState >= -1 && world.client.AckState <= 1);
    }

    // Download: the capture's worker reads the same answers.
    world.Load(datagrams);
    FUZZ_CHECK(world.client.StartDownload(u"capture.bmp") == 0);
    // JoinCapture would abort a running capture: wait for it to end by itself
    // (a capture that never ends is a hang the fuzzer reports).
    while (world.client.IsCaptureRunning())
        std::this_thread::yield();
    world.client.JoinCapture();
    FUZZ_CHECK(world.client.ReceivedBytes >= 0 && world.client.ReceivedBytes <= TftpClient::IMAGE_CAPACITY);
    return 0;
}
