/*
 * Asks for an IP address and a TCP port and ends with IDOK only when both pass IsValidEntry. Each
 * change in either edit copies both controls into m_strAddress and m_nPort, and OnOK reads them
 * once more before the check. A refused entry leaves the dialog open with the typed text still in
 * place.
 */
#include "dialogs/dialogenterip.h"

#include "common/addresshelpers.h"

CDialogEnterIP::CDialogEnterIP(QWidget* parent) : CDialog(IDD_ENTER_IP, parent)
{
    AddNotifyHandler(IDC_ENTERIP_ADDRESS, EN_CHANGE, [this] { ReadControls(); });
    AddNotifyHandler(IDC_ENTERIP_PORT, EN_CHANGE, [this] { ReadControls(); });
}

BOOL CDialogEnterIP::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_bFilling = true;  // the edits' change notifications must not read half-filled controls
    SetDlgItemText(IDC_ENTERIP_ADDRESS, m_strAddress);
    SetDlgItemInt(IDC_ENTERIP_PORT, static_cast<UINT>(m_nPort));
    m_bFilling = false;
    return TRUE;
}

void CDialogEnterIP::ReadControls()
{
    if (m_bFilling)
        return;
    m_strAddress = GetDlgItemText(IDC_ENTERIP_ADDRESS);
    BOOL ok = FALSE;
    int port = static_cast<int>(GetDlgItemInt(IDC_ENTERIP_PORT, &ok));
    m_nPort = ok ? port : 0;  // empty or too long: refused by OnOK
}

bool CDialogEnterIP::IsValidEntry(const CString& address, int port)
{
    if (address.GetLength() < 1 || address.GetLength() > 15)
        return false;
    CString text(address);
    text.Trim();
    if (!IsIpAddressText(text))
        return false;
    if (IsSameIp(FormatIpPlain(text), u"0.0.0.0"))
        return false;
    // Port 65534 is the highest accepted; 0, which ReadControls stores for an unreadable port, is
    // refused here.
    return port >= 1 && port < 65535;
}

void CDialogEnterIP::OnOK()
{
    ReadControls();
    if (!IsValidEntry(m_strAddress, m_nPort)) {
        MessageBox(u"Please Enter correct IP Address and IP Port Number.", u"Wrong Setting.", MB_OK | MB_ICONERROR);
        return;
    }
    CString text(m_strAddress);
    text.Trim();
    m_strAddress = FormatIp3Digit(text);
    EndDialog(IDOK);
}
