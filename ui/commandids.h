// The frame's commands by name (the ids the ribbon, the menus and the panes'
// toolbars send), the tool tips of disabled commands and the looks of the
// commands' actions. The frame's command table (app/framecommands.h) gives
// each command its caption, handler and update rule.
#pragma once

#include "platform/types.h"
#include "scan/selection.h"      // ID_UI_MEDICAL_BUTTON, ID_UI_COURTROOM_BUTTON, ID_UI_DEFAULT_BUTTON
#include "scan/waitcountdown.h"  // ID_STOP_CONTROL, ID_READ_STATUS

inline constexpr const char* NOT_BUILT_TIP = "Not available in this version.";
// Why a Devices-pane command is disabled, added to the button's tool tip.
inline constexpr const char* APPLY_WALLS_NO_SYSTEM_TIP = "Select the 4K AVoIP system in the Devices pane first.";
inline constexpr const char* APPLY_WALLS_NO_WALLS_TIP = "The selected 4K AVoIP system has no video walls.";
inline constexpr const char* CONNECT_BY_IP_HERE_TIP = "Use \"IP Address\" on the Scan tab of the ribbon.";
// Why a ribbon command is disabled, added to its tool tip.
inline constexpr const char* FIRMWARE_NO_UNITS_TIP =
    "No ZV-NX470, ZV-NX370 or ZV-NX5700 units are found yet: run a Network Scan first.";
inline constexpr const char* NO_SYSTEM_TIP =
    "No AVoIP system is open: use Build from Scan, Manual Build or Open System File first.";
inline constexpr const char* SPECIAL_UI_NO_SYSTEM_TIP = "Select a 4K or NX5700 AVoIP system in the Devices pane first.";
inline constexpr const char* MEDICAL_UI_SIZE_TIP = "The selected system needs at least 4 inputs and 1 output.";
inline constexpr const char* COURTROOM_UI_SIZE_TIP = "The selected system needs at least 4 inputs and 3 outputs.";
inline constexpr const char* ICONS_SHOWN_TIP =
    "The devices are shown as icons; \"Submission of a Network Tree\" shows the tree.";

// ---- Ribbon tab "Scan"
inline constexpr UINT ID_NETWORK_SCAN = 492;
inline constexpr UINT ID_ADD_TO_SCAN = 493;
inline constexpr UINT ID_CONNECT_BY_IP = 494;
inline constexpr UINT ID_USB_DEVICE = 495;
inline constexpr UINT ID_RS232_DEVICE = 496;
inline constexpr UINT ID_LOCAL_NETWORK = 499;
inline constexpr UINT ID_NEW_NETWORK_SCAN = 503;
inline constexpr UINT ID_EXPORT_NET_SCAN = 543;
inline constexpr UINT ID_QUICK_SETUP = 545;
// ---- Ribbon tab "AVoIP System"
inline constexpr UINT ID_EASY_WIZARD = 247;
inline constexpr UINT ID_BUILD_VIA_USB = 248;
inline constexpr UINT ID_BUILD_AND_VERIFY = 249;
inline constexpr UINT ID_SYSTEM_EDITOR = 269;
inline constexpr UINT ID_SYSTEM_FIRMWARE = 547;
inline constexpr UINT ID_BUILD_FROM_SCAN = 549;
inline constexpr UINT ID_COLLECT_SYSTEM_FILE = 550;
inline constexpr UINT ID_MANUAL_BUILD = 551;
inline constexpr UINT ID_OPEN_SYSTEM_FILE = 552;
inline constexpr UINT ID_ADD_INPUT = 553;
inline constexpr UINT ID_ADD_OUTPUT = 556;
inline constexpr UINT ID_ADD_VIDEO_WALL = 557;
inline constexpr UINT ID_DELETE_IO = 559;
inline constexpr UINT ID_SAVE_SYSTEM = 572;
inline constexpr UINT ID_SAVE_SYSTEM_AS = 582;
inline constexpr UINT ID_LOAD_TO_UNITS = 592;
// ---- Ribbon tab "AVoIP UIs" (531, 532, 535 in scan/selection.h)
inline constexpr UINT ID_DISPLAY_CONTROL = 533;
// ---- Application
inline constexpr UINT ID_APP_ABOUT = 57664;
inline constexpr UINT ID_APP_EXIT = 57665;
inline constexpr UINT ID_NEXT_PANE = 57680;
inline constexpr UINT ID_PREV_PANE = 57681;
inline constexpr UINT ID_EXIT_APPLICATION = 212;
inline constexpr UINT ID_HELP_ABOUT = 359;
// ---- Layouts
inline constexpr UINT ID_STORE_LAYOUT = 337;
inline constexpr UINT ID_DEFAULT_LAYOUT = 338;
inline constexpr UINT ID_FIRST_PROJECT_LAYOUT = 339;  // .. 346: Layout 1 .. 8
inline constexpr UINT ID_STATUS_DEFAULT_LAYOUT = 4200;
inline constexpr UINT ID_STATUS_USER_LAYOUT = 4201;   // .. 4208: User Layout 1 .. 8
inline constexpr UINT ID_STATUS_STORE_LAYOUT = 4220;
// ---- Options menu: control modes, service mode, right to left
inline constexpr UINT ID_STANDARD_MODE = 32874;
inline constexpr UINT ID_END_USER_MODE = 32876;
inline constexpr UINT ID_COURT_MODE = 32877;
inline constexpr UINT ID_SPECIAL_MODE = 32878;
inline constexpr UINT ID_SERVICE_MODE = 32840;
inline constexpr UINT ID_RIGHT_TO_LEFT = 32839;
// ---- Docking options
inline constexpr UINT ID_ALPHA_CONTEXT = 32794;
inline constexpr UINT ID_DOCKING_STICKERS = 32795;
inline constexpr UINT ID_SIDE_DOCKING = 32814;
inline constexpr UINT ID_ENABLE_FLOATING = 32815;
inline constexpr UINT ID_SHOW_WHILE_DRAGGING = 32809;
inline constexpr UINT ID_STICKY_FRAMES = 32811;
inline constexpr UINT ID_FLOATING_OPACITY = 32812;
inline constexpr UINT ID_NO_CLOSE_BUTTON = 32797;
inline constexpr UINT ID_NO_AUTOHIDE_BUTTON = 32798;
inline constexpr UINT ID_MENU_BUTTON = 32800;
inline constexpr UINT ID_PANE_OPTION_A = 32791;  // .. 32793
inline constexpr UINT ID_PANE_OPTION_D = 32799;
inline constexpr UINT ID_PANE_DRAWING_FLAG = 32801;
inline constexpr UINT ID_PANE_STYLE_0 = 32802;   // .. 32805
inline constexpr UINT ID_TOGGLE_32807 = 32807;
inline constexpr UINT ID_TOGGLE_32808 = 32808;
inline constexpr UINT ID_PANE_SIZE_LIMITS = 32796;
inline constexpr UINT ID_LAYOUT_FLAG = 2889;
// ---- Panes: 130 .. 137 are the panes (CMainFrame::ID_PANE_*), 130 .. 150 show one
inline constexpr UINT ID_LAST_PANE_COMMAND = 150;
inline constexpr UINT ID_SHOW_DEVICES_PANE = 299;  // 299 .. 307 without 305: panes 130 .. 137
inline constexpr UINT ID_SHOW_GROUPS_LIBRARY_PANE = 307;
// ---- Devices tree and canvas view
inline constexpr UINT ID_FILTER_HDMI_OVER_IP = 607;
inline constexpr UINT ID_FILTER_MATRIX_SWITCHERS = 608;
inline constexpr UINT ID_FILTER_VIDEO_PROCESSORS = 609;
inline constexpr UINT ID_VIEW_TREE = 252;
inline constexpr UINT ID_VIEW_ICONS = 253;
inline constexpr UINT ID_LINK_IO = 250;
inline constexpr UINT ID_SHOW_GRID = 260;
inline constexpr UINT ID_SNAP_TO_GRID = 261;
inline constexpr UINT ID_SHOW_RULERS = 262;
inline constexpr UINT ID_RULERS_TO_GRID = 263;
inline constexpr UINT ID_ACTUAL_SIZE = 265;
inline constexpr UINT ID_FIT_TO_WINDOW = 266;
inline constexpr UINT ID_ZOOM_IN = 267;
inline constexpr UINT ID_ZOOM_OUT = 268;
inline constexpr UINT ID_ACTUAL_SIZE_2 = 4212;
inline constexpr UINT ID_FIT_TO_WINDOW_2 = 4213;
inline constexpr UINT ID_EMULATOR = 595;
inline constexpr UINT ID_REDRAW_VIEW = 819;
// ---- Devices pane toolbar (360)
inline constexpr UINT ID_TB_TREE = 32920;
inline constexpr UINT ID_TB_ICONS = 32921;
inline constexpr UINT ID_TB_NETWORK_SCAN = 32922;
inline constexpr UINT ID_TB_ADD_TO_SCAN = 32923;
inline constexpr UINT ID_TB_CONNECT_BY_IP = 32924;
inline constexpr UINT ID_TB_USB_DEVICE = 32925;
inline constexpr UINT ID_TB_LABEL = 32926;
inline constexpr UINT ID_TB_QUICK_SETUP = 32928;
inline constexpr UINT ID_TB_SYSTEM_FIRMWARE = 32929;
inline constexpr UINT ID_TB_APPLY_VIDEO_WALLS = 32930;
// ---- The other panes' toolbars: the panes' own commands
// IP System (364); 32891 is its system combo box.
inline constexpr UINT ID_IPS_SELECT_SYSTEM = 32891;
inline constexpr UINT ID_IPS_DELETE_SYSTEM = 32892;
inline constexpr UINT ID_IPS_LINK_DEVICES = 32893;
inline constexpr UINT ID_IPS_SHOW_ADDRESSES = 32894;
inline constexpr UINT ID_IPS_LOAD_TO_CONTROLLER = 32897;
inline constexpr UINT ID_IPS_SAVE = 32898;
inline constexpr UINT ID_IPS_DELETE_ITEM = 32903;
inline constexpr UINT ID_IPS_ADD_ITEM = 32904;
inline constexpr UINT ID_IPS_ADD_VIDEO_WALL = 32905;
inline constexpr UINT ID_IPS_SAVE_AS = 32907;
// IP Receivers and IP Transmitters (362).
inline constexpr UINT ID_OIP_ADD_ELEMENT = 32831;
inline constexpr UINT ID_OIP_DELETE_ELEMENTS = 32832;
inline constexpr UINT ID_OIP_EXPAND = 32833;
inline constexpr UINT ID_OIP_COLLAPSE = 32834;
inline constexpr UINT ID_OIP_QUICK_SEARCH = 32835;
// Status (369).
inline constexpr UINT ID_STATUS_SAVE = 32948;
inline constexpr UINT ID_STATUS_CLEAR = 32949;
// Properties (370); 373 is a label.
inline constexpr UINT ID_PROP_READ = 371;
inline constexpr UINT ID_PROP_UPDATE = 372;
inline constexpr UINT ID_PROP_LABEL = 373;
inline constexpr UINT ID_PROP_REWRITE = 374;
// Auto Configurator (393).
inline constexpr UINT ID_LIB_CONTROL_TREE = 32910;
inline constexpr UINT ID_LIB_ZONE_TREE = 32911;
inline constexpr UINT ID_LIB_UNASSIGNED_ONLY = 32912;
inline constexpr UINT ID_LIB_ALL_CATEGORIES = 32913;
inline constexpr UINT ID_LIB_USED_CATEGORIES = 32914;
inline constexpr UINT ID_LIB_AV_CATEGORIES = 32915;
inline constexpr UINT ID_LIB_NO_SEPARATION = 32916;
inline constexpr UINT ID_LIB_DELETE_DEVICE = 32917;
// Tool 8 (368): its one control, a combo box.
inline constexpr UINT ID_TOOL8_TAB_NAME = 32899;
// ---- Version check and web pages
inline constexpr UINT ID_CHECK_VERSION = 318;
// Timer key 22 of the configuration tool and editor: an empty step every 0.1 s.
inline constexpr UINT TIMER_KEY_EMPTY_STEP = 22;
// Timer key 18: the window-restore request (0.3 s).
inline constexpr UINT TIMER_KEY_RESTORE_WINDOW = 18;
inline constexpr UINT ID_SOFTWARE_DOWNLOADS = 319;
inline constexpr UINT ID_TECH_GUIDES = 351;
inline constexpr UINT ID_QUICK_OVERVIEW = 352;
inline constexpr UINT ID_UPDATE_HISTORY = 353;
inline constexpr UINT ID_WEBSITE = 354;
// ---- GUI designer (no window of this configuration opens its menus)
inline constexpr UINT ID_DESIGN_PASTE = 216;
inline constexpr UINT ID_DESIGN_CUT = 217;
inline constexpr UINT ID_DESIGN_COPY = 218;
inline constexpr UINT ID_DESIGN_DUPLICATE = 219;
inline constexpr UINT ID_DESIGN_DELETE = 220;
inline constexpr UINT ID_DESIGN_UNDO = 222;
inline constexpr UINT ID_DESIGN_REDO = 223;
inline constexpr UINT ID_DESIGN_225 = 225;
inline constexpr UINT ID_DESIGN_226 = 226;
inline constexpr UINT ID_DESIGN_228 = 228;
inline constexpr UINT ID_DESIGN_229 = 229;
inline constexpr UINT ID_DESIGN_234 = 234;  // .. 237
inline constexpr UINT ID_DESIGN_LOCK = 240;
inline constexpr UINT ID_DESIGN_UNLOCK = 241;
inline constexpr UINT ID_DESIGN_259 = 259;
inline constexpr UINT ID_DESIGN_298 = 298;
inline constexpr UINT ID_ADD_TO_LIBRARY = 366;
inline constexpr UINT ID_LINK_TO_DEVICE = 491;
inline constexpr UINT ID_FIX_BY_DEVELOPER = 821;
inline constexpr UINT ID_FREE_BY_DEVELOPER = 822;
// ---- Project, library and system file commands without work in this version
inline constexpr UINT ID_LAYOUT_IMPORT = 207;
inline constexpr UINT ID_LAYOUT_EXPORT = 208;
inline constexpr UINT ID_LAYOUTS = 297;
inline constexpr UINT ID_CHECK_SOFTWARE_UPDATES = 328;
inline constexpr UINT ID_UPLOAD_SYSTEM_PROJECT = 329;
inline constexpr UINT ID_DOWNLOAD_SYSTEM_PROJECT = 330;
inline constexpr UINT ID_ADD_IR = 394;
inline constexpr UINT ID_ADD_RS232 = 395;
inline constexpr UINT ID_ADD_SENSOR = 396;
inline constexpr UINT ID_ADD_TRIGGER = 397;
inline constexpr UINT ID_SYSTEM_554 = 554;
inline constexpr UINT ID_SYSTEM_555 = 555;
inline constexpr UINT ID_SYSTEM_558 = 558;
inline constexpr UINT ID_SYSTEM_560 = 560;  // .. 571
inline constexpr UINT ID_SYSTEM_573 = 573;
inline constexpr UINT ID_SYSTEM_575 = 575;  // .. 579
inline constexpr UINT ID_SYSTEM_581 = 581;
inline constexpr UINT ID_SYSTEM_583 = 583;  // .. 591
inline constexpr UINT ID_SYSTEM_593 = 593;
inline constexpr UINT ID_SYSTEM_594 = 594;
inline constexpr UINT ID_SYSTEM_IMPORT = 598;
inline constexpr UINT ID_EXPORT_LIBRARIES = 599;
inline constexpr UINT ID_ADD_MODULES = 604;
inline constexpr UINT ID_SAVE_AS_MODULE = 820;
inline constexpr UINT ID_TEST_SELECTED_COMMAND = 32888;
// ---- Sample commands: update rules only
inline constexpr UINT ID_SAMPLE_CHECK = 442;  // .. 444
inline constexpr UINT ID_SAMPLE_RADIO = 445;  // .. 447
inline constexpr UINT ID_SAMPLE_TOGGLE = 484;

// How a command's action looks.
enum class CommandLook {
    Plain,
    Check,    // checkable
    TipOnly,  // checkable picture button: no text, the caption is its tool tip
};
