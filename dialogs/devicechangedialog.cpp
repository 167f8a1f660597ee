/*
 * Lets the user pick a device and one of four scopes for a change. A device's text and its
 * CSDevice pointer share one index, in the combo box and in m_devices, which is how OnOK gets from
 * the selected row to the device. The pointers are borrowed: nothing here deletes them. OnOK and
 * OnNoChanging both end with IDOK, so the opener must read m_nChanged to tell them apart.
 */
#include "dialogs/devicechangedialog.h"

#include "device/csdevice.h"

const char16_t* const kChangingTypes[4] = {u"Empty Dev. in same Type", u"All Devices in same Type",
                                           u"Empty Dev. in All Types", u"All Devices in All Types"};

CDeviceChangeDialog::CDeviceChangeDialog(QWidget* parent) : CDialog(IDD_DEVICE_CHANGE, parent)
{
    AddNotifyHandler(IDC_NO_CHANGING, BN_CLICKED, [this] { OnNoChanging(); });
}

void CDeviceChangeDialog::SetPreselect(int value)
{
    if (value == 0)
        OnOK();
    else
        m_bPreselect = value;
}

int CDeviceChangeDialog::AddDeviceEntry(const CString& text, CSDevice* device)
{
    int index = ItemAddString(IDC_CHANGE_DEVICE, text);
    if (index >= 0) {
        // Grows the table to reach the new row: index 2 on an empty table gives three slots, the
        // first two null.
        if (static_cast<size_t>(index) >= m_devices.size())
            m_devices.resize(index + 1, nullptr);
        m_devices[index] = device;
    }
    return index;
}

BOOL CDeviceChangeDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    ItemResetContent(IDC_CHANGE_DEVICE);
    m_devices.clear();
    if (m_bPreselect) {
        // As a combo's string search: the first entry that begins with the name, ignoring case.
        int count = ItemGetCount(IDC_CHANGE_DEVICE);
        for (int i = 0; i < count; ++i) {
            if (ItemGetText(IDC_CHANGE_DEVICE, i).Left(m_strDeviceName.GetLength()).CompareNoCase(m_strDeviceName) == 0) {
                ItemSetCurSel(IDC_CHANGE_DEVICE, i);
                break;
            }
        }
    }
    ItemResetContent(IDC_CHANGE_TYPE);
    for (const char16_t* type : kChangingTypes)
        ItemAddString(IDC_CHANGE_TYPE, type);
    ItemSetCurSel(IDC_CHANGE_TYPE, m_nChangingType);
    return TRUE;
}

void CDeviceChangeDialog::OnOK()
{
    // Stored before the device checks, so the chosen scope is kept even when the dialog stays
    // open.
    m_nChangingType = ItemGetCurSel(IDC_CHANGE_TYPE);
    int sel = ItemGetCurSel(IDC_CHANGE_DEVICE);
    if (sel < 0) {
        AfxMessageBox(u"Device should be Selected!", MB_OK);
        return;
    }
    // A row without a table slot counts as a null device and is refused below.
    CSDevice* device = static_cast<size_t>(sel) < m_devices.size() ? m_devices[sel] : nullptr;
    if (!device) {
        AfxMessageBox(u"Bad Device Selected!", MB_OK);
        return;
    }
    m_strDeviceName = device->DeviceName;
    m_nChanged = 1;
    EndDialog(IDOK);
}

void CDeviceChangeDialog::OnNoChanging()
{
    m_nChanged = 0;
    EndDialog(IDOK);
}
