// CDeviceLink: a device's link to its unit. The route its command texts and
// bytes take, the connection logic that opens and closes its serial/USB port
// or TCP link, the port search of the detection step and the poll timer that
// ticks it, the requests queued on its controller link, what follows an
// operation the unit acknowledged, and the intake of the bytes the unit sent.
// It works on its device's data; the device owns it (CSDevice::Link()) and
// hands it to its console session as the unit's port.
#pragma once

#include <string>

#include "comm/mc_linkunit.h"
#include "platform/cstring.h"
#include "platform/types.h"

class CUnit;
class CConfigToolTarget;
class DeviceController;

class CDeviceLink : public CLinkUnitPort {
public:
    explicit CDeviceLink(CUnit& unit) : m_unit(unit) {}
    ~CDeviceLink() override = default;

    CDeviceLink(const CDeviceLink&) = delete;
    CDeviceLink& operator=(const CDeviceLink&) = delete;

    // ---- requests (device/devicelink.cpp) ------------------------------------
    bool ConnectTcp() override;
    void DisconnectTcp() override;
    void ConnectToAddress(const CString& address, const CString& port);
    void CloseSerialNow();
    // Closes the device's own TCP link and deletes its client.
    void ForgetTcpClient();
    bool IsOnSerialPort() const;

    // The session's read and the clock setting act only on a controller
    // link with an empty queue, and do nothing otherwise.
    void OpenLinkSession();
    void QueueSetClock();
    // The writes the user asks for, each sent at once: queued only when the
    // link can send it now (WriteReadyOrTell); true when queued. A write
    // that is refused was told to the user and leaves nothing queued.
    bool QueueOperation(int code);
    bool QueueOperation100(int parameter);
    bool QueueOperation101(int parameter);
    bool QueueOperation102(int parameter);
    bool QueueOperation103(int parameter);
    bool QueueOperation104(int parameter);
    bool QueueOperation105(int parameter);
    bool QueueOperation106(int parameter);
    bool QueueOperation107(int parameter);
    bool QueueOperation108(int parameter);
    bool QueueOperation109(int parameter);
    bool QueueOperation110(int parameter);
    bool QueueOperation111(int parameter);
    bool QueueOperation128(int parameter);
    bool QueueOperation129(int parameter);
    bool QueueOperation130(int parameter);
    bool QueueOperation131(int parameter);
    bool QueueOperation132(int parameter);
    bool QueueOperation146(int parameter);
    // The complete configuration write of an AV-over-IP unit.
    bool QueueOperation152();
    bool QueueSaveMac();
    bool QueueWriteNetworkSettings();
    void ClearLinkTicks();

    // Check the new addresses, then queue the settings write; true when queued.
    // Without a list the changed settings are found by comparing the edited
    // members with the reported ones; a panel hands the list of its changed
    // rows. ApplySettingsAlt is the complete write.
    bool ApplySettings();
    bool ApplySettings(const McChangeList& changed);
    bool ApplySettingsAlt();
    void ResetToFactoryDefault();
    void RebootDevice();
    // True when the controller link can take a queued write now; a busy link
    // tells the user (the message of the settings write) and gives false, as
    // does a device without a controller link.
    bool IsLinkReadyOrTell();
    // The writes a user asks of the controller link, as the user is told of
    // one that was not sent.
    enum class LinkWrite {
        AllSettings,
        ChangedSettings,
        Setting,
        Reboot,
        FactoryDefault,
        Mac,
        NetworkSettings,
        VideoWallLayout,
    };
    // Why the controller link, or the command route, cannot send a write now.
    enum class LinkRefusal { None, NoLink, LinkLost, Busy, NoLiveLink };
    // The reason a write would be refused now (None: it can be sent). A
    // link opened for each exchange (types 29 and 30) is opened here when it
    // is closed; one that does not open counts as lost.
    LinkRefusal WriteRefusal();
    // True when the write can be queued and sent now; otherwise the user is
    // told what was not sent and why, in a box and a status-log line, and
    // nothing is queued.
    bool WriteReadyOrTell(LinkWrite what);
    // True when the guarded command route (SendCommandIfOnline) would carry a
    // command to the unit now: the device is online and its route is up (the
    // frame's shared link is connected to it here when that is its route).
    bool HasLiveCommandRoute();
    // The same check for a write sent through the guarded route: without a
    // live route the user is told what was not sent and why, in a box and a
    // status-log line, and false comes back; nothing is sent then or later.
    bool CommandRouteReadyOrTell(LinkWrite what);
    // The link to the unit was lost, or did not open when the device was
    // selected: writes are refused as "link lost" until a connection opens
    // the session again (or a session runs on a live link again).
    bool IsLinkLost();
    // The controller session's link went down for good (the frame drops the
    // device): what it still had queued is dropped, with a log line, so that
    // nothing of it goes out once the unit is back.
    void OnLinkLost();
    // A serial/USB link with no port search step pending: a system
    // configuration download can go over it.
    bool IsSerialIdle() const;

    // ---- connection logic (device/devicelink_lifecycle.cpp) -------------------
    int Connect(int request, int status);
    void CloseConnection() override;
    bool OpenSerialPort(const CString& port) override;
    void CloseSerialPort() override;
    void StartPollTimer(double seconds) override;
    void StopPollTimer() override;
    // True while the device's link is up, by the route SendCommand takes: the
    // AV-over-IP unit it hangs under, its serial/USB port (opened by the
    // detection and still open), its own TCP client, else the frame's shared
    // TCP link. A USB port whose adapter went away is dropped and searched for
    // again on the same path (the type code is kept); it reads as down until
    // the search opens it.
    bool IsConnected() override;
    // Sends the opening text of the session for the connection kind; nonzero
    // when it went out.
    int SendSessionOpen() override;
    bool IsSharedTcpConnected() override;
    void WaitWithEvents(int ms) override;
    DeviceController* SessionController() override;

    // ---- link retry (device/devicelink_retry.cpp) -----------------------------
    // "Reboot Video" of the AV-over-IP panels: asks, then queues SPARST.
    void RebootVideoProcessor();
    void RetryOpenLink() override;
    // Before and after a panel's settings make the unit restart.
    void CloseSerialLink();
    void OpenLinkForSettings();

    // ---- command route (device/devicelink_commandroute.cpp) -------------------
    // Through the device's AV-over-IP host unit, its serial/USB link, the
    // frame's TCP link or its own TCP client. Non-zero when a route took the
    // text. The guarded form sends only while ConnectionWork (the device's
    // online count) is at least 1, or for an AV-over-IP unit (type codes 37..42).
    int SendCommand(CString text) override;
    int SendCommandIfOnline(CString text);
    // The byte route, as SendCommand's but without a log line or a connect:
    // non-zero when the bytes were handed to the link.
    int SendBytes(const BYTE* data, int length);
    int SendBytesIfOnline(const BYTE* data, int length);
    // True when the host route applies: an AV-over-IP host unit and a frame.
    bool HasAvoipHost() const;
    // True when the frame's shared TCP link is open to this device's as-read
    // address and port, or still to where this device had it connected.
    bool IsSharedLinkOnThisUnit() const;

    // ---- detection (device/devicelink_detect.cpp) -----------------------------
    // The poll timer's tick: a configuration session's count, a bootloader
    // session's tick, the port search's step, or the controller link's tick.
    void OnDetectTimer() override;
    // The unit on a port searched by name answered at neither baud rate: the
    // port closes, the rate goes back to 115200 and the unit is reported not
    // detected, as for a port that does not open.
    void EndSilentNamedPort() override;

    // ---- operation completion (device/devicelink_opdone.cpp) ------------------
    // The unit acknowledged an operation of its controller session (code and
    // parameter): the device follows the unit's state.
    void OnResetCommandDone(int operation, int parameter) override;
    // What the link does once a countdown it asked for has ended.
    enum class AfterCountdown { None, Reconnect, ReconnectVideo, RetryOpen, BackFromBootloader, ReadAfterWrite };
    // The step to take when the countdown asked for with this unit ends.
    void ContinueAfterCountdown(AfterCountdown step);
    // The countdown asked for with this unit has ended: the step it set runs.
    void OnCountdownEnded();

    // ---- received data intake (device/devicelink_intake.cpp) ------------------
    // Bytes a TCP client received for the device (the frame logs them).
    void OnSerialDataReceived(const BYTE* data, int count);
    // WM_COMM_DATA: takes what waits in the device's serial/USB read queue.
    void OnUsbDataMessage(WPARAM wParam, LPARAM lParam);
    // Cuts the received text: an empty delimiter takes all of it; otherwise
    // the text up to and including the first delimiter, "" when there is none.
    CString TakeReceivedTextUntil(const CString& delimiter);
    // A download takes the received bytes only while it holds an image.
    bool IsBootDownloadRunning() const;

    // ---- the link's state ------------------------------------------------------
    // The port search's state is the device's session state: the detection
    // pending flag is PortSearchStepFlag and the list search flag
    // RetryNextPortFlag (the tick's 57600 fallback restores it and moves to
    // the next port); ComPortPath, ComPortIndex, SearchPortCount and
    // UsbScanProgress are the port, its index in the frame's USB port list,
    // the number of ports and the search's percent.
    bool PortOpenFlag = false;      // the detection step opened the port
    bool PollTimerRunning = false;  // the frame runs the device's poll timer
    // Set once Connect opened a controller session over TCP.
    int SessionOpenedFlag = 0;
    // Attempts left to reopen the link.
    int ReconnectTries = 0;
    // Set while RetryOpenLink waits for the restart; the controller link of a
    // serial/USB device gets no tick meanwhile.
    BYTE RetryWaitFlag = 0;
    // While non-zero, received bytes are collected in the device's
    // ReceivedText instead of being parsed (the frame's system configuration
    // download sets it).
    int TextCaptureFlag = 0;
    int ReceiveTextBusy = 0;  // 0 free, 1 appending, 2 cutting
    // Set while received bytes are handed on; bytes that come meanwhile (a
    // reply's handling waits) are taken after them, never inside them.
    int IntakeBusy = 0;
    bool IntakeDrainAgain = false;
    std::string PendingIntake;
    // Set while the device's TFTP link (device/devicetftplink.h) exchanges
    // packets over the serial/USB port: the UI thread leaves the port and its
    // queue to it.
    bool TftpOverSerialActive = false;
    // Set while a block exchange of the configuration (device/srpexchange.h)
    // reads the serial/USB queue itself: the queue's data message leaves the
    // bytes where they are.
    bool BlockExchangeActive = false;
    // Where this device last had the frame's shared TCP link connect it
    // (its as-read address and port then): the link stays the unit's own when
    // a planned address is applied to the unit while the link is open.
    CString SharedLinkAddress;
    CString SharedLinkPort;

private:
    DeviceController* ReadyController() const;
    // The box and the status-log line of a write refused for `why`.
    void TellRefusedWrite(LinkWrite what, LinkRefusal why);
    // The edited addresses that `sent` lists must be addresses; the user is
    // told of the first that is not.
    bool CheckNewAddresses(const McChangeList& sent);
    // Drops the controller link's queued operations that were never sent;
    // the status log says so (with `why`) when there were any.
    void DropUnsentOperations(const char16_t* why);
    // The link is up now, by the route its commands take (IsConnected); a
    // TCP link that closes between exchanges (types 29 and 30) is opened.
    bool ReachesUnitNow();
    // The controller link's action when it opens (Connect): reply-time rule
    // on a serial/USB link, TCP rule over TCP.
    int SerialOpenAction(int request, int status) const;
    int TcpOpenAction(int request, int status) const;
    bool RepliedWithinAMinute() const;
    void RestartLostUsbPort();
    // One detection step over the frame's USB port list or the named port.
    void RunDetectionStep();
    void ReportNotDetected(const CString& currentPort);
    // The not-detected prompt of a tool's or editor's procedure: answers
    // Cancel and Skip; true when the unit's session is to start again (its
    // type codes cleared).
    bool RunProcedureDetectionPrompt(CConfigToolTarget& target);
    void RestartAndReconnect(int operation);
    void ReconnectAfterRestart(int operation, bool sameSubnet);
    void ChangeVideoNetworkAndReconnect();
    void ReconnectAfterVideoChange();
    void ReopenAfterRetryCountdown();
    bool ReopenLinkAfterRestart();
    void RouteReceivedBytes(const BYTE* data, int count, bool downloading);
    void TakeUsbQueue();
    void TakeReceivedBytes(const BYTE* data, int count);
    void AppendReceivedText(const CString& text);
    void ApplyBaudFallback(bool updateScanDialog);

    CUnit& m_unit;
    bool m_linkLost = false;
    AfterCountdown m_afterCountdown = AfterCountdown::None;
    int m_restartOperation = 0;
    bool m_restartSameSubnet = true;
};
