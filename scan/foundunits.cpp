/*
 * Turns the answers a scan left in the probe list into CSDevice objects and files each one by its
 * type in the encoder, decoder or product list of the shared CScanContext. ProcessFoundUnits fixes
 * the order: the entries are taken first, then input and output rows are named from the filled
 * lists, then boxes known only from discovery join the products, then duplicates are logged, and
 * Finish hands the result to the rest of the session. Later steps read what earlier ones put into
 * the lists, so the steps can't be swapped freely. The lists hold raw pointers, so a device leaves
 * its list before it is deleted.
 */
#include "scan/foundunits.h"

#include <algorithm>

#include "common/addresshelpers.h"
#include "common/devicemodels.h"
#include "common/strutil.h"
#include "device/csdevice.h"
#include "device/unitreplyreader.h"
#include "scan/avoiptransport.h"
#include "scan/scancontext.h"
#include "scan/scanfile.h"
#include "scan/scanhost.h"
#include "scan/selection.h"
#include "scan/singleconnection.h"

namespace {

// Gives the number as decimal text that can be joined to the other log texts, so 17 becomes "17".
std::u16string NumberText(int n)
{
    std::u16string text;
    AppendDecimal(text, n);
    return text;
}

// A record's address and MAC, read once: the duplicate checks compare every pair.
struct AddressKey {
    // The parts start at zero, so the comparisons never read unset numbers.
    int ip[4] = {0, 0, 0, 0};
    unsigned mac[6] = {0, 0, 0, 0, 0, 0};
    bool hasMac = false;

    // Whether a MAC is known is judged by the text alone: any text that is not empty counts as
    // known.
    AddressKey(const CString& address, const CString& macText) : hasMac(!macText.IsEmpty())
    {
        ParseIpParts(address, ip);
        ParseMacParts(macText, mac);
    }
    // Compares the four parsed numbers and not the texts.
    bool SameIp(const AddressKey& o) const { return std::equal(ip, ip + 4, o.ip); }
    // Units whose MAC address has not been read yet are no duplicates of each other.
    bool SameKnownMac(const AddressKey& o) const { return hasMac && o.hasMac && std::equal(mac, mac + 6, o.mac); }
};

// The key at position i belongs to record i, which the pair loops rely on. The count must not
// exceed N, as the table is indexed without a check; LogDuplicates clamps it first.
template <class Record, size_t N>
std::vector<AddressKey> KeysOf(const ScannedRecordTable<Record, N>& records, int count)
{
    std::vector<AddressKey> keys;
    for (int i = 0; i < count; ++i)
        keys.emplace_back(records[static_cast<size_t>(i)].IpAddr, records[static_cast<size_t>(i)].MacAddr);
    return keys;
}

// Returns the first device whose address text matches. Null makes TakeProbeEntry drop the entry
// instead of creating a second device for it.
CSDevice* FindByExactAddress(const std::vector<CSDevice*>& list, const CString& address)
{
    for (CSDevice* d : list)
        if (CompareExact(d->MainIPAddress, address))
            return d;
    return nullptr;
}

}  // namespace

CFoundUnitProcessor::CFoundUnitProcessor(CScanContext& context, CScanHost& host, const CScanSessionRoles& roles, CLogLines& log, CScanUnits& units,
                                         platform::TimerHost& timers, CDeviceSelection& selection, CScanFile& scanFile,
                                         CNetworkScanCalls& netScan)
    : m_ctx(context), m_host(host), m_roles(roles), m_log(log), m_units(units), m_timers(timers), m_selection(selection), m_scanFile(scanFile), m_netScan(netScan)
{
}

void CFoundUnitProcessor::ProcessFoundUnits(ScanProbeList& probes)
{
    // The scan tick stops before the devices are touched, as the work below can run the event
    // loop.
    m_timers.KillTimer(TIMER_KEY_NETWORK_SCAN);
    // Cleared for each run, so the first configured encoder of this run becomes the reference,
    // even when an earlier scan had already set one.
    m_bRef4kSeen = false;
    m_bRef5700Seen = false;
    // Entry 256 is read too: discovery puts the first unit of another network there.
    for (int i = 1; i < PROBE_LIST_SIZE; ++i)
        if (probes[static_cast<size_t>(i)].Reachable != 0)
            TakeProbeEntry(probes[static_cast<size_t>(i)]);
    // Waits until every entry is taken, because a row can name a unit that stands later in the
    // probe list.
    NameInputsAndOutputs();
    // Comes before the duplicate check, so boxes added here are compared with the other products
    // too.
    AddDiscoveredControlBoxes();
    LogDuplicates();
    Finish();
}

void CFoundUnitProcessor::Place(std::vector<CSDevice*>& list, CSDevice* device)
{
    auto at = std::find_if(list.begin(), list.end(),
                           [&](const CSDevice* d) { return IsSameIp(d->MainIPAddress, device->MainIPAddress); });
    list.insert(at, device);
}

// Only takes the pointer out and doesn't delete the device; the caller then either deletes it or
// places it in another list.
void CFoundUnitProcessor::Unlist(CSDevice* device)
{
    if (std::vector<CSDevice*>* list = m_ctx.ListOf(device))
        list->erase(std::remove(list->begin(), list->end(), device), list->end());
    // The reference pointers are dropped as well, or they would still point at a device that the
    // caller may delete next. A device that only changes lists loses its reference role too, until
    // TakeProbeEntry gives it back.
    if (m_ctx.m_pSwitcherRef4k == device)
        m_ctx.m_pSwitcherRef4k = nullptr;
    if (m_ctx.m_pSwitcherRef5700 == device)
        m_ctx.m_pSwitcherRef5700 = nullptr;
}

// The caller decides whether the unit counts as configured; only an encoder chosen as a switcher
// reference gets the "(Configuration)" ending.
void CFoundUnitProcessor::LogFound(const CSDevice* device, const CString& address, bool configuration)
{
    m_log.AppendLog(m_log.MakeLogTimestamp() + address + u" - \"" + device->DeviceName + u"\" Device found" +
                     (configuration ? u" (Configuration)\r\n" : u"\r\n"));
}

// Handles one answering entry from start to end: get the device, identify it from the reply, put
// it into the list of its type, then read its input and output information. EntryKind tells where
// the device comes from: 0 is a new one, 1 to 3 name the list in which it is already known.
void CFoundUnitProcessor::TakeProbeEntry(ScanProbeEntry& entry)
{
    CSDevice* device = nullptr;
    switch (entry.EntryKind) {
    case 0:
        device = new CSDevice();
        break;
    case 1:
        device = FindByExactAddress(m_ctx.m_arrEncoders, entry.Address);
        break;
    case 2:
        device = FindByExactAddress(m_ctx.m_arrDecoders, entry.Address);
        break;
    case 3:
        device = FindByExactAddress(m_ctx.m_arrProducts, entry.Address);
        break;
    // Other kinds leave the device null, and the entry is skipped.
    default:
        break;
    }
    if (!device)
        return;
    const bool isNew = entry.EntryKind == 0;

    // From here on a known device is overwritten with what it answered now, in the same way as a
    // new one.
    device->SetOwner(m_roles.frame.DeviceOwner());
    device->NewMainIPAddress = entry.Address;
    device->MainIPAddress = entry.Address;
    // Both copies of the name: a unit whose reply names nothing (the audio
    // matrix's status report) is not shown with a name changed from the
    // unit's.
    device->NewDeviceName = device->DeviceName = u"unknown";
    // The reader works directly on the device, so the type, name and MAC used below are read only
    // after this call.
    CUnitReplyReader(*device).IdentifyFromVersion(entry.ReplyText);
    const int type = device->DeviceType;
    // Type 0 means the reply was not recognized. A known device must leave its list before the
    // delete, or the list would keep a dangling pointer; a new one is in no list yet.
    if (type == 0) {
        m_log.LogTimed(u"Unknown Device: " + device->MainIPAddress + u"\r\n");
        if (!isNew)
            Unlist(device);
        delete device;
        return;
    }
    // A device found again stays where it is when it still belongs there.
    auto putInto = [&](std::vector<CSDevice*>& list) {
        // A known unit that now reports a type of another group moves over: one held in
        // m_arrDecoders that answers as an encoder is taken out there and placed in m_arrEncoders.
        // One that is already in the right list keeps its position.
        if (!isNew) {
            if (m_ctx.ListOf(device) == &list)
                return;
            Unlist(device);
        }
        Place(list, device);
    };
    // The New values start out equal to the values read from the unit, as was done for the
    // address.
    device->NewMainMAC = device->MainMAC;
    device->NewVideoMAC = device->VideoMAC;
    // Works on a copy, so the control box branch can blank it and thereby skip the parsing at the
    // end.
    CString io = entry.InfoText;

    if (IsEncoderType(type)) {
        putInto(m_ctx.m_arrEncoders);
        bool configuration = false;
        // Without this text the encoder is still listed and logged, but it can't become a
        // reference here.
        if (!io.IsEmpty()) {
            CUnitReplyReader(*device).ParseIoInfoReply(io, CString());
            const bool nx5700 = type == DEVTYPE_NX5700ENC;
            // Bound to the flag that belongs to the encoder's type, so NX5700 encoders and the
            // other encoders each choose a reference of their own.
            bool& seen = nx5700 ? m_bRef5700Seen : m_bRef4kSeen;
            // The first encoder in probe order with both inputs and outputs wins. With configured
            // units of the same group in entries 12 and 40, entry 12 becomes the reference and
            // entry 40 is logged as an ordinary device.
            if (!seen && device->NumInputs > 0 && device->NumOutputs > 0) {
                seen = true;
                (nx5700 ? m_ctx.m_pSwitcherRef5700 : m_ctx.m_pSwitcherRef4k) = device;
                configuration = true;
            }
        }
        // Logged after the parsing, because the parsed input and output counts decide the ending
        // of the line.
        LogFound(device, device->MainIPAddress, configuration);
        // The configuration text is long detail for service mode and is written for the chosen
        // reference only.
        if (configuration && m_roles.logSwitches.IsServiceMode() && !entry.ConfigText.IsEmpty())
            m_log.AppendLog(entry.ConfigText);
        return;
    }
    if (IsDecoderType(type)) {
        putInto(m_ctx.m_arrDecoders);
        LogFound(device, device->MainIPAddress, false);
        if (!io.IsEmpty())
            CUnitReplyReader(*device).ParseIoInfoReply(io, CString());
        return;
    }
    if (type == DEVTYPE_LT650 && !io.IsEmpty()) {
        // A control box answers its name in parentheses.
        const int n = io.GetLength();
        // "(Hall)" has n = 6, and Mid(1, 4) gives "Hall". "()" passes as well and gives an empty
        // name; text without both parentheses leaves the name as it was.
        if (n >= 2 && io.GetAt(0) == u'(' && io.GetAt(n - 1) == u')') {
            const CString name = io.Mid(1, n - 2);
            device->NewDeviceName = name;
            device->DeviceName = name;
        }
        // This text is a name and not input and output information, so both copies are emptied and
        // the parser below is not run on it.
        entry.InfoText.Empty();
        io.Empty();
    }
    putInto(m_ctx.m_arrProducts);
    LogFound(device, device->MainIPAddress, false);
    if (!io.IsEmpty())
        CUnitReplyReader(*device).ParseIoInfoReply(io, CString());
}

// Gives the rows of each unit the names of the units found at the rows' addresses. Inputs are
// looked up among the encoders and outputs among the decoders, for both kinds of unit.
void CFoundUnitProcessor::NameInputsAndOutputs()
{
    auto nameRows = [&](const std::vector<std::unique_ptr<IODeviceInfo>>& rows, int count,
                        const std::vector<CSDevice*>& units, auto&& alsoWithoutName) {
        // Bounded by the reported count and by the rows that exist, as the two can differ.
        for (int r = 0; r < count && r < static_cast<int>(rows.size()); ++r) {
            IODeviceInfo* row = rows[static_cast<size_t>(r)].get();
            if (!row)
                continue;
            for (const CSDevice* unit : units) {
                if (!IsSameIp(unit->MainIPAddress, row->IP))
                    continue;
                // Equal names apart from case take over the unit's spelling. A different name
                // keeps the row as it is, unless alsoWithoutName lets the address alone decide.
                if (CompareNoCase(unit->DeviceName, row->Name) || alsoWithoutName(r)) {
                    row->Name = unit->DeviceName;
                    // Stops at the first unit that fits. When several units share the address, one
                    // with another name is passed over and the next is tried.
                    break;
                }
            }
        }
    };
    auto never = [](int) { return false; };
    for (CSDevice* e : m_ctx.m_arrEncoders) {
        nameRows(e->Inputs, e->NumInputs, m_ctx.m_arrEncoders, never);
        // Older NX5700 encoders report their last output without its name.
        const bool oldFirmware = e->DeviceType == DEVTYPE_NX5700ENC && e->MainVersionNumber < 10600;
        // Rows count from 0, so with 8 outputs the exception applies to row 7 only.
        nameRows(e->Outputs, e->NumOutputs, m_ctx.m_arrDecoders,
                 [&](int r) { return oldFirmware && r == e->NumOutputs - 1; });
    }
    for (CSDevice* d : m_ctx.m_arrDecoders) {
        nameRows(d->Inputs, d->NumInputs, m_ctx.m_arrEncoders, never);
        nameRows(d->Outputs, d->NumOutputs, m_ctx.m_arrDecoders, never);
    }
}

void CFoundUnitProcessor::AddDiscoveredControlBoxes()
{
    for (const CSDevice* x : m_ctx.m_arrDiscovered) {
        // Encoders and decoders reach their lists through the probe answers, so only the remaining
        // discovered units are considered here.
        if (IsEncoderType(x->DeviceType) || IsDecoderType(x->DeviceType))
            continue;
        auto same = [&](const CSDevice* d) { return IsSameIp(d->MainIPAddress, x->MainIPAddress); };
        auto p = std::find_if(m_ctx.m_arrProducts.begin(), m_ctx.m_arrProducts.end(), same);
        if (p != m_ctx.m_arrProducts.end()) {
            // A product that is listed but has no type yet is taken for a control box, because
            // discovery heard it; one with a type is left alone.
            if ((*p)->DeviceType == 0) {
                (*p)->DeviceType = DEVTYPE_LT650;
                (*p)->ModelName = DeviceModelName(DEVTYPE_LT650);
                (*p)->DeviceName = (*p)->ModelName;
            }
            continue;
        }
        // An address already held by an encoder or decoder gets no second device.
        if (std::any_of(m_ctx.m_arrEncoders.begin(), m_ctx.m_arrEncoders.end(), same) ||
            std::any_of(m_ctx.m_arrDecoders.begin(), m_ctx.m_arrDecoders.end(), same))
            continue;
        // A separate object is made, and the discovered one stays in m_arrDiscovered, so the two
        // lists never hold the same pointer.
        auto* box = new CSDevice();
        box->SetOwner(m_roles.frame.DeviceOwner());
        box->NewMainIPAddress = x->MainIPAddress;
        box->MainIPAddress = x->MainIPAddress;
        box->NewMainIPPort = x->MainIPPort;
        box->MainIPPort = x->MainIPPort;
        box->DeviceType = DEVTYPE_LT650;
        box->ModelName = DeviceModelName(DEVTYPE_LT650);
        box->DeviceName = box->ModelName;
        // Joining the list at once means that a second discovery record with the same address
        // finds this box and adds nothing.
        m_ctx.m_arrProducts.push_back(box);
        LogFound(box, box->NewMainIPAddress, false);
    }
}

// Compares each pair once within a table, by starting the inner loop one after the outer. Three
// units with one address therefore give three lines: first and second, first and third, second and
// third.
void CFoundUnitProcessor::LogDuplicates()
{
    // A system of units fresh from the factory repeats one ID thousands of
    // times: the lines go to the log as one text, under one time stamp.
    const CString stamp = m_log.MakeLogTimestamp();
    CString lines;
    // "<head><value> - "<first>" and "<second>" (the second name is not closed).
    const auto log = [&](std::u16string_view head, std::u16string_view value, const CString& first,
                         const CString& second) {
        // Appends straight into the one string, so a line costs no temporary text of its own.
        std::u16string& out = lines.str();
        out += stamp.view();
        out += head;
        out += value;
        out += u" - \"";
        out += first.view();
        out += u"\" and \"";
        out += second.view();
        out += u"\r\n";
    };
    const std::u16string_view sameIp = u"NX2800/NX230: Same IP Address:";
    const std::u16string_view sameMac = u"NX2800/NX230: Same MAC Address:";
    // The counts are forced into the range of the tables before they are used as indexes.
    const int txCount = std::clamp(m_ctx.m_nTxCount, 0, static_cast<int>(m_ctx.m_txRecords.size()));
    const int rxCount = std::clamp(m_ctx.m_nRxCount, 0, static_cast<int>(m_ctx.m_rxRecords.size()));
    const std::vector<AddressKey> txKeys = KeysOf(m_ctx.m_txRecords, txCount);
    const std::vector<AddressKey> rxKeys = KeysOf(m_ctx.m_rxRecords, rxCount);
    for (int i = 0; i < txCount; ++i) {
        const ScannedTxRecord& a = m_ctx.m_txRecords[static_cast<size_t>(i)];
        const AddressKey& ak = txKeys[static_cast<size_t>(i)];
        // A record without an address starts no comparison, but earlier records are still compared
        // with it.
        if (a.IpAddr.IsEmpty())
            continue;
        for (int j = i + 1; j < txCount; ++j) {
            const ScannedTxRecord& b = m_ctx.m_txRecords[static_cast<size_t>(j)];
            const AddressKey& bk = txKeys[static_cast<size_t>(j)];
            if (ak.SameIp(bk))
                log(sameIp, a.IpAddr.view(), a.Name, b.Name);
            if (ak.SameKnownMac(bk))
                log(sameMac, a.MacAddr.view(), a.Name, b.Name);
            // Group IDs are compared among Tx records only; the loops with Rx records check
            // address and MAC.
            if (a.Id == b.Id)
                log(u"NX2800/NX230: Same Group ID:", NumberText(a.Id), a.Name, b.Name);
        }
        // Starts at 0, because the records come from the other table and no pair can repeat.
        for (int k = 0; k < rxCount; ++k) {
            const ScannedRxRecord& b = m_ctx.m_rxRecords[static_cast<size_t>(k)];
            const AddressKey& bk = rxKeys[static_cast<size_t>(k)];
            if (ak.SameIp(bk))
                log(sameIp, a.IpAddr.view(), a.Name, b.Name);
            if (ak.SameKnownMac(bk))
                log(sameMac, a.MacAddr.view(), a.Name, b.Name);
        }
    }
    for (int i = 0; i < rxCount; ++i) {
        const ScannedRxRecord& a = m_ctx.m_rxRecords[static_cast<size_t>(i)];
        const AddressKey& ak = rxKeys[static_cast<size_t>(i)];
        if (a.IpAddr.IsEmpty())
            continue;
        for (int j = i + 1; j < rxCount; ++j) {
            const ScannedRxRecord& b = m_ctx.m_rxRecords[static_cast<size_t>(j)];
            const AddressKey& bk = rxKeys[static_cast<size_t>(j)];
            if (ak.SameIp(bk))
                log(sameIp, a.IpAddr.view(), a.Name, b.Name);
            if (ak.SameKnownMac(bk))
                log(sameMac, a.MacAddr.view(), a.Name, b.Name);
        }
    }
    const auto& products = m_ctx.m_arrProducts;
    std::vector<AddressKey> productKeys;
    // Filled in list order, so that one index serves both products and productKeys.
    for (const CSDevice* p : products)
        productKeys.emplace_back(p->MainIPAddress, p->MainMAC);
    for (size_t i = 0; i < products.size(); ++i) {
        const CSDevice* p = products[i];
        const CString model = DeviceModelName(p->DeviceType);
        for (size_t j = i + 1; j < products.size(); ++j) {
            const CSDevice* q = products[j];
            // The joined text is a temporary that lives until the end of this statement; log
            // copies it into the lines before that.
            if (productKeys[i].SameIp(productKeys[j]))
                log(model.view(), u": Same IP Address:" + p->MainIPAddress.str(), p->DeviceName, q->DeviceName);
            if (productKeys[i].SameKnownMac(productKeys[j]))
                log(model.view(), u": Same MAC Address:" + p->MainMAC.str(), p->DeviceName, q->DeviceName);
            if (IsEncoderType(p->DeviceType) && IsEncoderType(q->DeviceType) && p->SystemID == q->SystemID)
                log(model.view(), u": Same System ID:" + NumberText(p->SystemID), p->DeviceName, q->DeviceName);
        }
    }
    // Without duplicates nothing is written, not even the time stamp.
    if (!lines.IsEmpty())
        m_log.AppendLog(lines);
}

void CFoundUnitProcessor::Finish()
{
    // Set to 1 after Add to Scan as well, which had used its own value while it ran.
    m_ctx.m_nScanType = 1;
    m_roles.frame.UpdateAllCommandUI();
    m_roles.filterCommands.UpdateDeviceFilterButtons();
    // Comes before the selectable list is built, since that list starts with the switchers.
    m_units.BuildSwitchersFromScan();
    m_selection.RefreshIpSystemLinks();
    m_host.RefreshDevicesTree(1);
    m_scanFile.SaveScanFile(ScanFileNameFor(m_ctx.m_strScannedNetwork));
    m_netScan.BuildSelectableDeviceList();
    // A selected controller is only refreshed. Without one, the first product is opened, so a scan
    // that found a product does not leave the GUI without a device.
    if (CSDevice* controller = m_ctx.m_pSelectedController) {
        m_host.RefreshDeviceSelectPage(controller);
        m_host.RefreshGui(controller);
    } else if (!m_ctx.m_arrProducts.empty()) {
        m_host.OpenDeviceGui(m_ctx.m_arrProducts.front(), 1);
        // Read after the open call and tested, because the pages are refreshed only for a device
        // that is really shown by then.
        if (CSDevice* gui = m_ctx.m_pGuiDevice) {
            m_host.RefreshDeviceSelectPage(gui);
            m_host.RefreshGui(gui);
        }
    }
}
