// The canvas view in the frame's client area. Minimal until the canvas
// subsystem lands: its window, its timers by key, zoom, preview and the
// designer flags the frame's update handlers show.
#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>
#include <map>

#include "platform/timers.h"

class CMainFrame;
class QTimer;

class CChildView {
public:
    static constexpr int REFRESH_TIMER_ID = 2000;
    static constexpr int FIRST_PANE_ID = 0xE900;

    CChildView() = default;
    ~CChildView();
    CChildView(const CChildView&) = delete;
    CChildView& operator=(const CChildView&) = delete;

    // Creates the canvas window as a child of `parent`; false when it cannot.
    bool Create(QWidget* parent, int controlId);
    QWidget* GetWindow() const { return m_pWnd.data(); }
    void SetMainFrame(CMainFrame* frame) { m_pMainFrame = frame; }
    CMainFrame* GetMainFrame() const { return m_pMainFrame; }

    // Gets the first chance at every command; the canvas takes none yet.
    bool OnCmdMsg(unsigned id) { (void)id; return false; }

    void StartRefreshTimer(int seconds) { StartTimer(REFRESH_TIMER_ID, seconds * 1000); }
    // Where the expiries of the view's own timers go (the refresh timer's
    // minute tick, element timers started with an object).
    void SetTimerCallback(std::function<void(int id)> callback) { m_timerCallback = std::move(callback); }
    // The frame's timers by key: a timer started with no object runs on this
    // host with the key as its id, and its expiry goes to the frame.
    void SetKeyTimers(platform::TimerHost* host) { m_pKeyTimers = host; }
    void StartElementTimer(void* object, double seconds, int key);
    void StopKeyTimer(int key);
    bool IsTimerRunning(int id) const;
    int TimerPeriodMs(int id) const;

    bool SetPreviewMode(bool on);
    bool IsPreviewMode() const { return m_bPreview; }
    void SetZoom(int percent);
    void SetFitToWindow(int fit);
    void Repaint();
    // The next paint draws the page and its background again in full.
    void RequestFullRedraw();
    // The designer's commands; the canvas runs as an emulator only, so the
    // designer keeps the last command it was given and does nothing more.
    void OnDesignerCommand(unsigned id, bool withoutChildren);
    unsigned m_nLastDesignerCommand = 0;
    bool m_bLastDesignerShift = false;

    int m_nZoom = 100;
    int m_bFitToWindow = 0;
    int m_bShowGrid = 0;
    int m_bSnapToGrid = 0;
    int m_bShowRulers = 0;
    int m_bRulersToGrid = 0;
    int m_nArrangeMode = 0;
    int m_nTool = 0;
    int m_nRepaintCount = 0;
    int m_bRedrawPage = 0;        // the two full-redraw flags
    int m_bRedrawBackground = 0;

private:
    void StartTimer(int id, int periodMs);

    CMainFrame* m_pMainFrame = nullptr;
    platform::TimerHost* m_pKeyTimers = nullptr;
    QPointer<QWidget> m_pWnd;
    std::map<int, QTimer*> m_timers;  // children of the window
    std::map<int, int> m_periods;
    std::function<void(int id)> m_timerCallback;
    bool m_bPreview = false;
};
