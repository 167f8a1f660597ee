// The single-device connections: commands 494 "IP Address", 495 "USB Device"
// and 496 "RS232 Device" drop what the last scan or connection found and make
// one new device, m_pConnectedDevice, whose own link detection then
// identifies the unit. Beside them: the USB port list that every USB session
// searches, the removal of the USB device when its progress dialog stops, the
// one-unit rescan over a unit's console, the reset before a scan file is read
// and the save question of the open IP system.
//
// Part of the scan session (scan/scansession.h). UI thread only.
#pragma once

#include <vector>

#include "shell/loglines.h"
#include "platform/cstring.h"
#include "platform/timers.h"
#include "platform/types.h"
#include "comm/scanprogress.h"
#include "device/neighbours/devicesessionroles.h"
#include "scan/scansessionroles.h"
#include "scan/scanpartcalls.h"

class CScanContext;
class CScanHost;
class CSDevice;
class CAvoipCommandQueue;
class CScanProgressView;
class CSharedTcpLink;
class CListComPort;

// What the USB port choice (CDialogUSBSelect) gets and gives back.
struct CUsbSelectChoice {
    std::vector<CString> rows;  // in: "  " + port name + "  ", in list order
    CString preselected;        // in: the row of the last chosen port, or empty
    int masterController = 0;   // in and out: 1 "YES", 0 "NO"
    CString selectedPort;       // out: "Auto" or the chosen row
};

// What the single connections ask of the frame beyond CScanHost: their
// dialogs, the wait cursor and the frame's switch files. The frame implements it.
class CSingleConnectionHost {
public:
    virtual ~CSingleConnectionHost() = default;

    // CDialogEnterIP preset with the address and port; after IDOK both hold
    // what the user accepted (the address as "%03d.%03d.%03d.%03d").
    virtual INT_PTR RunEnterIpDialog(CString& address, int& port) = 0;
    // CDialogUSBSelect with the rows, the preselected row and the master
    // answer; after IDOK the choice holds the port and the answer.
    virtual INT_PTR RunUsbSelectDialog(CUsbSelectChoice& choice) = 0;
    // CDialogUSBScan, modal, owned by the frame, with an empty target text and,
    // when not empty, this first status line. Around the run the host makes it
    // the open USB scan dialog (CSingleConnection::SetUsbScanDialog) and
    // clears that again. Returns the dialog's found flag.
    virtual int RunUsbScanDialog(const CString& statusLine0) = 0;
    // CDialogIsSave in mode 0: IDOK or IDCANCEL, and its "No" flag.
    virtual INT_PTR RunIsSaveDialog(int& noFlag) = 0;

    virtual void BeginWaitCursor() = 0;
    virtual void EndWaitCursor() = 0;
};

// What the single connections ask of the switchers: no window work.
class CSingleConnectionUnits {
public:
    virtual ~CSingleConnectionUnits() = default;
    // CSwitchFile::WriteSwitchFile with an empty name (the switcher's own file);
    // false when it could not be written (the writer reports why).
    virtual bool WriteSwitchFile(CSDevice& switcher) = 0;
    // The 4K switcher built from the scanned units (Build4kSwitcherFromScan).
    virtual void Build4kSwitcherFromScan(int flag) = 0;
};

// The frame's TCP link to a unit's console as the rescan uses it.
class CConsoleLink {
public:
    virtual ~CConsoleLink() = default;
    // Dotted IPv4 text (zero-padded parts are decimal) and a decimal port text.
    virtual bool ConnectTcp(const CString& address, const CString& port) = 0;
    virtual void DisconnectTcp() = 0;
    virtual bool SendToDevice(const CString& text) = 0;
    // Everything received so far with an empty delimiter.
    virtual CString TakeReceivedTextUntil(const CString& delimiter) = 0;
    virtual void ClearReceivedText() = 0;
    // 1 while the rescan collects replies into the received text.
    virtual void SetCollectReplies(BYTE collect) = 0;
};

// The machine's serial port list as the USB connection reads it.
class CSerialPortList {
public:
    virtual ~CSerialPortList() = default;
    virtual bool ListPorts() = 0;
    virtual int GetPortCount() const = 0;
    virtual CString GetPortName(int index) const = 0;
    // The port's description; USB serial ports begin with "USB".
    virtual CString GetThirdText(int index) const = 0;
};

class CSharedConsoleLink : public CConsoleLink {
public:
    explicit CSharedConsoleLink(CSharedTcpLink& link) : m_link(link) {}
    bool ConnectTcp(const CString& address, const CString& port) override;
    void DisconnectTcp() override;
    bool SendToDevice(const CString& text) override;
    CString TakeReceivedTextUntil(const CString& delimiter) override;
    void ClearReceivedText() override;
    void SetCollectReplies(BYTE collect) override;

private:
    CSharedTcpLink& m_link;
};

class CComPortList : public CSerialPortList {
public:
    explicit CComPortList(CListComPort& ports) : m_ports(ports) {}
    bool ListPorts() override;
    int GetPortCount() const override;
    CString GetPortName(int index) const override;
    CString GetThirdText(int index) const override;

private:
    CListComPort& m_ports;
};

class CSingleConnection final : public CUsbConnectCalls, public CUsbPortsOwner, public CUsbScanDialogOwner {
public:
    CSingleConnection(CScanContext& context, CScanHost& host, const CScanSessionRoles& roles, CLogLines& log, CSingleConnectionHost& connHost,
                      CSingleConnectionUnits& units,
                      CAvoipCommandQueue& queue, CConsoleLink& link, CSerialPortList& ports,
                      platform::TimerHost& timers, CSelectionCalls& selection, CNetworkScanCalls& netScan);
    CSingleConnection(const CSingleConnection&) = delete;
    CSingleConnection& operator=(const CSingleConnection&) = delete;

    // Commands 494, 495 and 496.
    void OnConnectByIp();
    void OnUsbDevice() override;
    void OnRs232Device();
    // The USB port list refresh of the other USB sessions; no dialog.
    void ChooseUsbPort() override;
    // The ports a port search walks (m_arrUsbPorts).
    std::vector<CString> GetUsbPortList() const override { return m_arrUsbPorts; }
    // Stop in the USB scan dialog: the device opened for it goes.
    void CloseUsbScanDevice() override;
    // The unit "IP Address" reached was not identified and its link has
    // ended: when the connection set a scan aside, the device goes and that
    // scan comes back.
    void OnConnectionFoundNoUnit(CSDevice* device) override;
    // The one-unit rescan over the unit's console (TCP port 23); true when an
    // AV-over-IP encoder or decoder answered and was added.
    bool RescanOverSerial(const CString& address);
    // Before a scan file is read: links closed, switchers made again, tables
    // and lists emptied, the command ring emptied.
    void ResetForScanFile();
    // The open IP system's save question; false when the user cancelled.
    bool ConfirmSaveIoLinkDevice();
    // That question, then the frame's for the project; false when either was cancelled.
    bool ConfirmSaveProject();

    // The open USB scan dialog; null while none is shown. The device's link
    // detection reports into it.
    void SetUsbScanDialog(CScanProgressView* dialog) { m_pUsbScanDialog = dialog; }
    CScanProgressView* GetUsbScanDialog() const override { return m_pUsbScanDialog; }

    // The preset of the IP dialog; what the user accepted last.
    CString m_strLastIp = u"192.168.1.239";
    int m_nLastPort = 23;
    // Names of the USB serial ports ("COM5"), in enumeration order; the
    // device's automatic search walks this list.
    std::vector<CString> m_arrUsbPorts;
    // The port picked in the USB dialog; empty for the automatic search.
    CString m_strChosenUsbPort;
    // 1 YES, 0 NO: "Is this a master controller?".
    int m_nMasterController = 0;

    // The console prompts the rescan looks for, in search order.
    static const char16_t* const RESCAN_PROMPTS[7];
    static constexpr int RESCAN_PASSES = 1000;
    static constexpr UINT RESCAN_PASS_MS = 10;
    // What the rescan keeps of a unit's answer while it looks for a prompt.
    static constexpr int RESCAN_TEXT_LIMIT = 65536;
    static constexpr int RESCAN_TEXT_KEEP = 49152;

private:
    // The connection commands' start: ends a pausing scan start, asks to save.
    bool BeginConnection();
    // The commands' shared steps; each says which of its steps it runs.
    void ClearPanelAndCanvas();
    void ReleaseAndForgetLists(bool emptySelectable);
    void EnterSingleMode(UINT ownCommand, int scanKind);
    bool RefillUsbPortList(CUsbSelectChoice* choice, bool& anyPort);
    // The new single-connection device, owned by the frame.
    CSDevice* MakeConnectedDevice();
    // A connection that found no unit: the scan it set aside is shown again.
    void RestoreReplacedScan();

    CScanContext& m_ctx;
    CScanHost& m_host;
    CScanSessionRoles m_roles;
    CLogLines& m_log;
    CSingleConnectionHost& m_connHost;
    CSingleConnectionUnits& m_units;
    CAvoipCommandQueue& m_queue;
    CConsoleLink& m_link;
    CSerialPortList& m_ports;
    platform::TimerHost& m_timers;
    CSelectionCalls& m_selection;
    CNetworkScanCalls& m_netScan;
    CScanProgressView* m_pUsbScanDialog = nullptr;
};
