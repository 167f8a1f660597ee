#include "ui/settingstaskpaneldlgs.h"

#include <QComboBox>
#include <QWidget>

#include <algorithm>
#include <initializer_list>

#include "ui/coloredit.h"

namespace {

using O = TaskPanelOwner;

constexpr uint32_t Bits(std::initializer_list<O> panels)
{
    uint32_t m = 0;
    for (O o : panels)
        m |= 1u << static_cast<int>(o);
    return m;
}

constexpr uint32_t EVERY_OWNER = ~0u;
constexpr uint32_t AV_UNITS = Bits({O::NX470TX, O::NX470RX, O::NX370TX, O::NX370RX});
constexpr uint32_t REBOOTING = Bits({O::NX2800RX, O::NX2800TX}) | AV_UNITS;

TaskPanelDlgForward Call(int id, UINT code, TaskPanelOwnerCall<int> call, uint32_t receivers = EVERY_OWNER)
{
    return {id, code, call, nullptr, receivers};
}

TaskPanelDlgForward CallPort(int id, UINT code, TaskPanelOwnerCall<int, int> call)
{
    return {id, code, nullptr, call, EVERY_OWNER};
}

// The update bars: the panels in dispatch order, and what each button calls.
std::vector<TaskPanelOwner> UpdateOwners()
{
    return {O::RQ3000,  O::LT650,   O::LT650J,       O::NX2800RX, O::NX2800TX,     O::NX470TX,         O::NX470RX,
            O::NX370TX, O::NX370RX, O::ORB8x8,       O::Vex8x8D,  O::FZ8x8G,       O::FZ8x8G_2,        O::PY2_8G,
            O::Presentation, O::PresentationUSB, O::JB8, O::JB8_2, O::ZVCam, O::QDR4x4};
}

std::vector<TaskPanelDlgForward> UpdateForwards()
{
    return {
        Call(CUpdateTaskPanelDlg::IDC_READ, BN_CLICKED, &CUpdateBarOwner::ReadSettings),
        Call(CUpdateTaskPanelDlg::IDC_UPDATE, BN_CLICKED, &CUpdateBarOwner::UpdateSettings),
        Call(CUpdateTaskPanelDlg::IDC_REBOOT, BN_CLICKED, &CUpdateBarOwner::OnReboot, REBOOTING),
        Call(CUpdateTaskPanelDlg::IDC_SET_TIME, BN_CLICKED, &CSetTimeOwner::OnSetTime, Bits({O::RQ3000})),
    };
}

std::vector<TaskPanelDlgForward> Update2Forwards()
{
    std::vector<TaskPanelDlgForward> rows = UpdateForwards();
    rows.push_back(
        Call(CUpdate2TaskPanelDlg::IDC_FACTORY_DEFAULT, BN_CLICKED, &CFactoryDefaultOwner::OnUpdate2, AV_UNITS));
    return rows;
}

}  // namespace

// ---- update bars -----------------------------------------------------------------

CUpdateTaskPanelDlg::CUpdateTaskPanelDlg(QWidget* parent) : CUpdateTaskPanelDlg(UpdateForwards(), parent) {}

CUpdateTaskPanelDlg::CUpdateTaskPanelDlg(std::vector<TaskPanelDlgForward> forwards, QWidget* parent)
    : COwnedTaskPanelDlg(UpdateOwners(), std::move(forwards), parent)
{
}

void CUpdateTaskPanelDlg::ShowSetTime(BOOL setTime)
{
    ShowDlgItem(IDC_SET_TIME, setTime);
    ShowDlgItem(IDC_REBOOT, !setTime);
}

CUpdate2TaskPanelDlg::CUpdate2TaskPanelDlg(QWidget* parent) : CUpdateTaskPanelDlg(Update2Forwards(), parent) {}

// ---- firmware file bar -----------------------------------------------------------

CFileTaskPanelDlg::CFileTaskPanelDlg(QWidget* parent)
    : COwnedTaskPanelDlg({O::RQ3000, O::LT650, O::LT650J, O::NX2800RX, O::NX2800TX, O::NX470TX, O::NX470RX,
                          O::NX370TX, O::NX370RX, O::ORB8x8, O::Vex8x8D, O::JB8, O::JB8_2},
                         {Call(IDC_UPDATE_FIRMWARE, BN_CLICKED, &CFirmwareFileOwner::OnUpdateFirmware),
                          Call(IDC_BROWSE, BN_CLICKED, &CFirmwareFileOwner::OnBrowseFirmware),
                          Call(IDC_WEB, BN_CLICKED, &CFirmwareFileOwner::OnWebFirmware)},
                         parent)
{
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
    : COwnedTaskPanelDlg({O::LT650, O::JB8_2, O::NX470TX, O::NX470RX, O::NX370TX, O::NX370RX},
                         {CallPort(IDC_BAUDRATE, CBN_SELENDOK, &CSerialSettingsOwner::OnBaudrateSelected),
                          CallPort(IDC_DATA_LENGTH, CBN_SELENDOK, &CSerialSettingsOwner::OnDataLengthSelected),
                          CallPort(IDC_PARITY, CBN_SELENDOK, &CSerialSettingsOwner::OnParitySelected),
                          CallPort(IDC_STOP_BITS, CBN_SELENDOK, &CSerialSettingsOwner::OnStopBitsSelected)},
                         parent)
{
}

BOOL CRS232TaskPanelDlg::Create(UINT nIDTemplate, QWidget* pParentWnd)
{
    if (!COwnedTaskPanelDlg::Create(nIDTemplate, pParentWnd))
        return FALSE;
    // The lists stand 13 dialog units apart: a closed list may not be taller, or it covers the next.
    const int rowHeight = platform::DluToPixelsY(13) - 1;
    for (int id : {IDC_BAUDRATE, IDC_DATA_LENGTH, IDC_PARITY, IDC_STOP_BITS})
        if (QWidget* combo = GetDlgItem(id))
            combo->resize(combo->width(), std::min(combo->height(), rowHeight));
    return TRUE;
}

void CRS232TaskPanelDlg::FillLists()
{
    for (int id : {IDC_BAUDRATE, IDC_DATA_LENGTH, IDC_PARITY, IDC_STOP_BITS})
        ItemResetContent(id);
    for (int baud : BAUDRATES)
        ItemAddString(IDC_BAUDRATE, CString::Formatted(u"%d", baud));
    for (const char16_t* item : {u"8 bits", u"7 bits"})
        ItemAddString(IDC_DATA_LENGTH, item);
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
    : COwnedTaskPanelDlg({O::LT650, O::NX470TX, O::NX470RX, O::NX370TX, O::NX370RX},
                         {CallPort(IDC_LEVEL, EN_CHANGE, &CLevelOwner::OnLevelEditChanged),
                          CallPort(IDC_MIN, BN_CLICKED, &CLevelOwner::OnLevelMin),
                          CallPort(IDC_MAX, BN_CLICKED, &CLevelOwner::OnLevelMax),
                          CallPort(IDC_SLIDER, WM_HSCROLL, &CLevelOwner::OnLevelSliderChanged)},
                         parent)
{
}

QLineEdit* CLevelTaskPanelDlg::CreateEditControl(int id)
{
    if (id != IDC_LEVEL)
        return COwnedTaskPanelDlg::CreateEditControl(id);
    // Made anew with the window's controls; the old one goes with them.
    m_pLevelEdit = new CColorEdit(this);
    return m_pLevelEdit;
}

void CLevelTaskPanelDlg::OnHScroll(UINT, int, int)
{
    // Every scroll message, whatever its code, reports the slider.
    ForwardEvent(IDC_SLIDER, WM_HSCROLL);
}

void CLevelTaskPanelDlg::SetLevelRange(int min, int max)
{
    if (m_pLevelEdit) {
        m_pLevelEdit->SetTextColor(CColorEdit::PLAIN_TEXT);
        m_pLevelEdit->SetBkColor(CColorEdit::PLAIN_BACK);
    }
    SetDlgItemInt(IDC_LEVEL, static_cast<UINT>(max));
    SetDlgItemInt(IDC_MIN, static_cast<UINT>(min));
    SetDlgItemInt(IDC_MAX, static_cast<UINT>(max));
    ItemSetRange(IDC_SLIDER, min, max);
    ItemSetPos(IDC_SLIDER, max);
}

void CRS232TaskPanelDlg::ShowSettings(const CSDevice& d, int row)
{
    if (row < 0 || row >= DEVICE_PORT_ROWS)
        return;
    SelectListItemByText(GetDlgItemAs<QComboBox>(IDC_BAUDRATE), CString::Formatted(u"%d", d.NewRSBaudrate[row]));
    ItemSetCurSel(IDC_DATA_LENGTH, 8 - d.NewRSLength[row]);
    ItemSetCurSel(IDC_PARITY, d.NewRSParity[row]);
    ItemSetCurSel(IDC_STOP_BITS, d.NewRSStop[row]);
}

CRS232TaskPanelDlg::Choice CRS232TaskPanelDlg::ChoiceOf(int id, int item)
{
    if (item < 0)
        return {};
    switch (id) {
    case IDC_BAUDRATE:
        return item < static_cast<int>(std::size(BAUDRATES)) ? Choice{&CSDevice::NewRSBaudrate, BAUDRATES[item]}
                                                              : Choice{};
    case IDC_DATA_LENGTH: return item <= 1 ? Choice{&CSDevice::NewRSLength, 8 - item} : Choice{};
    case IDC_PARITY: return item <= 2 ? Choice{&CSDevice::NewRSParity, item} : Choice{};
    case IDC_STOP_BITS: return item <= 2 ? Choice{&CSDevice::NewRSStop, item} : Choice{};
    default: return {};
    }
}
