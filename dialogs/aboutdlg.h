// The About box (dialog 100): program name and version, rights and trademark notices, OK.
#pragma once

#include "platform/qt/cdialog.h"

constexpr UINT IDD_ABOUTBOX = 100;
constexpr int IDC_ABOUT_TITLE = 1001;
constexpr int IDC_ABOUT_RIGHTS = 1002;
constexpr int IDC_ABOUT_TRADEMARKS = 1003;

class CAboutDlg : public platform::qt::CDialog {
public:
    explicit CAboutDlg(QWidget* parent = nullptr);
};
