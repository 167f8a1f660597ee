// "IP Address Error – Please Correct.": the configuration tool's Start tells
// the user that planned addresses are still marked wrong. Its texts are set
// at start-up whatever its fields hold; "OK" ends it.
//
//   auto* dlg = new CDialogIsError(this);
//   dlg->DoModal();
//   delete dlg;
#pragma once

#include "dialogs/confirmprompts.h"

constexpr UINT IDD_IS_ERROR = 1755;
constexpr int IDC_IS_ERROR_LINE1 = 3070;
constexpr int IDC_IS_ERROR_LINE2 = 3069;

class CDialogIsError : public CPlainPromptDlg {
public:
    explicit CDialogIsError(QWidget* parent = nullptr) : CPlainPromptDlg(IDD_IS_ERROR, parent) {}

    CString m_strText = u"Not Selected";  // kept for the opener, not shown

    BOOL OnInitDialog() override;
};
