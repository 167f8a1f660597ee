// Operation completion: the unit acknowledged an operation of its controller
// session, and the device follows the unit's state. Bootloader operations
// drive the firmware load; restarts and address moves are followed by a
// countdown and a reconnection; a completed write marks the written (working)
// value as the unit's current (as-read) value.
#include <initializer_list>

#include "comm/mc_operations.h"
#include "common/addresshelpers.h"
#include "common/linkvocab.h"
#include "common/strutil.h"
#include "device/csdevice.h"
#include "device/csdeviceneighbours.h"
#include "device/devicefirmwareload.h"
#include "device/modeltitle.h"
#include "device/replytext.h"

namespace {

// Both branches of ReopenLinkAfterRestart pass this id to OpenPort, so the RS232 and the USB port
// come back under the same one.
constexpr WORD RECONNECT_PORT_ID = 8;

// Types 37 to 42, both ends included. The answer decides the countdown length after a restart and
// whether the new controller session is opened with 4 or with 1.
bool IsAvoipUnit(int typeCode)
{
    return typeCode >= 37 && typeCode <= 42;
}

// Must hold before a parameter is used as an index into the per-port arrays; negative values and
// DEVICE_PORT_ROWS itself are refused.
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
    // Tested before any operation, so a type 34 unit waits 15 seconds even after MC_OP_SPCDF,
    // which gives the other types 30.
    if (typeCode == 34)
        return 15;
    if (operation == MC_OP_SPCDF || operation == MC_OP_SPCRST)
        return 30;
    // Type 32 gets the longer wait for this operation and the two above; its network changes fall
    // through to the 5 seconds at the end.
    if (operation == MC_OP_GLRESET && (IsAvoipUnit(typeCode) || typeCode == 32))
        return 30;
    // The listed types need the minute only for MC_OP_SPCETIPB. Type 12, for example, gets 60 here
    // but 5 for MC_OP_APP_NET.
    if (operation == MC_OP_SPCETIPB && IsOneOf(typeCode, {12, 13, 17, 18, 19, 20, 21, 22, 23, 26, 27}))
        return 60;
    // The default, reset and MC_OP_GLRESET cases have returned by now, so for these units this row
    // covers the network changes. Type 38 with variant 1 waits 50 seconds, with any other variant
    // 15.
    if (IsAvoipUnit(typeCode))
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
    // The version number is the packed form, in which 2.0.0 is 20000; older firmware of this type
    // defaults to .239 instead of .238.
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
    // Reached for types 24, 25 and 34 and for codes outside 1 to 42. The caller then leaves the
    // stored address as it is.
    return nullptr;
}

}  // namespace

// Reset acknowledgements share the dispatch below, so a restart operation reported here also
// closes the link, counts down and reconnects.
void CSDevice::OnResetCommandDone(int operation, int parameter)
{
    OnOperationDone(operation, parameter);
}

// Cases that return inside the switch are complete in themselves: firmware steps, restarts and the
// system ID change. The others copy New... fields over their as-read partners and break, leaving
// the redraw to the common tail. An operation not listed changes nothing and redraws nothing.
void CSDevice::OnOperationDone(int operation, int parameter)
{
    const int p = parameter;
    const bool port = IsPortRow(p);
    // These flags steer the tail: copied lets it run at all, refreshAsked adds the device tree and
    // the model title, and changed adds the IP and system switcher.
    bool copied = false;
    bool changed = false;
    bool refreshAsked = false;

    switch (operation) {
    case MC_OP_DOWN_FW: m_firmwareLoad->StartBootloaderDownload(); return;
    case MC_OP_JUMP_AP: m_firmwareLoad->OnJumpToApplicationDone(); return;
    case MC_OP_JUMP_BP: m_firmwareLoad->OnJumpToBootloaderDone(); return;
    case MC_OP_SAVE_AV:
        // The version just loaded becomes the unit's main version. The number is derived again
        // with it, because the decisions by firmware version, such as the one in FactoryAddress,
        // read the number and not the text.
        MainVersion = FirmwareVersion;
        MainVersionNumber = VersionNumber3(FirmwareVersion);
        return;
    case MC_OP_SAVE_RD: ReleaseDate = FirmwareRelease; return;
    case MC_OP_APP_NET:
    case MC_OP_SPCETIPB:
    case MC_OP_GLRESET:
    case MC_OP_SPCDF:
    // All five restart the unit, but RestartAndReconnect takes over new network settings only for
    // MC_OP_APP_NET and MC_OP_SPCETIPB.
    case MC_OP_SPCRST: RestartAndReconnect(operation); return;
    case MC_OP_SPAETIPB: ChangeVideoNetworkAndReconnect(); return;
    case MC_OP_SPCSID: {
        SystemID = NewSystemID;
        // A set SystemIdCountdownFlag suppresses this 10 second countdown once. It is cleared on
        // either path, so the next change of the ID counts down again unless the flag is set anew.
        if (!SystemIdCountdownFlag && Owner)
            Owner->Waits().RunWaitCountdown(1, 10, false);
        SystemIdCountdownFlag = 0;
        return;
    }

    case MC_OP_SAVE_MC:
    case MC_OP_SPCETIPC:
    case 149:  // SPCETMAC
        MainMAC = NewMainMAC;
        copied = true;
        break;
    case MC_OP_SPAETMAC:
        VideoMAC = NewVideoMAC;
        copied = true;
        break;
    case MC_OP_SAVE_IP:
    case MC_OP_SPCETIPA:
        // The comparison has to come before the copy below; afterwards both texts are equal and
        // the switcher would never be refreshed. MC_OP_SPCETIPA skips it and refreshes only the
        // tree and the title.
        if (operation == MC_OP_SAVE_IP)
            changed = !CompareExact(MainIPAddress, NewMainIPAddress);
        MainIPAddress = NewMainIPAddress;
        copied = refreshAsked = true;
        break;
    case MC_OP_SAVE_SM:
    case MC_OP_SPCETIPM:
        MainIPMask = NewMainIPMask;
        copied = true;
        break;
    case MC_OP_SAVE_DG:
    case MC_OP_SPCETIPR:
        MainIPGateway = NewMainIPGateway;
        copied = true;
        break;
    case MC_OP_SAVE_PT:
    case MC_OP_SPCETIPP:
        MainIPPort = NewMainIPPort;
        copied = true;
        break;
    case MC_OP_SAVE_UN:
    case MC_OP_SPCWN:
        // Compared before the copy for the same reason as the address above.
        if (operation == MC_OP_SAVE_UN)
            changed = !CompareExact(DeviceName, NewDeviceName);
        DeviceName = NewDeviceName;
        copied = refreshAsked = true;
        break;
    case MC_OP_SAVE_ND: NdValue = NewNdValue; copied = true; break;
    case MC_OP_SAVE_DC: Control_Mode = NewControl_Mode; copied = true; break;
    case MC_OP_SAVE_PC: PcValue = NewPcValue; copied = true; break;
    case MC_OP_SAVE_SA:
    case 138:  // SPCA
        SystemID = NewSystemID;
        copied = true;
        break;
    case 90:  // SaveNI
    case MC_OP_SPCNI:
        ExpInputsNum = NewExpInputsNum;
        copied = true;
        break;
    case 92:  // SaveNO
    case MC_OP_SPCNO:
        ExpOutputsNum = NewExpOutputsNum;
        copied = true;
        break;
    case 94:  // SaveEX
    case MC_OP_SPCEX:
        ExpDevicesNum = NewExpDevicesNum;
        copied = true;
        break;

    // Per-port writes: the parameter is the port.
    case MC_OP_SAVE_RSO:
    case MC_OP_SPB_RSO:
        // With a parameter outside the rows, copied stays false and the tail returns without a
        // redraw. The other per-port cases rely on the same guard.
        if (port)
            Level[p] = NewLevel[p], copied = true;
        break;
    case MC_OP_SAVE_PM:
    case MC_OP_SPB_PORT_MODE:
        if (port)
            PortMode[p] = NewPortMode[p], copied = true;
        break;
    case MC_OP_SAVE_AP:
    case MC_OP_SPB_AP:
        // Port 0 is split by operation: MC_OP_SAVE_AP commits Main_APIPort, while MC_OP_SPB_AP
        // commits APIPort[0]. From port 1 on both commit the port's own row.
        if (port) {
            // SaveAP writes the main API port for port 0, as ReadAP reports it.
            if (p == 0 && operation == MC_OP_SAVE_AP)
                Main_APIPort = NewMain_APIPort;
            else
                APIPort[p] = NewAPIPort[p];
            copied = true;
        }
        break;
    case MC_OP_SAVE_GN1:
    case MC_OP_SPB_GN1:
        if (port)
            TxGID[p] = NewTxGID[p], copied = true;
        break;
    case MC_OP_SAVE_GN0:
    case MC_OP_SPB_GN0:
        if (port)
            RxGID[p] = NewRxGID[p], copied = true;
        break;
    case MC_OP_SAVE_RS:
        // One acknowledgement covers all four line settings, so they are committed together; the
        // MC_OP_SPB_ cases that follow commit one setting each.
        if (port) {
            RSBaudrate[p] = NewRSBaudrate[p];
            RSLength[p] = NewRSLength[p];
            RSParity[p] = NewRSParity[p];
            RSStop[p] = NewRSStop[p];
            copied = true;
        }
        break;
    case MC_OP_SPB_SPEED:
        if (port)
            RSBaudrate[p] = NewRSBaudrate[p], copied = true;
        break;
    case MC_OP_SPB_LENGTH:
        if (port)
            RSLength[p] = NewRSLength[p], copied = true;
        break;
    case MC_OP_SPB_PARITY:
        if (port)
            RSParity[p] = NewRSParity[p], copied = true;
        break;
    case MC_OP_SPB_STOP:
        if (port)
            RSStop[p] = NewRSStop[p], copied = true;
        break;
    case MC_OP_SPB_CONTROL_MODE:
        // The control mode ("CM=" of the status dump) is what this write sends.
        if (port)
            APIMode[p] = NewAPIMode[p], copied = true;
        break;
    case MC_OP_SPB_IRS:
        if (port)
            IRType[p] = NewIRType[p], copied = true;
        break;
    default: return;
    }

    // Without a frame the values are already stored and there is nothing to redraw.
    if (!copied || !Owner)
        return;
    if (changed || refreshAsked)
        Owner->Selection().RefreshDeviceTree(nullptr);
    if (changed)
        Owner->Selection().RefreshIpSystemSwitcher();
    if (refreshAsked)
        ModelTitle().SetModelTitle();
    Owner->Canvas().InvalidateCanvas();
    Owner->Panes().RefreshDevicePanelIfCurrent(this);
}

// Closes the link before the unit restarts: the serial/USB thread is closed
// and dropped (it is made again to reconnect), a TCP link disconnected.
static void CloseLinkForRestart(CSDevice& d)
{
    // Polling stops first, so that the timer does not work on a link that is being closed or a
    // thread object about to be deleted.
    d.StopPollTimer();
    // No thread object means the unit is linked over TCP. A thread that exists but is not
    // connected is left alone, and ReopenLinkAfterRestart uses it again.
    if (!d.SerialThread) {
        d.DisconnectTcp();
    } else if (d.SerialThread->IsConnected()) {
        d.SerialThread->ClosePort();
        DeviceUi().Wait(100);
        delete d.SerialThread;
        // The null is what makes ReopenLinkAfterRestart create a new thread; without it the
        // deleted object would be used.
        d.SerialThread = nullptr;
    }
}

// Opens the serial/USB port again after a restart; false (logged) when it does not open.
bool CSDevice::ReopenLinkAfterRestart()
{
    if (!SerialThread)
        SerialThread = new CCommThread();
    // The timer runs before the port is opened, so the failure path below has to stop it again.
    StartPollTimer(0.02);
    // Callers come here with kind 2 or 0 only, so everything but 2 is treated as USB: it opens
    // ComPortPath at the configured BaudRate, where RS232 takes a listed port at a fixed 57600.
    const bool rs232 = ConnectionKind == 2;
    bool opened = false;
    // The index is checked before it reaches ComPortPaths; one out of range counts as a port that
    // did not open and ends in the same log line.
    if (rs232)
        opened = ComPortIndex >= 0 && ComPortIndex < COM_PORT_COUNT &&
                 SerialThread->OpenPort(ComPortPaths[ComPortIndex], 57600, RECONNECT_PORT_ID);
    else
        opened = SerialThread->OpenPort(ComPortPath, static_cast<DWORD>(BaudRate), RECONNECT_PORT_ID);
    if (opened)
        return true;
    // The thread object is kept after a failure, only its port is closed, so a later attempt finds
    // it and does not allocate another.
    SerialThread->ClosePort();
    StopPollTimer();
    DeviceUi().Wait(100);
    if (Owner)
        Owner->Log().AppendLog(Owner->Log().MakeLogTimestamp() + (rs232 ? u"RS232 connection was not  DETECTED.\r\n"
                                                                      : u"USB connection was not  DETECTED.\r\n"));
    return false;
}

// The order matters: close the link, take over the new settings, wait out the restart, open the
// link, then open the controller session. If the serial or USB port does not open, the session is
// not opened either.
void CSDevice::RestartAndReconnect(int operation)
{
    CloseLinkForRestart(*this);

    bool sameSubnet = true;
    if (operation == MC_OP_APP_NET || operation == MC_OP_SPCETIPB) {
        sameSubnet = IsSameSubnet24(MainIPAddress, NewMainIPAddress);
        MainIPAddress = NewMainIPAddress;
        MainIPMask = NewMainIPMask;
        MainIPGateway = NewMainIPGateway;
        MainIPPort = NewMainIPPort;
        NdValue = NewNdValue;
    }

    if (Owner) {
        Owner->Panes().RefreshDevicePanelIfCurrent(this);
        Owner->Selection().RefreshDeviceTree(nullptr);
        if (operation == MC_OP_SPCDF && DeviceType != 34) {
            // Both copies take the factory address, so it does not show as an edit still to be
            // written.
            if (const char16_t* address = FactoryAddress(DeviceType, MainVersionNumber))
                MainIPAddress = NewMainIPAddress = address;
        }
        Owner->Waits().RunWaitCountdown(1, RestartCountdownSeconds(operation, DeviceType, SpecControl), false);
    } else {
        // Without a frame there is no countdown to run, so a plain wait in milliseconds stands in:
        // 15 seconds for type 34, as in the table, and 5 for all others.
        DeviceUi().Wait(DeviceType == 34 ? 15000 : 5000);
    }

    if (ConnectionKind == 2 || ConnectionKind == 0) {
        if (!ReopenLinkAfterRestart())
            return;
    } else if (sameSubnet) {
        // A unit moved out of the old /24 subnet is out of reach: not reconnected.
        StartPollTimer(0.01);
        ConnectTcp();
    }

    if (Controller) {
        // After a factory default even types 37 to 42 get session 1; they get 4 after the other
        // restarts, with the tree refreshed for this device.
        if (operation == MC_OP_SPCDF || !IsAvoipUnit(DeviceType)) {
            Controller->OpenSession(1);
        } else {
            Controller->OpenSession(4);
            if (Owner)
                Owner->Selection().RefreshDeviceTree(this);
        }
    }
}

// The same sequence as RestartAndReconnect for the video side. The main address is not touched
// here, so there is no subnet test and a TCP unit is always reconnected.
void CSDevice::ChangeVideoNetworkAndReconnect()
{
    CloseLinkForRestart(*this);
    VideoValid = NewVideoValid;
    VideoIPAddress = NewVideoIPAddress;
    VideoIPMask = NewVideoIPMask;
    VideoIPGateway = NewVideoIPGateway;
    if (Owner) {
        Owner->Panes().RefreshDevicePanelIfCurrent(this);
        Owner->Selection().RefreshDeviceTree(nullptr);
        Owner->Waits().RunWaitCountdown(1, 50, false);
    } else {
        // 30 seconds, against the 50 of the countdown shown when there is a frame.
        DeviceUi().Wait(30000);
    }
    if (ConnectionKind == 2 || ConnectionKind == 0) {
        if (!ReopenLinkAfterRestart())
            return;
    } else {
        StartPollTimer(0.01);
        ConnectTcp();
    }
    if (Controller)
        Controller->OpenSession(IsAvoipUnit(DeviceType) ? 4 : 1);
}
