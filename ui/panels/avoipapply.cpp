// The pane's whole-unit writes on the AV-over-IP panels: update-changed (372),
// rewrite-all (374), and the update sub-dialog's queued write.
#include "comm/mc_operations.h"
#include "comm/mc_texthelpers.h"
#include "common/addresshelpers.h"
#include "common/strutil.h"
#include "device/neighbours/deviceui.h"
#include "ui/panels/avoipframe.h"

namespace {

// Countdown kinds of the frame's wait dialog.
constexpr int WAIT_SYSTEM_ID = 2;
constexpr int WAIT_VIDEO_IP = 3;
constexpr int WAIT_MAIN_IP = 4;
constexpr int WAIT_FINAL_REBOOT = 5;
constexpr int PORT_PAUSE_MS = 50;
constexpr int FINAL_PAUSE_MS = 100;
// Control-port configuration 1 (IR Input) and 3 (RS232), control mode 1.
constexpr int PORT_CONFIG_IR_INPUT = 1;
constexpr int PORT_CONFIG_RS232 = 3;
constexpr int CONTROL_MODE_SERIAL = 1;
// From this main firmware (1.4.7) on, and on every "-II" unit, the full write
// is the controller link's own operation.
constexpr int FULL_WRITE_VERSION = 10407;
// The unit takes a control port's TCP port and group IDs as four digits.
constexpr int TCP_PORT_MAX = 65535;
constexpr int GROUP_ID_MAX = 9999;

int BaudPosition(int baud)
{
    for (int i = 0; i < 6; ++i)
        if (MC_SERIAL_SPEEDS[i] == baud)
            return i;
    return 0;
}

// The first control-port value of ports 1 to `ports` (each at its own
// number's index) that the unit cannot take, as the refusal's text; empty
// when all are fit.
CString BadControlPortValue(const CSDevice& d, int ports)
{
    for (int n = 1; n <= ports; ++n) {
        if (d.NewAPIPort[n] < 1 || d.NewAPIPort[n] > TCP_PORT_MAX)
            return CString::Formatted(u"Error! Wrong TCP Port of Control Port %d: %d (1 to %d).", n, d.NewAPIPort[n],
                                      TCP_PORT_MAX);
        const int ids[2] = {d.NewTxGID[n], d.NewRxGID[n]};
        for (int k = 0; k < 2; ++k)
            if (ids[k] < 0 || ids[k] > GROUP_ID_MAX)
                return CString::Formatted(u"Error! Wrong %s Group ID of Control Port %d: %d (0 to %d).",
                                          CString(k == 0 ? u"TxD" : u"RxD"), n, ids[k], GROUP_ID_MAX);
    }
    return CString();
}

}  // namespace

void CAvoipPanel::OnUpdateChanged()
{
    if (!CanWriteToUnit())
        return;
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
    if (!CanWriteToUnit())
        return;
    CSDevice& d = *GetDevice();
    constexpr unsigned writes = AVOIP_WRITE_NAME | AVOIP_WRITE_ID | AVOIP_WRITE_MAIN | AVOIP_WRITE_VIDEO;
    if (!CheckValuesBeforeWrite(writes, true))
        return;
    const CString badPort = BadControlPortValue(d, GetPortCount());
    if (!badPort.IsEmpty()) {
        DeviceUi().MessageBox(badPort + u"\nNothing was sent.", MB_OK | MB_ICONWARNING);
        return;
    }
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
    CSDevice& d = *GetDevice();
    const auto send = [this](const CString& text, auto& reported, auto edited) {
        SendDeviceCommand(text);
        reported = edited;
        PauseUi(PORT_PAUSE_MS);
    };
    send(CString::Formatted(u"SPB%01dOSL%01d\r", n, static_cast<int>(d.NewLevel[n])), d.Level[n], d.NewLevel[n]);
    CString mode = CString::Formatted(u"SPB%01dCM%01d\r", n, d.NewAPIMode[n]);
    if (n == 1)
        mode += d.MMS_Mode == 1 ? u"SPCMMS1\r" : u"SPCMMS0\r";
    send(mode, d.APIMode[n], d.NewAPIMode[n]);
    send(CString::Formatted(u"SPB%01dPC%01d\r", n, d.NewPortMode[n]), d.PortMode[n], d.NewPortMode[n]);
    send(CString::Formatted(u"SPB%01dTCP%04d\r", n, d.NewAPIPort[n]), d.APIPort[n], d.NewAPIPort[n]);
    send(CString::Formatted(u"SPB%01dOGD%04d\r", n, d.NewTxGID[n]), d.TxGID[n], d.NewTxGID[n]);
    send(CString::Formatted(u"SPB%01dIGD%04d\r", n, d.NewRxGID[n]), d.RxGID[n], d.NewRxGID[n]);
    if (n == 1) {
        if (d.NewPortMode[1] == PORT_CONFIG_IR_INPUT && d.NewIRType[1] != d.IRType[1])
            send(CString::Formatted(u"SPB%01dIRS%01d\r", n, d.NewIRType[1]), d.IRType[1], d.NewIRType[1]);
        return;
    }
    if (d.NewPortMode[n] != PORT_CONFIG_RS232 && d.NewAPIMode[n] != CONTROL_MODE_SERIAL)
        return;
    send(CString::Formatted(u"SPB%01dRSB%01d\r", n, BaudPosition(d.NewRSBaudrate[n])), d.RSBaudrate[n],
         d.NewRSBaudrate[n]);
    send(CString::Formatted(u"SPB%01dRSL%01d\r", n, d.NewRSLength[n]), d.RSLength[n], d.NewRSLength[n]);
    send(CString::Formatted(u"SPB%01dRSP%01d\r", n, d.NewRSParity[n]), d.RSParity[n], d.NewRSParity[n]);
    send(CString::Formatted(u"SPB%01dRSS%01d\r", n, d.NewRSStop[n]), d.RSStop[n], d.NewRSStop[n]);
}

void CAvoipPanel::UpdateSettings(int mode)
{
    CSDevice* d = GetDevice();
    if (!d)
        return;
    if (d->GetLinkState() == 1) {
        // From the bootloader only a new main MAC can be saved.
        if (!IsSameMac(d->NewMainMAC, d->MainMAC)) {
            d->QueueSaveMac();
            SetDevice(d);
        }
        return;
    }
    if (!GetHost() || !GetHost()->HasMainFrame())
        return;
    const bool allKept = ConfirmNoDuplicates(AVOIP_WRITE_NAME | AVOIP_WRITE_ID | AVOIP_WRITE_MAIN_MAC |
                                             AVOIP_WRITE_VIDEO_MAC | AVOIP_WRITE_MAIN | AVOIP_WRITE_VIDEO);
    const bool nameWritten = mode == UPDATE_ALL || !CompareExact(d->NewDeviceName, d->DeviceName);
    if (!nameWritten || CheckCommandText(d->NewDeviceName, u"device name")) {
        if (mode != UPDATE_ALL)
            d->ApplySettings();
        else if (d->MainVersionNumber >= FULL_WRITE_VERSION || d->SpecControl != 0)
            d->QueueOperation152();
        else
            d->ApplySettingsAlt();
    }
    if (!allKept)
        SetDevice(d);
}
