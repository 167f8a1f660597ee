// IP Receivers (132) and IP Transmitters (133) panes: the scanned decoders or
// encoders of the NX2800 line, one row each.
#pragma once

#include "ui/paneview.h"

class QTreeWidget;

class COverIPView : public CPaneView {
public:
    int m_bReceivers = 0;  // set by the frame's border-style pass
    int m_nRefreshCount = 0;
    void SetMainFrame(CMainFrame* frame) override;
    // Rebuilds the rows through CMainFrame::FillOverIpTree.
    void RefreshTree();
    QTreeWidget* Tree() const;

protected:
    QWidget* CreateViewWindow(QWidget* parent) override;
    const char* ViewName() const override { return "COverIPView"; }
};
