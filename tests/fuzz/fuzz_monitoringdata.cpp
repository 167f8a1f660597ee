// Fuzz target: the monitoring system's station file "MMS_Data.txt"
// (ParseMonitoringData): records ";"-ended, four texts "," apart, then the
// station's address in "." parts. Byte 0 is the switcher's input count; byte
// 1 bit 0 leaves an empty slot among its inputs.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "device/csdevice.h"
#include "gui/generated/guisetup4k_steps.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    CSDevice device;
    device.NumInputs = static_cast<int8_t>(data[0]);
    const int slots = data[0] % 40;
    for (int i = 0; i < slots; ++i)
        device.Inputs.push_back((data[1] & 1) && i == 1 ? nullptr : std::make_unique<IODeviceInfo>());
    const std::string_view bytes(reinterpret_cast<const char*>(data + 2), size - 2);
    const int stored = ParseMonitoringData(device, bytes);
    FUZZ_CHECK(stored >= 0 && stored <= (device.NumInputs > 0 ? device.NumInputs : 0));
    // The same file read again gives the same records.
    FUZZ_CHECK(ParseMonitoringData(device, bytes) == stored);
    return 0;
}
