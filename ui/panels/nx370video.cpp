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
    // The rows are applied in this fixed order, with the output switch first and the resolution
    // last.
    ApplyPassRow(OUTPUT_ON_ROW);
    ApplyPassRows(SHOWN_BOXES);
    ApplyPassRow(NX370_SWITCH_INPUT_ROW);
    ApplyPassRow(VIDEO_MUTE_ROW);
    ApplyPassRow(OUTPUT_RESOLUTION_ROW);
}

void CTaskNX370RXProperties::ApplyVideoWallSettings()
{
    CSDevice* d = GetDevice();
    if (!d)
        return;
    // Taken before the steps run, so that FinishWallStep receives the values from before them and
    // not the ones they leave.
    const WallValues kept = WallBeforeStep(*d);
    RunVideoWallSteps();
    SendVideoWallSettings(kept);
}

void CTaskNX370RXProperties::SendVideoWallSettings()
{
    if (CSDevice* d = GetDevice())
        SendVideoWallSettings(WallBeforeStep(*d));
}

void CTaskNX370RXProperties::SendVideoWallSettings(const WallValues& kept)
{
    CSDevice* d = GetDevice();
    if (!d)
        return;
    const int type = m_wndVideoWall.ItemGetCurSel(WALL::IDC_OUTPUT_TYPE);
    // No selection: nothing is stored or sent.
    if (type < 0)
        return;
    // Stored before the send, so the device record already holds the chosen type when the command
    // goes out.
    d->OwnIo.isVW = type;
    FinishWallStep(*d, type != OUTPUT_FULLSCREEN ? SendVideoWallRecord() : SendFullscreen(false), kept);
}

void CTaskNX370RXProperties::OnOutputTypeSelected()
{
    CSDevice* d = GetDevice();
    if (!d)
        return;
    // Read before the new type overwrites it; ResetForOutputType needs both.
    const int old = d->OwnIo.isVW;
    const int type = m_wndVideoWall.ItemGetCurSel(WALL::IDC_OUTPUT_TYPE);
    if (type < 0)
        return;
    // Has to precede the assignment below, or the previous type would already be lost.
    KeepWallBeforeChoice(*d);
    d->OwnIo.isVW = type;
    ResetForOutputType(d->OwnIo, old, type, false);
    RefillPanel();
}
