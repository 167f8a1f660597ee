// The switch file: writer, bounded reader and the binding of the read entries
// to the scanned units.
#include "device/switchfile.h"

#include <json/json.h>

#include <climits>
#include <cstring>
#include <fstream>

#include "common/devicemodels.h"
#include "common/programfolders.h"
#include "common/strictjson.h"
#include "common/strutil.h"
#include "device/configdocument.h"
#include "device/csdevicerecord.h"
#include "device/neighbours/devicesessionroles.h"
#include "platform/files.h"
#include "platform/modal.h"

namespace {

// Decides for writer and reader alike whether entries carry "sysid" and "dtype", so both must go
// on using it.
bool Is4k(int typeCode)
{
    return typeCode == DEVTYPE_NX470_SWITCHER || typeCode == DEVTYPE_NX5700_SWITCHER;
}

// ---- reading values of the expected JSON type only ----------------------------------------

using strictjson::GetInt;
using strictjson::GetText;
using strictjson::Member;

// An array member: absent or null gives no table (true, *table null); an array
// of at most `limit` elements is the table; anything else is a damaged file.
bool GetTable(const Json::Value& object, const char* key, Json::ArrayIndex limit, const Json::Value** table)
{
    *table = nullptr;
    const Json::Value* v = Member(object, key);
    if (!v || v->isNull())
        return true;
    // A table over the limit is refused whole, not cut, so the loops over it later stay bounded.
    if (!v->isArray() || v->size() > limit)
        return false;
    *table = v;
    return true;
}

// Element i, or an empty object past the end; an element that is not an
// object reads as an empty object too (Member finds nothing in it).
const Json::Value& ElementAt(const Json::Value& table, int i)
{
    // Static, because the function returns a reference that must outlive the call.
    static const Json::Value empty(Json::objectValue);
    if (i < 0 || static_cast<Json::ArrayIndex>(i) >= table.size())
        return empty;
    return table[static_cast<Json::ArrayIndex>(i)];
}

bool IsWallInBounds(const VideoWallInfo& wall)
{
    // Checks each value by itself. Whether the wall's last output lies within the switcher's
    // output count is not looked at here.
    return wall.MainFirst >= 1 && wall.MainFirst <= SWITCH_FILE_MAX_ENTRIES && wall.MainHor >= 1 &&
           wall.MainHor <= SWITCH_FILE_MAX_WALL_SIDE && wall.MainVer >= 1 && wall.MainVer <= SWITCH_FILE_MAX_WALL_SIDE;
}

// start + slot as the IDs count on, wrapping instead of overflowing.
int IdOfSlot(int start, int slot)
{
    // Unsigned addition is defined when it passes the range, signed addition is not. Start 1 and
    // slot 4 give 5.
    return static_cast<int>(static_cast<unsigned>(start) + static_cast<unsigned>(slot));
}

// The entries of one table. `count` is the declared count; it grows to the
// number of elements.
void ReadEntries(const Json::Value* table, int& count, bool fourK, bool inputs, int start,
                 std::vector<std::unique_ptr<IODeviceInfo>>& rows)
{
    // Without a table no rows are made, yet count keeps the declared number. A file with "n_in" 8
    // and no "inputs" gives NumInputs 8 and an empty Inputs, so code using both must check the
    // table's size.
    if (!table)
        return;
    const int n = static_cast<int>(table->size());
    // A declared 4 with 6 elements becomes 6. A declared 8 with 6 elements stays 8, and the last
    // two rows are made from the empty object.
    if (count < n)
        count = n;
    for (int i = 0; i < count; ++i) {
        const Json::Value& e = ElementAt(*table, i);
        auto row = std::make_unique<IODeviceInfo>();
        GetText(e, "name", row->Name);
        GetText(e, "mac", row->MAC);
        GetText(e, "host", row->IP);
        GetInt(e, "id", row->Input);
        if (fourK) {
            GetInt(e, "sysid", row->SysID);
            GetInt(e, "dtype", row->dtype);
        }
        // An input without an ID takes its place's; an output routes input 0.
        if (inputs && row->Input == 0)
            row->Input = IdOfSlot(start, i);
        // Marks the row as unbound; LinkSwitchFileEntries sets both values when a scanned unit has
        // the same MAC.
        row->Index = -1;
        row->Link = 0;
        rows.push_back(std::move(row));
    }
}

// ---- writing ----------------------------------------------------------------------------------

Json::Value EntryObject(const IODeviceInfo& row, bool fourK)
{
    Json::Value e(Json::objectValue);
    e["name"] = EscapeUnicode(row.Name);
    e["mac"] = EscapeUnicode(row.MAC);
    e["host"] = EscapeUnicode(row.IP);
    e["id"] = row.Input;
    if (fourK) {
        e["sysid"] = row.SysID;
        e["dtype"] = row.dtype;
    }
    return e;
}

// Takes the rows as changeable because making the array also marks the bound ones.
Json::Value EntryArray(std::vector<std::unique_ptr<IODeviceInfo>>& rows, int count, bool fourK)
{
    Json::Value a(Json::arrayValue);
    // The shorter of the declared count and the table decides, so rows past NumInputs or
    // NumOutputs are not written.
    for (int i = 0; i < count && i < static_cast<int>(rows.size()); ++i) {
        IODeviceInfo* row = rows[static_cast<size_t>(i)].get();
        // An empty slot leaves no gap in the file: the entries after it move up one place in the
        // array.
        if (!row)
            continue;
        // Link 1 becomes 3 and 2 stays 2, while an unbound row keeps 0 and so still counts as
        // unbound.
        if (row->Link > 0)
            row->Link |= 2;  // the entry is in a written file
        a.append(EntryObject(*row, fourK));
    }
    return a;
}

int ClampedInt(long long v)
{
    return v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : static_cast<int>(v);
}

// The leading decimal number of a part, as atoi reads it (but clamped).
int LeadingNumber(const std::string& part)
{
    // Skips blanks and the control characters from tab to carriage return. " 12x" gives 12, and a
    // part without leading digits gives 0.
    size_t i = 0;
    while (i < part.size() && (part[i] == ' ' || (part[i] >= '\t' && part[i] <= '\r')))
        ++i;
    bool negative = false;
    if (i < part.size() && (part[i] == '+' || part[i] == '-'))
        negative = part[i++] == '-';
    // Digits stop being added once the value has passed INT_MAX, so long long cannot overflow
    // however long the number is. "99999999999" stops at 9999999999 and is clamped to INT_MAX.
    long long v = 0;
    for (; i < part.size() && part[i] >= '0' && part[i] <= '9'; ++i)
        if (v <= INT_MAX)
            v = v * 10 + (part[i] - '0');
    return ClampedInt(negative ? -v : v);
}

}  // namespace

FolderFileRead ReadFolderFile(const CString& folder, const CString& fileName, size_t limit, std::string& text)
{
    text.clear();
    // Checked before the path is put together, so a name with separators or ".." cannot lead out
    // of the folder.
    if (!IsPlainFileName(fileName))
        return FolderFileRead::BadName;
    const CString path = folder + fileName;
    // With an empty folder the path would be the bare name, looked up in the current directory.
    if (folder.IsEmpty() || !platform::FileExists(path))
        return FolderFileRead::CannotOpen;
    std::ifstream file(platform::PathBytes(path), std::ios::binary);
    if (!file)
        return FolderFileRead::CannotOpen;
    char buffer[65536];
    for (;;) {
        file.read(buffer, sizeof buffer);
        // Appended before the stream is tested: the last read usually comes up short and sets the
        // fail state, but its bytes still belong to the text.
        text.append(buffer, static_cast<size_t>(file.gcount()));
        // Tested after each block, so the text never grows more than one buffer past the limit.
        if (text.size() > limit)
            return FolderFileRead::TooLarge;
        // Reaching the end also makes the stream false; only bad() tells a real read error from
        // it.
        if (!file)
            return file.bad() ? FolderFileRead::CannotOpen : FolderFileRead::Ok;
    }
}

bool IsPlainFileName(const CString& name)
{
    // Two dots are refused anywhere in the name, so "a..b" is turned down as well.
    if (name.IsEmpty() || name == u"." || name.Find(u"..") >= 0)
        return false;
    for (char16_t c : name.view())
        if (c == u'/' || c == u'\\' || c == 0)
            return false;
    return true;
}

// The caller's array needs room for count numbers, or for LIST_SIZE if count is larger. Each of
// those places is written: "3,,7" with count 5 gives 3, 0, 7, 0, 0.
void ParseRouteList(const CString& text, int count, int* routes)
{
    if (count > Switcher_Preset::LIST_SIZE)
        count = Switcher_Preset::LIST_SIZE;
    const std::string rest = ToStdString(text);
    size_t pos = 0;  // past the end: the text is used up
    for (int i = 0; i < count; ++i) {
        std::string part;
        if (pos <= rest.size()) {
            const size_t comma = rest.find(',', pos);
            if (comma == std::string::npos) {
                part = rest.substr(pos);
                // One past the size, not the size itself, because a text ending in a comma still
                // has an empty last part that starts exactly at the size.
                pos = rest.size() + 1;
            } else {
                part = rest.substr(pos, comma - pos);
                pos = comma + 1;
            }
        }
        routes[i] = LeadingNumber(part);
    }
}

// The record is not const because EntryArray marks its bound entries while the text is made.
std::string MakeSwitchFileText(CSDeviceRecord& s)
{
    const bool fourK = Is4k(s.DeviceType);
    Json::Value sw(Json::objectValue);
    sw["name"] = EscapeUnicode(s.NewDeviceName);
    sw["n_in"] = s.NumInputs;
    sw["n_out"] = s.NumOutputs;
    sw["start"] = s.FirstRowNumber;
    // The reader acts only on 2; with 0 or 1 it keeps the type code it was called with.
    sw["type"] = s.DeviceType == DEVTYPE_NX5700_SWITCHER ? 2 : s.DeviceType == DEVTYPE_NX470_SWITCHER ? 1 : 0;
    sw["inputs"] = EntryArray(s.Inputs, s.NumInputs, fourK);
    sw["outputs"] = EntryArray(s.Outputs, s.NumOutputs, fourK);
    // An empty wall or preset list is left out altogether, which GetTable reads as no table. Wall
    // IDs are not written, since the reader numbers the walls by place.
    if (!s.VideoWalls.empty()) {
        Json::Value walls(Json::arrayValue);
        for (const auto& wall : s.VideoWalls) {
            if (!wall)
                continue;
            Json::Value w(Json::objectValue);
            w["name"] = EscapeUnicode(wall->Name);
            w["first"] = wall->MainFirst;
            w["nh"] = wall->MainHor;
            w["nv"] = wall->MainVer;
            walls.append(w);
        }
        sw["videowalls"] = walls;
    }
    Json::Value root(Json::objectValue);
    // Presets are stored beside "switcher" in the root object, not inside it, and the reader looks
    // for them there.
    root["switcher"] = sw;
    if (!s.Presets.empty()) {
        Json::Value presets(Json::arrayValue);
        for (const auto& preset : s.Presets) {
            if (!preset)
                continue;
            Json::Value p(Json::objectValue);
            p["name"] = EscapeUnicode(preset->Name);
            p["number"] = preset->Number;
            // The route text is what gets saved, not the parsed Outputs numbers, so a change made
            // to those numbers alone does not reach the file.
            p["outputs"] = EscapeUnicode(preset->OutputsText);
            presets.append(p);
        }
        root["presets"] = presets;
    }
    return root.toStyledString();
}

SwitchFileStatus ParseSwitchFileText(const std::string& text, int typeCode, SwitchFileContent& content)
{
    // Cleared first and filled only at the very end from the local c, so any status but Ok leaves
    // the caller with empty content.
    content = SwitchFileContent();
    if (text.size() > static_cast<size_t>(SWITCH_FILE_MAX_BYTES))
        return SwitchFileStatus::Damaged;
    // The text ends at its first NUL: a file padded with zeros reads as its text.
    const size_t nul = text.find('\0');
    Json::Value root;
    if (!ParseConfigDocument(nul == std::string::npos ? text : text.substr(0, nul), root).ok())
        return SwitchFileStatus::NotJson;
    if (!root.isObject())
        return SwitchFileStatus::Damaged;
    const Json::Value* sw = Member(root, "switcher");
    // A missing switcher has its own status, apart from Damaged, and ReadSwitchFile shows no
    // message for it.
    if (!sw || sw->isNull())
        return SwitchFileStatus::NoSwitcher;
    if (!sw->isObject())
        return SwitchFileStatus::Damaged;

    SwitchFileContent c;
    c.DeviceType = typeCode;
    c.HasName = GetText(*sw, "name", c.Name);
    GetInt(*sw, "n_in", c.NumInputs);
    GetInt(*sw, "n_out", c.NumOutputs);
    GetInt(*sw, "start", c.StartId);
    // Values past what the program ever writes are damage, not something to guess at.
    if (c.NumInputs < 0 || c.NumInputs > SWITCH_FILE_MAX_ENTRIES || c.NumOutputs < 0 ||
        c.NumOutputs > SWITCH_FILE_MAX_ENTRIES || c.StartId < 0 || c.StartId > SWITCH_FILE_MAX_START)
        return SwitchFileStatus::Damaged;
    // Settled before the tables are read, because the final type decides whether the entries'
    // "sysid" and "dtype" are taken.
    int type = 0;
    if (GetInt(*sw, "type", type) && type == 2)
        c.DeviceType = DEVTYPE_NX5700_SWITCHER;

    const Json::Value* inputs = nullptr;
    const Json::Value* outputs = nullptr;
    const Json::Value* walls = nullptr;
    const Json::Value* presets = nullptr;
    // All four tables are checked for kind and size before the first row is built.
    if (!GetTable(*sw, "inputs", SWITCH_FILE_MAX_ENTRIES, &inputs) ||
        !GetTable(*sw, "outputs", SWITCH_FILE_MAX_ENTRIES, &outputs) ||
        !GetTable(*sw, "videowalls", SWITCH_FILE_MAX_WALLS, &walls) ||
        !GetTable(root, "presets", SWITCH_FILE_MAX_PRESETS, &presets))
        return SwitchFileStatus::Damaged;

    const bool fourK = Is4k(c.DeviceType);
    ReadEntries(inputs, c.NumInputs, fourK, true, c.StartId, c.Inputs);
    ReadEntries(outputs, c.NumOutputs, fourK, false, c.StartId, c.Outputs);
    if (walls) {
        for (int i = 0; i < static_cast<int>(walls->size()); ++i) {
            const Json::Value& e = ElementAt(*walls, i);
            auto wall = std::make_unique<VideoWallInfo>();
            GetText(e, "name", wall->Name);
            GetInt(e, "first", wall->MainFirst);
            GetInt(e, "nh", wall->MainHor);
            GetInt(e, "nv", wall->MainVer);
            // One wall out of bounds rejects the whole file, not just that wall.
            if (!IsWallInBounds(*wall))
                return SwitchFileStatus::Damaged;
            wall->ID = i + 1;
            c.VideoWalls.push_back(std::move(wall));
        }
    }
    if (presets) {
        for (int i = 0; i < static_cast<int>(presets->size()); ++i) {
            const Json::Value& e = ElementAt(*presets, i);
            auto preset = std::make_unique<Switcher_Preset>();
            GetText(e, "name", preset->Name);
            GetInt(e, "number", preset->Number);
            // The cap keeps the routes within the preset's Outputs array, which ParseRouteList
            // fills up to Number. With Number 4 and the text "1,2" the routes are 1, 2, 0, 0.
            if (preset->Number > Switcher_Preset::LIST_SIZE)
                preset->Number = Switcher_Preset::LIST_SIZE;
            GetText(e, "outputs", preset->OutputsText);
            // A preset without routes is dropped.
            if (preset->Number <= 0 || preset->OutputsText.IsEmpty())
                continue;
            ParseRouteList(preset->OutputsText, preset->Number, preset->Outputs);
            c.Presets.push_back(std::move(preset));
        }
    }
    content = std::move(c);
    return SwitchFileStatus::Ok;
}

// Replaces the record's tables and destroys the old entries, so pointers to earlier inputs,
// outputs, walls or presets must not be used afterwards. Rows arrive unbound;
// LinkSwitchFileEntries has to follow to tie them to units.
void ApplySwitchFileContent(CSDeviceRecord& s, const CString& fileName, SwitchFileContent&& c)
{
    // Holds the bare file name without the folder; WriteSwitchFile falls back to it when called
    // with an empty name.
    s.SwitchFilePath = fileName;
    // A file without a name clears the old one instead of keeping it.
    s.NewDeviceName = c.HasName ? c.Name : CString();
    s.DeviceName = s.NewDeviceName;
    s.NumInputs = c.NumInputs;
    s.NumOutputs = c.NumOutputs;
    s.FirstRowNumber = c.StartId;
    // The model name is looked up only when the type changes, so otherwise the record keeps the
    // text it had.
    if (c.DeviceType != s.DeviceType) {
        s.DeviceType = c.DeviceType;
        s.ModelName = DeviceModelName(c.DeviceType);
    }
    s.Inputs = std::move(c.Inputs);
    s.Outputs = std::move(c.Outputs);
    s.VideoWalls = std::move(c.VideoWalls);
    s.Presets = std::move(c.Presets);
    // Moved-from members are valid but unspecified, so the caller's object is put back to a plain
    // empty one.
    c = SwitchFileContent();
}

namespace {

// Serves the encoder and the decoder table alike; Table must offer a static size(), and its
// records the fields used below.
template <class Table>
void LinkEntries(std::vector<std::unique_ptr<IODeviceInfo>>& rows, Table* table, int count, bool inputs,
                 int start)
{
    if (!table)
        return;
    // The count comes from the caller, so it is held to the table's real size before it is used
    // for indexing.
    if (count > static_cast<int>(Table::size()))
        count = static_cast<int>(Table::size());
    for (int j = 0; j < count; ++j) {
        auto& record = (*table)[static_cast<size_t>(j)];
        // Only the lowest bit is cleared, for matched and unmatched records alike, so a record
        // bound by an earlier file does not keep its mark. Other bits stay.
        record.FileFlag &= ~1;
        for (size_t i = 0; i < rows.size(); ++i) {
            IODeviceInfo* row = rows[i].get();
            if (!row || !CompareExact(row->MAC, record.MacAddr))
                continue;
            // The link runs both ways: the record stores the row's slot and the row stores the
            // record's place in the scanned table. Only the first row with that MAC is bound, as
            // the loop ends there.
            record.Index = static_cast<int>(i);
            record.FileFlag |= 1;
            // The same bit EntryArray sets: a row read from a file already counts as written to
            // one.
            row->Link = 2;
            row->Index = j;
            // A bound input is numbered by its slot, replacing the ID from the file. For an output
            // this field is the input it shows, so it must be left alone.
            if (inputs)
                row->Input = IdOfSlot(start, static_cast<int>(i));
            // Address and name from the scan win over those in the file.
            row->IP = record.IpAddr;
            row->Name = record.Name;
            break;
        }
    }
}

}  // namespace

// Needs the tables and FirstRowNumber of the new content, so it runs after ApplySwitchFileContent.
// A null table leaves its side unbound.
void LinkSwitchFileEntries(CSDeviceRecord& s, ScannedTxTable* tx, int txCount, ScannedRxTable* rx, int rxCount)
{
    for (auto* rows : {&s.Inputs, &s.Outputs})
        for (auto& row : *rows)
            if (row) {
                // Every row is unbound first, so one whose unit is no longer in the scan does not
                // keep an old position.
                row->Index = -1;
                row->Link = 0;
            }
    LinkEntries(s.Inputs, tx, txCount, true, s.FirstRowNumber);
    LinkEntries(s.Outputs, rx, rxCount, false, s.FirstRowNumber);
}

SwitchFileStatus ReadSwitchFileFrom(CSDeviceRecord& s, const CString& folder, const CString& fileName)
{
    std::string text;
    switch (ReadFolderFile(folder, fileName, static_cast<size_t>(SWITCH_FILE_MAX_BYTES), text)) {
    case FolderFileRead::BadName:
        return SwitchFileStatus::BadName;
    case FolderFileRead::CannotOpen:
        return SwitchFileStatus::CannotOpen;
    // A file over the size limit is reported as damaged, just as ParseSwitchFileText reports a
    // text that is too long.
    case FolderFileRead::TooLarge:
        return SwitchFileStatus::Damaged;
    case FolderFileRead::Ok:
        break;
    }
    SwitchFileContent content;
    const SwitchFileStatus status = ParseSwitchFileText(text, s.DeviceType, content);
    // The record is touched only on success; after any failure the device keeps its former tables,
    // name and file name.
    if (status == SwitchFileStatus::Ok)
        ApplySwitchFileContent(s, fileName, std::move(content));
    return status;
}

bool WriteSwitchFileTo(CSDeviceRecord& s, const CString& folder, const CString& fileName)
{
    if (!IsPlainFileName(fileName) || folder.IsEmpty())
        return false;
    platform::CreateFolders(folder);  // a missing folder makes the write below fail
    return platform::WriteWholeFile(folder + fileName, MakeSwitchFileText(s));
}

// ---- the device's operations ------------------------------------------------------------------

bool CSwitchFile::WriteSwitchFile(CString name)
{
    // A switcher without outputs is not saved, and the caller learns this only from the false
    // result.
    if (m_device.NumOutputs < 1)
        return false;
    const CString fileName = name.IsEmpty() ? m_device.SwitchFilePath : name;
    if (!IsPlainFileName(fileName)) {
        MessageBox(u"\"" + fileName + u"\" is not a valid switch file name.", u"Error", MB_OK | MB_ICONERROR);
        return false;
    }
    m_device.SwitchFilePath = fileName;
    const CString& folder = ProgramFolders().SwitchersFolder;
    if (!WriteSwitchFileTo(m_device, folder, fileName)) {
        MessageBox(u"The switch file '" + folder + fileName + u"' can't be written:\n" +
                       CString::FromUtf8(platform::LastFileError()),
                   u"Error", MB_OK | MB_ICONERROR);
        return false;
    }
    // Cleared only once the file is written, so a failed save leaves the device marked as changed.
    m_device.Modified = 0;
    return true;
}

bool CSwitchFile::ReadSwitchFile(CString name)
{
    // The scanned tables come from the owner. Testing this first keeps the device's content from
    // being replaced when it could not be linked.
    if (!m_device.Owner)
        return false;
    const SwitchFileStatus status = ReadSwitchFileFrom(m_device, ProgramFolders().SwitchersFolder, name);
    // Only format trouble brings up a message. A bad name, a file that cannot be opened or one
    // without a switcher just returns false, and the caller has to deal with it.
    if (status == SwitchFileStatus::NotJson || status == SwitchFileStatus::Damaged)
        MessageBox(u"Unknown format of '" + name + u"'", u"Error", MB_OK);
    if (status != SwitchFileStatus::Ok)
        return false;
    int txCount = 0;
    int rxCount = 0;
    ScannedTxTable* tx = m_device.Owner->Records().GetScannedTxTable(txCount);
    ScannedRxTable* rx = m_device.Owner->Records().GetScannedRxTable(rxCount);
    // Uses the start ID just read from the file when it numbers the bound inputs.
    LinkSwitchFileEntries(m_device, tx, txCount, rx, rxCount);
    // Cleared last, so the names and addresses taken over from the scan do not count as unsaved
    // changes.
    m_device.Modified = 0;
    return true;
}
