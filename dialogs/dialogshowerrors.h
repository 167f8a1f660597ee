// "System Duplication Errors" (dialog 1707): a block of error text, in
// practice the duplicate report of the AV-over-IP check, with "Save to File".
#pragma once

#include <string>

#include "platform/qt/cdialog.h"

constexpr UINT IDD_SHOW_ERRORS = 1707;
constexpr int IDC_ERRORS_TEXT = 2909;
constexpr int IDC_ERRORS_SAVE = 2910;

class CDialogShowErrors : public platform::qt::CDialog {
public:
    explicit CDialogShowErrors(QWidget* parent = nullptr);

    CString m_strErrors;  // shown in 2909
    int m_nReserved1 = 0;
    int m_nReserved2 = 0;

    BOOL OnInitDialog() override;
    // "Save to File": asks for a file and writes the text into it; the dialog stays open.
    void OnSaveToFile();

    // The bytes of the saved file: the text in its narrow form, line ends as
    // they are, no byte-order mark.
    static std::string ErrorFileBytes(const CString& text);
    // Writes the text to `path`; false, after telling the user, when it cannot.
    static bool WriteErrorFile(const CString& path, const CString& text);
};
