/*
 * Lets the user choose a load target, starts the load through m_pOwner and shows how it goes.
 * m_strAddress, m_nPort and m_nUsb hold the target: ReadControls takes over typed values,
 * FillControls writes the members back. m_rowUnits runs parallel to the rows of the unit list, so
 * a row number leads to its unit. OnStartLoad sets m_bLoading and OnLoadingFinished clears it,
 * called by WM_STEP_DONE or directly when nothing was started; in between OnCancel does nothing.
 */
#include "dialogs/dialogswitcherloading.h"

#include <algorithm>

#include "common/addresshelpers.h"
#include "device/csdevice.h"
#include "dialogs/dataexchange.h"

CDialogSwitcherLoading::CDialogSwitcherLoading(QWidget* parent) : CDialog(IDD_SWITCHER_LOADING, parent)
{
    AddNotifyHandler(IDC_SWLOAD_UNITS, CBN_SELCHANGE, [this] { OnUnitSelected(); });
    AddNotifyHandler(IDC_SWLOAD_ADDRESS, EN_CHANGE, [this] { OnAddressChanged(); });
    AddNotifyHandler(IDC_SWLOAD_USB, BN_CLICKED, [this] { OnUsbClicked(); });
    AddNotifyHandler(IDC_SWLOAD_START, BN_CLICKED, [this] { OnStartLoad(); });
    // Only raises a flag: the dialog stays in its loading state until OnLoadingFinished runs.
    AddNotifyHandler(IDC_PROGRESS_TERMINATE, BN_CLICKED, [this] { m_nTerminate = 1; });
    AddNotifyHandler(IDC_SWLOAD_CANCEL, BN_CLICKED, [this] { OnCancel(); });
    AddNotifyHandler(IDC_PROGRESS_OK, BN_CLICKED, [this] { OnOK(); });
    AddNotifyHandler(IDC_PROGRESS_SAVESTATUS, BN_CLICKED, [this] {
        if (m_pOwner)
            m_pOwner->SaveLogToFile();
    });
    AddMessageHandler(platform::WM_STEP_DONE, [this](WPARAM w, LPARAM l) { OnLoadingFinished(w, l); });
}

bool CDialogSwitcherLoading::AddUnitRow(const CString& text, CSDevice* unit)
{
    // The unit is stored only once the control has taken the row; otherwise later rows would point
    // at the wrong units.
    if (ItemAddString(IDC_SWLOAD_UNITS, text) < 0)
        return false;
    m_rowUnits.push_back(unit);
    return true;
}

CSDevice* CDialogSwitcherLoading::RowUnit(int row) const
{
    return row >= 0 && row < static_cast<int>(m_rowUnits.size()) ? m_rowUnits[row] : nullptr;
}

void CDialogSwitcherLoading::ReadControls()
{
    m_strAddress = GetDlgItemText(IDC_SWLOAD_ADDRESS);
    DdxReadInt(*this, IDC_SWLOAD_PORT, m_nPort);
}

void CDialogSwitcherLoading::FillControls()
{
    // The old value is put back instead of false, because OnInitDialog can get here through
    // OnUnitSelected while its own filling is still going on.
    const bool filling = m_bFilling;
    m_bFilling = true;  // our own writes are no typing
    DdxWriteText(*this, IDC_SWLOAD_ADDRESS, m_strAddress);
    DdxWriteInt(*this, IDC_SWLOAD_PORT, m_nPort);
    DdxWriteText(*this, IDC_PROGRESS_STATUS0, m_strStatus);
    m_bFilling = filling;
}

void CDialogSwitcherLoading::TakeReportedTarget(const CSDevice& unit)
{
    m_strAddress = FormatIp3Digit(unit.MainIPAddress);
    m_strTargetName = unit.DeviceName;
    m_strTargetMac = unit.MainMAC;
    m_nPort = UnitLoadPort(unit);
}

BOOL CDialogSwitcherLoading::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Held until the end of this method, so that address changes made here do not run the search
    // in OnAddressChanged.
    m_bFilling = true;
    m_bLoading = false;
    for (int id : {IDC_PICTURE_SUCCESS, IDC_PICTURE_FAILURE, IDC_PICTURE_BUSY})
        LoadResultPicture(*this, id);
    ShowDlgItem(IDC_PICTURE_SUCCESS, FALSE);
    ShowDlgItem(IDC_PICTURE_FAILURE, FALSE);
    ShowDlgItem(IDC_PICTURE_BUSY, TRUE);

    EnableDlgItem(IDC_SWLOAD_START, TRUE);
    EnableDlgItem(IDC_SWLOAD_CANCEL, TRUE);
    EnableDlgItem(IDC_PROGRESS_OK, FALSE);
    EnableDlgItem(IDC_PROGRESS_TERMINATE, FALSE);
    ShowDlgItem(IDC_PROGRESS_SAVESTATUS, FALSE);

    ItemSetRange(IDC_PROGRESS_BAR, 0, 100);
    ItemSetPos(IDC_PROGRESS_BAR, std::clamp(m_nProgress, 0, 100));
    SetDlgItemText(IDC_PROGRESS_STATUS0, m_strStatus);
    SetDlgItemText(IDC_PROGRESS_DEVICEIP, m_strDeviceIp);

    const bool usb = m_nUsb != 0;
    if (usb)
        m_strAddress.Empty();
    // The box can be used only when the dialog was opened for USB; OnUsbClicked never disables it,
    // so the user can switch back and forth.
    EnableDlgItem(IDC_SWLOAD_USB, usb);
    CheckDlgButton(IDC_SWLOAD_USB, usb ? BST_CHECKED : BST_UNCHECKED);
    EnableDlgItem(IDC_SWLOAD_ADDRESS, !usb);
    EnableDlgItem(IDC_SWLOAD_PORT, !usb);

    ItemResetContent(IDC_SWLOAD_UNITS);
    m_rowUnits.clear();
    // The list has two sources. With m_arrUnits filled, row 0 is "All Devices" with a null unit
    // and the units that pass IsSystemLoadUnit follow; otherwise the owner supplies the rows and
    // there is no such first row.
    if (!m_arrUnits.empty()) {
        AddUnitRow(u"All Devices", nullptr);
        for (CSDevice* unit : m_arrUnits)
            if (unit && IsSystemLoadUnit(*unit))
                AddUnitRow(SystemUnitRowText(*unit), unit);
        ItemSetCurSel(IDC_SWLOAD_UNITS, 0);
    } else if (m_pOwner) {
        m_nRowCount = m_pOwner->FillSwitcherLoadingList(*this);
        ItemSetCurSel(IDC_SWLOAD_UNITS, -1);  // a filled list starts without a selection
        if (m_nRowCount > 0) {
            if (m_strAddress.GetLength() < 7) {
                ItemSetCurSel(IDC_SWLOAD_UNITS, 0);
                CSDevice* unit = RowUnit(0);
                if (unit && !usb) {
                    m_strAddress = FormatIp3Digit(unit->MainIPAddress);
                    m_nPort = UnitLoadPort(*unit);
                }
            } else {
                int match = -1;
                for (int row = 0; row < static_cast<int>(m_rowUnits.size()) && match < 0; ++row)
                    if (CSDevice* unit = RowUnit(row); unit && IsSameIp(unit->MainIPAddress, m_strAddress))
                        match = row;
                if (match >= 0) {
                    ItemSetCurSel(IDC_SWLOAD_UNITS, match);
                    // RowUnit cannot be null here: match is set only for a row that has a unit.
                    m_nPort = UnitLoadPort(*RowUnit(match));
                } else if (ItemGetCount(IDC_SWLOAD_UNITS) == 1) {
                    ItemSetCurSel(IDC_SWLOAD_UNITS, 0);
                    OnUnitSelected();
                }
            }
        }
    }
    // An empty list says why, and where the system goes instead.
    if (ItemGetCount(IDC_SWLOAD_UNITS) == 0 && m_strStatus.IsEmpty())
        m_strStatus = NO_MASTER_CONTROLLER_TEXT;
    // The status, address and port may have changed since the controls were first written.
    FillControls();
    m_bFilling = false;
    return TRUE;
}

void CDialogSwitcherLoading::OnUnitSelected()
{
    const int row = ItemGetCurSel(IDC_SWLOAD_UNITS);
    if (row < 0)
        return;
    // In a list filled by the owner only the rows it counted are valid: with m_nRowCount 3, rows 0
    // to 2.
    if (m_arrUnits.empty() && row >= m_nRowCount)
        return;
    if (CSDevice* unit = RowUnit(row)) {
        TakeReportedTarget(*unit);
        FillControls();
    } else if (!m_arrUnits.empty()) {
        // Only the name changes for "All Devices"; OnStartLoad empties the address when the load
        // begins.
        m_strTargetName = u"All Devices";
    }
}

void CDialogSwitcherLoading::OnAddressChanged()
{
    // FillControls writes the address box too, and that write must not be taken for typing and
    // start another search.
    if (m_bFilling)
        return;
    ReadControls();
    for (int row = 0; row < static_cast<int>(m_rowUnits.size()); ++row) {
        CSDevice* unit = RowUnit(row);
        if (unit && IsSameIp(unit->NewMainIPAddress, m_strAddress)) {
            ItemSetCurSel(IDC_SWLOAD_UNITS, row);
            m_nPort = UnitLoadPort(*unit);
            FillControls();
            return;
        }
    }
    // No unit has the typed address. With the selection at -1, OnStartLoad leaves the address as
    // it was typed.
    ItemSetCurSel(IDC_SWLOAD_UNITS, -1);
}

void CDialogSwitcherLoading::OnUsbClicked()
{
    ReadControls();  // a port typed before the click is kept
    // Null when the list is empty or starts with "All Devices"; the port, and when switching back
    // to an address also the address, then stay as ReadControls found them.
    CSDevice* first = RowUnit(0);
    if (IsDlgButtonChecked(IDC_SWLOAD_USB) == BST_CHECKED) {
        EnableDlgItem(IDC_SWLOAD_ADDRESS, FALSE);
        EnableDlgItem(IDC_SWLOAD_PORT, FALSE);
        m_nUsb = 1;
        m_strAddress.Empty();
        if (first)
            m_nPort = UnitLoadPort(*first);
    } else {
        EnableDlgItem(IDC_SWLOAD_ADDRESS, TRUE);
        EnableDlgItem(IDC_SWLOAD_PORT, TRUE);
        m_nUsb = 0;
        if (first) {
            m_strAddress = FormatIp3Digit(first->NewMainIPAddress);
            m_nPort = UnitLoadPort(*first);
        }
    }
    FillControls();
}

namespace {

constexpr const char16_t* NOTHING_TO_LOAD_TEXT =
    u"Nothing was loaded: no unit to load. Enter the IP Address of a unit, or choose a unit in the list.";
constexpr const char16_t* NOTHING_TO_LOAD_USB_TEXT =
    u"Nothing was loaded: no unit is connected by USB. Connect the unit by USB, or enter its IP Address.";

}  // namespace

void CDialogSwitcherLoading::OnStartLoad()
{
    const bool toEnd = IsDlgButtonChecked(IDC_SWLOAD_TO_END) == BST_CHECKED;
    // A stop request left from an earlier run would otherwise still be set for this one.
    m_nTerminate = 0;
    if (!m_pOwner)
        return;
    // The port box has no change handler of its own, so a port typed last reaches m_nPort here.
    ReadControls();

    ShowDlgItem(IDC_PICTURE_SUCCESS, FALSE);
    ShowDlgItem(IDC_PICTURE_FAILURE, FALSE);
    ShowDlgItem(IDC_PICTURE_BUSY, TRUE);
    m_strStatus.Empty();
    SetDlgItemText(IDC_PROGRESS_STATUS0, m_strStatus);
    EnableDlgItem(IDC_SWLOAD_START, FALSE);
    EnableDlgItem(IDC_SWLOAD_CANCEL, FALSE);
    EnableDlgItem(IDC_PROGRESS_TERMINATE, TRUE);

    m_nNextUnit = 0;
    if (!m_arrUnits.empty()) {
        const int row = ItemGetCurSel(IDC_SWLOAD_UNITS);
        if (row == 0) {
            m_strAddress.Empty();  // every unit, from the first
        } else if (row >= 1 && toEnd && row <= static_cast<int>(m_arrUnits.size())) {
            // From the chosen unit to the end. Rows skip units that are no
            // AV-over-IP units, so the row's own unit gives the index.
            auto it = std::find(m_arrUnits.begin(), m_arrUnits.end(), RowUnit(row));
            // With units A, X, B, where X gets no row, B is row 2 but index 2 in m_arrUnits; row -
            // 1 would give 1 and start at X. That value serves only when the row's unit is not
            // found.
            m_nNextUnit = it != m_arrUnits.end() ? static_cast<int>(it - m_arrUnits.begin()) : row - 1;
            m_strAddress.Empty();
        }
    }
    // Set before the call: if the end is reported during it, setting the flag afterwards would
    // leave OnCancel blocked.
    m_bLoading = true;
    if (!m_pOwner->ShowLoadingDeviceIp()) {
        // Nothing was started, so no WM_STEP_DONE will come: end as a failed
        // load that says why, and the dialog can be left again.
        m_nResult = 0;
        const CString why = m_nUsb != 0 ? CString(NOTHING_TO_LOAD_USB_TEXT) : CString(NOTHING_TO_LOAD_TEXT);
        SetStatusText(why);
        m_pOwner->LogLoadingStatus(why);
        OnLoadingFinished();
        // OnLoadingFinished enables "Start Load" and OK again but not this button.
        EnableDlgItem(IDC_SWLOAD_CANCEL, TRUE);
    }
}

// m_nResult must be set before this runs: above 0 shows the success picture, 0 or less the failure
// picture. The message parameters are not used.
LRESULT CDialogSwitcherLoading::OnLoadingFinished(WPARAM, LPARAM)
{
    m_bLoading = false;
    ShowDlgItem(IDC_PICTURE_SUCCESS, m_nResult > 0);
    ShowDlgItem(IDC_PICTURE_FAILURE, m_nResult <= 0);
    ShowDlgItem(IDC_PICTURE_BUSY, FALSE);
    EnableDlgItem(IDC_SWLOAD_START, TRUE);
    EnableDlgItem(IDC_PROGRESS_OK, TRUE);
    EnableDlgItem(IDC_PROGRESS_TERMINATE, FALSE);
    return 0;
}

void CDialogSwitcherLoading::OnCancel()
{
    // While loading the frame's download reports into this dialog: it may not close under it.
    if (m_bLoading)
        return;
    EndDialog(IDCANCEL);
}

void CDialogSwitcherLoading::SetProgress(int percent)
{
    m_nProgress = percent;
    // Only the bar is limited: for 130 it shows 100 while m_nProgress keeps 130.
    ItemSetPos(IDC_PROGRESS_BAR, std::clamp(percent, 0, 100));
}

void CDialogSwitcherLoading::SetStatusText(const CString& text)
{
    m_strStatus = text;
    SetDlgItemText(IDC_PROGRESS_STATUS0, m_strStatus);
}

void CDialogSwitcherLoading::SetDeviceIp(const CString& text)
{
    m_strDeviceIp = text;
    // The member keeps the bare text and the prefix is added for display only; an empty text
    // clears the line.
    SetDlgItemText(IDC_PROGRESS_DEVICEIP, text.IsEmpty() ? CString() : u"Device IP Address : " + text);
}

int CDialogSwitcherLoading::VisiblePicture() const
{
    for (int id : {IDC_PICTURE_SUCCESS, IDC_PICTURE_FAILURE, IDC_PICTURE_BUSY})
        if (IsItemVisible(id))
            return id;
    return 0;
}
