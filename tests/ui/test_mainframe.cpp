// The main window: members, creation in order, panes, ribbon and status bar,
// layouts, control modes, closing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDockWidget>
#include <QKeyEvent>
#include <QStatusBar>
#include <QTabBar>
#include <QTemporaryDir>
#include <QToolButton>
#include <QWindow>

#include <filesystem>
#include <fstream>
#include <optional>

#include "app/mainfrm.h"
#include "tests/support/mainframepeer.h"
#include "app/ribbonbar.h"
#include "common/devicemodels.h"
#include "common/programfolders.h"
#include "device/csdevice.h"
#include "platform/folders.h"
#include "platform/resources.h"
#include "dialogs/dialogmultiloading.h"
#include "tests/support/programfolders.h"
#include "tests/support/qtpump.h"
#include "tests/support/scriptedprompts.h"

namespace {

// Shows the window and runs the event loop until it is on the screen and what
// showing it posted (layout requests) has been handled.
bool ShowAndSettle(QWidget& w)
{
    w.show();
    // windowHandle() is null until the native window exists, so it is tested before isExposed() on
    // each turn. The && means posted events are drained only once the window is exposed, and false
    // comes back when either wait fails.
    return zvtest::PumpUntil([&] { return w.windowHandle() && w.windowHandle()->isExposed(); }) &&
           zvtest::PumpPosted();
}

// A frame whose program folder is a fresh temporary folder.
struct FrameFixture : ::testing::Test {
    // The temporary folder is declared first and so is destroyed last, after the folder override
    // and the frame that depend on it.
    QTemporaryDir dir;
    std::optional<zvtest::ScopedProgramFolders> folders;
    std::unique_ptr<CMainFrame> frame;

    // The trailing slash lets tests append a bare file name, as in Folder() + "NewProject.zsp".
    // File() gives the same place as a std::string for the standard streams.
    CString Folder() const { return CString::FromUtf8(dir.path().toStdString() + "/"); }
    std::string File(const char* name) const { return dir.filePath(name).toStdString(); }

    void SetUp() override
    {
        // The override is in force before a test builds a frame, so the paths the frame works out
        // land in the temporary folder.
        folders.emplace(Folder());
    }
    // make_unique builds the new frame before the old one is released. Tests that need a second
    // frame reset the pointer first, because a dying frame also clears the global
    // g_pSwitcherNX470.
    void Make() { frame = std::make_unique<CMainFrame>(); }
    void Create()
    {
        Make();
        // A fatal assertion returns only from this helper, not from the test that called it. Tests
        // that expect creation to fail call Make() and OnCreate() themselves.
        ASSERT_EQ(frame->OnCreate(), 0);
    }
    void TearDown() override
    {
        // The frame goes while the folder override is still active, so a file it writes on the way
        // out stays inside the temporary folder.
        frame.reset();
        folders.reset();
    }
};

}  // namespace

// Checks the state left by the constructor alone; OnCreate is not called here. Values such as the
// theme and the window title are settled later and are checked in the creation test.
TEST_F(FrameFixture, ConstructedMembers)
{
    Make();
    CMainFrame& f = *frame;
    EXPECT_EQ(f.Session().m_scan.m_nTxCount, 0);
    EXPECT_EQ(f.Session().m_scan.m_nRxCount, 0);
    EXPECT_EQ(f.Session().m_scan.m_nSelectedTxRecord, -1);
    EXPECT_EQ(f.Session().m_scan.m_nSelectedRxRecord, -1);
    EXPECT_EQ(CMainFrameTestPeer(f).m_nPollUnit, -1);
    EXPECT_TRUE(f.Session().m_scan.m_arrProducts.empty());
    ASSERT_EQ(f.Session().m_scan.m_arrSwitchers.size(), 3u);
    // The position in this array matters to other code: entry 1 (type 43) is the one the global
    // pointer names, and later tests pick entry 2 (type 44) as the selected controller.
    const int codes[] = {45, 43, 44};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(f.Session().m_scan.m_arrSwitchers[i]->DeviceType, codes[i]);
        EXPECT_EQ(f.Session().m_scan.m_arrSwitchers[i]->ScanLinked, 1);
    }
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(f.Session().m_scan.m_arrSwitchers[i]->ModelName, CString(DeviceModelName(codes[i])));
    EXPECT_EQ(g_pSwitcherNX470, f.Session().m_scan.m_arrSwitchers[1]);
    EXPECT_EQ(f.DesignerCommands().m_history.GetLimit(), 64);
    // The current library is a pointer into the frame's own array, so it is valid only as long as
    // the frame is.
    EXPECT_EQ(CMainFrameTestPeer(f).m_pCurLibrary, &CMainFrameTestPeer(f).m_libraries[0]);
    EXPECT_EQ(f.TcpClient().GetFlag(), 1);
    EXPECT_EQ(f.TcpClient().GetPort(), 23);
    EXPECT_EQ(f.DeviceTcpClient().GetFlag(), 1);
    EXPECT_EQ(f.DeviceTcpClient().GetPort(), 23);
    ASSERT_NE(f.Project(), nullptr);
    EXPECT_EQ(f.Project()->m_strName, u"New CS Project");
    EXPECT_EQ(f.Project()->m_pOwner, f.DeviceOwner());
    // The last index is read so that the defaults are checked at the far end of both tables and
    // not just in the first record.
    EXPECT_EQ(f.Session().m_scan.m_txRecords[1023].HdBitrate, 12000);
    EXPECT_EQ(f.Session().m_scan.m_rxRecords[1023].ScreenMode, 1);
    for (const FirmwareRecord& r : CMainFrameTestPeer(f).m_firmware)
        EXPECT_FALSE(r.ImageData);
    EXPECT_EQ(CMainFrameTestPeer(f).m_strCaptureFile, u"capture.bmp");
    EXPECT_EQ(CMainFrameTestPeer(f).m_strDownloadIp, u"192.168.0.239");
    EXPECT_EQ(f.Session().m_singleConn.m_strLastIp, u"192.168.1.239");
    EXPECT_EQ(f.Commands().m_nDeviceFilter, 0xFFFF);
    EXPECT_EQ(CMainFrameTestPeer(f).m_nScanWords[0], -1);
    EXPECT_EQ(f.Themes().m_nOffice2007Style, 2789);
    EXPECT_EQ(f.RestoreRect()[2], 1024);
    EXPECT_EQ(f.SystemFiles().m_nSeqNext, 1);
    EXPECT_EQ(CMainFrameTestPeer(f).m_bFrameReady, 0);
    EXPECT_FALSE(f.Canvas().GetWindow());  // no window before creation
    // Destroying a frame that was never created only closes the two ports.
    frame.reset();
    // The global only borrows an entry of the frame's switcher list, so it has to be null once the
    // frame is gone or it would dangle.
    EXPECT_EQ(g_pSwitcherNX470, nullptr);
}

// The recorded step names are the contract here: moving, adding or dropping a creation step means
// changing this list too. Note that "ready" comes before the scan file is looked for and the
// control mode is set.
TEST_F(FrameFixture, CreationRunsInOrderAndBuildsTheWindow)
{
    Create();
    CMainFrame& f = *frame;
    const char* order[] = {"base",       "view",   "settings.project", "refresh timer", "notify", "adapter",
                           "packet",     "splash", "status bar",       "command bars",  "ribbon", "panes",
                           "settings.docking", "views", "layout",     "project",       "title",  "ready",
                           "scan file",  "control mode"};
    // The count is asserted first, so the loop below cannot index past the recorded steps when
    // creation stopped early.
    ASSERT_EQ(f.CreationSteps().size(), std::size(order));
    for (size_t i = 0; i < std::size(order); ++i)
        EXPECT_EQ(f.CreationSteps()[i], CString(order[i])) << i;
    EXPECT_TRUE(f.IsFrameReady());
    EXPECT_EQ(f.windowTitle(), QStringLiteral("ZVMS Pro v.1.3.05"));
    EXPECT_EQ(CMainFrameTestPeer(f).m_strCmdPort, u"9002");
    // The buffer is compared by an explicit length of 8, the length of the text, so the check does
    // not rely on a terminating zero.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(f.Session().m_cmdQueue.GetPacketBuffer()), 8), "IPTV_CMD");
    EXPECT_TRUE(f.Canvas().IsTimerRunning(2000));
    // The period is in milliseconds, so timer 2000 fires once a minute.
    EXPECT_EQ(f.Canvas().TimerPeriodMs(2000), 60000);
    // The canvas is handed the frame and the objects that do its work.
    const CCanvasRoles& owner = f.Canvas().GetOwner();
    ASSERT_NE(owner.pFrame, nullptr);
    EXPECT_EQ(owner.pFrame->DeviceOwner(), f.DeviceOwner());
    EXPECT_EQ(owner.pFrame->Project(), f.Project());
    // The cast turns the window into the interface type that the role holds, so both sides of the
    // comparison are the same kind of pointer.
    EXPECT_EQ(owner.pWindow, static_cast<CDeviceCanvasOwner*>(&f.DeviceWindow()));
    EXPECT_EQ(owner.pZoom, &f.Zoom());
    EXPECT_EQ(owner.pLog, &f.Session().m_log);
    EXPECT_EQ(owner.pPreviews, &f.Session().m_previewCaptures);
    EXPECT_EQ(owner.pDesigner, &f.DesignerCommands());
    EXPECT_EQ(owner.pTextureCache, f.DeviceWindow().GetTextureCache());
    EXPECT_EQ(f.Themes().m_nThemeCommand, 2791);
    EXPECT_EQ(CMainFrameTestPeer(f).m_bLayoutFlag, 1);
    // Each of the 16 sessions knows its own position, starts with no input (-1) and reports to the
    // one message target they share.
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(f.PreviewTftp()[i].SessionIndex, i);
        EXPECT_EQ(f.PreviewTftp()[i].PreviewInput, -1);
        EXPECT_EQ(f.PreviewTftp()[i].NotifyWindow, &f.MessageTarget());
    }
    // No scan file yet.
    EXPECT_NE(f.Session().m_log.m_strLog.Find(u"Previous scan file \"Scan_"), -1);
    // The message is checked in two pieces, its start and its end, so the test does not depend on
    // the part of the file name between them. Find gives -1 when the text is absent.
    EXPECT_NE(f.Session().m_log.m_strLog.Find(u".js\" not exist."), -1);
    // A start without a scan file does not make the unit tables.
    EXPECT_FALSE(f.Session().m_scan.m_txRecords.IsMade());
    EXPECT_FALSE(f.Session().m_scan.m_rxRecords.IsMade());
    EXPECT_EQ(f.ProjectPath(), Folder() + u"NewProject.zsp");
    EXPECT_EQ(CMainFrameTestPeer(f).m_strNewModulePath, Folder() + u"NewModule.mod");
}

// Needs a window that is really exposed, since the geometry and visibility checks below mean
// nothing before the first layout pass.
TEST_F(FrameFixture, WindowShowsPanesTabsAndStatusBar)
{
    Create();
    CMainFrame& f = *frame;
    ASSERT_TRUE(ShowAndSettle(f));
    const QImage shot = f.grab().toImage();
    ASSERT_FALSE(shot.isNull());
    // The picture goes to the build folder, not the temporary one, so it is still there to look at
    // after the test.
    const QString png = QString::fromLatin1(ZV_BINARY_DIR "/mainframe.png");
    EXPECT_TRUE(shot.save(png, "PNG"));
    EXPECT_TRUE(QImage(png).size() == shot.size());

    const char* titles[] = {"Devices", "IP System", "IP Receivers", "IP Transmitters", "Status", "Properties",
                            "Auto Configurator", "Tool 8"};
    // Pane ids run without gaps from 130, so id - 130 picks the title: 130 gives "Devices" and 137
    // gives "Tool 8".
    for (int id = 130; id <= 137; ++id) {
        QDockWidget* dock = f.PaneManager().FindPane(id);
        ASSERT_NE(dock, nullptr) << id;
        EXPECT_EQ(dock->windowTitle(), QString::fromLatin1(titles[id - 130])) << id;
        ASSERT_NE(dock->widget(), nullptr) << id;
    }
    EXPECT_EQ(f.PaneManager().FindPane(130)->widget()->objectName(), QStringLiteral("CSProjectView"));
    EXPECT_EQ(f.PaneManager().FindPane(135)->widget()->objectName(), QStringLiteral("CPropertiesView"));
    // Auto-hidden at creation: the receivers, transmitters and the two tool panes.
    for (int id : {132, 133, 136, 137}) {
        EXPECT_TRUE(f.PaneManager().IsAutoHidden(id)) << id;
        EXPECT_FALSE(f.PaneManager().FindPane(id)->isVisible()) << id;
    }
    for (int id : {130, 131, 134, 135})
        EXPECT_TRUE(f.PaneManager().FindPane(id)->isVisible()) << id;
    EXPECT_EQ(f.dockWidgetArea(f.PaneManager().FindPane(134)), Qt::RightDockWidgetArea);
    EXPECT_EQ(f.dockWidgetArea(f.PaneManager().FindPane(131)), Qt::LeftDockWidgetArea);
    // One column each side, sharing its height as the layout gives it.
    const DockLayout given = DefaultDockLayout();
    // In each pair the upper pane comes first. Shares of the column are compared, not pixels,
    // because the real heights depend on the window's size. With layout heights of 300 and 100 the
    // upper pane should take 0.75, and 0.73 to 0.77 would pass.
    for (auto [upper, lower] : {std::pair{130, 131}, std::pair{135, 134}}) {
        const QRect u = f.PaneManager().FindPane(upper)->geometry(), l = f.PaneManager().FindPane(lower)->geometry();
        EXPECT_EQ(u.x(), l.x()) << upper;
        // QRect::bottom() is the last row inside the rectangle, so a strict comparison holds even
        // when the two panes touch.
        EXPECT_LT(u.bottom(), l.top()) << upper;
        const double want = given.Find(upper)->height / double(given.Find(upper)->height + given.Find(lower)->height);
        EXPECT_NEAR(u.height() / double(u.height() + l.height()), want, 0.02) << upper;
    }

    CRibbonBar* ribbon = f.GetRibbonBar();
    ASSERT_NE(ribbon, nullptr);
    EXPECT_EQ(ribbon->SystemButton()->text(), QStringLiteral("&Main"));
    ASSERT_EQ(ribbon->TabCount(), 3);
    EXPECT_EQ(ribbon->TabCaption(0), QStringLiteral("Scan"));
    EXPECT_EQ(ribbon->TabCaption(1), QStringLiteral("AVoIP System"));
    EXPECT_EQ(ribbon->TabCaption(2), QStringLiteral("AVoIP UIs"));
    // Only the current tab's page is filled at start; another fills when it is chosen.
    const QString current = QStringLiteral("RibbonTab%1").arg(ribbon->TabBar()->tabData(ribbon->TabBar()->currentIndex()).toInt());
    for (int i = 0; i < ribbon->TabCount(); ++i) {
        // A page is found by the id stored in the tab's data, not by the tab's position, so the
        // two may differ.
        const QString name = QStringLiteral("RibbonTab%1").arg(ribbon->TabBar()->tabData(i).toInt());
        QWidget* page = ribbon->findChild<QWidget*>(name);
        ASSERT_NE(page, nullptr) << name.toStdString();
        // One comparison covers both cases: the current page must have buttons and every other
        // page must have none.
        EXPECT_EQ(page->findChildren<QToolButton*>().isEmpty(), name != current) << name.toStdString();
    }
    // Picks a tab that is certainly not the current one: 2 when tab 1 is current, otherwise 1.
    // Choosing the current tab again would not test the filling.
    const int other = ribbon->TabBar()->currentIndex() == 1 ? 2 : 1;
    ribbon->TabBar()->setCurrentIndex(other);
    EXPECT_FALSE(ribbon->findChild<QWidget*>(QStringLiteral("RibbonTab%1").arg(ribbon->TabBar()->tabData(other).toInt()))
                     ->findChildren<QToolButton*>()
                     .isEmpty());
    for (int id : {492, 495, 494, 543, 498, 502, 545, 248, 269, 547, 549, 551, 552, 550, 572, 582, 592, 531, 532, 535})
        EXPECT_NE(ribbon->FindButton(id), nullptr) << id;
    EXPECT_EQ(ribbon->FindButton(492)->text(), QStringLiteral("Network Scan"));
    EXPECT_NE(ribbon->FindButton(57664), nullptr);
    EXPECT_FALSE(f.FindAction(547)->isEnabled());  // no AV-over-IP units yet
    EXPECT_FALSE(f.FindAction(592)->isEnabled());  // "Load to Units" needs a system
    // A disabled button's tip is its caption, a line break and then the reason it cannot be used.
    EXPECT_EQ(ribbon->FindButton(592)->toolTip(), QStringLiteral("Load to Units\n") + QString::fromUtf8(NO_SYSTEM_TIP));
    EXPECT_TRUE(f.FindAction(535)->isChecked());

    QStatusBar* bar = f.statusBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_NE(bar->findChild<QToolButton*>(QStringLiteral("StatusPane4220")), nullptr);
    EXPECT_EQ(f.StatusBar().FindButton(4220)->text(), QStringLiteral("Store Layout"));
    // Layout button ids are 4200 plus the layout number, so 4203 is "User Layout 3", while 4200
    // stands for the default layout and is the one marked after creation.
    for (int id = 4200; id <= 4208; ++id)
        EXPECT_NE(f.StatusBar().FindButton(id), nullptr) << id;
    EXPECT_EQ(f.StatusBar().FindButton(4203)->toolTip(), QStringLiteral("User Layout 3"));
    EXPECT_EQ(f.StatusBar().MarkedLayoutButton(), 4200);
    for (const char* name : {"StatusPane59137", "StatusPane59138", "StatusPane59139"})
        EXPECT_NE(bar->findChild<QWidget*>(QString::fromLatin1(name)), nullptr) << name;
}

TEST_F(FrameFixture, SplashShowsWhileCreatingAndGoesAway)
{
    Make();
    // A QPointer turns null when its object is deleted, which lets the test see the splash go
    // without holding a dangling pointer.
    QPointer<CSplashScreenEx> seen;
    QString firstStatus;
    // Watch the splash at the step after it is made.
    frame->FailCreationAt(CMainFrame::FailAt::StatusBar);
    // Stopping at the status bar, the step right after the splash is made, freezes creation while
    // the splash is still up so it can be examined.
    EXPECT_EQ(frame->OnCreate(), -1);
    seen = frame->GetSplash();
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->StatusText(), QStringLiteral("Initilizing..."));
    EXPECT_EQ(seen->Style(), 15u);
    EXPECT_EQ(seen->Timeout(), 0u);
    EXPECT_FALSE(seen->IsTimerRunning());
    EXPECT_TRUE(seen->isVisible());  // a failed creation leaves it until the frame goes
    frame.reset();
    EXPECT_TRUE(seen.isNull());

    Create();
    QPointer<CSplashScreenEx> splash = frame->GetSplash();
    // The event loop has to run here, because the splash removes itself from events after OnCreate
    // has returned.
    EXPECT_TRUE(zvtest::PumpUntil([&] { return splash.isNull(); }));  // fades out, then deletes itself
}

// Runs each failure point on a new frame. A half-built window must not write its layout or
// settings, or it would replace the user's good files with incomplete ones.
TEST_F(FrameFixture, FailedCreationStepsReturnMinusOneAndSaveNothing)
{
    const struct {
        CMainFrame::FailAt at;
        const char* trace;
    } cases[] = {
        {CMainFrame::FailAt::View, "trace:Failed to create view window\n"},
        {CMainFrame::FailAt::StatusBar, "trace:Failed to create status bar\n"},
        {CMainFrame::FailAt::CommandBars, nullptr},
        {CMainFrame::FailAt::Ribbon, "trace:Failed to create ribbon\n"},
    };
    for (const auto& c : cases) {
        Make();
        frame->FailCreationAt(c.at);
        EXPECT_EQ(frame->OnCreate(), -1);
        EXPECT_FALSE(frame->IsFrameReady());
        if (c.trace) {
            // The trace is the last entry in the step list, which also proves that no later step
            // ran after the failure.
            EXPECT_EQ(frame->CreationSteps().back(), CString(c.trace));
        }
        // Closing must still be allowed when creation stopped half way.
        EXPECT_TRUE(frame->OnClose());
        frame.reset();
        EXPECT_FALSE(std::ifstream(File("EditorLayout.xml")).good());
        EXPECT_FALSE(std::ifstream(File("ZVMS_Pro.ini")).good());
    }
}

TEST_F(FrameFixture, EditorLayoutSavedAtDestructionAndRestored)
{
    Create();
    frame->PaneManager().HidePane(135);
    // Called directly so the file can be read while the frame still exists; the second frame then
    // starts from the same folder.
    frame->OnDestroy();
    DockLayout saved;
    ASSERT_TRUE(DockLayoutXml::Load(File("EditorLayout.xml"), "ZVToolLayout", saved));
    ASSERT_NE(saved.Find(135), nullptr);
    EXPECT_TRUE(saved.Find(135)->autoHide);
    frame.reset();

    Create();
    EXPECT_TRUE(frame->PaneManager().IsAutoHidden(135));
    // Pane 130 was not hidden, so this shows that the saved states are restored pane by pane.
    EXPECT_FALSE(frame->PaneManager().IsAutoHidden(130));
}

// Covers an empty file, a cut-off one with an unknown side, bytes that are not XML, and
// well-formed XML that lists no panes. Creation must succeed in each case.
TEST_F(FrameFixture, DamagedLayoutFileLeavesDefaultPlacement)
{
    for (const char* content : {"", "<DockingPaneLayouts><ZVToolLayout><Pane Id=\"130\" Side=\"up\"/>",
                                "\x01\x02 binary", "<DockingPaneLayouts><ZVToolLayout/></DockingPaneLayouts>"}) {
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the frame reads it.
        std::ofstream(File("EditorLayout.xml"), std::ios::binary) << content;
        Make();
        ASSERT_EQ(frame->OnCreate(), 0);
        for (int id : {132, 133, 136, 137})
            EXPECT_TRUE(frame->PaneManager().IsAutoHidden(id)) << id;
        EXPECT_FALSE(frame->PaneManager().IsAutoHidden(130));
        EXPECT_EQ(frame->dockWidgetArea(frame->PaneManager().FindPane(134)), Qt::RightDockWidgetArea);
        frame.reset();
        std::remove(File("EditorLayout.xml").c_str());
    }
}

// The same layout button has two meanings: it stores when "Store Layout" is armed and loads when
// it is not. Storing disarms it, so one arming covers one store.
TEST_F(FrameFixture, ProjectLayoutsStoreWhenArmedAndLoadOtherwise)
{
    Create();
    CMainFrame& f = *frame;
    f.OnCmdMsg(4220);  // arm "Store Layout"
    EXPECT_TRUE(f.Layouts().m_bStoreLayoutArmed);
    EXPECT_TRUE(f.StatusBar().IsStoreLayoutChecked());
    // Hiding the pane between arming and storing makes the stored layout differ from the default,
    // so the later load has something visible to restore.
    f.PaneManager().HidePane(134);
    f.OnCmdMsg(4203);  // stores Layout3.xml
    EXPECT_FALSE(f.Layouts().m_bStoreLayoutArmed);
    EXPECT_FALSE(f.StatusBar().IsStoreLayoutChecked());
    EXPECT_EQ(f.StatusBar().MarkedLayoutButton(), 4203);
    DockLayout stored;
    // The number appears in both the file name and the section name, and the two must agree for
    // the load to find its section.
    ASSERT_TRUE(DockLayoutXml::Load(File("Layout3.xml"), "ProjectLayout3", stored));
    EXPECT_TRUE(stored.Find(134)->autoHide);

    f.OnCmdMsg(338);  // default layout: Status shows again
    EXPECT_FALSE(f.PaneManager().IsAutoHidden(134));
    EXPECT_EQ(f.StatusBar().MarkedLayoutButton(), 4200);
    // Commands from 338 are offset by the layout number, so 338 + 3 = 341 reaches the same layout
    // as button 4203.
    f.OnCmdMsg(341);  // "Layout 3" loads it back
    EXPECT_TRUE(f.PaneManager().IsAutoHidden(134));

    // A missing layout file keeps the panes as they are.
    f.OnCmdMsg(4208);
    // Layout 3 left this pane hidden and the default layout shows it. Still hidden therefore means
    // that no fallback to the default took place.
    EXPECT_TRUE(f.PaneManager().IsAutoHidden(134));
    EXPECT_FALSE(std::ifstream(File("Layout8.xml")).good());
    // DefaultLayout.xml and SpecLayout.xml are never written.
    EXPECT_FALSE(std::ifstream(File("DefaultLayout.xml")).good());
    EXPECT_FALSE(std::ifstream(File("SpecLayout.xml")).good());
}

TEST_F(FrameFixture, ControlModesHideRibbonAndLockLayoutCommands)
{
    Create();
    CMainFrame& f = *frame;
    ASSERT_TRUE(ShowAndSettle(f));
    f.OnCmdMsg(32877);  // court
    EXPECT_EQ(f.Modes().m_nControlMode, 2);
    EXPECT_TRUE(f.GetRibbonBar()->IsMinimized());
    EXPECT_FALSE(f.GetRibbonBar()->isVisible());
    EXPECT_TRUE(f.PaneManager().IsAutoHidden(135));  // the special layout
    // Check marks are refreshed by this pass, so it has to run before the actions are read.
    f.UpdateAllCommandUI();
    EXPECT_TRUE(f.FindAction(32877)->isChecked());
    EXPECT_TRUE(f.FindAction(532)->isChecked());
    EXPECT_FALSE(f.FindAction(32874)->isChecked());

    f.OnCmdMsg(4220);  // layout commands do nothing in modes 1, 2, 4
    EXPECT_FALSE(f.Layouts().m_bStoreLayoutArmed);
    f.OnCmdMsg(338);
    // Command 338 would bring pane 135 back if it ran, so the hidden pane proves that the command
    // was ignored.
    EXPECT_TRUE(f.PaneManager().IsAutoHidden(135));

    f.OnCmdMsg(32876);  // end-user without a selected switcher: 16
    EXPECT_EQ(f.Modes().m_nControlMode, 16);
    f.OnCmdMsg(4220);  // works in mode 16
    EXPECT_TRUE(f.Layouts().m_bStoreLayoutArmed);
    f.OnCmdMsg(4220);

    // The same end-user command gives mode 1 instead of 16 once a type 44 controller is selected.
    // The pointer is only borrowed from the switcher list and is cleared again below.
    f.Session().m_scan.m_pSelectedController = f.Session().m_scan.m_arrSwitchers[2];  // type 44
    f.OnCmdMsg(32876);
    EXPECT_EQ(f.Modes().m_nControlMode, 1);
    f.Session().m_scan.m_pSelectedController = nullptr;

    f.OnCmdMsg(32874);
    EXPECT_EQ(f.Modes().m_nControlMode, 0);
    EXPECT_TRUE(f.GetRibbonBar()->isVisible());
    EXPECT_FALSE(f.GetRibbonBar()->IsMinimized());
    // Returning to mode 0 undoes the special layout as well as the hidden ribbon.
    EXPECT_FALSE(f.PaneManager().IsAutoHidden(135));
    EXPECT_EQ(f.StatusBar().MarkedLayoutButton(), 4200);
}

// The chords run in sequence, each starting from the mode the one before it left, so their order
// cannot be changed without changing the expected values.
TEST_F(FrameFixture, KeyChordsSwitchModesAndNeedServiceModeForOptions)
{
    Create();
    CMainFrame& f = *frame;
    ASSERT_TRUE(ShowAndSettle(f));
    // The key goes straight to the canvas window, whatever has the focus. sendEvent returns after
    // the event is handled and does not take ownership, so a local event will do and the result
    // can be checked at once.
    auto chord = [&f](Qt::Key key) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::ControlModifier | Qt::AltModifier);
        QApplication::sendEvent(f.Canvas().GetWindow(), &press);
    };
    // The UI buttons follow the mode when a controller of the 4K systems is selected.
    f.Session().m_scan.m_pSelectedController = f.Session().m_scan.m_arrSwitchers[2];
    chord(Qt::Key_J);
    EXPECT_EQ(f.Modes().m_nControlMode, 2);
    EXPECT_TRUE(f.FindAction(532)->isChecked());
    chord(Qt::Key_J);
    EXPECT_EQ(f.Modes().m_nControlMode, 0);
    EXPECT_TRUE(f.FindAction(535)->isChecked());
    f.Session().m_scan.m_pSelectedController = nullptr;
    chord(Qt::Key_U);
    EXPECT_EQ(f.Modes().m_nControlMode, 4);
    // A chord pressed in another non-zero mode leads back to 0 first: from 4, N gives 0, and only
    // a second N gives 16.
    chord(Qt::Key_N);
    EXPECT_EQ(f.Modes().m_nControlMode, 0);
    chord(Qt::Key_N);
    EXPECT_EQ(f.Modes().m_nControlMode, 16);
    chord(Qt::Key_J);  // from 16 back to 0
    EXPECT_EQ(f.Modes().m_nControlMode, 0);

    chord(Qt::Key_K);
    chord(Qt::Key_M);
    chord(Qt::Key_P);
    // All three chords were sent outside service mode, so a sum of zero means none of them set its
    // flag.
    EXPECT_EQ(f.Service().m_bServiceOptionsA + f.Service().m_bServiceOptionsB + f.Service().m_bTrafficDetail, 0);
    // The count is taken first because creation may already have shown the view; only the increase
    // of one matters.
    const int shows = f.PropertiesView().m_nShowCount;
    f.Service().Enter();
    chord(Qt::Key_K);
    EXPECT_EQ(f.Service().m_bServiceOptionsA, 1);
    EXPECT_EQ(f.PropertiesView().m_nShowCount, shows + 1);
    f.OnCmdMsg(32840);  // leaving service mode clears every flag, no prompt
    EXPECT_EQ(f.Service().m_bServiceMode + f.Service().m_bServiceOptionsA + f.Service().m_bServiceOptionsB + f.Service().m_bTrafficDetail, 0);

    // Without Alt the keys are ordinary.
    QKeyEvent plain(QEvent::KeyPress, Qt::Key_J, Qt::ControlModifier);
    QApplication::sendEvent(f.Canvas().GetWindow(), &plain);
    EXPECT_EQ(f.Modes().m_nControlMode, 0);
    // Ctrl+I draws the canvas again in full.
    f.Canvas().m_bRedrawPage = 0;
    QKeyEvent redraw(QEvent::KeyPress, Qt::Key_I, Qt::ControlModifier);
    QApplication::sendEvent(f.Canvas().GetWindow(), &redraw);
    // The flag was cleared just before, so the 1 can only come from the key.
    EXPECT_EQ(f.Canvas().m_bRedrawPage, 1);
}

TEST_F(FrameFixture, ThemeAndDockingOptionCommands)
{
    Create();
    CMainFrame& f = *frame;
    f.OnCmdMsg(2788);  // "Excel"
    EXPECT_EQ(f.Themes().m_nThemeCommand, 2788);
    EXPECT_EQ(f.Themes().GetPaneBorderStyle(), 5);
    EXPECT_EQ(f.Themes().GetCommandBarsTheme(), 1);
    f.OnCmdMsg(2771);  // "Default": thin border, command-bar theme 0
    EXPECT_EQ(f.Themes().GetPaneBorderStyle(), 0);
    EXPECT_EQ(f.Themes().GetCommandBarsTheme(), 0);
    EXPECT_EQ(f.Themes().GetTaskPanelTheme(), 0);
    EXPECT_EQ(f.PropertiesView().m_nPanelTheme, 0);
    f.OnCmdMsg(2790);
    EXPECT_EQ(f.Themes().m_nThemeCommand, 2790);
    // This command is kept in two places, as the current theme and as the Office 2007 style.
    EXPECT_EQ(f.Themes().m_nOffice2007Style, 2790);
    EXPECT_EQ(f.Themes().GetTaskPanelTheme(), 13);
    EXPECT_EQ(f.RxView().m_bReceivers, 1);
    EXPECT_EQ(f.TxView().m_bReceivers, 0);
    f.OnCmdMsg(2776);  // not a theme
    // An id that is not a theme leaves the current one as it was, 2790.
    EXPECT_EQ(f.Themes().m_nThemeCommand, 2790);
    f.UpdateAllCommandUI();
    EXPECT_TRUE(f.FindAction(2790)->isChecked());
    EXPECT_FALSE(f.FindAction(2791)->isChecked());

    EXPECT_EQ(f.PaneManager().m_nFloatingOpacity, 255);
    // The command is a toggle: floating panes go from opaque (255) to 200 and back on the second
    // use.
    f.OnCmdMsg(32812);
    EXPECT_EQ(f.PaneManager().m_nFloatingOpacity, 200);
    f.OnCmdMsg(32812);
    EXPECT_EQ(f.PaneManager().m_nFloatingOpacity, 255);

    EXPECT_EQ(CMainFrameTestPeer(f).m_bPanesFloatable, 0);
    for (int id = 130; id <= 137; ++id)
        EXPECT_FALSE(f.PaneManager().FindPane(id)->features() & QDockWidget::DockWidgetFloatable) << id;
    f.OnCmdMsg(32815);
    EXPECT_EQ(CMainFrameTestPeer(f).m_bPanesFloatable, 1);
    EXPECT_TRUE(f.PaneManager().FindPane(130)->features() & QDockWidget::DockWidgetFloatable);
    // Floating is switched off again before the layout load, so a floatable pane afterwards could
    // only be the work of the load.
    f.OnCmdMsg(32815);
    f.OnCmdMsg(338);  // a later layout load keeps panes not floatable
    EXPECT_FALSE(f.PaneManager().FindPane(130)->features() & QDockWidget::DockWidgetFloatable);

    f.OnCmdMsg(32839);
    EXPECT_TRUE(f.Layouts().IsRightToLeft());
    f.UpdateAllCommandUI();
    EXPECT_TRUE(f.FindAction(32839)->isChecked());
}

TEST_F(FrameFixture, ZoomStateAndSlider)
{
    Create();
    CMainFrame& f = *frame;
    const int repaints = f.Canvas().m_nRepaintCount;
    f.Zoom().SetZoom(100, 1);  // same value: the canvas is not touched
    EXPECT_EQ(f.Canvas().m_nRepaintCount, repaints);
    // The second argument decides whether the canvas follows. With 0 the stored zoom becomes 150
    // while the canvas stays at 100.
    f.Zoom().SetZoom(150, 0);  // only stored
    EXPECT_EQ(f.Zoom().m_nZoom, 150);
    EXPECT_EQ(f.Canvas().m_nZoom, 100);
    f.Zoom().m_bFitToWindow = 1;
    // The step starts from the stored zoom, not the canvas's: 150 + 10 = 160, where the canvas
    // value would have given 110. It also updates the canvas and ends fit-to-window.
    f.Zoom().OnZoomSlider(1, 0);
    EXPECT_EQ(f.Zoom().m_nZoom, 160);
    EXPECT_EQ(f.Canvas().m_nZoom, 160);
    EXPECT_EQ(f.Zoom().m_bFitToWindow, 0);
}

TEST_F(FrameFixture, CloseWithoutChangesClosesAndSavesLayout)
{
    Create();
    CMainFrame& f = *frame;
    ASSERT_TRUE(ShowAndSettle(f));
    EXPECT_TRUE(f.close());
    EXPECT_FALSE(f.isVisible());
    // The frame object still exists at this point, so the file was written by closing and not by
    // the destructor.
    EXPECT_TRUE(std::ifstream(File("EditorLayout.xml")).good());
}

TEST_F(FrameFixture, SavesItsLogAndLendsTheQueueToTheUpgradeDialogs)
{
    Create();
    // Creation has already logged messages; dropping them leaves exactly one line to compare with
    // the file.
    frame->Session().m_log.m_strLog.Empty();
    frame->Session().m_log.AppendLog(u"12:00:00    T >> \"Scan\"\r\n");
    ASSERT_TRUE(frame->Session().m_log.SaveLogToFile());
    std::ifstream in(File("status.txt"), std::ios::binary);
    // The extra parentheses round the first iterator keep this from being parsed as a function
    // declaration. The binary mode above keeps the \r\n pairs unchanged.
    const std::string saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(saved, "12:00:00    T >> \"Scan\"\r\n");
    // A successful save empties the log, so the next save does not write the same lines twice.
    EXPECT_TRUE(frame->Session().m_log.m_strLog.IsEmpty());

    // The upgrade sink is the frame's own queue and reply state.
    IpCommandRequest request;
    request.Address = u"10.1.1.20";
    request.Opcode = 39;
    ASSERT_TRUE(frame->Session().m_upgradeSink.QueueIpCommand(request));
    EXPECT_EQ(frame->Session().m_cmdQueue.GetQueuedCount(), 1);
    frame->Session().m_upgradeSink.SetUpgradeReplyCode(-1);
    EXPECT_EQ(frame->Session().m_cmdQueue.m_nReplyState.load(), -1);
}

TEST_F(FrameFixture, ExportNetScanWritesTheXmlReportIntoTheScansFolder)
{
    Create();
    ASSERT_TRUE(frame->OnCmdMsg(543));
    int reports = 0;
    std::error_code ec;
    // With an error code the iterator does not throw. If the folder is missing the loop runs zero
    // times and the count below fails the test.
    for (const auto& entry : std::filesystem::directory_iterator(File("Scans"), ec)) {
        const std::string name = entry.path().filename().string();
        // The length is checked before substr, since size() - 4 would wrap round on a shorter
        // name. "Scan 1.xml" has 10 characters, so substr(6) is ".xml" and it counts as one.
        reports += name.rfind("Scan ", 0) == 0 && name.size() > 4 && name.substr(name.size() - 4) == ".xml";
    }
    EXPECT_EQ(reports, 1);
}

TEST_F(FrameFixture, SystemFirmwareRunsTheMultiLoadingDialogAndScansOnlyAfterOk)
{
    Create();
    zvtest::ScriptedPrompts prompts;
    // The answer is registered before the command is sent, so that it is ready when the dialog
    // opens.
    prompts.AnswerDialog(IDD_MULTI_LOADING, IDCANCEL);
    ASSERT_TRUE(frame->OnCmdMsg(547));
    ASSERT_EQ(prompts.Prompts().size(), 1u);  // Cancel: no network dialog follows
    EXPECT_EQ(prompts.Prompts()[0].dialogId, IDD_MULTI_LOADING);
}

TEST_F(FrameFixture, ZoomFilterAndLinkCommands)
{
    Create();
    struct Step {
        int from;
        UINT command;
        int to;
    };
    // A step goes to a multiple of ten and does not simply add ten: 123 becomes 130, not 133. The
    // ends hold at 10 and 500, so a step from either limit outwards changes nothing.
    for (const Step& s : {Step{495, 267, 500}, Step{500, 267, 500}, Step{15, 268, 10}, Step{10, 268, 10},
                          Step{123, 267, 130}}) {
        frame->Zoom().SetZoom(s.from, 1);
        ASSERT_TRUE(frame->OnCmdMsg(s.command));
        EXPECT_EQ(frame->Zoom().m_nZoom, s.to) << s.from << " " << s.command;
    }
    frame->Zoom().SetFitToWindow(1, 1);
    frame->Zoom().SetZoom(250, 1);
    ASSERT_TRUE(frame->OnCmdMsg(265));  // Actual Size
    EXPECT_EQ(frame->Zoom().m_nZoom, 100);
    EXPECT_EQ(frame->Zoom().m_bFitToWindow, 0);

    const int filter = frame->Commands().m_nDeviceFilter;
    ASSERT_TRUE(frame->OnCmdMsg(608));
    // The command flips a single bit, so 0xFFFF would become 0xFFFD and a second use would restore
    // it.
    EXPECT_EQ(frame->Commands().m_nDeviceFilter, filter ^ 2);

    // Selecting the connected device shows every kind again.
    CSDevice connected;
    frame->Session().m_scan.m_pConnectedDevice = &connected;
    frame->Session().m_selection.SelectDevice(&connected, 0);
    EXPECT_EQ(frame->Commands().m_nDeviceFilter, 255);
    // The device is a local that dies before the frame, so the selection and the connected pointer
    // must both be cleared while it still exists.
    frame->Session().m_selection.SelectDevice(nullptr, 0);
    frame->Session().m_scan.m_pConnectedDevice = nullptr;

    // Web pages need the site setting: without it nothing opens and the log says why.
    ASSERT_TRUE(frame->OnCmdMsg(319));
    EXPECT_NE(frame->Session().m_log.m_strLog.Find(u"[Project] web_site"), -1);

    // I/O-link mode with only the three fixed switchers: unchecked, nothing changes.
    ASSERT_EQ(frame->Session().m_scan.m_arrSwitchers.size(), 3u);
    // The command still reports itself as handled, although it has nothing to switch.
    ASSERT_TRUE(frame->OnCmdMsg(250));
    EXPECT_FALSE(frame->Commands().IsIoLinkModeOn());
    EXPECT_EQ(frame->Session().m_scan.m_arrSwitchers.size(), 3u);
}
