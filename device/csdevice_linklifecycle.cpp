// The life of a device's link: preparing a serial/USB port for the detection
// step, opening the controller session once a link exists, closing the link,
// and the device's poll timer that drives both.
#include <ctime>

#include "comm/mc_consolewords.h"
#include "comm/configchecktargets.h"
#include "device/csdevice.h"
#include "device/csdeviceneighbours.h"

namespace {

bool IsAvoipUnit(int typeCode) { return typeCode >= 37 && typeCode <= 42; }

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

bool CSDevice::OpenSerialPort(const CString& port)
{
    if (!Owner)
        return false;
    ReceivedText.Empty();
    DeviceType = 0;  // identified afresh once the unit answers
    if (!SerialThread) {
        PortOpenFlag = false;
        SerialThread = new CCommThread();
    }
    if (PortOpenFlag) {
        SerialThread->ClosePort();
        DeviceUi().Wait(CLOSE_PORT_PAUSE_MS);
    }
    PortOpenFlag = false;
    ConnectionKind = LINK_KIND_USB;
    if (port.Compare(u"Auto") == 0) {
        const std::vector<CString> ports = Owner->UsbPorts().GetUsbPortList();
        ComPortPath = ports.empty() ? CString(u"Auto") : u"\\\\.\\" + ports.front();
        ComPortIndex = 0;
        PortSearchStepFlag = 1;
        RetryNextPortFlag = 1;
    } else {
        ComPortPath = port;
        PortSearchStepFlag = 1;
        RetryNextPortFlag = 0;
    }
    StartPollTimer(SERIAL_POLL_SECONDS);
    return true;
}

bool CSDevice::RepliedWithinAMinute() const
{
    if (LastReplyTime == 0)
        return false;
    const int64_t age = static_cast<int64_t>(std::time(nullptr)) - LastReplyTime;
    return age <= RECENT_REPLY_SECONDS;  // a reply "from the future" counts as recent
}

int CSDevice::SerialOpenAction(int request, int status) const
{
    if (RepliedWithinAMinute())
        return SESSION_CLOSE;
    if (request == 0 && status == 0)
        return SESSION_CLOSE;
    if (IsAvoipUnit(DeviceType))
        return Owner->Waits().IsStatusReadOn() ? SESSION_CLOSE_READ_STATUS_ALL : SESSION_CLOSE;
    return SESSION_READ_CONFIGURATION;
}

int CSDevice::TcpOpenAction(int request, int status) const
{
    const bool statusRead = Owner->Waits().IsStatusReadOn();
    if (RepliedWithinAMinute())
        return SESSION_CLOSE;
    if (request == 0 && status == 0 && (DeviceType == 34 || DeviceType == 32 || IsAvoipUnit(DeviceType)) &&
        SessionOpenedFlag)
        return SESSION_CLOSE;
    if (IsAvoipUnit(DeviceType))
        return statusRead ? SESSION_CLOSE_READ_STATUS_ALL : SESSION_CLOSE;
    if (DeviceType == 32 && MainVersionNumber >= 20000 && statusRead)
        return SESSION_CLOSE;
    return SESSION_READ_CONFIGURATION;
}

int CSDevice::Connect(int request, int status)
{
    if (!Owner)
        return 0;
    if (SerialThread) {
        // The poll timer already runs from OpenSerialPort.
        if (SessionMode > 0) {
            Configuration().StartConfigSession();
        } else if (Controller) {
            Controller->TypeCode = DeviceType;
            int action = SESSION_READ_CONFIGURATION;
            if (IsAvoipUnit(DeviceType))
                action = Owner->Waits().IsStatusReadOn() ? SESSION_CLOSE_READ_STATUS_ALL : SESSION_CLOSE;
            Controller->OpenSession(action);
        } else {
            Controller = new DeviceController(this, DeviceType);
            Controller->OpenSession(SerialOpenAction(request, status));
        }
        return 1;
    }
    if (ConnectionKind != LINK_KIND_TCP)
        ConnectionKind = LINK_KIND_IP;
    if (!ConnectTcp())
        return 0;
    DeviceUi().Wait(TCP_OPEN_PAUSE_MS);
    StartPollTimer(TCP_POLL_SECONDS);
    if (SessionMode > 0) {
        Configuration().StartConfigSession();
        return 1;
    }
    const int t = DeviceType;
    if (t == 34 || t == 32 || t == 11 || t == 28 || t == 31 || IsAvoipUnit(t)) {
        if (!Controller)
            Controller = new DeviceController(this, DeviceType);
        Controller->OpenSession(TcpOpenAction(request, status));
        SessionOpenedFlag = 1;
    } else {
        if (!Controller)
            Controller = new DeviceController(this, DeviceType);
        Controller->OpenSession(SESSION_POLL);
    }
    return 1;
}

void CSDevice::CloseConnection()
{
    if (!Owner)
        return;
    if (IsAvoipUnit(DeviceType))
        LastReplyTime = 0;
    if (SerialThread) {
        StopPollTimer();
        if (GetLinkState() != 1 && DeviceType == 34 && WakeOpen) {
            SendCommand(ReadConsoleWords().SleepText);
            WakeOpen = 0;
        }
        SerialThread->ClosePort();
        DeviceUi().Wait(CLOSE_LINK_PAUSE_MS);
        delete SerialThread;
        SerialThread = nullptr;
        // The port open and detection flags stay; OpenSerialPort resets them.
        return;
    }
    StopPollTimer();
    if (DeviceType == 34 && GetLinkState() != 1) {
        if (WakeOpen)
            Owner->Link().SendToDevice(ReadConsoleWords().SleepText);
        DeviceUi().Wait(CLOSE_LINK_PAUSE_MS);
    }
    WakeOpen = 0;
    DisconnectTcp();
}

void CSDevice::CloseSerialPort()
{
    if (!SerialThread)
        return;
    SerialThread->ClosePort();
    DeviceUi().Wait(SERIAL_CLOSE_PAUSE_MS);
}

void CSDevice::StartPollTimer(double seconds)
{
    if (Owner && Owner->Canvas().StartDeviceTimer(this, seconds))
        PollTimerRunning = true;
}

void CSDevice::StopPollTimer()
{
    if (!Owner)
        return;
    Owner->Canvas().StopDeviceTimer(this);
    PollTimerRunning = false;
}

void CSDevice::RestartLostUsbPort()
{
    // The adapter went away: a new thread searches the same path again, and
    // the unit keeps the identity it had.
    SerialThread->ClosePort();
    delete SerialThread;
    SerialThread = nullptr;
    const int typeCode = DeviceType;
    OpenSerialPort(ComPortPath);
    DeviceType = typeCode;
}
