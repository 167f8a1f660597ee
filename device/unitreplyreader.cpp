// The values a unit reports to its console session, stored in the device.
// Each setter writes the working and the as-read copy, so that nothing shows
// as changed right after a read, and has the frame refresh the device's panel.
#include "device/unitreplyreader.h"

#include <cstdint>

#include "comm/mc_consolewords.h"
#include "common/addresshelpers.h"
#include "common/strutil.h"
#include "comm/linkunitgui.h"
#include "device/csdevicerecord.h"
#include "device/devicelink.h"
#include "device/unit.h"
#include "device/csdeviceneighbours.h"
#include "device/modeltitle.h"
#include "device/replytext.h"

namespace {

// The first 2 * count characters of the text as bytes; the first pair that is
// not two hex digits, and every one after it, gives 0.
void HexReplyBytes(const CString& text, uint8_t* out, int count)
{
    // Twelve characters at most are taken, enough for the six bytes of a MAC. The thirteenth
    // element stays 0 and ends the text for the conversion.
    char16_t digits[13] = {};
    // Three limits hold: what the caller asked for, the size of the buffer and the length of the
    // reply. A longer reply is cut without notice, and a shorter one leaves zeros in the buffer.
    for (int i = 0; i < 2 * count && i < 12 && i < text.GetLength(); ++i)
        digits[i] = text[i];
    // The callers pass uninitialised arrays, so the bytes are cleared first: one the conversion
    // leaves unwritten then reads as 0 and not as stack content.
    for (int i = 0; i < count; ++i)
        out[i] = 0;
    HexTextToBytes(out, digits, count);
}

// Twelve hex digits become six upper-case pairs with colons. A short reply still gives a
// full-length text: "0A1B" ends up as 0A:1B:00:00:00:00.
CString HexMac(const CString& text)
{
    uint8_t b[6];
    HexReplyBytes(text, b, 6);
    return CString::Formatted(u"%02X:%02X:%02X:%02X:%02X:%02X", b[0], b[1], b[2], b[3], b[4], b[5]);
}

// Eight hex digits become four decimal numbers, each padded to three places, so hex 0A is written
// 010. OnReadIPReply compares such texts exactly, so an address stored without the padding counts
// as changed.
CString HexIp(const CString& text)
{
    uint8_t b[4];
    HexReplyBytes(text, b, 4);
    return CString::Formatted(u"%03d.%03d.%03d.%03d", b[0], b[1], b[2], b[3]);
}

// Guards the port-indexed arrays of the record: the port number is checked for both ends of the
// range before it is used as an index.
bool IsPortRow(int port)
{
    return port >= 0 && port < DEVICE_PORT_ROWS;
}

}  // namespace

void CUnitReplyReader::OnReadUNReply(CString text)
{
    CSDeviceRecord& d = m_unit.Record();
    // Trailing spaces are cut before the comparison, so a name that differs from the stored one
    // only by such padding is not taken for a new one.
    const CString name = TrimTrailingSpaces(text);
    d.StampReplyTime();
    // Has to be worked out before the next assignment overwrites the old name.
    const bool changed = !CompareExact(name, d.DeviceName);
    d.DeviceName = d.NewDeviceName = name;
    d.NameReadFromUnit = true;
    if (d.Owner && changed) {
        d.Owner->Selection().RefreshDeviceTree(nullptr);
        d.Owner->Selection().RefreshIpSystemSwitcher();
        // The control box's GUI from firmware 2.0.0 on shows the unit's name.
        CLinkUnitGui* gui = m_unit.LinkGui();
        // MainVersionNumber is filled by OnReadAVReply, so this test goes by the version last
        // stored there, not by anything in the name reply.
        if (gui && d.DeviceType == 32 && d.MainVersionNumber >= 20000)
            gui->RefreshGui();
        d.Owner->Canvas().InvalidateCanvas();
    }
    m_unit.LinkUnit().ShowPropertyPanel();
    // A new name reaches the canvas title whatever the link; an unchanged one
    // is titled again on the links that ask for it.
    if (changed || d.ConnectionKind == 0 || d.ConnectionKind == 2 || d.ConnectionKind == 3) {
        m_unit.ModelTitle().SetModelTitle();
        m_unit.LinkUnit().RepaintWindow();
    }
}

void CUnitReplyReader::OnReadBVReply(CString text)
{
    CSDeviceRecord& d = m_unit.Record();
    d.BootVersion = text;
    // A text under five characters, the length of "1.2.3", is not parsed and counts as version
    // number 0. The text itself is kept either way.
    d.BootVersionNumber = text.GetLength() >= 5 ? VersionNumber3(text) : 0;
    m_unit.LinkUnit().ShowPropertyPanel();
}

void CUnitReplyReader::OnReadAVReply(CString text)
{
    CSDeviceRecord& d = m_unit.Record();
    d.MainVersion = text;
    d.MainVersionNumber = VersionNumber3(text);
    m_unit.LinkUnit().ShowPropertyPanel();
}

void CUnitReplyReader::OnReadMVReply(CString text)
{
    CSDeviceRecord& d = m_unit.Record();
    d.VideoVersion = text;
    m_unit.LinkUnit().ShowPropertyPanel();
}

void CUnitReplyReader::OnReadRDReply(CString text)
{
    CSDeviceRecord& d = m_unit.Record();
    d.ReleaseDate = text;
    m_unit.LinkUnit().ShowPropertyPanel();
}

void CUnitReplyReader::OnGetRtcReply(CString text)
{
    CSDeviceRecord& d = m_unit.Record();
    d.ClockText = d.NewClockText = text;
    m_unit.LinkUnit().ShowPropertyPanel();
}

void CUnitReplyReader::OnReadMCReply(CString text)
{
    CSDeviceRecord& d = m_unit.Record();
    d.MainMAC = d.NewMainMAC = HexMac(text);
    m_unit.LinkUnit().ShowPropertyPanel();
}

// Fills the video MAC pair, whereas OnReadMCReply fills the main one. Both go through HexMac.
void CUnitReplyReader::OnSetMacReply(CString text)
{
    CSDeviceRecord& d = m_unit.Record();
    d.VideoMAC = d.NewVideoMAC = HexMac(text);
    m_unit.LinkUnit().ShowPropertyPanel();
}

// Stores nothing itself: the name must already be in the record when this is called. Without an
// owner frame even the model title is left as it is.
void CUnitReplyReader::OnNameReportedInStatus()
{
    CSDeviceRecord& d = m_unit.Record();
    if (!d.Owner)
        return;
    d.Owner->Selection().RefreshDeviceTree(nullptr);
    d.Owner->Selection().RefreshIpSystemSwitcher();
    m_unit.ModelTitle().SetModelTitle();
}

void CUnitReplyReader::OnReadIPReply(CString text)
{
    CSDeviceRecord& d = m_unit.Record();
    // The new copy is set first and then compared with the as-read copy, which still holds the
    // previous address until the line after the comparison.
    d.NewMainIPAddress = HexIp(text);
    const bool changed = !CompareExact(d.NewMainIPAddress, d.MainIPAddress);
    d.MainIPAddress = d.NewMainIPAddress;
    // The tree, the system switcher and the canvas are redrawn only for a different address. The
    // property panel is refreshed after every reply.
    if (d.Owner && changed) {
        d.Owner->Selection().RefreshDeviceTree(nullptr);
        d.Owner->Selection().RefreshIpSystemSwitcher();
        d.Owner->Canvas().InvalidateCanvas();
    }
    m_unit.LinkUnit().ShowPropertyPanel();
}

void CUnitReplyReader::OnReadSMReply(CString text)
{
    CSDeviceRecord& d = m_unit.Record();
    d.MainIPMask = d.NewMainIPMask = HexIp(text);
    m_unit.LinkUnit().ShowPropertyPanel();
}

void CUnitReplyReader::OnReadDGReply(CString text)
{
    CSDeviceRecord& d = m_unit.Record();
    d.MainIPGateway = d.NewMainIPGateway = HexIp(text);
    m_unit.LinkUnit().ShowPropertyPanel();
}

void CUnitReplyReader::OnReadPTReply(CString text)
{
    CSDeviceRecord& d = m_unit.Record();
    uint8_t b[2];
    HexReplyBytes(text, b, 2);
    // The low byte comes first: "901F" gives 144 + 256 * 31 = 8080. The port is kept as decimal
    // text.
    d.MainIPPort = d.NewMainIPPort = CString::Formatted(u"%d", b[0] + 256 * b[1]);
    m_unit.LinkUnit().ShowPropertyPanel();
}

// These replies are accepted and dropped: no value is stored and no panel is refreshed.
void CUnitReplyReader::OnReadFPReply(CString) {}
void CUnitReplyReader::OnReadSSSReply(CString) {}
void CUnitReplyReader::OnReadIOSReply(CString) {}
void CUnitReplyReader::OnReadL1Reply(CString) {}

// The reply's text is ignored; its arrival is what counts. If WakeOpen is set, the sleep command
// is sent once and the flag cleared, so further replies send nothing until it is set again.
void CUnitReplyReader::OnReadISReply(CString)
{
    CSDeviceRecord& d = m_unit.Record();
    if (d.WakeOpen) {
        m_unit.Link().SendCommand(ReadConsoleWords().SleepText);
        d.WakeOpen = 0;
    }
}

void CUnitReplyReader::OnReadRCReply(int value)
{
    CSDeviceRecord& d = m_unit.Record();
    d.RcValue = d.NewRcValue = value;
    m_unit.LinkUnit().ShowPropertyPanel();
}

void CUnitReplyReader::OnReadR1Reply(int) {}
void CUnitReplyReader::OnReadR2Reply(int) {}
void CUnitReplyReader::OnReadR3Reply(int) {}
void CUnitReplyReader::OnReadR4Reply(int) {}
void CUnitReplyReader::OnReadR5Reply(int) {}
void CUnitReplyReader::OnReadICReply(int) {}

void CUnitReplyReader::OnReadNDReply(int value)
{
    CSDeviceRecord& d = m_unit.Record();
    d.NdValue = d.NewNdValue = value;
    m_unit.LinkUnit().ShowPropertyPanel();
}

void CUnitReplyReader::OnReadDCReply(int value)
{
    CSDeviceRecord& d = m_unit.Record();
    d.Control_Mode = d.NewControl_Mode = value;
    m_unit.LinkUnit().ShowPropertyPanel();
}

// Both copies are overwritten, so a system ID entered in the new copy but not yet written to the
// unit is lost when this reply arrives.
void CUnitReplyReader::OnReadSAReply(int value)
{
    CSDeviceRecord& d = m_unit.Record();
    d.SystemID = d.NewSystemID = value;
    m_unit.LinkUnit().ShowPropertyPanel();
}

void CUnitReplyReader::OnReadNIReply(int value)
{
    CSDeviceRecord& d = m_unit.Record();
    d.ExpInputsNum = d.NewExpInputsNum = value;
    m_unit.LinkUnit().ShowPropertyPanel();
}

void CUnitReplyReader::OnReadNOReply(int value)
{
    CSDeviceRecord& d = m_unit.Record();
    d.ExpOutputsNum = d.NewExpOutputsNum = value;
    m_unit.LinkUnit().ShowPropertyPanel();
}

void CUnitReplyReader::OnReadEXReply(int value)
{
    CSDeviceRecord& d = m_unit.Record();
    d.ExpDevicesNum = d.NewExpDevicesNum = value;
    m_unit.LinkUnit().ShowPropertyPanel();
}

void CUnitReplyReader::OnReadIROReply(int port, int value)
{
    CSDeviceRecord& d = m_unit.Record();
    // A port outside the table is dropped before anything is stored, and the panel is not
    // refreshed for it.
    if (!IsPortRow(port))
        return;
    d.IroValue[port] = d.NewIroValue[port] = static_cast<float>(value);
    m_unit.LinkUnit().ShowPropertyPanel();
}

void CUnitReplyReader::OnReadTROReply(int port, int value)
{
    CSDeviceRecord& d = m_unit.Record();
    if (!IsPortRow(port))
        return;
    d.TroValue[port] = d.NewTroValue[port] = static_cast<float>(value);
    m_unit.LinkUnit().ShowPropertyPanel();
}

void CUnitReplyReader::OnReadRSOReply(int port, int value)
{
    CSDeviceRecord& d = m_unit.Record();
    if (!IsPortRow(port))
        return;
    d.Level[port] = d.NewLevel[port] = static_cast<float>(value);
    m_unit.LinkUnit().ShowPropertyPanel();
}

void CUnitReplyReader::OnReadASVReply(int, int) {}
void CUnitReplyReader::OnReadASAReply(int, int) {}
void CUnitReplyReader::OnReadTSMReply(int, int) {}

void CUnitReplyReader::OnReadSSMReply(int port, int value)
{
    CSDeviceRecord& d = m_unit.Record();
    if (!IsPortRow(port))
        return;
    d.PortMode[port] = d.NewPortMode[port] = value;
    m_unit.LinkUnit().ShowPropertyPanel();
}

// Shares the port mode with OnReadSSMReply, range check included. If both replies come for one
// port, the later one stands.
void CUnitReplyReader::OnReadPMReply(int port, int value)
{
    OnReadSSMReply(port, value);
}

// The port is ignored: there is one value for the whole device, so with replies for several ports
// the last one stands.
void CUnitReplyReader::OnReadPCReply(int, int value)
{
    CSDeviceRecord& d = m_unit.Record();
    d.PcValue = d.NewPcValue = value;
    m_unit.LinkUnit().ShowPropertyPanel();
}

void CUnitReplyReader::OnReadAPReply(int port, int value)
{
    CSDeviceRecord& d = m_unit.Record();
    // Port 0 means the device's own API port, so row 0 of APIPort is never filled here. Rows from
    // 1 up to the table's end go to the array, and other numbers leave without a refresh.
    if (port == 0)
        d.Main_APIPort = d.NewMain_APIPort = value;
    else if (IsPortRow(port))
        d.APIPort[port] = d.NewAPIPort[port] = value;
    else
        return;
    m_unit.LinkUnit().ShowPropertyPanel();
}

// Sets the transmit group of the port; OnReadGNReply2 sets the receive group. Neither touches the
// other's value.
void CUnitReplyReader::OnReadGNReply(int port, int value)
{
    CSDeviceRecord& d = m_unit.Record();
    if (!IsPortRow(port))
        return;
    d.TxGID[port] = d.NewTxGID[port] = value;
    m_unit.LinkUnit().ShowPropertyPanel();
}

void CUnitReplyReader::OnReadGNReply2(int port, int value)
{
    CSDeviceRecord& d = m_unit.Record();
    if (!IsPortRow(port))
        return;
    d.RxGID[port] = d.NewRxGID[port] = value;
    m_unit.LinkUnit().ShowPropertyPanel();
}
