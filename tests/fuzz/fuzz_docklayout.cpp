// Fuzz target: the docking-layout XML. The input is a layout file: the section
// it holds is read, and a layout saved into it must load back unchanged
// (whatever else the file held), as must one read from it. The sections of
// the program's layout files are tried.
#include <string>

#include "shell/docklayout.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static fuzzsupport::TempFolder folder("docklayout");
    const std::string xml(reinterpret_cast<const char*>(data), size);
    const std::string file = folder.Write("layout.xml", data, size).string();

    DockLayout saved;
    PaneLayout pane;
    pane.id = 134;
    pane.side = DockSide::Bottom;
    pane.width = 120;
    pane.height = 160;
    saved.panes.push_back(pane);
    for (const char* section : {"ZVToolLayout", "DefaultLayout", "SpecLayout"}) {
        DockLayout parsed;
        const bool read = DockLayoutXml::Parse(xml, section, parsed);
        DockLayout loaded;
        FUZZ_CHECK(DockLayoutXml::Load(file, section, loaded) == read);
        FUZZ_CHECK(loaded == parsed);
        if (read)
            saved = parsed;
    }
    FUZZ_CHECK(DockLayoutXml::Save(file, "Other", saved));
    DockLayout back;
    FUZZ_CHECK(DockLayoutXml::Load(file, "Other", back));
    FUZZ_CHECK(back == saved);
    return 0;
}
