/*
 * Runs a network scan or Add to Scan from the command to the result. PrepareAndRun checks the
 * network, releases the old devices and arms a start timer; DispatchTimer then sends the probe
 * and, one pause later, the scan packet, and opens the dialog. StartNetworkScanTimers fills the
 * probe list and starts the ticks, which repeat the broadcasts and move the probe pool on. The
 * scan ends in FinishScan or StopNetworkScan, and m_bScanRunning makes sure that only one of them
 * hands the found units to the processor.
 */
#include "scan/networkscan.h"

#include <algorithm>
#include <memory>

#include "comm/cmdportsockets.h"
#include "comm/udpscanport.h"
#include "common/addresshelpers.h"
#include "common/strutil.h"
#include "device/csdevice.h"
#include "iptv/iptvpacket.h"
#include "platform/modal.h"
#include "scan/avoipcommandqueue.h"
#include "scan/avoipreplyparser.h"
#include "scan/avoiptransport.h"
#include "scan/discoveryreplies.h"
#include "scan/foundunits.h"
#include "scan/scancontext.h"
#include "scan/scanhost.h"
#include "scan/sharedtcplink.h"
#include "scan/singleconnection.h"
#include "comm/scanprogress.h"
#include "scan/scanrelease.h"
#include "scan/systemduplicates.h"

namespace {

constexpr UINT RIBBON_TAB_SCAN = 201;
constexpr UINT CMD_NETWORK_SCAN = 492;
constexpr UINT CMD_ADD_TO_SCAN = 493;
constexpr UINT CMD_LAST_SCAN_BUTTON = 496;
constexpr int PROGRESS_PAUSE = 40;  // the pool waits at this progress until the last tick
constexpr int DRAIN_EVERY = 20;     // ticks between reads of the frame TCP link
constexpr int PROBE_HOSTS = 255;

// With exact set the address texts must match; otherwise IsSameIp decides. Both loops stop at the
// table size, even if a count is larger.
bool IsScannedRecordAddress(const CScanContext& ctx, const CString& address, bool exact)
{
    auto same = [&](const CString& other) { return exact ? CompareExact(address, other) : IsSameIp(address, other); };
    for (int i = 0; i < ctx.m_nTxCount && i < MAX_SCANNED_TX; ++i)
        if (same(ctx.m_txRecords[static_cast<size_t>(i)].IpAddr))
            return true;
    for (int i = 0; i < ctx.m_nRxCount && i < MAX_SCANNED_RX; ++i)
        if (same(ctx.m_rxRecords[static_cast<size_t>(i)].IpAddr))
            return true;
    return false;
}

// 1 encoders, 2 decoders, 3 project devices; a later list wins.
int KnownKind(const CScanContext& ctx, const CString& address, bool exact)
{
    // Stays 0 for an address in none of the lists, which later makes the processor create a new
    // device. A unit in both the encoder and the product list gets 3.
    int kind = 0;
    const std::vector<CSDevice*>* lists[3] = {&ctx.m_arrEncoders, &ctx.m_arrDecoders, &ctx.m_arrProducts};
    for (int k = 0; k < 3; ++k)
        for (const CSDevice* d : *lists[k])
            if (d && (exact ? CompareExact(address, d->MainIPAddress) : IsSameIp(address, d->MainIPAddress)))
                kind = k + 1;
    return kind;
}

void FillEntry(const CScanContext& ctx, ScanProbeEntry& entry, const CString& address, bool exact)
{
    entry = ScanProbeEntry{};
    entry.Address = address;
    // An address already in the Tx or Rx table is blanked in the entry, while the kind below is
    // still worked out from the full address.
    if (IsScannedRecordAddress(ctx, address, exact))
        entry.Address.Empty();
    entry.EntryKind = KnownKind(ctx, address, exact);
}

CString PrefixOf(const CString& address)
{
    int parts[4] = {0, 0, 0, 0};
    ParseIpParts(address, parts);
    return CString::Formatted(u"%d.%d.%d.", parts[0], parts[1], parts[2]);
}

}  // namespace

CNetworkScan::CNetworkScan(CScanContext& context, CScanHost& host, const CScanSessionRoles& roles, CLogLines& log, CAvoipCommandQueue& queue,
                           CAvoipReplyParser& parser, CFoundUnitProcessor& processor, CAvoipCmdTransport& cmdPort,
                           CScanDiscoveryPort& discoveryPort, CScanProbePool& probes, platform::TimerHost& timers,
                           CSharedTcpLink& tcpLink, CSingleConnection& singleConn)
    : m_ctx(context),
      m_host(host), m_roles(roles),
      m_log(log),
      m_queue(queue),
      m_parser(parser),
      m_processor(processor),
      m_cmdPort(cmdPort),
      m_discoveryPort(discoveryPort),
      m_probes(probes),
      m_timers(timers),
      m_tcpLink(tcpLink),
      m_singleConn(singleConn)
{
}

int CNetworkScan::GetScanStopped() const { return m_ctx.m_bScanTerminated; }

void CNetworkScan::SetScanStopped(int stopped) { m_ctx.m_bScanTerminated = stopped; }

void CNetworkScan::OnNetworkScan() { PrepareAndRun(false); }

void CNetworkScan::OnAddToScan() { PrepareAndRun(true); }

// Empties the old list first, so adapters that are gone don't remain. A listing that succeeds
// without finding an adapter counts as a failure too.
bool CNetworkScan::ListAdapters()
{
    m_ctx.m_localAdapters.clear();
    return m_host.ListLocalAdapters(m_ctx.m_localAdapters) && !m_ctx.m_localAdapters.empty();
}

// Makes the checks that can end the command before any device is released, then clears the old
// state and arms the start timer. Nothing is broadcast here: the rest runs from DispatchTimer
// after the pause.
void CNetworkScan::PrepareAndRun(bool addToScan)
{
    // A start already under way goes on; the press came during its pauses.
    if (IsScanStarting())
        return;
    // Both commands drop the IP systems (the switchers are made again), so
    // both ask to save first.
    if (!m_singleConn.ConfirmSaveProject())
        return;
    m_roles.cmdPort.CloseSockets();
    const bool listed = ListAdapters();
    if (!addToScan) {
        if (!listed) {
            MessageBox(u"Network was not detected: Please, connect to the Network.", u"Scan Network Failed.",
                       MB_OK | MB_ICONERROR);
            return;
        }
        CNetSelectChoice choice;
        // The dialog opens with the networks chosen last time.
        choice.networks = m_ctx.m_localAdapters;
        choice.selectedNetwork = m_ctx.m_strScannedNetwork;
        choice.additionalNetwork = m_strAdditionalNetwork;
        if (m_host.RunNetworkSelectDialog(choice) != IDOK)
            return;
        m_ctx.m_strScannedNetwork = choice.selectedNetwork;
        // Without the additional network ticked its address is forgotten, so FillProbeList leaves
        // that half of the list blank. Add to Scan doesn't come through here and keeps the earlier
        // choice.
        m_strAdditionalNetwork = choice.additional > 0 ? choice.additionalNetwork : CString();
        m_roles.frame.SelectRibbonTab(RIBBON_TAB_SCAN);
    } else {
        // New units can join the old scan only if this computer still has the address that was
        // scanned.
        const bool same = listed && std::any_of(m_ctx.m_localAdapters.begin(), m_ctx.m_localAdapters.end(),
                                                [&](const CString& a) { return IsSameIp(a, m_ctx.m_strScannedNetwork); });
        if (!same) {
            MessageBox(u"Network was changed: New Scan requered.", u"Scan to Add Devices Failed.", MB_OK | MB_ICONERROR);
            return;
        }
    }

    // A scan still ticking (its dialog closed early) ends here unprocessed:
    // finishing during the wait below would select devices about to be deleted.
    m_timers.KillTimer(TIMER_KEY_NETWORK_SCAN);
    // Cleared along with the timer, so that a later StopNetworkScan doesn't process the abandoned
    // scan.
    m_bScanRunning = false;

    // The panel and the canvas let go of their device before the switchers
    // are deleted (Add to Scan too: the canvas often shows a switcher's GUI).
    m_roles.properties.ShowObjectProperties(PANEL_DEVICE, nullptr);
    m_host.LoadDeviceTemplate(nullptr);
    CloseLinks(addToScan);
    if (!addToScan) {
        // The prefix follows the newly chosen adapter and decides which hosts are probed.
        m_strNetworkPrefix = RebuildScanPacket();
    } else {
        // The sender stays the scanned network's (checked above); the reply port becomes 9002.
        const CString prefix = RebuildScanPacket();
        if (m_strNetworkPrefix.IsEmpty())
            m_strNetworkPrefix = prefix;  // no scan yet in this run: probe the scanned network
    }

    // The broadcasts leave by the chosen adapter, whatever the routing table says.
    m_cmdPort.SetLocalAddress(m_ctx.m_strScannedNetwork);
    m_discoveryPort.SetLocalAddress(m_ctx.m_strScannedNetwork);
    // The ports are opened after their local address is set, so a port opened here already has it.
    if (!m_cmdPort.IsOpen())
        m_cmdPort.Open();
    if (!m_discoveryPort.IsOpen())
        m_discoveryPort.Open();

    m_ctx.RecreateSwitchers(m_roles.frame.DeviceOwner(), 1);
    m_roles.switchFiles.SyncSwitcherGlobals();
    // The choice and the next step are kept in members, because this call returns before the timer
    // fires.
    m_bStartAddToScan = addToScan;
    m_startStep = StartStep::Probe;
    m_timers.SetTimer(TIMER_KEY_SCAN_START, SCAN_START_PAUSE_MS);
}

// The running timer is itself the mark of a start under way. DispatchTimer stops it before each
// step, so the answer is no while the last step has the dialog open.
bool CNetworkScan::IsScanStarting() const { return m_timers.IsTimerRunning(TIMER_KEY_SCAN_START); }

void CNetworkScan::CancelScanStart() { m_timers.KillTimer(TIMER_KEY_SCAN_START); }

void CNetworkScan::SendProbeAfterPause()
{
    const bool addToScan = m_bStartAddToScan;
    m_roles.layouts.OnProjectLayout(1);
    const UINT checked = addToScan ? CMD_ADD_TO_SCAN : CMD_NETWORK_SCAN;
    // Checks the command in use and unchecks the others in the range, so that one button appears
    // pressed.
    for (UINT id = CMD_NETWORK_SCAN; id <= CMD_LAST_SCAN_BUTTON; ++id)
        m_roles.frame.CheckCommand(id, id == checked);

    m_ctx.m_nScanType = addToScan ? SCAN_ADD : SCAN_NETWORK;
    m_ctx.m_bScanTerminated = 0;
    m_nNetworkMode = 1;
    m_parser.m_bScanReplyFlag = 1;
    m_roles.properties.ShowObjectProperties(PANEL_NONE, nullptr);

    // Add to Scan keeps the tables, so the units already found remain beside the new ones.
    if (!addToScan)
        EmptyScanTables(m_ctx);

    m_queue.StopQueueTimer();
    m_timers.KillTimer(TIMER_KEY_NETWORK_SCAN);
    m_queue.ResetRing();

    // The queue may have built commands in the packet buffer during the pause.
    RebuildScanPacket();
    // Remembered for the next step, which writes the "Scan" line only when both broadcasts have
    // left.
    m_bStartProbeSent = BroadcastProbe(PROBE_NX470);
    m_startStep = StartStep::ScanPacket;
    m_timers.SetTimer(TIMER_KEY_SCAN_START, SCAN_PROBE_PAUSE_MS);
}

void CNetworkScan::SendScanPacketAndRun()
{
    const bool packetSent = BroadcastScanPacket();
    if (m_bStartProbeSent && packetSent)
        LogScanSent();

    m_roles.filterCommands.ResetIoLinkMode();
    m_roles.switchFiles.LoadSwitchFiles();
    m_roles.systemCommands.ReopenSystem();
    m_host.RefreshDevicesTree(0);

    // Both counters must be at zero before the dialog runs, because the ticks of the new scan
    // begin while it is open.
    m_nTickCount = 0;
    m_nProbeProgress = 0;
    m_host.RunNetworkScanDialog(ShownNetwork(m_strNetworkPrefix));
    // The pointer is good only while the dialog runs. A scan that ticks on after an early close
    // finds null here and skips the display.
    m_pScanDialog = nullptr;
}

// Releases the old devices and then clears the pointers and selections that could still refer to
// them. Add to Scan keeps the two switcher references, and -1 stands for no selected record.
void CNetworkScan::CloseLinks(bool keepSwitcherRefs)
{
    CScanContext& c = m_ctx;
    ReleaseOldDevices(c);
    if (!keepSwitcherRefs) {
        c.m_pSwitcherRef4k = nullptr;
        c.m_pSwitcherRef5700 = nullptr;
    }
    c.m_pSelectedController = nullptr;
    c.m_pSelectedObject = nullptr;
    c.m_nSelectedTxRecord = -1;
    c.m_nSelectedRxRecord = -1;
    c.ClearSelectableDevices();
}

// The sender is set before the packet is written, and the prefix of that sender's network is
// returned. Callers that only need a fresh packet ignore the result.
CString CNetworkScan::RebuildScanPacket()
{
    const CString prefix = m_queue.SetPacketSender(m_ctx.m_strScannedNetwork, AVOIP_CMD_PORT_TEXT);
    m_queue.WriteScanPacket();
    return prefix;
}

// The length sent is fixed and not measured, so the text must have at least PROBE_TEXT_LENGTH
// characters. A failure is logged here, and the callers only decide about the "Scan" line.
bool CNetworkScan::BroadcastProbe(const char* text)
{
    const bool sent =
        m_discoveryPort.SendTo(CString(), SCAN_PROBE_PORT, reinterpret_cast<const BYTE*>(text), PROBE_TEXT_LENGTH);
    if (!sent)
        LogBroadcastFailed(CString::FromLatin1(text), SCAN_PROBE_PORT);
    return sent;
}

bool CNetworkScan::BroadcastScanPacket()
{
    const bool sent = m_queue.BroadcastScanPacket();
    if (!sent)
        LogBroadcastFailed(u"Scan", iptv::REPLY_PORT);
    return sent;
}

void CNetworkScan::LogBroadcastFailed(const CString& what, uint16_t port)
{
    m_log.AppendLog(m_log.MakeLogTimestamp() + u"Broadcast of \"" + what +
                     CString::Formatted(u"\" to UDP %d failed\r\n", static_cast<int>(port)));
}

void CNetworkScan::LogScanSent() { m_log.AppendLog(m_log.MakeLogTimestamp() + u"T >> \"Scan\"\r\n"); }

void CNetworkScan::StartNetworkScanTimers()
{
    m_queue.StartQueueTimer();
    m_timers.SetTimer(TIMER_KEY_NETWORK_SCAN, NETWORK_SCAN_TICK_MS);
    // Reset first: it ends the probes of an earlier scan, which could
    // otherwise still write their answers into the freshly filled list.
    m_probes.Reset();
    FillProbeList();
    // Set last, so that a tick does nothing until the probe list is filled.
    m_bScanRunning = true;
}

// Entry 0 holds this computer's own address, entries 1 to 255 the hosts of the scanned network,
// and those after PROBE_EXTRA_FIRST the hosts of the additional network.
void CNetworkScan::FillProbeList()
{
    const CString additionalPrefix = m_strAdditionalNetwork.IsEmpty() ? CString() : PrefixOf(m_strAdditionalNetwork);
    m_probes.WithList([&](ScanProbeList& list) {
        // The pool skips every entry equal to entry 0 by exact text, and the
        // entries are plain addresses: so is entry 0.
        list[0] = ScanProbeEntry{};
        list[0].Address = FormatIpPlain(m_ctx.m_strScannedNetwork);
        for (int i = 1; i <= PROBE_HOSTS; ++i)
            FillEntry(m_ctx, list[static_cast<size_t>(i)], m_strNetworkPrefix + CString::Formatted(u"%d", i), false);
        list[PROBE_EXTRA_FIRST] = ScanProbeEntry{};
        // The entry after PROBE_EXTRA_FIRST gets host 1, the next one host 2. Without an
        // additional network they are blanked, so nothing of an earlier scan stays in them.
        for (int i = PROBE_EXTRA_FIRST + 1; i < PROBE_LIST_SIZE; ++i) {
            ScanProbeEntry& e = list[static_cast<size_t>(i)];
            if (additionalPrefix.IsEmpty())
                e = ScanProbeEntry{};
            else
                FillEntry(m_ctx, e, additionalPrefix + CString::Formatted(u"%d", i - PROBE_EXTRA_FIRST), true);
        }
    });
}

// Returns true when the key was one of the two scan timers, so the caller can tell whether the
// event was taken.
bool CNetworkScan::DispatchTimer(UINT key)
{
    if (key == TIMER_KEY_SCAN_START) {
        // One step per pause: the timer is armed again by the step that needs it.
        m_timers.KillTimer(TIMER_KEY_SCAN_START);
        if (m_startStep == StartStep::Probe)
            SendProbeAfterPause();
        else
            SendScanPacketAndRun();
        return true;
    }
    if (key != TIMER_KEY_NETWORK_SCAN)
        return false;
    OnNetworkScanTick();
    return true;
}

void CNetworkScan::OnNetworkScanTick()
{
    if (!m_bScanRunning)
        return;
    // The count stops one past the last tick, so the broadcasts below are not repeated however
    // long the pool still needs.
    if (m_nTickCount <= NETWORK_SCAN_LAST_TICK) {
        const int tick = ++m_nTickCount;
        // Reads the link at ticks 40, 60, 80 and so on; tick 20 is left out.
        if (tick % DRAIN_EVERY == 0 && tick > DRAIN_EVERY)
            m_tcpLink.OnTcpClientData(0, 0);
        // The repeats keep the order of the start: the probe goes out at tick 128 and the scan
        // packet one tick later. The packet is rebuilt each time, as other commands may have used
        // its buffer.
        if (tick == 128 || tick == 384) {
            m_strNetworkPrefix = RebuildScanPacket();
            if (BroadcastProbe(PROBE_NX470))
                LogScanSent();
        } else if (tick == 129 || tick == 255) {
            m_strNetworkPrefix = RebuildScanPacket();
            BroadcastScanPacket();
        } else if (tick == 256) {
            m_strNetworkPrefix = RebuildScanPacket();
            BroadcastProbe(PROBE_LT650);
        }
    }
    // A pool that gets ahead waits here, which leaves late units time to answer the repeated
    // broadcasts.
    if (m_nProbeProgress >= PROGRESS_PAUSE && m_nTickCount < NETWORK_SCAN_LAST_TICK)
        return;
    const int before = m_nProbeProgress;
    m_nProbeProgress = m_probes.Step();
    // The pool reports 0 when it is done. The 0 that the counter starts with is not taken for
    // this, because it is replaced by the result of Step first.
    if (m_nProbeProgress == 0) {
        FinishScan();
        return;
    }
    // The dialog is redrawn only when the number has changed, not on every tick.
    if (m_pScanDialog && m_nProbeProgress != before)
        ShowProgress();
}

// Adds up both kinds of record and both device lists; products are counted separately by the
// callers.
int CNetworkScan::CountAvoipUnits() const
{
    return m_ctx.m_nTxCount + m_ctx.m_nRxCount + static_cast<int>(m_ctx.m_arrEncoders.size()) +
           static_cast<int>(m_ctx.m_arrDecoders.size());
}

void CNetworkScan::ShowProgress()
{
    int answering = 0;
    // Copied out of the list, so the dialog is updated after WithList has returned.
    CString lastAddress;
    m_probes.WithList([&](ScanProbeList& list) {
        for (const ScanProbeEntry& e : list)
            if (!e.ReplyText.IsEmpty()) {
                // Counts the entries with a reply; the address kept is that of the last one in
                // list order, not the latest to answer.
                ++answering;
                lastAddress = e.Address;
            }
    });
    CScanProgressView* dlg = m_pScanDialog;
    dlg->SetStatusText(CString::Formatted(u"Scanning ... ( %d %% )", m_nProbeProgress), 0);
    const int units = CountAvoipUnits();
    const auto& products = m_ctx.m_arrProducts;
    // Listed products take precedence over the probe answers, so the total never adds the two.
    // With 4 units and 3 products it shows 7.
    if (!products.empty() && products.back())
        dlg->SetStatusText(CString::Formatted(u"Total %d Devices. Device %s found.",
                                              units + static_cast<int>(products.size()), products.back()->MainIPAddress),
                           1);
    else if (answering > 0)
        dlg->SetStatusText(CString::Formatted(u"Total %d Devices. Device %s found.", units + answering, lastAddress), 1);
    else
        dlg->SetStatusText(CString::Formatted(u"Total %d Devices.", units), 1);
    dlg->SetProgress(m_nProbeProgress);
}

void CNetworkScan::FinishScan()
{
    m_timers.KillTimer(TIMER_KEY_NETWORK_SCAN);
    // Cleared before the processing, which may run the event loop: a stop arriving meanwhile must
    // not take the units a second time.
    m_bScanRunning = false;
    ProcessFoundUnits();
    // Read after the processing, as the dialog may have closed during it.
    CScanProgressView* dlg = m_pScanDialog;
    if (!dlg)
        return;
    dlg->SetProgress(100);
    const int units = CountAvoipUnits();
    const int others = static_cast<int>(m_ctx.m_arrProducts.size());
    if (units + others == 0) {
        dlg->SetFound(0);
        dlg->SetStatusText(u"Vantrel Devices NOT Found", 0);
    } else {
        dlg->SetFound(1);
        dlg->SetStatusText(
            CString::Formatted(u"Found Vantrel Devices:  Video over IP - %d ,  Other - %d", units, others), 0);
    }
    CString report;
    int errors = 0;
    // Runs on the processed lists. The report is kept for later display, and an earlier one is
    // emptied when there are no errors.
    CheckSystemDuplicates(m_ctx, report, errors);
    if (errors > 0) {
        m_strDuplicateErrors = report;
        dlg->SetStatusText(CString::Formatted(u"Number of Errors: %d", errors), 1);
    } else {
        m_strDuplicateErrors.Empty();
        dlg->SetStatusText(u"No Duplication errors.", 1);
    }
    // Comes last, when the dialog already has its totals and error count.
    dlg->OnScanFinished(0, 0);
}

// Can be called when no scan is running: it then sets the flag and stops the timer and the pool,
// but processes nothing.
void CNetworkScan::StopNetworkScan()
{
    m_ctx.m_bScanTerminated = 1;
    m_timers.KillTimer(TIMER_KEY_NETWORK_SCAN);
    // The pool is stopped before the list is copied, so the answers received so far are the ones
    // processed.
    m_probes.Stop();
    // Found units are taken once per scan.
    if (!m_bScanRunning)
        return;
    m_bScanRunning = false;
    ProcessFoundUnits();
}

void CNetworkScan::ProcessFoundUnits()
{
    // The processing works on a copy: what it calls in the frame may run the
    // event loop, whose handlers take the pool's list lock themselves.
    auto list = std::make_unique<ScanProbeList>();
    // Changes the processor makes to the entries stay in the copy and don't reach the pool's list.
    m_probes.WithList([&](ScanProbeList& l) { *list = l; });
    m_processor.ProcessFoundUnits(*list);
}

void CNetworkScan::BuildSelectableDeviceList()
{
    m_ctx.ClearSelectableDevices();
    // At most the first three switchers are offered, and only those with both inputs and outputs.
    // They go in before the products, so a long product list can't push them out.
    for (int i = 0; i < 3 && i < static_cast<int>(m_ctx.m_arrSwitchers.size()); ++i) {
        CSDevice* s = m_ctx.m_arrSwitchers[static_cast<size_t>(i)];
        if (s && s->NumInputs > 0 && s->NumOutputs > 0)
            m_ctx.AddSelectableDevice(s);
    }
    // More devices than entries: the first ones in list order are offered.
    for (CSDevice* d : m_ctx.m_arrProducts)
        if (d && !m_ctx.AddSelectableDevice(d))
            break;
}
