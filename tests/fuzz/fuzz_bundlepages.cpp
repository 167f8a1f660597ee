// Fuzz target: a vault bundle's "_prj.zcp" (ReadVaultBundlePages) and the
// local file names its page names become (VaultLocalName), which must stay
// inside the bundle folder.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "scan/filevault.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<VaultBundlePage> pages;
    const bool read = ReadVaultBundlePages(text, pages);
    if (!read)
        FUZZ_CHECK(pages.empty());
    for (const VaultBundlePage& page : pages) {
        const std::string local = VaultLocalName(page.name).ToUtf8();
        FUZZ_CHECK(!local.empty() && local.size() <= 200);
        FUZZ_CHECK(local.find('/') == std::string::npos && local.find('\\') == std::string::npos);
        FUZZ_CHECK(local.find_first_not_of('.') != std::string::npos);
        for (unsigned char c : local)
            FUZZ_CHECK(c >= 0x20);
    }
    return 0;
}
