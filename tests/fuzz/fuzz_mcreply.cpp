// Fuzz target: the console session's reply parser. The input's bytes are fed
// one at a time to a session awaiting each operation in turn (0..155 and one
// past the table), then once more to a session that goes on from whatever
// operation the parser leaves it at.
//
//   byte 0  type code (modulo 49)
//   byte 1  bits 0-1 connection kind, bit 2 57600 baud (else 115200),
//           bit 3 opens-with-handshake flag, bits 4-5 baud-probe state,
//           bit 6 an owner frame (with a USB scan dialog), bit 7 link state 1
//   byte 2  parameter of the operation (0..32 as the tick gives it)
#include <cstddef>
#include <cstdint>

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

void Prepare(CSDevice& d, DeviceController& c, ParserFrame& frame, const uint8_t h[3], int op)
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
        d.SetOwnerFrame(&frame);
        frame.selected = &d;
    }
    c.Frame = d.OwnerFrame;
    c.TypeCode = d.DeviceType;
    c.CurrentOp = op;
    c.Param = h[2] % (MC_MAX_PARAM + 1);
    c.OpDone = 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzznopause::Install();
    uint8_t h[3] = {0, 0, 0};
    for (size_t i = 0; i < 3 && i < size; ++i)
        h[i] = data[i];
    const size_t skip = size < 3 ? size : 3;
    data += skip;
    size -= skip;

    for (int op = 0; op <= MC_OPERATION_COUNT; ++op) {
        ParserFrame frame;
        CSDevice d;
        d.Controller = new DeviceController(&d, 0);
        Prepare(d, *d.Controller, frame, h, op);
        for (size_t i = 0; i < size; ++i)
            d.Controller->OnReceivedChar(data[i]);
        d.SetOwnerFrame(nullptr);
    }

    // One session whose operation follows the parser: each completion hands
    // the next byte's value as the operation, as a busy queue would.
    ParserFrame frame;
    CSDevice d;
    d.Controller = new DeviceController(&d, 0);
    Prepare(d, *d.Controller, frame, h, h[2] % MC_OPERATION_COUNT);
    for (size_t i = 0; i < size; ++i) {
        DeviceController& c = *d.Controller;
        c.OnReceivedChar(data[i]);
        if (c.OpDone == 1) {
            c.CurrentOp = data[i] % MC_OPERATION_COUNT;
            c.OpDone = 0;
        }
    }
    d.SetOwnerFrame(nullptr);
    return 0;
}
