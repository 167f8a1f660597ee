// Devices pane (130): the tree of everything found or opened. The frame's
// tree builder fills it; the pane rebuilds it on request.
#pragma once

#include "ui/paneview.h"

class QTreeWidget;

class CSProjectView : public CPaneView {
public:
    // Stores the frame and refreshes the tree from the frame's lists.
    void SetMainFrame(CMainFrame* frame) override;
    // Rebuilds the tree through CMainFrame::FillDevicesTree; with a true flag
    // the first visible item stays in view when its object is still there.
    void RefreshTree(int keepPlace);
    QTreeWidget* Tree() const;
    int m_nRefreshCount = 0;

protected:
    QWidget* CreateViewWindow(QWidget* parent) override;
    const char* ViewName() const override { return "CSProjectView"; }
};
