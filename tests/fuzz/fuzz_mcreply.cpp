// Fuzz target: the console session's reply parser. The input's bytes are fed
// one at a time to one session awaiting the operation the input names (0..155
// and one past the table); it stays at that operation after its completion,
// or goes on, as a busy queue would, to the operation each completing byte's
// value names.
//
//   byte 0  type code (modulo 49)
//   byte 1  bits 0-1 connection kind, bit 2 57600 baud (else 115200),
//           bit 3 opens-with-handshake flag, bits 4-5 baud-probe state,
//           bit 6 an owner (with a USB scan dialog), bit 7 link state 1
//   byte 2  bits 0-6 parameter of the operation (0..32 as the tick gives
//           it), bit 7 the session goes on after a completion
//   byte 3  the operation awaited first
//
// One session and its unit per input, and no waits: a frame with units is
// only made when the input asks for one.
#include <cstddef>
#include <cstdint>
#include <optional>

#include "comm/mc_controller.h"
#include "comm/mc_operations.h"
#include "comm/scanprogress.h"
#include "tests/fuzz/fuzz_device.h"
#include "tests/fuzz/fuzz_nopause.h"

namespace {

class NullProgressView : public CScanProgressView {
public:
    void SetProgress(int) override {}
    void SetStatusText(const CString&, int) override {}
    void SetFound(int f) override { found = f; }
    int GetFound() const override { return found; }
    LRESULT OnScanFinished(WPARAM, LPARAM) override { return 0; }
    void SetCurrentPort(const CString&) override {}
    int found = 0;
};

class ParserFrame : public fuzzdevice::UnitsFrame {
public:
    CScanProgressView* GetUsbScanDialog() const override { return const_cast<NullProgressView*>(&dialog); }
    CSDevice* GetCurrentGuiDevice() const override { return selected; }
    CSDevice* GetSwitchFileSourceUnit() const override { return source; }
    void SetSwitchFileSourceUnit(CSDevice* unit) override { source = unit; }
    int GetUnitSwitcherSize(CSDevice*) override { return 300; }

    NullProgressView dialog;
    CSDevice* source = nullptr;
};

void Prepare(CSDevice& d, DeviceController& c, std::optional<ParserFrame>& frame, const uint8_t h[4])
{
    d.DeviceType = h[0] % 49;
    d.ConnectionKind = h[1] & 3;
    d.BaudRate = (h[1] & 4) ? 57600 : 115200;
    d.OpensWithHandshake = (h[1] & 8) ? 1 : 0;
    d.BaudFallbackState = (h[1] >> 4) & 3;
    d.LinkState = (h[1] & 128) ? 1 : 2;
    d.NumInputs = d.NumOutputs = 4;
    for (int i = 0; i < 3; ++i) {
        d.Inputs.push_back(std::make_unique<IODeviceInfo>());
        d.Outputs.push_back(std::make_unique<IODeviceInfo>());
    }
    d.Inputs.push_back(nullptr);  // an empty slot inside the count
    if (h[1] & 64) {
        frame.emplace();
        d.SetOwner(&*frame);
        frame->selected = &d;
    }
    c.LogOwner = d.LinkLog();
    c.LogSwitches = d.LinkLogSwitches();
    c.TypeCode = d.DeviceType;
    c.CurrentOp = h[3] % (MC_OPERATION_COUNT + 1);
    c.Param = (h[2] & 0x7F) % (MC_MAX_PARAM + 1);
    c.OpDone = 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzznopause::Install();
    uint8_t h[4] = {0, 0, 0, 0};
    for (size_t i = 0; i < 4 && i < size; ++i)
        h[i] = data[i];
    const size_t skip = size < 4 ? size : 4;
    data += skip;
    size -= skip;
    const bool goesOn = (h[2] & 0x80) != 0;

    // The frame outlives the unit, which leaves it before both go.
    std::optional<ParserFrame> frame;
    CSDevice d;
    d.Controller = new DeviceController(&d, 0);
    Prepare(d, *d.Controller, frame, h);
    for (size_t i = 0; i < size; ++i) {
        DeviceController& c = *d.Controller;
        c.OnReceivedChar(data[i]);
        if (goesOn && c.OpDone == 1) {
            c.CurrentOp = data[i] % MC_OPERATION_COUNT;
            c.OpDone = 0;
        }
    }
    d.SetOwner(nullptr);
    return 0;
}
