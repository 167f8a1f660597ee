// "Creat New Event" (dialog 1073): one text chosen from a drop-down list.
// The opener adds the texts one by one, may give the window caption and the
// preset choice, and after IDOK finds the choice in m_strSelected with
// m_bChanged set when it differs from the preset. Nothing in this
// configuration opens it.
#pragma once

#include <QRect>

#include <vector>

#include "platform/qt/cdialog.h"

constexpr UINT IDD_SELECT_DIALOG = 1073;
constexpr int IDC_SELECT_LIST = 1001;

class CSelectDialog : public platform::qt::CDialog {
public:
    explicit CSelectDialog(QWidget* parent = nullptr);

    // Appends a text to the list shown on opening.
    void AddText(const CString& text) { m_arrTexts.push_back(text); }

    std::vector<CString> m_arrTexts;
    CString m_strCaption = u"Creat New Event";
    CString m_strDefault;   // the preset choice
    CString m_strSelected;  // the choice, when it differs from the preset
    BOOL m_bChanged = FALSE;

    // Made as a hidden modeless child of `parent`, placed at `rect` (pixels).
    BOOL CreateHidden(const QRect& rect, QWidget* parent);

    BOOL OnInitDialog() override;
    void OnOK() override;
};
