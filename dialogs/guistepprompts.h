// The "Request" prompts with which step-by-step procedures stop and ask about
// one unit. The caller fills the members, runs DoModal and reads the end code,
// m_nResult (1 = Skip) and, for the firmware prompts, m_nApplyForAll.
//
//   CDialogGUIStep (1264): up to four lines; "Continue" IDOK, "Skip" IDOK + result 1, "Cancel" IDCANCEL.
//   CDialogFWGUIStep (1726): three lines and the firmware file for the unit;
//     "Update FW" IDOK only with a file, "Skip" IDOK + result 1, "Cancel" IDCANCEL.
//   CDialogFWGUIStep2 (1758): the same for units that may be "-II" hardware,
//     with the release; "Skip Update" is IDCANCEL.
//
// m_nButtons: bit 0 shows 1061 ("Cancel" / "Skip Update"), bit 1 shows "Skip" (2982).
// Message 1267 posted to a prompt ends it with IDOK, its result unchanged.
#pragma once

#include "platform/qt/cdialog.h"
#include "scan/firmwarestep.h"

constexpr UINT IDD_GUI_STEP = 1264;
constexpr UINT IDD_FW_GUI_STEP = 1726;
constexpr UINT IDD_FW_GUI_STEP2 = 1758;
constexpr int IDC_STEP_LINE1 = 2980;
constexpr int IDC_STEP_LINE2 = 2981;  // 16-point "Arial Bold"
constexpr int IDC_STEP_LINE3 = 1265;
constexpr int IDC_STEP_LINE4 = 1266;
constexpr int IDC_STEP_SKIP = 2982;
constexpr int IDC_STEP_CANCEL = 1061;
constexpr int IDC_STEP_FW_FILE = 2984;
constexpr int IDC_STEP_FW_UNIT = 1084;  // "Device: name (address)" of the unit to be loaded
constexpr int IDC_STEP_FW_VERSION = 2985;
constexpr int IDC_STEP_FW_WEB = 2986;
constexpr int IDC_STEP_FW_BROWSE = 2987;
constexpr int IDC_STEP_FW_RELEASE = 2988;
constexpr int IDC_STEP_APPLY_ALL = 1080;
constexpr UINT WM_STEP_PROMPT_END = 1267;  // WM_USER + 0xF3

// The members and start-up the three prompts share.
class CStepPromptDlg : public platform::qt::CDialog {
public:
    CString m_strCaption = u"Request";
    int m_bInitialised = 0;  // 1 once OnInitDialog has run
    CString m_strLine1 = u" ";
    CString m_strLine2 = u" ";
    CString m_strLine3 = u" ";
    int m_nButtons = 7;
    int m_nResult = 0;

    BOOL OnInitDialog() override;
    // Sets line 1..3 and shows it.
    virtual void SetLine(int line, const CString& text);

protected:
    CStepPromptDlg(UINT templateId, QWidget* parent);
    virtual void FillControls();
    // Before the controls are filled (button captions, the unit's firmware).
    virtual void PrepareInit() {}
    void OnSkip();
};

class CDialogGUIStep : public CStepPromptDlg {
public:
    explicit CDialogGUIStep(QWidget* parent = nullptr);

    CString m_strLine4 = u" ";
    CString m_strOkCaption;    // IDOK's text when not empty
    CString m_strSkipCaption;  // 2982's text when not empty

    void OnOK() override;
    void SetLine(int line, const CString& text) override;

protected:
    void FillControls() override;
    void PrepareInit() override;
};

// The firmware prompts: the file for the unit's model from a file or the web.
class CFirmwarePromptDlg : public CStepPromptDlg {
public:
    CFirmwareStepDevice* m_pDevice = nullptr;  // may be null
    CString m_strFirmwareFile;                 // edit 2984 (read-only)
    CString m_strVersion;                      // 2985
    int m_nApplyForAll = 0;                    // check box 1080
    CString m_strUnit;                         // the unit asked about ("name (address)"), line 1084

    void OnOK() override;
    // "...": choose a main firmware file that fits the unit and load it.
    void OnChooseFile();
    // "WEB": download the firmware of the unit's model.
    void OnWeb();

protected:
    CFirmwarePromptDlg(UINT templateId, bool variantAware, QWidget* parent);
    void PrepareInit() override;
    void FillControls() override;
    // Firmware texts from the device after a load.
    virtual void TakeLoadedFirmware();

    bool m_bVariantAware;
};

class CDialogFWGUIStep : public CFirmwarePromptDlg {
public:
    explicit CDialogFWGUIStep(QWidget* parent = nullptr);
};

class CDialogFWGUIStep2 : public CFirmwarePromptDlg {
public:
    explicit CDialogFWGUIStep2(QWidget* parent = nullptr);

    CString m_strRelease;  // 2988

protected:
    void FillControls() override;
    void TakeLoadedFirmware() override;
};
