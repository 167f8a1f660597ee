#include <QLineEdit>

#include "common/addresshelpers.h"
#include "common/devicemodels.h"
#include "common/strutil.h"
#include "device/neighbours/deviceownerframe.h"
#include "platform/qt/qtconvert.h"
#include "ui/panels/avoipframe.h"

using platform::qt::CXTPTaskPanelGroup;
using platform::qt::FromQString;

namespace {

constexpr int MAC_TEXT_LENGTH = 17;
constexpr int IP_TEXT_MAX_LENGTH = 15;
// Shorter than "1.1.1.1": not yet an address worth keeping while typing.
constexpr int PJLINK_TEXT_MIN_LENGTH = 7;
const char16_t* const ZeroMacText = u"00:00:00:00:00:00";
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
    return CPropPanel::AddField(group, row, options, items);
}

// ---- MAC fields ------------------------------------------------------------------

// The main MAC refuses the zero MAC unless the unit reported it as such; the
// video MAC takes it while typed but not on leaving. Both need all 17
// characters on leaving.
void CAvoipPanel::MacEvent(const PanelField& field, bool killFocus)
{
    if (!IsFieldHandled(field.id))
        return;
    CSDevice& device = *GetDevice();
    const CString text = EditText(GetFieldEdit(field.id));
    const CString& reported = device.*field.reported;
    const int length = text.GetLength();
    const bool video = field.id == PanelFields::VideoMac.id;
    if (killFocus && length != MAC_TEXT_LENGTH) {
        RestoreField(field.id);
    } else if (!killFocus && video && length == 0) {
        if (!reported.IsEmpty())
            RestoreField(field.id);
    } else if (length >= 1 && length <= MAC_TEXT_LENGTH) {
        const CString mac = FormatMac(text);
        const bool zeroRefused = (killFocus || !video) && IsSameMac(mac, ZeroMacText);
        if (!zeroRefused)
            StoreField(field.id, mac);
        else if (!CompareExact(mac, reported))
            RestoreField(field.id);
        // The zero MAC as the unit reported it: nothing changes.
    }
    CheckModified();
}

void CAvoipPanel::OnMacChanged() { MacEvent(PanelFields::Mac, false); }
void CAvoipPanel::OnMacKillFocus() { MacEvent(PanelFields::Mac, true); }
void CAvoipPanel::OnVideoMacChanged() { MacEvent(PanelFields::VideoMac, false); }
void CAvoipPanel::OnVideoMacKillFocus() { MacEvent(PanelFields::VideoMac, true); }

// ---- PJLink address ----------------------------------------------------------------

CDeviceOwnerFrame* CAvoipPanel::PjLinkFrame() const
{
    const CSDevice* device = GetDevice();
    if (!device || !m_pPjLinkEdit || !GetHost() || !GetHost()->HasMainFrame())
        return nullptr;
    return device->OwnerFrame;
}

// The selected NX470 or NX5700 switcher's output row of this decoder takes its PJLink address.
void CAvoipPanel::MirrorPjLinkIp(CDeviceOwnerFrame& frame, const CSDevice& device) const
{
    CSDevice* switcher = frame.GetSelectedDevice();
    if (!switcher || (switcher->DeviceType != DEVTYPE_NX470_SWITCHER && switcher->DeviceType != DEVTYPE_NX5700_SWITCHER))
        return;
    const int row = switcher->FindOutputByIp(device.MainIPAddress);
    if (row >= 0 && switcher->Outputs[static_cast<size_t>(row)])
        switcher->Outputs[static_cast<size_t>(row)]->DispIP = device.OwnIo.DispIP;
}

void CAvoipPanel::OnPjLinkIpChanged()
{
    CDeviceOwnerFrame* frame = PjLinkFrame();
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
    CDeviceOwnerFrame* frame = PjLinkFrame();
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
    frame->SaveScanFileForDevice();
}
