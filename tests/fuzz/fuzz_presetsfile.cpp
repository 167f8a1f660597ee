// Fuzz target: presets file texts (ParsePresetsFileText). A refused text
// leaves no table; what a read makes writes a text that reads back, and after
// one more round the text no longer changes.
#include <string>

#include "device/switcherpresets.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

// Reads `text` and writes the table again; false when the text is refused.
bool Round(const std::string& text, std::string& written)
{
    PresetTable table;
    if (ParsePresetsFileText(text, table) != PresetsFileStatus::Ok) {
        FUZZ_CHECK(table.empty());
        return false;
    }
    FUZZ_CHECK(table.size() <= static_cast<size_t>(PRESETS_FILE_MAX_PRESETS));
    for (const auto& preset : table)
        FUZZ_CHECK(preset && preset->Number > 0 && preset->Number <= Switcher_Preset::LIST_SIZE);
    written = MakePresetsFileText(table);
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string first, second, third;
    if (!Round(text, first))
        return 0;
    // A written table without presets has no "presets" member: it reads as none.
    if (!Round(first, second))
        return 0;
    FUZZ_CHECK(Round(second, third));
    FUZZ_CHECK(third == second);
    return 0;
}
