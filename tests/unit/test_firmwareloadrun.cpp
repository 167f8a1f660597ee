// The multi-device firmware loading run without a window: a recording view
// stands in for the dialog's controls and lists, fake units report and finish.
#include <gtest/gtest.h>

#include <deque>
#include <map>

#include "tests/support/firmwareloadfakes.h"
#include "scan/firmwareloadrun.h"
#include "tests/support/scriptedprompts.h"

namespace {

using loadfakes::FakeLoadingOwner;
using loadfakes::SetRecord;

// The dialog's controls by id and its two lists; a row's check box reports
// back to the run as the list control does.
class RecordingView : public CFirmwareLoadView {
public:
    // SetRowChecked calls through this pointer, so it must be set before the first row is ticked;
    // the fixture's constructor does that.
    CFirmwareLoadRun* run = nullptr;
    // A key is present only once the run has set that control, so at() throws for a control it
    // never touched, while operator[] quietly yields false.
    std::map<int, bool> enabled, visible;
    std::map<int, CString> texts, tips;
    // Starts outside the percent range, so a later check for 0 proves that the run really set the
    // bar.
    int bar = -1;
    // One per list, indexed by the list constants. The cells and the ticks grow and clear
    // together, so one row number fits both.
    struct List {
        std::vector<std::vector<CString>> cells;
        std::vector<bool> checked;
        std::vector<std::pair<int, bool>> scrolled;  // row, selected
        int redraws = 0;
    } lists[2];
    std::deque<CString> chosenFiles;  // answers of the file dialog; empty: cancelled
    std::vector<CString> fileTitles;
    // The depth must be back at 0 after every operation, also a failed one; the second number only
    // grows and tells whether a wait cursor was shown at all.
    int waitDepth = 0, waitCursors = 0;

    void EnableItem(int id, bool enable) override { enabled[id] = enable; }
    void ShowItem(int id, bool show) override { visible[id] = show; }
    void SetItemText(int id, const CString& text) override { texts[id] = text; }
    void SetItemToolTip(int id, const CString& text) override { tips[id] = text; }
    void SetBarPos(int percent) override { bar = percent; }
    // The scroll history and the redraw count are kept, since they record calls and not the
    // content of the list.
    void DeleteAllRows(int list) override
    {
        lists[list].cells.clear();
        lists[list].checked.clear();
    }
    void AddRow(int list, const std::vector<CString>& cells) override
    {
        // A new row starts unticked, so a tick seen after opening was set by the run through
        // SetRowChecked.
        lists[list].cells.push_back(cells);
        lists[list].checked.push_back(false);
    }
    // at() makes a wrong row or column throw and fail the test instead of writing outside the
    // vectors.
    void SetRowText(int list, int row, int column, const CString& text) override
    {
        lists[list].cells.at(static_cast<size_t>(row)).at(static_cast<size_t>(column)) = text;
    }
    void SetRowChecked(int list, int row, bool ticked) override
    {
        auto& checked = lists[list].checked;
        // The new tick is stored before the scan below, so the report describes the list as it is
        // after the change.
        checked.at(static_cast<size_t>(row)) = ticked;
        // A list that is now uniform is reported as the header box, row -2, and a mixed one as the
        // single row. With two ticked rows, unticking row 1 reports (1, 0); unticking row 0 as
        // well then reports (-2, 0). A list with one row therefore reports -2 for each click.
        bool all = true, none = true;
        for (bool c : checked) {
            all = all && c;
            none = none && !c;
        }
        if (all)
            run->SetChecked(list, -2, 1);
        else if (none)
            run->SetChecked(list, -2, 0);
        else
            run->SetChecked(list, row, ticked ? 1 : 0);
    }
    void EnsureRowVisible(int list, int row, bool select) override { lists[list].scrolled.push_back({row, select}); }
    void RedrawList(int list) override { ++lists[list].redraws; }
    CString ChooseFirmwareFile(const CString& title) override
    {
        // The title is noted before the answer is looked up, so a cancelled dialog leaves its
        // title too.
        fileTitles.push_back(title);
        if (chosenFiles.empty())
            return CString();
        CString f = chosenFiles.front();
        chosenFiles.pop_front();
        return f;
    }
    void BeginWaitCursor() override
    {
        ++waitDepth;
        ++waitCursors;
    }
    void EndWaitCursor() override { --waitDepth; }

    // The user clicks a row's check box.
    void Click(int list, int row) { SetRowChecked(list, row, !lists[list].checked.at(static_cast<size_t>(row))); }
    // Gives 0 when no picture is shown, the id when exactly one is, and -1 otherwise. A third
    // visible picture keeps the -1, because -1 counts as already shown.
    int VisiblePicture() const
    {
        int shown = 0;
        // count() comes first because a picture the run never touched has no entry and at() would
        // throw.
        for (int id : {IDC_MULTI_PICTURE_SUCCESS, IDC_MULTI_PICTURE_FAILURE, IDC_MULTI_PICTURE_BUSY})
            if (visible.count(id) && visible.at(id))
                shown = shown ? -1 : id;  // -1: more than one
        return shown;
    }
    bool SlotEnabled(int slot) const
    {
        const ModelSlotInfo& m = ModelSlotTable[slot];
        // All three controls must have been set by the run, otherwise at() throws. They are
        // switched together, so the edit field's state can stand for the slot once the check below
        // holds.
        bool e = enabled.at(m.editId), c = enabled.at(m.chooseId), d = enabled.at(m.downloadId);
        EXPECT_TRUE(e == c && c == d) << "slot " << slot << " controls disagree";
        return e;
    }
};

class FirmwareLoadRunTest : public ::testing::Test {
protected:
    // The run takes the view by reference and the view needs the run's address for its reports, so
    // the link back is made here, when both exist.
    FirmwareLoadRunTest() : run(view) { view.run = &run; }

    // Files for every slot, so that only the test's own gaps stop a start.
    void GiveAllSlotsFiles()
    {
        // A test that needs its own version or path for one slot sets that record after this call,
        // because the later SetRecord replaces the earlier one.
        for (int s = 0; s < MODEL_SLOT_COUNT; ++s)
            SetRecord(frame.table[{ModelSlotTable[s].typeCode, ModelSlotTable[s].fileVariant}], "3.0.1",
                      CString::Formatted(u"/fw/slot%d.zvf", s));
    }
    void Open()
    {
        // The roles must be in place before InitDialog, which lists no units without them. Units
        // and table records are added before that as well, because the rows and slot texts are
        // filled in there.
        run.m_roles = frame.Roles();
        run.InitDialog();
    }
    // `count` NX470 encoders 10.0.0.1 .. with files for every slot; the first one loading.
    void StartEncoders(int count)
    {
        // These units come on top of those a test has added already, so a test can put decoders in
        // first and then call this.
        for (int i = 1; i <= count; ++i)
            frame.AddUnit(37, 0, CString::Formatted(u"10.0.0.%d", i));
        GiveAllSlotsFiles();
        Open();
        run.OnStartLoad();
    }
    int State(int list, int row) const { return run.m_rows[list].at(static_cast<size_t>(row)).State; }
    // Throws if the run has not written a status text yet, so a missing text cannot pass for an
    // empty one.
    CString Status() const { return view.texts.at(IDC_MULTI_STATUS); }

    // Declared before the run, which is built with a reference to it; members are built in this
    // order and destroyed in reverse, so the view outlives the run.
    RecordingView view;
    CFirmwareLoadRun run;
    FakeLoadingOwner frame;
    zvtest::ScriptedPrompts prompts;
};

TEST(FirmwareLoadSlots, UnitsFallIntoTheirModelGroupsAndTypeTexts)
{
    // The list and the type must agree, otherwise the slot is -1 and the text empty. Variant 1
    // picks the -II group where the model has one; other variants, such as 4 for type 37 or 2 for
    // type 40, fall back to the plain group. Type 41 has no -II group here, so its variant 1 still
    // gives slot 4.
    struct Case {
        int list, type, variant, slot;
        const char16_t* typeText;
    } cases[] = {
        {LOAD_LIST_ENCODERS, 37, 0, 0, u"470"},    {LOAD_LIST_ENCODERS, 37, 1, 2, u"470-II"},
        {LOAD_LIST_ENCODERS, 37, 4, 0, u"470"},    {LOAD_LIST_ENCODERS, 41, 1, 4, u"370"},
        {LOAD_LIST_ENCODERS, 39, 0, 6, u"Pro"},    {LOAD_LIST_ENCODERS, 39, 1, 8, u"Pro-II"},
        {LOAD_LIST_DECODERS, 38, 0, 1, u"470"},    {LOAD_LIST_DECODERS, 38, 1, 3, u"470-II"},
        {LOAD_LIST_DECODERS, 42, 0, 5, u"370"},    {LOAD_LIST_DECODERS, 40, 2, 7, u"Pro"},
        {LOAD_LIST_DECODERS, 40, 1, 9, u"Pro-II"}, {LOAD_LIST_ENCODERS, 38, 0, -1, u""},  // a decoder in the encoder list
        {LOAD_LIST_DECODERS, 32, 0, -1, u""},
    };
    for (const Case& c : cases) {
        // The type and variant are added to the message because a failure inside the loop would
        // not show which case it was.
        EXPECT_EQ(ModelSlotOf(c.list, c.type, c.variant), c.slot) << c.type << "/" << c.variant;
        EXPECT_EQ(UnitTypeText(c.list, c.type, c.variant), c.typeText) << c.type << "/" << c.variant;
    }
    // Slots alternate encoder / decoder, so the start checks encoders 0, 2, .. 8 then decoders 1, .. 9.
    for (int s = 0; s < MODEL_SLOT_COUNT; ++s)
        EXPECT_EQ(ModelSlotTable[s].list, s % 2);
}

TEST(FirmwareLoadSlots, ChosenFileNamesMustFitTheSlotExactly)
{
    // A name fits when it starts with one of the slot's prefixes and ends in an accepted
    // extension; what lies between is free, as "_v2" shows. The plain encoder name is itself a
    // prefix of the -II name, so slot 0 takes both, while slot 2 insists on the -II.
    struct Case {
        int slot;
        const char16_t* name;
        bool accepted;
    } cases[] = {
        {0, u"ZV-NX470ENC-II_v2.zvf", true},  // the -II name fits both NX470 encoder slots
        {2, u"ZV-NX470ENC-II_v2.zvf", true},
        {0, u"ZVNX470ENC.ZVF", true},
        {0, u"zv-nx470enc-ii.zvf", false},  // prefixes are case-sensitive
        {0, u"ZV-NX470ENC.Zvf", false},     // only .zvf and .ZVF
        {0, u"ZV-NX470ENC.zvfx", false},
        {0, u"ZV-NX470DEC.zvf", false},
        {2, u"ZV-NX470ENC.zvf", false},  // the plain name does not fit the -II slot
        {4, u"ZV-NX370ENC.zvf", true},
        {9, u"ZVNX5700DECII.zvf", true},
        {9, u"ZV-NX5700DEC.zvf", false},
        {1, u"ZV-NX47", false},  // shorter than every prefix
        {1, u".zvf", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsSlotFileName(c.slot, c.name), c.accepted) << c.slot << " " << CString(c.name).ToUtf8();
}

TEST(FirmwareLoadSlots, SummaryTexts)
{
    // The arguments are the selected units and the failed ones, so the successes are the
    // difference: 3 - 1 = 2.
    EXPECT_EQ(LoadSummaryText(3, 1), u"Firmware loading finished: 2 Devices successfully, 1 failed.");
    // Without a failure the other sentence is used, with the full count; an empty selection has no
    // failure either and reads the same.
    EXPECT_EQ(LoadSummaryText(2, 0), u"Firmware of all 2 selected Devices successfully loaded.");
    EXPECT_EQ(LoadSummaryText(0, 0), u"Firmware of all 0 selected Devices successfully loaded.");
}

TEST_F(FirmwareLoadRunTest, OpeningListsEveryUnitTickedWithItsCellsAndTheSlotsOfTheTable)
{
    CSDevice* a = frame.AddUnit(37, 0, u"192.168.1.10", u"Lobby TX", 7, u"1.2.3");
    // The -1 stands for a unit without a system ID, which the ID cell shows as BL.
    CSDevice* b = frame.AddUnit(39, 1, u"192.168.1.11", u"Hall TX", -1);
    CSDevice* c = frame.AddUnit(41, 0, u"192.168.1.12", u"Boot TX", 5);
    // This unit has the ID 5, yet the link state makes its ID cell read BL: the state wins over
    // the number.
    c->SetLinkState(1);
    frame.AddUnit(38, 1, u"192.168.1.20", u"Screen", 3, u"4.0.0");
    SetRecord(frame.table[{37, 0}], "2.0.7", u"/fw/ZV-NX470ENC.zvf", true, "2024.03.18");
    SetRecord(frame.table[{40, 1}], "1.9.0", CString());  // held only as a downloaded package
    Open();

    // An ASSERT, because the checks below index the rows and would read outside the vector if one
    // were missing.
    ASSERT_EQ(view.lists[0].cells.size(), 3u);
    EXPECT_EQ(view.lists[0].cells[0],
              (std::vector<CString>{u" ", u"7", u"192.168.1.10", u"Lobby TX", u"1.2.3", u"470"}));
    EXPECT_EQ(view.lists[0].cells[1][1], u"BL");  // no system ID
    EXPECT_EQ(view.lists[0].cells[1][5], u"Pro-II");
    EXPECT_EQ(view.lists[0].cells[2][1], u"BL");  // in its bootloader
    EXPECT_EQ(view.lists[0].cells[2][5], u"370");
    EXPECT_EQ(view.lists[1].cells[0],
              (std::vector<CString>{u" ", u"3", u"192.168.1.20", u"Screen", u"4.0.0", u"470-II"}));
    EXPECT_EQ(view.lists[0].checked, (std::vector<bool>{true, true, true}));
    // The run keeps its own tick and state for each row, apart from the view's check boxes; both
    // sides must agree after opening.
    for (const auto& r : run.m_rows[0]) {
        EXPECT_EQ(r.Tick, 1);
        EXPECT_EQ(r.State, UNIT_IDLE);
    }

    // Ids 2916 and 2921 are the file and version fields of slot 0, and 2957 and 2960 those of slot
    // 9, matching the two records set above.
    EXPECT_EQ(view.texts[2916], u"/fw/ZV-NX470ENC.zvf");
    EXPECT_EQ(view.texts[2921], u"v.2.0.7");
    EXPECT_EQ(view.texts[2957], u"");  // downloaded only: no file text ...
    EXPECT_EQ(view.texts[2960], u"v.1.9.0");  // ... but its version
    EXPECT_EQ(view.texts[2926], u"");
    // A slot without a record still gets the "v." prefix, with nothing after it.
    EXPECT_EQ(view.texts[2931], u"v.");
    // Before a load the user can see each slot's file, version and release.
    const CString held = u"File: /fw/ZV-NX470ENC.zvf\nVersion: 2.0.7\nRelease: 2024.03.18";
    // The file field and the version field of a slot carry the same tip, so it can be read from
    // either.
    EXPECT_EQ(view.tips[2916], held);
    EXPECT_EQ(view.tips[2921], held);
    EXPECT_EQ(view.tips[2957], u"");  // nothing to load from yet
    EXPECT_EQ(view.tips[2960], u"");

    // Exactly the groups with units: NX470 enc (0), NX370 enc (4), NX5700ENC-II (8), NX470DEC-II (3).
    for (int s = 0; s < MODEL_SLOT_COUNT; ++s)
        EXPECT_EQ(view.SlotEnabled(s), s == 0 || s == 4 || s == 8 || s == 3) << "slot " << s;
    // Before a run the user can start or cancel; leaving with a rescan is possible only after a
    // run, and cancelling the remaining units only during one.
    EXPECT_TRUE(view.enabled[IDC_MULTI_START]);
    EXPECT_TRUE(view.enabled[IDC_MULTI_CANCEL]);
    EXPECT_FALSE(view.enabled[IDC_MULTI_EXIT_RESCAN]);
    EXPECT_FALSE(view.enabled[IDC_MULTI_CANCEL_REMAINING]);
    EXPECT_EQ(view.VisiblePicture(), 0);
    EXPECT_EQ(view.bar, 0);
    EXPECT_EQ(view.texts[IDC_MULTI_DEVICE_IP], u"");
    (void)a;
    (void)b;
}

TEST_F(FirmwareLoadRunTest, WithoutOwnerNothingIsListedAndTicksAreIgnored)
{
    frame.AddUnit(37, 0, u"192.168.1.10");
    // InitDialog is called directly and not through Open, so the run has no roles and cannot reach
    // the unit added above.
    run.InitDialog();
    EXPECT_TRUE(view.lists[0].cells.empty());
    EXPECT_EQ(view.texts[2921], u"");  // the slot texts are still written
    run.SetChecked(LOAD_LIST_ENCODERS, -2, 0);
    run.OnStartLoad();
    run.OnChooseSlotFile(0);
    run.OnDownloadSlotDescriptor(0);
    // The file choice ends before the dialog is even asked for, since a chosen file could not be
    // handed to anyone.
    EXPECT_TRUE(view.fileTitles.empty());
    EXPECT_TRUE(frame.calls.empty());
    // There is no row 0 here, and a row that does not exist gets the idle colour.
    EXPECT_EQ(run.GetRowBackColor(LOAD_LIST_ENCODERS, 0), LOAD_COLOR_IDLE);
}

TEST_F(FirmwareLoadRunTest, TickingFollowsTheGroupsInUse)
{
    // Rows 0 and 1 share slot 4, row 2 uses slot 0 and the decoder slot 1, so a slot with two
    // users and slots with one can be told apart.
    frame.AddUnit(41, 0, u"192.168.1.10");
    frame.AddUnit(41, 0, u"192.168.1.11");
    frame.AddUnit(37, 0, u"192.168.1.12");
    frame.AddUnit(38, 0, u"192.168.1.20");
    Open();
    // Row 2 stays ticked through the clicks below, so the list is never uniformly unticked and
    // each click is reported for its own row.
    view.Click(LOAD_LIST_ENCODERS, 0);
    EXPECT_TRUE(view.SlotEnabled(4));  // one NX370 still ticked
    view.Click(LOAD_LIST_ENCODERS, 1);
    EXPECT_FALSE(view.SlotEnabled(4));
    EXPECT_TRUE(view.SlotEnabled(0));
    EXPECT_TRUE(view.SlotEnabled(1));  // the decoder slots stay as they were
    // Ticking one of the two again is enough to bring the slot back.
    view.Click(LOAD_LIST_ENCODERS, 1);
    EXPECT_TRUE(view.SlotEnabled(4));

    // The header box: every row at once.
    run.SetChecked(LOAD_LIST_ENCODERS, -2, 0);
    // Row -2 goes straight to the run here, so this checks the run's own ticks and not the view's
    // boxes.
    for (const auto& r : run.m_rows[0])
        EXPECT_EQ(r.Tick, 0);
    EXPECT_FALSE(view.SlotEnabled(0));
    EXPECT_FALSE(view.SlotEnabled(4));
    run.SetChecked(LOAD_LIST_ENCODERS, -2, 1);
    EXPECT_TRUE(view.SlotEnabled(0));
    EXPECT_TRUE(view.SlotEnabled(4));

    // A row beyond the units, and reports while the run itself changes ticks, change nothing.
    run.SetChecked(LOAD_LIST_ENCODERS, 3, 0);
    // The run raises this flag while it sets check boxes itself; the view reports those changes
    // back at once, and they must not be taken for clicks.
    run.m_bUpdating = true;
    run.SetChecked(LOAD_LIST_ENCODERS, 0, 0);
    EXPECT_EQ(run.GetRowBackColor(LOAD_LIST_ENCODERS, 0), LOAD_COLOR_IDLE);
    run.m_bUpdating = false;
    EXPECT_EQ(run.m_rows[0][0].Tick, 1);
}

TEST_F(FirmwareLoadRunTest, StartNeedsAFileForEveryGroupInUseOnly)
{
    // These units need slots 0, 4 and 9. The records below fill 0, 1 and 6, so two gaps remain,
    // and the files for 1 and 6 must not hide them.
    frame.AddUnit(37, 0, u"192.168.1.10");
    frame.AddUnit(41, 0, u"192.168.1.11");
    frame.AddUnit(40, 1, u"192.168.1.20");
    SetRecord(frame.table[{37, 0}], "2.0.0", u"/fw/a.zvf");
    SetRecord(frame.table[{38, 0}], "2.0.0", u"/fw/b.zvf");
    SetRecord(frame.table[{39, 0}], "2.0.0", u"/fw/c.zvf");
    Open();

    // The answer is queued first, because the message appears inside OnStartLoad.
    prompts.Answer(IDOK);
    run.OnStartLoad();
    ASSERT_EQ(prompts.Prompts().size(), 1u);
    // One start reports one gap, the first in checking order: the encoder slot 4 comes before the
    // decoder slot 9, although both lack a file.
    EXPECT_EQ(prompts.Prompts()[0].text, u"Please select NX370 Encoder Firmware File.");
    // The files are checked before any unit is touched, so a refused start leaves no unit half
    // begun.
    EXPECT_EQ(frame.loader.Count("start"), 0);
    EXPECT_TRUE(view.enabled[IDC_MULTI_START]);

    // Unticking the NX370 unit: the next gap is the decoder group's.
    view.Click(LOAD_LIST_ENCODERS, 1);
    prompts.Answer(IDOK);
    run.OnStartLoad();
    EXPECT_EQ(prompts.Prompts().back().text, u"Please select NX5700DEC-II Decoder Firmware File.");

    // With no decoder ticked its groups need nothing.
    view.Click(LOAD_LIST_DECODERS, 0);
    run.OnStartLoad();
    EXPECT_EQ(prompts.Prompts().size(), 2u);
    // The reset follows only when a unit ends, so a unit that is still loading shows just the read
    // and the start.
    EXPECT_EQ(frame.loader.calls, (std::vector<std::string>{"read 192.168.1.10", "start 192.168.1.10"}));
}

TEST_F(FirmwareLoadRunTest, DecoderOnlyRunNeedsOnlyDecoderFilesAndLoadsTheDecoder)
{
    // The encoder has no file at all; the start can succeed only because it is unticked below.
    frame.AddUnit(37, 0, u"192.168.1.10");
    frame.AddUnit(42, 0, u"192.168.1.20");
    SetRecord(frame.table[{42, 0}], "1.4.2", u"/fw/ZV-NX370DEC.zvf");
    Open();
    view.Click(LOAD_LIST_ENCODERS, 0);
    run.OnStartLoad();
    // -1 means that no unit of this list is the current one, so the run went past the encoders
    // without choosing a row.
    EXPECT_EQ(run.m_nCurrent[LOAD_LIST_ENCODERS], -1);
    EXPECT_EQ(run.m_nCurrent[LOAD_LIST_DECODERS], 0);
    EXPECT_EQ(State(LOAD_LIST_DECODERS, 0), UNIT_LOADING);
    EXPECT_EQ(view.lists[1].scrolled.back().first, 0);
    frame.loader.Finish(true);
    EXPECT_EQ(State(LOAD_LIST_DECODERS, 0), UNIT_LOADED);
    // An unticked unit keeps its idle state and is left out of the summary, which counts 1
    // selected unit of the 2 listed.
    EXPECT_EQ(State(LOAD_LIST_ENCODERS, 0), UNIT_IDLE);
    EXPECT_EQ(Status(), u"Firmware of all 1 selected Devices successfully loaded.");
    // After a success the unit takes over the version of the slot's record, without being asked
    // again.
    EXPECT_EQ(frame.decoders[0]->MainVersion, u"1.4.2");
}

TEST_F(FirmwareLoadRunTest, NoTickedUnitIsReportedAfterTheRowsWereReset)
{
    frame.AddUnit(37, 0, u"192.168.1.10");
    GiveAllSlotsFiles();
    Open();
    // Leftovers of an earlier run are planted by hand. They must be gone afterwards although
    // nothing is loaded, which shows that the reset comes before the search for ticked units.
    run.m_rows[0][0].State = UNIT_FAILED;
    run.m_rows[0][0].Result = u"old";
    view.Click(LOAD_LIST_ENCODERS, 0);
    prompts.Answer(IDOK);
    run.OnStartLoad();
    EXPECT_EQ(prompts.Prompts().at(0).text, u"There are no selected Devices for Firmware Loading.");
    EXPECT_EQ(State(LOAD_LIST_ENCODERS, 0), UNIT_IDLE);
    EXPECT_EQ(run.m_rows[0][0].Result, u"");
    EXPECT_EQ(frame.selectNone, 1);
    // The run never began, so the buttons must be left as they were and the user can tick a unit
    // and try again.
    EXPECT_TRUE(view.enabled[IDC_MULTI_START]);
    EXPECT_FALSE(view.enabled[IDC_MULTI_CANCEL_REMAINING]);
}

// Two encoders and a decoder (a fourth encoder unticked): the second fails.
TEST_F(FirmwareLoadRunTest, RunLoadsTickedEncodersThenDecodersAndSumsUp)
{
    // The units use slots 0, 6, 0 and 3. The third shares its slot with the first and is unticked
    // later, so skipping it cannot be put down to a missing file.
    frame.AddUnit(37, 0, u"10.0.0.1", u"TX 1");
    frame.AddUnit(39, 0, u"10.0.0.2", u"TX 2");
    frame.AddUnit(37, 0, u"10.0.0.3", u"TX 3");
    frame.AddUnit(38, 1, u"10.0.0.4", u"RX 1");
    GiveAllSlotsFiles();
    SetRecord(frame.table[{37, 0}], "2.0.7", u"/fw/ZV-NX470ENC.zvf");
    Open();
    // Only this row changes in a list of three, so it reaches the run as a single row and the
    // others keep their ticks.
    view.Click(LOAD_LIST_ENCODERS, 2);

    run.OnStartLoad();
    EXPECT_TRUE(run.IsRunning());
    EXPECT_EQ(frame.selectNone, 1);
    EXPECT_FALSE(view.enabled[IDC_MULTI_START]);
    EXPECT_FALSE(view.enabled[IDC_MULTI_CANCEL]);
    EXPECT_FALSE(view.enabled[IDC_MULTI_EXIT_RESCAN]);
    EXPECT_TRUE(view.enabled[IDC_MULTI_CANCEL_REMAINING]);
    EXPECT_EQ(view.VisiblePicture(), IDC_MULTI_PICTURE_BUSY);
    EXPECT_EQ(State(0, 0), UNIT_LOADING);
    EXPECT_EQ(run.GetRowBackColor(0, 0), LOAD_COLOR_LOADING);
    EXPECT_EQ(view.texts[IDC_MULTI_DEVICE_IP], u"Device IP Address : 10.0.0.1");

    // The run moves on inside this call: when it returns, the first unit is settled and the second
    // is already loading.
    frame.loader.Finish(true);
    EXPECT_EQ(State(0, 0), UNIT_LOADED);
    EXPECT_EQ(run.m_rows[0][0].Result, u"Download Syccessfully Done!");
    // The new version goes both to the unit and to its cell in the list, so the two must be kept
    // in step.
    EXPECT_EQ(frame.encoders[0]->MainVersion, u"2.0.7");
    EXPECT_EQ(view.lists[0].cells[0][LOAD_COLUMN_MAIN_FW], u"2.0.7");
    EXPECT_EQ(State(0, 1), UNIT_LOADING);
    EXPECT_EQ(view.bar, 0);  // the next unit starts from 0
    EXPECT_EQ(view.VisiblePicture(), IDC_MULTI_PICTURE_BUSY);

    frame.loader.Finish(false, 37);
    EXPECT_EQ(State(0, 1), UNIT_FAILED);
    // The percentage is the last progress the unit reported, added by the run to the unit's own
    // status text.
    EXPECT_EQ(run.m_rows[0][1].Result, u"Download Failed : Not Finished. Stop on 37%.");
    // A failed unit keeps its old version, since the new firmware did not get onto it.
    EXPECT_EQ(frame.encoders[1]->MainVersion, u"1.0.0");
    EXPECT_EQ(State(0, 2), UNIT_IDLE);  // unticked: skipped
    // With no ticked encoder left, the run goes on with the decoder list in the same call.
    EXPECT_EQ(State(1, 0), UNIT_LOADING);
    EXPECT_EQ(view.lists[1].scrolled.back(), std::make_pair(0, false));

    frame.loader.Finish(true);
    EXPECT_FALSE(run.IsRunning());
    EXPECT_EQ(State(1, 0), UNIT_LOADED);
    EXPECT_EQ(frame.decoders[0]->MainVersion, u"3.0.1");
    // Three units were ticked and one failed, giving 3 - 1 = 2; the unticked encoder does not
    // count.
    EXPECT_EQ(Status(), u"Firmware loading finished: 2 Devices successfully, 1 failed.");
    EXPECT_EQ(view.bar, 100);
    EXPECT_EQ(view.VisiblePicture(), IDC_MULTI_PICTURE_SUCCESS);  // the last unit's result
    EXPECT_TRUE(view.enabled[IDC_MULTI_START]);
    EXPECT_TRUE(view.enabled[IDC_MULTI_EXIT_RESCAN]);
    EXPECT_FALSE(view.enabled[IDC_MULTI_CANCEL]);
    EXPECT_FALSE(view.enabled[IDC_MULTI_CANCEL_REMAINING]);
    // Once when the run starts and once when it ends.
    EXPECT_EQ(frame.selectNone, 2);
    EXPECT_EQ(frame.loader.calls,
              (std::vector<std::string>{"read 10.0.0.1", "start 10.0.0.1", "reset 10.0.0.1", "read 10.0.0.2",
                                        "start 10.0.0.2", "reset 10.0.0.2", "read 10.0.0.4", "start 10.0.0.4",
                                        "reset 10.0.0.4"}));
    EXPECT_EQ(run.GetRowBackColor(0, 0), LOAD_COLOR_LOADED);
    EXPECT_EQ(run.GetRowBackColor(0, 1), LOAD_COLOR_FAILED);
    EXPECT_EQ(run.GetRowBackColor(0, 2), LOAD_COLOR_IDLE);
    // A row past the end gets the idle colour instead of an access outside the rows.
    EXPECT_EQ(run.GetRowBackColor(0, 9), LOAD_COLOR_IDLE);
    EXPECT_EQ(run.GetRowTextColor(0, 1), 0u);

    // A new run resets states and results first.
    run.OnStartLoad();
    // The failed row is idle again while the first one is already loading: all rows are reset
    // before the first unit starts, so no old colour or result mixes with the new run.
    EXPECT_EQ(State(0, 1), UNIT_IDLE);
    EXPECT_EQ(run.m_rows[0][1].Result, u"");
    EXPECT_EQ(State(0, 0), UNIT_LOADING);
}

// The status log keeps each unit's result and the summary, also of a unit
// whose run ended with the dialog.
TEST_F(FirmwareLoadRunTest, EveryUnitsResultAndTheSummaryGoToTheStatusLog)
{
    frame.AddUnit(37, 0, u"10.0.0.1", u"TX 1");
    frame.AddUnit(37, 0, u"10.0.0.2", u"TX 2");
    frame.AddUnit(38, 0, u"10.0.0.3", u"RX 1");
    GiveAllSlotsFiles();
    Open();
    run.OnStartLoad();
    frame.loader.Finish(true);
    frame.loader.Finish(false, 62);
    frame.loader.Finish(true);
    // Each unit is logged when it ends, with address, name and result, and the summary comes last.
    // Only a failure carries the percentage.
    EXPECT_EQ(frame.log, (std::vector<std::string>{
                             "Firmware loading 10.0.0.1 (TX 1): Download Syccessfully Done!\r\n",
                             "Firmware loading 10.0.0.2 (TX 2): Download Failed : Not Finished. Stop on 62%.\r\n",
                             "Firmware loading 10.0.0.3 (RX 1): Download Syccessfully Done!\r\n",
                             "Firmware loading finished: 2 Devices successfully, 1 failed.\r\n"}));

    // Cleared so that the comparison below sees the second run alone.
    frame.log.clear();
    run.OnStartLoad();
    frame.loader.target->SetStatusText(u"Download Page [  4] from [ 20]");
    // The unit's last status text serves as its result. No progress was reported, hence 0%, and no
    // summary follows because the run did not reach its end.
    run.Detach();
    EXPECT_EQ(frame.log, std::vector<std::string>{
                             "Firmware loading 10.0.0.1 (TX 1): Download Page [  4] from [ 20] Stop on 0%.\r\n"});
}

TEST_F(FirmwareLoadRunTest, LastUnitFailingShowsTheFailurePicture)
{
    StartEncoders(2);
    frame.loader.Finish(true);
    // The picture follows the last unit and not the number of failures: with the same two results
    // in the other order it would show success.
    frame.loader.Finish(false, 0);
    EXPECT_EQ(Status(), u"Firmware loading finished: 1 Devices successfully, 1 failed.");
    EXPECT_EQ(view.VisiblePicture(), IDC_MULTI_PICTURE_FAILURE);
}

TEST_F(FirmwareLoadRunTest, UnitsThatFailInsideTheirStartEndTheRunInTheFinishedState)
{
    frame.AddUnit(37, 0, u"10.0.0.1");
    frame.AddUnit(37, 0, u"10.0.0.2");
    frame.AddUnit(38, 0, u"10.0.0.3");
    GiveAllSlotsFiles();
    Open();
    // The unit ends while the run is still inside its call to start it. The run has to cope with
    // this nested call and go on to the next unit, so all three end within one OnStartLoad.
    frame.loader.onStart = [](CSDevice&, CMultiLoadingTarget& t) {
        // The text and the result are set before the finish is reported, because the run reads
        // both at that moment.
        t.SetStatusText(u"Download Failed : Device not defined.");
        t.SetUnitResult(UNIT_RESULT_FAILED);
        t.OnUnitLoadingFinished();
    };
    run.OnStartLoad();
    EXPECT_FALSE(run.IsRunning());
    for (int list : {0, 1})
        for (const auto& r : run.m_rows[list]) {
            EXPECT_EQ(r.State, UNIT_FAILED);
            EXPECT_EQ(r.Result, u"Download Failed : Device not defined. Stop on 0%.");
        }
    EXPECT_EQ(Status(), u"Firmware loading finished: 0 Devices successfully, 3 failed.");
    // Start and Exit usable again, as after any run.
    EXPECT_TRUE(view.enabled[IDC_MULTI_START]);
    EXPECT_TRUE(view.enabled[IDC_MULTI_EXIT_RESCAN]);
    EXPECT_FALSE(view.enabled[IDC_MULTI_CANCEL_REMAINING]);
    // A unit that never got going is still reset, so none keeps hold of the run.
    EXPECT_EQ(frame.loader.Count("reset"), 3);
}

TEST_F(FirmwareLoadRunTest, EachUnitStartsWithoutTheResultOfThePreviousOne)
{
    StartEncoders(2);
    frame.loader.Finish(true);
    // The first unit's success has been replaced by a failure as the starting value for the
    // second, so a unit that ends without a result counts as failed.
    EXPECT_EQ(run.GetUnitResult(), UNIT_RESULT_FAILED);
    // The second unit times out without writing a result of its own.
    frame.loader.target->SetStatusText(u"Bootloader Stop by Timeout.");
    frame.loader.target->OnUnitLoadingFinished();
    EXPECT_EQ(State(0, 1), UNIT_FAILED);
    EXPECT_EQ(Status(), u"Firmware loading finished: 1 Devices successfully, 1 failed.");
}

TEST_F(FirmwareLoadRunTest, RestartingResultCountsAsFailedRowButShowsTheSuccessPicture)
{
    frame.AddUnit(41, 0, u"10.0.0.1");
    GiveAllSlotsFiles();
    Open();
    run.OnStartLoad();
    // Neither plain success nor failure: the row counts only a real success as loaded, while the
    // picture shows success here. The two decisions are separate and can differ.
    frame.loader.target->SetUnitResult(UNIT_RESULT_RESTARTING);
    frame.loader.target->OnUnitLoadingFinished();
    EXPECT_EQ(State(0, 0), UNIT_FAILED);
    EXPECT_EQ(view.VisiblePicture(), IDC_MULTI_PICTURE_SUCCESS);
}

TEST_F(FirmwareLoadRunTest, CancelRemainingDuringTheFirstEncoderLeavesOnlyIt)
{
    // The decoders wait behind the encoders, so they check that the cancel also reaches the list
    // whose turn has not come.
    frame.AddUnit(38, 0, u"10.0.1.1");
    frame.AddUnit(38, 0, u"10.0.1.2");
    StartEncoders(3);
    run.OnCancelRemaining();
    // Row 0 is loading and keeps its tick; a load in progress is finished, not broken off.
    EXPECT_EQ(view.lists[0].checked, (std::vector<bool>{true, false, false}));
    EXPECT_EQ(view.lists[1].checked, (std::vector<bool>{false, false}));
    // The run's ticks must change along with the view's boxes, because the run picks its next unit
    // from its own ticks.
    EXPECT_EQ(run.m_rows[0][1].Tick, 0);
    EXPECT_EQ(run.m_rows[1][0].Tick, 0);
    // No decoder is ticked any more, so their file slot is switched off as after a click by the
    // user.
    EXPECT_FALSE(view.SlotEnabled(1));
    EXPECT_TRUE(run.IsRunning());
    frame.loader.Finish(true);
    EXPECT_FALSE(run.IsRunning());
    // The total counts the ticks that are left, so the 4 cancelled units appear neither as
    // selected nor as failed.
    EXPECT_EQ(Status(), u"Firmware of all 1 selected Devices successfully loaded.");
    EXPECT_EQ(frame.loader.Count("start"), 1);
}

TEST_F(FirmwareLoadRunTest, CancelRemainingWhileDecodersLoadClearsTheDecodersAfterTheCurrentOne)
{
    frame.AddUnit(37, 0, u"10.0.0.1");
    for (int i = 1; i <= 3; ++i)
        frame.AddUnit(38, 0, CString::Formatted(u"10.0.1.%d", i));
    GiveAllSlotsFiles();
    Open();
    run.OnStartLoad();
    frame.loader.Finish(true);
    frame.loader.Finish(true);  // decoder 0 done, decoder 1 loading
    EXPECT_EQ(run.m_nCurrent[1], 1);
    // The first decoder of a run is scrolled to without this mark, as the earlier run shows; the
    // one after it has it.
    EXPECT_EQ(view.lists[1].scrolled.back(), std::make_pair(1, true));  // decoders get the selection mark
    run.OnCancelRemaining();
    // Decoder 0 is finished and keeps its tick, so it still counts. Only rows after the current
    // one are cleared.
    EXPECT_EQ(view.lists[1].checked, (std::vector<bool>{true, true, false}));
    frame.loader.Finish(false, 10);
    // Counted are the encoder and decoders 0 and 1; decoder 1 stopped at 10%, so 3 - 1 = 2.
    EXPECT_EQ(Status(), u"Firmware loading finished: 2 Devices successfully, 1 failed.");
}

TEST_F(FirmwareLoadRunTest, DoubleClickShowsTheResultOfFinishedRowsOnly)
{
    frame.AddUnit(37, 0, u"10.0.0.1", u"Lobby");
    frame.AddUnit(37, 0, u"10.0.0.2", u"Hall");
    GiveAllSlotsFiles();
    Open();
    run.LogResult(0, 0);  // idle
    EXPECT_EQ(view.texts[IDC_MULTI_DEVICE_IP], u"");
    run.OnStartLoad();
    frame.loader.Finish(false, 55);
    run.LogResult(0, 1);  // loading
    // A row that is still loading has no result to show, so the address of the current unit stays
    // in place.
    EXPECT_EQ(view.texts[IDC_MULTI_DEVICE_IP], u"Device IP Address : 10.0.0.2");
    run.LogResult(0, 0);
    EXPECT_EQ(view.texts[IDC_MULTI_DEVICE_IP], u"Device: IP Address: 10.0.0.1,  Name: Lobby");
    EXPECT_EQ(Status(), u"Result: Download Failed : Not Finished. Stop on 55%.");
    // One row past the end and one in an empty list: both must return without touching the rows.
    run.LogResult(0, 5);
    run.LogResult(1, 0);
}

TEST_F(FirmwareLoadRunTest, ChoosingASlotFileChecksItsNameAndTakesTheFramesRecord)
{
    frame.AddUnit(37, 1, u"10.0.0.1");
    Open();

    // An empty name means cancelled, just as an empty queue does.
    view.chosenFiles = {CString()};  // cancelled
    run.OnChooseSlotFile(2);
    EXPECT_EQ(view.fileTitles.back(), u"Select ZV-NX470ENC-II Main Firmware");
    EXPECT_TRUE(frame.calls.empty());

    // Only the folder and the case differ from the name accepted below, so the refusal comes from
    // the case-sensitive prefix.
    view.chosenFiles = {u"/home/u/fw/zv-nx470enc-ii.zvf"};
    prompts.Answer(IDOK);
    run.OnChooseSlotFile(2);
    EXPECT_EQ(prompts.Prompts().back().text, u"Wrong file selected! Please select ZV-NX470ENC-II Main Firmware file.");
    EXPECT_TRUE(frame.calls.empty());
    // The wait cursor starts only once the name has been accepted, so it never lies over the
    // message or the file dialog.
    EXPECT_EQ(view.waitCursors, 0);

    view.chosenFiles = {u"/home/u/fw/ZV-NX470ENC-II.zvf"};
    run.OnChooseSlotFile(2);
    EXPECT_EQ(frame.calls, (std::vector<std::string>{"load 37 /home/u/fw/ZV-NX470ENC-II.zvf 1"}));
    EXPECT_EQ(run.m_slots[2].File, u"/home/u/fw/ZV-NX470ENC-II.zvf");
    EXPECT_EQ(view.texts[2946], u"/home/u/fw/ZV-NX470ENC-II.zvf");
    // The version and the release come from the record that the frame returns for the file, not
    // from the file's name.
    EXPECT_EQ(view.texts[2951], u"v.2.1.4");
    EXPECT_EQ(view.tips[2951], u"File: /home/u/fw/ZV-NX470ENC-II.zvf\nVersion: 2.1.4\nRelease: 2024.11.05");
    EXPECT_EQ(view.waitCursors, 1);
    EXPECT_EQ(view.waitDepth, 0);

    // A file the frame refuses leaves the slot as it was.
    frame.loadSucceeds = false;
    view.chosenFiles = {u"/other/ZVNX470ENCII.ZVF"};
    run.OnChooseSlotFile(2);
    EXPECT_EQ(run.m_slots[2].File, u"/home/u/fw/ZV-NX470ENC-II.zvf");
    // The wait cursor must also end on the failing path, or it would stay on for good.
    EXPECT_EQ(view.waitDepth, 0);
}

TEST_F(FirmwareLoadRunTest, DownloadButtonsAskTheFrameForTheSlotsKey)
{
    // No unit is listed, which shows that a download needs only the slot and not a row.
    Open();
    struct Case {
        int slot;
        const char* request;
        const char16_t* shown;
    } cases[] = {
        {0, "download 37 1 0", u"http://.../ZVNX470ENC.zvf"},
        {3, "download 38 1 1", u"http://.../ZVNX470DEC-II.zvf"},
        {5, "download 42 1 0", u"http://.../ZVNX370DEC.zvf"},
        {8, "download 39 1 1", u"http://.../ZVNX5700ENC-II.zvf"},
        {9, "download 40 1 1", u"http://.../ZVNX5700DEC-II.zvf"},
    };
    for (const Case& c : cases) {
        // The list of calls is emptied for each case, so the comparison sees exactly one request.
        frame.calls.clear();
        const ModelSlotInfo& m = ModelSlotTable[c.slot];
        // Stored under the same type and variant that the request must name, for example 40 and 1
        // for slot 9; a wrong key would find no record and the version check would fail.
        SetRecord(frame.downloads[{m.typeCode, m.fileVariant}], "5.0.2", CString());
        run.OnDownloadSlotDescriptor(c.slot);
        EXPECT_EQ(frame.calls, (std::vector<std::string>{c.request}));
        EXPECT_EQ(view.texts[m.editId], c.shown);
        EXPECT_EQ(view.texts[m.versionId], u"v.5.0.2");
        // The record has no release, but its label is kept with nothing behind it.
        EXPECT_EQ(view.tips[m.editId], CString(u"File: ") + c.shown + u"\nVersion: 5.0.2\nRelease: ");
    }
    EXPECT_EQ(view.waitDepth, 0);

    // A failed download (the slot without an image) keeps the texts.
    SetRecord(frame.downloads[{41, 0}], "9.9.9", CString(), false);
    run.OnDownloadSlotDescriptor(4);
    // The record stored above must not leak into the slot when the download fails, so the file
    // stays empty as it was after opening.
    EXPECT_EQ(run.m_slots[4].File, u"");
    EXPECT_EQ(view.waitDepth, 0);
}

TEST_F(FirmwareLoadRunTest, DetachStopsTheLoadingUnitAndStartsNothingMore)
{
    StartEncoders(2);
    // Ending a unit normally starts the next one. Detach must settle the current unit without that
    // step, since the dialog is going away.
    run.Detach();
    EXPECT_FALSE(run.IsRunning());
    EXPECT_EQ(frame.loader.loading, nullptr);  // the unit forgot its target
    // The interrupted unit is marked as failed so that it does not stay in the loading state.
    EXPECT_EQ(State(0, 0), UNIT_FAILED);
    EXPECT_EQ(State(0, 1), UNIT_IDLE);
    EXPECT_EQ(frame.loader.Count("start"), 1);
    // A second call finds nothing loading and does nothing, which the single reset below confirms.
    run.Detach();
    EXPECT_EQ(frame.loader.Count("reset"), 1);
}

TEST(FirmwareLoadingHelpers, SingleLoadingDialogIsReplacedWithTheUnitsTexts)
{
    struct Dialog : CSingleLoadingTarget {
        // Each dialog counts itself in and out through a number that the factory owns, so the test
        // can see deletions without touching a deleted dialog.
        explicit Dialog(int* count) : alive(count) { ++*alive; }
        ~Dialog() override { --*alive; }
        void SetProgress(int) override {}
        void SetStatusText(const CString&) override {}
        void SetUnitResult(int) override {}
        int GetUnitResult() const override { return 0; }
        void SetDeviceText(const CString& t) override { device = t; }
        void SetInitialStatusText(const CString& t) override { status = t; }
        void OnLoadingFinished() override {}
        void OnCloseButton() override {}
        int* alive;
        CString device, status;
    };
    struct Factory : CSingleLoadingFactory {
        // The new dialog belongs to whoever holds the pointer; here that is the slot variable.
        CSingleLoadingTarget* CreateSingleLoadingDialog() override { return new Dialog(&alive); }
        int alive = 0;
    } factory;
    CSDevice unit;
    unit.ModelName = u"ZV-NX470ENC";
    unit.DeviceName = u"Lobby";
    unit.MainIPAddress = u"192.168.1.50";

    // Null on the first call, so there is no earlier dialog to delete.
    CSingleLoadingTarget* slot = nullptr;
    CSingleLoadingTarget* first = ReplaceSingleLoadingDialog(slot, factory, unit, u"Bootloader Starting...");
    ASSERT_EQ(first, slot);
    EXPECT_EQ(static_cast<Dialog*>(slot)->device, u"ZV-NX470ENC (Lobby) IP Address: 192.168.1.50");
    EXPECT_EQ(static_cast<Dialog*>(slot)->status, u"Bootloader Starting...");
    // From here on the pointer in first is dangling, because the helper deletes the old dialog;
    // only slot may be used.
    ReplaceSingleLoadingDialog(slot, factory, unit, u"Video Firmware File Reading...");
    EXPECT_EQ(factory.alive, 1);  // the first one was deleted
    EXPECT_EQ(static_cast<Dialog*>(slot)->status, u"Video Firmware File Reading...");
    // The helper deletes only what it replaces, so the last dialog is left to the caller.
    delete slot;
}

TEST(FirmwareLoadingHelpers, RecordVersionStopsAtItsField)
{
    FirmwareRecord r;
    // Five characters are copied and no zero after them, so the reader has to stop by the size of
    // the field and not search for a terminator.
    std::memcpy(r.Header.Version, "1.2.3", 5);  // no terminator inside the field
    // The release is filled too, so the exact match below also shows that none of its text is
    // taken into the version.
    std::memcpy(r.Header.Release, "2024-01-01", 10);
    EXPECT_EQ(FirmwareRecordVersion(r), u"1.2.3");
    // A zero in first place ends the text at once, although ".2.3" still stands behind it.
    r.Header.Version[0] = 0;
    EXPECT_EQ(FirmwareRecordVersion(r), u"");
}

}  // namespace
