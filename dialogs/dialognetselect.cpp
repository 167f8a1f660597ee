/*
 * Lets the user choose a network to scan and, behind a check box, one additional network.
 * OnInitDialog brings the listed networks and the preset to the three-digit form and selects the
 * matching row. Picking a row updates m_strSelectedNetwork at once, while the additional address
 * is read from its edit only in OnOK, which ends with IDOK once the entries pass its checks.
 */
#include "dialogs/dialognetselect.h"

#include "common/addresshelpers.h"

namespace {

// An address other than 0.0.0.0, as a preset must be to name a network.
bool NamesNetwork(const CString& text)
{
    CString t(text);
    t.Trim();
    return IsIpAddressText(t) && !IsSameIp(t, u"0.0.0.0");
}

}  // namespace

CDialogNetSelect::CDialogNetSelect(QWidget* parent) : CDialog(IDD_NET_SELECT, parent)
{
    AddNotifyHandler(IDC_NETSEL_LIST, CBN_SELCHANGE, [this] { OnSelectNetwork(); });
    AddNotifyHandler(IDC_NETSEL_ADDITIONAL, BN_CLICKED, [this] { OnAdditionalClicked(); });
}

// A text that names no network falls back to the first of m_arrNetworks, so fill that list first.
// With an empty list the selection becomes empty, which OnOK refuses.
void CDialogNetSelect::SetSelectedNetwork(const CString& text)
{
    if (NamesNetwork(text))
        m_strSelectedNetwork = text;
    else
        m_strSelectedNetwork = m_arrNetworks.empty() ? CString() : m_arrNetworks.front();
}

BOOL CDialogNetSelect::OnInitDialog()
{
    CDialog::OnInitDialog();
    ItemResetContent(IDC_NETSEL_LIST);
    if (!NamesNetwork(m_strSelectedNetwork))
        SetSelectedNetwork(m_strSelectedNetwork);
    if (!m_strSelectedNetwork.IsEmpty())
        m_strSelectedNetwork = FormatIp3Digit(m_strSelectedNetwork);
    for (const CString& network : m_arrNetworks)
        ItemAddString(IDC_NETSEL_LIST, FormatIp3Digit(network));
    ItemSetCurSel(IDC_NETSEL_LIST, -1);  // the Qt box selects its first row by itself
    if (!m_strSelectedNetwork.IsEmpty()) {
        for (int row = 0; row < ItemGetCount(IDC_NETSEL_LIST); ++row) {
            if (ItemGetText(IDC_NETSEL_LIST, row).Find(m_strSelectedNetwork) == 0) {
                ItemSetCurSel(IDC_NETSEL_LIST, row);
                break;
            }
        }
    }
    m_nAdditional = m_strAdditionalNetwork.IsEmpty() ? 0 : 1;
    CheckDlgButton(IDC_NETSEL_ADDITIONAL, m_nAdditional ? BST_CHECKED : BST_UNCHECKED);
    EnableDlgItem(IDC_NETSEL_ADDITIONAL_IP, m_nAdditional == 1);
    SetDlgItemText(IDC_NETSEL_ADDITIONAL_IP, m_strAdditionalNetwork);
    return TRUE;
}

void CDialogNetSelect::OnSelectNetwork()
{
    int row = ItemGetCurSel(IDC_NETSEL_LIST);
    // With no row selected the earlier choice is kept.
    if (row >= 0)
        m_strSelectedNetwork = ItemGetText(IDC_NETSEL_LIST, row);
}

void CDialogNetSelect::OnAdditionalClicked()
{
    m_nAdditional = IsDlgButtonChecked(IDC_NETSEL_ADDITIONAL) == BST_CHECKED ? 1 : 0;
    EnableDlgItem(IDC_NETSEL_ADDITIONAL_IP, m_nAdditional == 1);
}

void CDialogNetSelect::OnOK()
{
    if (m_strSelectedNetwork.IsEmpty() || IsSameIp(m_strSelectedNetwork, u"0.0.0.0")) {
        // No adapter to scan from.
        MessageBox(u"Network was not detected: Please, connect to the Network.", u"Scan Network Failed.",
                   MB_OK | MB_ICONERROR);
        return;
    }
    m_nAdditional = IsDlgButtonChecked(IDC_NETSEL_ADDITIONAL) == BST_CHECKED ? 1 : 0;
    if (m_nAdditional == 1) {
        CString typed = GetDlgItemText(IDC_NETSEL_ADDITIONAL_IP);
        typed.Trim();
        m_strAdditionalNetwork = FormatIp3Digit(typed);
        // Only four numbers 0..255 name a network; anything else would be probed as nonsense.
        if (m_strAdditionalNetwork == u"000.000.000.000" || !IsIpAddressText(typed)) {
            AfxMessageBox(u"Please, Enter the Additional Network IP Address.", MB_OK);
            return;
        }
        EndDialog(IDOK);
        return;
    }
    // An unticked box drops whatever address was there, so an empty member means no additional
    // network, just as OnInitDialog reads it.
    m_strAdditionalNetwork.Empty();
    EndDialog(IDOK);
}
