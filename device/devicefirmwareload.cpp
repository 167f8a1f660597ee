// The bootloader session of a unit's firmware load around the download:
// the unit has entered its bootloader (JumpBP done), the wait for its restart
// and the reopening of its link with retries (step 8), the controller session
// in the bootloader (step 9), the waits of the download, and the unit's
// return into its application (JumpAP done). Every end, good or not, leaves
// a status, a result and the dialog's finish call.
//
// Waits are counted in calls of OnLoadingTick, one per poll-timer tick;
// the pauses on the UI thread go through DeviceUi().Wait.
#include "comm/commthread.h"
#include "comm/mc_linkunit.h"
#include "common/linkvocab.h"
#include "common/devicemodels.h"
#include "device/csdevicerecord.h"
#include "device/devicelink.h"
#include "device/linkconfigsteps.h"
#include "device/unit.h"
#include "device/devicefirmwareload.h"
#include "device/csdevice_loadreport.h"
#include "device/csdeviceneighbours.h"
#include "platform/messages.h"
#include "platform/nestedloops.h"
#include "device/bootloaderdownload.h"
#include "device/firmwareloading.h"

namespace {

constexpr int RESTART_TICKS = 300;
constexpr int SESSION_TICKS = 100;
constexpr int SESSION_LIMIT_TICKS = 300;
constexpr int SERIAL_TRIES = 5;
constexpr int TCP_TRIES = 3;
constexpr int BACK_TRIES = 5;
constexpr int RS232_BOOT_BAUD = 57600;
constexpr int PORT_CLOSE_PAUSE_MS = 100;
constexpr int LINK_BACK_PAUSE_MS = 1000;
constexpr int BACK_RETRY_PAUSE_MS = 4000;
constexpr int MULTI_START_PAUSE_MS = 50;
constexpr double MULTI_POLL_SECONDS = 0.01;

constexpr const char16_t* NO_IMAGE_TEXT = u"Download Failed : No Firmware Image.";

// A unit the multi-unit dialog cannot load ends there at once.
void RefuseMultiLoad(CMultiLoadingTarget& dialog, const CString& status)
{
    dialog.SetStatusText(status);
    dialog.SetUnitResult(UNIT_RESULT_FAILED);
    dialog.OnUnitLoadingFinished();
}

}  // namespace

CDeviceFirmwareLoad::CDeviceFirmwareLoad(CUnit& unit) : m_unit(unit), m_device(unit.Record()) {}

// ---- starts ---------------------------------------------------------------------------

void CDeviceFirmwareLoad::StartFirmwareLoading(CMultiLoadingTarget* dialog)
{
    m_device.LoadingDialog = dialog;
    if (!dialog)
        return;
    if (!IsAvoipType(m_device.DeviceType) || !m_device.Owner) {
        RefuseMultiLoad(*dialog, u"Download Failed : Device not defined.");
        return;
    }
    // A load without an image would wait in the bootloader for nothing.
    if (!m_device.FirmwareImage || m_device.FirmwareImageLength <= 0) {
        RefuseMultiLoad(*dialog, NO_IMAGE_TEXT);
        return;
    }
    m_device.Owner->Selection().SelectDevice(&m_unit.Device(), 0);
    // A unit that cannot be reached would never answer the jump to its
    // bootloader, and the dialog would wait for it for ever.
    if (!m_unit.Link().ConnectTcp()) {
        m_device.Owner->Log().AppendLog(m_device.Owner->Log().MakeLogTimestamp() + u"IP connection Failed.\r\n");
        RefuseMultiLoad(*dialog, u"IP connection Failed.");
        return;
    }
    DeviceUi().Wait(MULTI_START_PAUSE_MS);
    m_unit.Link().StartPollTimer(MULTI_POLL_SECONDS);
    if (!m_device.Controller) {
        m_device.Controller = new DeviceController(&m_unit.LinkUnit(), m_device.DeviceType);
        m_device.Controller->LogOwner = m_unit.LinkUnit().LinkLog();
        m_device.Controller->LogSwitches = m_unit.LinkUnit().LinkLogSwitches();
    }
    m_device.Controller->ClearTickCount();
    m_device.Controller->OpenSession(SESSION_JUMP_BOOTLOADER);
}

void CDeviceFirmwareLoad::ResetFirmwareLoading()
{
    m_device.FirmwareLoadingActive = 0;
    m_unit.Link().StopPollTimer();
    m_unit.Link().DisconnectTcp();
    m_unit.Link().ForgetTcpClient();
    m_device.SingleLoadingModal = 0;
    m_device.LoadingDialog = nullptr;
    BootDownload.reset();
}

// ---- JumpBP done: the unit is entering its bootloader ------------------------------------

void CDeviceFirmwareLoad::OnJumpToBootloaderDone()
{
    m_device.LinkState = 1;
    m_device.FirmwareLoadingActive = 1;
    if (m_device.Owner)
        m_device.Owner->Log().LogTimed(u"AutoConfig: Bootloader Starting...\r\n");
    bool showDialog = false;
    if (m_device.LoadingDialog) {
        m_device.SingleLoadingModal = 1;
        m_device.LoadingDialog->SetDeviceIp(m_device.MainIPAddress);
        m_device.LoadingDialog->SetStatusText(u"Bootloader Starting...");
    } else if (m_device.Owner) {
        OwnerLoadingFactory factory(*m_device.Owner);
        ReplaceSingleLoadingDialog(m_device.SingleLoadingDialog, factory, m_device, u"Bootloader Starting...");
        m_device.SingleLoadingModal = 0;
        showDialog = true;
    }
    const bool serial = m_device.SerialThread != nullptr;
    m_unit.Link().ReconnectTries = serial ? SERIAL_TRIES : TCP_TRIES;
    const int variant = UnitHardwareVariant(m_device);
    int ticks = RESTART_TICKS;
    if (serial) {
        const int type = m_device.DeviceType;
        if (type == 32 || type == 11 || type == 28 || type == 31)
            ticks /= 2;
        else if (type == 34)
            ticks *= 2;
        else if (IsAvoipType(type) && m_device.SessionMode == 6)
            ticks = ticks * 22 / 10;
        else if (IsAvoipType(type) && variant != 1)
            ticks *= 2;
        if (type == 31 && variant != 1)
            ticks = 1200;
    } else if (IsAvoipType(m_device.DeviceType) && variant == 1) {
        ticks /= 2;
    }
    // The load's next step is set before the link's closing pauses: ticks,
    // data and messages are handled inside them.
    DownloadTimeoutTicks = ticks;
    DownloadStep = 8;
    if (serial) {
        if (m_device.SerialThread->IsConnected()) {
            m_device.SerialThread->ClosePort();
            DeviceUi().Wait(PORT_CLOSE_PAUSE_MS);
        }
    } else {
        m_unit.Link().DisconnectTcp();
    }
    // Last: the frame shows the dialog modally when it takes this message,
    // once no wait runs.
    if (showDialog)
        platform::PostToMainWindow(platform::WM_BOOTLOADER_STARTED, 0, 0);
}

// ---- the poll tick ----------------------------------------------------------------------

void CDeviceFirmwareLoad::OnLoadingTick()
{
    if (!m_device.FirmwareLoadingActive)
        return;
    switch (DownloadStep) {
    case 8: {
        if (DownloadTimeoutTicks <= 0 || --DownloadTimeoutTicks > 0)
            return;
        DownloadTimeoutTicks = -1;
        const bool rs232 = m_device.ConnectionKind == 2;
        if (m_device.SerialThread) {
            const CString path = rs232 && m_device.ComPortIndex >= 0 && m_device.ComPortIndex < COM_PORT_COUNT
                                     ? CString(ComPortPaths[m_device.ComPortIndex])
                                     : m_device.ComPortPath;
            const DWORD baud = rs232 ? RS232_BOOT_BAUD : static_cast<DWORD>(m_device.BaudRate);
            if (m_device.SerialThread->OpenPort(path, baud, m_device.SerialThread->m_PortId)) {
                if (!rs232 && m_device.Owner)
                    m_device.Owner->Log().LogTimed(u"AutoConfig: USB Detected\r\n");
                break;
            }
            const CString what = rs232 ? u"RS232" : u"USB";
            if (m_unit.Link().ReconnectTries > 0) {
                --m_unit.Link().ReconnectTries;
                if (m_device.Owner)
                    m_device.Owner->Log().AppendLog(m_device.Owner->Log().MakeLogTimestamp() + u"Retry to Open " +
                                                    what +
                                          u" connection.\r\n");
                int ticks = RESTART_TICKS;
                if (rs232) {
                    if (m_device.DeviceType == 32 || m_device.DeviceType == 11 || m_device.DeviceType == 28)
                        ticks /= 2;
                    else if (m_device.DeviceType == 34)
                        ticks *= 2;
                } else {
                    if (m_device.DeviceType == 32 || m_device.DeviceType == 11)
                        ticks /= 2;
                    else if (m_device.DeviceType == 28 || m_device.DeviceType == 31 ||
                             (m_device.DeviceType >= 37 && m_device.DeviceType <= 40 &&
                              UnitHardwareVariant(m_device) == 1))
                        ticks *= 2;
                    if (m_device.DeviceType == 34)
                        ticks *= 2;
                    else if (m_device.DeviceType == 10)
                        ticks *= 3;
                }
                DownloadTimeoutTicks = ticks;
                m_device.SerialThread->ClosePort();
                return;
            }
            m_device.FirmwareLoadingActive = 0;
            m_device.SerialThread->ClosePort();
            m_unit.Link().StopPollTimer();
            DeviceUi().Wait(PORT_CLOSE_PAUSE_MS);
            const CString failed = what + u" connection was not  DETECTED.";
            if (m_device.Owner)
                m_device.Owner->Log().AppendLog(m_device.Owner->Log().MakeLogTimestamp() + failed + u"\r\n");
            // A multi-unit dialog is told too: it waits for every unit's end.
            LoadReport(m_device).Finish(failed, UNIT_RESULT_FAILED);
            m_device.SingleLoadingModal = 0;
            if (m_device.Owner)
                m_device.Owner->Canvas().OpenDeviceGui(nullptr, 0);
            return;
        }
        if (m_unit.Link().ConnectTcp())
            break;
        if (m_unit.Link().ReconnectTries > 0) {
            --m_unit.Link().ReconnectTries;
            if (m_device.Owner)
                m_device.Owner->Log().AppendLog(m_device.Owner->Log().MakeLogTimestamp() +
                                                u"Retry to Open TCPIP connection.\r\n");
            DownloadTimeoutTicks = RESTART_TICKS;
            m_unit.Link().DisconnectTcp();
            return;
        }
        m_device.FirmwareLoadingActive = 0;
        m_unit.Link().DisconnectTcp();
        m_unit.Link().ForgetTcpClient();
        m_unit.Link().StopPollTimer();
        if (m_device.Owner)
            m_device.Owner->Log().AppendLog(m_device.Owner->Log().MakeLogTimestamp() + u"IP connection Failed.\r\n");
        LoadReport(m_device).Finish(u"IP connection Failed.", UNIT_RESULT_FAILED);
        m_device.SingleLoadingModal = 0;
        if (m_device.Owner)
            m_device.Owner->Canvas().OpenDeviceGui(nullptr, 0);
        return;
    }
    case 9: {
        if (SecondTimeoutTicks <= 0) {
            // The session in the bootloader outlived its limit: in the
            // configuration procedure and everywhere else the load ends
            // rather than waiting for the user to close its dialog. The
            // procedure's prompt closes the link: a tick outside any wait ends it.
            if (m_device.SessionMode == 6 && !platform::AtTopOfLoop())
                return;
            EndBootSessionByTimeout();
            return;
        }
        --SecondTimeoutTicks;
        if (m_device.Controller)
            m_device.Controller->OnTick();
        if (!m_device.FirmwareLoadingActive || DownloadStep != 9)
            return;
        if (DownloadTimeoutTicks > 0 && --DownloadTimeoutTicks > 0)
            return;
        if (DownloadTimeoutTicks < 0)
            return;
        if (IsAvoipType(m_device.DeviceType) && m_device.BootVersionNumber >= BOOT_PAGE_PROTOCOL_VERSION) {
            // Nudges the session's reply parser on every tick until it moves on.
            OnBootloaderChar(0, true);
            return;
        }
        EndLoadByTimeout();
        return;
    }
    default:
        if (DownloadStep >= 10 && DownloadStep <= 18)
            OnBootDownloadTick();
        return;
    }

    // The link is back: the session in the bootloader asks for the download.
    DeviceUi().Wait(LINK_BACK_PAUSE_MS);
    DownloadStep = 9;
    int ticks = SESSION_TICKS;
    if (m_device.SerialThread)
        ticks /= 2;
    if (m_device.DeviceType == 34)
        ticks *= 2;
    else if (m_device.DeviceType == 10)
        ticks *= 3;
    DownloadTimeoutTicks = ticks;
    SecondTimeoutTicks = SESSION_LIMIT_TICKS;
    if (m_device.Controller)
        m_device.Controller->OpenSession(SESSION_DOWNLOAD_FIRMWARE);
}

// ---- failure ends -------------------------------------------------------------------------

void CDeviceFirmwareLoad::EndLoadByTimeout()
{
    DownloadTimeoutTicks = -1;
    m_device.FirmwareLoadingActive = 0;
    DownloadStep = 10;
    BootDownload.reset();
    LoadReport report(m_device);
    if (!report.Target())
        return;
    if (m_device.Owner)
        m_device.Owner->Log().AppendLog(m_device.Owner->Log().MakeLogTimestamp() + u"Timeout Error2.\r\n");
    m_unit.Link().DisconnectTcp();
    m_unit.Link().ForgetTcpClient();
    report.Finish(u"Timeout Error2.", UNIT_RESULT_FAILED);
    m_device.SingleLoadingModal = 0;
}

void CDeviceFirmwareLoad::EndBootSessionByTimeout()
{
    m_device.FirmwareLoadingActive = 0;
    DownloadStep = 10;
    BootDownload.reset();
    if (m_device.Owner)
        m_device.Owner->Log().AppendLog(m_device.Owner->Log().MakeLogTimestamp() + u"Timeout Error.\r\n");
    m_unit.Link().ForgetTcpClient();
    LoadReport(m_device).Finish(u"Timeout Error.", UNIT_RESULT_FAILED);
    m_device.SingleLoadingModal = 0;
    // Inside a configuration procedure: the link closes and the user decides.
    if (m_device.SessionMode == 6)
        m_unit.Configuration().RunConfigTimeoutPrompt(u"Timeout Error in Firmware Loading.");
}

// ---- JumpAP done: the unit leaves its bootloader after a good download ---------------------

void CDeviceFirmwareLoad::OnJumpToApplicationDone()
{
    m_device.LinkState = 2;
    const bool serial = m_device.SerialThread != nullptr;
    if (serial) {
        if (m_device.SerialThread->IsConnected()) {
            m_device.SerialThread->ClosePort();
            DeviceUi().Wait(PORT_CLOSE_PAUSE_MS);
        }
    } else {
        m_unit.Link().DisconnectTcp();
    }
    if (m_device.Owner) {
        int seconds = 5;
        if (IsAvoipType(m_device.DeviceType) || m_device.DeviceType == 34)
            seconds = serial ? (m_device.SessionMode == 6 ? 30 : 25) : 15;
        // The countdown opens once this completion's handling is over; the
        // load goes on when it ends (OnApplicationRestartWaited).
        m_unit.Link().ContinueAfterCountdown(CDeviceLink::AfterCountdown::BackFromBootloader);
        m_device.Owner->Waits().PostWaitCountdown(1, seconds, &m_unit);
        return;
    }
    OnApplicationRestartWaited();
}

void CDeviceFirmwareLoad::OnApplicationRestartWaited()
{
    // The unit's link kind decides how it is reached again: a serial/USB
    // unit whose port object went meanwhile (the link was let go while the
    // unit restarted) gets a new one rather than being looked for over TCP.
    const bool serialKind = m_device.ConnectionKind == 0 || m_device.ConnectionKind == 2;
    if (serialKind && !m_device.SerialThread)
        m_device.SerialThread = new CCommThread();
    const bool serial = m_device.SerialThread != nullptr;
    if (m_device.Owner)
        m_device.Owner->Panes().BeginWaitCursor();
    if (m_device.SessionMode == 6) {
        // The configuration procedure identifies the unit again and goes on.
        if (m_device.SingleLoadingDialog)
            m_device.SingleLoadingDialog->OnCloseButton();
        if (m_device.Owner)
            m_device.Owner->Panes().EndWaitCursor();
        m_unit.Link().CloseConnection();
        m_device.DeviceType = 0;
        if (m_device.Controller)
            m_device.Controller->TypeCode = 0;
        return;
    }

    // A unit that does not come back is a failed load, on either link.
    const auto notBack = [this](const CString& failed) {
        m_unit.Link().StopPollTimer();
        DeviceUi().Wait(PORT_CLOSE_PAUSE_MS);
        if (m_device.Owner) {
            m_device.Owner->Log().AppendLog(m_device.Owner->Log().MakeLogTimestamp() + failed + u"\r\n");
            m_device.Owner->Canvas().OpenDeviceGui(nullptr, 0);
        }
        if (m_device.SingleLoadingDialog) {
            m_device.SingleLoadingDialog->SetStatusText(failed);
            m_device.SingleLoadingDialog->SetUnitResult(UNIT_RESULT_FAILED);
            m_device.SingleLoadingDialog->OnLoadingFinished();
        }
        if (CMultiLoadingTarget* multi = m_device.LoadingDialog) {
            // The multi-unit dialog is told too: it waits for every unit's end.
            multi->SetStatusText(failed);
            multi->SetUnitResult(UNIT_RESULT_FAILED);
            multi->OnUnitLoadingFinished();
        }
        if (m_device.Owner)
            m_device.Owner->Panes().EndWaitCursor();
    };
    if (serial) {
        const bool rs232 = m_device.ConnectionKind == 2;
        const CString path = rs232 && m_device.ComPortIndex >= 0 && m_device.ComPortIndex < COM_PORT_COUNT
                                 ? CString(ComPortPaths[m_device.ComPortIndex])
                                 : m_device.ComPortPath;
        const DWORD baud = rs232 ? RS232_BOOT_BAUD : static_cast<DWORD>(m_device.BaudRate);
        const CString what = rs232 ? u"RS232" : u"USB";
        int tries = BACK_TRIES;
        while (!m_device.SerialThread->OpenPort(path, baud, m_device.SerialThread->m_PortId)) {
            m_device.SerialThread->ClosePort();
            if (tries <= 0) {
                notBack(what + u" connection was not  DETECTED.");
                return;
            }
            --tries;
            if (m_device.Owner)
                m_device.Owner->Log().AppendLog(m_device.Owner->Log().MakeLogTimestamp() + u"Retry to Open " + what +
                                      u" connection.\r\n");
            DeviceUi().Wait(BACK_RETRY_PAUSE_MS);
        }
    } else {
        m_unit.Link().ForgetTcpClient();
        // As many retries as the wait for the bootloader's link allows.
        int tries = TCP_TRIES;
        while (!m_unit.Link().ConnectTcp()) {
            m_unit.Link().DisconnectTcp();
            if (tries <= 0) {
                notBack(u"IP connection Failed.");
                return;
            }
            --tries;
            if (m_device.Owner)
                m_device.Owner->Log().AppendLog(m_device.Owner->Log().MakeLogTimestamp() +
                                                u"Retry to Open TCPIP connection.\r\n");
            DeviceUi().Wait(BACK_RETRY_PAUSE_MS);
        }
    }
    if (m_device.Controller && !m_device.LoadingDialog)
        m_device.Controller->OpenSession(SESSION_READ_CONFIGURATION);
    if (CMultiLoadingTarget* multi = m_device.LoadingDialog) {
        multi->SetUnitResult(UNIT_RESULT_LOADED);
        multi->SetStatusText(u"Download Syccessfully Done!");
        multi->OnUnitLoadingFinished();
    } else if (m_device.SingleLoadingDialog) {
        m_device.SingleLoadingDialog->SetStatusText(u"Download Syccessfully Done!");
        m_device.SingleLoadingDialog->SetUnitResult(UNIT_RESULT_LOADED);
        m_device.SingleLoadingDialog->OnLoadingFinished();
    }
    if (m_device.Owner)
        m_device.Owner->Panes().EndWaitCursor();
}
