// The session's shared TCP link to a unit's console (port 23) and the handlers of
// the messages the transport threads post to the frame: connect and close
// with the link's pauses, raw and logged sends, the receive ring drained into
// one device or into the link's received text, and the cutting of that text.
//
// Part of the scan session (scan/scansession.h); the frame hands it messages
// 6300, 6302, 6308, 6309, 6311 and 6312. Everything here runs on the UI
// thread; the receive threads only fill the clients' rings and post.
#pragma once

#include "shell/loglines.h"
#include "comm/tcpclient.h"
#include "device/neighbours/devicesessionroles.h"
#include "platform/cstring.h"
#include "platform/types.h"
#include "scan/scansessionroles.h"
#include "scan/scanpartcalls.h"

class CSDevice;
class CScanContext;
class CWaitCountdown;

// What the link asks of the main frame.
class CSharedLinkHost {
public:
    virtual ~CSharedLinkHost() = default;

    // Sets the progress of the device's single-device loading dialog to 0,
    // runs it modally and deletes it. False when the device has none.
    virtual bool RunSingleLoadingDialog(CSDevice& device) = 0;
};

class CSharedTcpLink final : public CDeviceLinkOwner {
public:
    // The local copy of one drain: the whole ring and its closing 0.
    static constexpr int BUFFER_SIZE = comm::CByteRing::SIZE;
    // Collect mode outside the rescan keeps the received text bounded.
    static constexpr int COLLECT_LIMIT = 2048;
    static constexpr int COLLECT_KEEP = 1536;
    // The rescan's replies are taken whole up to far beyond any unit's status
    // report; a unit that sends more without a prompt has its text cut (logged).
    static constexpr int RESCAN_COLLECT_LIMIT = 65536;
    static constexpr int RESCAN_COLLECT_KEEP = 49152;

    // The link's device is the session's single-connection, GUI or selected
    // device; a bootloader start selects the unit or runs the USB connection again.
    CSharedTcpLink(CTcpClient& client, CDeviceTcpClient& deviceClient, CSharedLinkHost& host, const CScanSessionRoles& roles, CLogLines& log, CScanContext& context,
                  CUsbConnectCalls& singleConn, CSelectionCalls& selection, CWaitCountdown& waits);
    CSharedTcpLink(const CSharedTcpLink&) = delete;
    CSharedTcpLink& operator=(const CSharedTcpLink&) = delete;

    bool IsTcpConnected() const override;
    // Connected, and to this address (the same four numbers) and port.
    bool IsTcpConnectedTo(const CString& host, const CString& port) const override;
    // host: dotted IPv4 text (zero-padded parts are decimal); port: decimal text.
    // False when the connect failed (the link is then closed).
    bool ConnectTcp(const CString& host, const CString& port) override;
    // The same, given up after `timeoutMs` instead of the client's usual time-out.
    bool ConnectTcpWithin(const CString& host, const CString& port, int timeoutMs) override;
    void DisconnectTcp() override;
    // 1 sent, 0 not (a failed send closes the link inside the client).
    int SendTcp(const BYTE* data, int count) override;
    // A device command with its log line; 1 sent, 0 not.
    int SendToDevice(const CString& text) override;
    int GetTcpRxCount() const override;
    // 1 and the oldest waiting byte, or 0 when the ring is empty.
    int ReadTcpRxByte(BYTE& out) override;
    // The session's single-connection device, for which the link is open.
    CUnit* GetTcpLinkDevice() const override;
    // Holds the receive ring for a reader (HOLD_FOR_READER) while nothing
    // else has it, and lets it go again.
    void HoldTcpRxRing(bool hold) override;
    // Up to and including the first delimiter (all with an empty one); empty
    // when the delimiter has not arrived yet.
    CString TakeReceivedTextUntil(const CString& delimiter);

    // Message handlers; each returns 1.
    LRESULT OnTcpClientData(WPARAM wParam, LPARAM lParam);    // 6300
    LRESULT OnTcpClientClosed(WPARAM wParam, LPARAM lParam);  // 6302
    LRESULT OnCommData(WPARAM wParam, LPARAM lParam);         // 6308
    LRESULT OnBootloaderStarted(WPARAM wParam, LPARAM lParam);  // 6309
    LRESULT OnDeviceTcpData(WPARAM wParam, LPARAM lParam);    // 6311
    LRESULT OnDeviceTcpClosed(WPARAM wParam, LPARAM lParam);  // 6312
    // Runs the handler of one of the messages above; false for any other.
    bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

    // Text collected while replies are collected (rescan, system download).
    CString m_strReceivedText;
    // 0 free; 1 while the ring is drained; 2 while the received text is cut;
    // 3 while a device reads the ring itself (HOLD_FOR_READER).
    int m_nReceiveBusy = 0;
    static constexpr int HOLD_FOR_READER = 3;
    // Data came while the ring was busy: the drain looks again once it is free.
    bool m_bDrainAgain = false;
    // 1 while the single-unit rescan collects replies: trimmed at the
    // rescan's bound then.
    BYTE m_bCollectReplies = 0;
    // Starts or ends a rescan's collection.
    void SetCollectReplies(BYTE collect);

private:
    // The cut of this collection is logged once.
    bool m_bReplyCutLogged = false;
    // One drain of the ring into the collected text or the link's device.
    void DrainOnce();
    bool StripsTelnet() const;
    int DrainRing(BYTE* buffer, bool strip);
    CString TargetIpText() const;

    CTcpClient& m_client;
    CDeviceTcpClient& m_deviceClient;
    CSharedLinkHost& m_host;
    CScanSessionRoles m_roles;
    CLogLines& m_log;
    CScanContext& m_ctx;
    CUsbConnectCalls& m_singleConn;
    CSelectionCalls& m_selection;
    CWaitCountdown& m_waits;
    // Bytes of a telnet negotiation still to drop; kept across drains so a
    // sequence split between two receives is still removed whole.
    int m_nTelnetSkip = 0;
};
