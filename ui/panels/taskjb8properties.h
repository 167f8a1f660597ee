// The settings panel of the wall-plate keypad (type code 28): the device
// panel frame and nothing of its own. The information group names the
// keypad's variant ("ZV-JB8-2 Information" from model variant 1 on), "WEB"
// fetches the "-2" firmware for variant 1 only, the MAC is editable only in
// the main frame's service mode and the port is shown only. Reading and
// writing go through the pane's commands 371, 372 and 374.
#pragma once

#include "ui/panels/switcherpanelframe.h"

class CTaskJB8Properties : public CSwitcherPanelFrame, public CIdentityApplyOwner {
public:
    CTaskJB8Properties();

    // Listed for the keypad by the task panel; it has no such buttons.
    void OnApplyNameAndId() override {}
    void OnApplyMainIp() override {}

protected:
    void BuildModelGroups() override {}
    void OnBindModel(CSDevice& device) override { (void)device; }
    CString InfoCaption(const CSDevice& device) const override;
    int FirmwareVariant(const CSDevice& device) const override;
};
