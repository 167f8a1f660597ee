// The switcher templates set up with their list rows copied from one settled
// document draw the same pictures as the set-up that writes and reads every
// row: the main page and the pages that hold the input and output lists, for
// the IP switcher of scanned encoders and decoders and for the 4K systems'
// variants.
#include <gtest/gtest.h>

#include <QImage>

#include <json/json.h>

#include <memory>
#include <string>

#include "device/csdevice.h"
#include "device/switcherrecords.h"
#include "gui/deviceproject.h"
#include "gui/generated/controllergui.h"
#include "gui/generated/guisetup_steps.h"
#include "gui/templatechoice.h"
#include "platform/files.h"
#include "tests/support/guishots.h"
#include "tests/support/devicetestsupport.h"

namespace {

struct ShownUnit {
    int type, spec, inputs, outputs;
    bool wall;  // a 2x2 wall from output 3
};

// The pictures of the unit's pages, its template set up as the loader does
// with the rows copied the given way.
std::vector<QImage> Pages(const ShownUnit& u, RowCopies copies)
{
    RecordingFrame frame;
    CSDevice device;
    device.DeviceType = u.type;
    device.SpecControl = u.spec;
    device.DeviceName = u"Hall";
    device.MainIPAddress = u"192.168.1.20";
    device.Owner = &frame;
    device.NumInputs = u.inputs;
    device.NumOutputs = u.outputs;
    for (int n = 1; n <= u.inputs; ++n) {
        auto in = std::make_unique<IODeviceInfo>();
        in->Name = CString::Formatted(u"Enc%d", n);
        in->IP = CString::Formatted(u"10.77.%d.%d", n / 250, n % 250 + 1);
        in->Input = n;
        device.Inputs.push_back(std::move(in));
    }
    for (int n = 1; n <= u.outputs; ++n) {
        auto out = std::make_unique<IODeviceInfo>();
        out->Name = CString::Formatted(u"Dec%d", n);
        out->IP = CString::Formatted(u"10.78.%d.%d", n / 250, n % 250 + 1);
        out->Input = n % 64 + 1;
        device.Outputs.push_back(std::move(out));
    }
    if (u.wall) {
        auto wall = std::make_unique<VideoWallInfo>();
        wall->Name = u"Lobby";
        wall->MainFirst = 3;
        wall->MainHor = 2;
        wall->MainVer = 2;
        device.VideoWalls.push_back(std::move(wall));
    }
    const CString file = ChooseTemplateFile(u.type, 0, u.spec, 0);
    std::string text;
    EXPECT_TRUE(platform::ReadWholeFile(CString::FromUtf8(ZV_SOURCE_DIR "/res/") + file, text)) << file.ToUtf8();
    Json::CharReaderBuilder builder;
    builder["allowComments"] = true;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value doc;
    std::string errors;
    EXPECT_TRUE(reader->parse(text.data(), text.data() + text.size(), &doc, &errors)) << errors;
    auto* project = new CDeviceProject(&device, &frame);
    EXPECT_TRUE(project->ReadJson(doc, 0, false));
    CControllerGui(device).SetupGuiTemplate(project, copies);
    project->ActivatePages(0x0F);
    project->GoToPage(u"Main_Page", u"", u"");
    CControllerGui(device).RefreshGui();
    std::vector<QImage> pages{zvtest::RenderGuiPage(*project)};
    for (const char16_t* sub : {u"Switcher_Page", u"VideoWall_Page"}) {
        project->GoToPage(u"Main_Page", sub, u"");
        pages.push_back(zvtest::RenderGuiPage(*project));
    }
    device.DeleteGuiProject();
    return pages;
}

}  // namespace

TEST(GuiRowCopyShots, CopiedRowsDrawWhatRowsWrittenOneByOneDraw)
{
    const ShownUnit units[] = {
        {45, 0, 61, 70, false}, {34, 0, 33, 17, false}, {43, 0, 20, 24, true},
        {44, 4, 9, 12, true},       {43, 1, 21, 4, false},  {44, 1, 13, 2, false},
    };
    for (const ShownUnit& u : units) {
        SCOPED_TRACE(testing::Message() << "type " << u.type << " spec " << u.spec << ", " << u.inputs << "x"
                                        << u.outputs);
        const std::vector<QImage> copied = Pages(u, RowCopies::FromSettledDocument);
        const std::vector<QImage> reference = Pages(u, RowCopies::WrittenPerRow);
        ASSERT_EQ(copied.size(), reference.size());
        for (size_t i = 0; i < copied.size(); ++i) {
            ASSERT_FALSE(copied[i].isNull());
            EXPECT_TRUE(copied[i] == reference[i]) << "page " << i;
        }
        // The main page is drawn: not one colour all over.
        bool drawn = false;
        for (int y = 0; y < copied[0].height() && !drawn; y += 7)
            for (int x = 0; x < copied[0].width() && !drawn; x += 7)
                drawn = copied[0].pixel(x, y) != copied[0].pixel(0, 0);
        EXPECT_TRUE(drawn);
    }
}
