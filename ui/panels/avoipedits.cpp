#include <QLineEdit>

#include "common/addresshelpers.h"
#include "common/devicemodels.h"
#include "common/strutil.h"
#include "device/neighbours/devicesessionroles.h"
#include "device/switchertables.h"
#include "platform/qt/qtconvert.h"
#include "ui/panels/avoipframe.h"

using platform::qt::CXTPTaskPanelGroup;
using platform::qt::FromQString;

namespace {

constexpr int IP_TEXT_MAX_LENGTH = 15;
// Shorter than "1.1.1.1": not yet an address worth keeping while typing.
constexpr int PJLINK_TEXT_MIN_LENGTH = 7;
const char16_t* const ZeroIpText = u"000.000.000.000";

CString EditText(const QLineEdit* edit)
{
    return edit ? FromQString(edit->text()) : CString();
}

}  // namespace

CColorEdit* CAvoipPanel::AddField(CXTPTaskPanelGroup* group, const PanelField& field, unsigned options,
                                  PanelRowItems* items)
{
    PanelField row = field;
    // The panel locks most fields in this state; what they are given then is not the user's.
    if (!(row.id == PanelFields::SystemId.id && IsNX470Panel()))
        row.boot = RowBoot::Handled;
    // The zero MAC as the unit reported it changes neither MAC. The video MAC
    // puts a reported MAC back once typed empty, and takes the zero MAC while
    // typed (it is refused on leaving).
    if (row.id == PanelFields::Mac.id)
        row.options |= FIELD_MAC_ZERO_KEEPS_EDITED;
    if (row.id == PanelFields::VideoMac.id)
        row.options |= FIELD_MAC_ZERO_KEEPS_EDITED | FIELD_MAC_EMPTY_RESTORES | FIELD_MAC_ZERO_WHILE_TYPING;
    return CPropPanel::AddField(group, row, options, items);
}

// ---- PJLink address ----------------------------------------------------------------

CDeviceSessionRoles* CAvoipPanel::PjLinkFrame() const
{
    const CSDevice* device = GetDevice();
    if (!device || !m_pPjLinkEdit || !GetHost() || !GetHost()->HasMainFrame())
        return nullptr;
    return device->Owner;
}

// The selected NX470 or NX5700 switcher's output row of this decoder takes its PJLink address.
void CAvoipPanel::MirrorPjLinkIp(CDeviceSessionRoles& frame, const CSDevice& device) const
{
    CUnit* selected = frame.Devices().GetSelectedDevice();
    CSDevice* switcher = selected ? &selected->Device() : nullptr;
    if (!switcher || (switcher->DeviceType != DEVTYPE_NX470_SWITCHER && switcher->DeviceType != DEVTYPE_NX5700_SWITCHER))
        return;
    const int row = CSwitcherTables(*switcher).FindOutputByIp(device.MainIPAddress);
    if (row >= 0 && switcher->Outputs[static_cast<size_t>(row)])
        switcher->Outputs[static_cast<size_t>(row)]->DispIP = device.OwnIo.DispIP;
}

void CAvoipPanel::OnPjLinkIpChanged()
{
    CDeviceSessionRoles* frame = PjLinkFrame();
    if (!frame)
        return;
    CSDevice& device = *GetDevice();
    const CString text = EditText(m_pPjLinkEdit);
    if (text.GetLength() < PJLINK_TEXT_MIN_LENGTH || text.GetLength() > IP_TEXT_MAX_LENGTH)
        return;
    const CString address = FormatIp3Digit(text);
    if (IsSameIp(address, ZeroIpText))
        return;
    device.OwnIo.DispIP = address;
    MirrorPjLinkIp(*frame, device);
}

void CAvoipPanel::OnPjLinkIpKillFocus()
{
    CDeviceSessionRoles* frame = PjLinkFrame();
    if (!frame)
        return;
    CSDevice& device = *GetDevice();
    const CString text = EditText(m_pPjLinkEdit);
    if (text.GetLength() > IP_TEXT_MAX_LENGTH) {
        SetEditText(m_pPjLinkEdit, FormatIp3Digit(device.OwnIo.DispIP));
        return;
    }
    CString address;
    if (!text.IsEmpty()) {
        address = FormatIp3Digit(text);
        if (IsSameIp(address, ZeroIpText)) {
            address.Empty();
            SetEditText(m_pPjLinkEdit, address);
        } else if (!CompareExact(text, address)) {
            // Shown as stored, also when typing already stored it.
            SetEditText(m_pPjLinkEdit, address);
        }
    }
    device.OwnIo.DispIP = address;
    MirrorPjLinkIp(*frame, device);
    frame->ScanFile().SaveScanFileForDevice();
}
