// The countdown windows (dialog 1682, no title bar): shown modally by the
// frame while a unit reboots or takes new addresses or IDs, counted down by the
// frame's countdown tick and closed by it at 0. The user cannot close them:
// Esc and Enter are swallowed.
//
//   CDialogWait dlg;
//   dlg.m_nSeconds = 40;
//   dlg.m_nKind = 3;
//   m_pWaitDialog = &dlg;        // as CWaitWindow*: the tick calls UpdateCountdown, then OnOK at 0
//   dlg.DoModal();
//   m_pWaitDialog = nullptr;
#pragma once

#include "platform/qt/cdialog.h"
#include "scan/waitwindows.h"

constexpr UINT IDD_WAIT = 1682;
constexpr int IDC_WAIT_TEXT = 1683;

// What both countdown windows share: the swallowed keys and the end by OnOK.
class CWaitWindowDlg : public platform::qt::CDialog, public CWaitWindow {
public:
    bool PreTranslateKeyDown(UINT vkey) override;
    // Ends the dialog with IDOK (the frame's tick at 0).
    void OnOK() override;

protected:
    explicit CWaitWindowDlg(QWidget* parent);
};

class CDialogWait : public CWaitWindowDlg {
public:
    explicit CDialogWait(QWidget* parent = nullptr);

    int m_nSeconds = 10;  // the starting value; also picks between the two reboot texts
    int m_nKind = 0;      // 2 system ID, 3 video IP, 4 main IP, 5 final reboot, other: reboot

    // The text of `kind` filled with `remaining`; for the reboot kinds the
    // starting `seconds` choose the text, not the remaining value.
    static CString CountdownText(int kind, int seconds, int remaining);

    BOOL OnInitDialog() override;
    // Shows the remaining seconds in 1683.
    void UpdateCountdown(int remaining) override;
};

class CDialogPopUpWait : public CWaitWindowDlg {
public:
    explicit CDialogPopUpWait(QWidget* parent = nullptr);

    BOOL OnInitDialog() override;
    // Shows `text` in 1683.
    void SetText(const CString& text);
    // The warning is fixed: the count does not show.
    void UpdateCountdown(int) override {}
};
