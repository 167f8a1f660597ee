// The settings panel of the first hardware generation of the "G" matrix
// switchers (type codes 12 and 13, sub-type other than 1): the shared groups
// of the "G" panels, three firmware versions (main, I/O, IPM), and the
// rename of inputs and outputs through the standard rename prompt.
#pragma once

#include "ui/panels/fz8x8gpanelbase.h"

class CTaskFZ8x8GProperties : public CFZ8x8GPanelBase, public CIoNameButtonOwner {
public:
    static constexpr int IDC_CHANGE_IO_NAME = 1562;

    CTaskFZ8x8GProperties();

    void OnChangeIoName() override;

    // The list position chosen last in the rename prompt (kept across devices).
    int m_nLastIoEntry = 0;

protected:
    // Its names are changed through the rename prompt: no names group.
    void BuildNamesGroup() override {}
    void BuildIoGroupEnd(platform::qt::CXTPTaskPanelGroup* io) override;
    void OnBindGeneration(CSDevice& device) override;
};
