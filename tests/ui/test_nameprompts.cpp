// The name and parameter prompts, driven by ids: what they show, what they
// refuse and what their members hold after IDOK.
#include <gtest/gtest.h>

#include <QLineEdit>

#include <iterator>
#include <memory>
#include <vector>

#include "comm/mc_texthelpers.h"
#include "device/csdevice.h"
#include "dialogs/dialogioname.h"
#include "dialogs/nameprompts.h"
#include "tests/support/scriptedprompts.h"
#include "tests/support/widgetgrab.h"

namespace {

// The message texts are compared whole, so a change of wording in the dialogs has to be made here
// too. kEnterName and kCutOff are expected from the input/output name prompts, kNotCompleted from
// the prompts with a single text edit.
const CString kEnterName = u"Please, Enter the Name.";
const CString kCutOff = u"Warning: The Name was cut off! It can not exceed 16 characters.";
const CString kNotCompleted = u"Name should be Completed!";

// A switcher with `inputs` and `outputs` rows: input i is named "Video i",
// "Analog i", "PCM i" in its three texts, output o "Out o" (counted from 1).
std::unique_ptr<CSDevice> MakeSwitcher(int inputs, int outputs)
{
    auto d = std::make_unique<CSDevice>();
    // The counters are stored apart from the row tables and agree with them here. Tests that need
    // a mismatch raise a counter or empty a slot after this function has returned.
    d->NumInputs = inputs;
    d->NumOutputs = outputs;
    for (int i = 1; i <= inputs; ++i) {
        auto row = std::make_unique<IODeviceInfo>();
        row->Name = CString::Formatted(u"Video %d", i);
        // For these prompts IP and MAC carry names, not addresses: the analog name is looked up in
        // IP and the PCM name in MAC. The three texts differ so that a lookup in the wrong field
        // shows up in the result.
        row->IP = CString::Formatted(u"Analog %d", i);
        row->MAC = CString::Formatted(u"PCM %d", i);
        d->Inputs.push_back(std::move(row));
    }
    for (int o = 1; o <= outputs; ++o) {
        auto row = std::make_unique<IODeviceInfo>();
        row->Name = CString::Formatted(u"Out %d", o);
        d->Outputs.push_back(std::move(row));
    }
    return d;
}

// The labels the 8x8 matrix panel gives.
std::vector<CString> MatrixLabels(int inputs, int outputs)
{
    // The order of the labels has to match the order in which FindEntryName counts entries with
    // three names per input: the whole block of inputs, then the analog block, the PCM block and
    // the outputs. With 8 inputs and 8 outputs that makes 3 x 8 + 8 = 32 labels, with "Output 1"
    // at index 24.
    std::vector<CString> labels;
    for (const char16_t* f : {u"Input %d", u"Analog Input %d", u"PCM Input %d"})
        for (int i = 1; i <= inputs; ++i)
            labels.push_back(CString::Formatted(f, i));
    for (int o = 1; o <= outputs; ++o)
        labels.push_back(CString::Formatted(u"Output %d", o));
    return labels;
}

// ---- CDialogIOName / CDialogIOName2 -----------------------------------------------

TEST(IoNamePrompt, EntryNamesComeFromTheDevicesRows)
{
    auto dev = MakeSwitcher(8, 8);
    struct Case {
        int entry;
        // True when an input takes up three entries, false when it takes up one. With 8 inputs the
        // outputs therefore start at entry 24 or at entry 8.
        bool three;
        const char16_t* name;  // nullptr: no row
    };
    // The entries sit on the edges of the blocks. Entry 17 with three names is 17 - 2 x 8 = 1 in
    // the PCM block, so the second row's "PCM 2"; 31 is 31 - 24 = 7, the last output; 32 and, with
    // one name, 16 are the first entries past the end.
    const Case cases[] = {
        {0, true, u"Video 1"},  {7, true, u"Video 8"},    {8, true, u"Analog 1"}, {17, true, u"PCM 2"},
        {23, true, u"PCM 8"},   {24, true, u"Out 1"},     {31, true, u"Out 8"},   {32, true, nullptr},
        {-1, true, nullptr},    {0, false, u"Video 1"},   {8, false, u"Out 1"},   {15, false, u"Out 8"},
        {16, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "entry " << c.entry << (c.three ? " of 1693" : " of 1696"));
        // The name is filled beforehand so that a failed lookup can be seen to leave the caller's
        // text alone, besides returning false.
        CString name = u"kept";
        EXPECT_EQ(CIONameDlgBase::FindEntryName(*dev, c.entry, c.three, name), c.name != nullptr);
        EXPECT_EQ(name, c.name ? c.name : u"kept");
    }
    // The device's counters count, not its tables: rows beyond them or missing rows give nothing.
    dev->NumInputs = 10;
    // Resetting the pointer leaves a null slot in the vector, so the later rows keep their index
    // and a lookup has to check the slot itself as well as the size of the table.
    dev->Inputs[1].reset();
    CString name = u"kept";
    EXPECT_FALSE(CIONameDlgBase::FindEntryName(*dev, 9, false, name));   // input 9 has no row
    EXPECT_FALSE(CIONameDlgBase::FindEntryName(*dev, 1, false, name));   // an empty slot
    EXPECT_FALSE(CIONameDlgBase::FindEntryName(*dev, 21, true, name));   // PCM of input 1: empty slot
    // The offset of the outputs follows NumInputs, now 10, and not the eight slots of the table:
    // 30 - 3 x 10 = 0 gives "Out 1", where counting slots would give 30 - 24 = 6 and "Out 7".
    EXPECT_TRUE(CIONameDlgBase::FindEntryName(*dev, 30, true, name));    // output 0 after 3 x 10 inputs
    EXPECT_EQ(name, u"Out 1");
}

TEST(IoNamePrompt, MatrixPromptListsAllEntriesAndShowsTheChosenOnesName)
{
    auto dev = MakeSwitcher(8, 8);
    CDialogIOName dlg;
    dlg.m_arrLabels = MatrixLabels(8, 8);
    // Entry 17 is 17 - 2 x 8 = 1 in the PCM block, so the prompt has to open on "PCM Input 2" and
    // show the MAC text of the second input's row.
    dlg.m_nSelected = 17;
    dlg.m_pDevice = dev.get();
    zvtest::ScriptedPrompts prompts;
    // The script is only stored here and runs once DoModal opens the dialog with this id. It
    // captures dlg by reference because it also looks at the list, which it reaches through the
    // concrete dialog.
    prompts.DriveDialog(IDD_IO_NAME, [&](platform::ModalDialog& d) {
        EXPECT_EQ(d.GetDialogCaption(), u"Change Input/Output Name.");
        ASSERT_EQ(dlg.ItemGetCount(IDC_IONAME_LIST), 32);
        EXPECT_EQ(dlg.ItemGetText(IDC_IONAME_LIST, 17), u"PCM Input 2");
        EXPECT_EQ(dlg.ItemGetCurSel(IDC_IONAME_LIST), 17);
        EXPECT_EQ(d.GetItemText(IDC_IONAME_NAME), u"PCM 2");
        EXPECT_EQ(d.GetItemText(IDOK), u"Change");
        zvtest::KeepScreenshot(&dlg, u"ioname");
        // Typed letters turn upper case; a new choice replaces what was typed.
        EXPECT_TRUE(d.TypeItemText(IDC_IONAME_NAME, u"lobby"));
        EXPECT_EQ(d.GetItemText(IDC_IONAME_NAME), u"LOBBY");
        // Entry 26 is 26 - 24 = 2 among the outputs, the third one. Its name appears as "Out 3" in
        // mixed case: upper case is forced on typed text, not on a name loaded from the device.
        EXPECT_TRUE(d.ChooseItem(IDC_IONAME_LIST, 26));
        EXPECT_EQ(d.GetItemText(IDC_IONAME_NAME), u"Out 3");
        EXPECT_TRUE(d.TypeItemText(IDC_IONAME_NAME, u"stage left"));
        EXPECT_TRUE(d.ClickItem(IDOK));
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_nSelected, 26);
    EXPECT_EQ(dlg.m_strName, u"STAGE LEFT");
    EXPECT_EQ(dev->Outputs[2]->Name, u"Out 3");  // storing the name is the opener's work
}

// The length is checked at each change of the text and not at IDOK, so the edit already holds the
// shortened name when the warning has been answered, and the final click on IDOK raises no further
// message.
TEST(IoNamePrompt, MatrixPromptCutsLongNamesToSixteenWithOneWarningPerChange)
{
    auto dev = MakeSwitcher(2, 2);
    CDialogIOName dlg;
    dlg.m_arrLabels = MatrixLabels(2, 2);
    dlg.m_pDevice = dev.get();
    zvtest::ScriptedPrompts prompts;
    prompts.DriveDialog(IDD_IO_NAME, [&](platform::ModalDialog& d) {
        EXPECT_TRUE(d.TypeItemText(IDC_IONAME_NAME, u"abcdefghijklmnopqrst"));  // 20, as pasted
        EXPECT_EQ(d.GetItemText(IDC_IONAME_NAME), u"ABCDEFGHIJKLMNOP");
        // Sixteen characters is the longest name that passes without a warning. The next text has
        // 17, loses its last "G" and ends up the same as this one, so only the count of the
        // messages tells the two cases apart.
        EXPECT_TRUE(d.TypeItemText(IDC_IONAME_NAME, u"0123456789ABCDEF"));  // exactly 16: kept
        EXPECT_EQ(d.GetItemText(IDC_IONAME_NAME), u"0123456789ABCDEF");
        EXPECT_TRUE(d.TypeItemText(IDC_IONAME_NAME, u"0123456789ABCDEFG"));
        EXPECT_EQ(d.GetItemText(IDC_IONAME_NAME), u"0123456789ABCDEF");
        EXPECT_TRUE(d.ClickItem(IDOK));
    });
    // Two replies for two warnings, one for the text of 20 characters and one for the text of 17.
    // The name of exactly 16 needs none.
    prompts.Answer(IDOK).Answer(IDOK);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_strName, u"0123456789ABCDEF");
    ASSERT_EQ(prompts.Prompts().size(), 3u);
    // The recorded prompts begin with the dialog itself at index 0, so the message boxes start at
    // index 1. The other tests here count in the same way.
    for (size_t i : {1u, 2u}) {
        EXPECT_EQ(prompts.Prompts()[i].text, kCutOff);
        EXPECT_EQ(prompts.Prompts()[i].type, MB_OK | MB_ICONEXCLAMATION);
    }
}

TEST(IoNamePrompt, OtherSwitchersPromptKeepsCaseAndCutsLongNamesWithTheWarning)
{
    auto dev = MakeSwitcher(4, 4);
    CDialogIOName2 dlg;
    for (const char16_t* f : {u"Input %d", u"Output %d"})
        for (int i = 1; i <= 4; ++i)
            dlg.m_arrLabels.push_back(CString::Formatted(f, i));
    // This prompt has one entry per input, so with four inputs entry 5 is 5 - 4 = 1 among the
    // outputs, which is "Out 2".
    dlg.m_nSelected = 5;
    dlg.m_pDevice = dev.get();
    zvtest::ScriptedPrompts prompts;
    prompts.DriveDialog(IDD_IO_NAME2, [&](platform::ModalDialog& d) {
        EXPECT_EQ(d.GetDialogCaption(), u"Change Input/Output Name.");
        EXPECT_EQ(dlg.ItemGetCount(IDC_IONAME_LIST), 8);
        EXPECT_EQ(d.GetItemText(IDC_IONAME_NAME), u"Out 2");
        EXPECT_TRUE(d.TypeItemText(IDC_IONAME_NAME, u"Conference Room Ceiling Projector"));
        // The cut falls after exactly 16 characters: 10 for "Conference", a space, 4 for "Room"
        // and one more space. The trailing space stays, as the text is cut but not trimmed.
        EXPECT_EQ(d.GetItemText(IDC_IONAME_NAME), u"Conference Room ");
        EXPECT_TRUE(d.TypeItemText(IDC_IONAME_NAME, u"Blu Ray"));  // as typed
        EXPECT_TRUE(d.ClickItem(IDOK));
    });
    prompts.Answer(IDOK);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_strName, u"Blu Ray");
    EXPECT_EQ(dlg.m_nSelected, 5);
    ASSERT_EQ(prompts.Prompts().size(), 2u);
    EXPECT_EQ(prompts.Prompts()[1].text, kCutOff);
}

// Both prompts have to apply the same check, so one script runs against each of them through their
// common base class. The bad texts are all shorter than 16 characters, which keeps the warning
// about the length out of the count of messages.
TEST(IoNamePrompt, BothPromptsRefuseWhatTheUnitsConsoleDoesNotTake)
{
    // A line break or another control character ends the command, a bracket
    // starts a record of its own, a character above U+00FF cuts it short.
    const char16_t* const kRefused[] = {u"TV\r\nSPCDF", u"TV\x09", u"TV\x1b", u"ab<c)", u"A(B", u"A>B",
                                        u"A\u2013B", u"TV\uFFFD"};
    auto dev = MakeSwitcher(2, 2);
    for (UINT idd : {IDD_IO_NAME, IDD_IO_NAME2}) {
        SCOPED_TRACE(idd);
        std::unique_ptr<CIONameDlgBase> dlg;
        if (idd == IDD_IO_NAME)
            dlg = std::make_unique<CDialogIOName>();
        else
            dlg = std::make_unique<CDialogIOName2>();
        dlg->m_arrLabels = MatrixLabels(2, 2);
        dlg->m_pDevice = dev.get();
        zvtest::ScriptedPrompts prompts;
        prompts.DriveDialog(idd, [&](platform::ModalDialog& d) {
            // A refusal leaves the prompt open, so a single run of the dialog can go through the
            // whole list; each new text replaces the refused one. The good name at the end shows
            // that earlier refusals do not block a later IDOK.
            for (const char16_t* bad : kRefused) {
                EXPECT_TRUE(d.TypeItemText(IDC_IONAME_NAME, bad));
                EXPECT_TRUE(d.ClickItem(IDOK));  // refused: the prompt stays
                EXPECT_FALSE(d.IsDialogEnded());
            }
            EXPECT_TRUE(d.TypeItemText(IDC_IONAME_NAME, u"TV"));
            EXPECT_TRUE(d.ClickItem(IDOK));
        });
        for (size_t i = 0; i < std::size(kRefused); ++i)
            prompts.Answer(IDOK);
        EXPECT_EQ(dlg->DoModal(), IDOK);
        EXPECT_EQ(dlg->m_strName, u"TV");
        // One entry for the dialog and one message for each refused text: 1 + 8 = 9. A text that
        // got through would end the dialog early, and one that raised two messages would make the
        // count too high.
        ASSERT_EQ(prompts.Prompts().size(), 1 + std::size(kRefused));
        for (size_t i = 1; i < prompts.Prompts().size(); ++i)
            EXPECT_EQ(prompts.Prompts()[i].text, ConsoleUnsafeTextMessage(u"Name"));
    }
}

TEST(IoNamePrompt, RememberedEntryOutsideTheListStartsOnTheFirst)
{
    auto dev = MakeSwitcher(2, 2);
    // Four labels give the valid indexes 0 to 3. The values tried are the first one past the end,
    // one far beyond it and a negative one.
    for (int remembered : {4, 9, -3}) {
        SCOPED_TRACE(remembered);
        CDialogIOName2 dlg;
        dlg.m_arrLabels = {u"Input 1", u"Input 2", u"Output 1", u"Output 2"};
        dlg.m_nSelected = remembered;
        dlg.m_pDevice = dev.get();
        zvtest::ScriptedPrompts prompts;
        prompts.DriveDialog(IDD_IO_NAME2, [&](platform::ModalDialog& d) {
            EXPECT_EQ(dlg.ItemGetCurSel(IDC_IONAME_LIST), 0);
            EXPECT_EQ(d.GetItemText(IDC_IONAME_NAME), u"Video 1");
            EXPECT_TRUE(d.ClickItem(IDCANCEL));
        });
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        // The corrected index is in the member even after IDCANCEL, so an opener that reads
        // m_nSelected back gets an entry that exists in the list and not the value it passed in.
        EXPECT_EQ(dlg.m_nSelected, 0);
    }
}

TEST(IoNamePrompt, EntryWithoutARowKeepsTheNameShown)
{
    auto dev = MakeSwitcher(2, 2);
    dev->NumOutputs = 3;  // the counter claims a third output that has no row
    CDialogIOName2 dlg;
    dlg.m_arrLabels = {u"Input 1", u"Input 2", u"Output 1", u"Output 2", u"Output 3"};
    dlg.m_pDevice = dev.get();
    zvtest::ScriptedPrompts prompts;
    prompts.DriveDialog(IDD_IO_NAME2, [&](platform::ModalDialog& d) {
        EXPECT_TRUE(d.ChooseItem(IDC_IONAME_LIST, 3));
        EXPECT_EQ(d.GetItemText(IDC_IONAME_NAME), u"Out 2");
        // Entry 4 is 4 - 2 = 2 among the outputs. That is below the counter of 3 but past the two
        // rows, so the lookup fails and the edit keeps the name of the entry chosen before.
        EXPECT_TRUE(d.ChooseItem(IDC_IONAME_LIST, 4));
        EXPECT_EQ(d.GetItemText(IDC_IONAME_NAME), u"Out 2");
        EXPECT_TRUE(d.ClickItem(IDOK));
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    // The choice moves on although no name was found for it: the prompt hands back entry 4
    // together with the text that was still in the edit.
    EXPECT_EQ(dlg.m_nSelected, 4);
    EXPECT_EQ(dlg.m_strName, u"Out 2");
}

// The list is filled only when both the labels and the device are there. Each round leaves out one
// of them, and either way the list and the edit stay empty, so IDOK meets the check for an empty
// name.
TEST(IoNamePrompt, WithoutLabelsOrDeviceNothingToChooseAndChangeIsRefused)
{
    auto dev = MakeSwitcher(2, 2);
    for (bool withDevice : {false, true}) {
        SCOPED_TRACE(withDevice);
        CDialogIOName dlg;
        if (withDevice)
            dlg.m_pDevice = dev.get();  // but no labels
        else
            dlg.m_arrLabels = MatrixLabels(2, 2);
        zvtest::ScriptedPrompts prompts;
        prompts.DriveDialog(IDD_IO_NAME, [&](platform::ModalDialog& d) {
            EXPECT_EQ(dlg.ItemGetCount(IDC_IONAME_LIST), 0);
            EXPECT_EQ(d.GetItemText(IDC_IONAME_NAME), u"");
            EXPECT_TRUE(d.ClickItem(IDOK));
            EXPECT_FALSE(d.IsDialogEnded());
            // The refused IDOK leaves the dialog running, so the script has to cancel it for
            // DoModal to return.
            EXPECT_TRUE(d.ClickItem(IDCANCEL));
        });
        prompts.Answer(IDOK);
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        ASSERT_EQ(prompts.Prompts().size(), 2u);
        EXPECT_EQ(prompts.Prompts()[1].text, kEnterName);
        EXPECT_EQ(prompts.Prompts()[1].type, MB_OK | MB_ICONEXCLAMATION);
    }
}

// ---- CDialogParam1 ----------------------------------------------------------------

TEST(Param1Prompt, ShowsCaptionAndValueAndHandsBackTheEdit)
{
    // The same steps run with and without masking: it changes how the edit displays its text,
    // while the text read from the item and handed back in m_strValue stays plain.
    for (BYTE masked : {BYTE(0), BYTE(1)}) {
        SCOPED_TRACE(int(masked));
        CDialogParam1 dlg;
        dlg.m_strCaption = u"Button Text";
        dlg.m_strValue = u"Power";
        dlg.m_bMasked = masked;
        zvtest::ScriptedPrompts prompts;
        prompts.DriveDialog(IDD_PARAM1, [&](platform::ModalDialog& d) {
            EXPECT_EQ(d.GetDialogCaption(), u"Button Text");
            EXPECT_EQ(d.GetItemText(IDC_PARAM_EDIT1), u"Power");
            auto* edit = dlg.GetDlgItemAs<QLineEdit>(IDC_PARAM_EDIT1);
            ASSERT_NE(edit, nullptr);
            EXPECT_EQ(edit->echoMode(), masked ? QLineEdit::Password : QLineEdit::Normal);
            if (masked)
                zvtest::KeepScreenshot(&dlg, u"param1-masked");
            EXPECT_TRUE(d.TypeItemText(IDC_PARAM_EDIT1, u"Volume Up"));
            EXPECT_EQ(dlg.m_strValue, u"Volume Up");  // follows every change
            EXPECT_TRUE(d.ClickItem(IDOK));
        });
        EXPECT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(dlg.m_strValue, u"Volume Up");
    }
}

// The check looks at the text at the moment of IDOK and not at the value the prompt was opened
// with: "Power" was there at first, but the emptied edit is refused until "Mute" is typed.
TEST(Param1Prompt, EmptyValueIsRefused)
{
    CDialogParam1 dlg;
    dlg.m_strValue = u"Power";
    zvtest::ScriptedPrompts prompts;
    prompts.DriveDialog(IDD_PARAM1, [&](platform::ModalDialog& d) {
        EXPECT_TRUE(d.TypeItemText(IDC_PARAM_EDIT1, u""));
        EXPECT_TRUE(d.ClickItem(IDOK));
        EXPECT_FALSE(d.IsDialogEnded());
        EXPECT_TRUE(d.TypeItemText(IDC_PARAM_EDIT1, u"Mute"));
        EXPECT_TRUE(d.ClickItem(IDOK));
    });
    prompts.Answer(IDOK);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    ASSERT_EQ(prompts.Prompts().size(), 2u);
    EXPECT_EQ(prompts.Prompts()[1].text, kNotCompleted);
    EXPECT_EQ(dlg.m_strValue, u"Mute");
}

// ---- CDialogPresetName / CDialogModelName -----------------------------------------

TEST(NamePrompts, PresetNameReportsWhetherTheNameChanged)
{
    struct Case {
        const char16_t* typed;  // nullptr: left as shown
        const char16_t* name;
        // The flag compares the accepted name with the one set before DoModal, and upper and lower
        // case count as different: "morning" typed over "Morning" gives 1, an untouched edit gives
        // 0.
        BYTE changed;
    };
    for (const Case& c : {Case{nullptr, u"Morning", 0}, Case{u"Evening", u"Evening", 1}, Case{u"morning", u"morning", 1}}) {
        SCOPED_TRACE(c.typed ? CString(c.typed).ToUtf8() : "unchanged");
        CDialogPresetName dlg;
        EXPECT_EQ(dlg.m_strCaption, u"Set Preset Name");
        dlg.m_strName = u"Morning";
        zvtest::ScriptedPrompts prompts;
        prompts.DriveDialog(IDD_PRESET_NAME, [&](platform::ModalDialog& d) {
            EXPECT_EQ(d.GetDialogCaption(), u"Set Preset Name");
            EXPECT_EQ(d.GetItemText(IDC_PARAM_EDIT1), u"Morning");
            if (c.typed) {
                EXPECT_TRUE(d.TypeItemText(IDC_PARAM_EDIT1, c.typed));
            }
            EXPECT_TRUE(d.ClickItem(IDOK));
        });
        EXPECT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(dlg.m_strName, c.name);
        EXPECT_EQ(dlg.m_bChanged, c.changed);
    }
}

// Emptying the edit must not reach the opener: after the refusal and the cancel, m_strName still
// holds "Morning" and m_bChanged stays 0, so the old name can be used as it is.
TEST(NamePrompts, EmptyNameIsRefusedAndCancelKeepsTheOldName)
{
    CDialogPresetName dlg;
    dlg.m_strName = u"Morning";
    zvtest::ScriptedPrompts prompts;
    prompts.DriveDialog(IDD_PRESET_NAME, [&](platform::ModalDialog& d) {
        EXPECT_TRUE(d.TypeItemText(IDC_PARAM_EDIT1, u""));
        EXPECT_TRUE(d.ClickItem(IDOK));
        EXPECT_FALSE(d.IsDialogEnded());
        EXPECT_TRUE(d.ClickItem(IDCANCEL));
    });
    prompts.Answer(IDOK);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    ASSERT_EQ(prompts.Prompts().size(), 2u);
    EXPECT_EQ(prompts.Prompts()[1].text, kNotCompleted);
    EXPECT_EQ(prompts.Prompts()[1].type, MB_OK | MB_ICONEXCLAMATION);
    EXPECT_EQ(dlg.m_strName, u"Morning");
    EXPECT_EQ(dlg.m_bChanged, 0);
}

TEST(NamePrompts, ModelNameHandsBackTheApplyToChoice)
{
    // In m_nApplyTo, 0 stands for the "all" button and 1 for the "this" button. Each round starts
    // on one and clicks the other, so the result 1 - initial shows that the choice was read back
    // in both directions.
    for (int initial : {0, 1}) {
        SCOPED_TRACE(initial);
        CDialogModelName dlg;
        dlg.m_strName = u"ZV-NX470";
        dlg.m_nApplyTo = initial;
        zvtest::ScriptedPrompts prompts;
        prompts.DriveDialog(IDD_MODEL_NAME, [&](platform::ModalDialog& d) {
            EXPECT_EQ(d.GetDialogCaption(), u"Change Device Model Name");
            EXPECT_EQ(d.GetItemCheck(IDC_MODELNAME_ALL), initial == 0 ? BST_CHECKED : BST_UNCHECKED);
            EXPECT_EQ(d.GetItemCheck(IDC_MODELNAME_THIS), initial == 1 ? BST_CHECKED : BST_UNCHECKED);
            zvtest::KeepScreenshot(&dlg, u"modelname");
            EXPECT_TRUE(d.ClickItem(initial == 0 ? IDC_MODELNAME_THIS : IDC_MODELNAME_ALL));
            EXPECT_TRUE(d.TypeItemText(IDC_PARAM_EDIT1, u"Lobby Encoder"));
            EXPECT_TRUE(d.ClickItem(IDOK));
        });
        EXPECT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(dlg.m_nApplyTo, 1 - initial);
        EXPECT_EQ(dlg.m_strName, u"Lobby Encoder");
        EXPECT_EQ(dlg.m_bChanged, 1);
    }
}

TEST(NamePrompts, ModelNameWithAChoiceOutsideTheButtonsKeepsIt)
{
    CDialogModelName dlg;
    dlg.m_strName = u"ZV-NX470";
    // Neither button stands for 5, so both start unchecked. With nothing chosen at IDOK there is
    // no choice to read back, and the member has to keep the value it came with.
    dlg.m_nApplyTo = 5;
    zvtest::ScriptedPrompts prompts;
    prompts.DriveDialog(IDD_MODEL_NAME, [&](platform::ModalDialog& d) {
        EXPECT_EQ(d.GetItemCheck(IDC_MODELNAME_ALL), BST_UNCHECKED);
        EXPECT_EQ(d.GetItemCheck(IDC_MODELNAME_THIS), BST_UNCHECKED);
        EXPECT_TRUE(d.ClickItem(IDOK));
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_nApplyTo, 5);  // not the id difference of no button
    EXPECT_EQ(dlg.m_bChanged, 0);
}

// ---- CDialogParam4 ----------------------------------------------------------------

TEST(Param4Prompt, ShowsOnlyTheAskedEditsAndChecksOnlyThem)
{
    struct Case {
        int count;
        std::vector<const char16_t*> typed;  // into 1241.. in order
        bool accepted;
    };
    // The refused cases put the empty text in the last asked edit and, in the final case, in the
    // first one, so a check that stopped too early or looked at one end only would fail. With two
    // asked, the untouched third and fourth edits must not count.
    const Case cases[] = {
        {1, {u"a"}, true},
        {1, {u""}, false},
        {2, {u"a", u"b"}, true},  // third and fourth may stay empty
        {2, {u"a", u""}, false},
        {3, {u"a", u"b", u""}, false},
        {4, {u"a", u"b", u"c", u"d"}, true},
        {4, {u"a", u"b", u"c", u""}, false},
        {4, {u"", u"b", u"c", u"d"}, false},
    };
    const int edits[4] = {IDC_PARAM_EDIT1, IDC_PARAM_EDIT2, IDC_PARAM_EDIT3, IDC_PARAM_EDIT4};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " asked, " << c.typed.size() << " typed, accepted " << c.accepted);
        CDialogParam4 dlg;
        EXPECT_EQ(dlg.m_nCount, 1);
        dlg.m_nCount = c.count;
        zvtest::ScriptedPrompts prompts;
        prompts.DriveDialog(IDD_PARAM4, [&](platform::ModalDialog& d) {
            EXPECT_EQ(d.GetDialogCaption(), u"Enter Parameters");
            // All four edits are looked at, including those that were not asked for: with a count
            // of 2 the first two are visible and the other two hidden.
            for (int i = 0; i < 4; ++i)
                EXPECT_EQ(d.IsItemVisible(edits[i]), i < c.count) << "edit " << edits[i];
            for (size_t i = 0; i < c.typed.size(); ++i)
                EXPECT_TRUE(d.TypeItemText(edits[i], c.typed[i]));
            EXPECT_TRUE(d.ClickItem(IDOK));
            // A refused IDOK leaves the prompt open, and without this cancel DoModal would not
            // come back. That is why a refused case is expected to end with IDCANCEL.
            if (!d.IsDialogEnded()) {
                EXPECT_TRUE(d.ClickItem(IDCANCEL));
            }
        });
        // A reply is queued only for the cases that raise the message, since an accepted set of
        // parameters closes the prompt without one.
        if (!c.accepted)
            prompts.Answer(IDOK);
        EXPECT_EQ(dlg.DoModal(), c.accepted ? IDOK : IDCANCEL);
        if (c.accepted) {
            for (size_t i = 0; i < c.typed.size(); ++i)
                EXPECT_EQ(dlg.m_strParams[i], c.typed[i]);
        } else {
            ASSERT_EQ(prompts.Prompts().size(), 2u);
            EXPECT_EQ(prompts.Prompts()[1].text, u"All Parameters should be Completed!");
        }
    }
}

TEST(Param4Prompt, PresetTextsAreShownAndKept)
{
    CDialogParam4 dlg;
    // The count is set along with the texts because it defaults to 1, which would leave the second
    // and third edits hidden.
    dlg.m_nCount = 3;
    dlg.m_strParams[0] = u"192.168.1.10";
    dlg.m_strParams[1] = u"23";
    dlg.m_strParams[2] = u"admin";
    zvtest::ScriptedPrompts prompts;
    prompts.DriveDialog(IDD_PARAM4, [&](platform::ModalDialog& d) {
        EXPECT_EQ(d.GetItemText(IDC_PARAM_EDIT1), u"192.168.1.10");
        EXPECT_EQ(d.GetItemText(IDC_PARAM_EDIT2), u"23");
        EXPECT_EQ(d.GetItemText(IDC_PARAM_EDIT3), u"admin");
        // Only the second edit is changed, so the first and third results show that texts left
        // alone come back from the prompt as they were passed in, each in its own slot.
        EXPECT_TRUE(d.TypeItemText(IDC_PARAM_EDIT2, u"4001"));
        EXPECT_TRUE(d.ClickItem(IDOK));
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_strParams[0], u"192.168.1.10");
    EXPECT_EQ(dlg.m_strParams[1], u"4001");
    EXPECT_EQ(dlg.m_strParams[2], u"admin");
}

}  // namespace
