// What the properties pane shows when nothing is selected or no panel fits
// the selection: one group "Device Information." with an "IP Address:" edit
// whose typing has no effect (its task panel forwards nothing).
#pragma once

#include "ui/proppanel.h"

class CTaskEmptyProperties : public CPropPanel {
public:
    CTaskEmptyProperties();

    // Shows the device's working IP address (empty for null); keeps no device
    // and touches no pane button. The host does not call it.
    void SetDevice(CSDevice* device) override;

    QLineEdit* GetIpEdit() const { return m_pIpEdit; }

protected:
    void BuildGroups() override;

private:
    QLineEdit* m_pIpEdit = nullptr;
};
