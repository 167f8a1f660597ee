// "Remove Device from the Switcher.": the configuration editor asks before a
// unit leaves its plan. The caller sets the unit's description, shown after
// "Remove Device: "; "Remove" ends with IDOK.
#pragma once

#include "platform/qt/cdialog.h"

constexpr UINT IDD_IS_DEV_REMOVE = 1748;

class CDialogIsDevRemove : public platform::qt::CDialog {
public:
    explicit CDialogIsDevRemove(QWidget* parent = nullptr) : CDialog(IDD_IS_DEV_REMOVE, parent) {}

    CString m_strDevice;

    BOOL OnInitDialog() override;
};
