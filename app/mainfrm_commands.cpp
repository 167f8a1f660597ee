// The frame's command table (one row per command: id, caption, handler,
// update rule, look) and the frame's own commands beside the scan, link and
// system commands: device filters, tree views, zoom, quick setup, the special
// controller UIs, the I/O-link mode, pane shortcuts and web pages.
#include "app/mainfrm.h"

#include <QDesktopServices>
#include <QUrl>

#include <algorithm>
#include <string>
#include <string_view>

#include "app/framecommands.h"
#include "app/frameplatform.h"
#include "comm/mc_controller.h"
#include "common/addresshelpers.h"
#include "device/csdevice.h"
#include "dialogs/confirmprompts.h"
#include "dialogs/dialogquicksetup.h"
#include "platform/files.h"
#include "platform/qt/cfiledialog.h"
#include "scan/firmwarefiles.h"
#include "scan/systemduplicates.h"
#include "shell/themes.h"

namespace {

// "%03d.%03d.%03d." of the address followed by "001": the unit's gateway.
CString GatewayOf(const CString& address) { return FormatIp3Digit(address).Left(12) + u"001"; }

using Look = CommandLook;
using platform::qt::CFileDialog;

}  // namespace

// ---------------------------------------------------------------------------
// The command table. Rows whose handler is missing are commands whose work is
// not built yet: they show disabled and do nothing.

const std::vector<FrameCommand>& CMainFrame::CommandTable()
{
    using F = CMainFrame;
    // Handlers and rules shared by several rows.
    static constexpr FrameCommand::Handler networkScan = [](F& f, UINT) { f.OnNetworkScan(); };
    static constexpr FrameCommand::Handler addToScan = [](F& f, UINT) { f.OnAddToScan(); };
    static constexpr FrameCommand::Handler usbDevice = [](F& f, UINT) { f.OnUsbDevice(); };
    static constexpr FrameCommand::Handler quickSetup = [](F& f, UINT) { f.OnQuickSetup(); };
    static constexpr FrameCommand::Handler showTree = [](F& f, UINT) { f.OnShowNetworkTree(); };
    static constexpr FrameCommand::Handler showIcons = [](F& f, UINT) { f.OnShowDeviceIcons(); };
    static constexpr FrameCommand::Handler actualSize = [](F& f, UINT) {
        f.SetZoom(100, 1);
        f.SetFitToWindow(0, 1);
    };
    static constexpr FrameCommand::Handler storeLayout = [](F& f, UINT) { f.OnStoreLayout(); };
    static constexpr FrameCommand::Handler defaultLayout = [](F& f, UINT) { f.OnDefaultLayout(); };
    static constexpr FrameCommand::Handler userLayout = [](F& f, UINT id) {
        f.OnProjectLayout(static_cast<int>(id - ID_STATUS_DEFAULT_LAYOUT));
    };
    static constexpr FrameCommand::Handler specialUi = [](F& f, UINT id) { f.OnSpecialControllerUi(id); };
    static constexpr FrameCommand::Handler filter = [](F& f, UINT id) {
        f.m_nDeviceFilter ^= id == ID_FILTER_HDMI_OVER_IP ? 1 : id == ID_FILTER_MATRIX_SWITCHERS ? 2 : 4;
        f.UpdateDeviceFilterButtons();
    };
    static constexpr FrameCommand::Handler theme = [](F& f, UINT id) { f.OnThemeCommand(id); };
    static constexpr FrameCommand::UpdateRule themeCheck = [](F& f, CCmdUI& c) {
        c.SetCheck(static_cast<int>(c.m_nID) == f.m_nThemeCommand);
    };
    static constexpr FrameCommand::UpdateRule storeCheck = [](F& f, CCmdUI& c) { c.SetCheck(f.m_bStoreLayoutArmed != 0); };
    static constexpr FrameCommand::UpdateRule specialUiRule = [](F& f, CCmdUI& c) {
        c.Enable(f.CanSpecialControllerUi(c.m_nID));
        const int mode = f.m_nControlMode;
        c.SetCheck(c.m_nID == ID_UI_MEDICAL_BUTTON     ? ControlModes::IsEndUserChecked(mode)
                   : c.m_nID == ID_UI_COURTROOM_BUTTON ? ControlModes::IsCourtChecked(mode)
                                                       : ControlModes::IsStandardChecked(mode));
    };
    static constexpr FrameCommand::UpdateRule quickSetupRule = [](F& f, CCmdUI& c) { c.Enable(f.m_session.m_scan.m_pSelectedDevice != nullptr); };
    static constexpr FrameCommand::UpdateRule firmwareRule = [](F& f, CCmdUI& c) {
        c.Enable(!f.m_session.m_scan.m_arrEncoders.empty() || !f.m_session.m_scan.m_arrDecoders.empty());
    };
    static constexpr FrameCommand::UpdateRule disabled = [](F&, CCmdUI& c) { c.Enable(false); };
    // The IP System pane's editing needs a current system (switcher list entry 3).
    static constexpr FrameCommand::UpdateRule hasSystem = [](F& f, CCmdUI& c) { c.Enable(f.m_session.m_scan.GetSwitcher(3) != nullptr); };
    static constexpr FrameCommand::Handler showPane = [](F& f, UINT id) { f.OnShowPane(static_cast<int>(id)); };
    // Commands this version keeps without work: they are taken and do nothing.
    static constexpr FrameCommand::Handler nothing = [](F&, UINT) {};
    // The AV-over-IP system commands run the Layout 2 command first (which
    // saves the layout instead while Store Layout is armed).
    static constexpr auto systemCommand = [](F& f) { f.OnProjectLayout(2); };
    static constexpr FrameCommand::Handler designer = [](F& f, UINT id) { f.m_designer.OnDesignerCommand(id); };
    static constexpr FrameCommand::Handler fitToWindow = [](F& f, UINT) { f.OnFitToWindow(); };

    static const std::vector<FrameCommand> rows = {
        // ---- Ribbon tab "Scan"
        {.id = ID_NETWORK_SCAN, .caption = "Network Scan", .icon = {"system-search", "edit-find"}, .run = networkScan},
        {.id = ID_NEW_NETWORK_SCAN, .run = networkScan},
        {.id = ID_ADD_TO_SCAN, .run = addToScan},
        {.id = ID_USB_DEVICE, .caption = "USB Device", .icon = {"drive-removable-media-usb", "drive-removable-media"},
         .run = usbDevice},
        {.id = ID_CONNECT_BY_IP, .caption = "IP Address", .icon = {"network-connect", "network-wired"},
         .run = [](F& f, UINT) { f.OnConnectByIp(); }},
        {.id = ID_RS232_DEVICE, .run = [](F& f, UINT) { f.OnRs232Device(); }},
        {.id = ID_EXPORT_NET_SCAN, .caption = "Export Net Scan", .icon = {"document-export", "document-save-as"},
         .run = [](F& f, UINT) { f.m_session.m_scanReport.OnExportNetScan(); }},
        {.id = ID_STOP_CONTROL, .caption = "Stop Control", .icon = {"process-stop", "media-playback-stop"},
         .run = [](F& f, UINT) { f.m_session.m_waits.OnStopControl(); },
         .update = [](F& f, CCmdUI& c) { c.Enable(f.HasControlTraffic()); }},
        {.id = ID_READ_STATUS, .caption = "Read Status", .look = Look::Check, .icon = {"view-refresh", "view-refresh"},
         .run = [](F& f, UINT) { f.m_session.m_waits.OnReadStatus(); },
         .update = [](F& f, CCmdUI& c) { c.SetCheck(f.m_session.m_waits.m_nStatusReadFlag == 1); }},
        {.id = ID_LOCAL_NETWORK, .run = [](F& f, UINT) {
             f.CheckCommand(ID_LOCAL_NETWORK, true);
             f.CheckCommand(ID_CONNECT_BY_IP, false);
             f.m_bLanControl = 1;
         }},
        {.id = ID_QUICK_SETUP, .caption = "Quick Setup", .icon = {"tools-wizard", "preferences-system"},
         .run = quickSetup, .update = quickSetupRule},
        // ---- Ribbon tab "AVoIP System"
        {.id = ID_BUILD_VIA_USB, .caption = "Build via USB", .look = Look::Check, .icon = {"run-build", "system-run"},
         .run = [](F& f, UINT) { f.m_configTool.OnBuildViaUsb(); }},
        {.id = ID_BUILD_AND_VERIFY, .caption = "Build and Verify", .look = Look::Check,
         .run = [](F& f, UINT) { f.m_configTool.OnBuildAndVerify(); }},
        {.id = ID_SYSTEM_EDITOR, .caption = "System Editor", .look = Look::Check,
         .icon = {"document-edit", "accessories-text-editor"}, .run = [](F& f, UINT) { f.m_configTool.OnSystemEditor(); }},
        {.id = ID_SYSTEM_FIRMWARE, .caption = "System Firmware", .icon = {"system-software-update", "go-up"},
         .run = [](F& f, UINT) { f.m_deviceWindow.OnSystemFirmware(); }, .update = firmwareRule},
        {.id = ID_BUILD_FROM_SCAN, .caption = "Build from Scan", .icon = {"document-new-from-template", "document-new"},
         .run = [](F& f, UINT) {
             systemCommand(f);
             f.m_systemCommands.ShowNewSystem(f.m_systemCommands.OnBuildSystem(), true);
         }},
        {.id = ID_MANUAL_BUILD, .caption = "Manual Build", .icon = {"document-new", "document-new"}, .keys = "Ctrl+N",
         .run = [](F& f, UINT) {
             systemCommand(f);
             f.m_systemCommands.ShowNewSystem(f.m_systemCommands.OnNewSystemFile(), false);
         }},
        {.id = ID_OPEN_SYSTEM_FILE, .caption = "Open System File", .icon = {"document-open", "document-open"},
         .keys = "Ctrl+O", .run = [](F& f, UINT) {
             systemCommand(f);
             f.m_systemCommands.ShowNewSystem(f.m_systemCommands.OnOpenSystemFile(), false);
         }},
        {.id = ID_COLLECT_SYSTEM_FILE, .caption = "Collect System file", .icon = {"document-import", "document-open"},
         .run = [](F& f, UINT) {
             systemCommand(f);
             f.m_systemCommands.ShowNewSystem(f.m_systemCommands.OnCollectSystemFile(), true);
         }},
        {.id = ID_SAVE_SYSTEM, .caption = "Save", .icon = {"document-save", "document-save"}, .keys = "Ctrl+S",
         .run = [](F& f, UINT) {
             systemCommand(f);
             f.m_systemFiles.SaveSystemAsc(CString());
             f.m_wndIpSystemView.RefreshTree(1);
         },
         .update = [](F& f, CCmdUI& c) { c.Enable(f.m_session.m_scan.GetSwitcher(3) != nullptr); }},
        {.id = ID_SAVE_SYSTEM_AS, .caption = "Save As", .icon = {"document-save-as", "document-save-as"},
         .run = [](F& f, UINT) {
             systemCommand(f);
             f.m_systemCommands.SaveIpMatrixConfigAs();
         },
         .update = hasSystem},
        {.id = ID_LOAD_TO_UNITS, .caption = "Load to Units", .icon = {"document-send", "go-up"}, .keys = "Ctrl+L",
         .run = [](F& f, UINT) {
             systemCommand(f);
             f.m_systemCommands.ShowSystemLoadingDialog();
         },
         .update = hasSystem},
        {.id = ID_ADD_INPUT, .keys = "Ctrl+Ins", .run = [](F& f, UINT) {
             systemCommand(f);
             f.m_wndIpSystemView.OnAddInput(-1);
         },
         .update = hasSystem},
        {.id = ID_ADD_OUTPUT, .keys = "Shift+Ins", .run = [](F& f, UINT) {
             systemCommand(f);
             f.m_wndIpSystemView.OnAddOutput(-1);
         },
         .update = hasSystem},
        {.id = ID_ADD_VIDEO_WALL, .run = [](F& f, UINT) {
             systemCommand(f);
             f.m_wndIpSystemView.OnAddVideoWall();
         },
         .update = hasSystem},
        {.id = ID_DELETE_IO, .keys = "Ctrl+X; Shift+Del", .run = [](F& f, UINT) {
             systemCommand(f);
             f.m_wndIpSystemView.OnDeleteItem();
         },
         .update = hasSystem},
        {.id = ID_EASY_WIZARD, .caption = "Easy Wizard", .look = Look::Check,
         .run = [](F& f, UINT) { f.m_configTool.OnEasyWizard(); }},
        // ---- Ribbon tab "AVoIP UIs"
        {.id = ID_UI_MEDICAL_BUTTON, .caption = "Medical", .look = Look::Check,
         .icon = {"applications-science", "applications-other"}, .run = specialUi, .update = specialUiRule},
        {.id = ID_UI_COURTROOM_BUTTON, .caption = "Courtroom", .look = Look::Check,
         .icon = {"meeting-attending", "system-users"}, .run = specialUi, .update = specialUiRule},
        {.id = ID_UI_DEFAULT_BUTTON, .caption = "Default UI", .look = Look::Check,
         .icon = {"preferences-desktop", "video-display"}, .run = specialUi, .update = specialUiRule},
        {.id = ID_DISPLAY_CONTROL, .run = [](F& f, UINT) { f.m_deviceWindow.OnDisplayControl(); }},
        // ---- Application: About at the right end of the tab row, Exit in the project menu
        {.id = ID_APP_ABOUT, .caption = "About", .icon = {"help-about", "help-about"},
         .run = [](F& f, UINT) { f.ShowAbout(); }},
        {.id = ID_HELP_ABOUT, .run = [](F& f, UINT) { f.OnCmdMsg(ID_APP_ABOUT); }},
        {.id = ID_APP_EXIT, .caption = "E&xit", .icon = {"application-exit", "application-exit"},
         .run = [](F& f, UINT) { f.close(); }},
        {.id = ID_EXIT_APPLICATION, .caption = "Exit Application", .run = [](F& f, UINT) {
             if (f.m_nExitWord <= 0)
                 f.close();
         }},
        {.id = ID_NEXT_PANE, .keys = "F6"},
        {.id = ID_PREV_PANE, .keys = "Shift+F6"},
        // ---- Panes (captions: the panes' titles in the string table)
        {.id = ID_PANE_DEVICES, .icon = {"network-workgroup", "network-server"}, .run = showPane},
        {.id = ID_PANE_IPSYSTEM, .icon = {"network-wired", "network-workgroup"}, .run = showPane},
        {.id = ID_PANE_RECEIVERS, .icon = {"video-display", "video-display"}, .run = showPane},
        {.id = ID_PANE_TRANSMITTERS, .icon = {"video-x-generic", "video-x-generic"}, .run = showPane},
        {.id = ID_PANE_STATUS, .icon = {"utilities-log-viewer", "text-x-generic"}, .run = showPane},
        {.id = ID_PANE_PROPERTIES, .icon = {"document-properties", "document-properties"}, .run = showPane},
        {.id = ID_PANE_AUTOCONFIG, .icon = {"tools-wizard", "preferences-system"}, .run = showPane},
        {.id = ID_PANE_TOOL8, .icon = {"applications-utilities", "applications-system"}, .run = showPane},
        {.id = ID_PANE_TOOL8 + 1, .lastId = ID_LAST_PANE_COMMAND, .run = showPane},
        {.id = ID_SHOW_DEVICES_PANE, .lastId = ID_SHOW_GROUPS_LIBRARY_PANE, .run = [](F& f, UINT id) {
             static const int panes[] = {130, 131, 132, 133, 134, 135, 0, 136, 137};
             if (const int pane = panes[id - ID_SHOW_DEVICES_PANE])
                 f.OnCmdMsg(static_cast<UINT>(pane));
         }},
        // ---- Status bar layout buttons and the layout commands
        {.id = ID_STATUS_STORE_LAYOUT, .caption = "Store Layout", .look = Look::Check,
         .icon = {"bookmark-new", "document-save"}, .run = storeLayout, .update = storeCheck},
        {.id = ID_STATUS_DEFAULT_LAYOUT, .caption = "Default Layout", .look = Look::TipOnly, .icon = {"go-home", "go-home"},
         .run = defaultLayout},
        {.id = ID_STATUS_USER_LAYOUT + 0, .caption = "User Layout 1", .look = Look::TipOnly,
         .icon = {"bookmarks", "bookmark-new", '1'}, .run = userLayout},
        {.id = ID_STATUS_USER_LAYOUT + 1, .caption = "User Layout 2", .look = Look::TipOnly,
         .icon = {"bookmarks", "bookmark-new", '2'}, .run = userLayout},
        {.id = ID_STATUS_USER_LAYOUT + 2, .caption = "User Layout 3", .look = Look::TipOnly,
         .icon = {"bookmarks", "bookmark-new", '3'}, .run = userLayout},
        {.id = ID_STATUS_USER_LAYOUT + 3, .caption = "User Layout 4", .look = Look::TipOnly,
         .icon = {"bookmarks", "bookmark-new", '4'}, .run = userLayout},
        {.id = ID_STATUS_USER_LAYOUT + 4, .caption = "User Layout 5", .look = Look::TipOnly,
         .icon = {"bookmarks", "bookmark-new", '5'}, .run = userLayout},
        {.id = ID_STATUS_USER_LAYOUT + 5, .caption = "User Layout 6", .look = Look::TipOnly,
         .icon = {"bookmarks", "bookmark-new", '6'}, .run = userLayout},
        {.id = ID_STATUS_USER_LAYOUT + 6, .caption = "User Layout 7", .look = Look::TipOnly,
         .icon = {"bookmarks", "bookmark-new", '7'}, .run = userLayout},
        {.id = ID_STATUS_USER_LAYOUT + 7, .caption = "User Layout 8", .look = Look::TipOnly,
         .icon = {"bookmarks", "bookmark-new", '8'}, .run = userLayout},
        {.id = ID_STORE_LAYOUT, .look = Look::Check, .run = storeLayout, .update = storeCheck},
        {.id = ID_DEFAULT_LAYOUT, .run = defaultLayout},
        {.id = ID_FIRST_PROJECT_LAYOUT, .lastId = ID_FIRST_PROJECT_LAYOUT + 7, .run = [](F& f, UINT id) {
             f.OnProjectLayout(static_cast<int>(id - ID_FIRST_PROJECT_LAYOUT) + 1);
         }},
        {.id = ID_LINK_IO, .look = Look::Check, .run = [](F& f, UINT) {
             f.LoadLayout(f.LayoutFile(u"Layout2.xml"), u"ProjectLayout2");
             f.OnLinkIoAssignments();
         },
         .update = [](F& f, CCmdUI& c) {
             c.SetCheck(f.IsIoLinkModeOn());
             c.Enable(true);
         }},
        // ---- Options menu: control modes, service mode, right to left
        {.id = ID_STANDARD_MODE, .caption = "Standard Control Mode", .look = Look::Check,
         .run = [](F& f, UINT) { f.OnStandardControlMode(); },
         .update = [](F& f, CCmdUI& c) { c.SetCheck(ControlModes::IsStandardChecked(f.m_nControlMode)); }},
        {.id = ID_END_USER_MODE, .caption = "End-User/MMS Control Mode", .look = Look::Check,
         .run = [](F& f, UINT) { f.OnEndUserControlMode(); },
         .update = [](F& f, CCmdUI& c) { c.SetCheck(ControlModes::IsEndUserChecked(f.m_nControlMode)); }},
        {.id = ID_COURT_MODE, .caption = "Court Control Mode", .look = Look::Check,
         .run = [](F& f, UINT) { f.OnCourtControlMode(); },
         .update = [](F& f, CCmdUI& c) { c.SetCheck(ControlModes::IsCourtChecked(f.m_nControlMode)); }},
        {.id = ID_SPECIAL_MODE, .look = Look::Check,
         .update = [](F& f, CCmdUI& c) { c.SetCheck(ControlModes::IsSpecialChecked(f.m_nControlMode)); }},
        {.id = ID_SERVICE_MODE, .caption = "Service Mode", .look = Look::Check, .run = [](F& f, UINT) { f.OnServiceMode(); },
         .update = [](F& f, CCmdUI& c) { c.SetCheck(f.m_service.m_bServiceMode != 0); }},
        {.id = ID_RIGHT_TO_LEFT, .caption = "Right To Left", .look = Look::Check, .run = [](F& f, UINT) { f.OnRightToLeft(); },
         .update = [](F& f, CCmdUI& c) { c.SetCheck(f.IsRightToLeft()); }},
        // ---- Themes (captions in the theme table; 2776 is none)
        {.id = static_cast<UINT>(Themes::FIRST_THEME_COMMAND), .lastId = 2775, .look = Look::Check, .run = theme,
         .update = themeCheck},
        {.id = 2777, .lastId = static_cast<UINT>(Themes::LAST_THEME_COMMAND), .look = Look::Check, .run = theme,
         .update = themeCheck},
        // ---- Docking options
        {.id = ID_ALPHA_CONTEXT, .caption = "Alpha Context", .look = Look::Check,
         .run = [](F& f, UINT) { f.m_paneManager.m_bAlphaContext = !f.m_paneManager.m_bAlphaContext; },
         .update = [](F& f, CCmdUI& c) { c.SetCheck(f.m_paneManager.m_bAlphaContext); }},
        {.id = ID_DOCKING_STICKERS, .caption = "Docking Stickers", .look = Look::Check,
         .run = [](F& f, UINT) { f.m_paneManager.m_bStickers = !f.m_paneManager.m_bStickers; },
         .update = [](F& f, CCmdUI& c) {
             c.SetCheck(f.m_paneManager.m_bStickers);
             c.Enable(f.m_paneManager.m_bAlphaContext);
         }},
        {.id = ID_SIDE_DOCKING, .caption = "Enable Side Docking", .look = Look::Check,
         .run = [](F& f, UINT) { f.m_paneManager.SetSideDocking(!f.m_paneManager.m_bSideDocking); },
         .update = [](F& f, CCmdUI& c) { c.SetCheck(f.m_paneManager.m_bSideDocking); }},
        {.id = ID_ENABLE_FLOATING, .caption = "Enable Floating", .look = Look::Check,
         .run = [](F& f, UINT) {
             f.m_bPanesFloatable = f.m_bPanesFloatable ? 0 : 1;
             f.RetitlePanes(true);
         },
         .update = [](F& f, CCmdUI& c) { c.SetCheck(f.m_bPanesFloatable != 0); }},
        {.id = ID_SHOW_WHILE_DRAGGING, .caption = "Show window contents while dragging", .look = Look::Check,
         .run = [](F& f, UINT) { f.m_paneManager.SetShowContentsWhileDragging(!f.m_paneManager.m_bShowContentsWhileDragging); },
         .update = [](F& f, CCmdUI& c) { c.SetCheck(f.m_paneManager.m_bShowContentsWhileDragging); }},
        {.id = ID_STICKY_FRAMES, .look = Look::Check,
         .run = [](F& f, UINT) { f.m_paneManager.m_bStickyFrames = !f.m_paneManager.m_bStickyFrames; },
         .update = [](F& f, CCmdUI& c) { c.SetCheck(f.m_paneManager.m_bStickyFrames); }},
        {.id = ID_FLOATING_OPACITY, .look = Look::Check,
         .run = [](F& f, UINT) { f.m_paneManager.SetFloatingOpacity(f.m_paneManager.m_nFloatingOpacity == 255 ? 200 : 255); },
         .update = [](F& f, CCmdUI& c) { c.SetCheck(f.m_paneManager.m_nFloatingOpacity != 255); }},
        {.id = ID_NO_CLOSE_BUTTON, .look = Look::Check, .run = [](F& f, UINT) { f.m_paneManager.m_nDefaultPaneOptions ^= 1; },
         .update = [](F& f, CCmdUI& c) { c.SetCheck(!(f.m_paneManager.m_nDefaultPaneOptions & 1)); }},
        {.id = ID_NO_AUTOHIDE_BUTTON, .look = Look::Check, .run = [](F& f, UINT) { f.m_paneManager.m_nDefaultPaneOptions ^= 2; },
         .update = [](F& f, CCmdUI& c) { c.SetCheck(!(f.m_paneManager.m_nDefaultPaneOptions & 2)); }},
        {.id = ID_MENU_BUTTON, .look = Look::Check, .run = [](F& f, UINT) { f.m_paneManager.m_nDefaultPaneOptions ^= 16; },
         .update = [](F& f, CCmdUI& c) { c.SetCheck((f.m_paneManager.m_nDefaultPaneOptions & 16) != 0); }},
        {.id = ID_PANE_OPTION_A, .lastId = ID_PANE_OPTION_A + 2, .look = Look::Check},
        {.id = ID_PANE_OPTION_D, .look = Look::Check},
        {.id = ID_PANE_DRAWING_FLAG, .look = Look::Check},
        {.id = ID_PANE_STYLE_0, .lastId = ID_PANE_STYLE_0 + 3, .look = Look::Check},
        {.id = ID_TOGGLE_32807, .look = Look::Check, .run = [](F& f, UINT) { f.m_bToggle32807 = !f.m_bToggle32807; },
         .update = [](F& f, CCmdUI& c) { c.SetCheck(!f.m_bToggle32807); }},
        {.id = ID_TOGGLE_32808, .look = Look::Check, .run = [](F& f, UINT) { f.m_bToggle32808 = !f.m_bToggle32808; },
         .update = [](F& f, CCmdUI& c) { c.SetCheck(!f.m_bToggle32808); }},
        {.id = ID_PANE_SIZE_LIMITS, .look = Look::Check, .run = [](F& f, UINT) { f.OnPaneSizeLimits(); },
         .update = [](F& f, CCmdUI& c) { c.SetCheck(f.m_bPaneSizeLimits); }},
        {.id = ID_LAYOUT_FLAG, .look = Look::Check,
         .run = [](F& f, UINT) {
             if (!f.m_bLayoutFlag)
                 return;
             if (f.m_bPaneSizeLimits)
                 f.OnPaneSizeLimits();
             f.m_bLayoutFlag = 0;
         },
         .update = [](F& f, CCmdUI& c) { c.SetCheck(!f.m_bLayoutFlag); }},
        // ---- Devices tree and canvas view
        {.id = ID_FILTER_HDMI_OVER_IP, .run = filter},
        {.id = ID_FILTER_MATRIX_SWITCHERS, .run = filter},
        {.id = ID_FILTER_VIDEO_PROCESSORS, .run = filter},
        {.id = ID_VIEW_TREE, .run = showTree},
        {.id = ID_TB_TREE, .look = Look::Check, .icon = {"view-list-tree", "view-list-details"}, .run = showTree},
        {.id = ID_VIEW_ICONS, .run = showIcons, .update = disabled},
        {.id = ID_TB_ICONS, .look = Look::Check, .icon = {"view-list-icons", "view-list-details"}, .run = showIcons},
        {.id = ID_ACTUAL_SIZE, .run = actualSize},
        {.id = ID_ACTUAL_SIZE_2, .run = actualSize},
        {.id = ID_FIT_TO_WINDOW, .look = Look::Check, .run = fitToWindow,
         .update = [](F& f, CCmdUI& c) { c.SetCheck(f.m_bFitToWindow != 0); }},
        {.id = ID_FIT_TO_WINDOW_2, .run = fitToWindow},
        {.id = ID_ZOOM_IN, .run = [](F& f, UINT) { f.OnZoomStep(true); }},
        {.id = ID_ZOOM_OUT, .run = [](F& f, UINT) { f.OnZoomStep(false); }},
        {.id = ID_REDRAW_VIEW, .run = [](F& f, UINT) { f.OnRedrawView819(); }},
        {.id = ID_EMULATOR, .run = [](F& f, UINT) { f.m_controllerGui.OnToggleEmulator(); }},
        {.id = ID_SHOW_GRID, .look = Look::Check, .update = [](F& f, CCmdUI& c) { c.SetCheck(f.m_wndCanvas.m_bShowGrid != 0); }},
        {.id = ID_SNAP_TO_GRID, .look = Look::Check,
         .update = [](F& f, CCmdUI& c) { c.SetCheck(f.m_wndCanvas.m_bSnapToGrid != 0); }},
        {.id = ID_SHOW_RULERS, .look = Look::Check,
         .update = [](F& f, CCmdUI& c) { c.SetCheck(f.m_wndCanvas.m_bShowRulers != 0); }},
        {.id = ID_RULERS_TO_GRID, .look = Look::Check,
         .update = [](F& f, CCmdUI& c) { c.SetCheck(f.m_wndCanvas.m_bRulersToGrid != 0); }},
        // ---- Devices pane toolbar (tree and icons above; 543 is the ribbon's export)
        {.id = ID_TB_NETWORK_SCAN, .look = Look::Check, .icon = {"system-search", "edit-find"}, .run = networkScan},
        {.id = ID_TB_ADD_TO_SCAN, .look = Look::Check, .icon = {"list-add", "list-add"}, .run = addToScan},
        {.id = ID_TB_CONNECT_BY_IP, .look = Look::Check, .icon = {"network-connect", "network-wired"},
         .run = [](F& f, UINT) { f.OnConnectByIp(); }},
        {.id = ID_TB_USB_DEVICE, .look = Look::Check, .icon = {"drive-removable-media-usb", "drive-removable-media"}, .run = usbDevice},
        {.id = ID_TB_QUICK_SETUP, .icon = {"tools-wizard", "preferences-system"}, .run = quickSetup,
         .update = quickSetupRule},
        {.id = ID_TB_SYSTEM_FIRMWARE, .icon = {"system-software-update", "go-up"},
         .run = [](F& f, UINT) { f.OnCmdMsg(ID_SYSTEM_FIRMWARE); }, .update = firmwareRule},
        {.id = ID_TB_APPLY_VIDEO_WALLS, .icon = {"view-grid", "video-display"},
         .run = [](F& f, UINT) { f.m_systemFiles.ApplyVideoWallLayouts(); },
         .update = [](F& f, CCmdUI& c) {
             const CSDevice* sw = f.m_session.m_scan.GetSwitcher(1);
             if (!sw || sw != f.m_session.m_scan.m_pSelectedController)
                 c.Enable(false, APPLY_WALLS_NO_SYSTEM_TIP);
             else
                 c.Enable(!sw->VideoWalls.empty(), APPLY_WALLS_NO_WALLS_TIP);
         }},
        // ---- The other panes' toolbars: pictures here, the work in the panes
        // (a pane's view takes its commands before the frame does).
        {.id = ID_IPS_DELETE_SYSTEM, .icon = {"edit-delete", "edit-delete"}},
        {.id = ID_IPS_LINK_DEVICES, .look = Look::Check, .icon = {"insert-link", "insert-link"}},
        {.id = ID_IPS_SHOW_ADDRESSES, .look = Look::Check, .icon = {"view-visible", "network-wired"}},
        {.id = ID_IPS_ADD_ITEM, .icon = {"list-add", "list-add"}},
        {.id = ID_IPS_ADD_VIDEO_WALL, .icon = {"view-split-left-right", "video-display"}},
        {.id = ID_IPS_DELETE_ITEM, .icon = {"edit-delete-remove", "list-remove"}},
        {.id = ID_IPS_SAVE, .icon = {"document-save", "document-save"}},
        {.id = ID_IPS_SAVE_AS, .icon = {"document-save-as", "document-save-as"}},
        {.id = ID_IPS_LOAD_TO_CONTROLLER, .icon = {"document-send", "go-up"},
         .run = [](F& f, UINT) { f.m_systemCommands.ShowSystemLoadingDialog(); }, .update = hasSystem},
        {.id = ID_OIP_ADD_ELEMENT, .icon = {"list-add", "list-add"}},
        {.id = ID_OIP_DELETE_ELEMENTS, .icon = {"list-remove", "list-remove"}},
        {.id = ID_OIP_EXPAND, .icon = {"expand-all", "go-down"}},
        {.id = ID_OIP_COLLAPSE, .icon = {"collapse-all", "go-up"}},
        {.id = ID_OIP_QUICK_SEARCH, .icon = {"edit-find", "edit-find"}},
        {.id = ID_STATUS_SAVE, .icon = {"document-save", "document-save"}, .run = [](F& f, UINT) { f.SaveLogToFile(); }},
        {.id = ID_STATUS_CLEAR, .icon = {"edit-clear-all", "edit-clear"}, .run = [](F& f, UINT) { f.ClearLog(); }},
        {.id = ID_PROP_READ, .icon = {"edit-download", "go-down"}},
        {.id = ID_PROP_UPDATE, .icon = {"document-send", "go-up"}},
        {.id = ID_PROP_REWRITE, .icon = {"document-save-all", "document-save"}},
        {.id = ID_LIB_CONTROL_TREE, .icon = {"view-list-tree", "view-list-details"}},
        {.id = ID_LIB_ZONE_TREE, .icon = {"folder-network", "folder"}},
        {.id = ID_LIB_UNASSIGNED_ONLY, .icon = {"view-filter", "edit-find"}},
        {.id = ID_LIB_ALL_CATEGORIES, .icon = {"view-list-icons", "view-list-details"}},
        {.id = ID_LIB_USED_CATEGORIES, .icon = {"view-list-details", "view-list-details"}},
        {.id = ID_LIB_AV_CATEGORIES, .icon = {"view-media-visualization", "video-display"}},
        {.id = ID_LIB_NO_SEPARATION, .icon = {"view-list-text", "view-list-details"}},
        {.id = ID_LIB_DELETE_DEVICE, .icon = {"edit-delete", "edit-delete"}},
        // ---- Version check and web pages
        {.id = ID_CHECK_VERSION, .run = [](F& f, UINT) { f.OnCheckVersion(); }},
        {.id = ID_SOFTWARE_DOWNLOADS, .run = [](F& f, UINT) { f.OnOpenWebPage("/tessaro/downloads.htm"); }},
        {.id = ID_TECH_GUIDES, .run = [](F& f, UINT) { f.OnOpenWebPage("/tessaro/techguide.htm"); }},
        {.id = ID_QUICK_OVERVIEW, .run = [](F& f, UINT) { f.OnOpenWebPage("/tessaro/overview.htm"); }},
        {.id = ID_UPDATE_HISTORY, .run = [](F& f, UINT) { f.OnOpenWebPage("/tessaro/update_history.htm"); }},
        {.id = ID_WEBSITE, .run = [](F& f, UINT) { f.OnOpenWebPage("/"); }},
        // ---- GUI designer
        {.id = ID_DESIGN_PASTE, .caption = "Paste", .run = designer},
        {.id = ID_DESIGN_CUT, .caption = "Cut", .run = designer},
        {.id = ID_DESIGN_COPY, .caption = "Copy", .run = designer},
        {.id = ID_DESIGN_DUPLICATE, .caption = "Duplicate", .run = designer, .update = disabled},
        {.id = ID_DESIGN_DELETE, .caption = "Delete", .run = designer},
        {.id = ID_DESIGN_UNDO, .caption = "Undo", .run = designer, .update = disabled},
        {.id = ID_DESIGN_REDO, .caption = "Redo", .run = designer, .update = disabled},
        {.id = ID_DESIGN_225, .update = disabled},
        {.id = ID_DESIGN_226, .update = disabled},
        {.id = ID_DESIGN_228, .update = disabled},
        {.id = ID_DESIGN_229, .update = disabled},
        {.id = ID_DESIGN_234, .lastId = ID_DESIGN_234 + 3, .update = disabled},
        {.id = ID_DESIGN_LOCK, .caption = "Lock", .run = designer},
        {.id = ID_DESIGN_UNLOCK, .caption = "Unlock", .run = designer},
        {.id = ID_DESIGN_259, .update = disabled},
        {.id = ID_DESIGN_298, .update = disabled},
        {.id = ID_ADD_TO_LIBRARY, .caption = "Add to Library", .run = designer},
        {.id = ID_LINK_TO_DEVICE, .caption = "Link to Device", .run = designer},
        // ---- Project, library and system file commands
        {.id = ID_LAYOUT_IMPORT, .caption = "Import", .run = nothing, .update = disabled},
        {.id = ID_LAYOUT_EXPORT, .caption = "Export", .run = nothing, .update = disabled},
        {.id = ID_LAYOUTS, .caption = "Layouts", .run = nothing},
        {.id = ID_CHECK_SOFTWARE_UPDATES, .caption = "Check Software Updates", .run = nothing, .update = disabled},
        {.id = ID_UPLOAD_SYSTEM_PROJECT, .caption = "Upload System Project", .run = [](F& f, UINT) { f.UploadProjectToServer(); }},
        {.id = ID_DOWNLOAD_SYSTEM_PROJECT, .caption = "Download System Project", .run = [](F& f, UINT) { f.DownloadProjectFromServer(); }},
        {.id = ID_ADD_IR, .caption = "IR", .run = nothing},
        {.id = ID_ADD_RS232, .caption = "RS232", .run = nothing},
        {.id = ID_ADD_SENSOR, .caption = "Sensor", .run = nothing},
        {.id = ID_ADD_TRIGGER, .caption = "Trigger", .run = nothing},
        {.id = ID_SYSTEM_554, .run = nothing},
        {.id = ID_SYSTEM_555, .run = nothing},
        {.id = ID_SYSTEM_558, .run = nothing},
        {.id = ID_SYSTEM_560, .lastId = ID_SYSTEM_560 + 11, .run = nothing},
        {.id = ID_SYSTEM_573, .run = nothing},
        {.id = ID_SYSTEM_575, .lastId = ID_SYSTEM_575 + 4, .run = nothing},
        {.id = ID_SYSTEM_581, .run = nothing},
        {.id = ID_SYSTEM_583, .lastId = ID_SYSTEM_583 + 8, .run = nothing},
        {.id = ID_SYSTEM_593, .run = nothing},
        {.id = ID_SYSTEM_594, .run = nothing},
        {.id = ID_SYSTEM_IMPORT, .caption = "Import", .run = nothing},
        {.id = ID_EXPORT_LIBRARIES, .caption = "Export", .run = [](F& f, UINT) { f.OnExportLibraries(); }},
        {.id = ID_ADD_MODULES, .caption = "Add Modules", .run = nothing},
        {.id = ID_TEST_SELECTED_COMMAND, .caption = "Test Selected Command", .run = nothing},
        // ---- Sample commands: check marks only
        {.id = ID_SAMPLE_CHECK, .lastId = ID_SAMPLE_CHECK + 2, .look = Look::Check,
         .update = [](F& f, CCmdUI& c) { c.SetCheck(f.m_bCheck[c.m_nID - ID_SAMPLE_CHECK] != 0); }},
        {.id = ID_SAMPLE_RADIO, .lastId = ID_SAMPLE_RADIO + 2, .look = Look::Check,
         .update = [](F& f, CCmdUI& c) { c.SetCheck(static_cast<int>(c.m_nID - ID_SAMPLE_RADIO) == f.m_nRadioChoice); }},
        {.id = ID_SAMPLE_TOGGLE, .look = Look::Check, .update = [](F& f, CCmdUI& c) { c.SetCheck(f.m_bToggleButton != 0); }},
    };
    // The designer's element commands follow (app/mainfrm_designer.cpp).
    static const std::vector<FrameCommand> table = [] {
        std::vector<FrameCommand> all = rows;
        for (const FrameCommand& row : CDesignerCommands::CommandRows())
            all.push_back(row);
        return all;
    }();
    return table;
}

const FrameCommand* CMainFrame::FindCommand(UINT id)
{
    for (const FrameCommand& row : CommandTable())
        if (row.Covers(id))
            return &row;
    return nullptr;
}

const std::vector<FrameCommand>& FrameCommandTable() { return CMainFrame::CommandTable(); }
const FrameCommand* FindFrameCommand(UINT id) { return CMainFrame::FindCommand(id); }

bool CMainFrame::HasControlTraffic() const
{
    if (m_session.m_cmdQueue.GetQueuedCount() > 0 || m_session.m_scan.m_nTxPendingMask != 0 || m_session.m_scan.m_nRxPendingMask != 0)
        return true;
    const int tx = std::clamp(m_session.m_scan.m_nTxCount, 0, static_cast<int>(m_session.m_scan.m_txRecords.size()));
    const int rx = std::clamp(m_session.m_scan.m_nRxCount, 0, static_cast<int>(m_session.m_scan.m_rxRecords.size()));
    for (int i = 0; i < tx; ++i)
        if (m_session.m_scan.m_txRecords[static_cast<size_t>(i)].RdFlag)
            return true;
    for (int i = 0; i < rx; ++i)
        if (m_session.m_scan.m_rxRecords[static_cast<size_t>(i)].RdFlag)
            return true;
    return false;
}

void CMainFrame::UpdateDeviceFilterButtons()
{
    CheckCommand(607, (m_nDeviceFilter & 1) != 0);
    CheckCommand(608, (m_nDeviceFilter & 2) != 0);
    CheckCommand(609, (m_nDeviceFilter & 4) != 0);
}

void CMainFrame::OnShowNetworkTree()
{
    if (m_nTreeMode == 0)
        return;
    m_nTreeMode = 0;
    CheckCommand(252, true);
    CheckCommand(253, false);
    m_wndDevicesView.RefreshTree(0);
}

void CMainFrame::OnShowDeviceIcons()
{
    if (m_nTreeMode == 1)
        return;
    m_nTreeMode = 1;
    CheckCommand(252, false);
    CheckCommand(253, true);
    m_wndDevicesView.RefreshTree(0);
}

void CMainFrame::OnZoomStep(bool in)
{
    int zoom = m_nZoom / 10 * 10 + (in ? 10 : -10);
    if (in && zoom > 499)
        zoom = 500;
    if (!in && zoom <= 10)
        zoom = 10;
    if (zoom == m_nZoom)
        return;
    SetFitToWindow(0, 1);
    SetZoom(zoom, 1);
}

void CMainFrame::OnQuickSetup()
{
    CSDevice* device = m_session.m_scan.m_pSelectedDevice;
    if (!device)
        return;
    CDialogQuickSetup dlg(this);
    dlg.m_pOwner = &m_session;
    dlg.m_pDevice = device;
    dlg.m_strName = device->DeviceName;
    dlg.m_nSystemID = device->SystemID;
    dlg.m_strMainAddress = FormatIp3Digit(device->MainIPAddress);
    dlg.m_strVideoAddress = FormatIp3Digit(device->VideoIPAddress);
    if (dlg.DoModal() != IDOK)
        return;
    device->DeviceName = dlg.m_strName;
    device->SystemID = dlg.m_nSystemID;
    device->MainIPAddress = dlg.m_strMainAddress;
    device->MainIPGateway = GatewayOf(device->MainIPAddress);
    device->VideoIPAddress = dlg.m_strVideoAddress;
    device->VideoIPGateway = GatewayOf(device->VideoIPAddress);
    device->QueueWriteNetworkSettings();
}

bool CMainFrame::CanSpecialControllerUi(UINT id) const
{
    const CSDevice* controller = m_session.m_scan.m_pSelectedController;
    if (!controller || (controller->DeviceType != 43 && controller->DeviceType != 44))
        return false;
    const size_t inputs = controller->Inputs.size();
    const size_t outputs = controller->Outputs.size();
    if (id == ID_UI_MEDICAL_BUTTON)
        return inputs >= 4 && outputs >= 1;
    if (id == ID_UI_COURTROOM_BUTTON)
        return inputs >= 4 && outputs >= 3;
    return true;
}

void CMainFrame::OnSpecialControllerUi(UINT id)
{
    CSDevice* controller = m_session.m_scan.m_pSelectedController;
    if (!CanSpecialControllerUi(id))
        return;
    const int mode = id == ID_UI_MEDICAL_BUTTON ? 1 : id == ID_UI_COURTROOM_BUTTON ? 2 : 0;
    if (!FindAction(ID_UI_MEDICAL_BUTTON) || !FindAction(ID_UI_COURTROOM_BUTTON) || !FindAction(ID_UI_DEFAULT_BUTTON))
        return;
    controller->SpecControl = mode;
    CheckCommand(ID_UI_MEDICAL_BUTTON, mode == 1);
    CheckCommand(ID_UI_COURTROOM_BUTTON, mode == 2);
    CheckCommand(ID_UI_DEFAULT_BUTTON, mode == 0);
    m_session.m_selection.SelectController(controller, 1);
    m_scanHost.RefreshGui(controller);
    SaveScanFile(u"Scan_" + FormatIp3Digit(m_session.m_scan.m_strScannedNetwork) + u".js");
}

bool CMainFrame::IsIoLinkModeOn() const
{
    const CSDevice* system = m_session.m_scan.GetSwitcher(3);
    return system && system->IoLinkFlag == 1;
}

void CMainFrame::OnLinkIoAssignments()
{
    CSDevice* system = m_session.m_scan.GetSwitcher(3);
    const bool turnOn = system && system->IoLinkFlag != 1;
    CheckCommand(250, system && turnOn);
    if (!system)
        return;
    system->IoLinkFlag = turnOn ? 1 : 0;
    if (turnOn) {
        m_scanHost.RefreshSwitcherLinks(system);  // the system's entries meet the found units
    } else {
        system->SelectedUnit = nullptr;
        m_scanHost.ColorIoLists(system);
    }
    if (m_session.m_scan.m_pSelectedController == system)
        m_session.m_selection.SelectController(system, 1);
    m_wndDevicesView.RefreshTree(1);
    m_wndIpSystemView.RefreshTree(1);
}

void CMainFrame::ResetIoLinkMode()
{
    CheckCommand(250, false);
    if (CSDevice* system = m_session.m_scan.GetSwitcher(3)) {
        system->IoLinkFlag = 0;
        if (m_session.m_scan.m_pSelectedController == system)
            m_session.m_selection.SelectController(system, 1);
        else
            m_scanHost.ColorIoLists(system);
    }
    m_wndIpSystemView.RefreshTree(1);
}

// The maker's web site is the setting [Project] web_site (http or https and a
// host, as the download server); nothing is opened without a valid one.
void CMainFrame::OnOpenWebPage(const char* path)
{
    const CString site = frameplatform::ProfileString(u"Project", u"web_site", u"", SettingsFile());
    std::string base, url;
    bool ok = ParseDownloadServer(site, &base);
    if (ok && std::string_view(path) == "/")
        url = base + "/";
    else if (ok)
        ok = BuildDownloadUrl(base, path, &url);
    if (!ok) {
        LogTimed(u"Web site not set or refused: [Project] web_site in ZVMS_Pro.ini\r\n");
        return;
    }
    const QUrl address(QString::fromStdString(url), QUrl::StrictMode);
    if (!address.isValid() || (address.scheme() != QLatin1String("http") && address.scheme() != QLatin1String("https")) ||
        address.host().isEmpty()) {
        LogTimed(u"Web site not set or refused: [Project] web_site in ZVMS_Pro.ini\r\n");
        return;
    }
    if (m_openUrl)
        m_openUrl(address);
    else
        QDesktopServices::openUrl(address);
}

void CMainFrame::OnFitToWindow() { SetFitToWindow(m_bFitToWindow ? 0 : 1, 1); }

void CMainFrame::OnRedrawView819()
{
    m_wndCanvas.RequestSnapshot();
    m_wndCanvas.Invalidate(true);
}

void CMainFrame::OnExportLibraries()
{
    CFileDialog dlg(FALSE, u".ldx", u"", OFN_OVERWRITEPROMPT, u"Library Export file (*.ldx)|*.ldx||",
                                  this);
    dlg.SetTitle(u"Export Libraries");
    if (dlg.DoModal() != IDOK)
        return;
    m_strLibraryExportFile = dlg.GetPathName();
    // The libraries are written by the library's own export; the command
    // makes the file (empty) for it.
    if (!platform::WriteWholeFile(m_strLibraryExportFile, std::string()))
        frameplatform::MessageBoxText(u"Library Export file create failed!", u"", MB_OK);
}

void CMainFrame::OnCheckVersion()
{
    switch (m_versionCheck ? m_versionCheck() : 0) {
    case 2:
        frameplatform::MessageBoxText(u"Connection with \"Vantrel\" Server failed.", u"", MB_OK);
        break;
    case 3:
        frameplatform::MessageBoxText(u"Can not recognize Tessaro Suite version on \"Vantrel\" Server.", u"", MB_OK);
        break;
    case 4: {
        CDialogVersionSame dlg(this);
        dlg.m_nAutoCheck = m_nAutoCheck;
        dlg.DoModal();
        m_nAutoCheck = dlg.m_nAutoCheck;
        break;
    }
    default:
        break;
    }
}

void CMainFrame::OnCanvasTimer(int id) { m_wndCanvas.OnTimer(static_cast<UINT>(id)); }

void CMainFrame::RestartCanvasRefreshTimer() { m_wndCanvas.StartRefreshTimer(60); }

void CMainFrame::OnStatusLayoutCommand(UINT id)
{
    if (id >= ID_STATUS_DEFAULT_LAYOUT && id <= ID_STATUS_DEFAULT_LAYOUT + 8)
        m_wndStatusBar.MarkLayoutButton(static_cast<int>(id));
}
