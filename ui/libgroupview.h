// Tool 8 pane (137). Minimal until the panes subsystem lands.
#pragma once

#include "ui/paneview.h"

class CLibGroupView : public CPaneView {
public:
protected:
    QWidget* CreateViewWindow(QWidget* parent) override;
    const char* ViewName() const override { return "CLibGroupView"; }
};
