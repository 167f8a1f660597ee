// The frame's command table (one row per command: id, caption, handler,
// update rule, look); the rows hand the commands to the frame's command
// groups (layouts, themes, zoom, modes, the other commands) and to the scan,
// link and system commands.
#include "app/mainfrm.h"

#include <algorithm>

#include "app/framecommands.h"
#include "comm/mc_controller.h"
#include "device/csdevice.h"
#include "scan/systemduplicates.h"
#include "shell/themes.h"
#include "ui/galleryitems.h"

namespace {

using Look = CommandLook;

}  // namespace

// ---------------------------------------------------------------------------
// The command table. Rows whose handler is missing are commands whose work is
// not built yet: they show disabled and do nothing.

const std::vector<FrameCommand>& CMainFrame::CommandTable()
{
    using F = CMainFrame;
    // Handlers and rules shared by several rows.
    static constexpr FrameCommand::Handler networkScan = [](F& f, UINT) { f.m_session.m_netScan.OnNetworkScan(); };
    // The handlers capture nothing and get the frame as an argument, because the table is static
    // and is built without a frame at hand. ID_ADD_TO_SCAN and ID_TB_ADD_TO_SCAN share this one,
    // so the ribbon and the toolbar cannot drift apart.
    static constexpr FrameCommand::Handler addToScan = [](F& f, UINT) { f.m_session.m_netScan.OnAddToScan(); };
    // Shared by ID_USB_DEVICE and ID_TB_USB_DEVICE. Connecting by IP has no such shared handler:
    // its lambda is written out in both of its rows, so a change there has to be made twice.
    static constexpr FrameCommand::Handler usbDevice = [](F& f, UINT) { f.m_session.m_singleConn.OnUsbDevice(); };
    // The handler itself does not test for a selected device; both rows that use it pair it with
    // quickSetupRule, and a new row should do the same.
    static constexpr FrameCommand::Handler quickSetup = [](F& f, UINT) { f.m_commands.OnQuickSetup(); };
    // ID_VIEW_TREE and ID_TB_TREE both end here. Neither row has an update rule, so the table does
    // not set a check mark for the tree view.
    static constexpr FrameCommand::Handler showTree = [](F& f, UINT) { f.m_commands.OnShowNetworkTree(); };
    // Used by two rows with different rules: ID_VIEW_ICONS is paired with the disabled rule, while
    // ID_TB_ICONS carries no rule.
    static constexpr FrameCommand::Handler showIcons = [](F& f, UINT) { f.m_commands.OnShowDeviceIcons(); };
    static constexpr FrameCommand::Handler actualSize = [](F& f, UINT) {
        // Zoom and fit-to-window are two separate settings, so both are given a value: 100 for the
        // zoom first, then 0 for the fit. Setting the zoom alone would leave the fit setting to
        // whatever SetZoom does with it.
        f.m_zoom.SetZoom(100, 1);
        // The check mark of ID_FIT_TO_WINDOW is read from m_bFitToWindow in the same m_zoom group,
        // so the fit has to be turned off through that group and not just in the view.
        f.m_zoom.SetFitToWindow(0, 1);
    };
    // Serves the status bar button and ID_STORE_LAYOUT. Both rows also share storeCheck, so their
    // check marks agree whichever of the two was used.
    static constexpr FrameCommand::Handler storeLayout = [](F& f, UINT) { f.m_layouts.OnStoreLayout(); };
    // Takes no number from the id, unlike userLayout below; that is why the default layout has a
    // handler of its own although its id is the base from which the user layouts are counted.
    static constexpr FrameCommand::Handler defaultLayout = [](F& f, UINT) { f.m_layouts.OnDefaultLayout(); };
    static constexpr FrameCommand::Handler userLayout = [](F& f, UINT id) {
        // The layout number is the distance of the id from ID_STATUS_DEFAULT_LAYOUT, so the eight
        // user layout ids must keep their distance from that id. If they start right after it,
        // ID_STATUS_USER_LAYOUT + 2 (User Layout 3) gives 3. Renumbering either constant alone
        // would make the buttons address the wrong layouts.
        f.m_layouts.OnProjectLayout(static_cast<int>(id - ID_STATUS_DEFAULT_LAYOUT));
    };
    // One handler for the three special UI buttons; the id is passed on because it is what tells
    // OnSpecialControllerUi which button was used.
    static constexpr FrameCommand::Handler specialUi = [](F& f, UINT id) { f.m_modes.OnSpecialControllerUi(id); };
    static constexpr FrameCommand::Handler filter = [](F& f, UINT id) {
        // Each filter owns one bit of the mask (1, 2 or 4), and the exclusive-or flips that bit
        // and leaves the other two alone: with a mask of 5, ID_FILTER_HDMI_OVER_IP gives 4, and
        // using it again gives 5. An id other than the first two falls through to bit 4, so a
        // fourth filter needs its own case here.
        f.m_commands.m_nDeviceFilter ^= id == ID_FILTER_HDMI_OVER_IP ? 1 : id == ID_FILTER_MATRIX_SWITCHERS ? 2 : 4;
        // This must come after the mask has changed. The three filter rows have no update rule, so
        // the buttons are brought up to date from here.
        f.m_commands.UpdateDeviceFilterButtons();
    };
    // Used by the two theme ranges in the table. The id is passed unchanged, so the theme is
    // identified by its command id and there is no separate index to keep in step.
    static constexpr FrameCommand::Handler theme = [](F& f, UINT id) { f.m_themes.OnThemeCommand(id); };
    static constexpr FrameCommand::UpdateRule themeCheck = [](F& f, CCmdUI& c) {
        // Works like a radio group: m_nThemeCommand holds one command id, so at most one theme id
        // compares equal. The cast brings the unsigned id to the type of the field and avoids a
        // mixed signed and unsigned comparison.
        c.SetCheck(static_cast<int>(c.m_nID) == f.m_themes.m_nThemeCommand);
    };
    // The check mark shows that storing is armed, not that a layout has been stored; the flag
    // belongs to m_layouts, which also changes it.
    static constexpr FrameCommand::UpdateRule storeCheck = [](F& f, CCmdUI& c) { c.SetCheck(f.m_layouts.m_bStoreLayoutArmed != 0); };
    static constexpr FrameCommand::UpdateRule specialUiRule = [](F& f, CCmdUI& c) {
        // A null result means the command is allowed; any other result is the text that says why
        // it is refused.
        const char* refusal = f.m_modes.SpecialControllerUiRefusal(c.m_nID);
        // One pointer gives both the state and the reason, so the two cannot contradict each
        // other. When the command is allowed the text is null.
        c.Enable(refusal == nullptr, refusal);
        // The mode is read once and handed to the static tests of ControlModes, the same tests
        // that the Options menu rows use, so the buttons and the menu show the same mode.
        const int mode = f.m_modes.m_nControlMode;
        // The id picks the test, and whatever is neither medical nor courtroom is treated as the
        // default UI button. The check mark is set even when the command was refused above, so a
        // disabled button can still show the current mode.
        c.SetCheck(c.m_nID == ID_UI_MEDICAL_BUTTON     ? ControlModes::IsEndUserChecked(mode)
                   : c.m_nID == ID_UI_COURTROOM_BUTTON ? ControlModes::IsCourtChecked(mode)
                                                       : ControlModes::IsStandardChecked(mode));
    };
    // Asks for the selected device at each update, so the command follows the selection without a
    // notice from the scan. Used by both the ribbon row and the toolbar row.
    static constexpr FrameCommand::UpdateRule quickSetupRule = [](F& f, CCmdUI& c) { c.Enable(f.m_session.m_scan.m_pSelectedDevice != nullptr); };
    static constexpr FrameCommand::UpdateRule firmwareRule = [](F& f, CCmdUI& c) {
        // One kind of unit is enough: no encoders and two decoders still enable the command, and
        // it takes two empty lists to disable it. The tip is passed in both cases, unlike in
        // specialUiRule, where it is null when the command is enabled.
        c.Enable(!f.m_session.m_scan.m_arrEncoders.empty() || !f.m_session.m_scan.m_arrDecoders.empty(),
                 FIRMWARE_NO_UNITS_TIP);
    };
    // Ignores the frame and keeps the command grey. Several rows pair it with a real or an empty
    // handler, so removing this rule from a row is what would bring the command to life; check
    // first what its handler does.
    static constexpr FrameCommand::UpdateRule disabled = [](F&, CCmdUI& c) { c.Enable(false); };
    // The IP System pane's editing needs a current system (switcher list entry 3).
    static constexpr FrameCommand::UpdateRule hasSystem = [](F& f, CCmdUI& c) {
        // Entry 3 is looked up again at each update because the system may come or go; a null
        // entry means there is none. ID_SAVE_SYSTEM makes the same test in a lambda of its own,
        // without the tip, so a change to this condition has to be repeated there.
        c.Enable(f.m_session.m_scan.GetSwitcher(3) != nullptr, NO_SYSTEM_TIP);
    };
    // The command id is itself the pane id given to ShowPane, with no translation. A pane command
    // must therefore have the same number as its pane.
    static constexpr FrameCommand::Handler showPane = [](F& f, UINT id) { f.m_paneManager.ShowPane(static_cast<int>(id)); };
    // Commands this version keeps without work: they are taken and do nothing.
    static constexpr FrameCommand::Handler nothing = [](F&, UINT) {};
    // The AV-over-IP system commands run the Layout 2 command first (which
    // saves the layout instead while Store Layout is armed).
    static constexpr auto systemCommand = [](F& f) { f.m_layouts.OnProjectLayout(2); };
    // The paste, cut, copy, lock and library rows share this handler and are told apart by the id
    // alone. The same call is handed to the designer's own rows further down.
    static constexpr FrameCommand::Handler designer = [](F& f, UINT id) { f.m_designer.OnDesignerCommand(id); };
    // ID_FIT_TO_WINDOW and ID_FIT_TO_WINDOW_2 share this handler, but a check mark rule is given
    // to the first id alone.
    static constexpr FrameCommand::Handler fitToWindow = [](F& f, UINT) { f.m_zoom.OnFitToWindow(); };

    // Built once, at the first call, and not changed afterwards. A row covers one id, or a run of
    // ids when lastId is set, and then its handler works out from the id which one was meant.
    // Lookup takes the first row that covers an id, so a range must not swallow the id of a later
    // row. The members must be named in the order in which FrameCommand declares them, or the row
    // does not compile.
    static const std::vector<FrameCommand> rows = {
        // ---- Ribbon tab "Scan"
        {.id = ID_NETWORK_SCAN, .caption = "Network Scan", .icon = {"system-search", "edit-find"}, .run = networkScan},
        {.id = ID_NEW_NETWORK_SCAN, .run = networkScan},
        {.id = ID_ADD_TO_SCAN, .run = addToScan},
        {.id = ID_USB_DEVICE, .caption = "USB Device", .icon = {"drive-removable-media-usb", "drive-removable-media"},
         .run = usbDevice},
        {.id = ID_CONNECT_BY_IP, .caption = "IP Address", .icon = {"network-connect", "network-wired"},
         .run = [](F& f, UINT) { f.m_session.m_singleConn.OnConnectByIp(); }},
        {.id = ID_RS232_DEVICE, .run = [](F& f, UINT) { f.m_session.m_singleConn.OnRs232Device(); }},
        {.id = ID_EXPORT_NET_SCAN, .caption = "Export Net Scan", .icon = {"document-export", "document-save-as"},
         .run = [](F& f, UINT) { f.m_session.m_scanReport.OnExportNetScan(); }},
        {.id = ID_STOP_CONTROL, .caption = "Stop Control", .icon = {"process-stop", "media-playback-stop"},
         .run = [](F& f, UINT) { f.m_session.m_waits.OnStopControl(); },
         .update = [](F& f, CCmdUI& c) { c.Enable(f.HasControlTraffic()); }},
        {.id = ID_READ_STATUS, .caption = "Read Status", .look = Look::Check, .icon = {"view-refresh", "view-refresh"},
         .run = [](F& f, UINT) { f.m_session.m_waits.OnReadStatus(); },
         .update = [](F& f, CCmdUI& c) { c.SetCheck(f.m_session.m_waits.m_nStatusReadFlag == 1); }},
        {.id = ID_LOCAL_NETWORK, .run = [](F& f, UINT) {
             // ID_LOCAL_NETWORK and ID_CONNECT_BY_IP act as a pair of which one is checked.
             // Neither row has an update rule, so both marks are set by hand here.
             f.CheckCommand(ID_LOCAL_NETWORK, true);
             // Without this line both commands could show as checked after a switch to the local
             // network.
             f.CheckCommand(ID_CONNECT_BY_IP, false);
             // The flag is what records the choice in the frame; the two calls above deal with the
             // check marks.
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
             // The layout command runs before the build, so what the build shows appears after the
             // layout has been dealt with.
             systemCommand(f);
             // The inner call runs first and its result is handed straight to ShowNewSystem, so
             // that method has to cope with whatever a cancelled or failed build returns. The
             // second argument is true for systems that are built or collected and false for one
             // opened from a file.
             f.m_systemCommands.ShowNewSystem(f.m_systemCommands.OnBuildSystem(), true);
         }},
        {.id = ID_MANUAL_BUILD, .caption = "Manual Build", .icon = {"document-new", "document-new"}, .keys = "Ctrl+N",
         .run = [](F& f, UINT) {
             systemCommand(f);
             // Unlike the build, open and collect commands, this one does not go through
             // ShowNewSystem here; showing the new system is left to NewSystem.
             f.m_systemCommands.NewSystem();
         }},
        {.id = ID_OPEN_SYSTEM_FILE, .caption = "Open System File", .icon = {"document-open", "document-open"},
         .keys = "Ctrl+O", .run = [](F& f, UINT) {
             systemCommand(f);
             // The false sets this row apart from Build from Scan and Collect System File, which
             // pass true. Keep the difference when merging these rows into one helper.
             f.m_systemCommands.ShowNewSystem(f.m_systemCommands.OnOpenSystemFile(), false);
         }},
        {.id = ID_COLLECT_SYSTEM_FILE, .caption = "Collect System file", .icon = {"document-import", "document-open"},
         .run = [](F& f, UINT) {
             systemCommand(f);
             // Follows the same path as Build from Scan: collect first, then show the result with
             // true.
             f.m_systemCommands.ShowNewSystem(f.m_systemCommands.OnCollectSystemFile(), true);
         }},
        {.id = ID_SAVE_SYSTEM, .caption = "Save", .icon = {"document-save", "document-save"}, .keys = "Ctrl+S",
         .run = [](F& f, UINT) {
             // With Store Layout armed, this first step stores the layout, and the save of the
             // system below still follows: nothing here stops the command after the layout step.
             systemCommand(f);
             f.m_systemFiles.SaveSystemAsc(CString());
             // The refresh comes after the save, so that the tree picks up whatever the save has
             // changed. Save As has no such call in its row.
             f.m_wndIpSystemView.RefreshTree(1);
         },
         .update = [](F& f, CCmdUI& c) { c.Enable(f.m_session.m_scan.GetSwitcher(3) != nullptr); }},
        {.id = ID_SAVE_SYSTEM_AS, .caption = "Save As", .icon = {"document-save-as", "document-save-as"},
         .run = [](F& f, UINT) {
             systemCommand(f);
             // The row does not refresh the tree or look at a result, so a cancelled dialog has to
             // be dealt with inside SaveIpMatrixConfigAs.
             f.m_systemCommands.SaveIpMatrixConfigAs();
         },
         .update = hasSystem},
        {.id = ID_LOAD_TO_UNITS, .caption = "Load to Units", .icon = {"document-send", "go-up"}, .keys = "Ctrl+L",
         .run = [](F& f, UINT) {
             systemCommand(f);
             // ID_IPS_LOAD_TO_CONTROLLER opens the same dialog but leaves out the layout step,
             // because that button sits in a pane's toolbar and its row calls the dialog directly.
             f.m_systemCommands.ShowSystemLoadingDialog();
         },
         .update = hasSystem},
        {.id = ID_ADD_INPUT, .keys = "Ctrl+Ins", .run = [](F& f, UINT) {
             // The four editing commands from here to ID_DELETE_IO have the same shape: the layout
             // step, then one call into m_wndIpSystemView, with hasSystem as the rule. The
             // handlers do not test for a system themselves, so the rule must stay on each of
             // these rows.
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
             // What gets deleted is not passed along; the view has to find the item from its own
             // state. The row gives two shortcuts in one string, parted by a semicolon.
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
             // A positive m_nExitWord makes the command do nothing, while zero or a negative value
             // closes the frame. ID_APP_EXIT closes without this test, so the two exit commands
             // are not interchangeable.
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
             // Maps the nine ids of this range to pane commands by position, so the order must
             // follow the ids, and the range may not grow past nine without a new entry. The first
             // id gives 130 and the eighth gives 136; the 0 at index 6 keeps the place of an id
             // that has no pane.
             static const int panes[] = {130, 131, 132, 133, 134, 135, 0, 136, 137};
             // An entry of 0 ends the command without effect. Other entries are sent on as a
             // command of their own, so the pane is shown through the usual command path and not
             // by a second copy of it.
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
             // The ids count from 0 and the layouts from 1, hence the added 1: the first id gives
             // layout 1 and the last, ID_FIRST_PROJECT_LAYOUT + 7, gives layout 8. The second id
             // gives 2, the number that systemCommand passes too.
             f.m_layouts.OnProjectLayout(static_cast<int>(id - ID_FIRST_PROJECT_LAYOUT) + 1);
         }},
        {.id = ID_LINK_IO, .look = Look::Check, .run = [](F& f, UINT) {
             // Loads the layout directly and not through OnProjectLayout(2), so an armed Store
             // Layout does not turn this command into a save. The file name and the layout name
             // both carry the 2 and must be changed together.
             f.m_layouts.LoadLayout(f.m_layouts.LayoutFile(u"Layout2.xml"), u"ProjectLayout2");
             // The linking starts after the layout has been loaded, so it works with the panes as
             // that layout places them.
             f.m_commands.OnLinkIoAssignments();
         },
         .update = [](F& f, CCmdUI& c) {
             // The mark follows the link mode itself and not the last click, so it stays right
             // when the mode is ended from elsewhere.
             c.SetCheck(f.m_commands.IsIoLinkModeOn());
             // Enabled whether the link mode is on or off, so the state of the mode does not block
             // the command.
             c.Enable(true);
         }},
        // ---- Options menu: control modes, service mode, right to left
        {.id = ID_STANDARD_MODE, .caption = "Standard Control Mode", .look = Look::Check,
         .run = [](F& f, UINT) { f.m_modes.OnStandardControlMode(); },
         .update = [](F& f, CCmdUI& c) { c.SetCheck(ControlModes::IsStandardChecked(f.m_modes.m_nControlMode)); }},
        {.id = ID_END_USER_MODE, .caption = "End-User/MMS Control Mode", .look = Look::Check,
         .run = [](F& f, UINT) { f.m_modes.OnEndUserControlMode(); },
         .update = [](F& f, CCmdUI& c) { c.SetCheck(ControlModes::IsEndUserChecked(f.m_modes.m_nControlMode)); }},
        {.id = ID_COURT_MODE, .caption = "Court Control Mode", .look = Look::Check,
         .run = [](F& f, UINT) { f.m_modes.OnCourtControlMode(); },
         .update = [](F& f, CCmdUI& c) { c.SetCheck(ControlModes::IsCourtChecked(f.m_modes.m_nControlMode)); }},
        {.id = ID_SPECIAL_MODE, .look = Look::Check,
         .update = [](F& f, CCmdUI& c) { c.SetCheck(ControlModes::IsSpecialChecked(f.m_modes.m_nControlMode)); }},
        {.id = ID_SERVICE_MODE, .caption = "Service Mode", .look = Look::Check, .run = [](F& f, UINT) { f.m_modes.OnServiceMode(); },
         .update = [](F& f, CCmdUI& c) { c.SetCheck(f.m_service.m_bServiceMode != 0); }},
        {.id = ID_RIGHT_TO_LEFT, .caption = "Right To Left", .look = Look::Check, .run = [](F& f, UINT) { f.m_layouts.OnRightToLeft(); },
         .update = [](F& f, CCmdUI& c) { c.SetCheck(f.m_layouts.IsRightToLeft()); }},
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
             // The mark shows the stored choice even while the command is grey. Switching Alpha
             // Context off leaves m_bStickers as it is, so the earlier choice is back when Alpha
             // Context is switched on again.
             c.SetCheck(f.m_paneManager.m_bStickers);
             // This option depends on another one: it can be changed while m_bAlphaContext is on.
             // The rule reads that flag at each update, so the handler of ID_ALPHA_CONTEXT need
             // not touch this command.
             c.Enable(f.m_paneManager.m_bAlphaContext);
         }},
        {.id = ID_SIDE_DOCKING, .caption = "Enable Side Docking", .look = Look::Check,
         .run = [](F& f, UINT) { f.m_paneManager.SetSideDocking(!f.m_paneManager.m_bSideDocking); },
         .update = [](F& f, CCmdUI& c) { c.SetCheck(f.m_paneManager.m_bSideDocking); }},
        {.id = ID_ENABLE_FLOATING, .caption = "Enable Floating", .look = Look::Check,
         .run = [](F& f, UINT) {
             // The field is a number used as a flag. This form leaves exactly 0 or 1 behind, and
             // any value other than 0 counts as on.
             f.m_bPanesFloatable = f.m_bPanesFloatable ? 0 : 1;
             // Called after the flag has been flipped, so that the panes are gone through with the
             // new setting; in the other order they would be handled with the old one.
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
        {.id = ID_PANE_SIZE_LIMITS, .look = Look::Check, .run = [](F& f, UINT) { f.m_layouts.OnPaneSizeLimits(); },
         .update = [](F& f, CCmdUI& c) { c.SetCheck(f.m_layouts.IsPaneSizeLimitsOn()); }},
        {.id = ID_LAYOUT_FLAG, .look = Look::Check,
         .run = [](F& f, UINT) {
             // A one-way switch: it takes the flag from set to 0 and does not set it again. A
             // second use returns here and leaves the size limits alone, even if they have been
             // turned on in the meantime. The check mark is the reverse of the flag, so it shows
             // once the flag is 0.
             if (!f.m_bLayoutFlag)
                 return;
             // OnPaneSizeLimits is also the handler of the checkable ID_PANE_SIZE_LIMITS command
             // and works as a toggle. Without this test, limits that are already off would be
             // turned on here.
             if (f.m_layouts.IsPaneSizeLimitsOn())
                 f.m_layouts.OnPaneSizeLimits();
             // Cleared on both paths, with the limits on or off before. From now on the update
             // rule shows the command as checked and the handler returns at its first test.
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
         .update = [](F& f, CCmdUI& c) { c.SetCheck(f.m_zoom.m_bFitToWindow != 0); }},
        {.id = ID_FIT_TO_WINDOW_2, .run = fitToWindow},
        {.id = ID_ZOOM_IN, .run = [](F& f, UINT) { f.m_zoom.OnZoomStep(true); }},
        {.id = ID_ZOOM_OUT, .run = [](F& f, UINT) { f.m_zoom.OnZoomStep(false); }},
        {.id = ID_REDRAW_VIEW, .run = [](F& f, UINT) { f.m_zoom.OnRedrawView819(); }},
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
         .run = [](F& f, UINT) { f.m_session.m_singleConn.OnConnectByIp(); }},
        {.id = ID_TB_USB_DEVICE, .look = Look::Check, .icon = {"drive-removable-media-usb", "drive-removable-media"}, .run = usbDevice},
        {.id = ID_TB_QUICK_SETUP, .icon = {"tools-wizard", "preferences-system"}, .run = quickSetup,
         .update = quickSetupRule},
        {.id = ID_TB_SYSTEM_FIRMWARE, .icon = {"system-software-update", "go-up"},
         .run = [](F& f, UINT) { f.OnCmdMsg(ID_SYSTEM_FIRMWARE); }, .update = firmwareRule},
        {.id = ID_TB_APPLY_VIDEO_WALLS, .icon = {"view-grid", "video-display"},
         .run = [](F& f, UINT) { f.m_systemFiles.ApplyVideoWallLayouts(); },
         .update = [](F& f, CCmdUI& c) {
             // This rule looks at entry 1 of the switcher list, while the system editing commands
             // ask for entry 3, so hasSystem cannot stand in for it.
             const CSDevice* sw = f.m_session.m_scan.GetSwitcher(1);
             // There must be a switcher and it must be the selected controller. The null test is
             // needed by itself: with no switcher and no selected controller the two pointers
             // would be equal, and the other branch would then read VideoWalls through a null
             // pointer. In that branch an empty list of walls disables the command, with a tip of
             // its own.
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
        {.id = ID_STATUS_SAVE, .icon = {"document-save", "document-save"}, .run = [](F& f, UINT) { f.m_session.m_log.SaveLogToFile(); }},
        {.id = ID_STATUS_CLEAR, .icon = {"edit-clear-all", "edit-clear"}, .run = [](F& f, UINT) { f.m_session.m_log.ClearLog(); }},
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
        {.id = ID_CHECK_VERSION, .run = [](F& f, UINT) { f.m_commands.OnCheckVersion(); }},
        {.id = ID_SOFTWARE_DOWNLOADS, .run = [](F& f, UINT) { f.m_commands.OnOpenWebPage("/tessaro/downloads.htm"); }},
        {.id = ID_TECH_GUIDES, .run = [](F& f, UINT) { f.m_commands.OnOpenWebPage("/tessaro/techguide.htm"); }},
        {.id = ID_QUICK_OVERVIEW, .run = [](F& f, UINT) { f.m_commands.OnOpenWebPage("/tessaro/overview.htm"); }},
        {.id = ID_UPDATE_HISTORY, .run = [](F& f, UINT) { f.m_commands.OnOpenWebPage("/tessaro/update_history.htm"); }},
        {.id = ID_WEBSITE, .run = [](F& f, UINT) { f.m_commands.OnOpenWebPage("/"); }},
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
        {.id = ID_UPLOAD_SYSTEM_PROJECT, .caption = "Upload System Project", .run = [](F& f, UINT) { f.m_commands.UploadProjectToServer(); }},
        {.id = ID_DOWNLOAD_SYSTEM_PROJECT, .caption = "Download System Project", .run = [](F& f, UINT) { f.m_commands.DownloadProjectFromServer(); }},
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
        {.id = ID_EXPORT_LIBRARIES, .caption = "Export", .run = [](F& f, UINT) { f.m_commands.OnExportLibraries(); }},
        {.id = ID_ADD_MODULES, .caption = "Add Modules", .run = nothing},
        {.id = ID_TEST_SELECTED_COMMAND, .caption = "Test Selected Command", .run = nothing},
        // ---- Sample commands: check marks only
        {.id = ID_SAMPLE_CHECK, .lastId = ID_SAMPLE_CHECK + 2, .look = Look::Check,
         .update = [](F& f, CCmdUI& c) { c.SetCheck(f.m_bCheck[c.m_nID - ID_SAMPLE_CHECK] != 0); }},
        {.id = ID_SAMPLE_RADIO, .lastId = ID_SAMPLE_RADIO + 2, .look = Look::Check,
         .update = [](F& f, CCmdUI& c) { c.SetCheck(static_cast<int>(c.m_nID - ID_SAMPLE_RADIO) == f.m_nRadioChoice); }},
        {.id = ID_SAMPLE_TOGGLE, .look = Look::Check, .update = [](F& f, CCmdUI& c) { c.SetCheck(f.m_bToggleButton != 0); }},
    };
    // The designer's element commands follow (app/designercommands.cpp).
    static const std::vector<FrameCommand> table = [] {
        // Starts from a copy because rows is const. The finished table holds its own rows from
        // then on, so pointers given out by FindCommand point into the table and not into rows.
        std::vector<FrameCommand> all = rows;
        // The designer's rows are made elsewhere, but the handlers that reach into the frame are
        // written here and passed in. Being static and free of captures, they can be stored in
        // rows that outlive this lambda.
        static constexpr CDesignerCommands::RowHandlers designerRows{
            .element = [](F& f, UINT id) { f.m_designer.OnElementCommand(id); },
            .elementRule = [](F& f, CCmdUI& c) { f.m_designer.OnUpdateElementCommand(c); },
            .newElement = [](F& f, UINT id) { f.m_designer.OnNewElement(id); },
            .undoGalleryRule =
                [](F& f, CCmdUI& c) {
                    // qobject_cast gives null when the action is missing or is not a
                    // CControlGalleryUndo, and that null is passed on. OnUpdateUndoGallery
                    // therefore has to accept a null gallery.
                    f.m_designer.OnUpdateUndoGallery(c, qobject_cast<CControlGalleryUndo*>(f.FindAction(c.m_nID)));
                },
            .saveAsModuleRule = [](F& f, CCmdUI& c) { c.Enable(f.m_designer.CanSaveAsModule()); },
            .designer = [](F& f, UINT id) { f.m_designer.OnDesignerCommand(id); },
        };
        // Added after the frame's own rows, so if an id turned up in both sets the frame's row
        // would be found first and the designer's row would have no effect.
        for (const FrameCommand& row : CDesignerCommands::CommandRows(designerRows))
            all.push_back(row);
        // The lambda is called once, to initialise the static table; later calls of CommandTable
        // skip it and do not ask the designer for its rows again.
        return all;
    }();
    // The same vector is returned to each caller and it lasts until the program ends. It is const
    // and does not grow, so references and row pointers taken from it stay valid.
    return table;
}

// Finds the row for a command id by walking the table from the front. The pointer belongs to the
// table and must not be deleted. An id without a row is an ordinary case and gives null, so
// callers have to test the result before they use it.
const FrameCommand* CMainFrame::FindCommand(UINT id)
{
    // The loop variable must stay a reference: with a copy, the address returned below would point
    // to a local that is gone after the return. Covers decides for single ids and ranges alike, so
    // one test serves both kinds of row.
    for (const FrameCommand& row : CommandTable())
        if (row.Covers(id))
            return &row;
    // Reached for an id that no row covers. A row that has no handler is different: it is found
    // and returned, with its run member left unset.
    return nullptr;
}

// Gives code outside the frame class the same table without needing a frame object; this works
// because CommandTable is static. The first call from either side builds the table.
const std::vector<FrameCommand>& FrameCommandTable() { return CMainFrame::CommandTable(); }
// Returns the same pointer as the static member, and so also null for an unknown id.
const FrameCommand* FindFrameCommand(UINT id) { return CMainFrame::FindCommand(id); }

// Tells whether there is control work that Stop Control could end; the update rule of
// ID_STOP_CONTROL enables the command with it. It changes nothing, and it tries the cheap counters
// before it goes through the unit records, since update rules are run again and again.
bool CMainFrame::HasControlTraffic() const
{
    // One sign is enough: a queued command, or any bit left in the pending mask of the
    // transmitters or the receivers. The masks are compared with 0 as a whole, so it does not
    // matter which unit is pending.
    if (m_session.m_cmdQueue.GetQueuedCount() > 0 || m_session.m_scan.m_nTxPendingMask != 0 || m_session.m_scan.m_nRxPendingMask != 0)
        return true;
    // The count is kept apart from the record list, so it is held to the range from 0 to the
    // list's size before it is used as a limit. A count of 12 with 8 records gives 8, and a count
    // of -1 gives 0, which makes the loop below do nothing. Without this the loop could read past
    // the end of the list.
    const int tx = std::clamp(m_session.m_scan.m_nTxCount, 0, static_cast<int>(m_session.m_scan.m_txRecords.size()));
    // The receivers have a count and a list of their own, so they need their own limit; the
    // transmitters' limit would not fit this list.
    const int rx = std::clamp(m_session.m_scan.m_nRxCount, 0, static_cast<int>(m_session.m_scan.m_rxRecords.size()));
    // Looks for a record whose RdFlag is set and stops at the first one. The index starts at 0 and
    // stays below the clamped limit, so the cast to size_t cannot turn a negative number into a
    // huge index.
    for (int i = 0; i < tx; ++i)
        if (m_session.m_scan.m_txRecords[static_cast<size_t>(i)].RdFlag)
            return true;
    // Reached when no transmitter record has the flag set; the same search is made over the
    // receivers.
    for (int i = 0; i < rx; ++i)
        if (m_session.m_scan.m_rxRecords[static_cast<size_t>(i)].RdFlag)
            return true;
    // No queue entry, no pending bit and no flagged record within the counted ones: Stop Control
    // is greyed. Records beyond the count are not looked at, even if their flag is set.
    return false;
}



