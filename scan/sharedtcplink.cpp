#include "scan/sharedtcplink.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "common/addresshelpers.h"
#include "common/strutil.h"
#include "device/csdevice.h"
#include "device/csdeviceneighbours.h"
#include "platform/messages.h"
#include "platform/nestedloops.h"
#include "platform/uiwait.h"
#include "scan/scancontext.h"
#include "scan/waitcountdown.h"

namespace {

// Type codes of the two distribution amplifiers, whose consoles negotiate telnet.
bool IsTelnetConsoleType(int type)
{
    return type == 15 || type == 16;
}

// The buffer read as a narrow text that ends at its first 0 byte.
CString TextUpToZero(const BYTE* buffer, int count)
{
    const char* p = reinterpret_cast<const char*>(buffer);
    const void* zero = std::memchr(p, 0, static_cast<size_t>(count));
    size_t n = zero ? static_cast<size_t>(static_cast<const char*>(zero) - p) : static_cast<size_t>(count);
    return CString::FromLatin1(std::string_view(p, n));
}

// The port text's leading decimal number; 0 for none or one out of range.
uint16_t PortNumber(const CString& text)
{
    long value = std::strtol(ToStdString(text).c_str(), nullptr, 10);
    return value >= 1 && value <= 65535 ? static_cast<uint16_t>(value) : 0;
}

}  // namespace

CSharedTcpLink::CSharedTcpLink(CTcpClient& client, CDeviceTcpClient& deviceClient, CSharedLinkHost& host, const CScanSessionRoles& roles, CLogLines& log,
                             CScanContext& context, CUsbConnectCalls& singleConn, CSelectionCalls& selection,
                             CWaitCountdown& waits)
    : m_client(client),
      m_deviceClient(deviceClient),
      m_host(host), m_roles(roles),
      m_log(log),
      m_ctx(context),
      m_singleConn(singleConn),
      m_selection(selection),
      m_waits(waits)
{
}

bool CSharedTcpLink::IsTcpConnected() const
{
    return m_client.IsConnected();
}

bool CSharedTcpLink::IsTcpConnectedTo(const CString& host, const CString& port) const
{
    int parts[4] = {0, 0, 0, 0};
    ParseIpParts(host, parts);
    return IsTcpConnected() && m_client.GetPort() == PortNumber(port) && m_client.IsHostAddress(parts);
}

bool CSharedTcpLink::ConnectTcp(const CString& host, const CString& port)
{
    if (IsTcpConnected()) {
        DisconnectTcp();
        platform::WaitOnUiThread(1000);
        // A reconnect run by a timer during the wait already opened this link.
        if (IsTcpConnectedTo(host, port))
            return true;
    }
    const uint16_t portNumber = PortNumber(port);
    m_client.SetHostAddress(host);
    m_client.SetPort(portNumber);
    m_client.SetHostName(host, 0);
    m_client.SetUseHostName(0);
    m_nTelnetSkip = 0;
    // A port that does not fit would wrap to some other port.
    if (portNumber == 0 || !m_client.Connect()) {
        m_client.Disconnect();
        return false;
    }
    return true;
}

bool CSharedTcpLink::ConnectTcpWithin(const CString& host, const CString& port, int timeoutMs)
{
    const int usual = m_client.GetConnectTimeoutMs();
    m_client.SetConnectTimeoutMs(timeoutMs);
    const bool connected = ConnectTcp(host, port);
    m_client.SetConnectTimeoutMs(usual);
    return connected;
}

void CSharedTcpLink::DisconnectTcp()
{
    platform::WaitOnUiThread(300);
    m_client.Disconnect();
    platform::WaitOnUiThread(100);
}

int CSharedTcpLink::SendTcp(const BYTE* data, int count)
{
    if (!IsTcpConnected())
        return 0;
    return m_client.Send(data, count) ? 1 : 0;
}

CString CSharedTcpLink::TargetIpText() const
{
    CSDevice* named = m_ctx.m_pGuiDevice;
    if (!named)
        named = m_ctx.m_pSelectedDevice;
    return named ? u"T(" + named->MainIPAddress + u")" : CString(u"T(unknown)");
}

int CSharedTcpLink::SendToDevice(const CString& text)
{
    CSDevice* named = m_ctx.m_pGuiDevice;
    if (!named)
        named = m_ctx.m_pSelectedDevice;
    const bool logging = m_roles.guiEventLog.GetGuiEventLog() > 0 && !(named && named->SingleLoadingModal);
    // One byte per character; a text that no bytes carry whole is not sent, never cut short.
    std::string bytes;
    if (!ToCommandBytes(text, bytes)) {
        if (logging)
            m_log.AppendLog(m_log.MakeLogTimestamp() + u"Error not sent, a character no command byte carries: " +
                             TargetIpText() + u"<< " + text + u"\r\n");
        return 0;
    }
    if (IsTcpConnected()) {
        if (logging)
            m_log.AppendLog(m_log.MakeLogTimestamp() + TargetIpText() +
                             CString::Formatted(u"[%d]", text.GetLength()) + u"<< " + text + u"\r\n");
        return m_client.Send(bytes) ? 1 : 0;
    }
    if (logging)
        m_log.AppendLog(m_log.MakeLogTimestamp() + u"Error no Connected: " + TargetIpText() + u"<< " + text +
                         u"\r\n");
    return 0;
}

int CSharedTcpLink::GetTcpRxCount() const
{
    return m_client.Ring().GetCount();
}

int CSharedTcpLink::ReadTcpRxByte(BYTE& out)
{
    return m_client.Ring().ReadByte(out) ? 1 : 0;
}

CUnit* CSharedTcpLink::GetTcpLinkDevice() const
{
    return m_ctx.m_pConnectedDevice;
}

void CSharedTcpLink::HoldTcpRxRing(bool hold)
{
    if (hold && m_nReceiveBusy == 0) {
        m_nReceiveBusy = HOLD_FOR_READER;
    } else if (!hold && m_nReceiveBusy == HOLD_FOR_READER) {
        m_nReceiveBusy = 0;
        // What the reader left, and what came while it held the ring, is drained now.
        if (m_bDrainAgain || !m_client.Ring().IsEmpty())
            platform::PostToMainWindow(platform::WM_TCPCLIENT_DATA, 0, 0);
        m_bDrainAgain = false;
    }
}

bool CSharedTcpLink::StripsTelnet() const
{
    if (CSDevice* connected = m_ctx.m_pConnectedDevice)
        return connected->ConnectionKind == 3 && IsTelnetConsoleType(connected->DeviceType);
    CSDevice* gui = m_ctx.m_pGuiDevice;
    return gui && IsTelnetConsoleType(gui->DeviceType);
}

// Moves every waiting byte into `buffer`, without the telnet negotiation when
// asked, and closes it with a 0; returns the number of bytes kept.
int CSharedTcpLink::DrainRing(BYTE* buffer, bool strip)
{
    int got = m_client.Ring().Take(buffer, BUFFER_SIZE - 1);
    if (!strip) {
        m_nTelnetSkip = 0;
        buffer[got] = 0;
        return got;
    }
    int kept = 0;
    for (int i = 0; i < got; ++i) {
        const BYTE b = buffer[i];
        if (m_nTelnetSkip > 0) {
            --m_nTelnetSkip;
        } else if (b == 255) {
            m_nTelnetSkip = 2;
        } else if (b == 254) {
            m_nTelnetSkip = 1;
        } else if (b != 0) {
            buffer[kept++] = b;
        }
    }
    buffer[kept] = 0;
    return kept;
}

LRESULT CSharedTcpLink::OnTcpClientData(WPARAM, LPARAM)
{
    // A drain further up the stack (or the reader holding the ring) takes
    // these bytes when it comes back: it is told to look again.
    if (m_nReceiveBusy != 0) {
        m_bDrainAgain = true;
        return 1;
    }
    // Bytes that arrive while one drain hands its bytes on (a reply's
    // handling may wait) are taken by the next round, not left in the ring.
    do {
        m_bDrainAgain = false;
        if (m_client.Ring().IsEmpty())
            return 1;
        DrainOnce();
    } while (m_bDrainAgain && m_nReceiveBusy == 0);
    return 1;
}

void CSharedTcpLink::DrainOnce()
{
    const bool strip = StripsTelnet();
    m_nReceiveBusy = 1;
    BYTE buffer[BUFFER_SIZE];
    const int n = DrainRing(buffer, strip);
    const bool collect =
        (m_roles.systemCommands.IsSystemConfigLoadingOpen() && !m_roles.systemCommands.HasSystemConfigLoadingUnit()) || m_bCollectReplies != 0;
    if (collect) {
        m_strReceivedText += TextUpToZero(buffer, n);
        if (!m_bCollectReplies && m_strReceivedText.GetLength() > COLLECT_LIMIT) {
            m_strReceivedText = m_strReceivedText.Right(COLLECT_KEEP);
        } else if (m_bCollectReplies && m_strReceivedText.GetLength() > RESCAN_COLLECT_LIMIT) {
            m_strReceivedText = m_strReceivedText.Right(RESCAN_COLLECT_KEEP);
            if (!m_bReplyCutLogged)
                m_log.LogTimed(CString::Formatted(u"Reply cut: more than %d characters came without a prompt.\r\n",
                                                  RESCAN_COLLECT_LIMIT));
            m_bReplyCutLogged = true;
        }
    } else {
        CSDevice* target = m_ctx.m_pConnectedDevice;
        if (!target || target->ConnectionKind != 3)
            target = m_ctx.m_pGuiDevice;
        if (!target)
            target = m_ctx.m_pSelectedDevice;
        if (target) {
            target->Link().OnSerialDataReceived(buffer, n);
            if (m_ctx.HoldsDevice(target) && !target->SingleLoadingModal && m_roles.guiEventLog.GetGuiEventLog() > 0)
                m_log.AppendLog(m_log.MakeLogTimestamp() + u"R(" + target->MainIPAddress + u")" +
                                 CString::Formatted(u"[%d]", n) + u">> " + TextUpToZero(buffer, n) + u"\r\n");
        }
    }
    m_nReceiveBusy = 0;
}

void CSharedTcpLink::SetCollectReplies(BYTE collect)
{
    m_bCollectReplies = collect;
    m_bReplyCutLogged = false;
}

CString CSharedTcpLink::TakeReceivedTextUntil(const CString& delimiter)
{
    OnTcpClientData(0, 0);
    // Only a drain further up the stack could hold the flag; waiting for it
    // on the UI thread would never end.
    if (m_nReceiveBusy != 0)
        return CString();
    m_nReceiveBusy = 2;
    CString result;
    if (delimiter.IsEmpty()) {
        result = m_strReceivedText;
        m_strReceivedText.Empty();
    } else if (m_strReceivedText.GetLength() >= delimiter.GetLength()) {
        const int p = m_strReceivedText.Find(delimiter);
        if (p >= 0) {
            const int end = p + delimiter.GetLength();
            result = m_strReceivedText.Left(end);
            m_strReceivedText = m_strReceivedText.Mid(end);
        }
    }
    m_nReceiveBusy = 0;
    return result;
}

LRESULT CSharedTcpLink::OnTcpClientClosed(WPARAM, LPARAM)
{
    if (m_client.IsConnected())
        m_client.Disconnect();
    return 1;
}

LRESULT CSharedTcpLink::OnDeviceTcpData(WPARAM, LPARAM lParam)
{
    if (m_deviceClient.Ring().IsEmpty() || lParam == 0)
        return 1;
    // lParam names the device; a pointer the frame no longer holds is not used.
    CSDevice* device = reinterpret_cast<CSDevice*>(lParam);
    if (!m_ctx.HoldsDevice(device))
        return 1;
    BYTE buffer[BUFFER_SIZE];
    const int n = m_deviceClient.Ring().Take(buffer, BUFFER_SIZE - 1);
    buffer[n] = 0;
    device->Link().OnSerialDataReceived(buffer, n);
    return 1;
}

LRESULT CSharedTcpLink::OnDeviceTcpClosed(WPARAM, LPARAM)
{
    if (m_deviceClient.IsConnected())
        m_deviceClient.Disconnect();
    return 1;
}

LRESULT CSharedTcpLink::OnCommData(WPARAM wParam, LPARAM lParam)
{
    CSDevice* device = m_ctx.m_pConnectedDevice;
    if (!device)
        device = m_ctx.m_pGuiDevice;
    if (!device)
        device = m_ctx.m_pSelectedDevice;
    // With no device the bytes stay in the port's queue.
    if (device)
        device->Link().OnUsbDataMessage(wParam, lParam);
    return 1;
}

LRESULT CSharedTcpLink::OnBootloaderStarted(WPARAM wParam, LPARAM lParam)
{
    // The loading dialog runs modally and its end may delete the unit: not
    // inside a wait of the procedure that posted it, which still works on it.
    if (!platform::AtTopOfLoop()) {
        platform::DeferToTopOfLoop(platform::WM_BOOTLOADER_STARTED, wParam, lParam);
        return 1;
    }
    CSDevice* d = m_ctx.m_pGuiDevice;
    if (!d)
        d = m_ctx.m_pSelectedDevice;
    if (!d)
        d = m_ctx.m_pConnectedDevice;
    if (!d || !d->SingleLoadingDialog)
        return 1;
    d->SingleLoadingModal = 1;
    const bool shown = m_host.RunSingleLoadingDialog(*d);
    // The session may have let the unit go while the dialog ran.
    if (!m_ctx.HoldsDevice(d))
        return 1;
    d->SingleLoadingModal = 0;
    if (!shown)
        return 1;
    d->SingleLoadingDialog = nullptr;  // deleted by the host after its run
    if (d->ConnectionKind == 0 && d->SessionMode == 0) {
        m_singleConn.OnUsbDevice();
        return 1;
    }
    if (d->DeviceType >= 37 && d->DeviceType <= 42 && d->SessionMode == 0) {
        m_selection.SelectDevice(d, 1);
        if (d->Controller && m_waits.m_nStatusReadFlag == 0)
            d->Controller->QueueReadConfiguration();
    }
    return 1;
}

bool CSharedTcpLink::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    switch (message) {
    case platform::WM_TCPCLIENT_DATA:
        result = OnTcpClientData(wParam, lParam);
        return true;
    case platform::WM_TCPCLIENT_CLOSED:
        result = OnTcpClientClosed(wParam, lParam);
        return true;
    case platform::WM_COMM_DATA:
        result = OnCommData(wParam, lParam);
        return true;
    case platform::WM_BOOTLOADER_STARTED:
        result = OnBootloaderStarted(wParam, lParam);
        return true;
    case platform::WM_DEVICETCP_DATA:
        result = OnDeviceTcpData(wParam, lParam);
        return true;
    case platform::WM_DEVICETCP_CLOSED:
        result = OnDeviceTcpClosed(wParam, lParam);
        return true;
    default:
        return false;
    }
}
