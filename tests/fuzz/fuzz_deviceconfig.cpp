// Fuzz target: documents of device configurations ({"Devices": [...]}, the
// ".asc" switcher files) and CSDevice::ReadConfigJson. What one read makes
// must write and read back to the same document, through both writers.
#include <memory>
#include <string>
#include <vector>

#include "device/csdevice.h"
#include "device/deviceconfigfile.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

using Devices = std::vector<std::unique_ptr<CSDevice>>;

std::vector<const CSDevice*> View(const Devices& devices)
{
    std::vector<const CSDevice*> out;
    for (const auto& d : devices)
        out.push_back(d.get());
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    Devices devices;
    const ConfigDocumentResult result = ReadDeviceConfigDocument(text, devices);
    FUZZ_CHECK(result.ok() || devices.empty());
    FUZZ_CHECK(result.ok() || !result.error.IsEmpty());
    if (!result.ok())
        return 0;
    for (bool avoip : {false, true}) {
        const std::string first = WriteDeviceConfigDocument(View(devices), avoip);
        Devices again;
        FUZZ_CHECK(ReadDeviceConfigDocument(first, again).ok());
        FUZZ_CHECK(again.size() == devices.size());
        FUZZ_CHECK(WriteDeviceConfigDocument(View(again), avoip) == first);
    }
    return 0;
}
