// The frame the four AV-over-IP unit panels share (NX370 and NX470 decoders
// and encoders, with the NX5700 models and the "-II" variants).
//
// CAvoipPanel adds to the panel template what all four panels show the same
// way: the switcher configuration the unit holds, in one read-only multi-line
// text, and the sizes and type codes the panels are chosen by. A panel class
// derives from it, builds its groups in BuildGroups (the frame's head,
// network and control-port groups from the frame's row tables, its own
// groups between them, AddSwitchConfiguration where its information group
// lists it) and fills its own controls in OnBindDevice after calling the frame's.
#pragma once

#include <initializer_list>
#include <optional>
#include <span>
#include <vector>

#include <QFont>

#include "ui/proppanel.h"
#include "ui/settingstaskpaneldlgs.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;

// Type codes of the AV-over-IP units shown on this frame.
constexpr int AVOIP_NX470_TX_TYPE = 37;
constexpr int AVOIP_NX470_RX_TYPE = 38;
constexpr int AVOIP_NX470_TX2_TYPE = 39;
constexpr int AVOIP_NX470_RX2_TYPE = 40;
constexpr int AVOIP_NX370_TX_TYPE = 41;
constexpr int AVOIP_NX370_RX_TYPE = 42;
// Control-port controls are arrays of this size whether a panel uses two
// ports (NX370) or three (NX470).
constexpr int AVOIP_CONTROL_PORTS = 3;
// Height of the multi-line "Switch Configuration:" text.
constexpr int AVOIP_SWITCH_TEXT_HEIGHT = 120;

// True for the type codes a frame panel serves (37 to 42).
bool IsAvoipFrameType(int typeCode);

// The switcher configuration of the unit as the "Switch Configuration:"
// text shows it: a heading with the size, then the input and output rows
// (number, three-digit address, name), bounded by both the size and the rows
// the device holds; a fixed line when there is none or one side is zero.
CString BuildSwitchConfigText(const CSDevice& device);

// The controls of one control-port group (port index i = port number - 1).
// A panel class creates them in BuildGroups; the port handlers
// (avoipports.cpp) read and write them. Null until created.
struct AvoipPortControls {
    platform::qt::CXTPTaskPanelGroup* group = nullptr;  // "Control Port %d"
    QComboBox* controlMode = nullptr;                   // 1540 + i
    CColorEdit* tcpPort = nullptr;                      // 1535 + i
    CColorEdit* rxGroup = nullptr;                      // 1529 + i
    CColorEdit* txGroup = nullptr;                      // 1532 + i
    QComboBox* configuration = nullptr;                 // 1552 + i
    QComboBox* irMode = nullptr;                        // 1555 + i
    QPushButton* apply = nullptr;                       // 1596 + i "Apply Settings"
};

// The head groups of a frame panel and their read-only texts that the
// panels fill again. Null until built.
struct AvoipHeadGroups {
    platform::qt::CXTPTaskPanelGroup* info = nullptr;
    platform::qt::CXTPTaskPanelGroup* mainFirmware = nullptr;
    platform::qt::CXTPTaskPanelGroup* videoFirmware = nullptr;
    QLineEdit* mainVersion = nullptr;   // "F/W Version:"
    QLineEdit* videoVersion = nullptr;  // "Video F/W Version:"
    QLineEdit* releaseDate = nullptr;   // "F/W Release Date:"
    QLineEdit* bootVersion = nullptr;   // "Bootloader Version:"
    QLineEdit* mainFirmwareTexts[4] = {};   // file, model, version, release
    QLineEdit* videoFirmwareTexts[4] = {};  // file, model, version, release
};

struct AvoipNetworkGroups {
    platform::qt::CXTPTaskPanelGroup* main = nullptr;   // "Main Network Settings"
    platform::qt::CXTPTaskPanelGroup* video = nullptr;  // "Video Network Settings"
};

// The task-panel items of one control-port group that the panels remove
// and add again as the port's configuration and mode change (a removed item
// keeps its control; null where the panel has no such item).
struct AvoipPortItems {
    platform::qt::CXTPTaskPanelGroupItem* tcpText = nullptr;      // "TCP Port:"
    platform::qt::CXTPTaskPanelGroupItem* tcpEdit = nullptr;
    platform::qt::CXTPTaskPanelGroupItem* rxText = nullptr;       // "Control RxD Group ID:"
    platform::qt::CXTPTaskPanelGroupItem* rxEdit = nullptr;
    platform::qt::CXTPTaskPanelGroupItem* txText = nullptr;       // "Control TxD Group ID:"
    platform::qt::CXTPTaskPanelGroupItem* txEdit = nullptr;
    platform::qt::CXTPTaskPanelGroupItem* configText = nullptr;   // "Configuration:"
    platform::qt::CXTPTaskPanelGroupItem* configCombo = nullptr;
    platform::qt::CXTPTaskPanelGroupItem* irCombo = nullptr;      // IR mode, no label
    platform::qt::CXTPTaskPanelGroupItem* rs232Text = nullptr;    // "RS232 Settings:"
    platform::qt::CXTPTaskPanelGroupItem* rs232 = nullptr;        // the RS-232 sub-dialog
    platform::qt::CXTPTaskPanelGroupItem* levelText = nullptr;    // "Output Signal Level:"
    platform::qt::CXTPTaskPanelGroupItem* level = nullptr;        // the level sub-dialog
    platform::qt::CXTPTaskPanelGroupItem* spacer = nullptr;       // two blanks before "Apply Settings"
    platform::qt::CXTPTaskPanelGroupItem* apply = nullptr;        // "Apply Settings"
};

// A combo box told to select a text selects the first entry that begins with
// it, case ignored; without one its selection stays. True when one did.
bool SelectComboPrefix(QComboBox* combo, const CString& text);
// The display-control list index of an Out_CtrlDisp code (decoders list
// "IP PJ Link" last); index 0 for a code outside the table.
int DisplayControlIndex(int code);

// ---- NX470 decoder panel ----
// The display-control list of the decoder panels: the NX370 decoder lists the
// first 20 entries (the IP entry last), the NX470 decoders add "CEC control".
constexpr int AVOIP_DISPLAY_ENTRIES_NX370 = 20;
constexpr int AVOIP_DISPLAY_ENTRIES_NX470 = 21;
// Appends the first `count` display-control entries to the list, none selected.
void AddDisplayControlEntries(QComboBox* combo, int count);

// True while the unit's frame lets the MAC addresses be edited (its service
// mode); the MAC rows' editability rule.
bool IsAvoipMacEditOn(const CSDevice& device);
inline constexpr PanelField AVOIP_MAC_ROW = [] {
    PanelField f = PanelFields::Mac;
    f.editable = IsAvoipMacEditOn;
    return f;
}();
inline constexpr PanelField AVOIP_VIDEO_MAC_ROW = [] {
    PanelField f = PanelFields::VideoMac;
    f.editable = IsAvoipMacEditOn;
    return f;
}();

// The four AV-over-IP panels take every role of the frame; each implements
// its own video/audio pass (ApplyVideoAudioSettings), and its video-wall pass
// and output type where it has them (CAvoipVideoWallOwner).
class CAvoipPanel : public CPropPanel,
                    public CIdentityApplyOwner,
                    public CDhcpOwner,
                    public CPjLinkEditOwner,
                    public CAvoipUnitOwner,
                    public CVideoAudioApplyOwner,
                    public CControlPortEditsOwner,
                    public CAvoipPortModesOwner,
                    public CFactoryDefaultOwner,
                    public CSerialSettingsOwner,
                    public CLevelOwner,
                    public CAvoipVideoAudioOwner,
                    public CAvoipVideoWallOwner {
public:
    // `portCount`: the control ports the family has (2 NX370, 3 NX470);
    // `decoder`: a decoder panel (PJLink field, display control).
    CAvoipPanel(TaskPanelOwner slot, int portCount, bool decoder);
    // Kept for the frame's own tests: three ports, decoder.
    explicit CAvoipPanel(TaskPanelOwner slot);

    // The switch-configuration text (null until AddSwitchConfiguration ran).
    QPlainTextEdit* GetSwitchConfigEdit() const { return m_pSwitchConfig; }
    int GetPortCount() const { return m_nPortCount; }
    bool IsDecoderPanel() const { return m_bDecoder; }
    // True on the NX470 family panels (owner slots NX470RX, NX470TX).
    bool IsNX470Panel() const;

    // The controls the handlers work on (tests read them too).
    AvoipPortControls& GetPort(int index) { return m_ports[index]; }
    CRS232TaskPanelDlg& GetRS232Dlg(int index) { return m_wndRS232[index]; }
    CLevelTaskPanelDlg& GetLevelDlg(int index) { return m_wndLevel[index]; }
    CFileTaskPanelDlg& GetFileDlg(int firmwareIndex) { return firmwareIndex == 0 ? m_wndMainFile : m_wndVideoFile; }
    QComboBox* GetDisplayControlCombo() const { return m_pDisplayControl; }
    CColorEdit* GetPjLinkEdit() const { return m_pPjLinkEdit; }
    QCheckBox* GetDhcpCheck() const { return m_pDhcpCheck; }
    QCheckBox* GetStaticVideoIpCheck() const { return m_pStaticVideoIpCheck; }

    // The service firmware flag as the last binding read it from the frame.
    bool IsServiceFirmwareOn() const { return m_bServiceFirmware; }
    const AvoipPortItems& GetPortItems(int index) const { return m_portItems[index]; }

    // The frame's comparison over its rows: the MAC row always; in
    // bootloader state nothing else; otherwise every row an Update writes
    // (RowsToWrite) but the port, and the static-video-IP switch. The port,
    // control-port and level rows are marked in their edits but not counted here.
    bool CheckModified() override;
    // "Factory Default" of the update sub-dialog: asks, then queues the reset
    // (not while the unit answers from its bootloader).
    void OnUpdate2(int index) override;

protected:
    // "Switch Configuration:", then the read-only multi-line text.
    QPlainTextEdit* AddSwitchConfiguration(platform::qt::CXTPTaskPanelGroup* group);
    // Refreshes the switch-configuration text; panels call it from their own.
    void OnBindDevice(CSDevice& device) override;

    // ---- binding: the frame's order ----------------------------------------------
    // Service state, bootloader or normal locks, the compared values, the
    // firmware texts, the panel's own groups (OnBindDevice), the comparison.
    // A panel that binds in another order (the NX470 panels stop early in
    // bootloader state and hide groups) overrides this and calls the steps.
    void BindDevice(CSDevice& device) override;
    // "Read Device Settings" enabled through the unit's frame, the frame's
    // service-firmware flag read (off without a frame), the video firmware
    // buttons enabled by it. The MAC rows follow the other service flag by
    // their editability rule.
    void BindServiceState(CSDevice& device);
    // Bootloader state: the name in the changed colours with " (Bootloader)"
    // and locked, the MAC by its row rule when `macRule` (else locked), the other network
    // edits locked (video IP and gateway left as they are), and the edited
    // name, address, mask, gateway and port taken back from the unit.
    void BindBootloaderLocks(CSDevice& device, bool macRule);
    // Normal state: the name marked, shown and editable; MAC and video MAC
    // by their row rule (the service mode); address, mask, gateway, port and video
    // mask editable.
    void BindNormalLocks(CSDevice& device);
    // Every compared value in its edit with its marking, and the "  DHCP"
    // and "  Static Video IP" boxes from the edited values.
    void ShowComparedValues(CSDevice& device);
    // The firmware held for the unit read again, then every read-only text.
    void ShowFirmwareTexts(CSDevice& device);

    // ---- building helpers (BuildGroups) -------------------------------------------
    // A spacer: a text item of blanks in the small font before a button.
    platform::qt::CXTPTaskPanelGroupItem* AddSpacer(platform::qt::CXTPTaskPanelGroup* group,
                                                    const CString& blanks = u" ");
    // A push button (or an auto check box) as a control item; its item in `item`.
    QPushButton* AddPushButton(platform::qt::CXTPTaskPanelGroup* group, int id, const CString& caption,
                               platform::qt::CXTPTaskPanelGroupItem** item = nullptr);
    QCheckBox* AddCheckBox(platform::qt::CXTPTaskPanelGroup* group, int id, const CString& caption);
    // A drop-down list with its entries (nothing selected); its item in `item`.
    QComboBox* AddCombo(platform::qt::CXTPTaskPanelGroup* group, int id, std::initializer_list<const char16_t*> entries,
                        platform::qt::CXTPTaskPanelGroupItem** item = nullptr);
    // A labelled colour edit that is not a shared field (port TCP port and
    // group IDs, PJLink address): black on white, digits only when asked.
    CColorEdit* AddColorEdit(platform::qt::CXTPTaskPanelGroup* group, const CString& caption, int id, bool digits,
                             platform::qt::CXTPTaskPanelGroupItem** textItem = nullptr,
                             platform::qt::CXTPTaskPanelGroupItem** editItem = nullptr);

    // ---- control-port groups ------------------------------------------------------
    // The level of port i: slider at the edited level cut to a whole number,
    // the edit marked against the reported level and showing that number.
    void ShowPortLevel(int i, const CSDevice& device);
    // The items that follow the configuration: the IR-mode combo for IR
    // Input, "RS232 Settings:" and the sub-dialog for RS232 (filled), then
    // "Output Signal Level:", the level sub-dialog, the spacer and "Apply
    // Settings" moved to the end of the group. `clampStop`: a stop code
    // outside 0..2 becomes 0 (else it selects nothing).
    void PlacePortTail(int i, CSDevice& device, bool clampStop);
    // The RS-232 lists of port i from the edited serial settings.
    void ShowPortSerial(int i, CSDevice& device, bool clampStop);
    // The RS-232 lists of port i showing these settings; `variant2`: the
    // "-II" units' lists (8 data bits, stop 1 or 2); `clampStop`: as above,
    // once the stop list is filled.
    void ShowSerialSettings(int i, bool variant2, int baudrate, int length, int parity, int& stop, bool clampStop);

    AvoipPortItems m_portItems[AVOIP_CONTROL_PORTS];

    // ---- controls shared by the four panels (created by the panel classes) ----
    AvoipPortControls m_ports[AVOIP_CONTROL_PORTS];
    CRS232TaskPanelDlg m_wndRS232[AVOIP_CONTROL_PORTS];   // template 1607, index i
    CLevelTaskPanelDlg m_wndLevel[AVOIP_CONTROL_PORTS];   // template 1604, index i
    CFileTaskPanelDlg m_wndMainFile;                      // template 1606, index 0
    CFileTaskPanelDlg m_wndVideoFile;                     // template 1606, index 1
    CUpdate2TaskPanelDlg m_wndUpdate;                     // constructed, never created
    QComboBox* m_pDisplayControl = nullptr;               // 1518 (decoders)
    CColorEdit* m_pPjLinkEdit = nullptr;                  // 1498 (decoders)
    QCheckBox* m_pDhcpCheck = nullptr;                    // 1521 "  DHCP"
    QCheckBox* m_pStaticVideoIpCheck = nullptr;           // 1558 "  Static Video IP"

    // ---- field edits and change marking ----
    // The edit handler these panels handle otherwise than the base: the
    // decoders' PJLink address (1498),
    // which has no reported twin: it is stored in OwnIo.DispIP, mirrored into
    // the selected NX470/NX5700 switcher's output row of this decoder and
    // saved with the scan file, never marked. Edits reach them only through
    // the task panel's forwarding, so each runs once per notification.
public:
    void OnPjLinkIpChanged() override;
    void OnPjLinkIpKillFocus() override;

protected:
    // A shared row of the frame: in the bootloader state it is handled while
    // the user can still type in it (the frame's locks decide), except the
    // system ID of the NX470 panels.
    CColorEdit* AddField(platform::qt::CXTPTaskPanelGroup* group, const PanelField& field, unsigned options = 0,
                         PanelRowItems* items = nullptr);

private:
    // The device and its owning frame, or null when the PJLink handlers have no main frame.
    CDeviceSessionRoles* PjLinkFrame() const;
    void MirrorPjLinkIp(CDeviceSessionRoles& frame, const CSDevice& device) const;

protected:

    // ---- applying settings: update changed, rewrite all ----
public:
    // Pane command 372: the changed name, system ID, video and main network.
    void OnUpdateChanged() override;
    // Pane command 374: everything, the control ports, the panel's video/audio
    // (and video-wall) pass, then a final restart.
    void OnRewriteAll() override;
    // The update sub-dialog's "Update" (never shown on these panels): asks
    // about duplicates, then queues the whole configuration on the controller link.
    void UpdateSettings(int mode) override;

protected:
    // What that write hands the link beside the changed rows: the changed
    // control-port settings and the DHCP box.
    void AddModelWrites(const CSDevice& device, McChangeList& list) const override;
    // Rewrite-all's texts of control port `n` (1..3, the index of its
    // settings in the device), each followed by its pause and stored as reported.
    void RewriteControlPort(int n);
    // The final restart text of rewrite-all.
    CString FinalRestartText() const;

    // ---- identity and network commands ----
public:
    void OnApplyNameAndId() override;   // 1580 "Apply Name and ID"
    void OnSetFactoryDefault() override;  // 1595 "Set Factory Default"
    void OnRebootDevice() override;     // 1569 "Reboot Device"
    void OnDhcpClicked() override;      // 1521 "  DHCP"
    void OnApplyMainIp() override;      // 1570 "Apply Main IP"
    void OnRebootVideo() override;      // 1565 "Reboot Video"
    void OnStaticVideoIpClicked() override;  // 1558 "  Static Video IP"
    void OnApplyVideoIp() override;     // 1579 "Apply Video IP"

    // What one write touches: the checks before it run on these only.
    enum AvoipWrite : unsigned {
        AVOIP_WRITE_NAME = 1u << 0,
        AVOIP_WRITE_ID = 1u << 1,
        AVOIP_WRITE_MAIN_MAC = 1u << 2,
        AVOIP_WRITE_VIDEO_MAC = 1u << 3,
        AVOIP_WRITE_MAIN = 1u << 4,
        AVOIP_WRITE_VIDEO = 1u << 5,
    };

protected:
    // One address setting of a network group: its field and its set command.
    struct AvoipNetRow {
        const PanelField* field;
        const char16_t* command;  // "SPCETIPM" ...
        const char16_t* what;     // for the refusal: "IP Mask"
    };
    // In the order they are sent: mask, gateway, (port,) address.
    static const AvoipNetRow MAIN_NET_ROWS[4];
    static const AvoipNetRow VIDEO_NET_ROWS[3];
    // A device shown, its owning frame there, the unit not in its bootloader.
    bool CanWriteToUnit() const;
    // The texts to be written are fit for the unit's console and in range
    // (`all`: every value of the groups, else only the changed ones); else the
    // user is told and nothing may be sent.
    bool CheckValuesBeforeWrite(unsigned writes, bool all);
    // For each changed item of `writes` that another unit already reports,
    // asks whether to keep it; Cancel puts the reported value back. False
    // when a question was answered with Cancel.
    bool ConfirmNoDuplicates(unsigned writes);
    // Blocking pause on the UI thread (the wait keeps the window painting).
    static void PauseUi(int ms);
    // One write the user started (Update, Re-write All, an Apply button),
    // held for its whole run: it ends at the first command no route took
    // (every later send of the pass is skipped, with its waits), nothing that
    // was not sent is stored as the unit's, and the user is told once, when
    // the outermost pass ends.
    class WritePass {
    public:
        explicit WritePass(CAvoipPanel& panel);
        ~WritePass();
        WritePass(const WritePass&) = delete;
        WritePass& operator=(const WritePass&) = delete;

    private:
        CAvoipPanel& m_panel;
    };
    // A command of the running pass: false, and nothing sent, once a command
    // of the pass found no route (this one included).
    bool PassSend(const CString& text);
    // True once a command of the running pass found no route.
    bool IsPassStopped() const { return m_passStopped; }
    // Closes the link and runs the frame's countdown of `kind`.
    void RestartWait(int kind, int seconds);
    // "SPCDN<name>\r\n"; once sent, the edited name becomes the reported one.
    void SendSetName();
    // The system ID text, 200 ms, the link closed, the edited ID stored as
    // reported, the countdown of `kind` for 30 s, the link reopened (nothing
    // after the text when it was not sent).
    void SendSystemIdAndWait(const CString& text, int kind);
    // The rows' set commands, each followed by 50 ms: the changed ones, or
    // all with `all`. True when one went out and none was left unsent.
    bool SendNetRows(const AvoipNetRow* rows, int count, bool all);
    // Sends the main MAC (`video` false) or the video MAC when it changed and
    // carries the maker's prefix; true when sent.
    bool SendChangedMac(bool video);
    // The main network's commit, stored values, pauses and countdown of
    // `kind`; `videoOnUsb` adds "SPAETIPB\r" to the commit of a basic model on
    // USB. Reopens the link only when the address stayed in its /24 network;
    // returns that (false, with nothing stored, when the commit was not sent).
    bool CommitMainNetwork(int kind, bool videoOnUsb);
    // The video network's commit, stored values, pauses, countdown, reopen.
    void CommitVideoNetwork(int kind);
    // `restart`, 200 ms, the 30 s countdown of `kind`, the link reopened.
    void RestartUnitAndWait(const CString& restart, int kind);
    // The Devices tree redrawn (with `treeDevice`, its AV-over-IP entry
    // first) and the panel refilled from the device.
    void ReshowAfterWrite(CSDevice* treeDevice);

    // ---- control ports, RS-232, IR, level and display control ----
public:
    // The settings of a control port, each the name of its row in
    // CONTROL_PORT_ROWS. "Apply Settings" sends the changed ones in its
    // order; the rewrite-all of the panels sends them in its own.
    enum class PortSetting {
        Level, ControlMode, Configuration, TcpPort, TxGroup, RxGroup,
        Baudrate, DataLength, Parity, StopBits, IrMode,
    };
    // One settings row of a control port: `row` holds the control id of
    // port 1 (port n: id + n - 1), the caption, the reported and edited
    // members with the port number as the element, the range the set
    // command's field carries (`refusal` tells the user of a value outside
    // it; null: no range) and the set command with the port number and the
    // value; `sent` turns the value into the number the command carries (a
    // baud rate into its position). Every sender, the edits, their marking
    // and the modified check read the ports through this table.
    struct PortRow {
        PortSetting setting;
        PanelField row;
        int (*sent)(int value) = nullptr;
        const char16_t* refusal = nullptr;
    };
    static const PortRow CONTROL_PORT_ROWS[11];
    static const PortRow& PortRowOf(PortSetting setting);
    // The reported or the edited number of a setting of port 1..3.
    static double PortSettingValue(const CSDevice& device, int port, PortSetting setting, bool edited);
    // Control-port configurations (Pn_PortMode) and control modes (Pn_APIMode).
    static constexpr int PORT_NONE = 0;
    static constexpr int PORT_IR_INPUT = 1;
    static constexpr int PORT_IR_OUTPUT = 2;
    static constexpr int PORT_RS232 = 3;
    static constexpr int PORT_TRIGGER_INPUT = 4;
    static constexpr int MODE_NX470 = 1;
    static constexpr int MODE_TESSARO = 2;
    static constexpr int MODE_OPEN_API = 3;
    static constexpr int MODE_EXTENSION = 4;
    // An entry of a control port's list and the value it stands for.
    struct PortListEntry {
        const char16_t* text;
        int value;
    };
    // The control modes in list order, "MMS Control" last (mode 2 with the
    // MMS flag), and the six configurations in list order.
    static const PortListEntry CONTROL_MODE_ENTRIES[5];
    static const PortListEntry CONFIGURATION_ENTRIES[6];
    // The entry a port's list shows for its edited control mode ("MMS
    // Control" on port 1 in MMS mode, "NX470 Control" for a mode the list
    // lacks) and for a configuration ("None" for one the list lacks).
    static const char16_t* ControlModeText(const CSDevice& device, int port);
    static const char16_t* ConfigurationText(int configuration);
    // The highest control TCP port and group ID a port command carries.
    static constexpr int MAX_CONTROL_TCP_PORT = 65535;
    static constexpr int MAX_CONTROL_GROUP_ID = 9999;

    // The set command of `setting` for port 1..3 (device row n) with the
    // device's edited value, for every sender ("Apply Settings", rewrite-all).
    static CString ControlPortCommand(const CSDevice& device, int port, PortSetting setting);
    // Update's list of the control ports' rows: each setting of a shown port
    // whose edited value differs from the reported one, by its write id.
    void AddChangedControlPorts(const CSDevice& device, McChangeList& list) const;
    // The edited value differs from the reported one.
    static bool IsControlPortSettingChanged(const CSDevice& device, int port, PortSetting setting);
    // The edited value becomes the reported one.
    static void AcceptControlPortSetting(CSDevice& device, int port, PortSetting setting);
    // Empty when the edited value can be sent; otherwise why not, for the user
    // (a TCP port outside 1..65535, a group ID outside 0..9999).
    static CString ControlPortSettingProblem(const CSDevice& device, int port, PortSetting setting);
    // The RS-232 settings go with port 1..3: ports 2 and 3, configured RS232 or in mode 1.
    static bool ControlPortSendsRs232(const CSDevice& device, int port);
    // Position of a baud rate in the panels' table; 0 for a rate not in it.
    static int BaudratePosition(int rate);

    // Sends one setting of port 1..3 through the device's command route,
    // takes the edited value as reported once sent and pauses 50 ms. Check
    // the values first with CheckControlPortSettings.
    void SendControlPortSetting(int port, PortSetting setting);
    // True when every setting in `settings` of port 1..3 can be sent;
    // otherwise the user is told which value is refused (nothing is sent).
    bool CheckControlPortSettings(int port, const std::vector<PortSetting>& settings) const;
    // Runs first in every control-port handler and in rewrite-all: a panel
    // whose groups show a set-up the device does not hold yet stores it here.
    virtual void BeforePortChange() {}

    // The handlers of the control-port groups and of list 1518 ("Port:" 1525
    // is the base's Port field). Each does nothing without a device or with
    // an index outside 0..2; in bootloader mode the edits, the level
    // controls, the apply button and list 1518 do nothing and the other
    // lists show the stored values again (SetDevice).
    // Level sub-dialog (index i = port - 1; the second argument is unused).
    void OnLevelEditChanged(int index, int port) override;
    void OnLevelMin(int index, int port) override;
    void OnLevelMax(int index, int port) override;
    void OnLevelSliderChanged(int index, int port) override;
    // RS-232 sub-dialog (index i = port - 1; the second argument is unused).
    void OnBaudrateSelected(int index, int port) override;
    void OnDataLengthSelected(int index, int port) override;
    void OnParitySelected(int index, int port) override;
    void OnStopBitsSelected(int index, int port) override;
    // The group's lists and edits (index i = port - 1).
    void OnControlModeSelected(int index) override;
    void OnPortConfigurationSelected(int index) override;
    void OnIrModeSelected(int index) override;
    void OnControlTcpPortChanged(int index) override;
    void OnControlTxdGroupChanged(int index) override;
    void OnControlRxdGroupChanged(int index) override;
    // "Apply Settings" of port 1..3: the changed settings of the port.
    void OnApplyControlPort(int port) override;
    // Display control (decoders) or source control (encoders), sent at once.
    void OnDisplayControlSelected() override;

protected:
    // The RS-232 defaults (57600, 8 bits, NONE, 1) become the edited values
    // of port 1..3 and show in its RS-232 lists.
    void SetRs232Defaults(int port);
    // The edit of a number row of port index i (TCP port, group IDs); null
    // for the other rows.
    CColorEdit* PortNumberEdit(PortSetting setting, int index) const;
    // Their captions and edits in port index i's group, in the order the
    // groups list them: TCP port, RxD group, TxD group.
    void AddPortNumberRows(int i);
    // The edit handler of those rows.
    void PortNumberChanged(PortSetting setting, int index);
    // Their edits of port index i show the edited numbers, marked against
    // the reported ones; `quiet`: without raising their change handlers.
    void ShowPortNumbers(int i, const CSDevice& device, bool quiet);
    // The edits and level controls of port index i take input: a device, not
    // in bootloader mode.
    bool PortEditReady(int index) const;
    // A new level of port index i stored, marked and written into the edit
    // (and the trackbar moved to it); the same level changes nothing.
    void StoreLevel(int index, int level, bool moveSlider);
    // The selection of RS-232 list `id` of port index i; -1 when there is none
    // to take (PortListReady failed, no list, nothing selected).
    int Rs232ListSelection(int index, int id);
    // A changed RS-232 value stored, then the modified check.
    void StoreRs232Value(int& edited, int value);
    // A list of port index i: the device shown, not in bootloader mode (where
    // the panel is shown again instead).
    bool PortListReady(int index);
    // The NX370 decoder panel: its RS-232 defaults follow control mode 1 only.
    bool IsNX370DecoderPanel() const { return GetOwnerSlot() == TaskPanelOwner::NX370RX; }

    // ---- firmware update from the panels ----
public:
    // The firmware sub-dialogs' buttons; index 0 is the main firmware, 1 the
    // video image. "..." asks for a file and hands it to the device only when
    // its name begins with the unit's model tag and ends in the right
    // extension; "WEB" fetches the model's file (any index but 0 the video
    // image). "Update Firmware" is the base's. Without a device only "..."
    // does anything (it tests the name and selects nothing).
    void OnBrowseFirmware(int index) override;
    void OnWebFirmware(int index) override;

    // The model text of the shown unit as titles and messages give it
    // ("ZV-NX470DEC-II"); the basic NX470 name without a device.
    CString FirmwareModelText() const;
    // True when a chosen file name (no folder) is a firmware file of the shown
    // unit: main (`index` 0) or video image (1), tag and extension case-sensitive.
    bool IsFirmwareFileNameAccepted(const CString& fileName, int index) const;

private:
    QFont SpacerFont() const;

    bool m_bServiceFirmware = false;
    QPlainTextEdit* m_pSwitchConfig = nullptr;
    int m_nPortCount = AVOIP_CONTROL_PORTS;
    bool m_bDecoder = true;
    // ---- video, audio and wall passes ----
public:
    // "Apply Video/Audio" (all four panels): the panel's ApplyVideoAudioSettings.
    void OnApplyVideoAudio() override;
    // "Clear Switch Configuration" (all four panels): asks with CDialogIsClearSW;
    // on "Clear" the switch configuration the device holds is emptied and the
    // controller link's operation reset; unless the unit answers from its
    // bootloader "SPCSWERASE\r\n" is sent and the panel refilled.
    void OnClearSwitchConfiguration() override;

    // What a pass step does once it has found its control differing from its field.
    enum PassRule : unsigned {
        PASS_CONTROLLER_RESET = 1u << 0,  // the controller link's current operation set to 0 (before the gate)
        PASS_GATE = 1u << 1,              // unit in its bootloader: refill, store and send nothing
        PASS_IF_ONLINE = 1u << 2,         // sent through SendCommandIfOnline instead of SendCommand
        PASS_GUI_REFRESH = 1u << 3,       // the owning frame refreshes the selected device's GUI after the send
        PASS_ALWAYS = 1u << 4,            // sent on every pass, changed or not; hidden: the unit's own value
        PASS_MAIN_FRAME = 1u << 5,        // only while the host has its main frame
        PASS_SHOWN_ONLY = 1u << 6,        // never sent: every pass shows the unit's value again
    };
    // One setting of a video/audio pass: a row sent at once with an edited
    // copy (OwnIo and NewOwnIo; its control in the panel's VideoAudioDlg,
    // the command with the system ID and the value) and its step's rules
    // (PASS_IF_ONLINE is the sender's route).
    struct PassRow {
        PanelField row;
        unsigned rules;
    };
    // Decoders: "Output On" 1334 and "Out.Resolution:" 1368.
    static const PassRow OUTPUT_ON_ROW;
    static const PassRow OUTPUT_RESOLUTION_ROW;
    // The NX370 decoder's "Switch Input ID:" 1338.
    static const PassRow NX370_SWITCH_INPUT_ROW;
    // The NX470 decoder's mono, mute and "Debugging:" (1337), and the
    // decoders' six audio levels ("Volume:" 1339 .. "Delay:" 1345).
    static const PassRow NX470_DECODER_AUDIO_ROWS[3];
    static const PassRow DECODER_LEVEL_ROWS[6];
    // The NX470 encoder's mono, mute, "Audio Source:" and its six levels.
    static const PassRow ENCODER_AUDIO_ROWS[9];
    // "HPD" 1335 and "HDCP" 1336 of all four panels: the unit's state, shown only.
    static const PassRow SHOWN_BOXES[2];
    // The decoders' "Video Mute" 1346 (Sw_OutMute[0]), sent on every pass.
    static const PassRow VIDEO_MUTE_ROW;
    // The NX470 decoder's "Local Switch.:" 1347 and "Video Source:" 1348
    // (item i sent as i + 1), each mirrored into the selected switcher once sent.
    static const PassRow NX470_LOCAL_SWITCH_ROW;
    static const PassRow NX470_VIDEO_SOURCE_ROW;
    // Its switch input, sent on every pass: "Switch. Input ID:" 1338, or on
    // the ZV-NX5700DEC the video, audio and USB inputs (1349 to 1351), which
    // go out together in one text.
    static const PassRow NX470_SWITCH_INPUT_ROW;
    static const PassRow NX5700_SWITCH_INPUT_ROWS[3];

protected:
    // The panel filled again from its device (what was typed and not stored is discarded).
    void RefillPanel();
    // The device's controller link (when it has one) back to operation 0.
    void ResetControllerOperation();
    // The owning frame (when there is one) refreshes the selected device's GUI.
    void RefreshSelectedDeviceGui();
    // The leading signed number of an edit's text; -1 when it holds none.
    static int ReadEditNumber(const platform::qt::CDialog& dlg, int id);
    // `value` kept within minimum..maximum; a value outside is replaced by the
    // bound, which is written into the edit ("%d"). Returns the kept value.
    static int ClampNumberEdit(platform::qt::CDialog& dlg, int id, int value, int minimum, int maximum);
    // ReadEditNumber, then ClampNumberEdit.
    static int ReadNumberEdit(platform::qt::CDialog& dlg, int id, int minimum, int maximum);
    // The common rule of a "changed only" step: false when `value` equals
    // `field`; otherwise the controller reset and the bootloader gate as
    // `rules` ask (the gate refills and returns false), then `value` stored.
    // True when stored: the caller sends.
    bool StoreChangedValue(int& field, int value, unsigned rules);
    // Sends one text through the device's command route (PASS_IF_ONLINE: the
    // guarded one), then the GUI refresh when `rules` asks. Non-zero when taken.
    int SendPassText(const CString& text, unsigned rules);
    // The pass rows attached to their controls of VideoAudioDlg (while building).
    void AttachPassRows(std::span<const PassRow> rows);
    // Their controls show the unit's reported values: a box ticked for
    // non-zero, a list at the value's item, an edit the number ("%d").
    void ShowReportedPassRows(std::span<const PassRow> rows);
    // The four lists of RS-232 sub-dialog i (port i + 1) attached as the
    // port's rows (while building), so that each is marked while its edited
    // value differs from the reported one. The panel's own handlers store
    // the choices and its port table sends and counts them.
    void AttachRs232Rows(int i);
    // Each row in order: its control taken into the edited copy (a hidden one
    // ends its step); when that differs from the reported value, the
    // controller reset and the gate as its rules ask, then sent at once.
    // PASS_ALWAYS rows go out changed or not, PASS_SHOWN_ONLY rows only show
    // the unit's value again. True when the last row was sent.
    bool ApplyPassRows(std::span<const PassRow> rows);
    // "SPCEDID0000H<n>": an encoder takes the EDID of decoder n on its input,
    // at once. The number was checked by the sub-dialog; one below 1 sends nothing.
    void SendEdidCopy(int decoder);
    bool ApplyPassRow(const PassRow& row) { return ApplyPassRows({&row, 1}); }

    // The sub-dialogs the passes read (null where the panel has none).
    virtual platform::qt::CDialog* VideoAudioDlg() { return nullptr; }
    virtual platform::qt::CDialog* VideoWallDlg() { return nullptr; }

public:
    // ---- the video-wall pass (decoders, the panel's VideoWallDlg) ----
    // "Apply Video Wall": the panel's ApplyVideoWallSettings.
    void OnApplyVideoWall() override;
    // "Rotation:" 1360 of the video wall: its index into VW_Rotate (changed
    // only, gate, stored only).
    void OnRotationSelected() override;
    // The number edits of the video-wall sub-dialog in pass order (the
    // rotation follows the first): stored only (the wall record carries
    // them), changed only, gate; each kept in its range, the position and
    // sub-wall ones up to what the rows before them stored. Their index is
    // WALL_ROW_INDEX: the sub-dialog's ids are the video/audio sub-dialog's too.
    static constexpr int WALL_ROW_INDEX = 1;
    static const PassRow VIDEO_WALL_ROWS[17];
    // "Rotation:" 1360: its item stored as VW_Rotate.
    static const PassRow WALL_ROTATION_ROW;
    // One step: the row's edit read (number-edit rule; on the NX370 decoder
    // its small-wall rule, the edit left as typed), kept in range, stored.
    void ApplyWallRow(const PassRow& row);
    void ApplyWallPosition() { ApplyWallRow(VIDEO_WALL_ROWS[3]); }

    // Output types (Out_isVW).
    static constexpr int OUTPUT_FULLSCREEN = 0;
    static constexpr int OUTPUT_VIDEO_WALL = 1;
    static constexpr int OUTPUT_MOSAIC = 2;
    static constexpr int VIDEO_WALL_RECORD_SIZE = 36;
    // The record of a video wall from the decoder's fields ("SVW", system ID,
    // wall, bezel, screen, shifts, scales, rotation, check sum, CR). False,
    // with `problem` telling the user why, when a one-byte field (wall ID,
    // columns, rows, positions, rotation) holds a value above 255, which the
    // unit would read as another one.
    static bool BuildVideoWallRecord(const IODeviceInfo& own, BYTE (&record)[VIDEO_WALL_RECORD_SIZE],
                                     CString* problem = nullptr);
    // The fullscreen record: one screen, no bezel or shift, the stored rotation.
    static void BuildFullscreenRecord(int sysId, int idByte, int rotate, BYTE (&record)[VIDEO_WALL_RECORD_SIZE]);
    // The fields an output-type change sets (`nx470`: the NX470 panel's
    // rules, with the mosaic type and the rotation conversions).
    static void ResetForOutputType(IODeviceInfo& own, int oldType, int newType, bool nx470);

protected:
    // The eighteen steps in pass order.
    void RunVideoWallSteps();
    // The wall rows attached to their edits of VideoWallDlg (while building),
    // and those edits filled from the stored values.
    void AttachWallRows();
    void ShowWallRows(const CSDevice& device);
    // What a send of the video-wall step came to.
    enum class WallSend {
        Sent,      // a route took it
        Refused,   // not built; the user was told why
        NoRoute,   // no route took it; nobody was told yet
    };
    // Sends the video-wall record; refused with a message when it cannot be
    // built (nothing sent).
    WallSend SendVideoWallRecord();
    // Sends the fullscreen record with ID byte `idByte`; true when a route took it.
    bool SendFullscreenRecord(int idByte);
    // The whole fullscreen step: record 1 (unless `secondOnly`), record 0,
    // then (unless `secondOnly`) "SPO%04dVWD"; each only after the one
    // before it was taken.
    WallSend SendFullscreen(bool secondOnly);

    // The output type and the wall and mosaic values of the device's output,
    // reported and edited, as they stood before a video-wall step.
    struct WallValues {
        static constexpr int COUNT = 20;
        int own[COUNT];
        int edited[COUNT];
    };
    static WallValues KeepWallValues(const CSDevice& device);
    // An output-type choice stores the type and its reset geometry before
    // any send carries them: the values from before the first such choice
    // are kept until a video-wall send goes out, so that a send finding no
    // route puts them back too.
    void KeepWallBeforeChoice(const CSDevice& device);
    // The values a video-wall step puts back when its send finds no route:
    // those from before an output-type choice not sent yet, else the current ones.
    WallValues WallBeforeStep(const CSDevice& device) const;
    // A step's sends went out: the unit holds what the device stores.
    void WallSent() { m_unsentWall.reset(); }
    // A step whose send found no route: its values put back, the user told
    // once, the panel showing the unit's values again.
    void TellWallNotSent(CSDevice& device, const WallValues& kept);
    // The end of a video-wall step: told and put back when no route took
    // it; otherwise stored as sent (unless its record was refused) and the
    // panel filled again.
    void FinishWallStep(CSDevice& device, WallSend result, const WallValues& kept);

protected:

    // ---- the groups every panel of the frame builds alike ----
protected:
    // A shared row of those groups, added by the frame's AddField;
    // `typable`: its edit takes typing before any unit is shown.
    struct GroupRow {
        PanelField field;
        bool typable = false;
    };
    // The NX370 panels' name and system ID: the ID is editable from the
    // start, in every state of the unit.
    static const GroupRow NX370_IDENTITY_ROWS[2];
    // The addresses under the MAC row and its box, in group order.
    static const GroupRow MAIN_NETWORK_ROWS[4];
    static const GroupRow VIDEO_NETWORK_ROWS[3];
    void AddGroupRows(platform::qt::CXTPTaskPanelGroup* group, std::span<const GroupRow> rows);
    // Information under `title` (the name and ID rows `identity`, then
    // `spacer` before "Apply Name and ID"), main and video firmware.
    AvoipHeadGroups BuildHeadGroups(const CString& title, std::span<const GroupRow> identity, const CString& spacer);
    // "Main Network Settings" and "Video Network Settings".
    AvoipNetworkGroups BuildNetworkGroups();
    // "Control Port %d" of port index i with its sub-dialogs.
    void BuildPortGroup(int i);
    // Port index i filled from the edited values, its tail placed.
    void ShowNx370Port(int i, CSDevice& device);
    // The running write pass: its depth and whether a command found no route.
    int m_passDepth = 0;
    bool m_passStopped = false;
    // The wall values from before an output-type choice no send has carried
    // yet, and the device they belong to.
    std::optional<WallValues> m_unsentWall;
    const CSDevice* m_unsentWallDevice = nullptr;
};
