// The main window's keyboard filter: the key rows, the arrange-mode arrows and
// the shortcut hand-off.
#include "app/framekeyfilter.h"

#include <QApplication>
#include <QKeyEvent>

#include "app/designercommands.h"
#include "app/framecontrollergui.h"
#include "app/framemodes.h"
#include "app/framezoom.h"
#include "device/neighbours/devicesessionroles.h"
#include "gui/view/childview.h"
#include "scan/scansession.h"
#include "shell/controlmodes.h"
#include "ui/commandids.h"
#include "comm/mc_controller.h"
#include "gui/deviceproject.h"
#include "gui/element.h"
#include "app/framecommands.h"

namespace {

enum class Chord { Plain, Ctrl, CtrlAlt };

// What a key row needs before it acts; a key whose need is not met goes on
// unswallowed.
enum class Need {
    Nothing,
    CanvasFocus,            // only while the canvas has the keyboard focus
    CanvasFocusNoTextEdit,  // and no text box of the program's edit class is open
};

struct KeyRow {
    int key;
    Chord chord;
    Need need;
    bool swallow;
    void (*run)(CFrameKeyFilter&, CKeyFilterHost&, const CFrameKeyFilterParts&);
};

// F5..F9: the previous arrange mode when it lies in the key's group, else the
// group's default; the key goes on to the window.
template <int First, int Last, int Default>
void ArrangeByFunctionKey(CFrameKeyFilter&, CKeyFilterHost&, const CFrameKeyFilterParts& m)
{
    const int previous = m.canvas.m_nPrevArrangeMode;
    m.designer.ArrangeSelection(previous >= First && previous <= Last ? previous : Default);
}

void ApplyMode(const CFrameKeyFilterParts& m, int mode)
{
    m.modes.m_nControlMode = mode;
    m.modes.ApplyControlMode();
    m.modes.UpdateSpecializedUiButtons();
}

const KeyRow kKeys[] = {
    {Qt::Key_Backspace, Chord::Plain, Need::CanvasFocusNoTextEdit, true, [](CFrameKeyFilter&, CKeyFilterHost&, const CFrameKeyFilterParts& m) { m.designer.DeleteSelection(); }},
    {Qt::Key_Delete, Chord::Plain, Need::CanvasFocusNoTextEdit, true, [](CFrameKeyFilter&, CKeyFilterHost&, const CFrameKeyFilterParts& m) { m.designer.DeleteSelection(); }},
    {Qt::Key_Escape, Chord::Plain, Need::CanvasFocus, true,
     [](CFrameKeyFilter&, CKeyFilterHost&, const CFrameKeyFilterParts& m) {
         m.designer.EndCanvasModes();
         if (m.canvas.m_nArrangeMode != 0)
             m.canvas.SetArrangeMode(0, true);
     }},
    {Qt::Key_A, Chord::CtrlAlt, Need::Nothing, true, [](CFrameKeyFilter& keys, CKeyFilterHost&, const CFrameKeyFilterParts&) { keys.m_bOptionFlag4 = keys.m_bOptionFlag4 ? 0 : 1; }},
    {Qt::Key_C, Chord::Ctrl, Need::CanvasFocusNoTextEdit, true, [](CFrameKeyFilter&, CKeyFilterHost&, const CFrameKeyFilterParts& m) { m.designer.CopySelection(); }},
    {Qt::Key_D, Chord::Ctrl, Need::CanvasFocusNoTextEdit, true,
     [](CFrameKeyFilter&, CKeyFilterHost&, const CFrameKeyFilterParts& m) {
         m.designer.CopySelection();
         m.designer.PasteElements(m.designer.GetClipboardValue(0));
     }},
    {Qt::Key_E, Chord::Ctrl, Need::Nothing, true, [](CFrameKeyFilter&, CKeyFilterHost&, const CFrameKeyFilterParts& m) { m.controllerGui.TogglePreviewMode(); }},
    {Qt::Key_I, Chord::Ctrl, Need::Nothing, true,
     [](CFrameKeyFilter&, CKeyFilterHost& f, const CFrameKeyFilterParts& m) {
         if (!f.Project())
             return;
         m.deviceWindow.BeginWaitCursor();
         f.OnCmdMsg(ID_REDRAW_VIEW);
         m.deviceWindow.EndWaitCursor();
     }},
    {Qt::Key_J, Chord::CtrlAlt, Need::Nothing, true,
     [](CFrameKeyFilter&, CKeyFilterHost&, const CFrameKeyFilterParts& m) { ApplyMode(m, ControlModes::ChordJ(m.modes.m_nControlMode)); }},
    {Qt::Key_K, Chord::CtrlAlt, Need::Nothing, true,
     [](CFrameKeyFilter&, CKeyFilterHost& f, const CFrameKeyFilterParts& m) {
         m.service.ChordOptionsA();
         f.ShowCurrentObjectAgain();
     }},
    {Qt::Key_L, Chord::CtrlAlt, Need::Nothing, true, [](CFrameKeyFilter&, CKeyFilterHost&, const CFrameKeyFilterParts& m) { m.session.m_audioLoopback.ListAudioEndpoints(1); }},
    {Qt::Key_M, Chord::CtrlAlt, Need::Nothing, true,
     [](CFrameKeyFilter&, CKeyFilterHost& f, const CFrameKeyFilterParts& m) {
         m.service.ChordOptionsB();
         f.ShowCurrentObjectAgain();
     }},
    {Qt::Key_N, Chord::CtrlAlt, Need::Nothing, true,
     [](CFrameKeyFilter&, CKeyFilterHost&, const CFrameKeyFilterParts& m) { ApplyMode(m, ControlModes::ChordN(m.modes.m_nControlMode, m.modes.IsSwitcherSelected())); }},
    {Qt::Key_O, Chord::CtrlAlt, Need::Nothing, true, [](CFrameKeyFilter& keys, CKeyFilterHost&, const CFrameKeyFilterParts&) { keys.ToggleConsoleService(); }},
    {Qt::Key_P, Chord::CtrlAlt, Need::Nothing, true, [](CFrameKeyFilter&, CKeyFilterHost&, const CFrameKeyFilterParts& m) { m.service.ChordTrafficDetail(); }},
    {Qt::Key_Q, Chord::CtrlAlt, Need::Nothing, true, [](CFrameKeyFilter&, CKeyFilterHost&, const CFrameKeyFilterParts&) {}},
    {Qt::Key_S, Chord::Ctrl, Need::Nothing, true, [](CFrameKeyFilter&, CKeyFilterHost&, const CFrameKeyFilterParts&) {}},
    {Qt::Key_T, Chord::Ctrl, Need::Nothing, true,
     [](CFrameKeyFilter&, CKeyFilterHost&, const CFrameKeyFilterParts& m) {
         if (m.designer.m_nEditState == 15 && m.designer.m_pSelectedElement &&
             m.designer.m_pSelectedElement->m_nKind == GUI_KIND_BUTTON && m.designer.m_pSelectedElement->m_pButtonBody)
             m.designer.OnChangeElementText();
     }},
    {Qt::Key_U, Chord::CtrlAlt, Need::Nothing, true,
     [](CFrameKeyFilter&, CKeyFilterHost&, const CFrameKeyFilterParts& m) { ApplyMode(m, ControlModes::ChordU(m.modes.m_nControlMode)); }},
    {Qt::Key_V, Chord::Ctrl, Need::CanvasFocusNoTextEdit, true,
     [](CFrameKeyFilter&, CKeyFilterHost&, const CFrameKeyFilterParts& m) { m.designer.PasteElements(m.designer.GetClipboardValue(0)); }},
    {Qt::Key_W, Chord::Ctrl, Need::Nothing, true, [](CFrameKeyFilter&, CKeyFilterHost&, const CFrameKeyFilterParts& m) { m.zoom.OnFitToWindow(); }},
    {Qt::Key_X, Chord::Ctrl, Need::CanvasFocusNoTextEdit, true,
     [](CFrameKeyFilter&, CKeyFilterHost&, const CFrameKeyFilterParts& m) {
         m.designer.CopySelection();
         m.designer.DeleteSelection();
     }},
    {Qt::Key_Y, Chord::Ctrl, Need::CanvasFocus, true, [](CFrameKeyFilter&, CKeyFilterHost&, const CFrameKeyFilterParts& m) { m.designer.Redo(); }},
    {Qt::Key_Z, Chord::Ctrl, Need::CanvasFocus, true, [](CFrameKeyFilter&, CKeyFilterHost&, const CFrameKeyFilterParts& m) { m.designer.Undo(); }},
    {Qt::Key_F5, Chord::Plain, Need::Nothing, false, ArrangeByFunctionKey<1, 3, 2>},
    {Qt::Key_F6, Chord::Plain, Need::Nothing, false, ArrangeByFunctionKey<4, 6, 5>},
    {Qt::Key_F7, Chord::Plain, Need::Nothing, false, ArrangeByFunctionKey<7, 9, 8>},
    {Qt::Key_F8, Chord::Plain, Need::Nothing, false, ArrangeByFunctionKey<10, 12, 11>},
    {Qt::Key_F9, Chord::Plain, Need::Nothing, false, ArrangeByFunctionKey<13, 18, 14>},
};

// The arrange mode an arrow key steps to from modes 1..18 (Left, Up, Right, Down).
constexpr int kArrowSteps[18][4] = {
    {5, 3, 5, 2},     {5, 1, 5, 3},     {5, 2, 5, 1},     {6, 2, 5, 2},     {4, 2, 6, 2},     {5, 2, 4, 2},
    {9, 11, 8, 11},   {7, 11, 9, 11},   {8, 11, 7, 11},   {8, 12, 8, 11},   {8, 10, 8, 12},   {8, 11, 8, 10},
    {16, 18, 14, 14}, {13, 13, 15, 15}, {14, 14, 18, 16}, {17, 15, 13, 17}, {18, 16, 16, 18}, {15, 17, 17, 13},
};

// 0 Left, 1 Up, 2 Right, 3 Down; -1 for any other key.
int ArrowIndex(int key)
{
    switch (key) {
    case Qt::Key_Left: return 0;
    case Qt::Key_Up: return 1;
    case Qt::Key_Right: return 2;
    case Qt::Key_Down: return 3;
    default: return -1;
    }
}

bool ChordMatches(Chord chord, bool ctrl, bool alt, bool shift)
{
    switch (chord) {
    case Chord::Plain: return !ctrl && !alt && !shift;
    case Chord::Ctrl: return ctrl && !alt;
    case Chord::CtrlAlt: return ctrl && alt;
    }
    return false;
}

}  // namespace

bool CFrameKeyFilter::CanvasHasFocus() const
{
    const QWidget* canvas = m.canvas.GetWindow();
    const QWidget* focus = QApplication::focusWidget();
    return canvas && focus && (focus == canvas || canvas->isAncestorOf(focus));
}

void CFrameKeyFilter::ToggleConsoleService()
{
    // Like the other service options, it comes on only in service mode; outside
    // it the chord can only turn it off.
    ConsoleServiceFlag = m.service.m_bServiceMode && !ConsoleServiceFlag ? 1 : 0;
    m.deviceWindow.UpdateTitle(1);
}

void CFrameKeyFilter::LeaveConsoleService()
{
    ConsoleServiceFlag = 0;
    m.deviceWindow.UpdateTitle(1);
}

bool CFrameKeyFilter::PreTranslateMessage(int key, Qt::KeyboardModifiers modifiers)
{
    // A key whose handler runs a nested loop (a dialog) is not filtered again.
    if (m_nKeyState)
        return false;
    m_nKeyState = 1;
    struct KeyBusy {
        int& flag;
        ~KeyBusy() { flag = 0; }
    } busy{m_nKeyState};

    const bool ctrl = modifiers & Qt::ControlModifier;
    const bool alt = modifiers & Qt::AltModifier;
    const bool shift = modifiers & Qt::ShiftModifier;

    const int arrow = ArrowIndex(key);
    CChildView& canvas = m.canvas;
    if (arrow >= 0 && !ctrl && !alt && !canvas.m_bPressed && canvas.m_pProject) {
        if (canvas.m_nArrangeMode != 0 && canvas.m_bPointerInside) {
            const int mode = canvas.m_nArrangeMode;
            if (mode >= 1 && mode <= 18)
                canvas.SetArrangeMode(kArrowSteps[mode - 1][arrow], false);
            return true;
        }
        if ((m.designer.m_nEditState == 15 || canvas.m_bPointerInside) && m.designer.m_pSelectedElement && !m.designer.m_pSelectedElement->m_nLock) {
            static constexpr int kNudges[4][4] = {{-1, 0, -1, 0}, {0, -1, 0, -1}, {1, 0, 1, 0}, {0, 1, 0, 1}};
            if (canvas.m_pProject->m_scene.EditPointerUp(kNudges[arrow], &m.designer, 0, 0)) {
                canvas.Invalidate(true);
                return true;
            }
        }
        return false;
    }

    for (const KeyRow& row : kKeys) {
        if (row.key != key || !ChordMatches(row.chord, ctrl, alt, shift))
            continue;
        if (row.need != Need::Nothing && !CanvasHasFocus())
            return false;
        if (row.need == Need::CanvasFocusNoTextEdit && m_host.HasEditFocus())
            return false;
        row.run(*this, m_host, m);
        return row.swallow;
    }
    return false;
}

bool CFrameKeyFilter::FilterKeyEvent(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != &m_host.Window())
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->isAutoRepeat())
        return false;
    // Every key press is asked about as a shortcut first. A key the filter
    // takes must not run a frame shortcut (Ctrl+S, Ctrl+X): it is filtered at
    // that point, and its key press that follows is swallowed. Keys the filter
    // lets through may be seen again as the event climbs to the parents; what
    // they do (F5..F9) gives the same state each time.
    if (type == QEvent::ShortcutOverride) {
        m_nKeyTakenAtOverride = 0;
        if (!PreTranslateMessage(key->key(), key->modifiers()))
            return false;
        m_nKeyTakenAtOverride = key->key();
        event->accept();
        return true;
    }
    if (m_nKeyTakenAtOverride != 0 && m_nKeyTakenAtOverride == key->key()) {
        m_nKeyTakenAtOverride = 0;
        event->accept();
        return true;
    }
    // A swallowed key is accepted too: an ignored one would climb to the
    // parents and be filtered again.
    if (!PreTranslateMessage(key->key(), key->modifiers()))
        return false;
    event->accept();
    return true;
}
