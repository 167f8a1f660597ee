/*
 * Finds clashes by flattening the scan context's unit lists and record tables into Party lists,
 * running pairs of them through Report and handing back its numbered text and line count. The
 * look-ups skip that step: they walk the unit lists directly and return the first match in list
 * order. Both halves compare parsed or exact values, and neither keeps state between calls.
 */
#include "scan/systemduplicates.h"

#include <algorithm>
#include <initializer_list>

#include "common/addresshelpers.h"
#include "common/devicemodels.h"
#include "common/strutil.h"
#include "device/csdevice.h"
#include "scan/scancontext.h"

namespace {

// One side of a comparison, a unit device or a scanned record. The address and
// MAC are read once: a large system compares every pair.
struct Party {
    const char16_t* kind;
    int id;
    CString ip;
    CString mac;
    int family;  // the ID clash needs the same family: NX5700 or not
    int ipParts[4] = {0, 0, 0, 0};
    unsigned macParts[6] = {0, 0, 0, 0, 0, 0};

    // Parses the text ShownAddress returned, not the raw address, so the numbers compared and the
    // address printed in the report come from the same string.
    Party(const char16_t* k, int i, const CString& address, const CString& macText, int f)
        : kind(k), id(i), ip(ShownAddress(address)), mac(macText), family(f)
    {
        ParseIpParts(ip, ipParts);
        ParseMacParts(mac, macParts);
    }
    bool SameIp(const Party& o) const { return std::equal(ipParts, ipParts + 4, o.ipParts); }
    bool SameMac(const Party& o) const { return std::equal(macParts, macParts + 6, o.macParts); }
};

// Text and count grow together: Begin writes the number of each line, so it has to run before
// anything else of that line is appended.
struct Report {
    CString text;
    int count = 0;

    // Address, then MAC, then (when asked) ID; the line ending is A's.
    void Compare(const Party& a, const Party& b, bool byId, const char16_t* eol)
    {
        if (a.SameIp(b))
            AddAddressClash(u". IP Address ", a.ip, a, b, eol);
        if (a.SameMac(b))
            AddAddressClash(u". MAC Address ", a.mac, a, b, eol);
        // An ID counts only within one family: ID 12 on an NX5700 encoder (family 1) and ID 12 on
        // another encoder (family 0) add no line. These lines tell the two parties apart by IP,
        // because the ID is what they share.
        if (byId && a.id == b.id && a.family == b.family) {
            Begin();
            text += u". System ID ";
            AppendDecimal(text.str(), a.id);
            text += u" Duplication: ";
            text += a.kind;
            text += u" IP=";
            text += a.ip;
            text += u" and ";
            text += b.kind;
            text += u" IP=";
            text += b.ip;
            text += eol;
        }
    }

private:
    // The line's number, then "<what><value> Duplication: <kind> ID=<id> and <kind> ID=<id>".
    void AddAddressClash(const char16_t* what, const CString& value, const Party& a, const Party& b,
                         const char16_t* eol)
    {
        Begin();
        text += what;
        text += value;
        text += u" Duplication: ";
        text += a.kind;
        text += u" ID=";
        AppendDecimal(text.str(), a.id);
        text += u" and ";
        text += b.kind;
        text += u" ID=";
        AppendDecimal(text.str(), b.id);
        text += eol;
    }
    // Counts first, so numbering starts at 1 and count equals the number of lines begun.
    void Begin()
    {
        ++count;
        AppendDecimal(text.str(), count);
    }
};

// Null entries are dropped, so a position in the result need not match the position in the device
// list.
std::vector<Party> Units(const std::vector<CSDevice*>& list, const char16_t* kind, int nx5700Type)
{
    std::vector<Party> out;
    for (const CSDevice* d : list)
        if (d)
            out.push_back({kind, d->SystemID, d->MainIPAddress, d->MainMAC, d->DeviceType == nx5700Type ? 1 : 0});
    return out;
}

template <class Record, size_t N>
std::vector<Party> Records(const ScannedRecordTable<Record, N>& table, int count, const char16_t* kind)
{
    std::vector<Party> out;
    // The count is held to the table's bounds: a negative one gives no records, one beyond the
    // table gives the whole table.
    const int n = std::clamp(count, 0, static_cast<int>(table.size()));
    for (int i = 0; i < n; ++i) {
        const Record& r = table[static_cast<size_t>(i)];
        // Records all get family 0, so between two of them an ID clash rests on the ID alone.
        out.push_back({kind, r.Id, r.IpAddr, r.MacAddr, 0});
    }
    return out;
}

// IDs are left out here: an encoder and a decoder, or a unit and a record, may carry the same ID
// without a line.
void Across(Report& report, const Party& a, const std::vector<Party>& group, const char16_t* eol)
{
    for (const Party& b : group)
        report.Compare(a, b, false, eol);
}

using UnitMatch = bool (*)(const CSDevice&, const CString&);

// A null skip excludes nothing, since null entries are passed over anyway.
CSDevice* FirstOther(const std::vector<CSDevice*>& list, const CSDevice* skip, UnitMatch match, const CString& value)
{
    for (CSDevice* d : list)
        if (d && d != skip && match(*d, value))
            return d;
    return nullptr;
}

// Each match in turn over the encoder list, then the decoder list.
CSDevice* FirstOtherInPasses(const CScanContext& context, const CSDevice* skip, std::initializer_list<UnitMatch> passes,
                             const CString& value)
{
    // The pass outranks the list: a decoder that matches in the first pass is returned ahead of an
    // encoder that matches only in the second.
    for (UnitMatch match : passes)
        for (const auto* list : {&context.m_arrEncoders, &context.m_arrDecoders})
            if (CSDevice* d = FirstOther(*list, skip, match, value))
                return d;
    return nullptr;
}

}  // namespace

void CheckSystemDuplicates(const CScanContext& context, CString& report, int& count)
{
    const char16_t* unitEol = u"\r\n";
    const char16_t* recordEol = u"\n";
    const std::vector<Party> encoders = Units(context.m_arrEncoders, u"NX470ENC", DEVTYPE_NX5700ENC);
    const std::vector<Party> decoders = Units(context.m_arrDecoders, u"NX470DEC", DEVTYPE_NX5700DEC);
    const std::vector<Party> txRecords = Records(context.m_txRecords, context.m_nTxCount, u"NX2800ENC");
    const std::vector<Party> rxRecords = Records(context.m_rxRecords, context.m_nRxCount, u"NX2800DEC");

    // Each group is compared with itself from i + 1 on and then with the groups after it, so a
    // pair is seen once. Three encoders give 0-1, 0-2 and 1-2.
    Report r;
    for (size_t i = 0; i < encoders.size(); ++i) {
        for (size_t j = i + 1; j < encoders.size(); ++j)
            r.Compare(encoders[i], encoders[j], true, unitEol);
        Across(r, encoders[i], decoders, unitEol);
        Across(r, encoders[i], txRecords, unitEol);
        Across(r, encoders[i], rxRecords, unitEol);
    }
    for (size_t i = 0; i < decoders.size(); ++i) {
        for (size_t j = i + 1; j < decoders.size(); ++j)
            r.Compare(decoders[i], decoders[j], true, unitEol);
        Across(r, decoders[i], txRecords, unitEol);
        Across(r, decoders[i], rxRecords, unitEol);
    }
    for (size_t i = 0; i < txRecords.size(); ++i) {
        for (size_t j = i + 1; j < txRecords.size(); ++j)
            r.Compare(txRecords[i], txRecords[j], true, recordEol);
        Across(r, txRecords[i], rxRecords, recordEol);
    }
    // Decoder records are compared by address and MAC only; equal IDs among them add no line.
    for (size_t i = 0; i < rxRecords.size(); ++i)
        for (size_t j = i + 1; j < rxRecords.size(); ++j)
            r.Compare(rxRecords[i], rxRecords[j], false, recordEol);
    report = r.text;
    count = r.count;
}

bool IsNameListed(const std::vector<CString>& systemNames, const CString& name)
{
    return std::any_of(systemNames.begin(), systemNames.end(), [&](const CString& s) { return CompareExact(s, name); });
}

CSDevice* FindOtherIpUnitWithName(const CScanContext& context, const CSDevice* skip, const CString& name)
{
    // The lambdas passed here and below capture nothing, which lets them convert to the plain
    // function pointer UnitMatch; the wanted value arrives as their second argument.
    return FirstOtherInPasses(
        context, skip, {[](const CSDevice& d, const CString& v) { return CompareExact(d.DeviceName, v); }}, name);
}

// The unit both selects the list and is left out of the search. Unlike the report, this ignores
// the family, so an NX5700 encoder does clash with another encoder of the same ID.
CSDevice* FindOtherIpUnitWithGroupId(const CScanContext& context, const CSDevice* unit, int systemId)
{
    if (!unit)
        return nullptr;
    const std::vector<CSDevice*>* list = IsEncoderType(unit->DeviceType)   ? &context.m_arrEncoders
                                         : IsDecoderType(unit->DeviceType) ? &context.m_arrDecoders
                                                                           : nullptr;
    if (!list)
        return nullptr;
    for (CSDevice* d : *list)
        if (d && d != unit && d->SystemID == systemId)
            return d;
    return nullptr;
}

CSDevice* FindOtherIpUnitWithMac(const CScanContext& context, const CSDevice* skip, const CString& mac)
{
    // The skipped unit is left out of both passes, so its own video MAC never counts against its
    // main one.
    return FirstOtherInPasses(context, skip,
                              {[](const CSDevice& d, const CString& v) { return IsSameMac(d.MainMAC, v); },
                               [](const CSDevice& d, const CString& v) { return IsSameMac(d.VideoMAC, v); }},
                              mac);
}

CSDevice* FindOtherIpUnitWithIp(const CScanContext& context, const CSDevice* skip, const CString& address)
{
    return FirstOtherInPasses(context, skip,
                              {[](const CSDevice& d, const CString& v) { return IsSameIp(d.MainIPAddress, v); },
                               [](const CSDevice& d, const CString& v) { return IsSameIp(d.VideoIPAddress, v); }},
                              address);
}

// Usable as a sort predicate, since equal addresses give false both ways. Octets compare as
// numbers, so 9 orders before 10, which a text comparison would reverse.
bool CompareIpTexts(const CString& first, const CString& second)
{
    int a[4] = {0, 0, 0, 0}, b[4] = {0, 0, 0, 0};
    ParseIpParts(first, a);
    ParseIpParts(second, b);
    for (int k = 0; k < 4; ++k)
        if (a[k] != b[k])
            return static_cast<unsigned>(a[k]) < static_cast<unsigned>(b[k]);
    return false;
}
