// Operation completion: the unit acknowledged an operation of its controller
// session, and the device follows the unit's state. Bootloader operations
// drive the firmware load; restarts and address moves are followed by a
// countdown and a reconnection; a completed write marks the written (working)
// value as the unit's current (as-read) value.
#include <initializer_list>

#include "comm/mc_operations.h"
#include "common/addresshelpers.h"
#include "common/devicemodels.h"
#include "common/linkvocab.h"
#include "common/strutil.h"
#include "device/csdevicerecord.h"
#include "device/unit.h"
#include "device/linkconfigsteps.h"
#include "device/devicelink.h"
#include "device/csdeviceneighbours.h"
#include "device/linkfirmwaresteps.h"
#include "device/modeltitle.h"
#include "device/replytext.h"

namespace {

constexpr WORD RECONNECT_PORT_ID = 8;

// Guards the per-port arrays of the record. Ports count from 0, so a parameter equal to
// DEVICE_PORT_ROWS is already out of range, as is a negative one.
bool IsPortRow(int port)
{
    return port >= 0 && port < DEVICE_PORT_ROWS;
}

bool IsOneOf(int value, std::initializer_list<int> values)
{
    for (int v : values)
        if (v == value)
            return true;
    return false;
}

// Seconds of the countdown after a restart; the first row that holds wins.
int RestartCountdownSeconds(int operation, int typeCode, int variant)
{
    // Tested before the operations, so type 34 gets 15 seconds even for MC_OP_SPCDF, which gives
    // the other types 30.
    if (typeCode == 34)
        return 15;
    if (operation == MC_OP_SPCDF || operation == MC_OP_SPCRST)
        return 30;
    // Has to stand above the general IsAvoipType row below: a GLRESET of such a unit counts 30
    // seconds, not the 50 or 15 that its variant would give.
    if (operation == MC_OP_GLRESET && (IsAvoipType(typeCode) || typeCode == 32))
        return 30;
    // Holds for this one operation. The same type restarted by MC_OP_APP_NET goes on to the rows
    // below: type 12 then gets 50 or 15 seconds if IsAvoipType holds for it, else 5.
    if (operation == MC_OP_SPCETIPB && IsOneOf(typeCode, {12, 13, 17, 18, 19, 20, 21, 22, 23, 26, 27}))
        return 60;
    if (IsAvoipType(typeCode))
        return variant == 1 ? 50 : 15;
    if (typeCode == 31)
        return 20;
    return 5;
}

// The address a unit takes after its factory default; null: it keeps its own.
const char16_t* FactoryAddress(int typeCode, int mainVersionNumber)
{
    if (IsOneOf(typeCode, {37, 39, 41}))
        return u"192.168.1.50";
    if (IsOneOf(typeCode, {38, 40, 42}))
        return u"192.168.1.100";
    // The version decides for type 32: 19999 still gives the second address, 20000 the first.
    // MainVersionNumber must therefore be up to date before a factory default completes.
    if (typeCode == 32)
        return mainVersionNumber >= 20000 ? u"192.168.1.238" : u"192.168.1.239";
    if ((typeCode >= 1 && typeCode <= 8) || IsOneOf(typeCode, {29, 30, 33}))
        return u"192.168.0.239";
    if ((typeCode >= 9 && typeCode <= 23) || IsOneOf(typeCode, {26, 27, 28, 31}))
        return u"192.168.1.239";
    if (typeCode == 35)
        return u"192.168.1.101";
    if (typeCode == 36)
        return u"192.168.1.201";
    // Types 24, 25 and 34 are among those that match no row; RestartAndReconnect then leaves the
    // recorded address as it is.
    return nullptr;
}

}  // namespace

// Runs when the unit has confirmed an operation. Firmware, version, restart and system ID
// operations do their own work and return at once. The others copy a New... value over its current
// one, set `copied` and break, so that the refresh after the switch runs once for them all.
// `parameter` counts as a port in the per-port cases alone.
void CDeviceLink::OnResetCommandDone(int operation, int parameter)
{
    CSDeviceRecord& d = m_unit.Record();
    const int p = parameter;
    const bool port = IsPortRow(p);
    bool copied = false;
    bool changed = false;
    bool refreshAsked = false;

    switch (operation) {
    case MC_OP_DOWN_FW: m_unit.FirmwareLoad().StartBootloaderDownload(); return;
    case MC_OP_JUMP_AP: m_unit.FirmwareLoad().OnJumpToApplicationDone(); return;
    case MC_OP_JUMP_BP: m_unit.FirmwareLoad().OnJumpToBootloaderDone(); return;
    case MC_OP_SAVE_AV:
        // Text and number are set from the same FirmwareVersion, so they stay in step;
        // FactoryAddress later compares the number.
        d.MainVersion = d.FirmwareVersion;
        d.MainVersionNumber = VersionNumber3(d.FirmwareVersion);
        return;
    case MC_OP_SAVE_RD: d.ReleaseDate = d.FirmwareRelease; return;
    case MC_OP_APP_NET:
    case MC_OP_SPCETIPB:
    case MC_OP_GLRESET:
    case MC_OP_SPCDF:
    case MC_OP_SPCRST: RestartAndReconnect(operation); return;
    case MC_OP_SPAETIPB: ChangeVideoNetworkAndReconnect(); return;
    // A nonzero SystemIdCountdownFlag skips the countdown for one completion: it is cleared here
    // either way, so the next MC_OP_SPCSID opens one again.
    case MC_OP_SPCSID: {
        d.SystemID = d.NewSystemID;
        // The unit restarts with its new ID. The countdown opens once this
        // reply's handling is over; nothing is sent to the unit until it ends.
        if (!d.SystemIdCountdownFlag && d.Owner)
            d.Owner->Waits().PostWaitCountdown(1, 10, nullptr);
        d.SystemIdCountdownFlag = 0;
        return;
    }

    case MC_OP_SAVE_MC:
    case MC_OP_SPCETIPC:
    case 149:  // SPCETMAC
        d.MainMAC = d.NewMainMAC;
        copied = true;
        break;
    case MC_OP_SPAETMAC:
        d.VideoMAC = d.NewVideoMAC;
        copied = true;
        break;
    case MC_OP_SAVE_IP:
    case MC_OP_SPCETIPA:
        // Compared before the copy below, after which both values would be equal. MC_OP_SPCETIPA
        // leaves `changed` false, so it refreshes the tree and title but not the IP/system
        // switcher.
        if (operation == MC_OP_SAVE_IP)
            changed = !CompareExact(d.MainIPAddress, d.NewMainIPAddress);
        d.MainIPAddress = d.NewMainIPAddress;
        copied = refreshAsked = true;
        break;
    case MC_OP_SAVE_SM:
    case MC_OP_SPCETIPM:
        d.MainIPMask = d.NewMainIPMask;
        copied = true;
        break;
    case MC_OP_SAVE_DG:
    case MC_OP_SPCETIPR:
        d.MainIPGateway = d.NewMainIPGateway;
        copied = true;
        break;
    case MC_OP_SAVE_PT:
    case MC_OP_SPCETIPP:
        d.MainIPPort = d.NewMainIPPort;
        copied = true;
        break;
    case MC_OP_SAVE_UN:
    case MC_OP_SPCWN:
        // As with the address, the comparison must come before the copy, and MC_OP_SPCWN does not
        // ask for the switcher refresh.
        if (operation == MC_OP_SAVE_UN)
            changed = !CompareExact(d.DeviceName, d.NewDeviceName);
        d.DeviceName = d.NewDeviceName;
        copied = refreshAsked = true;
        break;
    case MC_OP_SAVE_ND: d.NdValue = d.NewNdValue; copied = true; break;
    case MC_OP_SAVE_DC: d.Control_Mode = d.NewControl_Mode; copied = true; break;
    case MC_OP_SAVE_PC: d.PcValue = d.NewPcValue; copied = true; break;
    // Takes over the same NewSystemID as MC_OP_SPCSID, but without a countdown: these two go on to
    // the redraw below.
    case MC_OP_SAVE_SA:
    case 138:  // SPCA
        d.SystemID = d.NewSystemID;
        copied = true;
        break;
    case 90:  // SaveNI
    case MC_OP_SPCNI:
        d.ExpInputsNum = d.NewExpInputsNum;
        copied = true;
        break;
    case 92:  // SaveNO
    case MC_OP_SPCNO:
        d.ExpOutputsNum = d.NewExpOutputsNum;
        copied = true;
        break;
    case 94:  // SaveEX
    case MC_OP_SPCEX:
        d.ExpDevicesNum = d.NewExpDevicesNum;
        copied = true;
        break;

    // Per-port writes: the parameter is the port.
    case MC_OP_SAVE_RSO:
    case MC_OP_SPB_RSO:
        if (port)
            d.Level[p] = d.NewLevel[p], copied = true;
        break;
    case MC_OP_SAVE_PM:
    case MC_OP_SPB_PORT_MODE:
        if (port)
            d.PortMode[p] = d.NewPortMode[p], copied = true;
        break;
    case MC_OP_SAVE_AP:
    case MC_OP_SPB_AP:
        // The exception for port 0 holds for MC_OP_SAVE_AP alone; MC_OP_SPB_AP with port 0 writes
        // APIPort[0].
        if (port) {
            // SaveAP writes the main API port for port 0, as ReadAP reports it.
            if (p == 0 && operation == MC_OP_SAVE_AP)
                d.Main_APIPort = d.NewMain_APIPort;
            else
                d.APIPort[p] = d.NewAPIPort[p];
            copied = true;
        }
        break;
    case MC_OP_SAVE_GN1:
    case MC_OP_SPB_GN1:
        if (port)
            d.TxGID[p] = d.NewTxGID[p], copied = true;
        break;
    case MC_OP_SAVE_GN0:
    case MC_OP_SPB_GN0:
        if (port)
            d.RxGID[p] = d.NewRxGID[p], copied = true;
        break;
    case MC_OP_SAVE_RS:
        // One completion confirms all four serial settings of the port; the MC_OP_SPB_ operations
        // below confirm them one at a time.
        if (port) {
            d.RSBaudrate[p] = d.NewRSBaudrate[p];
            d.RSLength[p] = d.NewRSLength[p];
            d.RSParity[p] = d.NewRSParity[p];
            d.RSStop[p] = d.NewRSStop[p];
            copied = true;
        }
        break;
    case MC_OP_SPB_SPEED:
        if (port)
            d.RSBaudrate[p] = d.NewRSBaudrate[p], copied = true;
        break;
    case MC_OP_SPB_LENGTH:
        if (port)
            d.RSLength[p] = d.NewRSLength[p], copied = true;
        break;
    case MC_OP_SPB_PARITY:
        if (port)
            d.RSParity[p] = d.NewRSParity[p], copied = true;
        break;
    case MC_OP_SPB_STOP:
        if (port)
            d.RSStop[p] = d.NewRSStop[p], copied = true;
        break;
    case MC_OP_SPB_CONTROL_MODE:
        // The control mode ("CM=" of the status dump) is what this write sends.
        if (port)
            d.APIMode[p] = d.NewAPIMode[p], copied = true;
        break;
    case MC_OP_SPB_IRS:
        if (port)
            d.IRType[p] = d.NewIRType[p], copied = true;
        break;
    // An operation without a case leaves the record and the display untouched.
    default: return;
    }

    // `copied` is still false when a per-port write named a port out of range. Without an owner
    // the record is already updated and there is no display to refresh.
    if (!copied || !d.Owner)
        return;
    if (changed || refreshAsked)
        d.Owner->Selection().RefreshDeviceTree(nullptr);
    if (changed)
        d.Owner->Selection().RefreshIpSystemSwitcher();
    if (refreshAsked)
        m_unit.ModelTitle().SetModelTitle();
    d.Owner->Canvas().InvalidateCanvas();
    d.Owner->Panes().RefreshDevicePanelIfCurrent(&m_unit.Device());
}

// Closes the link before the unit restarts: the serial/USB thread is closed
// and dropped (it is made again to reconnect), a TCP link disconnected.
static void CloseLinkForRestart(CUnit& unit)
{
    CSDeviceRecord& d = unit.Record();
    // Polling stops before the port is closed and its thread deleted, so that it does not go on
    // during the wait below.
    unit.Link().StopPollTimer();
    // A null SerialThread stands for a TCP link. A thread that exists but is not connected is left
    // in place, and ReopenLinkAfterRestart uses it again.
    if (!d.SerialThread) {
        unit.Link().DisconnectTcp();
    } else if (d.SerialThread->IsConnected()) {
        d.SerialThread->ClosePort();
        DeviceUi().Wait(100);
        delete d.SerialThread;
        // Must be null after the delete: ReopenLinkAfterRestart makes a new thread only when it
        // finds null here.
        d.SerialThread = nullptr;
    }
}

// Opens the serial/USB port again after a restart; false (logged) when it does not open.
bool CDeviceLink::ReopenLinkAfterRestart()
{
    CSDeviceRecord& d = m_unit.Record();
    // The thread is missing when CloseLinkForRestart deleted it; one left unconnected is reused.
    if (!d.SerialThread)
        d.SerialThread = new CCommThread();
    StartPollTimer(0.02);
    const bool rs232 = d.ConnectionKind == 2;
    bool opened = false;
    // The index is checked first, and && stops there, so ComPortPaths is never read outside its
    // table. A bad index thus ends like a port that failed to open.
    if (rs232)
        opened = d.ComPortIndex >= 0 && d.ComPortIndex < COM_PORT_COUNT &&
                 d.SerialThread->OpenPort(ComPortPaths[d.ComPortIndex], 57600, RECONNECT_PORT_ID);
    else
        opened = d.SerialThread->OpenPort(d.ComPortPath, static_cast<DWORD>(d.BaudRate), RECONNECT_PORT_ID);
    if (opened)
        return true;
    // Undoes the attempt: the port is closed and the polling started above is stopped before the
    // loss is logged and reported. The thread object stays, so a later attempt finds it.
    d.SerialThread->ClosePort();
    StopPollTimer();
    DeviceUi().Wait(100);
    if (d.Owner)
        d.Owner->Log().AppendLog(d.Owner->Log().MakeLogTimestamp() + (rs232 ? u"RS232 connection was not  DETECTED.\r\n"
                                                                      : u"USB connection was not  DETECTED.\r\n"));
    OnLinkLost();
    return false;
}

// First half of a restart: closes the link, takes over the new network values and posts a
// countdown. The second half, ReconnectAfterRestart, is started by OnCountdownEnded, or directly
// after a blocking wait when there is no owner.
void CDeviceLink::RestartAndReconnect(int operation)
{
    CSDeviceRecord& d = m_unit.Record();
    CloseLinkForRestart(m_unit);

    bool sameSubnet = true;
    if (operation == MC_OP_APP_NET || operation == MC_OP_SPCETIPB) {
        // Must run before MainIPAddress is overwritten, or the new address would be compared with
        // itself and every move would seem to stay in the subnet.
        sameSubnet = IsSameSubnet24(d.MainIPAddress, d.NewMainIPAddress);
        d.MainIPAddress = d.NewMainIPAddress;
        d.MainIPMask = d.NewMainIPMask;
        d.MainIPGateway = d.NewMainIPGateway;
        d.MainIPPort = d.NewMainIPPort;
        d.NdValue = d.NewNdValue;
    }

    if (d.Owner) {
        d.Owner->Panes().RefreshDevicePanelIfCurrent(&m_unit.Device());
        d.Owner->Selection().RefreshDeviceTree(nullptr);
        // After a factory default the unit answers at its factory address, so both the current and
        // the new value take it. sameSubnet is still true here, so a TCP link is connected again
        // even if that address lies in another subnet.
        if (operation == MC_OP_SPCDF && d.DeviceType != 34) {
            if (const char16_t* address = FactoryAddress(d.DeviceType, d.MainVersionNumber))
                d.MainIPAddress = d.NewMainIPAddress = address;
        }
        // The countdown opens once this completion's handling is over; the
        // link reconnects when it ends (OnCountdownEnded).
        m_afterCountdown = AfterCountdown::Reconnect;
        // Operation and subnet result are kept in members because this call returns long before
        // OnCountdownEnded needs them.
        m_restartOperation = operation;
        m_restartSameSubnet = sameSubnet;
        d.Owner->Waits().PostWaitCountdown(1, RestartCountdownSeconds(operation, d.DeviceType, d.SpecControl), &m_unit);
        return;
    }
    // Without a frame there is no event loop to come back from.
    DeviceUi().Wait(d.DeviceType == 34 ? 15000 : 5000);
    ReconnectAfterRestart(operation, sameSubnet);
}

// Second half of a restart, run once the unit has had time to come up. Connection kinds 2 and 0
// reopen the serial/USB port; the others go over TCP.
void CDeviceLink::ReconnectAfterRestart(int operation, bool sameSubnet)
{
    CSDeviceRecord& d = m_unit.Record();
    if (d.ConnectionKind == 2 || d.ConnectionKind == 0) {
        // The failure is already logged and reported by then; returning here keeps a session from
        // being opened on a closed port.
        if (!ReopenLinkAfterRestart())
            return;
    } else if (sameSubnet) {
        // A unit moved out of the old /24 subnet is out of reach: not reconnected.
        StartPollTimer(0.01);
        ConnectTcp();
    }

    if (d.Controller) {
        // Session 1 is opened after a factory default whatever the type, and for units that are
        // not AVoIP. An AVoIP unit restarted by another operation gets session 4 and a refresh of
        // its tree entry.
        if (operation == MC_OP_SPCDF || !IsAvoipType(d.DeviceType)) {
            d.Controller->OpenSession(1);
        } else {
            d.Controller->OpenSession(4);
            if (d.Owner)
                d.Owner->Selection().RefreshDeviceTree(&m_unit.Device());
        }
    }
}

// Same two halves as RestartAndReconnect, for the video network values. The main address does not
// change, so no subnet is compared and a TCP link is always connected again. The countdown is a
// fixed 50 seconds, or a blocking 30 without an owner.
void CDeviceLink::ChangeVideoNetworkAndReconnect()
{
    CSDeviceRecord& d = m_unit.Record();
    CloseLinkForRestart(m_unit);
    d.VideoValid = d.NewVideoValid;
    d.VideoIPAddress = d.NewVideoIPAddress;
    d.VideoIPMask = d.NewVideoIPMask;
    d.VideoIPGateway = d.NewVideoIPGateway;
    if (d.Owner) {
        d.Owner->Panes().RefreshDevicePanelIfCurrent(&m_unit.Device());
        d.Owner->Selection().RefreshDeviceTree(nullptr);
        m_afterCountdown = AfterCountdown::ReconnectVideo;
        d.Owner->Waits().PostWaitCountdown(1, 50, &m_unit);
        return;
    }
    DeviceUi().Wait(30000);
    ReconnectAfterVideoChange();
}

void CDeviceLink::ReconnectAfterVideoChange()
{
    CSDeviceRecord& d = m_unit.Record();
    if (d.ConnectionKind == 2 || d.ConnectionKind == 0) {
        if (!ReopenLinkAfterRestart())
            return;
    } else {
        StartPollTimer(0.01);
        ConnectTcp();
    }
    // Here the type alone chooses the session, as no factory default leads to this path.
    if (d.Controller)
        d.Controller->OpenSession(IsAvoipType(d.DeviceType) ? 4 : 1);
}

// Sets what OnCountdownEnded will do. There is a single slot, so a second call before the
// countdown ends replaces the first step.
void CDeviceLink::ContinueAfterCountdown(AfterCountdown step)
{
    m_afterCountdown = step;
}

void CDeviceLink::OnCountdownEnded()
{
    // Taken out and cleared before the step runs: a step that starts another countdown stores its
    // own follow-up in m_afterCountdown, and clearing afterwards would lose it.
    const AfterCountdown step = m_afterCountdown;
    m_afterCountdown = AfterCountdown::None;
    switch (step) {
    case AfterCountdown::None:
        return;
    case AfterCountdown::Reconnect:
        ReconnectAfterRestart(m_restartOperation, m_restartSameSubnet);
        return;
    case AfterCountdown::ReconnectVideo:
        ReconnectAfterVideoChange();
        return;
    // Set by RetryOpenLink, which closed the link and posted the countdown.
    case AfterCountdown::RetryOpen:
        ReopenAfterRetryCountdown();
        return;
    case AfterCountdown::BackFromBootloader:
        m_unit.FirmwareLoad().OnApplicationRestartWaited();
        return;
    case AfterCountdown::ReadAfterWrite:
        m_unit.Configuration().ReadAgainAfterRestart();
        return;
    }
}
