// The download of the firmware image into a unit's bootloader over the
// unit's own link, once the unit acknowledged DownFW. The protocols
// themselves are device/bootloaderdownload's (the multi-unit loader speaks them
// too); this side feeds it the unit's bytes and waits, sends what it sends
// down the unit's link, reports into the unit's loading dialog and ends the
// bootloader session when the download is over, good or not.
#include <string>
#include <vector>

#include "device/csdevicerecord.h"
#include "device/devicelink.h"
#include "device/unit.h"
#include "common/devicemodels.h"
#include "device/devicefirmwareload.h"
#include "device/csdevice_loadreport.h"
#include "device/csdeviceneighbours.h"
#include "device/bootloaderdownload.h"
#include "device/firmwareloading.h"

namespace {

// The units whose settings are not saved again after a download.
bool SkipsSaveAfterDownload(int typeCode)
{
    return typeCode == 11 || typeCode == 28 || typeCode == 31 || IsAvoipType(typeCode);
}

constexpr UINT PAUSE_AFTER_CHECKSUM_FINISH_MS = 100;
constexpr UINT PAUSE_BEFORE_PAGES_OVER_TCP_MS = 6000;

}  // namespace

// What the download sends, shows and logs, on the device's behalf.
class CDeviceBootSink : public CBootloaderDownloadSink {
public:
    CDeviceBootSink(CUnit& unit, bool pageProtocol) : m_unit(unit), m_device(unit.Record()), m_pageProtocol(pageProtocol) {}

    void SendBootText(const std::string& text) override
    {
        // The start byte and the page messages go as text, the block
        // protocol's blocks and commands as bytes.
        if (m_pageProtocol || text == "S")
            m_unit.Link().SendCommand(CString::FromUtf8(text));
        else
            m_unit.Link().SendBytes(reinterpret_cast<const BYTE*>(text.data()), static_cast<int>(text.size()));
    }
    void SetDownloadStatus(const CString& text) override { LoadReport(m_device).Status(text); }
    void SetDownloadProgress(int percent) override { LoadReport(m_device).Progress(percent); }
    void LogDownload(const CString& text) override
    {
        if (CDeviceSessionRoles* roles = m_device.Owner)
            roles->Log().AppendLog(roles->Log().MakeLogTimestamp() + text);
    }
    void PauseDownload(UINT ms) override { DeviceUi().Wait(static_cast<int>(ms)); }

private:
    CUnit& m_unit;
    CSDeviceRecord& m_device;
    const bool m_pageProtocol;
};

struct CDeviceBootDownload {
    CDeviceBootDownload(CUnit& unit, std::vector<BYTE> image, bool page, bool serial)
        : sink(unit, page),
          engine(sink, std::move(image), page, unit.Record().DeviceType, UnitHardwareVariant(unit.Record()), serial)
    {
    }

    CDeviceBootSink sink;
    CBootloaderDownload engine;
};

void CDeviceFirmwareLoad::EncodeHex(const BYTE* data, char* text, int count)
{
    static constexpr char Digits[] = "0123456789ABCDEF";
    for (int i = 0; i < count; ++i) {
        text[2 * i] = Digits[data[i] >> 4];
        text[2 * i + 1] = Digits[data[i] & 0xF];
    }
}

void CDeviceFirmwareLoad::StartBootloaderDownload()
{
    const bool serial = m_device.SerialThread != nullptr;
    const bool page = UsesPageProtocol(m_device.DeviceType, m_device.BootVersionNumber);
    std::vector<BYTE> image;
    if (m_device.FirmwareImage && m_device.FirmwareImageLength > 0)
        image.assign(m_device.FirmwareImage, m_device.FirmwareImage + m_device.FirmwareImageLength);
    // The page addresses must stay below the command addresses.
    if (page && BootPageCount(image.size()) + BOOT_FIRST_PAGE > BOOT_END_ADDRESS)
        image.clear();
    BootDownload = std::make_shared<CDeviceBootDownload>(m_unit, std::move(image), page, serial);
    const std::shared_ptr<CDeviceBootDownload> hold = BootDownload;
    if (page) {
        if (m_device.Owner)
            m_device.Owner->Log().LogTimed(u"AutoConfig: Bootloader Started\r\n");
        DownloadStep = 18;
        if (!serial && m_device.FirmwareImageLength > 0)
            DeviceUi().Wait(PAUSE_BEFORE_PAGES_OVER_TCP_MS);
    } else {
        DownloadStep = 10;
    }
    // The load may have been reset during the pause.
    if (BootDownload != hold)
        return;
    hold->engine.Start();
    OnBootDownloadProgress();
}

void CDeviceFirmwareLoad::OnBootloaderCharChecksum(int c)
{
    OnBootloaderChar(static_cast<BYTE>(c & 0xFF), false);
}

void CDeviceFirmwareLoad::OnBootloaderChar(BYTE c, bool timeout)
{
    if (!m_device.FirmwareLoadingActive || m_device.FirmwareImageLength == 0 || !m_device.Owner)
        return;
    if (m_device.Controller)
        m_device.Controller->ClearTickCount();
    const int step = DownloadStep;
    if (step == 9) {
        if (m_device.Controller)
            m_device.Controller->OnReceivedChar(c);
        return;
    }
    if (step < 10 || step > 18 || !BootDownload)
        return;
    // Keep the download alive while it reports: a report may reset the load.
    const std::shared_ptr<CDeviceBootDownload> hold = BootDownload;
    if (timeout)
        hold->engine.OnTimeout();
    else
        hold->engine.OnByte(c);
    OnBootDownloadProgress();
}

void CDeviceFirmwareLoad::OnBootDownloadTick()
{
    if (!BootDownload)
        return;
    const std::shared_ptr<CDeviceBootDownload> hold = BootDownload;
    hold->engine.OnTick();
    OnBootDownloadProgress();
}

// Ends the bootloader session once the download is over.
void CDeviceFirmwareLoad::OnBootDownloadProgress()
{
    if (!BootDownload)
        return;
    const std::shared_ptr<CDeviceBootDownload> hold = BootDownload;
    const CBootloaderDownload& engine = hold->engine;
    DownloadTimeoutTicks = engine.TicksLeft();
    switch (engine.Outcome()) {
    case BootOutcome::Running:
        return;
    case BootOutcome::Accepted: {
        LoadReport report(m_device);
        if (m_device.LoadingDialog) {
            m_device.LoadingDialog->SetStatusText(u"Download Finished. Waiting until device reboots ...");
            m_device.LoadingDialog->SetUnitResult(UNIT_RESULT_RESTARTING);
            m_device.LoadingDialog->ShowResultImage();
        } else if (report.Single()) {
            m_device.SingleLoadingDialog->SetStatusText(u"Download Finished. Please WAIT until device reboots ...");
            m_device.SingleLoadingDialog->SetUnitResult(UNIT_RESULT_RESTARTING);
            m_device.SingleLoadingDialog->OnLoadingFinished();
        }
        m_device.SingleLoadingModal = 0;
        DownloadStep = 10;
        m_device.FirmwareLoadingActive = 0;
        const bool checksum = engine.IsChecksumFlavour();
        BootDownload.reset();
        if (m_device.Controller) {
            if (!SkipsSaveAfterDownload(m_device.DeviceType))
                m_device.Controller->QueueSaveSettings();
            m_device.Controller->QueueJumpToApplication();
        }
        if (checksum)
            DeviceUi().Wait(PAUSE_AFTER_CHECKSUM_FINISH_MS);
        return;
    }
    case BootOutcome::Refused:
        EndDownloadFailed(u"Download Failed : Not Finished.", true);
        return;
    case BootOutcome::TooManyErrors:
        EndDownloadFailed(engine.FailureText(), true);
        return;
    case BootOutcome::NoImage:
        // Nothing could be sent: the unit is told to leave its bootloader.
        if (m_device.Owner)
            m_device.Owner->Log().LogTimed(u"Download Failed : No Firmware Image.\r\n");
        EndDownloadFailed(u"Download Failed : No Firmware Image.", true);
        return;
    case BootOutcome::TimedOut:
        BootDownload.reset();
        DownloadStep = 10;
        EndLoadByTimeout();
        return;
    }
}

void CDeviceFirmwareLoad::EndDownloadFailed(const CString& status, bool jumpToApplication)
{
    LoadReport(m_device).Finish(status, UNIT_RESULT_FAILED);
    m_device.SingleLoadingModal = 0;
    m_device.FirmwareLoadingActive = 0;
    DownloadStep = 10;
    BootDownload.reset();
    if (jumpToApplication && m_device.Controller)
        m_device.Controller->QueueJumpToApplication();
}
