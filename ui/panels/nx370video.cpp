// The video/audio and video-wall passes of the NX370 decoder panel: a short
// video/audio pass, walls of at most four screens, no bootloader gate on the
// records.
#include <climits>

#include "device/csdevice.h"
#include "ui/panels/tasknx370rxproperties.h"

namespace {

using VAS = CNX370VASTaskPanelDlg;
using WALL = CNX470VWallTaskPanelDlg;

}  // namespace

void CTaskNX370RXProperties::ApplyVideoAudioSettings()
{
    if (!GetDevice())
        return;
    ApplyOutputOn();
    RestoreHpdCheck();
    RestoreHdcpCheck();
    ApplySwitchInput();
    ApplyVideoMute();
    ApplyOutputResolution();
}

void CTaskNX370RXProperties::ApplySwitchInput()
{
    CSDevice* d = GetDevice();
    if (!d ||
        !ApplyNumberStep(m_wndVideoAudio, VAS::IDC_SWITCH_INPUT_ID, d->OwnIo.Input, 1, INT_MAX,
                         PASS_CONTROLLER_RESET | PASS_GATE))
        return;
    SendPassText(CString::Formatted(u"SPO%04dSI%04d\r\n", d->OwnIo.SysID, d->OwnIo.Input), 0);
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
