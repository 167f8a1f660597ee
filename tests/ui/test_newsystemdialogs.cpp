// The new-system, open-system and video-wall dialogs, driven by ids with a
// stand-in frame that holds system names and unit counts per family.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <ostream>
#include <memory>
#include <string>
#include <vector>

#include "device/csdevice.h"
#include "dialogs/newsystemdialogs.h"
#include "tests/support/scriptedprompts.h"
#include "tests/support/widgetgrab.h"

namespace {

// The expected caption is compared character for character, so the odd wording has to stay exactly
// as the dialog shows it.
const CString kNewSystemFailed = u"Create New System is Failed.";

// Stands in for the main frame in the tests that set m_pFrame. A test fills counts before the
// dialog runs, the dialog calls back through the owner interface while it is open, and asked shows
// afterwards which questions it put.
class FakeSystemFrame : public CSystemDialogOwner {
public:
    std::vector<CString> names = {u"Hall", u"(4K) Studio", u"Atrium", u"(4K) Lab"};
    struct Counts {
        int inputs, outputs, walls;
    };
    // Source 2 is what the auto-build dialog asks for and source 1 what the collect dialog asks
    // for; family is the index in the Type list. A missing key means there are no units of that
    // family.
    std::map<std::pair<int, int>, Counts> counts;  // (source, family)
    std::vector<std::pair<int, int>> asked;

    // The comparison is exact, including case: "hall" is not listed although "Hall" is, and the
    // first test relies on that.
    bool IsNameListed(const CString& name) override
    {
        for (const CString& n : names)
            if (n == name)
                return true;
        return false;
    }
    std::vector<CString> GetSystemNames() override { return names; }
    bool GetSwitcherIoCounts(int source, int family, int& inputs, int& outputs, int* videoWalls) override
    {
        // Recorded before the lookup, so a question that gets no for an answer is logged too. The
        // auto-build test expects {2, 2} in the log although that family has no entry.
        asked.push_back({source, family});
        inputs = outputs = 0;  // as the frame does before it looks
        auto it = counts.find({source, family});
        if (it == counts.end())
            return false;
        inputs = it->second.inputs;
        outputs = it->second.outputs;
        // The wall count is optional, so a caller may pass null. When the lookup fails,
        // *videoWalls is left untouched, unlike the two counts, which are zeroed.
        if (videoWalls)
            *videoWalls = it->second.walls;
        return true;
    }
};

// Reads the entries in list order, so comparing the result with a vector checks sorting and
// filtering together.
std::vector<CString> ListEntries(const platform::qt::CDialog& dlg, int id)
{
    std::vector<CString> out;
    for (int i = 0; i < dlg.ItemGetCount(id); ++i)
        out.push_back(dlg.ItemGetText(id, i));
    return out;
}

// ---- manual build ----------------------------------------------------------------------

TEST(NewSwitcherDialog, NumbersAreKeptInTheirRangesWhileTyping)
{
    FakeSystemFrame frame;
    CDialogNewSwitcher dlg;
    EXPECT_EQ(dlg.m_nInputs, 2);
    EXPECT_EQ(dlg.m_nFamily, 1);
    dlg.m_pFrame = &frame;
    zvtest::ScriptedPrompts prompts;
    prompts.DriveDialog(IDD_NEW_SWITCHER, [&](platform::ModalDialog& d) {
        EXPECT_EQ(d.GetDialogCaption(), u"Creating New System");
        EXPECT_EQ(ListEntries(dlg, IDC_SYS_FAMILY),
                  (std::vector<CString>{u"ZV-NX2800/230", u"ZV-NX470/370", u"ZV-NX5700"}));
        EXPECT_EQ(dlg.ItemGetCurSel(IDC_SYS_FAMILY), 1);
        // Input and output counts are pulled to the nearest limit: 0 becomes 1 and 5000 becomes
        // 1024. The group id behaves differently: 0 is allowed, and the too large 1024 falls back
        // to 1. The last row for each id is also the value OK returns, so reordering the rows
        // changes the results expected after DoModal.
        struct Case {
            int id;
            const char16_t* typed;
            const char16_t* shown;
        } cases[] = {
            {IDC_SYS_INPUTS, u"0", u"1"},        {IDC_SYS_INPUTS, u"16", u"16"},
            {IDC_SYS_OUTPUTS, u"5000", u"1024"}, {IDC_SYS_OUTPUTS, u"1024", u"1024"},
            {IDC_SYS_GROUP_ID, u"0", u"0"},      {IDC_SYS_GROUP_ID, u"1024", u"1"},
            {IDC_SYS_GROUP_ID, u"200", u"200"},
        };
        for (const Case& c : cases) {
            // The text is read back straight after typing, so the correction has to happen on the
            // change itself and not first on OK.
            EXPECT_TRUE(d.TypeItemText(c.id, c.typed));
            EXPECT_EQ(d.GetItemText(c.id), c.shown) << CString(c.typed).ToUtf8();
        }
        EXPECT_TRUE(d.ChooseItem(IDC_SYS_FAMILY, 2));
        EXPECT_TRUE(d.TypeItemText(IDC_SYS_NAME, u"hall"));  // differs from "Hall" in case only
        zvtest::KeepScreenshot(&dlg, u"newswitcher");
        EXPECT_TRUE(d.ClickItem(IDOK));
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_strName, u"hall");
    EXPECT_EQ(dlg.m_nFamily, 2);  // no flag bit
    EXPECT_EQ(dlg.m_nInputs, 16);
    EXPECT_EQ(dlg.m_nOutputs, 1024);
    EXPECT_EQ(dlg.m_nStartGroupId, 200);
}

TEST(NewSwitcherDialog, EmptyOrListedNameIsRefused)
{
    // The two ways a name is refused: left empty, or already in the frame's list. Both must
    // produce the same caption and icon and differ only in the text.
    for (const auto& [typed, message] : {std::pair{u"", u"Please Enter the Name."},
                                         std::pair{u"(4K) Studio", u"\"(4K) Studio\" system already exist. Please "
                                                                   u"Enter new Name."}}) {
        FakeSystemFrame frame;
        CDialogNewSwitcher dlg;
        dlg.m_pFrame = &frame;
        zvtest::ScriptedPrompts prompts;
        // The init capture gives the lambda its own copy of typed, because C++17 does not let a
        // lambda capture a structured binding by default capture.
        prompts.DriveDialog(IDD_NEW_SWITCHER, [&, typed = typed](platform::ModalDialog& d) {
            EXPECT_TRUE(d.TypeItemText(IDC_SYS_NAME, typed));
            EXPECT_TRUE(d.ClickItem(IDOK));
            // A refusal has to leave the dialog open so the name can be corrected. Cancel then
            // ends it, which is why DoModal is expected to return IDCANCEL.
            EXPECT_FALSE(d.IsDialogEnded());
            EXPECT_TRUE(d.ClickItem(IDCANCEL));
        });
        prompts.Answer(IDOK);
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        // The dialog itself counts as prompt 0, so the message box is prompt 1. ASSERT stops the
        // test here if no message came, before the index below would run past the end.
        ASSERT_EQ(prompts.Prompts().size(), 2u);
        EXPECT_EQ(prompts.Prompts()[1].text, message);
        EXPECT_EQ(prompts.Prompts()[1].caption, kNewSystemFailed);
        EXPECT_EQ(prompts.Prompts()[1].type, MB_OK | MB_ICONERROR);
        EXPECT_EQ(dlg.m_nFamily, 1);
    }
}

TEST(NewSwitcherDialog, AnEmptiedNumberKeepsItsLastValue)
{
    // m_pFrame is left unset here, and OK with the name "Board" is still expected to succeed.
    CDialogNewSwitcher dlg;
    zvtest::ScriptedPrompts prompts;
    prompts.DriveDialog(IDD_NEW_SWITCHER, [&](platform::ModalDialog& d) {
        EXPECT_TRUE(d.TypeItemText(IDC_SYS_INPUTS, u"8"));
        // An empty box holds no integer, so this step brings up the "Enter an integer." message.
        // The 8 typed just before must survive in the member and return to the box, rather than
        // the starting value 2.
        EXPECT_TRUE(d.TypeItemText(IDC_SYS_INPUTS, u""));
        EXPECT_EQ(dlg.m_nInputs, 8);
        EXPECT_EQ(d.GetItemText(IDC_SYS_INPUTS), u"8");  // written back with the limits
        EXPECT_TRUE(d.TypeItemText(IDC_SYS_NAME, u"Board"));
        EXPECT_TRUE(d.ClickItem(IDOK));
    });
    // Queued before DoModal, because the message box opens while DoModal is still running the
    // script above.
    prompts.Answer(IDOK);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_nInputs, 8);
    EXPECT_EQ(prompts.Prompts()[1].text, u"Enter an integer.");
}

// ---- auto-build and collect ---------------------------------------------------------------

TEST(AutoSwitcherDialog, FamilyWithScannedUnitsGivesItsCountsAndTheScanFlag)
{
    FakeSystemFrame frame;
    // Only families 0 and 1 have scanned units. Family 2 is missing on purpose, so that choosing
    // it is refused.
    frame.counts[{2, 0}] = {6, 9, 0};
    frame.counts[{2, 1}] = {3, 4, 0};
    CDialogAutoSwitcher dlg;
    dlg.m_pFrame = &frame;
    // The caller supplies the family and its counts before opening. The dialog shows them as given
    // and does not ask the frame for them, as the log at the end confirms.
    dlg.m_nFamily = 0;
    dlg.m_nInputs = 6;
    dlg.m_nOutputs = 9;
    zvtest::ScriptedPrompts prompts;
    prompts.DriveDialog(IDD_AUTO_SWITCHER, [&](platform::ModalDialog& d) {
        EXPECT_EQ(d.GetDialogCaption(), u"Auto-Build System");
        EXPECT_FALSE(d.HasItem(IDC_SYS_VIDEOWALLS));
        EXPECT_FALSE(d.TypeItemText(IDC_SYS_INPUTS, u"3"));  // shown, not entered
        EXPECT_EQ(d.GetItemText(IDC_SYS_INPUTS), u"6");
        // No ZV-NX5700 units were scanned: the list goes back with its numbers, and says why.
        EXPECT_TRUE(d.ChooseItem(IDC_SYS_FAMILY, 2));
        // The refusal is raised inside ChooseItem, so it is already counted here: the dialog plus
        // one message.
        EXPECT_EQ(prompts.Prompts().size(), 2u);
        EXPECT_EQ(dlg.ItemGetCurSel(IDC_SYS_FAMILY), 0);
        EXPECT_EQ(d.GetItemText(IDC_SYS_OUTPUTS), u"9");
        // The frame zeroed its output counts before it answered no. The member still holding 9
        // shows that those zeros did not overwrite the numbers of the Type that stays chosen.
        EXPECT_EQ(dlg.m_nOutputs, 9);
        EXPECT_TRUE(d.ChooseItem(IDC_SYS_FAMILY, 1));
        EXPECT_EQ(d.GetItemText(IDC_SYS_INPUTS), u"3");
        EXPECT_EQ(d.GetItemText(IDC_SYS_OUTPUTS), u"4");
        EXPECT_TRUE(d.TypeItemText(IDC_SYS_NAME, u"Lobby"));
        zvtest::KeepScreenshot(&dlg, u"autoswitcher");
        EXPECT_TRUE(d.ClickItem(IDOK));
    });
    prompts.Answer(IDOK);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    // The family sits in the low four bits and the scan flag above them: 0x20 | 1 = 0x21. Masking
    // with 0xF gives the list index back.
    EXPECT_EQ(dlg.m_nFamily, 0x21);
    EXPECT_EQ(dlg.m_nFamily & 0xF, 1);
    EXPECT_EQ(dlg.m_nInputs, 3);
    // One question for each change of Type, the refused one included, and none on opening or on
    // OK.
    EXPECT_EQ(frame.asked, (std::vector<std::pair<int, int>>{{2, 2}, {2, 1}}));
}

TEST(ExistingSwitcherDialog, CountsComeFromTheProjectsSwitcher)
{
    FakeSystemFrame frame;
    // Filed under source 1, the units, so a dialog that asked for the scan's counts would find
    // nothing.
    frame.counts[{1, 2}] = {8, 12, 3};
    CDialogExistingSwitcher dlg;
    dlg.m_pFrame = &frame;
    dlg.m_nFamily = 1;
    zvtest::ScriptedPrompts prompts;
    prompts.DriveDialog(IDD_EXISTING_SWITCHER, [&](platform::ModalDialog& d) {
        EXPECT_EQ(d.GetDialogCaption(), u"Creating New System");
        // Nothing has been asked yet, so the wall count shows its starting value 0. It becomes 3
        // only after family 2 is chosen.
        EXPECT_EQ(d.GetItemText(IDC_SYS_VIDEOWALLS), u"0");
        EXPECT_TRUE(d.ChooseItem(IDC_SYS_FAMILY, 2));
        EXPECT_EQ(d.GetItemText(IDC_SYS_INPUTS), u"8");
        EXPECT_EQ(d.GetItemText(IDC_SYS_OUTPUTS), u"12");
        EXPECT_EQ(d.GetItemText(IDC_SYS_VIDEOWALLS), u"3");
        EXPECT_TRUE(d.TypeItemText(IDC_SYS_NAME, u"Hall"));
        EXPECT_TRUE(d.ClickItem(IDOK));  // listed
        EXPECT_FALSE(d.IsDialogEnded());
        // "Hall 2" only begins with a listed name. The check compares whole names, so it passes.
        EXPECT_TRUE(d.TypeItemText(IDC_SYS_NAME, u"Hall 2"));
        EXPECT_TRUE(d.ClickItem(IDOK));
    });
    prompts.Answer(IDOK);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    // Family 2 with the flag for units read: 0x40 | 2 = 0x42.
    EXPECT_EQ(dlg.m_nFamily, 0x42);
    EXPECT_EQ(dlg.m_nVideoWalls, 3);
    // The script never enters a group id, so this is the dialog's starting value.
    EXPECT_EQ(dlg.m_nStartGroupId, 1);
    EXPECT_EQ(frame.asked, (std::vector<std::pair<int, int>>{{1, 2}}));
}

// ---- the name typed and the Type chosen, in the three dialogs ---------------------------

// Each dialog with its template and the flag its OK adds; the stand-in frame
// has units of ZV-NX2800/230 and ZV-NX470/370 (scanned and read), none of ZV-NX5700.
struct NameDialogCase {
    // Becomes the suffix of the test's name, so it must be unique and made of letters, digits or
    // underscores, as GoogleTest requires.
    const char* name;
    UINT templateId;
    // Expected to be combined by OR with the chosen family index in m_nFamily; 0 for the manual
    // build, which adds no flag.
    int flag;
    // A factory rather than a dialog, because GoogleTest copies its parameters and a unique_ptr
    // cannot be copied. Each run also gets a fresh dialog this way.
    std::function<std::unique_ptr<CSystemNameDlg>()> make;
    // What a refused Type says (empty: the dialog refuses none).
    const char16_t* refusal;
};

const NameDialogCase kNameDialogs[] = {
    {"ManualBuild", IDD_NEW_SWITCHER, 0, [] { return std::make_unique<CDialogNewSwitcher>(); }, u""},
    {"BuildFromScan", IDD_AUTO_SWITCHER, SYSTEM_FROM_SCAN, [] { return std::make_unique<CDialogAutoSwitcher>(); },
     u"The last scan found no encoders or no decoders of the ZV-NX5700 line, so no system can be built from it. "
     u"Scan for them first, or choose another Type."},
    {"CollectFromUnits", IDD_EXISTING_SWITCHER, SYSTEM_FROM_UNITS,
     [] { return std::make_unique<CDialogExistingSwitcher>(); },
     u"No inputs or outputs of the ZV-NX5700 line have been read from the units, so no system can be collected. "
     u"Read the units first, or choose another Type."},
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in failures;
// otherwise it would dump the raw bytes of the struct.
void PrintTo(const NameDialogCase& c, std::ostream* os) { *os << c.name; }

class SystemNameDialogs : public ::testing::TestWithParam<NameDialogCase> {};

TEST_P(SystemNameDialogs, AnotherTypeKeepsTheNameTypedAndARefusedTypeSaysWhy)
{
    const NameDialogCase& c = GetParam();
    FakeSystemFrame frame;
    // Both sources get families 0 and 1, so one frame serves all three dialogs. Family 2 is left
    // out for both: that is the Type the scan and collect dialogs must refuse.
    for (int source : {1, 2})
        for (int family : {0, 1})
            frame.counts[{source, family}] = {4 + family, 6 + family, 1};
    std::unique_ptr<CSystemNameDlg> dlg = c.make();
    dlg->m_pFrame = &frame;
    dlg->m_nFamily = 1;
    const bool refuses = *c.refusal != u'\0';
    zvtest::ScriptedPrompts prompts;
    prompts.DriveDialog(c.templateId, [&](platform::ModalDialog& d) {
        EXPECT_TRUE(d.TypeItemText(IDC_SYS_NAME, u"Board Room"));
        // The name is typed but not yet confirmed when the Type changes. A dialog that refilled
        // its boxes from its members at this point could lose it.
        EXPECT_TRUE(d.ChooseItem(IDC_SYS_FAMILY, 0));
        EXPECT_EQ(d.GetItemText(IDC_SYS_NAME), u"Board Room");
        EXPECT_EQ(dlg->ItemGetCurSel(IDC_SYS_FAMILY), 0);
        // A Type without units: the list stays, the name stays, and the user is told why.
        EXPECT_TRUE(d.TypeItemText(IDC_SYS_NAME, u"Board Room 2"));
        EXPECT_TRUE(d.ChooseItem(IDC_SYS_FAMILY, 2));
        EXPECT_EQ(d.GetItemText(IDC_SYS_NAME), u"Board Room 2");
        // A refused choice goes back to Type 0, the last one accepted, and not to Type 1, with
        // which the dialog opened. The manual build keeps 2.
        EXPECT_EQ(dlg->ItemGetCurSel(IDC_SYS_FAMILY), refuses ? 0 : 2);
        // Counted before OK is clicked, so the message can only come from the change of Type.
        EXPECT_EQ(prompts.Prompts().size(), refuses ? 2u : 1u);
        EXPECT_TRUE(d.ClickItem(IDOK));
    });
    if (refuses)
        prompts.Answer(IDOK);
    EXPECT_EQ(dlg->DoModal(), IDOK);
    EXPECT_EQ(dlg->m_strName, u"Board Room 2");
    // Manual build gives 2 | 0 = 2. The other two were put back to Type 0, so only their flag is
    // left: 0x20 for the scan and 0x40 for the units.
    EXPECT_EQ(dlg->m_nFamily, (refuses ? 0 : 2) | c.flag);
    if (refuses) {
        ASSERT_EQ(prompts.Prompts().size(), 2u);
        EXPECT_EQ(prompts.Prompts()[1].text, c.refusal);
        // This message carries the dialog's own caption and a warning icon, whereas a refused name
        // gets a "Failed" caption and an error icon.
        EXPECT_EQ(prompts.Prompts()[1].caption, dlg->GetDialogCaption());
        EXPECT_EQ(prompts.Prompts()[1].type, MB_OK | MB_ICONWARNING);
    } else {
        EXPECT_EQ(prompts.Prompts().size(), 1u);
    }
}

INSTANTIATE_TEST_SUITE_P(EachDialog, SystemNameDialogs, ::testing::ValuesIn(kNameDialogs),
                         [](const ::testing::TestParamInfo<NameDialogCase>& p) { return std::string(p.param.name); });

// ---- open ---------------------------------------------------------------------------------

TEST(OpenSwitcherDialog, FiltersBy4kAndKeepsOneKindShown)
{
    FakeSystemFrame frame;
    // Both boxes start checked, so the first listing below holds all four names.
    CDialogOpenSwitcher dlg;
    dlg.m_pFrame = &frame;
    zvtest::ScriptedPrompts prompts;
    prompts.DriveDialog(IDD_OPEN_SWITCHER, [&](platform::ModalDialog& d) {
        EXPECT_EQ(d.GetDialogCaption(), u"Open Existing System");
        EXPECT_EQ(ListEntries(dlg, IDC_OPEN_SYSTEMS),
                  (std::vector<CString>{u"(4K) Lab", u"(4K) Studio", u"Atrium", u"Hall"}));  // sorted
        EXPECT_EQ(dlg.ItemGetCurSel(IDC_OPEN_SYSTEMS), -1);
        zvtest::KeepScreenshot(&dlg, u"openswitcher");
        EXPECT_TRUE(d.ClickItem(IDC_OPEN_SHOW_4K));
        EXPECT_EQ(ListEntries(dlg, IDC_OPEN_SYSTEMS), (std::vector<CString>{u"Atrium", u"Hall"}));
        // The 4K box is already off, so clearing this one would leave nothing to show. The dialog
        // checks the other box again, and the list changes from the plain names to the 4K ones.
        EXPECT_TRUE(d.ClickItem(IDC_OPEN_SHOW_OTHER));  // both off: the 4K box comes back
        EXPECT_EQ(d.GetItemCheck(IDC_OPEN_SHOW_4K), BST_CHECKED);
        EXPECT_EQ(d.GetItemCheck(IDC_OPEN_SHOW_OTHER), BST_UNCHECKED);
        EXPECT_EQ(ListEntries(dlg, IDC_OPEN_SYSTEMS), (std::vector<CString>{u"(4K) Lab", u"(4K) Studio"}));
        EXPECT_TRUE(d.ClickItem(IDC_OPEN_SHOW_4K));  // and the other way round
        EXPECT_EQ(d.GetItemCheck(IDC_OPEN_SHOW_OTHER), BST_CHECKED);
        EXPECT_EQ(ListEntries(dlg, IDC_OPEN_SYSTEMS), (std::vector<CString>{u"Atrium", u"Hall"}));

        // Refiltering leaves no entry selected, so OK has nothing to open and must refuse.
        EXPECT_TRUE(d.ClickItem(IDOK));  // nothing chosen
        EXPECT_FALSE(d.IsDialogEnded());
        // The index counts within the filtered list {Atrium, Hall}, so 1 is "Hall"; in the full
        // list, 1 would be "(4K) Studio".
        EXPECT_TRUE(d.ChooseItem(IDC_OPEN_SYSTEMS, 1));
        EXPECT_TRUE(d.ClickItem(IDOK));
    });
    prompts.Answer(IDOK);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_strSystemName, u"Hall");
    EXPECT_EQ(dlg.m_nShow4k, 0);
    EXPECT_EQ(dlg.m_nShowOther, 1);
    EXPECT_EQ(prompts.Prompts()[1].text, u"Please Select the System.");
    EXPECT_EQ(prompts.Prompts()[1].caption, u"Open Existing System is Failed.");
    EXPECT_EQ(prompts.Prompts()[1].type, MB_OK | MB_ICONERROR);
}

TEST(OpenSwitcherDialog, ChosenNameSelectsItsEntryAndTypingIsNotTaken)
{
    FakeSystemFrame frame;
    CDialogOpenSwitcher dlg;
    dlg.m_pFrame = &frame;
    dlg.m_strSystemName = u"(4k) stu";  // the list's own search: a beginning, case aside
    dlg.m_nShowOther = 0;
    zvtest::ScriptedPrompts prompts;
    prompts.DriveDialog(IDD_OPEN_SWITCHER, [&](platform::ModalDialog& d) {
        EXPECT_EQ(d.GetItemCheck(IDC_OPEN_SHOW_OTHER), BST_UNCHECKED);
        EXPECT_EQ(dlg.ItemGetCount(IDC_OPEN_SYSTEMS), 2);
        // With only the 4K names shown, the list is "(4K) Lab", "(4K) Studio", and the preset
        // "(4k) stu" matches the second.
        EXPECT_EQ(dlg.ItemGetCurSel(IDC_OPEN_SYSTEMS), 1);
        EXPECT_TRUE(d.TypeItemText(IDC_OPEN_SYSTEMS, u"Typed"));
        EXPECT_TRUE(d.ChooseItem(IDC_OPEN_SYSTEMS, 0));
        // Typing is tried both before and after an entry is chosen. OK must still return the entry
        // at index 0, "(4K) Lab", and not "Typed".
        EXPECT_TRUE(d.TypeItemText(IDC_OPEN_SYSTEMS, u"Typed"));
        EXPECT_TRUE(d.ClickItem(IDOK));
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_strSystemName, u"(4K) Lab");
}

// ---- video wall ---------------------------------------------------------------------------

TEST(NewVideoWallDialog, MosaicIsOneDisplayWide)
{
    CSDevice switcher;
    CDialogNewVideoWall dlg;
    // The dialog holds a plain pointer to the switcher, so the switcher must outlive the DoModal
    // call.
    dlg.m_pSwitcher = &switcher;
    zvtest::ScriptedPrompts prompts;
    prompts.DriveDialog(IDD_NEW_VIDEOWALL, [&](platform::ModalDialog& d) {
        EXPECT_EQ(d.GetDialogCaption(), u"Creating New VideoWall");
        EXPECT_EQ(d.GetItemText(IDC_VW_HORIZONTAL), u"2");
        EXPECT_EQ(d.GetItemText(IDC_VW_VERTICAL_LABEL), u"Vertical Number:");
        // Sizes go to the nearest limit, 300 to 256 and 0 to 1, while the start number 1024 falls
        // back to 1, like the group id in the new-system dialog.
        EXPECT_TRUE(d.TypeItemText(IDC_VW_HORIZONTAL, u"300"));
        EXPECT_EQ(d.GetItemText(IDC_VW_HORIZONTAL), u"256");
        EXPECT_TRUE(d.TypeItemText(IDC_VW_VERTICAL, u"0"));
        EXPECT_EQ(d.GetItemText(IDC_VW_VERTICAL), u"1");
        EXPECT_TRUE(d.TypeItemText(IDC_VW_START, u"1024"));
        EXPECT_EQ(d.GetItemText(IDC_VW_START), u"1");

        // A mosaic wall has no width to enter, so the horizontal box and its label disappear and
        // the vertical box takes the number of displays instead.
        EXPECT_TRUE(d.ClickItem(IDC_VW_MOSAIC));
        EXPECT_FALSE(d.IsItemVisible(IDC_VW_HORIZONTAL));
        EXPECT_FALSE(d.IsItemVisible(IDC_VW_HORIZONTAL_LABEL));
        EXPECT_EQ(d.GetItemText(IDC_VW_VERTICAL_LABEL), u"Display Number:");
        EXPECT_TRUE(d.TypeItemText(IDC_VW_VERTICAL, u"6"));
        EXPECT_TRUE(d.TypeItemText(IDC_VW_NAME, u"Wall A"));
        zvtest::KeepScreenshot(&dlg, u"newvideowall-mosaic");
        EXPECT_TRUE(d.ClickItem(IDOK));
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    // The horizontal box still held 256 when mosaic was switched on; the result must be 1 all the
    // same, giving a wall of 1 by 6.
    EXPECT_EQ(dlg.m_nHorizontal, 1);
    EXPECT_EQ(dlg.m_nVertical, 6);
    EXPECT_EQ(dlg.m_nMosaic, 1);
    EXPECT_EQ(dlg.m_strName, u"Wall A");
}

TEST(NewVideoWallDialog, ClearingMosaicGivesTwoByTwoAndAnEmptyNameIsRefused)
{
    CSDevice switcher;
    CDialogNewVideoWall dlg;
    dlg.m_pSwitcher = &switcher;
    dlg.m_bLargeWallCheck = 1;  // the switchers allow every size
    zvtest::ScriptedPrompts prompts;
    prompts.DriveDialog(IDD_NEW_VIDEOWALL, [&](platform::ModalDialog& d) {
        EXPECT_TRUE(d.TypeItemText(IDC_VW_VERTICAL, u"5"));
        EXPECT_TRUE(d.ClickItem(IDC_VW_MOSAIC));
        // The second click switches mosaic off again. The size then starts over at 2 by 2; the 5
        // typed before is not restored.
        EXPECT_TRUE(d.ClickItem(IDC_VW_MOSAIC));
        EXPECT_TRUE(d.IsItemVisible(IDC_VW_HORIZONTAL));
        EXPECT_EQ(d.GetItemText(IDC_VW_VERTICAL_LABEL), u"Vertical Number:");
        EXPECT_EQ(d.GetItemText(IDC_VW_HORIZONTAL), u"2");
        EXPECT_EQ(d.GetItemText(IDC_VW_VERTICAL), u"2");
        EXPECT_TRUE(d.ClickItem(IDOK));
        EXPECT_FALSE(d.IsDialogEnded());
        EXPECT_TRUE(d.TypeItemText(IDC_VW_NAME, u"Wall B"));
        EXPECT_TRUE(d.ClickItem(IDOK));
    });
    prompts.Answer(IDOK);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_nMosaic, 0);
    EXPECT_EQ(prompts.Prompts()[1].text, u"Please Enter the Name.");
    EXPECT_EQ(prompts.Prompts()[1].caption, u"Create New Video Wall is Failed.");
}

TEST(NewVideoWallDialog, ANameThatWouldStartACommandIsRefusedWithAMessage)
{
    // The name goes to the wall's first decoder inside a "(SaveUN<...>)" record.
    for (const char16_t* name : {u"A>)(SaveIP<0A0000", u"Wall (1)", u"<B>"}) {
        // Adds the name to any failure message, since the loop runs the same checks for each one.
        SCOPED_TRACE(CString(name).ToUtf8());
        CSDevice switcher;
        CDialogNewVideoWall dlg;
        dlg.m_pSwitcher = &switcher;
        zvtest::ScriptedPrompts prompts;
        prompts.DriveDialog(IDD_NEW_VIDEOWALL, [&](platform::ModalDialog& d) {
            // The first name, placed in the record, would give "(SaveUN<A>)(SaveIP<0A0000>)": its
            // own ">)" ends the first record and the rest reads as a second one. The other two
            // names just contain the delimiters, which is enough to be refused.
            EXPECT_TRUE(d.TypeItemText(IDC_VW_NAME, name));
            EXPECT_TRUE(d.ClickItem(IDOK));
            EXPECT_FALSE(d.IsDialogEnded());
            // The same name without its brackets is accepted, so digits and spaces are allowed.
            // The dialog stays usable after a refusal.
            EXPECT_TRUE(d.TypeItemText(IDC_VW_NAME, u"Wall 1"));
            EXPECT_TRUE(d.ClickItem(IDOK));
        });
        prompts.Answer(IDOK);
        EXPECT_EQ(dlg.DoModal(), IDOK);
        ASSERT_EQ(prompts.Prompts().size(), 2u);
        EXPECT_EQ(prompts.Prompts()[1].text,
                  u"The name contains a line break, a control character, a character the unit cannot take (one "
                  u"beyond the Western European letters, such as \"\u2013\") or one of \"(\", \")\", \"<\", \">\", "
                  u"which would cut the unit's command short or start a command of its own. Please remove it; "
                  u"nothing was sent.");
        EXPECT_EQ(prompts.Prompts()[1].caption, u"Create New Video Wall is Failed.");
        EXPECT_EQ(dlg.m_strName, u"Wall 1");
    }
}

TEST(NewWizardDialog, RefusesNamesUnderItsOwnCaptionAndTakesTheFamilyFromItsBox)
{
    FakeSystemFrame frame;
    CDialogNewWizard dlg;
    dlg.m_pFrame = &frame;
    zvtest::ScriptedPrompts prompts;
    // The wizard opens the same template id as the manual build but words its refusals
    // differently: "switcher" instead of "system", in both text and caption.
    prompts.DriveDialog(IDD_NEW_SWITCHER, [&](platform::ModalDialog& d) {
        EXPECT_TRUE(d.TypeItemText(IDC_SYS_NAME, u"Atrium"));
        EXPECT_TRUE(d.ClickItem(IDOK));
        EXPECT_FALSE(d.IsDialogEnded());
        EXPECT_TRUE(d.TypeItemText(IDC_SYS_NAME, u"Atrium 2"));
        EXPECT_TRUE(d.ClickItem(IDOK));
    });
    prompts.Answer(IDOK);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(prompts.Prompts()[1].text, u"\"Atrium\" switcher already exist. Please Enter new Name.");
    EXPECT_EQ(prompts.Prompts()[1].caption, u"Create New Switcher is Failed.");
    EXPECT_EQ(dlg.m_nFamily, 0);  // template 1684 has no family box
}

}  // namespace
