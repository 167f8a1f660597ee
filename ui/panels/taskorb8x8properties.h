// The settings panel of the 8x8 audio matrix switcher (type code 11): the
// switcher frame's name, versions, firmware and network groups, then the
// audio type of each of the eight inputs and the renaming of inputs (video,
// analog and PCM names) and outputs, and the four expansion values of a
// system of chained units. The expansion values wait for the pane's Update;
// an audio type is stored and queued on the controller link at once.
#pragma once

#include "ui/panels/switcherpanelframe.h"
#include "ui/switchertaskpaneldlgs.h"

class CTaskORB8x8Properties : public CSwitcherPanelFrame,
                              public CSwitcherUnitEditsOwner,
                              public CSystemAddressOwner,
                              public CIoNameButtonOwner,
                              public CSwitcherInputsOwner {
public:
    static constexpr int IDC_NUMBER_OF_INPUTS = 1548;
    static constexpr int IDC_NUMBER_OF_OUTPUTS = 1549;
    static constexpr int IDC_UNIT_EXPANSION = 1550;
    static constexpr int IDC_SYSTEM_ADDRESS = 1551;
    static constexpr int IDC_CHANGE_IO_NAME = 1562;

    CTaskORB8x8Properties();

    // ---- the handlers the task panel and the sub-dialog call ----
    void OnNumberOfInputsChanged() override;
    void OnNumberOfOutputsChanged() override;
    void OnUnitExpansionChanged() override;
    void OnSystemAddressChanged() override;
    void OnChangeIoName() override;
    // The inputs sub-dialog's list of input 1..8 took type 1..4.
    void SetInputAudioType(int index, int input, int value) override;
    // The panel places no association or stereo/mono control of the sub-dialog.
    void SetInputAudioAssociation(int, int, int) override {}
    void SetInputStereoMono(int, int, int) override {}

    CSwitcherInputsTaskPanelDlg& GetInputsDialog() { return m_wndInputs; }

    // The list position chosen last in the rename prompt (kept across devices).
    int m_nLastIoEntry = 0;

    // The model's rows: the expansion values (staged until Update), the input
    // audio types (sent at once) and the main RS-232 mode, which only the
    // master-controller panel edits (dropped with the other edits in the bootloader).
    static const PanelField ExpansionRows[];
    static const PanelField AudioTypeRows[];
    static const PanelField Rs232ModeRow;

protected:
    void BuildModelGroups() override;
    void OnBindModel(CSDevice& device) override;

private:
    void ExpansionChanged(int id);
    void ShowAudioType(int input);

    CSwitcherInputsTaskPanelDlg m_wndInputs;
};
