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

// The GUI device opened by a read becomes the session's, as a device GUI would.
class FileHost : public fuzzscan::Host {
public:
    void OpenDeviceGui(CSDevice* device, int) override { ctx->m_pGuiDevice = device; }
    CScanContext* ctx = nullptr;
};

struct World {
    World() : folder("scanfile"), rig(host, port), ctx(rig.session.m_scan), file(rig.session.m_scanFile)
    {
        host.ctx = &ctx;
        file.SetScansFolder(CString::FromUtf8(folder.Path().string() + "/"));
        ctx.m_strScannedNetwork = u"192.168.1.10";
    }
    fuzzsupport::TempFolder folder;
    FileHost host;
    fuzzscan::NullCmdPort port;
    SessionRig rig;
    CScanContext& ctx;
    CScanFile& file;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static World world;
    world.host.log.clear();
    world.folder.Write("Scan_f.js", data, size);
    world.file.LoadScanFile(u"Scan_f.js");
    auto saveAndLoad = [&](const std::string& text) {
        world.folder.Write("Scan_f.js", reinterpret_cast<const uint8_t*>(text.data()), text.size());
        world.file.LoadScanFile(u"Scan_f.js");
        return world.file.BuildScanDocument(false);
    };
    const std::string first = saveAndLoad(world.file.BuildScanDocument(false));
    const std::string second = saveAndLoad(first);
    FUZZ_CHECK(first == second);
    // The next input starts from no scan, and what this one made is freed
    // within it (else every input would look like a leak to the fuzzer).
    world.rig.session.m_singleConn.ResetForScanFile();
    return 0;
}
