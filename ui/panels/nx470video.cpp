// The video/audio and video-wall passes of the NX470 and NX5700 decoder
// panel: the full audio pass, the local switching mirrored into the selected
// switcher, and the mosaic branch of the video-wall pass.
#include <QScrollBar>

#include "common/devicemodels.h"
#include "device/csdevice.h"
#include "device/replyfields.h"
#include "device/neighbours/devicesessionroles.h"
#include "device/neighbours/deviceui.h"
#include "device/switchertables.h"
#include "gui/generated/controllergui.h"
#include "platform/qt/xtptaskpanel.h"
#include "ui/panels/tasknx470rxproperties.h"

namespace {

using VAS = CNX470VASTaskPanelDlg;
using WALL = CNX470VWallTaskPanelDlg;
using MOSAIC = CNX470VWMosaicTaskPanelDlg;

}  // namespace

// ---- video and audio ------------------------------------------------------------------

void CTaskNX470RXProperties::ApplyVideoAudioSettings()
{
    // Without a device, or on a panel that is not a decoder's, nothing is applied. The rows below
    // then go through one after another, and no result is tested here, so a row that is not
    // applied does not stop the next.
    if (!GetDevice() || !IsDecoderPanel())
        return;
    ApplyPassRow(OUTPUT_ON_ROW);
    ApplyPassRows(SHOWN_BOXES);
    ApplyLocalSwitch();
    ApplyVideoSource();
    ApplyPassRows(NX470_DECODER_AUDIO_ROWS);
    ApplySwitchInput();
    ApplyPassRows(DECODER_LEVEL_ROWS);
    ApplyPassRow(VIDEO_MUTE_ROW);
    ApplyPassRow(OUTPUT_RESOLUTION_ROW);
}

// Writes one value into the output row that stands for this decoder in the switcher selected in
// the frame. The field comes as a member pointer, so one body serves both AutoVSwitch and
// Local_In. With no device, no owner, no selection, or a selected unit of another type, nothing
// changes.
void CTaskNX470RXProperties::UpdateSwitcherOutput(int IODeviceInfo::*field, int value)
{
    CSDevice* d = GetDevice();
    CDeviceSessionRoles* frame = d ? d->Owner : nullptr;
    CUnit* selected = frame ? frame->Devices().GetSelectedDevice() : nullptr;
    CSDevice* switcher = selected ? &selected->Device() : nullptr;
    if (!switcher || (switcher->DeviceType != DEVTYPE_NX470_SWITCHER && switcher->DeviceType != DEVTYPE_NX5700_SWITCHER))
        return;
    // The row is looked up by this decoder's main IP address; a switcher without such a row is
    // left alone and not redrawn.
    IODeviceInfo* row = RowAt(switcher->Outputs, CSwitcherTables(*switcher).FindOutputByIp(d->MainIPAddress));
    if (!row)
        return;
    row->*field = value;
    CControllerGui(*switcher).RefreshGui();
    frame->Canvas().InvalidateCanvas();
}

void CTaskNX470RXProperties::ApplyLocalSwitch()
{
    // The mirroring depends on the row having been applied, and takes the value from the device's
    // OwnIo, not from the control.
    if (ApplyPassRow(NX470_LOCAL_SWITCH_ROW))
        UpdateSwitcherOutput(&IODeviceInfo::AutoVSwitch, GetDevice()->OwnIo.AutoVSwitch);
}

void CTaskNX470RXProperties::ApplyVideoSource()
{
    if (ApplyPassRow(NX470_VIDEO_SOURCE_ROW))
        UpdateSwitcherOutput(&IODeviceInfo::Local_In, GetDevice()->OwnIo.Local_In);
}

void CTaskNX470RXProperties::ApplySwitchInput()
{
    CSDevice* d = GetDevice();
    if (!d)
        return;
    // Types other than this one have a single switch input row, with its own sender; the code
    // further down handles the three-row type.
    if (d->DeviceType != AVOIP_NX470_RX2_TYPE) {
        ApplyPassRow(NX470_SWITCH_INPUT_ROW);
        return;
    }
    // The three inputs go out together, in one text, on every pass.
    for (const PassRow& r : NX5700_SWITCH_INPUT_ROWS)
        if (!TakeRowControl(r.row.id))
            RevertEditedRow(r.row.id);
    ResetControllerOperation();
    // With link state 1 nothing is sent: the panel is refilled and the three rows are not
    // committed.
    if (d->GetLinkState() == 1) {
        RefillPanel();
        return;
    }
    CString text;
    // Each row's command is a format string that takes the unit's SysID and the edited number. The
    // texts are joined in table order.
    for (const PassRow& r : NX5700_SWITCH_INPUT_ROWS)
        text += CString::Formatted(r.row.sender.command, d->OwnIo.SysID, static_cast<int>(EditedNumber(r.row.id)));
    // Stored as the unit's once a route took them, as the rows' own sender does.
    if (SendPassText(text, 0) == 0) {
        // A result of 0 counts as not sent. Returning here skips the commit loop, so the typed
        // inputs are not taken for the unit's values.
        DeviceUi().MessageBox(SETTING_NOT_SENT_MESSAGE, MB_OK | MB_ICONWARNING);
        return;
    }
    for (const PassRow& r : NX5700_SWITCH_INPUT_ROWS)
        CommitEditedRow(r.row.id, -1, false);
}

// ---- video wall and mosaic -----------------------------------------------------------------

bool CTaskNX470RXProperties::IsMosaicCondition() const
{
    const CSDevice* d = GetDevice();
    return d && d->DeviceType == AVOIP_NX470_RX2_TYPE && d->OwnIo.isVW == OUTPUT_MOSAIC;
}

// The argument picks the sub-dialog to read, the return value is what is selected there. Callers
// pass the stored type, not the new one, and take a negative result as no selection.
int CTaskNX470RXProperties::SelectedOutputType(int type)
{
    if (type >= OUTPUT_MOSAIC)
        return m_wndMosaic.ItemGetCurSel(MOSAIC::IDC_OUTPUT_TYPE);
    return m_wndVideoWall.ItemGetCurSel(WALL::IDC_OUTPUT_TYPE);
}

void CTaskNX470RXProperties::ApplyVideoWallSettings()
{
    CSDevice* d = GetDevice();
    if (!d || !IsDecoderPanel())
        return;
    // Taken before the steps below can change the device, then handed through the send to
    // FinishWallStep, which needs the earlier values.
    const WallValues kept = WallBeforeStep(*d);
    if (d->OwnIo.isVW >= OUTPUT_MOSAIC) {
        OnMosaicTotalChanged();
        OnMosaicPositionChanged();
        ApplyMosaicId();
        UpdateMosaicWindowGeometry();
    } else {
        RunVideoWallSteps();
    }
    SendVideoWallSettings(kept);
    // Back to the wall's settings when the panel was scrolled down (the
    // mosaic sub-dialog keeps its own place).
    if (GetDevice() == d && m_wndTaskPanel.verticalScrollBar()->value() > 0 && d->OwnIo.isVW > 0 &&
        m_wndVideoWall.GetGroupItem())
        m_wndTaskPanel.ensureWidgetVisible(&m_wndVideoWall);
}

// For callers with no steps of their own before the send: the values are taken at the moment of
// the call.
void CTaskNX470RXProperties::SendVideoWallSettings()
{
    if (CSDevice* d = GetDevice())
        SendVideoWallSettings(WallBeforeStep(*d));
}

void CTaskNX470RXProperties::SendVideoWallSettings(const WallValues& kept)
{
    CSDevice* d = GetDevice();
    if (!d || !IsDecoderPanel())
        return;
    const int type = SelectedOutputType(d->OwnIo.isVW);
    if (type < 0)
        return;
    // A change of type is refused while the link state is 1, and isVW keeps its value. Sending the
    // same type again passes this test.
    if (type != d->OwnIo.isVW && d->GetLinkState() == 1) {
        RefillPanel();
        return;
    }
    // Stored before the senders run; the earlier values travel separately in kept, so
    // FinishWallStep gets both them and the result.
    d->OwnIo.isVW = type;
    WallSend result = WallSend::Sent;
    if (type == OUTPUT_VIDEO_WALL)
        result = SendVideoWallRecord();
    else if (type == OUTPUT_MOSAIC)
        result = SendMosaicWindowAndLayout() ? WallSend::Sent : WallSend::NoRoute;
    else
        result = SendFullscreen(d->SpecControl == 1);  // the "-II" units leave a wall by the second record alone
    FinishWallStep(*d, result, kept);
}

void CTaskNX470RXProperties::OnOutputTypeSelected()
{
    CSDevice* d = GetDevice();
    if (!d || !IsDecoderPanel())
        return;
    // Needed twice: it picks the sub-dialog to read, and it goes to ResetForOutputType after isVW
    // has been overwritten.
    const int old = d->OwnIo.isVW;
    const int type = SelectedOutputType(old);
    if (type < 0)
        return;
    if (type != old && d->GetLinkState() == 1) {
        RefillPanel();
        return;
    }
    // Must come before isVW is overwritten, or the kept values would already hold the new type.
    KeepWallBeforeChoice(*d);
    d->OwnIo.isVW = type;
    ResetForOutputType(d->OwnIo, old, type, true);
    RefillPanel();
}

void CTaskNX470RXProperties::OnRotationSelected()
{
    if (!GetDevice() || !IsDecoderPanel())
        return;
    if (!IsMosaicCondition()) {
        CAvoipPanel::OnRotationSelected();
        return;
    }
    // A negative index means nothing is selected, and then no rotation is stored.
    const int index = m_wndMosaic.ItemGetCurSel(MOSAIC::IDC_ROTATION);
    if (index >= 0)
        StoreMosaicRotation(index);
}
