// The settings panel of the second hardware generation of the "G" matrix
// switchers (type codes 12 and 13, sub-type 1): the shared groups of the "G"
// panels, two versions (main firmware, web), and "Input/Output Name", whose
// "Update Names" sends every input and output name that changed.
#pragma once

#include "ui/panels/fz8x8gpanelbase.h"
#include "ui/qdr4x4taskpaneldlgs.h"

class CTaskFZ8x8G_2Properties : public CFZ8x8GPanelBase, public CModelIoNamesOwner {
public:
    CTaskFZ8x8G_2Properties();

    // "Update Names": inputs 1..8, then outputs 1..8 (names 5..8 only for the 8x8 model).
    void SendIoNames8x8(const std::array<CString, 8>& inputs, const std::array<CString, 8>& outputs) override;
    // No four-name or one-name sub-dialog is hosted here.
    void SendIoNames4x4(const std::array<CString, 4>&, const std::array<CString, 4>&) override {}
    CString GetIoName(int) override { return CString(); }
    void SendIoName(int, const CString&) override {}

    CFZ8x8GNamesTaskPanelDlg& GetNamesDialog() { return m_wndNames; }
    platform::qt::CXTPTaskPanelGroup* GetNamesGroup() const { return m_pNamesGroup; }

protected:
    void BuildNamesGroup() override;
    // Nothing of its own at the end of "Inputs/Outputs Settings".
    void BuildIoGroupEnd(platform::qt::CXTPTaskPanelGroup*) override {}
    void OnBindGeneration(CSDevice& device) override;

private:
    CFZ8x8GNamesTaskPanelDlg m_wndNames;
    platform::qt::CXTPTaskPanelGroup* m_pNamesGroup = nullptr;
};
