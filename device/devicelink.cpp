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
#include "common/devicemodels.h"
#include "common/strutil.h"
#include "device/csdevicerecord.h"
#include "device/unit.h"
#include "device/csdeviceneighbours.h"
#include "platform/messages.h"

namespace {

// Told to the user when a confirmed request finds the link still busy.
const char16_t* const LinkBusyMessage = u"The device is busy. Please try again when its current operation is finished.";

// How the user is told of a write that was not sent: what was not sent
// (the box's and the log line's beginnings) and what to do then.
struct WriteWords {
    // The texts end in a space because TellRefusedWrite appends the unit's name straight after
    // them.
    const char16_t* box;
    const char16_t* log;
    // Has no closing punctuation: the refusal reason adds the rest of the sentence, such as " once
    // it is connected."
    const char16_t* again;
};

// The sets are function statics, so the returned reference stays valid after the call. A new
// LinkWrite value needs its own set and case here, or the user is told about "the setting" in
// general.
const WriteWords& WordsOf(CDeviceLink::LinkWrite what)
{
    using W = CDeviceLink::LinkWrite;
    static const WriteWords all = {u"No setting was sent to ", u"Settings not written to ",
                                   u"Choose Re-write All again"};
    static const WriteWords changed = {u"The changed settings were not sent to ", u"Changed settings not written to ",
                                       u"They stay as edited; choose Update Changed again"};
    static const WriteWords setting = {u"The setting was not sent to ", u"Setting not sent to ",
                                       u"Choose the setting again"};
    static const WriteWords reboot = {u"The reboot was not sent to ", u"Reboot not sent to ", u"Choose Reboot again"};
    static const WriteWords factory = {u"The factory default was not sent to ", u"Factory default not sent to ",
                                       u"Choose the factory default again"};
    static const WriteWords mac = {u"The MAC address was not written to ", u"MAC address not written to ",
                                   u"Choose Update again"};
    static const WriteWords network = {u"The network settings were not sent to ", u"Network settings not written to ",
                                       u"Choose them again"};
    static const WriteWords wall = {u"The video wall layout was not sent to ", u"Video wall layout not sent to ",
                                    u"Choose Apply Selected Video Wall Configuration again"};
    switch (what) {
    case W::AllSettings: return all;
    case W::ChangedSettings: return changed;
    case W::Setting: return setting;
    case W::Reboot: return reboot;
    case W::FactoryDefault: return factory;
    case W::Mac: return mac;
    case W::NetworkSettings: return network;
    case W::VideoWallLayout: return wall;
    }
    // Reached only by a value outside the enumerators, since the switch covers each of them.
    return setting;
}

// Four numbers 0..255; fewer than four numbers is not an address.
bool IsValidIpText(const CString& text)
{
    int parts[4] = {0, 0, 0, 0};
    if (ParseIpParts(text, parts) < 4)
        return false;
    bool ok = true;
    // Only the verdict in ok is used. The normalized text is dropped, so the edited field keeps
    // what the user typed.
    NormalizeIpChecked(text, &ok);
    return ok;
}

// The port text read as C atoi does, without its overflow.
int PortNumber(const CString& text)
{
    // Text without a leading number gives 0, and reading stops at the first character that is not
    // a digit: "5000x" gives 5000. The clamp matters where long is wider than int.
    long value = std::strtol(ToStdString(text).c_str(), nullptr, 10);
    return static_cast<int>(std::clamp<long>(value, INT_MIN, INT_MAX));
}

}  // namespace

// Takes the first route that applies: a serial device has nothing to open, a device with its own
// client connects that, and the others have the frame's shared link connected to them. Without a
// frame nothing is tried, even for a device with its own client.
bool CDeviceLink::ConnectTcp()
{
    CSDeviceRecord& d = m_unit.Record();
    if (!d.Owner)
        return false;
    // True here means only that no TCP link is needed. It says nothing about the serial port being
    // up, so callers that need a live link must ask IsConnected.
    if (d.SerialThread)
        return true;
    if (d.TcpClient) {
        // An open client is closed first so that the address and port set below apply to a new
        // connection. DisconnectTcp has its own waits of 300 and 100 around the close, and 1000
        // more follow before the client is used again.
        if (d.TcpClient->IsConnected()) {
            DisconnectTcp();
            DeviceUi().Wait(1000);
        }
        // The as-read address is used, not the edited one in NewMainIPAddress, which the unit does
        // not have until the settings are written.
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
        // Noted only after a successful connect, so a failed attempt leaves the last known place
        // of the shared link as it was.
        SharedLinkAddress = d.MainIPAddress;
        SharedLinkPort = d.MainIPPort;
    }
    return connected;
}

// A device without its own client closes the frame's shared link here, which is not this device's
// alone.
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
    // A device under an AV-over-IP host (types 37 to 42) is as connected as its host. Its own port
    // and client are not looked at, and the host's link answers by the same rules.
    if (d.HostDevice && d.Owner && d.HostDevice->Record().DeviceType >= 37 && d.HostDevice->Record().DeviceType <= 42)
        return d.HostDevice->Link().IsConnected();
    if (d.SerialThread) {
        // This query can act: a lost USB port is dropped and its search restarted. That is why the
        // flag is read again in the return below and not remembered from before.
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
        // Nothing in this method clears the flag, so a further call goes straight to the opening
        // text.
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
    // The as-read and the edited address get the same value, so that comparing the two finds no
    // address change to write to the unit.
    d.MainIPAddress = d.NewMainIPAddress = address;
    d.MainIPPort = d.NewMainIPPort = port;
    d.ReceivedText.Empty();
    // The former unit's type is forgotten, so that rules tied to a type code, such as the
    // AV-over-IP range, are not applied to whatever answers at the new address.
    d.DeviceType = 0;
    d.ConnectionKind = 3;
    // Comes last because the connection works from the record: ConnectTcp, for one, takes the
    // address and port from there.
    Connect(1, 0);
}

void CDeviceLink::CloseSerialNow()
{
    // PortOpenFlag is left as it is. IsConnected therefore asks the thread too and does not rely
    // on the flag alone.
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
    // The pointer also chooses the route: once it is null, ConnectTcp, DisconnectTcp and
    // IsConnected turn to the frame's shared link for a device without a serial port.
    d.TcpClient = nullptr;
}

bool CDeviceLink::IsOnSerialPort() const
{
    return m_unit.Record().SerialThread && m_unit.Record().ConnectionKind == 0;
}

// Every queueing request acts only on a controller link with an empty queue.
DeviceController* CDeviceLink::ReadyController() const
{
    // Null stands for both a missing controller and a busy one. The callers then do nothing and
    // tell nobody, unlike the writes that go through WriteReadyOrTell.
    return m_unit.Record().Controller && m_unit.Record().Controller->IsQueueEmpty() ? m_unit.Record().Controller : nullptr;
}

void CDeviceLink::OpenLinkSession()
{
    if (DeviceController* c = ReadyController())
        c->OpenSession(1);
}

bool CDeviceLink::QueueOperation(int code)
{
    if (!WriteReadyOrTell(LinkWrite::Setting))
        return false;
    // The controller needs no null test here: WriteRefusal answers NoLink for a missing one, so a
    // true answer above implies that it exists. The other writes rely on the same rule.
    m_unit.Record().Controller->QueueOperation(code);
    return true;
}

// A row's value sent at once: queued by the controller's procedure for it.
#define ZV_LINK_ROW_WRITE(name, call)                        \
    bool CDeviceLink::name(int p)                            \
    {                                                        \
        if (!WriteReadyOrTell(LinkWrite::Setting))           \
            return false;                                    \
        DeviceController* c = m_unit.Record().Controller;    \
        call;                                                \
        return true;                                         \
    }

// Codes 100 to 105 and 128 to 131 have their own controller procedures; the rest share one that
// takes the value first and the code second. QueueOperation107(3) thus becomes
// QueueOperationWithParameter(3, 107), and swapping the two would still compile.
ZV_LINK_ROW_WRITE(QueueOperation100, c->QueueOp100(p))
ZV_LINK_ROW_WRITE(QueueOperation101, c->QueueOp101(p))
ZV_LINK_ROW_WRITE(QueueOperation102, c->QueueOp102(p))
ZV_LINK_ROW_WRITE(QueueOperation103, c->QueueOp103(p))
ZV_LINK_ROW_WRITE(QueueOperation104, c->QueueOp104(p))
ZV_LINK_ROW_WRITE(QueueOperation105, c->QueueOp105(p))
ZV_LINK_ROW_WRITE(QueueOperation106, c->QueueOperationWithParameter(p, 106))
ZV_LINK_ROW_WRITE(QueueOperation107, c->QueueOperationWithParameter(p, 107))
ZV_LINK_ROW_WRITE(QueueOperation108, c->QueueOperationWithParameter(p, 108))
ZV_LINK_ROW_WRITE(QueueOperation109, c->QueueOperationWithParameter(p, 109))
ZV_LINK_ROW_WRITE(QueueOperation110, c->QueueOperationWithParameter(p, 110))
ZV_LINK_ROW_WRITE(QueueOperation111, c->QueueOperationWithParameter(p, 111))
ZV_LINK_ROW_WRITE(QueueOperation128, c->QueueOp128(p))
ZV_LINK_ROW_WRITE(QueueOperation129, c->QueueOp129(p))
ZV_LINK_ROW_WRITE(QueueOperation130, c->QueueOp130(p))
ZV_LINK_ROW_WRITE(QueueOperation131, c->QueueOp131(p))
ZV_LINK_ROW_WRITE(QueueOperation132, c->QueueOperationWithParameter(p, 132))
ZV_LINK_ROW_WRITE(QueueOperation146, c->QueueOperationWithParameter(p, 146))

#undef ZV_LINK_ROW_WRITE

bool CDeviceLink::QueueOperation152()
{
    // Uses the words for all settings because this is a complete write, not a single row's.
    if (!WriteReadyOrTell(LinkWrite::AllSettings))
        return false;
    m_unit.Record().Controller->QueueSpm();
    return true;
}

bool CDeviceLink::QueueSaveMac()
{
    if (!WriteReadyOrTell(LinkWrite::Mac))
        return false;
    m_unit.Record().Controller->QueueSaveMac();
    return true;
}

bool CDeviceLink::QueueWriteNetworkSettings()
{
    if (!WriteReadyOrTell(LinkWrite::NetworkSettings))
        return false;
    m_unit.Record().Controller->QueueWriteNetworkSettings();
    return true;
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

// Stops at the first bad address, so the user gets one box at a time. The whole check runs before
// anything is queued.
bool CDeviceLink::CheckNewAddresses(const McChangeList& sent)
{
    CSDeviceRecord& d = m_unit.Record();
    // A main address the write leaves alone (not edited, so not listed)
    // does not block the others. The video addresses are always checked: a
    // unit's write can send its video address along with another setting.
    struct Check {
        const CString* text;
        const char16_t* message;
        // The video rows keep this default, since their loop does not look at the setting.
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
        // With only the mask listed and "255.255.255" typed, the address row is skipped, the mask
        // has three numbers, and the box says "Error! Wrong IP Mask: 255.255.255".
        if (sent.Has(c.setting) && !IsValidIpText(*c.text)) {
            DeviceUi().MessageBox(c.message + *c.text, MB_OK);
            return false;
        }
    }
    // For other types the video fields are not examined, so empty ones there do not block a write.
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
    // A missing controller is refused without a box here, whereas WriteReadyOrTell would name it.
    // This check also looks only at the queue, not at whether the link is up.
    if (!m_unit.Record().Controller)
        return false;
    if (!m_unit.Record().Controller->IsQueueEmpty()) {
        DeviceUi().MessageBox(LinkBusyMessage, MB_OK | MB_ICONWARNING);
        return false;
    }
    return true;
}

bool CDeviceLink::ReachesUnitNow()
{
    if (IsConnected())
        return true;
    // A link opened for each exchange opens now (the frame's shared link,
    // open to another unit, is taken over by the next command as it is).
    const CSDeviceRecord& d = m_unit.Record();
    // A serial device must be ruled out first, because ConnectTcp returns true for it without
    // opening anything and a dead port would pass as reached.
    return !d.SerialThread && IsTcpOnDemandType(d.DeviceType) && ConnectTcp();
}

// Asking can also clear the flag. The flag is tested first so that IsConnected, which may restart
// a lost USB port, runs only when a loss is on record.
bool CDeviceLink::IsLinkLost()
{
    // A session opened by another road than Connect (a configuration
    // check, a restart's reconnection) that runs on a live link has it back.
    if (m_linkLost && PollTimerRunning && IsConnected())
        m_linkLost = false;
    return m_linkLost;
}

// The order of the tests decides what the user is told. A device with no running session that is
// not of an on-demand type is not probed, so for it only the loss flag and the queue count. The
// call may open a TCP link and so can take time.
CDeviceLink::LinkRefusal CDeviceLink::WriteRefusal()
{
    const DeviceController* c = m_unit.Record().Controller;
    if (!c)
        return LinkRefusal::NoLink;
    if (IsLinkLost())
        return LinkRefusal::LinkLost;
    // The link of a running session is looked at now (its tick would drop
    // the device for a link that stays down); a link opened for each
    // exchange is opened.
    if ((PollTimerRunning || IsTcpOnDemandType(m_unit.Record().DeviceType)) && !ReachesUnitNow())
        return LinkRefusal::LinkLost;
    // Tested last, so a queue stuck behind a dead link is reported as a lost link and not as busy,
    // where waiting would not help.
    if (!c->IsQueueEmpty())
        return LinkRefusal::Busy;
    return LinkRefusal::None;
}

bool CDeviceLink::WriteReadyOrTell(LinkWrite what)
{
    // Asked once and kept, because asking can itself open a link.
    const LinkRefusal why = WriteRefusal();
    if (why == LinkRefusal::None)
        return true;
    TellRefusedWrite(what, why);
    return false;
}

// Tries the routes in turn: AV-over-IP host, serial port, own client, shared link. Only the shared
// link is connected here; after ConnectTcp it is checked again that the link now belongs to this
// unit.
bool CDeviceLink::HasLiveCommandRoute()
{
    CSDeviceRecord& d = m_unit.Record();
    // The same gate as SendCommandIfOnline: without it a true answer could precede a command that
    // the guarded route then declines to send.
    if (d.ConnectionWork < 1 && !IsAvoipType(d.DeviceType))
        return false;
    // The host is asked the whole question, so its own online count and route decide.
    if (HasAvoipHost())
        return d.HostDevice->Link().HasLiveCommandRoute();
    if (d.SerialThread)
        return IsConnected();
    if (!d.Owner)
        return false;
    if (d.TcpClient)
        return d.TcpClient->IsConnected();
    // The frame's shared link is connected to the unit, as the first command would connect it.
    return IsSharedLinkOnThisUnit() || (ConnectTcp() && IsSharedLinkOnThisUnit());
}

bool CDeviceLink::CommandRouteReadyOrTell(LinkWrite what)
{
    if (HasLiveCommandRoute())
        return true;
    TellRefusedWrite(what, LinkRefusal::NoLiveLink);
    return false;
}

// For a MAC write on a lost link the box reads "The MAC address was not written to", the unit, ":
// the link to the device was lost. Choose Update again once it answers again and is selected
// again, which reconnects it." The log gets the short form, "MAC address not written to", the
// unit, ": the link was lost."
void CDeviceLink::TellRefusedWrite(LinkWrite what, LinkRefusal why)
{
    const CSDeviceRecord& d = m_unit.Record();
    const WriteWords& w = WordsOf(what);
    const CString unit = UnitPromptText(d.DeviceName, d.MainIPAddress);
    CString box;
    CString reason;
    switch (why) {
    case LinkRefusal::NoLink:
        box = w.box + unit + u": the device is not connected (it has no controller link yet). " + w.again +
              u" once it is connected.";
        reason = u"no controller link";
        break;
    case LinkRefusal::LinkLost:
        box = w.box + unit + u": the link to the device was lost. " + w.again +
              u" once it answers again and is selected again, which reconnects it.";
        reason = u"the link was lost";
        break;
    case LinkRefusal::NoLiveLink:
        box = w.box + unit + u": there is no live link to it (it is not connected, or its link is down). " +
              w.again + u" once it is connected.";
        reason = u"no live link";
        break;
    case LinkRefusal::Busy:
    // None is not a refusal, and WriteReadyOrTell does not pass it; it is listed to complete the
    // switch. The busy box names neither the write nor the unit, but the log line names both.
    case LinkRefusal::None:
        box = LinkBusyMessage;
        reason = u"the link was busy with an operation";
        break;
    }
    DeviceUi().MessageBox(box, MB_OK | MB_ICONWARNING);
    // Without a frame there is no status log, and the box alone tells the user.
    if (CDeviceSessionRoles* owner = d.Owner)
        owner->Log().LogTimed(w.log + unit + u": " + reason + u".\r\n");
}

void CDeviceLink::DropUnsentOperations(const char16_t* why)
{
    CSDeviceRecord& d = m_unit.Record();
    // An empty queue returns before the log line, so the log mentions a drop only when something
    // was lost.
    if (!d.Controller || d.Controller->IsQueueEmpty())
        return;
    d.Controller->ResetQueue();
    if (d.Owner)
        d.Owner->Log().LogTimed(u"Queued operations for " + UnitPromptText(d.DeviceName, d.MainIPAddress) +
                                u" were dropped, not sent: " + why + u".\r\n");
}

void CDeviceLink::OnLinkLost()
{
    // Both steps are needed: the flag makes WriteRefusal turn down new writes, and the drop
    // removes those already accepted.
    m_linkLost = true;
    DropUnsentOperations(u"the link to the device was lost");
}

bool CDeviceLink::ApplySettings()
{
    // The addresses are checked first, so a typing error is reported before WriteReadyOrTell tries
    // to open a link. Every() puts all three main addresses under the check, edited or not.
    if (!CheckNewAddresses(McChangeList::Every()) || !WriteReadyOrTell(LinkWrite::AllSettings))
        return false;
    m_unit.Record().Controller->QueueWriteSettings();
    // The queue was empty when WriteReadyOrTell agreed, so anything in it now came from this call.
    // False can therefore also mean that no setting differed and there was nothing to write.
    return !m_unit.Record().Controller->IsQueueEmpty();
}

bool CDeviceLink::ApplySettings(const McChangeList& changed)
{
    // Only the listed main addresses are checked, so a bad one that this write does not send
    // cannot hold back the other rows.
    if (!CheckNewAddresses(changed) || !WriteReadyOrTell(LinkWrite::ChangedSettings))
        return false;
    m_unit.Record().Controller->QueueWriteListed(changed);
    return !m_unit.Record().Controller->IsQueueEmpty();
}

bool CDeviceLink::ApplySettingsAlt()
{
    if (!CheckNewAddresses(McChangeList::Every()) || !WriteReadyOrTell(LinkWrite::AllSettings))
        return false;
    m_unit.Record().Controller->QueueWriteSettingsAlt();
    // Judged by the queue, as in ApplySettings.
    return !m_unit.Record().Controller->IsQueueEmpty();
}

void CDeviceLink::ResetToFactoryDefault()
{
    // The question comes before the link check, because the link can change while the dialog is
    // open. What counts is its state once the user has answered 1.
    if (DeviceUi().ConfirmFactoryDefault(UnitPromptText(m_unit.Record().DeviceName, m_unit.Record().MainIPAddress)) != 1)
        return;
    if (WriteReadyOrTell(LinkWrite::FactoryDefault))
        m_unit.Record().Controller->QueueFactoryDefault();
}

void CDeviceLink::RebootDevice()
{
    if (DeviceUi().ConfirmReboot(UnitPromptText(m_unit.Record().DeviceName, m_unit.Record().MainIPAddress)) != 1)
        return;
    // Checked after the confirmation, as for the factory default, so a refusal here is told to the
    // user and the reboot is not kept for later.
    if (WriteReadyOrTell(LinkWrite::Reboot))
        m_unit.Record().Controller->QueueReboot();
}

bool CDeviceLink::IsSerialIdle() const
{
    // A device without a serial thread, such as one on TCP, gives false. Whether the port is open
    // is not asked here.
    return m_unit.Record().SerialThread != nullptr && m_unit.Record().PortSearchStepFlag == 0;
}
