// The file dialog: its checks on the OK button, driven through the modal hook.
#include <gtest/gtest.h>

#include "platform/files.h"
#include "platform/qt/cfiledialog.h"
#include "tests/support/scriptedprompts.h"
#include "tests/support/tempfolder.h"

namespace {

using platform::qt::CFileDialog;

TEST(FileDialog, OpenRefusesAMissingFileAndTakesAnExistingOne)
{
    zvtest::TempFolder folder;
    const CString present = folder.File(u"unit.js");
    ASSERT_TRUE(platform::WriteWholeFile(present, "{}"));
    CFileDialog dlg(TRUE, CString(), CString(), OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST, u"Scan file (*.js)|*.js||");
    dlg.SetInitialDir(folder.Path());
    zvtest::ScriptedPrompts prompts;
    prompts.DriveDialog(IDD_FILEDIALOG, [&](platform::ModalDialog& f) {
        EXPECT_EQ(f.GetDialogCaption(), u"Open");
        EXPECT_TRUE(f.TypeItemText(IDC_FILEDIALOG_NAME, u"missing.js"));
        EXPECT_TRUE(f.ClickItem(IDOK));
        EXPECT_FALSE(f.IsDialogEnded());
        EXPECT_TRUE(f.TypeItemText(IDC_FILEDIALOG_NAME, u"unit.js"));
        EXPECT_EQ(f.GetItemText(IDC_FILEDIALOG_NAME), u"unit.js");
        EXPECT_TRUE(f.ClickItem(IDOK));
    });
    prompts.Answer(IDOK);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.GetPathName(), present);
    EXPECT_EQ(dlg.GetFileName(), u"unit.js");
    ASSERT_EQ(prompts.Prompts().size(), 2u);
    EXPECT_NE(prompts.Prompts()[1].text.Find(u"File not found."), -1);
}

TEST(FileDialog, SaveAddsTheDefaultExtensionOnlyToANameWithout)
{
    zvtest::TempFolder folder;
    for (const auto& [typed, expected] : {std::pair{u"report", u"report.txt"}, std::pair{u"report.log", u"report.log"}}) {
        CFileDialog dlg(FALSE, u".txt", CString(), OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST, u"Text (*.txt)|*.txt||");
        dlg.SetTitle(u"Save Report");
        zvtest::ScriptedPrompts prompts;
        prompts.DriveDialog(IDD_FILEDIALOG, [&, typed = typed](platform::ModalDialog& f) {
            EXPECT_EQ(f.GetDialogCaption(), u"Save Report");
            EXPECT_TRUE(f.TypeItemText(IDC_FILEDIALOG_NAME, folder.File(typed)));
            EXPECT_TRUE(f.ClickItem(IDOK));
        });
        EXPECT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(dlg.GetPathName(), folder.File(expected));
    }
}

TEST(FileDialog, CancelAndAFolderNameGiveNoPath)
{
    zvtest::TempFolder folder;
    ASSERT_TRUE(platform::CreateFolders(folder.File(u"sub")));
    CFileDialog dlg(FALSE, u"txt");
    zvtest::ScriptedPrompts prompts;
    prompts.DriveDialog(IDD_FILEDIALOG, [&](platform::ModalDialog& f) {
        EXPECT_TRUE(f.TypeItemText(IDC_FILEDIALOG_NAME, folder.File(u"sub")));
        EXPECT_TRUE(f.ClickItem(IDOK));  // a folder is opened, not chosen
        EXPECT_FALSE(f.IsDialogEnded());
        EXPECT_TRUE(f.ClickItem(IDCANCEL));
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_TRUE(dlg.GetPathName().IsEmpty());
    EXPECT_EQ(prompts.Prompts().size(), 1u);
}

}  // namespace
