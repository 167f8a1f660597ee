// IP System pane (131). Minimal until the panes subsystem lands.
#pragma once

#include "ui/paneview.h"

class QTreeWidget;

class CControllerView : public CPaneView {
public:
    static constexpr int IDC_IPSYSTEM_TREE = 701;

    CControllerView();
    void SetMainFrame(CMainFrame* frame) override;
    // Rebuilds the IP System tree through the frame.
    void RefreshTree(int restoreSelection);
    QTreeWidget* Tree() const;

protected:
    // The pane's tree (the child under the toolbar).
    QWidget* OnCreateView(QWidget* parent) override;
    const char* ViewName() const override { return "CControllerView"; }
};
