// The sub-dialogs of the "G" matrix switcher panels (both hardware
// generations): the EDID choice of each of eight inputs and the audio-output
// and output switches of eight outputs. The same two serve the 4x4 model and
// the 8x8 one: the panel gives them the size (SetModel: 1 = 4x4, any other
// value 8x8) and they rebuild the EDID lists and disable what a 4x4 switcher
// lacks. Every event goes to each hosting panel that is set, the
// first-generation panel first. Placing one: ui/taskpaneldlg.h.
#pragma once

#include "ui/taskpaneldlg.h"

// "EDID Settings" (template 1699).
class CFZ8x8GEDIDTaskPanelDlg : public COwnedTaskPanelDlg {
public:
    enum { IDD = 1699 };
    static constexpr int IDC_EDID_FIRST = 1471;  // input n: 1470 + n
    static constexpr int INPUTS = 8;
    static constexpr int MODEL_4X4 = 1;
    static constexpr int ITEMS_8X8 = 23;  // 8 copies and 15 defaults

    explicit CFZ8x8GEDIDTaskPanelDlg(QWidget* parent = nullptr);
    // Clears the model and the owners, then creates the window.
    BOOL Create(UINT nIDTemplate, QWidget* pParentWnd) override;
    // Fills all eight lists for the 8x8 model and selects item 0.
    BOOL OnInitDialog() override;
    // Rebuilds the lists for the model; the 4x4 one shows "Not Used" in the
    // lists of inputs 5 to 8 and disables them.
    void SetModel(int model);
    int GetModel() const { return m_nModel; }

    // The EDID list of an input with `copies` "Copy from Output" items first.
    static std::vector<CString> EdidItems(int copies);

    int m_nModel = 0;

private:
    void OnEdidSelected(int input);
};

// "Inputs/Outputs Settings" (template 1697): for output n the check boxes
// "Analog" 1571 + n - 1, "Digital" 1581 + n - 1, "ON" 1461 + n - 1 and
// "Debug Mode" 1469 + n - 1.
class CFZ8x8GInputsTaskPanelDlg : public COwnedTaskPanelDlg {
public:
    enum { IDD = 1697 };
    static constexpr int IDC_ON_FIRST = 1461;
    static constexpr int IDC_DEBUG_FIRST = 1469;
    static constexpr int IDC_ANALOG_FIRST = 1571;
    static constexpr int IDC_DIGITAL_FIRST = 1581;
    static constexpr int OUTPUTS = 8;
    static constexpr int MODEL_4X4 = 1;

    explicit CFZ8x8GInputsTaskPanelDlg(QWidget* parent = nullptr);
    // Clears the model and the owners, then creates the window.
    BOOL Create(UINT nIDTemplate, QWidget* pParentWnd) override;
    // The 4x4 model disables the check boxes of outputs 5 to 8; any other enables them.
    void SetModel(int model);
    int GetModel() const { return m_nModel; }

    int m_nModel = 0;
};
