// The quick setup dialog, driven by ids, with the frame's look-ups over a scan
// context of a few encoders and decoders.
#include <gtest/gtest.h>

#include "device/csdevice.h"
#include "dialogs/dialogquicksetup.h"
#include "scan/scancontext.h"
#include "tests/support/scriptedprompts.h"
#include "tests/support/widgetgrab.h"

namespace {

const CString kWrongSetting = u"Wrong Setting.";

// The scan context the frame hands the dialog.
class ScanLookup {
public:
    CScanContext ctx;

    // The type decides which array the device joins, and the dialog's ID check depends on that: a
    // decoder may take an encoder's ID. The pointer returned is the one stored in the context, so
    // a test can hand it to the dialog as the device being set up.
    CSDevice* Add(int type, const char16_t* name, int id, const char16_t* ip, const char16_t* videoIp)
    {
        auto* d = new CSDevice();
        d->DeviceType = type;
        d->DeviceName = name;
        d->SystemID = id;
        d->MainIPAddress = ip;
        d->VideoIPAddress = videoIp;
        (IsEncoderType(type) ? ctx.m_arrEncoders : ctx.m_arrDecoders).push_back(d);
        return d;
    }
};

// Three units whose IDs match the last number of their addresses, so a warning shows at once which
// unit was found: self (5) is the one being set up, enc (7) is of the same type, and dec (9) is of
// the other.
struct Fixture {
    // Has to stay above the pointers: members are initialised in the order they are declared, and
    // the pointers are filled by calling Add on this one.
    ScanLookup frame;
    CSDevice* self = frame.Add(37, u"Lobby TX", 5, u"10.0.0.5", u"10.1.0.5");
    CSDevice* enc = frame.Add(37, u"Hall TX", 7, u"10.0.0.7", u"10.1.0.7");
    CSDevice* dec = frame.Add(38, u"Hall RX", 9, u"10.0.0.9", u"10.1.0.9");

    // The dialog preset as command 545 does it.
    void Preset(CDialogQuickSetup& dlg)
    {
        dlg.m_pScan = &frame.ctx;
        dlg.m_pDevice = self;
        dlg.m_strName = self->DeviceName;
        dlg.m_nSystemID = self->SystemID;
        // The same addresses as self's, but padded to three digits. The scanned devices hold them
        // unpadded, so the dialog's look-ups have to match the two forms.
        dlg.m_strMainAddress = u"010.000.000.005";
        dlg.m_strVideoAddress = u"010.001.000.005";
    }
};

TEST(QuickSetupDialog, ShowsThePresetsAndHandsBackThreeDigitAddresses)
{
    // Checked on a dialog of its own, because Preset overwrites both defaults.
    CDialogQuickSetup fresh;
    EXPECT_EQ(fresh.m_nSystemID, 1);
    EXPECT_TRUE(fresh.m_strName.IsEmpty());

    Fixture f;
    CDialogQuickSetup dlg;
    f.Preset(dlg);
    zvtest::ScriptedPrompts prompts;
    // The script is queued first and runs once DoModal has opened the dialog. The members are read
    // after DoModal has returned.
    prompts.DriveDialog(IDD_QUICK_SETUP, [&](platform::ModalDialog& d) {
        EXPECT_EQ(d.GetDialogCaption(), u"Set Device's essential properties");
        EXPECT_EQ(d.GetItemText(IDC_QSETUP_NAME), u"Lobby TX");
        EXPECT_EQ(d.GetItemText(IDC_QSETUP_SYSTEM_ID), u"5");
        EXPECT_EQ(d.GetItemText(IDC_QSETUP_MAIN_IP), u"010.000.000.005");
        EXPECT_EQ(d.GetItemText(IDC_QSETUP_VIDEO_IP), u"010.001.000.005");
        EXPECT_EQ(d.GetItemText(IDOK), u"Apply");
        zvtest::KeepScreenshot(&dlg, u"quicksetup");
        EXPECT_TRUE(d.TypeItemText(IDC_QSETUP_NAME, u"Lobby TX 2"));
        EXPECT_TRUE(d.TypeItemText(IDC_QSETUP_MAIN_IP, u"10.0.0.55"));
        EXPECT_TRUE(d.TypeItemText(IDC_QSETUP_VIDEO_IP, u"10.1.0.55"));
        EXPECT_TRUE(d.ClickItem(IDOK));
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_strName, u"Lobby TX 2");
    EXPECT_EQ(dlg.m_nSystemID, 5);  // its own ID is no duplicate
    // Typed without padding and handed back with it: 10 becomes 010, 0 becomes 000 and 55 becomes
    // 055.
    EXPECT_EQ(dlg.m_strMainAddress, u"010.000.000.055");
    EXPECT_EQ(dlg.m_strVideoAddress, u"010.001.000.055");
}

TEST(QuickSetupDialog, RefusedEntriesKeepTheDialogOpen)
{
    struct Case {
        int edit;
        const char16_t* typed;
        const char16_t* message;
    } cases[] = {
        {IDC_QSETUP_NAME, u"", u"Please Enter the Name."},
        {IDC_QSETUP_MAIN_IP, u"0.0.0.0", u"Please Enter correct Main IP Address."},
        {IDC_QSETUP_MAIN_IP, u"0010.000.000.001", u"Please Enter correct Main IP Address."},  // 16 characters
        {IDC_QSETUP_MAIN_IP, u"hall", u"Please Enter correct Main IP Address."},
        {IDC_QSETUP_MAIN_IP, u"10.0.0.256", u"Please Enter correct Main IP Address."},
        {IDC_QSETUP_VIDEO_IP, u"0.0.0.0", u"Please Enter correct Video IP Address."},
        {IDC_QSETUP_VIDEO_IP, u"", u"Please Enter correct Video IP Address."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(CString(c.typed).ToUtf8());
        Fixture f;
        CDialogQuickSetup dlg;
        f.Preset(dlg);
        zvtest::ScriptedPrompts prompts;
        prompts.DriveDialog(IDD_QUICK_SETUP, [&](platform::ModalDialog& d) {
            EXPECT_TRUE(d.TypeItemText(c.edit, c.typed));
            EXPECT_TRUE(d.ClickItem(IDOK));
            EXPECT_FALSE(d.IsDialogEnded());
            EXPECT_EQ(d.GetItemText(c.edit), c.typed);  // what was typed stays
            // The refused OK left the dialog open, so the script has to close it for DoModal to
            // return.
            EXPECT_TRUE(d.ClickItem(IDCANCEL));
        });
        // Answers the error box that the refused OK brings up while the script is still running.
        prompts.Answer(IDOK);
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        // The quick setup dialog itself is recorded as prompt 0, so the error box is prompt 1.
        ASSERT_EQ(prompts.Prompts().size(), 2u);
        EXPECT_EQ(prompts.Prompts()[1].text, c.message);
        EXPECT_EQ(prompts.Prompts()[1].caption, kWrongSetting);
        EXPECT_EQ(prompts.Prompts()[1].type, MB_OK | MB_ICONERROR);
    }
}

TEST(QuickSetupDialog, SystemIdOutsideItsRangeBecomesOneWhileTyping)
{
    Fixture f;
    CDialogQuickSetup dlg;
    f.Preset(dlg);
    zvtest::ScriptedPrompts prompts;
    prompts.DriveDialog(IDD_QUICK_SETUP, [&](platform::ModalDialog& d) {
        // 1023 is the highest ID that stays, and 1024 and 99999 turn into 1. 0 is left as typed.
        // The edit is corrected on typing, without a click on OK.
        for (const auto& [typed, shown] : {std::pair{u"1024", u"1"}, std::pair{u"1023", u"1023"},
                                           std::pair{u"0", u"0"}, std::pair{u"99999", u"1"}}) {
            EXPECT_TRUE(d.TypeItemText(IDC_QSETUP_SYSTEM_ID, typed));
            EXPECT_EQ(d.GetItemText(IDC_QSETUP_SYSTEM_ID), shown);
        }
        // The member follows the edit while the dialog is open: it already holds the 1 that
        // replaced 99999.
        EXPECT_EQ(dlg.m_nSystemID, 1);
        // An emptied edit: the framework's prompt, and the last number stays.
        EXPECT_TRUE(d.TypeItemText(IDC_QSETUP_SYSTEM_ID, u""));
        EXPECT_EQ(dlg.m_nSystemID, 1);
        d.EndDialog(IDCANCEL);
    });
    prompts.Answer(IDOK);
    dlg.DoModal();
    EXPECT_EQ(prompts.Prompts().back().text, u"Enter an integer.");
}

TEST(QuickSetupDialog, DuplicatesAreWarningsTheUserMayAccept)
{
    Fixture f;
    CDialogQuickSetup dlg;
    f.Preset(dlg);
    zvtest::ScriptedPrompts prompts;
    prompts.DriveDialog(IDD_QUICK_SETUP, [&](platform::ModalDialog& d) {
        // Another unit's values in all four fields.
        EXPECT_TRUE(d.TypeItemText(IDC_QSETUP_NAME, u"Hall TX"));
        EXPECT_TRUE(d.TypeItemText(IDC_QSETUP_SYSTEM_ID, u"7"));
        EXPECT_TRUE(d.TypeItemText(IDC_QSETUP_MAIN_IP, u"010.000.000.007"));
        // Addresses are compared across both arrays, unlike IDs, and a video address also clashes
        // with another unit's main address.
        EXPECT_TRUE(d.TypeItemText(IDC_QSETUP_VIDEO_IP, u"10.0.0.9"));  // the decoder's main address
        // Cancel at the system ID warning stops before the addresses are checked.
        EXPECT_TRUE(d.ClickItem(IDOK));
        EXPECT_FALSE(d.IsDialogEnded());
        // OK to all four ends the dialog.
        EXPECT_TRUE(d.ClickItem(IDOK));
    });
    // The answers are used in the order the warnings appear. This line serves the first OK: the
    // name is accepted and the ID is cancelled. The next line serves the second OK, with name, ID,
    // main and video address accepted in turn.
    prompts.Answer(IDOK).Answer(IDCANCEL);
    prompts.Answer(IDOK).Answer(IDOK).Answer(IDOK).Answer(IDOK);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    const auto& p = prompts.Prompts();
    // One for the dialog, two warnings from the first OK and four from the second make seven.
    ASSERT_EQ(p.size(), 7u);
    EXPECT_EQ(p[1].text, u"Name \"Hall TX\" already used by Device:\n (name: Hall TX, ID: 7, IP: 10.0.0.7).\n Do you "
                         u"realy want to set this Name?");
    EXPECT_EQ(p[1].caption, kWrongSetting);
    EXPECT_EQ(p[1].type, MB_OKCANCEL | MB_ICONERROR);
    EXPECT_EQ(p[2].text, u"System ID \"7\" already used by Device:\n (name: Hall TX, ID: 7, IP: 10.0.0.7).\n Do you "
                         u"realy want to set this ID?");
    EXPECT_EQ(p[3].text, p[1].text);  // the second OK starts again from the name
    EXPECT_EQ(p[5].text, u"Main IP Address \"10.0.0.7\" already used by Device:\n (name: Hall TX, ID: 7, IP: "
                         u"10.0.0.7).\n Do you realy want to set this Main IP Address?");
    EXPECT_EQ(p[6].text, u"Video IP Address \"10.0.0.9\" already used by Device:\n (name: Hall RX, ID: 9, IP: "
                         u"10.0.0.9).\n Do you realy want to set this Video IP Address?");
    EXPECT_EQ(dlg.m_strName, u"Hall TX");
    EXPECT_EQ(dlg.m_strMainAddress, u"010.000.000.007");
    // An accepted duplicate is handed back padded like any other address.
    EXPECT_EQ(dlg.m_strVideoAddress, u"010.000.000.009");
}

TEST(QuickSetupDialog, NameCaseAndTheOtherDirectionsIdsAreNoDuplicates)
{
    Fixture f;
    CDialogQuickSetup dlg;
    f.Preset(dlg);
    dlg.m_pDevice = f.dec;  // a decoder: the encoders' IDs do not count
    zvtest::ScriptedPrompts prompts;
    prompts.DriveDialog(IDD_QUICK_SETUP, [&](platform::ModalDialog& d) {
        // Differs from enc's name, Hall TX, in case alone, and the comparison is case sensitive.
        // The ID typed next is enc's too, but enc is an encoder.
        EXPECT_TRUE(d.TypeItemText(IDC_QSETUP_NAME, u"hall tx"));
        EXPECT_TRUE(d.TypeItemText(IDC_QSETUP_SYSTEM_ID, u"7"));
        EXPECT_TRUE(d.TypeItemText(IDC_QSETUP_MAIN_IP, u"10.0.0.9"));   // its own address
        EXPECT_TRUE(d.TypeItemText(IDC_QSETUP_VIDEO_IP, u"10.1.0.9"));
        EXPECT_TRUE(d.ClickItem(IDOK));
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    // Just the dialog itself, so none of the four values raised a warning.
    EXPECT_EQ(prompts.Prompts().size(), 1u);
    EXPECT_EQ(dlg.m_nSystemID, 7);

    // Without an owner nothing is looked up.
    CDialogQuickSetup alone;
    f.Preset(alone);
    alone.m_pScan = nullptr;
    // This is enc's name and would bring up the name warning if there were a scan context to
    // search.
    alone.m_strName = u"Hall TX";
    prompts.DriveDialog(IDD_QUICK_SETUP, [&](platform::ModalDialog& d) { EXPECT_TRUE(d.ClickItem(IDOK)); });
    EXPECT_EQ(alone.DoModal(), IDOK);
    // The same prompts object served both dialogs, so the count is one for each of them and none
    // for a warning.
    EXPECT_EQ(prompts.Prompts().size(), 2u);
}

}  // namespace
