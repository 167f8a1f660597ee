// The main window's keyboard filter: every key pressed in the window passes
// here before the widgets and the shortcuts see it. It steps between arrange
// modes, nudges the designer's element, runs the editing keys while the canvas
// has the focus, toggles the preview, takes the snapshot and switches the
// window's modes and options by the Ctrl+Alt chords. The frame owns it; its
// bodies are in app/framekeyfilter.cpp.
#pragma once

#include <Qt>

#include "app/keyfilterhost.h"

class QEvent;
class QObject;

class CChildView;
class CDesignerCommands;
class CDeviceWindowOwner;
class CFrameControllerGui;
class CFrameModes;
class CFrameZoom;
class CScanSession;
class ServiceState;

// The frame's objects this part works on (the frame's members, which
// outlive the part's use of them).
struct CFrameKeyFilterParts {
    CChildView& canvas;
    CDesignerCommands& designer;
    CFrameControllerGui& controllerGui;
    CFrameModes& modes;
    CFrameZoom& zoom;
    ServiceState& service;
    CScanSession& session;
    CDeviceWindowOwner& deviceWindow;
};

class CFrameKeyFilter {
public:
    CFrameKeyFilter(CKeyFilterHost& host, const CFrameKeyFilterParts& parts) : m_host(host), m(parts) {}

    // True when the key is swallowed.
    bool PreTranslateMessage(int key, Qt::KeyboardModifiers modifiers);
    // The key presses (and their shortcut checks) of the frame's window pass
    // PreTranslateMessage first; true when the filter took the event.
    bool FilterKeyEvent(QObject* watched, QEvent* event);
    // The canvas's window has the focus.
    bool CanvasHasFocus() const;
    // Ctrl+Alt+O: the console service word, switched on only in service mode.
    void ToggleConsoleService();
    void LeaveConsoleService();

    // Ctrl+Alt+A: the fourth option, which the generated GUIs' routing keys
    // read as the direct switch mode (every output routed by its own command).
    int m_bOptionFlag4 = 0;
    // Set while a key's handler runs (a dialog's nested loop is not filtered again).
    int m_nKeyState = 0;
    // The key whose ShortcutOverride the filter already took; its key press is swallowed.
    int m_nKeyTakenAtOverride = 0;

private:
    CKeyFilterHost& m_host;
    CFrameKeyFilterParts m;
};
