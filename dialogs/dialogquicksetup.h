// "Set Device's essential properties" (dialog 1706): name, system ID, main and
// video IP address of one AV-over-IP unit. The frame presets the members from
// the unit's reported values and, after IDOK, writes them as the unit's new
// settings. Entries are checked in OnOK; a value another unit already uses is
// a warning the user may accept.
#pragma once

#include "platform/qt/cdialog.h"

class CScanContext;
class CSDevice;

constexpr UINT IDD_QUICK_SETUP = 1706;
constexpr int IDC_QSETUP_NAME = 1685;
constexpr int IDC_QSETUP_SYSTEM_ID = 1688;
constexpr int IDC_QSETUP_MAIN_IP = 2907;
constexpr int IDC_QSETUP_VIDEO_IP = 2908;

class CDialogQuickSetup : public platform::qt::CDialog {
public:
    explicit CDialogQuickSetup(QWidget* parent = nullptr);

    CString m_strMainAddress;               // after IDOK: "%03d.%03d.%03d.%03d"
    CString m_strVideoAddress;              // after IDOK: "%03d.%03d.%03d.%03d"
    int m_nSystemID = 1;                    // 0..1023
    CString m_strName;
    const CScanContext* m_pScan = nullptr;  // the scan's units; no duplicate check without them
    CSDevice* m_pDevice = nullptr;          // the unit being set up (not owned)

    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    void ReadControls();
    void FillControls();
    void OnSystemIdChanged();
    // The duplicate warning; false when the user answered Cancel.
    bool AcceptDuplicate(const CSDevice* other, const CString& opening, const CString& value, const CString& closing);

    bool m_bFilling = false;
};
