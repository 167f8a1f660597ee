// The bootloader session of a unit's firmware load around the download:
// the unit has entered its bootloader (JumpBP done), the wait for its restart
// and the reopening of its link with retries (step 8), the controller session
// in the bootloader (step 9), the waits of the download, and the unit's
// return into its application (JumpAP done). Every end, good or not, leaves
// a status, a result and the dialog's finish call.
//
// Waits are counted in calls of OnLoadingTick, one per poll-timer tick;
// the pauses on the UI thread go through DeviceUi().Wait.
#include "common/linkvocab.h"
#include "comm/configchecktargets.h"
#include "device/csdevice.h"
#include "device/csdevice_loadreport.h"
#include "device/csdeviceneighbours.h"
#include "platform/messages.h"
#include "device/bootloaderdownload.h"
#include "device/firmwareloading.h"

namespace {

// Both ends count: 37 and 42 are in, 36 and 43 are out.
bool IsAvoipUnit(int typeCode)
{
    return typeCode >= 37 && typeCode <= 42;
}

// Counted in poll ticks, as a base that each model and link scales. At the multi-unit poll period
// of 0.01 s, 300 ticks come to about 3 seconds.
constexpr int RESTART_TICKS = 300;
constexpr int SESSION_TICKS = 100;
// Bounds the whole session in step 9, counted apart from the shorter wait that starts from
// SESSION_TICKS.
constexpr int SESSION_LIMIT_TICKS = 300;
// Tries are retries after a first attempt, so 5 allows six opens of a port and 3 allows four TCP
// connects.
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
    // The status and result go in before the finish call, so the dialog already holds them when it
    // is told that the unit has ended.
    dialog.SetStatusText(status);
    dialog.SetUnitResult(UNIT_RESULT_FAILED);
    dialog.OnUnitLoadingFinished();
}

}  // namespace

// Nulling the pointer after the delete makes a second call harmless, which the failure ends rely
// on, since they call this without knowing whether a client exists.
void CSDevice::ForgetTcpClient()
{
    if (!TcpClient)
        return;
    if (TcpClient->IsConnected())
        TcpClient->Disconnect();
    delete TcpClient;
    TcpClient = nullptr;
}

// ---- starts ---------------------------------------------------------------------------

void CSDevice::StartFirmwareLoading(CMultiLoadingTarget* dialog)
{
    // Stored before the test, so a null dialog replaces an earlier one and starts nothing.
    LoadingDialog = dialog;
    if (!dialog)
        return;
    if (!IsAvoipUnit(DeviceType) || !Owner) {
        RefuseMultiLoad(*dialog, u"Download Failed : Device not defined.");
        return;
    }
    // A load without an image would wait in the bootloader for nothing.
    if (!FirmwareImage || FirmwareImageLength <= 0) {
        RefuseMultiLoad(*dialog, NO_IMAGE_TEXT);
        return;
    }
    Owner->Selection().SelectDevice(this, 0);
    // A unit that cannot be reached would never answer the jump to its
    // bootloader, and the dialog would wait for it for ever.
    if (!Link().ConnectTcp()) {
        Owner->Log().AppendLog(Owner->Log().MakeLogTimestamp() + u"IP connection Failed.\r\n");
        RefuseMultiLoad(*dialog, u"IP connection Failed.");
        return;
    }
    DeviceUi().Wait(MULTI_START_PAUSE_MS);
    Link().StartPollTimer(MULTI_POLL_SECONDS);
    // The controller is made once and kept for later loads, which is why its tick count has to be
    // cleared before the new session opens.
    if (!Controller) {
        Controller = new DeviceController(this, DeviceType);
        Controller->LogOwner = LinkLog();
        Controller->LogSwitches = LinkLogSwitches();
    }
    Controller->ClearTickCount();
    // Only asks for the jump. The load goes on in OnJumpToBootloaderDone once the unit has entered
    // its bootloader.
    Controller->OpenSession(SESSION_JUMP_BOOTLOADER);
}

// Clears a load silently: unlike the failure ends, it sets no status or result and makes no finish
// call. The dialog pointer is dropped here, not deleted.
void CSDevice::ResetFirmwareLoading()
{
    // Cleared first, because OnLoadingTick returns at once without it and so cannot act on a link
    // that is being taken down.
    FirmwareLoadingActive = 0;
    Link().StopPollTimer();
    Link().DisconnectTcp();
    ForgetTcpClient();
    SingleLoadingModal = 0;
    LoadingDialog = nullptr;
    BootDownload.reset();
}

// ---- JumpBP done: the unit is entering its bootloader ------------------------------------

void CSDevice::OnJumpToBootloaderDone()
{
    LinkState = 1;
    // From here on OnLoadingTick does its work; before this it ignores the poll timer.
    FirmwareLoadingActive = 1;
    if (Owner)
        Owner->Log().LogTimed(u"AutoConfig: Bootloader Starting...\r\n");
    // The multi-unit dialog wins when it is set: it is updated in place, and no single-unit dialog
    // is made.
    if (LoadingDialog) {
        SingleLoadingModal = 1;
        LoadingDialog->SetDeviceIp(MainIPAddress);
        LoadingDialog->SetStatusText(u"Bootloader Starting...");
    } else if (Owner) {
        OwnerLoadingFactory factory(*Owner);
        ReplaceSingleLoadingDialog(SingleLoadingDialog, factory, *this, u"Bootloader Starting...");
        SingleLoadingModal = 0;
        // The frame shows the dialog modally when it takes this message.
        platform::PostToMainWindow(platform::WM_BOOTLOADER_STARTED, 0, 0);
    }
    const bool serial = SerialThread != nullptr;
    Link().ReconnectTries = serial ? SERIAL_TRIES : TCP_TRIES;
    const int variant = UnitHardwareVariant(*this);
    int ticks = RESTART_TICKS;
    // Over serial the base of 300 becomes 150 for types 32, 11, 28 and 31, and 600 for type 34. An
    // AV-over-IP unit gets 300 * 22 / 10 = 660 in session mode 6, otherwise 600 unless its variant
    // is 1. The multiplication comes first to keep the integer result exact.
    if (serial) {
        if (DeviceType == 32 || DeviceType == 11 || DeviceType == 28 || DeviceType == 31)
            ticks /= 2;
        else if (DeviceType == 34)
            ticks *= 2;
        else if (IsAvoipUnit(DeviceType) && SessionMode == 6)
            ticks = ticks * 22 / 10;
        else if (IsAvoipUnit(DeviceType) && variant != 1)
            ticks *= 2;
        // Runs after the chain above on purpose of order: type 31 was just halved to 150, and this
        // replaces it with 1200 unless the variant is 1.
        if (DeviceType == 31 && variant != 1)
            ticks = 1200;
        // The port is closed for the restart, because step 8 opens it anew with the settings for
        // the bootloader.
        if (SerialThread->IsConnected()) {
            SerialThread->ClosePort();
            DeviceUi().Wait(PORT_CLOSE_PAUSE_MS);
        }
    } else {
        if (IsAvoipUnit(DeviceType) && variant == 1)
            ticks /= 2;
        Link().DisconnectTcp();
    }
    // Must be above zero: step 8 takes zero or less as a stopped counter and would never try the
    // link.
    DownloadTimeoutTicks = ticks;
    BootStepValues[1] = 8;
}

// ---- the poll tick ----------------------------------------------------------------------

void CSDevice::OnLoadingTick()
{
    if (!FirmwareLoadingActive)
        return;
    switch (BootStepValues[1]) {
    case 8: {
        // Goes on only in the tick that takes the counter from 1 to 0. With 3 ticks left, two
        // ticks return here and the third opens the link.
        if (DownloadTimeoutTicks <= 0 || --DownloadTimeoutTicks > 0)
            return;
        // Stops the counter, so that a tick arriving during the open or the pauses below returns
        // above instead of opening the link a second time.
        DownloadTimeoutTicks = -1;
        const bool rs232 = ConnectionKind == 2;
        if (SerialThread) {
            // An RS232 port is looked up by its index; an index outside the table falls back to
            // ComPortPath, which USB uses in any case.
            const CString path = rs232 && ComPortIndex >= 0 && ComPortIndex < COM_PORT_COUNT
                                     ? CString(ComPortPaths[ComPortIndex])
                                     : ComPortPath;
            // RS232 runs at the fixed bootloader speed whatever BaudRate says; USB keeps BaudRate.
            const DWORD baud = rs232 ? RS232_BOOT_BAUD : static_cast<DWORD>(BaudRate);
            if (SerialThread->OpenPort(path, baud, SerialThread->m_PortId)) {
                if (!rs232 && Owner)
                    Owner->Log().LogTimed(u"AutoConfig: USB Detected\r\n");
                // Leaves the switch, not the method: the code after the switch moves on to step 9.
                break;
            }
            const CString what = rs232 ? u"RS232" : u"USB";
            if (Link().ReconnectTries > 0) {
                --Link().ReconnectTries;
                if (Owner)
                    Owner->Log().AppendLog(Owner->Log().MakeLogTimestamp() + u"Retry to Open " + what +
                                          u" connection.\r\n");
                // The wait before a retry follows its own rules, not those of the first wait. Type
                // 28 gets 150 ticks on RS232 but 600 on USB, where the first wait was 150 on both.
                int ticks = RESTART_TICKS;
                if (rs232) {
                    if (DeviceType == 32 || DeviceType == 11 || DeviceType == 28)
                        ticks /= 2;
                    else if (DeviceType == 34)
                        ticks *= 2;
                } else {
                    if (DeviceType == 32 || DeviceType == 11)
                        ticks /= 2;
                    else if (DeviceType == 28 || DeviceType == 31 ||
                             (DeviceType >= 37 && DeviceType <= 40 && UnitHardwareVariant(*this) == 1))
                        ticks *= 2;
                    // Tested apart from the chain above, which has neither type: on USB, type 34
                    // waits 600 ticks and type 10 waits 900.
                    if (DeviceType == 34)
                        ticks *= 2;
                    else if (DeviceType == 10)
                        ticks *= 3;
                }
                // The step stays 8, so setting the counter again is all a retry needs; the next
                // open comes when it runs out.
                DownloadTimeoutTicks = ticks;
                SerialThread->ClosePort();
                return;
            }
            // The retries are spent. The flag goes off before the pause below, so ticks that
            // arrive in it do nothing.
            FirmwareLoadingActive = 0;
            SerialThread->ClosePort();
            Link().StopPollTimer();
            DeviceUi().Wait(PORT_CLOSE_PAUSE_MS);
            const CString failed = what + u" connection was not  DETECTED.";
            if (Owner)
                Owner->Log().AppendLog(Owner->Log().MakeLogTimestamp() + failed + u"\r\n");
            // A multi-unit dialog is told too: it waits for every unit's end.
            LoadReport(*this).Finish(failed, UNIT_RESULT_FAILED);
            SingleLoadingModal = 0;
            if (Owner)
                Owner->Canvas().OpenDeviceGui(nullptr, 0);
            return;
        }
        // The TCP side of step 8 follows the same pattern: connect, or count down again, or end
        // the load.
        if (Link().ConnectTcp())
            break;
        if (Link().ReconnectTries > 0) {
            --Link().ReconnectTries;
            if (Owner)
                Owner->Log().AppendLog(Owner->Log().MakeLogTimestamp() + u"Retry to Open TCPIP connection.\r\n");
            // Always the plain 300 ticks, even for a unit whose first wait was halved to 150.
            DownloadTimeoutTicks = RESTART_TICKS;
            Link().DisconnectTcp();
            return;
        }
        FirmwareLoadingActive = 0;
        Link().DisconnectTcp();
        ForgetTcpClient();
        Link().StopPollTimer();
        if (Owner)
            Owner->Log().AppendLog(Owner->Log().MakeLogTimestamp() + u"IP connection Failed.\r\n");
        LoadReport(*this).Finish(u"IP connection Failed.", UNIT_RESULT_FAILED);
        SingleLoadingModal = 0;
        if (Owner)
            Owner->Canvas().OpenDeviceGui(nullptr, 0);
        return;
    }
    case 9: {
        // Step 9 runs on two counters. This one is lowered on every tick and not refilled here, so
        // it caps the session even when the other wait keeps being nudged: from 300, the tick that
        // finds it at zero ends the load.
        if (SecondTimeoutTicks <= 0) {
            // The session in the bootloader outlived its limit: in the
            // configuration procedure and everywhere else the load ends
            // rather than waiting for the user to close its dialog.
            EndBootSessionByTimeout();
            return;
        }
        --SecondTimeoutTicks;
        if (Controller)
            Controller->OnTick();
        // The controller's tick may have ended the load or moved it to another step; the rest of
        // this case would then act on a wait that no longer applies.
        if (!FirmwareLoadingActive || BootStepValues[1] != 9)
            return;
        // A counter that has reached zero stays there and passes this test again on each later
        // tick, while a negative one is stopped and leaves just below.
        if (DownloadTimeoutTicks > 0 && --DownloadTimeoutTicks > 0)
            return;
        if (DownloadTimeoutTicks < 0)
            return;
        // Units with the page protocol are not ended when the reply wait runs out; they go on
        // until the session limit. The others end here by timeout.
        if (IsAvoipUnit(DeviceType) && BootVersionNumber >= BOOT_PAGE_PROTOCOL_VERSION) {
            // Nudges the session's reply parser on every tick until it moves on.
            OnBootloaderChar(0, true);
            return;
        }
        EndLoadByTimeout();
        return;
    }
    default:
        // Steps 10 to 18 belong to the download itself; other values pass without action.
        if (BootStepValues[1] >= 10 && BootStepValues[1] <= 18)
            OnBootDownloadTick();
        return;
    }

    // The link is back: the session in the bootloader asks for the download.
    DeviceUi().Wait(LINK_BACK_PAUSE_MS);
    // Set only after the pause: until then the step is 8 with its counter at -1, so ticks arriving
    // in the pause are ignored.
    BootStepValues[1] = 9;
    // Gives 100 ticks over TCP and 50 over serial. Type 34 doubles that to 200 or 100, and type 10
    // triples it to 300 or 150.
    int ticks = SESSION_TICKS;
    if (SerialThread)
        ticks /= 2;
    if (DeviceType == 34)
        ticks *= 2;
    else if (DeviceType == 10)
        ticks *= 3;
    DownloadTimeoutTicks = ticks;
    // Both counters and the step are in place before the session opens, so its first tick already
    // finds them.
    SecondTimeoutTicks = SESSION_LIMIT_TICKS;
    if (Controller)
        Controller->OpenSession(SESSION_DOWNLOAD_FIRMWARE);
}

// ---- failure ends -------------------------------------------------------------------------

void CSDevice::EndLoadByTimeout()
{
    DownloadTimeoutTicks = -1;
    FirmwareLoadingActive = 0;
    BootStepValues[1] = 10;
    BootDownload.reset();
    // Without a dialog to tell, the method stops after clearing the load's state: it writes no log
    // line and leaves the link as it is.
    LoadReport report(*this);
    if (!report.Target())
        return;
    if (Owner)
        Owner->Log().AppendLog(Owner->Log().MakeLogTimestamp() + u"Timeout Error2.\r\n");
    Link().DisconnectTcp();
    ForgetTcpClient();
    report.Finish(u"Timeout Error2.", UNIT_RESULT_FAILED);
    SingleLoadingModal = 0;
}

// Reached when the session limit of step 9 is used up. Its text differs from the "Timeout Error2."
// of EndLoadByTimeout, so the log tells which of the two waits ran out.
void CSDevice::EndBootSessionByTimeout()
{
    FirmwareLoadingActive = 0;
    BootStepValues[1] = 10;
    BootDownload.reset();
    if (Owner)
        Owner->Log().AppendLog(Owner->Log().MakeLogTimestamp() + u"Timeout Error.\r\n");
    ForgetTcpClient();
    LoadReport(*this).Finish(u"Timeout Error.", UNIT_RESULT_FAILED);
    SingleLoadingModal = 0;
    // Inside a configuration procedure: the link closes and the user decides.
    if (SessionMode == 6)
        RunConfigTimeoutPrompt(u"Timeout Error in Firmware Loading.");
}

void CSDevice::OnFirmwareLoadFailed()
{
    FirmwareLoadingActive = 0;
    BootDownload.reset();
    // A unit already marked as loaded keeps its result and text, so a late failure cannot turn a
    // good load into a bad one. The finish call is still made in that case.
    auto failUnlessLoaded = [](CFirmwareLoadingTarget& t) {
        if (t.GetUnitResult() != UNIT_RESULT_LOADED) {
            t.SetUnitResult(UNIT_RESULT_FAILED);
            t.SetStatusText(u"Bootloader Stop by Timeout.");
        }
    };
    // Returns from inside the block, so a multi-unit load never reaches the configuration
    // procedures below.
    if (CMultiLoadingTarget* multi = LoadingDialog) {
        failUnlessLoaded(*multi);
        Link().DisconnectTcp();
        ForgetTcpClient();
        multi->OnUnitLoadingFinished();
        SingleLoadingModal = 0;
        return;
    }
    if (SingleLoadingDialog) {
        failUnlessLoaded(*SingleLoadingDialog);
        Link().DisconnectTcp();
        ForgetTcpClient();
        SingleLoadingDialog->OnLoadingFinished();
        SingleLoadingModal = 0;
    }
    // What follows is only for a load run inside a configuration procedure, which has to be told
    // that its step failed.
    if (SessionMode != 6)
        return;
    if (SingleLoadingDialog)
        SingleLoadingDialog->OnCloseButton();
    if (Owner)
        Owner->Panes().EndWaitCursor();
    Link().CloseConnection();
    // Either pointer may be null. For one that is set, the text and the termination notice come
    // before the procedure's step is run.
    CConfigToolTarget* procedures[] = {ConfigWizard, ConfigEditor};
    for (CConfigToolTarget* p : procedures) {
        if (!p)
            continue;
        p->SetStatusText(u"Error: Firmware Load Failed.");
        p->OnProcedureTerminated(CString());
        p->RunProcedureStep();
    }
}

// ---- JumpAP done: the unit leaves its bootloader after a good download ---------------------

void CSDevice::OnJumpToApplicationDone()
{
    LinkState = 2;
    // Each of the three ways out, through mode 6, notBack or the good end, has to end this wait
    // cursor again.
    if (Owner)
        Owner->Panes().BeginWaitCursor();
    const bool serial = SerialThread != nullptr;
    if (serial) {
        // The link is closed while the unit restarts and is opened again after the countdown.
        if (SerialThread->IsConnected()) {
            SerialThread->ClosePort();
            DeviceUi().Wait(PORT_CLOSE_PAUSE_MS);
        }
    } else {
        Link().DisconnectTcp();
    }
    if (Owner) {
        // Most units get 5 seconds. Type 34 and AV-over-IP units get 15 over TCP and 25 over
        // serial, or 30 over serial in session mode 6. Without an owner there is no countdown.
        int seconds = 5;
        if (IsAvoipUnit(DeviceType) || DeviceType == 34)
            seconds = serial ? (SessionMode == 6 ? 30 : 25) : 15;
        Owner->Waits().RunWaitCountdown(1, seconds, false);
    }
    if (SessionMode == 6) {
        // The configuration procedure identifies the unit again and goes on.
        if (SingleLoadingDialog)
            SingleLoadingDialog->OnCloseButton();
        if (Owner)
            Owner->Panes().EndWaitCursor();
        Link().CloseConnection();
        // Zero stands for a unit not yet identified. Device and controller are cleared together,
        // so that they agree until the unit reports its type again.
        DeviceType = 0;
        if (Controller)
            Controller->TypeCode = 0;
        return;
    }

    // A unit that does not come back is a failed load, on either link.
    const auto notBack = [this](const CString& failed) {
        Link().StopPollTimer();
        DeviceUi().Wait(PORT_CLOSE_PAUSE_MS);
        if (Owner) {
            Owner->Log().AppendLog(Owner->Log().MakeLogTimestamp() + failed + u"\r\n");
            Owner->Canvas().OpenDeviceGui(nullptr, 0);
        }
        // Both dialogs are tested on their own here, while the good end below tells the
        // single-unit dialog only when there is no multi-unit one.
        if (SingleLoadingDialog) {
            SingleLoadingDialog->SetStatusText(failed);
            SingleLoadingDialog->SetUnitResult(UNIT_RESULT_FAILED);
            SingleLoadingDialog->OnLoadingFinished();
        }
        if (CMultiLoadingTarget* multi = LoadingDialog) {
            // The multi-unit dialog is told too: it waits for every unit's end.
            multi->SetStatusText(failed);
            multi->SetUnitResult(UNIT_RESULT_FAILED);
            multi->OnUnitLoadingFinished();
        }
        if (Owner)
            Owner->Panes().EndWaitCursor();
    };
    if (serial) {
        const bool rs232 = ConnectionKind == 2;
        // The same choice of path and speed as in step 8.
        const CString path = rs232 && ComPortIndex >= 0 && ComPortIndex < COM_PORT_COUNT
                                 ? CString(ComPortPaths[ComPortIndex])
                                 : ComPortPath;
        const DWORD baud = rs232 ? RS232_BOOT_BAUD : static_cast<DWORD>(BaudRate);
        const CString what = rs232 ? u"RS232" : u"USB";
        // Up to six opens with five pauses of 4 seconds between them, so about 20 seconds of
        // pauses before the unit counts as lost.
        int tries = BACK_TRIES;
        while (!SerialThread->OpenPort(path, baud, SerialThread->m_PortId)) {
            // Comes before the test of the tries, so the port is left closed on giving up as well
            // as before a retry.
            SerialThread->ClosePort();
            if (tries <= 0) {
                notBack(what + u" connection was not  DETECTED.");
                return;
            }
            --tries;
            if (Owner)
                Owner->Log().AppendLog(Owner->Log().MakeLogTimestamp() + u"Retry to Open " + what +
                                      u" connection.\r\n");
            DeviceUi().Wait(BACK_RETRY_PAUSE_MS);
        }
    } else {
        // Drops the client used for the bootloader, so the connects below do not start from it.
        ForgetTcpClient();
        // As many retries as the wait for the bootloader's link allows.
        int tries = TCP_TRIES;
        // Four connects with three pauses of 4 seconds, 12 seconds of pauses in all.
        while (!Link().ConnectTcp()) {
            Link().DisconnectTcp();
            if (tries <= 0) {
                notBack(u"IP connection Failed.");
                return;
            }
            --tries;
            if (Owner)
                Owner->Log().AppendLog(Owner->Log().MakeLogTimestamp() + u"Retry to Open TCPIP connection.\r\n");
            DeviceUi().Wait(BACK_RETRY_PAUSE_MS);
        }
    }
    // The configuration is read back only outside a multi-unit load, which ends with its result
    // alone.
    if (Controller && !LoadingDialog)
        Controller->OpenSession(SESSION_READ_CONFIGURATION);
    if (CMultiLoadingTarget* multi = LoadingDialog) {
        multi->SetUnitResult(UNIT_RESULT_LOADED);
        multi->SetStatusText(u"Download Syccessfully Done!");
        multi->OnUnitLoadingFinished();
    } else if (SingleLoadingDialog) {
        SingleLoadingDialog->SetStatusText(u"Download Syccessfully Done!");
        SingleLoadingDialog->SetUnitResult(UNIT_RESULT_LOADED);
        SingleLoadingDialog->OnLoadingFinished();
    }
    if (Owner)
        Owner->Panes().EndWaitCursor();
}
