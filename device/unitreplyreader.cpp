// The values a unit reports to its console session, stored in the device.
// Each setter writes the working and the as-read copy, so that nothing shows
// as changed right after a read, and has the frame refresh the device's panel.
#include "device/unitreplyreader.h"

#include <cstdint>

#include "comm/mc_consolewords.h"
#include "common/addresshelpers.h"
#include "common/strutil.h"
#include "device/csdevice.h"
#include "device/csdeviceneighbours.h"
#include "device/modeltitle.h"
#include "device/replytext.h"

namespace {

// The first 2 * count characters of the text as bytes; the first pair that is
// not two hex digits, and every one after it, gives 0.
void HexReplyBytes(const CString& text, uint8_t* out, int count)
{
    char16_t digits[13] = {};
    for (int i = 0; i < 2 * count && i < 12 && i < text.GetLength(); ++i)
        digits[i] = text[i];
    for (int i = 0; i < count; ++i)
        out[i] = 0;
    HexTextToBytes(out, digits, count);
}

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

bool IsPortRow(int port)
{
    return port >= 0 && port < DEVICE_PORT_ROWS;
}

}  // namespace

void CUnitReplyReader::OnReadUNReply(CString text)
{
    CSDevice& d = m_device;
    const CString name = TrimTrailingSpaces(text);
    d.StampReplyTime();
    const bool changed = !CompareExact(name, d.DeviceName);
    d.DeviceName = d.NewDeviceName = name;
    d.NameReadFromUnit = true;
    if (d.Owner && changed) {
        d.Owner->Selection().RefreshDeviceTree(nullptr);
        d.Owner->Selection().RefreshIpSystemSwitcher();
        // The control box's GUI from firmware 2.0.0 on shows the unit's name.
        CLinkUnitGui* gui = d.LinkGui();
        if (gui && d.DeviceType == 32 && d.MainVersionNumber >= 20000)
            gui->RefreshGui();
        d.Owner->Canvas().InvalidateCanvas();
    }
    d.ShowPropertyPanel();
    if (d.ConnectionKind == 0 || d.ConnectionKind == 2 || d.ConnectionKind == 3) {
        d.ModelTitle().SetModelTitle();
        d.RepaintWindow();
    }
}

void CUnitReplyReader::OnReadBVReply(CString text)
{
    CSDevice& d = m_device;
    d.BootVersion = text;
    d.BootVersionNumber = text.GetLength() >= 5 ? VersionNumber3(text) : 0;
    d.ShowPropertyPanel();
}

void CUnitReplyReader::OnReadAVReply(CString text)
{
    CSDevice& d = m_device;
    d.MainVersion = text;
    d.MainVersionNumber = VersionNumber3(text);
    d.ShowPropertyPanel();
}

void CUnitReplyReader::OnReadMVReply(CString text)
{
    CSDevice& d = m_device;
    d.VideoVersion = text;
    d.ShowPropertyPanel();
}

void CUnitReplyReader::OnReadRDReply(CString text)
{
    CSDevice& d = m_device;
    d.ReleaseDate = text;
    d.ShowPropertyPanel();
}

void CUnitReplyReader::OnGetRtcReply(CString text)
{
    CSDevice& d = m_device;
    d.ClockText = d.NewClockText = text;
    d.ShowPropertyPanel();
}

void CUnitReplyReader::OnReadMCReply(CString text)
{
    CSDevice& d = m_device;
    d.MainMAC = d.NewMainMAC = HexMac(text);
    d.ShowPropertyPanel();
}

void CUnitReplyReader::OnSetMacReply(CString text)
{
    CSDevice& d = m_device;
    d.VideoMAC = d.NewVideoMAC = HexMac(text);
    d.ShowPropertyPanel();
}

void CUnitReplyReader::OnReadIPReply(CString text)
{
    CSDevice& d = m_device;
    d.NewMainIPAddress = HexIp(text);
    const bool changed = !CompareExact(d.NewMainIPAddress, d.MainIPAddress);
    d.MainIPAddress = d.NewMainIPAddress;
    if (d.Owner && changed) {
        d.Owner->Selection().RefreshDeviceTree(nullptr);
        d.Owner->Selection().RefreshIpSystemSwitcher();
        d.Owner->Canvas().InvalidateCanvas();
    }
    d.ShowPropertyPanel();
}

void CUnitReplyReader::OnReadSMReply(CString text)
{
    CSDevice& d = m_device;
    d.MainIPMask = d.NewMainIPMask = HexIp(text);
    d.ShowPropertyPanel();
}

void CUnitReplyReader::OnReadDGReply(CString text)
{
    CSDevice& d = m_device;
    d.MainIPGateway = d.NewMainIPGateway = HexIp(text);
    d.ShowPropertyPanel();
}

void CUnitReplyReader::OnReadPTReply(CString text)
{
    CSDevice& d = m_device;
    uint8_t b[2];
    HexReplyBytes(text, b, 2);
    d.MainIPPort = d.NewMainIPPort = CString::Formatted(u"%d", b[0] + 256 * b[1]);
    d.ShowPropertyPanel();
}

void CUnitReplyReader::OnReadFPReply(CString) {}
void CUnitReplyReader::OnReadSSSReply(CString) {}
void CUnitReplyReader::OnReadIOSReply(CString) {}
void CUnitReplyReader::OnReadL1Reply(CString) {}

void CUnitReplyReader::OnReadISReply(CString)
{
    CSDevice& d = m_device;
    if (d.WakeOpen) {
        d.Link().SendCommand(ReadConsoleWords().SleepText);
        d.WakeOpen = 0;
    }
}

void CUnitReplyReader::OnReadRCReply(int value)
{
    CSDevice& d = m_device;
    d.RcValue = d.NewRcValue = value;
    d.ShowPropertyPanel();
}

void CUnitReplyReader::OnReadR1Reply(int) {}
void CUnitReplyReader::OnReadR2Reply(int) {}
void CUnitReplyReader::OnReadR3Reply(int) {}
void CUnitReplyReader::OnReadR4Reply(int) {}
void CUnitReplyReader::OnReadR5Reply(int) {}
void CUnitReplyReader::OnReadICReply(int) {}

void CUnitReplyReader::OnReadNDReply(int value)
{
    CSDevice& d = m_device;
    d.NdValue = d.NewNdValue = value;
    d.ShowPropertyPanel();
}

void CUnitReplyReader::OnReadDCReply(int value)
{
    CSDevice& d = m_device;
    d.Control_Mode = d.NewControl_Mode = value;
    d.ShowPropertyPanel();
}

void CUnitReplyReader::OnReadSAReply(int value)
{
    CSDevice& d = m_device;
    d.SystemID = d.NewSystemID = value;
    d.ShowPropertyPanel();
}

void CUnitReplyReader::OnReadNIReply(int value)
{
    CSDevice& d = m_device;
    d.ExpInputsNum = d.NewExpInputsNum = value;
    d.ShowPropertyPanel();
}

void CUnitReplyReader::OnReadNOReply(int value)
{
    CSDevice& d = m_device;
    d.ExpOutputsNum = d.NewExpOutputsNum = value;
    d.ShowPropertyPanel();
}

void CUnitReplyReader::OnReadEXReply(int value)
{
    CSDevice& d = m_device;
    d.ExpDevicesNum = d.NewExpDevicesNum = value;
    d.ShowPropertyPanel();
}

void CUnitReplyReader::OnReadIROReply(int port, int value)
{
    CSDevice& d = m_device;
    if (!IsPortRow(port))
        return;
    d.IroValue[port] = d.NewIroValue[port] = static_cast<float>(value);
    d.ShowPropertyPanel();
}

void CUnitReplyReader::OnReadTROReply(int port, int value)
{
    CSDevice& d = m_device;
    if (!IsPortRow(port))
        return;
    d.TroValue[port] = d.NewTroValue[port] = static_cast<float>(value);
    d.ShowPropertyPanel();
}

void CUnitReplyReader::OnReadRSOReply(int port, int value)
{
    CSDevice& d = m_device;
    if (!IsPortRow(port))
        return;
    d.Level[port] = d.NewLevel[port] = static_cast<float>(value);
    d.ShowPropertyPanel();
}

void CUnitReplyReader::OnReadASVReply(int, int) {}
void CUnitReplyReader::OnReadASAReply(int, int) {}
void CUnitReplyReader::OnReadTSMReply(int, int) {}

void CUnitReplyReader::OnReadSSMReply(int port, int value)
{
    CSDevice& d = m_device;
    if (!IsPortRow(port))
        return;
    d.PortMode[port] = d.NewPortMode[port] = value;
    d.ShowPropertyPanel();
}

void CUnitReplyReader::OnReadPMReply(int port, int value)
{
    OnReadSSMReply(port, value);
}

void CUnitReplyReader::OnReadPCReply(int, int value)
{
    CSDevice& d = m_device;
    d.PcValue = d.NewPcValue = value;
    d.ShowPropertyPanel();
}

void CUnitReplyReader::OnReadAPReply(int port, int value)
{
    CSDevice& d = m_device;
    if (port == 0)
        d.Main_APIPort = d.NewMain_APIPort = value;
    else if (IsPortRow(port))
        d.APIPort[port] = d.NewAPIPort[port] = value;
    else
        return;
    d.ShowPropertyPanel();
}

void CUnitReplyReader::OnReadGNReply(int port, int value)
{
    CSDevice& d = m_device;
    if (!IsPortRow(port))
        return;
    d.TxGID[port] = d.NewTxGID[port] = value;
    d.ShowPropertyPanel();
}

void CUnitReplyReader::OnReadGNReply2(int port, int value)
{
    CSDevice& d = m_device;
    if (!IsPortRow(port))
        return;
    d.RxGID[port] = d.NewRxGID[port] = value;
    d.ShowPropertyPanel();
}
