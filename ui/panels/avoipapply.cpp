// The pane's whole-unit writes on the AV-over-IP panels: update-changed (372),
// rewrite-all (374), and the update sub-dialog's queued write.
#include "comm/mc_texthelpers.h"
#include "common/addresshelpers.h"
#include "common/strutil.h"
#include "ui/panels/avoipframe.h"

namespace {

// Countdown kinds of the frame's wait dialog.
constexpr int WAIT_SYSTEM_ID = 2;
constexpr int WAIT_VIDEO_IP = 3;
constexpr int WAIT_MAIN_IP = 4;
constexpr int WAIT_FINAL_REBOOT = 5;
constexpr int FINAL_PAUSE_MS = 100;
// From this main firmware (1.4.7) on, and on every "-II" unit, the full write
// is the controller link's own operation.
constexpr int FULL_WRITE_VERSION = 10407;

}  // namespace

void CAvoipPanel::OnUpdateChanged()
{
    if (!CanWriteToUnit())
        return;
    const WritePass pass(*this);
    CSDevice& d = *GetDevice();
    constexpr unsigned writes = AVOIP_WRITE_NAME | AVOIP_WRITE_ID | AVOIP_WRITE_MAIN | AVOIP_WRITE_VIDEO;
    if (!CheckValuesBeforeWrite(writes, false))
        return;
    // A value put back by the duplicate question needs the panel refilled.
    bool applied = !ConfirmNoDuplicates(writes);
    if (!CompareExact(d.NewDeviceName, d.DeviceName)) {
        SendSetName();
        applied = true;
    }
    bool idSet = false;
    if (d.NewSystemID != d.SystemID) {
        SendSystemIdAndWait(CString::Formatted(u"SPCSID%04d\r\n", d.NewSystemID), WAIT_SYSTEM_ID);
        applied = idSet = true;
    }
    if (SendNetRows(VIDEO_NET_ROWS, 3, false)) {
        applied = true;
        CommitVideoNetwork(WAIT_VIDEO_IP);
    }
    bool sameSubnet = true;
    if (SendNetRows(MAIN_NET_ROWS, 4, false)) {
        applied = true;
        sameSubnet = CommitMainNetwork(WAIT_MAIN_IP, false);
    }
    // The system ID takes effect with a restart, which a unit that moved to
    // another network cannot be sent.
    if (idSet && sameSubnet) {
        RestartUnitAndWait(d.SpecControl != 0 ? u"SPCRST\r" : u"(GLRESET)", WAIT_FINAL_REBOOT);
    }
    if (applied)
        ReshowAfterWrite(nullptr);
}

void CAvoipPanel::OnRewriteAll()
{
    BeforePortChange();
    if (!CanWriteToUnit())
        return;
    const WritePass pass(*this);
    CSDevice& d = *GetDevice();
    constexpr unsigned writes = AVOIP_WRITE_NAME | AVOIP_WRITE_ID | AVOIP_WRITE_MAIN | AVOIP_WRITE_VIDEO;
    if (!CheckValuesBeforeWrite(writes, true))
        return;
    // Every port row with a range, as rewrite-all sends them all.
    std::vector<PortSetting> ranged;
    for (const PortRow& r : CONTROL_PORT_ROWS)
        if (r.refusal)
            ranged.push_back(r.setting);
    for (int n = 1; n <= GetPortCount(); ++n)
        if (!CheckControlPortSettings(n, ranged))
            return;
    // A value put back here is written as the unit reported it.
    ConfirmNoDuplicates(writes);
    SendSetName();
    SendSystemIdAndWait(CString::Formatted(u"SPCSID%04d\r\n", d.NewSystemID), WAIT_SYSTEM_ID);
    SendNetRows(VIDEO_NET_ROWS, 3, true);
    CommitVideoNetwork(WAIT_VIDEO_IP);
    SendNetRows(MAIN_NET_ROWS, 4, true);
    CommitMainNetwork(WAIT_MAIN_IP, false);
    for (int n = 1; n <= GetPortCount(); ++n)
        RewriteControlPort(n);
    // A unit no route reaches gets none of the rest either.
    if (IsPassStopped()) {
        ReshowAfterWrite(nullptr);
        return;
    }
    OnApplyVideoAudio();
    if (IsDecoderPanel())
        OnApplyVideoWall();
    PauseUi(FINAL_PAUSE_MS);
    RestartUnitAndWait(FinalRestartText(), WAIT_FINAL_REBOOT);
    ReshowAfterWrite(nullptr);
}

CString CAvoipPanel::FinalRestartText() const
{
    return IsNX470Panel() && GetDevice()->SpecControl != 0 ? u"SPCRST\r" : u"(GLRESET)";
}

void CAvoipPanel::RewriteControlPort(int n)
{
    using S = PortSetting;
    const CSDevice& d = *GetDevice();
    for (S setting : {S::Level, S::ControlMode, S::Configuration, S::TcpPort, S::TxGroup, S::RxGroup})
        SendControlPortSetting(n, setting);
    if (n == 1) {
        // The IR mode only of an IR input, and only when it changed.
        if (d.NewPortMode[1] == PORT_IR_INPUT && IsControlPortSettingChanged(d, 1, S::IrMode))
            SendControlPortSetting(1, S::IrMode);
        return;
    }
    if (ControlPortSendsRs232(d, n))
        for (S setting : {S::Baudrate, S::DataLength, S::Parity, S::StopBits})
            SendControlPortSetting(n, setting);
}

void CAvoipPanel::AddModelWrites(const CSDevice& device, McChangeList& list) const
{
    AddChangedControlPorts(device, list);
    // The "  DHCP" box is the frame's own control, not a row.
    if (device.NewNdValue != device.NdValue)
        list.Add(McSetting::Dhcp);
}

void CAvoipPanel::UpdateSettings(int mode)
{
    CSDevice* d = GetDevice();
    if (!d)
        return;
    if (d->GetLinkState() == 1) {
        // From the bootloader only a new main MAC can be saved.
        if (!IsSameMac(d->NewMainMAC, d->MainMAC)) {
            d->Link().QueueSaveMac();
            SetDevice(d);
        }
        return;
    }
    if (!GetHost() || !GetHost()->HasMainFrame())
        return;
    const bool allKept = ConfirmNoDuplicates(AVOIP_WRITE_NAME | AVOIP_WRITE_ID | AVOIP_WRITE_MAIN_MAC |
                                             AVOIP_WRITE_VIDEO_MAC | AVOIP_WRITE_MAIN | AVOIP_WRITE_VIDEO);
    const bool nameWritten = mode == UPDATE_ALL || !CompareExact(d->NewDeviceName, d->DeviceName);
    if ((!nameWritten || CheckCommandText(d->NewDeviceName, u"device name")) &&
        CheckFieldsBeforeWrite(mode == UPDATE_ALL)) {
        if (mode != UPDATE_ALL)
            d->Link().ApplySettings(SettingsToWrite(false));
        else if (d->MainVersionNumber >= FULL_WRITE_VERSION || d->SpecControl != 0)
            d->Link().QueueOperation152();
        else
            d->Link().ApplySettingsAlt();
    }
    if (!allKept)
        SetDevice(d);
}
