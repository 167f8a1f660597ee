// The multiviewer and video-wall processor sub-dialogs and the names
// sub-dialogs: what each hands to which hosting panel, and the names, positions
// and bezels they refuse, cut or clamp before any panel sees them.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/confirmprompts.h"
#include "platform/qt/ccolordialog.h"
#include "platform/qt/xtpcolorpicker.h"
#include "tests/support/scriptedprompts.h"
#include "tests/support/subdialogrecorder.h"
#include "ui/qdr4x4taskpaneldlgs.h"

using O = TaskPanelOwner;
using V = std::vector<std::string>;
using Osd = CQDR4x4InputsTaskPanelDlg;
using Wall = CHV4x4ProKVideoWallTaskPanelDlg;

namespace {

// One recorder plays all the roles a sub-dialog can call. Each call becomes one log line that
// starts with the panel's name, so the expected strings show both who was told and with which
// numbers.
struct Panel : zvtest::RecordingOwner, CModelInputEdidOwner, CModelIoNamesOwner, CModelOutputsOwner {
    using RecordingOwner::RecordingOwner;
    void OnInputEdidSelected(int i, int n, int item) override { Log("Edid", i, n, item); }
    void SendIoNames4x4(const std::array<CString, 4>& in, const std::array<CString, 4>& out) override
    {
        Log("Names4", in, out);
    }
    void SendIoNames8x8(const std::array<CString, 8>& in, const std::array<CString, 8>& out) override
    {
        Log("Names8", in, out);
    }
    void OnOsdSelected(int i, int n, int v) override { Log("Osd", i, n, v); }
    void OnOsdSizeSelected(int i, int n, int v) override { Log("OsdSize", i, n, v); }
    void OnOsdPositionXChanged(int i, int n, int v) override { Log("X", i, n, v); }
    void OnOsdPositionYChanged(int i, int n, int v) override { Log("Y", i, n, v); }
    void OnPatternTypeSelected(int i, int n, int v) override { Log("Pattern", i, n, v); }
    void OnVideoFormatSelected(int i, int n, int v) override { Log("Format", i, n, v); }
    void OnSerialIrSelected(int i, int n, int v) override { Log("SerialIr", i, n, v); }
    void OnNoSignalMessageSelected(int i, int n, int v) override { Log("NoSignal", i, n, v); }
    void OnPanelFlipClicked(int i, int n, int v) override { Log("Flip", i, n, v); }
    // The apply call carries no bezel values, so the panel reads them from the sub-dialog at that
    // moment. One sample per side, each from a different output, also shows up a mix-up of sides
    // or outputs.
    void OnBezelApply(int i) override
    {
        Log("Bezel", i);
        if (wall)
            Log("values", wall->m_nLeft[0], wall->m_nTop[1], wall->m_nRight[2], wall->m_nBottom[3]);
    }
    // Being asked is logged as well as being told, so the tests can check the order of the
    // questions. Entries 0 to 3 are inputs and 4 to 7 outputs; outside 0 to 7 the answer is an
    // empty name.
    CString GetIoName(int entry) override
    {
        Log("GetName", entry);
        return entry >= 0 && entry < 8 ? names[entry] : CString();
    }
    void SendIoName(int entry, const CString& name) override { Log("Name", entry, name); }
    // Stays null except in the bezel test, so the "values" line appears in the log only there.
    const Wall* wall = nullptr;
    std::array<CString, 8> names;
};

// The three panels write to the same log, which makes the order between panels part of what a test
// compares.
struct Panels {
    V log;
    Panel qdr{"QDR", &log}, hv{"HV", &log}, fz{"FZ2", &log};
    Panel* Of(O o) { return o == O::QDR4x4 ? &qdr : o == O::HV4x4ProK ? &hv : &fz; }
};

}  // namespace

TEST(Qdr4x4SubDialogs, TemplatesHoldTheirControlsAndLists)
{
    // The template id is a field of its own because one class can serve two templates: the OSD
    // sub-dialog is created from 1739 and from 1752.
    struct Case {
        const char* what;
        std::function<COwnedTaskPanelDlg*()> make;
        UINT idd;
        std::vector<std::pair<int, const char16_t*>> texts;  // id, caption
        // Only the leading items are compared here; the full length of a list is checked through
        // the counts.
        std::vector<std::pair<int, std::vector<const char16_t*>>> lists;  // id, some first items
        std::vector<std::pair<int, int>> counts;                          // id, item count
    };
    auto osd = [] { return new Osd; };
    const Case cases[] = {
        {"EDID", [] { return new CQDR4x4DEDIDTaskPanelDlg; }, 1738, {},
         {{1471, {u"Copy HDMI Output 1", u"Copy HDMI Output 2"}}},
         {{1471, 16}, {1474, 16}}},
        {"four names", [] { return new CQDR4x4NamesTaskPanel2Dlg; }, 1743,
         {{1082, u"Input 1:"}, {1089, u"Output 4:"}, {3023, u"Update Names"}}, {}, {}},
        {"one name", [] { return new CQDR4x4NamesTaskPanelDlg; }, 1742,
         {{1082, u"Input/Output:"}, {1083, u"Name:"}, {3023, u"Update Name"}}, {}, {{3043, 0}}},
        {"sixteen names", [] { return new CFZ8x8GNamesTaskPanelDlg; }, 1754,
         {{1089, u"Input 8:"}, {1097, u"Output 8:"}, {3023, u"Update Names"}}, {}, {}},
        {"OSD of the multiviewer", osd, 1739, {{3040, u"Input 1"}, {3053, u"Input Name"}, {4145, u"X:"}},
         {{3009, {u"Small", u"Medium", u"Large"}}, {3016, {u"Off", u"On"}}}, {{3012, 3}, {3013, 2}}},
        {"OSD of the video wall", osd, 1752, {{3043, u"Output 4"}, {3050, u"Output Name"}}, {}, {}},
        {"outputs", [] { return new CQDR4x4OutputsTaskPanelDlg; }, 1740, {{4147, u"Serial IR:"}},
         {{4230, {u"OFF", u"Black Screen", u"H. Gray Bars"}}, {4245, {u"4K@30", u"1080p@60", u"720p@60"}},
          {4237, {u"In", u"Out"}}, {4249, {u"OFF", u"ON"}}},
         {{4233, 10}}},
        {"video wall", [] { return new Wall; }, 1751,
         {{3040, u"Panel Flip"}, {3041, u"Bezel Adjust"}, {3068, u"Default"}, {3069, u"Apply"}, {3057, u"On"},
          {3056, u"Off"}},
         {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zvtest::SubDialogHost host;
        // The factory returns a raw new object, and the unique_ptr takes it over at once so that a
        // failed assertion, which returns early, still frees it.
        std::unique_ptr<COwnedTaskPanelDlg> dlg(c.make());
        ASSERT_TRUE(dlg->Create(c.idd, &host.parent));
        EXPECT_EQ(dlg->Template().cx, 134);
        for (const auto& [id, text] : c.texts)
            EXPECT_EQ(dlg->GetDlgItemText(id), CString(text)) << id;
        for (const auto& [id, items] : c.lists) {
            for (size_t i = 0; i < items.size(); ++i)
                EXPECT_EQ(dlg->ItemGetText(id, int(i)), CString(items[i])) << id;
            // Each list named in the table must also start on its first item. The entry list of
            // the single-name sub-dialog is left out of this check, since it is empty until
            // SetEntries fills it.
            EXPECT_EQ(dlg->ItemGetCurSel(id), 0) << id;
        }
        for (const auto& [id, count] : c.counts)
            EXPECT_EQ(dlg->ItemGetCount(id), count) << id;
    }
    zvtest::SubDialogHost host;
    CQDR4x4DEDIDTaskPanelDlg edid;
    ASSERT_TRUE(edid.Create(edid.IDD, &host.parent));
    // Item numbers are what the panels receive, so the positions matter as much as the texts. The
    // defaults sit at their number plus 7: "Default 05" at item 12 and "Default 08" at item 15.
    EXPECT_EQ(edid.ItemGetText(1472, 7), u"Copy VIZoVO Output 4");
    EXPECT_EQ(edid.ItemGetText(1472, 12), u"Default 05 4K PCM");
    EXPECT_EQ(edid.ItemGetText(1472, 15), u"Default 08 DVI 1080P");
}

TEST(Qdr4x4SubDialogs, ChoicesReachEveryHostingPanelThatHasThem)
{
    struct Case {
        const char* what;
        std::function<COwnedTaskPanelDlg*()> make;
        UINT idd;
        std::vector<O> owners;
        zvtest::SubDialogAction act;
        V expected;
    };
    const auto choose = zvtest::Choose;
    const auto click = zvtest::Click;
    auto edid = [] { return new CQDR4x4DEDIDTaskPanelDlg; };
    auto osd = [] { return new Osd; };
    auto outputs = [] { return new CQDR4x4OutputsTaskPanelDlg; };
    auto wall = [] { return new Wall; };
    // The video wall is listed first on purpose of the check: the expected logs still have the
    // multiviewer first, so the order of telling does not follow the order in which the owners are
    // listed.
    const std::vector<O> both = {O::HV4x4ProK, O::QDR4x4};
    // The middle number is the input or output counted from 1. The last is the bare item for EDID,
    // OSD, pattern and no-signal, but item + 1 for OSD size, format and serial IR: "Large" is item
    // 2 and arrives as 3, "Out" is item 1 and arrives as 2.
    const Case cases[] = {
        // "Default 05 4K PCM" of input 2 is item 12; the multiviewer hears first.
        {"EDID of input 2", edid, 1738, both, choose(1472, 12), V{"QDR:Edid 0,2,12", "HV:Edid 0,2,12"}},
        {"EDID, video wall alone", edid, 1738, {O::HV4x4ProK}, choose(1474, 0), V{"HV:Edid 0,4,0"}},
        {"OSD on of input 3", osd, 1739, both, choose(3015, 1), V{"QDR:Osd 0,3,1", "HV:Osd 0,3,1"}},
        {"OSD size Large is 3", osd, 1752, {O::HV4x4ProK}, choose(3009, 2), V{"HV:OsdSize 0,1,3"}},
        {"pattern Grid", outputs, 1740, both, choose(4231, 9), V{"QDR:Pattern 0,2,9", "HV:Pattern 0,2,9"}},
        {"format 720p is 3", outputs, 1740, {O::QDR4x4}, choose(4245, 2), V{"QDR:Format 0,4,3"}},
        {"serial IR Out is 2", outputs, 1740, {O::HV4x4ProK}, choose(4234, 1), V{"HV:SerialIr 0,1,2"}},
        // The no-signal message is the multiviewer's alone.
        {"no-signal of output 3", outputs, 1740, both, choose(4248, 1), V{"QDR:NoSignal 0,3,1"}},
        {"no-signal, video wall only", outputs, 1740, {O::HV4x4ProK}, choose(4248, 1), V{}},
        {"flip on of output 4", wall, 1751, {O::HV4x4ProK}, click(3057), V{"HV:Flip 0,4,1"}},
        {"flip off of output 2", wall, 1751, {O::HV4x4ProK}, click(3049), V{"HV:Flip 0,2,0"}},
        {"bezel apply", wall, 1751, {O::HV4x4ProK}, click(3069), V{"HV:Bezel 0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zvtest::SubDialogHost host;
        Panels panels;
        std::unique_ptr<COwnedTaskPanelDlg> dlg(c.make());
        ASSERT_TRUE(dlg->Create(c.idd, &host.parent));
        std::vector<std::pair<O, SubDialogRoles>> owners;
        // The owners keep the order of the case, and each panel is handed over as the set of roles
        // it implements, not as its concrete type.
        for (O o : c.owners)
            owners.emplace_back(o, SubDialogRolesOf(*panels.Of(o)));
        zvtest::ExpectForwarded(*dlg, owners, c.act, panels.log, c.expected);
    }
    // A hosting panel without the role of the sub-dialog's calls is passed
    // over; the others are still told.
    {
        zvtest::SubDialogHost host;
        Panels panels;
        std::unique_ptr<COwnedTaskPanelDlg> dlg(outputs());
        ASSERT_TRUE(dlg->Create(1740, &host.parent));
        // With an empty set of roles the multiviewer cannot take the pattern call. The expected
        // log holds the video wall's line alone, so one owner without the role must not end the
        // round.
        const SubDialogRoles none;  // a panel that takes no role
        zvtest::ExpectForwarded(*dlg, {{O::QDR4x4, none}, {O::HV4x4ProK, SubDialogRolesOf(*panels.Of(O::HV4x4ProK))}},
                                choose(4231, 9), panels.log, V{"HV:Pattern 0,2,9"});
    }
    // The video-wall sub-dialog does not accept the multiviewer as an owner, and SetOwner says so
    // by returning false. The panel gets a null log because no call is expected to reach it.
    Wall w;
    Panel other("x", nullptr);
    EXPECT_FALSE(w.SetOwner(O::QDR4x4, &other));
}

TEST(Qdr4x4SubDialogs, NamesAreCutTo16AndAnEmptyOneStopsTheUpdate)
{
    zvtest::SubDialogHost host;
    Panels panels;
    CQDR4x4NamesTaskPanel2Dlg dlg;
    ASSERT_TRUE(dlg.Create(dlg.IDD, &host.parent));
    dlg.SetOwner(O::HV4x4ProK, &panels.hv);
    dlg.SetOwner(O::QDR4x4, &panels.qdr);
    // The eight names run inputs first, then outputs, and fill the edits from 3048 on: entry 1
    // goes to 3049 and entry 7, output 4, to 3055.
    dlg.SetNames({u"A1", u"A2", u"A3", u"A4", u"B1", u"B2", u"B3", u"B4"});
    EXPECT_EQ(dlg.GetDlgItemText(3055), u"B4");

    // Twenty letters go in and the first sixteen stay, A to P. The cut must show both in the edit
    // and in the member, because the edit is what the user sees and the member what the class
    // holds.
    ASSERT_TRUE(dlg.TypeItemText(3049, u"ABCDEFGHIJKLMNOPQRST"));
    EXPECT_EQ(dlg.GetDlgItemText(3049), u"ABCDEFGHIJKLMNOP");
    EXPECT_EQ(dlg.m_strInput[1], u"ABCDEFGHIJKLMNOP");

    // Input 3 empty (and output 1 too): the input is named, nothing is sent.
    ASSERT_TRUE(dlg.TypeItemText(3050, u""));
    ASSERT_TRUE(dlg.TypeItemText(3052, u""));
    {
        zvtest::ScriptedPrompts prompts;
        // The answer has to be queued before the click, since the prompt opens and is answered
        // inside the click itself.
        prompts.Answer(IDOK);
        ASSERT_TRUE(dlg.ClickItem(dlg.IDC_UPDATE));
        ASSERT_EQ(prompts.Prompts().size(), 1u);
        EXPECT_EQ(prompts.Prompts()[0].text, u"Please, Enter the Input 3 Name.");
    }
    // Filling input 3 lets the next click get as far as output 1. Inputs are checked before
    // outputs, and the check stops at the first empty name, so a click gives one prompt even with
    // two names missing.
    ASSERT_TRUE(dlg.TypeItemText(3050, u"A3"));
    {
        zvtest::ScriptedPrompts prompts;
        prompts.Answer(IDOK);
        ASSERT_TRUE(dlg.ClickItem(dlg.IDC_UPDATE));
        ASSERT_EQ(prompts.Prompts().size(), 1u);
        EXPECT_EQ(prompts.Prompts()[0].text, u"Please, Enter the Output 1 Name.");
    }
    EXPECT_TRUE(panels.log.empty());
    EXPECT_EQ(dlg.GetDlgItemText(3048), u"A1") << "the names stay in the edits";

    ASSERT_TRUE(dlg.TypeItemText(3052, u"B1"));
    ASSERT_TRUE(dlg.ClickItem(dlg.IDC_UPDATE));
    // Both panels get the same two arrays, with the cut name in place of the twenty letters. The
    // multiviewer is told first although the video wall was set first.
    EXPECT_EQ(panels.log, (V{"QDR:Names4 A1|ABCDEFGHIJKLMNOP|A3|A4,B1|B2|B3|B4",
                             "HV:Names4 A1|ABCDEFGHIJKLMNOP|A3|A4,B1|B2|B3|B4"}));

    // A name that would end the unit's command early is refused before any panel sees it.
    panels.log.clear();
    ASSERT_TRUE(dlg.TypeItemText(3053, u"B>2"));
    zvtest::ScriptedPrompts prompts;
    prompts.Answer(IDOK);
    ASSERT_TRUE(dlg.ClickItem(dlg.IDC_UPDATE));
    ASSERT_EQ(prompts.Prompts().size(), 1u);
    // A result of 0 from Find means the message begins with this text; the rest of its wording is
    // left open. Here the character refused is ">", and the prompt names the port it was typed
    // for.
    EXPECT_EQ(prompts.Prompts()[0].text.Find(u"The Output 2 Name contains a line break"), 0);
    EXPECT_TRUE(panels.log.empty());
}

TEST(Qdr4x4SubDialogs, SixteenNamesCheckOnlyTheModelsPorts)
{
    zvtest::SubDialogHost host;
    Panels panels;
    CFZ8x8GNamesTaskPanelDlg dlg;
    ASSERT_TRUE(dlg.Create(dlg.IDD, &host.parent));
    ASSERT_TRUE(dlg.SetOwner(O::FZ8x8G_2, &panels.fz));
    // The array always has room for eight inputs at 0 to 7 and eight outputs at 8 to 15, so output
    // 1 is at index 8 whatever the model. Only the first four of each are filled here.
    std::array<CString, 16> names;
    for (int i = 0; i < 4; ++i) {
        names[i] = CString::Formatted(u"in%d", i + 1);
        names[8 + i] = CString::Formatted(u"out%d", i + 1);
    }
    dlg.SetNames(names);

    // The 4x4 switcher: inputs and outputs 5..8 are hidden and may stay empty.
    dlg.SetModel(0);
    // Edit 3052 is input 5 in this sub-dialog and 3063 is output 8, the first and the last of the
    // edits that the smaller model does without.
    EXPECT_FALSE(dlg.IsItemVisible(3052));
    EXPECT_FALSE(dlg.IsItemVisible(3063));
    EXPECT_TRUE(dlg.IsItemVisible(1086)) << "the labels stay";
    ASSERT_TRUE(dlg.ClickItem(dlg.IDC_UPDATE));
    // The panel still receives two arrays of eight. The unused ports arrive as empty strings,
    // hence the run of separators after in4 and out4, and they raise no prompt.
    EXPECT_EQ(panels.log, V{"FZ2:Names8 in1|in2|in3|in4||||,out1|out2|out3|out4||||"});

    // The 8x8 one: an empty input 5 stops it first, then input 6 once 5 is named.
    panels.log.clear();
    // Changing the model brings the hidden edits back and widens the check to all eight ports, so
    // the names that were accepted a moment ago are no longer enough.
    dlg.SetModel(1);
    EXPECT_TRUE(dlg.IsItemVisible(3052));
    ASSERT_TRUE(dlg.TypeItemText(3052, u"in5"));
    zvtest::ScriptedPrompts prompts;
    prompts.Answer(IDOK);
    ASSERT_TRUE(dlg.ClickItem(dlg.IDC_UPDATE));
    ASSERT_EQ(prompts.Prompts().size(), 1u);
    EXPECT_EQ(prompts.Prompts()[0].text, u"Please, Enter the Input 6 Name.");
    EXPECT_TRUE(panels.log.empty());
}

TEST(Qdr4x4SubDialogs, OsdPositionsStepAndClampWithinTheScreen)
{
    // The control acted on and the edit that shows the result are separate ids, because a step
    // button changes an edit other than itself. For a typed value the two are the same.
    struct Case {
        const char* what;
        int startX, startY;
        bool click;
        int id;
        const char16_t* typed;
        int shownId;
        const char16_t* shown;
        V expected;
    };
    // A button steps by 10 and the result is held within 1 to 3839 for X and 1 to 2059 for Y: 5 -
    // 10 = -5 becomes 1, 3835 + 10 = 3845 becomes 3839, and 2055 + 10 = 2065 becomes 2059. The
    // panel gets the clamped number, never the raw one.
    const Case cases[] = {
        {"X < on 5 gives 1", 5, 1, true, 3023, nullptr, 4180, u"1", V{"QDR:X 0,1,1"}},
        {"X < on 200", 200, 1, true, 3025, nullptr, 4181, u"190", V{"QDR:X 0,2,190"}},
        {"X > on 3835 gives 3839", 3835, 1, true, 1008, nullptr, 4182, u"3839", V{"QDR:X 0,3,3839"}},
        {"Y > on 2055 gives 2059", 1, 2055, true, 1011, nullptr, 4191, u"2059", V{"QDR:Y 0,4,2059"}},
        {"Y < on 11 gives 1", 1, 11, true, 3024, nullptr, 4188, u"1", V{"QDR:Y 0,1,1"}},
        {"5000 typed into X", 1, 1, false, 4180, u"5000", 4180, u"3839", V{"QDR:X 0,1,3839"}},
        {"0 typed into X", 1, 1, false, 4181, u"0", 4181, u"1", V{"QDR:X 0,2,1"}},
        {"3000 typed into Y", 1, 1, false, 4189, u"3000", 4189, u"2059", V{"QDR:Y 0,2,2059"}},
        {"700 typed into Y", 1, 1, false, 4190, u"700", 4190, u"700", V{"QDR:Y 0,3,700"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zvtest::SubDialogHost host;
        Panels panels;
        Osd dlg;
        ASSERT_TRUE(dlg.Create(Osd::IDD, &host.parent));
        EXPECT_EQ(dlg.GetDlgItemText(4183), u"1") << "positions start at 1";
        ASSERT_TRUE(dlg.SetOwner(O::QDR4x4, &panels.qdr));
        // All four inputs get the same start value, so a case need not say which index its button
        // belongs to. The expected line still proves that just one input is reported.
        dlg.m_nX.fill(c.startX);
        dlg.m_nY.fill(c.startY);
        // The members do not reach the edits by themselves; WritePositions puts them there. It
        // must not report to the panel, or showing a stored position would send it out again.
        dlg.WritePositions();
        EXPECT_TRUE(panels.log.empty()) << "showing the positions reports nothing";
        if (c.click) {
            ASSERT_TRUE(dlg.ClickItem(c.id));
        } else {
            ASSERT_TRUE(dlg.TypeItemText(c.id, c.typed));
            EXPECT_TRUE(panels.log.empty()) << "nothing is taken while typing";
            // Typing alone leaves the value pending, so that half-typed numbers are not clamped or
            // sent. Losing the focus is the point where the text is read, clamped, shown again and
            // reported.
            dlg.SendNotify(c.id, EN_KILLFOCUS);
        }
        EXPECT_EQ(dlg.GetDlgItemText(c.shownId), CString(c.shown));
        EXPECT_EQ(panels.log, c.expected);
    }
}

TEST(Qdr4x4SubDialogs, AnOsdPositionWithoutANumberIsPromptedForWhenLeft)
{
    zvtest::SubDialogHost host;
    Panels panels;
    Osd dlg;
    ASSERT_TRUE(dlg.Create(Osd::IDD, &host.parent));
    ASSERT_TRUE(dlg.SetOwner(O::QDR4x4, &panels.qdr));
    // Index 1 is input 2, whose X edit is 4181. The value 250 differs from the starting 1, so the
    // check below can tell a restored value from a reset one.
    dlg.m_nX[1] = 250;
    dlg.WritePositions();
    zvtest::ScriptedPrompts prompts;
    ASSERT_TRUE(dlg.TypeItemText(4181, u""));  // emptied to type a new number
    // Two edits are now empty but only 4181 is left. Exactly one prompt may follow, so leaving an
    // edit must not read or complain about the others.
    ASSERT_TRUE(dlg.TypeItemText(4183, u""));  // another edit emptied meanwhile
    EXPECT_TRUE(prompts.Prompts().empty()) << "no prompt while typing";
    prompts.Answer(IDOK);
    dlg.SendNotify(4181, EN_KILLFOCUS);
    ASSERT_EQ(prompts.Prompts().size(), 1u);
    EXPECT_EQ(prompts.Prompts()[0].text, u"Enter an integer.");
    EXPECT_EQ(dlg.GetDlgItemText(4181), u"250") << "the value held is shown again";
    // The panel is told even though the number did not change: the held 250 is reported again
    // after the prompt.
    EXPECT_EQ(panels.log, V{"QDR:X 0,2,250"});
}

TEST(Qdr4x4SubDialogs, BezelsAreClampedAndSentOnlyOnApplyOrConfirmedDefault)
{
    zvtest::SubDialogHost host;
    Panels panels;
    Wall dlg;
    // The panel reads the bezels through this pointer when Apply reaches it; without it the log
    // would hold the call but no values.
    panels.hv.wall = &dlg;
    ASSERT_TRUE(dlg.Create(Wall::IDD, &host.parent));
    ASSERT_TRUE(dlg.SetOwner(O::HV4x4ProK, &panels.hv));
    EXPECT_EQ(dlg.GetDlgItemText(3046), u"0");
    EXPECT_EQ(dlg.GetCheckedRadioButton(3044, 3045), 3044) << "flips start off";

    zvtest::ScriptedPrompts prompts;
    ASSERT_TRUE(dlg.TypeItemText(3046, u""));  // emptied to type a new number: no prompt
    // The edit accepts 150 as typed. The upper limit of 99 is applied only once the edit loses the
    // focus.
    ASSERT_TRUE(dlg.TypeItemText(3046, u"150"));  // left of output 1
    EXPECT_EQ(dlg.GetDlgItemText(3046), u"150") << "taken when the edit is left";
    dlg.SendNotify(3046, EN_KILLFOCUS);
    EXPECT_EQ(dlg.GetDlgItemText(3046), u"99");
    // An edit left empty prompts and goes back to the value held, 0 for this output. The earlier
    // emptying of 3046 raised no prompt because a number followed before the edit was left.
    ASSERT_TRUE(dlg.TypeItemText(3047, u""));  // left of output 2, emptied and left
    prompts.Answer(IDOK);
    dlg.SendNotify(3047, EN_KILLFOCUS);
    EXPECT_EQ(dlg.GetDlgItemText(3047), u"0");
    ASSERT_EQ(prompts.Prompts().size(), 1u);
    EXPECT_EQ(prompts.Prompts()[0].text, u"Enter an integer.");
    // No EN_KILLFOCUS is sent for these three edits, yet the Apply below must deliver 12, 7 and
    // 98. Applying therefore may not depend on the user leaving each edit first.
    ASSERT_TRUE(dlg.TypeItemText(3059, u"12"));  // top of output 2
    ASSERT_TRUE(dlg.TypeItemText(3066, u"7"));   // right of output 3
    ASSERT_TRUE(dlg.TypeItemText(3063, u"98"));  // bottom of output 4
    EXPECT_TRUE(panels.log.empty()) << "nothing is sent while typing";

    // "Default" then "Cancel" keeps every value.
    prompts.AnswerDialog(IDD_IS_DEFAULT_BEZEL, IDCANCEL);
    ASSERT_TRUE(dlg.ClickItem(Wall::IDC_DEFAULT));
    EXPECT_TRUE(panels.log.empty());
    EXPECT_EQ(dlg.GetDlgItemText(3059), u"12");

    ASSERT_TRUE(dlg.ClickItem(Wall::IDC_APPLY));
    // One apply call gives two lines: the call itself and the samples, which are left of output 1,
    // top of output 2, right of output 3 and bottom of output 4.
    EXPECT_EQ(panels.log, (V{"HV:Bezel 0", "HV:values 99,12,7,98"}));

    // "Default" then "Reset" zeroes all sixteen and sends them.
    panels.log.clear();
    // Confirming the reset also sends, without a further click on Apply, and the members are
    // already zero when the panel reads them. The edits must follow too, as the last check shows.
    prompts.AnswerDialog(IDD_IS_DEFAULT_BEZEL, IDOK);
    ASSERT_TRUE(dlg.ClickItem(Wall::IDC_DEFAULT));
    EXPECT_EQ(panels.log, (V{"HV:Bezel 0", "HV:values 0,0,0,0"}));
    EXPECT_EQ(dlg.GetDlgItemText(3063), u"0");
}

namespace {

// The digit in the four rectangle methods stands for a side, not for a source: 1 is start X, 2
// start Y, 3 end X and 4 end Y. The source is the second argument, and the log uses the side names
// to keep the two apart.
struct MvPanel : zvtest::RecordingOwner, CMultiviewOwner {
    using RecordingOwner::RecordingOwner;
    void OnMvAudioOutputClicked(int i, int v) override { Log("AudioOut", i, v); }
    void OnSavePreset(int i, int v) override { Log("Save", i, v); }
    void OnScreenModeSelected(int i, int v) override { Log("Mode", i, v); }
    void OnMvAudioInputSelected(int i, int v) override { Log("AudioIn", i, v); }
    void OnBorderLineSelected(int i, int v) override { Log("Border", i, v); }
    void OnSourcePrioritySelected(int i, int n, int v) override { Log("Priority", i, n, v); }
    void OnMvAudioDelayChanged(int i, int v) override { Log("Delay", i, v); }
    void OnSource1RectChanged(int i, int n, int v) override { Log("StartX", i, n, v); }
    void OnSource2RectChanged(int i, int n, int v) override { Log("StartY", i, n, v); }
    void OnSource3RectChanged(int i, int n, int v) override { Log("EndX", i, n, v); }
    void OnSource4RectChanged(int i, int n, int v) override { Log("EndY", i, n, v); }
    // A COLORREF keeps red in the lowest byte, so pure red is logged as 255.
    void OnBorderColorChanged(COLORREF c) override { Log("Color", unsigned(c)); }
};

}  // namespace

TEST(Qdr4x4SubDialogs, MultiviewHandsEachSettingToTheMultiviewer)
{
    using MV = CQDR4x4MultiviewTaskPanelDlg;
    zvtest::SubDialogHost host;
    V log;
    MvPanel panel("QDR", &log);
    MV dlg;
    ASSERT_TRUE(dlg.Create(MV::IDD, &host.parent));
    // A new sub-dialog holds a marker for "no colour chosen", and its windows span 0 to 1000 until
    // told otherwise.
    EXPECT_EQ(dlg.m_crBorder, MV::NO_COLOR);
    EXPECT_EQ(dlg.GetDlgItemText(4199), u"1000");
    EXPECT_EQ(dlg.GetDlgItemText(4176), u"0");
    EXPECT_EQ(dlg.ItemGetText(MV::IDC_BORDER_LINE, 1), u"1 Pixel");
    EXPECT_EQ(dlg.ItemGetText(MV::IDC_BORDER_LINE, 9), u"9 Pixels");
    EXPECT_EQ(dlg.ItemGetText(MV::IDC_PRESET, 8), u"MANUAL 4");
    ASSERT_TRUE(dlg.SetOwner(O::QDR4x4, &panel));

    ASSERT_TRUE(dlg.ClickItem(MV::IDC_AUDIO_OUTPUT));
    // The preset choice has no line of its own in the expected log. It is picked up by Save, which
    // reports item 5 as 6.
    ASSERT_TRUE(dlg.ChooseItem(MV::IDC_PRESET, 5));
    ASSERT_TRUE(dlg.ClickItem(MV::IDC_SAVE));
    ASSERT_TRUE(dlg.ChooseItem(MV::IDC_SCREEN_MODE, 0));
    ASSERT_TRUE(dlg.ChooseItem(MV::IDC_AUDIO_INPUT, 3));
    ASSERT_TRUE(dlg.ChooseItem(MV::IDC_BORDER_LINE, 2));
    // The third priority list is 4240, and its item 1 means rank 2, which gives "Priority 0,3,2".
    // The border line differs: its item is the width in pixels and goes out unchanged.
    ASSERT_TRUE(dlg.ChooseItem(4240, 1));
    ASSERT_TRUE(dlg.TypeItemText(MV::IDC_AUDIO_DELAY, u"40"));
    // These edits report as soon as the text changes, with no focus change needed, unlike the OSD
    // positions. The four ids touch each side once, for sources 2, 3, 4 and 1 in turn.
    ASSERT_TRUE(dlg.TypeItemText(4177, u"250"));
    ASSERT_TRUE(dlg.TypeItemText(4186, u"300"));
    ASSERT_TRUE(dlg.TypeItemText(4195, u"900"));
    ASSERT_TRUE(dlg.TypeItemText(4196, u"500"));
    dlg.OnBorderColorChosen(RGB(255, 0, 0));
    EXPECT_EQ(log, (V{"QDR:AudioOut 0,1", "QDR:Save 0,6", "QDR:Mode 0,1", "QDR:AudioIn 0,4", "QDR:Border 0,2",
                      "QDR:Priority 0,3,2", "QDR:Delay 0,40", "QDR:StartX 0,2,250", "QDR:StartY 0,3,300",
                      "QDR:EndX 0,4,900", "QDR:EndY 0,1,500", "QDR:Color 255"}));
    EXPECT_EQ(dlg.m_crBorder, RGB(255, 0, 0));
    // The screen priority is only exchanged.
    log.clear();
    ASSERT_TRUE(dlg.TypeItemText(MV::IDC_SCREEN_PRIORITY, u"2"));
    EXPECT_TRUE(log.empty());
}

TEST(Qdr4x4SubDialogs, BorderColourIsChosenInTheColourDialog)
{
    using MV = CQDR4x4MultiviewTaskPanelDlg;
    using platform::qt::CXTPColorPicker;
    zvtest::SubDialogHost host;
    V log;
    MvPanel panel("QDR", &log);
    MV dlg;
    // There is no picker yet at this point, so the colour must be held by the sub-dialog and
    // handed to the picker when the window is created.
    dlg.SetBorderColor(RGB(0, 128, 0));  // before the window: shown once it exists
    ASSERT_TRUE(dlg.Create(MV::IDD, &host.parent));
    ASSERT_TRUE(dlg.SetOwner(O::QDR4x4, &panel));
    auto* picker = dlg.GetDlgItemAs<CXTPColorPicker>(MV::IDC_COLOR);
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->GetColor(), RGB(0, 128, 0));
    dlg.SetBorderColor(RGB(1, 2, 3));
    EXPECT_EQ(picker->GetColor(), RGB(1, 2, 3));
    EXPECT_TRUE(log.empty()) << "setting the colour tells nobody";

    zvtest::ScriptedPrompts prompts;
    // Cancelled: nothing changes, nobody is told.
    prompts.DriveDialog(IDD_COLORDIALOG, [](platform::ModalDialog& d) {
        EXPECT_EQ(d.GetItemText(IDC_COLORDIALOG_BLUE), u"3") << "the dialog starts on the border colour";
        EXPECT_TRUE(d.TypeItemText(IDC_COLORDIALOG_RED, u"200"));
        d.ClickItem(IDCANCEL);
    });
    ASSERT_TRUE(dlg.ClickItem(MV::IDC_COLOR));
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(dlg.m_crBorder, RGB(1, 2, 3));

    // Chosen: stored, shown and told to the multiviewer; channels outside 0..255 are refused.
    prompts.DriveDialog(IDD_COLORDIALOG, [](platform::ModalDialog& d) {
        // Refused text makes TypeItemText return false. The three tries cover one above the range,
        // one below it and a word; the valid entries that follow show that a refusal does not
        // block the edit.
        EXPECT_FALSE(d.TypeItemText(IDC_COLORDIALOG_RED, u"256"));
        EXPECT_FALSE(d.TypeItemText(IDC_COLORDIALOG_GREEN, u"-1"));
        EXPECT_FALSE(d.TypeItemText(IDC_COLORDIALOG_BLUE, u"blue"));
        EXPECT_TRUE(d.TypeItemText(IDC_COLORDIALOG_RED, u"10"));
        EXPECT_TRUE(d.TypeItemText(IDC_COLORDIALOG_GREEN, u"20"));
        EXPECT_TRUE(d.TypeItemText(IDC_COLORDIALOG_BLUE, u"30"));
        d.ClickItem(IDOK);
    });
    ASSERT_TRUE(dlg.ClickItem(MV::IDC_COLOR));
    // The expected number is 10 + 20 * 256 + 30 * 65536 = 1971210. The single entry also shows
    // that the colour is reported once, on OK, and not per channel.
    EXPECT_EQ(log, V{"QDR:Color " + std::to_string(RGB(10, 20, 30))});
    EXPECT_EQ(dlg.m_crBorder, RGB(10, 20, 30));
    EXPECT_EQ(picker->GetColor(), RGB(10, 20, 30));

    // Without the multiviewer a chosen colour is still kept.
    log.clear();
    // Passing null takes the owner away again, so the colour chosen next has nobody to go to.
    dlg.SetOwner(O::QDR4x4, nullptr);
    prompts.DriveDialog(IDD_COLORDIALOG, [](platform::ModalDialog& d) {
        // Only red is typed. The dialog opens on the border colour kept from before, so green and
        // blue stay 20 and 30 in the final result.
        EXPECT_TRUE(d.TypeItemText(IDC_COLORDIALOG_RED, u"255"));
        d.ClickItem(IDOK);
    });
    ASSERT_TRUE(dlg.ClickItem(MV::IDC_COLOR));
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(dlg.m_crBorder, RGB(255, 20, 30));
}

TEST(Qdr4x4SubDialogs, OneNameAtATimeAsksAndTellsEveryPanel)
{
    using One = CQDR4x4NamesTaskPanelDlg;
    // A null text stops the case after the choice, while an empty text is typed and then updated.
    // The two must stay distinct, because only the second can raise the prompt for a missing name.
    struct Case {
        const char* what;
        int entry;          // chosen first
        const char16_t* typed;  // then typed (null: nothing typed) and updated
        V expected;
        const char16_t* shown;   // the name edit at the end
        const char16_t* prompt;  // the message shown, if any
    };
    const Case cases[] = {
        // The multiviewer is asked first; the video wall's differing name is the one shown.
        {"choose output 2", 5, nullptr, V{"QDR:GetName 5", "HV:GetName 5"}, u"out2-hv", nullptr},
        {"choose input 1", 0, nullptr, V{"QDR:GetName 0", "HV:GetName 0"}, u"in1", nullptr},
        {"update input 3", 2, u"Stage", V{"QDR:GetName 2", "HV:GetName 2", "QDR:Name 2,Stage", "HV:Name 2,Stage"},
         u"Stage", nullptr},
        {"empty name", 7, u"", V{"QDR:GetName 7", "HV:GetName 7"}, u"", u"Please, Enter the Name."},
        {"name that cuts the command", 1, u"a)b", V{"QDR:GetName 1", "HV:GetName 1"}, u"a)b",
         u"The Name contains a line break"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zvtest::SubDialogHost host;
        Panels panels;
        for (int i = 0; i < 8; ++i)
            panels.qdr.names[i] = panels.hv.names[i] = CString::Formatted(i < 4 ? u"in%d" : u"out%d", i % 4 + 1);
        // This is the single entry on which the panels disagree, so it alone can tell whose answer
        // ends up in the edit.
        panels.hv.names[5] = u"out2-hv";
        One dlg;
        // The entries are given before the window exists, and creating it must put all eight into
        // the list.
        dlg.SetEntries({u"Input 1", u"Input 2", u"Input 3", u"Input 4", u"Output 1", u"Output 2", u"Output 3",
                        u"Output 4"});
        ASSERT_TRUE(dlg.Create(One::IDD, &host.parent));
        EXPECT_EQ(dlg.ItemGetCount(One::IDC_ENTRY), 8);
        ASSERT_TRUE(dlg.SetOwner(O::HV4x4ProK, &panels.hv));
        ASSERT_TRUE(dlg.SetOwner(O::QDR4x4, &panels.qdr));
        // This sub-dialog takes the multiviewer and the video wall but turns down the third kind
        // of panel.
        EXPECT_FALSE(dlg.SetOwner(O::FZ8x8G_2, &panels.fz));
        // Choosing an entry is what makes the sub-dialog ask for the name, so each expected log
        // begins with the two GetName lines, even where the later update is refused.
        ASSERT_TRUE(dlg.ChooseItem(One::IDC_ENTRY, c.entry));
        zvtest::ScriptedPrompts prompts;
        if (c.prompt)
            prompts.Answer(IDOK);
        if (c.typed) {
            ASSERT_TRUE(dlg.TypeItemText(One::IDC_NAME, c.typed));
            // The member follows the edit while typing, before Update is clicked.
            EXPECT_EQ(dlg.m_strName, c.typed);
            ASSERT_TRUE(dlg.ClickItem(One::IDC_UPDATE));
        }
        EXPECT_EQ(panels.log, c.expected);
        // A refused name stays in the edit, so the user can correct it instead of typing it anew.
        EXPECT_EQ(dlg.GetDlgItemText(One::IDC_NAME), c.shown);
        if (c.prompt) {
            ASSERT_EQ(prompts.Prompts().size(), 1u);
            EXPECT_EQ(prompts.Prompts()[0].text.Find(c.prompt), 0);
        }
        // With no panel set nobody is asked or told.
        dlg.SetOwner(O::QDR4x4, nullptr);
        dlg.SetOwner(O::HV4x4ProK, nullptr);
        panels.log.clear();
        ASSERT_TRUE(dlg.ChooseItem(One::IDC_ENTRY, c.entry));
        ASSERT_TRUE(dlg.TypeItemText(One::IDC_NAME, u"x"));
        ASSERT_TRUE(dlg.ClickItem(One::IDC_UPDATE));
        EXPECT_TRUE(panels.log.empty());
    }
}
