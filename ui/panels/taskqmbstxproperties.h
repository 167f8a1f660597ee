// The settings panel of the wall-plate transmitter (type code 46): two
// inputs (HDMI, USB C) and one output. The information group shows the main
// firmware version; the "Inputs/Output Settings" group holds the unit's
// inputs/output sub-dialog with the link state of each port, the auto-sense
// mode, the EDID of each input, the input switched to the output, the
// output on or off and the debug mode.
//
// The unit takes neither its name nor its address from the program: the
// panel has no name or network edits, never counts a change, and the pane's
// Update Changed and Re-write All do nothing here. Every setting goes out the
// moment it is chosen: the auto-sense mode queued on the controller link, the
// others as one command each. A setting is stored once it went out; one that
// found no route (no link, a busy link) is not stored, the control shows the
// stored value again and the user is told, so that choosing it again sends it.
// Nothing is sent to a unit that answers from its bootloader.
#pragma once

#include "ui/panels/switcherpanelframe.h"
#include "ui/presentationtaskpaneldlgs.h"

class CTaskQMBSTxProperties : public CSwitcherPanelFrame, public CWallPlateOwner, public COutputOnOwner {
public:
    static constexpr int EDID_ITEMS = 13;
    static constexpr int INPUTS = 2;

    CTaskQMBSTxProperties();

    // ---- the sub-dialog's calls ----
    void OnAutoSwitchModeSelected(int mode) override;
    void OnInput1EdidSelected(int item) override;
    void OnInput2EdidSelected(int item) override;
    // Item 0..1 (HDMI, USB C): input item + 1 to the output, then the
    // device's generated controller GUI shows it.
    void OnInputSelected(int item) override;
    void OnOutputOnClicked(int check) override;
    void OnDebugModeClicked(int check) override;

    // The pane's Update Changed and Re-write All: nothing to write.
    void OnUpdateChanged() override {}
    void OnRewriteAll() override {}

    CQMBSTxIOTaskPanelDlg& GetIoDialog() { return m_wndIo; }

    // The settings, each sent at once: the auto-sense mode, the EDIDs of
    // inputs 1 and 2, the switched input, output on, debug mode.
    static const PanelField Rows[6];

protected:
    void BuildModelGroups() override;
    void OnBindModel(CSDevice& device) override;
    // "ZV-QMBPSTx Information" whatever the unit calls itself.
    CString InfoCaption(const CSDevice& device) const override;

private:
    // A choice of row `row` (an index of Rows): sent and stored, or the
    // control shows the stored value again.
    void Choose(int row, int value);
    void ShowSettings();

    CQMBSTxIOTaskPanelDlg m_wndIo;
};
