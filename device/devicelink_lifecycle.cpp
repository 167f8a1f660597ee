// The life of a device's link: preparing a serial/USB port for the detection
// step, opening the controller session once a link exists, closing the link,
// and the device's poll timer that drives both.
#include "device/devicelink.h"

#include <ctime>

#include "comm/mc_consolewords.h"
#include "common/devicemodels.h"
#include "device/csdevicerecord.h"
#include "device/linkconfigsteps.h"
#include "device/unit.h"
#include "device/csdeviceneighbours.h"

namespace {

constexpr int CLOSE_PORT_PAUSE_MS = 100;
constexpr int CLOSE_LINK_PAUSE_MS = 300;
constexpr int TCP_OPEN_PAUSE_MS = 50;
constexpr int SERIAL_CLOSE_PAUSE_MS = 50;
// The poll periods: a serial/USB port being searched and then ticked, a TCP link.
constexpr double SERIAL_POLL_SECONDS = 0.02;
constexpr double TCP_POLL_SECONDS = 0.01;
// A unit that replied this recently is reopened without reading it again.
constexpr int64_t RECENT_REPLY_SECONDS = 60;
constexpr int LINK_KIND_USB = 0;
constexpr int LINK_KIND_IP = 1;
constexpr int LINK_KIND_TCP = 3;

}  // namespace

bool CDeviceLink::OpenSerialPort(const CString& port)
{
    CSDeviceRecord& d = m_unit.Record();
    if (!d.Owner)
        return false;
    d.ReceivedText.Empty();
    d.DeviceType = 0;  // identified afresh once the unit answers
    if (!d.SerialThread) {
        PortOpenFlag = false;
        d.SerialThread = new CCommThread();
    }
    if (PortOpenFlag) {
        d.SerialThread->ClosePort();
        DeviceUi().Wait(CLOSE_PORT_PAUSE_MS);
    }
    PortOpenFlag = false;
    d.ConnectionKind = LINK_KIND_USB;
    if (port.Compare(u"Auto") == 0) {
        const std::vector<CString> ports = d.Owner->UsbPorts().GetUsbPortList();
        d.ComPortPath = ports.empty() ? CString(u"Auto") : u"\\\\.\\" + ports.front();
        d.ComPortIndex = 0;
        d.PortSearchStepFlag = 1;
        d.RetryNextPortFlag = 1;
    } else {
        d.ComPortPath = port;
        d.PortSearchStepFlag = 1;
        d.RetryNextPortFlag = 0;
    }
    StartPollTimer(SERIAL_POLL_SECONDS);
    return true;
}

bool CDeviceLink::RepliedWithinAMinute() const
{
    if (m_unit.Record().LastReplyTime == 0)
        return false;
    const int64_t age = static_cast<int64_t>(std::time(nullptr)) - m_unit.Record().LastReplyTime;
    return age <= RECENT_REPLY_SECONDS;  // a reply "from the future" counts as recent
}

int CDeviceLink::SerialOpenAction(int request, int status) const
{
    if (RepliedWithinAMinute())
        return SESSION_CLOSE;
    if (request == 0 && status == 0)
        return SESSION_CLOSE;
    if (IsAvoipType(m_unit.Record().DeviceType))
        return m_unit.Record().Owner->Waits().IsStatusReadOn() ? SESSION_CLOSE_READ_STATUS_ALL : SESSION_CLOSE;
    return SESSION_READ_CONFIGURATION;
}

int CDeviceLink::TcpOpenAction(int request, int status) const
{
    CSDeviceRecord& d = m_unit.Record();
    const bool statusRead = d.Owner->Waits().IsStatusReadOn();
    if (RepliedWithinAMinute())
        return SESSION_CLOSE;
    if (request == 0 && status == 0 && (d.DeviceType == 34 || d.DeviceType == 32 || IsAvoipType(d.DeviceType)) &&
        SessionOpenedFlag)
        return SESSION_CLOSE;
    if (IsAvoipType(d.DeviceType))
        return statusRead ? SESSION_CLOSE_READ_STATUS_ALL : SESSION_CLOSE;
    if (d.DeviceType == 32 && d.MainVersionNumber >= 20000 && statusRead)
        return SESSION_CLOSE;
    return SESSION_READ_CONFIGURATION;
}

int CDeviceLink::Connect(int request, int status)
{
    CSDeviceRecord& d = m_unit.Record();
    if (!d.Owner)
        return 0;
    // A session that ended (its link closed or lost) with operations still
    // queued left them unsent: the new session starts with none of them. (A
    // serial/USB port opened by the detection step keeps its poll timer.)
    // A unit reached by its address whose session already runs on the open
    // link (its GUI opened as it is identified) keeps that session: reconnecting
    // would drop it and open a second one that reads the unit again.
    const bool keepsSession = !d.SerialThread && d.ConnectionKind == LINK_KIND_TCP && d.Controller && !d.TcpClient &&
                              SessionOpenedFlag == 0 && d.Owner->Link().GetTcpLinkDevice() == &m_unit &&
                              IsSharedLinkOnThisUnit();
    if (!keepsSession && (m_linkLost || (!d.SerialThread && !PollTimerRunning)))
        DropUnsentOperations(u"the device's link was closed before they went out");
    if (d.SerialThread) {
        m_linkLost = false;
        // The poll timer already runs from OpenSerialPort.
        if (d.SessionMode > 0) {
            m_unit.Configuration().StartConfigSession();
        } else if (d.Controller) {
            d.Controller->TypeCode = d.DeviceType;
            int action = SESSION_READ_CONFIGURATION;
            if (IsAvoipType(d.DeviceType))
                action = d.Owner->Waits().IsStatusReadOn() ? SESSION_CLOSE_READ_STATUS_ALL : SESSION_CLOSE;
            d.Controller->OpenSession(action);
        } else {
            d.Controller = new DeviceController(&m_unit.LinkUnit(), d.DeviceType);
            d.Controller->OpenSession(SerialOpenAction(request, status));
        }
        return 1;
    }
    if (d.ConnectionKind != LINK_KIND_TCP)
        d.ConnectionKind = LINK_KIND_IP;
    if (keepsSession) {
        m_linkLost = false;
        if (!PollTimerRunning)
            StartPollTimer(TCP_POLL_SECONDS);
        return 1;
    }
    if (!ConnectTcp()) {
        // Writes are refused as "link lost" until a connection opens.
        m_linkLost = true;
        return 0;
    }
    m_linkLost = false;
    DeviceUi().Wait(TCP_OPEN_PAUSE_MS);
    StartPollTimer(TCP_POLL_SECONDS);
    if (d.SessionMode > 0) {
        m_unit.Configuration().StartConfigSession();
        return 1;
    }
    const int t = d.DeviceType;
    if (t == 34 || t == 32 || t == 11 || t == 28 || t == 31 || IsAvoipType(t)) {
        if (!d.Controller)
            d.Controller = new DeviceController(&m_unit.LinkUnit(), d.DeviceType);
        d.Controller->OpenSession(TcpOpenAction(request, status));
        SessionOpenedFlag = 1;
    } else {
        if (!d.Controller)
            d.Controller = new DeviceController(&m_unit.LinkUnit(), d.DeviceType);
        d.Controller->OpenSession(SESSION_POLL);
    }
    return 1;
}

void CDeviceLink::CloseConnection()
{
    CSDeviceRecord& d = m_unit.Record();
    if (!d.Owner)
        return;
    if (IsAvoipType(d.DeviceType))
        d.LastReplyTime = 0;
    if (d.SerialThread) {
        StopPollTimer();
        if (d.LinkState != 1 && d.DeviceType == 34 && d.WakeOpen) {
            SendCommand(ReadConsoleWords().SleepText);
            d.WakeOpen = 0;
        }
        d.SerialThread->ClosePort();
        DeviceUi().Wait(CLOSE_LINK_PAUSE_MS);
        delete d.SerialThread;
        d.SerialThread = nullptr;
        // The port open and detection flags stay; OpenSerialPort resets them.
        return;
    }
    StopPollTimer();
    if (d.DeviceType == 34 && d.LinkState != 1) {
        if (d.WakeOpen)
            d.Owner->Link().SendToDevice(ReadConsoleWords().SleepText);
        DeviceUi().Wait(CLOSE_LINK_PAUSE_MS);
    }
    d.WakeOpen = 0;
    DisconnectTcp();
}

void CDeviceLink::CloseSerialPort()
{
    if (!m_unit.Record().SerialThread)
        return;
    m_unit.Record().SerialThread->ClosePort();
    DeviceUi().Wait(SERIAL_CLOSE_PAUSE_MS);
}

void CDeviceLink::StartPollTimer(double seconds)
{
    if (m_unit.Record().Owner && m_unit.Record().Owner->Canvas().StartDeviceTimer(&m_unit.Device(), seconds))
        PollTimerRunning = true;
}

void CDeviceLink::StopPollTimer()
{
    if (!m_unit.Record().Owner)
        return;
    m_unit.Record().Owner->Canvas().StopDeviceTimer(&m_unit.Device());
    PollTimerRunning = false;
}

void CDeviceLink::RestartLostUsbPort()
{
    CSDeviceRecord& d = m_unit.Record();
    // The adapter went away: a new thread searches the same path again, and
    // the unit keeps the identity it had.
    d.SerialThread->ClosePort();
    delete d.SerialThread;
    d.SerialThread = nullptr;
    const int typeCode = d.DeviceType;
    OpenSerialPort(d.ComPortPath);
    d.DeviceType = typeCode;
}

bool CDeviceLink::IsSharedTcpConnected()
{
    return m_unit.Record().Owner && m_unit.Record().Owner->Link().IsTcpConnected();
}

void CDeviceLink::WaitWithEvents(int ms)
{
    DeviceUi().Wait(ms);
}

DeviceController* CDeviceLink::SessionController()
{
    return m_unit.Record().Controller;
}
