// The panel the properties pane shows when nothing is selected, or when no
// panel fits the selection: one group "Device Information." with an IP
// address edit whose typing has no effect. The host never binds it to a device.
#pragma once

#include "platform/qt/cdialog.h"
#include "platform/qt/xtptaskpanel.h"

class CPropPanelHost;
class QLineEdit;

class CTaskEmptyProperties : public platform::qt::CDialog {
public:
    CTaskEmptyProperties();
    ~CTaskEmptyProperties() override;

    void SetHost(CPropPanelHost* host) { m_pHost = host; }
    // Creates the panel window from the empty child template inside `parent`.
    BOOL Create(QWidget* parent);
    // Sizes the task panel to the host's window.
    void RecalcLayout();
    void SetPanelTheme(int theme);

    platform::qt::CXTPTaskPanel& GetTaskPanel() { return m_wndTaskPanel; }

protected:
    BOOL OnInitDialog() override;
    bool PreTranslateKeyDown(UINT vkey) override;

private:
    CPropPanelHost* m_pHost = nullptr;
    platform::qt::CXTPTaskPanel m_wndTaskPanel;
    QLineEdit* m_pIpEdit = nullptr;
};
