/*
 * Provides the common frame of the AV-over-IP property panels: it builds their rows, fills them
 * from a device, compares edited with reported values and lays out the control port groups.
 * BindDevice is the path for a device: service state, locks, values, firmware texts, the panel's
 * own part, then CheckModified, which sets the pane's buttons. The device holds each setting
 * twice, as reported and as edited in a field beginning with New, and the panel shows and compares
 * the two. Panel arrays count ports from 0 while the device's port arrays are read from 1, hence
 * the i + 1 in the port functions.
 */
#include "ui/panels/avoipframe.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>

#include <algorithm>

#include "common/addresshelpers.h"
#include "common/strutil.h"
#include "device/devicefirmware.h"
#include "device/neighbours/devicesessionroles.h"
#include "platform/qt/qtconvert.h"

using platform::qt::CXTPTaskPanelGroup;
using platform::qt::CXTPTaskPanelGroupItem;
using platform::qt::ToQString;

// A plain range test, so the answer depends on the numeric order of the type constants:
// renumbering them, or adding one outside these two ends, changes which devices count.
bool IsAvoipFrameType(int typeCode)
{
    return typeCode >= AVOIP_NX470_TX_TYPE && typeCode <= AVOIP_NX370_RX_TYPE;
}

namespace {

// Added to the shown name only; the device's own name fields never receive it from here.
const char16_t* const BootloaderSuffix = u" (Bootloader)";
// Pixel height of the spacers' font.
constexpr int AVOIP_SPACER_FONT_HEIGHT = 6;
// Longest text an edit shows that the user did not type (Qt's own limit).
constexpr int AVOIP_SHOWN_TEXT_MAX = 32767;

// One "%02d.(address) name" line per row, while below both the count and the rows held.
void AppendSwitchRows(CString& text, const std::vector<std::unique_ptr<IODeviceInfo>>& rows, int count)
{
    // The reported count may differ from the rows held: a count of 8 with 4 rows gives 4 lines,
    // and a count of zero or less gives none.
    const int n = std::min<int>(count, static_cast<int>(rows.size()));
    for (int i = 0; i < n; ++i) {
        const IODeviceInfo* row = rows[static_cast<size_t>(i)].get();
        text.AppendFormat(u"%02d.(", i + 1);
        // A missing row still gets its line, such as "03.() ", so the numbers keep matching the
        // positions in the table.
        if (row) {
            text += FormatIp3Digit(row->IP);
            text += u") ";
            text += row->Name;
        } else {
            text += u") ";
        }
        text += u"\r\n";
    }
}

}  // namespace

CString BuildSwitchConfigText(const CSDevice& device)
{
    // Both counts at zero means no switch is configured and is no error, so it has to be tested
    // before the single zeros below.
    if (device.NumInputs == 0 && device.NumOutputs == 0)
        return u"There is no Switch Configuration\r\n";
    if (device.NumInputs == 0)
        return u"Error: zero number of AVoIP Switch Inputs";
    if (device.NumOutputs == 0)
        return u"Error: zero number of AVoIP Switch Outputs";
    CString text = CString::Formatted(u"        AVoIP %dx%d Switch\r\n", device.NumInputs, device.NumOutputs);
    text += u"    Inputs:\r\n";
    AppendSwitchRows(text, device.Inputs, device.NumInputs);
    text += u"    Outputs:\r\n";
    AppendSwitchRows(text, device.Outputs, device.NumOutputs);
    return text;
}

// The port count is held within 1 to AVOIP_CONTROL_PORTS, so a panel asking for 0 ports still has
// one.
CAvoipPanel::CAvoipPanel(TaskPanelOwner slot, int portCount, bool decoder)
    : CPropPanel(slot, MacCompare::Numbers), m_nPortCount(std::clamp(portCount, 1, AVOIP_CONTROL_PORTS)),
      m_bDecoder(decoder)
{
    TakeTaskPanelRoles(TaskPanelRolesOf(*this));
}

CAvoipPanel::CAvoipPanel(TaskPanelOwner slot) : CAvoipPanel(slot, AVOIP_CONTROL_PORTS, true) {}

// The family comes from the panel's owner slot and not from the device, so the answer is the same
// before a device is bound.
bool CAvoipPanel::IsNX470Panel() const
{
    const TaskPanelOwner slot = GetOwnerSlot();
    return slot == TaskPanelOwner::NX470RX || slot == TaskPanelOwner::NX470TX;
}

// Only builds the empty box. The pointer kept in m_pSwitchConfig lets OnBindDevice fill it for
// each device; wrapping is off so that a long name stays on its numbered line.
QPlainTextEdit* CAvoipPanel::AddSwitchConfiguration(CXTPTaskPanelGroup* group)
{
    group->AddTextItem(u"Switch Configuration:");
    auto* edit = new QPlainTextEdit(&m_wndTaskPanel);
    edit->setReadOnly(true);
    edit->setLineWrapMode(QPlainTextEdit::NoWrap);
    edit->resize(0, AVOIP_SWITCH_TEXT_HEIGHT);
    edit->setMinimumHeight(AVOIP_SWITCH_TEXT_HEIGHT);
    group->AddControlItem(edit, 0);
    m_pSwitchConfig = edit;
    return edit;
}

void CAvoipPanel::OnBindDevice(CSDevice& device)
{
    if (m_pSwitchConfig)
        m_pSwitchConfig->setPlainText(ToQString(BuildSwitchConfigText(device)));
}

// ---- selecting ----------------------------------------------------------------

bool SelectComboPrefix(QComboBox* combo, const CString& text)
{
    if (!combo)
        return false;
    // The first entry that begins with the text wins, without regard to case. With no match the
    // combo keeps its present selection, and the caller learns of it only from the result.
    const int index = combo->findText(ToQString(text), Qt::MatchStartsWith);
    if (index < 0)
        return false;
    combo->setCurrentIndex(index);
    return true;
}

// Turns a control code into a list position. Code 6 is moved to position 19, so the codes from 7
// to 19 each step down by one: 7 gives 6 and 19 gives 18. Codes 0 to 5 and 20 keep their number,
// and a code outside 0 to 20 falls back to position 0.
int DisplayControlIndex(int code)
{
    if (code >= 0 && code <= 5)
        return code;
    if (code == 6)
        return 19;  // "IP PJ Link" stands last
    if (code >= 7 && code <= 19)
        return code - 1;
    if (code == 20)
        return 20;
    return 0;
}

// ---- comparing -----------------------------------------------------------------

bool CAvoipPanel::CheckModified()
{
    CSDevice* d = GetDevice();
    // A rewrite needs no change to be useful, so its button is enabled before anything is
    // compared.
    if (d && d->Owner)
        SetPaneButton(PANE_BUTTON_REWRITE, PANE_BUTTON_ENABLED);
    if (!d)
        return false;
    // A unit in its bootloader takes only a new MAC address.
    bool modified = IsRowChanged(PanelFields::Mac.id);
    if (!IsBootloaderMode()) {
        // The rows an Update writes, but for the port, which is written yet not counted.
        for (const auto& [id, index] : RowsToWrite(false))
            modified = modified || id != PanelFields::Port.id;
        // The static video address flag is edited through a check box and is compared here
        // directly.
        modified = modified || d->NewVideoValid != d->VideoValid;
    }
    // A device without an owner leaves the button as it is, but the caller still gets the result
    // of the comparison.
    if (d->Owner)
        SetPaneButton(PANE_BUTTON_UPDATE, modified ? PANE_BUTTON_ENABLED : 0);
    return modified;
}

// Resets the unit to its factory defaults; the values edited in the panel are not sent. Without a
// device, or while the unit is in its bootloader, nothing happens.
void CAvoipPanel::OnUpdate2(int index)
{
    (void)index;
    if (GetDevice() && !IsBootloaderMode())
        GetDevice()->Link().ResetToFactoryDefault();
}

// ---- binding -------------------------------------------------------------------

bool IsAvoipMacEditOn(const CSDevice& device)
{
    // The setting is read from the session that owns the device, so a device without an owner
    // gives false.
    return device.Owner && device.Owner->Panels().IsServiceMacEdit();
}

// The order matters. The bootloader locks put edited fields back to the reported values, so they
// must run before the values are shown, and CheckModified comes last to judge what is left.
void CAvoipPanel::BindDevice(CSDevice& device)
{
    BindServiceState(device);
    if (IsBootloaderMode())
        BindBootloaderLocks(device, !IsNX470Panel());
    else
        BindNormalLocks(device);
    ShowComparedValues(device);
    ShowFirmwareTexts(device);
    OnBindDevice(device);
    CheckModified();
}

void CAvoipPanel::BindServiceState(CSDevice& device)
{
    // Cleared first, so that binding a device without an owner does not keep the service mode of
    // the device shown before.
    m_bServiceFirmware = false;
    if (device.Owner) {
        SetPaneButton(PANE_BUTTON_READ, PANE_BUTTON_ENABLED);
        m_bServiceFirmware = device.Owner->Panels().IsServiceFirmware();
    }
    m_wndVideoFile.EnableButtons(m_bServiceFirmware ? TRUE : FALSE);
}

// Locks the panel down for a unit in its bootloader. With macRule false, as for the NX470 family,
// the MAC is locked as well; with true it stays open if IsFieldEditable allows it.
void CAvoipPanel::BindBootloaderLocks(CSDevice& device, bool macRule)
{
    if (CColorEdit* name = GetFieldEdit(PanelFields::Name.id)) {
        // False marks the name as differing from the reported one, the same mark a changed name
        // gets in BindNormalLocks.
        ColorEdit(name, false);
        // The length limit is for typing: the suffix goes beyond it.
        SetEditMaxLength(name, AVOIP_SHOWN_TEXT_MAX);
        SetEditText(name, device.DeviceName + BootloaderSuffix);
        name->SetReadOnly(TRUE);
    }
    if (CColorEdit* mac = GetFieldEdit(PanelFields::Mac.id))
        mac->SetReadOnly(macRule && IsFieldEditable(PanelFields::Mac.id) ? FALSE : TRUE);
    for (int id : {PanelFields::VideoMac.id, PanelFields::Ip.id, PanelFields::Mask.id, PanelFields::Gateway.id,
                   PanelFields::Port.id, PanelFields::VideoMask.id})
        if (CColorEdit* edit = GetFieldEdit(id))
            edit->SetReadOnly(TRUE);
    // The bootloader keeps its own identity: what was typed is dropped.
    device.NewDeviceName = device.DeviceName;
    // The MAC is left out of this reset on purpose of the rule in CheckModified: an edited MAC is
    // the one change that still counts in this state.
    device.NewMainIPAddress = device.MainIPAddress;
    device.NewMainIPMask = device.MainIPMask;
    device.NewMainIPGateway = device.MainIPGateway;
    device.NewMainIPPort = device.MainIPPort;
}

// Takes back what BindBootloaderLocks did to the same edits: the raised length limit, the suffix
// and the read-only state. A change to the locks there needs its counterpart here, or a unit back
// from its bootloader would stay partly locked.
void CAvoipPanel::BindNormalLocks(CSDevice& device)
{
    if (CColorEdit* name = GetFieldEdit(PanelFields::Name.id)) {
        // Marked and filled first: making it editable whitens its background.
        ColorEdit(name, CompareExact(device.DeviceName, device.NewDeviceName));
        SetEditMaxLength(name, PANEL_NAME_MAX_LENGTH);
        SetEditText(name, device.NewDeviceName);
        name->SetReadOnly(FALSE);
    }
    // Unlike the address fields below, the two MACs are opened only if IsFieldEditable allows it.
    for (int id : {PanelFields::Mac.id, PanelFields::VideoMac.id})
        if (CColorEdit* edit = GetFieldEdit(id))
            edit->SetReadOnly(IsFieldEditable(id) ? FALSE : TRUE);
    for (int id : {PanelFields::Ip.id, PanelFields::Mask.id, PanelFields::Gateway.id, PanelFields::Port.id,
                   PanelFields::VideoMask.id})
        if (CColorEdit* edit = GetFieldEdit(id))
            edit->SetReadOnly(FALSE);
}

void CAvoipPanel::ShowComparedValues(CSDevice& device)
{
    for (int id : {PanelFields::SystemId.id, PanelFields::Mac.id, PanelFields::VideoMac.id})
        ShowFieldValue(id);
    // The boxes follow the edited value, not the reported one, so a choice not yet written
    // survives a new bind. A panel without the box has a null pointer here.
    if (m_pDhcpCheck)
        m_pDhcpCheck->setChecked(device.NewNdValue != 0);
    for (int id : {PanelFields::Ip.id, PanelFields::Mask.id, PanelFields::Gateway.id})
        ShowFieldValue(id);
    if (m_pStaticVideoIpCheck)
        m_pStaticVideoIpCheck->setChecked(device.NewVideoValid != 0);
    for (int id : {PanelFields::VideoIp.id, PanelFields::VideoMask.id, PanelFields::VideoGateway.id,
                   PanelFields::Port.id})
        ShowFieldValue(id);
}

void CAvoipPanel::ShowFirmwareTexts(CSDevice& device)
{
    // The descriptor is read before the info fields are shown, so that they can reflect it.
    CDeviceFirmware(device).ReadFirmwareDescriptor();
    ShowInfoFields(device);
}

// ---- building ------------------------------------------------------------------

QFont CAvoipPanel::SpacerFont() const
{
    // Height 6, "Microsoft Sans Serif": a narrow gap before a button.
    QFont font(QStringLiteral("Microsoft Sans Serif"));
    font.setPixelSize(AVOIP_SPACER_FONT_HEIGHT);
    return font;
}

// The blanks only give the row a line of text; the small font decides how high the gap is.
CXTPTaskPanelGroupItem* CAvoipPanel::AddSpacer(CXTPTaskPanelGroup* group, const CString& blanks)
{
    CXTPTaskPanelGroupItem* item = group->AddTextItem(blanks);
    item->SetItemFont(SpacerFont());
    return item;
}

QPushButton* CAvoipPanel::AddPushButton(CXTPTaskPanelGroup* group, int id, const CString& caption,
                                        CXTPTaskPanelGroupItem** item)
{
    // The button is returned for the caller's own use, its row in the group through item, which
    // may be null.
    QPushButton* button = NewButton(caption);
    CXTPTaskPanelGroupItem* row = group->AddControlItem(button, id);
    if (item)
        *item = row;
    return button;
}

QCheckBox* CAvoipPanel::AddCheckBox(CXTPTaskPanelGroup* group, int id, const CString& caption)
{
    auto* box = new QCheckBox(ToQString(caption), &m_wndTaskPanel);
    box->resize(0, PANEL_CONTROL_HEIGHT);
    // The resize sets the height now; the minimum keeps a layout from squeezing the box below it
    // later.
    box->setMinimumHeight(PANEL_CONTROL_HEIGHT);
    group->AddControlItem(box, id);
    return box;
}

QComboBox* CAvoipPanel::AddCombo(CXTPTaskPanelGroup* group, int id, std::initializer_list<const char16_t*> entries,
                                 CXTPTaskPanelGroupItem** item)
{
    auto* combo = new QComboBox(&m_wndTaskPanel);
    for (const char16_t* entry : entries)
        combo->addItem(ToQString(entry));
    // Qt selects the first entry by itself when an empty combo is filled. Clearing that keeps the
    // combo blank until a real value is shown.
    combo->setCurrentIndex(-1);
    combo->resize(0, PANEL_CONTROL_HEIGHT);
    combo->setMinimumHeight(PANEL_CONTROL_HEIGHT);
    CXTPTaskPanelGroupItem* row = group->AddControlItem(combo, id);
    if (item)
        *item = row;
    return combo;
}

// Adds two rows, the caption above its edit. Each is handed back only if asked for, so that a
// caller can later move or remove both.
CColorEdit* CAvoipPanel::AddColorEdit(CXTPTaskPanelGroup* group, const CString& caption, int id, bool digits,
                                      CXTPTaskPanelGroupItem** textItem, CXTPTaskPanelGroupItem** editItem)
{
    CXTPTaskPanelGroupItem* text = group->AddTextItem(caption);
    CColorEdit* edit = NewColorEdit(digits);
    CXTPTaskPanelGroupItem* row = group->AddControlItem(edit, id);
    if (textItem)
        *textItem = text;
    if (editItem)
        *editItem = row;
    return edit;
}

// ---- control-port groups -------------------------------------------------------

void CAvoipPanel::ShowPortLevel(int i, const CSDevice& device)
{
    // The fraction is cut off for showing, but the colour compares the full values: 6.5 against a
    // reported 6 shows "6" and is still marked as changed.
    const int whole = static_cast<int>(device.NewLevel[i + 1]);
    m_wndLevel[i].ItemSetPos(CLevelTaskPanelDlg::IDC_SLIDER, whole);
    ColorEdit(m_wndLevel[i].GetLevelEdit(), device.NewLevel[i + 1] == device.Level[i + 1]);
    // Showing the whole number is no edit of the level: the change handler
    // would store it over a level such as 6.5.
    const QSignalBlocker quiet(m_wndLevel[i].GetLevelEdit());
    m_wndLevel[i].SetDlgItemText(CLevelTaskPanelDlg::IDC_LEVEL, CString::Formatted(u"%d", whole));
}

// The stop bits go on by reference, so a clamp in ShowSerialSettings also corrects the device's
// edited value.
void CAvoipPanel::ShowPortSerial(int i, CSDevice& device, bool clampStop)
{
    const int port = i + 1;
    ShowSerialSettings(i, device.SpecControl == 1, device.NewRSBaudrate[port], device.NewRSLength[port],
                       device.NewRSParity[port], device.NewRSStop[port], clampStop);
}

void CAvoipPanel::ShowSerialSettings(int i, bool variant2, int baudrate, int length, int parity, int& stop,
                                     bool clampStop)
{
    CRS232TaskPanelDlg& dlg = m_wndRS232[i];
    // A rate that no entry begins with leaves the combo on its earlier selection.
    if (QComboBox* baud = dlg.GetDlgItemAs<QComboBox>(CRS232TaskPanelDlg::IDC_BAUDRATE))
        SelectComboPrefix(baud, CString::Formatted(u"%d", baudrate));
    dlg.ItemSetCurSel(CRS232TaskPanelDlg::IDC_PARITY, parity);
    // Both lists depend on the unit and are refilled on each call; without the reset their entries
    // would pile up.
    dlg.ItemResetContent(CRS232TaskPanelDlg::IDC_DATA_LENGTH);
    dlg.ItemResetContent(CRS232TaskPanelDlg::IDC_STOP_BITS);
    if (variant2) {
        // The "-II" units take 8 data bits and one or two stop bits only.
        dlg.ItemAddString(CRS232TaskPanelDlg::IDC_DATA_LENGTH, u"8 bits");
        dlg.ItemSetCurSel(CRS232TaskPanelDlg::IDC_DATA_LENGTH, 0);
        dlg.ItemAddString(CRS232TaskPanelDlg::IDC_STOP_BITS, u"1");
        dlg.ItemAddString(CRS232TaskPanelDlg::IDC_STOP_BITS, u"2");
        // Only the value 2 selects "2"; anything else shows "1". The stored value is not changed
        // on this path, whatever clampStop says.
        dlg.ItemSetCurSel(CRS232TaskPanelDlg::IDC_STOP_BITS, stop == 2 ? 1 : 0);
        return;
    }
    dlg.ItemAddString(CRS232TaskPanelDlg::IDC_DATA_LENGTH, u"8 bits");
    dlg.ItemAddString(CRS232TaskPanelDlg::IDC_DATA_LENGTH, u"7 bits");
    // 8 - length turns 8 into position 0 and 7 into position 1. Any other length shows "8 bits"
    // without changing the device.
    dlg.ItemSetCurSel(CRS232TaskPanelDlg::IDC_DATA_LENGTH, length == 7 || length == 8 ? 8 - length : 0);
    for (const char16_t* text : {u"1", u"1.5", u"2"})
        dlg.ItemAddString(CRS232TaskPanelDlg::IDC_STOP_BITS, text);
    // Here the stop value is itself the list position: 0 is "1", 1 is "1.5" and 2 is "2". With
    // clampStop a value such as 5 becomes 0, in the caller's variable too.
    if (clampStop && (stop < 0 || stop > 2))
        stop = 0;
    dlg.ItemSetCurSel(CRS232TaskPanelDlg::IDC_STOP_BITS, stop);
}

// Rebuilds the end of a port's group for its edited mode. The optional rows are taken out whatever
// the mode was, then those of the present mode are added, then the closing rows, so repeated calls
// give the same order. The item pointers are kept and added again, so RemoveItem must not destroy
// the items.
void CAvoipPanel::PlacePortTail(int i, CSDevice& device, bool clampStop)
{
    CXTPTaskPanelGroup* group = m_ports[i].group;
    AvoipPortItems& items = m_portItems[i];
    if (!group)
        return;
    const int mode = device.NewPortMode[i + 1];
    if (items.irCombo)
        group->RemoveItem(items.irCombo);
    if (items.rs232Text)
        group->RemoveItem(items.rs232Text);
    if (items.rs232) {
        group->RemoveItem(items.rs232);
        // The dialog must not keep pointing at a row that is out of the group; it is tied again
        // below if the mode shows it.
        m_wndRS232[i].SetGroupItem(nullptr);
    }
    if (mode == 1 && items.irCombo) {
        group->AddItem(items.irCombo);
        // Type 2 is the serial kind; any other value is shown as the sensor.
        SelectComboPrefix(m_ports[i].irMode, device.NewIRType[i + 1] == 2 ? u"Serial IR" : u"IR Sensor");
    }
    if (mode == 3 && items.rs232Text && items.rs232) {
        group->AddItem(items.rs232Text);
        group->AddItem(items.rs232);
        m_wndRS232[i].SetGroupItem(items.rs232);
        ShowPortSerial(i, device, clampStop);
    }
    // The level and "Apply Settings" always close the group.
    for (CXTPTaskPanelGroupItem* item : {items.levelText, items.level, items.spacer, items.apply})
        if (item)
            group->RemoveItem(item);
    // The level dialog is untied while its row moves and tied again once the row is back.
    m_wndLevel[i].SetGroupItem(nullptr);
    for (CXTPTaskPanelGroupItem* item : {items.levelText, items.level, items.spacer, items.apply})
        if (item)
            group->AddItem(item);
    if (items.level)
        m_wndLevel[i].SetGroupItem(items.level);
    // A caller that wants the focus elsewhere has to set it after this call.
    if (QWidget* slider = m_wndLevel[i].GetDlgItem(CLevelTaskPanelDlg::IDC_SLIDER))
        slider->setFocus(Qt::OtherFocusReason);
}
