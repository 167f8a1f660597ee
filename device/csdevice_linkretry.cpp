// The edges of a controller session: the short start of a bootloader
// session and the preview capture a decoder announces.
#include "device/csdevice.h"

#include "common/addresshelpers.h"
#include "common/linkvocab.h"
#include "device/csdeviceneighbours.h"
#include "device/csdevice_loadreport.h"
#include "device/devicefirmwareload.h"
#include "platform/messages.h"
#include "device/firmwareloading.h"

namespace {

constexpr const char16_t* PREVIEW_MARKER = u"ASPEED preview image is being generated at:";
constexpr const char16_t* BOOTLOADER_STARTING_TEXT = u"Bootloader Starting...";

}  // namespace

void CSDevice::StartBootloaderLoading()
{
    FirmwareLoadingActive = 1;
    Link().ReconnectTries = SerialThread ? 5 : 3;

    if (LoadingDialog) {
        SingleLoadingModal = 1;
        LoadingDialog->SetDeviceIp(MainIPAddress);
        LoadingDialog->SetStatusText(BOOTLOADER_STARTING_TEXT);
    } else {
        SingleLoadingModal = 0;
        if (Owner) {
            OwnerLoadingFactory factory(*Owner);
            ReplaceSingleLoadingDialog(SingleLoadingDialog, factory, *this, BOOTLOADER_STARTING_TEXT);
            // The frame shows the dialog modally when it takes this message.
            platform::PostToMainWindow(platform::WM_BOOTLOADER_STARTED, 0, 0);
        } else {
            delete SingleLoadingDialog;
            SingleLoadingDialog = nullptr;
        }
    }

    m_firmwareLoad->DownloadStep = 9;
    m_firmwareLoad->DownloadTimeoutTicks = 100;
    m_firmwareLoad->SecondTimeoutTicks = 100;
    // The serial/USB poll ticks are twice as long; the keypad, the "-II"
    // units and the control processor answer slower over TCP.
    if (SerialThread)
        m_firmwareLoad->DownloadTimeoutTicks /= 2;
    else if (DeviceType == 31 || (DeviceType >= 37 && DeviceType <= 40 && UnitHardwareVariant(*this) == 1))
        m_firmwareLoad->DownloadTimeoutTicks *= 2;
    if (DeviceType == 34)
        m_firmwareLoad->DownloadTimeoutTicks *= 2;

    if (Controller)
        Controller->OpenSession(SESSION_DOWNLOAD_FIRMWARE);
}

void CSDevice::OnPreviewImageReady(int typeCode, int index, CString text)
{
    if (!Owner)
        return;
    // Only a unit on the network can be fetched from; releasing also drops
    // the frame's pending request, so nothing could start for such a reply.
    if (SerialThread || text.IsEmpty()) {
        Owner->Previews().ReleasePreviewSessions(index);
        return;
    }
    const int at = text.Find(PREVIEW_MARKER);
    if (at < 0) {
        Owner->Previews().ReleasePreviewSessions(index);
        return;
    }
    const CString address = FormatIpPlain(text.Mid(at + CString(PREVIEW_MARKER).GetLength()));
    // The picture is fetched only from the unit whose link was asked: an
    // address in its reply that is not the unit's own is not followed.
    if (address == u"0.0.0.0" || !IsSameIp(address, MainIPAddress)) {
        Owner->Previews().ReleasePreviewSessions(index);
        return;
    }
    Owner->Previews().FindPreviewSession(address, index, typeCode);
}

