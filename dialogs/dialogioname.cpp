#include "dialogs/dialogioname.h"

#include "comm/mc_texthelpers.h"
#include "device/csdevice.h"

namespace {

const IODeviceInfo* RowAt(const std::vector<std::unique_ptr<IODeviceInfo>>& rows, int i)
{
    return i >= 0 && i < static_cast<int>(rows.size()) ? rows[static_cast<size_t>(i)].get() : nullptr;
}

}  // namespace

CIONameDlgBase::CIONameDlgBase(UINT templateId, bool threeInputTexts, QWidget* parent)
    : CDialog(templateId, parent), m_bThreeInputTexts(threeInputTexts)
{
    AddNotifyHandler(IDC_IONAME_LIST, CBN_SELCHANGE, [this] { OnSelectEntry(); });
}

bool CIONameDlgBase::FindEntryName(const CSDevice& device, int entry, bool threeInputTexts, CString& name)
{
    const int n = device.NumInputs;
    const int m = device.NumOutputs;
    if (entry < 0)
        return false;
    const int inputEntries = threeInputTexts ? 3 * n : n;
    if (entry < inputEntries) {
        // The 8x8 matrix keeps its analog and PCM input names in the row's IP and MAC texts.
        const IODeviceInfo* row = RowAt(device.Inputs, entry % n);
        if (!row)
            return false;
        int text = entry / n;
        name = text == 0 ? row->Name : text == 1 ? row->IP : row->MAC;
        return true;
    }
    if (entry < inputEntries + m) {
        const IODeviceInfo* row = RowAt(device.Outputs, entry - inputEntries);
        if (!row)
            return false;
        name = row->Name;
        return true;
    }
    return false;
}

BOOL CIONameDlgBase::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetDlgItemText(IDC_IONAME_NAME, m_strName);
    if (m_arrLabels.empty() || !m_pDevice)
        return TRUE;
    ItemResetContent(IDC_IONAME_LIST);
    // A remembered entry that this list does not have starts on the first one.
    if (m_nSelected < 0 || m_nSelected >= static_cast<int>(m_arrLabels.size()))
        m_nSelected = 0;
    for (const CString& label : m_arrLabels)
        ItemAddString(IDC_IONAME_LIST, label);
    ItemSetCurSel(IDC_IONAME_LIST, m_nSelected);
    ShowEntryName();
    return TRUE;
}

void CIONameDlgBase::ShowEntryName()
{
    if (!m_pDevice)
        return;
    if (FindEntryName(*m_pDevice, m_nSelected, m_bThreeInputTexts, m_strName))
        SetDlgItemText(IDC_IONAME_NAME, m_strName);
}

void CIONameDlgBase::OnSelectEntry()
{
    int row = ItemGetCurSel(IDC_IONAME_LIST);
    if (row < 0)
        return;
    m_nSelected = row;
    ShowEntryName();
}

void CIONameDlgBase::ReadName()
{
    m_strName = GetDlgItemText(IDC_IONAME_NAME);
}

void CIONameDlgBase::OnOK()
{
    ReadName();
    if (m_strName.IsEmpty()) {
        AfxMessageBox(u"Please, Enter the Name.", MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // The name goes into the unit's rename command as it stands: a line
    // break would end that command and start another, a bracket start a
    // record of its own, a character no byte carries cut it short.
    if (!IsConsoleSafeText(m_strName)) {
        AfxMessageBox(ConsoleUnsafeTextMessage(u"Name"), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    EndDialog(IDOK);
}

void CIONameDlgBase::CutLongName()
{
    ReadName();
    if (m_strName.GetLength() <= IONAME_MAX_LENGTH)
        return;
    m_strName = m_strName.Left(IONAME_MAX_LENGTH);
    SetDlgItemText(IDC_IONAME_NAME, m_strName);
    AfxMessageBox(u"Warning: The Name was cut off! It can not exceed 16 characters.", MB_OK | MB_ICONEXCLAMATION);
}

CDialogIOName::CDialogIOName(QWidget* parent) : CIONameDlgBase(IDD_IO_NAME, true, parent)
{
    AddNotifyHandler(IDC_IONAME_NAME, EN_CHANGE, [this] { CutLongName(); });
}

// The names sub-dialogs keep 16 characters of a name too: a longer name
// would not survive the next "Update Names".
CDialogIOName2::CDialogIOName2(QWidget* parent) : CIONameDlgBase(IDD_IO_NAME2, false, parent)
{
    AddNotifyHandler(IDC_IONAME_NAME, EN_CHANGE, [this] { CutLongName(); });
}
