/*
 * Asks which unit takes a row of the switch configuration and returns the answer in the same field
 * that brought the request. OnInitDialog builds the unit and type lists from the family, the
 * request and the caller's candidates. The three buttons end in Answer, which stores the choice
 * and closes through OnOK, provided the device ID can be read. DoDataExchange moves all fields at
 * once and raises m_bExchanging so that the handlers ignore notices it causes itself.
 */
#include "dialogs/dialogreplaceipdevice.h"

#include "device/csdevice.h"
#include "dialogs/dataexchange.h"

namespace {

// Which units a family's switch can hold, by the closing word of their entry.
const char16_t* CandidateWord(int family, int typeCode)
{
    // A null result keeps the unit off the list. Type 39 is listed for family 2 but not for family
    // 1. Type codes not named here count as NX470, so unsuitable units must be left out by the
    // caller.
    if (typeCode == 41 || typeCode == 42)
        return family <= 1 ? u") NX370" : nullptr;
    if (typeCode == 39 || typeCode == 40)
        return family == 2 ? u") NX5700" : nullptr;
    return family <= 1 ? u") NX470" : nullptr;
}

const char16_t* NewUnitEntry(int family, bool encoder)
{
    if (family <= 1)
        return encoder ? u"New ZV-NX370Enc via USB" : u"New ZV-NX370Dec via USB";
    if (family == 2)
        return encoder ? u"New ZV-NX5700Enc via USB" : u"New ZV-NX5700Dec via USB";
    return encoder ? u"New ZV-NX470Enc via USB" : u"New ZV-NX470Dec via USB";
}

}  // namespace

CDialogReplaceIPDevice::CDialogReplaceIPDevice(QWidget* parent) : CDialog(IDD_REPLACE_IP_DEVICE, parent)
{
    AddNotifyHandler(IDC_REPLIP_SAME_PROPERTIES, BN_CLICKED, [this] { OnSameProperties(); });
    AddNotifyHandler(IDC_REPLIP_CONNECTED_DEVICE, BN_CLICKED, [this] { OnConnectedDevice(); });
    AddNotifyHandler(IDC_REPLIP_VIRTUAL_DEVICE, BN_CLICKED, [this] { OnVirtualDevice(); });
    AddNotifyHandler(IDC_REPLIP_CONNECTED_UNIT, CBN_SELENDOK, [this] { OnSelectConnectedUnit(); });
    AddNotifyHandler(IDC_REPLIP_VIRTUAL_TYPE, CBN_SELENDOK, [this] { OnSelectVirtualType(); });
    // The name is taken over at each keystroke, the other texts when their box loses the focus.
    // Either notice reads all the boxes, the device ID included.
    AddNotifyHandler(IDC_REPLIP_NAME, EN_CHANGE, [this] { OnFieldChanged(); });
    for (int id : {IDC_REPLIP_MAC, IDC_REPLIP_IP, IDC_REPLIP_MASK, IDC_REPLIP_GATEWAY, IDC_REPLIP_VIDEO_IP,
                   IDC_REPLIP_VIDEO_MASK, IDC_REPLIP_VIDEO_GATEWAY})
        AddNotifyHandler(id, EN_KILLFOCUS, [this] { OnFieldChanged(); });
}

bool CDialogReplaceIPDevice::DoDataExchange(bool save)
{
    // Without this flag, a notice raised by the first box written would read the remaining boxes
    // back and overwrite fields not yet shown.
    m_bExchanging = true;
    bool ok = true;
    DdxTexts(*this,
             {{IDC_REPLIP_NAME, &m_strName},
              {IDC_REPLIP_MAC, &m_strMAC},
              {IDC_REPLIP_IP, &m_strIPAddress},
              {IDC_REPLIP_MASK, &m_strIPMask},
              {IDC_REPLIP_GATEWAY, &m_strIPGateway},
              {IDC_REPLIP_VIDEO_IP, &m_strVideoIPAddress},
              {IDC_REPLIP_VIDEO_MASK, &m_strVideoIPMask},
              {IDC_REPLIP_VIDEO_GATEWAY, &m_strVideoIPGateway}},
             save);
    // A dialog without the ID box counts as success. When the number cannot be read, the text
    // fields have already been updated.
    if (save)
        ok = !GetDlgItem(IDC_REPLIP_DEVICE_ID) || DdxReadInt(*this, IDC_REPLIP_DEVICE_ID, m_nDeviceID);
    else
        DdxWriteInt(*this, IDC_REPLIP_DEVICE_ID, m_nDeviceID);
    m_bExchanging = false;
    return ok;
}

BOOL CDialogReplaceIPDevice::OnInitDialog()
{
    CDialog::OnInitDialog();
    ItemResetContent(IDC_REPLIP_CONNECTED_UNIT);
    m_pChosenUnit = nullptr;
    m_listed.clear();

    // Requests 0 and 1 concern encoders, 2 and 3 decoders.
    const bool encoder = m_nEditRequest < REQUEST_ADD_DECODER;
    // The device ID becomes the last byte in hex: ID 10 gives an encoder FF:FF:0A and a decoder
    // FF:FE:0A at the end. A MAC set by the caller is replaced.
    m_strMAC = CString::Formatted(encoder ? u"3a:c4:17:FF:FF:%02X" : u"3a:c4:17:FF:FE:%02X", m_nDeviceID);
    ItemAddString(IDC_REPLIP_CONNECTED_UNIT, NewUnitEntry(m_nFamily, encoder));
    for (CSDevice* unit : m_arrCandidates) {
        const char16_t* word = unit ? CandidateWord(m_nFamily, unit->DeviceType) : nullptr;
        if (!word)
            continue;
        ItemAddString(IDC_REPLIP_CONNECTED_UNIT, unit->DeviceName + u" (" + unit->MainIPAddress + word);
        // Grows only together with the combo, so entry n belongs to m_listed[n - 1]; entry 0 is
        // the new USB unit. Skipped candidates must not be added here, or later choices would
        // point to the wrong unit.
        m_listed.push_back(unit);
    }
    ItemSetCurSel(IDC_REPLIP_CONNECTED_UNIT, 0);

    ItemResetContent(IDC_REPLIP_VIRTUAL_TYPE);
    if (encoder && m_nEditRequest >= 0) {
        ItemAddString(IDC_REPLIP_VIRTUAL_TYPE, u"ZV-NX370Enc");
        ItemAddString(IDC_REPLIP_VIRTUAL_TYPE, u"ZV-NX470Enc");
    } else if (m_nEditRequest == REQUEST_ADD_DECODER || m_nEditRequest == REQUEST_REPLACE_DECODER) {
        ItemAddString(IDC_REPLIP_VIRTUAL_TYPE, u"ZV-NX370Dec");
        ItemAddString(IDC_REPLIP_VIRTUAL_TYPE, u"ZV-NX470Dec");
    }
    const bool showType = m_nFamily <= 1;
    // The type list is empty for a request outside 0 to 3, and m_nVirtualType then keeps the
    // caller's value.
    if (showType && ItemGetCount(IDC_REPLIP_VIRTUAL_TYPE) > 1) {
        ItemSetCurSel(IDC_REPLIP_VIRTUAL_TYPE, 1);
        // The answer is the type the box shows, also when the user leaves it.
        m_nVirtualType = 1;
    }
    ShowDlgItem(IDC_REPLIP_VIRTUAL_TYPE, showType);
    ShowDlgItem(IDC_REPLIP_TYPE_LABEL, showType);

    if (m_nEditRequest == REQUEST_ADD_ENCODER || m_nEditRequest == REQUEST_ADD_DECODER) {
        ShowDlgItem(IDC_REPLIP_SAME_PROPERTIES, FALSE);
        SetDlgItemText(IDC_REPLIP_CONNECTED_DEVICE, u"Add Connected Device");
        SetDlgItemText(IDC_REPLIP_VIRTUAL_DEVICE, u"Add Virtual Device");
    }
    // The boxes are filled last because the MAC was only made above.
    DoDataExchange(false);
    return TRUE;
}

void CDialogReplaceIPDevice::OnOK()
{
    if (DoDataExchange(true))
        CDialog::OnOK();
}

void CDialogReplaceIPDevice::Answer(int answer)
{
    // A device ID that cannot be read keeps the dialog open and the request as it was.
    const int before = m_nEditRequest;
    m_nEditRequest = answer;
    OnOK();
    // The request must be restored because both enums use the same numbers. If request 3 is
    // answered with 2 and the ID is unreadable, a 2 left behind would mean REQUEST_ADD_DECODER.
    if (!IsDialogEnded())
        m_nEditRequest = before;
}

void CDialogReplaceIPDevice::OnSameProperties() { Answer(ANSWER_SAME_PROPERTIES); }
void CDialogReplaceIPDevice::OnConnectedDevice() { Answer(ANSWER_CONNECTED); }

void CDialogReplaceIPDevice::OnVirtualDevice()
{
    // Checks the boxes before the request is touched; Answer reads them once more through OnOK.
    if (DoDataExchange(true))
        Answer(ANSWER_VIRTUAL);
}

void CDialogReplaceIPDevice::OnSelectConnectedUnit()
{
    if (m_bExchanging)
        return;
    const int s = ItemGetCurSel(IDC_REPLIP_CONNECTED_UNIT);
    if (s < 0)
        return;
    // Entry 0 gives null, entry 1 gives m_listed[0]. No selection at all returned earlier and
    // keeps the former choice.
    m_pChosenUnit = s >= 1 && s <= static_cast<int>(m_listed.size()) ? m_listed[s - 1] : nullptr;
}

void CDialogReplaceIPDevice::OnSelectVirtualType()
{
    if (m_bExchanging)
        return;
    const int s = ItemGetCurSel(IDC_REPLIP_VIRTUAL_TYPE);
    if (s >= 0)
        m_nVirtualType = s;
}

void CDialogReplaceIPDevice::OnFieldChanged()
{
    if (!m_bExchanging)
        DoDataExchange(true);
}
