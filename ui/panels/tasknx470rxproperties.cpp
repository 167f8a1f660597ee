/*
 * Builds the decoder panel's groups once and then, for each unit bound, copies the unit's values
 * into their controls. BindDevice branches early: a bootloader unit gets "NA" texts and hidden
 * groups, any other unit passes through the port, video/audio, wall and display fills. Fills
 * reorder a group by taking items out and adding them again at its end. Port rows are drawn from
 * Nx470ShownPortSetup, and BeforePortChange stores the result of that same function, so shown and
 * stored set-ups agree. m_nFilling keeps that store from running while SetDevice itself writes the
 * controls.
 */
#include "ui/panels/tasknx470rxproperties.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>

#include "platform/qt/qtconvert.h"
#include "ui/avoiptaskpaneldlgs.h"

using platform::qt::CXTPTaskPanelGroup;
using platform::qt::CXTPTaskPanelGroupItem;
using platform::qt::ToQString;

namespace {

// Codes of the IrMode setting. Only the serial code is tested when the group is drawn, so any
// other value shows as "IR Sensor".
constexpr int IR_TYPE_SENSOR = 1;
constexpr int IR_TYPE_SERIAL = 2;
// Line settings given to port 2 when its control mode forces it over to RS-232; parity 0 and stop
// code 0 go with them.
constexpr int RS232_DEFAULT_BAUDRATE = 57600;
constexpr int RS232_DEFAULT_LENGTH = 8;
constexpr int DISPLAY_CODE_PJLINK = 6;
constexpr int MOSAIC_CANVAS_UNITS = 10000;
constexpr int NX5700_FIRMWARE_VIDEO_MUTE = 10301;  // main firmware 1.3.1: the video mute exists

const char16_t* const NotAvailable = u"NA";

using VAS = CNX470VASTaskPanelDlg;
using WALL = CNX470VWallTaskPanelDlg;
using MOSAIC = CNX470VWMosaicTaskPanelDlg;
// The video/audio template's "Aud:" and "USB:" labels.
constexpr int VA_AUDIO_INPUT_LABEL = 1365;
constexpr int VA_USB_INPUT_LABEL = 1369;

using Rows = std::span<const CAvoipPanel::PassRow>;
using P = CAvoipPanel;

// The video/audio rows, attached to their controls in this order.
constexpr Rows VIDEO_AUDIO_ROWS[] = {
    {&P::OUTPUT_ON_ROW, 1},
    {&P::VIDEO_MUTE_ROW, 1},
    {&P::OUTPUT_RESOLUTION_ROW, 1},
    {&P::NX470_LOCAL_SWITCH_ROW, 1},
    {&P::NX470_VIDEO_SOURCE_ROW, 1},
    {&P::NX470_SWITCH_INPUT_ROW, 1},
    P::SHOWN_BOXES,
    P::NX470_DECODER_AUDIO_ROWS,
    P::NX5700_SWITCH_INPUT_ROWS,
    P::DECODER_LEVEL_ROWS,
};
// Those whose control shows the unit's value as it is; hidden ones too, so
// that an apply can never send what an earlier unit showed. Mono, debugging
// and the resolution map the value and are shown by hand.
constexpr Rows REPORTED_VIDEO_AUDIO_ROWS[] = {
    {&P::VIDEO_MUTE_ROW, 1},
    {&P::OUTPUT_ON_ROW, 1},
    P::SHOWN_BOXES,
    {&P::NX470_SWITCH_INPUT_ROW, 1},
    P::NX5700_SWITCH_INPUT_ROWS,
    P::DECODER_LEVEL_ROWS,
    {&P::NX470_DECODER_AUDIO_ROWS[1], 1},  // mute
    {&P::NX470_LOCAL_SWITCH_ROW, 1},
    {&P::NX470_VIDEO_SOURCE_ROW, 1},
};

// The texts keep the table's order, so row n of the combo stands for rotations[n]. Row 1 is "90
// degree" with code 5 in the mosaic table, but "180 degree" with code 1 in the wall table.
QStringList RotationEntries(std::span<const Nx470Rotation> rotations)
{
    QStringList entries;
    for (const Nx470Rotation& r : rotations)
        entries << ToQString(r.text);
    return entries;
}

// The entry of a rotation code; the first ("0 degree") for a code the list lacks.
const char16_t* RotationEntry(std::span<const Nx470Rotation> rotations, int code)
{
    // The two tables number the turns differently, so the caller must pass the one that fits the
    // output: code 3 is "180 degree" for a mosaic, while the wall table has no code 3.
    for (const Nx470Rotation& r : rotations)
        if (r.code == code)
            return r.text;
    // front() needs at least one entry, so a rotation table must never be empty.
    return rotations.front().text;
}

// The rows follow the isVW codes 0, 1 and 2. FillMosaic uses isVW directly as the row, so this
// order must not change.
QStringList OutputTypes()
{
    return {QStringLiteral("Fullscreen"), QStringLiteral("Video Wall"), QStringLiteral("Mosaic")};
}

// The six configurations of a port, without "RS232" where the port has none.
QStringList ConfigurationEntries(bool withRs232)
{
    // Leaving RS232 out moves the later entries up one row, so a row number is not a configuration
    // code. RebuildPortGroup therefore selects by text.
    QStringList entries;
    for (const CAvoipPanel::PortListEntry& e : CAvoipPanel::CONFIGURATION_ENTRIES)
        if (withRs232 || e.value != CAvoipPanel::PORT_RS232)
            entries << ToQString(e.text);
    return entries;
}

// The control modes whose configuration list the user chooses from freely;
// the others impose the port's configuration.
bool ListsEveryConfiguration(int apiMode)
{
    // Every other mode code counts as imposing, but only ports 1 and 2 are then forced; port 3
    // keeps its configuration and the full list. Nx470ShownPortSetup and RebuildPortGroup both ask
    // this function, which keeps the listed entries in step with the set-up to be selected.
    return apiMode == CAvoipPanel::MODE_TESSARO || apiMode == CAvoipPanel::MODE_OPEN_API ||
           apiMode == CAvoipPanel::MODE_EXTENSION;
}

// Empties the combo and lists the entries, none selected.
void FillCombo(QComboBox* combo, const QStringList& entries)
{
    combo->clear();
    combo->addItems(entries);
    // Qt makes the first entry current when items go into an empty combo, so the selection is
    // cleared here and the caller picks the entry.
    combo->setCurrentIndex(-1);
}

// A list of a sub-dialog filled, with the entry at `selected` chosen.
void FillDlgCombo(platform::qt::CDialog& dlg, int id, const QStringList& entries, int selected)
{
    // An id that yields no combo box is passed over without an error.
    if (auto* combo = dlg.GetDlgItemAs<QComboBox>(id)) {
        FillCombo(combo, entries);
        combo->setCurrentIndex(selected);
    }
}

void SelectIndex(QComboBox* combo, int index)
{
    // An index outside the list clears the selection instead of leaving the previous unit's entry:
    // with 3 entries, 3 and -1 both give -1.
    combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
}

}  // namespace

// ---- the display-control list of the decoder panels -------------------------------

void AddDisplayControlEntries(QComboBox* combo, int count)
{
    // A caller with a smaller count gets the leading part of this table, so an entry inserted in
    // the middle shifts the rows after it in the shorter lists as well.
    static const char16_t* const entries[AVOIP_DISPLAY_ENTRIES_NX470] = {
        u"Disabled",            u"IR LG Television",      u"IR Samsung Television",   u"IR Sony Television",
        u"IR Vizio Television", u"IR Epson Projector",    u"IR Panasonic Television", u"IR Sharp Television",
        u"IR Philips Pro",      u"IR Samsung Pro",        u"IR Hitachi Television",   u"IR Hisense Roku TV",
        u"RS LG Television",    u"RS Samsung Television", u"RS Sony Television",      u"RS Epson Projector",
        u"RS Sharp Television", u"RS Philips Pro",        u"RS Samsung Pro",          u"IP PJ Link",
        u"CEC control",
    };
    // The count is cut to the table's size, and zero or less adds nothing. Entries are appended,
    // so the combo should arrive empty.
    for (int i = 0; i < count && i < AVOIP_DISPLAY_ENTRIES_NX470; ++i)
        combo->addItem(ToQString(entries[i]));
    combo->setCurrentIndex(-1);
}

// ---- the set-up a port's control mode imposes ------------------------------------

Nx470PortSetup Nx470ShownPortSetup(const CSDevice& d, int index)
{
    using S = CAvoipPanel::PortSetting;
    // The device's port arrays are addressed by port number, starting at 1, while the panel's own
    // arrays start at 0: index 0 is port 1.
    const int port = index + 1;
    Nx470PortSetup s;
    // All covered settings start from the port's own values; the branches below overwrite only
    // what the mode imposes.
    for (S setting : Nx470PortSetup::SETTINGS)
        s[setting] = static_cast<int>(CAvoipPanel::PortSettingValue(d, port, setting, true));
    const int mode = d.NewAPIMode[port];
    const bool ownList = ListsEveryConfiguration(mode);
    // MMS is tested before the control mode, so it wins on port 1 even in a mode that allows every
    // configuration. Only the configuration is replaced.
    if (port == 1 && d.MMS_Mode == 1) {
        s[S::Configuration] = CAvoipPanel::PORT_TRIGGER_INPUT;
    } else if (!ownList && port == 1) {
        // A port already on IR Input keeps its IR mode, so a chosen "Serial IR" survives. The
        // sensor mode is set only when the port is forced over from another configuration.
        if (s[S::Configuration] != CAvoipPanel::PORT_IR_INPUT) {
            s[S::Configuration] = CAvoipPanel::PORT_IR_INPUT;
            s[S::IrMode] = IR_TYPE_SENSOR;
        }
    } else if (!ownList && port == 2) {
        // The defaults apply only when the configuration really changes: a port 2 already on RS232
        // at 9600 stays at 9600, one coming from another configuration gets 57600, 8 data bits,
        // parity 0 and stop code 0.
        if (s[S::Configuration] != CAvoipPanel::PORT_RS232) {
            s[S::Configuration] = CAvoipPanel::PORT_RS232;
            s[S::Baudrate] = RS232_DEFAULT_BAUDRATE;
            s[S::DataLength] = RS232_DEFAULT_LENGTH;
            s[S::Parity] = 0;
            s[S::StopBits] = 0;
        }
    }
    // The stop list has three entries.
    if (s[S::Configuration] == CAvoipPanel::PORT_RS232 && (s[S::StopBits] < 0 || s[S::StopBits] > 2))
        s[S::StopBits] = 0;
    return s;
}

bool Nx470StoreShownPortSetup(CSDevice& d, int index)
{
    const int port = index + 1;
    // The whole set-up is worked out before the first write, so no setting is derived from a
    // half-stored port.
    const Nx470PortSetup s = Nx470ShownPortSetup(d, index);
    bool changed = false;
    for (CAvoipPanel::PortSetting setting : Nx470PortSetup::SETTINGS) {
        // The row names the device member that holds the edited value. Binding it by reference
        // makes the assignment below write into the device.
        int& edited = (d.*CAvoipPanel::PortRowOf(setting).row.workingAt.ports)[port];
        // Once true, the result stays true, whatever the later settings compare to.
        changed = changed || edited != s[setting];
        edited = s[setting];
    }
    return changed;
}

int Nx470MosaicEdgeToCanvas(int value, int canvasSize)
{
    // On a canvas of 10000 both units are the same, so the value needs no scaling.
    if (canvasSize == MOSAIC_CANVAS_UNITS)
        return value;
    // Adding 0.5 before the cast rounds values from zero up to the nearest unit: 3333 on a canvas
    // of 1920 is 639.936 and gives 640. Working in double keeps the product from overflowing an
    // int.
    return static_cast<int>(static_cast<double>(value) * canvasSize / MOSAIC_CANVAS_UNITS + 0.5);
}

// ---- building --------------------------------------------------------------------

CTaskNX470RXProperties::CTaskNX470RXProperties() : CTaskNX470RXProperties(TaskPanelOwner::NX470RX, true) {}

// No controls are created here. BuildGroups is virtual, and a call from this constructor would not
// reach the override of a derived panel.
CTaskNX470RXProperties::CTaskNX470RXProperties(TaskPanelOwner slot, bool decoder)
    : CAvoipPanel(slot, AVOIP_CONTROL_PORTS, decoder)
{
}

// The same list is shown by ShowNormalState and hidden by ShowBootloaderState, so a group left out
// stays visible in both states. Both loops dereference every entry, so a panel that does not build
// all of these groups has to override this.
std::vector<CXTPTaskPanelGroup*> CTaskNX470RXProperties::GetNormalStateGroups() const
{
    return {m_head.videoFirmware, m_pDisplayGroup, m_net.video, m_ports[0].group, m_ports[1].group,
            m_ports[2].group, m_pVideoAudioGroup, m_pVideoWallGroup, m_pSwitchGroup};
}

const CAvoipPanel::GroupRow CTaskNX470RXProperties::IDENTITY_ROWS[] = {{PanelFields::Name}, {PanelFields::SystemId}};

void CTaskNX470RXProperties::BuildGroups()
{
    // The binding steps use the group and edit pointers kept here without checking them, so all
    // groups must be built before a unit is bound.
    m_head = BuildHeadGroups(u"ZV-NX470RX Information", IDENTITY_ROWS, u"  ");
    BuildDisplayGroup();
    m_net = BuildNetworkGroups();
    for (int i = 0; i < AVOIP_CONTROL_PORTS; ++i)
        BuildPortGroup(i);
    BuildVideoGroups();
    BuildSwitchGroup();
}

void CTaskNX470RXProperties::BuildSwitchGroup()
{
    m_pSwitchGroup = AddGroup(u"Switch Settings", GroupStart::Collapsed);
    AddPushButton(m_pSwitchGroup, IDC_CLEAR_SWITCH, u"Clear Switch Configuration");
    AddSwitchConfiguration(m_pSwitchGroup);
}

void CTaskNX470RXProperties::BuildDisplayGroup()
{
    m_pDisplayGroup = AddGroup(u"Display Control Settings", GroupStart::Expanded);
    m_pDisplayGroup->AddTextItem(u"Display and Type of control:");
    m_pDisplayControl = AddCombo(m_pDisplayGroup, IDC_DISPLAY_CONTROL, {});
    AddDisplayControlEntries(m_pDisplayControl, AVOIP_DISPLAY_ENTRIES_NX470);
    // No entry begins with this text: nothing is selected until a unit is shown.
    SelectComboPrefix(m_pDisplayControl, u"LG Television (IR)");
    m_pPjLinkEdit = AddColorEdit(m_pDisplayGroup, u"PJLink IP Address:", IDC_PJLINK_IP, false);
    // Locked until FillDisplayControl meets the PJLink display code, the one case in which it
    // opens the field.
    m_pPjLinkEdit->SetReadOnly(TRUE);
}

void CTaskNX470RXProperties::BuildVideoGroups()
{
    m_pVideoAudioGroup = AddGroup(u"Video/Audio Settings", GroupStart::Collapsed);
    // The sub-dialog is created before anything else touches it: the label texts, list entries and
    // pass rows below all go to its controls.
    m_wndVideoAudio.Create(VAS::IDD_DECODER, &m_wndTaskPanel);
    m_wndVideoAudio.m_nIndex = 0;
    m_wndVideoAudio.SetOwner(GetOwnerSlot(), this);
    m_wndVideoAudio.AddToGroup(m_pVideoAudioGroup);
    // This panel uses the template's audio source combo as the debugging switch; FillVideoAudio
    // sets it from the unit's Debug value.
    m_wndVideoAudio.SetDlgItemText(VAS::IDC_LABEL_AUDIO_SOURCE, u"Debugging:");
    m_wndVideoAudio.SetDlgItemText(VAS::IDC_LABEL_SWITCH_INPUT_ID, u"Switch. Input ID:");
    // Hidden until a unit is bound, since whether it applies depends on the unit's firmware and
    // variant.
    m_wndVideoAudio.ShowDlgItem(VAS::IDC_VIDEO_MUTE, FALSE);
    FillDlgCombo(m_wndVideoAudio, VAS::IDC_AUDIO_SOURCE, {QStringLiteral("OFF"), QStringLiteral("ON")}, 0);
    // Resolution code 2 has no row here; FillVideoAudio writes its text into the edit field
    // instead.
    FillDlgCombo(m_wndVideoAudio, VAS::IDC_OUT_RESOLUTION, {QStringLiteral("bypass"), QStringLiteral("1080P")}, 0);
    FillDlgCombo(m_wndVideoAudio, VAS::IDC_VIDEO_SOURCE, {QStringLiteral("IP"), QStringLiteral("Local")}, 0);
    FillDlgCombo(m_wndVideoAudio, VAS::IDC_LOCAL_SWITCH,
                 {QStringLiteral("Push Button"), QStringLiteral("GUI Button")}, 0);
    for (Rows rows : VIDEO_AUDIO_ROWS)
        AttachPassRows(rows);
    AddSpacer(m_pVideoAudioGroup);
    AddPushButton(m_pVideoAudioGroup, IDC_APPLY_VIDEO_AUDIO, u"Apply Video/Audio");

    m_pVideoWallGroup = AddGroup(u"Video Wall/Mosaic Settings", GroupStart::Collapsed);
    m_wndVideoWall.Create(WALL::IDD, &m_wndTaskPanel);
    m_wndVideoWall.m_nIndex = 0;
    m_wndVideoWall.SetOwner(GetOwnerSlot(), this);
    // The item is kept because the wall and the mosaic share this group: each fill takes one item
    // out and puts the other in.
    m_pWallItem = m_wndVideoWall.AddToGroup(m_pVideoWallGroup);
    FillDlgCombo(m_wndVideoWall, WALL::IDC_ROTATION, RotationEntries(NX470_WALL_ROTATIONS), 0);
    FillDlgCombo(m_wndVideoWall, WALL::IDC_OUTPUT_TYPE, OutputTypes(), 0);
    AttachWallRows();
    m_wndMosaic.Create(MOSAIC::IDD, &m_wndTaskPanel);
    m_wndMosaic.m_nIndex = 0;
    m_wndMosaic.SetOwner(GetOwnerSlot(), this);
    m_pMosaicItem = m_wndMosaic.AddToGroup(m_pVideoWallGroup);
    FillDlgCombo(m_wndMosaic, MOSAIC::IDC_ROTATION, RotationEntries(NX470_MOSAIC_ROTATIONS), 0);
    FillDlgCombo(m_wndMosaic, MOSAIC::IDC_OUTPUT_TYPE, OutputTypes(), 0);
    // Row n stands for layout type n + 1: "Custom" is type 1, "Frame" type 2 and "Zipper 4-Ver",
    // in row 8, type 9. FillMosaic relies on this when it subtracts one.
    FillDlgCombo(m_wndMosaic, MOSAIC::IDC_MOSAIC,
                 {QStringLiteral("Custom"), QStringLiteral("Frame"), QStringLiteral("Pinwheel"),
                  QStringLiteral("Pinwheel T2C"), QStringLiteral("Bricks 2x2"), QStringLiteral("Bricks 2x3"),
                  QStringLiteral("Bricks 3x3"), QStringLiteral("Zipper 4-Hor"), QStringLiteral("Zipper 4-Ver")},
                 0);
    // Spacer and button are kept so that FillVideoWall can move them below whichever sub-dialog it
    // has just added.
    m_pWallSpacer = AddSpacer(m_pVideoWallGroup, u"  ");
    AddPushButton(m_pVideoWallGroup, IDC_APPLY_VIDEO_WALL, u"Apply Video Wall", &m_pWallApply);
}

// ---- binding ---------------------------------------------------------------------

void CTaskNX470RXProperties::SetDevice(CSDevice* device)
{
    // Filling a combo can raise the same change signals as a user's choice; BeforePortChange
    // ignores them while this is above zero. It is a counter, so a nested call does not end the
    // guard too early.
    ++m_nFilling;
    CAvoipPanel::SetDevice(device);
    --m_nFilling;
}

void CTaskNX470RXProperties::ShowModelCaption(const CSDevice& device, bool nx5700, const char16_t* kind)
{
    CString caption = nx5700 ? u"ZV-NX5700" : u"ZV-NX470";
    caption += kind;
    // The variant mark goes after the kind: an NX5700 with kind "DEC" and SpecControl 1 reads
    // "ZV-NX5700DEC-II Information".
    if (device.SpecControl == 1)
        caption += u"-II";
    m_head.info->SetCaption(caption + u" Information");
}

void CTaskNX470RXProperties::ShowNormalState(CSDevice& device)
{
    // The unit shown before may have been in its bootloader, which hid these groups and locked the
    // system ID, so both are set back for every normal unit.
    for (CXTPTaskPanelGroup* group : GetNormalStateGroups())
        group->setVisible(true);
    BindNormalLocks(device);
    if (CColorEdit* id = GetFieldEdit(PanelFields::SystemId.id))
        id->SetReadOnly(FALSE);
    ShowComparedValues(device);
    for (int i = 0; i < AVOIP_CONTROL_PORTS; ++i)
        RebuildPortGroup(device, i);
}

void CTaskNX470RXProperties::BindDevice(CSDevice& device)
{
    ShowModelCaption(device, device.DeviceType == AVOIP_NX470_RX2_TYPE, u"DEC");
    BindServiceState(device);
    if (IsBootloaderMode()) {
        ShowBootloaderState(device);
        CheckModified();
        // The normal fills are skipped, as is OnBindDevice. CheckModified ends both paths, after
        // the controls have taken the new unit's values.
        return;
    }
    ShowNormalState(device);
    FillVideoAudio(device);
    FillVideoWall(device);
    FillDisplayControl(device);
    ShowFirmwareTexts(device);
    OnBindDevice(device);
    CheckModified();
}

// The unit answers from its bootloader: its identity as it stands, "NA" where
// the bootloader cannot tell, and only the groups that work in this state.
void CTaskNX470RXProperties::ShowBootloaderState(CSDevice& device)
{
    BindBootloaderLocks(device, false);
    // The system ID field is locked in this state, so an edited ID is dropped rather than left
    // pending where the user cannot change it.
    device.NewSystemID = device.SystemID;
    ShowFirmwareTexts(device);
    for (int id : {PanelFields::SystemId.id, PanelFields::Mac.id, PanelFields::Ip.id, PanelFields::Mask.id,
                   PanelFields::Gateway.id, PanelFields::Port.id}) {
        CColorEdit* edit = GetFieldEdit(id);
        if (!edit)
            continue;
        edit->SetReadOnly(TRUE);
        ShowFieldValue(id);
        ColorEdit(edit, true);
    }
    // This has to follow the loop, in which ShowFieldValue writes the unit's ID into the same
    // edit.
    SetEditText(GetFieldEdit(PanelFields::SystemId.id), NotAvailable);
    // These three replace what ShowFirmwareTexts wrote above, so they must come after it. The boot
    // version is not among them and keeps its text.
    for (QLineEdit* edit : {m_head.mainVersion, m_head.videoVersion, m_head.releaseDate})
        edit->setText(QString::fromUtf16(NotAvailable));
    for (CXTPTaskPanelGroup* group : GetNormalStateGroups())
        group->setVisible(false);
}

// The group holds: "Control Mode:", the mode's own fields, "Configuration:",
// the IR mode (IR Input only), the RS-232 settings (RS232 only), the level,
// the spacer and "Apply Settings". Rows go to the end of the group when they
// are added again, so each block is taken out and put back in that order.
void CTaskNX470RXProperties::RebuildPortGroup(const CSDevice& d, int i)
{
    using S = Nx470PortSetup::Setting;
    AvoipPortControls& c = m_ports[i];
    AvoipPortItems& items = m_portItems[i];
    CXTPTaskPanelGroup* g = c.group;
    const int port = i + 1;
    const bool mms = port == 1 && d.MMS_Mode == 1;
    const int mode = d.NewAPIMode[port];
    // Everything below draws from this set-up and not from the raw configuration, so a port whose
    // mode forces RS232 shows the RS232 rows even while the device still holds another
    // configuration.
    const Nx470PortSetup setup = Nx470ShownPortSetup(d, i);

    QStringList modes;
    // The mode list depends on port and variant: port 3 has no "NX470 Control", a "-II" unit no
    // "Control Extension", and only port 1 offers "MMS Control". Rows therefore differ between
    // ports, and the selection goes by text.
    if (port != 3)
        modes << QStringLiteral("NX470 Control");
    modes << QStringLiteral("Tessaro Control") << QStringLiteral("Trilink Open API");
    if (d.SpecControl != 1)
        modes << QStringLiteral("Control Extension");
    if (port == 1)
        modes << QStringLiteral("MMS Control");
    FillCombo(c.controlMode, modes);
    SelectComboPrefix(c.controlMode, ControlModeText(d, port));

    // The mode shown last is not remembered, so the fields of all modes are taken out before those
    // of the present mode go in.
    for (CXTPTaskPanelGroupItem* item :
         {items.tcpText, items.tcpEdit, items.rxText, items.rxEdit, items.txText, items.txEdit})
        g->RemoveItem(item);
    QStringList configs;
    // The branches follow the same precedence as Nx470ShownPortSetup, MMS first. A change to one
    // needs the same change in the other, or the imposed configuration would have no entry to
    // select.
    if (mms) {
        configs << QStringLiteral("Trigger Input");
    } else if (ListsEveryConfiguration(mode)) {
        configs = ConfigurationEntries(port != 1);
        if (mode == CAvoipPanel::MODE_OPEN_API) {
            g->AddItem(items.tcpText);
            g->AddItem(items.tcpEdit);
        } else if (mode == CAvoipPanel::MODE_EXTENSION) {
            for (CXTPTaskPanelGroupItem* item : {items.rxText, items.rxEdit, items.txText, items.txEdit})
                g->AddItem(item);
        }
    } else if (port == 1) {
        configs << QStringLiteral("IR Input");
    } else if (port == 2) {
        configs << QStringLiteral("RS232");
    } else {
        // Reached by port 3 only, in a mode that imposes a configuration on the other two ports.
        configs = ConfigurationEntries(true);
    }
    FillCombo(c.configuration, configs);
    // The TCP port and group IDs are kept up to date whether or not the mode lists them.
    ShowPortNumbers(i, d, true);

    // Taken out and added again so that the configuration lands below the mode fields just added.
    g->RemoveItem(items.configText);
    g->RemoveItem(items.configCombo);
    g->AddItem(items.configText);
    g->AddItem(items.configCombo);
    SelectComboPrefix(c.configuration, ConfigurationText(setup[S::Configuration]));

    ShowPortLevel(i, d);

    g->RemoveItem(items.rs232Text);
    g->RemoveItem(items.rs232);
    // The sub-dialog lets go of its item while that is out of the group, and gets it back below
    // only when the port is on RS232.
    m_wndRS232[i].SetGroupItem(nullptr);
    g->RemoveItem(items.irCombo);
    if (setup[S::Configuration] == CAvoipPanel::PORT_IR_INPUT) {
        g->AddItem(items.irCombo);
        SelectComboPrefix(c.irMode, setup[S::IrMode] == IR_TYPE_SERIAL ? u"Serial IR" : u"IR Sensor");
    }
    if (setup[S::Configuration] == CAvoipPanel::PORT_RS232) {
        g->AddItem(items.rs232Text);
        g->AddItem(items.rs232);
        m_wndRS232[i].SetGroupItem(items.rs232);
        // The stop code of the set-up is in the list already.
        int stop = setup[S::StopBits];
        ShowSerialSettings(i, d.SpecControl == 1, setup[S::Baudrate], setup[S::DataLength], setup[S::Parity], stop,
                           false);
    }

    // Level, spacer and button are moved last on every rebuild, which keeps them below the
    // optional IR and RS232 rows.
    for (CXTPTaskPanelGroupItem* item : {items.levelText, items.level, items.spacer, items.apply})
        g->RemoveItem(item);
    m_wndLevel[i].SetGroupItem(nullptr);
    for (CXTPTaskPanelGroupItem* item : {items.levelText, items.level, items.spacer, items.apply})
        g->AddItem(item);
    m_wndLevel[i].SetGroupItem(items.level);
    // The level takes the keyboard focus while the user works in the panel;
    // showing a newly selected unit leaves the focus where the user put it.
    QWidget* slider = m_wndLevel[i].GetDlgItem(CLevelTaskPanelDlg::IDC_SLIDER);
    QWidget* focus = QApplication::focusWidget();
    // The focus moves only if it is already inside this panel. A null focus widget, when no widget
    // of the application has the focus, leaves everything as it is.
    if (slider && slider->isVisible() && focus && m_wndTaskPanel.isAncestorOf(focus))
        slider->setFocus(Qt::OtherFocusReason);
}

void CTaskNX470RXProperties::FillDisplayControl(const CSDevice& d)
{
    const int code = d.OwnIo.CtrlDisp;
    SelectIndex(m_pDisplayControl, DisplayControlIndex(code));
    const bool pjLink = code == DISPLAY_CODE_PJLINK;
    m_pPjLinkEdit->SetReadOnly(pjLink ? FALSE : TRUE);
    // Showing the address is not the user typing it: nothing is stored or mirrored.
    const QSignalBlocker quiet(m_pPjLinkEdit);
    // For the other display codes the text is emptied, so the address of an earlier unit does not
    // stay visible.
    m_pPjLinkEdit->setText(pjLink ? ToQString(d.OwnIo.DispIP) : QString());
}

void CTaskNX470RXProperties::FillVideoAudio(const CSDevice& d)
{
    platform::qt::CDialog& va = m_wndVideoAudio;
    const IODeviceInfo& own = d.OwnIo;
    const bool variant2 = d.SpecControl == 1;
    for (int id :
         {VAS::IDC_LABEL_VIDEO_SOURCE, VAS::IDC_VIDEO_SOURCE, VAS::IDC_LABEL_LOCAL_SWITCH, VAS::IDC_LOCAL_SWITCH})
        va.ShowDlgItem(id, variant2 ? FALSE : TRUE);
    // An ordinary unit at 10300 hides the box and one at 10301 shows it; a "-II" unit shows it
    // whatever its firmware number.
    va.ShowDlgItem(VAS::IDC_VIDEO_MUTE, d.MainVersionNumber >= NX5700_FIRMWARE_VIDEO_MUTE || variant2 ? TRUE : FALSE);
    va.EnableDlgItem(VAS::IDC_HPD, FALSE);
    const bool nx5700 = d.DeviceType == AVOIP_NX470_RX2_TYPE;
    va.SetDlgItemText(VAS::IDC_LABEL_SWITCH_INPUT_ID, nx5700 ? u"Switch.Input V :" : u"Switch.Input ID:");
    // The single switch input and the separate video, audio and USB inputs exclude each other, and
    // each binding sets both sides because the previous unit may have been the other model.
    va.ShowDlgItem(VAS::IDC_SWITCH_INPUT_ID, nx5700 ? FALSE : TRUE);
    for (int id : {VAS::IDC_SWITCH_VIDEO_ID, VA_AUDIO_INPUT_LABEL, VAS::IDC_SWITCH_AUDIO_ID, VA_USB_INPUT_LABEL,
                   VAS::IDC_SWITCH_USB_ID})
        va.ShowDlgItem(id, nx5700 ? TRUE : FALSE);
    for (Rows rows : REPORTED_VIDEO_AUDIO_ROWS)
        ShowReportedPassRows(rows);
    // Any nonzero Debug value counts as "ON", while mono below is checked for the value 1 only.
    va.ItemSetCurSel(VAS::IDC_AUDIO_SOURCE, own.Debug != 0 ? 1 : 0);
    va.CheckDlgButton(VAS::IDC_AUDIO_MONO, own.Mono == 1 ? BST_CHECKED : BST_UNCHECKED);
    if (auto* resolution = va.GetDlgItemAs<QComboBox>(VAS::IDC_OUT_RESOLUTION)) {
        // 1 is "1080P"; 2 has no entry and shows as the text of the edit field alone.
        const int shown = own.VW_Resolution;
        // Code 1 selects row 1 and code 2 no row; 0 and every other code fall back to "bypass" in
        // row 0.
        resolution->setCurrentIndex(shown == 1 ? 1 : shown == 2 ? -1 : 0);
        // Set after the index, since changing the index rewrites the edit text. Qt takes the text
        // only if the combo is editable.
        if (shown == 2)
            resolution->setEditText(QStringLiteral("720P"));
    }
}

bool CTaskNX470RXProperties::UsesMosaic(const CSDevice& d)
{
    const IODeviceInfo& own = d.OwnIo;
    // With type code 40, isVW 2 is a mosaic whatever the layout, and isVW 1 is one when a layout
    // type is set. isVW 1 with MosaicType 0 is a plain wall, and isVW 0 is never a mosaic.
    return d.DeviceType == AVOIP_NX470_RX2_TYPE && (own.isVW == 2 || (own.MosaicType > 0 && own.isVW > 0));
}

void CTaskNX470RXProperties::FillVideoWall(CSDevice& d)
{
    if (UsesMosaic(d))
        FillMosaic(d);
    else
        FillWall(d);
    // The fill above added its sub-dialog at the end of the group, behind spacer and button, so
    // these two are moved to the end again.
    m_pVideoWallGroup->RemoveItem(m_pWallSpacer);
    m_pVideoWallGroup->RemoveItem(m_pWallApply);
    m_pVideoWallGroup->AddItem(m_pWallSpacer);
    m_pVideoWallGroup->AddItem(m_pWallApply);
}

void CTaskNX470RXProperties::FillMosaic(const CSDevice& d)
{
    const IODeviceInfo& own = d.OwnIo;
    // The wall's item leaves the group and its dialog lets go of it before the mosaic's goes in;
    // FillWall does the reverse, so only one of the two is in the group after a fill.
    m_pVideoWallGroup->RemoveItem(m_pWallItem);
    m_wndVideoWall.SetGroupItem(nullptr);
    m_pVideoWallGroup->AddItem(m_pMosaicItem);
    m_wndMosaic.SetGroupItem(m_pMosaicItem);
    // The wall's fill hid it: shown again whenever the output is a mosaic.
    m_wndMosaic.show();
    m_wndVideoWall.hide();

    CNX470VWMosaicTaskPanelDlg& m = m_wndMosaic;
    m.m_nTotal = own.VW_MainVer;
    m.m_nPosition = own.VW_MainPos;
    m.m_nMosaicId = own.VW_ID;
    // Left and right scale with the canvas width, top and bottom with its height: 2500 and 7500 on
    // a width of 1920 become 480 and 1440.
    m.m_nLeft = Nx470MosaicEdgeToCanvas(own.VW_MoveLeft, own.VW_ScreenWidth);
    m.m_nRight = Nx470MosaicEdgeToCanvas(own.VW_MoveRight, own.VW_ScreenWidth);
    m.m_nTop = Nx470MosaicEdgeToCanvas(own.VW_MoveUp, own.VW_ScreenHeight);
    m.m_nBottom = Nx470MosaicEdgeToCanvas(own.VW_MoveDown, own.VW_ScreenHeight);
    m.m_nScreenWidth = own.VW_ScreenWidth;
    m.m_nScreenHeight = own.VW_ScreenHeight;

    // Output type and rotation are looked up in the mosaic dialog by the wall's ids, which rests
    // on both templates using the same ids for these two combos.
    if (auto* type = m.GetDlgItemAs<QComboBox>(WALL::IDC_OUTPUT_TYPE))
        SelectIndex(type, own.isVW == 1 || own.isVW == 2 ? own.isVW : 0);
    if (auto* rotation = m.GetDlgItemAs<QComboBox>(WALL::IDC_ROTATION)) {
        FillCombo(rotation, RotationEntries(NX470_MOSAIC_ROTATIONS));
        SelectComboPrefix(rotation, RotationEntry(NX470_MOSAIC_ROTATIONS, own.VW_Rotate));
    }
    // A fixed layout sets the number of windows and their turn itself. Type 0
    // shows as "Custom", the type the unit takes for it.
    const bool fixedLayout = own.MosaicType >= 2 && own.MosaicType <= 9;
    // Type 4 selects row 3, "Pinwheel T2C", and locks total and rotation; types 0 and 1 and
    // anything above 9 select "Custom" and leave both open.
    m.ItemSetCurSel(MOSAIC::IDC_MOSAIC, fixedLayout ? own.MosaicType - 1 : 0);
    m.EnableDlgItem(MOSAIC::IDC_TOTAL, fixedLayout ? FALSE : TRUE);
    m.EnableDlgItem(WALL::IDC_ROTATION, fixedLayout ? FALSE : TRUE);

    // Showing the numbers calls nothing on the panel, so it sends nothing.
    m.WriteEdits();
    // A panel standing at its top is not moved. Once scrolled, the group is opened first, because
    // a sub-dialog inside a collapsed group could not be brought into view.
    if (m_wndTaskPanel.verticalScrollBar()->value() > 0) {
        if (!m_pVideoWallGroup->IsExpanded())
            m_pVideoWallGroup->SetExpanded(TRUE);
        m_wndTaskPanel.ensureWidgetVisible(&m_wndMosaic);
    }
}

void CTaskNX470RXProperties::FillWall(const CSDevice& d)
{
    const IODeviceInfo& own = d.OwnIo;
    m_pVideoWallGroup->RemoveItem(m_pMosaicItem);
    m_wndMosaic.SetGroupItem(nullptr);
    m_pVideoWallGroup->AddItem(m_pWallItem);
    m_wndVideoWall.SetGroupItem(m_pWallItem);
    m_wndVideoWall.show();
    m_wndMosaic.hide();

    platform::qt::CDialog& w = m_wndVideoWall;
    if (auto* type = w.GetDlgItemAs<QComboBox>(WALL::IDC_OUTPUT_TYPE)) {
        // The list is rebuilt for each unit because only type code 40 offers "Mosaic"; a unit of
        // the other model must not keep that entry.
        QStringList types{QStringLiteral("Fullscreen"), QStringLiteral("Video Wall")};
        if (d.DeviceType == AVOIP_NX470_RX2_TYPE)
            types << QStringLiteral("Mosaic");
        FillCombo(type, types);
        SelectComboPrefix(type, own.isVW == 1 ? u"Video Wall" : own.isVW == 2 ? u"Mosaic" : u"Fullscreen");
    }
    if (auto* rotation = w.GetDlgItemAs<QComboBox>(WALL::IDC_ROTATION)) {
        FillCombo(rotation, RotationEntries(NX470_WALL_ROTATIONS));
        // The wall table knows codes 0 to 2 only, so a mosaic code such as 5 shows as "0 degree".
        SelectComboPrefix(rotation, RotationEntry(NX470_WALL_ROTATIONS, own.VW_Rotate));
    }
    ShowWallRows(d);
}

// ---- control ports ---------------------------------------------------------------

void CTaskNX470RXProperties::BeforePortChange()
{
    CSDevice* d = GetDevice();
    // During a fill the controls may still be changing over from the previous unit, and in
    // bootloader state the port groups are hidden, so in neither case do they show a set-up to
    // store.
    if (!d || m_nFilling > 0 || IsBootloaderMode())
        return;
    // The hook is not told which port is concerned, so the shown set-up of every port is stored.
    for (int i = 0; i < AVOIP_CONTROL_PORTS; ++i)
        Nx470StoreShownPortSetup(*d, i);
}

