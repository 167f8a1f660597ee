#include "scan/scanfile.h"

#include <json/json.h>

#include <algorithm>
#include <climits>
#include <ctime>
#include <exception>
#include <fstream>
#include <future>
#include <malloc.h>
#include <new>
#include <iterator>
#include <sstream>
#include <system_error>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "common/jsonstyled.h"
#include "common/addresshelpers.h"
#include "common/busyscope.h"
#include "common/devicemodels.h"
#include "common/flatrecords.h"
#include "common/jsonparts.h"
#include "common/strictjson.h"
#include "common/strutil.h"
#include "device/csdevice.h"
#include "device/deviceconfigfile.h"
#include "scan/avoiptransport.h"
#include "scan/scancontext.h"
#include "scan/scanhost.h"
#include "scan/selection.h"
#include "scan/singleconnection.h"
#include "platform/files.h"

namespace {

using strictjson::GetInt;
using strictjson::GetText;
using strictjson::Member;

using flatrecords::FlatRecord;

// The getters above for a record read straight from a table's text: a member
// of the kind asked for is taken, one of another kind is left untaken.
bool GetInt(const FlatRecord& record, const char* key, int& out)
{
    const flatrecords::FlatMember* m = record.Find(key);
    if (!m || m->text)
        return false;
    out = m->number;
    record.MarkTaken(*m);
    return true;
}

bool GetText(const FlatRecord& record, const char* key, CString& out)
{
    const flatrecords::FlatMember* m = record.Find(key);
    // What is not ASCII is not as the program writes it: left untaken, so
    // that the JSON read takes it, or tells that it is no text.
    if (!m || !m->text ||
        std::any_of(m->bytes.begin(), m->bytes.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))
        return false;
    out = UnescapeUnicode(std::string(m->bytes));
    record.MarkTaken(*m);
    return true;
}

template <class Source>
bool GetAddress(const Source& object, const char* key, CString& out)
{
    if (!GetText(object, key, out))
        return false;
    out = FormatIp3Digit(out);
    return true;
}

// `o`: a record of a parsed document or one read straight from its table.
template <class Source>
void ReadCommon(const Source& o, ScannedUnitCommon& r, int& fileFlag, int& connFlag, ScannedUnitReported& rep)
{
    if (GetText(o, "name", r.Name))
        rep.RepName = r.Name;
    if (GetInt(o, "id", r.Id))
        rep.RepId = r.Id;
    GetText(o, "version_fw", r.VersionFw);
    GetText(o, "version_ec", r.VersionEc);
    if (GetText(o, "mac_addr", r.MacAddr))
        rep.RepMacAddr = r.MacAddr;
    if (GetAddress(o, "ip_addr", r.IpAddr))
        rep.RepIpAddr = r.IpAddr;
    GetAddress(o, "ip_set", r.IpSet);
    GetAddress(o, "ip_scan", r.IpScan);
    if (GetAddress(o, "ip_mask", r.IpMask))
        rep.RepIpMask = r.IpMask;
    if (GetAddress(o, "ip_gateway", r.IpGateway))
        rep.RepIpGateway = r.IpGateway;
    GetInt(o, "ip_port", r.IpPort);
    GetInt(o, "hdcp", r.Hdcp);
    if (GetInt(o, "dhcp", r.Dhcp))
        rep.RepDhcp = r.Dhcp;
    GetInt(o, "uart_br", r.UartBr);
    GetInt(o, "lan_st", r.LanSt);
    GetInt(o, "v_lock", r.VLock);
    GetInt(o, "error", r.Error);
    GetInt(o, "index", r.Index);
    GetInt(o, "rd_flag", r.RdFlag);
    GetInt(o, "file_flag", fileFlag);
    GetInt(o, "conn_flag", connFlag);
}

// `item`: the record's element of its array, looked up once.
void WriteCommon(Json::Value& item, const ScannedUnitCommon& r, int fileFlag, int connFlag)
{
    SetJsonText(item, -1, "name", r.Name);
    SetJsonInt(item, -1, "id", r.Id);
    SetJsonText(item, -1, "version_fw", r.VersionFw);
    SetJsonText(item, -1, "version_ec", r.VersionEc);
    SetJsonText(item, -1, "mac_addr", r.MacAddr);
    SetJsonText(item, -1, "ip_addr", FormatIp3Digit(r.IpAddr));
    SetJsonText(item, -1, "ip_set", FormatIp3Digit(r.IpSet));
    SetJsonText(item, -1, "ip_scan", FormatIp3Digit(r.IpScan));
    SetJsonText(item, -1, "ip_mask", FormatIp3Digit(r.IpMask));
    SetJsonText(item, -1, "ip_gateway", FormatIp3Digit(r.IpGateway));
    SetJsonInt(item, -1, "ip_port", r.IpPort);
    SetJsonInt(item, -1, "hdcp", r.Hdcp);
    SetJsonInt(item, -1, "dhcp", r.Dhcp);
    SetJsonInt(item, -1, "uart_br", r.UartBr);
    SetJsonInt(item, -1, "lan_st", r.LanSt);
    SetJsonInt(item, -1, "v_lock", r.VLock);
    SetJsonInt(item, -1, "error", r.Error);
    SetJsonInt(item, -1, "index", r.Index);
    SetJsonInt(item, -1, "rd_flag", r.RdFlag);
    SetJsonInt(item, -1, "file_flag", fileFlag);
    SetJsonInt(item, -1, "conn_flag", connFlag);
}

bool WrittenTypeCode(int code)
{
    return (code >= 1 && code <= 13) || (code >= 15 && code <= 34) || code == 46 || code == 47;
}

bool HasInputs(const CSDevice* d)
{
    return d && !d->Inputs.empty();
}

enum class ReadResult { Ok, CannotOpen, TooLarge };

ReadResult ReadWhole(const std::string& pathBytes, std::string& text)
{
    std::ifstream in(pathBytes, std::ios::binary);
    if (!in)
        return ReadResult::CannotOpen;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size < 0)
        return ReadResult::CannotOpen;
    if (static_cast<unsigned long long>(size) > CScanFile::MAX_FILE_BYTES)
        return ReadResult::TooLarge;
    in.seekg(0, std::ios::beg);
    text.assign(static_cast<size_t>(size), '\0');
    in.read(text.data(), size);
    if (in.gcount() != size)
        return ReadResult::CannotOpen;
    return ReadResult::Ok;
}

ReadResult ReadWhole(const CString& path, std::string& text)
{
    return ReadWhole(platform::PathBytes(path), text);
}

// The file's text parsed; false when it is no JSON object. A large file is
// parsed on several threads where it is written plainly.
bool ParseScanDocument(const std::string& text, Json::Value& root, Json::Value& emptied)
{
    if (jsonparts::ParseObjectInParts(text, root, jsonparts::PartsForThisMachine(), emptied))
        return true;
    return ParseConfigDocument(text, root).ok() && root.isObject();
}

CString Quoted(const CString& name)
{
    return u"\"" + name + u"\"";
}

CString WithSlash(const CString& folder)
{
    return !folder.IsEmpty() && folder.Right(1) != u"/" ? folder + u"/" : folder;
}

// A key as the log names it: printable ASCII, other bytes as "?", long keys cut.
CString KeyText(const char* begin, const char* end)
{
    constexpr std::ptrdiff_t MAX_KEY = 40;
    std::u16string text;
    for (const char* c = begin; c != end && c - begin < MAX_KEY; ++c)
        text.push_back(*c >= 0x20 && *c < 0x7F ? static_cast<char16_t>(*c) : u'?');
    if (end - begin > MAX_KEY)
        text += u"...";
    return CString(text);
}

// A text of the file as the log shows it: printable characters, cut when long.
CString ShownText(const CString& text)
{
    constexpr int MAX_TEXT = 40;
    std::u16string shown;
    for (int i = 0; i < text.GetLength() && i < MAX_TEXT; ++i) {
        const char16_t c = text[i];
        shown.push_back(c >= 0x20 && c != 0x7F ? c : u'?');
    }
    if (text.GetLength() > MAX_TEXT)
        shown += u"...";
    return CString(shown);
}

CString MemberPath(const CString& parent, const char* begin, const char* end)
{
    return parent.IsEmpty() ? KeyText(begin, end) : parent + u"." + KeyText(begin, end);
}

CString ElementPath(const CString& parent, Json::ArrayIndex i)
{
    return parent + CString::Formatted(u"[%u]", unsigned(i));
}

// A record whose address is there but is no address text: the unit it
// stands for cannot be known, so the record is not taken.
bool HasUnreadableAddress(const Json::Value& record, const char* key)
{
    const Json::Value* v = Member(record, key);
    return v && (!v->isString() || !IsIpAddressText(CString::FromUtf8(v->asString())));
}

bool HasUnreadableAddress(const FlatRecord& record, const char* key)
{
    const flatrecords::FlatMember* m = record.Find(key);
    return m && (!m->text || !IsIpAddressText(CString::FromUtf8(m->bytes)));
}

}  // namespace

// What one read of a scan file took and what it left, for the log.
struct CScanFile::ReadCheck {
    static constexpr size_t MAX_TOLD = 10;  // parts named one by one; the rest are counted

    explicit ReadCheck(const CString& fileName) : name(fileName) {}

    // A part that gets a line of its own; what it holds is not named again.
    void Tell(const Json::Value& part, const CString& what)
    {
        told.insert(&part);
        Note(what);
    }
    void Note(const CString& what)
    {
        if (named < MAX_TOLD) {
            lines.push_back({u"Scan file " + Quoted(name) + u": " + what + u"\r\n", true});
            ++named;
        } else {
            ++untold;
        }
    }
    // Names every part of `value` the read neither took nor told of.
    void TellUntaken(const Json::Value& value, const CString& path)
    {
        const PartPath root{nullptr, &path, false, nullptr, nullptr, 0};
        TellUntakenBelow(value, root, *this);
    }
    // Finds ahead what TellUntaken will name below a list whose reads are done.
    void FindUntakenBelow(const Json::Value& list, const CString& path)
    {
        const PartPath root{nullptr, &path, false, nullptr, nullptr, 0};
        Below found;
        TellUntakenBelow(list, root, found);
        below[&list] = std::move(found);
    }
    // A line about a whole list, always logged.
    void Always(const CString& line) { lines.push_back({line, false}); }
    bool AnyLeft() const { return !lines.empty() || untold > 0; }
    // Entries of a list from `from` on are told of with the list.
    void TellRest(const Json::Value& list, Json::ArrayIndex from)
    {
        for (Json::ArrayIndex i = from; i < list.size(); ++i)
            told.insert(&list[i]);
    }
    // Entries past what a list takes get one line for the list.
    void NoteCut(const char* listKey, const Json::Value& list, unsigned limit)
    {
        if (list.size() <= limit)
            return;
        Always(u"Scan file " + Quoted(name) +
               CString::Formatted(u" holds %u entries in \"%s\"; only the first %u are read.\r\n", unsigned(list.size()),
                                  listKey, limit));
        TellRest(list, limit);
    }
    // What a read that followed this one found, as if this one had gone on.
    void Append(ReadCheck&& later)
    {
        for (Line& line : later.lines) {
            if (!line.named)
                lines.push_back(std::move(line));
            else if (named < MAX_TOLD) {
                lines.push_back(std::move(line));
                ++named;
            } else {
                ++untold;
            }
        }
        untold += later.untold;
        marks.Absorb(std::move(later.marks));
        told.insert(later.told.begin(), later.told.end());
        for (auto& found : later.below)
            below.insert(std::move(found));
    }

    // Where a part sits, made into its text only for a line that names it:
    // a file whose every part was read names none, and builds no paths.
    struct PartPath {
        const PartPath* parent;
        const CString* text;  // the root's path
        bool member;          // a member of an object, else an entry of a list
        const char* key;
        const char* keyEnd;
        Json::ArrayIndex index;
        CString Text() const
        {
            if (text)
                return *text;
            return member ? MemberPath(parent->Text(), key, keyEnd) : ElementPath(parent->Text(), index);
        }
    };
    // The parts found below a list ahead of TellUntaken: as many as it can
    // name, and how many more.
    struct Below {
        std::vector<CString> parts;
        size_t more = 0;
        bool Full() const { return parts.size() >= MAX_TOLD; }
        void Name(const CString& what) { parts.push_back(what); }
        void Count() { ++more; }
    };
    bool Full() const { return named >= MAX_TOLD; }
    void Name(const CString& what) { Note(what); }
    void Count() { ++untold; }
    template <class Names>
    void TellUntakenBelow(const Json::Value& value, const PartPath& path, Names& names)
    {
        auto visit = [&](const Json::Value& part, const PartPath& partPath) {
            if (!told.empty() && told.count(&part))
                return;
            if (!marks.WasTaken(part)) {
                if (!names.Full())
                    names.Name(partPath.Text() + (!marks.WasRefused(part) ? u" is not read."
                                                  : part.isString() && !strictjson::IsText(part)
                                                      ? u" holds bytes that are no UTF-8 text; it is not read."
                                                      : u" is of the wrong kind; it is not read."));
                else
                    names.Count();
                return;
            }
            if (const auto found = below.find(&part); found != below.end()) {
                for (const CString& what : found->second.parts) {
                    if (!names.Full())
                        names.Name(what);
                    else
                        names.Count();
                }
                for (size_t i = 0; i < found->second.more; ++i)
                    names.Count();
                return;
            }
            if (part.isObject() || part.isArray())
                TellUntakenBelow(part, partPath, names);
        };
        if (value.isObject()) {
            for (auto it = value.begin(); it != value.end(); ++it) {
                const char* end = nullptr;
                const char* key = it.memberName(&end);
                visit(*it, PartPath{&path, nullptr, true, key, end, 0});
            }
        } else if (value.isArray()) {
            for (Json::ArrayIndex i = 0; i < value.size(); ++i)
                visit(value[i], PartPath{&path, nullptr, false, nullptr, nullptr, i});
        }
    }

    struct Line {
        CString text;
        bool named;  // one of the parts named one by one
    };
    CString name;
    strictjson::ReadMarks marks;
    std::unordered_set<const Json::Value*> told;
    std::unordered_map<const Json::Value*, Below> below;
    std::vector<Line> lines;
    size_t named = 0;
    size_t untold = 0;
};

// The records a read took for a table, in order: the first `count` of
// `made` slots, as many as the file can hold (at most the table's N). Where
// the read runs ahead on a worker thread, Widen makes them the table's N
// slots there, so that a table not made yet takes them over as they are.
template <class Record, size_t N>
struct CScanFile::TakenRecords {
    std::unique_ptr<Record[]> records;
    size_t count = 0;
    size_t made = 0;

    // Room for `most` records, the most the read can take (at most N).
    void Expect(size_t most) { Resize(std::min(most, N)); }
    Record& Add()
    {
        if (count == made)
            Resize(std::min(std::max<size_t>(2 * made, 16), N));
        return records[count++];
    }
    // All N slots, the records taken first.
    void Widen() { Resize(N); }
    // Slots a table takes over: N of them.
    bool Whole() const { return records && made == N; }

private:
    void Resize(size_t slots)
    {
        if (slots <= made)
            return;
        auto grown = std::make_unique<Record[]>(slots);
        std::move(records.get(), records.get() + count, grown.get());
        records = std::move(grown);
        made = slots;
    }
};

// The two tables of a document: the records each took, in order, and what
// their reads found.
struct CScanFile::TablesRead {
    explicit TablesRead(const CString& name) : check(name) {}
    ReadCheck check;
    TakenRecords<ScannedTxRecord, MAX_SCANNED_TX> tx;
    TakenRecords<ScannedRxRecord, MAX_SCANNED_RX> rx;
    bool failed = false;  // a read threw: the document is no scan state
};

namespace {

// Reads one table's records into `taken`, bounded by the count key and the
// table's size. Elements that are no record are left out, never kept blank.
template <class Check, class Taken, class Extra>
void ReadTable(const Json::Value& root, Check& check, const char* countKey, const char* listKey, int limit,
               Taken& taken, Extra&& extra)
{
    strictjson::MarkReads marking(check.marks);
    int wanted = 0;
    GetInt(root, countKey, wanted);
    const Json::Value* list = Member(root, listKey);
    if (!list)
        return;
    if (!list->isArray()) {
        strictjson::Refused(*list);
        return;
    }
    strictjson::Took(*list);
    check.NoteCut(listKey, *list, static_cast<unsigned>(limit));
    const Json::ArrayIndex size = std::min<Json::ArrayIndex>(list->size(), static_cast<Json::ArrayIndex>(limit));
    taken.Expect(std::min<size_t>(size, static_cast<size_t>(std::max(wanted, 0))));
    for (Json::ArrayIndex i = 0; i < size; ++i) {
        const Json::Value& o = (*list)[i];
        if (static_cast<int>(taken.count) >= wanted) {
            const unsigned rest = unsigned(size - i);
            check.Note(CString::Formatted(rest == 1 ? u"%u entry of \"%s\" from [%u] on lies past its count "
                                                      u"(\"%s\": %d) and is not read."
                                                    : u"%u entries of \"%s\" from [%u] on lie past its count "
                                                      u"(\"%s\": %d) and are not read.",
                                          rest, listKey, unsigned(i), countKey, wanted));
            check.TellRest(*list, i);
            break;
        }
        const CString part = ElementPath(CString::FromUtf8(listKey), i);
        if (!o.isObject()) {
            check.Tell(o, part + u" is no unit record; it is left out.");
            continue;
        }
        if (HasUnreadableAddress(o, "ip_addr")) {
            check.Tell(o, part + u" has no address the program can read (\"ip_addr\"); it is left out.");
            continue;
        }
        strictjson::Took(o);
        auto& r = taken.Add();
        ReadCommon(o, r, r.FileFlag, r.ConnFlag, r.Reported);
        extra(o, r);
    }
    // Nothing reads below the list any more: what it leaves is found here.
    check.FindUntakenBelow(*list, CString::FromUtf8(listKey));
}

// Reads a table straight from its text (flatrecords), where that read is
// the whole story: every record's members taken, an address in each, no more
// records than its count and the table take. False where ReadTable would
// tell of something: the caller reads the document as JSON then.
// `list`: the table's place in the document, holding no records.
template <class Check, class Taken, class Extra>
bool ReadFlatTable(const Json::Value& root, Check& check, const char* countKey, const char* listKey,
                   const Json::Value& list, std::string_view text, int limit, Taken& taken, Extra&& extra)
{
    strictjson::MarkReads marking(check.marks);
    int wanted = 0;
    GetInt(root, countKey, wanted);
    const size_t most = static_cast<size_t>(std::min(limit, std::max(wanted, 0)));
    // A record takes 3 bytes of the list's text at least ("{}," or its
    // brackets): the count key alone does not make the slots.
    taken.Expect(std::min(most, text.size() / 3));
    const bool read = FlatRecord::ReadEach(text, [&](const FlatRecord& o) {
        if (taken.count == most || HasUnreadableAddress(o, "ip_addr"))
            return false;
        auto& r = taken.Add();
        ReadCommon(o, r, r.FileFlag, r.ConnFlag, r.Reported);
        extra(o, r);
        return o.AllTaken();
    });
    if (!read)
        return false;
    strictjson::Took(list);
    check.FindUntakenBelow(list, CString::FromUtf8(listKey));
    return true;
}

constexpr const char* TX_COUNT = "nx2800tx_num";
constexpr const char* TX_LIST = "nx2800tx_devs";
constexpr const char* RX_COUNT = "nx2800rx_num";
constexpr const char* RX_LIST = "nx2800rx_devs";

// What each table's record holds beyond the members all units share.
constexpr auto READ_TX_EXTRA = [](const auto& o, ScannedTxRecord& r) {
    GetInt(o, "fhd_bitrate", r.FhdBitrate);
    GetInt(o, "hd_bitrate", r.HdBitrate);
    GetInt(o, "sd_bitrate", r.SdBitrate);
    GetInt(o, "vid_out_md", r.VidOutMd);
    GetInt(o, "scale_fhd", r.ScaleFhd);
    GetInt(o, "scale_hd", r.ScaleHd);
};
constexpr auto READ_RX_EXTRA = [](const auto& o, ScannedRxRecord& r) {
    GetInt(o, "screen_mode", r.ScreenMode);
    GetInt(o, "display_mode", r.DisplayMode);
    GetText(o, "tx_device_id", r.TxDeviceId);
};

void ReadTxTable(const Json::Value& root, auto& check, auto& taken)
{
    ReadTable(root, check, TX_COUNT, TX_LIST, MAX_SCANNED_TX, taken, READ_TX_EXTRA);
}

void ReadRxTable(const Json::Value& root, auto& check, auto& taken)
{
    ReadTable(root, check, RX_COUNT, RX_LIST, MAX_SCANNED_RX, taken, READ_RX_EXTRA);
}

}  // namespace

std::unique_ptr<CScanFile::TablesRead> CScanFile::ReadPlainTables(const std::string& text, const CString& name,
                                                                  Json::Value& root)
{
    try {
        std::vector<jsonparts::MemberText> members;
        if (!jsonparts::FindMembers(text, members))
            return nullptr;
        // The document without its tables is parsed as JSON; the tables are
        // read from their text.
        std::string rest = "{";
        std::string_view txText, rxText;
        bool txFound = false, rxFound = false;
        for (const jsonparts::MemberText& m : members) {
            const std::string_view value(text.data() + m.valueBegin, m.valueEnd - m.valueBegin);
            if (m.name == TX_LIST) {
                txText = value;
                txFound = true;
            } else if (m.name == RX_LIST) {
                rxText = value;
                rxFound = true;
            } else {
                if (rest.size() > 1)
                    rest += ',';
                rest.append(text, m.begin, m.valueEnd - m.begin);
            }
        }
        rest += '}';
        if (!txFound || !rxFound)
            return nullptr;
        Json::Value document;
        if (!ParseConfigDocument(rest, document).ok() || !document.isObject() || !Member(document, "Devices"))
            return nullptr;
        Json::Value& txList = document[TX_LIST];
        txList = Json::Value(Json::arrayValue);
        Json::Value& rxList = document[RX_LIST];
        rxList = Json::Value(Json::arrayValue);
        auto tables = std::make_unique<TablesRead>(name);
        if (!ReadFlatTable(document, tables->check, TX_COUNT, TX_LIST, txList, txText, MAX_SCANNED_TX, tables->tx,
                           READ_TX_EXTRA) ||
            !ReadFlatTable(document, tables->check, RX_COUNT, RX_LIST, rxList, rxText, MAX_SCANNED_RX, tables->rx,
                           READ_RX_EXTRA))
            return nullptr;
        tables->check.marks.Settle();
        root = std::move(document);
        return tables;
    } catch (const std::exception&) {
        return nullptr;  // the JSON read takes it
    }
}

bool CScanFile::ParseDocument(const std::string& text, const CString& name, Json::Value& root, Json::Value& emptied,
                              std::unique_ptr<TablesRead>& tables)
{
    tables = ReadPlainTables(text, name, root);
    return tables || ParseScanDocument(text, root, emptied);
}

std::unique_ptr<CScanFile::TablesRead> CScanFile::ReadTables(const Json::Value& root, const CString& name)
{
    if (!Member(root, "Devices"))
        return nullptr;
    auto tables = std::make_unique<TablesRead>(name);
    // The receivers' table beside the transmitters'; their findings follow.
    TablesRead rx(name);
    auto readRx = [&root, &rx] {
        try {
            ReadRxTable(root, rx.check, rx.rx);
        } catch (const std::exception&) {
            rx.failed = true;
        }
    };
    std::future<void> rxRead;
    try {
        rxRead = std::async(std::launch::async, readRx);
    } catch (const std::system_error&) {
        readRx();  // no thread to be had
    }
    try {
        ReadTxTable(root, tables->check, tables->tx);
    } catch (const std::exception&) {
        tables->failed = true;
    }
    if (rxRead.valid())
        rxRead.wait();
    tables->failed = tables->failed || rx.failed;
    tables->check.Append(std::move(rx.check));
    tables->check.marks.Settle();
    tables->rx = std::move(rx.rx);
    return tables;
}

std::string FormatScanDate(std::time_t when)
{
    static const char* const days[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    static const char* const months[] = {"January", "February", "March",     "April",   "May",      "June",
                                         "July",    "August",   "September", "October", "November", "December"};
    std::tm t{};
    gmtime_r(&when, &t);
    return platform::FormatA("%s, %s %d, %d, %02d:%02d:%02d", days[t.tm_wday % 7], months[t.tm_mon % 12], t.tm_mday,
                             t.tm_year + 1900, t.tm_hour, t.tm_min, t.tm_sec);
}

CString ScanFileNameFor(const CString& networkAddress)
{
    return u"Scan_" + FormatIp3Digit(networkAddress) + u".js";
}

CScanFile::CScanFile(CScanContext& context, CScanHost& host, const CScanSessionRoles& roles, CLogLines& log, CScanUnits& units, platform::TimerHost& timers,
                     CDeviceSelection& selection, CSingleConnection& singleConn, CNetworkScanCalls& netScan)
    : m_ctx(context), m_host(host), m_roles(roles), m_log(log), m_units(units), m_timers(timers), m_selection(selection), m_singleConn(singleConn), m_netScan(netScan)
{
}

int CScanFile::IndexOfEncoder(const CSDevice* device) const
{
    auto it = std::find(m_ctx.m_arrEncoders.begin(), m_ctx.m_arrEncoders.end(), device);
    return it == m_ctx.m_arrEncoders.end() ? -1 : static_cast<int>(it - m_ctx.m_arrEncoders.begin());
}

int CScanFile::IndexOfDecoder(const CSDevice* device) const
{
    auto it = std::find(m_ctx.m_arrDecoders.begin(), m_ctx.m_arrDecoders.end(), device);
    return it == m_ctx.m_arrDecoders.end() ? -1 : static_cast<int>(it - m_ctx.m_arrDecoders.begin());
}

void CScanFile::CopyVideoWallMarks()
{
    for (int position : {1, 2}) {
        CSDevice* sw = m_ctx.GetSwitcher(position);
        if (!sw)
            continue;
        for (const auto& entry : sw->Outputs) {
            if (!entry || (entry->isVW != 0 && entry->VW_ID != 0))
                continue;
            for (const CSDevice* dec : m_ctx.m_arrDecoders) {
                if (IsSameIp(dec->MainIPAddress, entry->IP)) {
                    entry->isVW = dec->OwnIo.isVW;
                    entry->VW_ID = dec->OwnIo.VW_ID;
                    break;
                }
            }
        }
    }
}

std::string CScanFile::BuildScanDocument(bool withDate)
{
    CopyVideoWallMarks();
    Json::Value root(Json::objectValue);
    if (CSDevice* controller = m_ctx.m_pSelectedController) {
        if (!controller->Inputs.empty() && controller->Inputs.front())
            root["SelectedDeviceIP"] = ToStdString(controller->Inputs.front()->IP);
        // "SelectedDeviceIP" brings the controller back; the unit selected
        // in it is kept beside it.
        const CString unit = SelectedUnitAddress();
        if (!unit.IsEmpty())
            root["SelectedUnitIP"] = ToStdString(unit);
    } else if (CSDevice* gui = m_ctx.m_pGuiDevice) {
        root["SelectedDeviceIP"] = ToStdString(gui->MainIPAddress);
    }
    root["ScanTerminated"] = m_ctx.m_bScanTerminated;
    root["ScanTypeNum"] = m_ctx.m_nScanType;
    const int txCount = std::clamp(m_ctx.m_nTxCount, 0, MAX_SCANNED_TX);
    const int rxCount = std::clamp(m_ctx.m_nRxCount, 0, MAX_SCANNED_RX);
    if (txCount > 0 || rxCount > 0) {
        root["nx2800tx_num"] = txCount;
        root["nx2800rx_num"] = rxCount;
    }
    if (txCount > 0) {
        Json::Value& list = root["nx2800tx_devs"] = Json::Value(Json::arrayValue);
        for (int i = 0; i < txCount; ++i) {
            const ScannedTxRecord& r = m_ctx.m_txRecords[static_cast<size_t>(i)];
            Json::Value& item = list[static_cast<Json::ArrayIndex>(i)];
            WriteCommon(item, r, r.FileFlag, r.ConnFlag);
            SetJsonInt(item, -1, "fhd_bitrate", r.FhdBitrate);
            SetJsonInt(item, -1, "hd_bitrate", r.HdBitrate);
            SetJsonInt(item, -1, "sd_bitrate", r.SdBitrate);
            SetJsonInt(item, -1, "vid_out_md", r.VidOutMd);
            SetJsonInt(item, -1, "scale_fhd", r.ScaleFhd);
            SetJsonInt(item, -1, "scale_hd", r.ScaleHd);
        }
    }
    if (rxCount > 0) {
        Json::Value& list = root["nx2800rx_devs"] = Json::Value(Json::arrayValue);
        for (int i = 0; i < rxCount; ++i) {
            const ScannedRxRecord& r = m_ctx.m_rxRecords[static_cast<size_t>(i)];
            Json::Value& item = list[static_cast<Json::ArrayIndex>(i)];
            WriteCommon(item, r, r.FileFlag, r.ConnFlag);
            SetJsonInt(item, -1, "screen_mode", r.ScreenMode);
            SetJsonInt(item, -1, "display_mode", r.DisplayMode);
            SetJsonText(item, -1, "tx_device_id", r.TxDeviceId);
        }
    }

    Json::Value devices(Json::arrayValue);
    int index = 0;
    auto add = [&](const CSDevice* d) { d->WriteConfigJson(devices, index++); };
    for (const CSDevice* d : m_ctx.m_arrEncoders)
        add(d);
    for (const CSDevice* d : m_ctx.m_arrDecoders)
        add(d);
    for (int position : {1, 2, 0})
        if (HasInputs(m_ctx.GetSwitcher(position)))
            add(m_ctx.GetSwitcher(position));
    for (const CSDevice* d : m_ctx.m_arrProducts)
        if (d && WrittenTypeCode(d->DeviceType))
            add(d);
    CSDevice* connected = m_ctx.m_pConnectedDevice;
    const int kind = m_ctx.m_nScanType;
    if ((kind == SCAN_SINGLE_SERIAL || kind == SCAN_SINGLE_IP) && connected)
        add(connected);

    if (kind == SCAN_NONE || kind == SCAN_NETWORK || kind == SCAN_ADD) {
        root["ScanType"] = "Network Scan";
        root["ScanConnection"] = ToStdString(m_ctx.m_strScannedNetwork);
    } else if ((kind == SCAN_SINGLE_SERIAL || kind == SCAN_SINGLE_IP) && connected) {
        if (connected->ConnectionKind == 0 || connected->ConnectionKind == 2) {
            root["ScanType"] = connected->ConnectionKind == 0 ? "Single USB" : "Single RS232";
            root["ScanConnection"] = ToStdString(connected->ComPortPath.Mid(4));
        } else {
            root["ScanType"] = "Single IP";
            root["ScanConnection"] = ToStdString(connected->MainIPAddress);
        }
    }
    if (withDate)
        root["ScanDate"] = FormatScanDate(std::time(nullptr));
    root["Devices"] = std::move(devices);
    return StyledJsonText(root);
}

void CScanFile::SaveScanFile(const CString& name)
{
    // The state being read is the file's own: writing it back mid-read could
    // only lose what the read has not taken (yet, or at all).
    if (m_bReading)
        return;
    if (m_ctx.m_nTxCount <= 0 && m_ctx.m_nRxCount <= 0 && m_ctx.m_arrEncoders.empty() && m_ctx.m_arrDecoders.empty() &&
        m_ctx.m_arrProducts.empty())
        return;
    const std::string text = BuildScanDocument(true);
    // The old file is replaced only by a complete new one.
    platform::CreateFolders(m_strFolder);
    const CString path = WithSlash(m_strFolder) + name;
    if (path == m_strPartlyRead && platform::FileExists(path) && !KeepPartlyReadFile(path, name))
        return;
    if (!platform::WriteWholeFile(path, text)) {
        m_log.LogTimed(u"Error: scan file \"" + name + u"\" could not be written.\r\n");
    }
}

bool CScanFile::KeepPartlyReadFile(const CString& path, const CString& name)
{
    std::string original;
    bool kept = false;
    std::string why = "no free name for the copy";
    CString copy;
    if (!platform::ReadWholeFile(path, original)) {
        why = platform::LastFileError();
    } else {
        std::tm t{};
        const std::time_t now = std::time(nullptr);
        gmtime_r(&now, &t);
        const CString stamp = CString::FromUtf8(platform::FormatA("%04d%02d%02d-%02d%02d%02d", t.tm_year + 1900,
                                                                  t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec));
        // Older copies stay: a name that is taken gets the next number (and
        // WriteNewFile never replaces a file that appears in between).
        for (int n = 1; n <= 100; ++n) {
            copy = name + u"." + stamp + (n > 1 ? CString::Formatted(u"-%d", n) : CString()) + u".bak";
            const CString copyPath = WithSlash(m_strFolder) + copy;
            if (platform::FileExists(copyPath) || platform::FolderExists(copyPath))
                continue;
            kept = platform::WriteNewFile(copyPath, original);
            if (!kept)
                why = platform::LastFileError();
            break;
        }
    }
    if (!kept) {
        m_log.LogTimed(u"Error: scan file " + Quoted(name) + u" was read only in part and no copy of it could be kept (" +
                        CString::FromUtf8(why) + u"); it is not rewritten.\r\n");
        return false;
    }
    m_strPartlyRead.Empty();
    m_log.LogTimed(u"Scan file " + Quoted(name) + u" was read only in part; the original is kept as " + Quoted(copy) +
                    u".\r\n");
    return true;
}

void CScanFile::SaveScanFileForDevice()
{
    SaveScanFile(ScanFileNameFor(m_ctx.m_strScannedNetwork));
}

// A file read and parsed on a worker thread: its path and what the read found.
struct CScanFile::Prefetch {
    struct Found {
        ReadResult read = ReadResult::CannotOpen;
        bool parsed = false;  // a JSON object
        Json::Value root;
        Json::Value emptied;  // what the parse leaves to be freed with root
        std::unique_ptr<TablesRead> tables;  // read from root, when it could be
        size_t bytes = 0;  // the file's size
    };
    CString path;
    std::future<Found> found;
};

CScanFile::~CScanFile() = default;  // waits for a prefetch or a disposal still running

void CScanFile::DisposeDocument(Json::Value&& root, Json::Value&& emptied, size_t textBytes)
{
    // A small file's few values are freed here: a thread would cost more.
    if (textBytes < DISPOSED_ASIDE_BYTES) {
        root = Json::Value();
        emptied = Json::Value();
        return;
    }
    if (m_disposal.valid())
        m_disposal.wait();
    // A parsed file's thousands of small values are freed off the caller's
    // thread. Those a worker parsed sit in the worker's heap, where nothing
    // of the caller reuses them: their memory is given back.
    try {
        m_disposal = std::async(std::launch::async, [document = std::move(root), rest = std::move(emptied)]() mutable {
            document = Json::Value();
            rest = Json::Value();
            malloc_trim(0);
        });
    } catch (const std::system_error&) {
        // No thread to be had: the document was freed here, with the task.
    }
}

void CScanFile::PrefetchScanFile(const CString& name)
{
    m_pPrefetch.reset();
    auto prefetch = std::make_unique<Prefetch>();
    prefetch->path = m_strFolder + name;
    try {
        prefetch->found = std::async(std::launch::async, [bytes = platform::PathBytes(prefetch->path), name] {
            Prefetch::Found found;
            std::string text;
            found.read = ReadWhole(bytes, text);
            found.bytes = text.size();
            found.parsed = found.read == ReadResult::Ok &&
                           ParseDocument(text, name, found.root, found.emptied, found.tables);
            text = std::string();
            if (found.parsed && !found.tables) {
                try {
                    found.tables = ReadTables(found.root, name);
                } catch (const std::exception&) {
                    found.tables.reset();  // the load reads them itself
                }
            }
            // The tables the load fills are not made yet at start-up: their
            // slots are made here, off the UI thread, for them to take over.
            if (found.tables) {
                try {
                    found.tables->tx.Widen();
                    found.tables->rx.Widen();
                } catch (const std::bad_alloc&) {
                    // The load copies the records into slots of the tables' own.
                }
            }
            return found;
        });
    } catch (const std::system_error&) {
        return;  // no thread to be had: the load reads the file itself
    }
    m_pPrefetch = std::move(prefetch);
}

bool CScanFile::LoadScanFile(const CString& name)
{
    BusyScope reading(m_bReading);
    m_strPartlyRead.Empty();
    CString used = name;
    std::string text;
    Json::Value root;
    Json::Value emptied;
    bool parsed = false;
    ReadResult read = ReadResult::CannotOpen;
    std::unique_ptr<TablesRead> tables;
    size_t textBytes = 0;
    const std::unique_ptr<Prefetch> prefetch = std::move(m_pPrefetch);
    auto parseRead = [&](const CString& file) {
        return read == ReadResult::Ok && ParseDocument(text, file, root, emptied, tables);
    };
    if (prefetch && prefetch->path == m_strFolder + name) {
        Prefetch::Found found = prefetch->found.get();
        read = found.read;
        parsed = found.parsed;
        root = std::move(found.root);
        emptied = std::move(found.emptied);
        tables = std::move(found.tables);
        textBytes = found.bytes;
    } else {
        read = ReadWhole(m_strFolder + name, text);
        parsed = parseRead(name);
    }
    if (read == ReadResult::CannotOpen) {
        m_log.LogTimed(u"Previous scan file \"" + name + u"\" not exist.\r\n");
        for (int adapter = 1; adapter <= 2 && read == ReadResult::CannotOpen; ++adapter) {
            if (static_cast<int>(m_ctx.m_localAdapters.size()) <= adapter)
                return false;
            const CString address = m_ctx.m_localAdapters[static_cast<size_t>(adapter)];
            used = ScanFileNameFor(address);
            read = ReadWhole(m_strFolder + used, text);
            parsed = parseRead(used);
            if (read == ReadResult::CannotOpen)
                m_log.LogTimed(u"Previous scan file \"" + used + u"\" not exist.\r\n");
            else
                m_ctx.m_strScannedNetwork = address;
        }
        if (read == ReadResult::CannotOpen)
            return false;
    }
    // From here on the file exists: until it is known to be taken whole, the
    // first save over it keeps its bytes.
    m_strPartlyRead = WithSlash(m_strFolder) + used;
    const CString unknownFormat = u"Unknown format of scan file \"" + used + u"\".\r\n";
    if (read == ReadResult::TooLarge) {
        m_log.LogTimed(u"Scan file " + Quoted(used) + CString::Formatted(u" is larger than %u MB; it is not read.\r\n",
                                                                           unsigned(MAX_FILE_BYTES >> 20)));
    }
    if (!text.empty())
        textBytes = text.size();
    text = std::string();  // parsed: its bytes are not needed any more
    if (read != ReadResult::Ok || !parsed) {
        m_log.LogTimed(unknownFormat);
        return false;
    }
    m_singleConn.ResetForScanFile();
    // The selections the read makes leave the Devices tree alone: the
    // caller rebuilds it once, with the other views, after the read.
    struct TreeHold {
        CDeviceSelection& selection;
        explicit TreeHold(CDeviceSelection& s) : selection(s) { selection.HoldTreeRefresh(true); }
        ~TreeHold() { selection.HoldTreeRefresh(false); }
    } treeHold(m_selection);
    bool ok = false;
    ReadCheck check(used);
    try {
        if (!tables)
            tables = ReadTables(root, used);
        ok = ReadScanState(root, tables.get(), check);
        check.TellUntaken(root, CString());
    } catch (const std::exception&) {
        ok = false;
    }
    DisposeDocument(std::move(root), std::move(emptied), textBytes);
    if (!ok) {
        // Never a half-read scan: back to the empty state.
        m_singleConn.ResetForScanFile();
        m_log.LogTimed(unknownFormat);
        return true;
    }
    for (const ReadCheck::Line& line : check.lines)
        m_log.LogTimed(line.text);
    if (check.untold > 0)
        m_log.LogTimed(u"Scan file " + Quoted(used) +
                       CString::Formatted(u": %u more parts of it are not read.\r\n", unsigned(check.untold)));
    if (!check.AnyLeft())
        m_strPartlyRead.Empty();
    return true;
}

bool CScanFile::ReadScanState(const Json::Value& root, TablesRead* tables, ReadCheck& check)
{
    const Json::Value* devices = nullptr;
    CString savedIp;
    CString savedUnit;
    {
        strictjson::MarkReads marking(check.marks);
        // Written anew by every save.
        std::string rewritten;
        for (const char* key : {"ScanDate", "ScanType", "ScanConnection"})
            strictjson::GetString(root, key, rewritten);
        devices = Member(root, "Devices");
        if (!devices)
            return true;
        if (devices->isArray())
            strictjson::Took(*devices);
        else
            strictjson::Refused(*devices);
        GetText(root, "SelectedDeviceIP", savedIp);
        GetText(root, "SelectedUnitIP", savedUnit);
        GetInt(root, "ScanTerminated", m_ctx.m_bScanTerminated);
        GetInt(root, "ScanTypeNum", m_ctx.m_nScanType);
    }
    // The counts come from the count keys, bounded by the records the file
    // holds (see ReadTable).
    if (!tables || tables->failed)
        return false;
    check.Append(std::move(tables->check));
    auto fill = [](auto& table, int& count, auto& taken) {
        // At start the tables were never made: they take the read's slots.
        if (!taken.Whole() || !table.TakeSlots(taken.records))
            for (size_t i = 0; i < taken.count; ++i)
                table[i] = std::move(taken.records[i]);
        count = static_cast<int>(taken.count);
    };
    fill(m_ctx.m_txRecords, m_ctx.m_nTxCount, tables->tx);
    fill(m_ctx.m_rxRecords, m_ctx.m_nRxCount, tables->rx);
    // A free entry's address (0.0.0.0) names no unit: it restores nothing.
    if (FormatIpPlain(savedIp) == u"0.0.0.0")
        savedIp.Empty();
    if (m_ctx.m_nTxCount > 0 && m_ctx.m_nRxCount > 0) {
        // The build selects the scanned switcher; when the saved selection
        // selects it again below, its GUI is built there alone.
        if (SelectionIsScannedUnit(savedIp))
            m_selection.DeferTemplateLoad(m_ctx.GetSwitcher(0));
        m_units.BuildSwitchersFromScan();
        m_selection.DeferTemplateLoad(nullptr);
        const int period = std::max<int>(m_ctx.m_nCmdQueuePeriodMs, static_cast<int>(platform::MIN_TIMER_PERIOD_MS));
        m_timers.SetTimer(TIMER_KEY_CMD_QUEUE, static_cast<UINT>(period));
    }

    if (devices->isArray()) {
        strictjson::MarkReads marking(check.marks);
        check.NoteCut("Devices", *devices, MAX_DEVICES);
        // The record each switcher was last read from (switcher 0 by position
        // 0: the saves write it from the scan tables), kept only when the
        // switcher is written back.
        struct Source {
            const Json::Value* record = nullptr;
            Json::ArrayIndex index = 0;
        } sources[3];
        auto takeSource = [&](int position, const Json::Value& o, Json::ArrayIndex i) {
            Source& s = sources[position];
            if (s.record)
                check.Tell(*s.record, ElementPath(u"Devices", s.index) + u" is replaced by " +
                                          ElementPath(u"Devices", i) + u"; it is not kept.");
            s = {&o, i};
        };
        const Json::ArrayIndex count = std::min<Json::ArrayIndex>(devices->size(), MAX_DEVICES);
        for (Json::ArrayIndex i = 0; i < count; ++i) {
            const Json::Value& o = (*devices)[i];
            const CString part = ElementPath(u"Devices", i);
            if (!o.isObject()) {
                check.Tell(o, part + u" is no device record; it is left out.");
                continue;
            }
            if (HasUnreadableAddress(o, "MainIPAddress")) {
                check.Tell(o, part + u" has no address the program can read (\"MainIPAddress\"); it is left out.");
                continue;
            }
            strictjson::Took(o);
            CString model;
            const int code = GetText(o, "DeviceType", model) ? FindDeviceModelCode(model, 0) : 0;
            if (code == DEVTYPE_NX470_SWITCHER || code == DEVTYPE_NX5700_SWITCHER) {
                const int position = code == DEVTYPE_NX470_SWITCHER ? 1 : 2;
                CSDevice* sw = m_ctx.GetSwitcher(position);
                if (!sw) {
                    check.Tell(o, part + u" is a switcher the program does not hold; it is left out.");
                    continue;
                }
                takeSource(position, o, i);
                sw->SetOwner(m_roles.frame.DeviceOwner());
                sw->ReadConfigJson(o);
                sw->HostDevice = nullptr;
                for (CSDevice* e : m_ctx.m_arrEncoders)
                    if (IsSameIp(e->MainIPAddress, sw->MainIPAddress)) {
                        sw->HostDevice = e;
                        break;
                    }
                continue;
            }
            auto device = std::make_unique<CSDevice>();
            device->SetOwner(m_roles.frame.DeviceOwner());
            device->ReadConfigJson(o);
            const int type = device->DeviceType;
            const bool product = !IsEncoderType(type) && !IsDecoderType(type);
            std::vector<CSDevice*>& list = IsEncoderType(type) ? m_ctx.m_arrEncoders
                                           : IsDecoderType(type) ? m_ctx.m_arrDecoders
                                                                 : m_ctx.m_arrProducts;
            list.push_back(device.release());
            if (product && type == DEVTYPE_RIVADURO)
                takeSource(0, o, i);
            else if (product && !WrittenTypeCode(type))
                check.Tell(o, part + u" (\"" + ShownText(model) +
                                  u"\") is a kind of device the scan file does not keep; it is left out when the file "
                                  u"is written.");
        }
        for (int position : {0, 1, 2})
            if (sources[position].record && !HasInputs(m_ctx.GetSwitcher(position)))
                check.Tell(*sources[position].record, ElementPath(u"Devices", sources[position].index) +
                                                          u" is a switcher without inputs; it is not kept.");
    }
    CopyVideoWallMarks();
    m_netScan.BuildSelectableDeviceList();
    RestoreSelection(savedIp);
    RestoreSelectedUnit(savedUnit);
    return true;
}

// The selection loads the controller's GUI, and the load refreshes it and
// its device-selection page.
void CScanFile::Select(CSDevice* switcher) { m_selection.SelectController(switcher, 1); }

void CScanFile::OpenGui(CSDevice* device)
{
    m_host.OpenDeviceGui(device, 1);
    if (CSDevice* gui = m_ctx.m_pGuiDevice) {
        m_host.RefreshDeviceSelectPage(gui);
        m_host.RefreshGui(gui);
    }
}

bool CScanFile::SelectionIsScannedUnit(const CString& savedIp) const
{
    if (savedIp.IsEmpty() || m_ctx.m_nTxCount <= 0 || m_ctx.m_nRxCount <= 0 || !m_ctx.GetSwitcher(0))
        return false;
    for (int i = 0; i < m_ctx.m_nTxCount; ++i)
        if (IsSameIp(m_ctx.m_txRecords[static_cast<size_t>(i)].IpAddr, savedIp))
            return true;
    for (int i = 0; i < m_ctx.m_nRxCount; ++i)
        if (IsSameIp(m_ctx.m_rxRecords[static_cast<size_t>(i)].IpAddr, savedIp))
            return true;
    return false;
}

CString CScanFile::SelectedUnitAddress() const
{
    const int tx = m_ctx.m_nSelectedTxRecord;
    const int rx = m_ctx.m_nSelectedRxRecord;
    if (tx >= 0 && tx < std::min(m_ctx.m_nTxCount, MAX_SCANNED_TX))
        return m_ctx.m_txRecords[static_cast<size_t>(tx)].IpAddr;
    if (rx >= 0 && rx < std::min(m_ctx.m_nRxCount, MAX_SCANNED_RX))
        return m_ctx.m_rxRecords[static_cast<size_t>(rx)].IpAddr;
    if (const CSDevice* unit = m_ctx.m_pSelectedDevice)
        for (const auto* list : {&m_ctx.m_arrEncoders, &m_ctx.m_arrDecoders})
            if (std::find(list->begin(), list->end(), unit) != list->end())
                return unit->MainIPAddress;
    return CString();
}

void CScanFile::RestoreSelectedUnit(const CString& unitIp)
{
    // A free entry's address names no unit either.
    if (unitIp.IsEmpty() || FormatIpPlain(unitIp) == u"0.0.0.0" || !m_ctx.m_pSelectedController)
        return;
    for (int i = 0; i < std::min(m_ctx.m_nTxCount, MAX_SCANNED_TX); ++i)
        if (IsSameIp(m_ctx.m_txRecords[static_cast<size_t>(i)].IpAddr, unitIp))
            return m_selection.SelectScanRecordAlt(&m_ctx.m_txRecords[static_cast<size_t>(i)], 1, 0);
    for (int i = 0; i < std::min(m_ctx.m_nRxCount, MAX_SCANNED_RX); ++i)
        if (IsSameIp(m_ctx.m_rxRecords[static_cast<size_t>(i)].IpAddr, unitIp))
            return m_selection.SelectScanRecord(&m_ctx.m_rxRecords[static_cast<size_t>(i)], 1, 0);
    for (const auto* list : {&m_ctx.m_arrEncoders, &m_ctx.m_arrDecoders})
        for (CSDevice* unit : *list)
            if (unit && IsSameIp(unit->MainIPAddress, unitIp))
                return m_selection.SelectDevice(unit, 1);
}

void CScanFile::RestoreSelection(const CString& savedIp)
{
    CSDevice* sw0 = m_ctx.GetSwitcher(0);
    CSDevice* sw1 = m_ctx.GetSwitcher(1);
    CSDevice* sw2 = m_ctx.GetSwitcher(2);
    const bool bothTables = m_ctx.m_nTxCount > 0 && m_ctx.m_nRxCount > 0;
    auto entriesHold = [&](const CSDevice* sw) {
        for (const auto* rows : {&sw->Inputs, &sw->Outputs})
            for (const auto& row : *rows)
                if (row && IsSameIp(row->IP, savedIp))
                    return true;
        return false;
    };
    if (!savedIp.IsEmpty()) {
        if (SelectionIsScannedUnit(savedIp))
            return Select(sw0);
        if (sw2 && entriesHold(sw2))
            return Select(sw2);
        if (sw1 && entriesHold(sw1))
            return Select(sw1);
        for (CSDevice* p : m_ctx.m_arrProducts)
            if (IsSameIp(p->MainIPAddress, savedIp))
                return OpenGui(p);
    }
    auto specialMode = [](const CSDevice* sw) {
        return sw->SpecControl == 1 || sw->SpecControl == 2 || sw->SpecControl == 4;
    };
    if (sw2) {
        if (specialMode(sw2))
            Select(sw2);
    } else if (sw1) {
        if (specialMode(sw1))
            Select(sw1);
        return;
    }
    auto hasUnits = [](const CSDevice* sw) { return !sw->Inputs.empty() && !sw->Outputs.empty(); };
    if (!m_ctx.m_pSelectedController) {
        if (bothTables && sw0)
            Select(sw0);
        else if (sw2) {
            if (hasUnits(sw2))
                Select(sw2);
        } else if (sw1 && hasUnits(sw1)) {
            Select(sw1);
        }
    }
    if (!m_ctx.m_pSelectedController && !m_ctx.m_arrProducts.empty())
        OpenGui(m_ctx.m_arrProducts.front());
}
