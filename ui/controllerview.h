// IP System pane (131). Minimal until the panes subsystem lands.
#pragma once

#include "ui/paneview.h"

class CControllerView : public CPaneView {
public:
    void SetMainFrame(CMainFrame* frame) override;
    // Rebuilds the IP System tree through the frame.
    void RefreshTree(int restoreSelection);

protected:
    QWidget* CreateViewWindow(QWidget* parent) override;
    const char* ViewName() const override { return "CControllerView"; }
};
