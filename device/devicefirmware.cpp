// The firmware a device would be loaded with: taking it from a chosen file,
// from the download server or from what the session's table already holds, the
// panel's "Update Firmware" and the video firmware update by TFTP. A keypad
// is loaded only with an image that names its own model.
//
// The images stay the session's: a device keeps pointer and length of a
// record's image and never frees them.
#include "device/devicefirmware.h"

#include "common/devicemodels.h"
#include "device/csdevicerecord.h"
#include "device/devicelink.h"
#include "device/unit.h"

#include <cstdint>

#include "common/strutil.h"
#include "device/csdevice_loadreport.h"
#include "device/csdeviceneighbours.h"
#include "device/firmwarerecord.h"
#include "platform/messages.h"
#include "device/firmwareloading.h"

namespace {

bool IsAvoipDecoder(int typeCode)
{
    return typeCode == 38 || typeCode == 40 || typeCode == 42;
}

// The hardware variant a model's main firmware is kept under: only 37 to 40
// have "-II" records.
int MainFirmwareVariant(const CSDeviceRecord& d)
{
    return d.DeviceType >= 37 && d.DeviceType <= 40 ? UnitHardwareVariant(d) : 0;
}

// File names on the download server, shown after a download. `second` is the
// "-II" file of 37 to 40 and the keypad's second file (file variant 2) of 28.
struct FirmwareFileNames {
    int typeCode;
    const char16_t* main;
    const char16_t* second;
    const char16_t* video;
};

constexpr FirmwareFileNames FirmwareFileTable[] = {
    {34, u"ZV-RQ3000.zvf", nullptr, nullptr},
    {32, u"ZV-LT650.zvf", nullptr, nullptr},
    {37, u"ZVNX470ENC.zvf", u"ZVNX470ENCII.zvf", u"ZVNX470ENC.bin"},
    {38, u"ZVNX470DEC.zvf", u"ZVNX470DECII.zvf", u"ZVNX470DEC.bin"},
    {39, u"ZVNX5700ENC.zvf", u"ZVNX5700ENCII.zvf", u"ZVNX5700ENC.bin"},
    {40, u"ZVNX5700DEC.zvf", u"ZVNX5700DECII.zvf", u"ZVNX5700DEC.bin"},
    {41, u"ZVNX370ENC.zvf", nullptr, u"ZVNX370ENC.bin"},
    {42, u"ZVNX370DEC.zvf", nullptr, u"ZVNX370DEC.bin"},
    {11, u"ZVORB8X8.zvf", nullptr, nullptr},
    {28, u"ZVJB8.zvf", u"ZVJB8-2.zvf", nullptr},
    {31, u"ZVJB8-2.zvf", nullptr, nullptr},
};

const FirmwareFileNames* FileNamesOf(int typeCode)
{
    for (const FirmwareFileNames& row : FirmwareFileTable)
        if (row.typeCode == typeCode)
            return &row;
    return nullptr;
}

// What the user sees of a download's source: the scheme, a placeholder for
// the server and the file name. Empty for no name.
CString DisplayAddress(const char16_t* fileName)
{
    return fileName ? CString(u"http://.../") + fileName : CString();
}

CString MainFirmwareAddress(int typeCode, int hardwareVariant, int fileVariant)
{
    const FirmwareFileNames* names = FileNamesOf(typeCode);
    if (!names)
        return CString();
    const bool second = (typeCode >= 37 && typeCode <= 40 && hardwareVariant == 1) ||
                        (typeCode == 28 && fileVariant == 2);
    return DisplayAddress(second && names->second ? names->second : names->main);
}

CString VideoFirmwareAddress(int typeCode)
{
    const FirmwareFileNames* names = FileNamesOf(typeCode);
    return names ? DisplayAddress(names->video) : CString();
}

// The 470 models' main firmware is shown with " MAIN" behind the model. A
// chosen or held file marks all four names; a download only the first two,
// so a downloaded "-II" image shows its plain name.
CString MainFirmwareModel(const CString& model, bool includeSecondHardware)
{
    const char16_t* names[] = {u"ZV-NX470ENC", u"ZV-NX470DEC", u"ZV-NX470ENC-II", u"ZV-NX470DEC-II"};
    const int count = includeSecondHardware ? 4 : 2;
    for (int i = 0; i < count; ++i)
        if (model == CString(names[i]))
            return model + u" MAIN";
    return model;
}

void TakeImage(const FirmwareRecord& r, const BYTE*& image, int& length)
{
    image = r.ImageData.get();
    length = image && r.Header.ImageLength <= static_cast<uint32_t>(INT32_MAX) ? static_cast<int>(r.Header.ImageLength)
                                                                                : 0;
}

void TakeMainTexts(CSDeviceRecord& d, const FirmwareRecord& r, bool includeSecondHardware)
{
    const FirmwareHeader& h = r.Header;
    d.FirmwareDevice = MainFirmwareModel(FirmwareHeaderText(h.Model, sizeof h.Model), includeSecondHardware);
    d.FirmwareVersion = FirmwareHeaderText(h.Version, sizeof h.Version);
    d.FirmwareRelease = FirmwareHeaderText(h.Release, sizeof h.Release);
}

void TakeVideoTexts(CSDeviceRecord& d, const FirmwareRecord& r)
{
    const FirmwareDescriptor info = ParseFirmwareDescriptor(r);
    d.VideoFirmwareDevice = info.Device;
    d.VideoFirmwareVersion = info.Version;
    d.VideoFirmwareRelease = info.Release;
}

class WaitCursor {
public:
    explicit WaitCursor(CDeviceSessionRoles& roles) : m_roles(roles) { m_roles.Panes().BeginWaitCursor(); }
    ~WaitCursor() { m_roles.Panes().EndWaitCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    CDeviceSessionRoles& m_roles;
};

// What "Update Firmware" tells when the held image names another model.
CString WrongFirmwareModelText(const CString& fileModel, const CString& unitModel)
{
    const CString file = fileModel.IsEmpty() ? CString(u"an unnamed model") : fileModel;
    return u"Wrong firmware file! The file is for " + file + u", but this device is a " + unitModel +
           u". Nothing was loaded; please select " + unitModel + u" firmware.";
}

constexpr const char16_t* FIRMWARE_SELECTED_TEXT = u"Firmware Select Successful\r\n";
constexpr const char16_t* VIDEO_FIRMWARE_SELECTED_TEXT = u"Video Firmware Select Successful\r\n";
constexpr const char16_t* FIRMWARE_NOT_CONNECTED_TEXT =
    u"The firmware was not loaded: the device is not connected. Connect it, then update again.";
// The first main firmware that takes the video image over a USB link.
constexpr int VIDEO_OVER_USB_MIN_VERSION = 10200;

}  // namespace

CDeviceFirmware::CDeviceFirmware(CUnit& unit) : m_unit(unit), m_device(unit.Record()) {}

void CDeviceFirmware::SelectFirmwareFile(const CString& path)
{
    if (!m_device.Owner)
        return;
    WaitCursor wait(*m_device.Owner);
    // No record: the frame has told the user why, and nothing changes here.
    const FirmwareRecord* r =
        m_device.Owner->Firmware().LoadFirmwareFile(m_device.DeviceType, path, MainFirmwareVariant(m_device));
    if (!r)
        return;
    TakeImage(*r, m_device.FirmwareImage, m_device.FirmwareImageLength);
    m_device.FirmwareFile = r->Path;
    TakeMainTexts(m_device, *r, true);
    m_device.Owner->Panes().RefreshDevicePanelIfCurrent(&m_unit.Device());
    m_device.Owner->Log().LogTimed(FIRMWARE_SELECTED_TEXT);
}

void CDeviceFirmware::DownloadFirmwareDescriptor(int fileVariant)
{
    if (!m_device.Owner)
        return;
    WaitCursor wait(*m_device.Owner);
    const int variant = MainFirmwareVariant(m_device);
    // A failed download still gives the model's record, without an image:
    // the device then holds no main firmware.
    FirmwareRecord* r =
        m_device.Owner->Firmware().DownloadFirmwareDescriptor(m_device.DeviceType, fileVariant, variant);
    if (!r)
        return;
    TakeImage(*r, m_device.FirmwareImage, m_device.FirmwareImageLength);
    m_device.FirmwareFile = MainFirmwareAddress(m_device.DeviceType, variant, fileVariant);
    r->Path = m_device.FirmwareFile;
    TakeMainTexts(m_device, *r, false);
    m_device.Owner->Panes().RefreshDevicePanelIfCurrent(&m_unit.Device());
    // A download that brought no image has been reported by the frame as
    // failed; it selected nothing.
    if (m_device.FirmwareImage && m_device.FirmwareImageLength > 0)
        m_device.Owner->Log().LogTimed(FIRMWARE_SELECTED_TEXT);
}

void CDeviceFirmware::SelectVideoFirmwareFile(const CString& path)
{
    if (!m_device.Owner)
        return;
    const FirmwareRecord* r = m_device.Owner->Firmware().LoadVideoFile(m_device.DeviceType, path, 0);
    if (!r)
        return;
    TakeImage(*r, m_device.VideoFirmwareImage, m_device.VideoFirmwareImageLength);
    m_device.VideoFirmwareFile = r->Path;
    TakeVideoTexts(m_device, *r);
    m_device.Owner->Panes().RefreshDevicePanelIfCurrent(&m_unit.Device());
    m_device.Owner->Log().LogTimed(VIDEO_FIRMWARE_SELECTED_TEXT);
}

void CDeviceFirmware::DownloadVideoFirmwareFiles()
{
    if (!m_device.Owner)
        return;
    FirmwareRecord* r = m_device.Owner->Firmware().DownloadFirmwareImage(m_device.DeviceType, 0);
    if (!r)
        return;
    TakeImage(*r, m_device.VideoFirmwareImage, m_device.VideoFirmwareImageLength);
    m_device.VideoFirmwareFile = VideoFirmwareAddress(m_device.DeviceType);
    // The record keeps the address of the model's first-hardware main
    // firmware file, as the main download's record does.
    r->Path = MainFirmwareAddress(m_device.DeviceType, 0, 1);
    TakeVideoTexts(m_device, *r);
    m_device.Owner->Panes().RefreshDevicePanelIfCurrent(&m_unit.Device());
    m_device.Owner->Log().LogTimed(VIDEO_FIRMWARE_SELECTED_TEXT);
}

void CDeviceFirmware::ReadFirmwareDescriptor()
{
    if (!m_device.Owner)
        return;
    int fromFile = 0;
    CFirmwareTableOwner& table = m_device.Owner->Firmware();
    const int variant = MainFirmwareVariant(m_device);
    if (const FirmwareRecord* r = table.FindFirmwareRecord(m_device.DeviceType, &fromFile, variant)) {
        TakeImage(*r, m_device.FirmwareImage, m_device.FirmwareImageLength);
        m_device.FirmwareFile = r->Path;
        TakeMainTexts(m_device, *r, true);
    }
    if (!IsAvoipType(m_device.DeviceType))
        return;
    if (const FirmwareRecord* v = table.FindVideoFirmwareRecord(m_device.DeviceType, &fromFile, 0)) {
        TakeImage(*v, m_device.VideoFirmwareImage, m_device.VideoFirmwareImageLength);
        m_device.VideoFirmwareFile = v->Path;
        TakeVideoTexts(m_device, *v);
    }
}

void CDeviceFirmware::StartFirmwareUpdate()
{
    if (!m_device.Owner || m_device.FirmwareLoadingActive || !m_device.FirmwareImage ||
        m_device.FirmwareImageLength <= 0)
        return;
    // An image of the keypad generation's other model would be loaded into
    // this unit: refused before anything is asked or sent.
    const CString keypadModel = KeypadFirmwareModel(m_device.DeviceType, m_device.SpecControl);
    if (!keypadModel.IsEmpty() && !CompareExact(m_device.FirmwareDevice, keypadModel)) {
        DeviceUi().MessageBox(WrongFirmwareModelText(m_device.FirmwareDevice, keypadModel), MB_OK | MB_ICONWARNING);
        return;
    }
    // Without a link nothing could be loaded: the user is told before being asked.
    if (!m_device.Controller) {
        DeviceUi().MessageBox(FIRMWARE_NOT_CONNECTED_TEXT, MB_OK | MB_ICONWARNING);
        return;
    }
    // Already in the configuration procedure's bootloader session: no question.
    if (m_device.SessionMode == 6) {
        m_device.Controller->OpenSession(SESSION_JUMP_BOOTLOADER);
        return;
    }
    int multiDevice = 0;
    if (m_device.Owner->Prompts().ConfirmFirmwareUpdate(IsAvoipType(m_device.DeviceType) ? 2 : 0, &multiDevice,
                                         UnitPromptText(m_device.DeviceName, m_device.MainIPAddress)) != IDOK)
        return;
    if (multiDevice) {
        m_device.Owner->Prompts().OnSystemFirmware();
        return;
    }
    // The link queues JumpBP; its completion starts the bootloader loading.
    m_device.Controller->OpenSession(SESSION_JUMP_BOOTLOADER);
}

void CDeviceFirmware::StartVideoFirmwareUpdate()
{
    if (!m_device.Owner || !m_device.VideoFirmwareImage || m_device.VideoFirmwareImageLength <= 0)
        return;
    const bool serialLink = m_device.SerialThread != nullptr;
    if (serialLink && m_device.MainVersionNumber < VIDEO_OVER_USB_MIN_VERSION) {
        DeviceUi().MessageBox(u"USB Video firmware download is supported only from version 1.2.0!", MB_OK);
        return;
    }
    int multiDevice = 0;
    const CString unitText = UnitPromptText(m_device.DeviceName, m_device.MainIPAddress);
    if (m_device.Owner->Prompts().ConfirmFirmwareUpdate(1, &multiDevice, unitText) != IDOK)
        return;
    m_unit.Link().SendCommandIfOnline(serialLink ? u"(VideoFWUB)" : u"(VideoFWIP)");
    DeviceUi().Wait(1000);

    m_device.SingleLoadingModal = 0;
    OwnerLoadingFactory factory(*m_device.Owner);
    ReplaceSingleLoadingDialog(m_device.SingleLoadingDialog, factory, m_device, u"Video Firmware File Reading...");

    // Over TCP the console link is closed; the image goes by TFTP.
    if (!serialLink)
        m_unit.Link().DisconnectTcp();
    const CString remoteName = IsAvoipDecoder(m_device.DeviceType) ? u"allc.bin" : u"all.bin";
    // The upload reports its progress and end into the loading dialog itself.
    m_device.Owner->Firmware().SendFirmwareByTftp(m_device.MainIPAddress, remoteName, m_device.VideoFirmwareImage,
                                                  m_device.VideoFirmwareImageLength, serialLink ? &m_unit.Device() : nullptr);
    // Last, once the upload is under way: the frame shows the dialog modally
    // when it takes this message.
    platform::PostToMainWindow(platform::WM_BOOTLOADER_STARTED, 0, 0);
}
