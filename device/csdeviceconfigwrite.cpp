// The device configuration object: the full writer and the AV-over-IP writer.
#include <json/json.h>

#include <cstdio>

#include <cmath>
#include <climits>

#include "common/addresshelpers.h"
#include "common/devicemodels.h"
#include "common/strutil.h"
#include "device/csdevice.h"
#include "device/csdeviceconfigkeys.h"

namespace {

// "P1_Level", "Out2_Input", ...: a key with a number in it.
struct NumberedKey {
    char text[40];
    NumberedKey(const char* prefix, int n, const char* suffix)
    {
        std::snprintf(text, sizeof text, "%s%d%s", prefix, n, suffix);
    }
    operator const char*() const { return text; }
};

// Places a finished value (a table) under key, with the writers' placement.
void SetJsonValue(Json::Value& target, int index, const char* key, Json::Value value)
{
    if (index < 0)
        target[key] = std::move(value);
    else
        target[static_cast<Json::ArrayIndex>(index)][key] = std::move(value);
}

// Levels are kept as floats and written truncated toward zero.
int TruncateLevel(float level)
{
    if (std::isnan(level))
        return 0;
    if (level >= 2147483647.0f)
        return INT_MAX;
    if (level <= -2147483648.0f)
        return INT_MIN;
    return static_cast<int>(level);
}

using configkeys::DeviceKey;
using configkeys::RowKey;
using configkeys::TextKind;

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
void WriteRowKeys(Json::Value& target, int index, int element, const CSDevice& d, const IODeviceInfo& r,
                  std::span<const RowKey> keys)
{
    // The row is looked up once: a plan's tables hold hundreds of rows in
    // every unit, and each lookup of an array element walks the array's map.
    // The keys are the tables' literals, so the members keep them uncopied.
    Json::Value& row = index < 0 ? target : target[static_cast<Json::ArrayIndex>(index)];
    for (const RowKey& k : keys) {
        const Json::StaticString key(k.key);
        if (k.sw) {
            if (element < DEVICE_SWITCH_PORTS)
                row[key] = (d.*k.sw)[element];
        } else if (k.rowInt) {
            row[key] = r.*k.rowInt;
        } else {
            row[key] = EscapeUnicode(WriteForm(r.*k.rowText, k.kind));
        }
    }
}

class ConfigWriter {
public:
    ConfigWriter(const CSDevice& device, Json::Value& target, int index, bool forAvoip)
        : d(device), t(target), idx(index), avoip(forAvoip)
    {
    }

    void Write();

private:
    // Members of the object itself.
    void Text(const char* key, const CString& text) { SetJsonText(Obj(), -1, key, text); }
    void Ip(const char* key, const CString& text) { SetJsonText(Obj(), -1, key, FormatIp3Digit(text)); }
    void Mac(const char* key, const CString& text) { SetJsonText(Obj(), -1, key, FormatMac(text)); }
    void Int(const char* key, int value) { SetJsonInt(Obj(), -1, key, value); }
    void Table(const char* key, Json::Value array) { SetJsonValue(Obj(), -1, key, std::move(array)); }
    void Keys(std::span<const DeviceKey> keys)
    {
        // The accessors only hand out the field; nothing here writes to it.
        CSDevice& fields = const_cast<CSDevice&>(d);
        for (const DeviceKey& k : keys)
            Int(k.key, k.field(fields));
    }
    void OwnRow(std::span<const RowKey> keys) { WriteRowKeys(Obj(), -1, 0, d, d.OwnIo, keys); }

    // A table of the existing rows i below both the row count and `limit`.
    Json::Value RowTable(const std::vector<std::unique_ptr<IODeviceInfo>>& rows, int limit,
                         std::span<const RowKey> keys) const
    {
        Json::Value a(Json::arrayValue);
        int n = RowBound(rows.size(), limit);
        for (int i = 0; i < n; ++i)
            if (const IODeviceInfo* r = rows[static_cast<size_t>(i)].get())
                WriteRowKeys(a, i, i, d, *r, keys);
        return a;
    }

    void WriteUnit();
    void WritePorts(int port);
    void WriteEncoderOwnRow();
    void WriteDecoderOwnRow();
    void WriteSwitcher();
    void WriteOtherModel(const configkeys::ConfigFamily& family);

    Json::Value AvoipTable(const std::vector<std::unique_ptr<IODeviceInfo>>& rows, int limit,
                           std::span<const RowKey> head, std::span<const RowKey> volume,
                           std::span<const RowKey> tail) const;
    Json::Value AvoipInputs() const;
    Json::Value AvoipOutputs() const;
    Json::Value VideoWallTable() const;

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
        long long n = static_cast<long long>(rows);
        return static_cast<int>(limit < n ? (limit < 0 ? 0 : limit) : n);
    }

    // The object written: the array element is looked up once, at the first
    // member (a scan file's array holds every unit, each with a hundred members).
    Json::Value& Obj()
    {
        if (!obj)
            obj = idx < 0 ? &t : &t[static_cast<Json::ArrayIndex>(idx)];
        return *obj;
    }

    const CSDevice& d;
    Json::Value& t;
    int idx;
    bool avoip;
    Json::Value* obj = nullptr;
};

void ConfigWriter::Write()
{
    Text("DeviceType", DeviceModelName(d.DeviceType));
    Int("SpecControl", d.SpecControl);

    const configkeys::ConfigFamily* family = configkeys::ConfigFamilyOf(d.DeviceType);
    if (!family || !family->written)
        return;
    if (family->body == configkeys::FamilyBody::Unit)
        WriteUnit();
    else if (family->body == configkeys::FamilyBody::Switcher)
        WriteSwitcher();
    else if (!avoip)
        WriteOtherModel(*family);
}

void ConfigWriter::WriteUnit()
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
    Int("P1_IRType", d.IRType[1]);
    Int("P2_RSBaudrate", d.RSBaudrate[2]);
    Int("P2_RSLength", d.RSLength[2]);
    Int("P2_RSParity", d.RSParity[2]);
    Int("P2_RSStop", d.RSStop[2]);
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
    Int("NumVWs", static_cast<int>(d.VideoWalls.size()));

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

void ConfigWriter::WritePorts(int port)
{
    Int(NumberedKey("P", port, "_Level"), TruncateLevel(d.Level[port]));
    Int(NumberedKey("P", port, "_APIMode"), d.APIMode[port]);
    Int(NumberedKey("P", port, "_PortMode"), d.PortMode[port]);
    Int(NumberedKey("P", port, "_APIPort"), d.APIPort[port]);
    Int(NumberedKey("P", port, "_TxGID"), d.TxGID[port]);
    Int(NumberedKey("P", port, "_RxGID"), d.RxGID[port]);
}

void ConfigWriter::WriteEncoderOwnRow()
{
    OwnRow(configkeys::EncoderOwnRow);
    Int("In_SysID", d.OwnIo.SysID);
    if (avoip)
        Int("In_Mono", d.OwnIo.Mono);
}

void ConfigWriter::WriteDecoderOwnRow()
{
    OwnRow(configkeys::DecoderOwnRow);
    if (avoip)
        Int("Out_Mono", d.OwnIo.Mono);
}

void ConfigWriter::WriteSwitcher()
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
Json::Value ConfigWriter::AvoipTable(const std::vector<std::unique_ptr<IODeviceInfo>>& rows, int limit,
                                     std::span<const RowKey> head, std::span<const RowKey> volume,
                                     std::span<const RowKey> tail) const
{
    Json::Value a(Json::arrayValue);
    int n = RowBound(rows.size(), limit);
    for (int i = 0; i < n; ++i) {
        const IODeviceInfo* r = rows[static_cast<size_t>(i)].get();
        if (!r)
            continue;
        WriteRowKeys(a, i, i, d, *r, head);
        if (d.SpecControl == 2)
            WriteRowKeys(a, i, i, d, *r, volume);
        WriteRowKeys(a, i, i, d, *r, tail);
    }
    return a;
}

Json::Value ConfigWriter::AvoipInputs() const
{
    return AvoipTable(d.Inputs, d.NumInputs, configkeys::AvoipInputHead, configkeys::AvoipInputVolume,
                      configkeys::AvoipInputTail);
}

Json::Value ConfigWriter::AvoipOutputs() const
{
    return AvoipTable(d.Outputs, d.NumOutputs, configkeys::AvoipOutputHead, configkeys::AvoipOutputVolume,
                      configkeys::AvoipOutputTail);
}

Json::Value ConfigWriter::VideoWallTable() const
{
    Json::Value a(Json::arrayValue);
    for (size_t k = 0; k < d.VideoWalls.size(); ++k) {
        const VideoWallInfo* w = d.VideoWalls[k].get();
        if (!w)
            continue;
        int i = static_cast<int>(k);
        SetJsonText(a, i, "VW_Name", w->Name);
        SetJsonInt(a, i, "VW_ID", w->ID);
        SetJsonInt(a, i, "VW_MainHor", w->MainHor);
        SetJsonInt(a, i, "VW_MainVer", w->MainVer);
        SetJsonInt(a, i, "VW_MainFirst", w->MainFirst);
        SetJsonInt(a, i, "VW_MosaicType", w->MosaicType);
    }
    return a;
}

void ConfigWriter::IdentityA()
{
    Text("DeviceName", d.DeviceName);
    Text("MainVersion", d.MainVersion);
    Mac("MainMAC", d.MainMAC);
    Ip("MainIPAddress", d.MainIPAddress);
    Ip("MainIPMask", d.MainIPMask);
    Ip("MainIPGateway", d.MainIPGateway);
    Text("MainIPPort", d.MainIPPort);
}

void ConfigWriter::IdentityB()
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

void ConfigWriter::WriteOtherModel(const configkeys::ConfigFamily& family)
{
    if (family.identity == configkeys::IdentityBlock::A)
        IdentityA();
    else if (family.identity == configkeys::IdentityBlock::B)
        IdentityB();

    using configkeys::FamilyBody;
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

void ConfigWriter::WriteSmallSwitcher(bool withEnable)
{
    Json::Value in(Json::arrayValue);
    int n = RowBound(d.Inputs.size(), d.NumInputs);
    for (int i = 0; i < n; ++i)
        if (const IODeviceInfo* r = d.Inputs[static_cast<size_t>(i)].get())
            SetJsonText(in, i, "In_Name", r->Name);
    Table("Inputs", in);

    // Bounded by NumOutputs alone: the routing comes from the switcher arrays.
    Json::Value out(Json::arrayValue);
    int rows = static_cast<int>(d.Outputs.size());
    for (int i = 0; i < d.NumOutputs && (i < SW || i < rows); ++i) {
        const IODeviceInfo* r = i < rows ? d.Outputs[static_cast<size_t>(i)].get() : nullptr;
        if (r)
            SetJsonText(out, i, "Out_Name", r->Name);
        if (i < SW) {
            SetJsonInt(out, i, "Out_Input", d.Sw_Input[i]);
            if (withEnable)
                SetJsonInt(out, i, "Out_Enable", d.Sw_Enable[i]);
        }
    }
    Table("Outputs", out);
}

void ConfigWriter::WriteFzMatrix()
{
    Table("Inputs", RowTable(d.Inputs, d.NumInputs, configkeys::FzMatrixInputs));
    Table("Outputs", RowTable(d.Outputs, d.NumOutputs, configkeys::FzMatrixOutputs));
}

void ConfigWriter::WriteKeypad()
{
    if (d.DeviceType == 31)
        Keys(configkeys::KeypadKeys);
    Json::Value buttons(Json::arrayValue);
    for (int i = 0; i < 8; ++i) {
        SetJsonText(buttons, i, "Btn_Name", d.Btn_Name[i]);
        SetJsonInt(buttons, i, "Btn_LED", d.Btn_LED[i]);
    }
    Table("Buttons", buttons);
}

void ConfigWriter::WriteAudioMatrix()
{
    Table("Inputs", RowTable(d.Inputs, d.NumInputs, configkeys::AudioMatrixInputs));
    Table("Outputs", RowTable(d.Outputs, d.NumOutputs, configkeys::AudioMatrixOutputs));
    Keys(configkeys::AudioMatrixKeys);
}

void ConfigWriter::WriteType3()
{
    Keys(configkeys::Type3Keys);
}

void ConfigWriter::WriteType4()
{
    Keys(configkeys::Type4Keys);
}

void ConfigWriter::WriteType30()
{
    Table("Inputs", RowTable(d.Inputs, 4, configkeys::Type30Inputs));

    Json::Value out(Json::arrayValue);
    int n = RowBound(d.Outputs.size(), 4);
    for (int i = 0; i < n; ++i) {
        const IODeviceInfo* r = d.Outputs[static_cast<size_t>(i)].get();
        if (!r)
            continue;
        WriteRowKeys(out, i, i, d, *r, configkeys::Type30Outputs);
        SetJsonInt(out, i, "Out_Enable", 1 - d.Sw_OutMute[i]);
        // The input's on-screen display settings ride in the output element;
        // without that input row they are left out.
        const IODeviceInfo* in_row =
            static_cast<size_t>(i) < d.Inputs.size() ? d.Inputs[static_cast<size_t>(i)].get() : nullptr;
        if (in_row)
            WriteRowKeys(out, i, i, d, *in_row, configkeys::Type30InputOsd);
    }
    Table("Outputs", out);

    Keys(configkeys::Type30ScreenKeys);
}

void ConfigWriter::WriteType29()
{
    Table("Inputs", RowTable(d.Inputs, 4, configkeys::Type29Inputs));

    Json::Value out(Json::arrayValue);
    int n = RowBound(d.Outputs.size(), 4);
    for (int i = 0; i < n; ++i) {
        const IODeviceInfo* r = d.Outputs[static_cast<size_t>(i)].get();
        if (!r)
            continue;
        WriteRowKeys(out, i, i, d, *r, configkeys::Type29Outputs);
        SetJsonInt(out, i, "Out_Enable", 1 - d.Sw_OutMute[i]);
    }
    Table("Outputs", out);

    Keys(configkeys::Type29ScreenKeys);
}

void ConfigWriter::WriteType46()
{
    Text("DeviceName", d.DeviceName);
    Text("MainVersion", d.MainVersion);
    Int("AutoSense", d.AutoSense);

    Table("Inputs", RowTable(d.Inputs, d.NumInputs, configkeys::Type46Inputs));
    Table("Outputs", RowTable(d.Outputs, d.NumOutputs, configkeys::Type46Outputs));
}

void ConfigWriter::WriteGmFamily()
{
    Keys(configkeys::GmKeys);

    Json::Value in = RowTable(d.Inputs, d.NumInputs, configkeys::GmInputs);
    if (!in.empty() && in[0].isObject())
        SetJsonInt(in, 0, "In_HDBTLongRange", d.Sw_HDBTLongRange[0]);
    Table("Inputs", in);

    int hdbtOutput = (d.DeviceType == 26 || d.DeviceType == 27) ? 0 : 1;
    Json::Value out = RowTable(d.Outputs, d.NumOutputs, configkeys::GmOutputs);
    Json::ArrayIndex h = static_cast<Json::ArrayIndex>(hdbtOutput);
    if (h < out.size() && out[h].isObject())
        SetJsonInt(out, hdbtOutput, "Out_HDBTLongRange", d.Sw_HDBTLongRange[1]);
    Table("Outputs", out);
}

void ConfigWriter::WriteControllerTables()
{
    Int("NumOutputs", static_cast<int>(d.Outputs.size()));
    Int("NumInputs", static_cast<int>(d.Inputs.size()));

    if (!d.Outputs.empty() && d.NumOutputs > 0)
        Table("Outputs", RowTable(d.Outputs, d.NumOutputs, configkeys::ControllerOutputs));
    if (!d.Inputs.empty() && d.NumInputs > 0)
        Table("Inputs", RowTable(d.Inputs, d.NumInputs, configkeys::ControllerInputs));
}

void ConfigWriter::WriteControlBox()
{
    Ip("LT_Dev_IPAddress", d.LT_Dev_IPAddress);
    Ip("LT_PJLink_IPAddress", d.LT_PJLink_IPAddress);
    Keys(configkeys::ControlBoxKeys);
    Int("LT_Output1_Input", d.Sw_Input[0]);
    Int("LT_Output2_Input", d.Sw_Input[1]);
}

}  // namespace

void CSDevice::WriteConfigJson(Json::Value& target, int index) const
{
    ConfigWriter(*this, target, index, false).Write();
}

void CSDevice::WriteConfigJsonAvoip(Json::Value& target, int index) const
{
    ConfigWriter(*this, target, index, true).Write();
}
