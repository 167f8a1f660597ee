// What the program's start-up leaves out: the download and crypto libraries
// are bound only when first used, and no image plug-in is loaded for the
// window's own pictures, so a start maps none of them; a start whose pictures
// are in the user's cache, or in the resources the build drew them into,
// draws none from the icon theme's SVG files; the
// first paint starts no worker thread; the views of the panes hidden at start
// are made after the first paint. The program style's parts that serve this
// look as the base style's own.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QDockWidget>
#include <QHeaderView>
#include <QMainWindow>
#include <QPainter>
#include <QPlainTextEdit>
#include <QStyle>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QToolBar>
#include <QTreeWidget>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <optional>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "app/mainfrm.h"
#include "app/programstyle.h"
#include "app/ribbonbar.h"
#include "platform/folders.h"
#include "shell/servicepassword.h"
#include "tests/support/programfolders.h"
#include "tests/support/qtpump.h"
#include "tests/support/tempfolder.h"

extern char** environ;

namespace {

bool Mapped(const std::string& library)
{
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line))
        if (line.find(library) != std::string::npos)
            return true;
    return false;
}

TEST(StartupCost, AFrameStartsWithoutTheDownloadCryptoOrImageLibrariesUntilOneIsUsed)
{
    QTemporaryDir dir;
    zvtest::ScopedProgramFolders folders(CString::FromUtf8(dir.path().toStdString() + "/"));
    const QString previousStyle = QApplication::style()->name();
    QApplication::setStyle(new CProgramStyle());  // as the program starts
    {
        CMainFrame frame;
        ASSERT_EQ(frame.OnCreate(), 0);
        frame.show();
        QApplication::processEvents();
        EXPECT_FALSE(Mapped("libcurl")) << "libcurl was mapped at start-up";
        EXPECT_FALSE(Mapped("libcrypto")) << "libcrypto was mapped at start-up";
        EXPECT_FALSE(Mapped("/imageformats/")) << "an image plug-in was loaded at start-up";
    }
    QApplication::setStyle(previousStyle);
    // The first use binds the library and works.
    const std::string hash = ServicePassword::MakeHash(u"secret", ServicePassword::MIN_ITERATIONS);
    EXPECT_TRUE(ServicePassword::CryptoError().empty()) << ServicePassword::CryptoError();
    EXPECT_TRUE(ServicePassword::Verify(u"secret", hash));
    EXPECT_FALSE(ServicePassword::Verify(u"Secret", hash));
    EXPECT_TRUE(Mapped("libcrypto"));
}

// The threads of this process.
int ThreadCount()
{
    int n = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task"))
        ++n;
    return n;
}

// The program's style for the application while a test runs, as the program starts.
class ProgramStyleScope {
public:
    ProgramStyleScope() : m_previous(QApplication::style()->name()) { QApplication::setStyle(new CProgramStyle()); }
    ~ProgramStyleScope() { QApplication::setStyle(m_previous); }
    ProgramStyleScope(const ProgramStyleScope&) = delete;
    ProgramStyleScope& operator=(const ProgramStyleScope&) = delete;

private:
    QString m_previous;
};

// Starts a frame as the program does, in its own folder, and shows it until its first paint.
class ShownFrame {
public:
    explicit ShownFrame(const CString& folder) : m_folders(folder) {}
    bool StartAndPaint()
    {
        if (frame.OnCreate() != 0)
            return false;
        frame.show();
        return zvtest::PumpUntil([this] { return !frame.PaneViewsHeld(); });
    }

private:
    zvtest::ScopedProgramFolders m_folders;  // made before the frame, restored after it

public:
    CMainFrame frame;
};

constexpr int kHeldPanes[] = {CMainFrame::ID_PANE_RECEIVERS, CMainFrame::ID_PANE_TRANSMITTERS,
                              CMainFrame::ID_PANE_AUTOCONFIG, CMainFrame::ID_PANE_TOOL8};
constexpr int kShownPanes[] = {CMainFrame::ID_PANE_DEVICES, CMainFrame::ID_PANE_IPSYSTEM, CMainFrame::ID_PANE_STATUS,
                               CMainFrame::ID_PANE_PROPERTIES};

// Runs the disabled test `child` of this program in a process of its own, with
// ZV_TEST_PICTURE_CACHE set to `cache`; true when it ran and passed. `output`
// gets what it printed. Both starts of the test below run in fresh processes:
// this one may have drawn the theme's pictures already, in a test before it.
bool RunChildStart(const std::string& child, const std::string& cache, const std::string& log, std::string* output)
{
    std::vector<std::string> args = {"/proc/self/exe", "--gtest_filter=StartupCost." + child,
                                     "--gtest_also_run_disabled_tests"};
    std::vector<std::string> env = {"ZV_TEST_PICTURE_CACHE=" + cache};
    for (char** e = environ; *e; ++e)
        env.emplace_back(*e);
    std::vector<char*> argv, envp;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&files, 1, 2);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, "/proc/self/exe", &files, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&files);
    if (spawned != 0) {
        *output = "posix_spawn failed";
        return false;
    }
    int status = -1;
    const bool ended = zvtest::PumpUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; }, 90000);
    if (!ended) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    std::ifstream in(log);
    output->assign((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!ended)
        output->append("\n(the child did not end)");
    return ended && WIFEXITED(status) && WEXITSTATUS(status) == 0 &&
           output->find("[  PASSED  ] 1 test") != std::string::npos;
}

TEST(StartupCost, AStartWithItsPicturesCachedParsesNoSvg)
{
    zvtest::TempFolder dir;
    const std::string cache = dir.Utf8() + "/cache/";
    std::string output;
    // The first start draws the theme's pictures and keeps them.
    ASSERT_TRUE(RunChildStart("DISABLED_FirstStartChild", cache, dir.Utf8() + "/first.txt", &output)) << output;
    ASSERT_TRUE(std::filesystem::exists(cache + "icons") && !std::filesystem::is_empty(cache + "icons"));
    // The next start finds them and loads no SVG code.
    EXPECT_TRUE(RunChildStart("DISABLED_CachedStartChild", cache, dir.Utf8() + "/next.txt", &output)) << output;
}

// Run by the test above in processes of their own: a start with an empty
// cache, then one with the pictures the first kept. False when the start was
// not asked for (the test is run alone, without its parent).
bool StartWithTheCacheOfTheParent()
{
    const char* cache = std::getenv("ZV_TEST_PICTURE_CACHE");
    if (!cache)
        return false;
    platform::SetCacheFolderForTest(CString::FromUtf8(cache));
    zvtest::TempFolder dir;
    ProgramStyleScope style;
    ShownFrame start(dir.Path());
    EXPECT_TRUE(start.StartAndPaint());
    return true;
}

TEST(StartupCost, DISABLED_FirstStartChild)
{
    if (!StartWithTheCacheOfTheParent())
        GTEST_SKIP() << "started by AStartWithItsPicturesCachedParsesNoSvg";
}

TEST(StartupCost, DISABLED_CachedStartChild)
{
    if (!StartWithTheCacheOfTheParent())
        GTEST_SKIP() << "started by AStartWithItsPicturesCachedParsesNoSvg";
    EXPECT_FALSE(Mapped("/iconengines/")) << "the SVG icon engine was loaded";
    EXPECT_FALSE(Mapped("libQt6Svg")) << "the SVG library was loaded";
}

// The first start after an install: the user's cache is empty and the
// resources are the build's, which hold the pictures the build drew of a
// first start. It draws none from the icon theme's SVG files either.
TEST(StartupCost, AFirstStartAfterAnInstallParsesNoSvg)
{
    zvtest::TempFolder dir;
    std::string output;
    EXPECT_TRUE(RunChildStart("DISABLED_InstalledFirstStartChild", dir.Utf8() + "/cache/", dir.Utf8() + "/start.txt",
                              &output))
        << output;
}

TEST(StartupCost, DISABLED_InstalledFirstStartChild)
{
    const char* cache = std::getenv("ZV_TEST_PICTURE_CACHE");
    if (!cache)
        GTEST_SKIP() << "started by AFirstStartAfterAnInstallParsesNoSvg";
    platform::SetCacheFolderForTest(CString::FromUtf8(cache));
    zvtest::TempFolder dir;
    ProgramStyleScope style;
    zvtest::ScopedProgramFolders folders(dir.Path());
    platform::SetResourceFolderForTest(CString::FromUtf8(ZV_BINARY_DIR "/res/"));
    platform::ReloadResStrings();
    {
        CMainFrame frame;
        ASSERT_EQ(frame.OnCreate(), 0);
        frame.show();
        ASSERT_TRUE(zvtest::PumpUntil([&] { return !frame.PaneViewsHeld(); }));
        EXPECT_FALSE(Mapped("/iconengines/")) << "the SVG icon engine was loaded";
        EXPECT_FALSE(Mapped("libQt6Svg")) << "the SVG library was loaded";
    }
}

TEST(StartupCost, TheFirstPaintStartsNoWorkerThread)
{
    QTemporaryDir dir;
    ProgramStyleScope style;
    const int before = ThreadCount();
    ShownFrame start(CString::FromUtf8(dir.path().toStdString() + "/"));
    ASSERT_TRUE(start.StartAndPaint());
    EXPECT_EQ(ThreadCount(), before);
}

TEST(StartupCost, TheViewsOfPanesHiddenAtStartAreMadeAfterTheFirstPaint)
{
    QTemporaryDir dir;
    ProgramStyleScope style;
    zvtest::ScopedProgramFolders folders(CString::FromUtf8(dir.path().toStdString() + "/"));
    auto view = [](CMainFrame& f, int id) { return f.PaneManager().FindPane(id)->widget(); };
    {
        // Shown: the hidden panes' views come after the first paint, in their panes' border style.
        CMainFrame f;
        ASSERT_EQ(f.OnCreate(), 0);
        for (int id : kShownPanes)
            EXPECT_NE(view(f, id), nullptr) << id;
        for (int id : kHeldPanes)
            EXPECT_EQ(view(f, id), nullptr) << id;
        f.show();
        ASSERT_TRUE(zvtest::PumpUntil([&] { return !f.PaneViewsHeld(); }));
        QApplication::processEvents();
        const auto* devices = qobject_cast<QFrame*>(view(f, CMainFrame::ID_PANE_DEVICES));
        ASSERT_NE(devices, nullptr);
        for (int id : kHeldPanes) {
            const auto* held = qobject_cast<QFrame*>(view(f, id));
            ASSERT_NE(held, nullptr) << id;
            EXPECT_EQ(held->frameStyle(), devices->frameStyle()) << id;
        }
        ASSERT_NE(f.RxView().Tree(), nullptr);
        ASSERT_NE(f.TxView().Tree(), nullptr);
    }
    {
        // Never shown: at the first event-loop turn.
        CMainFrame f;
        ASSERT_EQ(f.OnCreate(), 0);
        EXPECT_EQ(f.RxView().Tree(), nullptr);
        QApplication::processEvents();
        for (int id : kHeldPanes)
            EXPECT_NE(view(f, id), nullptr) << id;
        EXPECT_NE(f.RxView().Tree(), nullptr);
    }
    {
        // A held list with rows to show waits too; made, it shows them.
        CMainFrame f;
        ASSERT_EQ(f.OnCreate(), 0);
        CScanContext& scan = f.Session().m_scan;
        ScannedRxRecord& rx = scan.m_rxRecords[static_cast<size_t>(scan.m_nRxCount++)];
        rx.Name = u"Lobby";
        rx.IpAddr = u"10.77.1.5";
        f.SessionHost().RefreshDevicesTree(0);
        EXPECT_EQ(f.RxView().Tree(), nullptr);
        f.show();
        ASSERT_TRUE(zvtest::PumpUntil([&] { return !f.PaneViewsHeld(); }));
        ASSERT_NE(f.RxView().Tree(), nullptr);
        ASSERT_EQ(f.RxView().Tree()->topLevelItemCount(), 1);
        ASSERT_EQ(f.RxView().Tree()->topLevelItem(0)->childCount(), 1);
        EXPECT_NE(f.RxView().Tree()->topLevelItem(0)->child(0)->text(0).indexOf(QStringLiteral("Lobby")), -1);
    }
    {
        // A held pane shown before its view was made has it when it shows.
        CMainFrame f;
        ASSERT_EQ(f.OnCreate(), 0);
        f.show();
        f.PaneManager().ShowPane(CMainFrame::ID_PANE_RECEIVERS);
        EXPECT_TRUE(f.PaneManager().FindPane(CMainFrame::ID_PANE_RECEIVERS)->isVisible());
        EXPECT_NE(view(f, CMainFrame::ID_PANE_RECEIVERS), nullptr);
        EXPECT_EQ(view(f, CMainFrame::ID_PANE_TOOL8), nullptr);
    }
}

// The frame's two edit panes, which the window never shows: each by its name.
std::vector<QPlainTextEdit*> EditPanes(CMainFrame& f)
{
    std::vector<QPlainTextEdit*> panes;
    for (const char* name : {"EditPane146", "EditPane147"})
        panes.push_back(f.findChild<QPlainTextEdit*>(QString::fromLatin1(name)));
    return panes;
}

TEST(StartupCost, TheHiddenEditPanesAreMadeAfterTheFirstPaint)
{
    QTemporaryDir dir;
    ProgramStyleScope style;
    zvtest::ScopedProgramFolders folders(CString::FromUtf8(dir.path().toStdString() + "/"));
    {
        // Shown: made after the first paint, hidden, in the panes' border
        // style (the Office 2007 theme's static edge), and the pane size
        // limits write their tracking sizes into them.
        CMainFrame f;
        ASSERT_EQ(f.OnCreate(), 0);
        for (QPlainTextEdit* pane : EditPanes(f))
            EXPECT_EQ(pane, nullptr);
        f.show();
        ASSERT_TRUE(zvtest::PumpUntil([&] { return !f.PaneViewsHeld(); }));
        for (QPlainTextEdit* pane : EditPanes(f)) {
            ASSERT_NE(pane, nullptr);
            EXPECT_FALSE(pane->isVisible());
            EXPECT_EQ(pane->frameStyle(), QFrame::Box | QFrame::Plain);
        }
        ASSERT_TRUE(f.OnCmdMsg(ID_PANE_SIZE_LIMITS));
        for (QPlainTextEdit* pane : EditPanes(f))
            EXPECT_TRUE(pane->toPlainText().startsWith(QStringLiteral("Tracking Size:"))) << pane->objectName().toStdString();
        ASSERT_TRUE(f.OnCmdMsg(ID_PANE_SIZE_LIMITS));
    }
    {
        // Never shown: at the first event-loop turn; a theme command after it
        // gives them its border.
        CMainFrame f;
        ASSERT_EQ(f.OnCreate(), 0);
        QApplication::processEvents();
        for (QPlainTextEdit* pane : EditPanes(f))
            ASSERT_NE(pane, nullptr);
        ASSERT_TRUE(f.OnCmdMsg(2774));  // "Win XP Theme": the client edge
        for (QPlainTextEdit* pane : EditPanes(f))
            EXPECT_EQ(pane->frameStyle(), QFrame::StyledPanel | QFrame::Sunken);
    }
}

// A window's picture with `style` for it and all its parts.
QImage GrabWith(QWidget& window, QStyle* style)
{
    window.setStyle(style);
    for (QWidget* w : window.findChildren<QWidget*>())
        w->setStyle(style);
    QApplication::processEvents();
    return window.grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

TEST(ProgramStyle, MainWindowToolBarsLookAsTheBaseStyleDrawsThem)
{
    std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    CProgramStyle program;
    ASSERT_EQ(program.baseStyle()->name(), QStringLiteral("fusion"));
    QMainWindow window;
    window.setCentralWidget(new QWidget);
    for (Qt::ToolBarArea area : {Qt::TopToolBarArea, Qt::BottomToolBarArea, Qt::LeftToolBarArea, Qt::RightToolBarArea}) {
        auto* bar = new QToolBar(&window);
        bar->addAction(QStringLiteral("A tool"));
        window.addToolBar(area, bar);
    }
    window.addToolBarBreak(Qt::TopToolBarArea);
    window.addToolBar(Qt::TopToolBarArea, new QToolBar(&window));  // a second line
    window.resize(900, 600);
    window.show();
    const QImage base = GrabWith(window, fusion.get());
    QApplication::processEvents();
    const QImage ours = GrabWith(window, &program);
    window.setStyle(nullptr);
    for (QWidget* w : window.findChildren<QWidget*>())
        w->setStyle(nullptr);
    ASSERT_FALSE(base.isNull());
    EXPECT_TRUE(ours == base);
}

TEST(ProgramStyle, AHiddenHeaderSizesItsSectionsByTheRowsAlone)
{
    CProgramStyle program;
    struct Tree : QTreeWidget {
        using QTreeWidget::sizeHintForColumn;
    } tree;
    tree.setStyle(&program);
    tree.header()->setStyle(&program);
    tree.header()->setStretchLastSection(false);
    tree.header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    tree.setHeaderLabel(QStringLiteral("A header caption much wider than the row"));
    new QTreeWidgetItem(&tree, QStringList(QStringLiteral("Row")));
    tree.resize(500, 200);
    tree.show();
    QApplication::processEvents();
    const int caption = QFontMetrics(tree.header()->font()).horizontalAdvance(tree.headerItem()->text(0));
    EXPECT_GE(tree.header()->sectionSize(0), caption) << "a shown header keeps room for its caption";
    tree.setHeaderHidden(true);
    tree.doItemsLayout();
    QApplication::processEvents();
    EXPECT_LT(tree.header()->sectionSize(0), caption) << "the hidden caption still sizes the column";
    EXPECT_GE(tree.header()->sectionSize(0), tree.sizeHintForColumn(0));
    tree.header()->setStyle(nullptr);
    tree.setStyle(nullptr);
}

TEST(ProgramStyle, TitleBarPicturesAreTheBaseStylesMadeOnce)
{
    std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    CProgramStyle program;
    for (QStyle::StandardPixmap sp : {QStyle::SP_TitleBarNormalButton, QStyle::SP_TitleBarCloseButton,
                                      QStyle::SP_DockWidgetCloseButton, QStyle::SP_TitleBarMinButton,
                                      QStyle::SP_TitleBarMaxButton}) {
        const QIcon ours = program.standardIcon(sp);
        EXPECT_TRUE(ours.pixmap(16, 16).toImage() == fusion->standardIcon(sp).pixmap(16, 16).toImage()) << sp;
        EXPECT_EQ(program.standardIcon(sp).cacheKey(), ours.cacheKey()) << sp;
    }
}

}  // namespace

namespace {

// What the user sees of a frame's theme: the ribbon, and the docks shown at
// start with their captions, borders and the views in them (the log's text
// left out: its lines carry the time); beside them the Properties panel's
// theme and the checked theme command.
struct ThemeLook {
    std::vector<QImage> pictures;
    int panelTheme = -1;
    int themeCommand = -1;
};

ThemeLook LookOf(CMainFrame& f)
{
    ThemeLook look;
    look.pictures.push_back(f.GetRibbonBar()->grab().toImage());
    for (int id : kShownPanes) {
        QDockWidget* dock = f.PaneManager().FindPane(id);
        QImage picture = dock->grab().toImage();
        QPainter painter(&picture);
        for (QPlainTextEdit* log : dock->findChildren<QPlainTextEdit*>())
            painter.fillRect(QRect(log->viewport()->mapTo(dock, QPoint()), log->viewport()->size()), Qt::black);
        painter.end();
        look.pictures.push_back(picture);
    }
    look.panelTheme = f.PropertiesView().m_nPanelTheme;
    look.themeCommand = f.Themes().m_nThemeCommand;
    return look;
}

// A frame shown at the size every start of the test takes, after its first paint.
bool ShowAndPaint(CMainFrame& f)
{
    f.resize(1366, 768);
    f.show();
    return zvtest::PumpUntil([&] { return !f.PaneViewsHeld(); });
}

}  // namespace

// A start gives the panes the default theme and then the one the last
// session chose: the shown panes' views take it once (the IP System view
// builds its tree for it, and once more for the system the start opens),
// and the restarted window looks as the session's own did once the user
// chose the theme there.
TEST(StartupCost, ARestartGivesThePaneViewsItsThemeOnceAndLooksAsTheSessionDid)
{
    ProgramStyleScope style;
    // Office 2007 Black (three passes at start), Win XP (a client edge), Tabs
    // at Top (a pane look that keeps the default's pane theme).
    for (UINT theme : {2790u, 2774u, 2786u}) {
        SCOPED_TRACE(theme);
        zvtest::TempFolder dir;
        ThemeLook chosen, restarted;
        {
            zvtest::ScopedProgramFolders folders(dir.Path());
            CMainFrame f;
            ASSERT_EQ(f.OnCreate(), 0);
            ASSERT_TRUE(ShowAndPaint(f));
            ASSERT_TRUE(f.OnCmdMsg(theme));
            QApplication::processEvents();
            chosen = LookOf(f);
            ASSERT_TRUE(f.close());  // saves the theme
        }
        {
            zvtest::ScopedProgramFolders folders(dir.Path());
            CMainFrame f;
            ASSERT_EQ(f.OnCreate(), 0);
            EXPECT_LE(f.IpSystemView().m_nRefreshCount, 2);
            ASSERT_TRUE(ShowAndPaint(f));
            restarted = LookOf(f);
        }
        EXPECT_EQ(restarted.panelTheme, chosen.panelTheme);
        EXPECT_EQ(restarted.themeCommand, chosen.themeCommand);
        ASSERT_EQ(restarted.pictures.size(), chosen.pictures.size());
        for (size_t i = 0; i < chosen.pictures.size(); ++i)
            EXPECT_TRUE(restarted.pictures[i] == chosen.pictures[i]) << "picture " << i;
    }
}
