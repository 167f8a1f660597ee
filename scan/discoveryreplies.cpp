/*
 * Reads the discovery datagrams waiting in the reply slots and turns them into CSDevice records
 * and telnet probe entries. ReadSlot takes one slot at a time: Record steps through its bytes, the
 * product table supplies the type and model, and the announced address must equal the sender's. A
 * unit that passes and is not yet in the context's m_arrDiscovered is added there and logged.
 * Encoders and decoders of types 37 and 38 outside the scanned network also take a free entry in
 * the extra half of the probe list.
 */
#include "scan/discoveryreplies.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "common/addresshelpers.h"
#include "device/csdevice.h"
#include "scan/scanaddress.h"
#include "scan/scancontext.h"
#include "scan/scanhost.h"

// The bare ZV-NX470 is entered as type 37, like ZV-NX470ENC. Types 39 and 40 are each reached by
// two product spellings that share one model name and one log label.
const DiscoveryProduct DiscoveryProducts[] = {
    {"ZV-LT650", 32, u"ZV-LT650", u"UDP Scan found LT650:"},
    {"ZV-NX470", 37, u"ZV-NX470ENC", u"UDP Scan found NX470ENC:"},
    {"ZV-NX470ENC7", 39, u"ZV-NX5700ENC", u"UDP Scan found NX470ENC7:"},
    {"ZV-NX470DEC7", 40, u"ZV-NX5700DEC", u"UDP Scan found NX470DEC7:"},
    {"ZV-NX5700ENC", 39, u"ZV-NX5700ENC", u"UDP Scan found NX470ENC7:"},
    {"ZV-NX5700DEC", 40, u"ZV-NX5700DEC", u"UDP Scan found NX470DEC7:"},
    {"ZV-NX470ENC", 37, u"ZV-NX470ENC", u"UDP Scan found NX470ENC:"},
    {"ZV-NX470DEC", 38, u"ZV-NX470DEC", u"UDP Scan found NX470DEC:"},
    {"ZV-NX370ENC", 41, u"ZV-NX370ENC", u"UDP Scan found NX370ENC:"},
    {"ZV-NX370DEC", 42, u"ZV-NX370DEC", u"UDP Scan found NX370DEC:"},
};
const int DiscoveryProductCount = static_cast<int>(sizeof(DiscoveryProducts) / sizeof(DiscoveryProducts[0]));

namespace {

// A cursor over the bytes a datagram delivered; nothing past them is read.
class Record {
public:
    // The view points into the slot's own bytes, so the slot must outlive the Record.
    Record(const BYTE* data, int length) : m_text(reinterpret_cast<const char*>(data), static_cast<size_t>(length)) {}
    bool StartsWith(std::string_view s) const { return m_text.substr(0, s.size()) == s; }
    bool Expect(std::string_view s)
    {
        if (m_text.substr(m_pos, s.size()) != s)
            return false;
        m_pos += s.size();
        return true;
    }
    // Unchecked: the caller must already have matched these n bytes. A position past the end would
    // make the next substr throw.
    void Skip(size_t n) { m_pos += n; }
    // The bytes up to the next double quote, which is passed over.
    bool Value(std::string& out)
    {
        // On failure neither the output nor the position changes. With 23"} at the cursor, the
        // value is 23 and the cursor moves on to the brace.
        const size_t end = m_text.find('"', m_pos);
        if (end == std::string_view::npos)
            return false;
        out.assign(m_text.substr(m_pos, end - m_pos));
        m_pos = end + 1;
        return true;
    }

private:
    std::string_view m_text;
    size_t m_pos = 0;
};

CString Wide(const std::string& narrow)
{
    // Latin-1 gives one character for each byte, so a name holding arbitrary bytes still converts.
    return CString::FromLatin1(narrow);
}

}  // namespace

CDiscoveryReplies::CDiscoveryReplies(CScanContext& context, const CScanSessionRoles& roles, CLogLines& log)
    : m_ctx(context), m_roles(roles), m_log(log)
{
}

bool CDiscoveryReplies::AddReplySlot(const BYTE* data, int length, uint32_t sourceIp)
{
    return m_slots.Add(data, length, sourceIp);
}

void CDiscoveryReplies::BuildProductRecords(ScanProbeList& probes)
{
    // Slots added while the records are read are read in the same run.
    m_slots.ReadAll([&](const comm::ReplySlot& slot) { ReadSlot(slot, probes); });
}

void CDiscoveryReplies::ReadSlot(const comm::ReplySlot& slot, ScanProbeList& probes)
{
    Record rec(slot.data, slot.length);
    if (rec.StartsWith(std::string_view(PROBE_LT650, PROBE_TEXT_LENGTH)))
        return;
    const DiscoveryProduct* product = nullptr;
    for (int i = 0; i < DiscoveryProductCount && !product; ++i) {
        // The quote that closes the product is part of the prefix. Without it the ZV-NX470 row
        // would also take ZV-NX470ENC and ZV-NX470DEC7 records, as it stands before their rows.
        const std::string prefix = std::string("{\"Product\":\"") + DiscoveryProducts[i].product + "\",\"Name\":\"";
        if (rec.StartsWith(prefix)) {
            product = &DiscoveryProducts[i];
            rec.Skip(prefix.size());
        }
    }
    if (!product)
        return;
    // Name, Id and Ip must follow in exactly this order; a missing or unfinished one drops the
    // record without a log line. The port keeps 23 when the record has no Port field.
    std::string name, id, ip, port = "23";
    if (!rec.Value(name) || !rec.Expect(",\"Id\":\"") || !rec.Value(id) || !rec.Expect(",\"Ip\":\"") ||
        !rec.Value(ip))
        return;
    // A Port field that is opened but never closed means a cut-off record. What follows the port
    // is not looked at.
    if (rec.Expect(",\"Port\":\"") && !rec.Value(port))
        return;

    const CString ipText = Wide(ip);
    uint32_t address = 0;
    // The numeric form lets the sender check below compare addresses whatever way the text was
    // written.
    if (!ToAddressNumber(ipText, address))
        return;
    if (address != slot.sourceIp) {
        // Only the unit itself may announce its address.
        m_log.AppendLog(m_log.MakeLogTimestamp() + product->logLabel + Wide(name) + u" ID:" + Wide(id) +
                         u" IP:" + ipText + u" dropped: sent from " + AddressNumberText(slot.sourceIp) + u".\r\n");
        return;
    }
    // Repeated answers end here, before anything is allocated. The first record stays as it was,
    // even if a later one brings another name or port.
    for (CSDevice* d : m_ctx.m_arrDiscovered)
        if (IsSameIp(d->MainIPAddress, ipText))
            return;

    // From here on there is no early return, so the record always reaches m_arrDiscovered at the
    // end.
    auto* device = new CSDevice();
    device->SetOwner(m_roles.frame.DeviceOwner());
    device->NewMainIPAddress = ipText;
    device->MainIPAddress = ipText;
    device->NewMainIPPort = Wide(port);
    device->MainIPPort = Wide(port);
    device->DeviceType = product->typeCode;
    device->ModelName = product->modelName;

    if ((product->typeCode == 37 || product->typeCode == 38) && !IsSameSubnet24(ipText, m_ctx.m_strScannedNetwork)) {
        // The whole half is looked through before a free entry is taken: the
        // unit may already stand further on (the additional network), and an
        // earlier free entry would have it probed twice.
        bool listed = false;
        ScanProbeEntry* free = nullptr;
        for (int i = PROBE_EXTRA_FIRST; i < PROBE_LIST_SIZE && !listed; ++i) {
            ScanProbeEntry& e = probes[static_cast<size_t>(i)];
            // An empty address marks a free entry; the first one found is kept while the search
            // goes on.
            if (e.Address.IsEmpty())
                free = free ? free : &e;
            else
                listed = IsSameIp(e.Address, ipText);
        }
        // When the half is full the unit gets no probe entry but is still added to the discovered
        // units.
        if (!listed && free) {
            // Results left from an earlier use of the entry are cleared, so they cannot be taken
            // for this unit's.
            free->Reachable = 0;
            free->ReplyText.Empty();
            free->Address = AddressNumberText(address);  // plain: it goes to a socket
            free->EntryKind = 0;
        }
    }
    // The record carries the model as its name; the announced name and Id appear in the log alone.
    device->DeviceName = device->ModelName;
    m_ctx.m_arrDiscovered.push_back(device);
    m_log.AppendLog(m_log.MakeLogTimestamp() + product->logLabel + Wide(name) + u" ID:" + Wide(id) + u" IP:" +
                     ipText + u"\r\n");
}
