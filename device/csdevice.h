// CSDevice: the record the program keeps per controlled device.
//
// One record type serves every model; DeviceType (a row of DeviceModelTable)
// decides which fields mean something. Two copies of the network and port
// settings live side by side: the reported values (DeviceName, MainIPAddress,
// ...) and the values to be written to the unit (NewDeviceName, ...).
//
// Fields keep their declaration order. Unnamed working values of the link,
// detection, firmware, GUI and tree code are grouped in small arrays whose
// comments give their defaults' meaning.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "comm/mc_linkunit.h"
#include "device/devicelink.h"
#include "device/switcherrecords.h"
#include "platform/cstring.h"
#include "platform/types.h"

namespace Json {
class Value;
}

class CSDevice;
class CDeviceSessionRoles;
class CXmlNode;
class CDeviceTreeSink;
class CArchive;
class DeviceController;
class CCommThread;
class CDeviceTcpClient;
class CDeviceProject;
enum class RowCopies;  // gui/generated/guisetup_steps.h
class CSingleLoadingTarget;
class CMultiLoadingTarget;
class CConfigToolTarget;
class SrpReplySource;
class CConfigEditorTarget;
class CAllSwReadingTarget;
class TftpRouteDevice;
class CDeviceTftpRoute;
struct CDeviceBootDownload;
struct ScannedTxRecord;
struct ScannedRxRecord;
struct StepPromptRequest;

// The object a device is created for (none in this program); it carries the
// roles the new device takes from its owner.
struct CDeviceCreator {
    CDeviceSessionRoles* Owner = nullptr;
};

// One call of a controller GUI handler, as the device recorded it.
struct CSDeviceGuiEvent {
    enum Kind { PRESS, RELEASE, SLIDER, IMAGE_PRESS, IMAGE_DRAG, IMAGE_POINTER };
    Kind kind = PRESS;
    CString name;
    CString value;  // slider value text
    int x = 0, y = 0;
    CDeviceProject* project = nullptr;
    // "press NAME", "release NAME", "slider NAME VALUE", "image-press NAME X Y",
    // "image-drag NAME X Y" or "image-pointer NAME X Y".
    std::string Line() const;
};

// Watches the controller GUI events devices take. A seam for tests: the
// program installs none, and a device keeps no record of its events.
class CGuiEventWatcher {
public:
    virtual void OnGuiEvent(const CSDevice& device, const CSDeviceGuiEvent& event) = 0;
    virtual void OnDeviceGone(const CSDevice& device) = 0;

protected:
    ~CGuiEventWatcher() = default;
};

constexpr int DEVICE_PORT_ROWS = 32;
constexpr int DEVICE_SWITCH_PORTS = 8;
constexpr int DEVICE_TREE_LINKED = 16;

static_assert(DEVICE_PORT_ROWS == MC_PORT_ROWS && DEVICE_SWITCH_PORTS == MC_SWITCH_PORTS);

// The console session's state lives in the McLinkUnitState base; the device
// is the CLinkUnit its session runs for (device/csdevice_linkunit.cpp), and
// its link (device/devicelink.h) is the session's port.
class CSDevice : public McLinkUnitState, public CLinkUnit {
public:
    explicit CSDevice(CDeviceCreator* creator = nullptr);
    virtual ~CSDevice();

    CSDevice(const CSDevice&) = delete;
    CSDevice& operator=(const CSDevice&) = delete;

    // Stores or loads NewDeviceName, the only archived field.
    virtual void Serialize(CArchive& ar);
    // Inserts the device with its inputs, outputs and video walls under the
    // parent; mode 1 shows address tails and MACs. Returns the device item.
    virtual HTREEITEM AddToTree(CDeviceTreeSink* tree, int mode, HTREEITEM parent);
    virtual int InsertTreeItem(int a, int b);

    // ---- record -------------------------------------------------------------
    int GetLinkState() const override { return LinkState; }
    void SetLinkState(int state) override;
    void SetOwner(CDeviceSessionRoles* owner);
    int64_t StampReplyTime();
    void ClearIoLists(int ignored = 0);

    // Labelled readers of report lines (the device is not used).
    CString ReadLabelledInt(CString text, const CString& label, int width, int* value, int* status = nullptr);
    CString ReadLabelledIntAndCut(CString text, const CString& label, int* value, int* status = nullptr);
    CString ReadLabelledFlag(CString text, const CString& label, bool* flag, int* status = nullptr);

    // ---- configuration JSON --------------------------------------------------
    // Index < 0: keys become members of `target`; otherwise of target[index].
    void WriteConfigJson(Json::Value& target, int index) const;
    void WriteConfigJsonAvoip(Json::Value& target, int index) const;
    // Takes every key of the expected JSON type; never throws for bad content.
    void ReadConfigJson(const Json::Value& config);

    // ---- identification -------------------------------------------------------
    void IdentifyFromVersion(const CString& text);
    // General identification parser (reply parsing).
    void ParseIdentificationReply(const CString& text) override;

    // ---- scan report ---------------------------------------------------------
    // Adds the network items to the report item the scan report has begun.
    void WriteScanXmlItems(CXmlNode* item) const;

    // ---- link ----------------------------------------------------------------
    // The device's link to its unit, made with the device.
    CDeviceLink& Link() { return *m_link; }
    const CDeviceLink& Link() const { return *m_link; }
    // A link made for this device takes the place of the one it has (a seam
    // for tests).
    void SetLink(std::unique_ptr<CDeviceLink> link);
    CLinkUnitPort& LinkPort() override;
    // Session start of a configuration session (SessionMode above 0).
    void StartConfigSession();

    // ---- link requests --------------------------------------------------------
    // Around a TFTP upload over the device's serial/USB link: meanwhile the
    // upload's worker alone writes to the port and reads its queue.
    void BeginTftpOverSerial();
    void EndTftpOverSerial();

    // ---- what the controller link asks of its device -------------------------
    // The CLinkUnit roles the device's console session runs on
    // (device/csdevice_linkunit.cpp; the reply tables in device/replydispatch.cpp).
    McUnitFacts LinkFacts() const override;
    McUnitSettings WrittenSettings() const override;
    McUnitSettings ReportedSettings() const override;
    McCommandValues CommandValues() const override;
    McLinkUnitState& SessionState() override { return *this; }
    void StoreTextReply(int operation, CString text) override;
    void StoreNumberReply(int operation, int value) override;
    void StorePortReply(int operation, int port, int value) override;
    void StoreIoName(bool output, int field, int index, const CString& name) override;
    void StoreAnalogAudioFormat(int format) override { AnalogAudioFormat = format; }
    void OnStatusReply(int linkModelCode, const CString& reply) override;
    void OnStatusAllReply(const CString& reply) override;
    bool TakeSwitchFileAfterStatusAll() override;
    CLogLines* LinkLog() override;
    CDeviceLogSwitches* LinkLogSwitches() override;
    void ShowCurrentGuiReadStatus(bool visible) override;
    void RefreshPanelIfCurrent() override;
    void ShowLoadProgress(int percent) override;
    int StatusAllReportSize() override;
    CScanProgressView* UsbScanDialog() override;
    bool IsStatusReadOn() override;
    void DropAfterLinkLoss(bool avoipUnit) override;
    int RunStepPrompt(const StepPromptRequest& request) override;
    void WriteConfigurationToSwitcher() override;
    void CollectConfigByMac(int argument) override;
    // "visible" of "Read_Status_Image" on "Main_Page" of the device's GUI.
    void ShowReadStatusImage(bool visible) override;
    // Repaints the owner's window.
    void RepaintWindow() override;
    // Opens the unit's session for a firmware download and tells the frame
    // that the boot loader started.
    void StartBootloaderLoading() override;

    // ==================================================================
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
    int BootStepValues[4] = {0, 10, 0, 1};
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
    CSDevice* HostDevice = nullptr;  // not owned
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
    CDeviceProject* Project = nullptr;  // owned
    int UnusedTable[256] = {};
    BYTE UnusedBytes[1024] = {};
    int WorkValues3[2] = {0, 0};
    std::vector<CSDevice*> Children;   // not owned
    std::vector<CSDevice*> Children2;  // not owned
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
    CString PresetsFilePath;  // "Presets_" + MAC
    int CurrentPreset = 0;
    CString NewPresetName = u"New Preset1";

    // ==== reply parsing =======================================================
    // Readers of the A/V status reply, the full status dump and the
    // input/output information text (device/replyparser_*.cpp,
    // device/statusdump*.cpp). They never fail: a reply of another shape only
    // stores less.
    void ParseAvStatusReply(CString reply, int videoWallFlag, int unused);
    void ParseStatusDump(CString reply, int videoWallFlag);
    void ParseIoInfoReply(CString text, CString unused);
    // Rebuilds a switcher's tables ("Input %d" / "Output %d") and names it.
    bool InitSwitcher(CString name, int inputCount, int outputCount, int firstId);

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
    CSDevice* SelectedUnit = nullptr;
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

    void OnFirmwareLoadFailed() override;
    // The read-back check of a configured unit (operation 153) against its
    // working settings and SwitcherLink; see device/csdevice_configcheck.cpp.
    void RequestDeviceConfig(int argument) override;
    // The unit's configuration collection (operation 154) into its record;
    // see device/csdevice_configcollect.cpp.
    virtual void RequestDeviceConfigByMac(int argument);

    // ==== AV-over-IP switcher tables ============================================
    // A switcher of type code 43 or 44 binds its entries to the frame's encoder
    // and decoder units (the entry's Index is a position in those lists); any
    // other kind binds them to the scanned unit records. Slots count from 0;
    // slot i is input or output i + 1. ScanLinked is the switcher's link mode:
    // while it is above 0 the switcher copies names from its units and tells
    // them about changes; the tables change either way and set Modified.
    // (device/csdevice_switchertables.cpp)
    // Slot -1 or past the end appends. InsertInput needs the owner.
    bool InsertInput(int slot);
    bool InsertOutput(int slot);
    // The entry lands before the one that was at `to`; a slot moved onto itself
    // goes one up. False for slots outside the table and for 0 onto 0.
    bool MoveInput(int from, int to);
    bool MoveOutput(int from, int to);
    // Frees the bound unit's in-switcher bit; false for a slot outside the table.
    bool RemoveInput(int slot);
    bool RemoveOutput(int slot);
    // Unbound entries still named "Input ..." / "Output ..." take their slot number.
    void NameUnlinkedInputs();
    void NameUnlinkedOutputs();
    void RenumberInputs();
    // Binds the entry (a slot past the end appends one) to a scanned record /
    // to a project unit; other entries holding the same MAC are freed.
    bool LinkInputToScanRecord(int slot, int recordIndex);
    bool LinkOutputToScanRecord(int slot, int recordIndex);
    bool LinkInputToDevice(int slot, CSDevice* unit);
    bool LinkOutputToDevice(int slot, CSDevice* unit);
    // The entry with the record's MAC (exact text) takes the values just
    // written to the unit from its panel.
    bool LinkInputToUnitRecord(ScannedTxRecord* record, int index);
    bool LinkOutputToUnitRecord(ScannedRxRecord* record, int index);
    bool ChangeInputMac(const ScannedTxRecord* record, const CString& mac);
    bool ChangeOutputMac(const ScannedRxRecord* record, const CString& mac);
    // A placeholder's MAC was edited: binds it by that MAC (exact text) to
    // another entry's unit or to a scanned record.
    void AssignInputAddress(IODeviceInfo* entry);
    void AssignOutputAddress(IODeviceInfo* entry);
    // Look-ups: the first slot that matches, -1 for none.
    int IndexOfInput(const IODeviceInfo* entry) const;
    int IndexOfOutput(const IODeviceInfo* entry) const;
    int IndexOfVideoWall(const VideoWallInfo* wall) const;
    int FindInputById(int id) const;
    int FindOutputByMac(const CString& mac) const;
    int FindInputByIp(const CString& ip) const;
    int FindOutputByIp(const CString& ip) const;
    // Past the end: the last entry's item; empty table: the branch item.
    HTREEITEM GetInputTreeItem(int slot) const;
    HTREEITEM GetOutputTreeItem(int slot) const;

    // Output numbering and video-wall membership (device/csdevice_outputnumbering.cpp).
    // 43, 44: system IDs and walls of the outputs, bound decoders told of
    // changed membership; others: routed inputs kept in range.
    void RenumberOutputs();
    bool RemoveVideoWall(int index);
    bool IsVideoWallSizeAllowed(int firstOutput, int displayCount) const;
    bool HasLargeVideoWall() const;
    bool HasOutputOfFamily1() const;
    bool HasUnitOfFamily2() const;

    // Video walls of the 4K and NX5700 switchers (device/csdevice_videowalls.cpp).
    // True for the switcher kinds that hold walls (type codes 43 and 44).
    bool TakesVideoWalls() const;
    // On true the switcher owns the wall; on false the caller keeps it.
    bool InsertVideoWall(VideoWallInfo* wall);
    bool ApplyVideoWallLayout(VideoWallInfo* wall);

    // Set by the system builders while a switcher is built from a scan: no
    // unit is touched then.
    BYTE BuildingFlag = 0;

    // ---- building switchers from scans ----
    // A switcher's family value (0 the IP switcher, 1 built from 4K or NX5700
    // units) and the encoder unit whose switch data it was built from (not
    // owned; null for none).
    int FamilyValue = 0;
    CSDevice* MasterUnit = nullptr;

    // ---- firmware files ----
    // The firmware the unit would be loaded with: the main image and, for the
    // AV-over-IP units (37 to 42), the video image, each with the texts the
    // property panels show (FirmwareFile/Version/Release/Device and their
    // VideoFirmware... twins). The images are views into the owner's
    // firmware table, which allocates, replaces and frees them; the device
    // only copies pointer and length out of a record. Length 0: none held.
    // Every operation does nothing without an owner.
    const BYTE* FirmwareImage = nullptr;
    int FirmwareImageLength = 0;
    const BYTE* VideoFirmwareImage = nullptr;
    int VideoFirmwareImageLength = 0;
    // The panel's "..." with a chosen main firmware file (".zvf").
    void SelectFirmwareFile(const CString& path);
    // The panel's "WEB": the model's main firmware from the download server
    // (file variant 1; the keypad panels pass 2 or 3).
    void DownloadFirmwareDescriptor(int fileVariant);
    // The video "..." with a chosen video image (".bin").
    void SelectVideoFirmwareFile(const CString& path);
    // The video "WEB": the model's video image and its information text.
    void DownloadVideoFirmwareFiles();
    // Takes what the frame's table already holds for the model, loading nothing.
    void ReadFirmwareDescriptor();
    // "Update Firmware": asks, then has the controller link jump to the bootloader.
    void StartFirmwareUpdate();
    // The video "Update Firmware": the video image to the unit by TFTP.
    void StartVideoFirmwareUpdate();

    // ==== switch file and switcher duplicate check ============================
    // device/switchfile.cpp, device/csdevice_duplicates.cpp. The file lies in
    // the switchers folder; a name is one plain file name there (no "/", "\\"
    // or ".."), anything else is refused.
    // Writes the switcher (name, counts, entries, walls, presets) to its switch
    // file; a non-empty name becomes SwitchFilePath first. False without a
    // word when the switcher has no outputs; false with the reason shown when
    // the name is refused or the file cannot be written (the old file stays).
    bool WriteSwitchFile(CString name);
    // Replaces the switcher's tables with the file's and binds the entries to
    // the owner's scanned units. False when there is no owner, the
    // name is refused, the file cannot be opened or has no "switcher" (all
    // silent), or is not JSON or is damaged ("Unknown format of '...'"); the
    // device is then unchanged.
    bool ReadSwitchFile(CString name);
    // The numbered report of the IP, MAC and ID clashes among the switcher's
    // inputs and outputs ("" when none); count receives the number of lines.
    CString CheckIoDuplicates(int& count) const;
    // The tree item of the first input, else the first output, at the unit's
    // main IP address; null when none.
    HTREEITEM FindTreeItemOfUnit(const CSDevice& unit) const;

    // ---- encoder preview request ----
    // Advances PreviewSource over the inputs (over the first 4 with
    // SpecControl 2), back to 0 past the end; the In_SysID there, 0 when the
    // entry is missing.
    int NextPreviewSource();
    // PreviewSource, -1 when the switcher has no inputs.
    int GetPreviewSource() const;
    // Asks for the picture of one input: with SpecControl 1 or 2 the encoder
    // at the cursor directly, over the frame's TCP link borrowed for the
    // exchange (up to 20 waits of 50 ms), its announced address going to the
    // frame's preview capture; otherwise queued on the host unit's controller
    // link. The In_SysID asked for, 0 when nothing was asked or the encoder
    // gave no answer. A call while a direct request waits asks nothing.
    int RequestPreviewImage();
    // Queues the preview operation on the controller link; the unit ID, 0
    // (nothing queued) when the device has its own serial/USB thread.
    int QueuePreview(int kind, int unitId);
    // The input at the preview cursor (null when the cursor is off the table).
    const IODeviceInfo* PreviewEntry() const;

    // Console session: reply handlings
    // What the controller link's reply parser stores and calls when a reply
    // is complete (device/csdevice_replyhandlings.cpp). The setters store the
    // reported value in both copies (working and as-read) and have the frame
    // refresh the device's panel; per-port setters ignore a port outside the
    // port rows. Text setters take the reply's data as it arrived, number
    // setters its leading number.
    void OnReadUNReply(CString text);
    void OnReadBVReply(CString text);
    void OnReadAVReply(CString text);
    void OnReadMVReply(CString text);
    void OnReadRDReply(CString text);
    void OnGetRtcReply(CString text);
    void OnReadMCReply(CString text);   // 12 hex digits
    void OnSetMacReply(CString text);   // 12 hex digits, the second network port
    void OnReadIPReply(CString text);   // 8 hex digits
    void OnReadSMReply(CString text);
    void OnReadDGReply(CString text);
    void OnReadPTReply(CString text);   // 4 hex digits, low byte first
    void OnReadFPReply(CString text);
    void OnReadSSSReply(CString text);
    void OnReadIOSReply(CString text);
    void OnReadL1Reply(CString text);
    // Sends the sleep text once when the unit was woken for its session.
    void OnReadISReply(CString text);
    void OnReadRCReply(int value);
    void OnReadR1Reply(int value);
    void OnReadR2Reply(int value);
    void OnReadR3Reply(int value);
    void OnReadR4Reply(int value);
    void OnReadR5Reply(int value);
    void OnReadICReply(int value);
    void OnReadNDReply(int value);
    void OnReadDCReply(int value);
    void OnReadSAReply(int value);
    void OnReadNIReply(int value);
    void OnReadNOReply(int value);
    void OnReadEXReply(int value);
    void OnReadIROReply(int port, int value);
    void OnReadTROReply(int port, int value);
    void OnReadRSOReply(int port, int value);
    void OnReadASVReply(int port, int value);
    void OnReadASAReply(int port, int value);
    void OnReadTSMReply(int port, int value);
    void OnReadSSMReply(int port, int value);
    void OnReadPMReply(int port, int value);
    void OnReadPCReply(int port, int value);  // the port is not looked at
    void OnReadAPReply(int port, int value);  // port 0: Main_APIPort
    void OnReadGNReply(int port, int value);
    void OnReadGNReply2(int port, int value);
    void OnReadRSReply(int port, int baud, int length, int parity, int stop) override;
    // The name a unit reports for itself (both copies of DeviceName).
    void StoreReportedName(CString name) override;
    // 1 when the first output's video is muted.
    void OnVideoMuteReply(int muted) override;
    // 0 off, 1 auto, 2 any other answer.
    void SetAutoSensingMode(int mode) override;
    // Set from the model name the unit reports (ReadDN).
    void IdentifyModel(CString name) override;
    void OnIdentityReceived() override;
    void OnPreviewImageReady(int typeCode, int index, CString text) override;
    void OnAutoConfigStep() override;
    // ---- controller GUI project (device/csdevice_guisetup.cpp, gui/generated/) ----
    // The generated GUI follows the device's state; nothing without a GUI
    // project or an owner (gui/generated/guirefresh.cpp).
    void RefreshGui() override;
    // Makes the freshly loaded template the device's GUI project and adapts
    // it to the device (gui/generated/guisetup.cpp).
    void SetupGuiTemplate(CDeviceProject* project);
    // The same with the list rows copied the given way.
    void SetupGuiTemplate(CDeviceProject* project, RowCopies copies);
    // Writes the texts and states of the device-selection page's elements
    // (gui/generated/guiselectpage.cpp).
    void RefreshDeviceSelectPage(CDeviceProject* project);
    // The settings page of the 4K switcher systems shows the row that
    // SettingsTarget addresses (the monitoring template: the volume of the
    // selected output) (gui/generated/guisettingspage.cpp).
    void RefreshAudioSettingsPage();
    // The input and output lists of the generated GUI: row colours by the
    // link state of each row's unit, and names and addresses
    // (gui/generated/guiiolists.cpp).
    void ColorIoLists();
    void FillIoLists();
    // Deletes the GUI project after telling the owner, whose canvas
    // may show it.
    void DeleteGuiProject();
    // The frame shows the device's property panel again.
    void ShowPropertyPanel() override;

    // ---- video-wall page graphics and preview images ----
    // Point a preview image element at a freshly captured picture: on
    // "Switcher_Page" and "VideoWall_Page", or on "VideoWall_Page" only.
    void SetPreviewImage(const CString& element, const CString& image);
    void SetVideoWallPreviewImage(const CString& element, const CString& image);
    // Rotation of the current wall's displays on the video-wall page: 1 is
    // 180 degrees, 2 is 270 degrees (portrait cells), other values 0 degrees.
    int VideoWallRotation = 0;

    // 1 when the unit reported "Analog audio format " followed by "1".
    int AnalogAudioFormat = 0;

    // ---- link retry, bootloader start, preview capture and panel links ----
    // Tick limit of the controller session of the bootloader start (step 9;
    // the step is BootStepValues[1], its own wait DownloadTimeoutTicks).
    int SecondTimeoutTicks = 0;

    // ---- status and control data ----
    // For a switcher with the medical (SpecControl 1) or courtroom (2)
    // interface: one status poll step (a unit of the tables asked over the
    // frame's TCP link), and the exchange of "Control.data" and "Status.data"
    // in the program folder with the software that shares it. The per-output
    // reset flags (bit 0) are GuiTable, the per-output addresses GuiAddresses.
    void ReadStatus();
    void LoadControlAndStatusData();
    int StatusPollStep = 0;  // the unit the next step asks; 0 asks nothing
    // The selected output of the exchange is GuiSelectedOutput: medical, the
    // row whose address goes into "Control.data"; courtroom, the position
    // last chosen (and the input 1..4 last reported for output 4).
    int SpeakerState = 0;
    int MicrophoneState = 0;
    int ThirdStateValue = 0;
    int StatusSequence = -1;   // first word of the last "Status.data" taken
    int ControlSequence = -1;  // of the last "Control.data" written; 0 follows 32767
    int ControlFileFlag = 0;   // "Control.data" is written only while set (the GUI's ControlDataChanged)
    // Courtroom: [n] is 1 when output n's input was in the second set of four.
    int BankFlags[5] = {};
    int AllMuteState = 0;
    int LiveFeedsFlag = 1;
    // ---- 4K switcher GUI set-up ----
    // ---- received data intake, reported values, identification, operation completion ----
    // The title of the device's generated GUI (device/csdevice_switcherlinks.cpp).
    virtual void SetModelTitle();
    // ---- paged bootloader download ----
    // The image goes into the unit's bootloader once it acknowledged DownFW,
    // by the block protocol or, for AV-over-IP units with boot version 1.0.8
    // or later, by the page protocol (device/bootloaderdownload.h speaks both).
    // Received bytes come here while FirmwareLoadingActive is set and an image
    // is held: type code 10 to OnBootloaderCharChecksum, any other to
    // OnBootloaderChar (timeout: the current wait ran out, the byte is 0).
    // Step 9 hands them to the controller link, 10..18 to the download.
    virtual void OnBootloaderChar(BYTE c, bool timeout);
    virtual void OnBootloaderCharChecksum(int c);
    // DownFW acknowledged: the download starts (or ends at once without an image).
    virtual void StartBootloaderDownload();
    // 2 x count upper-case hex digits, high nibble first, no terminator.
    static void EncodeHex(const BYTE* data, char* text, int count);
    // 8 restart wait, 9 bootloader session, 10..17 block protocol, 18 page protocol.
    int GetDownloadStep() const { return BootStepValues[1]; }
    // Ticks left of the current wait of the load (steps 8 and 9; the
    // download counts its own).
    int DownloadTimeoutTicks = 0;
    // The download in progress (shared only to keep its type out of this header).
    std::shared_ptr<CDeviceBootDownload> BootDownload;
    // One poll tick of the download's wait (steps 10..18).
    void OnBootDownloadTick();
    // Ends the bootloader session once the download is over.
    void OnBootDownloadProgress();
    void EndDownloadFailed(const CString& status, bool jumpToApplication);

    // ---- firmware loading supervision ----
    // The bootloader session around the download: JumpBP done -> step 8 (wait
    // for the restart, reopen the link with retries) -> step 9 (controller
    // session in the bootloader) -> DownFW done -> download -> JumpAP done ->
    // reconnected, "Download Syccessfully Done!". Waits are counted in calls
    // of OnLoadingTick (one per poll-timer tick).
    virtual void OnJumpToBootloaderDone();
    virtual void OnJumpToApplicationDone();
    void OnLoadingTick();
    // The multi-unit loading dialog's start and reset of one unit.
    void StartFirmwareLoading(CMultiLoadingTarget* dialog);
    void ResetFirmwareLoading();
    // The ends of a load: a wait of steps 9..18 ran out ("Timeout Error2."),
    // the bootloader session of the configuration procedure ran out
    // ("Timeout Error."), and the end of a session nothing else ends.
    void EndLoadByTimeout();
    void EndBootSessionByTimeout();
    // Closes the device's own TCP link and deletes its client.
    void ForgetTcpClient();
    // Poll ticks left before a configuration session times out.
    int ConfigTimeoutTicks = 0;
    // ---- device link lifecycle: USB sessions, system ID, TFTP over the link ----
    // The configuration editor's USB sessions: the unit becomes the frame's
    // current device and its USB port is searched ("Auto") for the editor.
    // Nothing happens without an editor.
    void ConnectUsbToAddUnit(CConfigEditorTarget* editor) override;
    void ConnectUsbToRemoveUnit(CConfigEditorTarget* editor) override;
    virtual void ConnectUsbForAutoConfig(CConfigEditorTarget* editor);
    // Sets the unit's system ID to 0 and ends its session; with an editor, the
    // editor's reconnect prompt follows and its result is returned (else 0).
    int ClearSystemId() override;
    // The configuration tool's and the editor's connect steps
    // (device/csdevice_configconnect.cpp): the unit is bound to its owner and
    // its configuration session starts without waiting for the unit; the
    // detection step (USB "Auto") or the controller session (IP) carries on.
    // A non-zero `flag` keeps the firmware question off, else it follows the
    // owner's " Always ask for a Firmware Update". The editor's `connection`
    // above 0 is USB, else IP to the as-read main IP address.
    virtual void ConnectUsbForConfig(CConfigToolTarget* tool, int flag);
    virtual void ConnectForConfigEdit(CConfigEditorTarget* editor, int connection, int flag);
    // The editor's link choice for the unit: above 0 USB, else IP.
    int EditorConnectionChoice = 0;

    // ---- configuration connect and verification steps ----
    // The configuration check's TCP target: the as-read main IP address takes
    // the written one, both ports become "23", the received text is emptied
    // and the link kind becomes TCP.
    void SetConfigCheckTcpTarget() override;

    // ---- editor USB add and remove sessions ----
    // The unit of an editor's add or remove session has told who it is: it
    // must be the unit the editor expects (FindUnitWithMac) before anything
    // is written to it. A wrong unit is refused with a Retry prompt; an add
    // ends with the editor's OnUnitConnectedForAdd, a removal erases the
    // unit's switch configuration and ends with OnUnitRemoved.
    void OnEditorUsbUnitIdentified();

    // ---- configuration identity check and time-out prompts ----
    // 1 asks the unit's firmware update question even when its firmware is
    // supported; set from the dialog's always-ask flag when the unit is
    // connected for the procedure, cleared once asked.
    int FirmwareQuestionFlag = 0;
    // An AV-over-IP unit of a configuration session (tool or editor) told who
    // it is: the dialog's checks (kind of unit for the row, MAC, firmware)
    // run, each refusal with its prompt; a unit that passes gets a firmware
    // update or its planned settings and the configuration write (SPM).
    void CheckConfigUnitIdentity();
    // The "connect the USB cable to" unit prompt titled `caption`: with Skip
    // (Continue, Skip, Cancel), or else "Retry" and Cancel.
    static StepPromptRequest UsbUnitPrompt(const CString& caption, const CString& unitLine, bool withSkip);
    // One poll tick of a configuration session: the time-out count, paused
    // while a prompt about the unit is open; at its end the time-out prompt.
    virtual void OnConfigTimeoutTick();
    // The unit timed out (`cause` is the prompt's first line): its link is
    // closed and the user retries the unit, skips it or cancels the run.
    void RunConfigTimeoutPrompt(const CString& cause);

    // ---- configuration collection ----
    // Binds the collecting dialog to the unit and starts the unit's
    // configuration read over its controller link (its TCP link, or the
    // serial/USB link that is open). Exactly one ending follows: a link that
    // cannot be made and a read that fails or times out end the unit at the
    // dialog with OnReadTimeout, a read that every unit answer completed with
    // ReportConfigCollected; either way ReadNextUnit, and the dialog unbound.
    virtual void ConnectForConfigRead(CAllSwReadingTarget* reading);
    // The read's successful end: the log line, result 1, the status text.
    void ReportConfigCollected();
    // A read that failed: the link closes, the dialog hears OnReadTimeout.
    void EndConfigReadAsTimeout() override;
    // The dialog closed while the read ran: unbound, timer stopped, queue
    // dropped and the link closed, without a word to the dialog.
    void AbandonConfigRead();
    // One TFTP packet over the serial/USB link and its answer (at least 4
    // bytes, at most 32 kept in `reply`): 0, -1 without a link or reply buffer
    // or when the send fails, -3 when no answer came within waitMs. Blocks
    // the calling thread up to waitMs.
    int ExchangeTftpPacket(const BYTE* packet, int length, int waitMs, BYTE* reply);
    // The TFTP session's view of this link (owned by the device).
    TftpRouteDevice* GetTftpRoute();
    // Set between BeginTftpOverSerial and EndTftpOverSerial.
    bool TftpOverSerialActive = false;

    // ---- configuration read-back and check ----
    // `data` is what follows a record's 3-letter tag: payload, then two
    // checksum bytes (low first) that must equal 0x10000 minus the sum of the
    // payload bytes, kept to 16 bits. Fewer than two bytes fail.
    static bool VerifyBlockChecksum(const BYTE* data, int length);
    // The first three numbers of a dotted address and 1, each with three
    // digits ("192.168.1.52" gives "192.168.001.001"); unread numbers are 0.
    static CString FormatMaskedIp(const CString& ip);
    // 1 while RequestDeviceConfigByMac runs.
    int ConfigCollecting = 0;

    // ---- configuration editor procedure ----
    // The editor's switch record the unit's session checks the unit against
    // (not owned; none outside a procedure).
    CSDevice* SwitcherLink = nullptr;

    // ---- configuration editor rows ----
    // Change marks of a row of the configuration editor (EDITOR_MARK_* bits).
    unsigned ConfigChangeMarks = 0;

    // ---- switcher titles and link refresh ----
    // Bulk matching of a switcher's entries against the units the frame
    // knows: the project's encoder and decoder units for 43 and 44 (by main
    // IP), the scanned records for the others (by MAC). All need the owner
    // frame and do nothing without it.
    // Every entry rebound, names copied while the link mode is on, the
    // host unit filled when empty, renumbered, the GUI lists recoloured.
    void RefreshSwitcherLinks();
    // The bindings of a 4K switcher rebuilt quietly, then the sync below.
    void RelinkIoToProjectUnits();
    // Names (4K) or names and addresses (others) of bound units copied into
    // their entries where they differ; the modified flag is left alone.
    void SyncIoFromProjectUnits();
    // RU-Rivaduro (45) only: names, addresses and IDs of the bound scanned
    // records copied; the GUI follows when anything changed.
    void SyncIoFromScan();
    // Set while the title or the link refresh runs: the GUI refresh they
    // start may call them again, and a nested call returns at once.
    bool TitleBusy = false;
    bool LinkRefreshBusy = false;

    // ---- presets and presets file ----
    // The preset table is Presets, the current preset CurrentPreset (1 for the
    // first, 0 for none), the name the next new preset takes NewPresetName.
    // The file is PresetsFilePath in the presets folder, named once from the
    // MAC of output 1 (type codes 43, 44) or MainMAC (any other); false when
    // that MAC is empty.
    bool MakePresetsFileName();
    // Replaces the table with the file's. False without an owner, when
    // the name cannot be made, the file cannot be opened or has no "presets"
    // (all silent), or is not JSON or is damaged ("Unknown format of '...'");
    // the table is then unchanged.
    bool ReadPresetsFile();
    // Writes the table through a temporary file, so a failed write keeps the
    // old file (the failure is shown). False when the name cannot be made.
    bool WritePresetsFile();
    // The preset CurrentPreset names; null for none.
    Switcher_Preset* GetCurrentPreset() const;
    // A preset of the present routing, appended, written and made current.
    void NewPreset();
    // The current preset's routes into the device's routing (no unit is told).
    void ApplyPreset();
    void DeletePreset();
    // Ask a name (the owner's preset-name dialog); a name in use is refused.
    void RenamePreset();
    void EditNewPresetName();
    // Makes preset `number` current (none for a number outside the table)
    // and refreshes the page without rebuilding it.
    void SelectPreset(int number);
    // The presets page of the device's controller GUI; with `rebuild` its
    // preset groups are made again from the template group first.
    void RefreshPresetsPage(bool rebuild);

    // ---- unit configuration write and read-back ----
    // Operation 152 of the controller link: writes the unit's working
    // settings, its video wall and the switcher's tables (switcher may be
    // null) in binary blocks inside one configuration session, reads them
    // back and writes again while they differ, three passes at most.
    virtual void WriteUnitConfiguration(CSDevice* switcher);
    // 1 when the last write ended in failure (differences after the last
    // pass, or records the unit never sent back), 0 when it verified.
    int ConfigWriteFailed = 0;
    // Set while a block exchange reads the serial/USB queue itself: the
    // queue's data message leaves the bytes where they are.
    bool BlockExchangeActive = false;
    // A block: the three-letter tag, the payload, then 0x10000 minus the
    // payload's byte sum, low byte first.
    static std::vector<BYTE> MakeConfigBlock(const char* tag, const std::vector<BYTE>& payload);
    // The payloads the write sends (payload bytes 0-1 are 0).
    std::vector<BYTE> MakeMainSettingsPayload() const;
    std::vector<BYTE> MakeVideoWallPayload() const;
    static std::vector<BYTE> MakeSwitchEntryPayload(const IODeviceInfo& entry, int position);
    // Type code 40 with Out_isVW 2: the video wall goes as a mosaic.
    bool IsMosaicDecoder() const;
    // The verification bits of one pass's read-back (0: all matched), read
    // from `replies` (the port's queue, or the frame's TCP ring).
    unsigned ReadBackWrittenConfiguration(const CSDevice* switcher, SrpReplySource& replies);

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
    // The controller GUI's input (gui/generated/controllerguiinput.h) tells
    // the watcher of each call, in order, before acting on it.
    void NoteGuiEvent(const CSDeviceGuiEvent& event) const;
    // How often the press dispatcher asked for RefreshGui (read by tests).
    int GuiPressRefreshes = 0;
    // The one watcher of every device's GUI events (null: none).
    static void SetGuiEventWatcher(CGuiEventWatcher* watcher);

private:
    void StartEditorUsbSession(CConfigEditorTarget* editor, int purpose);
    std::shared_ptr<CDeviceTftpRoute> TftpRouteLink;
    std::unique_ptr<CDeviceLink> m_link = std::make_unique<CDeviceLink>(*this);
    void AddVideoWallsBranch(CDeviceTreeSink& tree, HTREEITEM deviceItem, int mode);
    static CGuiEventWatcher* s_guiEventWatcher;
};
