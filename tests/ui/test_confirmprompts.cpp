// The confirmation prompts, driven by ids: their texts, how each button ends
// them and what their answer members hold afterwards.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>

#include <functional>
#include <memory>
#include <vector>

#include "dialogs/confirmprompts.h"
#include "tests/support/scriptedprompts.h"
#include "tests/support/tempfolder.h"
#include "tests/support/widgetgrab.h"

namespace {

// sendEvent runs the handler before it returns and goes straight to the widget, so the key works
// without keyboard focus and a dialog that ends on Esc has been told so by the next line.
void PressEscape(QWidget* w)
{
    // The event can live on the stack because sendEvent, unlike postEvent, takes no ownership of
    // it.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
}

// How a prompt is ended in a test.
enum class End { Ok, Cancel, Escape };

// Runs the dialog, checks its caption and texts, ends it as asked; returns DoModal's result.
INT_PTR RunPrompt(platform::qt::CDialog& dlg, const CString& caption,
                  const std::vector<std::pair<int, CString>>& texts, End end)
{
    // The script has to be registered before DoModal, which blocks until the dialog ends. The
    // lambda runs inside that call, so its references to the arguments and to this local stay
    // valid.
    zvtest::ScriptedPrompts prompts;
    prompts.DriveDialog(dlg.GetTemplateId(), [&](platform::ModalDialog& d) {
        // The checks are EXPECT, not ASSERT: an ASSERT would leave the lambda early and skip the
        // step that ends the dialog.
        EXPECT_EQ(d.GetDialogCaption(), caption);
        // Just the listed ids are compared, so a caller may pass only the control it cares about,
        // such as the one line that a mode or a name changes.
        for (const auto& [id, text] : texts)
            EXPECT_EQ(d.GetItemText(id), text) << "control " << id;
        if (end == End::Ok)
            EXPECT_TRUE(d.ClickItem(IDOK));
        else if (end == End::Cancel)
            EXPECT_TRUE(d.ClickItem(IDCANCEL));
        else
            PressEscape(&dlg);
    });
    return dlg.DoModal();
}

struct PlainCase {
    // A factory and not an object, since every ending needs a new dialog. It returns the base type
    // so that rows of different classes fit one table.
    std::function<std::unique_ptr<CPlainPromptDlg>()> make;
    const char16_t* caption;
    const char16_t* question;  // control 1082
    const char16_t* okText;
    const char16_t* note;      // control 1083, nullptr when the template has none
};

// Five prompts, each ended in three ways, make 15 dialogs. OK gives IDOK, while Cancel and Esc
// both give IDCANCEL, so a caller can't tell those two apart.
TEST(ConfirmPrompts, WarningPromptsShowTheirTextsAndEndByTheirButtons)
{
    const PlainCase cases[] = {
        {[] { return std::make_unique<CDialogIsClearSW>(); }, u"Slear NX470 Video Switcher Configuration.",
         u"Do you want to CLEAR switcher configuration?", u"Clear", nullptr},
        {[] { return std::make_unique<CDialogIsDefault>(); }, u"Reset Device settings to Default.",
         u"Return all settings to Factory Default?", u"Reset", nullptr},
        {[] { return std::make_unique<CDialogIsDefaultBezel>(); }, u"Reset Bezel settings to Default.",
         u"Do you want to RESET bezel settings to Default?", u"Reset", nullptr},
        {[] { return std::make_unique<CDialogIsMReset>(); }, u"Reboot Device", u"Do you want to REBOOT device?",
         u"Reboot", u"Reboot can take up to 30 seconds to complete."},
        {[] { return std::make_unique<CDialogIsVReset>(); }, u"Reboot Video Processor",
         u"Do you want to REBOOT Video Processor?", u"Reboot", u"Video processer restart can take up to 2 minutes."},
    };
    for (const PlainCase& c : cases) {
        // All rows fail on the same source lines, so the caption in the trace is what tells which
        // prompt it was.
        SCOPED_TRACE(CString(c.caption).ToUtf8());
        std::vector<std::pair<int, CString>> texts = {
            {IDC_PROMPT_WARNING, u"Warning: "}, {IDC_PROMPT_QUESTION, c.question}, {IDOK, c.okText},
            {IDCANCEL, u"Cancel"}};
        // A null note only skips the comparison; it does not check that the control is absent.
        if (c.note)
            texts.emplace_back(IDC_PROMPT_NOTE, c.note);
        for (End end : {End::Ok, End::Cancel, End::Escape}) {
            // A fresh dialog for each ending, so that the member checks below can't see values
            // left by an earlier run.
            auto dlg = c.make();
            EXPECT_EQ(RunPrompt(*dlg, c.caption, texts, end), end == End::Ok ? IDOK : IDCANCEL);
            EXPECT_EQ(dlg->m_nReserved1, 0);
            EXPECT_EQ(dlg->m_nReserved2, 0);
        }
    }
}

TEST(ConfirmPrompts, RebootPromptLooksRight)
{
    CDialogIsMReset dlg;
    zvtest::TempFolder shots;
    zvtest::ScriptedPrompts prompts;
    prompts.DriveDialog(IDD_IS_MRESET, [&](platform::ModalDialog& d) {
        EXPECT_TRUE(dlg.windowFlags() & Qt::WindowCloseButtonHint);
        // A failing ASSERT returns from the lambda only. The click on OK is then skipped, but the
        // test itself goes on to the DoModal check.
        ASSERT_TRUE(zvtest::GrabWidgetToPng(&dlg, shots.File(u"mreset.png")));
        zvtest::KeepScreenshot(&dlg, u"confirm-mreset");
        EXPECT_TRUE(d.ClickItem(IDOK));
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
}

// ---- Yes / No ---------------------------------------------------------------------

TEST(ConfirmPrompts, SaveQuestionTellsYesNoAndCancelApart)
{
    struct Case {
        int button;  // 0: Esc
        INT_PTR result;
        // Expected m_nNo. The No button ends the dialog with IDOK just as Yes does, so a caller
        // has to read this flag along with the result.
        int no;
    };
    // The pairs of result and flag are Yes: IDOK and 0, No: IDOK and 1, Cancel and Esc: IDCANCEL
    // and 0. A flag of 0 therefore means Yes only together with IDOK.
    for (const Case& c : {Case{IDOK, IDOK, 0}, Case{IDC_PROMPT_NO, IDOK, 1}, Case{IDCANCEL, IDCANCEL, 0},
                          Case{0, IDCANCEL, 0}}) {
        SCOPED_TRACE(c.button);
        CDialogIsSave dlg;
        zvtest::ScriptedPrompts prompts;
        prompts.DriveDialog(IDD_IS_SAVE, [&](platform::ModalDialog& d) {
            EXPECT_EQ(d.GetDialogCaption(), u"IP Matrix System Configuration was not Saved!");
            EXPECT_EQ(d.GetItemText(IDC_PROMPT_TEXT), u"Do you want to Save IP Matrix System Configuration?");
            EXPECT_EQ(d.GetItemText(IDOK), u"Yes");
            EXPECT_EQ(d.GetItemText(IDC_PROMPT_NO), u"No");
            EXPECT_EQ(d.GetItemText(IDCANCEL), u"Cancel");
            // 0 is free to stand for Esc because no button in the table has that id.
            if (c.button)
                EXPECT_TRUE(d.ClickItem(c.button));
            else
                PressEscape(&dlg);
        });
        EXPECT_EQ(dlg.DoModal(), c.result);
        EXPECT_EQ(dlg.m_nNo, c.no);
    }
}

TEST(ConfirmPrompts, SaveQuestionOfTheLibraryInModeOne)
{
    CDialogIsSave dlg;
    // The mode goes in before DoModal, as the script reads the texts while the dialog is already
    // open. Mode 1 swaps the caption and the question; Yes still gives IDOK with the flag at 0.
    dlg.m_nMode = 1;
    EXPECT_EQ(RunPrompt(dlg, u"Library was not Saved!", {{IDC_PROMPT_TEXT, u"Do you want to Save Library?"}}, End::Ok),
              IDOK);
    EXPECT_EQ(dlg.m_nNo, 0);
}

TEST(ConfirmPrompts, CustomizeQuestionHasNoCancelButEscCancels)
{
    struct Case {
        int mode;
        const char16_t* caption;
        const char16_t* text;
    };
    // Mode 1 selects the depth texts. Mode 7 is there to show that a value without texts of its
    // own falls back to the project texts of mode 0.
    for (const Case& c : {Case{1, u"Setting Default Depth.", u"Are you sure you want to set Default Depth into the Element?"},
                          Case{0, u"Customizing Project.", u"Are you sure you want to Customize this Project?"},
                          Case{7, u"Customizing Project.", u"Are you sure you want to Customize this Project?"}}) {
        SCOPED_TRACE(c.mode);
        CDialogIsCustom esc;
        esc.m_nMode = c.mode;
        zvtest::ScriptedPrompts prompts;
        prompts.DriveDialog(IDD_IS_CUSTOM, [&](platform::ModalDialog& d) {
            EXPECT_EQ(d.GetDialogCaption(), c.caption);
            EXPECT_EQ(d.GetItemText(IDC_PROMPT_TEXT), c.text);
            EXPECT_EQ(d.GetItemText(IDC_PROMPT_QUESTION), u"This action can not be undone.");
            // The user has no Cancel button here, yet Esc still returns IDCANCEL, so callers must
            // handle that result for this prompt too.
            EXPECT_FALSE(d.HasItem(IDCANCEL));
            esc.SendNotify(IDC_PROMPT_TEXT, BN_CLICKED);  // its click entry does nothing
            EXPECT_FALSE(d.IsDialogEnded());
            PressEscape(&esc);
        });
        EXPECT_EQ(esc.DoModal(), IDCANCEL);
        EXPECT_EQ(esc.m_nNo, 0);
    }
    // No behaves as in the save question: the result is IDOK, and only m_nNo at 1 tells it from a
    // yes.
    CDialogIsCustom no;
    no.m_nMode = 1;
    zvtest::ScriptedPrompts prompts;
    prompts.DriveDialog(IDD_IS_CUSTOM, [](platform::ModalDialog& d) { EXPECT_TRUE(d.ClickItem(IDC_PROMPT_NO)); });
    EXPECT_EQ(no.DoModal(), IDOK);
    EXPECT_EQ(no.m_nNo, 1);
}

// ---- Delete -----------------------------------------------------------------------

TEST(ConfirmPrompts, DeleteQuestionNamesTheSwitcher)
{
    // With m_strSwitcherName left alone, the line falls back to "Not Selected" and does not show
    // an empty name.
    CDialogIsDelete unnamed;
    EXPECT_EQ(RunPrompt(unnamed, u"Delete System Configuration.",
                        {{IDC_PROMPT_WARNING, u"Switcher: Not Selected."},
                         {IDC_PROMPT_QUESTION, u"Do you want to Delete the System Configuration?"},
                         {IDOK, u"Delete"}},
                        End::Cancel),
              IDCANCEL);
    CDialogIsDelete named;
    // The name lands between "Switcher: " and the closing dot, giving "Switcher: Lobby Wall."
    named.m_strSwitcherName = u"Lobby Wall";
    EXPECT_EQ(RunPrompt(named, u"Delete System Configuration.", {{IDC_PROMPT_WARNING, u"Switcher: Lobby Wall."}},
                        End::Ok),
              IDOK);
}

// ---- Firmware update --------------------------------------------------------------

TEST(ConfirmPrompts, FirmwareQuestionTextByModeAndTheHiddenMultiDeviceBox)
{
    const CString videoText = u"Video firmware update takes approx 10 minutes. Please connect network cable. Do not "
                              u"use WiFi. Failure to allow completion may damage unit.";
    // The line break is a bare CR. GetItemText must return it as it stands, while the QLabel
    // itself must hold LF instead; the checks below cover both sides.
    const CString plainText = u"For best results, please use USB or hardwired Ethernet connection.\rDo not use Wi-Fi.";
    struct Case {
        int mode;
        // A pointer, so that the check of the label's line break can pick the plain text by
        // identity and not by comparing strings.
        const CString* text;
        bool boxEnabled;
    };
    // Modes 0 and 2 share the plain text and mode 1 has the video text. The box is enabled in mode
    // 2 alone.
    for (const Case& c : {Case{0, &plainText, false}, Case{1, &videoText, false}, Case{2, &plainText, true}}) {
        SCOPED_TRACE(c.mode);
        CDialogIsWRFirmware dlg;
        dlg.m_nMode = c.mode;
        zvtest::ScriptedPrompts prompts;
        prompts.DriveDialog(IDD_IS_WR_FIRMWARE, [&](platform::ModalDialog& d) {
            EXPECT_EQ(d.GetDialogCaption(), u"Update Firmware Starting.");
            EXPECT_FALSE(dlg.windowFlags() & Qt::WindowCloseButtonHint);
            EXPECT_EQ(d.GetItemText(IDC_FIRMWARE_TEXT), *c.text);
            auto* label = dlg.GetDlgItemAs<QLabel>(IDC_FIRMWARE_TEXT);
            ASSERT_NE(label, nullptr);
            EXPECT_TRUE(label->font().bold());
            // At 96 dots per inch, 10.8 points are 10.8 * 96 / 72 = 14.4 pixels, which becomes 14
            // in whole pixels.
            EXPECT_EQ(label->font().pixelSize(), 14);  // 10.8 points
            EXPECT_FALSE(label->text().contains(u'\r'));
            if (c.text == &plainText) {
                EXPECT_TRUE(label->text().contains(QStringLiteral("connection.\nDo not")));
            }
            EXPECT_EQ(d.IsItemEnabled(IDC_FIRMWARE_MULTI), c.boxEnabled);
            EXPECT_FALSE(d.IsItemVisible(IDC_FIRMWARE_MULTI));  // enabling does not show it
            // A hidden box refuses the click even when it is enabled, so m_nMultiDevice is still 0
            // after the dialog in all three modes.
            EXPECT_FALSE(d.ClickItem(IDC_FIRMWARE_MULTI));
            if (c.mode == 2)
                zvtest::KeepScreenshot(&dlg, u"confirm-wrfirmware");
            EXPECT_EQ(d.GetItemText(IDOK), u"Continue");
            EXPECT_TRUE(d.ClickItem(IDOK));
        });
        EXPECT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(dlg.m_nMultiDevice, 0);  // the caller opens the device's own load
    }
}

TEST(ConfirmPrompts, FirmwareQuestionMultiDeviceFlagFollowsTheBox)
{
    CDialogIsWRFirmware dlg;
    dlg.m_nMode = 2;
    zvtest::ScriptedPrompts prompts;
    prompts.DriveDialog(IDD_IS_WR_FIRMWARE, [&](platform::ModalDialog& d) {
        // Mode 2 enables the box without showing it, and a click on a hidden box is refused, so
        // the test has to show it first.
        dlg.ShowDlgItem(IDC_FIRMWARE_MULTI, TRUE);  // a template that shows the box
        EXPECT_TRUE(d.ClickItem(IDC_FIRMWARE_MULTI));
        // The flag changes at each click and not when the dialog closes. The three clicks take it
        // through 1, 0 and 1, and Cancel leaves that last value in place.
        EXPECT_EQ(dlg.m_nMultiDevice, 1);
        EXPECT_TRUE(d.ClickItem(IDC_FIRMWARE_MULTI));
        EXPECT_EQ(dlg.m_nMultiDevice, 0);
        EXPECT_TRUE(d.ClickItem(IDC_FIRMWARE_MULTI));
        EXPECT_TRUE(d.ClickItem(IDCANCEL));
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(dlg.m_nMultiDevice, 1);  // the box, not the way the dialog ended
}

// ---- Version warning and version check results ------------------------------------

TEST(ConfirmPrompts, VersionWarningShowsCaptionAndMessageFromItsMembers)
{
    // Nothing is set on this one, so it pins the caption and message a caller gets without filling
    // in the members.
    CDialogInitWarning defaults;
    EXPECT_EQ(RunPrompt(defaults, u"Version Warning.",
                        {{IDC_INITWARN_MESSAGE, u"Message"}, {IDOK, u"Continue Update Properties"}}, End::Cancel),
              IDCANCEL);

    CDialogInitWarning dlg;
    dlg.m_strCaption = u"Firmware Too Old.";
    // The CR LF pair matters: GetItemText has to give the member back unchanged, line break
    // included.
    dlg.m_strMessage = u"Unit firmware 1.02 is older than 1.10.\r\nSome properties may not apply.";
    zvtest::ScriptedPrompts prompts;
    prompts.DriveDialog(IDD_INIT_WARNING, [&](platform::ModalDialog& d) {
        EXPECT_EQ(d.GetDialogCaption(), u"Firmware Too Old.");
        EXPECT_EQ(d.GetItemText(IDC_INITWARN_MESSAGE), dlg.m_strMessage);
        auto* edit = dlg.GetDlgItemAs<QPlainTextEdit>(IDC_INITWARN_MESSAGE);
        ASSERT_NE(edit, nullptr);
        EXPECT_TRUE(edit->isReadOnly());
        EXPECT_TRUE(edit->font().bold());
        // The alignment value can carry vertical flags as well, so the mask leaves just the
        // horizontal part to compare.
        EXPECT_EQ(edit->document()->defaultTextOption().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
        // TypeItemText reports false because the edit is read-only, so the user can't alter the
        // warning.
        EXPECT_FALSE(d.TypeItemText(IDC_INITWARN_MESSAGE, u"x"));
        zvtest::KeepScreenshot(&dlg, u"confirm-initwarning");
        EXPECT_TRUE(d.ClickItem(IDOK));
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
}

TEST(ConfirmPrompts, AutoCheckFlagFollowsTheBoxHoweverTheDialogEnds)
{
    // Both starting values are needed: one click takes 0 to 1 and 1 to 0, which shows that the box
    // is loaded from the member and written back to it.
    for (int initial : {0, 1}) {
        SCOPED_TRACE(initial);
        CDialogVersionSame dlg;
        dlg.m_nAutoCheck = initial;
        zvtest::ScriptedPrompts prompts;
        prompts.DriveDialog(IDD_VERSION_SAME, [&](platform::ModalDialog& d) {
            EXPECT_EQ(d.GetDialogCaption(), u"Check Software Version");
            EXPECT_EQ(d.GetItemCheck(IDC_VERSION_AUTOCHECK), initial ? BST_CHECKED : BST_UNCHECKED);
            EXPECT_EQ(d.GetItemText(IDC_VERSION_AUTOCHECK), u"Auto-Check for Updates.");
            EXPECT_TRUE(d.ClickItem(IDC_VERSION_AUTOCHECK));
            PressEscape(&dlg);
        });
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        // The new value holds although the result is IDCANCEL, so a caller that stores the setting
        // must read it after a cancelled dialog too.
        EXPECT_EQ(dlg.m_nAutoCheck, 1 - initial);
    }
}

TEST(ConfirmPrompts, NewVersionDownloadOpensTheArchiveOnTheSite)
{
    CDialogVersionLoad dlg;
    dlg.m_nAutoCheck = 1;
    dlg.m_strMessage = u"ZVMS Pro 1.4.01 is now available for download.";
    dlg.m_strDownloadSite = u"https://downloads.example.com/";
    std::vector<CString> opened;
    // This callback stands in for the browser: it records the address and reports success. The
    // vector outlives both dialogs of the test, so the second one adds to the same list.
    dlg.m_fnOpenUrl = [&](const CString& url) {
        opened.push_back(url);
        return true;
    };
    zvtest::ScriptedPrompts prompts;
    prompts.DriveDialog(IDD_VERSION_LOAD, [&](platform::ModalDialog& d) {
        EXPECT_EQ(d.GetDialogCaption(), u"Check Software Version");
        EXPECT_EQ(d.GetItemText(IDC_VERSION_MESSAGE), u"ZVMS Pro 1.4.01 is now available for download.");
        EXPECT_EQ(d.GetItemCheck(IDC_VERSION_AUTOCHECK), BST_CHECKED);
        EXPECT_EQ(d.GetItemText(IDOK), u"Download New Version");
        zvtest::KeepScreenshot(&dlg, u"confirm-versionload");
        // Showing the dialog must not open anything; the address goes out on the click.
        EXPECT_TRUE(opened.empty());
        EXPECT_TRUE(d.ClickItem(IDOK));
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    // The site was given with a slash at its end, and the result still has a single slash before
    // "downloads".
    EXPECT_EQ(opened, std::vector<CString>{u"https://downloads.example.com/downloads/zv-rq3500/Tessaro_Control.zip"});

    // Without a message of the opener the template's sentence gives way to an empty line; Cancel opens nothing.
    CDialogVersionLoad empty;
    empty.m_fnOpenUrl = [&](const CString& url) {
        opened.push_back(url);
        return true;
    };
    EXPECT_EQ(RunPrompt(empty, u"Check Software Version", {{IDC_VERSION_MESSAGE, u""}}, End::Cancel), IDCANCEL);
    // The one entry is from the first dialog, so the cancelled second one added nothing.
    EXPECT_EQ(opened.size(), 1u);
}

TEST(ConfirmPrompts, DownloadAddressTakesOnlyAWebSite)
{
    // A site passes with http or https in either case, a host and an optional port. In the second
    // row the outer spaces and both trailing slashes go, while port 8080 stays. A path, a query, a
    // user name, a space within the host, a missing host or another scheme gives an empty address.
    const std::pair<const char16_t*, const char16_t*> cases[] = {
        {u"https://dl.example.com", u"https://dl.example.com/downloads/zv-rq3500/Tessaro_Control.zip"},
        {u" http://10.0.0.5:8080// ", u"http://10.0.0.5:8080/downloads/zv-rq3500/Tessaro_Control.zip"},
        {u"HTTPS://Dl.Example.com", u"HTTPS://Dl.Example.com/downloads/zv-rq3500/Tessaro_Control.zip"},
        {u"", u""},
        {u"https://", u""},
        {u"dl.example.com", u""},
        {u"file:///etc", u""},
        {u"ftp://dl.example.com", u""},
        {u"javascript:alert(1)", u""},
        {u"https://dl.example.com/other", u""},
        {u"https://dl.example.com?x=1", u""},
        {u"https://user@dl.example.com", u""},
        {u"https://dl example.com", u""},
    };
    for (const auto& [site, address] : cases) {
        SCOPED_TRACE(CString(site).ToUtf8());
        EXPECT_EQ(CDialogVersionLoad::DownloadAddress(site), address);
    }
}

TEST(ConfirmPrompts, DownloadThatCannotOpenTellsTheUser)
{
    // The two ways to fail: with the bad site no address is built and the callback is not called,
    // with the good one it is called once and returns false. The user gets the same message in
    // both.
    for (bool goodSite : {false, true}) {
        SCOPED_TRACE(goodSite);
        CDialogVersionLoad dlg;
        dlg.m_strDownloadSite = goodSite ? u"https://dl.example.com" : u"file:///tmp";
        int calls = 0;
        dlg.m_fnOpenUrl = [&](const CString&) {
            ++calls;
            return false;  // no browser
        };
        zvtest::ScriptedPrompts prompts;
        prompts.DriveDialog(IDD_VERSION_LOAD, [](platform::ModalDialog& d) { EXPECT_TRUE(d.ClickItem(IDOK)); });
        // This answers the message box that follows the dialog, which is the second prompt in the
        // list.
        prompts.Answer(IDOK);
        // The result is IDOK even though nothing was opened, so it can't be taken as a sign that
        // the download started.
        EXPECT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(calls, goodSite ? 1 : 0);
        // An ASSERT, because the next lines index the second entry and would read past the end if
        // the message never came.
        ASSERT_EQ(prompts.Prompts().size(), 2u);
        // Find gives the position of the match, so 0 means that the text starts with this
        // sentence; in the next check anything but -1 means that the path occurs somewhere. It
        // must be there for the bad site too.
        EXPECT_EQ(prompts.Prompts()[1].text.Find(u"The download address could not be opened:"), 0);
        EXPECT_NE(prompts.Prompts()[1].text.Find(VERSION_DOWNLOAD_PATH), -1);
    }
}

}  // namespace
