// CSDeviceRecord: the data the program keeps per controlled device.
//
// One record type serves every model; DeviceType (a row of DeviceModelTable)
// decides which fields mean something. Two copies of the network and port
// settings live side by side: the reported values (DeviceName, MainIPAddress,
// ...) and the values to be written to the unit (NewDeviceName, ...).
//
// Fields keep their declaration order. Unnamed working values of the link,
// detection, firmware, GUI and tree code are grouped in small arrays whose
// comments give their defaults' meaning.
//
// The device (device/csdevice.h) is this record with its roles; what works
// on the data alone takes the record. The console session's state is the
// McLinkUnitState base.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "comm/mc_linkunit.h"
#include "device/switcherrecords.h"
#include "platform/cstring.h"
#include "platform/types.h"

class CSDevice;
class CUnit;
class CDeviceSessionRoles;
class DeviceController;
class CCommThread;
class CDeviceTcpClient;
class CDeviceGuiPages;
class CSingleLoadingTarget;
class CMultiLoadingTarget;
class CConfigToolTarget;
class CConfigEditorTarget;
class CConfigPlanSource;
class CAllSwReadingTarget;
struct CDeviceCreator;

constexpr int DEVICE_PORT_ROWS = 32;
constexpr int DEVICE_SWITCH_PORTS = 8;
constexpr int DEVICE_TREE_LINKED = 16;

static_assert(DEVICE_PORT_ROWS == MC_PORT_ROWS && DEVICE_SWITCH_PORTS == MC_SWITCH_PORTS);

struct CSDeviceRecord : McLinkUnitState {
    // Identity and link
    int DeviceType = 0;
    int SpecControl = 0;
    int SrcControl = 0;
    CString ModelName = u"Other";
    // Kept between steps by the controller link and the connection logic;
    // [1] is set to 1 by Connect.
    int LinkWork[4] = {1, 0, 0, 0};
    CSingleLoadingTarget* SingleLoadingDialog = nullptr;  // not owned: the single-device loading dialog
    // Set while SingleLoadingDialog runs modally; the device's traffic is not logged then.
    int SingleLoadingModal = 0;
    BYTE FirmwareLoadingActive = 0;
    BYTE SettingsFileFlag = 0;
    void* LinkWorkPointer = nullptr;
    int LinkWork2[4] = {0, 0, 0, 0};
    BYTE LinkWorkFlag = 0;
    int LinkState = 2;  // 1 bootloader, 2 application firmware
    int LinkWork3 = 0;
    int LinkWork4[3] = {0, 0, 0};
    CString MainVersion;
    CString VideoVersion;
    CString ReleaseDate;
    CString BootVersion;
    int BootVersionNumber = 0;
    int MainVersionNumber = 0;  // a.b.c as a*10000 + b*100 + c
    CString VideoFirmwareFile;
    CString VideoFirmwareVersion;
    CString VideoFirmwareRelease;
    CString VideoFirmwareDevice;
    CString FirmwareFile;
    CString FirmwareVersion;
    CString FirmwareRelease;
    CString FirmwareDevice;
    int FirmwareWork = 0;
    int FirmwareLoaded = 0;
    int VideoFirmwareLoaded = 0;
    int FirmwareData[2] = {0, 0};
    int VideoFirmwareData[2] = {0, 0};
    BYTE FirmwareFlags[2] = {0, 0};  // [1]: a main firmware was chosen or downloaded
    // Paged bootloader download: two page buffers and seven counters.
    BYTE BootPageBuffers[2][2048] = {};
    int BootPageValues[7] = {};
    int DetectWork[2] = {0, 0};
    unsigned DetectTick = 0;
    // Set by the frame's USB connection before the port search: 1 when the
    // user said the unit is a master controller (the search's progress and
    // port count are the session state's).
    int MasterControllerAnswer = 0;
    int ToolMark = 0;

    // Control box ("LT_"), keypad ("JB8") and camera settings
    CString LT_Dev_IPAddress;
    CString LT_PJLink_IPAddress;
    CString LT_Text;
    CString LT_Dev_TypeName;
    int LT_Dev_Type = 0;
    int LT_Dev_Delay = 3;
    int LT_AutoSwitch = 0;
    int LT_AutoOnOff = 0;
    int LT_AutoUpDow = 0;
    int LT_IRtoRS = 0;
    int LT_SensorTarget = 0;
    int LT_SensorValue = 0;
    int LT_Display_Type[2] = {0, 0};
    int LT_Display_Delay[2] = {0, 0};
    int LT_Display_Power[2] = {0, 0};
    int LT_HB_Type = 0;
    int LT_HB_Execute = 0;
    int LT_HB_Port = 1;
    int LT_PortValues[8] = {};
    int LT_Output_Input[2] = {0, 0};
    int LT_Cam_Control = 0;
    int LT_Amp_Control = 0;
    int LT_Control_Type = 0;
    int JB8_OnOff = 0;
    int JB8Button_Input[8] = {8, 1, 2, 3, 4, 5, 6, 7};  // [0] off button, [1..7] buttons
    int Cam_Values[12] = {0, 1, 1, 0, 3, 0, 0, 0, 0, 10, 0, 100};
    CString Cam_Text1 = u"Text1";
    CString Cam_Text2 = u"Text2";
    int CamWork = 0;
    CString Cam_Texts[8];
    CString CamWorkTexts[2];
    CString Btn_Name[16];  // "Button 1" .. "Button 16"
    int Btn_LED[16] = {};

    // New settings (to be written to the unit)
    CString NewDeviceName;
    CString NewClockText;
    CString NewMainMAC;
    CString NewVideoMAC;
    CString NewMainIPAddress;
    CString NewMainIPMask;
    CString NewMainIPGateway;
    CString NewMainIPPort = u"23";
    int NewNdValue = 0;
    int NewControl_Mode = 3;
    int NewRcValue = 1;
    int NewPortMode[DEVICE_PORT_ROWS];
    int NewAPIMode[DEVICE_PORT_ROWS];
    int NewIRType[DEVICE_PORT_ROWS];
    float NewIroValue[DEVICE_PORT_ROWS];
    float NewLevel[DEVICE_PORT_ROWS];
    float NewTroValue[DEVICE_PORT_ROWS];
    float NewFactor[DEVICE_PORT_ROWS];
    int NewPcValue = 1;
    int NewRSBaudrate[DEVICE_PORT_ROWS];
    int NewRSLength[DEVICE_PORT_ROWS];
    int NewRSParity[DEVICE_PORT_ROWS];
    int NewRSStop[DEVICE_PORT_ROWS];
    int NewMain_APIPort = 4580;
    int NewAPIPort[DEVICE_PORT_ROWS];
    int NewTxGID[DEVICE_PORT_ROWS];
    int NewRxGID[DEVICE_PORT_ROWS];

    // Reported settings
    CString DeviceName = u" ";
    // Set once the unit answered ReadUN: the status reply's model word no
    // longer replaces the name it gave.
    bool NameReadFromUnit = false;
    CString ClockText = u" ";
    CString MainMAC;
    CString SwitchMAC;
    CString VideoMAC;
    CString MainIPAddress = u"0.0.0.0";
    CString MainIPMask = u"255.255.255.0";
    CString MainIPGateway = u"0.0.0.1";
    CString MainIPPort = u"23";
    int NdValue = 0;
    int Control_Mode = 3;
    int RcValue = 1;
    int PortMode[DEVICE_PORT_ROWS];
    int APIMode[DEVICE_PORT_ROWS];
    int IRType[DEVICE_PORT_ROWS];
    float IroValue[DEVICE_PORT_ROWS];
    float Level[DEVICE_PORT_ROWS];
    float TroValue[DEVICE_PORT_ROWS];
    float Factor[DEVICE_PORT_ROWS];
    int PcValue = 1;
    int RSBaudrate[DEVICE_PORT_ROWS];
    int RSLength[DEVICE_PORT_ROWS];
    int RSParity[DEVICE_PORT_ROWS];
    int RSStop[DEVICE_PORT_ROWS];
    int Main_APIPort = 4580;
    int APIPort[DEVICE_PORT_ROWS];
    int TxGID[DEVICE_PORT_ROWS];
    int RxGID[DEVICE_PORT_ROWS];

    // Video network, switcher tables and unit record
    int NewVideoValid = 1;
    CString NewVideoIPAddress;
    CString NewVideoIPMask;
    CString NewVideoIPGateway;
    int VideoValid = 1;
    CString VideoIPAddress = u"0.0.0.2";
    CString VideoIPMask = u"255.255.0.0";
    CString VideoIPGateway = u"0.0.0.2";
    int NumInputs = 0;
    int NumOutputs = 0;
    int GuiSelectedOutput = -1;  // 0 = all outputs
    int GuiWork = 0;
    int GuiSelectedInput = -1;
    int GuiVideoWallDisplay = 0;
    int GuiVideoWallIndex = 0;
    int GuiAudioSelection = -1;
    int PreviewSource = -1;
    int FirstRowNumber = 1;
    int Modified = 0;    // > 0: shown green in the tree
    int ScanLinked = 0;  // > 0: rows are linked to scanned units
    unsigned Reserved1 = 0;
    int64_t LastReplyTime = 0;       // seconds since 1970
    CUnit* HostDevice = nullptr;  // not owned
    // Online: above 0 once the frame has built the switcher from the found
    // units or linked it to them; the guarded sends need it.
    int ConnectionWork = 0;
    // Owned rows; a slot may be empty (null).
    std::vector<std::unique_ptr<IODeviceInfo>> Outputs;
    std::vector<std::unique_ptr<IODeviceInfo>> Inputs;
    std::vector<std::unique_ptr<VideoWallInfo>> VideoWalls;
    std::vector<std::unique_ptr<Switcher_Preset>> Presets;
    int MosaicWork = 0;
    int DumpWork = -1;
    IODeviceInfo OwnIo;
    // The edited copy of OwnIo's settings that the AV-over-IP panels' apply
    // passes send: what the user chose in their sub-dialogs, taken again at
    // each binding of a panel.
    IODeviceInfo NewOwnIo;
    int MMS_Mode = 0;
    // ---- MMS choice on the AV-over-IP panels ----
    // Set when the user switched port 1 into or out of "MMS Control" and the
    // unit has not been sent the control mode since: MMS_Mode has no reported
    // twin, so this is what makes the choice count as a change.
    bool MmsModeChosen = false;
    int StatusWork[8] = {0, 0, 0, 0, 0, -1, -1, 0};
    int GuiTable[256] = {};
    BYTE GuiAddresses[256][4];  // every entry 127.0.0.1
    int MosaicValues[9] = {};
    BYTE MosaicFlag = 0;
    int DecoderPanelValues[4] = {};
    CString WorkText;
    int WorkValues[2] = {0, 0};
    int SelectedMode = 0;

    // Eight-entry port tables of the matrix, presentation and multiview
    // switchers; entry i is port i + 1.
    int Sw_Mode[DEVICE_SWITCH_PORTS] = {};
    int Sw_Input[DEVICE_SWITCH_PORTS] = {1, 1, 1, 1, 1, 1, 1, 1};
    int Sw_Audio[DEVICE_SWITCH_PORTS] = {1, 1, 1, 1, 1, 1, 1, 1};
    int Sw_TypeSource[DEVICE_SWITCH_PORTS] = {};
    int Sw_Spare[DEVICE_SWITCH_PORTS] = {};
    int Sw_InLink[DEVICE_SWITCH_PORTS] = {};
    int Sw_OutLink[DEVICE_SWITCH_PORTS] = {};
    int Sw_Balanced[DEVICE_SWITCH_PORTS] = {1, 1, 1, 1, 1, 1, 1, 1};
    int Sw_Multiview[DEVICE_SWITCH_PORTS] = {};
    int Sw_OnOff[DEVICE_SWITCH_PORTS] = {};
    int Sw_InVFormat[DEVICE_SWITCH_PORTS] = {};
    int Sw_OutVFormat[DEVICE_SWITCH_PORTS] = {};
    int Sw_ScreenSettings[DEVICE_SWITCH_PORTS] = {};  // whole-screen settings of types 29, 30
    int Sw_OutMute[DEVICE_SWITCH_PORTS] = {};
    // What a panel's video mute box holds until its pass sends it (the edited copy of Sw_OutMute).
    int NewSw_OutMute[DEVICE_SWITCH_PORTS] = {};
    int Sw_NOS[DEVICE_SWITCH_PORTS] = {};
    int Sw_EDID[DEVICE_SWITCH_PORTS] = {};
    int Sw_ControlType[DEVICE_SWITCH_PORTS] = {};
    int Sw_Control1[DEVICE_SWITCH_PORTS] = {};
    int Sw_PCM[DEVICE_SWITCH_PORTS] = {};
    int Sw_SerialIR[DEVICE_SWITCH_PORTS] = {};
    int Sw_Control2[DEVICE_SWITCH_PORTS] = {};
    int Sw_HDBTLongRange[DEVICE_SWITCH_PORTS] = {};
    int Sw_Control3[DEVICE_SWITCH_PORTS] = {};
    int Sw_Control4[DEVICE_SWITCH_PORTS] = {};
    int Sw_Relay[DEVICE_SWITCH_PORTS] = {};
    int MatrixControlValues[2] = {0, 0};  // matrix panels (10, 13) and the A/V status reply
    int GuiCameraNumber = 1;
    int GuiStateValues[6] = {0, 0, 0, 0, 1, 1};
    int Sw_Volume[DEVICE_SWITCH_PORTS] = {};
    int Sw_Balance[DEVICE_SWITCH_PORTS] = {};
    int Sw_Bass[DEVICE_SWITCH_PORTS] = {};
    int Sw_Middle[DEVICE_SWITCH_PORTS] = {};
    int Sw_Treble[DEVICE_SWITCH_PORTS] = {};
    int Sw_LipSync[DEVICE_SWITCH_PORTS] = {};
    int Sw_Mute[DEVICE_SWITCH_PORTS] = {};
    int Sw_Enable[DEVICE_SWITCH_PORTS] = {};

    // System numbers and links
    int NewExpInputsNum = 0;
    int NewExpOutputsNum = 0;
    int NewExpDevicesNum = 0;
    int NewSystemID = 0;
    int ExpInputsNum = 0;
    int ExpOutputsNum = 0;
    int ExpDevicesNum = 0;
    int SystemID = 0;
    CDeviceSessionRoles* Owner = nullptr;  // not owned
    DeviceController* Controller = nullptr;   // owned
    CCommThread* SerialThread = nullptr;      // owned
    int SerialWork[2] = {0, 0};
    CString ReceivedText;
    // 0 serial/USB port opened by OpenSerialPort, 1 USB (default), 2 RS-232, 3 IP
    int ConnectionKind = 1;
    BYTE SerialFlags[3] = {0, 0, 0};
    int UsbDataWork[2] = {0, 1};
    CMultiLoadingTarget* LoadingDialog = nullptr;  // not owned: the multi-device loading dialog
    CConfigToolTarget* ConfigWizard = nullptr;     // not owned: the configuration tool
    CConfigEditorTarget* ConfigEditor = nullptr;   // not owned: the configuration editor
    // not owned: the planned settings of the tool or editor whose session runs
    const CConfigPlanSource* ConfigPlan = nullptr;
    CAllSwReadingTarget* ReadingDialog = nullptr;  // not owned: the all-switch reading dialog
    int ConfigProcedureActive = 0;
    // 0 configuration read or edit, 1 automatic configuration, 2 removing a
    // unit from a switcher, 3 adding one
    int UsbSessionPurpose = 0;
    // 0 none; 1 USB or configuration session, 2 controller session opened by
    // Connect, 3 and 5 configuration steps, 6 bootloader start
    int SessionMode = 0;
    // Device item and its "Inputs", "Outputs", "Video Walls / Mosaics" items.
    HTREEITEM TreeItems[4] = {nullptr, nullptr, nullptr, nullptr};
    // Video-wall layout of the generated GUI, indexed by WallDrawIndex:
    // columns, rows, cell width and height, total width and height and the
    // dragged block's start and end cells (1-based). The input being placed
    // is GuiVideoWallDisplay.
    enum WallDrawIndex {
        WALL_COLUMNS = 0,
        WALL_ROWS,
        WALL_CELL_WIDTH,
        WALL_CELL_HEIGHT,
        WALL_TOTAL_WIDTH,
        WALL_TOTAL_HEIGHT,
        WALL_DRAG_START_COLUMN,
        WALL_DRAG_START_ROW,
        WALL_DRAG_END_COLUMN,
        WALL_DRAG_END_ROW,
    };
    int WallDrawValues[10] = {1, 1, 768, 432, 768, 432, 0, 0, 0, 0};
    int WorkValues2[5] = {};
    CDeviceGuiPages* Project = nullptr;  // the controller GUI's project, owned
    int UnusedTable[256] = {};
    BYTE UnusedBytes[1024] = {};
    int WorkValues3[2] = {0, 0};
    std::vector<CUnit*> Children;   // not owned
    std::vector<CUnit*> Children2;  // not owned
    CString WorkText2;
    CDeviceCreator* Creator = nullptr;
    int TreeWork[3] = {-1, -1, 0};
    int TreeExpand[4] = {1, 1, 1, 1};
    // 1 inputs, 2 outputs, 3 video walls; 0x1000 + i, 0x2000 + i, 0x3000 + i rows
    int TreeSelectBranch = 0;
    HTREEITEM TreeSelectItem = nullptr;
    BYTE TreeFlag = 0;
    int IpSystemTreeValue = 0;
    int Flags = 0;
    int GuiWork2 = 0;
    int CamAmpControl = 0;
    int CamNumber = 1;
    int MicControl = 0;
    int GuiWork3 = 0;
    int Out_CEC_On[DEVICE_SWITCH_PORTS] = {};
    int Out_CEC_Mute[DEVICE_SWITCH_PORTS] = {};
    int Out_CEC_AVMute[DEVICE_SWITCH_PORTS] = {};
    int AutoSense = 0;
    int GuiWork4 = 1;
    int UsbValues[13] = {};
    CDeviceTcpClient* TcpClient = nullptr;  // owned
    CString SwitchFilePath;
    int CurrentPreset = 0;

    // ==== reply parsing =======================================================
    // What the unit reports is read into the record by CUnitReplyReader
    // (device/unitreplyreader.h).

    // Values of the status replies that had no field of their own.
    int MMS_Mode2 = 0;     // second digit after "MMS mode = "
    int AvStatusSeen = 0;  // 1 once an AV-over-IP unit's A/V status reply was read
    int GuiOption = 0;     // option flag of the generated GUI (4x4 video wall: 1)

    // Video format of each output of the DSP matrices (0 auto, 1 forced DVI,
    // 2 bypass): set by their panel, sent by operation 103, never reported.
    int Sw_OutVideoFormat[DEVICE_SWITCH_PORTS] = {};
    // The control port the DSP matrix's panel shows: control output 0..3
    // (External I/O, HDMI Input, HDMI Output, CAT5e/6 Output) and port 0..7.
    // Chosen in the panel, never reported; kept while other devices are shown.
    int ControlOutputSelected = 0;
    int ControlPortSelected = 0;

    // Kept by the frame's selection code.
    // A switcher's unit picked from its tables (not owned; null for none).
    CUnit* SelectedUnit = nullptr;
    int IoLinkFlag = 0;  // a switcher's I/O-link mode: 1 while its entries follow the found units
    // The row of VideoWalls bound to a switcher's panel, -1 for none.
    int SelectedWall = -1;
    // Bit DEVICE_TREE_LINKED: the AV-over-IP unit is linked to its entry in
    // switcher 1 or 2.
    int TreeItemState = 0;

    // ==== Console session ==========================================================
    // What the console session keeps on the device (the wrong-baud fallback,
    // the port search it steps, ...) is the McLinkUnitState base; the
    // connection logic sets the port search fields.
    // Changed by RequestDeviceConfigByMac when the unit's MAC check moved on.
    int MacCheckCounter = 0;
    // Set by the configuration tool and editor for the procedures of
    // operations 152..154.
    int ConfigProcedureArgument = 0;
    // ==== AV-over-IP switcher tables ============================================
    // Inputs, outputs and video walls are edited by CSwitcherTables
    // (device/switchertables.h).

    // Set by the system builders while a switcher is built from a scan: no
    // unit is touched then.
    BYTE BuildingFlag = 0;

    // ---- building switchers from scans ----
    // A switcher's family value (0 the IP switcher, 1 built from 4K or NX5700
    // units) and the encoder unit whose switch data it was built from (not
    // owned; null for none).
    int FamilyValue = 0;
    CUnit* MasterUnit = nullptr;

    // ---- firmware files ----
    // The firmware the unit would be loaded with: the main image and, for the
    // AV-over-IP units (37 to 42), the video image, each with the texts the
    // property panels show (FirmwareFile/Version/Release/Device and their
    // VideoFirmware... twins). The images are views into the owner's
    // firmware table, which allocates, replaces and frees them; the device
    // only copies pointer and length out of a record. Length 0: none held.
    // CDeviceFirmware (device/devicefirmware.h) takes and loads them.
    const BYTE* FirmwareImage = nullptr;
    int FirmwareImageLength = 0;
    const BYTE* VideoFirmwareImage = nullptr;
    int VideoFirmwareImageLength = 0;

    // ---- video-wall page graphics and preview images ----
    // Rotation of the current wall's displays on the video-wall page: 1 is
    // 180 degrees, 2 is 270 degrees (portrait cells), other values 0 degrees.
    int VideoWallRotation = 0;

    // 1 when the unit reported "Analog audio format " followed by "1".
    int AnalogAudioFormat = 0;

    // The selected output of the exchange is GuiSelectedOutput: medical, the
    // row whose address goes into "Control.data"; courtroom, the position
    // last chosen (and the input 1..4 last reported for output 4).
    int SpeakerState = 0;
    int MicrophoneState = 0;
    int ThirdStateValue = 0;
    int ControlFileFlag = 0;   // "Control.data" is written only while set (the GUI's ControlDataChanged)
    int AllMuteState = 0;
    int LiveFeedsFlag = 1;
    // ---- configuration editor procedure ----
    // The editor's switch record the unit's session checks the unit against
    // (not owned; none outside a procedure).
    CUnit* SwitcherLink = nullptr;

    // ---- configuration editor rows ----
    // Change marks of a row of the configuration editor (EDITOR_MARK_* bits).
    unsigned ConfigChangeMarks = 0;

    // ---- generated GUI state (named for the GUI code by device/guifields.h) ----
    // Courtroom GUI words: [0] route code, [1]..[3] camera/laptop switch of
    // parties 1..3, [4] settings page shown, [5] routing layer (0 audio and
    // video, 1 video, 2 audio), [7] every screen shows its own party; [6]
    // and [8] are unused (the all-mute flag is AllMuteState).
    int GuiFlags[9] = {};
    BYTE CamPrivacy = 0;        // camera privacy on
    int SourceSwap = 0;         // TV template: source-control key page swapped
    int DetailedView = 0;       // monitoring template: detailed view
    int MonitoringEnabled = 0;  // monitoring functions present
    int RsbModeSet = 0;         // "SPC RSB 3" sent to the presentation switcher
    int AllDisplaysInput = 0;   // video-wall processor: the input of all displays
    int GuiControlUsed = 0;      // a camera or audio key was pressed

    // ---- controller GUI handlers ----
    // How often the press dispatcher asked for RefreshGui (read by tests).
    int GuiPressRefreshes = 0;

    // The time of the unit's last reply set to now; returns it.
    int64_t StampReplyTime();
    // The input, output and preset lists emptied with their counts and the
    // system ID (the video walls are kept).
    void ClearIoLists(int ignored = 0);
};
