// The settings panel of the two distribution amplifiers: ZV-PY2x4G (type
// code 15: two inputs, four outputs) and ZV-PY2x8G (16: two inputs, eight
// outputs). Name and network settings follow the panel template; the
// "Inputs/Outputs Settings" group shows each input's EDID source and link and
// each output's routing, state and link, with one "Debug" switch per output,
// and renames inputs and outputs on the unit.
#pragma once

#include "ui/panels/distributionoutputsdlg.h"
#include "ui/proppanel.h"

// Type code of the four-output amplifier.
constexpr int PY2_4G_TYPE = 15;
constexpr int IDC_CHANGE_IO_NAME = 1562;

class CTaskPY2_8GProperties : public CPropPanel,
                              public CDistributionOutputsOwner,
                              public CIdentityApplyOwner,
                              public CIoNameButtonOwner {
public:
    CTaskPY2_8GProperties();

    // The outputs sub-dialog's "Debug" box of output 1..8 was clicked.
    void SetOutputDebug(int ignored, int output, int flag) override;
    // Button 1562 "Change Input/Output Name".
    void OnChangeIoName() override;
    // Listed for this panel by the task panel, but the panel has no such buttons.
    void OnApplyNameAndId() override {}
    void OnApplyMainIp() override {}
    // The MAC address is shown, never typed.
    void OnMacChanged() override {}
    void OnMacKillFocus() override {}

    CDistributionOutputsTaskPanelDlg& GetOutputsDialog() { return m_wndOutputs; }
    platform::qt::CXTPTaskPanelGroup* GetFirstGroup() const { return m_pFirstGroup; }

    // The list position chosen last in the rename dialog (kept across devices).
    int m_nLastIoEntry = 0;

    // The settings rows: name and network (staged until Update), then the
    // outputs' "Debug" switches (sent at once).
    static const PanelField InfoRows[];
    static const PanelField NetworkRows[];
    static const PanelField DebugRows[];

protected:
    void BuildGroups() override;
    void OnBindDevice(CSDevice& device) override;

private:
    platform::qt::CXTPTaskPanelGroup* m_pFirstGroup = nullptr;
    CDistributionOutputsTaskPanelDlg m_wndOutputs;
};
