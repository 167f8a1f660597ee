// Link requests: TCP link, connect by address, controller-link operations,
// checked settings write, reset and reboot.
#include "device/devicelink.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>

#include "comm/mc_consolewords.h"
#include "comm/mc_operations.h"
#include "common/addresshelpers.h"
#include "common/strutil.h"
#include "device/csdevicerecord.h"
#include "device/unit.h"
#include "device/csdeviceneighbours.h"
#include "platform/messages.h"

namespace {

// Told to the user when a confirmed request finds the link still busy.
const char16_t* const LinkBusyMessage = u"The device is busy. Please try again when its current operation is finished.";

// Four numbers 0..255; fewer than four numbers is not an address.
bool IsValidIpText(const CString& text)
{
    int parts[4] = {0, 0, 0, 0};
    if (ParseIpParts(text, parts) < 4)
        return false;
    bool ok = true;
    NormalizeIpChecked(text, &ok);
    return ok;
}

// The port text read as C atoi does, without its overflow.
int PortNumber(const CString& text)
{
    long value = std::strtol(ToStdString(text).c_str(), nullptr, 10);
    return static_cast<int>(std::clamp<long>(value, INT_MIN, INT_MAX));
}

}  // namespace

bool CDeviceLink::ConnectTcp()
{
    CSDeviceRecord& d = m_unit.Record();
    if (!d.Owner)
        return false;
    if (d.SerialThread)
        return true;
    if (d.TcpClient) {
        if (d.TcpClient->IsConnected()) {
            DisconnectTcp();
            DeviceUi().Wait(1000);
        }
        d.TcpClient->SetHostAddress(d.MainIPAddress);
        d.TcpClient->SetPort(static_cast<uint16_t>(PortNumber(d.MainIPPort)));
        d.TcpClient->SetHostName(d.MainIPAddress, 0);
        d.TcpClient->SetUseHostName(0);
        if (!d.TcpClient->Connect()) {
            d.TcpClient->Disconnect();
            return false;
        }
        d.RsbModeSet = 0;  // a fresh session: the audio mode is set again
        return true;
    }
    const bool connected = d.Owner->Link().ConnectTcp(d.MainIPAddress, d.MainIPPort);
    if (connected) {
        d.RsbModeSet = 0;
        SharedLinkAddress = d.MainIPAddress;
        SharedLinkPort = d.MainIPPort;
    }
    return connected;
}

void CDeviceLink::DisconnectTcp()
{
    if (m_unit.Record().TcpClient) {
        DeviceUi().Wait(300);
        m_unit.Record().TcpClient->Disconnect();
        DeviceUi().Wait(100);
    } else if (m_unit.Record().Owner) {
        m_unit.Record().Owner->Link().DisconnectTcp();
    }
}

bool CDeviceLink::IsConnected()
{
    CSDeviceRecord& d = m_unit.Record();
    if (d.HostDevice && d.Owner && d.HostDevice->Record().DeviceType >= 37 && d.HostDevice->Record().DeviceType <= 42)
        return d.HostDevice->Link().IsConnected();
    if (d.SerialThread) {
        if (PortOpenFlag && d.ConnectionKind == 0 && d.SerialThread->IsPortLost())
            RestartLostUsbPort();
        // A port closed under the flag (by a TFTP upload's end) is not up either.
        return PortOpenFlag && d.SerialThread->IsConnected();
    }
    if (d.TcpClient)
        return d.TcpClient->IsConnected();
    return d.Owner && d.Owner->Link().IsTcpConnected();
}

int CDeviceLink::SendSessionOpen()
{
    CSDeviceRecord& d = m_unit.Record();
    // A control processor that is not answering is woken first, once.
    if (d.DeviceType == 34 && d.LinkState != 1 && !d.WakeOpen) {
        SendCommand(ReadConsoleWords().WakeText);
        d.WakeOpen = 1;
        DeviceUi().Wait(100);
    }
    CString text = OpenWordText(d.ConnectionKind);
    if (d.DeviceType >= 37 && d.DeviceType <= 42 && ConsoleServiceFlag)
        text += u"(Service)";
    return SendCommand(text);
}

void CDeviceLink::ConnectToAddress(const CString& address, const CString& port)
{
    CSDeviceRecord& d = m_unit.Record();
    if (!d.Owner)
        return;
    d.MainIPAddress = d.NewMainIPAddress = address;
    d.MainIPPort = d.NewMainIPPort = port;
    d.ReceivedText.Empty();
    d.DeviceType = 0;
    d.ConnectionKind = 3;
    Connect(1, 0);
}

void CDeviceLink::CloseSerialNow()
{
    if (m_unit.Record().SerialThread)
        m_unit.Record().SerialThread->ClosePort();
}

void CDeviceLink::ForgetTcpClient()
{
    CSDeviceRecord& d = m_unit.Record();
    if (!d.TcpClient)
        return;
    if (d.TcpClient->IsConnected())
        d.TcpClient->Disconnect();
    delete d.TcpClient;
    d.TcpClient = nullptr;
}

bool CDeviceLink::IsOnSerialPort() const
{
    return m_unit.Record().SerialThread && m_unit.Record().ConnectionKind == 0;
}

// Every queueing request acts only on a controller link with an empty queue.
DeviceController* CDeviceLink::ReadyController() const
{
    return m_unit.Record().Controller && m_unit.Record().Controller->IsQueueEmpty() ? m_unit.Record().Controller : nullptr;
}

void CDeviceLink::OpenLinkSession()
{
    if (DeviceController* c = ReadyController())
        c->OpenSession(1);
}

void CDeviceLink::QueueOperation(int code)
{
    if (DeviceController* c = ReadyController())
        c->QueueOperation(code);
}

void CDeviceLink::QueueOperation100(int p)
{
    if (DeviceController* c = ReadyController())
        c->QueueOp100(p);
}

void CDeviceLink::QueueOperation101(int p)
{
    if (DeviceController* c = ReadyController())
        c->QueueOp101(p);
}

void CDeviceLink::QueueOperation102(int p)
{
    if (DeviceController* c = ReadyController())
        c->QueueOp102(p);
}

void CDeviceLink::QueueOperation103(int p)
{
    if (DeviceController* c = ReadyController())
        c->QueueOp103(p);
}

void CDeviceLink::QueueOperation104(int p)
{
    if (DeviceController* c = ReadyController())
        c->QueueOp104(p);
}

void CDeviceLink::QueueOperation105(int p)
{
    if (DeviceController* c = ReadyController())
        c->QueueOp105(p);
}

void CDeviceLink::QueueOperation106(int p)
{
    if (DeviceController* c = ReadyController())
        c->QueueOperationWithParameter(p, 106);
}

void CDeviceLink::QueueOperation107(int p)
{
    if (DeviceController* c = ReadyController())
        c->QueueOperationWithParameter(p, 107);
}

void CDeviceLink::QueueOperation108(int p)
{
    if (DeviceController* c = ReadyController())
        c->QueueOperationWithParameter(p, 108);
}

void CDeviceLink::QueueOperation109(int p)
{
    if (DeviceController* c = ReadyController())
        c->QueueOperationWithParameter(p, 109);
}

void CDeviceLink::QueueOperation110(int p)
{
    if (DeviceController* c = ReadyController())
        c->QueueOperationWithParameter(p, 110);
}

void CDeviceLink::QueueOperation111(int p)
{
    if (DeviceController* c = ReadyController())
        c->QueueOperationWithParameter(p, 111);
}

void CDeviceLink::QueueOperation128(int p)
{
    if (DeviceController* c = ReadyController())
        c->QueueOp128(p);
}

void CDeviceLink::QueueOperation129(int p)
{
    if (DeviceController* c = ReadyController())
        c->QueueOp129(p);
}

void CDeviceLink::QueueOperation130(int p)
{
    if (DeviceController* c = ReadyController())
        c->QueueOp130(p);
}

void CDeviceLink::QueueOperation131(int p)
{
    if (DeviceController* c = ReadyController())
        c->QueueOp131(p);
}

void CDeviceLink::QueueOperation132(int p)
{
    if (DeviceController* c = ReadyController())
        c->QueueOperationWithParameter(p, 132);
}

void CDeviceLink::QueueOperation146(int p)
{
    if (DeviceController* c = ReadyController())
        c->QueueOperationWithParameter(p, 146);
}

void CDeviceLink::QueueOperation152()
{
    if (DeviceController* c = ReadyController())
        c->QueueSpm();
}

void CDeviceLink::QueueSaveMac()
{
    if (DeviceController* c = ReadyController())
        c->QueueSaveMac();
}

void CDeviceLink::QueueWriteNetworkSettings()
{
    if (DeviceController* c = ReadyController())
        c->QueueWriteNetworkSettings();
}

void CDeviceLink::QueueSetClock()
{
    if (DeviceController* c = ReadyController())
        c->QueueSetClock();
}

void CDeviceLink::ClearLinkTicks()
{
    if (m_unit.Record().Controller)
        m_unit.Record().Controller->ClearTickCount();
}

bool CDeviceLink::CheckNewAddresses(const McChangeList& sent)
{
    CSDeviceRecord& d = m_unit.Record();
    // A main address the write leaves alone (not edited, so not listed)
    // does not block the others. The video addresses are always checked: a
    // unit's write can send its video address along with another setting.
    struct Check {
        const CString* text;
        const char16_t* message;
        McSetting setting = McSetting::Count;
    };
    const Check main[] = {
        {&d.NewMainIPAddress, u"Error! Wrong IP Address: ", McSetting::IpAddress},
        {&d.NewMainIPMask, u"Error! Wrong IP Mask: ", McSetting::IpMask},
        {&d.NewMainIPGateway, u"Error! Wrong IP Gateway: ", McSetting::IpGateway},
    };
    const Check video[] = {
        {&d.NewVideoIPAddress, u"Error! Wrong Video IP Address: "},
        {&d.NewVideoIPMask, u"Error! Wrong Video IP Mask: "},
        {&d.NewVideoIPGateway, u"Error! Wrong Video IP Gateway: "},
    };
    for (const Check& c : main) {
        if (sent.Has(c.setting) && !IsValidIpText(*c.text)) {
            DeviceUi().MessageBox(c.message + *c.text, MB_OK);
            return false;
        }
    }
    if (d.DeviceType >= 37 && d.DeviceType <= 42) {
        for (const Check& c : video) {
            if (!IsValidIpText(*c.text)) {
                DeviceUi().MessageBox(c.message + *c.text, MB_OK);
                return false;
            }
        }
    }
    return true;
}

// A request the user asked for and confirmed is not dropped in silence.
bool CDeviceLink::IsLinkReadyOrTell()
{
    if (!m_unit.Record().Controller)
        return false;
    if (!m_unit.Record().Controller->IsQueueEmpty()) {
        DeviceUi().MessageBox(LinkBusyMessage, MB_OK | MB_ICONWARNING);
        return false;
    }
    return true;
}

bool CDeviceLink::SettingsWriteReadyOrTell(bool all)
{
    if (m_unit.Record().Controller)
        return IsLinkReadyOrTell();
    // No link yet (the device has not been connected): nothing can go out,
    // and the edited values stay as they are.
    const CString unit = UnitPromptText(m_unit.Record().DeviceName, m_unit.Record().MainIPAddress);
    DeviceUi().MessageBox((all ? u"No setting was sent to " + unit : u"The changed settings were not sent to " + unit) +
                              u": the device is not connected (it has no controller link yet). " +
                              (all ? u"Choose Re-write All again once it is connected."
                                   : u"They stay as edited; choose Update Changed again once it is connected."),
                          MB_OK | MB_ICONWARNING);
    if (CDeviceSessionRoles* owner = m_unit.Record().Owner)
        owner->Log().LogTimed((all ? u"Settings not written to " : u"Changed settings not written to ") + unit +
                              u": no controller link.\r\n");
    return false;
}

bool CDeviceLink::ApplySettings()
{
    if (!CheckNewAddresses(McChangeList::Every()) || !SettingsWriteReadyOrTell(true))
        return false;
    m_unit.Record().Controller->QueueWriteSettings();
    return !m_unit.Record().Controller->IsQueueEmpty();
}

bool CDeviceLink::ApplySettings(const McChangeList& changed)
{
    if (!CheckNewAddresses(changed) || !SettingsWriteReadyOrTell(false))
        return false;
    m_unit.Record().Controller->QueueWriteListed(changed);
    return !m_unit.Record().Controller->IsQueueEmpty();
}

bool CDeviceLink::ApplySettingsAlt()
{
    if (!CheckNewAddresses(McChangeList::Every()) || !SettingsWriteReadyOrTell(true))
        return false;
    m_unit.Record().Controller->QueueWriteSettingsAlt();
    return !m_unit.Record().Controller->IsQueueEmpty();
}

void CDeviceLink::ResetToFactoryDefault()
{
    if (DeviceUi().ConfirmFactoryDefault(UnitPromptText(m_unit.Record().DeviceName, m_unit.Record().MainIPAddress)) != 1)
        return;
    if (IsLinkReadyOrTell())
        m_unit.Record().Controller->QueueFactoryDefault();
}

void CDeviceLink::RebootDevice()
{
    if (DeviceUi().ConfirmReboot(UnitPromptText(m_unit.Record().DeviceName, m_unit.Record().MainIPAddress)) != 1)
        return;
    if (IsLinkReadyOrTell())
        m_unit.Record().Controller->QueueReboot();
}

bool CDeviceLink::IsSerialIdle() const
{
    return m_unit.Record().SerialThread != nullptr && m_unit.Record().PortSearchStepFlag == 0;
}
