// The service-mode password prompt (dialog 1283).
#pragma once

#include "platform/qt/cdialog.h"

constexpr UINT IDD_ENTER_PASSWORD = 1283;
constexpr int IDC_PASSWORD_PICTURE = 1239;
constexpr int IDC_PASSWORD_EDIT = 1318;

class CEnterPasswordDlg : public platform::qt::CDialog {
public:
    explicit CEnterPasswordDlg(QWidget* parent = nullptr);

    BOOL OnInitDialog() override;
    // An empty password is refused with a warning; the dialog stays open.
    void OnOK() override;

    CString m_strPassword;
};
