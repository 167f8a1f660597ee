/*
 * Each constructor gives its base an ordered list of hosting panels and then ties control events
 * to role methods with Forward, so most of the work here is wiring. The serial-port dialog also
 * translates: ShowSettings turns a port's stored values into list selections, and ChoiceOf turns a
 * list position back into a device member and value. Both depend on the item order that FillLists
 * creates, so FillLists has to run before a selection can show. Create precedes all of these,
 * because the controls they address come with the window.
 */
#include "ui/settingstaskpaneldlgs.h"

#include <QComboBox>
#include <QWidget>

#include <algorithm>

#include "ui/coloredit.h"

namespace {

using O = TaskPanelOwner;

// The update bars: the panels in dispatch order.
std::vector<TaskPanelOwner> UpdateOwners()
{
    // The order matters, since an event goes to the first panel here that takes it.
    return {O::RQ3000,  O::LT650,   O::LT650J,       O::NX2800RX, O::NX2800TX,     O::NX470TX,         O::NX470RX,
            O::NX370TX, O::NX370RX, O::ORB8x8,       O::Vex8x8D,  O::FZ8x8G,       O::FZ8x8G_2,        O::PY2_8G,
            O::Presentation, O::PresentationUSB, O::JB8, O::JB8_2, O::ZVCam, O::QDR4x4};
}

}  // namespace

// ---- update bars -----------------------------------------------------------------

CUpdateTaskPanelDlg::CUpdateTaskPanelDlg(QWidget* parent) : COwnedTaskPanelDlg(UpdateOwners(), parent)
{
    Forward(IDC_READ, BN_CLICKED, &CUpdateBarOwner::ReadSettings);
    Forward(IDC_UPDATE, BN_CLICKED, &CUpdateBarOwner::UpdateSettings);
    // Reboot and set time have roles of their own, apart from the read and update role, and both
    // are wired whichever button is showing.
    Forward(IDC_REBOOT, BN_CLICKED, &CRebootOwner::OnReboot);
    Forward(IDC_SET_TIME, BN_CLICKED, &CSetTimeOwner::OnSetTime);
}

void CUpdateTaskPanelDlg::ShowSetTime(BOOL setTime)
{
    ShowDlgItem(IDC_SET_TIME, setTime);
    ShowDlgItem(IDC_REBOOT, !setTime);
}

CUpdate2TaskPanelDlg::CUpdate2TaskPanelDlg(QWidget* parent) : CUpdateTaskPanelDlg(parent)
{
    // Adds to the four events the base constructor has already wired, with the same panel order.
    Forward(IDC_FACTORY_DEFAULT, BN_CLICKED, &CFactoryDefaultOwner::OnUpdate2);
}

// ---- firmware file bar -----------------------------------------------------------

CFileTaskPanelDlg::CFileTaskPanelDlg(QWidget* parent)
    : COwnedTaskPanelDlg({O::RQ3000, O::LT650, O::LT650J, O::NX2800RX, O::NX2800TX, O::NX470TX, O::NX470RX,
                          O::NX370TX, O::NX370RX, O::ORB8x8, O::Vex8x8D, O::JB8, O::JB8_2},
                         parent)
{
    Forward(IDC_UPDATE_FIRMWARE, BN_CLICKED, &CFirmwareFileOwner::OnUpdateFirmware);
    Forward(IDC_BROWSE, BN_CLICKED, &CFirmwareFileOwner::OnBrowseFirmware);
    Forward(IDC_WEB, BN_CLICKED, &CFirmwareFileOwner::OnWebFirmware);
}

void CFileTaskPanelDlg::ShowWeb(BOOL show)
{
    ShowDlgItem(IDC_WEB, show);
}

void CFileTaskPanelDlg::EnableButtons(BOOL enable)
{
    for (int id : {IDC_UPDATE_FIRMWARE, IDC_WEB, IDC_BROWSE})
        EnableDlgItem(id, enable);
}

// ---- serial port settings --------------------------------------------------------

CRS232TaskPanelDlg::CRS232TaskPanelDlg(QWidget* parent)
    : COwnedTaskPanelDlg({O::LT650, O::JB8_2, O::NX470TX, O::NX470RX, O::NX370TX, O::NX370RX}, parent)
{
    Forward(IDC_BAUDRATE, CBN_SELENDOK, &CSerialSettingsOwner::OnBaudrateSelected);
    Forward(IDC_DATA_LENGTH, CBN_SELENDOK, &CSerialSettingsOwner::OnDataLengthSelected);
    Forward(IDC_PARITY, CBN_SELENDOK, &CSerialSettingsOwner::OnParitySelected);
    Forward(IDC_STOP_BITS, CBN_SELENDOK, &CSerialSettingsOwner::OnStopBitsSelected);
}

BOOL CRS232TaskPanelDlg::Create(UINT nIDTemplate, QWidget* pParentWnd)
{
    // The lists exist only once the base has created the window, so a failure leaves before they
    // are touched.
    if (!COwnedTaskPanelDlg::Create(nIDTemplate, pParentWnd))
        return FALSE;
    // The lists stand 13 dialog units apart: a closed list may not be taller, or it covers the next.
    const int rowHeight = platform::DluToPixelsY(13) - 1;
    for (int id : {IDC_BAUDRATE, IDC_DATA_LENGTH, IDC_PARITY, IDC_STOP_BITS})
        if (QWidget* combo = GetDlgItem(id))
            combo->resize(combo->width(), std::min(combo->height(), rowHeight));
    // Reached even when a list is absent from the template; such a list is merely skipped.
    return TRUE;
}

void CRS232TaskPanelDlg::FillLists()
{
    // Emptying first keeps a second call from doubling the items.
    for (int id : {IDC_BAUDRATE, IDC_DATA_LENGTH, IDC_PARITY, IDC_STOP_BITS})
        ItemResetContent(id);
    // The position of each rate equals its index in BAUDRATES, which ChoiceOf uses to look the
    // rate up.
    for (int baud : BAUDRATES)
        ItemAddString(IDC_BAUDRATE, CString::Formatted(u"%d", baud));
    // Longest first: position 0 is 8 bits and 1 is 7, hence the 8 - n in both directions of the
    // translation.
    for (const char16_t* item : {u"8 bits", u"7 bits"})
        ItemAddString(IDC_DATA_LENGTH, item);
    // Parity and stop bits are stored as the item's position, so reordering these items would
    // change what a stored value means.
    for (const char16_t* item : {u"NONE", u"ODD", u"EVEN"})
        ItemAddString(IDC_PARITY, item);
    for (const char16_t* item : {u"1", u"1.5", u"2"})
        ItemAddString(IDC_STOP_BITS, item);
    // The panel selects from the device's port settings when it shows a device.
    for (int id : {IDC_BAUDRATE, IDC_DATA_LENGTH, IDC_PARITY, IDC_STOP_BITS})
        ItemSetCurSel(id, -1);
}

// ---- output level ----------------------------------------------------------------

CLevelTaskPanelDlg::CLevelTaskPanelDlg(QWidget* parent)
    : COwnedTaskPanelDlg({O::LT650, O::NX470TX, O::NX470RX, O::NX370TX, O::NX370RX}, parent)
{
    Forward(IDC_LEVEL, EN_CHANGE, &CLevelOwner::OnLevelEditChanged);
    Forward(IDC_MIN, BN_CLICKED, &CLevelOwner::OnLevelMin);
    Forward(IDC_MAX, BN_CLICKED, &CLevelOwner::OnLevelMax);
    // The trackbar reports through OnHScroll.
    Forward(IDC_SLIDER, WM_HSCROLL, &CLevelOwner::OnLevelSliderChanged);
}

QLineEdit* CLevelTaskPanelDlg::CreateEditControl(int id)
{
    // Only the level edit is replaced; other edits stay the base's ordinary ones.
    if (id != IDC_LEVEL)
        return COwnedTaskPanelDlg::CreateEditControl(id);
    // Made anew with the window's controls; the old one goes with them.
    m_pLevelEdit = new CColorEdit(this);
    return m_pLevelEdit;
}

void CLevelTaskPanelDlg::OnHScroll(UINT, int, int)
{
    // Every scroll message, whatever its code, reports the slider.
    SendNotify(IDC_SLIDER, WM_HSCROLL);
}

void CLevelTaskPanelDlg::SetLevelRange(int min, int max)
{
    // The edit is null before the window is created, so the colours are then left alone.
    if (m_pLevelEdit) {
        m_pLevelEdit->SetTextColor(CColorEdit::PLAIN_TEXT);
        m_pLevelEdit->SetBkColor(CColorEdit::PLAIN_BACK);
    }
    SetDlgItemInt(IDC_LEVEL, static_cast<UINT>(max));
    SetDlgItemInt(IDC_MIN, static_cast<UINT>(min));
    SetDlgItemInt(IDC_MAX, static_cast<UINT>(max));
    // The range goes first because a trackbar holds its position within its current range: with an
    // old range of 0..50, a position of 100 would end at 50.
    ItemSetRange(IDC_SLIDER, min, max);
    ItemSetPos(IDC_SLIDER, max);
}

void CRS232TaskPanelDlg::ShowSettings(const CSDevice& d, int row)
{
    // A row outside the device's port arrays leaves the lists as they were.
    if (row < 0 || row >= DEVICE_PORT_ROWS)
        return;
    SelectListItemByText(GetDlgItemAs<QComboBox>(IDC_BAUDRATE), CString::Formatted(u"%d", d.NewRSBaudrate[row]));
    // A length of 8 selects item 0, and 7 selects item 1.
    ItemSetCurSel(IDC_DATA_LENGTH, 8 - d.NewRSLength[row]);
    ItemSetCurSel(IDC_PARITY, d.NewRSParity[row]);
    ItemSetCurSel(IDC_STOP_BITS, d.NewRSStop[row]);
}

CRS232TaskPanelDlg::Choice CRS232TaskPanelDlg::ChoiceOf(int id, int item)
{
    // A list with nothing selected gives -1, which yields the null member; callers must test for
    // it before using the choice.
    if (item < 0)
        return {};
    switch (id) {
    case IDC_BAUDRATE:
        // The bound keeps the table lookup in range: item 4 gives 9600, while item 6 gives the
        // null member.
        return item < static_cast<int>(std::size(BAUDRATES)) ? Choice{&CSDevice::NewRSBaudrate, BAUDRATES[item]}
                                                              : Choice{};
    case IDC_DATA_LENGTH: return item <= 1 ? Choice{&CSDevice::NewRSLength, 8 - item} : Choice{};
    case IDC_PARITY: return item <= 2 ? Choice{&CSDevice::NewRSParity, item} : Choice{};
    case IDC_STOP_BITS: return item <= 2 ? Choice{&CSDevice::NewRSStop, item} : Choice{};
    default: return {};
    }
}
