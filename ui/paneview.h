// Base of the docking-pane views. A view is a plain member of the frame; its
// window is made once by CreatePaneWindow and then put into its pane, which
// (like Qt) owns it; the view only watches it.
//
// The window holds, from top to bottom, the view's toolbar (when the view has
// a toolbar resource, ui/panetoolbars.h) and exactly one child control, made
// by the concrete view's OnCreateView, that fills the rest.
//
// A toolbar control sends its command id to OnCommand: the view's own
// handlers (OnCmdMsg) take it first, then the frame's command routing
// (CPaneCommandHost::OnCmdMsg). Button states follow the same order
// (OnUpdateCmdUI, then the frame's update rules); a command nobody handles
// shows disabled.
// Combo boxes and labels are left out of the state updates.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <vector>

#include "platform/cstring.h"
#include "platform/types.h"
#include "ui/paneservices.h"

struct CCmdUI;
class QAction;
class QComboBox;
class QListWidget;
class QToolBar;

class CPaneView {
public:
    CPaneView() = default;
    virtual ~CPaneView();
    CPaneView(const CPaneView&) = delete;
    CPaneView& operator=(const CPaneView&) = delete;

    // Makes the window (hidden, child of `parent`) with its child and toolbar
    // on the first call; later calls return the same window.
    // `services` (when not null) are the holder's, as SetServices takes them.
    QWidget* CreatePaneWindow(const CPaneServices* services, QWidget* parent);
    QWidget* GetWindow() const { return m_pWnd.data(); }
    bool HasWindow() const { return !m_pWnd.isNull(); }

    // The holder's roles and objects (null: none); a view takes what it needs.
    virtual void SetServices(const CPaneServices* services);
    const CPaneServices* GetServices() const { return m_pServices; }

    // Border switches of the frame's themes: thin border, static edge, client edge.
    void SetBorderStyle(bool thin, bool staticEdge, bool clientEdge);

    // The child control (null before the window and when making it failed).
    QWidget* GetChild() const { return m_pChild.data(); }
    int GetToolBarID() const { return m_nToolBarID; }
    // The toolbar window; null without a toolbar.
    QToolBar* GetToolBar() const;
    // The toolbar's controls, separators not counted (buttons, combo boxes, labels).
    int GetControlCount() const;
    QAction* GetControl(int index) const;
    QWidget* GetControlWidget(int index) const;
    // Control 0 when it is a combo box.
    QComboBox* GetCombo() const;

    // The combo box of toolbar 364: selects the first entry equal to `text`
    // (exact letter case); no match changes nothing.
    void SelectComboText(CString text);
    // Toolbars 364 and 368: the combo box's text and its selection (-1: none);
    // other toolbars: an empty text and -1.
    CString GetComboText(int& index) const;
    // Toolbars 364 and 368: fills the combo box with `strings` and selects
    // `index`; an index out of range adds "Not Selected" and selects it.
    // FALSE, changing nothing, for other toolbars or without strings.
    BOOL FillCombo(const std::vector<CString>* strings, int index);

    // A toolbar control's command: true when a handler took it.
    bool OnCommand(UINT id);
    // Brings the toolbar buttons' enabled states and check marks up to date.
    void UpdateToolbar();

protected:
    // Makes the child control as a child of `parent` and returns it, or null
    // when that fails. The base makes a plain list; every pane overrides it.
    virtual QWidget* OnCreateView(QWidget* parent);
    // Lays out toolbar and child in the client area of `cx` x `cy`.
    virtual void OnSize(int cx, int cy);
    // The view's own command handlers: true when the view took the command.
    virtual bool OnCmdMsg(UINT id);
    // The view's own button states: true when the view answered for `cmd`.
    virtual bool OnUpdateCmdUI(CCmdUI& cmd);
    virtual const char* ViewName() const = 0;

    // The client area of the window (inside its border).
    QRect ClientRect() const;

    int m_nToolBarID = 0;  // set by the concrete view's constructor
    const CPaneServices* m_pServices = nullptr;
    CPaneCommandHost* Commands() const { return m_pServices ? m_pServices->commands : nullptr; }

private:
    friend class CPaneWnd;
    void OnCreate();
    void CreateToolBar();
    void WindowResized();
    void WindowGone();

    QPointer<QWidget> m_pWnd;
    QPointer<QWidget> m_pChild;
    QPointer<QListWidget> m_wndList;  // the base's child
    QPointer<QToolBar> m_pToolBar;
};
