// Received data intake: the bytes a unit sent, on the UI thread. Each batch is
// routed as a whole by the flags that hold when it is handled: to the
// bootloader download while one runs, into the received text while text
// capture is on, otherwise one by one to the controller link. Both intake
// routes then apply the 57600-baud fallback of USB links.
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <string_view>

#include "device/csdevicerecord.h"
#include "device/unit.h"
#include "device/devicelink.h"
#include "device/csdeviceneighbours.h"
#include "device/linkfirmwaresteps.h"
#include "comm/scanprogress.h"

namespace {

// The buffer as a zero-terminated narrow text: a 0 byte inside ends it.
CString BufferText(const BYTE* buffer)
{
    const char* text = reinterpret_cast<const char*>(buffer);
    return CString::FromLatin1(std::string_view(text, std::strlen(text)));
}

}  // namespace

bool CDeviceLink::IsBootDownloadRunning() const
{
    return m_unit.Record().FirmwareLoadingActive && m_unit.Record().FirmwareImageLength > 0;
}

void CDeviceLink::RouteReceivedBytes(const BYTE* data, int count, bool downloading)
{
    for (int i = 0; i < count; ++i) {
        if (downloading) {
            if (m_unit.Record().DeviceType == 10)
                m_unit.FirmwareLoad().OnBootloaderCharChecksum(data[i]);
            else
                m_unit.FirmwareLoad().OnBootloaderChar(data[i], false);
        } else if (m_unit.Record().Controller) {
            m_unit.Record().Controller->OnReceivedChar(data[i]);
        }
    }
}

void CDeviceLink::AppendReceivedText(const CString& text)
{
    // Every user of the guard runs on the UI thread, so it is always free here.
    ReceiveTextBusy = 1;
    m_unit.Record().ReceivedText += text;
    ReceiveTextBusy = 0;
}

void CDeviceLink::OnUsbDataMessage(WPARAM, LPARAM)
{
    // A reply's handling may wait, and this message comes again inside the
    // wait: the bytes stay queued, and the intake further up the stack takes
    // them, in order, once it has handed on its own.
    if (IntakeBusy != 0 && !TextCaptureFlag) {
        IntakeDrainAgain = true;
        return;
    }
    // Captured text is only appended: a capture waiting inside a reply's
    // handling takes it as it comes.
    if (IntakeBusy != 0) {
        TakeUsbQueue();
        return;
    }
    IntakeBusy = 1;
    do {
        IntakeDrainAgain = false;
        TakeUsbQueue();
    } while (IntakeDrainAgain);
    IntakeBusy = 0;
}

void CDeviceLink::TakeUsbQueue()
{
    CSDeviceRecord& d = m_unit.Record();
    // The port id is not needed: the device drains its own queue. A TFTP
    // upload over the link and a block exchange take their answers from the
    // queue themselves.
    if (!d.SerialThread || TftpOverSerialActive || BlockExchangeActive)
        return;
    const bool downloading = IsBootDownloadRunning();
    const int n = d.SerialThread->m_QueueRead.GetCount();
    if (n <= 0)
        return;
    // Without a buffer the bytes stay queued for the next message.
    std::unique_ptr<BYTE[]> buffer(new (std::nothrow) BYTE[static_cast<size_t>(n) + 1]);
    if (!buffer)
        return;
    int taken = 0;
    while (taken < n && d.SerialThread->m_QueueRead.GetByte(buffer[taken]))
        ++taken;

    if (!TextCaptureFlag)
        RouteReceivedBytes(buffer.get(), taken, downloading);
    buffer[taken] = 0;

    if (d.Owner && !downloading) {
        const CString text = BufferText(buffer.get());
        if (TextCaptureFlag)
            AppendReceivedText(text);
        if (d.Owner->LogSwitches().GetTrafficLogLevel() > 0 && !d.FirmwareLoadingActive)
            d.Owner->Log().AppendLog(d.Owner->Log().MakeLogTimestamp() + u"RX USB >>" + text + u"\r\n");
    }
    buffer.reset();

    ApplyBaudFallback(true);
}

void CDeviceLink::OnSerialDataReceived(const BYTE* data, int count)
{
    if (!data || count <= 0) {
        ApplyBaudFallback(false);
        return;
    }
    // Bytes handed on inside a reply's wait are kept and taken in order once
    // the intake further up the stack has handed on its own.
    if (IntakeBusy != 0 && TextCaptureFlag) {
        TakeReceivedBytes(data, count);
        return;
    }
    if (IntakeBusy != 0) {
        PendingIntake.append(reinterpret_cast<const char*>(data), static_cast<size_t>(count));
        return;
    }
    IntakeBusy = 1;
    TakeReceivedBytes(data, count);
    while (!PendingIntake.empty()) {
        const std::string next = std::move(PendingIntake);
        PendingIntake.clear();
        TakeReceivedBytes(reinterpret_cast<const BYTE*>(next.data()), static_cast<int>(next.size()));
    }
    IntakeBusy = 0;
}

void CDeviceLink::TakeReceivedBytes(const BYTE* data, int count)
{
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

void CDeviceLink::ApplyBaudFallback(bool updateScanDialog)
{
    CSDeviceRecord& d = m_unit.Record();
    if (d.ConnectionKind != 0 || d.BaudFallbackState != 3 || d.BaudRate != 115200)
        return;
    d.BaudFallbackState = 0;
    d.BaudFallbackCountdown = 0;
    d.BaudRate = 57600;
    if (d.Owner)
        d.Owner->Log().LogTimed(u"Reopen USB with 57600 baudrate\r\n");
    if (updateScanDialog && d.Owner) {
        if (CScanProgressView* dialog = d.Owner->UsbPorts().GetUsbScanDialog()) {
            const int ports = d.SearchPortCount > 0 ? d.SearchPortCount : 1;
            d.UsbScanProgress = d.ComPortIndex * 100 / ports + 100 / (ports * 2);
            dialog->SetProgress(d.UsbScanProgress);
            dialog->SetStatusText(u"Checking " + d.ComPortPath.Mid(4) + u" [57600]", 0);
        }
    }
    // Closes the port and detects it again, now at 57600 baud.
    OpenSerialPort(d.ComPortPath);
}

CString CDeviceLink::TakeReceivedTextUntil(const CString& delimiter)
{
    CSDeviceRecord& d = m_unit.Record();
    ReceiveTextBusy = 2;
    CString result;
    if (delimiter.IsEmpty()) {
        result = d.ReceivedText;
        d.ReceivedText.Empty();
    } else {
        const int p = d.ReceivedText.GetLength() < delimiter.GetLength() ? -1 : d.ReceivedText.Find(delimiter);
        if (p >= 0) {
            const int end = p + delimiter.GetLength();
            result = d.ReceivedText.Left(end);
            d.ReceivedText = d.ReceivedText.Mid(end);
        }
    }
    ReceiveTextBusy = 0;
    return result;
}
