// CPropPanel: the base of every settings panel of the properties pane.
//
// A panel is a child dialog (template 1284) of the panel host. Inside it a
// CPropTaskPanel holds collapsible groups of captions, edits, buttons and
// sub-dialogs. The host binds the panel to the selected device with
// SetDevice; the panel shows the device's values, keeps what the user types
// in the device's working ("New...") members, paints every field whose
// working value differs from the reported one in the changed colours,
// enables the pane buttons through the host, and reads and writes the unit
// through the device when the user asks.
//
// What the base does, so that a panel does not: create the task panel and
// bind it to the panel's roles; theme, Tab between items, icons; the shared
// edit pairs (name, MAC, IP address, mask, gateway, port, the video ones,
// system ID) with their change and focus-loss handlers, colours and
// restores; binding those fields to the device (bootloader mode included);
// the modified check and pane buttons 371, 372 and 374; layout; read,
// update, rewrite, reboot and the firmware actions; the check of user texts
// that go into commands.
//
// HOW A PANEL IS BUILT ON IT (copy this shape):
//
//   // ui/panels/taskpy2_8gproperties.h
//   class CTaskPY2_8GProperties : public CPropPanel {
//   public:
//       CTaskPY2_8GProperties() : CPropPanel(TaskPanelOwner::PY2_8G, MacCompare::Text) {}
//   protected:
//       void BuildGroups() override;                 // the panel's groups, in order
//       void OnBindDevice(CSDevice& device) override; // model rows and status lines
//       void OnChangeIoName() override;               // its own notifications
//   };
//
//   void CTaskPY2_8GProperties::BuildGroups()
//   {
//       m_pFirstGroup = AddGroup(u"ZV-PY2x8G Information", GroupStart::Fixed);
//       AddField(m_pFirstGroup, PanelFields::Name);
//       AddInfoField(m_pFirstGroup, u"Main F/W Version:", &CSDevice::MainVersion);
//       CXTPTaskPanelGroup* net = AddGroup(u"Network Settings", GroupStart::Expanded);
//       AddField(net, PanelFields::Mac, FIELD_READONLY | FIELD_NOT_COMPARED);
//       AddField(net, PanelFields::Ip);
//       ...
//       CXTPTaskPanelGroup* io = AddGroup(u"Inputs/Outputs Settings", GroupStart::Collapsed);
//       m_wndOutputs.Create(CDistributionOutputsTaskPanelDlg::IDD, &m_wndTaskPanel);
//       m_wndOutputs.m_pOwnerPY2_8G = this;               // after Create, which clears it
//       m_wndOutputs.AddToGroup(io);                      // zero margins, group item set
//       AddButton(io, 1562, u"Change Input/Output Name");
//   }
//
// Rules:
// - Every setting is a PanelField row of the panel's row table (static
//   const PanelField Rows[]: the shared PanelFields:: below, and the model's
//   rows with their CSDevice places, an index for array members, range,
//   bootloader rule, editability rule, the control mode that uses them and
//   their sender). Add a row with an edit by AddField (AddFields for a run
//   of them); attach a row whose control a sub-dialog or the panel made (a
//   list, a check box, a level edit) by AttachField. Do not create colour
//   edits by hand. The base then shows, marks, restores, compares, locks
//   (bootloader) and, for rows sent at once, sends every row; the panel
//   keeps only what is its own (list items to values, rows that come and go).
// - A panel that shows a scan record instead of a device (the NX2800 panels)
//   names the record's members in its rows (OnRecord over the shared rows,
//   DeviceNumber's record places) and binds the record with SetBoundRecord;
//   the same row rules then show, mark, restore and compare it, and
//   SettingsToWrite lists its changed rows for the record's write
//   (QueueScannedUnitWrite, device/scannedunitwrite.h).
// - A field rule of the panel's own is a row option (FIELD_MAC_..., a port's
//   maxNumber) or a row hook (RefusesMac), not a handler of its own.
// - A row sent at once (RowSend::Link or Command) is stored once sent and
//   never counts as a change; staged rows wait for the pane's Update.
// - A sub-dialog's control that a pass ("Apply Video/Audio") reads is a row
//   with an edited copy, attached by AttachField: the base marks it while it
//   differs from the unit's value and the pass takes, sends (RowSend::Kept:
//   only stores) or reverts it. A pass that reads and sends its controls
//   itself (a names sub-dialog's "Update Names") attaches them as rows whose
//   edited value is the control's (FIELD_EDITED_IN_CONTROL) and marks them
//   again once it stored what it sent (MarkEditedRows). A staged list or box
//   that the panel's handler stores asks for its marking (FIELD_MARKS_CONTROL).
//   A control that is no row is never marked.
// - Notifications of ids the task panel's forwarding table does not list go
//   to OnRowNotify; a handler the table names may hand its event to it too.
// - The edit handlers (OnNameChanged, OnIpKillFocus, ...) are the base's.
//   The task panel calls them only for the control ids and panel classes
//   its forwarding table lists (ui/proptaskpanel.cpp); a field the panel did
//   not add is ignored.
// - Model settings that are sent at once (one ASCII command): every text
//   the user typed into it passes CheckCommandText first (a line break, ">"
//   or ")" would end or split the command: the user is told and nothing is
//   sent), then the command goes out by SendDeviceCommand. Writes queued on
//   the controller link (CDeviceLink::QueueOperationNNN, which refuse a write
//   the link cannot send now and tell the user why) check LinkReadyOrTell
//   first, before the value is stored.
// - Store an edited model value in the device only once it was accepted for
//   sending, so that what the panel shows stays what the unit has.
// - Write a text into an edit with SetEditText (it raises EN_CHANGE even
//   when the text stays the same, as the panels' handlers expect). Handlers
//   may restore; the base's restore guard keeps a restore from restoring
//   again without end.
// - The panel keeps no device pointer of its own: GetDevice() is the one the
//   host gave it, null when unbound. Every handler first checks it.
#pragma once

#include <QPalette>
#include <QPointer>
#include <QRect>
#include <QString>

#include <memory>
#include <span>
#include <vector>

#include "device/csdevice.h"
#include "device/scannedunits.h"
#include "platform/qt/cdialog.h"
#include "platform/qt/xtptaskpanel.h"
#include "ui/coloredit.h"
#include "ui/proptaskpanel.h"
#include "ui/taskpanelicons.h"

class CDeviceSessionRoles;
class CFileTaskPanelDlg;
class QLabel;
class QLineEdit;
class QPushButton;

// The empty child dialog every panel is made from (333 x 121 dialog units).
constexpr UINT IDD_PROPERTIES_PANEL = 1284;
// Task-panel theme without a main frame, and the icon of every group.
constexpr int DEFAULT_TASK_PANEL_THEME = 6;
constexpr int PANEL_GROUP_ICON = TASK_PANEL_GROUP_ICON;
// Width of the task panel when it is created (the host widens it later).
constexpr int PANEL_TASK_PANEL_WIDTH = 260;
// The owner slot of a panel whose task panel forwards nothing (the empty panel).
constexpr TaskPanelOwner NO_TASK_PANEL_OWNER = static_cast<TaskPanelOwner>(0);
// Height of every control row.
constexpr int PANEL_CONTROL_HEIGHT = 24;
constexpr int PANEL_NAME_MAX_LENGTH = 16;
// What the user is told when a setting that goes out at once found no route to the unit.
inline constexpr const char16_t* SETTING_NOT_SENT_MESSAGE =
    u"The setting was not sent: the device is not connected or its link is busy. "
    u"Choose it again once the device is connected.";

// What the user is told when a write of several settings found no route to the unit.
inline constexpr const char16_t* WRITE_NOT_SENT_MESSAGE =
    u"Not every setting was sent: the device is not connected or its link is busy. "
    u"The settings not sent stay marked; write them again once the device is connected.";

// The pane's toolbar buttons by index (371, 372, 373 label, 374) and their state bits.
constexpr int PANE_BUTTON_READ = 0;
constexpr int PANE_BUTTON_UPDATE = 1;
constexpr int PANE_BUTTON_REWRITE = 3;
constexpr int PANE_BUTTON_ENABLED = 1;
constexpr int PANE_BUTTON_CHECKED = 2;

// UpdateSettings masks: the changed settings (372, button 1329), all of them (374).
constexpr int UPDATE_CHANGED = 0;
constexpr int UPDATE_ALL = 255;

// What a panel needs of the host that holds it (CDialogProperties). The
// host forwards to its main frame; a test host records the calls.
class CPropPanelHost {
public:
    virtual ~CPropPanelHost() = default;
    // False while the host has no main frame: a panel then binds without
    // touching the pane buttons.
    virtual bool HasMainFrame() const = 0;
    // CPropertyButtonsHost::SetPropertyButtonState: pane button `index` (0..3) gets
    // `state` (PANE_BUTTON_ENABLED | PANE_BUTTON_CHECKED).
    virtual void SetPropertiesButtonState(int index, int state) = 0;
    // The Properties pane host's theme (CTaskPanelThemeHost::GetTaskPanelTheme).
    virtual int GetTaskPanelTheme() const = 0;
    // The host's window: the panels size their task panel to it.
    virtual QWidget* GetHostWindow() const = 0;
};

// The kinds of editable fields, each with its own change and focus-loss rules.
enum class PanelFieldKind {
    Name,     // exact text; at most 16 characters
    Mac,      // six hexadecimal numbers, FormatMac
    Address,  // IP address, mask or gateway, FormatIp3Digit, IsSameIp
    Port,     // decimal, "%04d", compared by value; digits only
    Number,   // a number member (system ID), compared by value; digits only
    // ---- settings rows of the models (values in DeviceNumber places) ----
    Bounded,  // a whole number from minNumber to maxNumber in a colour edit; a
              // text it cannot hold shows the edited value again, which stays
    Level,    // an output level (a float element) in a level sub-dialog's edit;
              // the panel clamps and moves the track bar, the rows mark and compare
    Choice,   // a list's value; the panel maps list items to values
    Flag,     // a check box: 1 ticked, 0 not
};

// Where a row's value lives: in the device, an int member or element `index`
// of an int or float member array (In_Balanced[i], NewLevel[n]), or an int
// of one of the device's I/O blocks (OwnIo.Volume, its edited copy
// NewOwnIo.Volume); or, in a panel that shows a scan record instead of a
// device, a number or text member of the record's unit part or of its edited
// copy (Id, RepName).
struct DeviceNumber {
    int CSDevice::*member = nullptr;
    int (CSDevice::*ports)[DEVICE_PORT_ROWS] = nullptr;
    int (CSDevice::*switchPorts)[DEVICE_SWITCH_PORTS] = nullptr;
    float (CSDevice::*levels)[DEVICE_PORT_ROWS] = nullptr;
    int (CSDevice::*pair)[2] = nullptr;
    int ScannedUnitCommon::*unitNumber = nullptr;
    CString ScannedUnitCommon::*unitText = nullptr;
    int ScannedUnitReported::*editedNumber = nullptr;
    CString ScannedUnitReported::*editedText = nullptr;
    IODeviceInfo CSDevice::*block = nullptr;
    int IODeviceInfo::*io = nullptr;
    // The USB presentation switchers' video values (CSDevice::UsbValues[index]).
    int (CSDevice::*usbValues)[13] = nullptr;
    // With `member`: the one bit of it the row stands for (a box: 1 set, 0 clear).
    int bit = 0;
    // A text of entry `index` of one of the device's I/O tables (Inputs[i].Name).
    std::vector<std::unique_ptr<IODeviceInfo>> CSDevice::*table = nullptr;
    CString IODeviceInfo::*tableText = nullptr;
    constexpr bool IsRecordPlace() const { return unitNumber || unitText || editedNumber || editedText; }
    constexpr bool IsTablePlace() const { return table && tableText; }
    constexpr bool IsSet() const
    {
        return member || ports || switchPorts || levels || pair || (block && io) || usbValues || IsTablePlace() ||
               IsRecordPlace();
    }
};
// The reported place of an I/O-block number (OwnIo) and its edited copy (NewOwnIo).
constexpr DeviceNumber OwnIoNumber(int IODeviceInfo::*io) { return {.block = &CSDevice::OwnIo, .io = io}; }
constexpr DeviceNumber EditedOwnIoNumber(int IODeviceInfo::*io) { return {.block = &CSDevice::NewOwnIo, .io = io}; }

// What sends a row's value to the unit.
enum class RowSend {
    Staged,   // kept as the edited value until the pane's Update or Re-write All
    Link,     // at once: a queued controller-link operation with `parameter`
    Command,  // at once: `command` with the value: a number formatted into it
              // ("SPDTIME%03d\r\n"), a text in place of its "%s"
    Kept,     // at once, stored only: nothing goes out for the row itself (a
              // value the panel sends in a record of its own, or one the unit
              // only shows)
};
// A row sent at once that has an edited copy (its workingAt set: the
// settings of a sub-dialog's "Apply" pass) keeps what the user chose there,
// marked while it differs from the reported value, until the pass sends it
// (CommitEditedRow); it never counts as changed for the pane's Update.
struct RowSender {
    RowSend how = RowSend::Staged;
    bool (CDeviceLink::*link)(int) = nullptr;  // CDeviceLink::QueueOperationNNN
    int parameter = 0;
    const char16_t* command = nullptr;
    const char16_t* offCommand = nullptr;  // sent for the value 0 instead, when set
    bool askReboot = false;                // once sent, the unit's restart is offered
    // The command carries two numbers: the device's system ID (OwnIo.SysID)
    // ahead of the value ("SPD%04dAV%02d\r\n"; `offCommand` gets the ID alone).
    bool systemId = false;
    // Sent through the device's guarded route (CDeviceLink::SendCommandIfOnline),
    // which the units take in any link state.
    bool ifOnline = false;
    // Added to a number as the command carries it (a list item i stored as
    // i, sent as i + 1); the stored value and `offCommand`'s test stay as is.
    int sentOffset = 0;
    // A staged row: the setting the link's write procedure knows it by (the
    // row's index is its port); McSetting::Count: the write sends none.
    McSetting write = McSetting::Count;
};

// A row while the unit answers from its bootloader.
enum class RowBoot {
    Lock,      // locked; the edited value becomes the reported one; events ignored
    LockKeep,  // locked; the edited value stays; events ignored (a box shows it again)
    Handled,   // its events are handled as usual
};

// How the MAC focus-loss handler compares: by the six numbers (control box,
// control processor, AV-over-IP panels) or by exact text (the switcher panels).
enum class MacCompare { Numbers, Text };

// One editable field: control id, caption, kind, and the device's reported
// and working members (texts, or numbers for PanelFieldKind::Number).
struct PanelField {
    int id;
    const char16_t* caption;
    PanelFieldKind kind;
    CString CSDevice::*reported = nullptr;
    CString CSDevice::*working = nullptr;
    int CSDevice::*reportedNumber = nullptr;
    int CSDevice::*workingNumber = nullptr;
    // Number and port fields: the largest value the unit's command can carry
    // (a port above it is refused as no number is; 0: no limit of its own).
    int maxNumber = 0;
    // ---- settings rows ----
    // The element of array members (a port or input number), and the places
    // of the reported and edited numbers (the same place for a row sent at once).
    int index = 0;
    DeviceNumber reportedAt{};
    DeviceNumber workingAt{};
    int minNumber = 0;
    unsigned options = 0;  // FIELD_* below, joined with AddField's
    RowBoot boot = RowBoot::Lock;
    // Null: always. Otherwise the row is compared, checked before a write and
    // shown by a binding only while this holds (the settings a control mode
    // or a model uses).
    bool (*inUse)(const CSDevice& device, int index) = nullptr;
    // Null: editable unless FIELD_READONLY. Otherwise editable while this holds
    // (a switch of the device, such as a service mode), taken at each binding.
    bool (*editable)(const CSDevice& device) = nullptr;
    RowSender sender{};
};

// A row that the configuration write sends as `setting`.
constexpr PanelField WrittenAs(PanelField field, McSetting setting)
{
    field.sender.write = setting;
    return field;
}

// The fields the panels share.
namespace PanelFields {
inline constexpr PanelField Name = WrittenAs(
    {1520, u"Device Name (English chars only):", PanelFieldKind::Name, &CSDevice::DeviceName, &CSDevice::NewDeviceName},
    McSetting::Name);
inline constexpr PanelField Mac = WrittenAs(
    {1528, u"MAC Address:", PanelFieldKind::Mac, &CSDevice::MainMAC, &CSDevice::NewMainMAC},
    McSetting::Mac);
inline constexpr PanelField Ip = WrittenAs(
    {1522, u"IP Address:", PanelFieldKind::Address, &CSDevice::MainIPAddress, &CSDevice::NewMainIPAddress},
    McSetting::IpAddress);
inline constexpr PanelField Mask = WrittenAs(
    {1523, u"IP Mask:", PanelFieldKind::Address, &CSDevice::MainIPMask, &CSDevice::NewMainIPMask},
    McSetting::IpMask);
inline constexpr PanelField Gateway = WrittenAs(
    {1524, u"Gateway:", PanelFieldKind::Address, &CSDevice::MainIPGateway, &CSDevice::NewMainIPGateway},
    McSetting::IpGateway);
inline constexpr PanelField Port = WrittenAs(
    {1525, u"Port:", PanelFieldKind::Port, &CSDevice::MainIPPort, &CSDevice::NewMainIPPort},
    McSetting::IpPort);
inline constexpr PanelField VideoMac = WrittenAs(
    {1564, u"Video MAC Address:", PanelFieldKind::Mac, &CSDevice::VideoMAC, &CSDevice::NewVideoMAC},
    McSetting::VideoMac);
inline constexpr PanelField VideoIp = WrittenAs(
    {1559, u"Video IP Address:", PanelFieldKind::Address, &CSDevice::VideoIPAddress, &CSDevice::NewVideoIPAddress},
    McSetting::VideoIpAddress);
inline constexpr PanelField VideoMask = WrittenAs(
    {1560, u"Video IP Mask:", PanelFieldKind::Address, &CSDevice::VideoIPMask, &CSDevice::NewVideoIPMask},
    McSetting::VideoIpMask);
inline constexpr PanelField VideoGateway = WrittenAs(
    {1561, u"Video Gateway:", PanelFieldKind::Address, &CSDevice::VideoIPGateway, &CSDevice::NewVideoIPGateway},
    McSetting::VideoIpGateway);
inline constexpr PanelField SystemId = WrittenAs(
    {1519, u"System ID:", PanelFieldKind::Number, nullptr, nullptr, &CSDevice::SystemID, &CSDevice::NewSystemID, 9999},
    McSetting::SystemId);
}  // namespace PanelFields

// A shared row with options of the panel's own (FIELD_READONLY ...).
constexpr PanelField WithOptions(PanelField field, unsigned options)
{
    field.options |= options;
    return field;
}

// A shared row whose values live in a scan record: the unit's member and
// its edited copy in place of the device's members.
constexpr PanelField OnRecord(PanelField field, DeviceNumber reported, DeviceNumber edited)
{
    field.reported = field.working = nullptr;
    field.reportedNumber = field.workingNumber = nullptr;
    field.reportedAt = reported;
    field.workingAt = edited;
    return field;
}

// AddField options.
constexpr unsigned FIELD_READONLY = 1u << 0;      // never editable (shown only)
constexpr unsigned FIELD_NOT_COMPARED = 1u << 1;  // not counted by the modified check
// No control: the row is only reset in bootloader mode (a value another panel shows).
constexpr unsigned FIELD_HIDDEN = 1u << 2;
// A bounded edit that takes digits only.
constexpr unsigned FIELD_DIGITS_ONLY = 1u << 3;
// MAC rows: typing the edit empty puts a reported MAC back at once.
constexpr unsigned FIELD_MAC_EMPTY_RESTORES = 1u << 4;
// MAC rows: the zero MAC is taken while typed and refused only on leaving.
constexpr unsigned FIELD_MAC_ZERO_WHILE_TYPING = 1u << 5;
// MAC rows: the zero MAC typed where the unit reported it changes nothing.
constexpr unsigned FIELD_MAC_ZERO_KEEPS_EDITED = 1u << 6;
// Address rows: leaving the edit with anything but four numbers 0..255 (a
// half-typed "192.168") puts the reported address back, instead of taking
// it completed with zeros.
constexpr unsigned FIELD_ADDRESS_WHOLE_ON_LEAVE = 1u << 9;
// Number rows (a group ID): the typed text is read as C's atoi reads it
// (leading blanks and a sign, then the digits; a text without a number is
// 0), and a negative number is not taken: the edit shows the edited value
// again, and the edited value and the mark stay. Without the option a text
// without a number, or a negative one, restores the reported value.
constexpr unsigned FIELD_NUMBER_KEEPS_EDITED = 1u << 7;
// With FIELD_NUMBER_KEEPS_EDITED: while the edited value is 0 or less, a
// negative number stays in the edit as typed (nothing else changes).
constexpr unsigned FIELD_NUMBER_ZERO_LEAVES_TEXT = 1u << 8;
// A row sent at once by a pass of its sub-dialog ("Update Names", "Apply")
// that reads the row's control itself: the row has no edited member, its
// edited value is what the control shows (a box 1 or 0, a list item i the
// value minNumber + i, an edit its leading number (0 without one), or its
// text for a row over an I/O table's text). The control is marked while
// that differs from the reported value (an edit's number also while outside
// the row's range; an empty edit or a list with nothing chosen shows no
// value); once the pass stored what it sent, MarkEditedRows marks again.
constexpr unsigned FIELD_EDITED_IN_CONTROL = 1u << 10;
// A staged row attached to a list or a box of a sub-dialog (no colour edit)
// whose handler stores the edited value: the control is marked while the
// edited value differs from the reported one, as the control changes and at
// each binding.
constexpr unsigned FIELD_MARKS_CONTROL = 1u << 11;

// The two text items of a row in its group (a panel that removes rows and adds them again).
struct PanelRowItems {
    platform::qt::CXTPTaskPanelGroupItem* text = nullptr;
    platform::qt::CXTPTaskPanelGroupItem* control = nullptr;
};

// How a group starts.
enum class GroupStart {
    Fixed,      // the first group: expanded, cannot be collapsed
    Expanded,
    Collapsed,
};

class CPropPanel : public platform::qt::CDialog,
                   public CPanelRowsOwner,
                   public CIdentityEditsOwner,
                   public CVideoNetworkEditsOwner,
                   public CUpdateBarOwner,
                   public CFirmwareFileOwner {
public:
    // `slot`: the panel's class (its sub-dialogs' owner slot). `mac`: the
    // form of the MAC focus-loss handler.
    explicit CPropPanel(TaskPanelOwner slot, MacCompare mac = MacCompare::Numbers);
    ~CPropPanel() override;

    CPropPanel(const CPropPanel&) = delete;
    CPropPanel& operator=(const CPropPanel&) = delete;

    // ---- what the host calls -------------------------------------------------
    // Set by the host right after construction.
    void SetHost(CPropPanelHost* host) { m_pHost = host; }
    CPropPanelHost* GetHost() const { return m_pHost; }
    // The panel's class (its sub-dialogs' owner slot).
    TaskPanelOwner GetOwnerSlot() const { return m_ownerSlot; }
    // Creates the panel window from template 1284 inside `parent`; FALSE on failure.
    using CDialog::Create;
    virtual BOOL Create(QWidget* parent);
    // Binds the panel to a device (null unbinds; the controls keep their last contents).
    virtual void SetDevice(CSDevice* device);
    CSDevice* GetDevice() const { return m_pDevice; }
    // The bound device changed what the panel shows (a reply stored it): the
    // panel shows it again, but rows the user is editing (shown marked) keep
    // what their controls hold, their edited value and their mark. A unit in
    // its bootloader takes no edit: its binding resets every row.
    void RefreshFromDevice();
    // Sizes the task panel to the host's window (below the identity notice
    // when one is shown).
    virtual void RecalcLayout();
    // The line above the groups that says why the unit was not identified
    // (CSDevice::IdentityNotice); null until a device first had one.
    QLabel* GetIdentityNotice() const { return m_pIdentityNotice; }
    virtual void SetPanelTheme(int theme);
    // The pane's commands 371, 372, 374.
    virtual void OnReadSettings();
    virtual void OnUpdateChanged();
    virtual void OnRewriteAll();

    // Units' addresses are shown zero-padded, as the scan writes them; a panel
    // whose addresses are typed targets that its files keep as typed says no.
    virtual bool ShowsAddressesPadded() const { return true; }

    // ---- what sub-dialogs and the pane call ----------------------------------
    // Reads the unit's settings (its controller link opens a session).
    void ReadSettings(int mask) override;
    // Writes the changed settings (UPDATE_CHANGED) or all of them (UPDATE_ALL).
    void UpdateSettings(int mask) override;
    // "Reboot" of the update sub-dialog (for the panels that take its role):
    // asks, then queues the reboot.
    virtual void OnReboot(int index);
    // The firmware file sub-dialog's "...", "WEB" and "Update Firmware"
    // (index 0 main firmware, 1 video firmware).
    void OnBrowseFirmware(int index) override;
    void OnWebFirmware(int index) override;
    void OnUpdateFirmware(int index) override;

    // True when a working value differs from the device's value; sets pane
    // buttons 374 (enabled) and 372 (the result).
    virtual bool CheckModified();
    // The window rectangle of a control of the panel (empty when none).
    QRect GetControlRect(int id) const;

    // The task panel and the controls by id (tests, sub-dialog placement).
    CPropTaskPanel& GetTaskPanel() { return m_wndTaskPanel; }
    CColorEdit* GetFieldEdit(int id) const;
    // Bootloader mode: the bound device answers from its bootloader.
    bool IsBootloaderMode() const;
    // Bootloader mode in a panel that shows it: rows marked, locked and reset.
    bool IsBootloaderShown() const { return IsBootloaderMode() && ShowsBootloaderState(); }

    // ---- the shared edit handlers (forwarded by the task panel) ---------------
    void OnNameChanged() override;
    void OnNameKillFocus() override;
    void OnMacChanged() override;
    void OnMacKillFocus() override;
    void OnVideoMacChanged() override;
    void OnVideoMacKillFocus() override;
    void OnIpChanged() override;
    void OnIpKillFocus() override;
    void OnMaskChanged() override;
    void OnMaskKillFocus() override;
    void OnGatewayChanged() override;
    void OnGatewayKillFocus() override;
    void OnVideoIpChanged() override;
    void OnVideoIpKillFocus() override;
    void OnVideoMaskChanged() override;
    void OnVideoMaskKillFocus() override;
    void OnVideoGatewayChanged() override;
    void OnVideoGatewayKillFocus() override;
    void OnPortChanged() override;
    void OnSystemIdChanged() override;

    // ---- settings rows ----
    // Hands a notification of a row's control (EN_CHANGE, EN_KILLFOCUS,
    // BN_CLICKED, CBN_SELENDOK) to the row rules; `index` picks among rows
    // that share a control id (-1: the first). The task panel calls it for
    // control ids its forwarding table does not know; a panel calls it from
    // the handlers the table names. True when a row took it.
    bool OnRowNotify(int id, UINT code, int index = -1) override;
    bool HasRow(int id) const override;
    // True when `control` (of the task panel or a sub-dialog) is a row's control.
    bool IsRowControl(const QWidget* control) const;
    // A row sent at once gets `value` from a sub-dialog (a "Debug" box):
    // nothing when it is the stored value; otherwise the row's sender sends
    // it and the value is stored once sent. False when it was not sent (the
    // user was told) or the row is not a row sent at once.
    bool CommitRowValue(int id, int index, int value);
    // A level sub-dialog's events for the level row of `index`: a number
    // typed into its edit (clamped into the row's range), its least and most
    // buttons, its track bar. The edit, the track bar and the row's value
    // follow one another; the row is marked against the reported level.
    enum class LevelEvent { Typed, Least, Most, Slider };
    void OnLevelRow(int index, LevelEvent event);
    // The reported and the edited number of a number row (0 without a device).
    double ReportedNumber(int id, int index = -1) const;
    double EditedNumber(int id, int index = -1) const;
    // True while the row counts as changed (what the modified check adds up).
    bool IsRowChanged(int id, int index = -1) const;
    // What the pane's Update (changed rows only) or Re-write All (`all`)
    // covers: the rows staged until Update that are in use, in table order,
    // as control id and index.
    std::vector<std::pair<int, int>> RowsToWrite(bool all) const;
    // ---- rows sent at once with an edited copy (a sub-dialog's apply pass) ----
    // Their controls (edits, check boxes, lists of a sub-dialog, attached by
    // AttachField) write the edited copy as the user changes them: an edit its
    // leading number, a box 1 or 0, a list item i the value minNumber + i. The
    // control is marked while that differs from the reported value, or while
    // an edit's number lies outside the row's range. Each binding takes what
    // the panel filled into the controls as the edited copy.
    // The row's control read into its edited copy again, an edit's number
    // clamped into the row's range (the edit then shows the bound). False
    // when there is no such row or device, or the control is hidden or holds
    // no value (a list with nothing selected): what it holds was not shown.
    bool TakeRowControl(int id, int index = -1);
    // True while the row's edited value differs from its reported one.
    bool IsRowPending(int id, int index = -1) const;
    // Every marked row's control marked again by comparison with the
    // device's values: after a pass that stored what it sent.
    void MarkEditedRows();
    // The edited value sent by the row's sender (nothing sent when `send` is
    // false: a value the unit takes otherwise) and stored as the reported
    // one; the control is unmarked. False when nothing was stored (the user
    // was told that the setting was not sent).
    bool CommitEditedRow(int id, int index = -1, bool send = true);
    // The row's edited copy becomes the reported value again and its control
    // shows it, unmarked (a box the unit only shows, a hidden control whose
    // value must not go out). False when there is no such row or device.
    bool RevertEditedRow(int id, int index = -1);
    // The same rows as the link's write knows them: what the pane's Update
    // hands the device (CDeviceLink::ApplySettings with the list), or a scan
    // record's write.
    McChangeList SettingsToWrite(bool all) const;

protected:
    // The roles of the task panel's own controls that the panel's class
    // takes: the constructor of each class that adds such a role hands them
    // over, as TakeTaskPanelRoles(TaskPanelRolesOf(*this)); the task panel is
    // bound to them when it is made.
    void TakeTaskPanelRoles(const TaskPanelRoles& roles) { m_taskPanelRoles = roles; }

    // ---- what a panel writes ----------------------------------------------------
    // Adds the panel's groups and fields, in order (dialog initialisation step 4).
    virtual void BuildGroups() = 0;
    // Binding step 6: model rows, status lines, captions. Runs after the
    // shared fields are shown, before the modified check.
    virtual void OnBindDevice(CSDevice& device) { (void)device; }
    // The panel's own settings outside the rows that Update writes, added to
    // SettingsToWrite's list.
    virtual void AddModelWrites(const CSDevice& device, McChangeList& list) const
    {
        (void)device;
        (void)list;
    }
    // Modified check step 4: the result, for panels with an "Update" button.
    virtual void OnModifiedChanged(bool modified) { (void)modified; }
    // The title of the main firmware's file dialog ("..."); empty: the dialog's own.
    virtual CString FirmwareDialogTitle() const { return CString(); }
    // False for a family whose panel shows a unit in its bootloader as in any
    // other state: no " (Bootloader)" mark, its rows neither locked nor reset.
    // Nothing is written and nothing counts as a change in that state either way.
    virtual bool ShowsBootloaderState() const { return true; }

    // ---- building (only from BuildGroups) -----------------------------------------
    platform::qt::CXTPTaskPanelGroup* AddGroup(const CString& caption, GroupStart start);
    // The caption, then a colour edit bound to the field; the edit's row.
    CColorEdit* AddField(platform::qt::CXTPTaskPanelGroup* group, const PanelField& field, unsigned options = 0,
                         PanelRowItems* items = nullptr);
    // A row whose control the panel or a sub-dialog made (a level edit, a
    // list, a check box; null with FIELD_HIDDEN).
    void AttachField(const PanelField& field, QWidget* control, unsigned options = 0);
    // The row's edited value in its control again, marked by comparison.
    void ShowRow(int id, int index = -1);
    // AddField for each row of a table that has an edit (the others are
    // attached where their controls are made).
    void AddFields(platform::qt::CXTPTaskPanelGroup* group, std::span<const PanelField> rows);
    // The caption, then a read-only plain edit (id 0) showing the device's text at each binding.
    QLineEdit* AddInfoField(platform::qt::CXTPTaskPanelGroup* group, const CString& caption,
                            CString CSDevice::*value, int id = 0);
    // " ", then a push button with that id.
    QPushButton* AddButton(platform::qt::CXTPTaskPanelGroup* group, int id, const CString& caption);
    // The settings panels' "Firmware Update" group: the bootloader version,
    // "Firmware File:" with the file bar `fileBar` (index 0, this panel its
    // owner) and a read-only edit (id `fileEditId`) for the chosen file, then
    // the chosen file's version, release date and device. Returns that edit.
    QLineEdit* AddFirmwareUpdateGroup(CFileTaskPanelDlg& fileBar, int fileEditId);
    // Sub-dialogs (members of the panel, ui/taskpaneldlg.h): Create with
    // &m_wndTaskPanel as parent, set index and owner, then AddToGroup(group).

    // ---- helpers for the panel's own code -------------------------------------------
    // Writes the text into the edit; raises EN_CHANGE even when it stays the same.
    void SetEditText(QLineEdit* edit, const CString& text);
    // Sets the edit's length limit without its handlers seeing the cut that a
    // shorter limit makes (the bootloader mark cut to "Name (Bootload"):
    // what the edit shows next is written by the caller.
    void SetEditMaxLength(QLineEdit* edit, int length);
    // Black on white when same, else the changed colours.
    static void ColorEdit(CColorEdit* edit, bool same);
    // True when the text may go into a device command; otherwise the user is
    // told (`what` names the text: "name") and the text is refused.
    bool CheckCommandText(const CString& text, const CString& what) const;
    // The one check of typed values before they are written: every address
    // field holds four numbers 0..255, a port 1..65535, a number field 0 to
    // its largest value, the name English (printable ASCII) characters only.
    // `all`: every editable field is checked, otherwise those that differ
    // from the reported value. On the first wrong one the user is told
    // ("Error! Wrong IP Address: ..." and `tail`) and false comes back.
    bool CheckFieldsBeforeWrite(bool all, const CString& tail = CString()) const;
    // The same check of one field (true when the panel has no such field).
    bool CheckFieldBeforeWrite(int id, const CString& tail = CString()) const;
    // Sends one ASCII command through the device's command route; the
    // user's texts in it were checked by the caller with CheckCommandText.
    // Non-zero when a route took it.
    int SendDeviceCommand(const CString& command);
    // The same for a setting the panel stores once it went out: true when a
    // route took the command; otherwise the user is told that nothing was
    // sent, and the caller leaves the stored value as it was, so that
    // choosing the setting again sends it.
    bool SendDeviceCommandOrTell(const CString& command);
    // True when the controller link can take a queued write now; otherwise
    // the user is told that the link is busy.
    bool LinkReadyOrTell() const;
    // True when a direct command may go out now: no controller-link session
    // has queued or running operations (the text would land between a
    // command and its answer); otherwise the user is told that nothing was
    // sent. False without a device.
    bool LineFreeOrTell() const;
    // Whether a write of the bound device (372 or 374) sends the field's
    // value. A field that no write sends is shown read-only and is not
    // counted as a change; every field is sent unless a panel says otherwise.
    virtual bool IsFieldWritten(const CSDevice& device, int id) const
    {
        (void)device, (void)id;
        return true;
    }
    // The bound device when a choice the user made may take effect; null
    // without one, and null while the unit answers from its bootloader (it
    // takes no setting): the panel then shows the stored values again.
    CSDevice* DeviceTakingChoice();
    // Whether the bound row `id` is editable now by its rules (FIELD_READONLY,
    // IsFieldWritten, the row's editability rule); false without a device or row.
    bool IsFieldEditable(int id) const;
    // Pane button through the host's main frame (nothing without one).
    void SetPaneButton(int index, int state);

    // ---- AV-over-IP panel frame ----
    // Everything SetDevice does once the device is stored (it is not null):
    // the generic form here; the AV-over-IP frame binds in its own order
    // with the two helpers below.
    virtual void BindDevice(CSDevice& device);
    // The field's working value in its edit, then its marking (nothing when
    // the panel has no such field).
    void ShowFieldValue(int id);
    // The AddInfoField texts from the device.
    void ShowInfoFields(const CSDevice& device);
    // A new colour edit of the task panel, black on white, 24 pixels high
    // (digits only when asked), and a new push button, for a panel's own rows.
    CColorEdit* NewColorEdit(bool digitsOnly);
    QPushButton* NewButton(const CString& caption);

    // ---- row rules of derived panels ----
    // True when a MAC row refuses a complete MAC typed into it on leaving
    // (the MAC of another unit): the row then shows the reported MAC again.
    virtual bool RefusesMac(int id, const CString& mac) const
    {
        (void)id, (void)mac;
        return false;
    }
    // True when a counted row's edited value differs from its reported one
    // (the modified check's comparison of every row).
    bool AnyRowChanged() const;

    BOOL OnInitDialog() override;
    // The value controls of the panel and its sub-dialogs (combo and spin
    // boxes, sliders, dials) take the mouse wheel only while they hold a
    // focus that a click or Tab gave them; otherwise the wheel scrolls the
    // task panel. Runs after building (every panel makes its controls there);
    // the task panel guards each control item it is given later itself.
    void GuardWheel();
public:
    // True while the control of a row with an edited copy (or one that
    // FIELD_MARKS_CONTROL marks) is marked changed (false for any other control).
    bool IsControlMarked(const QWidget* control) const;

protected:
    // Enter and Esc never close or apply anything.
    bool PreTranslateKeyDown(UINT vkey) override;
    void OnOK() override {}
    void OnCancel() override {}

    CPropTaskPanel m_wndTaskPanel;

private:
    struct BoundField {
        PanelField def;
        unsigned options;
        CColorEdit* edit;   // null for lists, check boxes and hidden rows
        QWidget* control;   // the edit, list or check box
        QString shown;      // what the panel last wrote into the edit of a row sent at once
        // A row with an edited copy: its control is marked, and the palette it had before.
        bool marked = false;
        bool ownPalette = false;
        QPalette plain{};
        // The edited number when the control was last marked (a reply may
        // overwrite the device's copy before the panel is shown again).
        double markedEdited = 0;
    };
    // What the control of a row the user is editing holds, kept over a refresh.
    struct EditedControl {
        size_t row = 0;
        QString text;
        int cursor = 0;
        int item = -1;
        bool checked = false;
        double edited = 0;
    };
    bool IsEditedRow(const BoundField& f) const;
    void PutBackEditedControl(const EditedControl& kept);
    static bool HasEditedCopy(const BoundField& f);
    static bool IsMarkedRow(const BoundField& f);
    bool ReadRowControl(const BoundField& f, int& value) const;
    bool ReadShownValue(const BoundField& f, int& value) const;
    bool ControlDiffers(const BoundField& f) const;
    void EditedCopyChanged(int id, int index);
    void MarkEditedRow(BoundField& f);
    void TakeShownControls();
    struct InfoField {
        QLineEdit* edit;
        CString CSDevice::*value;
    };
    void ShowIdentityNotice(const CSDevice* device);
    CString ShownText(const PanelField& f, const CString& value) const;
    QLabel* m_pIdentityNotice = nullptr;  // child of the panel
    BoundField* FindField(int id, int index = -1);
    const BoundField* FindField(int id, int index = -1) const;
    BoundField* HandledRow(int id, int index);
    bool IsNumberRow(const BoundField& f) const;
    bool BoundRowCounts(const BoundField& f) const;
    bool IsRowInUse(const BoundField& f) const;
    bool BoundRowDiffers(const BoundField& f) const;
    void ShowNumberRow(BoundField& f);
    void BoundedChanged(BoundField& f);
    bool SendRow(BoundField& f, double value);
    bool SendText(BoundField& f, const CString& value);
    void SentAtOnceNumber(BoundField& f, bool commit);
    void SentAtOnceAddress(BoundField& f, bool commit);
    BoundField* HandledField(int id);
    bool IsSame(const BoundField& f, const CString& working) const;
    bool CheckField(const BoundField& f, const CString& tail) const;
    void ShowField(BoundField& f);
    void Restore(BoundField& f);
    void SetWorking(BoundField& f, const CString& text);
    void FieldEvent(int id, bool killFocus);
    void AddressChanged(BoundField& f, bool killFocus);
    void MacChanged(BoundField& f, bool killFocus);

    TaskPanelOwner m_ownerSlot;
    TaskPanelRoles m_taskPanelRoles;  // what the task panel is bound to
    MacCompare m_macCompare;
    CPropPanelHost* m_pHost = nullptr;
    CSDevice* m_pDevice = nullptr;  // not owned; the host's selection
    std::vector<BoundField> m_fields;
    std::vector<InfoField> m_infoFields;
    int m_nRestoring = 0;  // > 0 while a restore writes into an edit
    // The last binding showed the unit's bootloader state (its name row is
    // marked then, though nobody edited it).
    bool m_bBootloaderShown = false;
    platform::qt::CWheelGuard* m_pWheelGuard = nullptr;  // a child of the panel

    // ---- scanned-unit records ----
public:
    // The host's selection of kind 29 or 30: a scanned encoder or decoder
    // record (an entry of the frame's tables, owned by the frame) and the
    // frame that sends its commands. Panels that show devices ignore it.
    virtual void SetScanRecord(void* record, CDeviceSessionRoles* frame) { (void)record, (void)frame; }

protected:
    // The scan record whose members the rows' record places name (the unit
    // and its edited copy); null: none. While one is set the rows work on
    // it, with or without a device.
    void SetBoundRecord(ScannedUnitCommon* unit, ScannedUnitReported* edited)
    {
        m_pRecordUnit = unit;
        m_pRecordEdited = unit ? edited : nullptr;
    }

private:
    bool HasFieldValues() const { return m_pDevice || m_pRecordUnit; }
    CString ReportedValue(const PanelField& f) const;
    CString WorkingValue(const PanelField& f) const;
    ScannedUnitCommon* m_pRecordUnit = nullptr;
    ScannedUnitReported* m_pRecordEdited = nullptr;
};
