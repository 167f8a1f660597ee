// "Enter IP Address and Port" (dialog 1711): before a single connection by IP
// the user enters the unit's address and TCP port.
#pragma once

#include "platform/qt/cdialog.h"

class QWidget;

constexpr UINT IDD_ENTER_IP = 1711;
constexpr int IDC_ENTERIP_ADDRESS = 2907;
constexpr int IDC_ENTERIP_PORT = 2911;

class CDialogEnterIP : public platform::qt::CDialog {
public:
    explicit CDialogEnterIP(QWidget* parent = nullptr);

    CString m_strAddress = u"192.168.1.51";  // after IDOK: "%03d.%03d.%03d.%03d"
    int m_nPort = 23;                        // after IDOK: 1..65534
    QWidget* m_pOwner = nullptr;             // set by the frame, not used here

    BOOL OnInitDialog() override;
    void OnOK() override;

    // The check of OnOK: an address of at most 15 characters that is four
    // numbers 0..255 other than 0.0.0.0, and a port 1..65534.
    static bool IsValidEntry(const CString& address, int port);

private:
    // Dialog data exchange: the members from the controls.
    void ReadControls();
    bool m_bFilling = false;
};
