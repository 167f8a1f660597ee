// The dialogs that collect what the AV-over-IP system commands need before they
// build, collect, create or open a system or add a video wall. Each checks its
// own entries and hands the values back in its members; the opener builds.
//
//   CDialogAutoSwitcher (1704, "Build from Scan"): name and family; counts of the
//     scanned units. On OK the family carries SYSTEM_FROM_SCAN.
//   CDialogExistingSwitcher (1705, "Collect System file"): name, family and
//     starting group ID; counts of the project's switcher. On OK the family
//     carries SYSTEM_FROM_UNITS.
//   CDialogNewSwitcher (1684, "Manual Build"): name, family and the counts typed.
//   CDialogOpenSwitcher (1700): one of the frame's systems, filtered by kind.
//   CDialogNewVideoWall (1689): name, size and mosaic flag of a wall.
//
// Families: 0 "ZV-NX2800/230", 1 "ZV-NX470/370", 2 "ZV-NX5700" (list 2908).
#pragma once

#include "platform/qt/cdialog.h"
#include "scan/setupowners.h"

class CSDevice;

constexpr UINT IDD_NEW_SWITCHER = 1684;
constexpr UINT IDD_NEW_VIDEOWALL = 1689;
constexpr UINT IDD_OPEN_SWITCHER = 1700;
constexpr UINT IDD_AUTO_SWITCHER = 1704;
constexpr UINT IDD_EXISTING_SWITCHER = 1705;

constexpr int IDC_SYS_NAME = 1685;
constexpr int IDC_SYS_INPUTS = 1686;
constexpr int IDC_SYS_OUTPUTS = 1687;
constexpr int IDC_SYS_GROUP_ID = 1688;
constexpr int IDC_SYS_VIDEOWALLS = 1689;
constexpr int IDC_SYS_FAMILY = 2908;
constexpr int IDC_WIZARD_FAMILY = 1080;  // addressed by CDialogNewWizard; template 1684 has none
constexpr int IDC_WIZARD_SECOND = 1363;

constexpr int IDC_OPEN_SYSTEMS = 2903;
constexpr int IDC_OPEN_SHOW_4K = 1080;     // "NX470 4K Switcher"
constexpr int IDC_OPEN_SHOW_OTHER = 1081;  // "NX2800 Switcher"

constexpr int IDC_VW_NAME = 1685;
constexpr int IDC_VW_HORIZONTAL = 1686;
constexpr int IDC_VW_VERTICAL = 1687;
constexpr int IDC_VW_START = 1688;
constexpr int IDC_VW_MOSAIC = 1080;
constexpr int IDC_VW_VERTICAL_LABEL = 3001;
constexpr int IDC_VW_HORIZONTAL_LABEL = 3002;

// Flag bits the openers find in the family after IDOK (the family is value & 0xF).
constexpr int SYSTEM_FROM_WIZARD = 0x10;
constexpr int SYSTEM_FROM_SCAN = 0x20;
constexpr int SYSTEM_FROM_UNITS = 0x40;

// Name, family and counts of a new system; the OK checks of all three.
class CSystemNameDlg : public platform::qt::CDialog {
public:
    int m_nInputs = 2;
    int m_nOutputs = 2;
    int m_nStartGroupId = 1;
    int m_nFamily = 1;
    CString m_strName;
    CSystemDialogOwner* m_pFrame = nullptr;  // no name check without it

    BOOL OnInitDialog() override;
    void OnOK() override;

protected:
    CSystemNameDlg(UINT templateId, int familyFlag, QWidget* parent);
    // A family picked in 2908 (0..2).
    virtual void OnFamilyChosen(int family) = 0;
    virtual void ReadControls();
    virtual void FillControls();
    // The empty and listed name refusals; true when the name may be used.
    bool CheckName(const CString& caption, const CString& listedTail);

    int m_nFamilyFlag;
    bool m_bFilling = false;

private:
    void OnFamilySelection();
};

// Auto-build and collect: the counts come from the frame for the family.
class CSwitcherCountsDlg : public CSystemNameDlg {
public:
    int m_nVideoWalls = 0;  // shown in 1689 where the template has it

protected:
    CSwitcherCountsDlg(UINT templateId, int familyFlag, int countSource, QWidget* parent);
    void OnFamilyChosen(int family) override;
    void ReadControls() override;
    void FillControls() override;

private:
    int m_nCountSource;
};

class CDialogAutoSwitcher : public CSwitcherCountsDlg {
public:
    explicit CDialogAutoSwitcher(QWidget* parent = nullptr);
};

class CDialogExistingSwitcher : public CSwitcherCountsDlg {
public:
    explicit CDialogExistingSwitcher(QWidget* parent = nullptr);
};

class CDialogNewSwitcher : public CSystemNameDlg {
public:
    explicit CDialogNewSwitcher(QWidget* parent = nullptr);

protected:
    CDialogNewSwitcher(UINT templateId, QWidget* parent);
    void OnFamilyChosen(int family) override;

private:
    void OnNumberChanged();
};

// A variant of the manual build that nothing opens: its family is a check box.
class CDialogNewWizard : public CDialogNewSwitcher {
public:
    explicit CDialogNewWizard(QWidget* parent = nullptr);

    CString m_strText1;
    CString m_strText2;

    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    void Finish(int flag);
};

class CDialogOpenSwitcher : public platform::qt::CDialog {
public:
    explicit CDialogOpenSwitcher(QWidget* parent = nullptr);

    CSystemDialogOwner* m_pFrame = nullptr;
    CString m_strSystemName;  // the chosen system
    int m_nShow4k = 1;        // check box 1080
    int m_nShowOther = 1;     // check box 1081

    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    void FillList();
    void OnShow4kClicked();
    void OnShowOtherClicked();
};

class CDialogNewVideoWall : public platform::qt::CDialog {
public:
    explicit CDialogNewVideoWall(QWidget* parent = nullptr);

    int m_nHorizontal = 2;    // wall width
    int m_nVertical = 2;      // wall height ("Display Number" of a mosaic)
    int m_nStartDisplay = 1;  // not used by the opener
    int m_nMosaic = 0;
    BYTE m_bLargeWallCheck = 0;  // 1: ask the switcher whether the wall is allowed
    CString m_strName;
    CSystemDialogOwner* m_pFrame = nullptr;
    CSDevice* m_pSwitcher = nullptr;  // the switcher the wall is for (not owned)

    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    void ReadControls();
    void FillControls();
    void OnNumberChanged();
    void OnMosaicClicked();

    bool m_bFilling = false;
};
