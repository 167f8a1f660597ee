// The video/audio and video-wall passes of the NX370 decoder panel: a short
// video/audio pass, walls of at most four screens, no bootloader gate on the
// records.
#include "device/csdevice.h"
#include "ui/panels/tasknx370rxproperties.h"

namespace {

using WALL = CNX470VWallTaskPanelDlg;

}  // namespace

void CTaskNX370RXProperties::ApplyVideoAudioSettings()
{
    if (!GetDevice())
        return;
    ApplyPassRow(OUTPUT_ON_ROW);
    ApplyPassRows(SHOWN_BOXES);
    ApplyPassRow(NX370_SWITCH_INPUT_ROW);
    ApplyPassRow(VIDEO_MUTE_ROW);
    ApplyPassRow(OUTPUT_RESOLUTION_ROW);
}

void CTaskNX370RXProperties::ApplyVideoWallSettings()
{
    if (!GetDevice())
        return;
    RunVideoWallSteps();
    SendVideoWallSettings();
}

void CTaskNX370RXProperties::SendVideoWallSettings()
{
    CSDevice* d = GetDevice();
    if (!d)
        return;
    const int type = m_wndVideoWall.ItemGetCurSel(WALL::IDC_OUTPUT_TYPE);
    if (type < 0)
        return;
    d->OwnIo.isVW = type;
    if (type != OUTPUT_FULLSCREEN) {
        SendVideoWallRecord();
    } else {
        SendFullscreenRecord(1);
        SendFullscreenRecord(0);
        d->SendCommand(CString::Formatted(u"SPO%04dVWD\r\n", d->OwnIo.SysID));
    }
    RefillPanel();
}

void CTaskNX370RXProperties::OnOutputTypeSelected()
{
    CSDevice* d = GetDevice();
    if (!d)
        return;
    const int old = d->OwnIo.isVW;
    const int type = m_wndVideoWall.ItemGetCurSel(WALL::IDC_OUTPUT_TYPE);
    if (type < 0)
        return;
    d->OwnIo.isVW = type;
    ResetForOutputType(d->OwnIo, old, type, false);
    RefillPanel();
}
