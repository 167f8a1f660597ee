/*
 * Offers the USB ports and the master controller question and leaves the answers in
 * m_strSelectedPort and m_nMasterController. The selection handlers store a pick as it is made, so
 * OnOK only has to refuse a missing port and settle row 0. m_arrPorts has to be filled before
 * SetSelectedPort, which falls back to its first entry, and before OnInitDialog, which builds the
 * list from it.
 */
#include "dialogs/dialogusbselect.h"

CDialogUSBSelect::CDialogUSBSelect(QWidget* parent) : CDialog(IDD_USB_SELECT, parent)
{
    AddNotifyHandler(IDC_USBSEL_PORTS, CBN_SELCHANGE, [this] { OnSelectPort(); });
    AddNotifyHandler(IDC_USBSEL_MASTER, CBN_SELCHANGE, [this] { OnSelectMaster(); });
    AddNotifyHandler(IDC_USBSEL_AUTOSCAN, BN_CLICKED, [this] { OnAutoScan(); });
}

void CDialogUSBSelect::SetSelectedPort(const CString& text)
{
    if (!text.IsEmpty())
        m_strSelectedPort = text;
    else
        m_strSelectedPort = m_arrPorts.empty() ? CString() : m_arrPorts.front();
}

BOOL CDialogUSBSelect::OnInitDialog()
{
    CDialog::OnInitDialog();
    ItemResetContent(IDC_USBSEL_PORTS);
    ItemAddString(IDC_USBSEL_PORTS, u"  AUTO");
    for (const CString& port : m_arrPorts)
        ItemAddString(IDC_USBSEL_PORTS, port);
    ItemSetCurSel(IDC_USBSEL_PORTS, -1);  // the Qt box selects its first row by itself
    if (!m_strSelectedPort.IsEmpty()) {
        for (int row = 0; row < ItemGetCount(IDC_USBSEL_PORTS); ++row) {
            // The row must begin with the stored text, leading spaces included: "  COM3  " finds
            // its row, "COM3" is found at position 2 and selects nothing.
            if (ItemGetText(IDC_USBSEL_PORTS, row).Find(m_strSelectedPort) == 0) {
                ItemSetCurSel(IDC_USBSEL_PORTS, row);
                break;
            }
        }
    } else {
        ItemSetCurSel(IDC_USBSEL_PORTS, 0);
        m_strSelectedPort = ItemGetText(IDC_USBSEL_PORTS, 0);
    }
    ItemResetContent(IDC_USBSEL_MASTER);
    ItemAddString(IDC_USBSEL_MASTER, u"NO");
    ItemAddString(IDC_USBSEL_MASTER, u"YES");
    // Row numbers double as values: 0 is "NO", 1 is "YES", and OnSelectMaster stores the row
    // directly.
    ItemSetCurSel(IDC_USBSEL_MASTER, m_nMasterController != 0 ? 1 : 0);
    return TRUE;
}

void CDialogUSBSelect::OnSelectPort()
{
    int row = ItemGetCurSel(IDC_USBSEL_PORTS);
    if (row >= 0)
        m_strSelectedPort = ItemGetText(IDC_USBSEL_PORTS, row);
}

void CDialogUSBSelect::OnSelectMaster()
{
    int row = ItemGetCurSel(IDC_USBSEL_MASTER);
    if (row >= 0)
        m_nMasterController = row;
}

void CDialogUSBSelect::OnAutoScan()
{
    m_strSelectedPort = u"Auto";
    EndDialog(IDOK);
}

void CDialogUSBSelect::OnOK()
{
    int row = ItemGetCurSel(IDC_USBSEL_PORTS);
    // Without a selected port the dialog stays open.
    if (row < 0)
        return;
    // Replaces the row's label "  AUTO" with the same word that OnAutoScan stores.
    if (row == 0)
        m_strSelectedPort = u"Auto";
    EndDialog(IDOK);
}
