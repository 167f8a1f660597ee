// A unit's configuration read for the collecting dialog (CDialogAllSwReading):
// the unit connects over its TCP link (or the serial/USB link it has open),
// its controller session opens with pending action 8 and reads the unit's
// configuration (names, addresses, status, then operation 154, the unit's
// switch data). The read ends the unit at the dialog exactly once: with the
// success report when every reply came, with the time-out report when the
// link could not be made, a reply was given up, or the session ran out of time
// (DeviceController::EndSession). The dialog is unbound before it is called,
// so no later step of the same session can reach it again.
#include "comm/mc_controller.h"
#include "device/configchecktargets.h"
#include "device/csdevice.h"
#include "device/csdeviceneighbours.h"

namespace {

// Poll ticks of the configuration session before it times out.
constexpr int CONFIG_READ_TICKS = 300;
constexpr int TCP_OPEN_PAUSE_MS = 50;
constexpr double TCP_POLL_SECONDS = 0.01;

}  // namespace

void CSDevice::ConnectForConfigRead(CAllSwReadingTarget* reading)
{
    ReadingDialog = reading;
    if (!reading)
        return;
    if (!Controller)
        Controller = new DeviceController(this, DeviceType);
    // An earlier session may have left the link's type code cleared for a
    // fresh identification; the read is chosen by the unit's kind.
    Controller->TypeCode = DeviceType;
    if (OwnerFrame)
        OwnerFrame->SetCurrentDevice(this);
    UsbSessionPurpose = 0;
    SessionMode = 1;
    ConfigTimeoutTicks = CONFIG_READ_TICKS;
    if (!ConnectTcp()) {
        if (OwnerFrame) {
            OwnerFrame->LogTimed(u"Can't connect to Device for collecting configuration info.\r\n");
            OwnerFrame->SetCurrentDevice(nullptr);
        }
        ReadingDialog = nullptr;
        reading->OnReadTimeout();
        reading->ReadNextUnit();
        return;
    }
    DeviceUi().Wait(TCP_OPEN_PAUSE_MS);
    StartPollTimer(TCP_POLL_SECONDS);
    Controller->OpenSession(SESSION_SRP_SECOND_FORM);
}

// The unit's own switch-data exchange is not spoken yet: for the collecting
// dialog, the configuration read that led here is the read. It counts as
// collected only when the unit answered every reply of it.
void CSDevice::RequestDeviceConfigByMac(int argument)
{
    (void)argument;
    if (!ReadingDialog || !Controller || Controller->PendingAction != SESSION_SRP_SECOND_FORM)
        return;
    // Only an AV-over-IP unit's session queued the configuration read.
    const bool readQueued = DeviceType >= 37 && DeviceType <= 42 && Controller->TypeCode == DeviceType;
    if (!readQueued || Controller->GivenUpReplies > 0) {
        if (OwnerFrame)
            OwnerFrame->LogTimed(CString::Formatted(u"Device (%s) configuration info incomplete: %d replies missing.\r\n",
                                                    MainIPAddress, Controller->GivenUpReplies));
        EndConfigReadAsTimeout();
        return;
    }
    ReportConfigCollected();
}

void CSDevice::ReportConfigCollected()
{
    CAllSwReadingTarget* reading = ReadingDialog;
    if (!reading)
        return;
    ReadingDialog = nullptr;
    if (OwnerFrame)
        OwnerFrame->LogTimed(u"Device configuration info successfully collected.\r\n");
    reading->SetReadResult(1);
    reading->SetStatusText(u"Device (" + MainIPAddress + u") configuration info collected.");
    reading->ReadNextUnit();
}

void CSDevice::EndConfigReadAsTimeout()
{
    CloseConnection();
    CAllSwReadingTarget* reading = ReadingDialog;
    if (!reading)
        return;
    ReadingDialog = nullptr;
    reading->OnReadTimeout();
    reading->ReadNextUnit();
}

void CSDevice::AbandonConfigRead()
{
    if (!ReadingDialog)
        return;
    ReadingDialog = nullptr;
    StopPollTimer();
    if (Controller)
        Controller->ResetQueue();
    CloseConnection();
}
