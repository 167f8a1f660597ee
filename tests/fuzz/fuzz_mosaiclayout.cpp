// Fuzz target: mosaic layout files (ParseMosaicLayout), checked against a
// mosaic of four outputs and one of 200 (more displays than a file may
// describe). An accepted file has one window row per display and a name the
// decoders' console takes whole; a refused one has a message naming the file. An accepted file is then imported into
// a switcher whose outputs and decoders are all in place, so that every row
// reaches an entry, a decoder and the command texts.
#include <memory>
#include <string>
#include <vector>

#include "comm/mc_texthelpers.h"
#include "device/csdevice.h"
#include "device/mosaiclayoutfile.h"
#include "tests/fuzz/fuzz_nopause.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

VideoWallInfo Mosaic(int outputs)
{
    VideoWallInfo m;
    m.MainHor = 1;
    m.MainVer = outputs;
    m.MainFirst = 1;
    return m;
}

// A switcher of four outputs in mosaic mode; no owner, so nothing is sent.
void Import(const MosaicLayout& layout)
{
    CSDevice sw;
    sw.VideoWalls.push_back(std::make_unique<VideoWallInfo>(Mosaic(4)));
    sw.SelectedWall = 0;
    for (int i = 0; i < 4; ++i) {
        sw.Outputs.push_back(std::make_unique<IODeviceInfo>());
        sw.Outputs.back()->isVW = 2;
    }
    FUZZ_CHECK(ImportMosaicLayout(sw, *SelectedMosaic(sw), layout, nullptr).Sent());
    for (int i = 0; i < 4; ++i)
        FUZZ_CHECK(sw.Outputs[static_cast<size_t>(i)]->VW_MainPos == i + 1);
    CSDevice decoder;
    decoder.DeviceType = 40;
    decoder.OwnIo.Name = sw.Outputs[0]->Name;
    FUZZ_CHECK(MosaicNameCommand(decoder).GetLength() == 8 + 16 + 3);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzznopause::Install();
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (int outputs : {4, 200}) {
        MosaicLayout layout;
        const MosaicFileError error = ParseMosaicLayout(text, Mosaic(outputs), layout);
        if (error == MosaicFileError::None) {
            FUZZ_CHECK(outputs <= MOSAIC_MAX_DISPLAYS);
            FUZZ_CHECK(layout.displays.size() == static_cast<size_t>(outputs));
            FUZZ_CHECK(!layout.hasName || IsConsoleSafeText(layout.name));
            FUZZ_CHECK(MosaicFileMessage(error, u"f.json").IsEmpty());
            if (outputs == 4)
                Import(layout);
        } else {
            FUZZ_CHECK(MosaicFileMessage(error, u"f.json").Right(9) == u"\"f.json\".");
        }
    }
    return 0;
}
