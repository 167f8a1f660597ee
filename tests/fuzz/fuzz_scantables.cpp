// Fuzz target: the scan file's two unit tables read straight from their text
// (common/flatrecords), where the file is written as the program writes it.
// The input is no file but the choices of a generator that writes one in the
// program's own form (its members, kinds, order and layout), with now and
// then one thing written otherwise: a member left out, of another kind, a
// number or text written another way, an unknown, repeated or unordered
// member, an entry that is no record, a count that lies. Two reads must
// agree:
// - the file read with its tables straight from their text and the same
//   file with the tables' names written with an escape, which the JSON read
//   takes whole: the same tables, counts, log and saved document;
// - each table's records as the text read gives them and as jsoncpp parses
//   the same text: the same members, kinds, numbers and bytes.
#include <json/json.h>

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "common/flatrecords.h"
#include "device/configdocument.h"
#include "scan/scanfile.h"
#include "tests/fuzz/fuzz_scanfileworld.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

// The input read as a stream of choices; once it runs out, every choice is
// 0, which writes as the program writes.
class Choices {
public:
    Choices(const uint8_t* data, size_t size) : m_data(data), m_left(size) {}
    uint8_t Byte()
    {
        if (m_left == 0)
            return 0;
        --m_left;
        return *m_data++;
    }
    unsigned Below(unsigned n) { return Byte() % n; }
    // True for about `in256` of 256 choices (never once the input ran out).
    bool Now(unsigned in256) { return m_left > 0 && Byte() >= 256 - in256; }

private:
    const uint8_t* m_data;
    size_t m_left;
};

enum class Kind { Number, Text, Address, Mac };

struct Key {
    const char* name;
    Kind kind;
};

// A record's members as the program writes them, in the order of their names.
const std::vector<Key> TX_KEYS = {
    {"conn_flag", Kind::Number},   {"dhcp", Kind::Number},         {"error", Kind::Number},
    {"fhd_bitrate", Kind::Number}, {"file_flag", Kind::Number},    {"hd_bitrate", Kind::Number},
    {"hdcp", Kind::Number},        {"id", Kind::Number},           {"index", Kind::Number},
    {"ip_addr", Kind::Address},    {"ip_gateway", Kind::Address},  {"ip_mask", Kind::Address},
    {"ip_port", Kind::Number},     {"ip_scan", Kind::Address},     {"ip_set", Kind::Address},
    {"lan_st", Kind::Number},      {"mac_addr", Kind::Mac},        {"name", Kind::Text},
    {"rd_flag", Kind::Number},     {"scale_fhd", Kind::Number},    {"scale_hd", Kind::Number},
    {"sd_bitrate", Kind::Number},  {"uart_br", Kind::Number},      {"v_lock", Kind::Number},
    {"version_ec", Kind::Text},    {"version_fw", Kind::Text},     {"vid_out_md", Kind::Number},
};
const std::vector<Key> RX_KEYS = {
    {"conn_flag", Kind::Number},   {"dhcp", Kind::Number},        {"display_mode", Kind::Number},
    {"error", Kind::Number},       {"file_flag", Kind::Number},   {"hdcp", Kind::Number},
    {"id", Kind::Number},          {"index", Kind::Number},       {"ip_addr", Kind::Address},
    {"ip_gateway", Kind::Address}, {"ip_mask", Kind::Address},    {"ip_port", Kind::Number},
    {"ip_scan", Kind::Address},    {"ip_set", Kind::Address},     {"lan_st", Kind::Number},
    {"mac_addr", Kind::Mac},       {"name", Kind::Text},          {"rd_flag", Kind::Number},
    {"screen_mode", Kind::Number}, {"tx_device_id", Kind::Address}, {"uart_br", Kind::Number},
    {"v_lock", Kind::Number},      {"version_ec", Kind::Text},    {"version_fw", Kind::Text},
};

std::string Number(Choices& c)
{
    switch (c.Below(8)) {
    case 0:
        return "0";
    case 1:
        return std::to_string(c.Byte());
    case 2:
        return std::to_string(-static_cast<int>(c.Byte()));
    case 3:
        return std::to_string(INT_MIN);
    case 4:
        return std::to_string(INT_MAX);
    case 5:
        return "9001";
    case 6: {
        const unsigned bits = (unsigned(c.Byte()) << 24) | (unsigned(c.Byte()) << 16) | (unsigned(c.Byte()) << 8) |
                              unsigned(c.Byte());
        return std::to_string(static_cast<int>(bits));
    }
    default:
        return "1";
    }
}

// A text's bytes as the program writes them: printable ASCII and the
// escapes its writer uses.
std::string Text(Choices& c)
{
    std::string text;
    const unsigned length = c.Below(12);
    for (unsigned i = 0; i < length; ++i) {
        const uint8_t b = c.Byte();
        if (b >= 0xF0) {
            static const char* const escapes[] = {"\\n", "\\t", "\\r", "\\b", "\\f", "\\/"};
            text += escapes[b % 6];
            continue;
        }
        const char ch = static_cast<char>(0x20 + b % 0x5F);
        if (ch == '"' || ch == '\\')
            text += '\\';
        text += ch;
    }
    return text;
}

std::string Address(Choices& c)
{
    char text[20];
    const int a = c.Byte(), b = c.Byte(), d = c.Byte(), e = c.Byte();
    std::snprintf(text, sizeof text, c.Now(32) ? "%d.%d.%d.%d" : "%03d.%03d.%03d.%03d", a, b, d, e);
    return text;
}

std::string Mac(Choices& c)
{
    char text[20];
    const int a = c.Byte(), b = c.Byte(), d = c.Byte(), e = c.Byte();
    std::snprintf(text, sizeof text, "3A:C4:%02X:%02X:%02X:%02X", a, b, d, e);
    return text;
}

std::string Quoted(const std::string& body)
{
    return "\"" + body + "\"";
}

std::string Value(Choices& c, Kind kind)
{
    switch (kind) {
    case Kind::Number:
        return Number(c);
    case Kind::Text:
        return Quoted(Text(c));
    case Kind::Address:
        return Quoted(Address(c));
    case Kind::Mac:
        return Quoted(Mac(c));
    }
    return "0";
}

template <size_t N>
const char* OneOf(Choices& c, const char* const (&texts)[N])
{
    return texts[c.Below(N)];
}

// What a record may hold otherwise than the program writes it.
enum Otherwise {
    LEFT_OUT,       // members left out (the reads take what is there)
    OTHER_KIND,     // a value of another kind
    ODD_NUMBER,     // a number written another way, or too large
    ODD_TEXT,       // a text with a \u escape, bytes from 128 up, a control character
    ODD_ADDRESS,    // an address that is none
    UNKNOWN,        // a member nothing reads
    REPEATED,       // a member twice
    UNORDERED,      // two members out of the order of their names
    ESCAPED_NAME,   // a member's name written with an escape
    MANY_MEMBERS,   // more members than the text read takes
    NO_RECORD,      // an entry that is no record
    OTHERWISE_COUNT
};

struct Layout {
    std::string before = "\n\t\t";  // before each record
    std::string open = "{\n";
    std::string member = "\t\t\t";
    std::string colon = " : ";
    std::string next = ",\n";
    std::string close = "\n\t\t}";
};

std::string Record(Choices& c, const std::vector<Key>& keys, const Layout& layout)
{
    const int otherwise = c.Now(16) ? static_cast<int>(c.Below(OTHERWISE_COUNT)) : -1;
    if (otherwise == NO_RECORD)
        return layout.before + OneOf(c, {"7", "[]", "\"a\"", "null", "true"});
    std::vector<std::pair<std::string, std::string>> members;
    for (const Key& key : keys)
        members.emplace_back(Quoted(key.name), Value(c, key.kind));
    const size_t at = c.Below(static_cast<unsigned>(members.size()));
    switch (otherwise) {
    case LEFT_OUT:
        for (unsigned n = 1 + c.Below(static_cast<unsigned>(members.size())); n > 0 && !members.empty(); --n)
            members.erase(members.begin() + c.Below(static_cast<unsigned>(members.size())));
        break;
    case OTHER_KIND:
        members[at].second = OneOf(c, {"null", "true", "false", "{}", "[]", "[1]", "{\"a\":1}", "\"4\"", "5"});
        break;
    case ODD_NUMBER:
        members[at].second = OneOf(c, {"1.0", "1e1", "1E2", "007", "-0", "2147483648", "-2147483649",
                                       "99999999999", "-", "+1", "0.5", "-01"});
        break;
    case ODD_TEXT:
        members[at].second = Quoted(Text(c) + OneOf(c, {"\\u00e9", "\\u005F", "\xC3\xA9", "\t", "\\x", "\xFF",
                                                        "\\u0000", "\xE2\x82\xAC", "\\uD800"}));
        break;
    case ODD_ADDRESS:
        members[at].second = Quoted(OneOf(c, {"x", "", "10.0.0", "256.1.1.1", "10.0.0.1 ", "1.2.3.4.5", "-1.0.0.0"}));
        break;
    case UNKNOWN: {
        const bool last = c.Now(128);
        members.insert(members.begin() + static_cast<std::ptrdiff_t>(last ? members.size() : at),
                       {Quoted(last ? "zz" : "ip_addr0"), Number(c)});
        break;
    }
    case REPEATED:
        members.insert(members.begin() + static_cast<std::ptrdiff_t>(at), members[at]);
        members[at].second = Value(c, Kind::Number);
        break;
    case UNORDERED:
        std::swap(members[at], members[c.Below(static_cast<unsigned>(members.size()))]);
        break;
    case ESCAPED_NAME: {
        char escape[8];
        std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned char>(members[at].first[1]));
        members[at].first = "\"" + std::string(escape) + members[at].first.substr(2);
        break;
    }
    case MANY_MEMBERS:
        for (int i = 0; i < 40; ++i)
            members.emplace_back(Quoted("zz" + std::to_string(10 + i)), "0");
        break;
    default:
        break;
    }
    std::string text = layout.before + layout.open;
    for (size_t i = 0; i < members.size(); ++i)
        text += (i ? layout.next : "") + layout.member + members[i].first + layout.colon + members[i].second;
    return text + layout.close;
}

struct Table {
    std::string list;   // the list's text, brackets and all
    std::string count;  // the count key's value; empty: no count key
    int records = 0;
};

Table MakeTable(Choices& c, const std::vector<Key>& keys, const Layout& layout)
{
    Table table;
    table.records = static_cast<int>(c.Now(16) ? 6 + c.Below(40) : c.Below(6));
    if (table.records == 0) {
        table.list = "[]";
    } else {
        table.list = "\n\t[";
        for (int i = 0; i < table.records; ++i)
            table.list += (i ? "," : "") + Record(c, keys, layout);
        table.list += "\n\t]";
    }
    table.count = std::to_string(table.records);
    if (c.Now(8))  // a count that lies, or is none
        table.count = OneOf(c, {"", "0", "1", "-1", "\"1\"", "2147483647", "1.0", "null"});
    if (c.Now(3))  // no list of records
        table.list = OneOf(c, {"7", "{}", "\"x\"", "null", "[7]", "[[]]", "[{},]"});
    return table;
}

struct Document {
    Table tx, rx;
    bool txListed = true, rxListed = true;
    std::string selected;  // "SelectedDeviceIP"; empty: none
    std::string extra;     // a member of the document nothing reads; empty: none
    bool comment = false;

    // The file, the tables' names written plainly or with an escape.
    std::string Text(bool escaped) const
    {
        std::vector<std::pair<std::string, std::string>> members = {
            {"Devices", "[]"},
            {"ScanConnection", "\"192.168.001.010\""},
            {"ScanTerminated", "0"},
            {"ScanType", "\"Network Scan\""},
            {"ScanTypeNum", "1"},
        };
        if (!selected.empty())
            members.emplace_back("SelectedDeviceIP", Quoted(selected));
        if (!extra.empty())
            members.emplace_back("Zextra", extra);
        if (rxListed)
            members.emplace_back(escaped ? "nx2800rx\\u005fdevs" : "nx2800rx_devs", rx.list);
        if (!rx.count.empty())
            members.emplace_back("nx2800rx_num", rx.count);
        if (txListed)
            members.emplace_back(escaped ? "nx2800tx\\u005fdevs" : "nx2800tx_devs", tx.list);
        if (!tx.count.empty())
            members.emplace_back("nx2800tx_num", tx.count);
        std::string text = comment ? "// a comment\n{\n" : "{\n";
        for (size_t i = 0; i < members.size(); ++i)
            text += (i ? ",\n\t" : "\t") + Quoted(members[i].first) + " : " + members[i].second;
        return text + "\n}";
    }
};

Document MakeDocument(Choices& c)
{
    Layout layout;
    if (c.Now(6)) {  // written over fewer lines, or with other blanks
        static const Layout others[] = {
            {"", "{", "", ":", ",", "}"},
            {"\r\n\t\t", "{\r\n", "\t\t\t", " : ", ",\r\n", "\r\n\t\t}"},
            {" ", " { ", " ", " :  ", " , ", " } "},
        };
        layout = others[c.Below(3)];
    }
    Document d;
    d.tx = MakeTable(c, TX_KEYS, layout);
    d.rx = MakeTable(c, RX_KEYS, layout);
    d.txListed = !c.Now(3);
    d.rxListed = !c.Now(3);
    if (c.Now(16))
        d.selected = Address(c);
    if (c.Now(4))
        d.extra = Number(c);
    d.comment = c.Now(2);
    return d;
}

// The text read's records beside jsoncpp's parse of the same list, where
// the text read takes the whole list (the records it hands on before it
// meets what it leaves to the JSON read are no answer).
void CompareWithJsoncpp(const std::string& list)
{
    Json::Value parsed;
    const bool parsedOk = ParseConfigDocument(list, parsed).ok() && parsed.isArray();
    Json::ArrayIndex handed = 0;
    bool same = true;
    const bool read = flatrecords::FlatRecord::ReadEach(list, [&](const flatrecords::FlatRecord& r) {
        if (!parsedOk || handed >= parsed.size() || !parsed[handed].isObject()) {
            same = false;
            return true;
        }
        // What the text read gives, looked up by the names jsoncpp found.
        const Json::Value& record = parsed[handed++];
        for (auto it = record.begin(); it != record.end(); ++it) {
            const flatrecords::FlatMember* m = r.Find(it.name().c_str());
            if (!m || (m->text ? !it->isString() || it->asString() != m->bytes
                               : !it->isInt() || it->asInt() != m->number)) {
                same = false;
                continue;
            }
            r.MarkTaken(*m);
        }
        // Nothing beyond jsoncpp's members.
        same = same && r.AllTaken();
        return true;
    });
    if (read)
        FUZZ_CHECK(same && parsedOk && handed == parsed.size());
}

using World = fuzzscan::FileWorld;

// What a read of the file left: the log, the saved document and the tables
// with what each record says the unit reported.
struct Outcome {
    std::vector<CString> log;
    std::string saved;
    int txCount = 0;
    int rxCount = 0;
    std::vector<ScannedUnitReported> reported;
    bool operator==(const Outcome& other) const
    {
        auto same = [](const ScannedUnitReported& a, const ScannedUnitReported& b) {
            return a.RepName == b.RepName && a.RepIpAddr == b.RepIpAddr && a.RepIpMask == b.RepIpMask &&
                   a.RepIpGateway == b.RepIpGateway && a.RepMacAddr == b.RepMacAddr && a.RepDhcp == b.RepDhcp &&
                   a.RepId == b.RepId;
        };
        return log == other.log && saved == other.saved && txCount == other.txCount && rxCount == other.rxCount &&
               std::equal(reported.begin(), reported.end(), other.reported.begin(), other.reported.end(), same);
    }
};

Outcome Read(World& world, const std::string& text)
{
    world.host.log.clear();
    world.folder.Write("Scan_t.js", reinterpret_cast<const uint8_t*>(text.data()), text.size());
    world.file.LoadScanFile(u"Scan_t.js");
    Outcome outcome;
    outcome.log = world.host.log;
    outcome.saved = world.file.BuildScanDocument(false);
    outcome.txCount = world.ctx.m_nTxCount;
    outcome.rxCount = world.ctx.m_nRxCount;
    for (int i = 0; i < outcome.txCount; ++i)
        outcome.reported.push_back(world.ctx.m_txRecords[static_cast<size_t>(i)].Reported);
    for (int i = 0; i < outcome.rxCount; ++i)
        outcome.reported.push_back(world.ctx.m_rxRecords[static_cast<size_t>(i)].Reported);
    return outcome;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static World world("scantables");
    Choices choices(data, size);
    const Document document = MakeDocument(choices);
    CompareWithJsoncpp(document.tx.list);
    CompareWithJsoncpp(document.rx.list);
    const Outcome plain = Read(world, document.Text(false));
    const Outcome escaped = Read(world, document.Text(true));
    FUZZ_CHECK(plain == escaped);
    // The next input starts from no scan, and what this one made is freed
    // within it (else every input would look like a leak to the fuzzer).
    world.rig.session.m_singleConn.ResetForScanFile();
    return 0;
}
