// The default templates' routing, camera, level, tab and presets keys in
// emulation: a click where each key is drawn, on the page it shows on, reaches
// the device as a press of that key (not of a key drawn over it or of none).
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QWidget>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/mainfrm.h"
#include "device/csdevice.h"
#include "gui/deviceproject.h"
#include "gui/view/childview.h"
#include "platform/timers.h"
#include "tests/support/programfolders.h"
#include "tests/support/guishots.h"
// The GUI document's test helpers name a member "slots", Qt's keyword macro.
#undef slots
#include "tests/support/guitestsupport.h"
#define slots Q_SLOTS

namespace {

// The keys pressed on a device's GUI, as its input was told of them.
std::vector<std::string> PressedKeys(const CSDevice& device)
{
    std::vector<std::string> pressed;
    for (const CSDeviceGuiEvent& e : GuiEvents(device))
        if (e.kind == CSDeviceGuiEvent::PRESS)
            pressed.push_back(e.name.ToUtf8());
    return pressed;
}

struct KeyClick {
    int type;
    int spec;
    int firmware;
    const char16_t* subPage;  // the page the key shows on; empty: the template's first
    const char* key;
    int x, y;  // where the key is drawn, in page points
};

const KeyClick kRows[] = {
    {7, 0, 0, u"", "AllOutputs_Button", 424, 742},
    {7, 0, 0, u"", "RShift_Button", 928, 742},
    {11, 0, 0, u"Switcher8x8_Page", "LShift_Button", 803, 474},
    {34, 0, 0, u"", "PassThru_Button", 387, 742},
    {12, 0, 0, u"", "RShift_Button", 887, 742},
    {16, 0, 0, u"", "LShift_Button", 319, 674},
    {16, 0, 0, u"", "RShift_Button", 437, 674},
    {43, 0, 0, u"", "PassThru_Button", 766, 80},
    {44, 4, 0, u"", "RShift_Button", 962, 80},
    {44, 2, 0, u"", "Cam_Left_Arrow", 384, 559},
    {44, 2, 0, u"", "Cam_LRReverseOff", 635, 636},
    {44, 2, 0, u"", "Position_9", 641, 673},
    {44, 2, 0, u"Settings_Page", "Judge_TVMinus_Button", 703, 552},
    {44, 2, 0, u"Settings_Page", "Operator_MicPlus_Button", 831, 188},
    {44, 1, 0, u"", "Cam_ZoomOut", 294, 607},
    {44, 1, 0, u"", "Position_5", 638, 645},
    {44, 1, 0, u"", "VolumePlus_Button", 805, 280},
    {44, 1, 0, u"", "VolumeMinus_Button", 805, 554},
    {17, 0, 0, u"", "Switcher_Button", 94, 742},
    {17, 0, 0, u"Presets_Page", "SavePreset_Button", 758, 246},
    {24, 0, 0, u"Presets_Page", "CancelPreset_Button", 758, 668},
    {32, 0, 20000, u"", "Switcher_Button", 94, 742},
    {47, 0, 0, u"", "CamSelect_Button", 805, 596},
    {47, 0, 0, u"", "Default_Button", 725, 505},
    {47, 0, 0, u"", "Default_Cancel", 885, 505},
};

void Fill(CSDevice& d, int count)
{
    d.NumInputs = d.NumOutputs = count;
    for (int n = 1; n <= count; ++n) {
        d.Inputs.push_back(std::make_unique<IODeviceInfo>());
        d.Inputs.back()->Name = CString::Formatted(u"Camera %d", n);
        d.Outputs.push_back(std::make_unique<IODeviceInfo>());
        d.Outputs.back()->Name = CString::Formatted(u"Display %d", n);
    }
}

}  // namespace

TEST(TemplateKeyClicks, AClickWhereAKeyIsDrawnPressesThatKey)
{
    QTemporaryDir dir;
    zvtest::ScopedProgramFolders folders(CString::FromUtf8(dir.path().toStdString() + "/"));
    CMainFrame mainFrame;
    for (const KeyClick& r : kRows) {
        platform::TestClock clock;
        platform::TestTimerHost host(clock);
        QWidget parent;
        CChildView view;  // before the device: the device's project goes first
        GuiFrame guiFrame;
        CSDevice device;
        device.DeviceType = r.type;
        device.SpecControl = r.spec;
        device.MainVersionNumber = r.firmware;
        device.ModelName = u"ZV-Model";
        Fill(device, 8);
        CDeviceProject* project = zvtest::LoadDefaultGui(device, &guiFrame);
        ASSERT_NE(project, nullptr) << r.key;
        if (*r.subPage)
            project->GoToPage(u"Main_Page", r.subPage, u"");
        project->ReleasePointer();

        ASSERT_TRUE(view.Create(&parent, CChildView::FIRST_PANE_ID));
        parent.resize(1028, 772);
        view.GetWindow()->setGeometry(0, 0, 1028, 772);
        parent.show();
        view.SetTimerHost(&host);
        view.SetOwner(mainFrame.CanvasRoles());
        view.m_pProject = project;
        view.m_rectPlacement = {0, 0, 1024, 768};
        view.m_nZoom = 100;

        view.OnLButtonDown(MK_LBUTTON, {r.x, r.y});
        host.Advance(10);
        view.OnLButtonUp(0, {r.x, r.y});
        EXPECT_EQ(PressedKeys(device), std::vector<std::string>{r.key})
            << "type " << r.type << " spec " << r.spec << " at " << r.x << "," << r.y;
        view.m_pProject = nullptr;
    }
}
