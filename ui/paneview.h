// Base of the docking-pane views. A view is a plain member of the frame; its
// window is made once, as a child of its pane, by CreatePaneWindow. The pane
// (and so Qt) owns the window; the view only watches it.
#pragma once

#include <QPointer>
#include <QWidget>

class CMainFrame;

class CPaneView {
public:
    virtual ~CPaneView() = default;

    // Creates the window on the first call (parent: the pane); later calls
    // return the same window.
    QWidget* CreatePaneWindow(CMainFrame* frame, QWidget* pane);
    QWidget* GetWindow() const { return m_pWnd.data(); }
    bool HasWindow() const { return !m_pWnd.isNull(); }

    virtual void SetMainFrame(CMainFrame* frame) { m_pMainFrame = frame; }
    CMainFrame* GetMainFrame() const { return m_pMainFrame; }

    // Border switches of the frame's themes: thin border, static edge, client edge.
    void SetBorderStyle(bool thin, bool staticEdge, bool clientEdge);

protected:
    // The view's own window; the base gives it its object name.
    virtual QWidget* CreateViewWindow(QWidget* parent) = 0;
    virtual const char* ViewName() const = 0;

    CMainFrame* m_pMainFrame = nullptr;
    QPointer<QWidget> m_pWnd;
};
