// The link's edges around a unit restart: the video processor reboot and the
// link's reopening after it, and the close and reopen around a panel's
// settings that make the unit restart.
#include "device/devicelink.h"

#include "common/addresshelpers.h"
#include "common/linkvocab.h"
#include "device/csdevicerecord.h"
#include "device/unit.h"
#include "device/csdeviceneighbours.h"
#include "platform/messages.h"

namespace {

// Every reopened serial/USB link reports under this port id.
constexpr WORD REOPEN_PORT_ID = 8;
constexpr DWORD RS232_REOPEN_BAUD = 57600;
constexpr int REOPEN_TRIES = 5;
constexpr int RETRY_WAIT_MS = 4000;
constexpr int RESTART_COUNTDOWN_SECONDS = 80;

bool IsRs232(const CSDeviceRecord& d)
{
    return d.ConnectionKind == 2;
}

// One attempt on the device's serial/USB thread: the RS-232 port by its index
// at 57600 baud, any other link by the port path and baud rate it was last
// opened with. An index outside the port table cannot open.
bool OpenDevicePort(CSDeviceRecord& d)
{
    if (IsRs232(d)) {
        if (d.ComPortIndex < 0 || d.ComPortIndex >= COM_PORT_COUNT)
            return false;
        return d.SerialThread->OpenPort(ComPortPaths[d.ComPortIndex], RS232_REOPEN_BAUD, REOPEN_PORT_ID);
    }
    return d.SerialThread->OpenPort(d.ComPortPath, static_cast<DWORD>(d.BaudRate), REOPEN_PORT_ID);
}

CString NotDetectedText(const CSDeviceRecord& d)
{
    return IsRs232(d) ? u"RS232 connection was not  DETECTED.\r\n" : u"USB connection was not  DETECTED.\r\n";
}

// A port that did not open: closed again, no more polling, and the log says so.
void GiveUpPort(CUnit& unit)
{
    CSDeviceRecord& d = unit.Record();
    d.SerialThread->ClosePort();
    unit.Link().StopPollTimer();
    DeviceUi().Wait(100);
    if (d.Owner)
        d.Owner->Log().AppendLog(d.Owner->Log().MakeLogTimestamp() + NotDetectedText(d));
    unit.Link().OnLinkLost();
}

}  // namespace

void CDeviceLink::RebootVideoProcessor()
{
    CSDeviceRecord& d = m_unit.Record();
    if (!d.Owner || d.Owner->Prompts().ConfirmVideoProcessorReboot(UnitPromptText(d.DeviceName, d.MainIPAddress)) != 1)
        return;
    if (d.Controller)
        d.Controller->QueueResetAll();
}

void CDeviceLink::RetryOpenLink()
{
    CSDeviceRecord& d = m_unit.Record();
    ClearLinkTicks();
    if (!d.Owner)
        return;
    if (!d.SerialThread)
        DisconnectTcp();
    else if (d.SerialThread->IsConnected())
        d.SerialThread->ClosePort();

    // The reply that asked for this is still being handled: the countdown
    // opens once it is over, and the link reopens when it ends.
    RetryWaitFlag = 1;
    m_afterCountdown = AfterCountdown::RetryOpen;
    d.Owner->Waits().PostWaitCountdown(1, RESTART_COUNTDOWN_SECONDS, &m_unit);
}

void CDeviceLink::ReopenAfterRetryCountdown()
{
    CSDeviceRecord& d = m_unit.Record();
    RetryWaitFlag = 0;
    if (!d.Owner)
        return;
    d.Owner->Panes().BeginWaitCursor();
    ClearLinkTicks();
    ReconnectTries = REOPEN_TRIES;
    if (!d.SerialThread) {
        ConnectTcp();  // a failed connect is met by the session's own time-out
    } else {
        const CString retryText =
            IsRs232(d) ? u"Retry to Open RS232 connection.\r\n" : u"Retry to Open USB connection.\r\n";
        while (!OpenDevicePort(d)) {
            if (ReconnectTries <= 0) {
                GiveUpPort(m_unit);
                d.Owner->Canvas().OpenDeviceGui(nullptr, 0);
                d.Owner->Panes().EndWaitCursor();
                return;
            }
            --ReconnectTries;
            d.Owner->Log().AppendLog(d.Owner->Log().MakeLogTimestamp() + retryText);
            d.SerialThread->ClosePort();
            DeviceUi().Wait(RETRY_WAIT_MS);
        }
    }

    ClearLinkTicks();
    OpenLinkSession();
    d.Owner->Panes().EndWaitCursor();
}

void CDeviceLink::CloseSerialLink()
{
    StopPollTimer();
    if (m_unit.Record().SerialThread) {
        if (m_unit.Record().SerialThread->IsConnected()) {
            m_unit.Record().SerialThread->ClosePort();
            DeviceUi().Wait(100);
            delete m_unit.Record().SerialThread;
            m_unit.Record().SerialThread = nullptr;
        }
    } else {
        DisconnectTcp();
    }
}

void CDeviceLink::OpenLinkForSettings()
{
    CSDeviceRecord& d = m_unit.Record();
    if (d.ConnectionKind != 2 && d.ConnectionKind != 0) {
        StartPollTimer(0.01);
        ConnectTcp();
        return;
    }
    if (!d.SerialThread)
        d.SerialThread = new CCommThread();
    StartPollTimer(0.02);
    if (!IsRs232(d))
        ReconnectTries = REOPEN_TRIES;
    if (!OpenDevicePort(d))
        GiveUpPort(m_unit);
}
