// Fuzz target: the frame's console link as it drains received bytes into the
// collected text, with the telnet negotiation of a distribution amplifier's
// console stripped. Byte 0 seeds how the rest is cut into receives; cut
// anywhere, the text must be the same, hold no command byte, and cut at its
// line ends give back exactly itself.
#include "device/csdevice.h"
#include "scan/sharedtcplink.h"
#include "tests/fuzz/fuzz_scan.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

class Host : public fuzzscan::Host {
public:
    void AppendLog(const CString&) override {}
};

// The session around the link, made once; every collection has a link of its own.
struct World {
    World() : rig(host, port) {}
    Host host;
    fuzzscan::NullCmdPort port;
    SessionRig rig;
};

// The amplifier is the session's single-connection device while it collects.
struct Connected {
    Connected(CScanContext& ctx, CSDevice& device) : m_ctx(ctx) { m_ctx.m_pConnectedDevice = &device; }
    ~Connected() { m_ctx.m_pConnectedDevice = nullptr; }
    CScanContext& m_ctx;
};

CString Collect(const uint8_t* data, const std::vector<size_t>& pieces)
{
    static World world;
    CScanSession& session = world.rig.session;
    CSDevice amplifier;
    amplifier.DeviceType = 15;
    amplifier.ConnectionKind = 3;
    Connected connected(session.m_scan, amplifier);
    CTcpClient client;
    CDeviceTcpClient deviceClient;
    CSharedTcpLink link(client, deviceClient, world.host, world.host.Roles(), world.host, session.m_scan, session.m_singleConn, session.m_selection,
                       session.m_waits);
    link.m_bCollectReplies = 1;
    size_t at = 0;
    for (size_t n : pieces) {
        client.Ring().Append(data + at, static_cast<int>(n));
        link.OnTcpClientData(0, 0);
        at += n;
    }
    FUZZ_CHECK(link.m_nReceiveBusy == 0);
    const CString text = link.m_strReceivedText;
    CString lines;
    for (CString line = link.TakeReceivedTextUntil(u"\r"); !line.IsEmpty(); line = link.TakeReceivedTextUntil(u"\r"))
        lines += line;
    FUZZ_CHECK(lines + link.TakeReceivedTextUntil(CString()) == text);
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 16384)
        return 0;
    const uint8_t seed = data[0];
    ++data;
    --size;
    const CString whole = Collect(data, {size});
    FUZZ_CHECK(whole == Collect(data, fuzzsupport::Pieces(size, seed)));
    for (int i = 0; i < whole.GetLength(); ++i)
        FUZZ_CHECK(whole[i] != 0 && whole[i] != 254 && whole[i] != 255);
    return 0;
}
