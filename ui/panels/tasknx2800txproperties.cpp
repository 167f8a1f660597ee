/*
 * Supplies the transmitter's part of CNx2800Panel: its rows, its record, its relinking with a
 * switcher input and two uploadable files. SetScanRecord keeps the record pointer that
 * OnShowRecord and RelinkSwitcher work on, so both need a record to be set. The files have
 * separate slots, 0 for the main firmware and 1 for the encoder firmware; browsing fills a slot
 * and updating reads the same one. While a transmitter is linked to a switcher input, its group ID
 * is locked in the panel.
 */
#include "ui/panels/tasknx2800txproperties.h"

#include <QLineEdit>

#include "common/addresshelpers.h"
#include "common/strutil.h"
#include "device/csdevice.h"
#include "device/neighbours/devicesessionroles.h"
#include "device/switchertables.h"
#include "dialogs/txupgradedialog.h"

using platform::qt::CXTPTaskPanelGroup;

namespace {

const char16_t* const TransmitterTag = u"TX";
// Every read is awaited; bit 9 (the video bit rate) stays clear.
constexpr int TX_READ_AWAITED_MASK = 0x1DFF;
constexpr int TX_READ_FAILURE_START = -12;
// A transmitter linked to an input of the IP-system switcher takes its group ID from there.
constexpr int TX_SWITCHER_LINK_BITS = 3;

Nx2800Family TransmitterFamily()
{
    // 0x1DFF sets twelve bits, 0 to 8 and 10 to 12, as many as there are reads in this list, so
    // the mask and the list have to be changed together.
    return {true,
            TransmitterTag,
            u"TX_",
            u"Selected file is NOT TX firmware. Please select TX firmware file.",
            TX_READ_FAILURE_START,
            TX_READ_AWAITED_MASK,
            {{31, u""}, {25, u""}, {27, u""}, {13, u""}, {17, u""}, {15, u""}, {19, u""}, {271, TransmitterTag},
             {23, u""}, {21, u""}, {267, TransmitterTag}, {269, TransmitterTag}},
            0};
}

const Nx2800FileChoice TransmitterFirmware{u"ZV-NX230TX Firmware Files (*.pkg)|*.pkg|All Files (*.*)|*.*||", u".pkg",
                                           u"Select ZV-NX230TX Firmware"};
const Nx2800FileChoice TransmitterEncoder{u"ZV-NX230TX Encoder FW Files (*.bin)|*.bin|All Files (*.*)|*.*||", u".bin",
                                          u"Select ZV-NX230TX Encoder FW"};

CString OutputModeText(int mode)
{
    switch (mode) {
    case 0: return u"En. All Outputs";
    case 1: return u"Dis. Network";
    case 2: return u"Dis. Loopthrough";
    // Every value outside 0 to 2 lands here, so 3 and -1 give the same text.
    default: return u"Dis. All Outputs";
    }
}

}  // namespace

CTaskNX2800TXProperties::CTaskNX2800TXProperties() : CNx2800Panel(TaskPanelOwner::NX2800TX, TransmitterFamily()) {}

void CTaskNX2800TXProperties::BuildGroups()
{
    CXTPTaskPanelGroup* info = AddGroup(u"ZV-NX2800TX Information", GroupStart::Fixed);
    AddIdentityRows(info);
    AddInfo(info, u"Encoder Version:");
    AddUpdateDialog(info);

    CXTPTaskPanelGroup* firmware = AddGroup(u"Firmware Update", GroupStart::Collapsed);
    m_pFirmwareFileEdit = AddFileRow(firmware, u"Firmware File:", NX2800_FIRMWARE_FILE_ID);
    AddFileDialog(firmware, m_wndFile, 0);
    m_pEncoderFileEdit = AddFileRow(firmware, u"Encoder File:", NX2800_ENCODER_FILE_ID);
    AddFileDialog(firmware, m_wndEncoderFile, 1);

    AddNetworkGroup();

    CXTPTaskPanelGroup* device = AddGroup(u"Device Info", GroupStart::Collapsed);
    AddInfo(device, u"LAN Status:");
    AddInfo(device, u"Video Lock:");
    AddInfo(device, u"HDCP:");

    CXTPTaskPanelGroup* video = AddGroup(u"Video Settings", GroupStart::Collapsed);
    // OnShowRecord looks these rows up by caption; the HD row below has none and is therefore kept
    // in m_pScaleHdEdit.
    AddInfo(video, u"Output Mode:");
    AddInfo(video, u"Down Scale F/H:");
    // The HD down-scale mode, directly below the full-HD one, with no caption of its own.
    m_pScaleHdEdit = AddFileRow(video, CString(), 0);
}

void CTaskNX2800TXProperties::SetScanRecord(void* record, CDeviceSessionRoles* frame)
{
    auto* r = static_cast<ScannedTxRecord*>(record);
    if (!GetHost())
        return;
    // Stored before the null test, so a null record also clears the pointer that ShownRecord
    // returns, and ForgetRecord runs with it already cleared.
    m_pRecord = r;
    if (!r) {
        ForgetRecord();
        return;
    }
    ShowRecord(r, &r->Reported, &r->ConnFlag, &r->FileFlag, frame, true);
}

void CTaskNX2800TXProperties::OnShowRecord()
{
    ScannedTxRecord& r = *m_pRecord;
    SetInfo(GetInfoEdit(u"Encoder Version:"), r.VersionEc);
    if (m_pGroupIdEdit) {
        // Either of the two low bits counts as a link: FileFlag 2 or 5 gives a nonzero result, 4
        // gives 0.
        const bool linked = (r.FileFlag & TX_SWITCHER_LINK_BITS) != 0;
        m_pGroupIdEdit->SetReadOnly(linked ? TRUE : FALSE);
        // The reported ID is overwritten with the record's own, so a differing reported value does
        // not survive while the link holds.
        if (linked)
            r.Reported.RepId = r.Id;
    }
    SetInfo(GetInfoEdit(u"Output Mode:"), OutputModeText(r.VidOutMd));
    SetInfo(GetInfoEdit(u"Down Scale F/H:"),
            r.ScaleFhd == 0 ? u"Full HD" : (r.ScaleFhd == 1 ? u"FHD->HD" : u"FHD->SD"));
    // Only 1 reads as "HD"; 0 and all other values read as "HD->SD", unlike the full-HD mode
    // above, where 0 is the unscaled choice.
    SetInfo(m_pScaleHdEdit, r.ScaleHd == 1 ? u"HD" : u"HD->SD");
}

void CTaskNX2800TXProperties::RelinkSwitcher(CSDevice& switcher, bool macChanged)
{
    ScannedTxRecord& r = *m_pRecord;
    // The table is changed while the record still has its former MacAddr; the record follows, and
    // the link is made last.
    if (macChanged) {
        CSwitcherTables(switcher).ChangeInputMac(&r, r.Reported.RepMacAddr);
        r.MacAddr = r.Reported.RepMacAddr;
    }
    // The input gives the record its group ID.
    CSwitcherTables(switcher).LinkInputToUnitRecord(&r, m_pFrame->Records().GetSelectedTxRecord());
}

void CTaskNX2800TXProperties::OnBrowseFirmware(int index)
{
    if (!m_pUnit)
        return;  // a file is chosen for a unit
    CString path;
    if (index == 1) {
        // The encoder file's name is not tagged.
        if (!ChooseFirmwareFile(TransmitterEncoder, path) || path.IsEmpty() || !AcceptUploadFile(path))
            return;
        ChooseFile(1, path);
        return;
    }
    // Unlike the encoder file, this one must also pass AcceptFirmwareFile; any refusal keeps the
    // earlier choice in slot 0.
    if (!ChooseFirmwareFile(TransmitterFirmware, path) || path.IsEmpty() || !AcceptFirmwareFile(path) ||
        !AcceptUploadFile(path))
        return;
    ChooseFile(0, path);
}

void CTaskNX2800TXProperties::OnUpdateFirmware(int index)
{
    if (!IsReady())
        return;
    // Index 1 alone means the encoder; any other index uploads the main firmware.
    const bool encoder = index == 1;
    // The encoder file's name is not tagged.
    const CString path = FileToUpload(encoder ? 1 : 0, !encoder);
    if (path.IsEmpty())
        return;
    CTxUpgradeDialog dialog(this);
    PrepareUpgrade(dialog);
    // One path and its matching flag are set, the other pair is cleared: index 1 leaves
    // MainFirmwarePath empty with SendMain 0 and SendEncoder 1.
    dialog.MainFirmwarePath = encoder ? CString() : path;
    dialog.EncoderFirmwarePath = encoder ? path : CString();
    dialog.SendMain = encoder ? 0 : 1;
    dialog.SendEncoder = encoder ? 1 : 0;
    RunUpgradeDialog(dialog);
}
