// Start-up with a program folder that cannot be written: the program starts
// and says so at once, naming the folder.
#include <gtest/gtest.h>

#include "app/mainfrm.h"
#include "app/zvtool.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "tests/support/programfolders.h"
#include "tests/support/scriptedprompts.h"
#include "tests/support/tempfolder.h"

TEST(StartUpFolder, AProgramFolderThatCannotBeMadeIsReportedAndTheProgramStarts)
{
    zvtest::TempFolder dir;
    ASSERT_TRUE(platform::WriteWholeFile(dir.File(u"blocked"), "x"));  // a file where a folder should be
    const CString folder = dir.Path() + u"blocked/zvmspro/";
    zvtest::ScopedProgramFolders folders(folder);
    zvtest::ScriptedPrompts prompts;
    prompts.Answer(IDOK);
    CZVToolApp app;
    const char* argv[] = {"/opt/zv/zvmspro"};
    ASSERT_TRUE(app.InitInstance(1, argv));
    ASSERT_NE(app.GetMainWnd(), nullptr);
    EXPECT_TRUE(app.GetMainWnd()->isVisible());
    const CString expected = u"Program folder: The folder \"" + folder +
                             u"\" cannot be created (Not a directory). Settings, scan files and logs will not be saved.";
    ASSERT_EQ(prompts.Prompts().size(), 1u);
    EXPECT_EQ(prompts.Prompts()[0].text, expected);
    EXPECT_EQ(prompts.Prompts()[0].caption, u"ZVMS Pro");
    EXPECT_GE(app.GetMainWnd()->m_strLog.Find(expected + u"\r\n"), 0) << app.GetMainWnd()->m_strLog;
}

TEST(StartUpFolder, AFolderNameThatIsNotUtf8StartsWithoutComplaint)
{
    zvtest::TempFolder dir;
    const std::string raw = dir.Utf8() + "/Programm\xE9/";
    zvtest::ScopedProgramFolders folders(platform::PathFromBytes(raw));
    zvtest::ScriptedPrompts none;  // any box fails the test
    CZVToolApp app;
    const char* argv[] = {"/opt/zv/zvmspro"};
    ASSERT_TRUE(app.InitInstance(1, argv));
    EXPECT_EQ(app.GetMainWnd()->m_strLog.Find(u"Program folder"), -1);
    EXPECT_TRUE(platform::FolderExists(platform::PathFromBytes(raw)));
    app.GetMainWnd()->close();
    // The settings written at close went into the folder of those very bytes.
    std::string ini;
    EXPECT_TRUE(platform::ReadWholeFile(platform::PathFromBytes(raw + "ZVMS_Pro.ini"), ini));
    EXPECT_NE(ini.find("[Window]"), std::string::npos);
    EXPECT_TRUE(platform::FileExists(platform::PathFromBytes(raw + "EditorLayout.xml")));
    EXPECT_EQ(app.GetMainWnd()->m_strLog.Find(u"could not be written"), -1) << app.GetMainWnd()->m_strLog;
}
