// Reading a device configuration object back into a device.
//
// Each key is taken only when its value has the expected JSON type; anything
// else leaves the field as it was. Members are looked up only on objects, so
// no jsoncpp access can throw for a value of the wrong shape.
#include <json/json.h>

#include <cstdio>

#include <cstring>
#include <exception>

#include "common/addresshelpers.h"
#include "common/devicemodels.h"
#include "common/strictjson.h"
#include "common/strutil.h"
#include "device/csdevice.h"
#include "device/csdeviceconfigkeys.h"

namespace {

// "P1_Level", "Out2_Input", ...: a key with a number in it.
struct NumberedKey {
    // The longest key built here, P3_RSBaudrate, needs 14 characters with its terminator. snprintf
    // would cut a key that did not fit, and the lookup would then search for the shortened name.
    char text[40];
    NumberedKey(const char* prefix, int n, const char* suffix)
    {
        std::snprintf(text, sizeof text, "%s%d%s", prefix, n, suffix);
    }
    // The pointer leads into this object, so a temporary NumberedKey serves only within the call
    // it is passed to; do not store the result.
    operator const char*() const { return text; }
};

constexpr int SW = DEVICE_SWITCH_PORTS;

using strictjson::GetInt;
using strictjson::Member;

using configkeys::DeviceKey;
using configkeys::RowKey;
using configkeys::TextKind;

// Reads into a local first, so out keeps its value when the key is refused. The result tells
// callers whether to copy the value on to a second field.
bool GetText(const Json::Value& object, const char* key, CString& out, TextKind kind = TextKind::Plain)
{
    CString text;
    if (!strictjson::GetText(object, key, text))
        return false;
    if (kind == TextKind::Ip)
        out = FormatIp3Digit(text);
    else if (kind == TextKind::Mac)
        out = FormatMac(text);
    else
        out = std::move(text);
    return true;
}

// A table is an array; null, absent or any other shape is no table.
const Json::Value* GetTable(const Json::Value& object, const char* key)
{
    const Json::Value* v = Member(object, key);
    if (!v)
        return nullptr;
    if (!v->isArray()) {
        // A member of the wrong type is handed to Refused, while one that Member does not find
        // returns earlier without it; the caller sees null for both.
        strictjson::Refused(*v);
        return nullptr;
    }
    strictjson::Took(*v);
    return v;
}

// Elements read: the family count when the array is at least that long (the
// count taken as unsigned, so a negative count reads everything).
int ElementCount(const Json::Value& table, int familyCount)
{
    // With a family count of 4, an array of 6 gives 4 and an array of 3 gives 3. A count of -1
    // becomes 4294967295, so the array's own size is returned. A count of 0 reads nothing.
    Json::ArrayIndex size = table.size();
    if (size >= static_cast<Json::ArrayIndex>(static_cast<unsigned>(familyCount)))
        return familyCount;
    return static_cast<int>(size);
}

// Table elements that are not objects read as empty objects.
const Json::Value& Element(const Json::Value& table, int i)
{
    // The element is returned even when it is no object, so its row is still created with default
    // values and the later rows keep their index. The reference points into the table and lives no
    // longer than it.
    const Json::Value& e = table[static_cast<Json::ArrayIndex>(i)];
    if (e.isObject())
        strictjson::Took(e);
    return e;
}

// The keys of one row from `object`; `element` is the row's place, which
// bounds the switcher array entries.
void ReadRowKeys(const Json::Value& object, int element, CSDevice& d, IODeviceInfo& r, std::span<const RowKey> keys)
{
    // The RowInt, RowText and SwInt helpers each set exactly one of the three member pointers. The
    // last branch relies on this: it uses rowText without a test, so a key with none set must not
    // enter a table.
    for (const RowKey& k : keys) {
        if (k.sw) {
            // Past the end of the switcher arrays only these entries are skipped; the row's own
            // name and integers are still read. At element 2, In_Link of a switcher table goes to
            // Sw_InLink[2].
            if (element < DEVICE_SWITCH_PORTS)
                GetInt(object, k.key, (d.*k.sw)[element]);
        } else if (k.rowInt) {
            GetInt(object, k.key, r.*k.rowInt);
        } else {
            GetText(object, k.key, r.*k.rowText, k.kind);
        }
    }
}

// Turns a dotted version into one comparable number: 1.4.12 gives 10000 + 400 + 12 = 10412, and
// 2.0.0 gives 20000, the limit BodyOf tests. A fourth part is ignored, and the order holds while
// the second and third parts stay below 100.
int VersionNumber(const CString& version)
{
    int parts[4] = {0, 0, 0, 0};
    ParseIpParts(CString(ToStdString(version)), parts);
    // The sum is formed in 64 bits because a first part above 214748 would overflow an int; the
    // result is then reduced to its low 32 bits and can come out negative.
    long long n = static_cast<long long>(parts[0]) * 10000 + static_cast<long long>(parts[1]) * 100 + parts[2];
    return static_cast<int>(static_cast<uint32_t>(n));
}

// Reads one object into one device. Both are held by reference and must outlive the reader. The
// methods write straight into the device with no rollback, so whatever was taken before an early
// return or an exception stays.
class ConfigReader {
public:
    ConfigReader(CSDevice& device, const Json::Value& object) : d(device), o(object) {}

    void Read();

private:
    bool Int(const char* key, int& field) { return GetInt(o, key, field); }
    // After a successful read the reported and the edited value agree. When the key is refused
    // both stay as they were, even if they differ, and the result is false.
    bool Pair(const char* key, int& reported, int& fresh)
    {
        if (!GetInt(o, key, reported))
            return false;
        fresh = reported;
        return true;
    }
    // The copy is made after the address or MAC conversion, so both fields hold the same converted
    // form.
    bool TextPair(const char* key, CString& reported, CString& fresh, TextKind kind = TextKind::Plain)
    {
        if (!GetText(o, key, reported, kind))
            return false;
        fresh = reported;
        return true;
    }
    // The level is read as an integer and stored as a float in both arrays. The port number is the
    // array index itself, 1 to 3 for the callers here, so entry 0 is not touched.
    void LevelPair(const char* key, int port)
    {
        int v = 0;
        if (GetInt(o, key, v))
            d.Level[port] = d.NewLevel[port] = static_cast<float>(v);
    }
    // Keys are taken in table order, which matters where two share a field: in Type3Keys both
    // ModeDisplay1 and Out1_Mode fill Sw_Mode[0], so Out1_Mode wins if present and ModeDisplay1
    // stands otherwise. Only keys with a fresh accessor also update the edited value.
    void Keys(std::span<const DeviceKey> keys)
    {
        for (const DeviceKey& k : keys)
            if (GetInt(o, k.key, k.field(d)) && k.fresh)
                k.fresh(d) = k.field(d);
    }
    // The number is recomputed only when the text was read, which keeps the two in step. Read
    // depends on it to choose the body of type 32.
    void MainVersion()
    {
        if (GetText(o, "MainVersion", d.MainVersion))
            d.MainVersionNumber = VersionNumber(d.MainVersion);
    }

    void IdentityA();
    void IdentityB();
    void ReadUnit();
    void ReadPort(int port, bool serial);
    void ReadEncoderOwnRow();
    void ReadDecoderOwnRow();
    void ReadSwitcher();
    void ReadAvoipTables(int videoWallCount, bool switcher);
    void ReadSmallSwitcher(bool withEnable);
    void ReadFzMatrix();
    void ReadKeypad();
    void ReadAudioMatrix();
    void ReadType3();
    void ReadType4();
    void ReadType30();
    void ReadType29();
    void ReadType46();
    void ReadGmFamily();
    void ReadControllerTables();
    void ReadControlBox();

    // Empties the rows and appends a default row per element read, calling
    // `fill(element, row, i)`. Returns false when the key is not a table.
    template <class Fill>
    bool Rebuild(std::vector<std::unique_ptr<IODeviceInfo>>& rows, const char* key, int familyCount, Fill fill)
    {
        const Json::Value* table = GetTable(o, key);
        if (!table)
            return false;
        // The old rows go only once a table has been found, so a missing or misshapen key leaves
        // them in place.
        rows.clear();
        int n = ElementCount(*table, familyCount);
        for (int i = 0; i < n; ++i) {
            // The row joins the vector before it is filled, so an exception during the fill leaves
            // it there partly read. Append does it the other way round.
            rows.push_back(std::make_unique<IODeviceInfo>());
            fill(Element(*table, i), *rows.back(), i);
        }
        return true;
    }

    // Keeps the rows already there and appends one per element read.
    template <class Fill>
    void Append(std::vector<std::unique_ptr<IODeviceInfo>>& rows, const char* key, int familyCount, Fill fill)
    {
        // Reading the same object twice adds its rows twice, whereas Rebuild replaces them.
        // Callers that want only the new rows must start with an empty vector.
        const Json::Value* table = GetTable(o, key);
        if (!table)
            return;
        int n = ElementCount(*table, familyCount);
        for (int i = 0; i < n; ++i) {
            // The row is filled before it is added, so an exception during the fill drops it
            // whole.
            auto row = std::make_unique<IODeviceInfo>();
            fill(Element(*table, i), *row, i);
            rows.push_back(std::move(row));
        }
    }

    // Rebuild with one key table per element.
    bool RebuildRows(std::vector<std::unique_ptr<IODeviceInfo>>& rows, const char* key, int familyCount,
                     std::span<const RowKey> keys)
    {
        return Rebuild(rows, key, familyCount,
                       [&](const Json::Value& e, IODeviceInfo& r, int i) { ReadRowKeys(e, i, d, r, keys); });
    }

    CSDevice& d;
    const Json::Value& o;
};

// The order of steps matters: the type selects the family, the identity block supplies the version
// that can change the body, and the body readers use the type and SpecControl set here.
void ConfigReader::Read()
{
    CString type;
    if (strictjson::GetText(o, "DeviceType", type)) {
        // The first exact match on the model name sets both the code and the name. With an absent
        // or unknown name the device keeps its type, and the rest of the object is read according
        // to that one.
        for (const DeviceModelRow& row : DeviceModelTable) {
            if (CompareExact(CString(row.modelName), type)) {
                d.DeviceType = row.typeCode;
                d.ModelName = row.modelName;
                break;
            }
        }
    }
    // Must come before the body: it decides whether the AV-over-IP tables carry volume keys and
    // which model name an FZ matrix gets.
    Int("SpecControl", d.SpecControl);

    // A null family means the type has no more than the two keys above. The written flag of the
    // family is not consulted here, so type 45 still has its identity block read.
    const configkeys::ConfigFamily* family = configkeys::ConfigFamilyOf(d.DeviceType);
    if (!family)
        return;
    if (family->identity == configkeys::IdentityBlock::A)
        IdentityA();
    else if (family->identity == configkeys::IdentityBlock::B)
        IdentityB();

    // The main version, which can choose the body, came with the identity block.
    using configkeys::FamilyBody;
    // Type 32 at version 10905 reads the controller tables, at 20000 the control box keys. If
    // MainVersion was not in the object, the number the device already had decides. BodyOf
    // compares as unsigned, so a negative number counts as a high version.
    switch (configkeys::BodyOf(*family, d.MainVersionNumber)) {
    case FamilyBody::None: break;
    case FamilyBody::Unit: ReadUnit(); break;
    case FamilyBody::Switcher: ReadSwitcher(); break;
    case FamilyBody::SmallSwitcher: ReadSmallSwitcher(false); break;
    case FamilyBody::SmallSwitcherWithEnable: ReadSmallSwitcher(true); break;
    case FamilyBody::FzMatrix: ReadFzMatrix(); break;
    case FamilyBody::Keypad: ReadKeypad(); break;
    case FamilyBody::AudioMatrix: ReadAudioMatrix(); break;
    case FamilyBody::Type3: ReadType3(); break;
    case FamilyBody::Type4: ReadType4(); break;
    case FamilyBody::Type30: ReadType30(); break;
    case FamilyBody::Type29: ReadType29(); break;
    case FamilyBody::Type46: ReadType46(); break;
    case FamilyBody::GmFamily: ReadGmFamily(); break;
    case FamilyBody::ControllerTables: ReadControllerTables(); break;
    case FamilyBody::ControlBox: ReadControlBox(); break;
    }
}

void ConfigReader::IdentityA()
{
    TextPair("DeviceName", d.DeviceName, d.NewDeviceName);
    MainVersion();
    TextPair("MainMAC", d.MainMAC, d.NewMainMAC, TextKind::Mac);
    TextPair("MainIPAddress", d.MainIPAddress, d.NewMainIPAddress, TextKind::Ip);
    TextPair("MainIPMask", d.MainIPMask, d.NewMainIPMask, TextKind::Ip);
    TextPair("MainIPGateway", d.MainIPGateway, d.NewMainIPGateway, TextKind::Ip);
    TextPair("MainIPPort", d.MainIPPort, d.NewMainIPPort);
}

// The boot version and the release date have no edited counterpart, so they are read into the
// reported fields alone.
void ConfigReader::IdentityB()
{
    TextPair("DeviceName", d.DeviceName, d.NewDeviceName);
    MainVersion();
    GetText(o, "BootVersion", d.BootVersion);
    GetText(o, "ReleaseDate", d.ReleaseDate);
    TextPair("MainMAC", d.MainMAC, d.NewMainMAC, TextKind::Mac);
    TextPair("MainIPAddress", d.MainIPAddress, d.NewMainIPAddress, TextKind::Ip);
    TextPair("MainIPMask", d.MainIPMask, d.NewMainIPMask, TextKind::Ip);
    TextPair("MainIPGateway", d.MainIPGateway, d.NewMainIPGateway, TextKind::Ip);
    TextPair("MainIPPort", d.MainIPPort, d.NewMainIPPort);
}

// Reads in stages. Name, system ID and the two addresses are taken first; without a usable
// MainMAC, or with a placeholder one, the method stops and leaves ports, own row and tables
// untouched.
void ConfigReader::ReadUnit()
{
    TextPair("DeviceName", d.DeviceName, d.NewDeviceName);
    Pair("SystemID", d.SystemID, d.NewSystemID);
    Int("SrcControl", d.SrcControl);
    TextPair("MainIPAddress", d.MainIPAddress, d.NewMainIPAddress, TextKind::Ip);
    TextPair("VideoIPAddress", d.VideoIPAddress, d.NewVideoIPAddress, TextKind::Ip);

    CString mac;
    // The MAC waits in a local so that a placeholder does not overwrite the device's own. In
    // 01:02:03:FF:FF:FF, Mid(8) skips the first eight characters and leaves :FF:FF:FF, which ends
    // the read below.
    if (!GetText(o, "MainMAC", mac, TextKind::Mac))
        return;
    // Taken before the placeholder test, so units with a placeholder MAC get it too.
    Int("MMS_Mode", d.MMS_Mode);
    // A placeholder MAC: the unit is known by its identity only.
    if (CompareExact(mac.Mid(8), CString(u":FF:FF:FF")))
        return;

    MainVersion();
    GetText(o, "VideoVersion", d.VideoVersion);
    GetText(o, "BootVersion", d.BootVersion);
    GetText(o, "ReleaseDate", d.ReleaseDate);
    d.MainMAC = d.NewMainMAC = mac;
    TextPair("VideoMAC", d.VideoMAC, d.NewVideoMAC, TextKind::Mac);
    // The main MAC stands in only when the key was not read and the device has no switch MAC yet;
    // one known from before is kept. MainMAC must already be assigned at this point.
    if (!GetText(o, "SwitchMAC", d.SwitchMAC, TextKind::Mac) && d.SwitchMAC.IsEmpty())
        d.SwitchMAC = d.MainMAC;
    TextPair("MainIPMask", d.MainIPMask, d.NewMainIPMask, TextKind::Ip);
    TextPair("MainIPGateway", d.MainIPGateway, d.NewMainIPGateway, TextKind::Ip);
    TextPair("MainIPPort", d.MainIPPort, d.NewMainIPPort);
    TextPair("VideoIPMask", d.VideoIPMask, d.NewVideoIPMask, TextKind::Ip);
    TextPair("VideoIPGateway", d.VideoIPGateway, d.NewVideoIPGateway, TextKind::Ip);
    Pair("Main_APIPort", d.Main_APIPort, d.NewMain_APIPort);

    // Ports 1 and 2 are read without serial settings; those of port 2 follow below, as does the IR
    // type that only port 1 has.
    ReadPort(1, false);
    ReadPort(2, false);
    Pair("P1_IRType", d.IRType[1], d.NewIRType[1]);
    Pair("P2_RSBaudrate", d.RSBaudrate[2], d.NewRSBaudrate[2]);
    Pair("P2_RSLength", d.RSLength[2], d.NewRSLength[2]);
    Pair("P2_RSParity", d.RSParity[2], d.NewRSParity[2]);
    Pair("P2_RSStop", d.RSStop[2], d.NewRSStop[2]);

    // Starts at zero, so without NumVWs no video wall is read. A missing NumInputs or NumOutputs
    // instead keeps the count the device already had.
    int videoWallCount = 0;
    Int("NumInputs", d.NumInputs);
    Int("NumOutputs", d.NumOutputs);
    Int("NumVWs", videoWallCount);

    // Among the unit types this means 37 to 40; types 41 and 42 have no third port read.
    if (d.DeviceType <= 40)
        ReadPort(3, true);
    Int("Flags", d.Flags);

    // Encoders are 37, 39 and 41. The unit types left for the other branch are 38, 40 and 42.
    if (d.DeviceType == 37 || d.DeviceType == 39 || d.DeviceType == 41)
        ReadEncoderOwnRow();
    else
        ReadDecoderOwnRow();

    // Comes after the counts, since NumInputs, NumOutputs and videoWallCount limit how many
    // elements are taken.
    ReadAvoipTables(videoWallCount, false);
}

// The port number serves both as part of the key and as the array index: port 3 reads P3_APIMode
// into APIMode[3] and NewAPIMode[3].
void ConfigReader::ReadPort(int port, bool serial)
{
    LevelPair(NumberedKey("P", port, "_Level"), port);
    Pair(NumberedKey("P", port, "_APIMode"), d.APIMode[port], d.NewAPIMode[port]);
    Pair(NumberedKey("P", port, "_PortMode"), d.PortMode[port], d.NewPortMode[port]);
    Pair(NumberedKey("P", port, "_APIPort"), d.APIPort[port], d.NewAPIPort[port]);
    Pair(NumberedKey("P", port, "_TxGID"), d.TxGID[port], d.NewTxGID[port]);
    Pair(NumberedKey("P", port, "_RxGID"), d.RxGID[port], d.NewRxGID[port]);
    if (serial) {
        Pair(NumberedKey("P", port, "_RSBaudrate"), d.RSBaudrate[port], d.NewRSBaudrate[port]);
        Pair(NumberedKey("P", port, "_RSLength"), d.RSLength[port], d.NewRSLength[port]);
        Pair(NumberedKey("P", port, "_RSParity"), d.RSParity[port], d.NewRSParity[port]);
        Pair(NumberedKey("P", port, "_RSStop"), d.RSStop[port], d.NewRSStop[port]);
    }
}

void ConfigReader::ReadEncoderOwnRow()
{
    IODeviceInfo& r = d.OwnIo;
    // The own row's keys stand on the unit object itself, not in a table. The element 0 has no
    // effect, because this key table has no switcher array entries.
    ReadRowKeys(o, 0, d, r, configkeys::EncoderOwnRow);
    // An encoder is its own source, so its input follows its system ID. If the key is refused,
    // neither field changes.
    if (Int("In_SysID", r.SysID))
        r.Input = r.SysID;
    Int("In_Mono", r.Mono);
}

void ConfigReader::ReadDecoderOwnRow()
{
    ReadRowKeys(o, 0, d, d.OwnIo, configkeys::DecoderOwnRow);
    Int("Out_Mono", d.OwnIo.Mono);
}

void ConfigReader::ReadSwitcher()
{
    // Name and counts are cleared first, so a missing count reads as zero and no element is
    // appended, rather than as many as an earlier count allowed.
    d.NewDeviceName.Empty();
    d.DeviceName.Empty();
    d.NumInputs = 0;
    d.NumOutputs = 0;
    int videoWallCount = 0;
    TextPair("DeviceName", d.DeviceName, d.NewDeviceName);
    Int("NumInputs", d.NumInputs);
    Int("NumOutputs", d.NumOutputs);
    Int("NumVWs", videoWallCount);
    Int("SrcControl", d.SrcControl);
    ReadAvoipTables(videoWallCount, true);
}

void ConfigReader::ReadAvoipTables(int videoWallCount, bool switcher)
{
    // Volume and mute are taken only with SpecControl 2; otherwise those fields of the new rows
    // keep their defaults.
    bool volume = d.SpecControl == 2;
    // The address of element 0 is copied after the head keys are read, because In_IP is among
    // them. Only the reported address changes, not the edited one.
    Append(d.Inputs, "Inputs", d.NumInputs, [&](const Json::Value& e, IODeviceInfo& r, int i) {
        ReadRowKeys(e, i, d, r, configkeys::AvoipInputHead);
        if (volume)
            ReadRowKeys(e, i, d, r, configkeys::AvoipInputVolume);
        ReadRowKeys(e, i, d, r, configkeys::AvoipInputTail);
        // The switcher takes the address of its first input.
        if (switcher && i == 0)
            d.MainIPAddress = r.IP;
    });
    Append(d.Outputs, "Outputs", d.NumOutputs, [&](const Json::Value& e, IODeviceInfo& r, int i) {
        ReadRowKeys(e, i, d, r, configkeys::AvoipOutputHead);
        if (volume)
            ReadRowKeys(e, i, d, r, configkeys::AvoipOutputVolume);
        ReadRowKeys(e, i, d, r, configkeys::AvoipOutputTail);
    });
    // Walls are appended like the rows, one for each element up to the count, and those already on
    // the device stay.
    if (const Json::Value* walls = GetTable(o, "VidWalls")) {
        int n = ElementCount(*walls, videoWallCount);
        for (int i = 0; i < n; ++i) {
            const Json::Value& e = Element(*walls, i);
            auto w = std::make_unique<VideoWallInfo>();
            GetText(e, "VW_Name", w->Name);
            GetInt(e, "VW_ID", w->ID);
            GetInt(e, "VW_MainHor", w->MainHor);
            GetInt(e, "VW_MainVer", w->MainVer);
            GetInt(e, "VW_MainFirst", w->MainFirst);
            GetInt(e, "VW_MosaicType", w->MosaicType);
            d.VideoWalls.push_back(std::move(w));
        }
    }
}

// Sizes come from the type, not from the object: 5 is 2x1, 6 is 4x1, 7 is 4x4 and 8 is 8x8. For 7
// and 8 the model name set in Read is replaced as well.
void ConfigReader::ReadSmallSwitcher(bool withEnable)
{
    if (withEnable) {
        bool big = d.DeviceType == 8;
        d.ModelName = big ? u"ZV-8x8RWB" : u"ZV-4x4RWB";
        d.NumInputs = d.NumOutputs = big ? 8 : 4;
    } else {
        d.NumInputs = d.DeviceType == 5 ? 2 : 4;
        d.NumOutputs = 1;
    }
    Rebuild(d.Inputs, "Inputs", d.NumInputs,
            [&](const Json::Value& e, IODeviceInfo& r, int) { GetText(e, "In_Name", r.Name); });
    Rebuild(d.Outputs, "Outputs", d.NumOutputs, [&](const Json::Value& e, IODeviceInfo& r, int i) {
        GetText(e, "Out_Name", r.Name);
        // The name is read for each row, but the switcher arrays have only DEVICE_SWITCH_PORTS
        // entries.
        if (i < SW) {
            GetInt(e, "Out_Input", d.Sw_Input[i]);
            if (withEnable)
                GetInt(e, "Out_Enable", d.Sw_Enable[i]);
        }
    });
}

// Type and SpecControl together give the model name: type 13 with SpecControl 1 is ZV-FZ8x8G-2,
// with another value ZV-FZ8x8G. SpecControl must therefore be read before this runs.
void ConfigReader::ReadFzMatrix()
{
    bool big = d.DeviceType == 13;
    if (big)
        d.ModelName = d.SpecControl == 1 ? u"ZV-FZ8x8G-2" : u"ZV-FZ8x8G";
    else
        d.ModelName = d.SpecControl == 1 ? u"ZV-FZ4x4G-2" : u"ZV-FZ4x4G";
    d.NumInputs = d.NumOutputs = big ? 8 : 4;
    RebuildRows(d.Inputs, "Inputs", d.NumInputs, configkeys::FzMatrixInputs);
    RebuildRows(d.Outputs, "Outputs", d.NumOutputs, configkeys::FzMatrixOutputs);
}

void ConfigReader::ReadKeypad()
{
    // Type 28 shares this body but has only the button table read.
    if (d.DeviceType == 31)
        Keys(configkeys::KeypadKeys);
    if (const Json::Value* buttons = GetTable(o, "Buttons")) {
        // At most eight buttons are taken; with a shorter table the remaining buttons keep their
        // names and LED values.
        int n = ElementCount(*buttons, 8);
        for (int i = 0; i < n; ++i) {
            const Json::Value& e = Element(*buttons, i);
            GetText(e, "Btn_Name", d.Btn_Name[i]);
            GetInt(e, "Btn_LED", d.Btn_LED[i]);
        }
    }
}

void ConfigReader::ReadAudioMatrix()
{
    // The size is fixed at 8 by 8 and set before the rows, since it is also the limit on the
    // elements read. The expansion counts come separately with the device keys.
    d.NumInputs = 8;
    RebuildRows(d.Inputs, "Inputs", d.NumInputs, configkeys::AudioMatrixInputs);
    d.NumOutputs = 8;
    RebuildRows(d.Outputs, "Outputs", d.NumOutputs, configkeys::AudioMatrixOutputs);
    Keys(configkeys::AudioMatrixKeys);
}

void ConfigReader::ReadType3()
{
    Keys(configkeys::Type3Keys);
}

void ConfigReader::ReadType4()
{
    Keys(configkeys::Type4Keys);
}

void ConfigReader::ReadType30()
{
    d.NumInputs = 4;
    // Inputs must be rebuilt before the outputs, because the output elements write on-screen
    // display settings into these rows. The extra row is added only after a rebuild; otherwise
    // repeated reads without a table would keep adding rows.
    bool inputs = RebuildRows(d.Inputs, "Inputs", 4, configkeys::Type30Inputs);
    if (inputs)
        d.Inputs.push_back(std::make_unique<IODeviceInfo>());  // the multiview input
    d.NumOutputs = 4;
    Rebuild(d.Outputs, "Outputs", 4, [&](const Json::Value& e, IODeviceInfo& r, int i) {
        ReadRowKeys(e, i, d, r, configkeys::Type30Outputs);
        int enable = 0;
        // The file stores enable and the device stores mute: 1 becomes 0 and 0 becomes 1. Without
        // the key the mute state is left alone.
        if (GetInt(e, "Out_Enable", enable))
            d.Sw_OutMute[i] = 1 - enable;
        // The input's on-screen display settings; only for an input row there is.
        size_t k = static_cast<size_t>(i);
        // The added multiview row counts here too: two input elements make three rows, so output
        // elements 0 to 2 find a row and element 3 does not.
        if (k < d.Inputs.size() && d.Inputs[k])
            ReadRowKeys(e, i, d, *d.Inputs[k], configkeys::Type30InputOsd);
    });
    Keys(configkeys::Type30ScreenKeys);
}

void ConfigReader::ReadType29()
{
    // Unlike type 30, the count includes the multiview input, while the table is still read for at
    // most four elements.
    d.NumInputs = 5;
    bool inputs = RebuildRows(d.Inputs, "Inputs", 4, configkeys::Type29Inputs);
    if (inputs)
        d.Inputs.push_back(std::make_unique<IODeviceInfo>());  // the multiview input
    d.NumOutputs = 4;
    Rebuild(d.Outputs, "Outputs", 4, [&](const Json::Value& e, IODeviceInfo& r, int i) {
        ReadRowKeys(e, i, d, r, configkeys::Type29Outputs);
        int enable = 0;
        if (GetInt(e, "Out_Enable", enable))
            d.Sw_OutMute[i] = 1 - enable;
    });
    Keys(configkeys::Type29ScreenKeys);
}

void ConfigReader::ReadType46()
{
    TextPair("DeviceName", d.DeviceName, d.NewDeviceName);
    MainVersion();
    Int("AutoSense", d.AutoSense);
    // The count comes from the table itself, so all its elements are read. Without a table both
    // the count and the rows stay as they were.
    if (const Json::Value* table = GetTable(o, "Inputs"))
        d.NumInputs = static_cast<int>(table->size());
    RebuildRows(d.Inputs, "Inputs", d.NumInputs, configkeys::Type46Inputs);
    if (const Json::Value* table = GetTable(o, "Outputs"))
        d.NumOutputs = static_cast<int>(table->size());
    RebuildRows(d.Outputs, "Outputs", d.NumOutputs, configkeys::Type46Outputs);
}

void ConfigReader::ReadGmFamily()
{
    Keys(configkeys::GmKeys);

    if (const Json::Value* table = GetTable(o, "Inputs"))
        d.NumInputs = static_cast<int>(table->size());
    Rebuild(d.Inputs, "Inputs", d.NumInputs, [&](const Json::Value& e, IODeviceInfo& r, int i) {
        ReadRowKeys(e, i, d, r, configkeys::GmInputs);
        // Only the first input element carries this key; it goes to entry 0, and the output's
        // counterpart to entry 1.
        if (i == 0)
            GetInt(e, "In_HDBTLongRange", d.Sw_HDBTLongRange[0]);
    });

    // The output with the long-range key is the first for types 26 and 27 and the second for the
    // others. If the table does not reach that index, entry 1 keeps its value.
    int hdbtOutput = (d.DeviceType == 26 || d.DeviceType == 27) ? 0 : 1;
    if (const Json::Value* table = GetTable(o, "Outputs"))
        d.NumOutputs = static_cast<int>(table->size());
    Rebuild(d.Outputs, "Outputs", d.NumOutputs, [&](const Json::Value& e, IODeviceInfo& r, int i) {
        ReadRowKeys(e, i, d, r, configkeys::GmOutputs);
        if (i == hdbtOutput)
            GetInt(e, "Out_HDBTLongRange", d.Sw_HDBTLongRange[1]);
    });
}

void ConfigReader::ReadControllerTables()
{
    Int("NumOutputs", d.NumOutputs);
    Int("NumInputs", d.NumInputs);
    // ElementCount takes a negative count as no limit, so this test is what keeps such a count
    // from reading the whole table.
    if (d.NumOutputs > 0) {
        Append(d.Outputs, "Outputs", d.NumOutputs, [&](const Json::Value& e, IODeviceInfo& r, int i) {
            ReadRowKeys(e, i, d, r, configkeys::ControllerOutputs);
        });
    }
    if (d.NumInputs > 0) {
        Append(d.Inputs, "Inputs", d.NumInputs, [&](const Json::Value& e, IODeviceInfo& r, int i) {
            ReadRowKeys(e, i, d, r, configkeys::ControllerInputs);
            int id = 0;
            // The row table has already stored In_ID if present; this second lookup only tells
            // whether it was. With In_SysID 7 and no In_ID, Input becomes 7.
            if (!GetInt(e, "In_ID", id))
                r.Input = r.SysID;
        });
    }
}

void ConfigReader::ReadControlBox()
{
    GetText(o, "LT_Dev_IPAddress", d.LT_Dev_IPAddress, TextKind::Ip);
    GetText(o, "LT_PJLink_IPAddress", d.LT_PJLink_IPAddress, TextKind::Ip);
    Keys(configkeys::ControlBoxKeys);
    // The name is derived anew on each read. Codes 1 to 48 index the model table directly; 0 and
    // anything outside that range stay unknown.
    d.LT_Dev_TypeName = u"unknown";
    if (d.LT_Dev_Type >= 1 && d.LT_Dev_Type <= 48)
        d.LT_Dev_TypeName = DeviceModelTable[d.LT_Dev_Type].modelName;
    // The switcher input mirrors this value, so it changes only when the key was read.
    if (Int("LT_Output1_Input", d.LT_Output_Input[0]))
        d.Sw_Input[0] = d.LT_Output_Input[0];
    if (Int("LT_Output2_Input", d.LT_Output_Input[1]))
        d.Sw_Input[1] = d.LT_Output_Input[1];
    // The port values are not part of the configuration; they restart from zero on each read,
    // whatever the object holds.
    for (int& value : d.LT_PortValues)
        value = 0;
}

}  // namespace

// Nothing is reported to the caller. Keys that are absent or refused leave their fields alone, so
// the device can end up with a mix of old and new values.
void CSDevice::ReadConfigJson(const Json::Value& config)
{
    try {
        ConfigReader(*this, config).Read();
    } catch (const std::exception&) {
        // Only allocation can get here; what was read so far stays.
    }
}
