// Devices pane (130): the device tree. Minimal until the panes subsystem lands.
#pragma once

#include "ui/paneview.h"

class CSProjectView : public CPaneView {
public:
    // Stores the frame and refreshes the tree from the frame's lists.
    void SetMainFrame(CMainFrame* frame) override;
    int m_nRefreshCount = 0;

protected:
    QWidget* CreateViewWindow(QWidget* parent) override;
    const char* ViewName() const override { return "CSProjectView"; }
};
