// The device configuration object: the full writer and the AV-over-IP writer.
#include <json/json.h>

#include <cstdio>

#include <cmath>
#include <climits>

#include "common/addresshelpers.h"
#include "common/devicemodels.h"
#include "common/strutil.h"
#include "device/csdevice.h"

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

class ConfigWriter {
public:
    ConfigWriter(const CSDevice& device, Json::Value& target, int index, bool avoip)
        : d(device), t(target), idx(index), avoip(avoip)
    {
    }

    void Write();

private:
    // Members of the object itself.
    void Text(const char* key, const CString& text) { SetJsonText(t, idx, key, text); }
    void Ip(const char* key, const CString& text) { SetJsonText(t, idx, key, FormatIp3Digit(text)); }
    void Mac(const char* key, const CString& text) { SetJsonText(t, idx, key, FormatMac(text)); }
    void Int(const char* key, int value) { SetJsonInt(t, idx, key, value); }
    void Table(const char* key, Json::Value array) { SetJsonValue(t, idx, key, std::move(array)); }

    void WriteUnit();
    void WritePorts(int port);
    void WriteEncoderOwnRow();
    void WriteDecoderOwnRow();
    void WriteSwitcher();
    void WriteOtherModel();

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

    const CSDevice& d;
    Json::Value& t;
    int idx;
    bool avoip;
};

void ConfigWriter::Write()
{
    Text("DeviceType", DeviceModelName(d.DeviceType));
    Int("SpecControl", d.SpecControl);

    if (d.DeviceType >= 37 && d.DeviceType <= 42)
        WriteUnit();
    else if (d.DeviceType == 43 || d.DeviceType == 44)
        WriteSwitcher();
    else if (!avoip)
        WriteOtherModel();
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
    const IODeviceInfo& o = d.OwnIo;
    Text("In_Name", o.Name);
    Ip("In_IP", o.IP);
    Mac("In_MAC", o.MAC);
    Int("In_SysID", o.SysID);
    Int("In_Link", o.LinkStatus);
    Int("In_VType", o.VType);
    Int("In_AType", o.AType);
    Int("In_AFormat", o.AFormat);
    Int("In_HPD", o.HPD);
    Int("In_HDCP", o.HDCP);
    Int("In_Volume", o.Volume);
    Int("In_Balance", o.Balance);
    Int("In_Bass", o.Bass);
    Int("In_Middle", o.Middle);
    Int("In_Treble", o.Treble);
    Int("In_LipSync", o.LipSync);
    Int("In_Mute", o.Mute);
    if (avoip)
        Int("In_Mono", o.Mono);
    Int("Dev_Trigger", o.Trigger);
    Int("In_CtrlSrc", o.CtrlDisp);
}

void ConfigWriter::WriteDecoderOwnRow()
{
    const IODeviceInfo& o = d.OwnIo;
    Text("Out_Name", o.Name);
    Ip("Out_IP", o.IP);
    Mac("Out_MAC", o.MAC);
    Int("Out_SysID", o.SysID);
    Int("Out_Input", o.Input);
    Int("Out_AInput", o.AudInput);
    Int("Out_UInput", o.USBInput);
    Int("Out_Link", o.LinkStatus);
    Int("Out_Enable", o.Enable);
    Int("Out_Debug", o.Debug);
    Int("Out_HPD", o.HPD);
    Int("Out_HDCP", o.HDCP);
    Int("Out_Volume", o.Volume);
    Int("Out_Balance", o.Balance);
    Int("Out_Bass", o.Bass);
    Int("Out_Middle", o.Middle);
    Int("Out_Treble", o.Treble);
    Int("Out_LipSync", o.LipSync);
    Int("Out_Mute", o.Mute);
    if (avoip)
        Int("Out_Mono", o.Mono);
    Int("Out_isVW", o.isVW);
    Int("VW_ID", o.VW_ID);
    Int("VW_MainHor", o.VW_MainHor);
    Int("VW_MainVer", o.VW_MainVer);
    Int("VW_MainPos", o.VW_MainPos);
    Int("VW_SubHor", o.VW_SubHor);
    Int("VW_SubVer", o.VW_SubVer);
    Int("VW_SubPos", o.VW_SubPos);
    Int("VW_BezelWidth", o.VW_BezelWidth);
    Int("VW_BezelHeight", o.VW_BezelHeight);
    Int("VW_ScreenWidth", o.VW_ScreenWidth);
    Int("VW_ScreenHeight", o.VW_ScreenHeight);
    Int("VW_MoveLeft", o.VW_MoveLeft);
    Int("VW_MoveRight", o.VW_MoveRight);
    Int("VW_MoveUp", o.VW_MoveUp);
    Int("VW_MoveDown", o.VW_MoveDown);
    Int("VW_ScaleWidth", o.VW_ScaleWidth);
    Int("VW_ScaleHeight", o.VW_ScaleHeight);
    Int("VW_Rotate", o.VW_Rotate);
    Int("VW_Resolution", o.VW_Resolution);
    Int("VW_MosaicType", o.MosaicType);
    Int("Local_In", o.Local_In);
    Int("Out_AutoVSwitch", o.AutoVSwitch);
    Int("Out_CtrlDisp", o.CtrlDisp);
    Ip("Out_DispIP", o.DispIP);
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

Json::Value ConfigWriter::AvoipInputs() const
{
    Json::Value a(Json::arrayValue);
    int n = RowBound(d.Inputs.size(), d.NumInputs);
    for (int i = 0; i < n; ++i) {
        const IODeviceInfo* r = d.Inputs[static_cast<size_t>(i)].get();
        if (!r)
            continue;
        SetJsonText(a, i, "In_Name", r->Name);
        SetJsonText(a, i, "In_IP", FormatIp3Digit(r->IP));
        SetJsonText(a, i, "In_MAC", FormatMac(r->MAC));
        SetJsonInt(a, i, "In_SysID", r->SysID);
        SetJsonInt(a, i, "In_Link", r->Link);
        if (d.SpecControl == 2) {
            SetJsonInt(a, i, "In_Volume", r->Volume);
            SetJsonInt(a, i, "In_Mute", r->Mute);
        }
        SetJsonInt(a, i, "In_CtrlSrc", r->CtrlDisp);
    }
    return a;
}

Json::Value ConfigWriter::AvoipOutputs() const
{
    Json::Value a(Json::arrayValue);
    int n = RowBound(d.Outputs.size(), d.NumOutputs);
    for (int i = 0; i < n; ++i) {
        const IODeviceInfo* r = d.Outputs[static_cast<size_t>(i)].get();
        if (!r)
            continue;
        SetJsonText(a, i, "Out_Name", r->Name);
        SetJsonText(a, i, "Out_IP", FormatIp3Digit(r->IP));
        SetJsonText(a, i, "Out_MAC", FormatMac(r->MAC));
        SetJsonInt(a, i, "Out_SysID", r->SysID);
        SetJsonInt(a, i, "Out_Input", r->Input);
        SetJsonInt(a, i, "Out_Link", r->Link);
        SetJsonInt(a, i, "Out_AudInput", r->AudInput);
        SetJsonInt(a, i, "Out_USBInput", r->USBInput);
        if (d.SpecControl == 2) {
            SetJsonInt(a, i, "Out_Volume", r->Volume);
            SetJsonInt(a, i, "Out_Mute", r->Mute);
        }
        SetJsonInt(a, i, "Local_In", r->Local_In);
        SetJsonInt(a, i, "Out_AutoVSwitch", r->AutoVSwitch);
        SetJsonInt(a, i, "Out_CtrlDisp", r->CtrlDisp);
        SetJsonText(a, i, "Out_DispIP", FormatIp3Digit(r->DispIP));
        SetJsonInt(a, i, "Out_VW_ID", r->VW_ID);
        SetJsonInt(a, i, "Out_isVW", r->isVW);
        SetJsonInt(a, i, "Out_MosaicType", r->MosaicType);
        SetJsonInt(a, i, "Out_VW_MainHor", r->VW_MainHor);
        SetJsonInt(a, i, "Out_VW_MainVer", r->VW_MainVer);
        SetJsonInt(a, i, "Out_VW_MainPos", r->VW_MainPos);
        SetJsonInt(a, i, "Out_VW_SubHor", r->VW_SubHor);
        SetJsonInt(a, i, "Out_VW_SubVer", r->VW_SubVer);
        SetJsonInt(a, i, "Out_VW_SubPos", r->VW_SubPos);
        SetJsonInt(a, i, "Out_VW_BezelWidth", r->VW_BezelWidth);
        SetJsonInt(a, i, "Out_VW_BezelHeight", r->VW_BezelHeight);
        SetJsonInt(a, i, "Out_VW_ScreenWidth", r->VW_ScreenWidth);
        SetJsonInt(a, i, "Out_VW_ScreenHeight", r->VW_ScreenHeight);
        SetJsonInt(a, i, "Out_VW_MoveLeft", r->VW_MoveLeft);
        SetJsonInt(a, i, "Out_VW_MoveRight", r->VW_MoveRight);
        SetJsonInt(a, i, "Out_VW_MoveUp", r->VW_MoveUp);
        SetJsonInt(a, i, "Out_VW_MoveDown", r->VW_MoveDown);
        SetJsonInt(a, i, "Out_VW_ScaleWidth", r->VW_ScaleWidth);
        SetJsonInt(a, i, "Out_VW_ScaleHeight", r->VW_ScaleHeight);
        SetJsonInt(a, i, "Out_VW_Rotate", r->VW_Rotate);
        SetJsonInt(a, i, "Out_VW_Resolution", r->VW_Resolution);
    }
    return a;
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

void ConfigWriter::WriteOtherModel()
{
    switch (d.DeviceType) {
    case 35: case 36: case 1: case 2: case 9: case 10: case 33:
        IdentityA();
        break;
    case 5: case 6:
        IdentityA();
        WriteSmallSwitcher(false);
        break;
    case 7: case 8:
        IdentityA();
        WriteSmallSwitcher(true);
        break;
    case 12: case 13:
        IdentityA();
        WriteFzMatrix();
        break;
    case 28: case 31:
        IdentityB();
        WriteKeypad();
        break;
    case 11:
        IdentityB();
        WriteAudioMatrix();
        break;
    case 3:
        IdentityA();
        WriteType3();
        break;
    case 30:
        IdentityA();
        WriteType30();
        break;
    case 29:
        IdentityA();
        WriteType29();
        break;
    case 4:
        IdentityA();
        WriteType4();
        break;
    case 46:
        WriteType46();
        break;
    case 17: case 18: case 19: case 20: case 21: case 22:
    case 23: case 24: case 25: case 26: case 27:
        IdentityA();
        WriteGmFamily();
        break;
    case 34:
        IdentityA();
        WriteControllerTables();
        break;
    case 32:
        IdentityA();
        // The box in its presentation-system mode from firmware 2.0.0 on.
        if (static_cast<unsigned>(d.MainVersionNumber) < 20000)
            WriteControllerTables();
        else
            WriteControlBox();
        break;
    default:  // 0, 14, 15, 16, 45, 47, 48: nothing more
        break;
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
    Json::Value in(Json::arrayValue);
    int n = RowBound(d.Inputs.size(), d.NumInputs);
    for (int i = 0; i < n; ++i) {
        const IODeviceInfo* r = d.Inputs[static_cast<size_t>(i)].get();
        if (!r)
            continue;
        SetJsonText(in, i, "In_Name", r->Name);
        if (i < SW) {
            SetJsonInt(in, i, "In_EDID", d.Sw_EDID[i]);
            SetJsonInt(in, i, "In_Link", d.Sw_InLink[i]);
        }
    }
    Table("Inputs", in);

    Json::Value out(Json::arrayValue);
    n = RowBound(d.Outputs.size(), d.NumOutputs);
    for (int i = 0; i < n; ++i) {
        const IODeviceInfo* r = d.Outputs[static_cast<size_t>(i)].get();
        if (!r)
            continue;
        SetJsonText(out, i, "Out_Name", r->Name);
        if (i < SW) {
            SetJsonInt(out, i, "Out_Input", d.Sw_Input[i]);
            SetJsonInt(out, i, "Out_Enable", d.Sw_Enable[i]);
            SetJsonInt(out, i, "Out_ControlType", d.Sw_ControlType[i]);
            SetJsonInt(out, i, "Out_A_Input", d.Sw_Audio[i]);
            SetJsonInt(out, i, "Out_A_Balance", d.Sw_Balance[i]);
            SetJsonInt(out, i, "Out_Link", d.Sw_OutLink[i]);
        }
    }
    Table("Outputs", out);
}

void ConfigWriter::WriteKeypad()
{
    if (d.DeviceType == 31) {
        Int("Control_Mode", d.Control_Mode);
        Int("IP_Port_Control", d.Main_APIPort);
        Int("IP_Port_1", d.APIPort[1]);
        Int("IP_Port_2", d.APIPort[2]);
        Int("RS232_Baudrate", d.RSBaudrate[2]);
        Int("RS232_Length", d.RSLength[2]);
        Int("RS232_Parity", d.RSParity[2]);
        Int("RS232_Stop", d.RSStop[2]);
    }
    Json::Value buttons(Json::arrayValue);
    for (int i = 0; i < 8; ++i) {
        SetJsonText(buttons, i, "Btn_Name", d.Btn_Name[i]);
        SetJsonInt(buttons, i, "Btn_LED", d.Btn_LED[i]);
    }
    Table("Buttons", buttons);
}

void ConfigWriter::WriteAudioMatrix()
{
    Json::Value in(Json::arrayValue);
    int n = RowBound(d.Inputs.size(), d.NumInputs);
    for (int i = 0; i < n; ++i) {
        const IODeviceInfo* r = d.Inputs[static_cast<size_t>(i)].get();
        if (!r)
            continue;
        SetJsonText(in, i, "In_Name", r->Name);
        // This model keeps its analog and PCM input names in IP and MAC.
        SetJsonText(in, i, "In_AnalogName", r->IP);
        SetJsonText(in, i, "In_PCMName", r->MAC);
        if (i < SW) {
            SetJsonInt(in, i, "In_Balanced", d.Sw_Balanced[i]);
            SetJsonInt(in, i, "In_Association", d.Sw_InLink[i]);
        }
    }
    Table("Inputs", in);

    Json::Value out(Json::arrayValue);
    n = RowBound(d.Outputs.size(), d.NumOutputs);
    for (int i = 0; i < n; ++i) {
        const IODeviceInfo* r = d.Outputs[static_cast<size_t>(i)].get();
        if (!r)
            continue;
        SetJsonText(out, i, "Out_Name", r->Name);
        if (i < SW) {
            SetJsonInt(out, i, "Out_A_Input", d.Sw_Audio[i]);
            SetJsonInt(out, i, "Out_A_InType", d.Sw_TypeSource[i]);
            SetJsonInt(out, i, "Out_D_Input", d.Sw_Input[i]);
            SetJsonInt(out, i, "Out_D_InType", d.Sw_Mode[i]);
            SetJsonInt(out, i, "Out_Mono", d.Sw_Multiview[i]);
            SetJsonInt(out, i, "Out_Volume", d.Sw_Volume[i]);
            SetJsonInt(out, i, "Out_Balance", d.Sw_Balance[i]);
            SetJsonInt(out, i, "Out_Bass", d.Sw_Bass[i]);
            SetJsonInt(out, i, "Out_Middle", d.Sw_Middle[i]);
            SetJsonInt(out, i, "Out_Treble", d.Sw_Treble[i]);
            SetJsonInt(out, i, "Out_LipSync", d.Sw_LipSync[i]);
            SetJsonInt(out, i, "Out_Mute", d.Sw_Mute[i]);
            SetJsonInt(out, i, "Out_Enable", d.Sw_Enable[i]);
        }
    }
    Table("Outputs", out);

    Int("SystemID", d.SystemID);
    Int("ExpInputsNum", d.ExpInputsNum);
    Int("ExpOutputsNum", d.ExpOutputsNum);
    Int("ExpDevicesNum", d.ExpDevicesNum);
}

void ConfigWriter::WriteType3()
{
    Int("ModeDisplay1", d.Sw_Mode[0]);
    Int("ModeDisplay2", d.Sw_Mode[1]);
    Int("SelectedMode", d.SelectedMode);
    Int("TypeSource1", d.Sw_TypeSource[0]);
    Int("TypeSource2", d.Sw_TypeSource[1]);
    Int("TypeSource3", d.Sw_TypeSource[2]);
    Int("TypeSource4", d.Sw_TypeSource[3]);
    Int("Out1_Mode", d.Sw_Mode[0]);
    Int("Out1_Input", d.Sw_Input[0]);
    Int("Out1_Audio", d.Sw_Audio[0]);
    Int("Out2_Mode", d.Sw_Mode[1]);
    Int("Out2_Input", d.Sw_Input[1]);
    Int("Out2_Audio", d.Sw_Audio[1]);
}

void ConfigWriter::WriteType4()
{
    Int("SelectedMode", d.SelectedMode);
    Int("TypeSource1", d.Sw_TypeSource[0]);
    Int("TypeSource2", d.Sw_TypeSource[1]);
    Int("TypeSource3", d.Sw_TypeSource[2]);
    Int("TypeSource4", d.Sw_TypeSource[3]);
    for (int n = 1; n <= 4; ++n) {
        Int(NumberedKey("Out", n, "_Input"), d.Sw_Input[n - 1]);
        Int(NumberedKey("Out", n, "_Audio"), d.Sw_Audio[n - 1]);
    }
}

void ConfigWriter::WriteType30()
{
    Json::Value in(Json::arrayValue);
    int n = RowBound(d.Inputs.size(), 4);
    for (int i = 0; i < n; ++i) {
        const IODeviceInfo* r = d.Inputs[static_cast<size_t>(i)].get();
        if (!r)
            continue;
        SetJsonText(in, i, "In_Name", r->Name);
        SetJsonInt(in, i, "In_EDID", d.Sw_EDID[i]);
        SetJsonInt(in, i, "In_Link", d.Sw_InLink[i]);
        SetJsonInt(in, i, "In_VFormat", d.Sw_InVFormat[i]);
        SetJsonInt(in, i, "In_SerialIR", d.Sw_SerialIR[i]);
    }
    Table("Inputs", in);

    Json::Value out(Json::arrayValue);
    n = RowBound(d.Outputs.size(), 4);
    for (int i = 0; i < n; ++i) {
        const IODeviceInfo* r = d.Outputs[static_cast<size_t>(i)].get();
        if (!r)
            continue;
        SetJsonText(out, i, "Out_Name", r->Name);
        SetJsonInt(out, i, "Out_Input", d.Sw_Input[i]);
        SetJsonInt(out, i, "Out_AInput", d.Sw_Audio[i]);
        SetJsonInt(out, i, "Out_Link", d.Sw_OutLink[i]);
        SetJsonInt(out, i, "Out_Enable", 1 - d.Sw_OutMute[i]);
        SetJsonInt(out, i, "Out_NOS", d.Sw_NOS[i]);
        SetJsonInt(out, i, "Out_VFormat", d.Sw_OutVFormat[i]);
        SetJsonInt(out, i, "Out_PG", r->VW_ScaleHeight);
        // The input's on-screen display settings ride in the output element;
        // without that input row they are left out.
        const IODeviceInfo* in_row =
            static_cast<size_t>(i) < d.Inputs.size() ? d.Inputs[static_cast<size_t>(i)].get() : nullptr;
        if (in_row) {
            SetJsonInt(out, i, "In_OSD", in_row->isVW);
            SetJsonInt(out, i, "In_SizeOSD", in_row->VW_ScaleHeight);
            SetJsonInt(out, i, "In_X_OSD", in_row->VW_ScreenWidth);
            SetJsonInt(out, i, "In_Y_OSD", in_row->VW_ScreenHeight);
        }
        SetJsonInt(out, i, "Bezel_Left", r->VW_MoveLeft);
        SetJsonInt(out, i, "Bezel_Top", r->VW_MoveUp);
        SetJsonInt(out, i, "Bezel_Right", r->VW_MoveRight);
        SetJsonInt(out, i, "Bezel_Bottom", r->VW_MoveDown);
        SetJsonInt(out, i, "Flip", r->VW_Rotate);
        SetJsonInt(out, i, "Out_Balanced", d.Sw_Balanced[i]);
        SetJsonInt(out, i, "Out_PCM", d.Sw_PCM[i]);
    }
    Table("Outputs", out);

    Int("VW_Enable", d.Sw_ScreenSettings[0]);
    Int("VW_Mode", d.Sw_ScreenSettings[1]);
    Int("VW_Input", d.Sw_ScreenSettings[2]);
}

void ConfigWriter::WriteType29()
{
    Json::Value in(Json::arrayValue);
    int n = RowBound(d.Inputs.size(), 4);
    for (int i = 0; i < n; ++i) {
        const IODeviceInfo* r = d.Inputs[static_cast<size_t>(i)].get();
        if (!r)
            continue;
        SetJsonText(in, i, "In_Name", r->Name);
        SetJsonInt(in, i, "In_EDID", d.Sw_EDID[i]);
        SetJsonInt(in, i, "In_Link", d.Sw_InLink[i]);
        SetJsonInt(in, i, "In_VFormat", d.Sw_InVFormat[i]);
        SetJsonInt(in, i, "In_OSD", r->isVW);
        SetJsonInt(in, i, "In_SizeOSD", r->VW_ScaleHeight);
        SetJsonInt(in, i, "In_X_OSD", r->VW_ScreenWidth);
        SetJsonInt(in, i, "In_Y_OSD", r->VW_ScreenHeight);
        SetJsonInt(in, i, "In_SerialIR", d.Sw_SerialIR[i]);
    }
    Table("Inputs", in);

    Json::Value out(Json::arrayValue);
    n = RowBound(d.Outputs.size(), 4);
    for (int i = 0; i < n; ++i) {
        const IODeviceInfo* r = d.Outputs[static_cast<size_t>(i)].get();
        if (!r)
            continue;
        SetJsonText(out, i, "Out_Name", r->Name);
        SetJsonInt(out, i, "Out_Input", d.Sw_Input[i]);
        SetJsonInt(out, i, "Out_AInput", d.Sw_Audio[i]);
        SetJsonInt(out, i, "Out_Link", d.Sw_OutLink[i]);
        SetJsonInt(out, i, "Out_Enable", 1 - d.Sw_OutMute[i]);
        SetJsonInt(out, i, "Out_NOS", d.Sw_NOS[i]);
        SetJsonInt(out, i, "Out_VFormat", d.Sw_OutVFormat[i]);
        SetJsonInt(out, i, "Out_Multiview", d.Sw_Multiview[i]);
        SetJsonInt(out, i, "Out_PG", r->VW_ScaleHeight);
        SetJsonInt(out, i, "ScreenManualStartX", r->VW_MoveLeft);
        SetJsonInt(out, i, "ScreenManualStartY", r->VW_MoveUp);
        SetJsonInt(out, i, "ScreenManualEndX", r->VW_MoveRight);
        SetJsonInt(out, i, "ScreenManualEndY", r->VW_MoveDown);
        SetJsonInt(out, i, "ScreenManualPriority", r->VW_Rotate);
        SetJsonInt(out, i, "Out_Balanced", d.Sw_Balanced[i]);
        SetJsonInt(out, i, "Out_PCM", d.Sw_PCM[i]);
    }
    Table("Outputs", out);

    static const char* const keys[8] = {"BorderLine", "BorderColorRed", "BorderColorGreen", "BorderColorBlue",
                                        "ScreenPriority", "MVAudioInput", "MVAudioOutput", "MVAudioDelay"};
    Int("ScreenMode", d.SelectedMode);
    for (int k = 0; k < 8; ++k)
        Int(keys[k], d.Sw_ScreenSettings[k]);
}

void ConfigWriter::WriteType46()
{
    Text("DeviceName", d.DeviceName);
    Text("MainVersion", d.MainVersion);
    Int("AutoSense", d.AutoSense);

    Json::Value in(Json::arrayValue);
    int n = RowBound(d.Inputs.size(), d.NumInputs);
    for (int i = 0; i < n; ++i) {
        const IODeviceInfo* r = d.Inputs[static_cast<size_t>(i)].get();
        if (!r)
            continue;
        SetJsonText(in, i, "In_Name", r->Name);
        if (i < SW) {
            SetJsonInt(in, i, "In_Link", d.Sw_InLink[i]);
            SetJsonInt(in, i, "EDID", d.Sw_EDID[i]);
        }
    }
    Table("Inputs", in);

    Json::Value out(Json::arrayValue);
    n = RowBound(d.Outputs.size(), d.NumOutputs);
    for (int i = 0; i < n; ++i) {
        const IODeviceInfo* r = d.Outputs[static_cast<size_t>(i)].get();
        if (!r)
            continue;
        SetJsonText(out, i, "Out_Name", r->Name);
        if (i < SW) {
            SetJsonInt(out, i, "Out_Enable", d.Sw_Enable[i]);
            SetJsonInt(out, i, "Out_Link", d.Sw_OutLink[i]);
            SetJsonInt(out, i, "Out_Input", d.Sw_Input[i]);
            SetJsonInt(out, i, "Out_DBG", d.Sw_ControlType[i]);
        }
    }
    Table("Outputs", out);
}

void ConfigWriter::WriteGmFamily()
{
    Int("AAnalogEnable", d.Sw_Balanced[0]);
    Int("ADigitalEnable", d.Sw_Multiview[0]);
    Int("CamAmpControl", d.CamAmpControl);
    Int("MicControl", d.MicControl);
    Int("CamNumber", d.CamNumber);
    Int("EDID", d.Sw_EDID[0]);
    Int("ForcedHPD", d.Sw_EDID[1]);
    Int("AutoSense", d.AutoSense);
    Int("AudioSource", d.Sw_Audio[0]);

    Json::Value in(Json::arrayValue);
    int n = RowBound(d.Inputs.size(), d.NumInputs);
    for (int i = 0; i < n; ++i) {
        const IODeviceInfo* r = d.Inputs[static_cast<size_t>(i)].get();
        if (!r)
            continue;
        SetJsonText(in, i, "In_Name", r->Name);
        if (i < SW) {
            SetJsonInt(in, i, "In_Link", d.Sw_InLink[i]);
            SetJsonInt(in, i, "In_OnOff", d.Sw_OnOff[i]);
            SetJsonInt(in, i, "In_Control", d.Sw_PCM[i]);
            SetJsonInt(in, i, "In_HDBTControl", d.Sw_SerialIR[i]);
        }
        if (i == 0)
            SetJsonInt(in, i, "In_HDBTLongRange", d.Sw_HDBTLongRange[0]);
    }
    Table("Inputs", in);

    int hdbtOutput = (d.DeviceType == 26 || d.DeviceType == 27) ? 0 : 1;
    Json::Value out(Json::arrayValue);
    n = RowBound(d.Outputs.size(), d.NumOutputs);
    for (int i = 0; i < n; ++i) {
        const IODeviceInfo* r = d.Outputs[static_cast<size_t>(i)].get();
        if (!r)
            continue;
        SetJsonText(out, i, "Out_Name", r->Name);
        if (i < SW) {
            SetJsonInt(out, i, "Out_Enable", d.Sw_Enable[i]);
            SetJsonInt(out, i, "Out_Mute", d.Sw_OutMute[i]);
            SetJsonInt(out, i, "Out_Link", d.Sw_OutLink[i]);
            SetJsonInt(out, i, "Out_Input", d.Sw_Input[i]);
            SetJsonInt(out, i, "Out_CEC_On", d.Out_CEC_On[i]);
            SetJsonInt(out, i, "Out_CEC_AVMute", d.Out_CEC_AVMute[i]);
            SetJsonInt(out, i, "Out_CEC_Mute", d.Out_CEC_Mute[i]);
        }
        if (i == hdbtOutput)
            SetJsonInt(out, i, "Out_HDBTLongRange", d.Sw_HDBTLongRange[1]);
    }
    Table("Outputs", out);
}

void ConfigWriter::WriteControllerTables()
{
    Int("NumOutputs", static_cast<int>(d.Outputs.size()));
    Int("NumInputs", static_cast<int>(d.Inputs.size()));

    if (!d.Outputs.empty() && d.NumOutputs > 0) {
        Json::Value out(Json::arrayValue);
        int n = RowBound(d.Outputs.size(), d.NumOutputs);
        for (int i = 0; i < n; ++i) {
            const IODeviceInfo* r = d.Outputs[static_cast<size_t>(i)].get();
            if (!r)
                continue;
            SetJsonText(out, i, "Out_Name", r->Name);
            SetJsonText(out, i, "Out_IP", FormatIp3Digit(r->IP));
            SetJsonText(out, i, "Out_MAC", FormatMac(r->MAC));
            SetJsonInt(out, i, "Out_SysID", r->SysID);
            SetJsonInt(out, i, "Out_Input", r->Input);
            SetJsonInt(out, i, "Out_Link", r->Link);
        }
        Table("Outputs", out);
    }
    if (!d.Inputs.empty() && d.NumInputs > 0) {
        Json::Value in(Json::arrayValue);
        int n = RowBound(d.Inputs.size(), d.NumInputs);
        for (int i = 0; i < n; ++i) {
            const IODeviceInfo* r = d.Inputs[static_cast<size_t>(i)].get();
            if (!r)
                continue;
            SetJsonText(in, i, "In_Name", r->Name);
            SetJsonText(in, i, "In_IP", FormatIp3Digit(r->IP));
            SetJsonText(in, i, "In_MAC", FormatMac(r->MAC));
            SetJsonInt(in, i, "In_SysID", r->SysID);
            SetJsonInt(in, i, "In_ID", r->Input);
            SetJsonInt(in, i, "In_Link", r->Link);
        }
        Table("Inputs", in);
    }
}

void ConfigWriter::WriteControlBox()
{
    Ip("LT_Dev_IPAddress", d.LT_Dev_IPAddress);
    Ip("LT_PJLink_IPAddress", d.LT_PJLink_IPAddress);
    Int("LT_Dev_Type", d.LT_Dev_Type);
    Int("LT_Dev_Delay", d.LT_Dev_Delay);
    Int("LT_AutoSwitch", d.LT_AutoSwitch);
    Int("LT_AutoOnOff", d.LT_AutoOnOff);
    Int("LT_AutoUpDow", d.LT_AutoUpDow);
    Int("LT_IRtoRS", d.LT_IRtoRS);
    Int("LT_SensorTarget", d.LT_SensorTarget);
    Int("LT_SensorValue", d.LT_SensorValue);
    Int("LT_Display1_Type", d.LT_Display_Type[0]);
    Int("LT_Display2_Type", d.LT_Display_Type[1]);
    Int("LT_Display1_Delay", d.LT_Display_Delay[0]);
    Int("LT_Display2_Delay", d.LT_Display_Delay[1]);
    Int("LT_Display1_Power", d.LT_Display_Power[0]);
    Int("LT_Display2_Power", d.LT_Display_Power[1]);
    Int("LT_Output1_Input", d.Sw_Input[0]);
    Int("LT_Output2_Input", d.Sw_Input[1]);
    Int("LT_HB_Type", d.LT_HB_Type);
    Int("LT_HB_Execute", d.LT_HB_Execute);
    Int("LT_HB_Port", d.LT_HB_Port);
    Int("LT_Cam_Control", d.LT_Cam_Control);
    Int("LT_Amp_Control", d.LT_Amp_Control);
    Int("LT_Control_Type", d.LT_Control_Type);
    Int("JB8_OnOff", d.JB8_OnOff);
    for (int k = 1; k <= 7; ++k)
        Int(NumberedKey("JB8Button_Input", k, ""), d.JB8Button_Input[k]);
    Int("JB8Button_InputOff", d.JB8Button_Input[0]);
    Int("CamAmpControl", d.CamAmpControl);
    Int("MicControl", d.MicControl);
    Int("CamNumber", d.CamNumber);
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
