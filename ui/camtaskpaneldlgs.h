// The sub-dialogs of the PTZ camera panel: the camera's own control screen
// (view mode, which controls it shows, pan/tilt speed) and the lower-thirds
// overlay (mode, position, height and width rules and proportions, two text
// lines, image). Each event goes at once to the camera panel, which sends the
// matching camera parameter (a text line when the user leaves its edit); the
// sub-dialogs check the numbers first (a speed of 1 to 9, a proportion of 5
// to 100 %) and the text lines (nothing that would end the command), and
// keep each proportion's edit and trackbar in step. The panel fills the lists and sets the trackbar ranges
// right after Create. Placing one: ui/taskpaneldlg.h.
#pragma once

#include "ui/taskpaneldlg.h"

// A caption line the camera's parameter command can carry as it stands:
// what a unit's console takes (IsConsoleSafeText) and no "_", which ends
// the command ("_ZV1CAMCP08=<text>_\r").
bool IsCameraCaptionText(const CString& text);
// What the user is told when such a line is refused ("The <what> contains ...").
CString CameraCaptionRefusedMessage(const CString& what);

// "Camera Settings" (template 1729).
class CZVCamCameraTaskPanelDlg : public COwnedTaskPanelDlg {
public:
    enum { IDD = 1729 };
    static constexpr int IDC_VIEW_MODE = 2993;
    static constexpr int IDC_SHOW_PTZ = 2994;       // hidden
    static constexpr int IDC_SHOW_PRESET = 2997;    // hidden
    static constexpr int IDC_HIDE_SETTINGS = 2995;  // hidden
    static constexpr int IDC_PAN_TILT_SPEED = 2996;
    static constexpr int SPEED_MIN = 1;
    static constexpr int SPEED_MAX = 9;

    explicit CZVCamCameraTaskPanelDlg(QWidget* parent = nullptr);

private:
    void OnPanTiltSpeedChanged();
};

// "Lower Thirds Settings" (template 1730).
class CZVCamLowerThirdsTaskPanelDlg : public COwnedTaskPanelDlg {
public:
    enum { IDD = 1730 };
    static constexpr int IDC_ENABLE = 2997;  // hidden
    static constexpr int IDC_MODE = 2998;
    static constexpr int IDC_POSITION = 2994;
    static constexpr int IDC_HEIGHT = 2995;
    static constexpr int IDC_HEIGHT_PROPORTION = 2999;
    static constexpr int IDC_HEIGHT_SLIDER = 2906;
    static constexpr int IDC_WIDTH = 2996;
    static constexpr int IDC_WIDTH_PROPORTION = 3000;
    static constexpr int IDC_WIDTH_SLIDER = 2907;
    static constexpr int IDC_TEXT_LINE1 = 3002;
    static constexpr int IDC_TEXT_LINE2 = 3003;
    static constexpr int IDC_IMAGE = 3001;
    static constexpr int PROPORTION_MIN = 5;
    static constexpr int PROPORTION_MAX = 100;
    static constexpr int TEXT_LINE_MAX = 79;
    static constexpr int IMAGE_COUNT = 8;

    explicit CZVCamLowerThirdsTaskPanelDlg(QWidget* parent = nullptr);

    // A proportion trackbar moved: its edit takes the position, and that
    // edit's change sends it (once per position).
    void OnHScroll(UINT code, int pos, int id) override;

private:
    void OnProportionChanged(int editId, int sliderId);
    void OnTextLineChanged(int editId);
    bool m_bTextRefused = false;  // the last text line refused was told once
};
