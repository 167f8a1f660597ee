// The rules the video/audio, video-wall and switch-configuration passes of
// the AV-over-IP panels share: number edits clamped to their range and shown
// as clamped, "changed only" steps, the bootloader gate, the controller
// reset, and the clearing of the switch configuration the unit holds.
#include <algorithm>
#include <climits>
#include <iterator>

#include "comm/mc_controller.h"
#include "common/addresshelpers.h"
#include "device/csdevice.h"
#include "device/neighbours/devicesessionroles.h"
#include "device/neighbours/deviceui.h"
#include "dialogs/confirmprompts.h"
#include "platform/qt/cdialog.h"
#include "ui/avoiptaskpaneldlgs.h"
#include "ui/panels/avoipframe.h"

using platform::qt::CDialog;

namespace {

using VAS = CNX470VASTaskPanelDlg;
using WALL = CNX470VWallTaskPanelDlg;
using P = CAvoipPanel;

// The reset and the gate are separate rules, and both steps that apply them reset first, so an
// edit the gate refuses still clears the controller's current operation.
constexpr unsigned RESET_GATE = P::PASS_CONTROLLER_RESET | P::PASS_GATE;
constexpr unsigned RESET_REFRESH = P::PASS_CONTROLLER_RESET | P::PASS_GUI_REFRESH;
constexpr unsigned LEVEL = RESET_GATE | P::PASS_GUI_REFRESH;
// The encoder's audio commands go through the guarded route, which these
// units take in any link state: mono and mute even from the bootloader.
constexpr unsigned ENCODER_SWITCH = P::PASS_IF_ONLINE | P::PASS_GUI_REFRESH;
// None of the three encoder sets includes the controller reset. This one also leaves out the GUI
// refresh, which the level set below adds.
constexpr unsigned ENCODER_SOURCE = P::PASS_IF_ONLINE | P::PASS_GATE;
constexpr unsigned ENCODER_LEVEL = P::PASS_IF_ONLINE | P::PASS_GATE | P::PASS_GUI_REFRESH;

// A number edit (minimum..maximum), a check box (`off` for 0) or a list
// (item i is first + i) of the video/audio sub-dialog, kept in OwnIo.
constexpr P::PassRow Pass(int id, const char16_t* caption, PanelFieldKind kind, int IODeviceInfo::*io,
                          const char16_t* command, const char16_t* off, int minimum, int maximum, unsigned rules)
{
    // The row reads its reported value from OwnIo and keeps the edited one in a second copy, so a
    // pending change can be told from what the unit last reported. The rules travel twice:
    // PASS_IF_ONLINE is also copied into the sender, because the commit works from the row alone.
    return {{.id = id, .caption = caption, .kind = kind, .maxNumber = maximum, .reportedAt = OwnIoNumber(io),
             .workingAt = EditedOwnIoNumber(io), .minNumber = minimum,
             .sender = {.how = RowSend::Command, .command = command, .offCommand = off, .systemId = true,
                        .ifOnline = (rules & P::PASS_IF_ONLINE) != 0}},
            rules};
}
constexpr P::PassRow Box(int id, const char16_t* caption, int IODeviceInfo::*io, const char16_t* on,
                         const char16_t* off, unsigned rules)
{
    // The range 0..1 goes with the two commands: `on` is the text for 1 and `off` the text for 0.
    return Pass(id, caption, PanelFieldKind::Flag, io, on, off, 0, 1, rules);
}
constexpr P::PassRow List(int id, const char16_t* caption, int IODeviceInfo::*io, const char16_t* command,
                          int first, unsigned rules, const char16_t* off = nullptr)
{
    // `first` becomes the row's minimum, which is also what the show pass subtracts to find the
    // list item. INT_MAX leaves the top open, since the list's own items bound the choice.
    return Pass(id, caption, PanelFieldKind::Choice, io, command, off, first, INT_MAX, rules);
}
constexpr P::PassRow Number(int id, const char16_t* caption, int IODeviceInfo::*io, const char16_t* command,
                            int minimum, int maximum, unsigned rules)
{
    return Pass(id, caption, PanelFieldKind::Bounded, io, command, nullptr, minimum, maximum, rules);
}

}  // namespace

const P::PassRow P::OUTPUT_ON_ROW =
    Box(VAS::IDC_OUTPUT_ON, u"Output On", &IODeviceInfo::Enable, u"SPO%02dON\r\n", u"SPO%02dOFF\r\n", LEVEL);
const P::PassRow P::OUTPUT_RESOLUTION_ROW = List(VAS::IDC_OUT_RESOLUTION, u"Out.Resolution:",
                                                 &IODeviceInfo::VW_Resolution, u"SPO%04dVFC%01d\r\n", 0, P::PASS_GATE);
const P::PassRow P::NX370_SWITCH_INPUT_ROW = Number(VAS::IDC_SWITCH_INPUT_ID, u"Switch Input ID:",
                                                    &IODeviceInfo::Input, u"SPO%04dSI%04d\r\n", 1, INT_MAX, RESET_GATE);
// The third row drives the audio source control, but here its value is the Debug field: 0 sends
// the OFF text and other values the ON text.
const P::PassRow P::NX470_DECODER_AUDIO_ROWS[3] = {
    Box(VAS::IDC_AUDIO_MONO, u"Mono", &IODeviceInfo::Mono, u"SPD%02dAF1\r\n", u"SPD%02dAF2\r\n", RESET_REFRESH),
    Box(VAS::IDC_AUDIO_MUTE, u"Mute", &IODeviceInfo::Mute, u"SPD%02dAE\r\n", u"SPD%02dAD\r\n", RESET_REFRESH),
    List(VAS::IDC_AUDIO_SOURCE, u"Debugging:", &IODeviceInfo::Debug, u"SPO%04dDBG ON\r\n", 0, RESET_GATE,
         u"SPO%04dDBG OFF\r\n"),
};
// These boxes have no command. PASS_SHOWN_ONLY makes the apply pass put the reported state back
// whatever the user clicked, so a click never leaves the panel.
const P::PassRow P::SHOWN_BOXES[2] = {
    {{.id = VAS::IDC_HPD, .caption = u"HPD", .kind = PanelFieldKind::Flag, .maxNumber = 1,
      .reportedAt = OwnIoNumber(&IODeviceInfo::HPD), .workingAt = EditedOwnIoNumber(&IODeviceInfo::HPD),
      .sender = {.how = RowSend::Kept}},
     P::PASS_SHOWN_ONLY},
    {{.id = VAS::IDC_HDCP, .caption = u"HDCP", .kind = PanelFieldKind::Flag, .maxNumber = 1,
      .reportedAt = OwnIoNumber(&IODeviceInfo::HDCP), .workingAt = EditedOwnIoNumber(&IODeviceInfo::HDCP),
      .sender = {.how = RowSend::Kept}},
     P::PASS_SHOWN_ONLY},
};
// A box the model hides sends the state the device holds.
const P::PassRow P::VIDEO_MUTE_ROW = {
    {.id = VAS::IDC_VIDEO_MUTE, .caption = u"Video Mute", .kind = PanelFieldKind::Flag, .maxNumber = 1,
     .reportedAt = {.switchPorts = &CSDevice::Sw_OutMute}, .workingAt = {.switchPorts = &CSDevice::NewSw_OutMute},
     .sender = {.how = RowSend::Command, .command = u"SPO%04dVME\r\n", .offCommand = u"SPO%04dVMD\r\n",
                .systemId = true}},
    P::PASS_CONTROLLER_RESET | P::PASS_ALWAYS};
// These rows are skipped unless the host has a main frame. They carry no gate, so link state 1
// does not stop them in the pass.
constexpr unsigned LOCAL_SWITCHING = P::PASS_CONTROLLER_RESET | P::PASS_MAIN_FRAME;
const P::PassRow P::NX470_LOCAL_SWITCH_ROW =
    List(VAS::IDC_LOCAL_SWITCH, u"Local Switch.:", &IODeviceInfo::AutoVSwitch, u"SPO%02dASW%d\r\n", 0, LOCAL_SWITCHING);
const P::PassRow P::NX470_VIDEO_SOURCE_ROW = [] {
    // 0 "IP" goes out as 1, 1 "Local" as 2.
    P::PassRow r =
        List(VAS::IDC_VIDEO_SOURCE, u"Video Source:", &IODeviceInfo::Local_In, u"SPD%04dVS%d\r\n", 0, LOCAL_SWITCHING);
    // The offset touches the sent number alone. The stored value and the list item stay 0-based,
    // so the row's minimum must remain 0.
    r.row.sender.sentOffset = 1;
    return r;
}();
// PASS_ALWAYS sends the input on each pass even when unchanged. With the control hidden, the pass
// goes back to the input the device reported and sends that.
const P::PassRow P::NX470_SWITCH_INPUT_ROW = Number(VAS::IDC_SWITCH_INPUT_ID, u"Switch. Input ID:",
                                                    &IODeviceInfo::Input, u"SPO%04dSI%04d\r\n", 1, INT_MAX,
                                                    RESET_GATE | P::PASS_ALWAYS);
const P::PassRow P::NX5700_SWITCH_INPUT_ROWS[3] = {
    Number(VAS::IDC_SWITCH_VIDEO_ID, u"Switch.Input V :", &IODeviceInfo::Input, u"SPO%04dSB%04d\r\n", 1, INT_MAX,
           RESET_GATE | P::PASS_ALWAYS),
    Number(VAS::IDC_SWITCH_AUDIO_ID, u"Aud:", &IODeviceInfo::AudInput, u"SPO%04dSA%04d\r\n", 1, INT_MAX,
           RESET_GATE | P::PASS_ALWAYS),
    Number(VAS::IDC_SWITCH_USB_ID, u"USB:", &IODeviceInfo::USBInput, u"SPO%04dSU%04d\r\n", 1, INT_MAX,
           RESET_GATE | P::PASS_ALWAYS),
};
const P::PassRow P::DECODER_LEVEL_ROWS[6] = {
    Number(VAS::IDC_VOLUME, u"Volume:", &IODeviceInfo::Volume, u"SPD%04dAV%02d\r\n", 0, 99, LEVEL),
    Number(VAS::IDC_BALANCE, u"Balance:", &IODeviceInfo::Balance, u"SPD%04dAB%02d\r\n", 0, 40, LEVEL),
    Number(VAS::IDC_BASS, u"Bass:", &IODeviceInfo::Bass, u"SPD%04dAL%02d\r\n", 0, 24, LEVEL),
    Number(VAS::IDC_MIDDLE, u"Middle:", &IODeviceInfo::Middle, u"SPD%04dAM%02d\r\n", 0, 24, LEVEL),
    Number(VAS::IDC_TREBLE, u"Treble:", &IODeviceInfo::Treble, u"SPD%04dAH%02d\r\n", 0, 24, LEVEL),
    Number(VAS::IDC_DELAY, u"Delay:", &IODeviceInfo::LipSync, u"SPD%04dAD%02d\r\n", 0, 99, LEVEL),
};
const P::PassRow P::ENCODER_AUDIO_ROWS[9] = {
    Box(VAS::IDC_AUDIO_MONO, u"Mono", &IODeviceInfo::Mono, u"SPE%02dAF1\r\n", u"SPE%02dAF2\r\n", ENCODER_SWITCH),
    Box(VAS::IDC_AUDIO_MUTE, u"Mute", &IODeviceInfo::Mute, u"SPE%02dAE\r\n", u"SPE%02dAD\r\n", ENCODER_SWITCH),
    // 1 "HDMI", 2 "External".
    List(VAS::IDC_AUDIO_SOURCE, u"Audio Source:", &IODeviceInfo::AType, u"SPE%04dAS%d\r\n", 1, ENCODER_SOURCE),
    Number(VAS::IDC_VOLUME, u"Volume:", &IODeviceInfo::Volume, u"SPE%04dAV%02d\r\n", 0, 99, ENCODER_LEVEL),
    Number(VAS::IDC_BALANCE, u"Balance:", &IODeviceInfo::Balance, u"SPE%04dAB%02d\r\n", 0, 40, ENCODER_LEVEL),
    Number(VAS::IDC_BASS, u"Bass:", &IODeviceInfo::Bass, u"SPE%04dAL%02d\r\n", 0, 24, ENCODER_LEVEL),
    Number(VAS::IDC_MIDDLE, u"Middle:", &IODeviceInfo::Middle, u"SPE%04dAM%02d\r\n", 0, 24, ENCODER_LEVEL),
    Number(VAS::IDC_TREBLE, u"Treble:", &IODeviceInfo::Treble, u"SPE%04dAH%02d\r\n", 0, 24, ENCODER_LEVEL),
    Number(VAS::IDC_DELAY, u"Delay:", &IODeviceInfo::LipSync, u"SPE%04dAD%02d\r\n", 0, 99, ENCODER_LEVEL),
};

// ---- the buttons every panel has ---------------------------------------------------

void CAvoipPanel::AttachPassRows(std::span<const PassRow> rows)
{
    // Without a video/audio sub-dialog nothing is attached, so callers need not check for it
    // first.
    if (CDialog* va = VideoAudioDlg())
        for (const PassRow& r : rows)
            AttachField(r.row, va->GetDlgItem(r.row.id));
}

void CAvoipPanel::ShowReportedPassRows(std::span<const PassRow> rows)
{
    // Fills the controls from the reported values, not from pending edits, choosing the call by
    // the row's kind.
    CDialog* va = VideoAudioDlg();
    if (!va)
        return;
    for (const PassRow& r : rows) {
        const int value = static_cast<int>(ReportedNumber(r.row.id, r.row.index));
        if (r.row.kind == PanelFieldKind::Flag)
            va->CheckDlgButton(r.row.id, value != 0 ? BST_CHECKED : BST_UNCHECKED);
        else if (r.row.kind == PanelFieldKind::Choice)
            va->ItemSetCurSel(r.row.id, value - r.row.minNumber);
        else
            va->SetDlgItemText(r.row.id, CString::Formatted(u"%d", value));
    }
}

bool CAvoipPanel::ApplyPassRows(std::span<const PassRow> rows)
{
    // Cleared again at the top of each row, so the result tells whether the last row was sent, not
    // whether any was. A caller that needs the answer for one row must pass that row alone or
    // last.
    bool sent = false;
    for (const PassRow& r : rows) {
        sent = false;
        // Fetched anew for each row, because the refill, commit and GUI refresh of an earlier row
        // run other panel code. If the device is gone by then, the remaining rows are skipped.
        CSDevice* d = GetDevice();
        if (!d || ((r.rules & PASS_MAIN_FRAME) && !(GetHost() && GetHost()->HasMainFrame())))
            continue;
        if (r.rules & PASS_SHOWN_ONLY) {
            RevertEditedRow(r.row.id, r.row.index);
            continue;
        }
        // A hidden control tells nothing the user chose: a row sent on every
        // pass then sends what the device holds.
        if (!TakeRowControl(r.row.id, r.row.index) &&
            (!(r.rules & PASS_ALWAYS) || !RevertEditedRow(r.row.id, r.row.index)))
            continue;
        // Rows sent on every pass skip this test. For the others an unchanged value ends here,
        // before the reset, so pressing Apply without edits does not disturb the controller.
        if (!(r.rules & PASS_ALWAYS) && !IsRowPending(r.row.id, r.row.index))
            continue;
        // Must stay after the pending test and before the gate: a changed row resets the operation
        // even if the unit then cannot take it.
        if (r.rules & PASS_CONTROLLER_RESET)
            ResetControllerOperation();
        if ((r.rules & PASS_GATE) && d->GetLinkState() == 1) {
            // The unit cannot take it now: the panel shows the stored values
            // again, so the rows after this one find nothing changed.
            RefillPanel();
            continue;
        }
        // The refresh below follows the commit whether or not it was sent, so the rest of the GUI
        // shows the state the device object holds afterwards.
        sent = CommitEditedRow(r.row.id, r.row.index);
        if (r.rules & PASS_GUI_REFRESH)
            RefreshSelectedDeviceGui();
    }
    return sent;
}

void CAvoipPanel::OnApplyVideoAudio()
{
    if (GetDevice())
        ApplyVideoAudioSettings();
}

void CAvoipPanel::OnClearSwitchConfiguration()
{
    // Nothing changes until the user confirms. After that the local lists are emptied and the
    // controller reset in any link state, while the erase command and the refill follow only
    // outside the bootloader.
    CSDevice* d = GetDevice();
    if (!d)
        return;
    CDialogIsClearSW dlg(this);
    dlg.m_strUnit = UnitPromptText(d->DeviceName, d->MainIPAddress);
    if (dlg.DoModal() != IDOK)
        return;
    // The counts and the lists describe the same configuration, so they are cleared together;
    // otherwise a count would promise entries the list no longer has.
    d->NumInputs = 0;
    d->NumOutputs = 0;
    d->Inputs.clear();
    d->Outputs.clear();
    ResetControllerOperation();
    // From the bootloader the unit cannot erase: the lists stay emptied here only.
    if (d->GetLinkState() == 1)
        return;
    d->Link().SendCommand(u"SPCSWERASE\r\n");
    RefillPanel();
}

// ---- step rules ------------------------------------------------------------------------

void CAvoipPanel::RefillPanel()
{
    // Selecting the current device again reloads the panel from its stored values. Text typed but
    // not yet stored is lost, which the gate relies on to drop the remaining edits.
    if (CSDevice* d = GetDevice())
        SetDevice(d);
}

void CAvoipPanel::ResetControllerOperation()
{
    // A device may have no controller, in which case there is no operation to clear.
    if (CSDevice* d = GetDevice(); d && d->Controller)
        d->Controller->CurrentOp = 0;
}

void CAvoipPanel::RefreshSelectedDeviceGui()
{
    if (CSDevice* d = GetDevice(); d && d->Owner)
        d->Owner->Selection().UpdateSelectedDeviceGui();
}

int CAvoipPanel::ReadEditNumber(const CDialog& dlg, int id) { return ParseLeadingInt(dlg.GetDlgItemText(id)); }

// Returns the value within the range and rewrites the edit only when it had to be corrected, so
// the user sees what is used: 300 columns with a range of 1 to 256 becomes 256 in both. The
// minimum must not exceed the maximum, since only one of the two corrections is made.
int CAvoipPanel::ClampNumberEdit(CDialog& dlg, int id, int value, int minimum, int maximum)
{
    if (value < minimum) {
        dlg.SetDlgItemText(id, CString::Formatted(u"%d", minimum));
        return minimum;
    }
    if (value > maximum) {
        dlg.SetDlgItemText(id, CString::Formatted(u"%d", maximum));
        return maximum;
    }
    return value;
}

int CAvoipPanel::ReadNumberEdit(CDialog& dlg, int id, int minimum, int maximum)
{
    return ClampNumberEdit(dlg, id, ReadEditNumber(dlg, id), minimum, maximum);
}

// Returns true only if the value was written to `field`; a caller that sends a command or updates
// a second copy must do so on true alone. An equal value returns before the reset and the gate, so
// an untouched setting has no side effects.
bool CAvoipPanel::StoreChangedValue(int& field, int value, unsigned rules)
{
    CSDevice* d = GetDevice();
    if (!d || value == field)
        return false;
    // Comes before the gate, in the same order as in ApplyPassRows, so a refused change also
    // resets the controller.
    if (rules & PASS_CONTROLLER_RESET)
        ResetControllerOperation();
    if ((rules & PASS_GATE) && d->GetLinkState() == 1) {
        // The unit cannot take it now: the panel shows the stored values again,
        // so the steps after this one find nothing changed.
        RefillPanel();
        return false;
    }
    field = value;
    return true;
}

// Returns what the link reports, where 0 means not taken, and 0 as well when no device is
// selected. PASS_GATE is not looked at here: the gate belongs to the step that stores the value.
int CAvoipPanel::SendPassText(const CString& text, unsigned rules)
{
    CSDevice* d = GetDevice();
    if (!d)
        return 0;
    const int taken = (rules & PASS_IF_ONLINE) ? d->Link().SendCommandIfOnline(text) : d->Link().SendCommand(text);
    // Runs even when the link did not take the text.
    if (rules & PASS_GUI_REFRESH)
        RefreshSelectedDeviceGui();
    return taken;
}

// ---- the video-wall pass ----------------------------------------------------------------

void CAvoipPanel::OnApplyVideoWall()
{
    if (!GetDevice())
        return;
    ApplyVideoWallSettings();
}

void CAvoipPanel::OnRotationSelected()
{
    // Used both when the user picks a rotation and as a step of the whole wall pass, so both
    // routes follow the same rules.
    ApplyPassRow(WALL_ROTATION_ROW);
}

namespace {

// The NX370 decoder's walls have at most four screens: a value past that, or
// one whose product with the other side is past that, is taken as 1.
int SmallWallValue(const IODeviceInfo& own, int id, int value)
{
    // With two sub-wall rows stored, 2 columns stay (2 x 2 = 4) but 3 become 1 (3 x 2 = 6).
    // Columns are applied before rows, so the columns are tested against the old row count and the
    // rows against the new column count. Ids not listed pass unchanged.
    switch (id) {
    case WALL::IDC_POS:
    case WALL::IDC_SUB_POS: return value > 4 ? 1 : value;
    case WALL::IDC_SUB_HORIZ: return value > 4 || value * own.VW_SubVer > 4 ? 1 : value;
    case WALL::IDC_SUB_VERT: return value > 4 || value * own.VW_SubHor > 4 ? 1 : value;
    default: return value;
    }
}

// The most a wall row takes: the positions and sub-walls follow the sizes stored before them.
int WallMost(const IODeviceInfo& own, const PanelField& row)
{
    // A stored wall of 3 columns and 2 rows allows positions up to 6, sub-walls up to 3 by 2. The
    // limits come from OwnIo, so the sizes must be stored before the rows that depend on them.
    switch (row.id) {
    case WALL::IDC_POS: return own.VW_MainHor * own.VW_MainVer;
    case WALL::IDC_SUB_HORIZ: return own.VW_MainHor;
    case WALL::IDC_SUB_VERT: return own.VW_MainVer;
    case WALL::IDC_SUB_POS: return own.VW_SubHor * own.VW_SubVer;
    default: return row.maxNumber;
    }
}

constexpr P::PassRow Wall(int id, const char16_t* caption, int IODeviceInfo::*io, int minimum, int maximum)
{
    // A wall row has no command of its own: its number is only kept, and the whole wall later goes
    // out as one record. That is why the sender built by Number is replaced below.
    P::PassRow r = Number(id, caption, io, nullptr, minimum, maximum, P::PASS_GATE);
    r.row.index = P::WALL_ROW_INDEX;
    r.row.sender = {.how = RowSend::Kept};
    return r;
}

}  // namespace

// The order matters. The ID must be first because the wall pass applies it apart from the rest,
// and sizes must precede the sub-walls and positions whose limits they set. The rows with INT_MAX
// get their real maximum from WallMost.
const P::PassRow P::VIDEO_WALL_ROWS[17] = {
    Wall(WALL::IDC_ID, u"Video Wall ID:", &IODeviceInfo::VW_ID, 0, 99),
    Wall(WALL::IDC_HORIZ, u"Columns:", &IODeviceInfo::VW_MainHor, 1, 256),
    Wall(WALL::IDC_VERT, u"Rows:", &IODeviceInfo::VW_MainVer, 1, 256),
    Wall(WALL::IDC_POS, u"Position:", &IODeviceInfo::VW_MainPos, 1, INT_MAX),
    Wall(WALL::IDC_SUB_HORIZ, u"Sub Wall Columns:", &IODeviceInfo::VW_SubHor, 1, INT_MAX),
    Wall(WALL::IDC_SUB_VERT, u"Sub Wall Rows:", &IODeviceInfo::VW_SubVer, 1, INT_MAX),
    Wall(WALL::IDC_SUB_POS, u"Sub Wall Position:", &IODeviceInfo::VW_SubPos, 1, INT_MAX),
    Wall(WALL::IDC_BEZEL_H, u"Bezel Width:", &IODeviceInfo::VW_BezelWidth, 1, 9999),
    Wall(WALL::IDC_BEZEL_V, u"Bezel Height:", &IODeviceInfo::VW_BezelHeight, 1, 9999),
    Wall(WALL::IDC_SCREEN_H, u"Screen Width:", &IODeviceInfo::VW_ScreenWidth, 1, 9999),
    Wall(WALL::IDC_SCREEN_V, u"Screen Height:", &IODeviceInfo::VW_ScreenHeight, 1, 9999),
    Wall(WALL::IDC_SCALE_H, u"Scale Width:", &IODeviceInfo::VW_ScaleWidth, 0, 9999),
    Wall(WALL::IDC_SCALE_V, u"Scale Height:", &IODeviceInfo::VW_ScaleHeight, 0, 9999),
    Wall(WALL::IDC_MOVE_LEFT, u"Left:", &IODeviceInfo::VW_MoveLeft, 0, 480),
    Wall(WALL::IDC_MOVE_RIGHT, u"Right:", &IODeviceInfo::VW_MoveRight, 0, 480),
    Wall(WALL::IDC_MOVE_UP, u"Up:", &IODeviceInfo::VW_MoveUp, 0, 270),
    Wall(WALL::IDC_MOVE_DOWN, u"Down:", &IODeviceInfo::VW_MoveDown, 0, 270),
};

const P::PassRow P::WALL_ROTATION_ROW = [] {
    // Item i is VW_Rotate i.
    P::PassRow r = Wall(WALL::IDC_ROTATION, u"Rotation:", &IODeviceInfo::VW_Rotate, 0, INT_MAX);
    // Wall builds a number edit; the rotation is a list, so its kind is changed here. It stays out
    // of VIDEO_WALL_ROWS because those are shown and read as edit text.
    r.row.kind = PanelFieldKind::Choice;
    return r;
}();

void CAvoipPanel::AttachWallRows()
{
    if (CDialog* wall = VideoWallDlg()) {
        for (const PassRow& r : VIDEO_WALL_ROWS)
            AttachField(r.row, wall->GetDlgItem(r.row.id));
        AttachField(WALL_ROTATION_ROW.row, wall->GetDlgItem(WALL_ROTATION_ROW.row.id));
    }
}

// Writes the values of the device passed in, not of the selected one, and leaves the rotation list
// alone.
void CAvoipPanel::ShowWallRows(const CSDevice& device)
{
    if (CDialog* wall = VideoWallDlg())
        for (const PassRow& r : VIDEO_WALL_ROWS)
            wall->SetDlgItemText(r.row.id, CString::Formatted(u"%d", device.OwnIo.*r.row.reportedAt.io));
}

void CAvoipPanel::ApplyWallRow(const PassRow& r)
{
    CDialog* wall = VideoWallDlg();
    CSDevice* d = GetDevice();
    // Every wall edit, shown or not, holds this unit's value from the refill.
    if (!wall || !d)
        return;
    // The value passes three steps in this order: the small-wall rule, the clamp, then the store.
    // On an NX370 decoder a 6 typed as sub-wall columns is first taken as 1, which is in range, so
    // the clamp leaves the edit alone and 1 is compared with the stored value.
    int value = ReadEditNumber(*wall, r.row.id);
    // This rule leaves the edit's text as typed.
    if (IsNX370DecoderPanel())
        value = SmallWallValue(d->OwnIo, r.row.id, value);
    value = ClampNumberEdit(*wall, r.row.id, value, r.row.minNumber, WallMost(d->OwnIo, r.row));
    // The edited copy follows only when the value was stored, so both copies agree after a change
    // and neither moves when the gate refuses it.
    if (StoreChangedValue(d->OwnIo.*r.row.reportedAt.io, value, r.rules))
        d->NewOwnIo.*r.row.workingAt.io = value;
}

// Applies the ID, then the rotation, then the other rows in table order. If the gate refuses one
// change, the refill puts stored values in the edits and the rows after it find nothing to do.
void CAvoipPanel::RunVideoWallSteps()
{
    ApplyWallRow(VIDEO_WALL_ROWS[0]);
    OnRotationSelected();
    for (const PassRow& r : std::span(VIDEO_WALL_ROWS).subspan(1))
        ApplyWallRow(r);
}

// ---- the video-wall record -----------------------------------------------------------------

namespace {

// One number of the record: offset, width (1 or 2 bytes, low byte first) and field.
struct WallRecordField {
    // Counted from the start of the record, including its three letters.
    int offset;
    // Also decides the range check: one-byte values are tested against 0 to 255 before encoding.
    int size;
    int IODeviceInfo::*field;
    const char16_t* what;  // for the refusal of a one-byte value
};

// The fields fill bytes 3 to 32 without gaps or overlap. Bytes 0 to 2 hold the letters and 33 to
// 34 the checksum, so a field added or widened here must also move the checksum offset.
const WallRecordField WallRecordLayout[] = {
    {3, 2, &IODeviceInfo::SysID, u"system ID"},
    {5, 1, &IODeviceInfo::VW_ID, u"video wall ID"},
    {6, 1, &IODeviceInfo::VW_MainHor, u"columns"},
    {7, 1, &IODeviceInfo::VW_MainVer, u"rows"},
    {8, 1, &IODeviceInfo::VW_MainPos, u"position"},
    {9, 1, &IODeviceInfo::VW_SubHor, u"sub wall columns"},
    {10, 1, &IODeviceInfo::VW_SubVer, u"sub wall rows"},
    {11, 1, &IODeviceInfo::VW_SubPos, u"sub wall position"},
    {12, 2, &IODeviceInfo::VW_BezelWidth, u"bezel width"},
    {14, 2, &IODeviceInfo::VW_BezelHeight, u"bezel height"},
    {16, 2, &IODeviceInfo::VW_ScreenWidth, u"screen width"},
    {18, 2, &IODeviceInfo::VW_ScreenHeight, u"screen height"},
    {20, 2, &IODeviceInfo::VW_MoveLeft, u"left shift"},
    {22, 2, &IODeviceInfo::VW_MoveRight, u"right shift"},
    {24, 2, &IODeviceInfo::VW_MoveUp, u"upward shift"},
    {26, 2, &IODeviceInfo::VW_MoveDown, u"downward shift"},
    {28, 2, &IODeviceInfo::VW_ScaleWidth, u"horizontal scale"},
    {30, 2, &IODeviceInfo::VW_ScaleHeight, u"vertical scale"},
    {32, 1, &IODeviceInfo::VW_Rotate, u"rotation"},
};
constexpr int WALL_RECORD_SUM_FIRST = 3;
// Serves twice: as the place of the checksum and as the end, not included, of the bytes it sums.
constexpr int WALL_RECORD_SUM_OFFSET = 33;

// Encodes without checking, cutting each value to its width. Values that may be too large for one
// byte must go through BuildVideoWallRecord first.
void EncodeWallRecord(const IODeviceInfo& own, BYTE (&record)[CAvoipPanel::VIDEO_WALL_RECORD_SIZE])
{
    std::fill(std::begin(record), std::end(record), BYTE{0});
    record[0] = 'S';
    record[1] = 'V';
    record[2] = 'W';
    for (const WallRecordField& f : WallRecordLayout) {
        // Unsigned, so the shift and masks work on plain bits. A shift of 9999 is 0x270F and goes
        // out as 0F 27.
        const unsigned value = static_cast<unsigned>(own.*f.field);
        record[f.offset] = static_cast<BYTE>(value & 0xFF);
        if (f.size == 2)
            record[f.offset + 1] = static_cast<BYTE>((value >> 8) & 0xFF);
    }
    // The letters are not part of the sum. Thirty bytes add up to at most 7650, so the subtraction
    // below cannot wrap.
    unsigned sum = 0;
    for (int i = WALL_RECORD_SUM_FIRST; i < WALL_RECORD_SUM_OFFSET; ++i)
        sum += record[i];
    // The checksum is what brings the sum to 0x10000. A fullscreen record for system ID 5, wall ID
    // 1 and rotation 0 sums to 18 (0x12), giving 0xFFEE, stored as EE FF. A sum of 0 would store
    // two zero bytes.
    const unsigned check = 0x10000u - sum;
    record[WALL_RECORD_SUM_OFFSET] = static_cast<BYTE>(check & 0xFF);
    record[WALL_RECORD_SUM_OFFSET + 1] = static_cast<BYTE>((check >> 8) & 0xFF);
    record[CAvoipPanel::VIDEO_WALL_RECORD_SIZE - 1] = 0x0D;
}

}  // namespace

// Checks the one-byte fields before writing anything, so on false the record is untouched and must
// not be sent. The first value out of range is the one named in `problem`, which may be null if
// the caller needs no text.
bool CAvoipPanel::BuildVideoWallRecord(const IODeviceInfo& own, BYTE (&record)[VIDEO_WALL_RECORD_SIZE],
                                       CString* problem)
{
    for (const WallRecordField& f : WallRecordLayout) {
        const int value = own.*f.field;
        // The edits do not rule this out: columns and rows may be 256, and a position may be as
        // large as their product.
        if (f.size == 1 && (value < 0 || value > 0xFF)) {
            // A one-byte field would carry another number (256 columns as 0).
            if (problem)
                *problem = CString::Formatted(u"Error! The video wall cannot be sent: its %ls is %d, the unit takes "
                                              u"0 to 255. Please correct it; nothing was sent.",
                                              f.what, value);
            return false;
        }
    }
    EncodeWallRecord(own, record);
    return true;
}

void CAvoipPanel::BuildFullscreenRecord(int sysId, int idByte, int rotate, BYTE (&record)[VIDEO_WALL_RECORD_SIZE])
{
    // Describes a wall of a single screen with no shifts, so the unit gets the same record layout
    // as for a real wall. Each value is set to a constant or an argument that the callers take
    // from the device.
    IODeviceInfo one;
    one.SysID = sysId;
    one.VW_ID = idByte;
    one.VW_MainHor = one.VW_MainVer = one.VW_MainPos = 1;
    one.VW_SubHor = one.VW_SubVer = one.VW_SubPos = 1;
    one.VW_BezelWidth = one.VW_BezelHeight = one.VW_ScreenWidth = one.VW_ScreenHeight = 1;
    one.VW_MoveLeft = one.VW_MoveRight = one.VW_MoveUp = one.VW_MoveDown = 0;
    one.VW_ScaleWidth = one.VW_ScaleHeight = 1;
    one.VW_Rotate = rotate;
    EncodeWallRecord(one, record);
}

// Refused means a value did not fit and the user has been told here. NoRoute means no device or a
// link that took nothing, and telling the user is left to the caller.
CAvoipPanel::WallSend CAvoipPanel::SendVideoWallRecord()
{
    CSDevice* d = GetDevice();
    if (!d)
        return WallSend::NoRoute;
    BYTE record[VIDEO_WALL_RECORD_SIZE];
    CString problem;
    if (!BuildVideoWallRecord(d->OwnIo, record, &problem)) {
        DeviceUi().MessageBox(problem, MB_OK | MB_ICONWARNING);
        return WallSend::Refused;
    }
    return d->Link().SendBytes(record, VIDEO_WALL_RECORD_SIZE) != 0 ? WallSend::Sent : WallSend::NoRoute;
}

bool CAvoipPanel::SendFullscreenRecord(int idByte)
{
    CSDevice* d = GetDevice();
    if (!d)
        return false;
    BYTE record[VIDEO_WALL_RECORD_SIZE];
    // The system ID and rotation come from the device; its stored wall sizes are neither used nor
    // changed.
    BuildFullscreenRecord(d->OwnIo.SysID, idByte, d->OwnIo.VW_Rotate, record);
    return d->Link().SendBytes(record, VIDEO_WALL_RECORD_SIZE) != 0;
}

CAvoipPanel::WallSend CAvoipPanel::SendFullscreen(bool secondOnly)
{
    CSDevice* d = GetDevice();
    if (!d)
        return WallSend::NoRoute;
    // The steps run in order and stop at the first one not taken: the record with ID 1, the record
    // with ID 0, then the VWD command, SPO0005VWD for system ID 5. With secondOnly just the ID 0
    // record is sent. A failure midway still reports NoRoute although earlier steps went out.
    const bool taken = (secondOnly || SendFullscreenRecord(1)) && SendFullscreenRecord(0) &&
                       (secondOnly || d->Link().SendCommand(CString::Formatted(u"SPO%04dVWD\r\n", d->OwnIo.SysID)) != 0);
    return taken ? WallSend::Sent : WallSend::NoRoute;
}

void CAvoipPanel::FinishWallStep(CSDevice& device, WallSend result, const WallValues& kept)
{
    // This branch returns early because TellWallNotSent restores the values and refills the panel
    // itself.
    if (result == WallSend::NoRoute) {
        TellWallNotSent(device, kept);
        return;
    }
    // A refused record sent nothing: what it would have carried stays unsent.
    if (result == WallSend::Sent)
        WallSent();
    RefillPanel();
}

namespace {

// Every value a video-wall or mosaic step may change.
constexpr int IODeviceInfo::*kWallValueFields[] = {
    &IODeviceInfo::isVW,          &IODeviceInfo::MosaicType,     &IODeviceInfo::VW_ID,
    &IODeviceInfo::VW_MainHor,    &IODeviceInfo::VW_MainVer,     &IODeviceInfo::VW_MainPos,
    &IODeviceInfo::VW_SubHor,     &IODeviceInfo::VW_SubVer,      &IODeviceInfo::VW_SubPos,
    &IODeviceInfo::VW_BezelWidth, &IODeviceInfo::VW_BezelHeight, &IODeviceInfo::VW_ScreenWidth,
    &IODeviceInfo::VW_ScreenHeight,
    &IODeviceInfo::VW_ScaleWidth, &IODeviceInfo::VW_ScaleHeight, &IODeviceInfo::VW_MoveLeft,
    &IODeviceInfo::VW_MoveRight,  &IODeviceInfo::VW_MoveUp,      &IODeviceInfo::VW_MoveDown,
    &IODeviceInfo::VW_Rotate,
};

}  // namespace

CAvoipPanel::WallValues CAvoipPanel::KeepWallValues(const CSDevice& device)
{
    // WallValues stores values by position, so a field added to the table without raising COUNT
    // stops the build instead of being left out of the restore.
    static_assert(std::size(kWallValueFields) == WallValues::COUNT);
    WallValues kept{};
    for (int i = 0; i < WallValues::COUNT; ++i) {
        // Reported and edited values are kept separately, since they differ while an edit is
        // pending and each has to return to its own copy.
        kept.own[i] = device.OwnIo.*kWallValueFields[i];
        kept.edited[i] = device.NewOwnIo.*kWallValueFields[i];
    }
    return kept;
}

void CAvoipPanel::KeepWallBeforeChoice(const CSDevice& device)
{
    // Keeps the first snapshot: after several choices on one device without a send, the values
    // from before the first one are still there to go back to. A choice on another device replaces
    // it.
    if (m_unsentWall && m_unsentWallDevice == &device)
        return;
    m_unsentWall = KeepWallValues(device);
    m_unsentWallDevice = &device;
}

CAvoipPanel::WallValues CAvoipPanel::WallBeforeStep(const CSDevice& device) const
{
    // Prefers the snapshot from before the unsent choice; without one for this device, the present
    // values are the ones to go back to. It returns a copy, so the result stays valid when the
    // snapshot is cleared.
    return m_unsentWall && m_unsentWallDevice == &device ? *m_unsentWall : KeepWallValues(device);
}

void CAvoipPanel::TellWallNotSent(CSDevice& device, const WallValues& kept)
{
    // `kept` must not refer to the value inside m_unsentWall, because this line destroys it before
    // `kept` is read.
    m_unsentWall.reset();
    // Put back before the message box: its loop may deliver the unit's replies.
    for (int i = 0; i < WallValues::COUNT; ++i) {
        device.OwnIo.*kWallValueFields[i] = kept.own[i];
        device.NewOwnIo.*kWallValueFields[i] = kept.edited[i];
    }
    DeviceUi().MessageBox(SETTING_NOT_SENT_MESSAGE, MB_OK | MB_ICONWARNING);
    // The selection may have changed while the message box was open. The values are restored
    // either way, but the panel is refilled only if it still shows this device.
    if (GetDevice() == &device)
        RefillPanel();
}

// ---- output type --------------------------------------------------------------------------

void CAvoipPanel::ResetForOutputType(IODeviceInfo& own, int oldType, int newType, bool nx470)
{
    // Works on the values alone and sends nothing. Most defaults apply only on a change of type,
    // so applying the same type again keeps the wall the user has set up.
    const bool changed = newType != oldType;
    auto screen = [&own](int size) { own.VW_ScreenWidth = own.VW_ScreenHeight = size; };
    auto mainWall = [&own] { own.VW_MainHor = own.VW_MainVer = own.VW_MainPos = 1; };
    auto noShifts = [&own] { own.VW_MoveLeft = own.VW_MoveRight = own.VW_MoveUp = own.VW_MoveDown = 0; };
    if (nx470 && newType == OUTPUT_MOSAIC) {
        // Runs even without a change of type, so a mosaic never keeps type 0, which stands for no
        // mosaic.
        if (own.MosaicType == 0)
            own.MosaicType = 1;
        if (!changed)
            return;
        own.VW_MoveLeft = 0;
        own.VW_MoveRight = 9999;
        own.VW_MoveUp = 0;
        own.VW_MoveDown = 9999;
        mainWall();
        own.MosaicType = 1;
        screen(10000);
        if (own.VW_ID == 0)
            own.VW_ID = 1;
        // The wall's 180 and 270 degrees are the mosaic's codes 3 and 6.
        if (oldType == OUTPUT_VIDEO_WALL)
            own.VW_Rotate *= 3;
        return;
    }
    // On an NX470 only the video-wall type counts as a wall here, while on other units anything
    // but fullscreen does.
    const bool wall = nx470 ? newType == OUTPUT_VIDEO_WALL : newType != OUTPUT_FULLSCREEN;
    if (nx470)
        own.MosaicType = 0;
    if (!changed)
        return;
    // Shared by the wall and fullscreen cases. It also removes the 9999 shifts and the 10000
    // screen size that a mosaic leaves behind.
    noShifts();
    screen(1);
    mainWall();
    if (wall) {
        if (own.VW_ID == 0)
            own.VW_ID = 1;
        if (nx470) {
            // 90 degrees (mosaic code 5) has no video-wall code.
            if (own.VW_Rotate == 5)
                own.VW_Rotate = 0;
            // The reverse of the step into the mosaic: 3 becomes 1 and 6 becomes 2.
            if (oldType >= OUTPUT_MOSAIC)
                own.VW_Rotate /= 3;
        }
        return;
    }
    // Only fullscreen clears the rotation and the sub-wall; a change to a wall keeps the sub-wall
    // values. VW_ID is left alone here.
    own.VW_Rotate = 0;
    own.VW_SubHor = own.VW_SubVer = own.VW_SubPos = 1;
}

void CAvoipPanel::SendEdidCopy(int decoder)
{
    CSDevice* device = GetDevice();
    // Decoders count from 1, so 0 or less sends nothing and leaves the stored choice unchanged.
    if (!device || decoder < 1)
        return;
    // Recorded before the send and whatever the link answers. Decoder 7 gives the text
    // SPCEDID0000H0007.
    device->Sw_EDID[0] = decoder;
    device->Link().SendCommand(CString::Formatted(u"SPCEDID%04dH%04d\r\n", 0, decoder));
}
