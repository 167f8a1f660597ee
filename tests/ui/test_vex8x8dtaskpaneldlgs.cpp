// The Vex8x8D matrix sub-dialogs: what their lists, buttons and relay boxes
// hand the panel (EDID choices numbered as the eight-output list counts them,
// whatever the model), what they refuse to report, and their setters.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/subdialogrecorder.h"
#include "tests/support/widgetgrab.h"
#include "ui/switchertaskpaneldlgs.h"
#include "ui/vex8x8dtaskpaneldlgs.h"

using V = std::vector<std::string>;
using IO = CZV8x8DIOTaskPanelDlg;
using Control = CZV8x8DControlTaskPanelDlg;
using Edid = CZV8x8DEDIDTaskPanelDlg;

namespace {

using Act = zvtest::SubDialogAct;

void Nothing(COwnedTaskPanelDlg&) {}

}  // namespace

// Each row gets a fresh parent, recorder and dialog, so no selection or call carries over from one
// row to the next. The control is worked twice: first with no owner, when nothing may be reported,
// then with the owner and the row's preparation in place, when the recorded calls must equal the
// expected list exactly.
TEST(Vex8x8DSubDialogs, ControlsHandThePanelItemsAndNumbers)
{
    struct Case {
        const char* what;
        std::function<COwnedTaskPanelDlg*()> make;
        UINT idd;
        // Running it this late also overrides what the ownerless pass left behind: the relay rows
        // put their box in a known state here, so the click that follows gives a predictable 1 or
        // 0.
        std::function<void(COwnedTaskPanelDlg&)> prepare;  // after the owner is set
        Act act;
        int id;
        // List position counted from 0 for Choose; rows that click or only notify leave it 0.
        int item;
        // Method name, then its arguments. IO rows give the panel index, the input or output
        // counted from 1, and the chosen position. EDID rows give the model, the input from 1, and
        // the position in the eight-output list. An empty list means the dialog must stay silent.
        V expected;
    };
    auto io = [] { return new IO; };
    auto control = [] { return new Control; };
    auto edid = [] { return new Edid; };
    // The cast is unchecked, so only rows built with control may use this. The four values come
    // back in the same order in the Set New and Add New calls, and -1 stands for nothing chosen.
    auto selections = [](int kind, int number, int type, int value) {
        return [=](COwnedTaskPanelDlg& d) { static_cast<Control&>(d).SetSelections(kind, number, type, value); };
    };
    // Only for rows built with edid, for the same unchecked cast.
    auto model = [](int m) { return [=](COwnedTaskPanelDlg& d) { static_cast<Edid&>(d).SetModel(m); }; };
    // The six-output rows show the renumbering. That list holds HDMI outputs at 0-5, CAT5 outputs
    // at 6-11 and defaults from 12; the eight-output list has them at 0-7, 8-15 and from 16. So 5
    // stays 5, 6 becomes 8, 11 becomes 13 and 12 becomes 16.
    const Case cases[] = {
        {"Bypass for output 5", io, 1694, Nothing, Act::Choose, 1404, 2, V{"SetOutputVideoFormat 2,5,2"}},
        {"Bypass for output 1", io, 1694, Nothing, Act::Choose, 1386, 2, V{"SetOutputVideoFormat 2,1,2"}},
        {"input 3 on", io, 1694, Nothing, Act::Choose, 1380, 1, V{"SetInputMode 2,3,1"}},
        {"ARC of output 8 on", io, 1694, Nothing, Act::Choose, 1414, 1, V{"SetOutputArc 2,8,1"}},
        {"long range of output 2 on", io, 1694, Nothing, Act::Choose, 1397, 1, V{"SetOutputLongRange 2,2,1"}},
        {"a list without selection", io, 1694, [](COwnedTaskPanelDlg& d) { d.ItemSetCurSel(1401, -1); },
         Act::Notify, 1401, 0, V{}},
        {"last default for input 3", edid, 1699, model(0), Act::Choose, 1473, 30, V{"SetInputEdid 0,3,30"}},
        {"CAT5 output 1 for input 1", edid, 1699, model(0), Act::Choose, 1471, 8, V{"SetInputEdid 0,1,8"}},
        {"input 8, eight outputs", edid, 1699, model(0), Act::Choose, 1478, 15, V{"SetInputEdid 0,8,15"}},
        {"six outputs: CAT5 output 1", edid, 1699, model(1), Act::Choose, 1472, 6, V{"SetInputEdid 1,2,8"}},
        {"six outputs: CAT5 output 6", edid, 1699, model(1), Act::Choose, 1472, 11, V{"SetInputEdid 1,2,13"}},
        {"six outputs: first default", edid, 1699, model(1), Act::Choose, 1476, 12, V{"SetInputEdid 1,6,16"}},
        {"six outputs: HDMI output 6", edid, 1699, model(1), Act::Choose, 1471, 5, V{"SetInputEdid 1,1,5"}},
        {"six outputs: input 7 unused", edid, 1699, model(1), Act::Notify, 1477, 0, V{}},
        {"control output kind", control, 1695, Nothing, Act::Choose, 1392, 3, V{"OnControlOutputSelected 2,3,0"}},
        {"control output number", control, 1695, Nothing, Act::Choose, 1393, 7, V{"OnControlOutputSelected 2,0,7"}},
        {"control type", control, 1695, selections(1, 2, 0, 0), Act::Choose, 1390, 0,
         V{"OnControlTypeSelected 2,1,2,0"}},
        {"source/value", control, 1695, selections(3, 7, 0, 0), Act::Choose, 1391, 0,
         V{"OnControlSourceSelected 2,3,7,0"}},
        {"Current", control, 1695, selections(2, 4, 0, 0), Act::Click, 1387, 0, V{"OnControlCurrent 2,2,4"}},
        {"Set New", control, 1695, selections(2, 4, 0, 0), Act::Click, 1388, 0, V{"OnControlSetNew 2,2,4,0,0"}},
        {"Add New", control, 1695, selections(1, 0, 0, 0), Act::Click, 1389, 0, V{"OnControlAddNew 2,1,0,0,0"}},
        {"Set New without a source/value", control, 1695, selections(2, 4, 0, -1), Act::Click, 1388, 0, V{}},
        {"Add New without a type", control, 1695, selections(2, 4, -1, 0), Act::Click, 1389, 0, V{}},
        {"Current without a kind", control, 1695, selections(-1, 4, 0, 0), Act::Click, 1387, 0, V{}},
        {"type without a number", control, 1695, selections(0, -1, 0, 0), Act::Notify, 1390, 0, V{}},
        {"Relay 1 ticked", control, 1695, [](COwnedTaskPanelDlg& d) { d.CheckDlgButton(1080, BST_UNCHECKED); },
         Act::Click, 1080, 0, V{"OnRelayClicked 2,0,1"}},
        {"Relay 2 cleared", control, 1695, [](COwnedTaskPanelDlg& d) { d.CheckDlgButton(1081, BST_CHECKED); },
         Act::Click, 1081, 0, V{"OnRelayClicked 2,1,0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zvtest::SubDialogParent host;
        // Declared before the recorder, which keeps a pointer to it, and so destroyed after it.
        V calls;
        zvtest::SubDialogRecorder panel(&calls);
        std::unique_ptr<COwnedTaskPanelDlg> dlg(c.make());
        ASSERT_TRUE(dlg->Create(c.idd, &host.parent));
        // Every Notify row expects no call even with an owner, so an ownerless pass would add
        // nothing.
        if (c.act != Act::Notify) {
            ASSERT_TRUE(zvtest::ActOn(*dlg, c.act, c.id, c.item));
            EXPECT_TRUE(calls.empty()) << "no owner yet";
        }
        ASSERT_TRUE(dlg->SetOwner(TaskPanelOwner::Vex8x8D, &panel));
        // This is the leading 2 in the IO and control calls; EDID calls start with the model
        // instead.
        if (c.idd != Edid::IDD)
            dlg->m_nIndex = 2;
        c.prepare(*dlg);
        ASSERT_TRUE(zvtest::ActOn(*dlg, c.act, c.id, c.item));
        EXPECT_EQ(calls, c.expected);
        // A dialog of this family accepts its own kind of owner and turns down another's.
        EXPECT_FALSE(dlg->SetOwner(TaskPanelOwner::FZ8x8G, &panel));
        EXPECT_TRUE(dlg->PreTranslateKeyDown(VK_RETURN));
    }
}

TEST(Vex8x8DSubDialogs, ListsFollowTheModelAndSettersKeepTheirRanges)
{
    zvtest::SubDialogParent host;
    IO io;
    ASSERT_TRUE(io.Create(IO::IDD, &host.parent));
    for (int n = 0; n < 8; ++n) {
        EXPECT_EQ(io.ItemGetCount(IO::InputId(n)), 2);
        EXPECT_EQ(io.ItemGetText(IO::VideoFormatId(n), 1), u"Forced DVI");
        EXPECT_EQ(io.ItemGetCount(IO::LongRangeId(n)), 2);
        EXPECT_EQ(io.ItemGetCurSel(IO::ArcId(n)), 0);
    }
    // Setters count outputs and inputs from 0, unlike the reported numbers. Format 3, output 8 and
    // mode 2 are out of range and must be ignored, so output 8 keeps format 2 and input 4 keeps 0.
    io.SelectVideoFormat(7, 2);
    io.SelectVideoFormat(7, 3);
    io.SelectVideoFormat(8, 1);
    io.SelectLongRange(0, 1);
    io.SelectInputMode(3, 2);
    EXPECT_EQ(io.ItemGetCurSel(1413), 2);
    EXPECT_EQ(io.ItemGetCurSel(1388), 1);
    EXPECT_EQ(io.ItemGetCurSel(1381), 0);
    zvtest::KeepScreenshot(&io, u"vex8x8d-io");

    Control control;
    ASSERT_TRUE(control.Create(Control::IDD, &host.parent));
    EXPECT_EQ(control.ItemGetText(Control::IDC_KIND, 2), u"HDMI Ouput");
    EXPECT_EQ(control.ItemGetCount(Control::IDC_NUMBER), 8);
    EXPECT_EQ(control.ItemGetText(Control::IDC_NUMBER, 7), u"8");
    // Unlike the IO setters, an index past the last relay is not dropped: 5 ticks relay 2 and
    // leaves relay 1 alone.
    control.SetRelayCheck(5, BST_CHECKED);
    EXPECT_EQ(control.IsDlgButtonChecked(Control::IDC_RELAY2), BST_CHECKED);
    EXPECT_EQ(control.IsDlgButtonChecked(Control::IDC_RELAY1), BST_UNCHECKED);
    control.SetRelayCheck(0, BST_CHECKED);
    EXPECT_EQ(control.IsDlgButtonChecked(Control::IDC_RELAY1), BST_CHECKED);
    zvtest::KeepScreenshot(&control, u"vex8x8d-control");

    Edid edid;
    ASSERT_TRUE(edid.Create(Edid::IDD, &host.parent));
    EXPECT_EQ(edid.GetModel(), 0);
    // 31 entries are 8 HDMI outputs, 8 CAT5 outputs and 15 defaults; the six-output model has 6 +
    // 6 + 15 = 27.
    for (int id = 1471; id <= 1478; ++id) {
        ASSERT_EQ(edid.ItemGetCount(id), 31) << id;
        EXPECT_EQ(edid.ItemGetCurSel(id), 0);
    }
    EXPECT_EQ(edid.ItemGetText(1473, 8), u"Copy CAT5 Output 1");
    EXPECT_EQ(edid.ItemGetText(1473, 16), u"Default 01 1080i PCM");
    EXPECT_EQ(edid.ItemGetText(1473, 30), u"Default 15 DVI 3840x2160");
    edid.SetModel(1);
    zvtest::KeepScreenshot(&edid, u"vex8x8d-edid-six");
    EXPECT_EQ(edid.ItemGetCount(1476), 27);
    EXPECT_EQ(edid.ItemGetText(1476, 6), u"Copy CAT5 Output 1");
    EXPECT_EQ(edid.ItemGetText(1476, 12), u"Default 01 1080i PCM");
    for (int id : {1477, 1478}) {
        ASSERT_EQ(edid.ItemGetCount(id), 1);
        EXPECT_EQ(edid.ItemGetText(id, 0), u"Not Used");
        EXPECT_FALSE(edid.IsItemEnabled(id));
    }
    // Going back must refill and re-enable inputs 7 and 8. It also leaves this dialog on the
    // eight-output list, which the comparison below reads as its reference.
    edid.SetModel(0);
    EXPECT_EQ(edid.ItemGetCount(1478), 31);
    EXPECT_TRUE(edid.IsItemEnabled(1478));
    // Every position of the six-output list lands on the same entry of the eight-output one.
    Edid six;
    ASSERT_TRUE(six.Create(Edid::IDD, &host.parent));
    six.SetModel(1);
    // For example, the last default moves from 26 to 30, four places on, because two HDMI and two
    // CAT5 entries are absent before it.
    for (int item = 0; item < 27; ++item)
        EXPECT_EQ(six.ItemGetText(1471, item), edid.ItemGetText(1471, Edid::EightOutputItem(item))) << item;

    // The audio types window has no template of its own; one holding its list 1481 stands in.
    CZV8x8DSystemTaskPanelDlg system;
    ASSERT_TRUE(system.Create(CSwitcherInputsTaskPanelDlg::IDD, &host.parent));
    EXPECT_EQ(system.ItemGetText(1481, 2), u"Balanced");
    // Types count from 1 and list positions from 0, so type 4 selects position 3. Type 5 and a
    // first argument of 1 are both ignored, which is why position 3 survives; choosing position 1
    // then reads back as type 2.
    system.SelectAudioType(0, 4);
    system.SelectAudioType(0, 5);
    system.SelectAudioType(1, 2);
    EXPECT_EQ(system.ItemGetCurSel(1481), 3);
    ASSERT_TRUE(system.ChooseItem(1481, 1));
    EXPECT_EQ(system.GetChosenType(), 2);
}
