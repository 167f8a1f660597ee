// Link requests: TCP link, connect by address, controller-link operations,
// checked settings write, reset and reboot.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>

#include "comm/mc_consolewords.h"
#include "comm/mc_operations.h"
#include "common/addresshelpers.h"
#include "common/strutil.h"
#include "device/csdevice.h"
#include "device/csdeviceneighbours.h"
#include "device/deviceguipages.h"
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
    // Only the flag matters here; the normalized text is dropped, so the caller's text stays as
    // typed.
    NormalizeIpChecked(text, &ok);
    return ok;
}

// The port text read as C atoi does, without its overflow.
int PortNumber(const CString& text)
{
    // Reading stops at the first character that is not a digit: "23x" gives 23, and an empty text
    // gives 0.
    long value = std::strtol(ToStdString(text).c_str(), nullptr, 10);
    // Where long is wider than int, a value such as 3000000000 becomes 2147483647 instead of
    // wrapping to a negative number.
    return static_cast<int>(std::clamp<long>(value, INT_MIN, INT_MAX));
}

}  // namespace

// Picks the link in a fixed order. A device with a serial thread needs no TCP link and reports
// success at once; a device with its own TcpClient uses that; the rest go through the owner's
// shared link.
bool CSDevice::ConnectTcp()
{
    if (!Owner)
        return false;
    if (SerialThread)
        return true;
    if (TcpClient) {
        // An open connection is closed first and given time to settle, because the address and
        // port set below are meant for a new connection.
        if (TcpClient->IsConnected()) {
            DisconnectTcp();
            DeviceUi().Wait(1000);
        }
        TcpClient->SetHostAddress(MainIPAddress);
        TcpClient->SetPort(static_cast<uint16_t>(PortNumber(MainIPPort)));
        TcpClient->SetHostName(MainIPAddress, 0);
        TcpClient->SetUseHostName(0);
        if (!TcpClient->Connect()) {
            TcpClient->Disconnect();
            return false;
        }
        RsbModeSet = 0;  // a fresh session: the audio mode is set again
        return true;
    }
    const bool connected = Owner->Link().ConnectTcp(MainIPAddress, MainIPPort);
    if (connected) {
        // The shared link counts as a fresh session too, so the audio mode is due again here as
        // well.
        RsbModeSet = 0;
        // Noted only after success: a failed attempt leaves the address and port of the last good
        // shared link in place.
        SharedLinkAddress = MainIPAddress;
        SharedLinkPort = MainIPPort;
    }
    return connected;
}

// The device's own client gets a pause before and after closing; the shared link is closed without
// one. ConnectTcp calls this before it reconnects its own client, so these waits add to the one
// made there.
void CSDevice::DisconnectTcp()
{
    if (TcpClient) {
        DeviceUi().Wait(300);
        TcpClient->Disconnect();
        DeviceUi().Wait(100);
    } else if (Owner) {
        Owner->Link().DisconnectTcp();
    }
}

// Asks the first link that applies: the host, the serial thread, the own TCP client, then the
// shared link. This is more than a query, since finding a lost USB port restarts it.
bool CSDevice::IsConnected()
{
    // A device hosted by a unit of types 37 to 42 has no say of its own: the host's answer is
    // returned even if this device holds a port or client.
    if (HostDevice && Owner && HostDevice->DeviceType >= 37 && HostDevice->DeviceType <= 42)
        return HostDevice->IsConnected();
    if (SerialThread) {
        // The restart comes before the return below, which reads PortOpenFlag afresh and so
        // reports the state after the restart.
        if (PortOpenFlag && ConnectionKind == 0 && SerialThread->IsPortLost())
            RestartLostUsbPort();
        // A port closed under the flag (by a TFTP upload's end) is not up either.
        return PortOpenFlag && SerialThread->IsConnected();
    }
    if (TcpClient)
        return TcpClient->IsConnected();
    return Owner && Owner->Link().IsTcpConnected();
}

int CSDevice::SendSessionOpen()
{
    // A control processor that is not answering is woken first, once.
    if (DeviceType == 34 && GetLinkState() != 1 && !WakeOpen) {
        SendCommand(ReadConsoleWords().WakeText);
        // Set before the wait and not cleared here, so later calls skip the wake text for as long
        // as the flag stays set.
        WakeOpen = 1;
        DeviceUi().Wait(100);
    }
    CString text = OpenWordText(ConnectionKind);
    if (DeviceType >= 37 && DeviceType <= 42 && ConsoleServiceFlag)
        text += u"(Service)";
    return SendCommand(text);
}

// The whole target must be in place before Connect runs. The reported and the new address are set
// alike, so the address does not look like a pending edit; old received text is dropped, the type
// returns to its default 0, and kind 3 selects IP.
void CSDevice::ConnectToAddress(const CString& address, const CString& port)
{
    if (!Owner)
        return;
    MainIPAddress = NewMainIPAddress = address;
    MainIPPort = NewMainIPPort = port;
    ReceivedText.Empty();
    DeviceType = 0;
    ConnectionKind = 3;
    Connect(1, 0);
}

// Closes the port but leaves SerialThread set here, so ConnectTcp and IsConnected still take the
// serial route as long as the thread exists.
void CSDevice::CloseSerialNow()
{
    if (SerialThread)
        SerialThread->ClosePort();
}

// Tells which route the device uses, not whether the port is open; IsConnected answers that.
bool CSDevice::IsOnSerialPort() const
{
    return SerialThread && ConnectionKind == 0;
}

// Every queueing request acts only on a controller link with an empty queue.
DeviceController* CSDevice::ReadyController() const
{
    // Null stands for both no controller and a busy one. Callers then drop the request without a
    // message or a retry; requests that must tell the user go through ControllerReadyOrTell
    // instead.
    return Controller && Controller->IsQueueEmpty() ? Controller : nullptr;
}

void CSDevice::OpenLinkSession()
{
    if (DeviceController* c = ReadyController())
        c->OpenSession(1);
}

void CSDevice::QueueOperation(int code)
{
    if (DeviceController* c = ReadyController())
        c->QueueOperation(code);
}

// Operations 100 to 105 each have a controller method of their own, so the number is fixed by the
// method called.
void CSDevice::QueueOperation100(int p)
{
    if (DeviceController* c = ReadyController())
        c->QueueOp100(p);
}

void CSDevice::QueueOperation101(int p)
{
    if (DeviceController* c = ReadyController())
        c->QueueOp101(p);
}

void CSDevice::QueueOperation102(int p)
{
    if (DeviceController* c = ReadyController())
        c->QueueOp102(p);
}

void CSDevice::QueueOperation103(int p)
{
    if (DeviceController* c = ReadyController())
        c->QueueOp103(p);
}

void CSDevice::QueueOperation104(int p)
{
    if (DeviceController* c = ReadyController())
        c->QueueOp104(p);
}

void CSDevice::QueueOperation105(int p)
{
    if (DeviceController* c = ReadyController())
        c->QueueOp105(p);
}

void CSDevice::QueueOperation106(int p)
{
    // The parameter comes first and the operation code second. Both are plain ints, so swapping
    // them would still compile.
    if (DeviceController* c = ReadyController())
        c->QueueOperationWithParameter(p, 106);
}

void CSDevice::QueueOperation107(int p)
{
    if (DeviceController* c = ReadyController())
        c->QueueOperationWithParameter(p, 107);
}

void CSDevice::QueueOperation108(int p)
{
    if (DeviceController* c = ReadyController())
        c->QueueOperationWithParameter(p, 108);
}

void CSDevice::QueueOperation109(int p)
{
    if (DeviceController* c = ReadyController())
        c->QueueOperationWithParameter(p, 109);
}

void CSDevice::QueueOperation110(int p)
{
    if (DeviceController* c = ReadyController())
        c->QueueOperationWithParameter(p, 110);
}

void CSDevice::QueueOperation111(int p)
{
    if (DeviceController* c = ReadyController())
        c->QueueOperationWithParameter(p, 111);
}

// Operations 128 to 131 use their own controller methods again, while 132 and 146 go through the
// shared one with the code as second argument.
void CSDevice::QueueOperation128(int p)
{
    if (DeviceController* c = ReadyController())
        c->QueueOp128(p);
}

void CSDevice::QueueOperation129(int p)
{
    if (DeviceController* c = ReadyController())
        c->QueueOp129(p);
}

void CSDevice::QueueOperation130(int p)
{
    if (DeviceController* c = ReadyController())
        c->QueueOp130(p);
}

void CSDevice::QueueOperation131(int p)
{
    if (DeviceController* c = ReadyController())
        c->QueueOp131(p);
}

void CSDevice::QueueOperation132(int p)
{
    if (DeviceController* c = ReadyController())
        c->QueueOperationWithParameter(p, 132);
}

void CSDevice::QueueOperation146(int p)
{
    if (DeviceController* c = ReadyController())
        c->QueueOperationWithParameter(p, 146);
}

void CSDevice::QueueOperation152()
{
    if (DeviceController* c = ReadyController())
        c->QueueSpm();
}

void CSDevice::QueueSaveMac()
{
    if (DeviceController* c = ReadyController())
        c->QueueSaveMac();
}

// Makes no address check and shows no message, unlike the ApplySettings methods; a caller that
// wants either must do it first.
void CSDevice::QueueWriteNetworkSettings()
{
    if (DeviceController* c = ReadyController())
        c->QueueWriteNetworkSettings();
}

void CSDevice::QueueSetClock()
{
    if (DeviceController* c = ReadyController())
        c->QueueSetClock();
}

void CSDevice::ClearLinkTicks()
{
    // Needs no empty queue, unlike the requests above, because it queues nothing.
    if (Controller)
        Controller->ClearTickCount();
}

void CSDevice::ShowReadStatusImage(bool visible)
{
    if (Project)
        GuiPagesOf(Project)->SetElementProperty(0, u"Main_Page", u"", u"", u"Read_Status_Image", u"visible", visible ? u"1" : u"0");
}

void CSDevice::RepaintWindow()
{
    if (Owner)
        Owner->Canvas().RepaintWindow();
}

// Stops at the first bad address, names it in a message and returns false, so the user sees one
// error at a time. The ApplySettings methods call it before they look at the link, so a wrong
// address is reported even without a controller.
bool CSDevice::CheckNewAddresses(const McChangeList& sent)
{
    // A main address the write leaves alone (not edited, so not listed)
    // does not block the others. The video addresses are always checked: a
    // unit's write can send its video address along with another setting.
    struct Check {
        const CString* text;
        const char16_t* message;
        // Stays at Count for the video rows, whose check never reads it.
        McSetting setting = McSetting::Count;
    };
    const Check main[] = {
        {&NewMainIPAddress, u"Error! Wrong IP Address: ", McSetting::IpAddress},
        {&NewMainIPMask, u"Error! Wrong IP Mask: ", McSetting::IpMask},
        {&NewMainIPGateway, u"Error! Wrong IP Gateway: ", McSetting::IpGateway},
    };
    const Check video[] = {
        {&NewVideoIPAddress, u"Error! Wrong Video IP Address: "},
        {&NewVideoIPMask, u"Error! Wrong Video IP Mask: "},
        {&NewVideoIPGateway, u"Error! Wrong Video IP Gateway: "},
    };
    for (const Check& c : main) {
        // With only IpMask listed, a mask of "255.255.255" has three numbers and stops the write,
        // while a wrong gateway passes because it is not sent.
        if (sent.Has(c.setting) && !IsValidIpText(*c.text)) {
            DeviceUi().MessageBox(c.message + *c.text, MB_OK);
            return false;
        }
    }
    // Other types skip the video addresses, whatever those fields hold.
    if (DeviceType >= 37 && DeviceType <= 42) {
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
bool CSDevice::ControllerReadyOrTell()
{
    if (!Controller)
        return false;
    if (!Controller->IsQueueEmpty()) {
        DeviceUi().MessageBox(LinkBusyMessage, MB_OK | MB_ICONWARNING);
        return false;
    }
    return true;
}

// Covers the missing controller itself, with a message and a log line, and leaves the busy case to
// ControllerReadyOrTell. The flag only picks the wording: true for a full write, false for changed
// settings.
bool CSDevice::SettingsWriteReadyOrTell(bool all)
{
    if (Controller)
        return ControllerReadyOrTell();
    // No link yet (the device has not been connected): nothing can go out,
    // and the edited values stay as they are.
    const CString unit = UnitPromptText(DeviceName, MainIPAddress);
    DeviceUi().MessageBox((all ? u"No setting was sent to " + unit : u"The changed settings were not sent to " + unit) +
                              u": the device is not connected (it has no controller link yet). " +
                              (all ? u"Choose Re-write All again once it is connected."
                                   : u"They stay as edited; choose Update Changed again once it is connected."),
                          MB_OK | MB_ICONWARNING);
    if (Owner)
        Owner->Log().LogTimed((all ? u"Settings not written to " : u"Changed settings not written to ") + unit +
                             u": no controller link.\r\n");
    return false;
}

bool CSDevice::ApplySettings()
{
    // The order matters: at most one message appears, and once both checks pass, Controller is set
    // and its queue is empty.
    if (!CheckNewAddresses(McChangeList::Every()) || !SettingsWriteReadyOrTell(true))
        return false;
    Controller->QueueWriteSettings();
    // The queue was empty before the call, so anything in it now came from this write; false means
    // that nothing was queued.
    return !Controller->IsQueueEmpty();
}

// The same list limits both the main addresses checked and the settings written.
bool CSDevice::ApplySettings(const McChangeList& changed)
{
    if (!CheckNewAddresses(changed) || !SettingsWriteReadyOrTell(false))
        return false;
    Controller->QueueWriteListed(changed);
    return !Controller->IsQueueEmpty();
}

bool CSDevice::ApplySettingsAlt()
{
    if (!CheckNewAddresses(McChangeList::Every()) || !SettingsWriteReadyOrTell(true))
        return false;
    // Differs from the full ApplySettings only in the controller method that fills the queue.
    Controller->QueueWriteSettingsAlt();
    return !Controller->IsQueueEmpty();
}

void CSDevice::ResetToFactoryDefault()
{
    if (DeviceUi().ConfirmFactoryDefault(UnitPromptText(DeviceName, MainIPAddress)) != 1)
        return;
    // Checked after the answer, not before the question, since the link's queue can change while
    // the dialog is open.
    if (ControllerReadyOrTell())
        Controller->QueueFactoryDefault();
}

void CSDevice::RebootDevice()
{
    if (DeviceUi().ConfirmReboot(UnitPromptText(DeviceName, MainIPAddress)) != 1)
        return;
    if (ControllerReadyOrTell())
        Controller->QueueReboot();
}
