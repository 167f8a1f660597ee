// Fuzz target: the A/V status reply (and the status dump it hands on).
// Each input is read twice into the same device, so the second read starts
// from what the first one stored.
#include "device/unitreplyreader.h"
#include "tests/fuzz/fuzz_device.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzdevice::UnitsFrame frame;
    CSDevice d;
    fuzzdevice::Input in = fuzzdevice::Prepare(d, frame, data, size);
    CUnitReplyReader(d).ParseAvStatusReply(in.reply, in.flag, 1);
    CUnitReplyReader(d).ParseAvStatusReply(in.reply, in.flag, 1);
    d.SetOwner(nullptr);
    return 0;
}
