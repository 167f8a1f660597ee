// The least panel of a device family whose own panel is not built yet: the
// template's shared rows for the selected device (its name and firmware, then
// the main network settings), so that every device shows, reads and writes
// them. The MAC address is editable in service mode only.
// A family's own panel class replaces it in its slot of the host
// (ui/dialogproperties.cpp).
#pragma once

#include "ui/proppanel.h"

class CTaskBaseProperties : public CPropPanel {
public:
    CTaskBaseProperties(TaskPanelOwner slot, MacCompare mac) : CPropPanel(slot, mac) {}

protected:
    void BuildGroups() override;
    // The first group's caption follows the device's model.
    void OnBindDevice(CSDevice& device) override;

private:
    platform::qt::CXTPTaskPanelGroup* m_pInfoGroup = nullptr;
};
