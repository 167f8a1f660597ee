// The AV-over-IP sub-dialogs: their templates, what each forwards to which
// hosting panel, and the mosaic sub-dialog's own clamping and stepping.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/qtpump.h"
#include "tests/support/scriptedprompts.h"
#include "ui/avoiptaskpaneldlgs.h"

using O = TaskPanelOwner;
using V = std::vector<std::string>;
using Mosaic = CNX470VWMosaicTaskPanelDlg;

namespace {

// A panel that records every call of the sub-dialogs, with the mosaic
// numbers it would read at that moment.
struct AvRecorder : CAvoipVideoAudioOwner,
                    CAvoipVideoWallOwner,
                    CAvoipMosaicOwner,
                    CAvoipEdidCopyOwner {
    std::string name;
    // Not owned: recorders of one test share this list, so calls to different panels keep their
    // true order. It may be null just for a recorder that is not called, since Add writes through
    // it unchecked.
    std::vector<std::string>* calls;
    // Null leaves the window text empty, but the total, position and ID callbacks read through it
    // unchecked. A test that triggers one of those must set it first.
    const Mosaic* mosaic = nullptr;

    AvRecorder(std::string n, std::vector<std::string>* log) : name(std::move(n)), calls(log) {}
    void Add(const std::string& what) { calls->push_back(name + ":" + what); }
    // The numbers are read when the panel is called, so the logged text proves that the dialog had
    // stored its clamped value before calling. An untouched dialog gives "(0,0,9999,9999)".
    std::string Window() const
    {
        return mosaic ? "(" + std::to_string(mosaic->m_nLeft) + "," + std::to_string(mosaic->m_nTop) + "," +
                            std::to_string(mosaic->m_nRight) + "," + std::to_string(mosaic->m_nBottom) + ")"
                      : "";
    }

    void ApplyVideoAudioSettings() override { Add("ApplyVideoAudioSettings"); }
    void OnClearSwitchConfiguration() override { Add("OnClearSwitchConfiguration"); }
    void ApplyVideoWallSettings() override { Add("ApplyVideoWallSettings"); }
    void OnOutputTypeSelected() override { Add("OnOutputTypeSelected"); }
    void OnMosaicTypeSelected() override { Add("OnMosaicTypeSelected"); }
    void OnRotationSelected() override { Add("OnRotationSelected"); }
    void OnMosaicTotalChanged() override { Add("OnMosaicTotalChanged " + std::to_string(mosaic->m_nTotal)); }
    void OnMosaicPositionChanged() override { Add("OnMosaicPositionChanged " + std::to_string(mosaic->m_nPosition)); }
    void ApplyMosaicId() override { Add("ApplyMosaicId " + std::to_string(mosaic->m_nMosaicId)); }
    void UpdateMosaicWindowGeometry() override { Add("UpdateMosaicWindowGeometry" + Window()); }
    void SendMosaicWindow() override { Add("SendMosaicWindow" + Window()); }
    void SetMosaicCanvasSize(int w, int h) override
    {
        Add("SetMosaicCanvasSize " + std::to_string(w) + "x" + std::to_string(h));
    }
    void ApplyEdidCopy(int index, int decoder) override
    {
        Add("ApplyEdidCopy " + std::to_string(index) + "," + std::to_string(decoder));
    }
};

struct Host {
    QWidget parent;
    // The parent is shown because a Qt child does not count as visible while an ancestor is
    // hidden. With a hidden parent the checks for hidden controls could pass for the wrong reason.
    Host()
    {
        parent.resize(300, 400);
        parent.show();
    }
};

// Returns void because ASSERT_NE leaves the function with a plain return. A missing control
// therefore ends this helper, while the calling test runs on with the failure recorded.
void Click(COwnedTaskPanelDlg& dlg, int id)
{
    // Hidden buttons are shown first: what they would call if a panel showed them.
    QWidget* w = dlg.GetDlgItem(id);
    ASSERT_NE(w, nullptr) << id;
    w->show();
    EXPECT_TRUE(dlg.ClickItem(id)) << id;
}

// Picks entry 1 of a list it fills itself, so the choice exists whatever the template or the
// dialog put there. Both dropdowns that report to a panel and ones that report nothing go through
// the same path.
void Choose(COwnedTaskPanelDlg& dlg, int id)
{
    // Emptied first, so that index 1 is certain to be "b" and not an entry left from the dialog's
    // own filling.
    dlg.ItemResetContent(id);
    dlg.ItemAddString(id, u"a");
    dlg.ItemAddString(id, u"b");
    EXPECT_TRUE(dlg.ChooseItem(id, 1)) << id;
}

}  // namespace

TEST(AvoipSubDialogs, TemplatesHoldTheirControls)
{
    // An ID in hidden must exist but not be visible, one in disabled must exist but not be
    // enabled, and one in absent must not exist in the template. The three lists are checked
    // independently of the captions.
    struct Case {
        const char* what;
        // Returns a bare new object; the unique_ptr in the loop takes it over.
        std::function<COwnedTaskPanelDlg*()> make;
        UINT idd;
        std::vector<std::pair<int, const char16_t*>> texts;  // id and caption
        std::vector<int> hidden, disabled, absent;
    };
    // One class serves two templates here, 1620 and 1731, so the controls depend on the ID given
    // to Create and not on the class. The same holds for vas370 with 1715 and 1732.
    auto vas470 = [] { return new CNX470VASTaskPanelDlg; };
    auto vas370 = [] { return new CNX370VASTaskPanelDlg; };
    // Control IDs have meaning within one dialog only: 1346 is "Video Mute" in the first case and
    // "VW On" in the video wall. Captions are compared exactly, so "Switch.Input ID:" in template
    // 1620 and "Switch. Input ID:" in 1731 are two different texts.
    const Case cases[] = {
        {"NX470 decoder video/audio", vas470, 1620,
         {{1334, u"Output On"}, {1346, u"Video Mute"}, {1364, u"Video Source:"}, {1363, u"Local Switch.:"},
          {1362, u"Audio Source:"}, {1361, u"Switch.Input ID:"}, {1365, u"Aud:"}, {1369, u"USB:"},
          {1367, u"Clear Switcher Configuration"}, {1595, u"Audio Mono"}, {1344, u"Audio Mute"}},
         {1336, 1366, 1367, 1338},
         {},
         {}},
        {"NX470 encoder video/audio", vas470, 1731,
         {{1361, u"Switch. Input ID:"}, {1362, u"Audio Source:"}, {1595, u"Audio Mono"}},
         {1336, 1366, 1367},
         {1334},
         {1348, 1368}},
        {"NX370 decoder video", vas370, 1715,
         {{1362, u"Debugging:"}, {1361, u"Switch. Input ID:"}, {1335, u"HPD"}},
         {1336, 1366, 1367},
         {},
         {1339, 1595}},
        {"NX370 encoder video", vas370, 1732, {{1366, u"Apply"}}, {1336, 1366, 1367}, {1334}, {1368}},
        {"video wall", [] { return new CNX470VWallTaskPanelDlg; }, 1621,
         {{1346, u"VW On"}, {1365, u"Apply"}},
         {1365, 1346, 1361, 1362, 1363, 1364},
         {},
         {}},
        {"mosaic", [] { return new Mosaic; }, 1727,
         {{1011, u"-10"}, {1012, u"+10"}, {1013, u"-10"}, {1014, u"+10"}, {1022, u"-10"}, {1023, u"+10"},
          {1024, u"-10"}, {1025, u"+10"}, {2988, u"-1"}},
         {1365, 2988, 2989, 1004, 1010, 1015, 1021},
         {},
         {}},
        {"EDID", [] { return new CZVNX470EDIDTaskPanelDlg; }, 1724, {{2959, u"Apply"}}, {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Declared before the dialog, so that it is destroyed after it and the dialog goes while
        // its parent widget still exists.
        Host host;
        std::unique_ptr<COwnedTaskPanelDlg> dlg(c.make());
        ASSERT_TRUE(dlg->Create(c.idd, &host.parent));
        // The templates in the table share one width, so a case added with another width fails
        // here.
        EXPECT_EQ(dlg->Template().cx, 134);
        for (const auto& [id, text] : c.texts)
            EXPECT_EQ(dlg->GetDlgItemText(id), CString(text)) << id;
        for (int id : c.hidden)
            EXPECT_FALSE(dlg->IsItemVisible(id)) << id;
        for (int id : c.disabled)
            EXPECT_FALSE(dlg->IsItemEnabled(id)) << id;
        for (int id : c.absent)
            EXPECT_FALSE(dlg->HasItem(id)) << id;
    }
}

TEST(AvoipSubDialogs, EventsReachTheFirstHostingPanelThatIsSet)
{
    struct Case {
        const char* what;
        std::function<COwnedTaskPanelDlg*()> make;
        UINT idd;
        // The order here is the order of the SetOwner calls. Where two slots are set, the panel
        // expected to answer is put second, so a dialog that simply took the first one set would
        // fail.
        std::vector<O> owners;  // the slots set, in this order
        // True chooses entry 1 of a dropdown through Choose, false presses a button through Click.
        bool choose;
        int id;
        // An empty list means that the control exists and takes the event, but no panel hears of
        // it.
        V expected;
    };
    auto vas470 = [] { return new CNX470VASTaskPanelDlg; };
    auto vas370 = [] { return new CNX370VASTaskPanelDlg; };
    auto wall = [] { return new CNX470VWallTaskPanelDlg; };
    auto mosaic = [] { return new Mosaic; };
    const Case cases[] = {
        // The encoder panel of the family comes before the decoder panel.
        {"470 apply, both set", vas470, 1620, {O::NX470RX, O::NX470TX}, false, 1366, V{"NX470TX:ApplyVideoAudioSettings"}},
        {"470 clear, decoder", vas470, 1620, {O::NX470RX}, false, 1367, V{"NX470RX:OnClearSwitchConfiguration"}},
        {"370 apply, encoder", vas370, 1732, {O::NX370TX}, false, 1366, V{"NX370TX:ApplyVideoAudioSettings"}},
        {"370 clear, decoder", vas370, 1715, {O::NX370RX}, false, 1367, V{"NX370RX:OnClearSwitchConfiguration"}},
        {"370 other controls say nothing", vas370, 1715, {O::NX370RX}, true, 1368, V{}},
        {"wall apply, both set", wall, 1621, {O::NX370RX, O::NX470RX}, false, 1365, V{"NX470RX:ApplyVideoWallSettings"}},
        {"wall output type", wall, 1621, {O::NX370RX}, true, 1366, V{"NX370RX:OnOutputTypeSelected"}},
        {"wall rotation says nothing", wall, 1621, {O::NX470RX}, true, 1360, V{}},
        {"mosaic output type", mosaic, 1727, {O::NX470RX}, true, 1366, V{"NX470RX:OnOutputTypeSelected"}},
        {"mosaic layout", mosaic, 1727, {O::NX470RX}, true, 1367, V{"NX470RX:OnMosaicTypeSelected"}},
        {"mosaic rotation", mosaic, 1727, {O::NX470RX}, true, 1360, V{"NX470RX:OnRotationSelected"}},
        {"mosaic apply does nothing", mosaic, 1727, {O::NX470RX}, false, 1365, V{}},
        {"mosaic hidden +1 does nothing", mosaic, 1727, {O::NX470RX}, false, 2989, V{}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Host host;
        V calls;
        // The four recorders write to one log, so a call to the wrong panel shows by its prefix.
        // None of them has its mosaic pointer set, so the mosaic cases here must keep to events
        // whose recording reads no mosaic number: output type, layout and rotation.
        AvRecorder tx470("NX470TX", &calls), rx470("NX470RX", &calls), tx370("NX370TX", &calls),
            rx370("NX370RX", &calls);
        // The default branch answers for NX370RX. A slot added to the table without its own case
        // here would be recorded under that name.
        auto recorder = [&](O o) -> AvRecorder* {
            switch (o) {
            case O::NX470TX: return &tx470;
            case O::NX470RX: return &rx470;
            case O::NX370TX: return &tx370;
            default: return &rx370;
            }
        };
        std::unique_ptr<COwnedTaskPanelDlg> dlg(c.make());
        ASSERT_TRUE(dlg->Create(c.idd, &host.parent));
        for (O o : c.owners)
            ASSERT_TRUE(dlg->SetOwner(o, recorder(o)));
        c.choose ? Choose(*dlg, c.id) : Click(*dlg, c.id);
        EXPECT_EQ(calls, c.expected);

        // With no owner set the same event calls nobody.
        for (O o : c.owners)
            dlg->SetOwner(o, nullptr);
        // Cleared after the slots are emptied, so that what the first event logged cannot be taken
        // for a call made without a panel.
        calls.clear();
        c.choose ? Choose(*dlg, c.id) : Click(*dlg, c.id);
        EXPECT_TRUE(calls.empty());
    }
    // Panels of other families cannot host them.
    CNX370VASTaskPanelDlg vas;
    // The null log is enough because both SetOwner calls below must refuse the recorder, so
    // nothing is ever written through it.
    AvRecorder other("x", nullptr);
    EXPECT_FALSE(vas.SetOwner(O::NX470RX, &other));
    Mosaic m;
    EXPECT_FALSE(m.SetOwner(O::NX370RX, &other));
}

TEST(AvoipSubDialogs, MosaicClampsStepsAndReportsEachChange)
{
    struct Case {
        const char* what;
        // Changes the members alone; the loop then calls WriteEdits to bring them into the edits.
        std::function<void(Mosaic&)> before;  // numbers set and shown before the action
        bool click;                           // a button, else typing into the edit
        int id;
        const char16_t* typed;
        // The edit to read back, which in this table is the edit typed into or the one next to the
        // pressed button.
        int shownId;
        const char16_t* shown;  // the edit's text afterwards
        V expected;
    };
    // The step buttons report through SendMosaicWindow, typing an edge through
    // UpdateMosaicWindowGeometry. Steps clamp at the ends: 5 - 10 gives 0 and 9995 + 10 gives
    // 9999. Typed edges keep the window at least 1 wide and high: Left stops at 9998 below a Right
    // of 9999, and Right stops at 1 above a Left of 0. The total cannot fall below the position (2
    // typed with position 3 gives 3), and the position stays within 1 and the total. Width and
    // height stay within 1 and 10000.
    const Case cases[] = {
        {"-10 on a left edge of 5", [](Mosaic& m) { m.m_nLeft = 5; }, true, Mosaic::IDC_LEFT_MINUS, nullptr,
         Mosaic::IDC_LEFT, u"0", V{"SendMosaicWindow(0,0,9999,9999)"}},
        {"+10 on a bottom of 9995", [](Mosaic& m) { m.m_nBottom = 9995; }, true, Mosaic::IDC_BOTTOM_PLUS, nullptr,
         Mosaic::IDC_BOTTOM, u"9999", V{"SendMosaicWindow(0,0,9999,9999)"}},
        {"+10 on top", [](Mosaic& m) { m.m_nTop = 100; }, true, Mosaic::IDC_TOP_PLUS, nullptr, Mosaic::IDC_TOP,
         u"110", V{"SendMosaicWindow(0,110,9999,9999)"}},
        {"-10 on right", [](Mosaic&) {}, true, Mosaic::IDC_RIGHT_MINUS, nullptr, Mosaic::IDC_RIGHT, u"9989",
         V{"SendMosaicWindow(0,0,9989,9999)"}},
        {"12000 into Left", [](Mosaic&) {}, false, Mosaic::IDC_LEFT, u"12000", Mosaic::IDC_LEFT, u"9998",
         V{"UpdateMosaicWindowGeometry(9998,0,9999,9999)"}},
        {"12000 into Top", [](Mosaic&) {}, false, Mosaic::IDC_TOP, u"12000", Mosaic::IDC_TOP, u"9998",
         V{"UpdateMosaicWindowGeometry(0,9998,9999,9999)"}},
        {"0 into Right", [](Mosaic&) {}, false, Mosaic::IDC_RIGHT, u"0", Mosaic::IDC_RIGHT, u"1",
         V{"UpdateMosaicWindowGeometry(0,0,1,9999)"}},
        {"12000 into Bottom", [](Mosaic&) {}, false, Mosaic::IDC_BOTTOM, u"12000", Mosaic::IDC_BOTTOM, u"9999",
         V{"UpdateMosaicWindowGeometry(0,0,9999,9999)"}},
        {"500 into Right", [](Mosaic&) {}, false, Mosaic::IDC_RIGHT, u"500", Mosaic::IDC_RIGHT, u"500",
         V{"UpdateMosaicWindowGeometry(0,0,500,9999)"}},
        {"total below the position", [](Mosaic& m) { m.m_nTotal = m.m_nPosition = 3; }, false, Mosaic::IDC_TOTAL,
         u"2", Mosaic::IDC_TOTAL, u"3", V{"OnMosaicTotalChanged 3"}},
        {"total 0", [](Mosaic&) {}, false, Mosaic::IDC_TOTAL, u"0", Mosaic::IDC_TOTAL, u"1",
         V{"OnMosaicTotalChanged 1"}},
        {"total raised", [](Mosaic&) {}, false, Mosaic::IDC_TOTAL, u"4", Mosaic::IDC_TOTAL, u"4",
         V{"OnMosaicTotalChanged 4"}},
        {"position above the total", [](Mosaic& m) { m.m_nTotal = m.m_nPosition = 3; }, false, Mosaic::IDC_POSITION,
         u"5", Mosaic::IDC_POSITION, u"3", V{"OnMosaicPositionChanged 3"}},
        {"position 0", [](Mosaic& m) { m.m_nTotal = 3; }, false, Mosaic::IDC_POSITION, u"0", Mosaic::IDC_POSITION,
         u"1", V{"OnMosaicPositionChanged 1"}},
        {"ID", [](Mosaic&) {}, false, Mosaic::IDC_ID, u"17", Mosaic::IDC_ID, u"17", V{"ApplyMosaicId 17"}},
        {"width 0", [](Mosaic&) {}, false, Mosaic::IDC_SCREEN_WIDTH, u"0", Mosaic::IDC_SCREEN_WIDTH, u"1",
         V{"SetMosaicCanvasSize 1x10000"}},
        {"width 20000", [](Mosaic&) {}, false, Mosaic::IDC_SCREEN_WIDTH, u"20000", Mosaic::IDC_SCREEN_WIDTH,
         u"10000", V{"SetMosaicCanvasSize 10000x10000"}},
        {"height 1080", [](Mosaic&) {}, false, Mosaic::IDC_SCREEN_HEIGHT, u"1080", Mosaic::IDC_SCREEN_HEIGHT,
         u"1080", V{"SetMosaicCanvasSize 10000x1080"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Host host;
        V calls;
        AvRecorder panel("RX", &calls);
        Mosaic dlg;
        // Set before the dialog knows the panel, because the recorder reads the dialog's numbers
        // as soon as it is called.
        panel.mosaic = &dlg;
        ASSERT_TRUE(dlg.Create(Mosaic::IDD, &host.parent));
        // Created showing its starting numbers, before any panel is set.
        EXPECT_EQ(dlg.GetDlgItemText(Mosaic::IDC_TOTAL), u"1");
        EXPECT_EQ(dlg.GetDlgItemText(Mosaic::IDC_RIGHT), u"9999");
        EXPECT_EQ(dlg.GetDlgItemText(Mosaic::IDC_SCREEN_HEIGHT), u"10000");
        ASSERT_TRUE(dlg.SetOwner(O::NX470RX, &panel));
        // Runs after Create, whose starting numbers have just been checked, so the case's numbers
        // are not lost to that setup.
        c.before(dlg);
        // Brings the edits in line with the members, so that the action starts from the case's
        // numbers both on screen and in the dialog.
        dlg.WriteEdits();
        // Setting an edit's text can raise the same change event as typing does. This check holds
        // the dialog to telling the two apart, or filling it would send commands to the unit.
        EXPECT_TRUE(calls.empty()) << "writing the numbers calls nothing";
        if (c.click)
            ASSERT_TRUE(dlg.ClickItem(c.id));
        else
            ASSERT_TRUE(dlg.TypeItemText(c.id, c.typed));
        EXPECT_EQ(dlg.GetDlgItemText(c.shownId), CString(c.shown));
        // Cuts three characters, which fits the two-letter recorder name and its colon; a longer
        // name would leave part of the prefix behind.
        for (std::string& call : calls)
            call.erase(0, 3);  // "RX:"
        EXPECT_EQ(calls, c.expected);
    }
}

TEST(AvoipSubDialogs, AnEmptiedMosaicEditIsPromptedAndTheNumbersHeldAreUsed)
{
    Host host;
    V calls;
    AvRecorder panel("RX", &calls);
    Mosaic dlg;
    panel.mosaic = &dlg;
    ASSERT_TRUE(dlg.Create(Mosaic::IDD, &host.parent));
    ASSERT_TRUE(dlg.SetOwner(O::NX470RX, &panel));
    // A value other than the starting 0, so that the last check can tell the number held from a
    // reset one.
    dlg.m_nLeft = 40;
    dlg.WriteEdits();
    zvtest::ScriptedPrompts prompts;
    // Queued before the edit is emptied, because the prompt comes up within TypeItemText.
    prompts.Answer(IDOK);
    ASSERT_TRUE(dlg.TypeItemText(Mosaic::IDC_LEFT, u""));
    ASSERT_EQ(prompts.Prompts().size(), 1u);
    EXPECT_EQ(prompts.Prompts()[0].text, u"Enter an integer.");
    // The panel is still called once after the prompt, with the 40 held before. The EDID dialog
    // differs: there an emptied edit sends nothing.
    EXPECT_EQ(calls, V{"RX:UpdateMosaicWindowGeometry(40,0,9999,9999)"});
}

TEST(AvoipSubDialogs, EdidCopyGoesToEveryEncoderPanelFromDecoderOne)
{
    Host host;
    V calls;
    AvRecorder tx470("NX470TX", &calls), tx370("NX370TX", &calls);
    CZVNX470EDIDTaskPanelDlg dlg;
    // Set before Create to show that creating the dialog puts both numbers back to 0; a leftover 7
    // must not be offered as the decoder.
    dlg.m_nDecoder = 7;
    dlg.m_nIndex = 3;
    ASSERT_TRUE(dlg.Create(CZVNX470EDIDTaskPanelDlg::IDD, &host.parent));
    EXPECT_EQ(dlg.m_nIndex, 0);
    EXPECT_EQ(dlg.GetDlgItemText(CZVNX470EDIDTaskPanelDlg::IDC_DECODER), u"0");
    // The NX370 panel is set first, yet the expected calls below have NX470 first: the dialog's
    // own order counts, not the order of setting.
    ASSERT_TRUE(dlg.SetOwner(O::NX370TX, &tx370));
    ASSERT_TRUE(dlg.SetOwner(O::NX470TX, &tx470));

    ASSERT_TRUE(dlg.ClickItem(CZVNX470EDIDTaskPanelDlg::IDC_APPLY));
    EXPECT_TRUE(calls.empty()) << "decoder 0 sends nothing";

    // Typing alone sends nothing; the number goes out with the press of Apply, together with index
    // 0 as Create left it.
    ASSERT_TRUE(dlg.TypeItemText(CZVNX470EDIDTaskPanelDlg::IDC_DECODER, u"12"));
    ASSERT_TRUE(dlg.ClickItem(CZVNX470EDIDTaskPanelDlg::IDC_APPLY));
    // Both panels are called, unlike the video/audio dialog, which stops at the first one set. The
    // parentheses around the list are needed because the macro would otherwise split its arguments
    // at the comma between the strings.
    EXPECT_EQ(calls, (V{"NX470TX:ApplyEdidCopy 0,12", "NX370TX:ApplyEdidCopy 0,12"}));

    // An emptied edit is prompted for and sends nothing: the number held is
    // not sent again in its place.
    calls.clear();
    dlg.SetOwner(O::NX370TX, nullptr);
    // Emptied before the scripted prompts exist, since this edit is not checked while typing. The
    // one prompt counted below comes from the press of Apply.
    ASSERT_TRUE(dlg.TypeItemText(CZVNX470EDIDTaskPanelDlg::IDC_DECODER, u""));
    zvtest::ScriptedPrompts prompts;
    prompts.Answer(IDOK);
    ASSERT_TRUE(dlg.ClickItem(CZVNX470EDIDTaskPanelDlg::IDC_APPLY));
    EXPECT_EQ(prompts.Prompts().size(), 1u);
    EXPECT_TRUE(calls.empty());
    // The refused text leaves the member at the last good number, and still nothing is sent.
    EXPECT_EQ(dlg.m_nDecoder, 12);
}
