// A unit's firmware load around its bootloader: the bootloader session
// (JumpBP done -> step 8, wait for the restart and reopen the link with
// retries -> step 9, controller session in the bootloader -> DownFW done),
// the paged or block download of the image into the bootloader
// (devicefirmwareload_download.cpp; device/bootloaderdownload.h speaks the
// protocols), and the unit's return into its application (JumpAP done ->
// reconnected, "Download Syccessfully Done!"). Every end, good or not, leaves
// a status, a result and the dialog's finish call.
//
// The device holds one (CSDevice::FirmwareLoad()); the load's own waits and
// its download live here, the loading flag and dialogs stay the device's.
// Waits are counted in calls of OnLoadingTick, one per poll-timer tick.
#pragma once

#include <memory>

#include "device/linkfirmwaresteps.h"
#include "platform/cstring.h"
#include "platform/types.h"

class CUnit;
struct CSDeviceRecord;
class CMultiLoadingTarget;
struct CDeviceBootDownload;

class CDeviceFirmwareLoad : public CLinkFirmwareSteps {
public:
    explicit CDeviceFirmwareLoad(CUnit& unit);
    ~CDeviceFirmwareLoad() override = default;

    CDeviceFirmwareLoad(const CDeviceFirmwareLoad&) = delete;
    CDeviceFirmwareLoad& operator=(const CDeviceFirmwareLoad&) = delete;

    // ---- paged bootloader download ----
    // The image goes into the unit's bootloader once it acknowledged DownFW,
    // by the block protocol or, for AV-over-IP units with boot version 1.0.8
    // or later, by the page protocol. Received bytes come here while the
    // device's FirmwareLoadingActive is set and an image is held: type code
    // 10 to OnBootloaderCharChecksum, any other to OnBootloaderChar (timeout:
    // the current wait ran out, the byte is 0). Step 9 hands them to the
    // controller link, 10..18 to the download.
    void OnBootloaderChar(BYTE c, bool timeout) override;
    void OnBootloaderCharChecksum(int c) override;
    // DownFW acknowledged: the download starts (or ends at once without an image).
    void StartBootloaderDownload() override;
    // 2 x count upper-case hex digits, high nibble first, no terminator.
    static void EncodeHex(const BYTE* data, char* text, int count);
    // 8 restart wait, 9 bootloader session, 10..17 block protocol, 18 page protocol.
    int GetDownloadStep() const { return DownloadStep; }
    int DownloadStep = 10;
    // Ticks left of the current wait of the load (steps 8 and 9; the
    // download counts its own).
    int DownloadTimeoutTicks = 0;
    // Tick limit of the controller session of the bootloader start (step 9).
    int SecondTimeoutTicks = 0;
    // The download in progress (shared only to keep its type out of this header).
    std::shared_ptr<CDeviceBootDownload> BootDownload;
    // One poll tick of the download's wait (steps 10..18).
    void OnBootDownloadTick();
    // Ends the bootloader session once the download is over.
    void OnBootDownloadProgress();
    void EndDownloadFailed(const CString& status, bool jumpToApplication);

    // ---- firmware loading supervision ----
    void OnJumpToBootloaderDone() override;
    void OnJumpToApplicationDone() override;
    // The restart countdown after JumpAP has ended: the link comes back.
    void OnApplicationRestartWaited() override;
    void OnLoadingTick() override;
    // The multi-unit loading dialog's start and reset of one unit.
    void StartFirmwareLoading(CMultiLoadingTarget* dialog);
    void ResetFirmwareLoading();
    // The ends of a load: a wait of steps 9..18 ran out ("Timeout Error2."),
    // the bootloader session of the configuration procedure ran out
    // ("Timeout Error.").
    void EndLoadByTimeout();
    void EndBootSessionByTimeout();

protected:
    CUnit& m_unit;
    CSDeviceRecord& m_device;
};
