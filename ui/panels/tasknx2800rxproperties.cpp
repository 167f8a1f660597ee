/*
 * Supplies the receiver's part of CNx2800Panel: the group layout, the receiver-only rows, the
 * relinking with a switcher and the upload of one firmware file. SetScanRecord hands the base the
 * record together with pointers to its reported values and flags, while OnShowRecord reads the
 * stored m_pRecord, so that pointer has to be set first. Browsing and updating are separate steps
 * joined by file slot 0: the first stores an accepted path there, the second reads it back and
 * runs the upgrade dialog.
 */
#include "ui/panels/tasknx2800rxproperties.h"

#include <QLineEdit>

#include "common/addresshelpers.h"
#include "common/strutil.h"
#include "device/csdevice.h"
#include "device/neighbours/devicesessionroles.h"
#include "device/switchertables.h"
#include "dialogs/rxupgradedialog.h"

using platform::qt::CXTPTaskPanelGroup;

namespace {

const char16_t* const ReceiverTag = u"RX";
// The replies 27, 19, 25, 21, 269, 13, 17, 15, 23 and 31 are awaited; screen mode and source are not.
constexpr int RX_READ_AWAITED_MASK = 0x11FF;
constexpr int RX_READ_FAILURE_START = -13;

Nx2800Family ReceiverFamily()
{
    // The mask's bits are not positions in this list: 0x11FF sets bits 0 to 8 and bit 12, ten in
    // all, while the twelve reads stand at positions 0 to 11.
    return {false,
            ReceiverTag,
            u"RX_",
            u"Selected file is NOT RX firmware. Please select RX firmware file.",
            RX_READ_FAILURE_START,
            RX_READ_AWAITED_MASK,
            {{31, u""}, {25, u""}, {27, u""}, {13, u""}, {17, u""}, {15, u""}, {269, u""}, {19, u""}, {23, u""},
             {21, u""}, {261, u""}, {263, u""}},
            FIELD_NUMBER_ZERO_LEAVES_TEXT};
}

const Nx2800FileChoice ReceiverFirmware{u"Rx FW Files (*.pkg)|*.pkg|All Files (*.*)|*.*||", u".pkg",
                                        u"Select ZV-NX230RX Firmware"};

}  // namespace

CTaskNX2800RXProperties::CTaskNX2800RXProperties() : CNx2800Panel(TaskPanelOwner::NX2800RX, ReceiverFamily()) {}

void CTaskNX2800RXProperties::BuildGroups()
{
    CXTPTaskPanelGroup* info = AddGroup(u"ZV-NX2800RX Information", GroupStart::Fixed);
    AddIdentityRows(info);
    AddUpdateDialog(info);

    CXTPTaskPanelGroup* firmware = AddGroup(u"Firmware Update", GroupStart::Collapsed);
    m_pFirmwareFileEdit = AddFileRow(firmware, u"Firmware File:", NX2800_FIRMWARE_FILE_ID);
    AddFileDialog(firmware, m_wndFile, 0);

    AddNetworkGroup();

    CXTPTaskPanelGroup* device = AddGroup(u"Device Info", GroupStart::Collapsed);
    AddInfo(device, u"LAN Status:");
    AddInfo(device, u"Video Lock:");
    AddInfo(device, u"HDCP:");

    CXTPTaskPanelGroup* misc = AddGroup(u"Misc Settings", GroupStart::Collapsed);
    // OnShowRecord finds these three rows by caption, so a caption changed here must be changed
    // there too.
    AddInfo(misc, u"Screen Mode:");
    AddInfo(misc, u"Display Mode:");
    AddInfo(misc, u"TX Device IP:");
}

void CTaskNX2800RXProperties::SetScanRecord(void* record, CDeviceSessionRoles* frame)
{
    // The cast from void* checks nothing: the caller must pass a ScannedRxRecord or null.
    auto* r = static_cast<ScannedRxRecord*>(record);
    if (!r || !GetHost())
        return;
    if (GetHost()->HasMainFrame())
        m_pRecord = r;
    ShowRecord(r, &r->Reported, &r->ConnFlag, &r->FileFlag, frame, false);
}

void CTaskNX2800RXProperties::OnShowRecord()
{
    const ScannedRxRecord& r = *m_pRecord;
    SetInfo(GetInfoEdit(u"Screen Mode:"), r.ScreenMode == 0 ? u"Screen Off" : u"Screen On");
    // Any display mode other than 1 and 2, 0 included, reads as "OSD Auto".
    SetInfo(GetInfoEdit(u"Display Mode:"),
            r.DisplayMode == 1 ? u"OSD On" : (r.DisplayMode == 2 ? u"OSD Off" : u"OSD Auto"));
    SetInfo(GetInfoEdit(u"TX Device IP:"), CompareExact(r.TxDeviceId, u"0.0.0.0") ? CString(u"unconnected") : r.TxDeviceId);
}

void CTaskNX2800RXProperties::RelinkSwitcher(CSDevice& switcher, bool macChanged)
{
    ScannedRxRecord& r = *m_pRecord;
    if (macChanged) {
        // Runs while r.MacAddr still holds the former address; the record takes over the reported
        // one only afterwards, and the link below works on the updated record.
        CSwitcherTables(switcher).ChangeOutputMac(&r, r.Reported.RepMacAddr);
        r.MacAddr = r.Reported.RepMacAddr;
    }
    CSwitcherTables(switcher).LinkOutputToUnitRecord(&r, m_pFrame->Records().GetSelectedRxRecord());
}

void CTaskNX2800RXProperties::OnBrowseFirmware(int index)
{
    (void)index;
    if (!m_pUnit)
        return;  // a file is chosen for a unit
    CString path;
    // The tests run left to right and stop at the first failure, so a cancelled dialog or a
    // refused file leaves slot 0 as it was.
    if (!ChooseFirmwareFile(ReceiverFirmware, path) || path.IsEmpty() || !AcceptFirmwareFile(path) ||
        !AcceptUploadFile(path))
        return;
    ChooseFile(0, path);
}

void CTaskNX2800RXProperties::OnUpdateFirmware(int index)
{
    (void)index;
    if (!IsReady())
        return;
    const CString path = FileToUpload(0, true);
    if (path.IsEmpty())
        return;
    CRxUpgradeDialog dialog(this);
    PrepareUpgrade(dialog);
    dialog.FirmwarePath = path;
    RunUpgradeDialog(dialog);
}
