// Settings file, closing, start-up, service mode and the About box, with the
// prompts answered by script.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include <fstream>
#include <optional>
#include <sstream>
#include <vector>

#include "dialogs/aboutdlg.h"
#include "app/enterpassworddlg.h"
#include "app/mainfrm.h"
#include "tests/support/mainframepeer.h"
#include "app/ribbonbar.h"
#include "app/zvtool.h"
#include "common/programfolders.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/profile.h"
#include "platform/resources.h"
#include "shell/servicepassword.h"
#include "tests/support/programfolders.h"
#include "tests/support/qtpump.h"
#include "tests/support/scriptedprompts.h"
#include "tests/support/tempfolder.h"

namespace {

// Starts the main frame, and in some tests the whole application, on a temporary program folder
// and checks the window, the prompts and the settings file. The usual path is to write the
// settings, create the frame, send it commands by number, close it and read the file back, by key
// or as raw bytes. Folder, command line and settings must be in place before the frame is created,
// because creation reads them and closing writes the settings again. Scripted answers are likewise
// queued before the command that raises the prompt.
std::string ReadFile(const std::string& path)
{
    // Binary mode keeps the bytes as stored, which the comparisons of whole files need. A file
    // that cannot be opened gives an empty string, not an error.
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

struct ShellFixture : ::testing::Test {
    zvtest::TempFolder dir;
    // Held as an optional so that the redirection starts in SetUp, once the temporary folder
    // exists, and ends in TearDown after the frame is gone.
    std::optional<zvtest::ScopedProgramFolders> folders;
    std::unique_ptr<CMainFrame> frame;

    CString Ini() const { return dir.File(u"ZVMS_Pro.ini"); }
    std::string File(const char* name) const { return dir.Utf8() + "/" + name; }
    // Replaces the whole file. The stream is a temporary, so it is flushed and closed at the end
    // of the statement, before a frame can read the settings.
    void WriteIni(const std::string& text) const { std::ofstream(File("ZVMS_Pro.ini"), std::ios::binary) << text; }
    // Reads one value through the profile reader. A key that is absent comes back as "<missing>",
    // so it can be told from a key with an empty value. The reader trims blanks, so checks on
    // exact text use ReadFile instead.
    CString Key(const char16_t* section, const char16_t* key) const
    {
        CString v;
        GetPrivateProfileString(section, key, u"<missing>", v, 256, Ini());
        return v;
    }

    void SetUp() override
    {
        folders.emplace(dir.Path());
        // Names the program alone, so the project path comes from the settings or the default
        // unless a test puts a project on the command line.
        CommandLineText = u"\"/opt/zv/zvmspro\"";
    }
    // The new frame is built before the assignment destroys an old one, so tests that start again
    // call frame.reset() first. A failed ASSERT here leaves only this helper; the calling test
    // runs on.
    void Create()
    {
        frame = std::make_unique<CMainFrame>();
        ASSERT_EQ(frame->OnCreate(), 0);
    }
    // The frame goes first, while the program folders still point to the temporary folder. The
    // command line is a global and is emptied so that it does not reach the next test.
    void TearDown() override
    {
        frame.reset();
        CommandLineText = u"";
        folders.reset();
    }
};

}  // namespace

TEST_F(ShellFixture, SettingsReadAtCreationAndWrittenAtClose)
{
    // Nearly every value differs from the default, so a key that is not read shows up below. The
    // window edges give the size: 810 - 10 = 800 wide and 620 - 20 = 600 high.
    WriteIni(
        "[Project]\nlast_ip=0.0.0.0\nadd_ip=10.1.2.3\nlast_config_file=Sys1.asc\nlast_sw_edit_file=Edit.asc\n"
        "spec_control=0\nmms_preview=3\nmms_detail=2\nstatusreadflag=1\nstatusreadpopup=1\nproject=/p/Hall.zsp\n"
        "[Window]\nleft=10\nright=810\ntop=20\nbottom=620\nflags=2\nstate=3\n"
        "[Docking]\nside=0\nopacity=254\nShowWhileDragging=1\nsticky=0\nalpha=1\nlefttoright=1\ntheme=2788\nfloat=1\n");
    Create();
    CMainFrame& f = *frame;
    EXPECT_EQ(f.Session().m_netScan.GetAdditionalNetwork(), u"010.001.002.003");
    EXPECT_EQ(f.ConfigTool().m_strLastConfigFile, u"Sys1.asc");
    EXPECT_EQ(f.ConfigTool().m_strLastSwEditFile, u"Edit.asc");
    EXPECT_EQ(f.Modes().m_nControlMode, 0);
    EXPECT_EQ(CMainFrameTestPeer(f).m_nMmsPreview, 3);
    EXPECT_EQ(CMainFrameTestPeer(f).m_nMmsDetail, 2);
    EXPECT_EQ(f.Session().m_waits.m_nStatusReadFlag, 1);
    EXPECT_TRUE(f.FindAction(502)->isChecked());
    EXPECT_EQ(f.ProjectPath(), u"/p/Hall.zsp");
    // The resource folder follows from the project path: the extension is dropped and "_res/"
    // added, so /p/Hall.zsp gives /p/Hall_res/.
    EXPECT_EQ(ProgramFolders().ProjectResFolder, u"/p/Hall_res/");
    EXPECT_EQ(f.geometry().topLeft(), QPoint(10, 20));  // the client area, as saved
    EXPECT_EQ(f.size(), QSize(800, 600));
    EXPECT_FALSE(f.PaneManager().m_bSideDocking);
    EXPECT_EQ(f.PaneManager().m_nFloatingOpacity, 200);  // anything but 255 gives 200
    EXPECT_TRUE(f.PaneManager().m_bShowContentsWhileDragging);
    EXPECT_FALSE(f.PaneManager().m_bStickyFrames);
    EXPECT_TRUE(f.PaneManager().m_bAlphaContext);
    // A 1 under "lefttoright" means a right-to-left layout, and it is written back as 1. Keep the
    // pair together when changing either side.
    EXPECT_TRUE(f.Layouts().IsRightToLeft());
    EXPECT_EQ(f.Themes().m_nThemeCommand, 2788);
    EXPECT_EQ(f.Themes().GetPaneBorderStyle(), 5);  // the theme was applied as a command
    EXPECT_EQ(CMainFrameTestPeer(f).m_bPanesFloatable, 1);
    EXPECT_TRUE(f.PaneManager().FindPane(130)->features() & QDockWidget::DockWidgetFloatable);

    f.Modes().m_nControlMode = 0;
    f.ConfigTool().m_strLastConfigFile = u"Sys2.asc";
    f.OnCmdMsg(32812);  // opacity 200 -> 255
    ASSERT_TRUE(f.close());
    // The edges and flags come back as they were read, but state went in as 3 and is saved as 1.
    const std::pair<const char16_t*, const char16_t*> expected[] = {
        {u"left", u"10"}, {u"right", u"810"}, {u"top", u"20"}, {u"bottom", u"620"}, {u"flags", u"2"}, {u"state", u"1"}};
    for (const auto& [key, value] : expected)
        EXPECT_EQ(Key(u"Window", key), CString(value)) << CString(key);
    EXPECT_EQ(Key(u"Project", u"last_config_file"), u"Sys2.asc");
    EXPECT_EQ(Key(u"Project", u"add_ip"), u"010.001.002.003");
    EXPECT_EQ(Key(u"Project", u"version"), u"v.1.3.05");  // the reader trims the leading blank
    EXPECT_NE(ReadFile(File("ZVMS_Pro.ini")).find("version= v.1.3.05"), std::string::npos);
    EXPECT_EQ(Key(u"Project", u"user_filtr"), u"0");
    EXPECT_EQ(Key(u"Project", u"project"), u"/p/Hall.zsp");
    EXPECT_EQ(Key(u"Project", u"mms_preview"), u"3");
    EXPECT_EQ(Key(u"Project", u"statusreadflag"), u"1");
    EXPECT_EQ(Key(u"Docking", u"opacity"), u"255");
    EXPECT_EQ(Key(u"Docking", u"lefttoright"), u"1");
    EXPECT_EQ(Key(u"Docking", u"theme"), u"2788");
    EXPECT_EQ(Key(u"Docking", u"float"), u"1");
    EXPECT_EQ(Key(u"Docking", u"side"), u"0");
    EXPECT_EQ(Key(u"Docking", u"alpha"), u"1");
    EXPECT_EQ(Key(u"Docking", u"sticky"), u"0");
    EXPECT_EQ(Key(u"Docking", u"ShowWhileDragging"), u"1");
    // Closing also writes the editor layout. The test of the cancelled close relies on this file
    // being absent.
    EXPECT_TRUE(std::ifstream(File("EditorLayout.xml")).good());
}

TEST_F(ShellFixture, MissingOrDamagedSettingsGiveDefaults)
{
    // The three contents are no file at all, bytes that form no settings, and a window section
    // without its bottom edge. An incomplete rectangle is dropped as a whole, so the left, right
    // and top given here have no effect.
    for (const char* content : {(const char*)nullptr, "\x01\x02[[[\nnot an ini\n=\n", "[Window]\nleft=10\nright=810\ntop=20\n"}) {
        std::remove(File("ZVMS_Pro.ini").c_str());
        if (content)
            WriteIni(content);
        Create();
        CMainFrame& f = *frame;
        EXPECT_EQ(f.Modes().m_nControlMode, 0);
        EXPECT_EQ(CMainFrameTestPeer(f).m_nMmsPreview, 0);
        EXPECT_EQ(f.Themes().m_nThemeCommand, 2791);
        // Three of the four keys: the first start's size, within the screen's free area.
        const QRect avail = QGuiApplication::primaryScreen()->availableGeometry();
        // The screen's free area bounds the window with its borders, while size() is the client
        // area alone. The difference is taken off first: with 1000 free and borders of 10, the
        // client may be at most 990 wide.
        const QSize frameEdges = f.frameGeometry().size() - f.geometry().size();
        EXPECT_EQ(f.size(), QSize(std::min(CMainFrame::FIRST_START_WIDTH, avail.width() - frameEdges.width()),
                                  std::min(CMainFrame::FIRST_START_HEIGHT, avail.height() - frameEdges.height())));
        EXPECT_EQ(f.ProjectPath(), dir.Path() + u"NewProject.zsp");
        EXPECT_TRUE(f.Session().m_netScan.GetAdditionalNetwork().IsEmpty());
        EXPECT_EQ(f.PaneManager().m_nFloatingOpacity, 255);
        EXPECT_FALSE(f.Layouts().IsRightToLeft());
        EXPECT_EQ(f.windowTitle(), QStringLiteral("ZVMS Pro v.1.3.05"));
        frame.reset();
    }
}

// Starting and closing with nothing changed in between leaves the settings
// file as the first close wrote it, the version line included.
TEST_F(ShellFixture, StartAndCloseAgainLeaveTheSettingsFileAsItWas)
{
    // The old version text has no blank after the equals sign, and many keys are absent. The first
    // close may therefore change the file; its result is the reference that the three later starts
    // must reproduce byte for byte.
    WriteIni("[Project]\nversion=v.1.0\n[Window]\nleft=10\nright=810\ntop=20\nbottom=620\nstate=1\n");
    std::vector<std::string> after;
    for (int start = 0; start < 4; ++start) {
        Create();
        ASSERT_TRUE(frame->close());
        frame.reset();
        after.push_back(ReadFile(File("ZVMS_Pro.ini")));
    }
    EXPECT_NE(after[0].find("\nversion= v.1.3.05\n"), std::string::npos) << after[0];
    for (int start = 1; start < 4; ++start)
        EXPECT_EQ(after[start], after[0]) << "start " << start + 1;
}

// A project path whose bytes are no UTF-8 (a home folder in another encoding)
// is read and written back as those bytes.
TEST_F(ShellFixture, AProjectPathKeepsItsBytesThroughAStart)
{
    // The byte E9 opens a three-byte sequence in UTF-8, but a plain letter follows, so the path
    // cannot be decoded as UTF-8. A conversion that replaced bad bytes would lose the folder's
    // name.
    WriteIni("[Project]\nproject=/home/j\xE9r/Hall.zsp\n");
    Create();
    EXPECT_EQ(platform::PathBytes(frame->ProjectPath()), "/home/j\xE9r/Hall.zsp");
    ASSERT_TRUE(frame->close());
    frame.reset();
    EXPECT_NE(ReadFile(File("ZVMS_Pro.ini")).find("\nproject=/home/j\xE9r/Hall.zsp\n"), std::string::npos);
}

TEST_F(ShellFixture, ThemeValueFromSettingsMustNameAThemeCommand)
{
    // The saved theme is run as a command, so an unchecked number could trigger something else:
    // 32840 toggles service mode, 212 and 57665 close the frame. These, the other numbers and the
    // text that is no number all fall back to 2791.
    for (const char* value : {"2776", "32840", "57665", "212", "2770", "abc", "-5"}) {
        WriteIni(std::string("[Docking]\ntheme=") + value + "\n");
        Create();
        EXPECT_EQ(frame->Themes().m_nThemeCommand, 2791) << value;
        EXPECT_NE(frame->Layouts().m_pLayout, nullptr) << value;  // 57665 and 212 did not close the frame
        EXPECT_TRUE(frame->IsFrameReady()) << value;
        frame.reset();
    }
    // The counterpart to the loop: a valid theme command is kept, so the fallback does not simply
    // replace every value.
    WriteIni("[Docking]\ntheme=2773\n");
    Create();
    EXPECT_EQ(frame->Themes().m_nThemeCommand, 2773);
}

TEST_F(ShellFixture, SpecialControlModeFromSettingsHidesRibbon)
{
    WriteIni("[Project]\nspec_control=16\n");
    Create();
    EXPECT_EQ(frame->Modes().m_nControlMode, 16);
    EXPECT_TRUE(frame->GetRibbonBar()->IsMinimized());
    EXPECT_TRUE(frame->PaneManager().IsAutoHidden(135));
    // After this command the close saves 0, so the special mode does not come back at the next
    // start.
    frame->OnCmdMsg(32874);
    frame->close();
    EXPECT_EQ(Key(u"Project", u"spec_control"), u"0");
}

TEST_F(ShellFixture, CancelledSaveQuestionKeepsRunningAndSavesNothing)
{
    WriteIni("[Project]\nlast_config_file=Keep.asc\n");
    const std::string before = ReadFile(File("ZVMS_Pro.ini"));
    Create();
    frame->show();
    // An unsaved project is what makes close() ask. The frame was shown before, so its visibility
    // tells a refused close from an accepted one.
    frame->Project()->m_bModified = true;
    {
        zvtest::ScriptedPrompts prompts;
        prompts.Answer(IDCANCEL);
        EXPECT_FALSE(frame->close());
        ASSERT_EQ(prompts.Prompts().size(), 1u);
        // The low four bits of a message box type hold the button set; icon and default button lie
        // above them and are masked off.
        EXPECT_EQ(prompts.Prompts()[0].type & 0xF, static_cast<UINT>(MB_YESNOCANCEL));
    }
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(ReadFile(File("ZVMS_Pro.ini")), before);
    EXPECT_FALSE(std::ifstream(File("EditorLayout.xml")).good());
    {
        zvtest::ScriptedPrompts prompts;
        // No still lets the frame close, and the settings file is written even though the project
        // is not saved.
        prompts.Answer(IDNO);
        EXPECT_TRUE(frame->close());
    }
    EXPECT_FALSE(frame->isVisible());
    EXPECT_NE(ReadFile(File("ZVMS_Pro.ini")), before);
}

TEST_F(ShellFixture, ExitCommandsClose)
{
    Create();
    frame->show();
    frame->OnCmdMsg(212);
    EXPECT_FALSE(frame->isVisible());
    frame.reset();
    Create();
    frame->show();
    frame->OnCmdMsg(57665);
    EXPECT_FALSE(frame->isVisible());
}

TEST_F(ShellFixture, CommandLineProjectWinsOverSetting)
{
    WriteIni("[Project]\nproject=/p/Old.zsp\n");
    // The quotes keep the blank in "Hall A.zsp" within one argument. The folder does not exist,
    // yet the path is taken over and split into name, folder and resource folder.
    CommandLineText = u"\"/opt/zv/zvmspro\" \"/no/such/folder/Hall A.zsp\"";
    Create();
    EXPECT_EQ(frame->ProjectPath(), u"/no/such/folder/Hall A.zsp");
    EXPECT_EQ(ProgramFolders().ProjectName, u"Hall A.zsp");
    EXPECT_EQ(ProgramFolders().ProjectFolder, u"/no/such/folder/");
    EXPECT_EQ(ProgramFolders().ProjectResFolder, u"/no/such/folder/Hall A_res/");
    frame.reset();
    // An argument that is not a .zsp file is passed over, and the project from the settings
    // applies again.
    CommandLineText = u"\"/opt/zv/zvmspro\" /x/readme.txt";
    Create();
    EXPECT_EQ(frame->ProjectPath(), u"/p/Old.zsp");
}

TEST_F(ShellFixture, StartUpFailuresShowTheirStrings)
{
    const struct {
        bool sockets, ole;
        const char16_t* text;
    } cases[] = {
        {false, true, u"Windows sockets initialization failed."},
        {true, false, u"OLE initialization failed.  Make sure that the OLE libraries are the correct version."},
    };
    for (const auto& c : cases) {
        zvtest::ScriptedPrompts prompts;
        prompts.Answer(IDOK);
        CZVToolApp app;
        bool oleTried = false;
        // The two start-up steps are replaced by functions returning the case's result. Sockets
        // come first, so the OLE function must run only in the case where sockets succeed.
        app.m_initSockets = [&c] { return c.sockets; };
        app.m_initOle = [&c, &oleTried] {
            oleTried = true;
            return c.ole;
        };
        const char* argv[] = {"/opt/zv/zvmspro"};
        EXPECT_FALSE(app.InitInstance(1, argv));
        EXPECT_EQ(app.GetMainWnd(), nullptr);
        EXPECT_EQ(oleTried, c.sockets);  // OLE is not tried after a socket failure
        ASSERT_EQ(prompts.Prompts().size(), 1u);
        EXPECT_EQ(prompts.Prompts()[0].text, CString(c.text));
        EXPECT_EQ(prompts.Prompts()[0].caption, u"ZVMS Pro");
    }
    // A frame that cannot be created ends start-up without a box of its own.
    zvtest::ScriptedPrompts none;
    CZVToolApp app;
    // The hook gets the frame before it is created and makes creation fail at the ribbon. Start-up
    // must then return false, keep no main window and write no settings file.
    app.m_beforeCreate = [](CMainFrame& f) { f.FailCreationAt(CMainFrame::FailAt::Ribbon); };
    const char* argv[] = {"/opt/zv/zvmspro"};
    EXPECT_FALSE(app.InitInstance(1, argv));
    EXPECT_EQ(app.GetMainWnd(), nullptr);
    EXPECT_FALSE(std::ifstream(File("ZVMS_Pro.ini")).good());
}

TEST_F(ShellFixture, StartUpShowsFrameAndKeepsCommandLine)
{
    CZVToolApp app;
    const char* argv[] = {"/opt/zv/zvmspro"};
    ASSERT_TRUE(app.InitInstance(1, argv));
    EXPECT_EQ(CommandLineText, u"\"/opt/zv/zvmspro\"");
    ASSERT_NE(app.GetMainWnd(), nullptr);
    EXPECT_TRUE(app.GetMainWnd()->isVisible());
    EXPECT_TRUE(app.GetMainWnd()->acceptDrops());
    EXPECT_EQ(app.GetMainWnd()->ProjectPath(), dir.Path() + u"NewProject.zsp");
    zvtest::ScriptedPrompts prompts;
    // The script has to be ready before the command is sent, because the About box is modal: the
    // click on OK inside the callback is what lets OnCmdMsg return.
    prompts.DriveDialog(IDD_ABOUTBOX, [](platform::ModalDialog& d) {
        EXPECT_EQ(d.GetDialogCaption(), u"About ZVMS Pro");
        EXPECT_EQ(d.GetItemText(IDC_ABOUT_TITLE), u"ZVMS Pro v.1.3.05");
        d.ClickItem(IDOK);
    });
    app.GetMainWnd()->OnCmdMsg(57664);
    EXPECT_TRUE(app.GetMainWnd()->isVisible());
}

TEST_F(ShellFixture, ServiceModeNeedsTheConfiguredPassword)
{
    Create();
    CMainFrame& f = *frame;
    // Builds the callback that types a password and presses OK. The pointer is captured by value,
    // so the text must outlive the callback, as the string literals passed below do.
    auto enter = [](const char16_t* text) {
        return [text](platform::ModalDialog& d) {
            EXPECT_EQ(d.GetDialogCaption(), u"Enter Password");
            d.TypeItemText(IDC_PASSWORD_EDIT, text);
            d.ClickItem(IDOK);
        };
    };
    {
        // None configured: nothing can match.
        zvtest::ScriptedPrompts prompts;
        prompts.DriveDialog(IDD_ENTER_PASSWORD, enter(u"anything"));
        prompts.Answer(IDOK);
        f.OnCmdMsg(32840);
        EXPECT_EQ(prompts.Prompts().back().text, u"Wrong Service Mode Password.");
        EXPECT_EQ(f.Service().m_bServiceMode, 0);
    }
    // The settings hold a hash, not the password. It is written while the frame is already running
    // and accepted below, so the value is looked up when service mode is requested, not once at
    // creation.
    const std::string hash = ServicePassword::MakeHash(u"Op3n-Sesame", ServicePassword::MIN_ITERATIONS);
    ASSERT_TRUE(WritePrivateProfileString(u"Service", u"password", CString(hash), Ini()));
    {
        // An empty password is refused inside the dialog, which stays open.
        zvtest::ScriptedPrompts prompts;
        // The warning appears while the dialog is still open, so its answer is queued inside the
        // callback. The final Cancel ends the dialog; without it the command would not return.
        prompts.DriveDialog(IDD_ENTER_PASSWORD, [&prompts](platform::ModalDialog& d) {
            prompts.Answer(IDOK);
            d.ClickItem(IDOK);
            EXPECT_FALSE(d.IsDialogEnded());
            d.ClickItem(IDCANCEL);
        });
        f.OnCmdMsg(32840);
        // The password dialog counts as the first prompt and the warning as the second. Cancelling
        // adds no message about a wrong password.
        ASSERT_EQ(prompts.Prompts().size(), 2u);
        EXPECT_EQ(prompts.Prompts()[1].text, u"Enter Password");
        EXPECT_EQ(prompts.Prompts()[1].caption, u"Warning");
        EXPECT_EQ(f.Service().m_bServiceMode, 0);
    }
    {
        zvtest::ScriptedPrompts prompts;
        // Differs from the configured password only in the case of one letter, so the comparison
        // must respect case.
        prompts.DriveDialog(IDD_ENTER_PASSWORD, enter(u"op3n-sesame"));
        prompts.Answer(IDOK);
        f.OnCmdMsg(32840);
        EXPECT_EQ(prompts.Prompts().back().text, u"Wrong Service Mode Password.");
        EXPECT_EQ(f.Service().m_bServiceMode, 0);
    }
    {
        zvtest::ScriptedPrompts prompts;
        prompts.DriveDialog(IDD_ENTER_PASSWORD, enter(u"Op3n-Sesame"));
        prompts.Answer(IDOK);
        const int shows = f.PropertiesView().m_nShowCount;
        f.OnCmdMsg(32840);
        EXPECT_EQ(prompts.Prompts().back().text, u"Service Mode started successfully!");
        EXPECT_EQ(f.Service().m_bServiceMode, 1);
        // The mode switches on traffic detail and both option groups together: three switches at 1
        // add up to 3. Leaving it must bring the same switches back to 0.
        EXPECT_EQ(f.Service().m_bTrafficDetail + f.Service().m_bServiceOptionsA + f.Service().m_bServiceOptionsB, 3);
        EXPECT_EQ(f.PropertiesView().m_nShowCount, shows + 1);
        // The action's check mark is refreshed here so that it shows the new mode before it is
        // read.
        f.UpdateAllCommandUI();
        EXPECT_TRUE(f.FindAction(32840)->isChecked());
    }
    {
        zvtest::ScriptedPrompts prompts;  // leaving asks nothing
        f.OnCmdMsg(32840);
        EXPECT_EQ(f.Service().m_bServiceMode + f.Service().m_bTrafficDetail + f.Service().m_bServiceOptionsA + f.Service().m_bServiceOptionsB, 0);
    }
    f.close();
    EXPECT_EQ(Key(u"Service", u"password"), CString(hash));  // closing keeps the configured hash
}

TEST_F(ShellFixture, WindowPlacementIsTheSameAfterEveryRestart)
{
    // The client area is kept: a frame position saved and a client position
    // restored (or the reverse) would move the window by its title bar at
    // every start.
    WriteIni("[Window]\nleft=100\nright=900\ntop=150\nbottom=750\n");
    // The settings are written once, before the loop, so each later start reads what the previous
    // close saved. An error would add up: with a title bar of 30, the top would move from 150 to
    // 180 and then 210.
    for (int start = 0; start < 3; ++start) {
        Create();
        frame->show();
        // The window system places a window some time after show(), so the geometry is compared
        // only once the window is exposed.
        ASSERT_TRUE(zvtest::PumpUntil([&] { return frame->windowHandle() && frame->windowHandle()->isExposed(); }));
        EXPECT_EQ(frame->geometry(), QRect(100, 150, 800, 600)) << "start " << start;
        ASSERT_TRUE(frame->close());
        // The saved right and bottom are left plus width and top plus height: 100 + 800 = 900 and
        // 150 + 600 = 750. QRect::right() would give 899, one less, and the window would shrink at
        // each start.
        for (const auto& [key, value] : {std::pair{u"left", u"100"}, {u"top", u"150"}, {u"right", u"900"}, {u"bottom", u"750"}})
            EXPECT_EQ(Key(u"Window", key), CString(value)) << "start " << start << " " << CString(key);
        frame.reset();
    }
}
