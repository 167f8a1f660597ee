// The main window. It owns every long-lived object of the program as a member;
// the state and logic it keeps live in Qt-free parts (records, settings,
// layouts, control modes), so its methods stay thin.
#pragma once

#include <QFont>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "shell/controlmodes.h"
#include "shell/docklayout.h"
#include "app/configtoolcommands.h"
#include "app/designercommands.h"
#include "app/framecontrollergui.h"
#include "app/framedeviceui.h"
#include "app/framekeyfilter.h"
#include "app/framelayouts.h"
#include "app/framemisccommands.h"
#include "app/framemodes.h"
#include "app/framethemes.h"
#include "app/framezoom.h"
#include "app/editpane.h"
#include "app/framecommreport.h"
#include "app/framedevicewindow.h"
#include "app/framescanhost.h"
#include "app/framesystemcommands.h"
#include "app/framepaneids.h"
#include "app/framestatusbar.h"
#include "app/splashscreenex.h"
#include "comm/avoipcmdport.h"
#include "comm/listcomport.h"
#include "comm/localaddresses.h"
#include "comm/tcpclient.h"
#include "comm/telnetprobe.h"
#include "comm/tftp.h"
#include "comm/udpscanport.h"
#include "common/datafilecipher.h"
#include "device/devicetreesink.h"
#include "device/firmwarerecord.h"
#include "device/neighbours/devicesessionroles.h"
#include "device/scannedunits.h"
#include "gui/controlsystemproject.h"
#include "gui/elementtimers.h"
#include "gui/library.h"
#include "gui/view/childview.h"
#include "platform/cstring.h"
#include "platform/qt/qtmessagetarget.h"
#include "platform/qt/qttimerhost.h"
#include "scan/avoipportadapter.h"
#include "scan/networkscanports.h"
#include "scan/scansession.h"
#include "scan/systemfiles.h"
#include "scan/setupowners.h"
#include "scan/vaulttransfers.h"
#include "platform/types.h"
#include "ui/cmdui.h"
#include "ui/controllerview.h"
#include "ui/paneservices.h"
#include "ui/dockingpanemanager.h"
#include "ui/libdeviceview.h"
#include "ui/libgroupview.h"
#include "ui/overipview.h"
#include "ui/propertiesview.h"
#include "ui/sprojectview.h"
#include "ui/statusview.h"

class CSDevice;
class CRibbonBar;
struct FrameCommand;

class QAction;
class QUrl;
class QMenu;

// Process-wide text set at start-up: the whole command line (program path included).
extern CString CommandLineText;

// The frame fills each part's host role itself (private bases): a part
// sees of the frame only what its role names.
class CMainFrame : public QMainWindow,
                   private CCanvasFrameOwner,
                   private CConfigToolCommandsHost,
                   private CConfigToolFrame,
                   private CControllerGuiHost,
                   private CDesignerCommandsHost,
                   private CKeyFilterHost,
                   private CLayoutsHost,
                   private CMiscCommandsHost,
                   private CModesHost,
                   private CLibraryPaneHost,
                   private CPaneCommandHost,
                   private CPaneDeviceOwner,
                   private CScanFrameOwner,
                   private CScanHostNeeds,
                   private CSystemCommandsHost,
                   private CThemesHost {
    Q_OBJECT
public:
    // Pane ids and their strings.
    static constexpr int ID_PANE_DEVICES = FramePaneIds::ID_PANE_DEVICES;
    static constexpr int ID_PANE_IPSYSTEM = FramePaneIds::ID_PANE_IPSYSTEM;
    static constexpr int ID_PANE_RECEIVERS = FramePaneIds::ID_PANE_RECEIVERS;
    static constexpr int ID_PANE_TRANSMITTERS = FramePaneIds::ID_PANE_TRANSMITTERS;
    static constexpr int ID_PANE_STATUS = FramePaneIds::ID_PANE_STATUS;
    static constexpr int ID_PANE_PROPERTIES = FramePaneIds::ID_PANE_PROPERTIES;
    static constexpr int ID_PANE_AUTOCONFIG = FramePaneIds::ID_PANE_AUTOCONFIG;
    static constexpr int ID_PANE_TOOL8 = FramePaneIds::ID_PANE_TOOL8;
    static constexpr const char* VERSION_TEXT = PROGRAM_VERSION_TEXT;

    CMainFrame();
    ~CMainFrame() override;

    // Window creation: 0 on success, -1 on failure (start-up then ends).
    int OnCreate();
    bool OnClose();       // false when the user cancelled
    void OnDestroy();
    bool IsFrameReady() const { return m_bFrameReady != 0; }

    // Commands and their states, by id: one table of id, caption, handler and
    // update rule (app/mainfrm_commands.cpp). A command without a handler is
    // not built yet: disabled, and OnCmdMsg answers false for it.
    static const std::vector<FrameCommand>& CommandTable();
    static const FrameCommand* FindCommand(UINT id);
    // The window's size at the first start where the screen has room for it.
    static constexpr int FIRST_START_WIDTH = 1400;
    static constexpr int FIRST_START_HEIGHT = 800;
    bool OnCmdMsg(UINT id) override;
    void OnUpdateCmdUI(CCmdUI& cmd) override;
    void UpdateAllCommandUI() override;
    // The panes' toolbars: a command's look and picture from the command table.
    CommandLook LookOf(UINT id) const override;
    QIcon CommandIcon(UINT id, const QString& caption) const override;
    QAction* FindAction(UINT id) const override;

    // Panes (their layouts and docking options: m_layouts).
    // The views of the panes hidden when the frame is made wait for the first
    // paint (a frame not shown by its first event-loop turn gets them then);
    // a pane shown before, or a list view with rows to show, gets its view at once.
    void MakeHeldPaneViews();

    // The print-preview state: the command bars and the panes step aside
    // while it is on and come back as they were.
    void OnSetPreviewMode(bool preview);
    bool IsInPrintPreview() const override { return m_bPrintPreview; }

    void OnRestoreWindowTimer();

    // What devices ask of their owner: the scan session's device context,
    // whose window roles m_deviceWindow takes. A test's frame may hand out
    // its own that fakes the link.
    CDeviceSessionRoles* DeviceOwner() override { return &m_session.m_deviceRoles; }
    // Scan and command traffic: the worker messages of the command and
    // discovery ports, the frame's timer keys, and the panes that show units.
    LRESULT OnAvoipCmdData(WPARAM wParam, LPARAM lParam);
    LRESULT OnAvoipCmdError(WPARAM wParam, LPARAM lParam);
    LRESULT OnScanPortData(WPARAM wParam, LPARAM lParam);
    LRESULT OnScanPortError(WPARAM wParam, LPARAM lParam);
    void OnFrameTimer(UINT key) override;
    // Queued commands or unit reads that "Stop Control" would stop.
    bool HasControlTraffic() const;
    void SelectRibbonTab(UINT tabId) override;
    void CheckCommand(UINT id, bool checked) override;
    bool ShowInitWarning(const CString& text);

    // Paths of the frame's files.
    CString SettingsFile() const override;

    CRibbonBar* GetRibbonBar() const override { return m_pRibbonBar; }
    CSplashScreenEx* GetSplash() const { return m_pSplash.data(); }
    const std::vector<CString>& CreationSteps() const { return m_creationSteps; }

    // Hooks for start-up tests: make a creation step fail.
    enum class FailAt { None, View, StatusBar, CommandBars, Ribbon };
    void FailCreationAt(FailAt step) { m_failAt = step; }
    // Hook for tests: sees every posted message just before OnFrameMessage does.
    using MessageProbe = std::function<void(UINT message, WPARAM wParam, LPARAM lParam)>;
    void SetFrameMessageProbe(MessageProbe probe) { m_frameMessageProbe = std::move(probe); }
    // ---- control-system project record ----
    // Stamps the project record's last user input for a key down, a mouse-button
    // down or double click, or a move over a menu, in any window of the frame.
    void StampUserInput(QObject* watched, const QEvent* event);

    // ---- the frame's parts, as the window tests reach them (each part is
    // handed the objects it works on when the frame makes it) ----
    CChildView& Canvas() { return m_wndCanvas; }
    CScanSession& Session() { return m_session; }
    CFrameScanHost& SessionHost() { return m_scanHost; }
    platform::TimerHost& FrameTimers() { return m_frameTimers; }
    CSystemFiles& SystemFiles() { return m_systemFiles; }
    CSProjectView& DevicesView() { return m_wndDevicesView; }
    CControllerView& IpSystemView() { return m_wndIpSystemView; }
    COverIPView& RxView() { return m_wndRxView; }
    COverIPView& TxView() { return m_wndTxView; }
    CPropertiesView& PropertiesView() { return m_wndPropertiesView; }
    CFrameStatusBar& StatusBar() { return m_wndStatusBar; }
    CDockingPaneManager& PaneManager() { return m_paneManager; }
    CPaneServices& PaneServices() { return m_paneServices; }
    CFrameDeviceWindow& DeviceWindow() { return m_deviceWindow; }
    CFrameControllerGui& ControllerGui() { return m_controllerGui; }
    CDesignerCommands& DesignerCommands() { return m_designer; }
    CFrameZoom& Zoom() { return m_zoom; }
    CFrameModes& Modes() { return m_modes; }
    CFrameThemes& Themes() { return m_themes; }
    CFrameMiscCommands& Commands() { return m_commands; }
    CFrameLayouts& Layouts() { return m_layouts; }
    CFrameSystemCommands& SystemCommands() { return m_systemCommands; }
    CConfigToolCommands& ConfigTool() { return m_configTool; }
    ServiceState& Service() { return m_service; }
    ControlSystemProject* Project() override { return m_pCsProject; }
    CAvoipCmdPort& AvoipCmdPort() { return m_avoipCmdPort; }
    std::vector<std::unique_ptr<CNetworkData>>& Adapters() { return m_arrAdapters; }
    bool PaneViewsHeld() const override { return m_bPaneViewsHeld; }
    CFrameKeyFilter& Keys() { return m_keys; }
    CStatusView& StatusView() { return m_wndStatusView; }
    CLibDeviceView& AutoConfigView() { return m_wndAutoConfigView; }
    CLibGroupView& Tool8View() { return m_wndTool8View; }
    // The roles the canvas view is handed: the frame's own state and the
    // objects that do the rest of its work.
    CCanvasRoles CanvasRoles();
    CFrameCommReport& CommReport() { return m_commReport; }
    platform::qt::QtMessageTarget& MessageTarget() { return m_messageTarget; }
    platform::qt::QtTimerHost& LogTimers() { return m_logTimers; }
    CTcpClient& TcpClient() { return m_tcpClient; }
    CDeviceTcpClient& DeviceTcpClient() { return m_deviceTcpClient; }
    CUdpScanPort& UdpScanPort() { return m_udpScanPort; }
    CListComPort& ComPorts() { return m_comPorts; }
    TftpClient& FirmwareTftp() { return m_tftpFirmware; }
    std::span<TftpClient, 16> PreviewTftp() { return m_tftpPreview; }
    CString& ProjectPath() { return m_strProjectPath; }
    // The window's restored position and size (left, top, width, height).
    std::span<int, 4> RestoreRect() { return m_rcRestore; }

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // The focus goes on to the canvas view.
    void focusInEvent(QFocusEvent* event) override;

private:
    // ---- members in declaration order -------------------------------------
    int m_nMinMaxState = 0;
    int m_nStatusReadPopup = 0;
    int m_nPreviewCaptureState = 0;
    int m_nLinkChoice = 1;
    ServiceState m_service;  // service mode and the three flags it switches on
    int& m_bTrafficDetail = m_service.m_bTrafficDetail;
    int& m_bServiceOptionsA = m_service.m_bServiceOptionsA;
    int& m_bServiceOptionsB = m_service.m_bServiceOptionsB;
    int& m_bServiceMode = m_service.m_bServiceMode;
    int& m_bGuiEventLog = m_service.m_bTrafficDetail;  // traffic lines reach the log while above 0
    int m_nKeySequence = 0;
    int m_nWizardOption = 0;
    int m_nReadingOption = 0;
    int m_nPollPos = 0;
    int m_nPollStep = 0;
    int m_nPollCount = 0;
    CSDevice* m_pPollDevices[24] = {};
    // Posted messages of the communication threads reach OnFrameMessage, and the
    // transports' boxes and log lines reach the frame. Declared before the
    // communication objects so that both outlive their threads.
    platform::qt::QtMessageTarget m_messageTarget;
    // The device layer's window services while this frame lives (a test's
    // own, installed before the frame, stays in place).
    CFrameDeviceUi m_deviceUi;
    bool m_deviceUiInstalled = false;
    CFrameCommReport m_commReport;
    CAvoipCmdPort m_avoipCmdPort;
    CUdpScanPort m_udpScanPort;
    CTcpClient m_tcpClient;
    // The second and third pools are never started: plain pools stand in their place.
    TelnetProbePool m_probePool;
    TelnetProbePool m_probePool2;
    TelnetProbePool m_probePool3;
    CDeviceTcpClient m_deviceTcpClient;
    TftpClient m_tftpFirmware;
    int m_bFirmwareUploadRunning = 0;
    TftpClient m_tftpPreview[16];
    int m_nPreviewCaptureRuns = 0;
    int m_nStatusPollState = 0;
    int m_nMmsDetail = 0;
    int m_nMmsPreview = 0;
    BYTE m_bScanStarted = 0;
    BYTE m_bScanStarted2 = 0;
    BYTE m_bSocketError = 1;
    CFrameScanHost m_scanHost{static_cast<CScanHostNeeds&>(*this),
                              {.deviceWindow = m_deviceWindow,
                               .devicesView = m_wndDevicesView,
                               .rxView = m_wndRxView,
                               .txView = m_wndTxView,
                               .canvas = m_wndCanvas,
                               .session = m_session,
                               .controllerGui = m_controllerGui,
                               .modes = m_modes,
                               .adapters = m_arrAdapters}};
    // The scan session's views of the command port, the discovery port, the
    // probe pool and the serial port list.
    CAvoipCmdPortTransport m_avoipTransport{m_avoipCmdPort};
    CUdpScanPortAdapter m_discoveryPortAdapter{m_udpScanPort};
    CTelnetProbePoolAdapter m_probePoolAdapter{m_probePool};
    CComPortList m_comPortList{m_comPorts};
    BYTE m_uploadPacket[9000] = {};
    int m_nScanWords[6] = {-1, 0, 0, 0, 0, 0};
    int m_nScanTicks[3] = {};
    CString m_strCaptureFile = u"capture.bmp";
    int m_nCaptureCount = 0;
    CString m_strCmdPort;
    int m_nDownloadState = 0;
    int m_nDownloadFlag = 0;
    int m_nDownloadPort = 23;
    CString m_strDownloadIp = u"192.168.0.239";
    CString m_strDownloadText1;
    CString m_strDownloadText2;
    int m_nDownloadCount = 0;
    // The status log's burst timer (the log is the session's m_log).
    platform::qt::QtTimerHost m_logTimers{this};
    int m_nPollUnit = -1;
    std::vector<std::unique_ptr<CNetworkData>> m_arrAdapters;
    CListComPort m_comPorts;
    int m_nDownloadStep = 0;
    CSDevice* m_pProcDevice = nullptr;
    // A device list never filled (the others are the session's).
    std::vector<CSDevice*> m_arrSpareDevices;
    CString m_strScanResult;
    HTREEITEM m_hTreeItems[5] = {};
    CChildView m_wndCanvas;
    // The frame's timers by key (1, 2, 4, 5, 10, 23, 24, 27, 28 ...): the
    // canvas's object-less slots, as the window-free session sees them.
    platform::TimerHost& m_frameTimers{m_wndCanvas.KeyTimers()};
    CSProjectView m_wndDevicesView;
    CControllerView m_wndIpSystemView;
    COverIPView m_wndRxView;
    COverIPView m_wndTxView;
    CStatusView m_wndStatusView;
    CPropertiesView m_wndPropertiesView;
    CLibDeviceView m_wndAutoConfigView;
    CLibGroupView m_wndTool8View;
    // What every pane view is handed: the roles of the objects that do the
    // work and the window-free objects the views work on.
    CPaneServices m_paneServices;
    int m_bEditFocus = 0;
    int m_bFrameReady = 0;
    int m_nUserFilter = 0;
    int m_nSysFileMode = 1;
    CDockingPaneManager m_paneManager;
    ControlSystemProject* m_pCsProject = nullptr;
    CString m_strProjectPath;
    CString m_strNewModulePath;
    // The designer's commands with its selection, edit history and clipboard
    // (declared after the canvas, before the session: its records go before
    // the canvas and after the devices).
    CDesignerCommands m_designer{
        *this,
        {.canvas = m_wndCanvas, .session = m_session, .controllerGui = m_controllerGui, .deviceWindow = m_deviceWindow}};
    CFrameControllerGui m_controllerGui{*this,
                                        {.canvas = m_wndCanvas,
                                         .session = m_session,
                                         .systemFiles = m_systemFiles,
                                         .devicesView = m_wndDevicesView,
                                         .deviceWindow = m_deviceWindow,
                                         .modes = m_modes,
                                         .commands = m_commands}};
    CFrameKeyFilter m_keys{*this,
                           {.canvas = m_wndCanvas,
                            .designer = m_designer,
                            .controllerGui = m_controllerGui,
                            .modes = m_modes,
                            .zoom = m_zoom,
                            .service = m_service,
                            .session = m_session,
                            .deviceWindow = m_deviceWindow}};
    // What devices ask of the window: the panes, panels' options, prompts
    // and the canvas with the devices' poll timers (declared after the
    // canvas and before the session: its picture cache and the poll timers
    // outlive every device the session holds).
    CFrameDeviceWindow m_deviceWindow{{.window = *this,
                                       .canvas = m_wndCanvas,
                                       .properties = m_wndPropertiesView,
                                       .ipSystemView = m_wndIpSystemView,
                                       .session = m_session,
                                       .sessionHost = m_scanHost,
                                       .service = m_service,
                                       .keys = m_keys,
                                       .configTool = m_configTool,
                                       .controllerGui = m_controllerGui,
                                       .designer = m_designer,
                                       .mmsPreview = m_nMmsPreview,
                                       .mmsDetail = m_nMmsDetail}};
    CDataFileCipher m_cipher;
    CString m_strCanvasText;
    short m_nCanvasSmall = 1;
    int m_nCanvasWords[20] = {};
    BYTE m_bCanvasFlag = 0;
    int m_nCanvasMode = 0;
    int m_bLayoutFlag = 0;
    BYTE m_bPreviewFlag = 0;
    BYTE m_bPanesFloatable = 0;
    int m_nExitWord = 0;
    int m_rcRestore[4] = {0, 0, 1024, 768};
    CFrameStatusBar m_wndStatusBar;
    CRibbonBar* m_pRibbonBar = nullptr;
    CEditPane m_wndEditPanes[22];
    QFont m_fontPanes;
    int m_bCheck[3] = {1, 0, 0};
    int m_nRadioChoice = 1;
    int m_nGalleryColor = 0;
    int m_bToggleButton = 0;
    CLibrary m_libraries[2];
    CLibrary* m_pCurLibrary = nullptr;
    BYTE m_bSerialRescan = 0;
    bool m_bFirmwareFromFile[FIRMWARE_KIND_COUNT] = {};
    FirmwareRecord m_firmware[FIRMWARE_SLOT_COUNT];
    // The file-vault transfers (nothing calls them yet).
    CVaultTransfers m_vault{[this] { return SettingsFile(); }};
    // Scanning, command traffic, selection, waits, previews, firmware files
    // and the TCP link: the window-free session over the objects above.
    CScanSession m_session{m_scanHost,
                           {.frame = *this,
                            .properties = m_deviceWindow,
                            .propertyButtons = m_wndPropertiesView,
                            .ipSystemTree = m_wndIpSystemView,
                            .systemCommands = m_systemCommands,
                            .filterCommands = m_commands,
                            .layouts = m_layouts,
                            .switchFiles = m_systemFiles,
                            .cmdPort = m_avoipCmdPort,
                            .logSwitches = m_service,
                            .guiEventLog = m_service},
                           {m_avoipTransport, m_discoveryPortAdapter, m_probePoolAdapter, m_tcpClient, m_deviceTcpClient,
                            m_comPortList, m_tftpFirmware, m_tftpPreview, m_firmware, m_bFirmwareFromFile,
                            m_frameTimers, m_logTimers},
                           m_deviceWindow};
    CConfigToolCommands m_configTool{*this,
                                     {.session = m_session,
                                      .layouts = m_layouts,
                                      .canvas = m_wndCanvas,
                                      .systemFiles = m_systemFiles,
                                      .frame = *this}};
    // The AV-over-IP systems: the window-free lists of the switchers folder
    // and of the user systems, and the commands that show their dialogs.
    CFrameSystemCommands m_systemCommands{*this,
                                         {.deviceWindow = m_deviceWindow,
                                          .session = m_session,
                                          .sessionHost = m_scanHost,
                                          .selection = m_scanHost,
                                          .frameTimers = m_frameTimers,
                                          .systemFiles = m_systemFiles,
                                          .devicesView = m_wndDevicesView,
                                          .ipSystemView = m_wndIpSystemView,
                                          .commands = m_commands}};
    CSystemFiles m_systemFiles{m_session, m_systemCommands};
    int m_bToggle32807 = 0;
    int m_bToggle32808 = 0;
    int m_nWindowFlags = 0;  // placement flags kept for the settings file

    // ---- the frame's command groups, each with its state ----
    CFrameLayouts m_layouts{*this,
                           {.paneManager = m_paneManager,
                            .paneServices = m_paneServices,
                            .statusBar = m_wndStatusBar,
                            .canvas = m_wndCanvas,
                            .designer = m_designer,
                            .modes = m_modes,
                            .themes = m_themes,
                            .editPanes = m_wndEditPanes,
                            .session = m_session,
                            .systemCommands = m_systemCommands}};  // layouts and docking options
    CFrameThemes m_themes{*this,
                         {.editPanes = m_wndEditPanes,
                          .paneManager = m_paneManager,
                          .paneServices = m_paneServices,
                          .rxView = m_wndRxView,
                          .txView = m_wndTxView,
                          .properties = m_wndPropertiesView,
                          .systemCommands = m_systemCommands}};
    CFrameZoom m_zoom{m_wndCanvas};
    // control modes, service mode, specialized UIs
    CFrameModes m_modes{
        *this,
        {.session = m_session, .selection = m_scanHost, .service = m_service}};
    // filters, tree views, quick setup, I/O link, web pages
    CFrameMiscCommands m_commands{
        *this,
        {.devicesView = m_wndDevicesView, .ipSystemView = m_wndIpSystemView, .session = m_session, .selection = m_scanHost}};



private:
    // ---- the frame's own window work its parts' host roles ask for ----
    QWidget& Window() override { return *this; }
    int CanvasMode() const override { return m_nCanvasMode; }
    int MmsPreviewSetting() const override { return m_nMmsPreview; }
    bool HasRibbonButton(UINT commandId) const override { return FindAction(commandId) != nullptr; }
    void PostScanPortData() override { m_messageTarget.PostMessage(platform::WM_SCANPORT_DATA, 0, 0); }
    bool HasEditFocus() const override { return m_bEditFocus != 0; }
    void SetEditFocus(bool on) override { m_bEditFocus = on ? 1 : 0; }
    bool PanesFloatable() const override { return m_bPanesFloatable != 0; }
    void SetPanesFloatable(bool on) override { m_bPanesFloatable = on ? 1 : 0; }
    // The properties pane shows the object on show again.
    void ShowCurrentObjectAgain() override
    {
        m_wndPropertiesView.ShowObjectProperties(m_deviceWindow.m_nCurObjectKind, m_deviceWindow.m_pCurObject);
    }
    // Calls the control modes make into the layouts and the key filter, which
    // both reach the modes themselves.
    void LoadSpecLayout() override { m_layouts.LoadSpecLayout(); }
    void OnDefaultLayout() override { m_layouts.OnDefaultLayout(); }
    void LeaveConsoleService() override { m_keys.LeaveConsoleService(); }

    // Devices (the device lists own their devices).
    void DeleteDevices(std::vector<CSDevice*>& list);
    void CloseDeviceLink(CSDevice* device);
    void BindNotifyTargets();
    void ShowAbout();
    void OnFrameMessage(UINT message, WPARAM wParam, LPARAM lParam);

    bool CreateStatusBar();
    bool CreateRibbon();
    bool AfterRibbonCreated() { return true; }
    void CreateActions();
    // The action of a command of the table (its caption, look, picture and keys).
    QAction* MakeAction(UINT id);
    QMenu* BuildOptionsMenu();
    QMenu* BuildPanesMenu();
    void CreatePanes();
    CPaneView* ViewOfPane(int id) override;
    void RetitlePanes(bool applyFloatOption);
    void ReadProjectSettings(CString& preferredIp);
    void ReadWindowPosition();
    // The first start's placement: 1400x800 where the screen has room for it.
    void PlaceFirstStart();
    // Once the window manager has framed the window (its frame is not known
    // before): the first start placed again with the frame, a restored
    // position moved down until the title bar is on the screen; a window
    // that was moved or sized since its placement stays as it is.
    void FitFrameToScreen();
    // The window manager's frame around the client area; empty while none is known.
    QMargins WindowFrame() const;
    void WriteSettings();
    void ChooseLocalAdapter(const CString& preferredIp);
    void SetSplashStatus(const QString& text);
    void Trace(const char* text) override;
    QString LoadQString(UINT id) const override;
    void Step(const char* name) { m_creationSteps.push_back(CString(name)); }

    FailAt m_failAt = FailAt::None;
    MessageProbe m_frameMessageProbe;
    std::map<UINT, QAction*> m_actions;
    QPointer<CSplashScreenEx> m_pSplash;
    QMenu* m_pPanesMenu = nullptr;
    std::vector<CString> m_creationSteps;
    bool m_bDestroyed = false;
    bool m_bSizedPanes = false;
    enum class FramePlacement { Done, FirstStart, Restored };
    FramePlacement m_framePlacement = FramePlacement::Done;  // what waits for the frame
    QRect m_rectPlaced;  // the client area that placement set
    bool m_bPrintPreview = false;
    bool m_bPaneViewsHeld = false;
    int m_bLanControl = 1;  // network control: 0 after a single connection; nothing reads it

    // The window tests' view of the frame's state that no role hands on.
    friend struct CMainFrameTestPeer;
};

