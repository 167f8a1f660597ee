// Fuzz target: the scan file reader (Scans/Scan_<address>.js). The input is
// the file. What it loads is saved and loaded again: from then on the
// document must stay the same (the first save may leave out what the format
// does not keep, such as products of types that are not written, and with
// them a selection that named one).
#include <string>

#include "scan/scanfile.h"
#include "tests/fuzz/fuzz_scan.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

// Keeps the selection as the frame does, forgetting it when the scan is reset.
class FileHost : public fuzzscan::Host {
public:
    explicit FileHost(CScanContext& ctx) : Host(ctx) {}
    void ResetForScanFile() override
    {
        selected = nullptr;
        gui = nullptr;
        Host::ResetForScanFile();
    }
    void SelectController(CSDevice* device, int) override { selected = device; }
    CSDevice* GetSelectedController() const override { return selected; }
    void OpenDeviceGui(CSDevice* device, int) override { gui = device; }
    CSDevice* GetGuiDevice() const override { return gui; }

    CSDevice* selected = nullptr;
    CSDevice* gui = nullptr;
};

struct World {
    World() : folder("scanfile"), host(ctx), timers(clock), file(ctx, host, timers)
    {
        file.SetScansFolder(CString::FromUtf8(folder.Path().string() + "/"));
        ctx.m_strScannedNetwork = u"192.168.1.10";
    }
    fuzzsupport::TempFolder folder;
    CScanContext ctx;
    FileHost host;
    platform::TestClock clock;
    platform::TestTimerHost timers;
    CScanFile file;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static World world;
    world.host.ResetForScanFile();
    world.host.log.clear();
    world.folder.Write("Scan_f.js", data, size);
    world.file.LoadScanFile(u"Scan_f.js");
    auto saveAndLoad = [&]() {
        const std::string text = world.file.BuildScanDocument(false);
        world.folder.Write("Scan_f.js", reinterpret_cast<const uint8_t*>(text.data()), text.size());
        world.file.LoadScanFile(u"Scan_f.js");
        return world.file.BuildScanDocument(false);
    };
    const std::string first = saveAndLoad();
    const std::string second = saveAndLoad();
    FUZZ_CHECK(first == second);
    return 0;
}
