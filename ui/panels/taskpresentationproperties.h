// The settings panel of the presentation switchers (type codes 17 to 23, 26
// and 27): the switcher frame's name, version and network groups (the MAC
// editable only in service mode, the port shown only), then "Video/Audio
// Settings", whose boxes and camera list wait for its "Apply", and
// "Inputs/Outputs Settings" with the status lines of the model's ports, the
// choices that go out at once and the renaming of inputs and outputs.
#pragma once

#include "ui/panels/switcherpanelframe.h"
#include "ui/presentationtaskpaneldlgs.h"

class CTaskPresentationProperties : public CSwitcherPanelFrame,
                                    public CIoNameButtonOwner,
                                    public CPresentationSwitchingOwner,
                                    public CVideoAudioApplyOwner {
public:
    static constexpr int IDC_CHANGE_IO_NAME = 1562;
    // The output's long-range box of the models whose HDBT output is output 1
    // (26, 27): a row of its own on box 1081.
    static constexpr int IDC_LONG_RANGE_FIRST_OUTPUT = 10081;

    CTaskPresentationProperties();

    // ---- what the sub-dialogs and the task panel call ----
    void OnChangeIoName() override;
    void OnAutoSenseModeSelected(int mode) override;
    void OnAudioOutputSourceSelected(int source) override;
    void OnHdbtInputControlSelected(int control) override;
    void OnInputLongRangeClicked(int state) override;
    void OnOutputLongRangeClicked(int state) override;
    // The group's boxes, and the camera list while the unit reports its
    // camera control on or the user picked in it.
    void OnApplyVideoAudio() override;

    CPresentationIOTaskPanelDlg& GetIoDialog() { return m_wndIo; }
    CPresentationVATaskPanelDlg& GetVideoAudioDialog() { return m_wndVideoAudio; }

    // The status line of row 0..9 of the inputs/outputs group for the
    // device's model (empty for a row the model does not show).
    static CString StatusText(const CSDevice& d, int row);

    // The list position chosen last in the rename prompt (kept across devices).
    int m_nLastIoEntry = 0;

    // The choices of the inputs/outputs group, each sent at once.
    static const PanelField IoRows[];

protected:
    void BuildModelGroups() override;
    void OnBindModel(CSDevice& device) override;

private:
    void ShowIoChoices();
    // A list's or box's choice through its row; what the unit did not get is shown no longer.
    void Commit(int id, int index, int value);

    CPresentationVATaskPanelDlg m_wndVideoAudio;
    CPresentationIOTaskPanelDlg m_wndIo;
    // The user picked in the camera list since the device was shown or its
    // last "Apply" went out.
    bool m_bCameraChosen = false;
};
