// Properties pane (135). Minimal until the property panel host lands.
#pragma once

#include "ui/paneview.h"

class CPropertiesView : public CPaneView {
public:
    CPropertiesView();
    int m_nPanelTheme = 0;
    int m_nShownKind = -1;
    const void* m_pShownObject = nullptr;
    int m_nShowCount = 0;
    // Gives the task-panel theme to the panels.
    void SetPanelTheme(int theme) { m_nPanelTheme = theme; }
    // Shows the panel of the frame's current object again.
    void ShowObjectProperties(int kind, const void* object);

protected:
    // The panel host (the child under the toolbar).
    QWidget* OnCreateView(QWidget* parent) override;
    const char* ViewName() const override { return "CPropertiesView"; }
};
