// "Device Module Settings": the protections of a controller-project module.
// A set bit of the protection mask is a restriction; the check boxes show
// their bit cleared as ticked.
//
//   ModuleProject project{&record};
//   CDialogProjectSettings dlg;
//   dlg.m_strCompany = company; dlg.m_strAuthor = author;
//   dlg.SetProject(&project);
//   if (dlg.DoModal() == IDOK) ...   // record holds the new mask and password
#pragma once

#include <string>

#include "platform/qt/cdialog.h"

constexpr UINT IDD_PROJECT_SETTINGS = 1282;
constexpr int IDC_PS_EDIT_DRIVER_VISIBLE = 1301;
constexpr int IDC_PS_DRIVER_EDITABLE = 1302;
constexpr int IDC_PS_ELEMENTS_MOVABLE = 1303;
constexpr int IDC_PS_ELEMENTS_EDITABLE = 1304;
constexpr int IDC_PS_VARIABLES_EDITABLE = 1305;
constexpr int IDC_PS_EVENTS_EDITABLE = 1306;
constexpr int IDC_PS_PASSWORD = 1309;
constexpr int IDC_PS_MODULAR_VISIBLE = 1310;
constexpr int IDC_PS_COMPANY = 1311;
constexpr int IDC_PS_CUSTOM_VISIBLE = 1312;
constexpr int IDC_PS_IMAGES_REPLACEABLE = 1314;
constexpr int IDC_PS_FREE_ACCESS = 1315;
constexpr int IDC_PS_COMPANY_ACCESS = 1316;
constexpr int IDC_PS_AUTHOR_ACCESS = 1317;
constexpr int IDC_PS_PASSWORD_PROTECTION = 1318;
constexpr int IDC_PS_AUTHOR = 1319;

// Bits of the protection mask.
constexpr UINT MODULE_ACCESS_MASK = 0x3;  // 0 free, 1 company, 2 author
constexpr UINT MODULE_PASSWORD_ON = 0x10;
constexpr UINT MODULE_DRIVER_HIDDEN = 0x100;  // in module editing
constexpr UINT MODULE_DRIVER_LOCKED = 0x200;
constexpr UINT MODULE_VARIABLES_LOCKED = 0x400;
constexpr UINT MODULE_EVENTS_LOCKED = 0x800;
constexpr UINT MODULE_ELEMENTS_LOCKED = 0x1000;
constexpr UINT MODULE_ELEMENTS_FIXED = 0x2000;
constexpr UINT MODULE_IMAGES_FIXED = 0x4000;
constexpr UINT MODULE_MODULAR_HIDDEN = 0x10000;  // in modular projects
constexpr UINT MODULE_CUSTOM_HIDDEN = 0x1000000;  // in custom projects
// What hiding the driver in module editing hides and locks with it.
constexpr UINT MODULE_DRIVER_FOLLOWERS = MODULE_DRIVER_LOCKED | MODULE_MODULAR_HIDDEN | MODULE_CUSTOM_HIDDEN;

// The module record of a controller project.
struct ProjectModuleRecord {
    UINT nProtection = 0;
    std::string strPassword;  // narrow text, as the record keeps it
};

// The part of a project the dialog needs: its module record, if any (not owned).
struct ModuleProject {
    ProjectModuleRecord* pModule = nullptr;
};

class CDialogProjectSettings : public platform::qt::CDialog {
public:
    explicit CDialogProjectSettings(QWidget* parent = nullptr);

    CString m_strCompany;  // 1311
    CString m_strAuthor;   // 1319
    CString m_strPassword; // 1309
    UINT m_nProtection = 0;
    ProjectModuleRecord* m_pModule = nullptr;

    // Keeps the project's module record (when it has one) and copies its mask.
    void SetProject(ModuleProject* project);

    BOOL OnInitDialog() override;
    void OnOK() override;

    void OnEditDriverVisible();
    void OnProtectionBox(int id);
    void OnPasswordProtection();
    void OnAccess(int id);
    void OnPasswordChange();

private:
    void ReadEdits();
    void FillEdits();
    void SetEditReadOnly(int id, bool readOnly);
    void ShowBit(int id, UINT bit);
};
