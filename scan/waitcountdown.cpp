#include "scan/waitcountdown.h"

#include <algorithm>

#include "device/csdevice.h"
#include "platform/messages.h"
#include "platform/nestedloops.h"
#include "platform/uiwait.h"
#include "scan/avoipcommandqueue.h"
#include "scan/scancontext.h"

CWaitCountdown::CWaitCountdown(CScanContext& context, CAvoipCommandQueue& queue, CWaitCountdownHost& host, const CScanSessionRoles& roles,
                               CWaitCountdownUnits& units, platform::TimerHost& timers, CUsbConnectCalls& singleConn,
                               const platform::Clock* clock)
    : m_ctx(context),
      m_queue(queue),
      m_host(host), m_roles(roles),
      m_units(units),
      m_timers(timers),
      m_singleConn(singleConn),
      m_clock(clock ? *clock : platform::SystemClock())
{
}

void CWaitCountdown::MarkUploadTime(bool count)
{
    const int64_t now = m_clock.NowMs();
    if (count && now > m_uploadLastMs)
        m_uploadWaitedMs += now - m_uploadLastMs;
    m_uploadLastMs = now;
}

// ---- countdown ------------------------------------------------------------------------

void CWaitCountdown::WaitForOpenCountdown()
{
    platform::WaitRequest r;
    // The countdown's own ticks end it; the bound only guards a lost dialog.
    r.ms = static_cast<UINT>(std::max(m_nCountdown, 0) + 2) * COUNTDOWN_PERIOD_MS;
    r.until = [this] { return !m_bWaitDialogOpen && !m_bPopUpWaitOpen; };
    platform::WaitOnUiThread(r);
}

void CWaitCountdown::RunWaitCountdown(int kind, int seconds, bool rescanUsb)
{
    if (m_bWaitDialogFlag) {
        // Inside an open countdown: that one lasts long enough for both, and
        // this caller goes on only when it has ended.
        if (seconds > m_nCountdown) {
            m_nCountdown = seconds;
            if (m_bWaitDialogOpen)
                m_host.UpdateWaitDialog(m_nCountdown);
        }
        WaitForOpenCountdown();
        return;
    }
    m_nCountdown = seconds;
    if (UploadPending())
        MarkUploadTime(true);
    m_bWaitDialogFlag = 1;
    m_bWaitDialogOpen = true;
    m_timers.SetTimer(TIMER_KEY_COUNTDOWN, COUNTDOWN_PERIOD_MS);
    {
        // The caller waits inside the dialog: nothing that opens a dialog or
        // deletes devices runs there.
        platform::NestedLoopScope waiting;
        m_host.RunWaitDialog(kind, m_nCountdown);
    }
    m_bWaitDialogFlag = 0;
    m_bWaitDialogOpen = false;

    if (!rescanUsb)
        return;
    // Read again: the modal run may have replaced the device.
    const CSDevice* device = m_ctx.m_pConnectedDevice;
    if (device && device->SingleLoadingModal == 0 && m_units.GetSessionState(*device) == 0)
        m_singleConn.OnUsbDevice();
}

void CWaitCountdown::PostWaitCountdown(int kind, int seconds, CUnit* resume)
{
    Post({kind, seconds, resume ? &resume->Device() : nullptr, false});
}

void CWaitCountdown::PostWaitCountdownAndRescan(int kind, int seconds)
{
    Post({kind, seconds, nullptr, true});
}

void CWaitCountdown::Post(const PostedCountdown& request)
{
    const int seconds = request.seconds;
    m_posted.push_back(request);
    // Asked for inside an open countdown: that one is the one that answers it.
    if (m_bWaitDialogFlag && seconds > m_nCountdown) {
        m_nCountdown = seconds;
        if (m_bWaitDialogOpen)
            m_host.UpdateWaitDialog(m_nCountdown);
    }
    if (m_posted.size() == 1)
        platform::PostToMainWindow(platform::WM_WAIT_COUNTDOWN, 0, 0);
}

void CWaitCountdown::OnPostedCountdown()
{
    if (m_posted.empty())
        return;
    if (!platform::AtTopOfLoop()) {
        platform::DeferToTopOfLoop(platform::WM_WAIT_COUNTDOWN, 0, 0);
        return;
    }
    const int kind = m_posted.front().kind;
    int seconds = 0;
    bool rescanUsb = false;
    for (const PostedCountdown& p : m_posted) {
        seconds = std::max(seconds, p.seconds);
        rescanUsb = rescanUsb || p.rescanUsb;
    }
    // The requests stay listed while the countdown runs: the ticks stay held,
    // and one asked for meanwhile is answered by this run.
    RunWaitCountdown(kind, seconds, rescanUsb);
    std::vector<PostedCountdown> due;
    due.swap(m_posted);
    for (const PostedCountdown& p : due)
        if (p.resume && m_ctx.HoldsDevice(p.resume))
            p.resume->Link().OnCountdownEnded();
}

void CWaitCountdown::RunPopUpWait(int seconds)
{
    if (m_bWaitDialogFlag) {
        if (seconds > m_nCountdown)
            m_nCountdown = seconds;
        WaitForOpenCountdown();
        return;
    }
    m_nCountdown = seconds;
    if (UploadPending())
        MarkUploadTime(true);
    m_bWaitDialogFlag = 1;
    m_bPopUpWaitOpen = true;
    m_timers.SetTimer(TIMER_KEY_COUNTDOWN, COUNTDOWN_PERIOD_MS);
    {
        platform::NestedLoopScope waiting;
        m_host.RunPopUpWaitDialog(m_nCountdown);
    }
    m_bWaitDialogFlag = 0;
    m_bPopUpWaitOpen = false;
}

void CWaitCountdown::OnCountdownTimer()
{
    if (m_bWaitDialogOpen || m_bPopUpWaitOpen) {
        // The unit's controller link must not time out while it is away.
        CSDevice* keep = m_ctx.m_pGuiDevice;
        if (!keep)
            keep = m_ctx.m_pSelectedDevice;
        if (!keep)
            keep = m_units.GetLoadingUnit();
        if (keep)
            keep->Link().ClearLinkTicks();

        if (m_nCountdown > 0)
            --m_nCountdown;
        if (m_nCountdown > 0) {
            if (m_bWaitDialogOpen)
                m_host.UpdateWaitDialog(m_nCountdown);
            return;
        }
        // A firmware upload still in its start delay shares the key: the delay
        // goes on from here (the countdown's time does not count). One that
        // runs needs no ticks.
        if (UploadPending()) {
            MarkUploadTime(false);
            m_timers.SetTimer(TIMER_KEY_COUNTDOWN, UPLOAD_TICK_PERIOD_MS);
        } else
            m_timers.KillTimer(TIMER_KEY_COUNTDOWN);
        if (m_bWaitDialogOpen) {
            m_bWaitDialogOpen = false;
            m_host.EndWaitDialog();
        }
        if (m_bPopUpWaitOpen) {
            m_bPopUpWaitOpen = false;
            m_host.EndPopUpWaitDialog();
        }
        return;
    }
    if (m_nUploadTicks != 0) {
        if (m_nUploadTicks >= UPLOAD_START_TICKS) {
            m_timers.KillTimer(TIMER_KEY_COUNTDOWN);
            return;
        }
        MarkUploadTime(true);
        if (m_uploadWaitedMs < UPLOAD_START_DELAY_MS) {
            if (m_nUploadTicks < UPLOAD_START_TICKS - 1)
                ++m_nUploadTicks;
            return;
        }
        // The delay is over: the upload runs on its worker and needs no more
        // ticks. The timer stops first, as the start may end the upload at
        // once and open a countdown of its own on the key.
        m_nUploadTicks = UPLOAD_START_TICKS;
        m_timers.KillTimer(TIMER_KEY_COUNTDOWN);
        m_units.FirmwareUploadStep();
        return;
    }
    m_timers.KillTimer(TIMER_KEY_COUNTDOWN);
    m_nCountdown = 0;
}

// An open countdown keeps the key at its own period; the upload's ticks
// follow when it ends.
void CWaitCountdown::StartUploadTicks()
{
    m_nUploadTicks = 1;
    m_uploadWaitedMs = 0;
    MarkUploadTime(false);
    if (m_bWaitDialogOpen || m_bPopUpWaitOpen)
        return;
    m_timers.KillTimer(TIMER_KEY_COUNTDOWN);
    m_timers.SetTimer(TIMER_KEY_COUNTDOWN, UPLOAD_TICK_PERIOD_MS);
}

void CWaitCountdown::StopUploadTicks()
{
    m_nUploadTicks = 0;
    if (!m_bWaitDialogOpen && !m_bPopUpWaitOpen)
        m_timers.KillTimer(TIMER_KEY_COUNTDOWN);
}

// ---- status polling ---------------------------------------------------------------------

int CWaitCountdown::StartStatusPolling()
{
    m_bStatusPolling = 1;
    m_timers.SetTimer(TIMER_KEY_STATUS_POLL, STATUS_POLL_PERIOD_MS);
    return 0;
}

void CWaitCountdown::StopStatusPolling()
{
    if (!m_bStatusPolling)
        return;
    m_timers.KillTimer(TIMER_KEY_STATUS_POLL);
    m_bStatusPolling = 0;
}

void CWaitCountdown::OnStatusPollTimer()
{
    CSDevice* controller = m_ctx.m_pSelectedController;
    if (!controller || m_units.GetControllerKind(*controller) == 0) {
        StopStatusPolling();
        return;
    }
    m_units.ReadStatus(*controller);
}

// ---- commands ---------------------------------------------------------------------------------

void CWaitCountdown::OnReadStatus()
{
    m_nStatusReadFlag = m_nStatusReadFlag == 0 ? 1 : 0;
    m_roles.frame.CheckCommand(ID_READ_STATUS, m_nStatusReadFlag == 1);
}

void CWaitCountdown::OnStopControl()
{
    m_queue.DropQueuedCommands();
    m_ctx.m_nTxPendingMask = 0;
    m_ctx.m_nRxPendingMask = 0;
    const int tx = std::clamp(m_ctx.m_nTxCount, 0, static_cast<int>(m_ctx.m_txRecords.size()));
    for (int i = 0; i < tx; ++i)
        m_ctx.m_txRecords[static_cast<size_t>(i)].RdFlag = 0;
    const int rx = std::clamp(m_ctx.m_nRxCount, 0, static_cast<int>(m_ctx.m_rxRecords.size()));
    for (int i = 0; i < rx; ++i)
        m_ctx.m_rxRecords[static_cast<size_t>(i)].RdFlag = 0;
}

void CWaitCountdown::RefreshDeviceViews()
{
    for (CSDevice* switcher : m_ctx.m_arrSwitchers)
        if (switcher)
            m_host.RefreshSwitcherLinks(*switcher);
    m_host.RefreshDevicesTree(1);
    m_roles.ipSystemTree.RefreshTree(1);
    m_host.InvalidateCanvas();
}

bool CWaitCountdown::DispatchTimer(UINT key)
{
    switch (key) {
    case TIMER_KEY_COUNTDOWN:
        OnCountdownTimer();
        return true;
    case TIMER_KEY_STATUS_POLL:
        OnStatusPollTimer();
        return true;
    default:
        return false;
    }
}
