// The edges of a controller session: the video processor reboot and the
// link's reopening after it, the short start of a bootloader session, the
// preview capture a decoder announces, and the close and reopen around a
// panel's settings that make the unit restart.
#include "device/csdevice.h"

#include "common/addresshelpers.h"
#include "common/linkvocab.h"
#include "device/csdeviceneighbours.h"
#include "device/csdevice_loadreport.h"
#include "device/devicefirmwareload.h"
#include "platform/messages.h"
#include "device/firmwareloading.h"

namespace {

// Every reopened serial/USB link reports under this port id.
constexpr WORD REOPEN_PORT_ID = 8;
constexpr DWORD RS232_REOPEN_BAUD = 57600;
constexpr int REOPEN_TRIES = 5;
constexpr int RETRY_WAIT_MS = 4000;
constexpr int RESTART_COUNTDOWN_SECONDS = 80;

constexpr const char16_t* PREVIEW_MARKER = u"ASPEED preview image is being generated at:";
constexpr const char16_t* BOOTLOADER_STARTING_TEXT = u"Bootloader Starting...";

bool IsRs232(const CSDevice& d)
{
    return d.ConnectionKind == 2;
}

// One attempt on the device's serial/USB thread: the RS-232 port by its index
// at 57600 baud, any other link by the port path and baud rate it was last
// opened with. An index outside the port table cannot open.
bool OpenDevicePort(CSDevice& d)
{
    if (IsRs232(d)) {
        if (d.ComPortIndex < 0 || d.ComPortIndex >= COM_PORT_COUNT)
            return false;
        return d.SerialThread->OpenPort(ComPortPaths[d.ComPortIndex], RS232_REOPEN_BAUD, REOPEN_PORT_ID);
    }
    return d.SerialThread->OpenPort(d.ComPortPath, static_cast<DWORD>(d.BaudRate), REOPEN_PORT_ID);
}

CString NotDetectedText(const CSDevice& d)
{
    return IsRs232(d) ? u"RS232 connection was not  DETECTED.\r\n" : u"USB connection was not  DETECTED.\r\n";
}

// A port that did not open: closed again, no more polling, and the log says so.
void GiveUpPort(CSDevice& d)
{
    d.SerialThread->ClosePort();
    d.StopPollTimer();
    DeviceUi().Wait(100);
    if (d.Owner)
        d.Owner->Log().AppendLog(d.Owner->Log().MakeLogTimestamp() + NotDetectedText(d));
}

}  // namespace

void CSDevice::RebootVideoProcessor()
{
    if (!Owner || Owner->Prompts().ConfirmVideoProcessorReboot(UnitPromptText(DeviceName, MainIPAddress)) != 1)
        return;
    if (Controller)
        Controller->QueueResetAll();
}

void CSDevice::RetryOpenLink()
{
    ClearLinkTicks();
    if (!Owner)
        return;
    Owner->Panes().BeginWaitCursor();

    if (!SerialThread)
        DisconnectTcp();
    else if (SerialThread->IsConnected())
        SerialThread->ClosePort();

    RetryWaitFlag = 1;
    Owner->Waits().RunWaitCountdown(1, RESTART_COUNTDOWN_SECONDS, false);
    RetryWaitFlag = 0;

    ClearLinkTicks();
    ReconnectTries = REOPEN_TRIES;
    if (!SerialThread) {
        ConnectTcp();  // a failed connect is met by the session's own time-out
    } else {
        const CString retryText =
            IsRs232(*this) ? u"Retry to Open RS232 connection.\r\n" : u"Retry to Open USB connection.\r\n";
        while (!OpenDevicePort(*this)) {
            if (ReconnectTries <= 0) {
                GiveUpPort(*this);
                Owner->Canvas().OpenDeviceGui(nullptr, 0);
                Owner->Panes().EndWaitCursor();
                return;
            }
            --ReconnectTries;
            Owner->Log().AppendLog(Owner->Log().MakeLogTimestamp() + retryText);
            SerialThread->ClosePort();
            DeviceUi().Wait(RETRY_WAIT_MS);
        }
    }

    ClearLinkTicks();
    OpenLinkSession();
    Owner->Panes().EndWaitCursor();
}

void CSDevice::StartBootloaderLoading()
{
    FirmwareLoadingActive = 1;
    ReconnectTries = SerialThread ? 5 : 3;

    if (LoadingDialog) {
        SingleLoadingModal = 1;
        LoadingDialog->SetDeviceIp(MainIPAddress);
        LoadingDialog->SetStatusText(BOOTLOADER_STARTING_TEXT);
    } else {
        SingleLoadingModal = 0;
        if (Owner) {
            OwnerLoadingFactory factory(*Owner);
            ReplaceSingleLoadingDialog(SingleLoadingDialog, factory, *this, BOOTLOADER_STARTING_TEXT);
            // The frame shows the dialog modally when it takes this message.
            platform::PostToMainWindow(platform::WM_BOOTLOADER_STARTED, 0, 0);
        } else {
            delete SingleLoadingDialog;
            SingleLoadingDialog = nullptr;
        }
    }

    m_firmwareLoad->DownloadStep = 9;
    m_firmwareLoad->DownloadTimeoutTicks = 100;
    m_firmwareLoad->SecondTimeoutTicks = 100;
    // The serial/USB poll ticks are twice as long; the keypad, the "-II"
    // units and the control processor answer slower over TCP.
    if (SerialThread)
        m_firmwareLoad->DownloadTimeoutTicks /= 2;
    else if (DeviceType == 31 || (DeviceType >= 37 && DeviceType <= 40 && UnitHardwareVariant(*this) == 1))
        m_firmwareLoad->DownloadTimeoutTicks *= 2;
    if (DeviceType == 34)
        m_firmwareLoad->DownloadTimeoutTicks *= 2;

    if (Controller)
        Controller->OpenSession(SESSION_DOWNLOAD_FIRMWARE);
}

void CSDevice::OnPreviewImageReady(int typeCode, int index, CString text)
{
    if (!Owner)
        return;
    // Only a unit on the network can be fetched from; releasing also drops
    // the frame's pending request, so nothing could start for such a reply.
    if (SerialThread || text.IsEmpty()) {
        Owner->Previews().ReleasePreviewSessions(index);
        return;
    }
    const int at = text.Find(PREVIEW_MARKER);
    if (at < 0) {
        Owner->Previews().ReleasePreviewSessions(index);
        return;
    }
    const CString address = FormatIpPlain(text.Mid(at + CString(PREVIEW_MARKER).GetLength()));
    // The picture is fetched only from the unit whose link was asked: an
    // address in its reply that is not the unit's own is not followed.
    if (address == u"0.0.0.0" || !IsSameIp(address, MainIPAddress)) {
        Owner->Previews().ReleasePreviewSessions(index);
        return;
    }
    Owner->Previews().FindPreviewSession(address, index, typeCode);
}

void CSDevice::CloseSerialLink()
{
    StopPollTimer();
    if (SerialThread) {
        if (SerialThread->IsConnected()) {
            SerialThread->ClosePort();
            DeviceUi().Wait(100);
            delete SerialThread;
            SerialThread = nullptr;
        }
    } else {
        DisconnectTcp();
    }
}

void CSDevice::OpenLinkForSettings()
{
    if (ConnectionKind != 2 && ConnectionKind != 0) {
        StartPollTimer(0.01);
        ConnectTcp();
        return;
    }
    if (!SerialThread)
        SerialThread = new CCommThread();
    StartPollTimer(0.02);
    if (!IsRs232(*this))
        ReconnectTries = REOPEN_TRIES;
    if (!OpenDevicePort(*this))
        GiveUpPort(*this);
}
