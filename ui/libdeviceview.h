// Auto Configurator pane (136). Minimal until the panes subsystem lands.
#pragma once

#include "ui/paneview.h"

class CLibDeviceView : public CPaneView {
public:
protected:
    QWidget* CreateViewWindow(QWidget* parent) override;
    const char* ViewName() const override { return "CLibDeviceView"; }
};
