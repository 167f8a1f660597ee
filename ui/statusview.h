// Status pane (134): shows the frame's log text.
#pragma once

#include "ui/paneview.h"

class CStatusView : public CPaneView {
public:
    // Shows the whole log text, scrolled to its end.
    void ShowLog(const QString& text);

protected:
    QWidget* CreateViewWindow(QWidget* parent) override;
    const char* ViewName() const override { return "CStatusView"; }
};
