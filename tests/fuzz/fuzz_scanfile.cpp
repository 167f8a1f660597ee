// Fuzz target: the scan file reader (Scans/Scan_<address>.js). The input is
// the file. What it loads is saved and loaded again: from then on the
// document must stay the same (the first save may leave out what the format
// does not keep, such as products of types that are not written, and with
// them a selection that named one).
#include <string>

#include "scan/scanfile.h"
#include "tests/fuzz/fuzz_scanfileworld.h"
#include "tests/fuzz/fuzz_support.h"

using World = fuzzscan::FileWorld;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static World world("scanfile");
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
