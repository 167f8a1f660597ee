/*
 * Connects the program to one unit, by IP address, USB or serial port, and rescans one address for
 * a unit. The three connect commands share a path: BeginConnection asks about unsaved work,
 * ReleaseAndForgetLists lets the old units go, EnterSingleMode sets the shown scan aside, and
 * MakeConnectedDevice creates the unit whose own Link() then opens the connection. When USB finds
 * no port or no unit, or a connection reports no unit, RestoreReplacedScan brings the scan back.
 * The rescan leaves that mode alone and adds the unit it identifies to the encoder or decoder
 * list. Waits and dialogs let other messages run in between, so the order of timer stops and
 * pointer resets matters.
 */
#include "scan/singleconnection.h"

#include <algorithm>

#include "comm/listcomport.h"
#include "common/addresshelpers.h"
#include "device/csdevice.h"
#include "device/unitreplyreader.h"
#include "platform/modal.h"
#include "platform/uiwait.h"
#include "scan/avoipcommandqueue.h"
#include "scan/avoiptransport.h"
#include "scan/sharedtcplink.h"
#include "scan/scancontext.h"
#include "scan/scanhost.h"
#include "comm/scanprogress.h"
#include "scan/scanrelease.h"

namespace {

// These five command IDs must stay consecutive: EnterSingleMode and RestoreReplacedScan loop from
// the first to the last to set the menu checks.
constexpr UINT CMD_NETWORK_SCAN = 492;
constexpr UINT CMD_ADD_TO_SCAN = 493;
constexpr UINT CMD_IP_ADDRESS = 494;
constexpr UINT CMD_USB_DEVICE = 495;
constexpr UINT CMD_RS232_DEVICE = 496;
// Goes into the status line text; the port is opened without it.
constexpr int FIRST_BAUD_RATE = 115200;
// This count is also the index ConfirmSaveIoLinkDevice passes to GetSwitcher.
constexpr int SWITCHERS_BEFORE_IP_SYSTEMS = 3;

// Pairs each begin with one end on every way out of a scope, early returns included. Copying is
// deleted because a copy would end the cursor a second time.
class WaitCursor {
public:
    explicit WaitCursor(CSingleConnectionHost& host) : m_host(host) { m_host.BeginWaitCursor(); }
    ~WaitCursor() { m_host.EndWaitCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    CSingleConnectionHost& m_host;
};

// Row text of a port in the select dialog: "COM5" becomes "  COM5  ". The remembered port goes
// through the same function, so the two can be compared as whole strings; RemoveSpaces undoes it
// on the answer.
CString PortRow(const CString& name) { return u"  " + name + u"  "; }

}  // namespace

// Prompts that end a rescan, searched as substrings. The closing ">" keeps them apart:
// "ZV-NX5700>" is not found inside "ZV-NX5700DEC-II>".
const char16_t* const CSingleConnection::RESCAN_PROMPTS[7] = {
    u"ZV-NX470>",         u"ZV-NX470DEC-II>", u"ZV-NX470ENC-II>", u"ZV-NX5700DEC-II>",
    u"ZV-NX5700ENC-II>",  u"ZV-NX370>",       u"ZV-NX5700>",
};

// ---- adapters ---------------------------------------------------------------

bool CSharedConsoleLink::ConnectTcp(const CString& address, const CString& port)
{
    return m_link.ConnectTcp(address, port) != 0;
}

void CSharedConsoleLink::DisconnectTcp() { m_link.DisconnectTcp(); }

bool CSharedConsoleLink::SendToDevice(const CString& text) { return m_link.SendToDevice(text) != 0; }

CString CSharedConsoleLink::TakeReceivedTextUntil(const CString& delimiter)
{
    return m_link.TakeReceivedTextUntil(delimiter);
}

// Empties the collected text alone. Bytes still waiting in the receive ring are added by the next
// drain.
void CSharedConsoleLink::ClearReceivedText() { m_link.m_strReceivedText.Empty(); }

void CSharedConsoleLink::SetCollectReplies(BYTE collect) { m_link.SetCollectReplies(collect); }

bool CComPortList::ListPorts() { return m_ports.ListPorts(); }

int CComPortList::GetPortCount() const { return m_ports.GetPortCount(); }

CString CComPortList::GetPortName(int index) const
{
    // A negative index, such as "no row", would turn into a huge unsigned number, so it is
    // answered with an empty text here.
    return index < 0 ? CString() : m_ports.GetPortName(static_cast<unsigned>(index));
}

CString CComPortList::GetThirdText(int index) const
{
    return index < 0 ? CString() : m_ports.GetThirdText(static_cast<unsigned>(index));
}

// ---- the commands -------------------------------------------------------------

CSingleConnection::CSingleConnection(CScanContext& context, CScanHost& host, const CScanSessionRoles& roles, CLogLines& log, CSingleConnectionHost& connHost,
                                     CSingleConnectionUnits& units,
                                     CAvoipCommandQueue& queue, CConsoleLink& link, CSerialPortList& ports,
                                     platform::TimerHost& timers, CSelectionCalls& selection,
                                     CNetworkScanCalls& netScan)
    : m_ctx(context),
      m_host(host), m_roles(roles),
      m_log(log),
      m_connHost(connHost),
      m_units(units),
      m_queue(queue),
      m_link(link),
      m_ports(ports),
      m_timers(timers),
      m_selection(selection),
      m_netScan(netScan)
{
}

// Callers run this before ReleaseOldDevices, so that neither view still shows a unit when the
// units are let go.
void CSingleConnection::ClearPanelAndCanvas()
{
    m_roles.properties.ShowObjectProperties(PANEL_DEVICE, nullptr);
    m_host.LoadDeviceTemplate(nullptr);
}

void CSingleConnection::ReleaseAndForgetLists(bool emptySelectable)
{
    ReleaseOldDevices(m_ctx);
    if (emptySelectable)
        m_ctx.ClearSelectableDevices();
    // Both are plain pointers to units that may just have been released, so they must not outlive
    // the call above.
    m_ctx.m_pSwitcherRef4k = nullptr;
    m_ctx.m_pSwitcherRef5700 = nullptr;
}

void CSingleConnection::EnterSingleMode(UINT ownCommand, int scanKind)
{
    // A network scan still ticking (its dialog closed early) would end during
    // the wait below and process units into the lists deleted right after.
    m_timers.KillTimer(TIMER_KEY_NETWORK_SCAN);
    // Messages are handled during this wait, so timers and commands can run before the next line.
    platform::WaitOnUiThread(300);
    m_roles.layouts.OnProjectLayout(1);
    for (UINT id = CMD_NETWORK_SCAN; id <= CMD_RS232_DEVICE; ++id)
        m_roles.frame.CheckCommand(id, id == ownCommand);
    // Read before both fields are overwritten: the held scan has to keep its own kind and stopped
    // flag, not those of the single connection.
    const int shownKind = m_ctx.m_nScanType;
    const int shownStopped = m_ctx.m_bScanTerminated;
    m_ctx.m_nScanType = scanKind;
    m_ctx.m_bScanTerminated = 0;
    m_roles.properties.ShowObjectProperties(PANEL_NONE, nullptr);
    // The scan is set aside, not deleted, until the connection finds a unit.
    if (HoldScanTables(m_ctx, shownKind, shownStopped))
        m_host.LoadDeviceTemplate(nullptr);  // it showed a controller of the scan
    m_queue.StopQueueTimer();
    // Stopped a second time, because a message handled during the wait above could have started it
    // again.
    m_timers.KillTimer(TIMER_KEY_NETWORK_SCAN);
}

// Undoes EnterSingleMode when the connection came to nothing; does nothing when no scan is held.
void CSingleConnection::RestoreReplacedScan()
{
    if (!RestoreHeldScan(m_ctx))
        return;
    // Read after the restore, so it is the scan's kind again. A kind other than the two scan kinds
    // leaves all five commands unchecked.
    const int kind = m_ctx.m_nScanType;
    for (UINT id = CMD_NETWORK_SCAN; id <= CMD_RS232_DEVICE; ++id)
        m_roles.frame.CheckCommand(id, (id == CMD_NETWORK_SCAN && kind == SCAN_NETWORK) ||
                                           (id == CMD_ADD_TO_SCAN && kind == SCAN_ADD));
    m_host.RefreshDevicesTree(1);
    m_netScan.BuildSelectableDeviceList();
    // The queue was stopped on entering single mode; it runs again when the restored scan has at
    // least one unit on each side.
    if (m_ctx.m_nTxCount > 0 && m_ctx.m_nRxCount > 0)
        m_queue.StartQueueTimer();
}

// Keeps at most one connected unit: the previous one is deleted first. The context holds the new
// one, so callers use the returned pointer but do not delete it.
CSDevice* CSingleConnection::MakeConnectedDevice()
{
    DeleteConnectedDevice(m_ctx);
    auto* device = new CSDevice();
    device->SetOwner(m_roles.frame.DeviceOwner());
    m_ctx.m_pConnectedDevice = device;
    return device;
}

void CSingleConnection::OnConnectByIp()
{
    if (!BeginConnection())
        return;
    ClearPanelAndCanvas();
    ReleaseAndForgetLists(true);

    // The dialog edits copies, so a cancel keeps the last address and port.
    CString address = m_strLastIp;
    int port = m_nLastPort;
    if (m_connHost.RunEnterIpDialog(address, port) != IDOK)
        return;
    // Stored before the attempt, so an address that fails is offered again next time.
    m_strLastIp = address;
    m_nLastPort = port;
    const CString portText = CString::Formatted(u"%d", port);

    // The link reads the address as four decimal numbers and refuses 0.0.0.0
    // and the broadcast address, so neither is ever connected to.
    if (!m_link.ConnectTcp(address, portText)) {
        MessageBox(u"Can't connect to device with IP Address " + address + u" Port " + portText, u"Connection Failed.",
                   MB_OK | MB_ICONERROR);
        return;
    }
    // That connect was just a trial. It is closed before the new unit makes its own connection
    // below, and single mode is not entered for an address that does not answer.
    m_link.DisconnectTcp();

    EnterSingleMode(CMD_IP_ADDRESS, SCAN_SINGLE_IP);
    m_host.RefreshDevicesTree(0);

    WaitCursor cursor(m_connHost);
    MakeConnectedDevice()->Link().ConnectToAddress(address, portText);
}

// Lists the ports whose third text starts with "USB". The return value tells whether there is such
// a port, `anyPort` whether there is a port of whatever kind; with one USB port and one other,
// both are true and one row is added. `choice` may be null when no dialog is to be filled.
bool CSingleConnection::RefillUsbPortList(CUsbSelectChoice* choice, bool& anyPort)
{
    m_arrUsbPorts.clear();
    // A failed listing counts as no ports.
    const int count = m_ports.ListPorts() ? m_ports.GetPortCount() : 0;
    anyPort = count > 0;
    const CString chosenRow = PortRow(m_strChosenUsbPort);
    for (int i = 0; i < count; ++i) {
        if (m_ports.GetThirdText(i).Left(3) != u"USB")
            continue;
        const CString name = m_ports.GetPortName(i);
        m_arrUsbPorts.push_back(name);
        if (choice) {
            const CString row = PortRow(name);
            choice->rows.push_back(row);
            if (row == chosenRow)
                choice->preselected = row;
        }
    }
    return !m_arrUsbPorts.empty();
}

void CSingleConnection::OnUsbDevice()
{
    if (!BeginConnection())
        return;
    ClearPanelAndCanvas();
    ReleaseAndForgetLists(true);
    EnterSingleMode(CMD_USB_DEVICE, SCAN_SINGLE_SERIAL);
    m_host.LoadDeviceTemplate(nullptr);
    m_host.RefreshDevicesTree(0);

    CUsbSelectChoice choice;
    bool anyPort = false;
    if (!RefillUsbPortList(&choice, anyPort)) {
        if (!anyPort) {
            m_log.LogTimed(u"USB port was not detected.\r\n");
            MessageBox(u"USB port was not detected: Please, connect USB cable.", u"Scan USB Failed.",
                       MB_OK | MB_ICONERROR);
        } else {
            m_log.LogTimed(u"USB port not detected.\r\n");
            MessageBox(u"USB port not detected: Please, connect USB cable.", u"Scan USB Failed.", MB_OK | MB_ICONERROR);
        }
        RestoreReplacedScan();
        return;
    }
    choice.masterController = m_nMasterController;
    if (m_connHost.RunUsbSelectDialog(choice) != IDOK)
        return;

    CString statusLine0;
    // An empty name stands for "Auto". Otherwise the row's padding is removed, "  COM5  " giving
    // "COM5", which PortRow turns back into the row to preselect next time.
    m_strChosenUsbPort = choice.selectedPort == u"Auto" ? CString() : RemoveSpaces(choice.selectedPort);
    if (!m_strChosenUsbPort.IsEmpty())
        statusLine0 = CString::Formatted(u"Checking %s [%d]", m_strChosenUsbPort, FIRST_BAUD_RATE);
    m_nMasterController = choice.masterController;

    {
        WaitCursor cursor(m_connHost);
        CSDevice* device = MakeConnectedDevice();
        // The unit's search settings are filled in before its port is opened, since the open may
        // already use them.
        device->MasterControllerAnswer = m_nMasterController;
        device->UsbScanProgress = 0;
        if (m_strChosenUsbPort.IsEmpty()) {
            // At least 1, even if the port list was refilled empty while the dialog ran.
            device->SearchPortCount = std::max(1, static_cast<int>(m_arrUsbPorts.size()));
            device->Link().OpenSerialPort(u"Auto");
        } else {
            device->SearchPortCount = 1;
            // The prefix is the Windows device form, which port names above COM9 need.
            device->Link().OpenSerialPort(u"\\\\.\\" + m_strChosenUsbPort);
        }
    }

    // Zero means no unit was found: the tried unit is deleted before the held scan returns.
    const int found = m_connHost.RunUsbScanDialog(statusLine0);
    if (found == 0) {
        DeleteConnectedDevice(m_ctx);
        RestoreReplacedScan();
    }
}

void CSingleConnection::OnRs232Device()
{
    if (!BeginConnection())
        return;
    // The selectable list stays; entries into the deleted lists are dropped
    // with them.
    ReleaseAndForgetLists(false);
    EnterSingleMode(CMD_RS232_DEVICE, SCAN_SINGLE_SERIAL);

    WaitCursor cursor(m_connHost);
    MakeConnectedDevice()->Link().OpenSerialPort(u"Auto");
}

// Goes back to "Auto" and master controller 1 without a dialog, provided a USB port is present;
// with none, the earlier choice stays.
void CSingleConnection::ChooseUsbPort()
{
    bool anyPort = false;
    if (RefillUsbPortList(nullptr, anyPort)) {
        m_strChosenUsbPort.Empty();
        m_nMasterController = 1;
    } else {
        m_log.LogTimed(u"USB port not detected.\r\n");
    }
}

void CSingleConnection::CloseUsbScanDevice()
{
    if (!m_ctx.m_pConnectedDevice)
        return;
    DeleteConnectedDevice(m_ctx);
    // Either pointer may name the unit just deleted, so both are cleared.
    m_ctx.m_pSelectedDevice = nullptr;
    m_ctx.m_pGuiDevice = nullptr;
}

void CSingleConnection::OnConnectionFoundNoUnit(CSDevice* device)
{
    // With no scan set aside the device stays, named in the tree as the
    // connection that was tried.
    if (!device || device != m_ctx.m_pConnectedDevice || !m_ctx.m_pHeldScan)
        return;
    // Its link has ended already; it goes once the tick that reports it has returned.
    m_ctx.ForgetDevice(device);
    // Cleared before the unit is retired, so a later DeleteConnectedDevice cannot delete it a
    // second time.
    m_ctx.m_pConnectedDevice = nullptr;
    m_ctx.RetireDevice(device);
    m_roles.properties.ShowObjectProperties(PANEL_NONE, nullptr);
    RestoreReplacedScan();
}

// Works over the shared TCP link on port 23: sends STA, gathers the answer until a known prompt
// appears, and identifies the unit from that text. Returns true when the unit was put into a list.
bool CSingleConnection::RescanOverSerial(const CString& address)
{
    WaitCursor cursor(m_connHost);
    m_host.OpenDeviceGui(nullptr, 1);
    // Switched on before connecting, so the link gathers the replies as text instead of handing
    // them to a unit.
    m_link.SetCollectReplies(1);
    CString accumulated;
    bool cut = false;
    bool found = false;
    CSDevice* device = nullptr;

    if (m_link.ConnectTcp(address, u"23")) {
        platform::WaitOnUiThread(100);
        // Drops what the unit sent on connecting; a prompt in it would end the loop before the STA
        // answer came.
        m_link.ClearReceivedText();
        m_link.SendToDevice(u"STA\r");
        if (m_roles.guiEventLog.GetGuiEventLog() > 0)
            m_log.LogTimed(u"Rescan:\r");
        for (int pass = 0; pass < RESCAN_PASSES && !found; ++pass) {
            // An empty delimiter takes all the text so far. The prompt is searched in
            // `accumulated`, not in this piece, because it may arrive split, as "ZV-NX3" and then
            // "70>".
            const CString text = m_link.TakeReceivedTextUntil(CString());
            if (!text.IsEmpty()) {
                if (m_roles.guiEventLog.GetGuiEventLog() > 0)
                    m_log.AppendLog(text);
                accumulated += text;
                // A unit that talks on without a prompt does not grow the
                // text without end: its tail is what a prompt would end.
                if (accumulated.GetLength() > RESCAN_TEXT_LIMIT) {
                    accumulated = accumulated.Right(RESCAN_TEXT_KEEP);
                    if (!cut)
                        m_log.LogTimed(CString::Formatted(
                            u"Rescan: the answer of %s was cut: more than %d characters without a prompt.\r\n",
                            address, RESCAN_TEXT_LIMIT));
                    cut = true;
                }
                found = std::any_of(std::begin(RESCAN_PROMPTS), std::end(RESCAN_PROMPTS),
                                    [&](const char16_t* prompt) { return accumulated.Find(prompt) >= 0; });
            }
            if (!found)
                platform::WaitOnUiThread(RESCAN_PASS_MS);
        }
        if (m_roles.guiEventLog.GetGuiEventLog() > 0)
            m_log.AppendLog(u"\r\n");

        if (found) {
            device = new CSDevice();
            device->SetOwner(m_roles.frame.DeviceOwner());
            device->MainIPAddress = address;
            device->NewMainIPAddress = address;
            device->DeviceName = u"unknown";
            device->NewDeviceName = u"unknown";
            CUnitReplyReader(*device).IdentifyFromVersion(accumulated);
            const int type = device->DeviceType;
            // A type that is neither encoder nor decoder has no list and counts as not found.
            std::vector<CSDevice*>* list = IsEncoderType(type)   ? &m_ctx.m_arrEncoders
                                           : IsDecoderType(type) ? &m_ctx.m_arrDecoders
                                                                 : nullptr;
            if (list) {
                device->NewMainMAC = device->MainMAC;
                device->NewVideoMAC = device->VideoMAC;
                // In front of an older device of the same address.
                auto at = std::find_if(list->begin(), list->end(), [&](const CSDevice* d) {
                    return d && IsSameIp(d->MainIPAddress, device->MainIPAddress);
                });
                // With no match `at` is the end, so the unit is appended. In a list A, B with B at
                // this address, the result is A, new, B, and a search from the front meets the new
                // one first. From here the list holds the unit.
                list->insert(at, device);
                m_log.LogTimed(address + u" - \"" + device->DeviceName + u"\" Device found\r\n");
            } else {
                // No list took it, so it is deleted here.
                delete device;
                device = nullptr;
                found = false;
            }
        }
        m_link.DisconnectTcp();
    }
    // Outside the connect branch, so that a failed connect also ends collecting; otherwise later
    // replies would go on into the text instead of to their unit.
    m_link.SetCollectReplies(0);

    if (found) {
        // These steps run with the new unit already in its list, and selecting it comes last.
        m_units.Build4kSwitcherFromScan(0);
        m_selection.RefreshIpSystemLinks();
        m_selection.SelectDevice(device, 1);
    } else {
        m_log.LogTimed(u"Selected Device (" + address + u") not found.\r\n");
    }
    return found;
}

void CSingleConnection::ResetForScanFile()
{
    ClearPanelAndCanvas();
    ReleaseOldDevices(m_ctx);
    // References, selected controller, object and rows, the selectable list,
    // the three fixed switchers, the tables and the device lists.
    m_ctx.ResetScanState(m_roles.frame.DeviceOwner());
    m_roles.switchFiles.SyncSwitcherGlobals();
    m_queue.ResetRing();
    m_roles.filterCommands.ResetIoLinkMode();
    m_roles.switchFiles.LoadSwitchFiles();
    m_roles.systemCommands.ReopenSystem();
    m_host.RefreshDevicesTree(0);
}

// The timer is stopped before the save questions, as it could fire while their dialogs are open.
// False means the command must stop.
bool CSingleConnection::BeginConnection()
{
    // A network scan start still pausing is replaced by the connection: its
    // steps would broadcast and open the scan dialog over this command's.
    m_timers.KillTimer(TIMER_KEY_SCAN_START);
    return ConfirmSaveProject();
}

// The system is asked about first; a cancel there skips the project's question.
bool CSingleConnection::ConfirmSaveProject() { return ConfirmSaveIoLinkDevice() && m_host.ConfirmSaveProject(); }

// True lets the caller go on: nothing modified, No chosen, or the save succeeded. A cancelled
// dialog or failed save gives false.
bool CSingleConnection::ConfirmSaveIoLinkDevice()
{
    CSDevice* system = m_ctx.GetSwitcher(SWITCHERS_BEFORE_IP_SYSTEMS);
    if (!system || system->Modified == 0)
        return true;
    int noFlag = 0;
    if (m_connHost.RunIsSaveDialog(noFlag) != IDOK)
        return false;
    if (noFlag != 0)
        return true;
    // A failed save does not go on: the caller may be about to drop the system.
    return m_units.WriteSwitchFile(*system);
}
