// The two sides of the wait windows, free of Qt so that the frame's countdown
// logic can hold and call them from any layer.
//
//  - CWaitWindow: the open countdown window (CDialogWait, CDialogPopUpWait) as
//    the frame's countdown tick sees it through its pointer (null while none is
//    open): each second the remaining seconds, and OnOK when the count is 0.
//  - CFlowCompilerOwner: what the compiling notice (CDialogFlowCompiler) asks
//    the window it sits on at each of its ticks (CMainFrame implements it).
//
// UI thread only.
#pragma once

class CWaitWindow {
public:
    virtual ~CWaitWindow() = default;
    // Shows the remaining seconds; a window with a fixed text keeps it.
    virtual void UpdateCountdown(int remaining) = 0;
    // Ends the modal run with IDOK: the count reached 0.
    virtual void OnOK() = 0;
};

class CFlowCompilerOwner {
public:
    virtual ~CFlowCompilerOwner() = default;
    // The owner's compiling flag; the notice closes itself once it is clear.
    virtual bool IsProjectCompiling() const = 0;
    // Top-left corner of the owner's window on the screen, in pixels.
    virtual void GetWindowTopLeft(int& x, int& y) const = 0;
};
