// Fuzz target: the input/output information text.
// Each input is read twice into the same device, so the second read starts
// from what the first one stored.
#include "device/unitreplyreader.h"
#include "tests/fuzz/fuzz_device.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzdevice::UnitsFrame frame;
    CSDevice d;
    fuzzdevice::Input in = fuzzdevice::Prepare(d, frame, data, size);
    CUnitReplyReader(d).ParseIoInfoReply(in.reply, CString());
    CUnitReplyReader(d).ParseIoInfoReply(in.reply, CString());
    d.SetOwner(nullptr);
    return 0;
}
