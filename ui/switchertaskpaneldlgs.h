// Sub-dialogs of the 8x8 matrix switcher, wall-plate keypad and control
// processor panels: the audio type of each input, the audio association of
// each input, the stereo/mono choice of each output, and the control
// processor's ports bar. Each reads its own controls and hands the hosting
// panel a list position turned into a number (types and values 1-based where
// the panel wants them so), with the 1-based input or output; the panel
// stores and sends. Without a set owner, or without a selection, an event
// calls nothing. Setters ignore inputs, outputs and values outside their
// ranges. (The distribution amplifier's outputs block is in
// ui/panels/distributionoutputsdlg.h.) Placing one: ui/taskpaneldlg.h.
#pragma once

#include "ui/taskpaneldlg.h"

// The audio type of inputs 1..8 (template 1688): "Unbalanced L+/R+",
// "Unbalanced L-/R-", "Balanced", "Not Connected" are types 1..4.
class CSwitcherInputsTaskPanelDlg : public COwnedTaskPanelDlg {
public:
    enum { IDD = 1688 };
    static constexpr int IDC_INPUT = 1481;  // + input 0..7
    static constexpr int INPUTS = 8;
    // The types in list order (type 1 first).
    static constexpr const char16_t* AUDIO_TYPES[] = {u"Unbalanced L+/R+", u"Unbalanced L-/R-", u"Balanced",
                                                      u"Not Connected"};
    static constexpr int AUDIO_TYPE_COUNT = 4;

    explicit CSwitcherInputsTaskPanelDlg(QWidget* parent = nullptr);

    // Fills every list and selects its first type.
    BOOL OnInitDialog() override;
    // Input 0..7, type 1..4: selects that type in the input's list.
    void SelectAudioType(int input, int type);

private:
    void OnInputSelected(int id);
};

// The audio association of inputs 1..8 (template 1702): per input the radio
// buttons "Analog" (value 0), "PCM" (1) and "Both" (2).
class CAssociationsTaskPanelDlg : public COwnedTaskPanelDlg {
public:
    enum { IDD = 1702 };
    static constexpr int IDC_ANALOG = 2905;  // + 2 * (input 0..7)
    static constexpr int IDC_PCM = 2906;     // + 2 * (input 0..7)
    static constexpr int IDC_BOTH = 2921;    // + input 0..7
    static constexpr int INPUTS = 8;
    static constexpr int VALUES = 3;

    explicit CAssociationsTaskPanelDlg(QWidget* parent = nullptr);

    // Clears the stored values, then creates the window.
    BOOL Create(UINT nIDTemplate, QWidget* pParentWnd) override;
    // Turns on each input's button of its stored value.
    BOOL OnInitDialog() override;
    // Input 1..8, value 0..2: stores it and turns on its button.
    void SetAssociation(int input, int value);
    // The button id of input 0..7 and value 0..2.
    static int ButtonId(int input, int value);

    int m_nAssociation[INPUTS] = {};

private:
    void CheckInput(int input);
    void OnButtonClicked(int input);
};

// The stereo/mono choice of outputs 1..8 (template 1692): "Stereo" 1, "Mono" 2.
class CStereoMonoTaskPanelDlg : public COwnedTaskPanelDlg {
public:
    enum { IDD = 1692 };
    static constexpr int IDC_OUTPUT = 1368;  // + output 0..7
    static constexpr int OUTPUTS = 8;

    explicit CStereoMonoTaskPanelDlg(QWidget* parent = nullptr);

    BOOL OnInitDialog() override;
    // Output 0..7, item 0..1.
    void SelectStereoMono(int output, int item);

private:
    void OnOutputSelected(int id);
};

// The control processor's ports bar: its one button (2909) asks the first
// set owner to update the firmware. It has no template of its own; a panel
// would give it one that holds that button.
class CRQ3000PortsTaskPanelDlg : public COwnedTaskPanelDlg {
public:
    static constexpr int IDC_UPDATE_FIRMWARE = 2909;

    explicit CRQ3000PortsTaskPanelDlg(QWidget* parent = nullptr);
};
