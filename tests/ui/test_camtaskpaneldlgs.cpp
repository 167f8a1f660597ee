// The camera sub-dialogs: what each control hands to the camera panel, and
// the speeds, proportions and text lines they refuse before it sees them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QSlider>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/scriptedprompts.h"
#include "tests/support/subdialogrecorder.h"
#include "ui/camtaskpaneldlgs.h"

using O = TaskPanelOwner;
using V = std::vector<std::string>;
using Cam = CZVCamCameraTaskPanelDlg;
using Lower = CZVCamLowerThirdsTaskPanelDlg;

namespace {

struct CamPanel : zvtest::RecordingOwner, CCameraViewOwner, CLowerThirdsOwner {
    using RecordingOwner::RecordingOwner;
    void OnViewModeSelected(int v) override { Log("ViewMode", v); }
    void OnShowPtzControlClicked(int v) override { Log("ShowPtz", v); }
    void OnShowPresetControlClicked(int v) override { Log("ShowPreset", v); }
    void OnHideSettingsButtonClicked(int v) override { Log("HideSettings", v); }
    void OnPanTiltSpeedChanged(int v) override { Log("Speed", v); }
    void OnLowerThirdsModeSelected(int v) override { Log("Mode", v); }
    void OnEnableLowerThirdsClicked(int v) override { Log("Enable", v); }
    void OnLowerThirdsPositionSelected(int v) override { Log("Position", v); }
    void OnLowerThirdsHeightSelected(int v) override { Log("Height", v); }
    void OnLowerThirdsWidthSelected(int v) override { Log("Width", v); }
    void OnHeightProportionChanged(int v) override { Log("HeightPct", v); }
    void OnWidthProportionChanged(int v) override { Log("WidthPct", v); }
    void OnTextLine1Changed(const CString& t) override { Log("Line1", t); }
    void OnTextLine2Changed(const CString& t) override { Log("Line2", t); }
    void OnLowerThirdsImageSelected(int v) override { Log("Image", v); }
};

// The lists and ranges the camera panel sets right after Create.
void FillAsThePanelDoes(COwnedTaskPanelDlg& dlg, UINT idd)
{
    if (idd == Cam::IDD) {
        dlg.FillList(Cam::IDC_VIEW_MODE, {u"Normal", u"Fullscreen", u"Small PTZ"}, -1);
        return;
    }
    dlg.FillList(Lower::IDC_MODE, {u"Text", u"Image"}, -1);
    dlg.FillList(Lower::IDC_POSITION, {u"Bottom-Left", u"Bottom-Center", u"Top-Center"}, -1);
    dlg.FillList(Lower::IDC_HEIGHT,
                 {u"Proportional to window height", u"Fixed to image height", u"Maintain image aspect ratio"}, -1);
    dlg.FillList(Lower::IDC_WIDTH,
                 {u"Proportional to window width", u"Fixed to image width", u"Maintain image aspect ratio"}, -1);
    dlg.FillList(Lower::IDC_IMAGE, {u"1", u"2", u"3", u"4", u"5", u"6", u"7", u"8"}, -1);
    dlg.ItemSetRange(Lower::IDC_HEIGHT_SLIDER, 5, 100);
    dlg.ItemSetRange(Lower::IDC_WIDTH_SLIDER, 5, 100);
}

// Types `text` one keystroke at a time, as a user would.
void TypeKeys(COwnedTaskPanelDlg& dlg, int id, const std::string& text)
{
    for (size_t i = 1; i <= text.size(); ++i)
        ASSERT_TRUE(dlg.TypeItemText(id, CString(text.substr(0, i))));
}

// The user leaves the edit (the caption lines go out then).
void LeaveItem(COwnedTaskPanelDlg& dlg, int id)
{
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(dlg.GetDlgItemAs<QLineEdit>(id), &out);
}

}  // namespace

TEST(CamSubDialogs, EveryControlReachesTheCameraPanel)
{
    struct Case {
        const char* what;
        UINT idd;
        zvtest::SubDialogAction act;
        V expected;
    };
    const auto choose = zvtest::Choose;
    // The check boxes are hidden: shown first, to see what they would send.
    auto check = [](int id) {
        return [=](COwnedTaskPanelDlg& d) {
            d.ShowDlgItem(id, TRUE);
            ASSERT_TRUE(d.ClickItem(id));
        };
    };
    auto type = [](int id, std::string text) {
        return [=](COwnedTaskPanelDlg& d) { TypeKeys(d, id, text); };
    };
    auto typeAndLeave = [](int id, std::string text) {
        return [=](COwnedTaskPanelDlg& d) {
            TypeKeys(d, id, text);
            LeaveItem(d, id);
        };
    };
    const Case cases[] = {
        {"view mode", Cam::IDD, choose(2993, 2), V{"CAM:ViewMode 2"}},
        {"show PTZ", Cam::IDD, check(2994), V{"CAM:ShowPtz 1"}},
        {"show presets", Cam::IDD, check(2997), V{"CAM:ShowPreset 1"}},
        {"hide settings", Cam::IDD, check(2995), V{"CAM:HideSettings 1"}},
        {"speed 7", Cam::IDD, type(2996, "7"), V{"CAM:Speed 7"}},
        // "1" goes on as typed; "12" is out of range.
        {"speed 12", Cam::IDD, type(2996, "12"), V{"CAM:Speed 1"}},
        {"speed 0", Cam::IDD, type(2996, "0"), V{}},
        {"lower-thirds mode", Lower::IDD, choose(2998, 1), V{"CAM:Mode 1"}},
        {"enable", Lower::IDD, check(2997), V{"CAM:Enable 1"}},
        {"position", Lower::IDD, choose(2994, 2), V{"CAM:Position 2"}},
        {"height rule", Lower::IDD, choose(2995, 1), V{"CAM:Height 1"}},
        {"width rule", Lower::IDD, choose(2996, 2), V{"CAM:Width 2"}},
        {"image", Lower::IDD, choose(3001, 0), V{"CAM:Image 0"}},
        // Any of the eight images the camera names.
        {"image 8", Lower::IDD, choose(3001, 7), V{"CAM:Image 7"}},
        // A caption line goes on once, when the user leaves it.
        {"text line 1", Lower::IDD, typeAndLeave(3002, "42"), V{"CAM:Line1 42"}},
        {"text line 1 typed", Lower::IDD, type(3002, "42"), V{}},
        {"text line 2", Lower::IDD, typeAndLeave(3003, "9"), V{"CAM:Line2 9"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zvtest::SubDialogHost host;
        V log;
        CamPanel panel("CAM", &log);
        std::unique_ptr<COwnedTaskPanelDlg> dlg(c.idd == Cam::IDD ? static_cast<COwnedTaskPanelDlg*>(new Cam)
                                                                   : new Lower);
        ASSERT_TRUE(dlg->Create(c.idd, &host.parent));
        FillAsThePanelDoes(*dlg, c.idd);
        zvtest::ExpectForwarded(*dlg, {{O::ZVCam, SubDialogRolesOf(panel)}}, c.act, log, c.expected);
    }
}

TEST(CamSubDialogs, ProportionEditAndTrackbarFollowEachOtherWithinRange)
{
    zvtest::SubDialogHost host;
    V log;
    CamPanel panel("CAM", &log);
    Lower dlg;
    ASSERT_TRUE(dlg.Create(Lower::IDD, &host.parent));
    FillAsThePanelDoes(dlg, Lower::IDD);
    ASSERT_TRUE(dlg.SetOwner(O::ZVCam, &panel));

    // "1" is below 5, "15" goes on and moves the bar, "150" is above 100.
    TypeKeys(dlg, Lower::IDC_HEIGHT_PROPORTION, "150");
    EXPECT_EQ(log, V{"CAM:HeightPct 15"});
    EXPECT_EQ(dlg.ItemGetPos(Lower::IDC_HEIGHT_SLIDER), 15);

    log.clear();
    ASSERT_TRUE(dlg.TypeItemText(Lower::IDC_WIDTH_PROPORTION, u"50"));
    EXPECT_EQ(log, V{"CAM:WidthPct 50"});
    EXPECT_EQ(dlg.ItemGetPos(Lower::IDC_WIDTH_SLIDER), 50);

    // Dragging the bar to 60 writes "60" into the edit; the move reports 60
    // once, however many scroll messages it makes.
    log.clear();
    auto* bar = dlg.GetDlgItemAs<QSlider>(Lower::IDC_WIDTH_SLIDER);
    ASSERT_NE(bar, nullptr);
    bar->setSliderPosition(60);
    EXPECT_EQ(dlg.GetDlgItemText(Lower::IDC_WIDTH_PROPORTION), u"60");
    EXPECT_EQ(log, V{"CAM:WidthPct 60"});
    // A drag across positions reports each position once.
    log.clear();
    for (int pos : {61, 62, 63})
        bar->setSliderPosition(pos);
    EXPECT_EQ(log, (V{"CAM:WidthPct 61", "CAM:WidthPct 62", "CAM:WidthPct 63"}));

    // A bar below the range (set by no panel yet) reports nothing.
    log.clear();
    dlg.ItemSetRange(Lower::IDC_HEIGHT_SLIDER, 0, 100);
    bar = dlg.GetDlgItemAs<QSlider>(Lower::IDC_HEIGHT_SLIDER);
    bar->setSliderPosition(3);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(dlg.GetDlgItemText(Lower::IDC_HEIGHT_PROPORTION), u"150");

    // Without a panel an edited proportion still moves its bar.
    dlg.SetOwner(O::ZVCam, nullptr);
    ASSERT_TRUE(dlg.TypeItemText(Lower::IDC_WIDTH_PROPORTION, u"33"));
    EXPECT_EQ(dlg.ItemGetPos(Lower::IDC_WIDTH_SLIDER), 33);
    EXPECT_TRUE(log.empty());
}

TEST(CamSubDialogs, TextLinesAreCutAndRefusedWhenTheyWouldBreakTheCommand)
{
    zvtest::SubDialogHost host;
    V log;
    CamPanel panel("CAM", &log);
    Lower dlg;
    ASSERT_TRUE(dlg.Create(Lower::IDD, &host.parent));
    ASSERT_TRUE(dlg.SetOwner(O::ZVCam, &panel));

    // A text line takes words as typed, not only digits; the proportion
    // edits stay digits only.
    TypeKeys(dlg, Lower::IDC_TEXT_LINE1, "Hi, Jo");
    EXPECT_EQ(dlg.GetDlgItemText(Lower::IDC_TEXT_LINE1), u"Hi, Jo");
    EXPECT_TRUE(log.empty());
    LeaveItem(dlg, Lower::IDC_TEXT_LINE1);
    EXPECT_EQ(log, V{"CAM:Line1 Hi, Jo"});
    log.clear();
    dlg.TypeItemText(Lower::IDC_HEIGHT_PROPORTION, u"ab");
    EXPECT_EQ(dlg.GetDlgItemText(Lower::IDC_HEIGHT_PROPORTION), u"");
    EXPECT_TRUE(log.empty());

    // A line longer than 79 characters goes on as its first 79.
    log.clear();
    const std::string digits(85, '7');
    dlg.SetDlgItemText(Lower::IDC_TEXT_LINE1, CString(digits));
    LeaveItem(dlg, Lower::IDC_TEXT_LINE1);
    EXPECT_EQ(log, V{"CAM:Line1 " + digits.substr(0, 79)});

    // Clearing a line sends nothing.
    log.clear();
    dlg.SetDlgItemText(Lower::IDC_TEXT_LINE1, u"");
    LeaveItem(dlg, Lower::IDC_TEXT_LINE1);
    EXPECT_TRUE(log.empty());

    // Text that would end the camera's command early ("_" closes it) is told
    // once and never passed on.
    zvtest::ScriptedPrompts prompts;
    prompts.Answer(IDOK);
    for (const char16_t* bad : {u"12)", u"12_3", u"1\t2"}) {
        dlg.SetDlgItemText(Lower::IDC_TEXT_LINE2, bad);
        LeaveItem(dlg, Lower::IDC_TEXT_LINE2);
    }
    ASSERT_EQ(prompts.Prompts().size(), 1u);
    EXPECT_NE(prompts.Prompts()[0].text.Find(u"\"_\", \"(\", \")\", \"<\", \">\""), -1);
    EXPECT_TRUE(log.empty());
    dlg.SetDlgItemText(Lower::IDC_TEXT_LINE2, u"123");
    LeaveItem(dlg, Lower::IDC_TEXT_LINE2);
    EXPECT_EQ(log, V{"CAM:Line2 123"});
}
