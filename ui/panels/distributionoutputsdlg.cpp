/*
 * Maps inputs and outputs to control ids by fixed offsets, so one loop or one range handler serves
 * the output rows. The owner must be set after Create, which clears it, and a click then carries
 * the model last given to SetModel, or 0.
 */
#include "ui/panels/distributionoutputsdlg.h"

CDistributionOutputsTaskPanelDlg::CDistributionOutputsTaskPanelDlg() : CTaskPanelDlg(nullptr)
{
    AddNotifyRangeHandler(IDC_OUTPUT_DEBUG, IDC_OUTPUT_DEBUG + OUTPUTS - 1, BN_CLICKED,
                          [this](int id) { OnDebugClicked(id); });
}

BOOL CDistributionOutputsTaskPanelDlg::Create(UINT nIDTemplate, QWidget* pParentWnd)
{
    m_nModel = 0;
    m_pOwnerPY2_8G = nullptr;
    m_pOwnerReserved1 = nullptr;
    m_pOwnerReserved2 = nullptr;
    return CTaskPanelDlg::Create(nIDTemplate, pParentWnd);
}

void CDistributionOutputsTaskPanelDlg::SetModel(int model)
{
    m_nModel = model;
    const BOOL show = model == 1 ? FALSE : TRUE;
    // Outputs count from 0 here, so 4 is the fifth row: label 4131, status 4115, debug box 4125.
    for (int output = 4; output < OUTPUTS; ++output) {
        ShowDlgItem(IDC_OUTPUT5_LABEL + output - 4, show);
        ShowDlgItem(IDC_OUTPUT_STATUS + output, show);
        ShowDlgItem(IDC_OUTPUT_DEBUG + output, show);
    }
}

void CDistributionOutputsTaskPanelDlg::SetInputStatusText(int input, const CString& text)
{
    SetDlgItemText(input == 0 ? IDC_INPUT1_STATUS : IDC_INPUT2_STATUS, text);
}

void CDistributionOutputsTaskPanelDlg::SetOutputStatusText(int output, const CString& text)
{
    if (output >= 0 && output < OUTPUTS)
        SetDlgItemText(IDC_OUTPUT_STATUS + output, text);
}

void CDistributionOutputsTaskPanelDlg::SetOutputDebugCheck(int output, UINT state)
{
    if (output >= 0 && output < OUTPUTS)
        CheckDlgButton(IDC_OUTPUT_DEBUG + output, state);
}

void CDistributionOutputsTaskPanelDlg::OnDebugClicked(int id)
{
    // The owner counts outputs from 1, the setters from 0: id 4123 gives 4123 - 4121 + 1 = 3.
    if (m_pOwnerPY2_8G)
        m_pOwnerPY2_8G->SetOutputDebug(m_nModel, id - IDC_OUTPUT_DEBUG + 1, static_cast<int>(IsDlgButtonChecked(id)));
}
