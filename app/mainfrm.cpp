/*
 * Builds the application's main window from its parts, wires them to each other and takes it down
 * again. The constructor links the members and sets the program folders; OnCreate then makes the
 * canvas, actions, status bar, ribbon and panes, later stages using what earlier ones set up.
 * Commands run through the QAction objects in m_actions: a trigger goes to OnCmdMsg, which tries
 * the canvas and then the command table, and UpdateAllCommandUI writes the resulting state back to
 * the actions. Closing saves the settings in OnClose and the dock layout in OnDestroy, and the
 * destructor shuts links and transports before it deletes the devices. m_bFrameReady and
 * m_bDestroyed record how far the window has come.
 */
#include "app/mainfrm.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDockWidget>
#include <QEvent>
#include <QGuiApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QScreen>
#include <QStatusBar>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

#include <map>

#include "dialogs/aboutdlg.h"
#include "app/commandicons.h"
#include "app/focusframe.h"
#include "app/framecommands.h"
#include "app/frametextures.h"
#include "app/frameplatform.h"
#include "app/ribbonbar.h"
#include "app/splashscreenex.h"
#include "comm/commthread.h"
#include "common/addresshelpers.h"
#include "common/devicemodels.h"
#include "common/programfolders.h"
#include "device/csdevice.h"
#include "dialogs/confirmprompts.h"
#include "gui/deviceproject.h"
#include "gui/element.h"
#include "platform/files.h"
#include "platform/profile.h"
#include "platform/registry.h"
#include "shell/logtimestamp.h"
#include "shell/projectpath.h"
#include "shell/themes.h"

// OnCreate looks for a project path in this text; one found there wins over the path saved in the
// settings.
CString CommandLineText;

namespace {

QString Q(const CString& s) { return QString::fromStdString(s.ToUtf8()); }

// BuildPanesMenu and RetitlePanes walk the ids from FIRST_PANE to LAST_PANE one by one, so the
// pane ids have to stay a contiguous run with these two at its ends.
constexpr int FIRST_PANE = CMainFrame::ID_PANE_DEVICES;
constexpr int LAST_PANE = CMainFrame::ID_PANE_TOOL8;

// The ribbon: tabs of groups of command buttons (captions, looks and pictures
// of the commands are rows of the command table).
struct RibbonGroup {
    int id;
    const char* caption;
    // Command ids. CreateActions makes an action for each of them before the ribbon looks them up
    // with FindAction.
    std::vector<UINT> buttons;
};
struct RibbonTab {
    // SelectRibbonTab finds a tab by this id, while the ribbon bar itself is addressed by the
    // tab's position in the table.
    int id;
    const char* caption;
    std::vector<RibbonGroup> groups;
};

const std::vector<RibbonTab>& RibbonTabs()
{
    // Static storage matters here: the page fillers set in CreateRibbon keep references to these
    // tabs and run later, so a table rebuilt on each call would leave them dangling.
    static const std::vector<RibbonTab> tabs = {
        {201, "Scan",
         {{202, "Device / System Scan", {ID_NETWORK_SCAN, ID_USB_DEVICE, ID_CONNECT_BY_IP, ID_EXPORT_NET_SCAN}},
          {497, "Communications", {ID_STOP_CONTROL, ID_READ_STATUS}},
          {544, "Setup", {ID_QUICK_SETUP}}}},
        {548, "AVoIP System",
         {{244, "4K AVoIP Systems", {ID_BUILD_VIA_USB, ID_SYSTEM_EDITOR, ID_SYSTEM_FIRMWARE}},
          {242, "ZV AVoIP System File Management",
           {ID_BUILD_FROM_SCAN, ID_MANUAL_BUILD, ID_OPEN_SYSTEM_FILE, ID_COLLECT_SYSTEM_FILE, ID_SAVE_SYSTEM,
            ID_SAVE_SYSTEM_AS, ID_LOAD_TO_UNITS}}}},
        {540, "AVoIP UIs",
         {{530, "Specialized UIs", {ID_UI_MEDICAL_BUTTON, ID_UI_COURTROOM_BUTTON}},
          {534, "Standard", {ID_UI_DEFAULT_BUTTON}}}},
    };
    return tabs;
}

}  // namespace

// ---------------------------------------------------------------------------
// Construction and destruction

CMainFrame::CMainFrame()
    : QMainWindow(nullptr),
      m_messageTarget(this,
                      [this](UINT message, WPARAM wParam, LPARAM lParam) {
                          // The probe, when one is set, sees a message before the frame acts on
                          // it.
                          if (m_frameMessageProbe)
                              m_frameMessageProbe(message, wParam, lParam);
                          OnFrameMessage(message, wParam, lParam);
                      }),
      m_commReport(this, [this](const CString& entry) { m_session.m_log.AppendLog(entry); })
{
    // These are addresses of the frame's own members, so the panes may use the table no longer
    // than the frame lives. OnCreate hands it to the Devices, receiver and transmitter views.
    m_paneServices = {.commands = this,
                      .log = &m_session.m_log,
                      .panelTheme = &m_themes,
                      .designer = &m_designer,
                      .deviceOwner = this,
                      .session = &m_session,
                      .devicesView = &m_wndDevicesView,
                      .miscCommands = &m_commands,
                      .prompts = &m_deviceWindow,
                      .selectionHost = &m_scanHost,
                      .deviceGui = &m_controllerGui,
                      .canvasTool = &m_wndCanvas,
                      .library = this,
                      .systemFiles = &m_systemFiles,
                      .systemCommands = &m_systemCommands,
                      .propertiesView = &m_wndPropertiesView};
    // The link goes both ways: the log writes its entries to the status view, and the view knows
    // which log it shows.
    m_session.m_log.SetSink(&m_wndStatusView);
    m_wndStatusView.SetLog(&m_session.m_log);
    // The folders have to be set before the scan file and scan report objects take ScansFolder
    // from them further down.
    SetProgramFolders(frameplatform::ProgramFolder());
    ProgramFolders().ResFolder = frameplatform::ResourceFolder();  // res/ or the installed share folder
    InstallFrameTextureServices(m_cipher, frameplatform::SettingsFile());
    // Owned by the frame and deleted in the destructor. StampUserInput tests the pointer for null,
    // as events can arrive while no project record exists.
    m_pCsProject = new ControlSystemProject();
    m_pCsProject->m_pOwner = DeviceOwner();
    m_pCsProject->m_pGuiCanvas = &m_wndCanvas;
    m_designer.m_history.SetLimit(64);
    m_pCurLibrary = &m_libraries[0];
    m_tcpClient.SetFlag(1);
    m_deviceTcpClient.SetFlag(1);
    for (FirmwareRecord& r : m_firmware)
        r.ImageData.reset();
    for (bool& f : m_bFirmwareFromFile)
        f = false;
    // The switchers are made first and the globals brought in line with them afterwards;
    // DeleteDevices clears those globals again when the switchers go.
    m_session.m_scan.RecreateSwitchers(DeviceOwner(), 1);
    m_systemFiles.SyncSwitcherGlobals();
    m_session.m_scanFile.SetScansFolder(ProgramFolders().ScansFolder);
    m_session.m_scanReport.SetScansFolder(ProgramFolders().ScansFolder);
    m_vault.SetNotifyWindow(&m_messageTarget);
    m_systemFiles.LoadSwitchFiles();
    setObjectName(QStringLiteral("CMainFrame"));
    resize(FIRST_START_WIDTH, FIRST_START_HEIGHT);
}

CMainFrame::~CMainFrame()
{
    // A window that went through closeEvent has done this already; one that is destroyed without a
    // close event still gets its layout saved here.
    if (!m_bDestroyed)
        OnDestroy();
    // Taken off before the members are torn down, so that events raised by the teardown no longer
    // enter eventFilter. qApp is null when the application object went first.
    if (qApp)
        qApp->removeEventFilter(this);
    RemoveFrameTextureServices(m_cipher);
    // Nothing reaches a frame that is going: posts are dropped and the
    // transports' lines go to stderr until their threads are joined.
    m_commReport.Detach();
    m_messageTarget.Close();
    // Cleared only when this frame installed its device UI and that one is still current; another
    // object's registration is left alone.
    if (m_deviceUiInstalled && &DeviceUi() == &m_deviceUi)
        SetDeviceUi(nullptr);
    // The same care for the main window target: it is reset only while it still names this frame.
    if (platform::MainWindowTarget() == m_messageTarget.Handle())
        platform::SetMainWindowTarget(nullptr);
    m_session.m_audioLoopback.StopAudioLoopback();
    // For the GUI device and the selected device, only the link is closed and the pointer cleared.
    // The objects are not deleted through these pointers, unlike the connected device below.
    CloseDeviceLink(m_session.m_scan.m_pGuiDevice);
    m_session.m_scan.m_pGuiDevice = nullptr;
    CloseDeviceLink(m_session.m_scan.m_pSelectedDevice);
    m_session.m_scan.m_pSelectedDevice = nullptr;
    // This pointer owns its device, so the device must not be in one of the lists deleted further
    // down, or it would be deleted twice.
    if (m_session.m_scan.m_pConnectedDevice) {
        m_session.m_scan.m_pConnectedDevice->Link().CloseConnection();
        delete m_session.m_scan.m_pConnectedDevice;
        m_session.m_scan.m_pConnectedDevice = nullptr;
    }
    m_tcpClient.Disconnect();
    m_udpScanPort.Close();
    m_avoipCmdPort.Close();
    m_controllerGui.EndPreviewMode();
    // The pane's panels let go of their device before the devices go: a
    // panel whose edit loses the focus as it hides still reads its device.
    m_wndPropertiesView.GetHost().ShowProperties(0, nullptr);
    // These lists own their devices. A device may stand in one of them only, and once, because
    // DeleteDevices deletes each entry without looking for duplicates.
    for (std::vector<CSDevice*>* list :
         {&m_session.m_scan.m_arrDiscovered, &m_session.m_scan.m_arrEncoders, &m_session.m_scan.m_arrDecoders, &m_session.m_scan.m_arrProducts, &m_arrSpareDevices, &m_session.m_scan.m_arrSwitchers})
        DeleteDevices(*list);
    m_designer.m_clipboard.Reset();
    delete m_pCsProject;
    m_pCsProject = nullptr;
    m_session.m_previewCaptures.StopPreviewCaptures();
}

void CMainFrame::DeleteDevices(std::vector<CSDevice*>& list)
{
    // A switcher global that points at the device is set to null before the delete, so code that
    // tests the global does not follow a dangling pointer.
    for (CSDevice* d : list) {
        if (d == g_pSwitcherGeneric)
            g_pSwitcherGeneric = nullptr;
        else if (d == g_pSwitcherNX470)
            g_pSwitcherNX470 = nullptr;
        else if (d == g_pSwitcherNX5700)
            g_pSwitcherNX5700 = nullptr;
        delete d;
    }
    // The emptied list can be filled again; no deleted pointers stay behind in it.
    list.clear();
}

void CMainFrame::CloseDeviceLink(CSDevice* device)
{
    // Null is accepted, so callers can pass a device pointer without testing it.
    if (device)
        device->Link().CloseConnection();
}

// ---------------------------------------------------------------------------
// Creation

void CMainFrame::Trace(const char* text)
{
    // Failures go into the same list as the creation steps, marked by the prefix, so the list
    // shows after which stage the start stopped.
    m_creationSteps.push_back(CString(u"trace:") + CString(text));
    fputs(text, stderr);
}

QString CMainFrame::LoadQString(UINT id) const { return Q(frameplatform::LoadString(id)); }

CString CMainFrame::SettingsFile() const { return frameplatform::SettingsFile(); }

void CMainFrame::SetSplashStatus(const QString& text)
{
    // Does nothing until OnCreate has made the splash screen, so progress texts can be set from
    // code that runs earlier.
    if (m_pSplash)
        m_pSplash->SetStatusText(text);
}

CCanvasRoles CMainFrame::CanvasRoles()
{
    return {.pFrame = this,
            .pWindow = &m_deviceWindow,
            .pZoom = &m_zoom,
            .pLog = &m_session.m_log,
            .pPreviews = &m_session.m_previewCaptures,
            .pDesigner = &m_designer,
            .pTextureCache = m_deviceWindow.GetTextureCache()};
}

// Returns 0 when the window is complete and -1 as soon as a stage fails. Nothing is undone here on
// failure: the destructor cleans up whatever exists by then. m_failAt makes a chosen stage fail as
// if its creation had, and each Step call marks a stage that was reached.
int CMainFrame::OnCreate()
{
    Step("base");
    // The canvas view fills the client area.
    if (m_failAt == FailAt::View || !m_wndCanvas.Create(this, CChildView::FIRST_PANE_ID)) {
        Trace("Failed to create view window\n");
        return -1;
    }
    setCentralWidget(m_wndCanvas.GetWindow());
    m_wndCanvas.SetOwner(CanvasRoles());
    Step("view");

    CString preferredIp;
    // Must run before ChooseLocalAdapter, which needs the address of the last run that comes back
    // in preferredIp.
    ReadProjectSettings(preferredIp);
    m_session.m_firmwareFiles.ReadSettings(SettingsFile());
    Step("settings.project");

    m_wndCanvas.StartRefreshTimer(60);
    Step("refresh timer");

    // The message targets are connected before the packet sender is set and before the scan file
    // is loaded, so what those stages post finds the frame.
    BindNotifyTargets();
    Step("notify");

    // Decides m_strScannedNetwork. The scan file's name and the packet sender below are both
    // derived from it, so neither can move above this call.
    ChooseLocalAdapter(preferredIp);
    // The last scan's file is read and parsed while the panes are made.
    m_session.m_scanFile.PrefetchScanFile(ScanFileNameFor(m_session.m_scan.m_strScannedNetwork));
    Step("adapter");

    // The port travels as decimal text; SetPacketSender takes it together with the network and
    // returns the prefix the network scan works with.
    m_strCmdPort = CString::Formatted(u"%d", static_cast<int>(iptv::REPLY_PORT));
    m_session.m_netScan.SetNetworkPrefix(
        m_session.m_cmdQueue.SetPacketSender(m_session.m_scan.m_strScannedNetwork, m_strCmdPort));
    Step("packet");

    m_pSplash = new CSplashScreenEx();
    if (m_pSplash->Create(this, QString(), 0, 15)) {
        m_pSplash->LoadBitmapResource(150, 255, 0, 255);
        m_pSplash->SetTitleFont(QStringLiteral("Verdana"), 176, 1);
        // QRect built from two points includes both corners: from (360, 58) to (750, 94) the title
        // area is 391 wide and 37 high.
        m_pSplash->SetTitleRect(QRect(QPoint(360, 58), QPoint(750, 94)));
        m_pSplash->SetTitleColor(QColor(0x00, 0x40, 0x6D));
        m_pSplash->SetTitleFormat(37);
        m_pSplash->SetStatusFont(QStringLiteral("Verdana"), 160, 0);
        m_pSplash->SetStatusRect(QRect(QPoint(70, 150), QPoint(732, 210)));
        m_pSplash->SetStatusColor(Qt::white);
        m_pSplash->SetStatusFormat(37);
        m_pSplash->Show();
        m_pSplash->SetStatusText(QStringLiteral("Initilizing..."));
    }
    Step("splash");

    // The status bar and the ribbon look their actions up with FindAction, which returns null for
    // an id that has not been made, so the actions come first.
    CreateActions();
    if (m_failAt == FailAt::StatusBar || !CreateStatusBar()) {
        Trace("Failed to create status bar\n");
        return -1;
    }
    Step("status bar");
    if (m_failAt == FailAt::CommandBars)
        return -1;
    m_themes.SetCommandBarsTheme(6);
    Step("command bars");
    // The tests short-circuit: AfterRibbonCreated runs only once CreateRibbon has succeeded, and
    // either one returning false ends the start.
    if (m_failAt == FailAt::Ribbon || !CreateRibbon() || !AfterRibbonCreated()) {
        Trace("Failed to create ribbon\n");
        return -1;
    }
    m_layouts.LoadCommandBarsState();
    Step("ribbon");
    // The filter sits on the application, not on the frame, so it also gets the events of dialogs,
    // menus and floating panes; StampUserInput relies on that.
    qApp->installEventFilter(this);  // the frame's key handling sees every key first
    new CFocusFrame(this);            // the focus of the controls whose style shows none

    m_paneManager.InstallManager(this);
    m_paneManager.SetTheme(2);
    m_paneManager.m_bStickyFrames = true;
    m_paneManager.m_nMargin = 2;
    m_paneManager.SetSideDocking(true);
    m_paneManager.m_nManagerOptions = 15;
    // The panes have to exist before a layout can place them.
    CreatePanes();
    m_paneManager.ApplyLayout(DefaultDockLayout());
    // Captured before the docking settings and the saved layout are read, so m_pLayout holds the
    // built-in arrangement and not the user's.
    m_layouts.m_pLayout = std::make_unique<DockLayout>(m_paneManager.CaptureLayout());
    SetSplashStatus(QStringLiteral("Creating Layout..."));
    m_bLayoutFlag = 1;
    Step("panes");

    // From here to ApplyHeldPaneBorders, theme changes do not touch the pane borders one by one.
    // Docking settings can change the theme once more in between.
    m_bPaneViewsHeld = true;
    m_themes.HoldPaneBorders();
    m_themes.OnThemeCommand(Themes::THEME_OFFICE2007);
    // Sets the recorded command without running it. WriteSettings saves this field as the theme.
    m_themes.m_nThemeCommand = Themes::THEME_OFFICE2007_SILVER;
    m_layouts.ReadDockingSettings();
    Step("settings.docking");

    RetitlePanes(true);
    // The shown panes' views are made and given their border and services
    // once, in the theme the start ended with.
    m_themes.ApplyHeldPaneBorders();
    Step("views");

    // Loads what OnDestroy saved under the same file name and key at the end of the last run. It
    // comes after the default layout, so a stored arrangement replaces that one.
    m_layouts.LoadLayout(m_layouts.LayoutFile(u"EditorLayout.xml"), u"ZVToolLayout");
    Step("layout");

    ReadWindowPosition();
    const CString ini = SettingsFile();
    // The flag is read here and shown as the check mark of the Read Status command; WriteSettings
    // stores it back under the same key.
    m_session.m_waits.m_nStatusReadFlag = frameplatform::ProfileInt(u"Project", u"statusreadflag", 0, ini);
    m_nStatusReadPopup = frameplatform::ProfileInt(u"Project", u"statusreadpopup", 0, ini);
    if (QAction* a = FindAction(ID_READ_STATUS))
        a->setChecked(m_session.m_waits.m_nStatusReadFlag == 1);

    // The project path is chosen in three steps: NewProject.zsp is used when no path is saved, a
    // saved path replaces it, and a path on the command line replaces both.
    const CString newProject = ProgramFolders().ProjectFolder + u"NewProject.zsp";
    m_strNewModulePath = ProgramFolders().ProjectFolder + u"NewModule.mod";
    // A path: its bytes come back as they were written, UTF-8 or not.
    if (!platform::ReadProfilePathKey(u"Project", u"project", m_strProjectPath, ini))
        m_strProjectPath = newProject;
    // The cut to 255 characters applies to the saved or default path; a path from the command line
    // is assigned afterwards and keeps its full length.
    m_strProjectPath = m_strProjectPath.Left(255);
    const CString fromCommandLine = ProjectPathFromCommandLine(CommandLineText);
    if (!fromCommandLine.IsEmpty())
        m_strProjectPath = fromCommandLine;
    SetProjectFolders(m_strProjectPath);
    Step("project");

    m_nWindowFlags = frameplatform::ProfileInt(u"Window", u"flags", 0, ini);
    // Clears just the minimised and maximised bits, so the window starts in its normal geometry
    // while other state bits stay as they are.
    setWindowState(windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
    m_deviceWindow.UpdateTitle(0);
    setWindowIcon(ShellIcons::AppIcon());
    Step("title");

    SetSplashStatus(QStringLiteral("Checking Previous Scan..."));
    m_wndDevicesView.SetServices(&m_paneServices);
    // Set before SetServices, so the view knows that it lists receivers by the time it gets its
    // services.
    m_wndRxView.m_bReceivers = 1;
    m_wndRxView.SetServices(&m_paneServices);
    m_wndTxView.SetServices(&m_paneServices);
    // From here on OnClose and OnDestroy save settings and layout. A start that failed earlier
    // leaves this at 0 and so does not overwrite the stored values with half-read ones.
    m_bFrameReady = 1;
    Step("ready");

    // In a special control mode the status read flag is forced to 1 for the scan file load alone.
    // The saved value is put back afterwards, or WriteSettings would store the forced 1 as the
    // user's choice.
    const int savedFlag = m_session.m_waits.m_nStatusReadFlag;
    if (ControlModes::IsSpecial(m_modes.m_nControlMode))
        m_session.m_waits.m_nStatusReadFlag = 1;
    // A scan file that is read opens the IP System of the last run again as
    // it makes the scan state anew; without one it is opened here.
    // The scanned switcher's GUI is set up after the first paint, in turns.
    m_scanHost.BuildGuiInTurns(true);
    const bool scanFileRead = m_session.LoadScanFile(ScanFileNameFor(m_session.m_scan.m_strScannedNetwork));
    // Turned off right after the load, so GUIs built later are made in one go again.
    m_scanHost.BuildGuiInTurns(false);
    if (!scanFileRead)
        m_systemCommands.ReopenSystem();
    m_session.m_waits.m_nStatusReadFlag = savedFlag;
    Step("scan file");

    // Modes below 1 need nothing applied; only the three UI buttons are set so that Default shows
    // as chosen. For higher modes a controller GUI is opened first when no switcher is selected,
    // and then the mode is applied.
    if (m_modes.m_nControlMode < 1) {
        if (QAction* a = FindAction(ID_UI_MEDICAL_BUTTON))
            a->setChecked(false);
        if (QAction* a = FindAction(ID_UI_COURTROOM_BUTTON))
            a->setChecked(false);
        if (QAction* a = FindAction(ID_UI_DEFAULT_BUTTON))
            a->setChecked(true);
    } else {
        if (!m_modes.IsSwitcherSelected())
            m_controllerGui.OpenFirstControllerGui();
        m_modes.ApplyControlMode();
    }
    Step("control mode");

    m_commands.OnStartupPlaceholder();
    if (m_pSplash)
        m_pSplash->Hide();
    UpdateAllCommandUI();
    // Runs on the first turn of the event loop, after the caller has had the chance to show the
    // window. If it is still hidden by then, the held pane views are made here instead of waiting
    // for a show.
    QTimer::singleShot(0, this, [this] {
        if (!isVisible())
            MakeHeldPaneViews();
    });
    return 0;
}

void CMainFrame::ReadProjectSettings(CString& preferredIp)
{
    const CString ini = SettingsFile();
    // Without a saved address the all-zero default comes back. ChooseLocalAdapter then finds no
    // adapter to match and stays with the first one.
    preferredIp = FormatIp3Digit(frameplatform::ProfileString(u"Project", u"last_ip", u"0.0.0.0", ini).Left(256));
    const CString addIp = frameplatform::ProfileString(u"Project", u"add_ip", u"", ini);
    // An empty value is passed on as it is, so that "no additional network" is not turned into a
    // formatted address.
    m_session.m_netScan.SetAdditionalNetwork(addIp.IsEmpty() ? addIp : FormatIp3Digit(addIp));
    m_configTool.m_strLastConfigFile = frameplatform::ProfileString(u"Project", u"last_config_file", u"", ini);
    // The present value is the default, so a missing key leaves the member as it was.
    m_configTool.m_strLastSwEditFile =
        frameplatform::ProfileString(u"Project", u"last_sw_edit_file", m_configTool.m_strLastSwEditFile, ini);
    m_wndIpSystemView.m_strSystemName = frameplatform::ProfileString(u"Project", u"ip_system", u"", ini);
    // The default of -1 stands for a missing key. The members are assigned only from values of 0
    // and up, so their initial values survive a first start.
    const int spec = frameplatform::ProfileInt(u"Project", u"spec_control", -1, ini);
    const int preview = frameplatform::ProfileInt(u"Project", u"mms_preview", -1, ini);
    const int detail = frameplatform::ProfileInt(u"Project", u"mms_detail", -1, ini);
    if (spec >= 0)
        m_modes.m_nControlMode = spec;
    if (preview >= 0)
        m_nMmsPreview = preview;
    if (detail >= 0)
        m_nMmsDetail = detail;
}

void CMainFrame::ChooseLocalAdapter(const CString& preferredIp)
{
    m_session.m_scan.m_localAdapters.clear();
    // With no adapters the scanned network keeps the value it had.
    if (!m_scanHost.ListLocalAdapters(m_session.m_scan.m_localAdapters) || m_arrAdapters.empty())
        return;
    // The first adapter is the fallback and the preferred address replaces it when found. With
    // adapters A, B and C and B preferred, A is set first and the loop then changes it to B; if B
    // is unplugged, A stays.
    m_session.m_scan.m_strScannedNetwork = FormatIp3Digit(m_arrAdapters.front()->IpAddress);
    for (const auto& a : m_arrAdapters) {
        if (IsSameIp(a->IpAddress, preferredIp)) {
            m_session.m_scan.m_strScannedNetwork = FormatIp3Digit(a->IpAddress);
            break;
        }
    }
}

namespace {

// What the serial watch threads post to: it lives as long as the process and
// forwards to the main window while one is set, so a watch thread never holds
// a pointer into a frame that is gone.
class MainWindowForwarder : public platform::MessageTarget {
public:
    bool PostMessage(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        return platform::PostToMainWindow(message, wParam, lParam);
    }
};

platform::MessageTarget* MainWindowForwarderTarget()
{
    static auto* forwarder = new MainWindowForwarder();  // never destroyed: threads may post at exit
    return forwarder;
}

}  // namespace

void CMainFrame::BindNotifyTargets()
{
    // SetDeviceUi hands back the UI that was installed before. If there was one it is put back at
    // once, so the first to install keeps its place, and m_deviceUiInstalled stays false so that
    // the destructor leaves it alone.
    if (CDeviceUi* previous = SetDeviceUi(&m_deviceUi))
        SetDeviceUi(previous);
    else
        m_deviceUiInstalled = true;
    // Set before the serial watch threads get their forwarder, since the forwarder passes messages
    // to this target and has nowhere to send them without one.
    platform::SetMainWindowTarget(m_messageTarget.Handle());
    CCommThread::SetNotifyWindow(MainWindowForwarderTarget());
    m_avoipCmdPort.SetNotifyWindow(&m_messageTarget);
    m_udpScanPort.SetNotifyWindow(&m_messageTarget);
    m_tcpClient.SetNotifyWindow(&m_messageTarget);
    m_deviceTcpClient.SetNotifyWindow(&m_messageTarget);
    m_tftpFirmware.SetNotifyWindow(&m_messageTarget);
    // The 16 preview sessions share one message target, so each carries its own index to be told
    // apart by. PreviewInput starts at -1, which is no valid index.
    for (int i = 0; i < 16; ++i) {
        m_tftpPreview[i].SetNotifyWindow(&m_messageTarget);
        m_tftpPreview[i].SessionIndex = i;
        m_tftpPreview[i].PreviewInput = -1;
    }
    m_commReport.Install();
}

void CMainFrame::ReadWindowPosition()
{
    const CString ini = SettingsFile();
    const int left = frameplatform::ProfileInt(u"Window", u"left", -1, ini);
    const int right = frameplatform::ProfileInt(u"Window", u"right", -1, ini);
    const int top = frameplatform::ProfileInt(u"Window", u"top", -1, ini);
    const int bottom = frameplatform::ProfileInt(u"Window", u"bottom", -1, ini);
    // -1 stands for a missing key. One missing edge is enough to drop the saved position and place
    // the window as on a first start.
    if (left == -1 || right == -1 || top == -1 || bottom == -1) {
        PlaceFirstStart();
        m_framePlacement = FramePlacement::FirstStart;
        // Read back from the widget, not copied from the request; FitFrameToScreen compares
        // against it to see whether the window has been moved or resized since.
        m_rectPlaced = geometry();
        return;
    }
    // The keys hold the client area (see WriteSettings), set as such: a frame
    // position read back as a client position moves the window by its title
    // bar at every start.
    QRect area(left, top, std::max(right - left, 1), std::max(bottom - top, 1));
    // The screen under the window's centre counts. If that point lies on no screen, as when a
    // monitor was removed, the primary screen takes its place.
    const QScreen* screen = QGuiApplication::screenAt(area.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen) {
        // Keep the title bar where it can be reached.
        const QRect avail = screen->availableGeometry();
        // At least 100 pixels of the width stay on the screen. On a free area from 0 to 1919 a
        // window 1280 wide may have its left edge between -1180 and 1819; at -1180 it covers -1180
        // to 99.
        const int minLeft = avail.left() - area.width() + 100, maxLeft = avail.right() - 100;
        // The top edge may go down to 40 pixels above the lower edge of the free area. The min and
        // max around the bounds keep low and high in order on a very small screen, as std::clamp
        // is undefined when they are swapped.
        const int maxTop = avail.bottom() - 40;
        area.moveTo(std::clamp(area.left(), std::min(minLeft, maxLeft), std::max(minLeft, maxLeft)),
                    std::clamp(area.top(), avail.top(), std::max(avail.top(), maxTop)));
    }
    setGeometry(area);
    m_framePlacement = FramePlacement::Restored;
    m_rectPlaced = geometry();
}

// Can run twice: from ReadWindowPosition, when the frame's margins may still be unknown and count
// as zero, and from FitFrameToScreen with the margins as they are then.
void CMainFrame::PlaceFirstStart()
{
    // Without a saved position the window takes its first-start size, shrunk
    // to the screen's free area (panels excluded) and centred in it: a
    // 1366x768 screen must show the right and bottom edges too.
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect avail = screen->availableGeometry();
    // The frame (title bar and borders) goes on the screen too, once it is known.
    const QMargins frame = WindowFrame();
    const QSize decoration = QSize(0, 0).grownBy(frame);
    // The limit is the free area less the frame. With 728 pixels of free height and 31 of title
    // bar and border, the client area gets at most 697. The outer max keeps the size at 1 or more.
    const QSize fit(std::max(std::min(FIRST_START_WIDTH, avail.width() - decoration.width()), 1),
                    std::max(std::min(FIRST_START_HEIGHT, avail.height() - decoration.height()), 1));
    QRect outer(QPoint(0, 0), fit.grownBy(frame));
    outer.moveCenter(avail.center());
    // Centring an outer rectangle larger than the free area would push its top left corner
    // outside; this brings the corner back, so the title bar stays visible and the excess goes off
    // at the right and bottom.
    outer.moveTo(std::max(outer.left(), avail.left()), std::max(outer.top(), avail.top()));
    // setGeometry takes the client area, so the frame added for centring is taken off again.
    setGeometry(outer.marginsRemoved(frame));
}

QMargins CMainFrame::WindowFrame() const
{
    // The platform window's frame, read anew from the window manager after
    // each change; the widget's own copy can stay from before the frame came.
    const QWindow* window = windowHandle();
    // Before the platform window is created there is no frame to measure, and callers go on as if
    // it had none.
    if (!window)
        return {};
    const QMargins m = window->frameMargins();
    // Measured against a window manager's frame window not sized yet, a side comes out negative.
    if (m.left() < 0 || m.top() < 0 || m.right() < 0 || m.bottom() < 0)
        return {};
    return m;
}

void CMainFrame::FitFrameToScreen()
{
    const FramePlacement placement = m_framePlacement;
    // Set before the window is moved, so code that looks at the state while setGeometry runs
    // already finds the placement finished.
    m_framePlacement = FramePlacement::Done;
    // A geometry that differs from the placed one means that the user or the window manager has
    // changed it since; that position is kept.
    if (geometry() != m_rectPlaced)
        return;
    if (placement == FramePlacement::FirstStart) {
        PlaceFirstStart();
        return;
    }
    const QScreen* screen = QGuiApplication::screenAt(geometry().center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    // With the client area at 0 and a title bar of 30, the title begins at -30; on a free area
    // starting at 0 the window moves down by 30 and keeps its size.
    const int titleTop = geometry().top() - WindowFrame().top();
    if (screen && titleTop < screen->availableGeometry().top())
        setGeometry(geometry().translated(0, screen->availableGeometry().top() - titleTop));
}

void CMainFrame::WriteSettings()
{
    const CString ini = SettingsFile();
    // Gathered and written in one step: the file is read and replaced once.
    platform::ProfileBatch batch(ini);
    auto text = [&](const char16_t* section, const char16_t* key, const CString& value) {
        batch.Write(section, key, value);
    };
    auto number = [&](const char16_t* section, const char16_t* key, int value) {
        text(section, key, CString::Formatted(u"%d", value));
    };
    // The client area of the normal (not maximised) window, without the frame.
    const QRect area = isMaximized() || isMinimized() || isFullScreen() ? normalGeometry() : geometry();
    number(u"Window", u"left", area.left());
    // Written as left plus width, because QRect::right() is one less. A window at 100 and 800 wide
    // stores 900, and ReadWindowPosition gets 900 - 100 = 800 back; with right() it would lose a
    // pixel at each run.
    number(u"Window", u"right", area.left() + area.width());
    number(u"Window", u"top", area.top());
    number(u"Window", u"bottom", area.top() + area.height());
    number(u"Project", u"statusreadflag", m_session.m_waits.m_nStatusReadFlag);
    number(u"Project", u"statusreadpopup", m_nStatusReadPopup);
    text(u"Project", u"project", m_strProjectPath);
    number(u"Project", u"user_filtr", m_nUserFilter);
    text(u"Project", u"version", CString(VERSION_TEXT));
    // Comes back as preferredIp at the next start, where ChooseLocalAdapter looks for an adapter
    // with this address.
    text(u"Project", u"last_ip", m_session.m_scan.m_strScannedNetwork);
    text(u"Project", u"add_ip", m_session.m_netScan.GetAdditionalNetwork());
    text(u"Project", u"last_config_file", m_configTool.m_strLastConfigFile);
    text(u"Project", u"last_sw_edit_file", m_configTool.m_strLastSwEditFile);
    // The IP System on show, opened again at the next start.
    text(u"Project", u"ip_system", m_session.m_scan.GetSwitcher(3) ? m_wndIpSystemView.m_strSystemName : CString());
    number(u"Project", u"spec_control", m_modes.m_nControlMode);
    number(u"Project", u"mms_preview", m_nMmsPreview);
    number(u"Project", u"mms_detail", m_nMmsDetail);
    // 1 is normal, 2 minimised and 3 maximised.
    const int state = isMinimized() ? 2 : (isMaximized() ? 3 : 1);
    number(u"Window", u"state", state);
    number(u"Window", u"flags", m_nWindowFlags);
    number(u"Docking", u"side", m_paneManager.m_bSideDocking ? 1 : 0);
    number(u"Docking", u"opacity", m_paneManager.m_nFloatingOpacity);
    number(u"Docking", u"ShowWhileDragging", m_paneManager.m_bShowContentsWhileDragging ? 1 : 0);
    number(u"Docking", u"sticky", m_paneManager.m_bStickyFrames ? 1 : 0);
    number(u"Docking", u"float", m_bPanesFloatable ? 1 : 0);
    number(u"Docking", u"alpha", m_paneManager.m_bAlphaContext ? 1 : 0);
    // Despite its name the key holds 1 for a right-to-left layout. Settings already written use
    // this sense, so it has to stay.
    number(u"Docking", u"lefttoright", m_layouts.IsRightToLeft() ? 1 : 0);
    number(u"Docking", u"theme", m_themes.m_nThemeCommand);
    // A failed write is reported in the log and does not stop the window from closing.
    if (!batch.Commit())
        m_session.m_log.AppendLog(u"\r\nError: settings file \"" + ini + u"\" could not be written.");
}

// ---------------------------------------------------------------------------
// Command bars, ribbon and status bar

QAction* CMainFrame::MakeAction(UINT id)
{
    // One action per id: a second call returns the existing one, so menus, ribbon and shortcuts
    // share its enabled state and check mark, and callers may ask for an id more than once.
    auto it = m_actions.find(id);
    if (it != m_actions.end())
        return it->second;
    const FrameCommand* row = FindCommand(id);
    const QString caption = row && row->caption ? QString::fromLatin1(row->caption) : QString();
    const CommandLook look = row ? row->look : CommandLook::Plain;
    // A TipOnly command shows no text; its caption becomes the tool tip instead. Every look other
    // than Plain makes the action checkable.
    auto* a = new QAction(look == CommandLook::TipOnly ? QString() : caption, this);
    a->setData(static_cast<int>(id));
    a->setObjectName(QStringLiteral("ID%1").arg(id));
    a->setCheckable(look != CommandLook::Plain);
    if (look == CommandLook::TipOnly)
        a->setToolTip(caption);
    // A command without a row or without an implementation stays visible but disabled, and this
    // tip replaces the caption tip set above. OnUpdateCmdUI keeps it disabled on later updates.
    if (!row || !row->IsBuilt()) {
        a->setToolTip(QString::fromLatin1(NOT_BUILT_TIP));
        a->setEnabled(false);
    }
    // The tip a disabled command's reason is added to.
    a->setProperty("zvTip", a->toolTip());
    if (row && row->keys) {
        // Adding the action to the frame makes its shortcuts work even when it is in no menu or on
        // no ribbon page.
        a->setShortcuts(QKeySequence::listFromString(QString::fromLatin1(row->keys)));
        addAction(a);
    }
    // Qt has toggled a checkable action before this signal arrives: a click on an unchecked one
    // comes with checked true, and setting false undoes it. The command then changes the frame's
    // state, and the update afterwards sets the mark that fits it.
    connect(a, &QAction::triggered, this, [this, a, id](bool checked) {
        // Check marks show the frame's state: the click itself does not toggle them.
        if (a->isCheckable())
            a->setChecked(!checked);
        OnCmdMsg(id);
        UpdateAllCommandUI();
    });
    m_actions[id] = a;
    return a;
}

QAction* CMainFrame::FindAction(UINT id) const
{
    // Null means that no action was made for this id.
    auto it = m_actions.find(id);
    return it == m_actions.end() ? nullptr : it->second;
}

void CMainFrame::CreateActions()
{
    for (const RibbonTab& tab : RibbonTabs())
        for (const RibbonGroup& group : tab.groups)
            for (UINT id : group.buttons)
                MakeAction(id);
    for (UINT id : {ID_APP_ABOUT, ID_APP_EXIT, ID_STATUS_STORE_LAYOUT})
        MakeAction(id);
    // Nine ids, from the default layout to that id plus 8. CreateStatusBar walks the same range,
    // so the two have to be changed together.
    for (UINT id = ID_STATUS_DEFAULT_LAYOUT; id <= ID_STATUS_DEFAULT_LAYOUT + 8; ++id)
        MakeAction(id);
    // Commands reached by their keys alone.
    for (const FrameCommand& row : CommandTable())
        if (row.keys)
            MakeAction(row.id);
    // Enabled states follow the frame between commands too (selection, found units, queued traffic).
    auto* idle = new QTimer(this);
    // Runs four times a second while the window is visible, so the update functions in the command
    // table should stay cheap and free of side effects.
    connect(idle, &QTimer::timeout, this, [this] {
        if (!m_bDestroyed && isVisible())
            UpdateAllCommandUI();
    });
    idle->start(250);
}

bool CMainFrame::CreateStatusBar()
{
    // Ids missing from CreateActions would enter this map as null pointers.
    std::map<int, QAction*> actions;
    for (int id = ID_STATUS_DEFAULT_LAYOUT; id <= static_cast<int>(ID_STATUS_DEFAULT_LAYOUT) + 8; ++id)
        actions[id] = FindAction(id);
    actions[ID_STATUS_STORE_LAYOUT] = FindAction(ID_STATUS_STORE_LAYOUT);
    return m_wndStatusBar.Create(this, actions);
}

QMenu* CMainFrame::BuildOptionsMenu()
{
    auto* menu = new QMenu(QStringLiteral("Options"), this);
    menu->setObjectName(QStringLiteral("Menu455"));
    // Qt menus do not show tool tips by default; without this the reason why a command is disabled
    // would not appear.
    menu->setToolTipsVisible(true);
    menu->addAction(MakeAction(ID_STANDARD_MODE));
    menu->addAction(MakeAction(ID_END_USER_MODE));
    menu->addAction(MakeAction(ID_COURT_MODE));
    // The action is made without a menu entry, so FindAction and the updates know it although the
    // menu does not list it.
    MakeAction(ID_SPECIAL_MODE);
    menu->addSeparator();
    menu->addAction(MakeAction(ID_SERVICE_MODE));
    menu->addSeparator();
    QMenu* styles = menu->addMenu(QStringLiteral("Other Styles"));
    // Ids in this range may have gaps, which are skipped. A theme without a caption still gets its
    // action but no menu entry.
    for (int id = Themes::FIRST_THEME_COMMAND; id < Themes::FIRST_OFFICE2007_STYLE; ++id) {
        const Themes::ThemeCommand* t = Themes::Find(id);
        if (!t)
            continue;
        QAction* a = MakeAction(id);
        if (t->caption) {
            a->setText(QString::fromLatin1(t->caption));
            styles->addAction(a);
        }
    }
    QMenu* office = menu->addMenu(QStringLiteral("Office 2007 Style"));
    // Here every id needs a theme with a caption, as the result of Find is used without a test.
    for (int id = Themes::FIRST_OFFICE2007_STYLE; id <= Themes::LAST_THEME_COMMAND; ++id) {
        QAction* a = MakeAction(id);
        a->setText(QString::fromLatin1(Themes::Find(id)->caption));
        office->addAction(a);
    }
    QMenu* docking = menu->addMenu(QStringLiteral("Docking Context"));
    for (UINT id : {ID_ALPHA_CONTEXT, ID_DOCKING_STICKERS, ID_SIDE_DOCKING, ID_ENABLE_FLOATING, ID_SHOW_WHILE_DRAGGING})
        docking->addAction(MakeAction(id));
    menu->addAction(MakeAction(ID_RIGHT_TO_LEFT));
    // Commands of the menu resource without an entry of their own.
    for (UINT id : {ID_STICKY_FRAMES, ID_FLOATING_OPACITY, ID_NO_CLOSE_BUTTON, ID_NO_AUTOHIDE_BUTTON, ID_MENU_BUTTON,
                    ID_PANE_OPTION_A, ID_PANE_OPTION_A + 1, ID_PANE_OPTION_A + 2, ID_PANE_OPTION_D, ID_PANE_DRAWING_FLAG,
                    ID_PANE_STYLE_0, ID_PANE_STYLE_0 + 1, ID_PANE_STYLE_0 + 2, ID_PANE_STYLE_0 + 3, ID_TOGGLE_32807,
                    ID_TOGGLE_32808, ID_PANE_SIZE_LIMITS, ID_LAYOUT_FLAG})
        MakeAction(id);
    for (UINT id = ID_STORE_LAYOUT; id <= ID_FIRST_PROJECT_LAYOUT + 7; ++id)
        MakeAction(id);
    MakeAction(ID_EXIT_APPLICATION);
    // Brings marks and enabled states up to date just before the menu opens, without waiting for
    // the idle timer.
    connect(menu, &QMenu::aboutToShow, this, &CMainFrame::UpdateAllCommandUI);
    return menu;
}

QMenu* CMainFrame::BuildPanesMenu()
{
    auto* menu = new QMenu(QStringLiteral("Panes"), this);
    menu->setObjectName(QStringLiteral("Menu400"));
    for (int id = FIRST_PANE; id <= LAST_PANE; ++id) {
        QAction* a = MakeAction(id);
        a->setText(LoadQString(id));
        menu->addAction(a);
    }
    return menu;
}

bool CMainFrame::CreateRibbon()
{
    // Stays null until the bar is complete. SelectRibbonTab and OnSetPreviewMode test it and do
    // nothing to a ribbon that is half built.
    m_pRibbonBar = nullptr;
    auto* ribbon = new CRibbonBar(this);
    auto* projectMenu = new QMenu(QStringLiteral("&Project"), this);
    projectMenu->setObjectName(QStringLiteral("Menu128"));
    projectMenu->addAction(FindAction(ID_APP_EXIT));
    ribbon->SetSystemButton(QStringLiteral("&Main"), ShellIcons::AppIcon(), projectMenu);
    for (const RibbonTab& tab : RibbonTabs()) {
        const int index = ribbon->AddTab(tab.id, QString::fromLatin1(tab.caption));
        // The filler builds the page's groups when the ribbon asks for them, so a page's buttons
        // need not exist until then. It may hold the tab by reference because the table lives as
        // long as the process.
        ribbon->SetPageFiller(index, [this, ribbon, index, &tab] {
            for (const RibbonGroup& g : tab.groups) {
                QWidget* group = ribbon->AddGroup(index, g.id, QString::fromLatin1(g.caption));
                for (UINT id : g.buttons)
                    ribbon->AddButton(group, FindAction(id));
            }
        });
    }
    ribbon->AddRightPopup(QStringLiteral("Options"), BuildOptionsMenu());
    ribbon->AddRightButton(FindAction(ID_APP_ABOUT));
    m_pPanesMenu = BuildPanesMenu();
    // Comes after both menus are built, because building them adds further actions to m_actions
    // that need their pictures too.
    ShellIcons::SetCommandIcons(m_actions);
    setMenuWidget(ribbon);
    m_pRibbonBar = ribbon;
    return true;
}

// ---------------------------------------------------------------------------
// Panes

void CMainFrame::CreatePanes()
{
    // The order counts: the IP System pane is placed next to the Devices pane, so Devices has to
    // come before it. The other rows name no neighbour and pass 0.
    const struct {
        int id;
        int cx, cy;
        DockSide side;
        int neighbour;
    } panes[] = {
        {ID_PANE_STATUS, 120, 160, DockSide::Bottom, 0},      {ID_PANE_DEVICES, 140, 120, DockSide::Left, 0},
        {ID_PANE_IPSYSTEM, 140, 120, DockSide::Right, ID_PANE_DEVICES}, {ID_PANE_RECEIVERS, 140, 120, DockSide::Right, 0},
        {ID_PANE_TRANSMITTERS, 140, 120, DockSide::Right, 0}, {ID_PANE_PROPERTIES, 300, 120, DockSide::Right, 0},
        {ID_PANE_AUTOCONFIG, 300, 120, DockSide::Right, 0},   {ID_PANE_TOOL8, 300, 120, DockSide::Right, 0},
    };
    for (const auto& p : panes) {
        QDockWidget* dock = m_paneManager.CreatePane(p.id, QSize(p.cx, p.cy), p.side, p.neighbour);
        if (!dock)
            continue;
        dock->setWindowTitle(LoadQString(p.id));
        dock->setWindowIcon(ShellIcons::CommandIcon(p.id, dock->windowTitle()));
        dock->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(dock, &QDockWidget::customContextMenuRequested, this, [this, dock](const QPoint& at) {
            // The pane list belongs to the pane's caption and tabs; a click
            // that the view inside left unanswered (the Devices tree's right
            // click does nothing) reaches the pane too and opens nothing.
            if (const QWidget* content = dock->widget(); content && content->geometry().contains(at))
                return;
            if (m_pPanesMenu)
                m_pPanesMenu->popup(dock->mapToGlobal(at));
        });
        // The slot outlives this function's table, so it takes its own copy of the id.
        const int id = p.id;
        connect(dock, &QDockWidget::visibilityChanged, this, [this, id](bool visible) {
            // Only becoming visible is passed on to the layouts; hiding a pane tells them nothing.
            if (visible)
                m_layouts.OnDockingPaneNotify(1, id);
        });
    }
}

CPaneView* CMainFrame::ViewOfPane(int id)
{
    switch (id) {
    case ID_PANE_DEVICES:
    // A second id that leads to the same Devices view.
    case 160:
        return &m_wndDevicesView;
    case ID_PANE_IPSYSTEM:
        return &m_wndIpSystemView;
    case ID_PANE_RECEIVERS:
        return &m_wndRxView;
    case ID_PANE_TRANSMITTERS:
        return &m_wndTxView;
    case ID_PANE_STATUS:
        return &m_wndStatusView;
    case ID_PANE_PROPERTIES:
        return &m_wndPropertiesView;
    case ID_PANE_AUTOCONFIG:
        return &m_wndAutoConfigView;
    case ID_PANE_TOOL8:
        return &m_wndTool8View;
    default:
        return nullptr;
    }
}

void CMainFrame::RetitlePanes(bool applyFloatOption)
{
    for (int id = FIRST_PANE; id <= LAST_PANE; ++id) {
        if (!m_paneManager.FindPane(id))
            continue;
        // An id without text in the string table keeps the title the pane already has.
        const QString title = LoadQString(id).left(255);
        if (!title.isEmpty())
            m_paneManager.SetPaneTitle(id, title);
        // The float option is touched only on request, so a call that just renews the titles
        // leaves the pane options alone.
        if (applyFloatOption)
            m_paneManager.SetPaneOptions(id, m_bPanesFloatable ? 0 : CDockingPaneManager::PANE_NOFLOATABLE);
    }
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event)
{
    // Comes before the key filter, so keys that the filter swallows still count as user input.
    StampUserInput(watched, event);
    if (m_keys.FilterKeyEvent(watched, event))
        return true;
    return QMainWindow::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------
// Command routing

bool CMainFrame::OnCmdMsg(UINT id)
{
    // The canvas gets the first chance at each command, and the table's row runs only when it
    // declines. False means that nobody handled the id.
    if (m_wndCanvas.OnCmdMsg(id))
        return true;
    const FrameCommand* row = FindCommand(id);
    if (!row || !row->IsBuilt())
        return false;
    row->run(*this, id);
    return true;
}

void CMainFrame::OnUpdateCmdUI(CCmdUI& cmd)
{
    const FrameCommand* row = FindCommand(cmd.m_nID);
    if (row && row->update)
        row->update(*this, cmd);
    // Comes after the row's own update, so a command that is not built stays disabled whatever
    // that update decided.
    if (!row || !row->IsBuilt())
        cmd.Enable(false);
}

CommandLook CMainFrame::LookOf(UINT id) const
{
    const FrameCommand* row = FindCommand(id);
    return row ? row->look : CommandLook::Plain;
}

// The picture the command's row names, through the shell's icon theme.
QIcon CMainFrame::CommandIcon(UINT id, const QString& caption) const { return ShellIcons::CommandIcon(id, caption); }

void CMainFrame::UpdateAllCommandUI()
{
    for (auto& [id, action] : m_actions) {
        CCmdUI cmd;
        cmd.m_nID = id;
        OnUpdateCmdUI(cmd);
        action->setEnabled(cmd.m_bEnabled);
        // Marks change only for commands whose update stated one; for the others the mark they
        // have is kept.
        if (cmd.m_bCheckSet && action->isCheckable())
            action->setChecked(cmd.m_bChecked);
        // A disabled command says why on a second line of its tip.
        const QString tip = action->property("zvTip").toString();
        const QString shown = cmd.m_pszWhyDisabled ? tip + QLatin1Char('\n') + QString::fromUtf8(cmd.m_pszWhyDisabled) : tip;
        // Compared first because this runs several times a second; an unchanged tip is not set
        // again.
        if (action->toolTip() != shown)
            action->setToolTip(shown);
    }
}

// ---------------------------------------------------------------------------
// Closing

void CMainFrame::closeEvent(QCloseEvent* event)
{
    // A window already taken down accepts further close events without asking or saving again.
    if (m_bDestroyed) {
        event->accept();
        return;
    }
    if (!OnClose()) {
        event->ignore();
        return;
    }
    event->accept();
    OnDestroy();
}

// False means that the user refused to close. Settings are not written in that case, but a pending
// scan start has been cancelled and the canvas modes ended by then.
bool CMainFrame::OnClose()
{
    // A scan start still pausing would open its dialog over the close's prompts.
    m_session.m_netScan.CancelScanStart();
    m_designer.EndCanvasModes();
    if (!m_session.m_singleConn.ConfirmSaveProject())
        return false;
    m_designer.m_history.Clear();
    // Skipped when the start did not get as far as reading everything that would be written here.
    if (m_bFrameReady) {
        m_layouts.SaveCommandBarsState();
        m_session.m_scanFile.SaveScanFile(u"Scan_" + FormatIp3Digit(m_session.m_scan.m_strScannedNetwork) + u".js");
        WriteSettings();
    }
    // Deleting null does nothing, so this needs no test for whether the dialog is open.
    delete m_systemCommands.m_pSwitcherLoadingDlg.data();
    m_configTool.CloseDialogs();
    return true;
}

void CMainFrame::OnDestroy()
{
    if (m_bDestroyed)
        return;
    if (m_layouts.IsPaneSizeLimitsOn())
        m_layouts.OnPaneSizeLimits();
    // Set before the layout is saved, so the idle timer stops updating commands from here on and a
    // second call returns at once.
    m_bDestroyed = true;
    if (m_bFrameReady)
        m_layouts.SaveLayout(m_layouts.LayoutFile(u"EditorLayout.xml"), u"ZVToolLayout");
    m_layouts.m_pLayout.reset();
}

void CMainFrame::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    if (m_nCanvasMode != 0)
        m_wndCanvas.Repaint();
}

void CMainFrame::focusInEvent(QFocusEvent* event)
{
    QMainWindow::focusInEvent(event);
    // The frame passes the focus on to the canvas, so keys go there after the window is activated.
    if (QWidget* canvas = m_wndCanvas.GetWindow())
        canvas->setFocus(Qt::OtherFocusReason);
}

// Returns at once when the mode does not change. On leaving preview the ribbon comes back only if
// it was not minimised, while the status bar comes back in either case.
void CMainFrame::OnSetPreviewMode(bool preview)
{
    if (preview == m_bPrintPreview)
        return;
    m_bPrintPreview = preview;
    // The command bars first, then the panes, then the window's own parts.
    if (m_pRibbonBar)
        m_pRibbonBar->setVisible(!preview && !m_pRibbonBar->IsMinimized());
    if (QStatusBar* bar = statusBar())
        bar->setVisible(!preview);
    m_paneManager.OnSetPreviewMode(preview);
}

void CMainFrame::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // The pane sizes are applied at the first show only; applying them again later would undo the
    // sizes the user has dragged.
    if (!m_bSizedPanes) {
        m_bSizedPanes = true;
        m_paneManager.ApplySizes();
    }
}


void CMainFrame::OnRestoreWindowTimer()
{
    // Stopping the timer first makes this a single action. The four values of m_rcRestore are
    // left, top, width and height, as setGeometry takes them.
    m_wndCanvas.StopKeyTimer(static_cast<int>(TIMER_KEY_RESTORE_WINDOW));
    setGeometry(m_rcRestore[0], m_rcRestore[1], m_rcRestore[2], m_rcRestore[3]);
}

void CMainFrame::ShowAbout()
{
    CAboutDlg dlg(this);
    dlg.DoModal();
}

void CMainFrame::SelectRibbonTab(UINT tabId)
{
    if (!m_pRibbonBar)
        return;
    const auto& tabs = RibbonTabs();
    // The table's order is the order in which CreateRibbon added the tabs, so the position serves
    // as the tab index: id 548 is the second row and selects index 1. An unknown id changes
    // nothing.
    for (size_t i = 0; i < tabs.size(); ++i)
        if (static_cast<UINT>(tabs[i].id) == tabId && static_cast<int>(i) < m_pRibbonBar->TabCount())
            m_pRibbonBar->TabBar()->setCurrentIndex(static_cast<int>(i));
}

void CMainFrame::CheckCommand(UINT id, bool checked)
{
    if (QAction* a = FindAction(id)) {
        // Plain actions are made without a check mark, and Qt ignores setChecked on an action that
        // is not checkable.
        a->setCheckable(true);
        a->setChecked(checked);
    }
}



bool CMainFrame::ShowInitWarning(const CString& text)
{
    CDialogInitWarning dlg(this);
    dlg.m_strMessage = text;
    // Waits for the answer; closing the dialog in another way than with OK gives false.
    return dlg.DoModal() == IDOK;
}

// ---- the control-system project record: the time of the user's last input ----

namespace {

// The frame counts as belonging to itself, and a null widget belongs to nothing.
bool BelongsTo(const QWidget* widget, const QWidget* frame)
{
    // A popup or dialog's parent is the window that opened it, so the chain
    // leads to the frame from its menus and dialogs too.
    for (; widget; widget = widget->parentWidget())
        if (widget == frame)
            return true;
    return false;
}

}  // namespace

void CMainFrame::StampUserInput(QObject* watched, const QEvent* event)
{
    // The application filter also gets events for objects that are not widgets, such as QWindow;
    // the cast below is valid only after this test.
    if (!m_pCsProject || !watched->isWidgetType())
        return;
    const auto* widget = static_cast<const QWidget*>(watched);
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        break;
    case QEvent::MouseMove:  // highlights a menu item, as a menu selection
        // Mouse moves count only over a menu. Elsewhere they are dropped, so moving the pointer
        // across the window does not pass for input.
        if (!qobject_cast<const QMenu*>(widget))
            return;
        break;
    default:
        return;
    }
    // Input in a window that is not the frame's own or opened from it leaves the time unchanged.
    if (BelongsTo(widget, this))
        m_pCsProject->StampUserInput();
}
