// "iOS App Version selection.": which of the two app generations to serve.
#pragma once

#include "platform/qt/cdialog.h"

constexpr UINT IDD_APP_VERSION = 1280;
constexpr int IDC_APP_VERSION_NEW = 1269;  // "Version 1.1.12 or later"
constexpr int IDC_APP_VERSION_OLD = 1270;  // "Version 1.1.11 or early"

class CDialogAppVersion : public platform::qt::CDialog {
public:
    explicit CDialogAppVersion(QWidget* parent = nullptr);

    int m_nVersion = 0;  // 0: 1.1.12 or later, 1: 1.1.11 or earlier

    BOOL OnInitDialog() override;
    void OnVersion(int id);
};
