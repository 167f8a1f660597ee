// The device configuration object: the full writer and the AV-over-IP writer.
#include <json/json.h>

#include <cmath>
#include <climits>
#include <utility>

#include "common/addresshelpers.h"
#include "common/devicemodels.h"
#include "common/jsonstyled.h"
#include "common/strutil.h"
#include "device/csdevicerecord.h"
#include "device/csdeviceconfigwrite.h"
#include "device/csdeviceconfigkeys.h"

namespace {

// The writers' members, in either tree: jsoncpp's (placed as SetJsonText and
// SetJsonInt place them) or the document tree, whose keys are the literals.
void PutText(Json::Value& target, int index, const char* key, const CString& text)
{
    SetJsonText(target, index, key, text);
}
void PutInt(Json::Value& target, int index, const char* key, int number)
{
    SetJsonInt(target, index, key, number);
}
// A negative index stands for target itself, so the same PutText and PutInt serve a plain object
// (index -1) and a row of an array.
JsonDoc& Place(JsonDoc& target, int index)
{
    // The sign is tested before the cast because ArrayIndex is unsigned: -1 would turn into a huge
    // array position.
    return index < 0 ? target : target[static_cast<Json::ArrayIndex>(index)];
}
void PutText(JsonDoc& target, int index, const char* key, const CString& text)
{
    // Escaping happens here, so callers hand over plain text; text escaped beforehand would go
    // through EscapeUnicode twice.
    Place(target, index)[key] = EscapeUnicode(text);
}
void PutInt(JsonDoc& target, int index, const char* key, int number)
{
    Place(target, index)[key] = number;
}
// Picks the key type by the tree's type; the first argument is used for overload choice only.
// jsoncpp keeps a StaticString by pointer without copying it, so the key's characters must outlive
// the tree, as string literals do.
Json::StaticString LiteralKey(const Json::Value&, const char* key)
{
    return Json::StaticString(key);
}
std::string_view LiteralKey(const JsonDoc&, const char* key)
{
    return key;
}
// Room for a table's rows, and for the members of its row `index` (made
// here only when it gets members anyway), in the document tree only.
void Reserve(Json::Value&, size_t) {}
void Reserve(JsonDoc& table, size_t rows)
{
    table.Reserve(rows);
}
void ReserveRow(Json::Value&, int, size_t) {}
void ReserveRow(JsonDoc& table, int index, size_t members)
{
    if (members > 0)
        table[static_cast<Json::ArrayIndex>(index)].Reserve(members);
}
// Starts a table as a typed empty array, so a table that gets no rows is written as an empty
// array; a default Json::Value would be null instead.
template <class V>
V NewArray()
{
    return V(Json::arrayValue);
}
// The document tree names its kinds with its own enum, so it can't be built from Json::arrayValue
// and needs this specialization.
template <>
JsonDoc NewArray<JsonDoc>()
{
    return JsonDoc(JsonDoc::Kind::Array);
}

// The keys of the ports 1 to 3.
struct PortKeys {
    const char* level;
    const char* apiMode;
    const char* portMode;
    const char* apiPort;
    const char* txGid;
    const char* rxGid;
};
// Entry 0 is a blank filler so that the port number itself is the subscript. Its keys are null
// pointers, so only ports 1 to 3 may be looked up.
constexpr PortKeys PORT_KEYS[4] = {
    {},
    {"P1_Level", "P1_APIMode", "P1_PortMode", "P1_APIPort", "P1_TxGID", "P1_RxGID"},
    {"P2_Level", "P2_APIMode", "P2_PortMode", "P2_APIPort", "P2_TxGID", "P2_RxGID"},
    {"P3_Level", "P3_APIMode", "P3_PortMode", "P3_APIPort", "P3_TxGID", "P3_RxGID"},
};

// Places a finished value (a table) under key, with the writers' placement.
template <class V>
void SetJsonValue(V& target, int index, const char* key, V value)
{
    // The table arrives by value and is moved into place, so a caller that moves its array in
    // hands over the rows without a deep copy.
    if (index < 0)
        target[key] = std::move(value);
    else
        target[static_cast<Json::ArrayIndex>(index)][key] = std::move(value);
}

// Levels are kept as floats and written truncated toward zero.
int TruncateLevel(float level)
{
    // NaN has to be caught first: each range comparison below is false for it, and it would reach
    // the cast, where converting it to int is undefined.
    if (std::isnan(level))
        return 0;
    // Clamps before the cast, since converting an out-of-range float is undefined. As a float the
    // literal rounds up to 2147483648, and the next float below it, 2147483520, still fits an int.
    if (level >= 2147483647.0f)
        return INT_MAX;
    if (level <= -2147483648.0f)
        return INT_MIN;
    // The cast drops the fraction: 3.7 gives 3 and -3.7 gives -3.
    return static_cast<int>(level);
}

using configkeys::DeviceKey;
using configkeys::RowKey;
using configkeys::TextKind;

// Brings IP and MAC texts into their written form by the key's kind; text of another kind passes
// through unchanged.
CString WriteForm(const CString& text, TextKind kind)
{
    if (kind == TextKind::Ip)
        return FormatIp3Digit(text);
    if (kind == TextKind::Mac)
        return FormatMac(text);
    return text;
}

// The keys of one row placed like any member (index -1: on target itself);
// `element` is the row's place, which bounds the switcher array entries.
template <class V>
void WriteRowKeys(V& target, int index, int element, const CSDeviceRecord& d, const IODeviceInfo& r,
                  std::span<const RowKey> keys)
{
    // The row is looked up once: a plan's tables hold hundreds of rows in
    // every unit, and each lookup of an array element walks the array's map.
    // The keys are the tables' literals, so the members keep them uncopied.
    V& row = index < 0 ? target : target[static_cast<Json::ArrayIndex>(index)];
    // The first pointer set in the key decides the source: a switcher array of the device, then an
    // integer field of the row, otherwise a text field. A key with neither of the first two must
    // therefore have rowText set.
    for (const RowKey& k : keys) {
        const auto key = LiteralKey(row, k.key);
        if (k.sw) {
            // From element 8 on, the member is left out of the row, since the switcher array has
            // no entry there to read.
            if (element < DEVICE_SWITCH_PORTS)
                row[key] = (d.*k.sw)[element];
        } else if (k.rowInt) {
            row[key] = r.*k.rowInt;
        } else {
            // The address form is applied to the raw field and the escaping comes last, as in
            // PutText, so FormatIp3Digit and FormatMac work on unescaped text.
            row[key] = EscapeUnicode(WriteForm(r.*k.rowText, k.kind));
        }
    }
}

// Writes one device into one object of either tree. It keeps references to the device and the
// target, so both must outlive it. The avoip flag selects the New... fields in WriteUnit, adds the
// mono members and, in Write, shuts out the models that are neither units nor switchers.
template <class V>
class ConfigWriter {
public:
    ConfigWriter(const CSDeviceRecord& device, V& target, int index, bool forAvoip)
        : d(device), t(target), idx(index), avoip(forAvoip)
    {
    }

    void Write();

private:
    // Members of the object itself.
    void Text(const char* key, const CString& text) { PutText(Obj(), -1, key, text); }
    void Ip(const char* key, const CString& text) { PutText(Obj(), -1, key, FormatIp3Digit(text)); }
    void Mac(const char* key, const CString& text) { PutText(Obj(), -1, key, FormatMac(text)); }
    void Int(const char* key, int value) { PutInt(Obj(), -1, key, value); }
    // Takes over the finished array, so callers build a table completely first and add no rows
    // afterwards.
    void Table(const char* key, V array) { SetJsonValue(Obj(), -1, key, std::move(array)); }
    void Keys(std::span<const DeviceKey> keys)
    {
        // The accessors only hand out the field; nothing here writes to it.
        CSDeviceRecord& fields = const_cast<CSDeviceRecord&>(d);
        for (const DeviceKey& k : keys)
            Int(k.key, k.field(fields));
    }
    // The unit's own row is no table element: its members land directly on the device object, and
    // element 0 makes a switcher key read the first array entry.
    void OwnRow(std::span<const RowKey> keys) { WriteRowKeys(Obj(), -1, 0, d, d.OwnIo, keys); }

    // A table of the existing rows i below both the row count and `limit`.
    V RowTable(const std::vector<std::unique_ptr<IODeviceInfo>>& rows, int limit,
                         std::span<const RowKey> keys) const
    {
        // Row i is written at position i even when earlier rows are missing, so positions keep
        // matching the device's port numbering. With rows 0 and 2 present and 1 null, the jsoncpp
        // array has three elements, the middle one null.
        V a = NewArray<V>();
        int n = RowBound(rows.size(), limit);
        Reserve(a, static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
            if (const IODeviceInfo* r = rows[static_cast<size_t>(i)].get()) {
                ReserveRow(a, i, keys.size());
                // The index goes in twice: once as the place in the array and once as the entry to
                // read from the switcher arrays.
                WriteRowKeys(a, i, i, d, *r, keys);
            }
        return a;
    }

    void WriteUnit();
    void WritePorts(int port);
    void WriteEncoderOwnRow();
    void WriteDecoderOwnRow();
    void WriteSwitcher();
    void WriteOtherModel(const configkeys::ConfigFamily& family);

    V AvoipTable(const std::vector<std::unique_ptr<IODeviceInfo>>& rows, int limit,
                           std::span<const RowKey> head, std::span<const RowKey> volume,
                           std::span<const RowKey> tail) const;
    V AvoipInputs() const;
    V AvoipOutputs() const;
    V VideoWallTable() const;

    void IdentityA();
    void IdentityB();
    void WriteSmallSwitcher(bool withEnable);
    void WriteFzMatrix();
    void WriteKeypad();
    void WriteAudioMatrix();
    void WriteType3();
    void WriteType4();
    void WriteType30();
    void WriteType29();
    void WriteType46();
    void WriteGmFamily();
    void WriteControllerTables();
    void WriteControlBox();

    // Rows i of a table while i is below both its row count and `limit`.
    static int RowBound(size_t rows, int limit)
    {
        // The count is made signed before it is compared; against an unsigned size, a limit of -1
        // would look like a huge number.
        long long n = static_cast<long long>(rows);
        // Five rows with limit 3 give 3, two rows with limit 8 give 2, and limit -1 gives 0. When
        // n is returned it is no larger than limit, so the cast to int loses nothing.
        return static_cast<int>(limit < n ? (limit < 0 ? 0 : limit) : n);
    }

    // The object written: the array element is looked up once, at the first
    // member (a scan file's array holds every unit, each with a hundred members).
    V& Obj()
    {
        // The pointer is kept for the writer's lifetime. That holds because the class reaches t
        // only here, so nothing it does can add further elements to the array while the pointer is
        // in use.
        if (!obj)
            obj = idx < 0 ? &t : &t[static_cast<Json::ArrayIndex>(idx)];
        return *obj;
    }

    const CSDeviceRecord& d;
    V& t;
    int idx;
    bool avoip;
    // Null until the first Obj() call, which for an index of 0 or more also creates the array
    // element.
    V* obj = nullptr;
};

// Type and SpecControl are written for every device, even one whose model has no family or an
// unwritten one; such a device ends up with just these two members.
template <class V>
void ConfigWriter<V>::Write()
{
    Text("DeviceType", DeviceModelName(d.DeviceType));
    Int("SpecControl", d.SpecControl);

    const configkeys::ConfigFamily* family = configkeys::ConfigFamilyOf(d.DeviceType);
    if (!family || !family->written)
        return;
    // Units and switchers are written in both modes. The remaining families are written only
    // without avoip, so in avoip mode they too stop after the two members above.
    if (family->body == configkeys::FamilyBody::Unit)
        WriteUnit();
    else if (family->body == configkeys::FamilyBody::Switcher)
        WriteSwitcher();
    else if (!avoip)
        WriteOtherModel(*family);
}

// In avoip mode the name, system ID, addresses and main port come from the New... fields. The
// placeholder test looks at the current MainMAC in both modes: Mid(8) skips the first three octets
// and compares the rest from the third colon on. The members before that test are all a
// placeholder unit gets, so moving a line across it changes what such a unit is written with.
template <class V>
void ConfigWriter<V>::WriteUnit()
{
    Text("DeviceName", avoip ? d.NewDeviceName : d.DeviceName);
    Int("SystemID", avoip ? d.NewSystemID : d.SystemID);
    Int("SrcControl", d.SrcControl);
    Ip("MainIPAddress", avoip ? d.NewMainIPAddress : d.MainIPAddress);
    Ip("VideoIPAddress", avoip ? d.NewVideoIPAddress : d.VideoIPAddress);
    Int("MMS_Mode", d.MMS_Mode);

    // A unit with a placeholder MAC is written with its identity only.
    if (CompareExact(d.MainMAC.Mid(8), CString(u":FF:FF:FF")))
        return;

    Text("MainVersion", d.MainVersion);
    Text("VideoVersion", d.VideoVersion);
    Text("BootVersion", d.BootVersion);
    Text("ReleaseDate", d.ReleaseDate);
    Mac("MainMAC", avoip ? d.NewMainMAC : d.MainMAC);
    Mac("VideoMAC", avoip ? d.NewVideoMAC : d.VideoMAC);
    Mac("SwitchMAC", d.SwitchMAC);
    Ip("MainIPMask", avoip ? d.NewMainIPMask : d.MainIPMask);
    Ip("MainIPGateway", avoip ? d.NewMainIPGateway : d.MainIPGateway);
    Text("MainIPPort", avoip ? d.NewMainIPPort : d.MainIPPort);
    Ip("VideoIPMask", avoip ? d.NewVideoIPMask : d.VideoIPMask);
    Ip("VideoIPGateway", avoip ? d.NewVideoIPGateway : d.VideoIPGateway);
    Int("Main_APIPort", d.Main_APIPort);

    WritePorts(1);
    WritePorts(2);
    // Only port 1 has an infrared type here and only ports 2 and 3 have serial settings; the
    // subscripts are port numbers, as in WritePorts.
    Int("P1_IRType", d.IRType[1]);
    Int("P2_RSBaudrate", d.RSBaudrate[2]);
    Int("P2_RSLength", d.RSLength[2]);
    Int("P2_RSParity", d.RSParity[2]);
    Int("P2_RSStop", d.RSStop[2]);
    // Types 41 and 42 fall outside this test, so their objects carry no P3_ members at all.
    if (d.DeviceType <= 40) {
        WritePorts(3);
        Int("P3_RSBaudrate", d.RSBaudrate[3]);
        Int("P3_RSLength", d.RSLength[3]);
        Int("P3_RSParity", d.RSParity[3]);
        Int("P3_RSStop", d.RSStop[3]);
    }

    Int("Flags", d.Flags);
    Int("NumInputs", d.NumInputs);
    Int("NumOutputs", d.NumOutputs);
    // Counts the entries of the list, null ones included, although VideoWallTable writes no
    // members for a null entry.
    Int("NumVWs", static_cast<int>(d.VideoWalls.size()));

    // The encoder types are the odd ones, 37, 39 and 41. The choice decides between the two
    // own-row writers and whether a VidWalls table is written; Inputs and Outputs go out for both
    // kinds.
    bool encoder = d.DeviceType == 37 || d.DeviceType == 39 || d.DeviceType == 41;
    if (encoder)
        WriteEncoderOwnRow();
    else
        WriteDecoderOwnRow();

    Table("Inputs", AvoipInputs());
    Table("Outputs", AvoipOutputs());
    if (!encoder)
        Table("VidWalls", VideoWallTable());
}

// The port must be 1 to 3. It subscripts both the key table and the device's per-port arrays, so
// the keys and the values can't drift apart.
template <class V>
void ConfigWriter<V>::WritePorts(int port)
{
    const PortKeys& k = PORT_KEYS[port];
    Int(k.level, TruncateLevel(d.Level[port]));
    Int(k.apiMode, d.APIMode[port]);
    Int(k.portMode, d.PortMode[port]);
    Int(k.apiPort, d.APIPort[port]);
    Int(k.txGid, d.TxGID[port]);
    Int(k.rxGid, d.RxGID[port]);
}

template <class V>
void ConfigWriter<V>::WriteEncoderOwnRow()
{
    OwnRow(configkeys::EncoderOwnRow);
    Int("In_SysID", d.OwnIo.SysID);
    // The mono member exists in the AV-over-IP form only, here as well as in the decoder's row.
    if (avoip)
        Int("In_Mono", d.OwnIo.Mono);
}

template <class V>
void ConfigWriter<V>::WriteDecoderOwnRow()
{
    OwnRow(configkeys::DecoderOwnRow);
    if (avoip)
        Int("Out_Mono", d.OwnIo.Mono);
}

// Nothing here or in the table builders depends on avoip, so a switcher is written alike in both
// modes, with its current DeviceName.
template <class V>
void ConfigWriter<V>::WriteSwitcher()
{
    Text("DeviceName", d.DeviceName);
    Int("NumInputs", d.NumInputs);
    Int("NumOutputs", d.NumOutputs);
    Int("NumVWs", static_cast<int>(d.VideoWalls.size()));
    Table("Inputs", AvoipInputs());
    Table("Outputs", AvoipOutputs());
    Table("VidWalls", VideoWallTable());
}

// The volume keys go only with SpecControl 2.
template <class V>
V ConfigWriter<V>::AvoipTable(const std::vector<std::unique_ptr<IODeviceInfo>>& rows, int limit,
                                     std::span<const RowKey> head, std::span<const RowKey> volume,
                                     std::span<const RowKey> tail) const
{
    V a = NewArray<V>();
    int n = RowBound(rows.size(), limit);
    Reserve(a, static_cast<size_t>(n));
    // The total of all three key groups, so that one ReserveRow per row is enough. It is an upper
    // bound, because WriteRowKeys leaves out switcher members from element 8 on.
    const size_t members = head.size() + (d.SpecControl == 2 ? volume.size() : 0) + tail.size();
    for (int i = 0; i < n; ++i) {
        const IODeviceInfo* r = rows[static_cast<size_t>(i)].get();
        if (!r)
            continue;
        ReserveRow(a, i, members);
        WriteRowKeys(a, i, i, d, *r, head);
        // Tested against the device, not the row, so the rows of one table either all carry the
        // volume keys or all lack them.
        if (d.SpecControl == 2)
            WriteRowKeys(a, i, i, d, *r, volume);
        WriteRowKeys(a, i, i, d, *r, tail);
    }
    return a;
}

template <class V>
V ConfigWriter<V>::AvoipInputs() const
{
    return AvoipTable(d.Inputs, d.NumInputs, configkeys::AvoipInputHead, configkeys::AvoipInputVolume,
                      configkeys::AvoipInputTail);
}

template <class V>
V ConfigWriter<V>::AvoipOutputs() const
{
    return AvoipTable(d.Outputs, d.NumOutputs, configkeys::AvoipOutputHead, configkeys::AvoipOutputVolume,
                      configkeys::AvoipOutputTail);
}

// The list's own size is the only bound. A null wall is skipped but keeps its position, so wall k
// is found at element k.
template <class V>
V ConfigWriter<V>::VideoWallTable() const
{
    V a = NewArray<V>();
    for (size_t k = 0; k < d.VideoWalls.size(); ++k) {
        const VideoWallInfo* w = d.VideoWalls[k].get();
        if (!w)
            continue;
        int i = static_cast<int>(k);
        PutText(a, i, "VW_Name", w->Name);
        PutInt(a, i, "VW_ID", w->ID);
        PutInt(a, i, "VW_MainHor", w->MainHor);
        PutInt(a, i, "VW_MainVer", w->MainVer);
        PutInt(a, i, "VW_MainFirst", w->MainFirst);
        PutInt(a, i, "VW_MosaicType", w->MosaicType);
    }
    return a;
}

// Reads the current fields without looking at avoip, which is enough because WriteOtherModel is
// called only when avoip is false.
template <class V>
void ConfigWriter<V>::IdentityA()
{
    Text("DeviceName", d.DeviceName);
    Text("MainVersion", d.MainVersion);
    Mac("MainMAC", d.MainMAC);
    Ip("MainIPAddress", d.MainIPAddress);
    Ip("MainIPMask", d.MainIPMask);
    Ip("MainIPGateway", d.MainIPGateway);
    Text("MainIPPort", d.MainIPPort);
}

// The same members as IdentityA, plus BootVersion and ReleaseDate.
template <class V>
void ConfigWriter<V>::IdentityB()
{
    Text("DeviceName", d.DeviceName);
    Text("MainVersion", d.MainVersion);
    Text("BootVersion", d.BootVersion);
    Text("ReleaseDate", d.ReleaseDate);
    Mac("MainMAC", d.MainMAC);
    Ip("MainIPAddress", d.MainIPAddress);
    Ip("MainIPMask", d.MainIPMask);
    Ip("MainIPGateway", d.MainIPGateway);
    Text("MainIPPort", d.MainIPPort);
}

template <class V>
void ConfigWriter<V>::WriteOtherModel(const configkeys::ConfigFamily& family)
{
    if (family.identity == configkeys::IdentityBlock::A)
        IdentityA();
    else if (family.identity == configkeys::IdentityBlock::B)
        IdentityB();

    using configkeys::FamilyBody;
    // The body is asked of BodyOf with the main version number instead of being read from
    // family.body, so the layout can depend on the unit's version. The switch has no default,
    // which lets compilers warn when a new FamilyBody value is not handled.
    switch (configkeys::BodyOf(family, d.MainVersionNumber)) {
    case FamilyBody::None: break;
    case FamilyBody::Unit: break;      // written by Write
    case FamilyBody::Switcher: break;  // written by Write
    case FamilyBody::SmallSwitcher: WriteSmallSwitcher(false); break;
    case FamilyBody::SmallSwitcherWithEnable: WriteSmallSwitcher(true); break;
    case FamilyBody::FzMatrix: WriteFzMatrix(); break;
    case FamilyBody::Keypad: WriteKeypad(); break;
    case FamilyBody::AudioMatrix: WriteAudioMatrix(); break;
    case FamilyBody::Type3: WriteType3(); break;
    case FamilyBody::Type4: WriteType4(); break;
    case FamilyBody::Type30: WriteType30(); break;
    case FamilyBody::Type29: WriteType29(); break;
    case FamilyBody::Type46: WriteType46(); break;
    case FamilyBody::GmFamily: WriteGmFamily(); break;
    case FamilyBody::ControllerTables: WriteControllerTables(); break;
    case FamilyBody::ControlBox: WriteControlBox(); break;
    }
}

// The 8-entry switcher arrays are read for table elements 0..7 only.
constexpr int SW = DEVICE_SWITCH_PORTS;

template <class V>
void ConfigWriter<V>::WriteSmallSwitcher(bool withEnable)
{
    // Each input row carries only a name, and a null row leaves a gap at its position.
    V in = NewArray<V>();
    int n = RowBound(d.Inputs.size(), d.NumInputs);
    for (int i = 0; i < n; ++i)
        if (const IODeviceInfo* r = d.Inputs[static_cast<size_t>(i)].get())
            PutText(in, i, "In_Name", r->Name);
    Table("Inputs", std::move(in));

    // Bounded by NumOutputs alone: the routing comes from the switcher arrays.
    V out = NewArray<V>();
    int rows = static_cast<int>(d.Outputs.size());
    // The loop runs on while either source can still supply something. With NumOutputs 4 and one
    // stored row, element 0 gets name and routing and elements 1 to 3 routing only. With
    // NumOutputs 12 and two stored rows it ends after element 7.
    for (int i = 0; i < d.NumOutputs && (i < SW || i < rows); ++i) {
        // The stored rows can be fewer than the outputs, so the subscript is checked first; a
        // missing row costs the element its name but not its routing.
        const IODeviceInfo* r = i < rows ? d.Outputs[static_cast<size_t>(i)].get() : nullptr;
        if (r)
            PutText(out, i, "Out_Name", r->Name);
        if (i < SW) {
            PutInt(out, i, "Out_Input", d.Sw_Input[i]);
            if (withEnable)
                PutInt(out, i, "Out_Enable", d.Sw_Enable[i]);
        }
    }
    Table("Outputs", std::move(out));
}

template <class V>
void ConfigWriter<V>::WriteFzMatrix()
{
    Table("Inputs", RowTable(d.Inputs, d.NumInputs, configkeys::FzMatrixInputs));
    Table("Outputs", RowTable(d.Outputs, d.NumOutputs, configkeys::FzMatrixOutputs));
}

template <class V>
void ConfigWriter<V>::WriteKeypad()
{
    // Other types written with this body get the Buttons table alone.
    if (d.DeviceType == 31)
        Keys(configkeys::KeypadKeys);
    V buttons = NewArray<V>();
    // The names and LED values sit in fixed arrays of the device, so the table has eight rows even
    // when names are empty.
    for (int i = 0; i < 8; ++i) {
        PutText(buttons, i, "Btn_Name", d.Btn_Name[i]);
        PutInt(buttons, i, "Btn_LED", d.Btn_LED[i]);
    }
    Table("Buttons", std::move(buttons));
}

template <class V>
void ConfigWriter<V>::WriteAudioMatrix()
{
    Table("Inputs", RowTable(d.Inputs, d.NumInputs, configkeys::AudioMatrixInputs));
    Table("Outputs", RowTable(d.Outputs, d.NumOutputs, configkeys::AudioMatrixOutputs));
    Keys(configkeys::AudioMatrixKeys);
}

template <class V>
void ConfigWriter<V>::WriteType3()
{
    Keys(configkeys::Type3Keys);
}

template <class V>
void ConfigWriter<V>::WriteType4()
{
    Keys(configkeys::Type4Keys);
}

template <class V>
void ConfigWriter<V>::WriteType30()
{
    // The limit is a fixed 4, not NumInputs, so up to four stored rows are written whatever the
    // device's count says.
    Table("Inputs", RowTable(d.Inputs, 4, configkeys::Type30Inputs));

    V out = NewArray<V>();
    int n = RowBound(d.Outputs.size(), 4);
    for (int i = 0; i < n; ++i) {
        const IODeviceInfo* r = d.Outputs[static_cast<size_t>(i)].get();
        if (!r)
            continue;
        WriteRowKeys(out, i, i, d, *r, configkeys::Type30Outputs);
        // The device stores a mute flag and the member tells the opposite: mute 0 is written as
        // enable 1, mute 1 as enable 0. The bound of 4 above also keeps this subscript within 0 to
        // 3.
        PutInt(out, i, "Out_Enable", 1 - d.Sw_OutMute[i]);
        // The input's on-screen display settings ride in the output element;
        // without that input row they are left out.
        const IODeviceInfo* in_row =
            static_cast<size_t>(i) < d.Inputs.size() ? d.Inputs[static_cast<size_t>(i)].get() : nullptr;
        if (in_row)
            WriteRowKeys(out, i, i, d, *in_row, configkeys::Type30InputOsd);
    }
    Table("Outputs", std::move(out));

    Keys(configkeys::Type30ScreenKeys);
}

template <class V>
void ConfigWriter<V>::WriteType29()
{
    Table("Inputs", RowTable(d.Inputs, 4, configkeys::Type29Inputs));

    V out = NewArray<V>();
    int n = RowBound(d.Outputs.size(), 4);
    for (int i = 0; i < n; ++i) {
        const IODeviceInfo* r = d.Outputs[static_cast<size_t>(i)].get();
        if (!r)
            continue;
        WriteRowKeys(out, i, i, d, *r, configkeys::Type29Outputs);
        // Inverted from the mute flag as in WriteType30; this model's output elements get no input
        // settings.
        PutInt(out, i, "Out_Enable", 1 - d.Sw_OutMute[i]);
    }
    Table("Outputs", std::move(out));

    Keys(configkeys::Type29ScreenKeys);
}

template <class V>
void ConfigWriter<V>::WriteType46()
{
    // Name and version are set here with the same values the identity blocks would give, so the
    // members come out the same if an identity block was written before.
    Text("DeviceName", d.DeviceName);
    Text("MainVersion", d.MainVersion);
    Int("AutoSense", d.AutoSense);

    Table("Inputs", RowTable(d.Inputs, d.NumInputs, configkeys::Type46Inputs));
    Table("Outputs", RowTable(d.Outputs, d.NumOutputs, configkeys::Type46Outputs));
}

template <class V>
void ConfigWriter<V>::WriteGmFamily()
{
    Keys(configkeys::GmKeys);

    V in = RowTable(d.Inputs, d.NumInputs, configkeys::GmInputs);
    // The member is added only to a row that was really written. Without the isObject test, a null
    // first input would become an object holding nothing but this flag; without the empty test,
    // in[0] would add an element to a jsoncpp array.
    if (!in.empty() && in[0].isObject())
        PutInt(in, 0, "In_HDBTLongRange", d.Sw_HDBTLongRange[0]);
    Table("Inputs", std::move(in));

    // Types 26 and 27 carry the flag on their first output, the others on their second. The value
    // is Sw_HDBTLongRange[1] in both cases, since entry 0 belongs to the input side.
    int hdbtOutput = (d.DeviceType == 26 || d.DeviceType == 27) ? 0 : 1;
    V out = RowTable(d.Outputs, d.NumOutputs, configkeys::GmOutputs);
    Json::ArrayIndex h = static_cast<Json::ArrayIndex>(hdbtOutput);
    // A device outside types 26 and 27 with a single output row has no element 1, so the flag is
    // left out and no row is made up for it.
    if (h < out.size() && out[h].isObject())
        PutInt(out, hdbtOutput, "Out_HDBTLongRange", d.Sw_HDBTLongRange[1]);
    Table("Outputs", std::move(out));
}

template <class V>
void ConfigWriter<V>::WriteControllerTables()
{
    // These counts come from the stored lists, while the tables below are also limited by the
    // device's own counts: with eight stored outputs and NumOutputs 4, the member says 8 and the
    // table ends after row 3.
    Int("NumOutputs", static_cast<int>(d.Outputs.size()));
    Int("NumInputs", static_cast<int>(d.Inputs.size()));

    // With nothing to list the key is omitted altogether, where the other bodies write an empty
    // array.
    if (!d.Outputs.empty() && d.NumOutputs > 0)
        Table("Outputs", RowTable(d.Outputs, d.NumOutputs, configkeys::ControllerOutputs));
    if (!d.Inputs.empty() && d.NumInputs > 0)
        Table("Inputs", RowTable(d.Inputs, d.NumInputs, configkeys::ControllerInputs));
}

template <class V>
void ConfigWriter<V>::WriteControlBox()
{
    Ip("LT_Dev_IPAddress", d.LT_Dev_IPAddress);
    Ip("LT_PJLink_IPAddress", d.LT_PJLink_IPAddress);
    Keys(configkeys::ControlBoxKeys);
    // The keys count outputs from 1 and the array from 0, so Output1 takes entry 0 and Output2
    // entry 1.
    Int("LT_Output1_Input", d.Sw_Input[0]);
    Int("LT_Output2_Input", d.Sw_Input[1]);
}

}  // namespace

// Members are set on whatever target already holds: the same keys are overwritten and others stay.
// For jsoncpp the target must be null or an object when index is negative, and null or an array
// otherwise.
void WriteDeviceConfigJson(const CSDeviceRecord& device, Json::Value& target, int index, bool avoip)
{
    ConfigWriter<Json::Value>(device, target, index, avoip).Write();
}

void WriteDeviceConfigDoc(const CSDeviceRecord& device, JsonDoc& target, int index, bool avoip)
{
    // Runs the same template as the jsoncpp writer, so a change to a model's members in
    // ConfigWriter reaches both outputs.
    ConfigWriter<JsonDoc>(device, target, index, avoip).Write();
}
