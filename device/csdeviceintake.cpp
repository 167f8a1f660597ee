// Received data intake: the bytes a unit sent, on the UI thread. Each batch is
// routed as a whole by the flags that hold when it is handled: to the
// bootloader download while one runs, into the received text while text
// capture is on, otherwise one by one to the controller link. Both intake
// routes then apply the 57600-baud fallback of USB links.
#include <cstring>
#include <memory>
#include <new>
#include <string_view>

#include "device/csdevice.h"
#include "device/csdeviceneighbours.h"
#include "device/devicefirmwareload.h"
#include "device/devicetftplink.h"
#include "comm/scanprogress.h"

namespace {

// The buffer as a zero-terminated narrow text: a 0 byte inside ends it.
CString BufferText(const BYTE* buffer)
{
    const char* text = reinterpret_cast<const char*>(buffer);
    return CString::FromLatin1(std::string_view(text, std::strlen(text)));
}

}  // namespace

bool CSDevice::IsBootDownloadRunning() const
{
    return FirmwareLoadingActive && FirmwareImageLength > 0;
}

void CSDevice::RouteReceivedBytes(const BYTE* data, int count, bool downloading)
{
    for (int i = 0; i < count; ++i) {
        if (downloading) {
            if (DeviceType == 10)
                m_firmwareLoad->OnBootloaderCharChecksum(data[i]);
            else
                m_firmwareLoad->OnBootloaderChar(data[i], false);
        } else if (Controller) {
            Controller->OnReceivedChar(data[i]);
        }
    }
}

void CSDevice::AppendReceivedText(const CString& text)
{
    // Every user of the guard runs on the UI thread, so it is always free here.
    ReceiveTextBusy = 1;
    ReceivedText += text;
    ReceiveTextBusy = 0;
}

void CSDevice::OnUsbDataMessage(WPARAM, LPARAM)
{
    // The port id is not needed: the device drains its own queue. A TFTP
    // upload over the link and a block exchange take their answers from the
    // queue themselves.
    if (!SerialThread || m_tftpLink->TftpOverSerialActive || Configuration().BlockExchangeActive)
        return;
    const bool downloading = IsBootDownloadRunning();
    const int n = SerialThread->m_QueueRead.GetCount();
    if (n <= 0)
        return;
    // Without a buffer the bytes stay queued for the next message.
    std::unique_ptr<BYTE[]> buffer(new (std::nothrow) BYTE[static_cast<size_t>(n) + 1]);
    if (!buffer)
        return;
    int taken = 0;
    while (taken < n && SerialThread->m_QueueRead.GetByte(buffer[taken]))
        ++taken;

    if (!TextCaptureFlag)
        RouteReceivedBytes(buffer.get(), taken, downloading);
    buffer[taken] = 0;

    if (Owner && !downloading) {
        const CString text = BufferText(buffer.get());
        if (TextCaptureFlag)
            AppendReceivedText(text);
        if (Owner->LogSwitches().GetTrafficLogLevel() > 0 && !FirmwareLoadingActive)
            Owner->Log().AppendLog(Owner->Log().MakeLogTimestamp() + u"RX USB >>" + text + u"\r\n");
    }
    buffer.reset();

    ApplyBaudFallback(true);
}

void CSDevice::OnSerialDataReceived(const BYTE* data, int count)
{
    if (!data || count <= 0) {
        ApplyBaudFallback(false);
        return;
    }
    const bool downloading = IsBootDownloadRunning();
    if (TextCaptureFlag) {
        std::unique_ptr<BYTE[]> buffer(new (std::nothrow) BYTE[static_cast<size_t>(count) + 1]);
        if (buffer) {
            std::memcpy(buffer.get(), data, static_cast<size_t>(count));
            buffer[count] = 0;
            AppendReceivedText(BufferText(buffer.get()));
        }
    } else {
        RouteReceivedBytes(data, count, downloading);
    }
    ApplyBaudFallback(false);
}

void CSDevice::ApplyBaudFallback(bool updateScanDialog)
{
    if (ConnectionKind != 0 || BaudFallbackState != 3 || BaudRate != 115200)
        return;
    BaudFallbackState = 0;
    BaudFallbackCountdown = 0;
    BaudRate = 57600;
    if (Owner)
        Owner->Log().LogTimed(u"Reopen USB with 57600 baudrate\r\n");
    if (updateScanDialog && Owner) {
        if (CScanProgressView* dialog = Owner->UsbPorts().GetUsbScanDialog()) {
            const int ports = SearchPortCount > 0 ? SearchPortCount : 1;
            UsbScanProgress = ComPortIndex * 100 / ports + 100 / (ports * 2);
            dialog->SetProgress(UsbScanProgress);
            dialog->SetStatusText(u"Checking " + ComPortPath.Mid(4) + u" [57600]", 0);
        }
    }
    // Closes the port and detects it again, now at 57600 baud.
    OpenSerialPort(ComPortPath);
}

CString CSDevice::TakeReceivedTextUntil(const CString& delimiter)
{
    ReceiveTextBusy = 2;
    CString result;
    if (delimiter.IsEmpty()) {
        result = ReceivedText;
        ReceivedText.Empty();
    } else {
        const int p = ReceivedText.GetLength() < delimiter.GetLength() ? -1 : ReceivedText.Find(delimiter);
        if (p >= 0) {
            const int end = p + delimiter.GetLength();
            result = ReceivedText.Left(end);
            ReceivedText = ReceivedText.Mid(end);
        }
    }
    ReceiveTextBusy = 0;
    return result;
}
