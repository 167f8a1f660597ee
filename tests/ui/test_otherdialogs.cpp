// The device-change, app-version and module-settings dialogs, driven by ids.
#include <gtest/gtest.h>

#include <QLineEdit>

#include "device/csdevice.h"
#include "dialogs/devicechangedialog.h"
#include "dialogs/dialogappversion.h"
#include "dialogs/dialogprojectsettings.h"
#include "tests/support/scriptedprompts.h"

namespace {

// ---- CDeviceChangeDialog ------------------------------------------------------------

TEST(DeviceChangeDialog, EmptyListRefusesOkAndNoChangingEndsWithIdok)
{
    CDeviceChangeDialog dlg;
    dlg.m_nChangingType = 2;
    dlg.m_strDeviceName = u"Lobby";
    // Preselect is set before the dialog opens, so only the flag changes here; clearing it while
    // the dialog is open runs the OK handling, as the next test shows.
    dlg.SetPreselect(1);
    EXPECT_EQ(dlg.m_bPreselect, 1);
    zvtest::ScriptedPrompts prompts;
    // The script is only queued here and runs inside DoModal, so dlg must be fully set up first.
    // The Answer(IDOK) below is queued behind it and serves the message box that the refused OK
    // raises.
    prompts.DriveDialog(IDD_DEVICE_CHANGE, [&](platform::ModalDialog& d) {
        EXPECT_EQ(d.GetDialogCaption(), u"Change Controlling Device");
        EXPECT_EQ(dlg.ItemGetCount(IDC_CHANGE_DEVICE), 0);
        ASSERT_EQ(dlg.ItemGetCount(IDC_CHANGE_TYPE), 4);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(dlg.ItemGetText(IDC_CHANGE_TYPE, i), kChangingTypes[i]);
        EXPECT_EQ(dlg.ItemGetCurSel(IDC_CHANGE_TYPE), 2);
        // Moving the type from 2 to 3 before the refused OK lets the later check tell a newly
        // taken value from the one set at the start.
        EXPECT_TRUE(d.ChooseItem(IDC_CHANGE_TYPE, 3));
        EXPECT_TRUE(d.ClickItem(IDOK));
        EXPECT_FALSE(d.IsDialogEnded());
        EXPECT_EQ(dlg.m_nChangingType, 3);  // taken even though OK was refused
        EXPECT_TRUE(d.ClickItem(IDC_NO_CHANGING));
    });
    prompts.Answer(IDOK);
    // Leaving through the no-changing button also returns IDOK, so the result alone does not tell
    // a caller whether a device was chosen; m_nChanged does: 0 here, 1 after a real choice.
    EXPECT_EQ(dlg.DoModal(), IDOK);
    // The dialog itself is recorded as entry 0, which puts the message box at index 1.
    ASSERT_EQ(prompts.Prompts().size(), 2u);
    EXPECT_EQ(prompts.Prompts()[1].text, u"Device should be Selected!");
    EXPECT_EQ(dlg.m_nChanged, 0);
    EXPECT_EQ(dlg.m_strDeviceName, u"Lobby");
    EXPECT_EQ(dlg.m_nReserved1, 6);
}

TEST(DeviceChangeDialog, OkNeedsAnEntryWithADevice)
{
    // Declared before the dialog and therefore destroyed after it, because the list entry refers
    // to this object by address.
    CSDevice device;
    device.DeviceName = u"Room 12";
    CDeviceChangeDialog dlg;
    zvtest::ScriptedPrompts prompts;
    prompts.DriveDialog(IDD_DEVICE_CHANGE, [&](platform::ModalDialog& d) {
        EXPECT_EQ(dlg.ItemGetCurSel(IDC_CHANGE_TYPE), 1);
        // An entry may carry a null device. Choosing it gets past the empty-selection check but is
        // refused with its own message, and the dialog stays open so that entry 1 can be chosen
        // next.
        dlg.AddDeviceEntry(u"no device", nullptr);
        dlg.AddDeviceEntry(u"Room 12 (NX470)", &device);
        EXPECT_TRUE(d.ChooseItem(IDC_CHANGE_DEVICE, 0));
        EXPECT_TRUE(d.ClickItem(IDOK));
        EXPECT_FALSE(d.IsDialogEnded());
        EXPECT_TRUE(d.ChooseItem(IDC_CHANGE_DEVICE, 1));
        EXPECT_TRUE(d.ClickItem(IDOK));
    });
    prompts.Answer(IDOK);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(prompts.Prompts()[1].text, u"Bad Device Selected!");
    EXPECT_EQ(dlg.m_nChanged, 1);
    // The name comes from the device's DeviceName, not from the list text, which was "Room 12
    // (NX470)".
    EXPECT_EQ(dlg.m_strDeviceName, u"Room 12");
    EXPECT_EQ(dlg.m_nChangingType, 1);

    // The setter's 0 is the OK handling; Cancel changes nothing.
    CDeviceChangeDialog other;
    prompts.DriveDialog(IDD_DEVICE_CHANGE, [&](platform::ModalDialog& d) {
        // With nothing in the list, the OK handling started by this call raises the selection
        // message and leaves the dialog open. That message uses up the answer queued below.
        other.SetPreselect(0);
        EXPECT_FALSE(d.IsDialogEnded());
        EXPECT_EQ(other.m_bPreselect, 0);
        EXPECT_TRUE(d.ClickItem(IDCANCEL));
    });
    prompts.Answer(IDOK);
    EXPECT_EQ(other.DoModal(), IDCANCEL);
    // The prompts object is shared by both runs, so the indexes go on counting: 0 and 1 are the
    // first dialog and its message, 2 and 3 the second pair.
    EXPECT_EQ(prompts.Prompts()[3].text, u"Device should be Selected!");
}

// ---- CDialogAppVersion ----------------------------------------------------------------

TEST(AppVersionDialog, RadioButtonsSetTheChoice)
{
    CDialogAppVersion dlg;
    zvtest::ScriptedPrompts prompts;
    prompts.DriveDialog(IDD_APP_VERSION, [&](platform::ModalDialog& d) {
        EXPECT_EQ(d.GetDialogCaption(), u"iOS App Version selection.");
        EXPECT_EQ(d.GetItemText(IDC_APP_VERSION_NEW), u"Version 1.1.12 or later");
        EXPECT_EQ(d.GetItemText(IDC_APP_VERSION_OLD), u"Version 1.1.11 or early");
        EXPECT_EQ(d.GetItemText(IDOK), u"Start");
        // A fresh dialog starts on the newer version, which is m_nVersion 0; the older one is 1.
        // The value follows each click at once and does not wait for OK.
        EXPECT_EQ(d.GetItemCheck(IDC_APP_VERSION_NEW), BST_CHECKED);
        EXPECT_TRUE(d.ClickItem(IDC_APP_VERSION_OLD));
        EXPECT_EQ(d.GetItemCheck(IDC_APP_VERSION_NEW), BST_UNCHECKED);
        EXPECT_EQ(dlg.m_nVersion, 1);
        EXPECT_TRUE(d.ClickItem(IDC_APP_VERSION_NEW));
        EXPECT_EQ(dlg.m_nVersion, 0);
        EXPECT_TRUE(d.ClickItem(IDC_APP_VERSION_OLD));
        EXPECT_TRUE(d.ClickItem(IDOK));
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_nVersion, 1);
}

// ---- CDialogProjectSettings -------------------------------------------------------------

bool ReadOnly(const platform::qt::CDialog& dlg, int id)
{
    auto* edit = dlg.GetDlgItemAs<QLineEdit>(id);
    // A missing edit counts as read-only, so an EXPECT_FALSE on this result also proves that the
    // edit exists.
    return !edit || edit->isReadOnly();
}

// Bundles a module record, the project pointing at it and the dialog under test. The member order
// matters: project takes the address of record, and the dialog, built last, is destroyed first. A
// copy would still point at the record of the object it was copied from.
struct SettingsRun {
    ProjectModuleRecord record;
    ModuleProject project{&record};
    CDialogProjectSettings dlg;

    SettingsRun(UINT mask, const char* password, const CString& company, const CString& author)
    {
        // The record has to be filled before SetProject, which loads the mask into the dialog's
        // m_nProtection right away and not only when the dialog opens.
        record.nProtection = mask;
        record.strPassword = password;
        dlg.m_strCompany = company;
        dlg.m_strAuthor = author;
        dlg.SetProject(&project);
    }
    // Opens the dialog once under the given script and returns its end code. What OK stored is
    // then read from record, and the dialog's own working values from dlg.
    INT_PTR Run(const std::function<void(platform::ModalDialog&)>& script)
    {
        zvtest::ScriptedPrompts prompts;
        prompts.DriveDialog(IDD_PROJECT_SETTINGS, script);
        return dlg.DoModal();
    }
};

TEST(ProjectSettingsDialog, StartShowsTheMask)
{
    // The plain 2 is the author access level, held in the MODULE_ACCESS_MASK bits; company is 1
    // and free access 0. The other bits are restrictions while the boxes show permissions, so a
    // set bit appears as an unchecked box: MODULE_MODULAR_HIDDEN leaves "modular visible" clear.
    SettingsRun run(MODULE_PASSWORD_ON | 2 | MODULE_VARIABLES_LOCKED | MODULE_IMAGES_FIXED | MODULE_MODULAR_HIDDEN,
                    "secret", u"Acme", u"Jo");
    EXPECT_EQ(run.dlg.m_nProtection, run.record.nProtection);
    EXPECT_EQ(run.Run([&](platform::ModalDialog& d) {
        EXPECT_EQ(d.GetDialogCaption(), u"Device Module Settings");
        EXPECT_EQ(d.GetItemText(IDC_PS_COMPANY), u"Acme");
        EXPECT_EQ(d.GetItemText(IDC_PS_AUTHOR), u"Jo");
        EXPECT_EQ(d.GetItemText(IDC_PS_PASSWORD), u"secret");
        EXPECT_FALSE(ReadOnly(run.dlg, IDC_PS_PASSWORD));
        EXPECT_EQ(d.GetItemCheck(IDC_PS_PASSWORD_PROTECTION), BST_CHECKED);
        EXPECT_EQ(d.GetItemCheck(IDC_PS_AUTHOR_ACCESS), BST_CHECKED);
        EXPECT_EQ(d.GetItemCheck(IDC_PS_FREE_ACCESS), BST_UNCHECKED);
        struct Box {
            int id;
            UINT check;
            bool enabled;
        };
        // Check state and enabled state are independent. The last five boxes still show the mask,
        // such as variables and images unchecked for their two set bits, but are disabled, while
        // the four driver boxes can be changed.
        for (const Box& b : {Box{IDC_PS_EDIT_DRIVER_VISIBLE, BST_CHECKED, true}, Box{IDC_PS_DRIVER_EDITABLE, BST_CHECKED, true},
                             Box{IDC_PS_MODULAR_VISIBLE, BST_UNCHECKED, true}, Box{IDC_PS_CUSTOM_VISIBLE, BST_CHECKED, true},
                             Box{IDC_PS_VARIABLES_EDITABLE, BST_UNCHECKED, false},
                             Box{IDC_PS_EVENTS_EDITABLE, BST_CHECKED, false},
                             Box{IDC_PS_ELEMENTS_EDITABLE, BST_CHECKED, false},
                             Box{IDC_PS_ELEMENTS_MOVABLE, BST_CHECKED, false},
                             Box{IDC_PS_IMAGES_REPLACEABLE, BST_UNCHECKED, false}}) {
            EXPECT_EQ(d.GetItemCheck(b.id), b.check) << b.id;
            EXPECT_EQ(d.IsItemEnabled(b.id), b.enabled) << b.id;
        }
        EXPECT_TRUE(d.ClickItem(IDCANCEL));
    }), IDCANCEL);

    // Hidden driver: its followers are set, cleared and disabled; no password shown when protection is off.
    SettingsRun hidden(MODULE_DRIVER_HIDDEN, "secret", u"Acme", u"Jo");
    EXPECT_EQ(hidden.Run([&](platform::ModalDialog& d) {
        // The record holds only MODULE_DRIVER_HIDDEN, yet the three dependent boxes start
        // unchecked too: opening the dialog adds their bits to the mask.
        for (int id : {IDC_PS_EDIT_DRIVER_VISIBLE, IDC_PS_DRIVER_EDITABLE, IDC_PS_MODULAR_VISIBLE, IDC_PS_CUSTOM_VISIBLE})
            EXPECT_EQ(d.GetItemCheck(id), BST_UNCHECKED) << id;
        EXPECT_TRUE(d.IsItemEnabled(IDC_PS_EDIT_DRIVER_VISIBLE));
        for (int id : {IDC_PS_DRIVER_EDITABLE, IDC_PS_MODULAR_VISIBLE, IDC_PS_CUSTOM_VISIBLE})
            EXPECT_FALSE(d.IsItemEnabled(id)) << id;
        EXPECT_EQ(d.GetItemText(IDC_PS_PASSWORD), u"");
        EXPECT_TRUE(ReadOnly(hidden.dlg, IDC_PS_PASSWORD));
        EXPECT_EQ(d.GetItemCheck(IDC_PS_FREE_ACCESS), BST_CHECKED);
        EXPECT_TRUE(d.ClickItem(IDOK));
    }), IDOK);
    // OK stores the extended mask, so a record that had just the hidden bit comes back with the
    // follower bits as well. As protection is off, the blank password field replaces "secret".
    EXPECT_EQ(hidden.record.nProtection, MODULE_DRIVER_HIDDEN | MODULE_DRIVER_FOLLOWERS);
    EXPECT_EQ(hidden.record.strPassword, "");

    // No author: only the company may look, nothing can be changed.
    SettingsRun noAuthor(MODULE_PASSWORD_ON, "pw", u"Acme", u"");
    EXPECT_EQ(noAuthor.Run([&](platform::ModalDialog& d) {
        // Protection is on here, yet the password is read-only, so an empty author name overrides
        // what the mask would allow. OK still keeps "pw", unlike the case above where protection
        // was off.
        EXPECT_TRUE(ReadOnly(noAuthor.dlg, IDC_PS_PASSWORD));
        for (int id : {IDC_PS_EDIT_DRIVER_VISIBLE, IDC_PS_DRIVER_EDITABLE, IDC_PS_AUTHOR_ACCESS, IDC_PS_COMPANY_ACCESS,
                       IDC_PS_FREE_ACCESS, IDC_PS_PASSWORD_PROTECTION, IDC_PS_MODULAR_VISIBLE, IDC_PS_CUSTOM_VISIBLE})
            EXPECT_FALSE(d.IsItemEnabled(id)) << id;
        EXPECT_TRUE(d.ClickItem(IDOK));
    }), IDOK);
    EXPECT_EQ(noAuthor.record.strPassword, "pw");
}

TEST(ProjectSettingsDialog, WithoutAModuleRecordOnlyTheEditsAreFilled)
{
    CDialogProjectSettings dlg;
    dlg.m_strCompany = u"Acme";
    // A project built without a record gives the dialog a null m_pModule. No access level is
    // selected then, not even free access, which a mask of 0 would otherwise select, and OK must
    // end the dialog without a record to write to.
    ModuleProject empty;
    dlg.SetProject(&empty);
    zvtest::ScriptedPrompts prompts;
    prompts.DriveDialog(IDD_PROJECT_SETTINGS, [&](platform::ModalDialog& d) {
        EXPECT_EQ(d.GetItemText(IDC_PS_COMPANY), u"Acme");
        EXPECT_EQ(d.GetItemCheck(IDC_PS_FREE_ACCESS), BST_UNCHECKED);
        EXPECT_TRUE(d.ClickItem(IDOK));
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_pModule, nullptr);
}

TEST(ProjectSettingsDialog, AccessLevelFallsBackToWhatTheNamesAllow)
{
    // The company name is empty, so company access cannot be held. Clicking it drops the level to
    // free access (0) and not back to the author level (2) chosen just before.
    SettingsRun run(0, "", u"", u"Jo");
    EXPECT_EQ(run.Run([&](platform::ModalDialog& d) {
        EXPECT_TRUE(d.ClickItem(IDC_PS_AUTHOR_ACCESS));
        EXPECT_EQ(run.dlg.m_nProtection & MODULE_ACCESS_MASK, 2u);
        EXPECT_TRUE(d.ClickItem(IDC_PS_COMPANY_ACCESS));
        EXPECT_EQ(d.GetItemCheck(IDC_PS_FREE_ACCESS), BST_CHECKED);
        EXPECT_EQ(d.GetItemCheck(IDC_PS_COMPANY_ACCESS), BST_UNCHECKED);
        EXPECT_TRUE(d.ClickItem(IDOK));
    }), IDOK);
    EXPECT_EQ(run.record.nProtection & MODULE_ACCESS_MASK, 0u);

    SettingsRun both(0, "", u"Acme", u"Jo");
    both.Run([&](platform::ModalDialog& d) {
        EXPECT_TRUE(d.ClickItem(IDC_PS_COMPANY_ACCESS));
        EXPECT_EQ(d.GetItemCheck(IDC_PS_COMPANY_ACCESS), BST_CHECKED);
        EXPECT_TRUE(d.ClickItem(IDOK));
    });
    // The whole mask is compared, not just the access bits, which also shows that picking the
    // company level sets nothing else.
    EXPECT_EQ(both.record.nProtection, 1u);
}

TEST(ProjectSettingsDialog, DriverVisibilityAndItsFollowers)
{
    // A mask of 0 restricts nothing, so the driver box starts ticked and the first click clears
    // it.
    SettingsRun run(0, "", u"Acme", u"Jo");
    EXPECT_EQ(run.Run([&](platform::ModalDialog& d) {
        EXPECT_TRUE(d.ClickItem(IDC_PS_EDIT_DRIVER_VISIBLE));  // cleared
        EXPECT_EQ(run.dlg.m_nProtection, MODULE_DRIVER_HIDDEN | MODULE_DRIVER_FOLLOWERS);
        EXPECT_FALSE(d.IsItemEnabled(IDC_PS_DRIVER_EDITABLE));
        EXPECT_TRUE(d.ClickItem(IDC_PS_EDIT_DRIVER_VISIBLE));  // ticked again
        // Showing the driver again removes only the hidden bit. The follower bits stay set, so
        // each of the three boxes is enabled but must be ticked again by hand.
        EXPECT_EQ(run.dlg.m_nProtection, MODULE_DRIVER_FOLLOWERS);
        for (int id : {IDC_PS_DRIVER_EDITABLE, IDC_PS_MODULAR_VISIBLE, IDC_PS_CUSTOM_VISIBLE}) {
            EXPECT_TRUE(d.IsItemEnabled(id));
            EXPECT_EQ(d.GetItemCheck(id), BST_UNCHECKED);
        }
        EXPECT_TRUE(d.ClickItem(IDC_PS_DRIVER_EDITABLE));
        EXPECT_TRUE(d.ClickItem(IDC_PS_MODULAR_VISIBLE));
        // Two of the three follower bits are now cleared, which leaves the custom one. Ticking and
        // unticking its box afterwards must end at this same mask.
        EXPECT_EQ(run.dlg.m_nProtection, MODULE_CUSTOM_HIDDEN);
        EXPECT_TRUE(d.ClickItem(IDC_PS_CUSTOM_VISIBLE));
        EXPECT_TRUE(d.ClickItem(IDC_PS_CUSTOM_VISIBLE));  // and off again
        EXPECT_TRUE(d.ClickItem(IDOK));
    }), IDOK);
    EXPECT_EQ(run.record.nProtection, MODULE_CUSTOM_HIDDEN);
}

TEST(ProjectSettingsDialog, PasswordProtectionAndTheSixtyCharacterCut)
{
    SettingsRun run(0, "stored", u"Acme", u"Jo");
    EXPECT_EQ(run.Run([&](platform::ModalDialog& d) {
        EXPECT_FALSE(d.TypeItemText(IDC_PS_PASSWORD, u"x"));  // read-only while off
        EXPECT_TRUE(d.ClickItem(IDC_PS_PASSWORD_PROTECTION));
        EXPECT_EQ(run.dlg.m_nProtection, MODULE_PASSWORD_ON);
        // The stored password was kept while protection was off and reappears when it is switched
        // on, so ticking the box does not lose it.
        EXPECT_EQ(d.GetItemText(IDC_PS_PASSWORD), u"stored");
        EXPECT_TRUE(d.TypeItemText(IDC_PS_PASSWORD, CString(u'a', 70)));
        EXPECT_EQ(d.GetItemText(IDC_PS_PASSWORD), CString(u'a', 60));
        // The dialog's copy follows each edit and already holds the cut text: 70 characters typed,
        // 60 kept.
        EXPECT_EQ(run.dlg.m_strPassword, CString(u'a', 60));
        EXPECT_TRUE(d.ClickItem(IDC_PS_PASSWORD_PROTECTION));
        EXPECT_EQ(d.GetItemText(IDC_PS_PASSWORD), u"");
        EXPECT_TRUE(ReadOnly(run.dlg, IDC_PS_PASSWORD));
        EXPECT_TRUE(d.ClickItem(IDC_PS_PASSWORD_PROTECTION));
        EXPECT_TRUE(d.TypeItemText(IDC_PS_PASSWORD, u"n\u00e9w"));
        EXPECT_TRUE(d.ClickItem(IDOK));
    }), IDOK);
    EXPECT_EQ(run.record.nProtection, MODULE_PASSWORD_ON);
    // The record stores one byte per character here: U+00E9 becomes the single byte E9, not the
    // two bytes of UTF-8. The hex escape ends before w only because w is no hex digit.
    EXPECT_EQ(run.record.strPassword, "n\xe9w");

    // Cancel leaves the record alone.
    SettingsRun cancel(MODULE_PASSWORD_ON, "stored", u"Acme", u"Jo");
    cancel.Run([&](platform::ModalDialog& d) {
        EXPECT_TRUE(d.TypeItemText(IDC_PS_PASSWORD, u"other"));
        // The record's level is already 0, so this click alone would prove little; the company
        // click after it really changes the dialog's mask, which Cancel must then drop.
        EXPECT_TRUE(d.ClickItem(IDC_PS_FREE_ACCESS));
        EXPECT_TRUE(d.ClickItem(IDC_PS_COMPANY_ACCESS));
        EXPECT_TRUE(d.ClickItem(IDCANCEL));
    });
    EXPECT_EQ(cancel.record.nProtection, MODULE_PASSWORD_ON);
    EXPECT_EQ(cancel.record.strPassword, "stored");
}

}  // namespace
