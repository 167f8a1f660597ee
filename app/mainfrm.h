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
#include "app/editpane.h"
#include "app/framecommreport.h"
#include "app/framedevicewindow.h"
#include "app/framescanhost.h"
#include "app/framesystemcommands.h"
#include "app/framestatusbar.h"
#include "app/logbursts.h"
#include "shell/logtimestamp.h"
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
#include "device/neighbours/deviceownerframe.h"
#include "device/scannedunits.h"
#include "gui/controlsystemproject.h"
#include "gui/elementtimers.h"
#include "gui/library.h"
#include "gui/view/childview.h"
#include "platform/cstring.h"
#include "platform/qt/qtmessagetarget.h"
#include "platform/qt/qttimerhost.h"
#include "scan/avoipportadapter.h"
#include "scan/filevault.h"
#include "scan/networkscanports.h"
#include "scan/scansession.h"
#include "scan/systemfiles.h"
#include "scan/setupowners.h"
#include "platform/types.h"
#include "ui/controllerview.h"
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

// Command state asked of an update handler before a command shows.
struct CCmdUI {
    UINT m_nID = 0;
    bool m_bEnabled = true;
    bool m_bChecked = false;
    bool m_bCheckSet = false;
    // Why a disabled command cannot run now; its button's tool tip says it.
    const char* m_pszWhyDisabled = nullptr;
    void Enable(bool on = true) { m_bEnabled = on; }
    void Enable(bool on, const char* whyNot)
    {
        m_bEnabled = on;
        m_pszWhyDisabled = on ? nullptr : whyNot;
    }
    void SetCheck(bool on = true)
    {
        m_bChecked = on;
        m_bCheckSet = true;
    }
};

// Process-wide text set at start-up: the whole command line (program path included).
extern CString CommandLineText;

class CMainFrame : public QMainWindow {
    Q_OBJECT
public:
    // Pane ids and their strings.
    static constexpr int ID_PANE_DEVICES = 130;
    static constexpr int ID_PANE_IPSYSTEM = 131;
    static constexpr int ID_PANE_RECEIVERS = 132;
    static constexpr int ID_PANE_TRANSMITTERS = 133;
    static constexpr int ID_PANE_STATUS = 134;
    static constexpr int ID_PANE_PROPERTIES = 135;
    static constexpr int ID_PANE_AUTOCONFIG = 136;
    static constexpr int ID_PANE_TOOL8 = 137;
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
    bool OnCmdMsg(UINT id);
    void OnUpdateCmdUI(CCmdUI& cmd);
    void UpdateAllCommandUI();
    QAction* FindAction(UINT id) const;

    // Layouts.
    bool LoadLayout(const CString& file, const CString& section);
    bool SaveLayout(const CString& file, const CString& section);
    void LoadSpecLayout();
    void OnDefaultLayout();
    void OnProjectLayout(int n);
    void OnStoreLayout();
    void OnShowPane(int id);
    int OnDockingPaneNotify(int notification, int paneId);
    // The views of the panes hidden when the frame is made wait for the first
    // paint (a frame not shown by its first event-loop turn gets them then);
    // a pane shown before, or a list view with rows to show, gets its view at once.
    void MakeHeldPaneViews();
    bool m_bPaneViewsHeld = false;

    // Themes.
    void OnThemeCommand(UINT id);
    void OnOffice2007Style(UINT id);
    void SetPaneBorderStyle(int style);
    void SetPaneTheme(int dockingTheme);
    void SetCommandBarsTheme(int theme);
    int GetTaskPanelTheme() const;
    int GetCommandBarsTheme() const { return m_nCommandBarsTheme; }
    int GetPaneBorderStyle() const { return m_nPaneBorderStyle; }

    // Docking options (their commands are rows of the command table).
    void OnPaneSizeLimits();
    // The smallest window the pane size limits allow: the docked panes' least
    // sizes with the window's frame; empty while the limits are off.
    QSize MinimumTrackingSize() const;
    void OnRightToLeft();
    void SetRightToLeft(bool on);
    bool IsRightToLeft() const;

    // Control and service modes.
    void ApplyControlMode();
    void OnStandardControlMode();
    void OnEndUserControlMode();
    void OnCourtControlMode();
    void OnSpecialControlMode() {}
    void OnServiceMode();
    void UpdateSpecializedUiButtons();
    bool IsSwitcherSelected() const;

    // Zoom.
    void SetZoom(int percent, int apply);
    void SetFitToWindow(int fit, int apply);
    void OnZoomSlider(int code, int pos);
    void OnZoomButton();
    void OnFitToWindow();
    // Command 819 (Ctrl+I): the canvas draws everything again.
    void OnRedrawView819();

    // Commands 4200..4208 of the status bar's layout switch: mark the button.
    // The layout commands mark it themselves and take these ids first.
    void OnStatusLayoutCommand(UINT id);
    // The print-preview state: the command bars and the panes step aside
    // while it is on and come back as they were.
    void OnSetPreviewMode(bool preview);
    bool IsInPrintPreview() const { return m_bPrintPreview; }

    // The save question before the project changes: the open IP system first
    // (switcher 3 with unsaved changes), then the project.
    bool ConfirmSaveProject();
    void OnRestoreWindowTimer();

    // What devices ask of their owner: the scan session's device context,
    // whose window roles m_deviceWindow takes. A test's frame may hand out
    // its own that fakes the link.
    virtual CDeviceOwnerFrame* DeviceOwner() { return &m_session.m_deviceOwner; }
    // Scan and command traffic: the worker messages of the command and
    // discovery ports, the frame's timer keys, and the panes that show units.
    LRESULT OnAvoipCmdData(WPARAM wParam, LPARAM lParam);
    LRESULT OnAvoipCmdError(WPARAM wParam, LPARAM lParam);
    LRESULT OnScanPortData(WPARAM wParam, LPARAM lParam);
    LRESULT OnScanPortError(WPARAM wParam, LPARAM lParam);
    void OnFrameTimer(UINT key);
    void RefreshDeviceViews();
    // The tree builders of the Devices pane and of the IP Transmitters and
    // IP Receivers panes; every object shown keeps the handle of its item.
    // Each returns the root item (null when it could not be inserted).
    virtual HTREEITEM FillIpSystemTree(CDeviceTreeSink& tree, HTREEITEM parent);
    virtual HTREEITEM FillTxTree(CDeviceTreeSink& tree, HTREEITEM parent);
    virtual HTREEITEM FillRxTree(CDeviceTreeSink& tree, HTREEITEM parent);
    // The single connections and the selection (the least until their own
    // work lands): the USB connection command, a device made the selected one.
    void OnUsbDevice();
    void OnConnectByIp();
    // The frame's other commands: filters, views, zoom, quick setup, special
    // UIs, I/O-link mode, web pages.
    void UpdateDeviceFilterButtons();
    void OnShowNetworkTree();
    void OnShowDeviceIcons();
    void OnZoomStep(bool in);
    void OnQuickSetup();
    void OnSpecialControllerUi(UINT id);
    // Whether 531, 532 or 535 has a controller to work on.
    bool CanSpecialControllerUi(UINT id) const;
    // Queued commands or unit reads that "Stop Control" would stop.
    bool HasControlTraffic() const;
    bool IsIoLinkModeOn() const;
    void OnLinkIoAssignments();
    void ResetIoLinkMode();
    void OnOpenWebPage(const char* path);
    // One file to or from the file-vault server ([Project] vault_server): true
    // when the transfer started; its end comes back as WM_VAULT_TRANSFER_DONE
    // with wParam 1 when the file went through. Nothing calls them.
    bool UploadVaultFile(const CString& localPath, const CString& userName, const CString& password,
                         const CString& projectName, const CString& fileId);
    bool DownloadVaultFile(const CString& fileId, const CString& localPath, const CString& userName,
                           const CString& password, const CString& projectName, const CString& unused = CString());
    bool CopyFileBinary(const CString& source, const CString& destination);
    // Commands 329 and 330: empty in this version.
    void UploadProjectToServer() {}
    void DownloadProjectFromServer() {}
    // The last vault transfer's result (1 went through, 0 failed, -1 none yet).
    int m_nVaultResult = -1;
    // Hands an http or https address to the desktop's URL handler (never a
    // shell). Tests replace it.
    std::function<bool(const QUrl&)> m_openUrl;
    // The designer's commands (216..241, 366, 491, 821, 822): the canvas modes
    // end, then the designer takes the command (Shift held: without children).
    // Command 599: a library export file is made (empty) at the chosen path.
    void OnExportLibraries();
    CString m_strLibraryExportFile;
    // Command 318: runs the version check and says what it found.
    void OnCheckVersion();
    // The software version check: 0 nothing to say, 2 the server could not be
    // reached, 3 it names no version, 4 this is the newest version. This
    // version has no server to ask: 0 at once. Tests replace it.
    std::function<int()> m_versionCheck = [] { return 0; };
    int m_nAutoCheck = 0;  // [Project] autocheck: "Auto-Check for Updates."
    void OnEmptyTreeCommand() {}
    void OnStartupPlaceholder() {}
    // The canvas view's own timers (id 2000: the project record's minute tick).
    void OnCanvasTimer(int id);
    void RestartCanvasRefreshTimer();
    int m_bLanControl = 1;  // network control: 0 after a single connection; nothing reads it
    void OnRs232Device();
    // Commands 492/503 "Network Scan" and 493 "Add to Scan".
    void OnNetworkScan();
    void OnAddToScan();
    void SelectRibbonTab(UINT tabId);
    void CheckCommand(UINT id, bool checked);
    void SelectDevice(CSDevice* device, int force);

    // Log and neighbours' entry points (minimal until their subsystems land).
    // The local time of day as "%H:%M:%S", padded with blanks to 12 characters.
    // Writes the collected log (narrow) to "status.txt" in the program's
    // folder, replacing the file, and empties the log; a failed write keeps it.
    // The Status pane keeps showing its newest lines.
    bool SaveLogToFile();
    // Empties the log and the Status pane; lines held back by the burst
    // summaries go with them.
    void ClearLog();
    // The log's burst timer: summaries of the bursts that ended.
    void OnLogBurstTimer();
    bool LoadScanFile(const CString& name);
    void SaveScanFile(const CString& name);
    // Ctrl+Alt+L: lists the microphones and speakers in the log and plays the
    // second microphone on the second speaker (timer key 24 moves the sound).
    void ListAudioEndpoints(int flag);
    void OnAudioLoopbackTimer();
    void StopAudioLoopback();
    virtual void FillIpSystemTree() {}
    virtual void FillTxTree() {}
    virtual void FillRxTree() {}
    bool ShowInitWarning(const CString& text);

    // Paths of the frame's files.
    CString SettingsFile() const;
    CString LayoutFile(const CString& name) const;
    CString ShippedLayoutFile(const CString& name) const;

    CRibbonBar* GetRibbonBar() const { return m_pRibbonBar; }
    // The ribbon's and the panes' colours of Office 2007 scheme `id` (2789..2792).
    void ApplyOffice2007Colours(UINT id);
    CSplashScreenEx* GetSplash() const { return m_pSplash.data(); }
    const std::vector<CString>& CreationSteps() const { return m_creationSteps; }

    // Hooks for start-up tests: make a creation step fail.
    enum class FailAt { None, View, StatusBar, CommandBars, Ribbon };
    FailAt m_failAt = FailAt::None;
    // Hook for tests: sees every posted message just before OnFrameMessage does.
    std::function<void(UINT message, WPARAM wParam, LPARAM lParam)> m_frameMessageProbe;
    // ---- control-system project record ----
    // Stamps the project record's last user input for a key down, a mouse-button
    // down or double click, or a move over a menu, in any window of the frame.
    void StampUserInput(QObject* watched, const QEvent* event);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // The focus goes on to the canvas view.
    void focusInEvent(QFocusEvent* event) override;

public:
    // ---- members in declaration order -------------------------------------
    int m_nMinMaxState = 0;
    int m_nStatusReadPopup = 0;
    int m_nPreviewCaptureState = 0;
    int m_nLinkChoice = 1;
    int m_nDeviceFilter = 0xFFFF;
    ServiceState m_service;  // service mode and the three flags it switches on
    int& m_bTrafficDetail = m_service.m_bTrafficDetail;
    int& m_bServiceOptionsA = m_service.m_bServiceOptionsA;
    int& m_bServiceOptionsB = m_service.m_bServiceOptionsB;
    int& m_bServiceMode = m_service.m_bServiceMode;
    int& m_bGuiEventLog = m_service.m_bTrafficDetail;  // traffic lines reach the log while above 0
    int m_nKeySequence = 0;
    int m_nWizardOption = 0;
    int m_nControlMode = 0;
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
    CFrameScanHost m_scanHost{*this};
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
    // The log since the last save; repeated drop and protocol-error lines are
    // summarised before they reach it (a timer of its own reports the ends).
    CString m_strLog;
    CLogBursts m_logBursts{platform::SystemClock(), [] { return MakeLogTimestampNow(); }};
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
    CDesignerCommands m_designer{*this};
    CFrameControllerGui m_controllerGui{*this};
    CFrameKeyFilter m_keys{*this};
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
    std::unique_ptr<DockLayout> m_pLayout;
    CEditPane m_wndEditPanes[22];
    QFont m_fontPanes;
    int m_nThemeCommand = 0;
    int m_nOffice2007Style = 2789;
    int m_bCheck[3] = {1, 0, 0};
    int m_nRadioChoice = 1;
    int m_nGalleryColor = 0;
    int m_bToggleButton = 0;
    int m_nTreeMode = 0;
    int m_bStoreLayoutArmed = 0;
    int m_nZoom = 100;
    int m_bFitToWindow = 0;
    CLibrary m_libraries[2];
    CLibrary* m_pCurLibrary = nullptr;
    BYTE m_bSerialRescan = 0;
    bool m_bFirmwareFromFile[FIRMWARE_KIND_COUNT] = {};
    FirmwareRecord m_firmware[FIRMWARE_SLOT_COUNT];
    CFileVault m_fileVault;
    // Scanning, command traffic, selection, waits, previews, firmware files
    // and the TCP link: the window-free session over the objects above.
    CScanSession m_session{m_scanHost,
                           {m_avoipTransport, m_discoveryPortAdapter, m_probePoolAdapter, m_tcpClient, m_deviceTcpClient,
                            m_comPortList, m_tftpFirmware, m_tftpPreview, m_firmware, m_bFirmwareFromFile,
                            m_frameTimers},
                           m_deviceWindow};
    CConfigToolCommands m_configTool{*this};
    // The AV-over-IP systems: the window-free lists of the switchers folder
    // and of the user systems, and the commands that show their dialogs.
    CFrameSystemCommands m_systemCommands{*this};
    CSystemFiles m_systemFiles{m_session, m_systemCommands};
    int m_bToggle32807 = 0;
    int m_bToggle32808 = 0;
    int m_nWindowFlags = 0;  // placement flags kept for the settings file

    // ---- properties pane ----
    // Pane button `index` (0..3 of the Properties toolbar) gets `state`
    // (bit 0 enabled, bit 1 check mark); the shown panel calls it.
    void SetPropertiesButtonState(int index, int state);


private:
    // Devices (the device lists own their devices).
    void DeleteDevices(std::vector<CSDevice*>& list);
    void CloseDeviceLink(CSDevice* device);
    bool IsSwitcherDevice(const CSDevice* device) const;
    void BindNotifyTargets();
    void ShowAbout();
    void SaveCommandBarsState();
    void LoadCommandBarsState();
    void OnFrameMessage(UINT message, WPARAM wParam, LPARAM lParam);
    // Adds text to the log and the Status pane as it stands.
    void WriteLog(const CString& text);

public:
    // The status log: a line's time stamp, a line as it is (repeated drop and
    // protocol-error lines summarised), a line with its time stamp.
    CString MakeLogTimestamp();
    void AppendLog(const CString& text);
    void LogTimed(const CString& text);

private:

    bool CreateStatusBar();
    bool CreateRibbon();
    bool AfterRibbonCreated() { return true; }
    void CreateActions();
    // The action of a command of the table (its caption, look, picture and keys).
    QAction* MakeAction(UINT id);
    QMenu* BuildOptionsMenu();
    QMenu* BuildPanesMenu();
    void CreatePanes();
    void AttachPaneViews();
    CPaneView* ViewOfPane(int id);
    void RetitlePanes(bool applyFloatOption);
    void ReadProjectSettings(CString& preferredIp);
    void ReadDockingSettings();
    void ReadWindowPosition();
    // The first start's placement: 1400x800 where the screen has room for it.
    void PlaceFirstStart();
    void WriteSettings();
    void ChooseLocalAdapter(const CString& preferredIp);
    void SetSplashStatus(const QString& text);
    void Trace(const char* text);
    QString LoadQString(UINT id) const;
    void Step(const char* name) { m_creationSteps.push_back(CString(name)); }

    std::map<UINT, QAction*> m_actions;
    QPointer<CSplashScreenEx> m_pSplash;
    QMenu* m_pPanesMenu = nullptr;
    std::vector<CString> m_creationSteps;
    int m_nCommandBarsTheme = 0;
    int m_nPaneBorderStyle = 0;
    bool m_bPaneSizeLimits = false;
    bool m_bDestroyed = false;
    bool m_bSizedPanes = false;
    bool m_bPrintPreview = false;
};

// The pane size limits of command 32796, read by the frame and the edit panes.
extern int g_bPaneSizeLimits;
