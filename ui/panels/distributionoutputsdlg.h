// The inputs/outputs block of the distribution amplifier panel (template
// 1714): a status line per input (EDID source and link) and per output
// (routed input, state, link), and a "Debug" switch per output. Model 1 is
// the four-output amplifier (outputs 5..8 hidden); any other value shows all
// eight. A "Debug" click goes to the hosting panel with the output number
// (1..8) and the box's new state.
#pragma once

#include "ui/taskpaneldlg.h"

// The hosting panel, told of each "Debug" click.
class CDistributionOutputsOwner {
public:
    // Output 1..8 of the block's model `model`; `flag` is the box's new state.
    virtual void SetOutputDebug(int model, int output, int flag) = 0;

protected:
    ~CDistributionOutputsOwner() = default;
};

class CDistributionOutputsTaskPanelDlg : public CTaskPanelDlg {
public:
    static constexpr UINT IDD = 1714;
    static constexpr int IDC_INPUT1_STATUS = 3050;
    static constexpr int IDC_INPUT2_STATUS = 3051;
    static constexpr int IDC_OUTPUT_STATUS = 4111;   // + output 0..7
    static constexpr int IDC_OUTPUT_DEBUG = 4121;    // + output 0..7
    static constexpr int IDC_OUTPUT5_LABEL = 4131;   // + output 4..7 - 4
    static constexpr int OUTPUTS = 8;

    CDistributionOutputsTaskPanelDlg();

    // Sets the model to 0 and clears the owners, then creates the window.
    BOOL Create(UINT nIDTemplate, QWidget* pParentWnd) override;

    // 1 hides the rows of outputs 5..8; any other value shows them.
    void SetModel(int model);
    // Input 0 writes line 3050, any other input 3051.
    void SetInputStatusText(int input, const CString& text);
    // Output 0..7; others change nothing.
    void SetOutputStatusText(int output, const CString& text);
    void SetOutputDebugCheck(int output, UINT state);

    int m_nModel = 0;
    CDistributionOutputsOwner* m_pOwnerPY2_8G = nullptr;  // not owned
    // Two further owner slots that no panel sets.
    void* m_pOwnerReserved1 = nullptr;
    void* m_pOwnerReserved2 = nullptr;

private:
    void OnDebugClicked(int id);
};
