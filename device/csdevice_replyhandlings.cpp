// The values a unit reports to its console session, stored in the device.
// Each setter writes the working and the as-read copy, so that nothing shows
// as changed right after a read, and has the frame refresh the device's panel.
// The steps that belong to the connection logic and to the generated GUI
// (configuration steps, link retry, preview) are
// stand-ins until those land.
#include <cstdint>

#include "comm/mc_consolewords.h"
#include "common/addresshelpers.h"
#include "common/strutil.h"
#include "device/csdevice.h"
#include "device/csdeviceneighbours.h"
#include "device/replytext.h"

namespace {

// The first 2 * count characters of the text as bytes; the first pair that is
// not two hex digits, and every one after it, gives 0.
void HexReplyBytes(const CString& text, uint8_t* out, int count)
{
    // Room for 12 digits, which is six bytes, and a terminator. The copy stops at 12, so count
    // must not exceed 6.
    char16_t digits[13] = {};
    for (int i = 0; i < 2 * count && i < 12 && i < text.GetLength(); ++i)
        digits[i] = text[i];
    // Bytes the conversion does not reach keep this 0. For three bytes, "0AXX1F" gives 0A, 00, 00.
    for (int i = 0; i < count; ++i)
        out[i] = 0;
    HexTextToBytes(out, digits, count);
}

// "001A2B3C4D5E" becomes "00:1A:2B:3C:4D:5E". A short text still gives six groups, the absent ones
// as 00, and an empty one gives all zeros.
CString HexMac(const CString& text)
{
    uint8_t b[6];
    HexReplyBytes(text, b, 6);
    return CString::Formatted(u"%02X:%02X:%02X:%02X:%02X:%02X", b[0], b[1], b[2], b[3], b[4], b[5]);
}

CString HexIp(const CString& text)
{
    uint8_t b[4];
    HexReplyBytes(text, b, 4);
    return CString::Formatted(u"%03d.%03d.%03d.%03d", b[0], b[1], b[2], b[3]);
}

// Port numbers here come from the unit's reply, so each per-port setter tests them before indexing
// and drops a reply with a bad one without a redraw.
bool IsPortRow(int port)
{
    return port >= 0 && port < DEVICE_PORT_ROWS;
}

}  // namespace

// The closing step of the setters. It does nothing without a frame, and the frame is asked to
// redraw only if its panel shows this device.
void CSDevice::ShowPropertyPanel()
{
    if (Owner)
        Owner->Panes().RefreshDevicePanelIfCurrent(this);
}

void CSDevice::OnReadUNReply(CString text)
{
    const CString name = TrimTrailingSpaces(text);
    StampReplyTime();
    // Taken against the as-read name before the next line overwrites it. An edit pending in
    // NewDeviceName does not count and is replaced by the unit's name.
    const bool changed = !CompareExact(name, DeviceName);
    DeviceName = NewDeviceName = name;
    NameReadFromUnit = true;
    // Names are read repeatedly, so the tree, the switcher and the canvas are redrawn only when
    // the text really differs.
    if (Owner && changed) {
        Owner->Selection().RefreshDeviceTree(nullptr);
        Owner->Selection().RefreshIpSystemSwitcher();
        // The control box's GUI from firmware 2.0.0 on shows the unit's name.
        if (DeviceType == 32 && MainVersionNumber >= 20000)
            RefreshGui();
        Owner->Canvas().InvalidateCanvas();
    }
    ShowPropertyPanel();
    // For these kinds the title is set and the window repainted even when the name is the same as
    // before.
    if (ConnectionKind == 0 || ConnectionKind == 2 || ConnectionKind == 3) {
        SetModelTitle();
        RepaintWindow();
    }
}

void CSDevice::OnReadBVReply(CString text)
{
    BootVersion = text;
    // The shortest full version, such as "1.0.0", has five characters. Anything shorter keeps its
    // text but gets number 0, so it ranks below every real version.
    BootVersionNumber = text.GetLength() >= 5 ? VersionNumber3(text) : 0;
    ShowPropertyPanel();
}

void CSDevice::OnReadAVReply(CString text)
{
    MainVersion = text;
    // The number is kept beside the text because version decisions compare it, for instance the
    // factory address of type 32.
    MainVersionNumber = VersionNumber3(text);
    ShowPropertyPanel();
}

void CSDevice::OnReadMVReply(CString text)
{
    VideoVersion = text;
    ShowPropertyPanel();
}

void CSDevice::OnReadRDReply(CString text)
{
    ReleaseDate = text;
    ShowPropertyPanel();
}

void CSDevice::OnGetRtcReply(CString text)
{
    ClockText = NewClockText = text;
    ShowPropertyPanel();
}

void CSDevice::OnReadMCReply(CString text)
{
    MainMAC = NewMainMAC = HexMac(text);
    ShowPropertyPanel();
}

void CSDevice::OnSetMacReply(CString text)
{
    VideoMAC = NewVideoMAC = HexMac(text);
    ShowPropertyPanel();
}

void CSDevice::OnReadIPReply(CString text)
{
    // Only the working copy is set at first, so that the as-read copy still holds the old address
    // for the comparison. After that both are equal.
    NewMainIPAddress = HexIp(text);
    const bool changed = !CompareExact(NewMainIPAddress, MainIPAddress);
    MainIPAddress = NewMainIPAddress;
    if (Owner && changed) {
        Owner->Selection().RefreshDeviceTree(nullptr);
        Owner->Selection().RefreshIpSystemSwitcher();
        Owner->Canvas().InvalidateCanvas();
    }
    ShowPropertyPanel();
}

void CSDevice::OnReadSMReply(CString text)
{
    MainIPMask = NewMainIPMask = HexIp(text);
    ShowPropertyPanel();
}

void CSDevice::OnReadDGReply(CString text)
{
    MainIPGateway = NewMainIPGateway = HexIp(text);
    ShowPropertyPanel();
}

void CSDevice::OnReadPTReply(CString text)
{
    uint8_t b[2];
    HexReplyBytes(text, b, 2);
    // The low byte comes first: "8813" is 136 and 19, and 136 + 256 * 19 gives port 5000.
    MainIPPort = NewMainIPPort = CString::Formatted(u"%d", b[0] + 256 * b[1]);
    ShowPropertyPanel();
}

// These replies are accepted and their content dropped: nothing is stored and the panel is not
// refreshed. The same goes for the other empty handlers further down.
void CSDevice::OnReadFPReply(CString) {}
void CSDevice::OnReadSSSReply(CString) {}
void CSDevice::OnReadIOSReply(CString) {}
void CSDevice::OnReadL1Reply(CString) {}

void CSDevice::OnReadISReply(CString)
{
    // The arrival of the reply matters here, not its text. While WakeOpen is set, the sleep
    // command is sent back; clearing the flag keeps later replies from sending it again.
    if (WakeOpen) {
        Link().SendCommand(ReadConsoleWords().SleepText);
        WakeOpen = 0;
    }
}

void CSDevice::OnReadRCReply(int value)
{
    RcValue = NewRcValue = value;
    ShowPropertyPanel();
}

void CSDevice::OnReadR1Reply(int) {}
void CSDevice::OnReadR2Reply(int) {}
void CSDevice::OnReadR3Reply(int) {}
void CSDevice::OnReadR4Reply(int) {}
void CSDevice::OnReadR5Reply(int) {}
void CSDevice::OnReadICReply(int) {}

void CSDevice::OnReadNDReply(int value)
{
    NdValue = NewNdValue = value;
    ShowPropertyPanel();
}

void CSDevice::OnReadDCReply(int value)
{
    Control_Mode = NewControl_Mode = value;
    ShowPropertyPanel();
}

void CSDevice::OnReadSAReply(int value)
{
    SystemID = NewSystemID = value;
    ShowPropertyPanel();
}

void CSDevice::OnReadNIReply(int value)
{
    ExpInputsNum = NewExpInputsNum = value;
    ShowPropertyPanel();
}

void CSDevice::OnReadNOReply(int value)
{
    ExpOutputsNum = NewExpOutputsNum = value;
    ShowPropertyPanel();
}

void CSDevice::OnReadEXReply(int value)
{
    ExpDevicesNum = NewExpDevicesNum = value;
    ShowPropertyPanel();
}

void CSDevice::OnReadIROReply(int port, int value)
{
    if (!IsPortRow(port))
        return;
    // The reported integer is held as a float, as are the values of the next two setters.
    IroValue[port] = NewIroValue[port] = static_cast<float>(value);
    ShowPropertyPanel();
}

void CSDevice::OnReadTROReply(int port, int value)
{
    if (!IsPortRow(port))
        return;
    TroValue[port] = NewTroValue[port] = static_cast<float>(value);
    ShowPropertyPanel();
}

void CSDevice::OnReadRSOReply(int port, int value)
{
    if (!IsPortRow(port))
        return;
    Level[port] = NewLevel[port] = static_cast<float>(value);
    ShowPropertyPanel();
}

void CSDevice::OnReadASVReply(int, int) {}
void CSDevice::OnReadASAReply(int, int) {}
void CSDevice::OnReadTSMReply(int, int) {}

void CSDevice::OnReadSSMReply(int port, int value)
{
    if (!IsPortRow(port))
        return;
    PortMode[port] = NewPortMode[port] = value;
    ShowPropertyPanel();
}

void CSDevice::OnReadPMReply(int port, int value)
{
    // Both replies report the port's mode, so they share one row and one range check.
    OnReadSSMReply(port, value);
}

// The port is ignored, since there is a single PcValue for the whole device.
void CSDevice::OnReadPCReply(int, int value)
{
    PcValue = NewPcValue = value;
    ShowPropertyPanel();
}

void CSDevice::OnReadAPReply(int port, int value)
{
    // Port 0 stands for the device's main API port and not for row 0 of the array, matching how
    // OnOperationDone commits MC_OP_SAVE_AP.
    if (port == 0)
        Main_APIPort = NewMain_APIPort = value;
    else if (IsPortRow(port))
        APIPort[port] = NewAPIPort[port] = value;
    else
        return;
    ShowPropertyPanel();
}

void CSDevice::OnReadGNReply(int port, int value)
{
    if (!IsPortRow(port))
        return;
    // The transmit side, committed by the GN1 writes in OnOperationDone; OnReadGNReply2 fills the
    // receive side, which belongs to the GN0 writes.
    TxGID[port] = NewTxGID[port] = value;
    ShowPropertyPanel();
}

void CSDevice::OnReadGNReply2(int port, int value)
{
    if (!IsPortRow(port))
        return;
    RxGID[port] = NewRxGID[port] = value;
    ShowPropertyPanel();
}

void CSDevice::OnReadRSReply(int port, int baud, int length, int parity, int stop)
{
    if (!IsPortRow(port))
        return;
    // All four settings come in one reply and are stored before the single refresh, so the panel
    // does not show a mix of old and new ones.
    RSBaudrate[port] = NewRSBaudrate[port] = baud;
    RSLength[port] = NewRSLength[port] = length;
    RSParity[port] = NewRSParity[port] = parity;
    RSStop[port] = NewRSStop[port] = stop;
    ShowPropertyPanel();
}

// Unlike OnReadUNReply, this takes the name as given, with trailing spaces, and refreshes the
// title and the tree without checking whether it changed.
void CSDevice::StoreReportedName(CString name)
{
    DeviceName = NewDeviceName = name;
    SetModelTitle();
    if (Owner)
        Owner->Selection().RefreshDeviceTree(nullptr);
    ShowPropertyPanel();
}

void CSDevice::OnVideoMuteReply(int muted)
{
    // Only the first output's entry is set, and no working copy is written with it.
    Sw_OutMute[0] = muted;
    ShowPropertyPanel();
}

void CSDevice::SetAutoSensingMode(int mode)
{
    AutoSense = mode;
    // The mode is stored in any case; the GUI is refreshed and the window repainted only when a
    // frame exists.
    if (Owner) {
        RefreshGui();
        RepaintWindow();
    }
    ShowPropertyPanel();
}
