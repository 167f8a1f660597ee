// Fuzz target: switch file texts (ParseSwitchFileText). A refused text leaves
// no content; what a read makes writes a text that reads back, and after one
// more round the text no longer changes.
#include <string>

#include "device/csdevice.h"
#include "device/switchfile.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

// Reads `text` into a fresh switcher of `type` and writes it again; false
// when the text is refused.
bool Round(const std::string& text, int type, std::string& written, int& typeRead)
{
    SwitchFileContent content;
    const SwitchFileStatus status = ParseSwitchFileText(text, type, content);
    if (status != SwitchFileStatus::Ok) {
        FUZZ_CHECK(content.Inputs.empty() && content.Outputs.empty() && content.VideoWalls.empty() &&
                   content.Presets.empty());
        return false;
    }
    FUZZ_CHECK(content.Inputs.size() <= SWITCH_FILE_MAX_ENTRIES);
    FUZZ_CHECK(content.Outputs.size() <= SWITCH_FILE_MAX_ENTRIES);
    FUZZ_CHECK(content.NumInputs >= static_cast<int>(content.Inputs.size()));
    CSDevice device;
    device.DeviceType = type;
    ApplySwitchFileContent(device, u"fuzz.zsw", std::move(content));
    typeRead = device.DeviceType;
    written = MakeSwitchFileText(device);
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (int type : {43, 45}) {
        std::string first, second, third;
        int t1 = 0, t2 = 0, t3 = 0;
        if (!Round(text, type, first, t1))
            continue;
        FUZZ_CHECK(Round(first, t1, second, t2));
        FUZZ_CHECK(Round(second, t2, third, t3));
        FUZZ_CHECK(t2 == t1 && t3 == t1);
        FUZZ_CHECK(third == second);
    }
    return 0;
}
