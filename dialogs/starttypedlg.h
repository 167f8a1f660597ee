// "Select Project Type" (dialog 1269): a picture ("Pic1.jpg" of the resource
// folder) over three large buttons; each ends the dialog with IDOK and its
// project type. Nothing in this configuration opens it.
#pragma once

#include "platform/qt/cdialog.h"

class CPictureCtrl;

constexpr UINT IDD_START_TYPE = 1269;
constexpr int IDC_START_PICTURE = 1240;
constexpr int IDC_START_MODULE = 1241;
constexpr int IDC_START_QUICKASSEMBLER = 1242;
constexpr int IDC_START_CUSTOM = 1243;

constexpr int PROJECT_TYPE_CUSTOM = 0;
constexpr int PROJECT_TYPE_QUICKASSEMBLER = 1;
constexpr int PROJECT_TYPE_MODULE = 2;

class CStartTypeDlg : public platform::qt::CDialog {
public:
    explicit CStartTypeDlg(QWidget* parent = nullptr);

    int m_nProjectType = PROJECT_TYPE_CUSTOM;
    // Placed over the template's frame 1240.
    CPictureCtrl* m_pPicture = nullptr;

    BOOL OnInitDialog() override;

private:
    void Choose(int projectType);
};
