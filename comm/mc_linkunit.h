// What the console session (DeviceController) takes from the unit it runs
// for, split by role. The device layer implements all of it; the session
// knows no device class. Values the session only reads come as copies made
// at the call; what it keeps on the unit between ticks it reaches through
// SessionState().
#pragma once

#include "platform/cstring.h"

class CConfigEditorTarget;
class CConfigToolTarget;
class CDeviceLogSwitches;
class CLinkUnitGui;
class CLogLines;
class CScanProgressView;
class DeviceController;
struct StepPromptRequest;

inline constexpr int MC_PORT_ROWS = 32;
inline constexpr int MC_SWITCH_PORTS = 8;

// What the session keeps on its unit between ticks and procedures: the
// wrong-baud fallback, the USB port search it steps, the wake state of a
// type-34 unit and what the opening's answer taught.
struct McLinkUnitState {
    // The unit was woken for this session and is to hear the sleep text.
    int WakeOpen = 0;
    int BaudRate = 115200;
    // The USB search's progress (0..100) and the number of ports it walks.
    int UsbScanProgress = 0;
    int SearchPortCount = 1;
    // Set while the unit answers the session opening with a word that is
    // neither configured identity word: what its panel tells the user.
    CString IdentityNotice;
    int ComPortIndex = 0;  // port number - 1
    CString ComPortPath;   // "\\.\COM1"
    // Wrong-baud fallback on USB: 0 none; 1 wrong characters seen, countdown
    // running; 2 probe carriage return sent; 3 wrong characters seen again
    // (the receive step then reopens the port at 57600).
    int BaudFallbackState = 0;
    int BaudFallbackCountdown = 0;  // ticks left in state 1
    // Set when the port search should go on with the next port at 115200
    // once 57600 failed too.
    unsigned char RetryNextPortFlag = 0;
    unsigned char PortSearchStepFlag = 0;  // 1 when the search moves to the next port
    unsigned char UsbPromptFlag = 0;       // 1 while the "connect the USB cable" prompt is open
    // 1: the unit's console session starts with the opening operation; 0:
    // with a status read (set by the reply parser).
    unsigned char OpensWithHandshake = 0;
    // Set when a network write changes the system ID: the unit restarts at
    // the end of the write, so no countdown runs for the system ID alone.
    unsigned char SystemIdCountdownFlag = 0;
};

// The unit's record as the session reads it.
struct McUnitFacts {
    int DeviceType = 0;
    int SpecControl = 0;
    // 0 serial/USB port opened by the port search, 1 USB, 2 RS-232, 3 IP
    int ConnectionKind = 1;
    int NumInputs = 0;
    int NumOutputs = 0;
    int MainVersionNumber = 0;  // a.b.c as a*10000 + b*100 + c
    bool OnSerialPort = false;      // its serial/USB port thread runs
    bool MultiLoading = false;      // a unit of the multi-device loading dialog
    bool AllSwitchReading = false;  // a unit of the all-switch reading dialog
    // The configuration tool's or editor's check of this unit (not owned).
    CConfigToolTarget* ConfigWizard = nullptr;
    CConfigEditorTarget* ConfigEditor = nullptr;
    // 0 configuration read or edit, 1 automatic configuration, 2 removing a
    // unit from a switcher, 3 adding one
    int UsbSessionPurpose = 0;
    // The argument of the procedures of operations 152..154.
    int ConfigProcedureArgument = 0;
};

// One copy of the unit's settings that console commands write: the values
// to be written, or the values the unit last reported (which the writes
// compare against). The port tables' entry n is port n.
struct McUnitSettings {
    CString DeviceName;
    CString MainMAC;
    CString VideoMAC;
    CString MainIPAddress;
    CString MainIPMask;
    CString MainIPGateway;
    CString MainIPPort;
    int NdValue = 0;
    int Control_Mode = 0;
    int RcValue = 0;
    int PcValue = 0;
    int Main_APIPort = 0;
    int PortMode[MC_PORT_ROWS] = {};
    int APIMode[MC_PORT_ROWS] = {};
    int IRType[MC_PORT_ROWS] = {};
    float Level[MC_PORT_ROWS] = {};
    int RSBaudrate[MC_PORT_ROWS] = {};
    int RSLength[MC_PORT_ROWS] = {};
    int RSParity[MC_PORT_ROWS] = {};
    int RSStop[MC_PORT_ROWS] = {};
    int APIPort[MC_PORT_ROWS] = {};
    int TxGID[MC_PORT_ROWS] = {};
    int RxGID[MC_PORT_ROWS] = {};
    CString VideoIPAddress;
    CString VideoIPMask;
    CString VideoIPGateway;
    int ExpInputsNum = 0;
    int ExpOutputsNum = 0;
    int ExpDevicesNum = 0;
    int SystemID = 0;
};

// The settings a configuration write can send, as the write procedures know
// them. The port settings carry their port number (1..MC_PORT_ROWS - 1);
// the others port 0.
enum class McSetting : unsigned char {
    Name,
    Mac,
    IpAddress,
    IpMask,
    IpGateway,
    IpPort,
    Dhcp,               // NdValue
    SystemId,
    ControlMode,        // Control_Mode
    ControlTcpPort,     // Main_APIPort
    RcValue,
    PortConfiguration,  // PcValue
    ExpInputs,
    ExpOutputs,
    ExpDevices,
    VideoMac,
    VideoIpAddress,
    VideoIpMask,
    VideoIpGateway,
    GroupId,  // a scanned AV-over-IP unit's group ID (its record's Id)
    // ---- per port ----
    Level,
    PortMode,  // the port's mode or configuration (PortMode)
    ApiMode,   // the port's control mode (APIMode)
    ApiPort,   // the port's TCP port (APIPort)
    TxGroup,
    RxGroup,
    Baudrate,
    DataLength,
    Parity,
    StopBits,
    IrType,
    Count
};

// The settings a write is to send. The write procedure walks its family's
// write order and queues the listed ones; what is listed comes from the
// panel's changed rows, from every setting (the complete write), or from
// the unit's edited and reported values (ChangedSettings).
class McChangeList {
public:
    // Every setting of every port: the complete write.
    static McChangeList Every()
    {
        McChangeList list;
        for (auto& row : list.m_listed)
            for (bool& b : row)
                b = true;
        return list;
    }
    // A port number outside 0..MC_PORT_ROWS - 1 is not listed.
    void Add(McSetting setting, int port = 0)
    {
        if (Valid(setting, port))
            m_listed[static_cast<int>(setting)][port] = true;
    }
    bool Has(McSetting setting, int port = 0) const
    {
        return Valid(setting, port) && m_listed[static_cast<int>(setting)][port];
    }
    bool IsEmpty() const
    {
        for (const auto& row : m_listed)
            for (bool b : row)
                if (b)
                    return false;
        return true;
    }

private:
    static bool Valid(McSetting setting, int port)
    {
        return setting < McSetting::Count && port >= 0 && port < MC_PORT_ROWS;
    }
    bool m_listed[static_cast<int>(McSetting::Count)][MC_PORT_ROWS] = {};
};

// The settings whose edited value (`written`) differs from the one the unit
// reported, each compared as its setting is (names exactly, MACs and
// addresses by their numbers, the port text by value, levels as reals that a
// NaN never equals). The writes reached without a panel take their list here.
McChangeList ChangedSettings(const McUnitSettings& written, const McUnitSettings& reported);

// The unit's values that the set commands of its panels and GUI send as
// they stand (no reported twin): firmware texts written back, the MMS and
// auto-sense modes and the switchers' eight-entry port tables (entry i is
// port i + 1).
struct McCommandValues {
    CString MainVersion;
    CString ReleaseDate;
    int MMS_Mode = 0;
    int AutoSense = 0;
    int Sw_Mode[MC_SWITCH_PORTS] = {};
    int Sw_InLink[MC_SWITCH_PORTS] = {};
    int Sw_Balanced[MC_SWITCH_PORTS] = {};
    int Sw_Multiview[MC_SWITCH_PORTS] = {};
    int Sw_OnOff[MC_SWITCH_PORTS] = {};
    int Sw_OutVFormat[MC_SWITCH_PORTS] = {};
    int Sw_ScreenSettings[MC_SWITCH_PORTS] = {};
    int Sw_EDID[MC_SWITCH_PORTS] = {};
    int Sw_ControlType[MC_SWITCH_PORTS] = {};
    int Sw_Control2[MC_SWITCH_PORTS] = {};
    int Sw_HDBTLongRange[MC_SWITCH_PORTS] = {};
    int Sw_Control3[MC_SWITCH_PORTS] = {};
    int Sw_Control4[MC_SWITCH_PORTS] = {};
    int Sw_Relay[MC_SWITCH_PORTS] = {};
    int Sw_Balance[MC_SWITCH_PORTS] = {};
    int Sw_Enable[MC_SWITCH_PORTS] = {};
    int Sw_OutVideoFormat[MC_SWITCH_PORTS] = {};
};

// The unit's record: what the session reads and what it keeps there.
class CLinkUnitRecord {
public:
    virtual ~CLinkUnitRecord() = default;
    virtual McUnitFacts LinkFacts() const = 0;
    virtual McUnitSettings WrittenSettings() const = 0;
    virtual McUnitSettings ReportedSettings() const = 0;
    virtual McCommandValues CommandValues() const = 0;
    virtual McLinkUnitState& SessionState() = 0;
    // 1 bootloader, 2 application firmware.
    virtual int GetLinkState() const = 0;
    virtual void SetLinkState(int state) = 0;
};

// The unit's link: its route for command texts, the port search the tick
// steps, the poll timer that runs the tick, and what follows an operation
// the unit acknowledged (a restart reopens the link).
class CLinkUnitPort {
public:
    virtual ~CLinkUnitPort() = default;
    // True while the unit's link is up.
    virtual bool IsConnected() = 0;
    // Nonzero when the text went out.
    virtual int SendCommand(CString text) = 0;
    // Sends the opening text for the connection kind; nonzero when it went out.
    virtual int SendSessionOpen() = 0;
    virtual bool ConnectTcp() = 0;
    virtual void DisconnectTcp() = 0;
    virtual void CloseConnection() = 0;
    // The owner's shared TCP link is up (after ConnectTcp).
    virtual bool IsSharedTcpConnected() = 0;
    virtual bool OpenSerialPort(const CString& port) = 0;
    virtual void CloseSerialPort() = 0;
    // The port search's next step.
    virtual void OnDetectTimer() = 0;
    // Ends the search of a named port that stayed silent at both rates.
    virtual void EndSilentNamedPort() = 0;
    virtual void StartPollTimer(double seconds) = 0;
    virtual void StopPollTimer() = 0;
    // Waits with the program's events running (the device layer's wait).
    virtual void WaitWithEvents(int ms) = 0;
    // The session the unit runs its console through now (null: none).
    virtual DeviceController* SessionController() = 0;
    // The unit acknowledged an operation (index and parameter): the link
    // follows the unit's state.
    virtual void OnResetCommandDone(int operation, int parameter) = 0;
    // The unit restarts (SPARST): its link is reopened once it is back.
    virtual void RetryOpenLink() = 0;
};

// What the completed replies hand to the unit: the value replies by
// operation index, names, acknowledgements and the status reports.
class CLinkUnitReplies {
public:
    virtual ~CLinkUnitReplies() = default;
    // The value replies of the session's reply tables, by operation index;
    // `port` is the port a per-port reply is for.
    virtual void StoreTextReply(int operation, CString text) = 0;
    virtual void StoreNumberReply(int operation, int value) = 0;
    virtual void StorePortReply(int operation, int port, int value) = 0;
    virtual void OnReadRSReply(int port, int baud, int length, int parity, int stop) = 0;
    // The reply to ReadDN: the unit's model name.
    virtual void IdentifyModel(CString name) = 0;
    virtual void StoreReportedName(CString name) = 0;
    // A name of input or output `index` (field 0 its name, 1 the "A" name,
    // 2 the "P" name); a row the unit does not keep takes nothing.
    virtual void StoreIoName(bool output, int field, int index, const CString& name) = 0;
    virtual void OnVideoMuteReply(int muted) = 0;
    virtual void SetAutoSensingMode(int mode) = 0;
    virtual void StoreAnalogAudioFormat(int format) = 0;
    virtual void OnPreviewImageReady(int typeCode, int index, CString text) = 0;
    // The identification report of a unit of unknown model.
    virtual void ParseIdentificationReply(const CString& text) = 0;
    virtual void OnIdentityReceived() = 0;
    // The report of "STA" of a unit of known model, read by the link's model
    // code; then the reply time is stamped and the unit's GUI, window and
    // panel refreshed (the tree and the IP system switcher too when the
    // report changed the unit's name).
    virtual void OnStatusReply(int linkModelCode, const CString& reply) = 0;
    // The report of "STAA".
    virtual void OnStatusAllReply(const CString& reply) = 0;
    // After "STAA": the unit becomes the source of the switch file when none
    // is and it is on USB (true), else its switch file is checked against it.
    virtual bool TakeSwitchFileAfterStatusAll() = 0;
};

// The configuration procedures the session hands to the unit.
class CLinkUnitConfiguration {
public:
    virtual ~CLinkUnitConfiguration() = default;
    // The procedures of operations 152..154.
    virtual void WriteConfigurationToSwitcher() = 0;
    virtual void RequestDeviceConfig(int argument) = 0;
    // Operation 154; refreshes the tree and the unit's panel when the unit's
    // MAC check moved on.
    virtual void CollectConfigByMac(int argument) = 0;
    virtual void EndConfigReadAsTimeout() = 0;
    virtual int ClearSystemId() = 0;
    // The configuration check's retry over the unit's console on TCP port 23.
    virtual void SetConfigCheckTcpTarget() = 0;
    virtual void ConnectUsbToAddUnit(CConfigEditorTarget* editor) = 0;
    virtual void ConnectUsbToRemoveUnit(CConfigEditorTarget* editor) = 0;
    // The unit acknowledged its configuration write ("DONE" to SPM).
    virtual void OnAutoConfigStep() = 0;
};

// What shows the unit and the procedures the session hands to the unit.
class CLinkUnitSteps {
public:
    virtual ~CLinkUnitSteps() = default;
    // The status log the session writes to (null: nothing is logged) and the
    // switches that decide what it writes (null: none).
    virtual CLogLines* LinkLog() = 0;
    virtual CDeviceLogSwitches* LinkLogSwitches() = 0;
    virtual void ShowReadStatusImage(bool visible) = 0;
    virtual void RepaintWindow() = 0;
    // The unit's controller GUI (null: none set up, nothing to refresh).
    virtual CLinkUnitGui* LinkGui() = 0;
    virtual void ShowPropertyPanel() = 0;
    // The read-status image of the device whose GUI is on show.
    virtual void ShowCurrentGuiReadStatus(bool visible) = 0;
    virtual void RefreshPanelIfCurrent() = 0;
    // The multi-device load progress of the unit (percent; -1 hides it).
    virtual void ShowLoadProgress(int percent) = 0;
    // The length the unit's "STAA" report is expected to reach (0: unknown).
    virtual int StatusAllReportSize() = 0;
    // The open USB scan dialog (null when none).
    virtual CScanProgressView* UsbScanDialog() = 0;
    virtual bool IsStatusReadOn() = 0;
    // A lost link drops the unit from the owner: an AV-over-IP unit from the
    // selection, any other from the GUI on show.
    virtual void DropAfterLinkLoss(bool avoipUnit) = 0;
    // A unit reached by its address that the session could not identify: its
    // link has ended, and the owner gives up the connection that made it.
    // The last thing the session does with the unit on that tick.
    virtual void OnAddressLinkUnidentified() = 0;
    virtual int RunStepPrompt(const StepPromptRequest& request) = 0;
    virtual void StartBootloaderLoading() = 0;
    virtual void OnFirmwareLoadFailed() = 0;
    // The unit's configuration procedures.
    virtual CLinkUnitConfiguration& Configuration() = 0;
};

// Everything the session takes from its unit; the unit's link is an object
// of its own that the unit hands over.
class CLinkUnit : public CLinkUnitRecord, public CLinkUnitReplies, public CLinkUnitSteps {
public:
    ~CLinkUnit() override = default;
    virtual CLinkUnitPort& LinkPort() = 0;
};
