// Prompts for one name or a few texts. Each refuses an empty answer with a
// fixed message and stays open; the opener reads the members after IDOK.
//
//   CDialogParam1 (1240): one text under a caption the opener gives, optionally masked.
//   CDialogPresetName (1733), CDialogModelName (1251): a new name for a preset
//     or a device model; m_bChanged tells whether it differs from the old one.
//   CDialogParam4 (1281): up to four texts side by side.
#pragma once

#include "platform/qt/cdialog.h"

constexpr UINT IDD_PARAM1 = 1240;
constexpr UINT IDD_MODEL_NAME = 1251;
constexpr UINT IDD_PARAM4 = 1281;
constexpr UINT IDD_PRESET_NAME = 1733;
constexpr int IDC_PARAM_EDIT1 = 1241;  // the one edit of 1240, 1251 and 1733; the first of 1281
constexpr int IDC_PARAM_EDIT2 = 1242;
constexpr int IDC_PARAM_EDIT3 = 1243;
constexpr int IDC_PARAM_EDIT4 = 1244;
constexpr int IDC_MODELNAME_ALL = 1088;   // "All Same Devices": apply-to 0
constexpr int IDC_MODELNAME_THIS = 1089;  // "This Device only": apply-to 1

class CDialogParam1 : public platform::qt::CDialog {
public:
    explicit CDialogParam1(QWidget* parent = nullptr);

    CString m_strValue;    // edit 1241
    CString m_strCaption;  // the dialog's caption
    BYTE m_bMasked = 0;    // 1: the edit shows "*" for every character

    BOOL OnInitDialog() override;
    void OnOK() override;
};

// The preset-name and model-name prompts share one layout of members.
class CNamePromptDlg : public platform::qt::CDialog {
public:
    CString m_strEdit;     // edit 1241
    CString m_strName;     // the current name in, the new name out
    CString m_strCaption;  // the dialog's caption
    int m_nApplyTo = 0;    // CDialogModelName only: 0 "All Same Devices", 1 "This Device only"
    BYTE m_bChanged = 0;   // 1 when the new name differs from the old one (case counts)

    BOOL OnInitDialog() override;
    void OnOK() override;

protected:
    CNamePromptDlg(UINT templateId, const CString& caption, bool hasApplyTo, QWidget* parent);

private:
    bool m_bHasApplyTo;
};

class CDialogPresetName : public CNamePromptDlg {
public:
    explicit CDialogPresetName(QWidget* parent = nullptr);
};

class CDialogModelName : public CNamePromptDlg {
public:
    explicit CDialogModelName(QWidget* parent = nullptr);
};

class CDialogParam4 : public platform::qt::CDialog {
public:
    explicit CDialogParam4(QWidget* parent = nullptr);

    CString m_strParams[4];  // edits 1241 .. 1244
    int m_nCount = 1;        // how many are asked, 1..4; the other edits are hidden

    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    void ReadControls();
    bool m_bFilling = false;
};
