// Fuzz target: an AV-over-IP unit's read-back records ("SMP", "SCP", "SWB",
// "SWI", "SWO", "SVW") as the configuration check (RequestDeviceConfig) and
// the collection (RequestDeviceConfigByMac) read them over the unit's TCP
// link. Byte 0: bit 0 the collection, bit 1 an encoder (else a decoder);
// byte 1 the switcher plan's entries. The rest is what the unit sends, from
// its answer to the first request on.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "device/csdevice.h"
#include "tests/fuzz/fuzz_nopause.h"
#include "tests/fuzz/fuzz_reply_frame.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

std::unique_ptr<IODeviceInfo> PlanEntry(int n)
{
    auto e = std::make_unique<IODeviceInfo>();
    e->Name.Format(u"Unit %d", n);
    e->IP.Format(u"192.168.001.%03d", 50 + n);
    e->MAC.Format(u"3a:c4:17:00:00:%02x", n);
    e->Input = n;
    return e;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzznopause::Install();
    if (size < 2)
        return 0;
    fuzzdevice::ReplyRingFrame frame;
    frame.reply.assign(reinterpret_cast<const char*>(data + 2), size - 2);
    CSDevice switcher;
    for (int i = 0; i < data[1] % 5; ++i) {
        switcher.Inputs.push_back(i == 2 ? nullptr : PlanEntry(i + 1));
        switcher.Outputs.push_back(PlanEntry(i + 10));
    }
    CSDevice unit;
    unit.DeviceType = (data[0] & 2) ? 37 : 38;
    unit.ConnectionKind = 3;
    unit.LinkState = 2;
    unit.MainVersionNumber = 10600;
    unit.SystemID = 7;
    unit.MainIPAddress = u"192.168.001.052";
    unit.SetOwner(&frame);
    unit.SwitcherLink = &switcher;
    if (data[0] & 1)
        unit.Configuration().RequestDeviceConfigByMac(0);
    else
        unit.Configuration().RequestDeviceConfig(0);
    FUZZ_CHECK(unit.Configuration().ConfigCollecting == 0);
    FUZZ_CHECK(unit.Inputs.size() <= 256 && unit.Outputs.size() <= 256);
    unit.SetOwner(nullptr);
    return 0;
}
