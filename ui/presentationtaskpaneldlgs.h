// The sub-dialogs of the presentation switchers and of the wall-plate
// transmitter: their inputs and outputs (status lines, auto-sense, EDID and
// scaler choices) and their video and audio settings. One template serves
// many switcher models: SetModel (the device type code) refills the lists and
// shows exactly the rows and options of that model. The panel writes the
// status lines and selects the items; the sub-dialogs pass each choice or
// click on as a number. Placing one: ui/taskpaneldlg.h; each panel also sets
// the model to 0 after Create.
#pragma once

#include "ui/taskpaneldlg.h"

// What they share: the model, and the status rows (a label and a status
// text each; those without rows have none). SetStatusText(row)
// writes status control 2948 + row (row 0 is the first).
class CPresentationTaskPanelDlg : public COwnedTaskPanelDlg {
public:
    static constexpr int IDC_STATUS_FIRST = 2948;
    static constexpr int IDC_AUTO_SENSE = 2934;

    void SetStatusText(int row, const CString& text) { SetDlgItemText(IDC_STATUS_FIRST + row, text); }
    int GetModel() const { return m_nModel; }

    // Clears the model (and, in the base, the owners), then creates the window.
    BOOL Create(UINT nIDTemplate, QWidget* pParentWnd) override;

    // A shown row: its number (1-based, as in the template), label and status text.
    struct Row {
        int row;
        const char16_t* label;
        const char16_t* status;
    };

    int m_nModel = 0;  // the device type code, 0 until set

protected:
    using COwnedTaskPanelDlg::COwnedTaskPanelDlg;
    // Shows `rows` with their texts and hides every other row of `labelIds` /
    // the status controls from 2948.
    void ShowRows(const std::vector<int>& labelIds, const std::vector<Row>& rows);
    // Shows or hides a control together with its label.
    void ShowWithLabel(int labelId, int id, bool show);
};

// Inputs/outputs of a presentation switcher (template 1717, type codes 17 to
// 23, 26 and 27).
class CPresentationIOTaskPanelDlg : public CPresentationTaskPanelDlg {
public:
    enum { IDD = 1717 };
    static constexpr int IDC_AUDIO_SOURCE = 2935;
    static constexpr int IDC_LABEL_AUDIO_SOURCE = 2936;
    static constexpr int IDC_HDBT_CONTROL = 2937;
    static constexpr int IDC_LABEL_HDBT_CONTROL = 2938;
    static constexpr int IDC_LABEL_LONG_RANGE = 2940;
    static constexpr int IDC_LONG_RANGE_INPUT = 1080;
    static constexpr int IDC_LONG_RANGE_OUTPUT = 1081;
    // The labels of the ten rows, in row order.
    static const std::vector<int>& RowLabels();

    explicit CPresentationIOTaskPanelDlg(QWidget* parent = nullptr);
    void SetModel(int model);
};

// Inputs/outputs of a presentation switcher with a scaler (template 1719,
// type codes 24 and 25).
class CPresentationIOUSBTaskPanelDlg : public CPresentationTaskPanelDlg {
public:
    enum { IDD = 1719 };
    static constexpr int IDC_OUTPUT_ON = 2944;
    static constexpr int IDC_VGA_EDID = 2939;
    static constexpr int IDC_OUTPUT_RESOLUTION = 2940;
    static constexpr int IDC_ASPECT_RATIO = 2941;
    static constexpr int IDC_PICTURE_MODE = 2943;

    explicit CPresentationIOUSBTaskPanelDlg(QWidget* parent = nullptr);
    void SetModel(int model);
};

// Inputs/output of the wall-plate transmitter (template 1728, type code 46).
class CQMBSTxIOTaskPanelDlg : public CPresentationTaskPanelDlg {
public:
    enum { IDD = 1728 };
    static constexpr int IDC_HDMI_EDID = 2939;
    static constexpr int IDC_USBC_EDID = 2945;
    static constexpr int IDC_SWITCH_INPUT = 2947;
    static constexpr int IDC_OUTPUT_ON = 2944;
    static constexpr int IDC_DEBUG = 2946;

    explicit CQMBSTxIOTaskPanelDlg(QWidget* parent = nullptr);
    void SetModel(int model);
    static std::vector<CString> EdidItems();
};

// Video settings of a presentation switcher with a scaler (template 1720);
// "Apply" lets the panel read the combo and the edits.
class CPresentationVUSBTaskPanelDlg : public CPresentationTaskPanelDlg {
public:
    enum { IDD = 1720 };
    static constexpr int IDC_APPLY = 2956;
    static constexpr int IDC_COLOR_TONE = 2946;

    explicit CPresentationVUSBTaskPanelDlg(QWidget* parent = nullptr);
    // Fills the colour tones, selecting none.
    BOOL OnInitDialog() override;
    void SetModel(int model) { m_nModel = model; }
};

// Video and audio of a presentation switcher (template 1718); the check
// boxes only change their marks, "Apply" lets the panels read them.
class CPresentationVATaskPanelDlg : public CPresentationTaskPanelDlg {
public:
    enum { IDD = 1718 };
    static constexpr int IDC_OUTPUT1_ON = 1334;
    static constexpr int IDC_ANALOG = 1335;
    static constexpr int IDC_DIGITAL = 1336;
    static constexpr int IDC_AMP = 1337;
    static constexpr int IDC_MICROPHONE = 1338;
    static constexpr int IDC_OUTPUT2_ON = 1339;
    static constexpr int IDC_APPLY = 1366;
    static constexpr int IDC_LABEL_CAMERA = 2936;
    static constexpr int IDC_CAMERA = 2962;

    explicit CPresentationVATaskPanelDlg(QWidget* parent = nullptr);
    // Fills the camera control list ("Disable", "1 Camera" .. "7 Cameras"), item 0 selected.
    BOOL OnInitDialog() override;
    void SetModel(int model);
};
