// The confirmation prompts: small modal dialogs that ask before something is
// reset, rebooted, erased, deleted, saved or reflashed, or tell a fact with one
// choice attached. Each has its own template. The opener constructs one on its
// stack without a parent, sets its members, runs DoModal, reads IDOK / IDCANCEL
// and the answer members; what follows is the opener's work.
//
//   CDialogIsSave dlg;                     // "Yes" IDOK, "No" IDOK + m_nNo 1, "Cancel" IDCANCEL
//   INT_PTR r = dlg.DoModal();
//   if (r == IDCANCEL) return false;
//   if (!dlg.m_nNo) Save();
#pragma once

#include <functional>

#include "platform/qt/cdialog.h"

constexpr UINT IDD_IS_SAVE = 131;
constexpr UINT IDD_IS_CUSTOM = 132;
constexpr UINT IDD_VERSION_SAME = 1273;
constexpr UINT IDD_VERSION_LOAD = 1274;
constexpr UINT IDD_INIT_WARNING = 1691;
constexpr UINT IDD_IS_DELETE = 1698;
constexpr UINT IDD_IS_WR_FIRMWARE = 1703;
constexpr UINT IDD_IS_DEFAULT = 1709;
constexpr UINT IDD_IS_CLEAR_SW = 1713;
constexpr UINT IDD_IS_DEFAULT_BEZEL = 1753;
constexpr UINT IDD_IS_MRESET = 1756;
constexpr UINT IDD_IS_VRESET = 1757;

// Controls the prompts share (a prompt uses those its template holds).
constexpr int IDC_PROMPT_TEXT = 1081;      // centred question (131, 132)
constexpr int IDC_PROMPT_QUESTION = 1082;  // the question beside "Warning: "; second line of 132
constexpr int IDC_PROMPT_NOTE = 1083;      // how long a reboot takes
constexpr int IDC_PROMPT_UNIT = 1084;      // "Device: name (address)" of the unit asked about
constexpr int IDC_PROMPT_WARNING = 1402;   // "Warning: ", or "Switcher: <name>." in 1698
constexpr int IDC_PROMPT_NO = 1250;        // "No": ends with IDOK and sets the "No" flag
constexpr int IDC_FIRMWARE_TEXT = 2906;
constexpr int IDC_FIRMWARE_MULTI = 1080;   // hidden "Multi-Device" check box
constexpr int IDC_INITWARN_MESSAGE = 1367;
constexpr int IDC_VERSION_AUTOCHECK = 1252;
constexpr int IDC_VERSION_MESSAGE = 1253;

// Path of the control-suite archive on the maker's download site.
constexpr const char16_t* VERSION_DOWNLOAD_PATH = u"/downloads/zv-rq3500/Tessaro_Control.zip";

// The line that names the unit a prompt asks about; empty for no unit.
CString PromptUnitLine(const CString& unit);

// A prompt whose two integers are kept for the opener and never used.
class CPlainPromptDlg : public platform::qt::CDialog {
public:
    int m_nReserved1 = 0;
    int m_nReserved2 = 0;
    // Set by the opener: the unit the question is about ("name (address)"),
    // shown under the question so that the user sees which unit it reaches.
    CString m_strUnit;

    BOOL OnInitDialog() override;

protected:
    CPlainPromptDlg(UINT templateId, QWidget* parent) : CDialog(templateId, parent) {}
};

// "Slear NX470 Video Switcher Configuration.": "Clear" IDOK.
class CDialogIsClearSW : public CPlainPromptDlg {
public:
    explicit CDialogIsClearSW(QWidget* parent = nullptr) : CPlainPromptDlg(IDD_IS_CLEAR_SW, parent) {}
};

// "Reset Device settings to Default.": "Reset" IDOK.
class CDialogIsDefault : public CPlainPromptDlg {
public:
    explicit CDialogIsDefault(QWidget* parent = nullptr) : CPlainPromptDlg(IDD_IS_DEFAULT, parent) {}
};

// "Reset Bezel settings to Default.": "Reset" IDOK.
class CDialogIsDefaultBezel : public CPlainPromptDlg {
public:
    explicit CDialogIsDefaultBezel(QWidget* parent = nullptr) : CPlainPromptDlg(IDD_IS_DEFAULT_BEZEL, parent) {}
};

// "Reboot Device": "Reboot" IDOK.
class CDialogIsMReset : public CPlainPromptDlg {
public:
    explicit CDialogIsMReset(QWidget* parent = nullptr) : CPlainPromptDlg(IDD_IS_MRESET, parent) {}
};

// "Reboot Video Processor": "Reboot" IDOK.
class CDialogIsVReset : public CPlainPromptDlg {
public:
    explicit CDialogIsVReset(QWidget* parent = nullptr) : CPlainPromptDlg(IDD_IS_VRESET, parent) {}
};

// A Yes/No prompt: "No" (1250) also ends with IDOK, so the opener tells the
// two apart by m_nNo. The mode picks the texts.
class CYesNoPromptDlg : public platform::qt::CDialog {
public:
    int m_nNo = 0;    // set by the dialog: 1 after "No"
    int m_nMode = 0;  // set by the opener

    void OnNo();

protected:
    CYesNoPromptDlg(UINT templateId, QWidget* parent);
};

// "IP Matrix System Configuration was not Saved!" (mode 0) or
// "Library was not Saved!" (mode 1): "Yes", "No", "Cancel".
class CDialogIsSave : public CYesNoPromptDlg {
public:
    explicit CDialogIsSave(QWidget* parent = nullptr) : CYesNoPromptDlg(IDD_IS_SAVE, parent) {}
    BOOL OnInitDialog() override;
};

// "Setting Default Depth." (mode 1) or "Customizing Project.": "Yes", "No";
// no Cancel button, Esc gives IDCANCEL.
class CDialogIsCustom : public CYesNoPromptDlg {
public:
    explicit CDialogIsCustom(QWidget* parent = nullptr);
    BOOL OnInitDialog() override;
};

// "Delete System Configuration." for a named switcher: "Delete" IDOK.
class CDialogIsDelete : public platform::qt::CDialog {
public:
    explicit CDialogIsDelete(QWidget* parent = nullptr) : CDialog(IDD_IS_DELETE, parent) {}

    CString m_strSwitcherName = u"Not Selected";
    int m_nReserved1 = 0;
    int m_nReserved2 = 0;

    BOOL OnInitDialog() override;
};

// "Update Firmware Starting.": "Continue" IDOK. Mode 1 warns about the video
// firmware; mode 2 (AV-over-IP units) enables the hidden "Multi-Device" box.
class CDialogIsWRFirmware : public platform::qt::CDialog {
public:
    explicit CDialogIsWRFirmware(QWidget* parent = nullptr);

    int m_nMode = 0;         // set by the opener: 0, 1 video firmware, 2 AV-over-IP unit
    int m_nMultiDevice = 0;  // set by the dialog: the "Multi-Device" box
    CString m_strUnit;       // set by the opener: the unit to be loaded ("name (address)")

    BOOL OnInitDialog() override;
};

// "Version Warning." with a message: "Continue Update Properties" IDOK.
class CDialogInitWarning : public platform::qt::CDialog {
public:
    explicit CDialogInitWarning(QWidget* parent = nullptr) : CDialog(IDD_INIT_WARNING, parent) {}

    CString m_strMessage = u"Message";  // shown in 1367
    CString m_strCaption = u"Version Warning.";

    BOOL OnInitDialog() override;
};

// The two results of the version check, with the "Auto-Check for Updates."
// box, whose state reaches m_nAutoCheck at once: it counts after IDCANCEL too.
class CVersionCheckDlg : public platform::qt::CDialog {
public:
    int m_nAutoCheck = 0;

    BOOL OnInitDialog() override;

protected:
    CVersionCheckDlg(UINT templateId, QWidget* parent);
};

// "Your are running the latest version of ZVMS Pro.": "OK".
class CDialogVersionSame : public CVersionCheckDlg {
public:
    explicit CDialogVersionSame(QWidget* parent = nullptr) : CVersionCheckDlg(IDD_VERSION_SAME, parent) {}
};

// A newer version is available: "Download New Version" opens the archive's
// address and ends with IDOK.
class CDialogVersionLoad : public CVersionCheckDlg {
public:
    explicit CDialogVersionLoad(QWidget* parent = nullptr);

    CString m_strMessage;  // shown in 1253 in place of the template's sentence
    // Scheme and host of the download site, a setting of the opener
    // ("https://host"); only an http or https site is opened.
    CString m_strDownloadSite;
    // Opens an address in the user's browser; true when it could. Replaceable for tests.
    std::function<bool(const CString& url)> m_fnOpenUrl;

    // The archive's address on the site, empty when the site is not an http(s) one.
    static CString DownloadAddress(const CString& site);

    BOOL OnInitDialog() override;
    void OnOK() override;
};
