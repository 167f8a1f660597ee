// Auto Configurator pane (136). Minimal until the panes subsystem lands.
#pragma once

#include "ui/paneview.h"

class CLibDeviceView : public CPaneView {
public:
    CLibDeviceView();

protected:
    // The device lists (the child under the toolbar).
    QWidget* OnCreateView(QWidget* parent) override;
    const char* ViewName() const override { return "CLibDeviceView"; }
};
