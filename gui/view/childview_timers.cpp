// The canvas's window timers: the 255 lent slots, the blink timer 1 and the
// refresh timer 2000, all on one timer host.
#include <algorithm>
#include <cstdio>

#include "device/csdevice.h"
#include "gui/deviceproject.h"
#include "gui/element.h"
#include "gui/view/childview.h"
#include "platform/qt/qttimerhost.h"
#include "shell/loglines.h"
#include "gui/controlsystemproject.h"

// Runs the canvas's blink, refresh and slot timers on one timer host, either handed in or a Qt
// host made on first need. Expiries enter through the callback set in SetTimerHost and reach
// OnTimer, which handles the blink and refresh ids itself and passes other ids to the element
// timers; these report back through OnSlotExpiry or OnFrameKeyExpiry. Starting a timer obtains the
// host first, while stopping and querying tolerate having none. Stored periods go through
// RunPeriodMs on their way to the host.
platform::TimerHost& CChildView::GetTimerHost()
{
    if (!m_pTimerHost)
        SetTimerHost(nullptr);
    return *m_pTimerHost;
}

// Null selects the canvas's own host, which is made once and kept, so a later null returns to the
// same object. Timers that run on the old host are carried over to the new one.
void CChildView::SetTimerHost(platform::TimerHost* host)
{
    if (!host) {
        if (!m_pOwnTimerHost) {
            m_pTimerOwner = std::make_unique<QObject>();
            m_pOwnTimerHost = std::make_unique<platform::qt::QtTimerHost>(m_pTimerOwner.get());
        }
        host = m_pOwnTimerHost.get();
    }
    if (host == m_pTimerHost)
        return;
    platform::TimerHost* old = m_pTimerHost;
    // Asked before the kill below, after which the old host could no longer tell that the blink
    // was running.
    const bool blink = old && old->IsTimerRunning(BLINK_TIMER_ID);
    if (old) {
        old->KillTimer(BLINK_TIMER_ID);
        old->KillTimer(REFRESH_TIMER_ID);
        // The old host may live on after the switch, so it must not keep a callback into this
        // canvas.
        old->SetCallback({});
    }
    m_pTimerHost = host;
    host->SetCallback([this](UINT id) { OnTimer(id); });
    m_elementTimers.SetExpiry([this](void* object, int key) { OnSlotExpiry(object, key); });
    m_elementTimers.SetKeyExpiry([this](int key) { OnFrameKeyExpiry(key); });
    m_elementTimers.SetLog([this](const CString& line) { LogTimerLine(line); });
    m_elementTimers.SetHost(host, false);  // the slots move with their periods
    if (blink)
        host->SetTimer(BLINK_TIMER_ID, CElementTimerSlots::RunPeriodMs(m_nBlinkPeriodMs));
    // The refresh timer has its own running flag, which the kill on the old host leaves set, so
    // the flag decides the restart here.
    if (m_bRefreshTimerRunning)
        host->SetTimer(REFRESH_TIMER_ID, CElementTimerSlots::RunPeriodMs(m_nRefreshPeriodMs));
}

// The host pointer is cleared last because StopRefreshTimer kills its timer only while the pointer
// is set. The callback is emptied so that a host that outlives the canvas cannot call into it.
CChildView::TimerEnd::~TimerEnd()
{
    CChildView& v = *view;
    if (!v.m_pTimerHost)
        return;
    v.m_pTimerHost->KillTimer(BLINK_TIMER_ID);
    v.StopRefreshTimer();
    v.m_elementTimers.SetHost(nullptr);  // kills the slots' timers
    v.m_pTimerHost->SetCallback({});
    v.m_pTimerHost = nullptr;
}

void CChildView::StartElementTimer(void* object, double seconds, int key)
{
    // Called for its side effect: the element timers have no host to run on until SetTimerHost has
    // been through once.
    GetTimerHost();
    m_elementTimers.StartElementTimer(object, seconds, key);
}

void CChildView::StopObjectTimer(void* object) { m_elementTimers.StopObjectTimer(object); }

void CChildView::StopKeyTimer(int key) { m_elementTimers.StopKeyTimer(key); }

bool CChildView::HasBlockingTimer() const { return m_elementTimers.HasBlockingTimer(); }

bool CChildView::IsKeyTimerRunning(int key) const { return m_elementTimers.IsKeyRunning(key); }

int CChildView::FindTimerSlot(void* object, int key) const { return m_elementTimers.Slots().Find(object, key); }

void CChildView::StartRefreshTimer(double seconds)
{
    platform::TimerHost& host = GetTimerHost();
    if (m_bRefreshTimerRunning)
        host.KillTimer(REFRESH_TIMER_ID);
    m_nRefreshPeriodMs = CElementTimerSlots::PeriodMs(seconds);
    host.SetTimer(REFRESH_TIMER_ID, CElementTimerSlots::RunPeriodMs(m_nRefreshPeriodMs));
    m_bRefreshTimerRunning = true;
}

void CChildView::StopRefreshTimer()
{
    if (m_bRefreshTimerRunning && m_pTimerHost)
        m_pTimerHost->KillTimer(REFRESH_TIMER_ID);
    m_bRefreshTimerRunning = false;
}

void CChildView::StartBlinkTimer(int periodMs)
{
    m_nBlinkPeriodMs = periodMs;
    m_bBlinkRunning = true;
    GetTimerHost().SetTimer(BLINK_TIMER_ID, CElementTimerSlots::RunPeriodMs(periodMs));
}

void CChildView::StopBlinkTimer()
{
    if (m_pTimerHost)
        m_pTimerHost->KillTimer(BLINK_TIMER_ID);
    m_bBlinkRunning = false;
    // Resets the phase too, so that a stopped blink does not stay in its "on" half.
    m_bBlinkState = false;
}

bool CChildView::IsTimerRunning(int id) const
{
    // The sign is checked before the cast, since a negative id would become a large unsigned one.
    return id > 0 && m_pTimerHost && m_pTimerHost->IsTimerRunning(static_cast<UINT>(id));
}

// Gives the period as the host runs it, not as it was asked for, and 0 for a timer that is not
// running or a slot that is free.
int CChildView::TimerPeriodMs(int id) const
{
    if (!IsTimerRunning(id))
        return 0;
    if (id == REFRESH_TIMER_ID)
        return static_cast<int>(CElementTimerSlots::RunPeriodMs(m_nRefreshPeriodMs));
    if (id == BLINK_TIMER_ID)
        return static_cast<int>(CElementTimerSlots::RunPeriodMs(m_nBlinkPeriodMs));
    const int slot = CElementTimerSlots::SlotOfTimerId(static_cast<UINT>(id));
    if (slot < 0 || m_elementTimers.Slots().At(slot).IsFree())
        return 0;
    return static_cast<int>(CElementTimerSlots::RunPeriodMs(m_elementTimers.Slots().At(slot).periodMs));
}

void CChildView::OnTimer(UINT id)
{
    if (id == BLINK_TIMER_ID) {
        if (m_bBlinkRunning) {
            m_bBlinkState = !m_bBlinkState;
            // The phase flips even during a drawing; only the repaint is left out, and a later
            // tick asks for it again.
            if (!m_bDrawBusy)
                Invalidate(false);
        } else if (m_pTimerHost) {
            // A tick with the blink flag off changes no phase and ends the timer.
            m_pTimerHost->KillTimer(BLINK_TIMER_ID);
        }
        return;
    }
    if (id == REFRESH_TIMER_ID) {
        if (m_owner.pFrame && m_owner.pFrame->Project())
            m_owner.pFrame->Project()->OnMinuteTick();
        return;
    }
    m_elementTimers.OnTimer(id);
}

// The key alone decides what the untyped object is cast to, so a timer must be started with the
// key that matches its object's type.
void CChildView::OnSlotExpiry(void* object, int key)
{
    if (key == CGuiCanvas::ELEMENT_TIMER_KEY) {
        // Through the scene, so that what the element's report deletes waits
        // until the tick returns.
        auto* element = static_cast<CElement*>(object);
        if (element->m_pProject)
            element->m_pProject->Scene().RunElementTimer(element);
        else
            element->OnTimer();
        Invalidate(false);
    } else if (key == DEVICE_POLL_TIMER_KEY) {
        static_cast<CSDevice*>(object)->Link().OnDetectTimer();
    }
}

void CChildView::OnFrameKeyExpiry(int key)
{
    if (m_owner.pFrame)
        m_owner.pFrame->OnFrameTimer(static_cast<UINT>(key));
}

void CChildView::LogTimerLine(const CString& line)
{
    if (m_owner.pLog)
        m_owner.pLog->LogTimed(line);
    else
        std::fprintf(stderr, "%s", line.ToUtf8().c_str());
}

// Frame keys share the element timers' slots but carry no object. A running key is stopped first
// so that the new period takes effect, and the result is false when no slot was obtained.
bool CChildView::KeyTimerHost::SetTimer(UINT key, UINT periodMs)
{
    m_view.GetTimerHost();
    CElementTimers& timers = m_view.m_elementTimers;
    if (timers.IsKeyRunning(static_cast<int>(key)))
        timers.StopFrameKey(static_cast<int>(key));
    // The limit keeps the cast to int from going negative: 0xFFFFFFFF becomes 0x7FFFFFFF rather
    // than -1.
    return timers.StartTimerMs(nullptr, static_cast<int>(std::min<UINT>(periodMs, 0x7FFFFFFF)), static_cast<int>(key)) >= 0;
}

bool CChildView::KeyTimerHost::KillTimer(UINT key)
{
    return m_view.m_elementTimers.StopFrameKey(static_cast<int>(key));
}

bool CChildView::KeyTimerHost::IsTimerRunning(UINT key) const
{
    return m_view.m_elementTimers.IsKeyRunning(static_cast<int>(key));
}
