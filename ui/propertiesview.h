// Properties pane (135): the view with its toolbar of four controls over the
// panel host (ui/dialogproperties.h), which shows the settings panel of the
// selected object. The frame talks to the view only; the view passes the
// selection and the toolbar's commands to the host.
//
// The toolbar's states are what the shown panel asks for (through
// CPropertyButtonsHost::SetPropertyButtonState); every new selection disables all
// four first. A state is a bit set: bit 0 enabled, bit 1 check mark.
#pragma once

#include "ui/dialogproperties.h"
#include "ui/paneview.h"

class CPropertiesView : public CPaneView, public CPropertyButtonsHost {
public:
    // The toolbar's controls, by index (separators not counted).
    static constexpr int BUTTON_READ = 0;     // 371 "Read Device Settings"
    static constexpr int BUTTON_UPDATE = 1;   // 372 "Update Changed Device properties"
    static constexpr int BUTTON_LABEL = 2;    // 373, a label that is never enabled
    static constexpr int BUTTON_REWRITE = 3;  // 374 "Re-write All Device properties"
    static constexpr int BUTTON_COUNT = 4;
    static constexpr int STATE_ENABLED = 1;
    static constexpr int STATE_CHECKED = 2;

    CPropertiesView();

    void SetServices(const CPaneServices* services) override;
    // Resets the four buttons, then shows the panel of the selection (kinds
    // in scan/scanhost.h and scan/selection.h); returns the host's result.
    int ShowObjectProperties(int kind, void* object);
    // The device's panel shown again while the pane shows the device: in
    // place, where rows the user is editing keep what they hold, or anew
    // when the device now calls for another panel. Nothing for a device the
    // pane does not show.
    void RefreshDeviceProperties(CSDevice* device);
    // All four states to 0: no check marks, all disabled.
    void ResetPropertyButtons();
    // Index 0..3; others, and a state equal to the stored one, are ignored.
    void SetPropertyButtonState(int index, int state) override;
    int GetPropertyButtonState(int index) const;
    // A task-panel theme for every panel.
    void SetPanelTheme(int theme);
    // Commands 371, 372 and 374 go to the panel of the selection; 373 does nothing.
    void OnPropertiesCommand(UINT id);

    CDialogProperties& GetHost() { return m_wndProperties; }
    // The last theme given, and how many selections were shown.
    int m_nPanelTheme = 0;
    int m_nShowCount = 0;
    const CDialogProperties& GetHost() const { return m_wndProperties; }

protected:
    QWidget* OnCreateView(QWidget* parent) override;
    bool OnCmdMsg(UINT id) override;
    bool OnUpdateCmdUI(CCmdUI& cmd) override;
    const char* ViewName() const override { return "CPropertiesView"; }

private:
    void ApplyButtonState(int index);

    CDialogProperties m_wndProperties;
    int m_nButtonState[BUTTON_COUNT] = {0, 0, 0, 0};
};
