// Fuzz target: the identification reply (and the chain it starts), and the
// identification from a version answer that the scan and the single
// connection use (untagged, and after each engineer tag).
// Each input is read twice into the same device, so the second read starts
// from what the first one stored.
#include "device/engineertags.h"
#include "device/unitreplyreader.h"
#include "tests/fuzz/fuzz_device.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzdevice::UnitsFrame frame;
    {
        CSDevice d;
        fuzzdevice::Input in = fuzzdevice::Prepare(d, frame, data, size);
        d.ParseIdentificationReply(in.reply);
        d.ParseIdentificationReply(in.reply);
        d.SetOwner(nullptr);
    }
    for (const CString& tag : {CString(), BootloaderEngineerTag(), ApplicationEngineerTag()}) {
        CSDevice d;
        fuzzdevice::Input in = fuzzdevice::Prepare(d, frame, data, size);
        CUnitReplyReader(d).IdentifyFromVersion(tag + in.reply);
        CUnitReplyReader(d).IdentifyFromVersion(tag + in.reply);
        d.SetOwner(nullptr);
    }
    return 0;
}
