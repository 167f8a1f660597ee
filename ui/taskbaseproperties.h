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
    // `written`: false for a family whose settings the pane's write commands
    // never reach (its rows are then shown only).
    CTaskBaseProperties(TaskPanelOwner slot, MacCompare mac, bool written = true)
        : CPropPanel(slot, mac), m_bWritten(written)
    {
    }

protected:
    void BuildGroups() override;
    // The first group's caption follows the device's model.
    void OnBindDevice(CSDevice& device) override;
    // A row that the unit's write does not send is read-only.
    bool IsFieldWritten(const CSDevice& device, int id) const override;

private:
    bool m_bWritten;
    platform::qt::CXTPTaskPanelGroup* m_pInfoGroup = nullptr;
};
