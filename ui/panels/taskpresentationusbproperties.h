// The settings panel of the two-input wall-plate switchers with a scaler
// (type codes 24 and 25): the name, shown only (no write of these units
// carries it), and the main version; "Inputs/Outputs Settings" with the
// status lines of both inputs and the HDBT output and the choices that go
// out at once (auto-sense, output 1, and on type 25 the VGA input's EDID and
// the scaler's resolution, aspect ratio and picture mode); on type 25
// "Video Settings", whose colour tone and nine adjustments wait for "Apply".
// The pane's Update and Re-write All have nothing to write here.
#pragma once

#include "ui/panels/switcherpanelframe.h"
#include "ui/presentationtaskpaneldlgs.h"

class CTaskPresentationUSBProperties : public CSwitcherPanelFrame,
                                       public CPresentationSwitchingOwner,
                                       public COutputOnOwner,
                                       public CPresentationScalerOwner {
public:
    // The nine adjustment edits of the video sub-dialog, in the order
    // "Apply" sends them: red, green, blue, brightness, contrast, horizontal
    // and vertical image position, width, phase. Each takes digits only,
    // 1 to 255 for the colours and 0 to 100 for the others; "Apply" refuses
    // any other entry with a message and sends nothing.
    static constexpr int VIDEO_EDITS[9] = {2947, 2948, 2949, 2950, 2951, 2953, 2952, 2954, 2955};

    CTaskPresentationUSBProperties();

    // Nothing of these units is written by the pane's commands 372 and 374.
    void UpdateSettings(int mask) override { (void)mask; }

    // ---- what the sub-dialogs call ----
    void OnAutoSenseModeSelected(int mode) override;
    void OnOutputOnClicked(int state) override;
    void OnVgaEdidSelected(int item) override;
    void OnOutputResolutionSelected(int item) override;
    void OnAspectRatioSelected(int item) override;
    void OnPictureModeSelected(int item) override;
    void OnApplyVideoSettings() override;
    // Their I/O sub-dialog has no audio-source, HDBT-control or long-range control.
    void OnAudioOutputSourceSelected(int) override {}
    void OnHdbtInputControlSelected(int) override {}
    void OnInputLongRangeClicked(int) override {}
    void OnOutputLongRangeClicked(int) override {}

    CPresentationIOUSBTaskPanelDlg& GetIoDialog() { return m_wndIo; }
    CPresentationVUSBTaskPanelDlg& GetVideoDialog() { return m_wndVideo; }
    platform::qt::CXTPTaskPanelGroup* GetVideoGroup() const { return m_pVideoGroup; }

    // The choices of the inputs/outputs group sent at once through their rows.
    static const PanelField IoRows[];

protected:
    void BuildModelGroups() override;
    void OnBindModel(CSDevice& device) override;

private:
    void ShowIoChoices();
    // `send` with `item` when `value` differs from the `stored` one.
    void SendScalerChoice(int stored, int value, bool (*send)(CSDevice*, int), int item);

    CPresentationIOUSBTaskPanelDlg m_wndIo;
    CPresentationVUSBTaskPanelDlg m_wndVideo;
    platform::qt::CXTPTaskPanelGroup* m_pVideoGroup = nullptr;
};
