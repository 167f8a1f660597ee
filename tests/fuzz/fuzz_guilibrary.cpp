// Fuzz target: a GUI-element library file (CLibrary::Load) and the same text
// merged into a loaded library (CLibrary::ImportText). A file that is taken
// keeps the tab bounds and its lists in step; a refused one leaves the
// library as it was.
#include <cstddef>
#include <cstdint>

#include "gui/library.h"
#include "platform/modal.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

void CheckSlots(const CLibrary& library)
{
    FUZZ_CHECK(library.GetTabCount() <= LIBRARY_TAB_SLOTS);
    FUZZ_CHECK(library.m_arrTabPreviews.size() <= library.m_arrTabs.size());
    for (int t = 0; t < library.GetTabCount(); ++t) {
        const CLibrary::TabSlot& slot = library.m_slots[t];
        FUZZ_CHECK(slot.m_arrObjects.size() == slot.m_arrPreviews.size());
        for (int i = 0; i < library.GetObjectCount(t); ++i)
            (void)library.GetObjectName(t, i);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static fuzzsupport::TempFolder folder("guilibrary");
    const CString path = CString::FromUtf8(folder.Write("lib.json", data, size).string());
    const CString base = CString::FromUtf8(folder.Path().string() + "/base.json");
    static const char kBase[] =
        "{\"name\":\"Base\",\"type\":\"element\",\"tabs\":[{\"name\":\"Keys\",\"objects\":[]}]}";
    folder.Write("base.json", reinterpret_cast<const uint8_t*>(kBase), sizeof kBase - 1);

    CLibrary library;
    const bool loaded = library.Load(path);
    CheckSlots(library);
    if (!loaded)
        FUZZ_CHECK(library.GetTabCount() == 0 && library.m_strFile.IsEmpty());

    CLibrary merged;
    FUZZ_CHECK(merged.Load(base));
    const int before = merged.GetTabCount();
    const bool imported = merged.ImportText(reinterpret_cast<const char*>(data), size);
    CheckSlots(merged);
    if (!imported)
        FUZZ_CHECK(merged.GetTabCount() == before);
    return 0;
}
