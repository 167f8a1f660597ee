// The frame's waits and status polling: the modal countdown shown while a unit
// reboots or applies new addresses (timer key 4, which also times the start
// delay of a TFTP firmware upload), the periodic status read of the selected controller
// (timer key 10), the commands 502 "Read Status" and 498 "Stop Control", and
// the refresh of the device views.
//
// Part of the scan session (scan/scansession.h), which hands it the expiries
// of keys 4 and 10 (DispatchTimer). UI thread only.
#pragma once

#include <vector>

#include "platform/cstring.h"
#include "platform/timers.h"
#include "platform/types.h"
#include "scan/scansessionroles.h"
#include "scan/scanpartcalls.h"
#include "device/neighbours/devicesessionroles.h"

class CSDevice;
class CScanContext;
class CAvoipCommandQueue;

constexpr UINT TIMER_KEY_COUNTDOWN = 4;     // 1 s countdown; fastest period during a TFTP upload's start delay
constexpr UINT TIMER_KEY_STATUS_POLL = 10;  // 0.25 s status read of the selected controller

constexpr UINT COUNTDOWN_PERIOD_MS = 1000;
constexpr UINT STATUS_POLL_PERIOD_MS = 250;
// The upload's start delay is 500 ticks of 1 ms. Window timers run at 10 ms
// at the fastest, so the delay is kept on the clock, not counted in ticks:
// the ticks only look at the time.
constexpr UINT UPLOAD_TICK_PERIOD_MS = platform::MIN_TIMER_PERIOD_MS;
constexpr int64_t UPLOAD_START_DELAY_MS = 500;
// The upload counter once the delay is over (while the upload runs).
constexpr int UPLOAD_START_TICKS = 500;

constexpr UINT ID_STOP_CONTROL = 498;
constexpr UINT ID_READ_STATUS = 502;

// What the countdown and the status poll ask of the main frame.
class CWaitCountdownHost {
public:
    virtual ~CWaitCountdownHost() = default;

    // Runs CDialogWait modally with the seconds and the kind (2 system ID,
    // 3 video IP, 4 main IP, 5 final reboot, other: reboot). It ignores Esc
    // and Enter; the call returns when the dialog has ended, by EndWaitDialog
    // from a tick or in any other way.
    virtual void RunWaitDialog(int kind, int seconds) = 0;
    // CDialogWait::UpdateCountdown on the open dialog.
    virtual void UpdateWaitDialog(int seconds) = 0;
    // The open dialog's OK action: ends its modal run.
    virtual void EndWaitDialog() = 0;
    // CDialogPopUpWait, shown by the seconds-only variant; ended by EndPopUpWaitDialog.
    virtual void RunPopUpWaitDialog(int seconds) = 0;
    virtual void EndPopUpWaitDialog() = 0;

    // The parts of the device-view refresh.
    virtual void RefreshSwitcherLinks(CSDevice& switcher) = 0;  // CSwitcherLinks::RefreshSwitcherLinks
    virtual void RefreshDevicesTree(int flag) = 0;              // CSProjectView::RefreshTree
    virtual void InvalidateCanvas() = 0;
};

// What the countdowns and the status poll ask of the devices and the
// firmware upload: no window work.
class CWaitCountdownUnits {
public:
    virtual ~CWaitCountdownUnits() = default;

    // The device's session state: 0 idle, 3 connected by IP address.
    virtual int GetSessionState(const CSDevice& device) const = 0;
    // The unit the AV-over-IP system download is loading; null when none.
    virtual CSDevice* GetLoadingUnit() const = 0;
    // The start delay is over: the firmware TFTP session's upload goes on on
    // its worker thread (TftpClient::StartUploadThread). Called once per upload.
    virtual void FirmwareUploadStep() = 0;
    // The device's controller kind (0: not a controller).
    virtual int GetControllerKind(const CSDevice& device) const = 0;
    // The device's status poll step (CStatusDataExchange::ReadStatus).
    virtual void ReadStatus(CSDevice& device) = 0;
};

class CWaitCountdown final : public CCountdownCalls, public CDeviceWaitsOwner {
public:
    // `singleConn`: the USB connection that a countdown may run again.
    // `clock` measures the upload's start delay (the system clock when null).
    CWaitCountdown(CScanContext& context, CAvoipCommandQueue& queue, CWaitCountdownHost& host, const CScanSessionRoles& roles,
                   CWaitCountdownUnits& units, platform::TimerHost& timers, CUsbConnectCalls& singleConn, const platform::Clock* clock = nullptr);
    CWaitCountdown(const CWaitCountdown&) = delete;
    CWaitCountdown& operator=(const CWaitCountdown&) = delete;

    // ---- countdown ----------------------------------------------------------------
    // Shows the countdown modally and returns when it has ended. While one is
    // open a call lengthens it to at least `seconds` and returns when it ends.
    // With `rescanUsb` the USB connection runs again afterwards when the
    // single-connection device is idle and not loading.
    void RunWaitCountdown(int kind, int seconds, bool rescanUsb) override;
    // Asks for the countdown by message 6324 (OnPostedCountdown) and returns.
    void PostWaitCountdown(int kind, int seconds, CUnit* resume) override;
    // The same with the USB connection run again at its end, as RunWaitCountdown's `rescanUsb`.
    void PostWaitCountdownAndRescan(int kind, int seconds);
    bool HoldsUnitTicks() const override { return m_bWaitDialogFlag != 0 || !m_posted.empty(); }
    // Message 6324: at the top of the event loop, the countdowns asked for
    // run as one (the longest), then each unit that asked goes on.
    void OnPostedCountdown();
    // The seconds-only variant with the pop-up wait window; never rescans.
    void RunPopUpWait(int seconds);
    // Tick of key 4.
    void OnCountdownTimer();
    // True while a countdown is shown: the AV-over-IP queue sends nothing then.
    bool IsWaitDialogOpen() const override { return m_bWaitDialogFlag != 0; }

    // ---- key 4 for a TFTP firmware upload ----------------------------------------
    // The upload's start: counter 1 and key 4 at the upload period (after an
    // open countdown, when one is open). The first tick that finds 500 ms of
    // the delay gone by (a countdown's time does not count) stops the key,
    // sets the counter to 500 and has the upload's worker started; the
    // counter stays at 500 until StopUploadTicks.
    void StartUploadTicks();
    // The upload's end: counter 0 and key 4 stopped, unless a countdown uses it.
    void StopUploadTicks();

    // ---- status polling ------------------------------------------------------------
    int StartStatusPolling();
    void StopStatusPolling();
    // Tick of key 10.
    void OnStatusPollTimer();

    // ---- commands ----------------------------------------------------------------------
    void OnReadStatus() override;  // 502
    bool IsStatusReadOn() const override { return m_nStatusReadFlag != 0; }
    void OnStopControl();  // 498
    void RefreshDeviceViews() override;

    // Runs the handler of key 4 or 10; false for any other key.
    bool DispatchTimer(UINT key);

    // Remaining seconds of the open countdown; 0 when none.
    int m_nCountdown = 0;
    // 1 while RunWaitCountdown (or RunPopUpWait) shows its dialog.
    int m_bWaitDialogFlag = 0;
    // 0 when no TFTP firmware upload is pending; counts the ticks of the
    // start delay (below 500), then 500 while the upload runs.
    int m_nUploadTicks = 0;
    // [Project] "statusreadflag": 1 when devices read their status periodically.
    int m_nStatusReadFlag = 0;
    // 1 while key 10 runs.
    int m_bStatusPolling = 0;

private:
    CScanContext& m_ctx;
    CAvoipCommandQueue& m_queue;
    CWaitCountdownHost& m_host;
    CScanSessionRoles m_roles;
    CWaitCountdownUnits& m_units;
    platform::TimerHost& m_timers;
    CUsbConnectCalls& m_singleConn;
    const platform::Clock& m_clock;
    // The start delay's time gone by, up to the tick at m_uploadLastMs.
    int64_t m_uploadWaitedMs = 0;
    int64_t m_uploadLastMs = 0;
    bool UploadPending() const { return m_nUploadTicks != 0 && m_nUploadTicks < UPLOAD_START_TICKS; }
    // Adds the time since the last upload tick to the delay (when `count`) and restarts the measure.
    void MarkUploadTime(bool count);
    // The open dialogs as the ticks know them: forgotten when a tick closes
    // them and when their modal run ends, so a late tick finds none.
    bool m_bWaitDialogOpen = false;
    bool m_bPopUpWaitOpen = false;
    // Countdowns asked for and not run yet.
    struct PostedCountdown {
        int kind;
        int seconds;
        CSDevice* resume;
        bool rescanUsb;
    };
    void Post(const PostedCountdown& request);
    std::vector<PostedCountdown> m_posted;
    // Waits with the countdown shown until it ends (a countdown asked for inside it).
    void WaitForOpenCountdown();
};
