// Start-up with a program folder that cannot be written: the program starts
// and says so at once, naming the folder.
#include <gtest/gtest.h>

#include <QIcon>
#include <QPixmap>

#include "platform/qt/shellicons.h"
#include "platform/qt/iconcache.h"
#include "app/mainfrm.h"
#include "app/zvtool.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/qt/qtconvert.h"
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
    EXPECT_GE(app.GetMainWnd()->Session().m_log.m_strLog.Find(expected + u"\r\n"), 0) << app.GetMainWnd()->Session().m_log.m_strLog;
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
    EXPECT_EQ(app.GetMainWnd()->Session().m_log.m_strLog.Find(u"Program folder"), -1);
    EXPECT_TRUE(platform::FolderExists(platform::PathFromBytes(raw)));
    app.GetMainWnd()->close();
    // The settings written at close went into the folder of those very bytes.
    std::string ini;
    EXPECT_TRUE(platform::ReadWholeFile(platform::PathFromBytes(raw + "ZVMS_Pro.ini"), ini));
    EXPECT_NE(ini.find("[Window]"), std::string::npos);
    EXPECT_TRUE(platform::FileExists(platform::PathFromBytes(raw + "EditorLayout.xml")));
    EXPECT_EQ(app.GetMainWnd()->Session().m_log.m_strLog.Find(u"could not be written"), -1) << app.GetMainWnd()->Session().m_log.m_strLog;
}

// The picture cache cannot make its folder: the status log says so, also for
// what failed before the window was there.
TEST(StartUpFolder, APictureCacheThatCannotBeWrittenIsReportedInTheStatusLog)
{
    zvtest::TempFolder dir;
    ASSERT_TRUE(platform::WriteWholeFile(dir.File(u"blocked"), "x"));
    const CString before = platform::CacheFolder();
    platform::SetCacheFolderForTest(dir.Path() + u"blocked/zvmspro/");
    ShellIcons::InstallIconTheme();
    ShellIcons::SetProblemReporter([](const QString&) {});  // nothing of earlier tests
    QPixmap dot(16, 16);
    dot.fill(Qt::blue);
    const auto early = ShellIcons::PictureCache::ForTheme(QStringLiteral("breeze"));
    ASSERT_NE(early, nullptr);
    ShellIcons::SetProblemReporter(nullptr);
    EXPECT_FALSE(early->Store(QStringLiteral("early"), QSize(16, 16), dot));

    zvtest::ScriptedPrompts none;
    CZVToolApp app;
    const char* argv[] = {"/opt/zv/zvmspro"};
    ASSERT_TRUE(app.InitInstance(1, argv));
    const CString& log = app.GetMainWnd()->Session().m_log.m_strLog;
    const CString line = u"Picture cache: the folder \"" + platform::qt::FromQString(early->Folder()) +
                         u"\" cannot be made: cannot create the folder: Not a directory; pictures are drawn again at the next start.\r\n";
    EXPECT_GE(log.Find(line), 0) << log;

    // A cache that fails while the program runs is said there too.
    auto late = std::make_shared<ShellIcons::PictureCache>(early->Folder(), QStringLiteral("late"),
                                                           QStringLiteral("0123456789abcdef"));
    EXPECT_FALSE(late->Store(QStringLiteral("late"), QSize(16, 16), dot));
    EXPECT_GE(log.Find(u"Picture cache: the folder \"" + platform::qt::FromQString(late->Folder()) + u"\""), 0) << log;
    platform::SetCacheFolderForTest(before);
}
