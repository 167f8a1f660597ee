// The network, address and port choice dialogs, driven by ids.
#include <gtest/gtest.h>

#include <QComboBox>

#include "dialogs/dialogenterip.h"
#include "dialogs/dialognetselect.h"
#include "dialogs/dialogusbselect.h"
#include "tests/support/scriptedprompts.h"
#include "tests/support/widgetgrab.h"

namespace {

// Both texts are compared exactly with what the dialogs show in a message box, so a change of
// wording or punctuation there has to be made here as well.
const CString kNoAdditional = u"Please, Enter the Additional Network IP Address.";
const CString kWrongEntry = u"Please Enter correct IP Address and IP Port Number.";

// ---- CDialogNetSelect -----------------------------------------------------------

TEST(NetSelectDialog, ListsAdaptersInThreeDigitFormAndReturnsTheChoice)
{
    CDialogNetSelect dlg;
    dlg.m_arrNetworks = {u"10.0.0.5", u"192.168.1.20"};
    // The preset is given unpadded although the list shows padded rows. That row 1 is still found
    // below shows that the match goes by the address and not by its spelling.
    dlg.SetSelectedNetwork(u"192.168.1.20");
    zvtest::ScriptedPrompts prompts;
    // This only registers the handler. It runs inside DoModal further down, while the dialog with
    // this id is open, so the handler checks and operates the controls and the lines after DoModal
    // check what the dialog handed back.
    prompts.DriveDialog(IDD_NET_SELECT, [&](platform::ModalDialog& d) {
        EXPECT_EQ(d.GetDialogCaption(), u"Select Network for Scan.");
        // A failed ASSERT in here leaves only the lambda, not the test. It stands before the row
        // reads, which need both rows to be there.
        ASSERT_EQ(dlg.ItemGetCount(IDC_NETSEL_LIST), 2);
        EXPECT_EQ(dlg.ItemGetText(IDC_NETSEL_LIST, 0), u"010.000.000.005");
        EXPECT_EQ(dlg.ItemGetText(IDC_NETSEL_LIST, 1), u"192.168.001.020");
        EXPECT_EQ(dlg.ItemGetCurSel(IDC_NETSEL_LIST), 1);
        EXPECT_EQ(d.GetItemCheck(IDC_NETSEL_ADDITIONAL), BST_UNCHECKED);
        EXPECT_FALSE(d.IsItemEnabled(IDC_NETSEL_ADDITIONAL_IP));
        zvtest::KeepScreenshot(&dlg, u"netselect");
        EXPECT_TRUE(d.ChooseItem(IDC_NETSEL_LIST, 0));
        EXPECT_TRUE(d.ClickItem(IDOK));
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_strSelectedNetwork, u"010.000.000.005");
    EXPECT_TRUE(dlg.m_strAdditionalNetwork.IsEmpty());
    EXPECT_EQ(dlg.m_nAdditional, 0);
}

TEST(NetSelectDialog, AdditionalNetworkComesBackInThreeDigitForm)
{
    CDialogNetSelect dlg;
    dlg.m_arrNetworks = {u"192.168.1.20"};
    dlg.SetSelectedNetwork(u"");
    EXPECT_EQ(dlg.m_strSelectedNetwork, u"192.168.1.20");  // the first adapter
    zvtest::ScriptedPrompts prompts;
    prompts.DriveDialog(IDD_NET_SELECT, [&](platform::ModalDialog& d) {
        // The edit starts disabled while the box is unticked, so the box has to be clicked before
        // anything can be typed.
        EXPECT_TRUE(d.ClickItem(IDC_NETSEL_ADDITIONAL));
        EXPECT_TRUE(d.IsItemEnabled(IDC_NETSEL_ADDITIONAL_IP));
        EXPECT_TRUE(d.TypeItemText(IDC_NETSEL_ADDITIONAL_IP, u"10.1.2.3"));
        EXPECT_TRUE(d.ClickItem(IDOK));
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_strSelectedNetwork, u"192.168.001.020");
    EXPECT_EQ(dlg.m_nAdditional, 1);
    EXPECT_EQ(dlg.m_strAdditionalNetwork, u"010.001.002.003");
}

TEST(NetSelectDialog, UntickingTheBoxHandsBackNoAdditionalNetwork)
{
    CDialogNetSelect dlg;
    dlg.m_arrNetworks = {u"192.168.1.20"};
    dlg.SetSelectedNetwork(u"192.168.001.020");
    // Only the string is set and m_nAdditional is left alone: a filled string is enough for the
    // dialog to open with the box ticked and the edit enabled.
    dlg.m_strAdditionalNetwork = u"010.001.002.003";  // remembered from the last scan
    zvtest::ScriptedPrompts prompts;
    prompts.DriveDialog(IDD_NET_SELECT, [&](platform::ModalDialog& d) {
        EXPECT_EQ(d.GetItemCheck(IDC_NETSEL_ADDITIONAL), BST_CHECKED);
        EXPECT_TRUE(d.IsItemEnabled(IDC_NETSEL_ADDITIONAL_IP));
        EXPECT_EQ(d.GetItemText(IDC_NETSEL_ADDITIONAL_IP), u"010.001.002.003");
        EXPECT_TRUE(d.ClickItem(IDC_NETSEL_ADDITIONAL));
        EXPECT_FALSE(d.IsItemEnabled(IDC_NETSEL_ADDITIONAL_IP));
        // Unticking disables the edit but leaves its text. The empty result after OK therefore
        // follows from the box and not from an emptied edit.
        EXPECT_EQ(d.GetItemText(IDC_NETSEL_ADDITIONAL_IP), u"010.001.002.003");
        EXPECT_TRUE(d.ClickItem(IDOK));
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_nAdditional, 0);
    EXPECT_TRUE(dlg.m_strAdditionalNetwork.IsEmpty());
}

TEST(NetSelectDialog, AdditionalNetworkThatNamesNoNetworkKeepsTheDialogOpen)
{
    // Empty and all zeros as the dialog has always refused them; the others
    // would otherwise be probed as nonsense addresses.
    for (const char16_t* typed : {u"", u"   ", u"0.0.0.0", u"000.000.000.000", u"abc", u"300.1.2.3", u"10.1.2",
                                  u"10.1.2.3.4", u"-1.2.3.4", u"10.1.2.3x"}) {
        SCOPED_TRACE(CString(typed).ToUtf8());
        // Each text gets a fresh dialog and a fresh prompt record, so the prompt count below
        // starts from nothing every time.
        CDialogNetSelect dlg;
        dlg.m_arrNetworks = {u"192.168.1.20"};
        dlg.SetSelectedNetwork(u"192.168.1.20");
        zvtest::ScriptedPrompts prompts;
        prompts.DriveDialog(IDD_NET_SELECT, [&](platform::ModalDialog& d) {
            EXPECT_TRUE(d.ClickItem(IDC_NETSEL_ADDITIONAL));
            EXPECT_TRUE(d.TypeItemText(IDC_NETSEL_ADDITIONAL_IP, typed));
            EXPECT_TRUE(d.ClickItem(IDOK));
            // A refused OK leaves the dialog running, so the handler has to cancel it; DoModal
            // would otherwise have no reason to return.
            EXPECT_FALSE(d.IsDialogEnded());
            EXPECT_TRUE(d.ClickItem(IDCANCEL));
        });
        // The answer is queued before DoModal because the message box comes up in the middle of
        // the handler, during its click on OK.
        prompts.Answer(IDOK);
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        // The dialog itself is recorded as prompt 0 and the message box as prompt 1. ASSERT is
        // needed because the lines below index entry 1.
        ASSERT_EQ(prompts.Prompts().size(), 2u);
        EXPECT_EQ(prompts.Prompts()[1].text, kNoAdditional);
        // The mask keeps just the button bits of the type, so an icon flag in the same value does
        // not disturb the comparison.
        EXPECT_EQ(prompts.Prompts()[1].type & MB_TYPEMASK, MB_OK);
    }
}

TEST(NetSelectDialog, PresetThatMatchesNoAdapterSelectsNoRowAndComesBackFormatted)
{
    CDialogNetSelect dlg;
    dlg.m_arrNetworks = {u"10.0.0.5", u"192.168.1.20"};
    dlg.SetSelectedNetwork(u"172.16.5.9");
    zvtest::ScriptedPrompts prompts;
    prompts.DriveDialog(IDD_NET_SELECT, [&](platform::ModalDialog& d) {
        EXPECT_EQ(dlg.ItemGetCurSel(IDC_NETSEL_LIST), -1);
        EXPECT_TRUE(d.ClickItem(IDOK));
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_strSelectedNetwork, u"172.016.005.009");
}

TEST(NetSelectDialog, PresetThatIsNoAddressFallsBackToTheFirstAdapter)
{
    // All zeros are well formed but count as no address here, just like plain text. Both end on
    // row 0, whereas a usable but unlisted address leaves the selection at -1.
    for (const char16_t* preset : {u"000.000.000.000", u"garbage"}) {
        CDialogNetSelect dlg;
        dlg.m_arrNetworks = {u"10.0.0.5", u"192.168.1.20"};
        dlg.SetSelectedNetwork(preset);
        zvtest::ScriptedPrompts prompts;
        prompts.DriveDialog(IDD_NET_SELECT, [&](platform::ModalDialog& d) {
            EXPECT_EQ(dlg.ItemGetCurSel(IDC_NETSEL_LIST), 0);
            EXPECT_TRUE(d.ClickItem(IDOK));
        });
        EXPECT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(dlg.m_strSelectedNetwork, u"010.000.000.005");
    }
}

TEST(NetSelectDialog, WithoutAnyAdapterStartIsRefused)
{
    CDialogNetSelect dlg;
    // With m_arrNetworks empty there is no first adapter to fall back to, so the selection is
    // still missing when OK is clicked.
    dlg.SetSelectedNetwork(u"");
    zvtest::ScriptedPrompts prompts;
    prompts.DriveDialog(IDD_NET_SELECT, [&](platform::ModalDialog& d) {
        EXPECT_EQ(dlg.ItemGetCount(IDC_NETSEL_LIST), 0);
        EXPECT_TRUE(d.ClickItem(IDOK));
        EXPECT_FALSE(d.IsDialogEnded());
        EXPECT_TRUE(d.ClickItem(IDCANCEL));
    });
    prompts.Answer(IDOK);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    ASSERT_EQ(prompts.Prompts().size(), 2u);
    EXPECT_EQ(prompts.Prompts()[1].text, u"Network was not detected: Please, connect to the Network.");
    EXPECT_EQ(prompts.Prompts()[1].caption, u"Scan Network Failed.");
}

// ---- CDialogEnterIP ---------------------------------------------------------------

TEST(EnterIpDialog, ShowsThePresetsAndTheDefaults)
{
    // Never shown: it checks the values set at construction, which are also what the edits hold in
    // the tests below that set no preset.
    CDialogEnterIP fresh;
    EXPECT_EQ(fresh.m_strAddress, u"192.168.1.51");
    EXPECT_EQ(fresh.m_nPort, 23);

    CDialogEnterIP dlg;
    dlg.m_strAddress = u"192.168.1.239";
    dlg.m_nPort = 4001;
    zvtest::ScriptedPrompts prompts;
    prompts.DriveDialog(IDD_ENTER_IP, [&](platform::ModalDialog& d) {
        EXPECT_EQ(d.GetDialogCaption(), u"Enter IP Address and Port");
        EXPECT_EQ(d.GetItemText(IDC_ENTERIP_ADDRESS), u"192.168.1.239");
        EXPECT_EQ(d.GetItemText(IDC_ENTERIP_PORT), u"4001");
        EXPECT_EQ(d.GetItemText(IDOK), u"Connect");
        zvtest::KeepScreenshot(&dlg, u"enterip");
        EXPECT_TRUE(d.ClickItem(IDOK));
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_strAddress, u"192.168.001.239");
    EXPECT_EQ(dlg.m_nPort, 4001);
}

// One row of the table below. The result decides the whole course of a case: a string means that
// OK ends the dialog with this address, nullptr that a message box appears and the dialog stays
// open.
struct EntryCase {
    const char16_t* address;
    const char16_t* port;
    const char16_t* result;  // nullptr: refused
    // Goes into the trace of a failed check, so the message tells which row of the table it
    // belongs to.
    const char* why;
};

TEST(EnterIpDialog, ChecksAddressAndPort)
{
    // The limits are tested from both sides: ports 1 and 65534 pass, 0 and 65535 do not. Padded
    // parts are decimal, which 008 shows, since 8 is no octal digit. A full padded address has 4 *
    // 3 digits and 3 dots, 15 characters; 192.168.001.0010 has 16 and is refused although its last
    // part would be 10.
    const EntryCase cases[] = {
        {u"192.168.1.051", u"23", u"192.168.001.051", "zero-padded part is decimal"},
        {u"010.000.000.008", u"23", u"010.000.000.008", "leading zeros are not octal"},
        {u"10.0.0.1", u"65534", u"010.000.000.001", "highest port"},
        {u"10.0.0.1", u"1", u"010.000.000.001", "lowest port"},
        {u"10.0.0.1", u"0080", u"010.000.000.001", "zero-padded port"},
        {u" 10.0.0.2 ", u"23", u"010.000.000.002", "blanks around the address"},
        {u"10.0.0.1", u"65535", nullptr, "port 65535"},
        {u"10.0.0.1", u"70000", nullptr, "port above the range"},
        {u"10.0.0.1", u"0", nullptr, "port 0"},
        {u"10.0.0.1", u"", nullptr, "no port"},
        {u"10.0.0.1", u"99999999999", nullptr, "port too long for a number"},
        {u"", u"23", nullptr, "no address"},
        {u"192.168.001.0010", u"23", nullptr, "16 characters"},
        {u"0.0.0.0", u"23", nullptr, "the null address"},
        {u"000.000.000.000", u"23", nullptr, "the null address, padded"},
        {u"1.2.3", u"23", nullptr, "three parts"},
        {u"1.2.3.4.5", u"23", nullptr, "five parts"},
        {u"256.1.1.1", u"23", nullptr, "part above 255"},
        {u"1.2.3.-4", u"23", nullptr, "negative part"},
        {u"a.b.c.d", u"23", nullptr, "letters"},
        {u"1.2.3.4x", u"23", nullptr, "trailing text"},
        {u"1..2.3", u"23", nullptr, "empty part"},
    };
    for (const EntryCase& c : cases) {
        SCOPED_TRACE(c.why);
        CDialogEnterIP dlg;
        zvtest::ScriptedPrompts prompts;
        prompts.DriveDialog(IDD_ENTER_IP, [&](platform::ModalDialog& d) {
            EXPECT_TRUE(d.TypeItemText(IDC_ENTERIP_ADDRESS, c.address));
            // Typing has to succeed for refused ports too: an empty text, 0 or 99999999999 gets
            // into the edit and is turned down by the check on OK.
            EXPECT_TRUE(d.TypeItemText(IDC_ENTERIP_PORT, c.port));
            EXPECT_TRUE(d.ClickItem(IDOK));
            // An accepted entry has already ended the dialog at this point, so only a refused one
            // is cancelled.
            if (!d.IsDialogEnded()) {
                EXPECT_TRUE(d.ClickItem(IDCANCEL));
            }
        });
        // An answer is queued only where a message box is due. The accepted cases must get by
        // without one, which the count of 1 below confirms.
        if (!c.result)
            prompts.Answer(IDOK);
        INT_PTR r = dlg.DoModal();
        if (c.result) {
            EXPECT_EQ(r, IDOK);
            EXPECT_EQ(dlg.m_strAddress, c.result);
            EXPECT_EQ(prompts.Prompts().size(), 1u);
        } else {
            EXPECT_EQ(r, IDCANCEL);
            // Two prompts are the dialog and one message box, so a wrong address or port is
            // reported once per click on OK.
            ASSERT_EQ(prompts.Prompts().size(), 2u);
            EXPECT_EQ(prompts.Prompts()[1].text, kWrongEntry);
            EXPECT_EQ(prompts.Prompts()[1].caption, u"Wrong Setting.");
            EXPECT_EQ(prompts.Prompts()[1].type & MB_ICONMASK, MB_ICONERROR);
        }
    }
}

TEST(EnterIpDialog, PortEditTakesDigitsOnly)
{
    CDialogEnterIP dlg;
    zvtest::ScriptedPrompts prompts;
    prompts.DriveDialog(IDD_ENTER_IP, [&](platform::ModalDialog& d) {
        // The return value is left unchecked; what counts is the text that remains. The 9 is not
        // kept either: the edit still holds the default 23.
        d.TypeItemText(IDC_ENTERIP_PORT, u"9x");
        EXPECT_EQ(d.GetItemText(IDC_ENTERIP_PORT), u"23");  // the validator refuses the text as typed
        EXPECT_TRUE(d.ClickItem(IDCANCEL));
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

// ---- CDialogUSBSelect -------------------------------------------------------------

TEST(UsbSelectDialog, EmptyPresetPreselectsAutoAndOkGivesAuto)
{
    CDialogUSBSelect dlg;
    // The blanks belong to the names. They are used as they stand for the list rows, for matching
    // a preset and for the result.
    dlg.m_arrPorts = {u"  COM3  ", u"  COM4  "};
    zvtest::ScriptedPrompts prompts;
    prompts.DriveDialog(IDD_USB_SELECT, [&](platform::ModalDialog& d) {
        EXPECT_EQ(d.GetDialogCaption(), u"USB Device Scan");
        // The AUTO row comes before the ports, so port i of the array is row i + 1 and two ports
        // give three rows.
        ASSERT_EQ(dlg.ItemGetCount(IDC_USBSEL_PORTS), 3);
        EXPECT_EQ(dlg.ItemGetText(IDC_USBSEL_PORTS, 0), u"  AUTO");
        EXPECT_EQ(dlg.ItemGetCurSel(IDC_USBSEL_PORTS), 0);
        EXPECT_EQ(dlg.ItemGetText(IDC_USBSEL_MASTER, dlg.ItemGetCurSel(IDC_USBSEL_MASTER)), u"NO");
        EXPECT_FALSE(d.IsItemVisible(IDC_USBSEL_AUTOSCAN));
        EXPECT_EQ(d.GetItemText(IDC_USBSEL_QUESTION), u"Is this a master controller?");
        zvtest::KeepScreenshot(&dlg, u"usbselect");
        EXPECT_TRUE(d.ClickItem(IDOK));
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    // The automatic choice comes back as this fixed word, which differs from the row text in case
    // and blanks.
    EXPECT_EQ(dlg.m_strSelectedPort, u"Auto");
    EXPECT_EQ(dlg.m_nMasterController, 0);
}

TEST(UsbSelectDialog, PresetPortAndMasterAnswerAreShownAndChanged)
{
    CDialogUSBSelect dlg;
    dlg.m_arrPorts = {u"  COM3  ", u"  COM4  "};
    dlg.m_strSelectedPort = u"  COM4  ";
    dlg.m_nMasterController = 1;
    zvtest::ScriptedPrompts prompts;
    prompts.DriveDialog(IDD_USB_SELECT, [&](platform::ModalDialog& d) {
        // COM4 is entry 1 of the array and, after the AUTO row, row 2 of the list.
        EXPECT_EQ(dlg.ItemGetCurSel(IDC_USBSEL_PORTS), 2);
        // The row number is the value of m_nMasterController: row 1 for 1, and row 0, which reads
        // NO, for 0.
        EXPECT_EQ(dlg.ItemGetCurSel(IDC_USBSEL_MASTER), 1);
        EXPECT_TRUE(d.ChooseItem(IDC_USBSEL_PORTS, 1));
        EXPECT_TRUE(d.ChooseItem(IDC_USBSEL_MASTER, 0));
        EXPECT_TRUE(d.ClickItem(IDOK));
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_strSelectedPort, u"  COM3  ");
    EXPECT_EQ(dlg.m_nMasterController, 0);
}

TEST(UsbSelectDialog, OkWithNoRowSelectedDoesNothing)
{
    CDialogUSBSelect dlg;
    dlg.m_arrPorts = {u"  COM3  "};
    // A named port that is not in the list selects nothing; it does not fall back to AUTO as an
    // empty preset does.
    dlg.m_strSelectedPort = u"  COM9  ";  // no longer there
    zvtest::ScriptedPrompts prompts;
    prompts.DriveDialog(IDD_USB_SELECT, [&](platform::ModalDialog& d) {
        EXPECT_EQ(dlg.ItemGetCurSel(IDC_USBSEL_PORTS), -1);
        // The click itself goes through, but the dialog stays open and puts up no message, so no
        // answer is queued. Once a row is chosen, the same button ends it.
        EXPECT_TRUE(d.ClickItem(IDOK));
        EXPECT_FALSE(d.IsDialogEnded());
        EXPECT_TRUE(d.ChooseItem(IDC_USBSEL_PORTS, 1));
        EXPECT_TRUE(d.ClickItem(IDOK));
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_strSelectedPort, u"  COM3  ");
}

TEST(UsbSelectDialog, HiddenAutoScanEndsWithAuto)
{
    CDialogUSBSelect dlg;
    dlg.m_arrPorts = {u"  COM3  "};
    // An empty string passed to this method takes the first port, whereas m_strSelectedPort left
    // empty preselects AUTO. COM3 is thus the selected port when the dialog opens, and the Auto at
    // the end must come from the button.
    dlg.SetSelectedPort(u"");
    EXPECT_EQ(dlg.m_strSelectedPort, u"  COM3  ");
    zvtest::ScriptedPrompts prompts;
    prompts.DriveDialog(IDD_USB_SELECT, [&](platform::ModalDialog& d) {
        EXPECT_FALSE(d.ClickItem(IDC_USBSEL_AUTOSCAN));  // hidden: no user can press it
        // Sends the click notification straight to the dialog, which bypasses the hidden button
        // but runs the same handling.
        dlg.SendNotify(IDC_USBSEL_AUTOSCAN, BN_CLICKED);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_strSelectedPort, u"Auto");
}

TEST(ChoiceDialogs, CancelEndsEachWithCancel)
{
    zvtest::ScriptedPrompts prompts;
    auto cancel = [](platform::ModalDialog& d) { EXPECT_TRUE(d.ClickItem(IDCANCEL)); };
    // One prompt record serves all three dialogs. The handlers are registered by dialog id up
    // front, and each DoModal below runs the one for its own id.
    prompts.DriveDialog(IDD_NET_SELECT, cancel).DriveDialog(IDD_ENTER_IP, cancel).DriveDialog(IDD_USB_SELECT, cancel);
    CDialogNetSelect a;
    a.m_arrNetworks = {u"10.0.0.5"};
    a.SetSelectedNetwork(u"");
    CDialogEnterIP b;
    CDialogUSBSelect c;
    EXPECT_EQ(a.DoModal(), IDCANCEL);
    EXPECT_EQ(b.DoModal(), IDCANCEL);
    EXPECT_EQ(c.DoModal(), IDCANCEL);
}

}  // namespace
