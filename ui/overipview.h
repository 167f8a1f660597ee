// IP Receivers (132) and IP Transmitters (133) panes. Minimal until the AV-over-IP system subsystem lands.
#pragma once

#include "ui/paneview.h"

class COverIPView : public CPaneView {
public:
    int m_bReceivers = 0;  // set by the frame's border-style pass
    int m_nRefreshCount = 0;
    void SetMainFrame(CMainFrame* frame) override;

protected:
    QWidget* CreateViewWindow(QWidget* parent) override;
    const char* ViewName() const override { return "COverIPView"; }
};
