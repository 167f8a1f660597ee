// "NX5700/NX470/NX370 Switcher Configuration Tool" (dialog 1725), the tool
// that plans a new AV-over-IP switcher and applies the plan unit by unit.
// For now it holds only what the frame's commands 247, 248 and 249 hand it
// and take back (the frame, the last configuration file, the procedure
// mode); its planning, procedure and template are still to come, so its
// modal run does not open.
#pragma once

#include "platform/qt/cdialog.h"

class CMainFrame;

constexpr UINT IDD_CONFIG_WIZARD = 1725;

class CDialogConfigWizard : public platform::qt::CDialog {
public:
    explicit CDialogConfigWizard(QWidget* parent = nullptr);

    CMainFrame* m_pFrame = nullptr;
    CString m_strExistingFile;   // "Work with Existing File:" (the frame's last configuration file)
    int m_nProcedureMode = 0;    // 0 sequential ("Build via USB"), 1 one-to-one ("Build and Verify")
};
