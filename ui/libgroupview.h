// Tool 8 pane (137). Minimal until the panes subsystem lands.
#pragma once

#include "ui/paneview.h"

class CLibGroupView : public CPaneView {
public:
    CLibGroupView();

protected:
    // The search group (the child under the toolbar).
    QWidget* OnCreateView(QWidget* parent) override;
    const char* ViewName() const override { return "CLibGroupView"; }
};
