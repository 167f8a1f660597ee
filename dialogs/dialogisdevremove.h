// "Remove Device from the Switcher.": the configuration editor asks before a
// unit leaves its plan. The caller sets the unit's description, shown as
// "Remove Device: <text>."; "Remove" ends with IDOK.
#pragma once

#include "dialogs/confirmprompts.h"

constexpr UINT IDD_IS_DEV_REMOVE = 1748;

class CDialogIsDevRemove : public CPlainPromptDlg {
public:
    explicit CDialogIsDevRemove(QWidget* parent = nullptr) : CPlainPromptDlg(IDD_IS_DEV_REMOVE, parent) {}

    CString m_strDevice = u"Not Selected";

    BOOL OnInitDialog() override;
};
