// The canvas view in the frame's client area: draws the shown controller GUI
// project inside the device-frame picture, runs it as an emulator (pointer
// input, element timers), lends its timer slots to the frame and the devices,
// and carries the designer's editing state.
//
// Blocks below name the file that defines them.
#pragma once

#include <QCursor>
#include <QImage>
#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "gui/arrange.h"
#include "gui/canvasgeometry.h"
#include "gui/elementtimers.h"
#include "gui/guiservices.h"
#include "gui/guitypes.h"
#include "gui/view/canvasroles.h"
#include "gui/view/canvaswnd.h"
#include "platform/timers.h"
#include "platform/types.h"
#include "ui/paneservices.h"

class CDeviceProject;
class CElement;
class CSDevice;
class QPainter;
class QTimer;

class CChildView : public CGuiCanvas, public CCanvasWndView, public CCanvasToolHost {
public:
    static constexpr int REFRESH_TIMER_ID = 2000;
    static constexpr int BLINK_TIMER_ID = 1;
    static constexpr int FIRST_PANE_ID = 0xE900;
    static constexpr int PICTURE_COUNT = 33;

    CChildView();
    ~CChildView() override;
    CChildView(const CChildView&) = delete;
    CChildView& operator=(const CChildView&) = delete;

    // ---- window, pictures, drawing, zoom, scrolling, snapshot ----
    // Creates the canvas window as a child of `parent`; false when it cannot.
    bool Create(QWidget* parent, int controlId);
    QWidget* GetWindow() const { return m_pWnd.data(); }
    // The roles of the window that holds the canvas (all null: none).
    void SetOwner(const CCanvasRoles& owner) { m_owner = owner; }
    const CCanvasRoles& GetOwner() const { return m_owner; }
    // Gets the first chance at every command; the canvas takes none.
    bool OnCmdMsg(unsigned id) { (void)id; return false; }
    // Takes the program folder's pictures as the ones to show (PreCreateWindow's part). Nothing is
    // read yet: each picture is read and decoded when it is first asked for (see Picture).
    void LoadPictures();
    void OnPaint() override;
    CGuiPoint ScrollPosition() const override { return m_ptScroll; }
    // Composes the page in memory and copies it to `target` once.
    void Draw(QPainter& target);
    void OnSize() override;
    // The window moved or changed size: the frame repaints the canvas while a docking-layout command runs.
    void OnWindowPosChanged() override;
    void OnHScroll(int code, int position) override;
    void OnVScroll(int code, int position) override;
    void SetZoom(int percent);
    void SetFitToWindow(int fit);
    void AttachProject();
    void SetActivationFlag(int index, int flag);  // index 0..3: bits 16, 8, 4, 2
    void SetShowGrid(int flag);
    void SetSnapToGrid(int flag);
    void SetShowRulers(int flag);
    void SetRulersToGrid(int flag);
    CGuiPoint ClientToPage(CGuiPoint client) const;
    // The frame's command 819 (Ctrl+I): the next drawing saves a snapshot.
    void RequestSnapshot();
    // Invalidate: with or without erase (the two differ only in the full-redraw flags).
    void Invalidate(bool erase);
    void Repaint();
    // The next paint draws the page and its background again in full.
    void RequestFullRedraw();
    // The client area (the window's drawing area without its scroll bars).
    CGuiRect ClientRect() const;
    // The picture of slot 1..33, read and decoded on the first call; null when it does not load.
    const QImage* Picture(int number) const;
    // How many picture files were read and decoded since LoadPictures.
    int DecodedPictureCount() const { return m_nDecodedPictures; }
    // The file name of picture slot 1..33; null outside.
    static const char* PictureFileName(int number);
    // Saves the page bitmap under the first free snapshot name, or says that all are taken.
    void SaveSnapshot(const QImage& page);
    // Sets both scroll bars to 0..extent at the position.
    void ApplyScrollBars();
    int m_nDrawCount = 0;  // drawings that reached the window
    // The screen picture turned and scaled for the last page-bitmap size, kept between drawings.
    QImage m_screenCache;
    const QImage* m_pScreenCacheSource = nullptr;
    // The page bitmap and the window background, reused while their sizes stay.
    QImage m_pageImage;
    QImage m_windowImage;

    // ---- template loader and preview mode ----
    // A load ends a build in turns that has not finished.
    void LoadDeviceTemplate(CSDevice* device);
    // The same load with the set-up in later turns of the event loop, a
    // bounded number of rows a turn, once RunTemplateBuildTurns has been
    // called (after the first paint): the template is read in the first turn,
    // and the set-up project is shown when it is complete, as LoadDeviceTemplate shows it.
    // Until then the device has no GUI project and the canvas shows what it showed.
    void LoadDeviceTemplateInTurns(CSDevice* device);
    void RunTemplateBuildTurns();
    bool IsTemplateBuildPending() const { return m_pBuild != nullptr; }
    static constexpr int BUILD_ROWS_PER_TURN = 64;
    bool SetPreviewMode(bool on);
    bool IsPreviewMode() const { return m_bPreview; }
    // The template file of a device by type code and variant; empty: none.
    static CString TemplateFileName(const CSDevice& device);
    // The device is deleting its project: when it is the one on show the
    // canvas stops its element timers and shows nothing.
    void ForgetProject(const CDeviceGuiPages* project);
    // Stops every element timer of the project.
    void StopProjectTimers(CDeviceProject& project);
    // Frees a project the canvas no longer shows (timers first; its device forgets it).
    void FreeProject(CDeviceProject* project);

    // ---- timer service ----
    // Slots 1..255 (window timers 2..256) lent to elements (key 15), devices
    // (key 3) and the frame (object-less keys); a second start of the same
    // object and key keeps the running timer.
    void StartElementTimer(void* object, double seconds, int key) override;
    void StopObjectTimer(void* object) override;
    void StopKeyTimer(int key) override;
    bool HasBlockingTimer() const;
    void StartRefreshTimer(double seconds);
    void StopRefreshTimer();
    bool IsRefreshTimerRunning() const { return m_bRefreshTimerRunning; }
    // Timer 1: the emulation mark's blink (nothing in this configuration starts it).
    void StartBlinkTimer(int periodMs);
    // Kills timer 1 and clears both blink flags (leaving preview mode).
    void StopBlinkTimer();
    void OnTimer(UINT id);
    // The host on which the window timers run (the Qt side by default; tests
    // install a TestTimerHost). Running timers move to the new host; null
    // goes back to the canvas's own.
    void SetTimerHost(platform::TimerHost* host);
    platform::TimerHost& GetTimerHost();
    // Window timer `id` (1, 2..256, 2000) runs; its period in milliseconds (0: none).
    bool IsTimerRunning(int id) const;
    int TimerPeriodMs(int id) const;
    // A slot without object holds the key (a frame timer runs).
    bool IsKeyTimerRunning(int key) const;
    // The slot of (object, key), or -1.
    int FindTimerSlot(void* object, int key) const;
    const CElementTimerSlots& TimerSlots() const { return m_elementTimers.Slots(); }
    // The frame's key timers as a timer host for the window-free scan session:
    // timer `key` is the object-less slot of the key. SetTimer restarts a
    // running key with the new period, as the host interface promises.
    class KeyTimerHost : public platform::TimerHost {
    public:
        explicit KeyTimerHost(CChildView& view) : m_view(view) {}
        bool SetTimer(UINT key, UINT periodMs) override;
        bool KillTimer(UINT key) override;
        bool IsTimerRunning(UINT key) const override;

    private:
        CChildView& m_view;
    };
    platform::TimerHost& KeyTimers() { return m_keyTimers; }

    // ---- pointer input in emulation ----    // ---- pointer input in emulation ----
    void OnLButtonDown(UINT flags, CGuiPoint point) override;
    void OnLButtonUp(UINT flags, CGuiPoint point) override;
    void OnLButtonDblClk(UINT flags, CGuiPoint point) override;
    void OnRButtonDown(UINT flags, CGuiPoint point) override;
    void OnMouseMove(UINT flags, CGuiPoint point) override;
    void OnMouseLeave() override;
    // In emulation a list under the pointer takes the wheel, a row per notch.
    bool OnMouseWheel(UINT flags, int delta, CGuiPoint point) override;
    // The page point of a client point (unsigned difference and division).
    CGuiPoint ToPagePoint(CGuiPoint client) const;
    // The client point lies in the canvas window (true without a window).
    bool IsInsideClient(CGuiPoint client) const;
    void SetArrowCursor();

    // ---- designer editing ----
    void SetArrangeMode(int mode, bool clearSelection);
    void ClearSelection();
    // The cursor of arrange mode 1-18, made on first use; null (no cursor) for other modes.
    const QCursor* GetArrangeCursor(int mode);
    // The sizing cursor of handle state 5-13, made on first use; null for others.
    const QCursor* GetSizingCursor(int handle);
    bool ArrangeSelection();
    void ComputeDragDeltas(CGuiPoint point, float ratio, bool keepAspect, bool symmetric, int deltas[4]) const;
    // The frame as the designer reaches it; without one set, the owner's
    // designer role (none without an owner).
    void SetDesignerHost(CDesignerHost* host) { m_pDesignerHost = host; }
    CDesignerHost* GetDesignerHost();
    // Sets the window's cursor when there is one; the shape stays readable for tests.
    void SetCanvasCursor(const QCursor* cursor);
    // Key-state bit of a pointer message with Alt held (Windows reads Alt
    // apart from the MK_ bits); the keyboard's own state counts as well.
    static constexpr UINT MK_ALT = CCanvasWnd::MK_ALT;
    int m_nCursorShape = -1;  // Qt::CursorShape last set, -1 none
    arrange::ArrangeLayout m_arrange;  // the arrays, references, rows, columns, origin and step
    CDesignerHost* m_pDesignerHost = nullptr;
    std::array<std::unique_ptr<QCursor>, 18> m_arrangeCursors;
    std::array<std::unique_ptr<QCursor>, 5> m_sizingCursors;
    // The edit-mode branches of the pointer handlers.
    void EditLButtonDown(UINT flags, CGuiPoint page);
    void EditMouseMove(UINT flags, CGuiPoint page);
    void EditLButtonUp(UINT flags, CGuiPoint page);
    void EditRButtonDown(UINT flags, CGuiPoint page);
    void EditMouseLeave();
    void EditLButtonDblClk(UINT flags, CGuiPoint page);
    // The designer's commands from the frame (kept while the canvas emulates).
    void OnDesignerCommand(unsigned id, bool withoutChildren);
    unsigned m_nLastDesignerCommand = 0;
    bool m_bLastDesignerShift = false;

    // ---- state (the data members the blocks above share) ----
    CCanvasRoles m_owner;
    QPointer<QWidget> m_pWnd;
    const QImage* m_pBackground = nullptr;  // one of m_pictures, not owned
    // Decoded on first use; m_pictureTried marks the slots already read (null after a try: did not load).
    mutable std::array<std::unique_ptr<QImage>, PICTURE_COUNT> m_pictures;
    mutable std::array<bool, PICTURE_COUNT> m_pictureTried{};
    mutable int m_nDecodedPictures = 0;
    CString m_strPictureFolder;
    CDeviceProject* m_pProject = nullptr;  // shown project, owned by its device
    struct TemplateBuild;
    std::shared_ptr<TemplateBuild> m_pBuild;  // LoadDeviceTemplateInTurns
    bool m_bBuildTurnsMayRun = false;
    // The device's template read into a new project, not set up; null with
    // `keep` set when the canvas keeps what it shows.
    CDeviceProject* ReadTemplateProject(CSDevice& device, bool& keep);
    // Shows the project (null: none) of the device in place of the one on show.
    void ShowLoadedProject(CSDevice* device, CDeviceProject* project, bool setUp);
    void QueueBuildTurn();
    void StepTemplateBuild(int rows);
    int m_nOwnerDeviceType = 0;
    int m_bActivate[4] = {0, 1, 1, 1};
    CGuiRect m_rectPage;
    CGuiRect m_rectFrame;
    CGuiRect m_rectPlacement;
    int m_nZoom = 100;
    int m_bFitToWindow = 1;
    int m_bShowGrid = 0;
    int m_bSnapToGrid = 0;
    int m_bShowRulers = 0;
    int m_bRulersToGrid = 0;
    CGuiSize m_sizeExtent;
    CGuiPoint m_ptScroll;
    int m_nLeaveTracking = 0;
    UINT m_nActivateMask = 15;
    bool m_bLocked = false;
    bool m_bSnapshotRequest = false;
    bool m_bMoveBusy = false;
    bool m_bBlinkState = false;
    bool m_bBlinkRunning = false;
    bool m_bDrawBusy = false;
    bool m_bPreview = false;
    // Pointer: inside the window, a press passed to the scene (the gesture flag).
    int m_bPointerInside = 0;
    int m_bPressed = 0;
    CGuiPoint m_ptLastPress;
    static constexpr int WHEEL_NOTCH = 120;
    int m_nWheelRest = 0;  // the part of a notch a fine wheel has turned so far
    // Timers (childview_timers.cpp).
    void OnSlotExpiry(void* object, int key);
    void OnFrameKeyExpiry(int key);
    void LogTimerLine(const CString& line);
    CElementTimers m_elementTimers;
    bool m_bRefreshTimerRunning = false;
    int m_nRefreshPeriodMs = 0;
    int m_nBlinkPeriodMs = 0;
    platform::TimerHost* m_pTimerHost = nullptr;
    std::unique_ptr<QObject> m_pTimerOwner;  // parent of the own host's timers
    std::unique_ptr<platform::TimerHost> m_pOwnTimerHost;
    KeyTimerHost m_keyTimers{*this};
    // Kills the canvas's window timers and leaves the host before the members
    // above go (declared after them, so it ends first).
    struct TimerEnd {
        CChildView* view;
        ~TimerEnd();
    } m_timerEnd{this};
    // Designer.
    int m_nHandleState = 0;
    int m_nArrangeMode = 0;
    int m_nPrevArrangeMode = 0;
    int m_nMatrixRows = 1;
    bool m_bArrangeBusy = false;
    int m_nTool = 0;
    bool IsToolActive() const override { return m_nTool != 0; }
    // Counters for tests and the two full-redraw flags.
    int m_nRepaintCount = 0;
    int m_bRedrawPage = 0;
    int m_bRedrawBackground = 0;
};
