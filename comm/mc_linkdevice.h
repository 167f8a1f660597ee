// What a device's console session (DeviceController, comm/mc_controller.h)
// takes from its device and from the frame the device belongs to:
//
//  - McDeviceSettings: the device's values the session reads and writes (the
//    settings it sends, the values the replies fill, the session's own state
//    on the device). CSDevice derives from it, so they stay the device's fields.
//  - McLinkDevice: the device's steps the session runs. CSDevice implements it.
//  - McLinkFrame: the frame's log, prompts and views the session calls.
//    CDeviceOwnerFrame implements it (device/ownerframelink.cpp).
//
// Everything runs on the UI thread.
#pragma once

#include <cstdint>

#include "comm/configchecktargets.h"
#include "comm/stepprompt.h"
#include "platform/cstring.h"
#include "platform/types.h"

class CCommThread;
class CScanProgressView;
class DeviceController;

constexpr int DEVICE_PORT_ROWS = 32;
constexpr int DEVICE_SWITCH_PORTS = 8;

struct McDeviceSettings {
    // Identity and link
    int DeviceType = 0;
    int SpecControl = 0;
    int WakeOpen = 0;
    int BaudRate = 115200;
    CString MainVersion;
    CString ReleaseDate;
    int MainVersionNumber = 0;  // a.b.c as a*10000 + b*100 + c
    // Set by the frame's USB connection before the port search: 1 when the
    // user said the unit is a master controller, the search's progress
    // (0..100) and the number of ports it walks.
    int MasterControllerAnswer = 0;
    int UsbScanProgress = 0;
    int SearchPortCount = 1;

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

    // Video network and port counts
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

    int MMS_Mode = 0;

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

    // Session, serial thread and port
    DeviceController* Controller = nullptr;   // owned
    CCommThread* SerialThread = nullptr;      // owned
    // 0 serial/USB port opened by OpenSerialPort, 1 USB (default), 2 RS-232, 3 IP
    int ConnectionKind = 1;
    int ComPortIndex = 0;  // port number - 1
    CString ComPortPath;   // "\\.\COM1"

    // The dialogs that run a procedure on the device (not owned)
    CConfigToolTarget* ConfigWizard = nullptr;     // not owned: the configuration tool
    CConfigEditorTarget* ConfigEditor = nullptr;   // not owned: the configuration editor
    CAllSwReadingTarget* ReadingDialog = nullptr;  // not owned: the all-switch reading dialog

    // 0 configuration read or edit, 1 automatic configuration, 2 removing a
    // unit from a switcher, 3 adding one
    int UsbSessionPurpose = 0;

    int AutoSense = 0;

    // Kept by the controller link.
    // 1: the unit's console session starts with the opening operation; 0:
    // with a status read (set by the link's reply parser).
    BYTE OpensWithHandshake = 0;
    // Video format of each output of the DSP matrices (0 auto, 1 forced DVI,
    // 2 bypass): set by their panel, sent by operation 103, never reported.
    int Sw_OutVideoFormat[DEVICE_SWITCH_PORTS] = {};

    // ==== Console session: the tick's device state ==============================
    // Read and written by the controller link's tick (comm/mc_statemachine.cpp)
    // and its reply parser; the connection logic sets the port search fields.
    // Wrong-baud fallback on USB: 0 none; 1 wrong characters seen, countdown
    // running; 2 probe carriage return sent; 3 wrong characters seen again
    // (the receive step then reopens the port at 57600).
    int BaudFallbackState = 0;
    int BaudFallbackCountdown = 0;  // ticks left in state 1
    // Set when the port search should go on with the next port at 115200
    // once 57600 failed too.
    BYTE RetryNextPortFlag = 0;
    BYTE PortSearchStepFlag = 0;  // 1 when the search moves to the next port
    BYTE UsbPromptFlag = 0;       // 1 while the "connect the USB cable" prompt is open
    // Changed by RequestDeviceConfigByMac when the unit's MAC check moved on.
    int MacCheckCounter = 0;
    // Set by the configuration tool and editor for the procedures of
    // operations 152..154.
    int ConfigProcedureArgument = 0;

    // 1 when the unit reported "Analog audio format " followed by "1".
    int AnalogAudioFormat = 0;

    // Set by the controller link when it queues the network-settings write:
    // the SPCSID completion that follows shows no countdown.
    BYTE SystemIdCountdownFlag = 0;
};

enum class StatusCommand {
    Status,     // "STA"
    StatusAll,  // "STAA"
};

// The text fields of a unit's input or output row that its name replies fill.
enum class McIoRowText { Name, Address, Mac };

class McLinkFrame;

class McLinkDevice : public McDeviceSettings {
public:
    virtual ~McLinkDevice() = default;

    // ---- link and port ----
    virtual int GetLinkState() const = 0;
    virtual void SetLinkState(int state) = 0;
    virtual int64_t StampReplyTime() = 0;
    virtual bool IsConnected() = 0;
    virtual bool ConnectTcp() = 0;
    virtual void DisconnectTcp() = 0;
    virtual bool OpenSerialPort(const CString& port) = 0;
    virtual void CloseSerialPort() = 0;
    virtual void CloseConnection() = 0;
    virtual void EndSilentNamedPort() = 0;
    virtual void RetryOpenLink() = 0;
    virtual int SendCommand(CString text) = 0;
    virtual int SendSessionOpen() = 0;
    virtual void StartPollTimer(double seconds) = 0;
    virtual void StopPollTimer() = 0;
    virtual void OnDetectTimer() = 0;
    // The frame the device belongs to (null: none).
    virtual McLinkFrame* LinkFrame() const = 0;

    // ---- replies ----
    virtual void ParseIdentificationReply(const CString& text) = 0;
    // Hands a status reply to its parser (device/replydispatch.h); false while
    // it is still too short to be read.
    virtual bool ReadStatusReply(int linkModelCode, StatusCommand command, const CString& reply) = 0;
    virtual void IdentifyModel(CString name) = 0;
    virtual void OnIdentityReceived() = 0;
    virtual void StoreReportedName(CString name) = 0;
    virtual void OnReadRSReply(int port, int baud, int length, int parity, int stop) = 0;
    virtual void OnVideoMuteReply(int muted) = 0;
    virtual void SetAutoSensingMode(int mode) = 0;
    virtual void OnPreviewImageReady(int typeCode, int index, CString text) = 0;
    virtual void OnResetCommandDone(int operation, int parameter) = 0;
    // The stores of the value replies, by the operation that asked (comm/mc_replyhandlers.cpp).
    virtual void OnGetRtcReply(CString text) = 0;
    virtual void OnReadAPReply(int port, int value) = 0;
    virtual void OnReadASAReply(int port, int value) = 0;
    virtual void OnReadASVReply(int port, int value) = 0;
    virtual void OnReadAVReply(CString text) = 0;
    virtual void OnReadBVReply(CString text) = 0;
    virtual void OnReadDCReply(int value) = 0;
    virtual void OnReadDGReply(CString text) = 0;
    virtual void OnReadEXReply(int value) = 0;
    virtual void OnReadFPReply(CString text) = 0;
    virtual void OnReadGNReply(int port, int value) = 0;
    virtual void OnReadGNReply2(int port, int value) = 0;
    virtual void OnReadICReply(int value) = 0;
    virtual void OnReadIOSReply(CString text) = 0;
    virtual void OnReadIPReply(CString text) = 0;
    virtual void OnReadIROReply(int port, int value) = 0;
    virtual void OnReadISReply(CString text) = 0;
    virtual void OnReadL1Reply(CString text) = 0;
    virtual void OnReadMCReply(CString text) = 0;
    virtual void OnReadMVReply(CString text) = 0;
    virtual void OnReadNDReply(int value) = 0;
    virtual void OnReadNIReply(int value) = 0;
    virtual void OnReadNOReply(int value) = 0;
    virtual void OnReadPCReply(int port, int value) = 0;
    virtual void OnReadPMReply(int port, int value) = 0;
    virtual void OnReadPTReply(CString text) = 0;
    virtual void OnReadR1Reply(int value) = 0;
    virtual void OnReadR2Reply(int value) = 0;
    virtual void OnReadR3Reply(int value) = 0;
    virtual void OnReadR4Reply(int value) = 0;
    virtual void OnReadR5Reply(int value) = 0;
    virtual void OnReadRCReply(int value) = 0;
    virtual void OnReadRDReply(CString text) = 0;
    virtual void OnReadRSOReply(int port, int value) = 0;
    virtual void OnReadSAReply(int value) = 0;
    virtual void OnReadSMReply(CString text) = 0;
    virtual void OnReadSSMReply(int port, int value) = 0;
    virtual void OnReadSSSReply(CString text) = 0;
    virtual void OnReadTROReply(int port, int value) = 0;
    virtual void OnReadTSMReply(int port, int value) = 0;
    virtual void OnReadUNReply(CString text) = 0;
    virtual void OnSetMacReply(CString text) = 0;
    // The text field of input (or output) row `row`; null when there is no such row.
    virtual CString* IoRowText(bool outputs, int row, McIoRowText field) = 0;

    // ---- views ----
    virtual void RefreshGui() = 0;
    virtual void RepaintFrame() = 0;
    virtual void ShowPropertyPanel() = 0;
    virtual void ShowReadStatusImage(bool visible) = 0;

    // ---- procedures ----
    virtual void StartBootloaderLoading() = 0;
    virtual void OnFirmwareLoadFailed() = 0;
    // A multi-device loading dialog is attached.
    virtual bool HasLoadingDialog() const = 0;
    virtual void OnAutoConfigStep() = 0;
    virtual void RequestDeviceConfig(int argument) = 0;
    virtual void RequestDeviceConfigByMac(int argument) = 0;
    virtual void EndConfigReadAsTimeout() = 0;
    virtual void SetConfigCheckTcpTarget() = 0;
    virtual int ClearSystemId() = 0;
    virtual void ConnectUsbToAddUnit(CConfigEditorTarget* editor) = 0;
    virtual void ConnectUsbToRemoveUnit(CConfigEditorTarget* editor) = 0;
    // WriteUnitConfiguration with the editor's switch record.
    virtual void WriteConfigurationToSwitcherLink() = 0;
};

class McLinkFrame {
public:
    virtual ~McLinkFrame() = default;

    // ---- log ----
    virtual CString MakeLogTimestamp() = 0;
    virtual void AppendLog(const CString& text) = 0;
    virtual void LogTimed(const CString& text) = 0;
    virtual bool IsServiceMode() const = 0;
    virtual bool IsStatusReadOn() const = 0;
    virtual bool IsTcpConnected() const = 0;
    virtual int RunStepPrompt(const StepPromptRequest& request) = 0;

    // ---- views ----
    virtual CScanProgressView* GetUsbScanDialog() const = 0;
    virtual McLinkDevice* GetCurrentGuiLinkDevice() const = 0;
    virtual void LinkShowLoadProgress(int percent, McLinkDevice* device) = 0;
    virtual void LinkSelectDevice(McLinkDevice* device, int showPanel) = 0;
    virtual void LinkRefreshDeviceTree(McLinkDevice* device) = 0;
    virtual void LinkOpenDeviceGui(McLinkDevice* device, int flag) = 0;
    virtual void LinkShowDevicePanel(McLinkDevice* device) = 0;
    virtual void RefreshProjectTree(int restore) = 0;
    virtual void RefreshIpSystemSwitcher() = 0;

    // ---- switch data a unit reports ----
    virtual int LinkUnitSwitcherSize(McLinkDevice* device) = 0;
    virtual bool HasSwitchFileSourceUnit() const = 0;
    virtual void LinkSetSwitchFileSourceUnit(McLinkDevice* unit) = 0;
    virtual void LinkAdoptUnitSwitchFile(McLinkDevice* unit, int flag) = 0;
    virtual void LinkCheckSwitchFileCompatibility(McLinkDevice* unit) = 0;
};
