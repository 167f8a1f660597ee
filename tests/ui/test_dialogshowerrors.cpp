// The error list dialog and its "Save to File" through the file dialog.
#include <gtest/gtest.h>

#include <QPlainTextEdit>

#include <string>

#include "dialogs/dialogshowerrors.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/qt/cfiledialog.h"
#include "tests/support/scriptedprompts.h"
#include "tests/support/tempfolder.h"
#include "tests/support/widgetgrab.h"

namespace {

// Pure ASCII with CR LF line ends, so the narrow bytes in a saved file equal kReport.ToUtf8() and
// can be compared directly.
const CString kReport = u"1. Duplicated IP Address: 192.168.001.010\r\n    NX2800-TX (Lobby)\r\n"
                        u"    NX2800-RX (Hall)\r\n2. Duplicated ID: 7\r\n";

std::string ReadFile(const CString& path)
{
    std::string data;
    // EXPECT is used because a fatal ASSERT needs a function returning void. A failed read is
    // reported with its path, and the function still returns.
    EXPECT_TRUE(platform::ReadWholeFile(path, data)) << path;
    return data;
}

// Drives the file dialog: types `name` and presses Save.
zvtest::ScriptedPrompts::Script SaveAs(const CString& name)
{
    // The name is captured by value because the script runs after SaveAs has returned.
    return [name](platform::ModalDialog& f) {
        EXPECT_EQ(f.GetDialogCaption(), u"Save System Error file");
        EXPECT_TRUE(f.TypeItemText(IDC_FILEDIALOG_NAME, name));
        EXPECT_TRUE(f.ClickItem(IDOK));
    };
}

TEST(ShowErrorsDialog, ShowsTheTextReadOnlyAndClosesWithClose)
{
    CDialogShowErrors dlg;
    EXPECT_TRUE(dlg.m_strErrors.IsEmpty());
    EXPECT_EQ(dlg.m_nReserved1, 0);
    EXPECT_EQ(dlg.m_nReserved2, 0);
    dlg.m_strErrors = kReport;
    zvtest::ScriptedPrompts prompts;
    prompts.DriveDialog(IDD_SHOW_ERRORS, [&](platform::ModalDialog& d) {
        EXPECT_EQ(d.GetDialogCaption(), u"System Duplication Errors");
        EXPECT_EQ(d.GetItemText(IDC_ERRORS_TEXT), kReport);
        // The typing helper reports false for the read-only field, so the text cannot be changed
        // through the dialog before it is saved.
        EXPECT_FALSE(d.TypeItemText(IDC_ERRORS_TEXT, u"edited"));
        EXPECT_TRUE(dlg.GetDlgItemAs<QPlainTextEdit>(IDC_ERRORS_TEXT)->isReadOnly());
        EXPECT_EQ(d.GetItemText(IDC_ERRORS_SAVE), u"Save to File");
        EXPECT_EQ(d.GetItemText(IDOK), u"Close");
        zvtest::KeepScreenshot(&dlg, u"showerrors");
        EXPECT_TRUE(d.ClickItem(IDOK));
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
}

TEST(ShowErrorsDialog, SavesTheTextAsItIsAndStaysOpen)
{
    zvtest::TempFolder folder;
    const CString path = folder.File(u"errors.txt");
    CDialogShowErrors dlg;
    dlg.m_strErrors = kReport;
    zvtest::ScriptedPrompts prompts;
    prompts.DriveDialog(IDD_SHOW_ERRORS, [&](platform::ModalDialog& d) {
        // Queued while the error list is already open, and before the click that opens the file
        // dialog, since that click returns after the file dialog has closed.
        prompts.DriveDialog(IDD_FILEDIALOG, SaveAs(folder.File(u"errors")));  // ".txt" is added
        EXPECT_TRUE(d.ClickItem(IDC_ERRORS_SAVE));
        EXPECT_FALSE(d.IsDialogEnded());
        EXPECT_TRUE(d.ClickItem(IDOK));
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(ReadFile(path), kReport.ToUtf8());  // plain ASCII: CR LF kept, no byte-order mark
    ASSERT_EQ(prompts.Prompts().size(), 2u);
    // Entry 1 is the file dialog. Its IDOK shows that it ended through Save.
    EXPECT_EQ(prompts.Prompts()[1].result, IDOK);
}

TEST(ShowErrorsDialog, EmptyTextWritesAnEmptyFile)
{
    zvtest::TempFolder folder;
    const CString path = folder.File(u"empty.txt");
    CDialogShowErrors dlg;
    zvtest::ScriptedPrompts prompts;
    prompts.DriveDialog(IDD_SHOW_ERRORS, [&](platform::ModalDialog& d) {
        EXPECT_EQ(d.GetItemText(IDC_ERRORS_TEXT), u"");
        prompts.DriveDialog(IDD_FILEDIALOG, SaveAs(path));
        EXPECT_TRUE(d.ClickItem(IDC_ERRORS_SAVE));
        EXPECT_TRUE(d.ClickItem(IDOK));
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    // Separates a file of zero bytes from one that was not written at all: saving an empty report
    // still creates the file.
    EXPECT_TRUE(platform::FileExists(path));
    EXPECT_EQ(ReadFile(path), "");
}

TEST(ShowErrorsDialog, SavingAgainAsksBeforeReplacing)
{
    zvtest::TempFolder folder;
    const CString path = folder.File(u"errors.txt");
    // Gives the file known content, so the test can tell a kept file from a replaced one.
    ASSERT_TRUE(platform::WriteWholeFile(path, "old report"));
    CDialogShowErrors dlg;
    dlg.m_strErrors = u"new report\r\n";
    zvtest::ScriptedPrompts prompts;
    prompts.DriveDialog(IDD_SHOW_ERRORS, [&](platform::ModalDialog& d) {
        // No: the file dialog stays open and the file keeps its content; then Cancel.
        prompts.DriveDialog(IDD_FILEDIALOG, [&](platform::ModalDialog& f) {
            EXPECT_TRUE(f.TypeItemText(IDC_FILEDIALOG_NAME, path));
            EXPECT_TRUE(f.ClickItem(IDOK));
            // Answering No returns to the file dialog instead of ending it, so the script has to
            // cancel it to get out.
            EXPECT_FALSE(f.IsDialogEnded());
            EXPECT_TRUE(f.ClickItem(IDCANCEL));
        });
        // Queued before the click that opens the file dialog, because the question comes up while
        // that dialog's script is still running.
        prompts.Answer(IDNO);
        EXPECT_TRUE(d.ClickItem(IDC_ERRORS_SAVE));
        // Read between the two saves, since the second one replaces the content and would hide a
        // wrong write by the first.
        EXPECT_EQ(ReadFile(path), "old report");
        // Yes: replaced.
        prompts.DriveDialog(IDD_FILEDIALOG, SaveAs(path));
        prompts.Answer(IDYES);
        EXPECT_TRUE(d.ClickItem(IDC_ERRORS_SAVE));
        EXPECT_TRUE(d.ClickItem(IDOK));
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(ReadFile(path), "new report\r\n");
    const auto& p = prompts.Prompts();
    // Entries are listed in the order they opened: error list, file dialog, No question, second
    // file dialog, Yes question. So p[1] precedes p[2] although it closed after it.
    ASSERT_EQ(p.size(), 5u);
    EXPECT_EQ(p[2].text, u"errors.txt already exists.\r\nDo you want to replace it?");
    EXPECT_EQ(p[2].type & MB_TYPEMASK, MB_YESNO);
    EXPECT_EQ(p[2].result, IDNO);
    EXPECT_EQ(p[1].result, IDCANCEL);
    EXPECT_EQ(p[4].result, IDYES);
}

TEST(ShowErrorsDialog, CancelledFileDialogWritesNothing)
{
    CDialogShowErrors dlg;
    dlg.m_strErrors = kReport;
    zvtest::ScriptedPrompts prompts;
    prompts.DriveDialog(IDD_SHOW_ERRORS, [&](platform::ModalDialog& d) {
        prompts.DriveDialog(IDD_FILEDIALOG, [](platform::ModalDialog& f) { EXPECT_TRUE(f.ClickItem(IDCANCEL)); });
        EXPECT_TRUE(d.ClickItem(IDC_ERRORS_SAVE));
        EXPECT_TRUE(d.ClickItem(IDOK));
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    // Just the error list and the file dialog: cancelling brings up no message.
    EXPECT_EQ(prompts.Prompts().size(), 2u);
}

TEST(ShowErrorsDialog, FileDialogStartsInTheSwitchersFolder)
{
    const CString switchers = platform::ProgramFolder() + u"Switchers/";
    ASSERT_TRUE(platform::CreateFolders(switchers));
    const CString path = switchers + u"dup-report.txt";
    // A file left by an earlier run would raise the replace question, for which this test queues
    // no answer.
    platform::DeleteFile(path);
    CDialogShowErrors dlg;
    dlg.m_strErrors = kReport;
    zvtest::ScriptedPrompts prompts;
    prompts.DriveDialog(IDD_SHOW_ERRORS, [&](platform::ModalDialog& d) {
        prompts.DriveDialog(IDD_FILEDIALOG, SaveAs(u"dup-report"));  // a bare name lands in the shown folder
        EXPECT_TRUE(d.ClickItem(IDC_ERRORS_SAVE));
        EXPECT_TRUE(d.ClickItem(IDOK));
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(ReadFile(path), kReport.ToUtf8());
    // This file lies in the program's own folder and not in a TempFolder, so the test removes it
    // itself.
    platform::DeleteFile(path);
}

TEST(ShowErrorsDialog, FileThatCannotBeWrittenIsReportedAndTheDialogStaysOpen)
{
    // /proc/self exists, but no file can be created in it, not even by root.
    const CString path = u"/proc/self/zv-errors.txt";
    CDialogShowErrors dlg;
    dlg.m_strErrors = kReport;
    zvtest::ScriptedPrompts prompts;
    prompts.DriveDialog(IDD_SHOW_ERRORS, [&](platform::ModalDialog& d) {
        prompts.DriveDialog(IDD_FILEDIALOG, SaveAs(path));
        // Answers the message about the failed write, which comes after the file dialog has
        // accepted the path.
        prompts.Answer(IDOK);
        EXPECT_TRUE(d.ClickItem(IDC_ERRORS_SAVE));
        EXPECT_FALSE(d.IsDialogEnded());
        EXPECT_TRUE(d.ClickItem(IDOK));
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    const auto& p = prompts.Prompts();
    ASSERT_EQ(p.size(), 3u);
    // The message has to name the path as well as the failure, so the user can see which file was
    // not written.
    EXPECT_NE(p[2].text.Find(path), -1);
    EXPECT_NE(p[2].text.Find(u"could not be written"), -1);
    EXPECT_FALSE(platform::FileExists(path));
}

TEST(ShowErrorsDialog, FolderThatDoesNotExistIsRefusedInTheFileDialog)
{
    zvtest::TempFolder folder;
    const CString path = folder.File(u"missing/errors.txt");
    CDialogShowErrors dlg;
    zvtest::ScriptedPrompts prompts;
    prompts.DriveDialog(IDD_SHOW_ERRORS, [&](platform::ModalDialog& d) {
        prompts.DriveDialog(IDD_FILEDIALOG, [&](platform::ModalDialog& f) {
            EXPECT_TRUE(f.TypeItemText(IDC_FILEDIALOG_NAME, path));
            EXPECT_TRUE(f.ClickItem(IDOK));
            // The missing folder is caught while the file dialog is open. It stays open for
            // another name, so no write is attempted and the script cancels.
            EXPECT_FALSE(f.IsDialogEnded());
            EXPECT_TRUE(f.ClickItem(IDCANCEL));
        });
        prompts.Answer(IDOK);
        EXPECT_TRUE(d.ClickItem(IDC_ERRORS_SAVE));
        EXPECT_TRUE(d.ClickItem(IDOK));
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    // Error list, file dialog and the refusal message, which is entry 2.
    ASSERT_EQ(prompts.Prompts().size(), 3u);
    EXPECT_NE(prompts.Prompts()[2].text.Find(u"Path does not exist."), -1);
    EXPECT_FALSE(platform::FileExists(path));
}

TEST(ShowErrorsDialog, NarrowFormKeepsLatin1AndDoesNotLoseTheRest)
{
    // U+00E9 has a one-byte narrow form; U+2126 and U+1F600 (a surrogate pair) have none.
    CString text = u"Caf\u00e9 \u2126 unit\r\n\U0001F600 end\r\n";
    // Called on the class without a dialog, so the conversion is checked apart from any window or
    // file.
    std::string bytes = CDialogShowErrors::ErrorFileBytes(text);
    // U+00E9 becomes the single byte E9 and U+2126 one question mark. The surrogate pair of
    // U+1F600 is two UTF-16 units but also gives one question mark, and the text after it is kept.
    EXPECT_EQ(bytes, std::string("Caf\xE9 ? unit\r\n? end\r\n"));

    zvtest::TempFolder folder;
    const CString path = folder.File(u"narrow.txt");
    EXPECT_TRUE(CDialogShowErrors::WriteErrorFile(path, text));
    // The file holds exactly the converted bytes: CR LF is not translated again and nothing is put
    // in front.
    EXPECT_EQ(ReadFile(path), bytes);
}

}  // namespace
