/*
 * Builds, edits, converts and displays a device record and its command keys. Unless only keys are
 * wanted, ReadJson empties the record and fills its settings through the field tables; it then
 * hands the key object to one of two readers, which append keys and fill the free codes with
 * placeholders. WriteJson goes the other way, and Duplicate, AssignFrom and LoadFrom are a write
 * followed by a read. The lists keys, keyNames and keyTreeItems run in parallel and change length
 * here through InsertKey, EraseKey or Reset. Since those calls move keys in memory, list and tree
 * items hold the record's serial and a key's uid instead of pointers.
 */
#include "library/cslibrary.h"

#include <algorithm>
#include <atomic>
#include <climits>

#include "common/devicemodels.h"
#include "common/keynames.h"
#include "common/strutil.h"
#include "device/csdevice.h"
#include "library/libraryjson.h"
#include "library/librarytree.h"

namespace {

// Incremented before use, so the first record gets serial 1. It is atomic so that records
// constructed on different threads still get different serials.
std::atomic<uint32_t> g_nextRecordSerial{0};

// One table for the header's reader and writer.
struct TextField {
    const char* key;
    // A pointer to member, bound to a record only at use with this->*field, so one constant table
    // serves all records.
    CString CSLibrary::*field;
};
struct IntField {
    const char* key;
    int CSLibrary::*field;
};
struct RealField {
    const char* key;
    double CSLibrary::*field;
};

// A row added here is both saved and loaded. "model" is kept out because ReadJson must test it
// before it changes anything.
const TextField kTextFields[] = {
    {"baudrate", &CSLibrary::baudrate},
    {"nbit", &CSLibrary::nbit},
    {"parity", &CSLibrary::parity},
    {"stop", &CSLibrary::stop},
    {"flowcntr", &CSLibrary::flowcntr},
    {"encrypt", &CSLibrary::encrypt},
    {"handshaking", &CSLibrary::handshaking},
    {"telnet", &CSLibrary::telnet},
    {"official", &CSLibrary::official},
    {"interchardelay", &CSLibrary::interchardelay},
    {"comment", &CSLibrary::comment},
    {"url", &CSLibrary::url},
};
// "polynom" has its own code in WriteJson and ReadJson, since its value is cut to 16 bits. swout
// and swin are clamped after the table has been read.
const IntField kIntFields[] = {
    {"repeat", &CSLibrary::repeat}, {"swout", &CSLibrary::swout},   {"swin", &CSLibrary::swin},
    {"min", &CSLibrary::min},       {"carriage", &CSLibrary::carriage}, {"control", &CSLibrary::control},
    {"isURL", &CSLibrary::isURL},   {"headLen", &CSLibrary::headLen}, {"port", &CSLibrary::port},
    {"year", &CSLibrary::year},     {"mon", &CSLibrary::mon},       {"day", &CSLibrary::day},
};
const RealField kRealFields[] = {
    {"delay", &CSLibrary::delay},
    {"first", &CSLibrary::first},
    {"next", &CSLibrary::next},
    {"level", &CSLibrary::level},
};

// The code within a group: 2005 gives 5. The remainder keeps the sign, so a negative id gives a
// negative or zero code, and callers test the sign themselves.
int CodeOf(int id) { return id % 1000; }

CString StdName(int code)
{
    // A code without a name yields null, which becomes the empty text.
    const char16_t* n = LibraryKeyName(code);
    return n ? CString(n) : CString();
}

// "1 + the dashes from the third character on".
int PartsCount(const CString& data)
{
    // The count goes up once for each dash found and once more for the search that fails.
    // "[38000]340-170 20-60 " has two dashes and gives 3; empty text gives 1.
    int count = 0;
    for (int pos = 1; pos > 0; ++count)
        pos = data.Find(u'-', pos + 1);
    return count;
}

bool IsBlank(char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); }

}  // namespace

CString MakeLibraryCopyName(const CString& name, const std::function<bool(const CString&)>& taken)
{
    CString result = name;
    CString stem = name + u"_copy";
    int n = 1;
    // Looks for "_copy" followed by two characters. When those read as a number, counting resumes
    // there: "TV_copy07" gives stem "TV_copy" and n 7, so if the name is taken the loop tries
    // "TV_copy07" once more and then "TV_copy08".
    if (name.Right(7).Left(5) == u"_copy") {
        int read = 0;
        if (FromString(read, ToStdString(name.Right(2)), std::dec)) {
            n = read;
            stem = name.Left(name.GetLength() - 7) + u"_copy";
        }
    }
    CString candidate = name;
    // Ends only when `taken` returns false, so the callback must leave some name free. A free name
    // is returned unchanged on the first test.
    while (taken(candidate)) {
        // n restarts at 1 before it would need a third digit, which keeps the two-character ending
        // that the test above recognises.
        if (n == 100) {
            stem = result + u"_copy";
            result = result + u"_copy01";
            n = 1;
        }
        candidate = CString::Formatted(u"%s%02d", stem, n);
        ++n;
    }
    return candidate;
}

CString FormatLibraryKeyName(int id)
{
    // Negative ids share the name of code 0, so the division and remainder below work on
    // non-negative numbers only.
    if (id < 0)
        return StdName(0);
    const int code = CodeOf(id);
    const int group = id / 1000;
    if (code == 0)
        return StdName(0);
    // Codes up to 100 take their name from the table, and higher ones are numbered from 101 up. Id
    // 1102 has group 1 and code 102, which gives "INPUT 2 <1>".
    if (code <= 100)
        return group == 0 ? StdName(code) : StdName(code) + CString::Formatted(u" <%d>", group);
    return group == 0 ? CString::Formatted(u"INPUT %d", code - 100)
                      : CString::Formatted(u"INPUT %d <%d>", code - 100, group);
}

CString LibraryKeyItemText(const CLibraryKeyData& key)
{
    // A custom key has no standard name to show, so its own name stands alone. That holds in each
    // group: id 3000 also has code 0.
    if (key.id <= 0 || CodeOf(key.id) == 0)
        return key.name;
    return u"#" + FormatLibraryKeyName(key.id) + u" (" + key.name + u")";
}

// ---- hex text of infrared data ----

uint32_t ParseDecimalU32(const CString& text)
{
    const std::u16string_view s = text.view();
    size_t i = 0;
    while (i < s.size() && IsBlank(s[i]))
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-'))
        negative = s[i++] == u'-';
    // 64 bits wide so that one more digit cannot wrap before the range test. Setting the value
    // back to UINT32_MAX on overflow keeps the next multiplication in range however many digits
    // follow.
    uint64_t value = 0;
    bool overflow = false;
    for (; i < s.size() && s[i] >= u'0' && s[i] <= u'9'; ++i) {
        value = value * 10 + static_cast<uint64_t>(s[i] - u'0');
        if (value > UINT32_MAX) {
            overflow = true;
            value = UINT32_MAX;
        }
    }
    // Tested before the sign is applied, so an overflowing negative number also gives UINT32_MAX.
    if (overflow)
        return UINT32_MAX;
    const auto v = static_cast<uint32_t>(value);
    // Negation is modulo 2^32: "-1" gives 4294967295. Text without digits gives 0.
    return negative ? static_cast<uint32_t>(0u - v) : v;
}

CString DecimalTextToHex4(const CString& text)
{
    // Higher bits are dropped, not saturated: "340" gives "0154" and "65536" gives "0000".
    return CString::Formatted(u"%04X", static_cast<unsigned>(ParseDecimalU32(text) & 0xFFFF));
}

namespace {

// The conversion shared by FormatKeyHexData and CountKeyDataPairs; false on malformed text.
bool ConvertIrText(const CLibraryKeyData* key, CString& out, unsigned& sum, int& pairs)
{
    // The results are cleared first and set only at the very end, so a false return leaves empty
    // text and zeros, not a half-built conversion.
    out.Empty();
    sum = 0;
    pairs = 0;
    if (!key || key->data.IsEmpty())
        return false;
    CString rest = key->data;
    const int open = rest.Find(u'[');
    if (open < 0)
        return false;
    // Whatever stands before the opening bracket is ignored.
    rest = rest.Mid(open + 1);
    const int close = rest.Find(u']');
    // Refuses a missing closing bracket as well as an empty frequency, "[]".
    if (close <= 0)
        return false;
    const uint32_t freq = ParseDecimalU32(rest.Left(close));
    rest = rest.Mid(close + 1);
    // The frequency is written in whole thousands, cut to one byte: 38000 gives 38 and so "26:".
    CString result = CString::Formatted(u"%02X:", static_cast<unsigned>((freq / 1000) & 0xFF));
    uint32_t running = 0;
    int count = 0;
    // Each pass takes one "on-off " pair off the front. "[38000]340-170 20-65535 " gives
    // "26:0154-00AA,0014-0000", two pairs and the sum 340 + 170 + 20 = 530. A text that ends after
    // the bracket gives just the frequency and no pairs.
    while (!rest.IsEmpty()) {
        const int dash = rest.Find(u'-');
        if (dash <= 0)
            return false;
        const uint32_t on = ParseDecimalU32(rest.Left(dash));
        running += on;
        result += DecimalTextToHex4(rest.Left(dash)) + u"-";
        rest = rest.Mid(dash + 1);
        const int blank = rest.Find(u' ');
        // The blank after the off duration is required, on the last pair too: "[38000]340-170"
        // without it is malformed.
        if (blank <= 0)
            return false;
        const uint32_t off = ParseDecimalU32(rest.Left(blank));
        // The closing mark. It is written as 0000 without a comma, the pair is counted, but the
        // off duration stays out of the sum. Text after it is not looked at.
        if ((off & 0xFFFF) == 0xFFFF) {
            result += u"0000";
            ++count;
            break;
        }
        running += off;
        rest = rest.Mid(blank + 1);
        result += CString::Formatted(u"%04X", static_cast<unsigned>(off & 0xFFFF)) + u",";
        ++count;
    }
    out = result;
    // Adding full 32-bit durations and cutting at the end gives the same 16 bits as adding the
    // four-digit values in the text.
    sum = running & 0xFFFF;
    pairs = count;
    return true;
}

}  // namespace

CString FormatKeyHexData(const CLibraryKeyData* key, unsigned& sum)
{
    CString out;
    int pairs = 0;
    if (!ConvertIrText(key, out, sum, pairs)) {
        sum = 0;
        return CString();
    }
    return out;
}

// 0 stands for a null key, for malformed text and for well-formed text without pairs, so it can't
// be used to tell these apart.
int CountKeyDataPairs(const CLibraryKeyData* key)
{
    CString out;
    unsigned sum = 0;
    int pairs = 0;
    return ConvertIrText(key, out, sum, pairs) ? pairs : 0;
}

// Replaces the last off duration with the closing mark that ConvertIrText looks for, including the
// blank it requires: "340-170 20-60 " becomes "340-170 20-65535 ". Text without a dash after its
// first character gives the empty text.
CString CSLibrary::TerminateIrText(const CString& text)
{
    if (text.GetLength() < 3)
        return CString();
    int last = -1;
    // Walks from dash to dash, so that `last` ends on the final one.
    for (int at = text.Find(u'-', 1); at >= 0; at = text.Find(u'-', at + 1))
        last = at;
    if (last < 0)
        return CString();
    return text.Left(last + 1) + u"65535 ";
}

CString CSLibrary::GetKeyHexText(int id, unsigned& sum)
{
    // Cleared here because FormatKeyHexData, which sets it otherwise, isn't called for an unknown
    // id.
    sum = 0;
    const CLibraryKeyData* key = FindKeyById(id);
    return key ? FormatKeyHexData(key, sum) : CString();
}

int CSLibrary::CountKeyPairs(int id)
{
    const CLibraryKeyData* key = FindKeyById(id);
    return key ? CountKeyDataPairs(key) : 0;
}

// ---- the record ----

CSLibrary::RecordSerial::RecordSerial() : value(++g_nextRecordSerial) {}

// Bound definitions are released so that none keeps a pointer to a deleted record. Entries that
// list the record are not touched here; its owner has to take it out of them.
CSLibrary::~CSLibrary()
{
    Reset();
    ReleaseDefinitions();
}

void CSLibrary::SetChecked(bool check)
{
    // Set before the brand is told, because the brand's check follows the checks of its records.
    checked = check ? 1 : 0;
    if (brand)
        brand->UpdateChecked();
}

void CSLibrary::ReleaseDefinitions()
{
    // Only the back pointers are cleared and the list is left as it stands, so this fits the end
    // of the record's life and not a live one.
    for (CSLibraryDefinition* d : m_definitions.list)
        d->record = nullptr;
}

// Empties the key lists and puts the link settings back to their defaults. The brand, type, member
// devices, bound definitions and serial stay. The uid counter also runs on, so a uid kept from
// before does not match a key read later.
void CSLibrary::Reset()
{
    model.Empty();
    treeItem = nullptr;
    currentKeyName.Empty();
    currentKeyIndex = -1;
    keyNames.clear();
    keys.clear();
    keyTreeItems.clear();
    // Set to 1 by ReadExtendedKeys. A record read from the older "keys" object stays at 0, and
    // IsEqual sees that difference.
    extendedKeys = 0;
    baudrate = u"57600";
    nbit = u"8";
    parity = u"None";
    stop = u"1";
    flowcntr = u"None";
    delay = 0.02;
    encrypt = u"DEC";
    repeat = 0;
    min = 1;
    first = 0.1;
    next = 0.1;
    carriage = 0;
    isURL = 0;
    url.Empty();
    port = 23;
    headLen = 0;
    polynom = 0xA001;
    libraryFile.Empty();
    checked = 0;
    level = -5.0;
    swout = 0;
    swin = 16;
    control = 6;
    year = mon = day = 0;
}

void CSLibrary::AppendKey(const CString& name, CLibraryKeyData key) { InsertKey(keys.size(), name, std::move(key)); }

void CSLibrary::AppendKey(const CLibraryKeyData& key) { InsertKey(keys.size(), key.name, key); }

// Keeps the three lists in step: the name, an empty tree item and the key go in at the same place.
// A position past the end appends. Pointers and references into `keys` no longer hold afterwards.
void CSLibrary::InsertKey(size_t at, const CString& name, CLibraryKeyData key)
{
    at = std::min(at, keys.size());
    // A key copied from elsewhere gets a new uid too, so two keys of a record don't share one.
    // Counting starts at 1 because FindKeyByUid takes 0 as no key.
    key.uid = ++m_nextKeyUid;
    keyNames.insert(keyNames.begin() + static_cast<std::ptrdiff_t>(at), name);
    keyTreeItems.insert(keyTreeItems.begin() + static_cast<std::ptrdiff_t>(at), nullptr);
    keys.insert(keys.begin() + static_cast<std::ptrdiff_t>(at), std::move(key));
}

// The position must be below the size of the lists; it isn't tested here, so callers look it up or
// check it first.
void CSLibrary::EraseKey(size_t at)
{
    keyNames.erase(keyNames.begin() + static_cast<std::ptrdiff_t>(at));
    keyTreeItems.erase(keyTreeItems.begin() + static_cast<std::ptrdiff_t>(at));
    keys.erase(keys.begin() + static_cast<std::ptrdiff_t>(at));
}

void CSLibrary::WriteJson(Json::Value& target, int index) const
{
    // A null target means there is no place to write to, and nothing is changed.
    Json::Value* t = libjson::Target(target, index);
    if (!t)
        return;
    Json::Value& out = *t;
    out["model"] = libjson::Text(model);
    for (const TextField& f : kTextFields)
        out[f.key] = libjson::Text(this->*f.field);
    for (const IntField& f : kIntFields)
        out[f.key] = this->*f.field;
    for (const RealField& f : kRealFields)
        out[f.key] = Json::Value(this->*f.field);
    out["polynom"] = static_cast<int>(polynom);
    Json::Value keyObject(Json::objectValue);
    // The first id past the last output group: swout 2 gives 3000. Computed in 64 bits so that a
    // large swout cannot overflow.
    const long long limit = (static_cast<long long>(swout) + 1) * 1000;
    for (const CLibraryKeyData& k : keys) {
        // Placeholders are left out, since AddPlaceholders makes them anew on reading. Keys of
        // groups above swout are left out as well, so lowering swout and saving drops them.
        if (!k.defined || k.id >= limit)
            continue;
        Json::Value o(Json::objectValue);
        o["data"] = libjson::Text(k.data);
        o["description"] = libjson::Text(k.description);
        o["id"] = k.id;
        o["once"] = k.once;
        o["again"] = k.again;
        o["param"] = k.param;
        o["repeat"] = k.repeat;
        o["min"] = k.min;
        o["show"] = k.show;
        o["delay"] = Json::Value(k.delay);
        o["checksum"] = libjson::Text(k.checksum);
        o["orig"] = k.orig;
        // Members are held by name, so of two keys with the same name the later one remains. Their
        // order is that of the names, not that of `keys`, which also applies to records copied
        // through JSON.
        keyObject[ToStdString(k.name)] = o;
    }
    out["extkeys"] = keyObject;
}

bool CSLibrary::ReadJson(const Json::Value& source, int, bool keysOnly, bool skipKeys)
{
    // Read into a local first, so that a source without a model leaves the record as it was.
    CString newModel;
    if (!libjson::GetText(source, "model", newModel))
        return false;
    // With keysOnly nothing is reset: the settings stay and the keys read are added to those
    // present.
    if (!keysOnly) {
        // Must come before the fields are read, or it would overwrite them with defaults.
        Reset();
        model = newModel;
        for (const TextField& f : kTextFields)
            libjson::GetText(source, f.key, this->*f.field);
        for (const IntField& f : kIntFields)
            libjson::GetInt(source, f.key, this->*f.field);
        for (const RealField& f : kRealFields)
            libjson::GetReal(source, f.key, this->*f.field);
        // A negative integer must go through asLargestInt, because asLargestUInt throws on it, and
        // a very large one the other way round. The cast then keeps the low 16 bits: -1 becomes
        // 65535.
        if (const Json::Value* p = libjson::Member(source, "polynom"); p && libjson::IsInteger(*p))
            polynom = static_cast<uint16_t>(p->type() == Json::intValue ? static_cast<uint64_t>(p->asLargestInt())
                                                                        : p->asLargestUInt());
        // Counts from files are bounded by what the key ids and the tree can hold.
        swout = std::clamp(swout, 0, LIBRARY_MAX_OUTPUTS);
        // 899 is the most that fits: input 899 has code 999, and 1000 would already be the next
        // group.
        swin = std::clamp(swin, 0, LIBRARY_MAX_INPUTS);
    }
    // Leaves without placeholders, so after a Reset the key lists are empty.
    if (skipKeys)
        return true;
    // A key list of another kind than an object is taken as absent.
    const Json::Value* ext = libjson::Member(source, "extkeys");
    // When both key objects are present, "extkeys" is taken and "keys" is ignored.
    if (ext && ext->isObject()) {
        ReadExtendedKeys(*ext);
        return true;
    }
    const Json::Value* older = libjson::Member(source, "keys");
    if (older && older->isObject())
        return ReadOlderKeys(*older);
    return true;
}

void CSLibrary::ReadExtendedKeys(const Json::Value& keyObject)
{
    extendedKeys = 1;
    // Marks which common ids 0..100 are in use, so that AddPlaceholders can fill the rest.
    bool used[101] = {};
    for (const std::string& member : keyObject.getMemberNames()) {
        const Json::Value& v = keyObject[member];
        const CString name(member);
        // The first key of a name wins. This also covers keys the record already held when only
        // keys are read.
        if (!v.isObject() || FindKeyByName(name, false) >= 0)
            continue;
        CLibraryKeyData k;
        k.name = name;
        k.defined = 1;
        libjson::GetText(v, "data", k.data);
        libjson::GetText(v, "description", k.description);
        libjson::GetInt(v, "id", k.id);
        // An id that is absent or 0 is derived from the name, but only if no earlier member has
        // taken that code; otherwise the key stays custom. The code indexes `used`, so it must lie
        // in 0..100.
        if (k.id == 0) {
            const int c = StandardKeyIndex(name);
            if (!used[c])
                k.id = c;
        }
        // Ids of output groups and inputs lie outside the array. They don't stop a common
        // placeholder from being made: 2005 leaves code 5 free.
        if (k.id >= 0 && k.id <= 100)
            used[k.id] = true;
        libjson::GetInt(v, "once", k.once);
        libjson::GetInt(v, "again", k.again);
        libjson::GetInt(v, "param", k.param);
        libjson::GetInt(v, "repeat", k.repeat);
        libjson::GetInt(v, "min", k.min);
        libjson::GetInt(v, "show", k.show);
        libjson::GetReal(v, "delay", k.delay);
        libjson::GetInt(v, "orig", k.orig);
        libjson::GetText(v, "checksum", k.checksum);
        AppendKey(name, std::move(k));
    }
    AddPlaceholders(used);
}

bool CSLibrary::ReadOlderKeys(const Json::Value& keyObject)
{
    if (keyObject.empty())
        return false;
    bool used[101] = {};
    for (const std::string& member : keyObject.getMemberNames()) {
        const Json::Value& v = keyObject[member];
        const CString name(member);
        // In the older layout a member's value is the data text itself, so anything but a string
        // is passed over.
        if (v.type() != Json::stringValue || FindKeyByName(name, false) >= 0)
            continue;
        CLibraryKeyData k;
        k.name = name;
        k.data = CString(v.asString());
        k.orig = 1;
        // The older layout holds no count of its own, so it is taken from the dashes in the data.
        k.again = PartsCount(k.data);
        k.defined = 1;
        const int c = StandardKeyIndex(name);
        // When an earlier key has the code, this one keeps the id it was constructed with.
        if (!used[c])
            k.id = c;
        used[k.id] = true;
        AppendKey(name, std::move(k));
    }
    AddPlaceholders(used);
    return true;
}

// Gives each unused common code an entry with just a name and an id, so that AddKey and UpdateKey
// can later replace it. This has to run after the real keys are in, or it couldn't tell which
// codes are free.
void CSLibrary::AddPlaceholders(const bool used[101])
{
    for (int c = 1; c <= 100; ++c) {
        if (used[c])
            continue;
        CLibraryKeyData k;
        k.name = StdName(c);
        k.id = c;
        AppendKey(k);
    }
    // `used` ends at 100, so inputs are looked up among the keys instead. With swin 16 this covers
    // ids 101 to 116.
    for (int i = 0; i < swin; ++i) {
        if (FindKeyById(101 + i))
            continue;
        CLibraryKeyData k;
        k.name = CString::Formatted(u"INPUT %d", i + 1);
        k.id = 101 + i;
        AppendKey(k);
    }
}

int CSLibrary::StandardKeyIndex(const CString& name) { return FindLibraryKeyId(name); }

// Returns the first match or -1. undefinedOnly skips real keys, which matters when a placeholder
// and a defined key have the same name.
int CSLibrary::FindKeyByName(const CString& name, bool undefinedOnly) const
{
    for (size_t i = 0; i < keys.size(); ++i)
        if (keys[i].name == name && (!undefinedOnly || keys[i].defined == 0))
            return static_cast<int>(i);
    return -1;
}

CLibraryKeyData* CSLibrary::FindKeyById(int id)
{
    for (CLibraryKeyData& k : keys)
        if (k.id == id)
            return &k;
    return nullptr;
}

CLibraryKeyData* CSLibrary::FindKeyByText(const CString& name)
{
    for (CLibraryKeyData& k : keys)
        if (k.name == name)
            return &k;
    return nullptr;
}

CLibraryKeyData* CSLibrary::FindKeyByListIndex(int listIndex, int group)
{
    // Group 2 covers 2000 to 2999. The list positions compared here are those last set by
    // FillKeyCombo.
    const long long lo = static_cast<long long>(group) * 1000;
    for (CLibraryKeyData& k : keys)
        if (k.id >= lo && k.id <= lo + 999 && k.listIndex == listIndex)
            return &k;
    return nullptr;
}

int CSLibrary::FindKeyByUid(uint32_t uid) const
{
    // The test for 0 keeps an item that names no key from matching.
    for (size_t i = 0; i < keys.size(); ++i)
        if (uid && keys[i].uid == uid)
            return static_cast<int>(i);
    return -1;
}

CString CSLibrary::GetKeyData(const CString& name) const
{
    for (const CLibraryKeyData& k : keys)
        if (k.name == name)
            return k.data;
    // Empty text is returned for an unknown name as well as for a key without data.
    return CString();
}

HTREEITEM CSLibrary::GetKeyTreeItem(const CString& name) const
{
    for (size_t i = 0; i < keyNames.size(); ++i)
        if (keyNames[i] == name)
            return i < keyTreeItems.size() ? keyTreeItems[i] : nullptr;
    return nullptr;
}

bool CSLibrary::AddKey(const CString& name, const CLibraryKeyData* source, int position)
{
    if (!source || FindKeyByText(name))
        return false;
    // A position past the end is refused, while a negative one means append.
    if (position > static_cast<int>(keys.size()))
        return false;
    // Copied because the removal and insertion below move the elements of `keys`, where the source
    // may lie.
    const CLibraryKeyData src = *source;
    const int s = src.id;
    const int code = CodeOf(s);
    int id = s;
    // Code 0 may be shared by many custom keys, so only other codes can clash. If a defined key
    // holds 2005, the new key becomes custom in the same group with id 2000. If a placeholder
    // holds it, the placeholder is removed and the id is taken over.
    if (code != 0) {
        if (const CLibraryKeyData* holder = FindKeyById(s)) {
            if (holder->defined)
                id = s - code;
            else
                RemoveKey(CString(holder->name), true);
        }
    }
    // Tested again because removing the placeholder may have shortened the list by one.
    if (position < 0 || position > static_cast<int>(keys.size()))
        position = static_cast<int>(keys.size());
    CLibraryKeyData k;
    k.id = id;
    k.name = src.name;
    k.data = src.data;
    k.description = src.description;
    k.checksum = src.checksum;
    k.param = src.param;
    k.repeat = src.repeat;
    k.min = src.min;
    k.show = src.show;
    k.orig = src.orig;
    k.defined = src.defined;
    k.delay = src.delay;
    k.sourceIndex = position;
    k.skipUnnamed = src.skipUnnamed;
    InsertKey(static_cast<size_t>(position), name, std::move(k));
    SelectKey(name);
    return true;
}

bool CSLibrary::RemoveKey(const CString& name, bool keepSlot)
{
    // With keepSlot only a placeholder is looked for, so a defined key of the same name is not
    // removed by mistake.
    int index = FindKeyByName(name, keepSlot);
    if (index < 0)
        return false;
    // Read before the key is erased. It is used only when keepSlot is false, and then both
    // searches find the same first entry of that name.
    const int id = FindKeyByText(name)->id;
    EraseKey(static_cast<size_t>(index));
    // The selection moves to the key before the removed one, or to the new first key when the
    // first was removed.
    if (index > 0)
        --index;
    if (!keys.empty())
        SelectKey(CString(keyNames[static_cast<size_t>(index)]));
    else
        SelectKey(CString());
    // Puts a placeholder in for the freed id, at the end of the list, so that it can be given to
    // another key. Custom ids need none, and with keepSlot the caller is about to use the id
    // itself.
    if (CodeOf(id) != 0 && !keepSlot)
        AddPlaceholderKey(id);
    return true;
}

bool CSLibrary::UpdateKey(int index, const CLibraryKeyData* values)
{
    if (!values || index < 0 || index >= static_cast<int>(keys.size()))
        return false;
    // Copied first, since `values` may point to a key that the steps below move.
    const CLibraryKeyData v = *values;
    const uint32_t uid = keys[static_cast<size_t>(index)].uid;
    // Finds the key by uid at each use, because adding and removing placeholders shifts positions
    // and may reallocate the list.
    auto target = [&]() -> CLibraryKeyData& { return keys[static_cast<size_t>(FindKeyByUid(uid))]; };
    // Moves the key to its new id. Going from 3 to 2005, it first leaves a placeholder for 3. If
    // another defined key holds 2005 the key becomes custom with id 2000; if a placeholder holds
    // it, that is removed and the key keeps 2005.
    if (target().id != v.id) {
        const int oldId = target().id;
        const int base = v.id - CodeOf(v.id);
        if (CodeOf(oldId) != 0)
            AddPlaceholderKey(oldId);
        int other = -1;
        for (size_t i = 0; i < keys.size(); ++i)
            if (keys[i].uid != uid && keys[i].id == v.id) {
                other = static_cast<int>(i);
                break;
            }
        target().id = v.id;
        if (other >= 0) {
            if (keys[static_cast<size_t>(other)].defined)
                target().id = base;
            else
                RemoveKey(CString(keys[static_cast<size_t>(other)].name), true);
        }
    }
    // Uses the old name, so this must run before t.name is changed below.
    const int named = FindKeyByName(target().name, false);
    if (named >= 0)
        keyNames[static_cast<size_t>(named)] = v.name;
    // A plain reference will do from here on, as the list no longer changes.
    CLibraryKeyData& t = target();
    t.name = v.name;
    t.data = v.data;
    t.description = v.description;
    t.checksum = v.checksum;
    t.param = v.param;
    t.repeat = v.repeat;
    t.min = v.min;
    t.show = v.show;
    t.orig = v.orig;
    t.sourceIndex = v.sourceIndex;
    t.defined = v.defined;
    t.delay = v.delay;
    return true;
}

bool CSLibrary::AddPlaceholderKey(int id)
{
    CLibraryKeyData k;
    k.name = FormatKeyName(id);
    k.id = id;
    AppendKey(k);
    return true;
}

// Copies settings but no keys, devices, selection, or brand and type links; Duplicate is the one
// that carries keys over.
std::unique_ptr<CSLibrary> CSLibrary::Clone() const
{
    auto c = std::make_unique<CSLibrary>();
    c->model = model;
    c->baudrate = baudrate;
    c->nbit = nbit;
    c->parity = parity;
    c->stop = stop;
    c->encrypt = encrypt;
    c->swout = swout;
    c->swin = swin;
    c->repeat = repeat;
    c->min = min;
    c->first = first;
    c->next = next;
    c->delay = delay;
    c->carriage = carriage;
    c->isURL = isURL;
    c->url = url;
    c->port = port;
    c->headLen = headLen;
    c->polynom = polynom;
    c->handshaking = handshaking;
    c->telnet = telnet;
    c->official = official;
    c->interchardelay = interchardelay;
    c->comment = comment;
    c->libraryFile = libraryFile;
    c->control = control;
    c->year = year;
    c->mon = mon;
    c->day = day;
    return c;
}

// Writes settings over an existing record, which keeps its own keys. extendedKeys is taken over
// too, unlike in Clone.
bool CSLibrary::CopyValues(const CSLibrary* o)
{
    if (!o)
        return false;
    model = o->model;
    baudrate = o->baudrate;
    nbit = o->nbit;
    parity = o->parity;
    stop = o->stop;
    encrypt = o->encrypt;
    swout = o->swout;
    swin = o->swin;
    repeat = o->repeat;
    min = o->min;
    first = o->first;
    next = o->next;
    delay = o->delay;
    carriage = o->carriage;
    isURL = o->isURL;
    url = o->url;
    port = o->port;
    headLen = o->headLen;
    polynom = o->polynom;
    handshaking = o->handshaking;
    telnet = o->telnet;
    official = o->official;
    interchardelay = o->interchardelay;
    comment = o->comment;
    libraryFile = o->libraryFile;
    control = o->control;
    year = o->year;
    mon = o->mon;
    day = o->day;
    extendedKeys = o->extendedKeys;
    return true;
}

// Copies by writing and reading back, so placeholders are made anew and keys above the last output
// group are dropped. The result isn't filed under a brand or type.
std::unique_ptr<CSLibrary> CSLibrary::Duplicate() const
{
    Json::Value v(Json::objectValue);
    WriteJson(v, -1);
    auto d = std::make_unique<CSLibrary>();
    d->ReadJson(v, 0, false, false);
    d->currentKeyName = currentKeyName;
    d->currentKeyIndex = currentKeyIndex;
    return d;
}

bool CSLibrary::AssignFrom(const CSLibrary* o)
{
    if (!o)
        return false;
    Json::Value v(Json::objectValue);
    o->WriteJson(v, -1);
    // Copied because ReadJson empties currentKeyName, and `o` may be this very record. The JSON is
    // complete by then for the same reason.
    const CString selected = o->currentKeyName;
    const bool ok = ReadJson(v, 0, false, false);
    // Selects by name, since the key may stand at another index after the read.
    SelectKey(selected);
    return ok;
}

bool CSLibrary::LoadFrom(const CSLibrary* o, bool keysOnly)
{
    if (!o)
        return false;
    Json::Value v(Json::objectValue);
    o->WriteJson(v, -1);
    return ReadJson(v, 0, keysOnly, false);
}

// Compares the link and format settings and the keys. The model name, url, port and date take no
// part, so records of different models can be equal.
bool CSLibrary::IsEqual(const CSLibrary* o) const
{
    if (!o)
        return false;
    if (!CompareExact(baudrate, o->baudrate) || !CompareExact(nbit, o->nbit) || !CompareExact(parity, o->parity) ||
        !CompareExact(stop, o->stop) || !CompareExact(encrypt, o->encrypt) || !CompareExact(flowcntr, o->flowcntr))
        return false;
    if (delay != o->delay || first != o->first || next != o->next || level != o->level)
        return false;
    if (swout != o->swout || swin != o->swin || repeat != o->repeat || min != o->min || carriage != o->carriage ||
        isURL != o->isURL || headLen != o->headLen || polynom != o->polynom || extendedKeys != o->extendedKeys ||
        control != o->control)
        return false;
    if (keys.size() != o->keys.size())
        return false;
    // Compared position by position, placeholders included, so the same keys in another order
    // count as different.
    for (size_t i = 0; i < keys.size(); ++i)
        if (!keys[i].IsEqual(o->keys[i]))
            return false;
    return true;
}

std::unique_ptr<CLibraryKeyData> CSLibrary::CopyKey(const CString& name) const
{
    const int index = FindKeyByName(name, false);
    if (index < 0)
        return nullptr;
    const CLibraryKeyData& k = keys[static_cast<size_t>(index)];
    auto c = std::make_unique<CLibraryKeyData>();
    c->name = k.name;
    c->data = k.data;
    c->description = k.description;
    c->checksum = k.checksum;
    c->id = k.id;
    c->param = k.param;
    c->repeat = k.repeat;
    c->min = k.min;
    c->show = k.show;
    c->orig = k.orig;
    c->defined = k.defined;
    c->delay = k.delay;
    // Records where the key stood in this record, replacing whatever position the key itself had
    // noted.
    c->sourceIndex = index;
    c->skipUnnamed = k.skipUnnamed;
    return c;
}

void CSLibrary::SelectKey(const CString& name)
{
    currentKeyName = name;
    currentKeyIndex = FindKeyByName(name, false);
    // An unknown name leaves no selection at all: the name empty and the index -1, so the two
    // agree.
    if (currentKeyIndex < 0)
        currentKeyName.Empty();
}

void CSLibrary::FillKeyCombo(CLibraryComboBox& combo, int group)
{
    // -1 means not yet listed. The passes below rely on it to add a key once, and old positions
    // are lost even for keys of other groups.
    for (CLibraryKeyData& k : keys)
        k.listIndex = -1;
    auto qualifies = [&](const CLibraryKeyData& k) {
        // The sign needs its own test, because division rounds toward zero and -5 / 1000 would
        // pass as group 0.
        return k.defined && k.listIndex < 0 && k.show && !k.data.IsEmpty() && k.id >= 0 && k.id / 1000 == group;
    };
    auto add = [&](CLibraryKeyData& k) {
        const int at = combo.AddString(LibraryKeyItemText(k));
        if (at >= 0) {
            combo.SetItemData(at, LibraryItemData{LibraryItemData::Key, m_serial.value, k.uid});
            k.listIndex = at;
        }
    };
    const int lastInput = 100 + swin;
    // Lists standard keys and inputs by code: with swin 16, codes 1 to 116. Custom keys and higher
    // inputs follow in the order of `keys`.
    for (int c = 1; c <= lastInput; ++c)
        for (CLibraryKeyData& k : keys)
            if (qualifies(k) && CodeOf(k.id) == c)
                add(k);
    for (CLibraryKeyData& k : keys)
        if (qualifies(k))
            add(k);
}

void CSLibrary::ListFreeKeyNames(std::vector<CString>& out, int group) const
{
    // The custom name comes first because it can be used any number of times. Names are appended;
    // what `out` already holds stays.
    out.push_back(StdName(0));
    const long long lo = static_cast<long long>(group) * 1000;
    for (const CLibraryKeyData& k : keys)
        if (!k.defined && k.id >= lo && k.id <= lo + 999)
            out.push_back(k.name);
}

CString CSLibrary::MakeCopyName(const CString& name) const
{
    return MakeLibraryCopyName(name, [this](const CString& c) {
        return std::find(keyNames.begin(), keyNames.end(), c) != keyNames.end();
    });
}

void CSLibrary::ClearKeyMarks()
{
    for (CLibraryKeyData& k : keys)
        k.marked = false;
}

void CSLibrary::MarkKeyByName(const CString& name)
{
    if (CLibraryKeyData* k = FindKeyByText(name))
        k->marked = true;
}

void CSLibrary::MarkKeyById(int id)
{
    if (CLibraryKeyData* k = FindKeyById(id))
        k->marked = true;
}

// Doesn't mark the key it returns. A loop has to mark it before the next call, or it gets the same
// key again; null ends the work.
CLibraryKeyData* CSLibrary::NextUnmarkedKey()
{
    for (CLibraryKeyData& k : keys)
        if (k.defined && k.show && !k.marked)
            return &k;
    return nullptr;
}

int CSLibrary::CountUnmarkedKeys() const
{
    // The same test as in NextUnmarkedKey, so this is the number of keys that are still to come.
    return static_cast<int>(
        std::count_if(keys.begin(), keys.end(), [](const auto& k) { return k.defined && k.show && !k.marked; }));
}

int CSLibrary::CountShownKeys() const
{
    return static_cast<int>(std::count_if(keys.begin(), keys.end(), [](const auto& k) { return k.defined && k.show; }));
}

bool CSLibrary::AddMember(CSDevice* device)
{
    if (std::find(memberDevices.begin(), memberDevices.end(), device) != memberDevices.end())
        return false;
    memberDevices.push_back(device);
    return true;
}

bool CSLibrary::RemoveMember(CSDevice* device)
{
    auto it = std::find(memberDevices.begin(), memberDevices.end(), device);
    if (it == memberDevices.end())
        return false;
    memberDevices.erase(it);
    return true;
}

void CSLibrary::ClearTreeItems()
{
    // The handles mean nothing once the tree is emptied. The list keeps its length, since it must
    // match `keys`.
    treeItem = nullptr;
    std::fill(keyTreeItems.begin(), keyTreeItems.end(), nullptr);
}

// ---- the record in a tree ----

HTREEITEM CSLibrary::FillTree(CLibraryTree& tree, HTREEITEM parent, bool expand, bool recordOnly, bool standardOrder,
                              bool intoParent)
{
    // With intoParent the keys go straight under the caller's item, which then counts as the
    // record's item.
    HTREEITEM item = parent;
    if (!intoParent) {
        item = tree.InsertItem(model, LIBRARY_IMAGE_RECORD, LIBRARY_IMAGE_RECORD, parent);
        if (recordOnly && item)
            tree.SetItemData(item, LibraryItemData{LibraryItemData::Record, m_serial.value, 0});
    }
    treeItem = item;
    if (recordOnly)
        return item;
    if (!intoParent && !memberDevices.empty()) {
        HTREEITEM devices = tree.InsertItem(u"Devices", LIBRARY_IMAGE_GROUP, LIBRARY_IMAGE_GROUP, item);
        for (const CSDevice* d : memberDevices) {
            if (!d)
                continue;
            // A device type outside the table takes row 0, so the icon lookup stays within bounds.
            const int t = d->DeviceType >= 0 && d->DeviceType < DEVICE_MODEL_COUNT ? d->DeviceType : 0;
            tree.InsertItem(d->ModelName, DeviceModelTable[t].icon, DeviceModelTable[t].icon, devices);
        }
    }
    // Clamped again because swout is public and may have been set by other means than ReadJson.
    const int outputs = std::clamp(swout, 0, LIBRARY_MAX_OUTPUTS);
    // Slot 0 is the common group and slot n is output n. Without outputs there are no group items,
    // and keys hang directly under the record.
    std::vector<HTREEITEM> groups(static_cast<size_t>(outputs) + 1, nullptr);
    if (outputs > 0) {
        groups[0] = tree.InsertItem(u"Common/All", LIBRARY_IMAGE_GROUP, LIBRARY_IMAGE_GROUP, item);
        for (int n = 1; n <= outputs; ++n)
            groups[static_cast<size_t>(n)] =
                tree.InsertItem(CString::Formatted(u"Output %d", n), LIBRARY_IMAGE_GROUP, LIBRARY_IMAGE_GROUP, item);
    }
    std::fill(keyTreeItems.begin(), keyTreeItems.end(), nullptr);
    std::vector<bool> placed(keys.size(), false);
    const int image = LIBRARY_IMAGE_KEY + std::clamp(control, 0, 6);
    auto place = [&](size_t i) {
        const CLibraryKeyData& k = keys[i];
        if (!k.defined || !k.show || k.data.IsEmpty() || placed[i])
            return;
        // Keys of a group past the outputs, and ids no file should hold, get no item.
        if (k.id < 0 || k.id >= (outputs + 1) * 1000)
            return;
        const int group = k.id / 1000;
        HTREEITEM under = outputs > 0 ? groups[static_cast<size_t>(group)] : item;
        // Set before the insertion, so a key whose item could not be made isn't tried again in the
        // second pass.
        placed[i] = true;
        HTREEITEM ki = tree.InsertItem(LibraryKeyItemText(k), image, image, under);
        if (ki)
            tree.SetItemData(ki, LibraryItemData{LibraryItemData::Key, m_serial.value, k.uid});
        if (i < keyTreeItems.size())
            keyTreeItems[i] = ki;
    };
    // Orders by code across groups: ids 3, 2001 and 1001 are placed as 2001, 1001, 3, since both
    // keys with code 1 come first, in list order.
    if (standardOrder) {
        const int lastInput = 100 + swin;
        for (int c = 1; c <= lastInput; ++c)
            for (size_t i = 0; i < keys.size(); ++i)
                if (keys[i].id >= 0 && CodeOf(keys[i].id) == c)
                    place(i);
    }
    // Places what is left in list order: custom keys and higher inputs after the ordered pass, or
    // all keys when there was none.
    for (size_t i = 0; i < keys.size(); ++i)
        place(i);
    tree.Expand(item, expand);
    return item;
}
