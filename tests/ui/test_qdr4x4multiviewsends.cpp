// The multiviewer's window layout end to end through its sub-dialog: what the
// user picks, types and clicks there reaches the shown device's route as the
// unit's set commands, and a priority reorder shows up in the sub-dialog.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "device/csdevice.h"
#include "tests/support/devicetestsupport.h"
#include "tests/support/subdialogrecorder.h"
#include "ui/qdr4x4multiviewsends.h"
#include "ui/qdr4x4taskpaneldlgs.h"

using MV = CQDR4x4MultiviewTaskPanelDlg;
using V = std::vector<std::string>;

namespace {

// Commands, GUI refreshes and repaints land in one vector in call order, so a test can check which
// commands are followed by a refresh and a repaint as well as their text.
class SentDevice : public CSDevice {
public:
    SentDevice()
    {
        SetLink(std::make_unique<SentLink>(*this));
        SetLinkGui(std::make_unique<NotedGuiRefreshes>(sent));
    }
    void RepaintWindow() override { sent.push_back("repaint"); }
    V sent;

private:
    struct SentLink : CDeviceLink {
        explicit SentLink(SentDevice& d) : CDeviceLink(d), device(d) {}
        // Nothing is transmitted: the text is kept as UTF-8, line end included, and the result is
        // a fixed 1.
        int SendCommand(CString text) override
        {
            device.sent.push_back(text.ToUtf8());
            return 1;
        }
        SentDevice& device;
    };
};

// Members are destroyed in reverse order, so the dialog goes before the sends object and host
// window it was given, and the sends object before its device. Keep that order when adding
// members.
struct Layout {
    zvtest::SubDialogHost host;
    SentDevice device;
    CQDR4x4MultiviewSends sends;
    MV dlg;
    Layout()
    {
        device.DeviceType = 29;
        // Source k starts with priority k, held in VW_Rotate, and a window that ends at 1000 by
        // 1000. The rectangles and reorders expected below build on these values.
        for (int k = 1; k <= 4; ++k) {
            device.Outputs.push_back(std::make_unique<IODeviceInfo>());
            device.Outputs.back()->VW_Rotate = k;
            device.Outputs.back()->VW_MoveRight = device.Outputs.back()->VW_MoveDown = 1000;
        }
        EXPECT_TRUE(dlg.Create(MV::IDD, &host.parent));
        sends.SetDialog(&dlg);
        sends.SetDevice(&device);
        EXPECT_TRUE(dlg.SetOwner(TaskPanelOwner::QDR4x4, &sends));
    }
    // List items count from 0 and priorities from 1, so a selected item 2 reads as priority 3.
    std::vector<int> Priorities()
    {
        std::vector<int> shown;
        for (int k = 0; k < 4; ++k)
            shown.push_back(dlg.ItemGetCurSel(MV::IDC_PRIORITY_FIRST + k) + 1);
        return shown;
    }
};

}  // namespace

TEST(Qdr4x4MultiviewSends, EachSettingLeavesAsTheUnitsCommand)
{
    Layout l;
    ASSERT_TRUE(l.dlg.ChooseItem(MV::IDC_SCREEN_MODE, 6));  // "MANUAL 2"
    ASSERT_TRUE(l.dlg.ChooseItem(MV::IDC_SCREEN_MODE, 0));  // "QUAD"
    ASSERT_TRUE(l.dlg.ChooseItem(MV::IDC_AUDIO_INPUT, 2));  // "3"
    // The same button sends SPMAE on the first click and SPMAD on the second, so its state must
    // carry over between clicks.
    ASSERT_TRUE(l.dlg.ClickItem(MV::IDC_AUDIO_OUTPUT));
    ASSERT_TRUE(l.dlg.ClickItem(MV::IDC_AUDIO_OUTPUT));
    ASSERT_TRUE(l.dlg.ChooseItem(MV::IDC_BORDER_LINE, 0));
    ASSERT_TRUE(l.dlg.ChooseItem(MV::IDC_BORDER_LINE, 9));
    ASSERT_TRUE(l.dlg.TypeItemText(MV::IDC_AUDIO_DELAY, u"40"));
    // Choosing a preset sends nothing by itself; Save then sends item + 1, here 5 + 1 = 6.
    ASSERT_TRUE(l.dlg.ChooseItem(MV::IDC_PRESET, 5));  // "MANUAL 1"
    ASSERT_TRUE(l.dlg.ClickItem(MV::IDC_SAVE));
    // Editing one side sends the window's whole rectangle, with the other three sides as they
    // stand: 900 as the end Y of window 3 gives 0000.0000.1000.0900.
    ASSERT_TRUE(l.dlg.TypeItemText(MV::IDC_START_X_FIRST + 1, u"0"));
    ASSERT_TRUE(l.dlg.TypeItemText(MV::IDC_END_Y_FIRST + 2, u"900"));
    l.dlg.OnBorderColorChosen(RGB(255, 0, 0));
    EXPECT_EQ(l.device.sent,
              (V{"SPMVSM7\r\n", "refresh", "repaint", "SPMVSM1\r\n", "refresh", "repaint", "SPMAS03\r\n", "refresh",
                 "repaint", "SPMAE\r\n", "refresh", "repaint", "SPMAD\r\n", "refresh", "repaint", "SPMBLW0\r\n",
                 "SPMBLW9\r\n", "SPMAD040\r\n", "SPM VSS 6\r\n", "SPM 02 XY 0000.0000.1000.1000\r\n",
                 "SPM 03 XY 0000.0000.1000.0900\r\n", "SPM BLC 255.000.000\r\n"}));
    EXPECT_EQ(l.device.SelectedMode, 1);
    EXPECT_EQ(l.device.Outputs[2]->VW_MoveDown, 900);

    // No device shown: the sub-dialog still changes, nothing is sent.
    l.device.sent.clear();
    l.sends.SetDevice(nullptr);
    ASSERT_TRUE(l.dlg.ChooseItem(MV::IDC_SCREEN_MODE, 3));
    ASSERT_TRUE(l.dlg.ChooseItem(MV::IDC_PRIORITY_FIRST, 2));
    EXPECT_TRUE(l.device.sent.empty());
}

TEST(Qdr4x4MultiviewSends, PriorityReorderIsShownAndKeptButNotSent)
{
    Layout l;
    ASSERT_TRUE(l.dlg.ChooseItem(MV::IDC_PRIORITY_FIRST, 2));  // source 1 to 3
    EXPECT_EQ(l.Priorities(), (std::vector<int>{3, 1, 2, 4}));
    EXPECT_EQ(l.dlg.GetDlgItemText(MV::IDC_SCREEN_PRIORITY), u"3124");
    // From 3, 1, 2, 4 source 4 takes rank 1 and the ranks it passes move down by one: 3 to 4, 1 to
    // 2, 2 to 3.
    ASSERT_TRUE(l.dlg.ChooseItem(MV::IDC_PRIORITY_FIRST + 3, 0));  // source 4 to 1
    EXPECT_EQ(l.Priorities(), (std::vector<int>{4, 2, 3, 1}));
    EXPECT_EQ(l.dlg.GetDlgItemText(MV::IDC_SCREEN_PRIORITY), u"4231");
    EXPECT_EQ(l.device.Sw_ScreenSettings[4], 4231);

    for (auto& row : l.device.Outputs)
        row->VW_Rotate = 1;
    // The lists still show 4, 2, 3, 1, but the result follows the device's rows, all set to 1:
    // source 2 keeps 1 and each other source moves to 2, duplicates included.
    ASSERT_TRUE(l.dlg.ChooseItem(MV::IDC_PRIORITY_FIRST + 1, 0));  // source 2 to 1
    EXPECT_EQ(l.Priorities(), (std::vector<int>{2, 1, 2, 2}));
    EXPECT_EQ(l.dlg.GetDlgItemText(MV::IDC_SCREEN_PRIORITY), u"2122");
    EXPECT_TRUE(l.device.sent.empty()) << "the unit has no agreed priority command";
}
