// Key tables shared by the device configuration writer and reader: one table
// per block or row kind drives both directions, so the two cannot drift apart.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>

#include "device/csdevicerecord.h"

namespace configkeys {

// How a text travels: as it is, or in the 3-digit address or MAC form.
enum class TextKind { Plain, Ip, Mac };

// A key of a table element: a field of the row itself, or the entry of a
// switcher array at the element's index (only for the first
// DEVICE_SWITCH_PORTS elements).
struct RowKey {
    const char* key;
    int IODeviceInfo::*rowInt = nullptr;
    CString IODeviceInfo::*rowText = nullptr;
    TextKind kind = TextKind::Plain;
    int (CSDeviceRecord::*sw)[DEVICE_SWITCH_PORTS] = nullptr;
};

constexpr RowKey RowInt(const char* key, int IODeviceInfo::*field)
{
    return {key, field, nullptr, TextKind::Plain, nullptr};
}
constexpr RowKey RowText(const char* key, CString IODeviceInfo::*field, TextKind kind = TextKind::Plain)
{
    return {key, nullptr, field, kind, nullptr};
}
constexpr RowKey SwInt(const char* key, int (CSDeviceRecord::*array)[DEVICE_SWITCH_PORTS])
{
    return {key, nullptr, nullptr, TextKind::Plain, array};
}

using R = IODeviceInfo;
using D = CSDeviceRecord;

// Element of the AV-over-IP "Inputs" table; the volume keys stand in
// AvoipInputVolume and go only with SpecControl 2.
inline constexpr RowKey AvoipInputHead[] = {
    RowText("In_Name", &R::Name),
    RowText("In_IP", &R::IP, TextKind::Ip),
    RowText("In_MAC", &R::MAC, TextKind::Mac),
    RowInt("In_SysID", &R::SysID),
    RowInt("In_Link", &R::Link),
};
inline constexpr RowKey AvoipInputVolume[] = {
    RowInt("In_Volume", &R::Volume),
    RowInt("In_Mute", &R::Mute),
};
inline constexpr RowKey AvoipInputTail[] = {
    RowInt("In_CtrlSrc", &R::CtrlDisp),
};

inline constexpr RowKey AvoipOutputHead[] = {
    RowText("Out_Name", &R::Name),
    RowText("Out_IP", &R::IP, TextKind::Ip),
    RowText("Out_MAC", &R::MAC, TextKind::Mac),
    RowInt("Out_SysID", &R::SysID),
    RowInt("Out_Input", &R::Input),
    RowInt("Out_Link", &R::Link),
    RowInt("Out_AudInput", &R::AudInput),
    RowInt("Out_USBInput", &R::USBInput),
};
inline constexpr RowKey AvoipOutputVolume[] = {
    RowInt("Out_Volume", &R::Volume),
    RowInt("Out_Mute", &R::Mute),
};
inline constexpr RowKey AvoipOutputTail[] = {
    RowInt("Local_In", &R::Local_In),
    RowInt("Out_AutoVSwitch", &R::AutoVSwitch),
    RowInt("Out_CtrlDisp", &R::CtrlDisp),
    RowText("Out_DispIP", &R::DispIP, TextKind::Ip),
    RowInt("Out_VW_ID", &R::VW_ID),
    RowInt("Out_isVW", &R::isVW),
    RowInt("Out_MosaicType", &R::MosaicType),
    RowInt("Out_VW_MainHor", &R::VW_MainHor),
    RowInt("Out_VW_MainVer", &R::VW_MainVer),
    RowInt("Out_VW_MainPos", &R::VW_MainPos),
    RowInt("Out_VW_SubHor", &R::VW_SubHor),
    RowInt("Out_VW_SubVer", &R::VW_SubVer),
    RowInt("Out_VW_SubPos", &R::VW_SubPos),
    RowInt("Out_VW_BezelWidth", &R::VW_BezelWidth),
    RowInt("Out_VW_BezelHeight", &R::VW_BezelHeight),
    RowInt("Out_VW_ScreenWidth", &R::VW_ScreenWidth),
    RowInt("Out_VW_ScreenHeight", &R::VW_ScreenHeight),
    RowInt("Out_VW_MoveLeft", &R::VW_MoveLeft),
    RowInt("Out_VW_MoveRight", &R::VW_MoveRight),
    RowInt("Out_VW_MoveUp", &R::VW_MoveUp),
    RowInt("Out_VW_MoveDown", &R::VW_MoveDown),
    RowInt("Out_VW_ScaleWidth", &R::VW_ScaleWidth),
    RowInt("Out_VW_ScaleHeight", &R::VW_ScaleHeight),
    RowInt("Out_VW_Rotate", &R::VW_Rotate),
    RowInt("Out_VW_Resolution", &R::VW_Resolution),
};

// The encoder's own row on the unit object. "In_SysID" and "In_Mono" are
// handled by hand: the reader copies the first, only the AV-over-IP writer
// writes the second.
inline constexpr RowKey EncoderOwnRow[] = {
    RowText("In_Name", &R::Name),
    RowText("In_IP", &R::IP, TextKind::Ip),
    RowText("In_MAC", &R::MAC, TextKind::Mac),
    RowInt("In_Link", &R::LinkStatus),
    RowInt("In_VType", &R::VType),
    RowInt("In_AType", &R::AType),
    RowInt("In_AFormat", &R::AFormat),
    RowInt("In_HPD", &R::HPD),
    RowInt("In_HDCP", &R::HDCP),
    RowInt("In_Volume", &R::Volume),
    RowInt("In_Balance", &R::Balance),
    RowInt("In_Bass", &R::Bass),
    RowInt("In_Middle", &R::Middle),
    RowInt("In_Treble", &R::Treble),
    RowInt("In_LipSync", &R::LipSync),
    RowInt("In_Mute", &R::Mute),
    RowInt("Dev_Trigger", &R::Trigger),
    RowInt("In_CtrlSrc", &R::CtrlDisp),
};

// The decoder's own row; "Out_Mono" by hand as for the encoder.
inline constexpr RowKey DecoderOwnRow[] = {
    RowText("Out_Name", &R::Name),
    RowText("Out_IP", &R::IP, TextKind::Ip),
    RowText("Out_MAC", &R::MAC, TextKind::Mac),
    RowInt("Out_SysID", &R::SysID),
    RowInt("Out_Input", &R::Input),
    RowInt("Out_AInput", &R::AudInput),
    RowInt("Out_UInput", &R::USBInput),
    RowInt("Out_Link", &R::LinkStatus),
    RowInt("Out_Enable", &R::Enable),
    RowInt("Out_Debug", &R::Debug),
    RowInt("Out_HPD", &R::HPD),
    RowInt("Out_HDCP", &R::HDCP),
    RowInt("Out_Volume", &R::Volume),
    RowInt("Out_Balance", &R::Balance),
    RowInt("Out_Bass", &R::Bass),
    RowInt("Out_Middle", &R::Middle),
    RowInt("Out_Treble", &R::Treble),
    RowInt("Out_LipSync", &R::LipSync),
    RowInt("Out_Mute", &R::Mute),
    RowInt("Out_isVW", &R::isVW),
    RowInt("VW_ID", &R::VW_ID),
    RowInt("VW_MainHor", &R::VW_MainHor),
    RowInt("VW_MainVer", &R::VW_MainVer),
    RowInt("VW_MainPos", &R::VW_MainPos),
    RowInt("VW_SubHor", &R::VW_SubHor),
    RowInt("VW_SubVer", &R::VW_SubVer),
    RowInt("VW_SubPos", &R::VW_SubPos),
    RowInt("VW_BezelWidth", &R::VW_BezelWidth),
    RowInt("VW_BezelHeight", &R::VW_BezelHeight),
    RowInt("VW_ScreenWidth", &R::VW_ScreenWidth),
    RowInt("VW_ScreenHeight", &R::VW_ScreenHeight),
    RowInt("VW_MoveLeft", &R::VW_MoveLeft),
    RowInt("VW_MoveRight", &R::VW_MoveRight),
    RowInt("VW_MoveUp", &R::VW_MoveUp),
    RowInt("VW_MoveDown", &R::VW_MoveDown),
    RowInt("VW_ScaleWidth", &R::VW_ScaleWidth),
    RowInt("VW_ScaleHeight", &R::VW_ScaleHeight),
    RowInt("VW_Rotate", &R::VW_Rotate),
    RowInt("VW_Resolution", &R::VW_Resolution),
    RowInt("VW_MosaicType", &R::MosaicType),
    RowInt("Local_In", &R::Local_In),
    RowInt("Out_AutoVSwitch", &R::AutoVSwitch),
    RowInt("Out_CtrlDisp", &R::CtrlDisp),
    RowText("Out_DispIP", &R::DispIP, TextKind::Ip),
};

// Switcher tables: the name from the row, the rest from the switcher arrays.
inline constexpr RowKey FzMatrixInputs[] = {
    RowText("In_Name", &R::Name),
    SwInt("In_EDID", &D::Sw_EDID),
    SwInt("In_Link", &D::Sw_InLink),
};
inline constexpr RowKey FzMatrixOutputs[] = {
    RowText("Out_Name", &R::Name),
    SwInt("Out_Input", &D::Sw_Input),
    SwInt("Out_Enable", &D::Sw_Enable),
    SwInt("Out_ControlType", &D::Sw_ControlType),
    SwInt("Out_A_Input", &D::Sw_Audio),
    SwInt("Out_A_Balance", &D::Sw_Balance),
    SwInt("Out_Link", &D::Sw_OutLink),
};

// This model keeps its analog and PCM input names in IP and MAC, as they are.
inline constexpr RowKey AudioMatrixInputs[] = {
    RowText("In_Name", &R::Name),
    RowText("In_AnalogName", &R::IP),
    RowText("In_PCMName", &R::MAC),
    SwInt("In_Balanced", &D::Sw_Balanced),
    SwInt("In_Association", &D::Sw_InLink),
};
inline constexpr RowKey AudioMatrixOutputs[] = {
    RowText("Out_Name", &R::Name),
    SwInt("Out_A_Input", &D::Sw_Audio),
    SwInt("Out_A_InType", &D::Sw_TypeSource),
    SwInt("Out_D_Input", &D::Sw_Input),
    SwInt("Out_D_InType", &D::Sw_Mode),
    SwInt("Out_Mono", &D::Sw_Multiview),
    SwInt("Out_Volume", &D::Sw_Volume),
    SwInt("Out_Balance", &D::Sw_Balance),
    SwInt("Out_Bass", &D::Sw_Bass),
    SwInt("Out_Middle", &D::Sw_Middle),
    SwInt("Out_Treble", &D::Sw_Treble),
    SwInt("Out_LipSync", &D::Sw_LipSync),
    SwInt("Out_Mute", &D::Sw_Mute),
    SwInt("Out_Enable", &D::Sw_Enable),
};

// Multiviewers 29 and 30: tables of at most four elements. "Out_Enable" is
// the inverse of Sw_OutMute and type 30's OSD keys belong to the input row:
// both by hand.
inline constexpr RowKey Type30Inputs[] = {
    RowText("In_Name", &R::Name),
    SwInt("In_EDID", &D::Sw_EDID),
    SwInt("In_Link", &D::Sw_InLink),
    SwInt("In_VFormat", &D::Sw_InVFormat),
    SwInt("In_SerialIR", &D::Sw_SerialIR),
};
inline constexpr RowKey Type29Inputs[] = {
    RowText("In_Name", &R::Name),
    SwInt("In_EDID", &D::Sw_EDID),
    SwInt("In_Link", &D::Sw_InLink),
    SwInt("In_VFormat", &D::Sw_InVFormat),
    RowInt("In_OSD", &R::isVW),
    RowInt("In_SizeOSD", &R::VW_ScaleHeight),
    RowInt("In_X_OSD", &R::VW_ScreenWidth),
    RowInt("In_Y_OSD", &R::VW_ScreenHeight),
    SwInt("In_SerialIR", &D::Sw_SerialIR),
};
// The OSD keys of type 30's output element, taken from the input row.
inline constexpr RowKey Type30InputOsd[] = {
    RowInt("In_OSD", &R::isVW),
    RowInt("In_SizeOSD", &R::VW_ScaleHeight),
    RowInt("In_X_OSD", &R::VW_ScreenWidth),
    RowInt("In_Y_OSD", &R::VW_ScreenHeight),
};
inline constexpr RowKey Type30Outputs[] = {
    RowText("Out_Name", &R::Name),
    SwInt("Out_Input", &D::Sw_Input),
    SwInt("Out_AInput", &D::Sw_Audio),
    SwInt("Out_Link", &D::Sw_OutLink),
    SwInt("Out_NOS", &D::Sw_NOS),
    SwInt("Out_VFormat", &D::Sw_OutVFormat),
    RowInt("Out_PG", &R::VW_ScaleHeight),
    RowInt("Bezel_Left", &R::VW_MoveLeft),
    RowInt("Bezel_Top", &R::VW_MoveUp),
    RowInt("Bezel_Right", &R::VW_MoveRight),
    RowInt("Bezel_Bottom", &R::VW_MoveDown),
    RowInt("Flip", &R::VW_Rotate),
    SwInt("Out_Balanced", &D::Sw_Balanced),
    SwInt("Out_PCM", &D::Sw_PCM),
};
inline constexpr RowKey Type29Outputs[] = {
    RowText("Out_Name", &R::Name),
    SwInt("Out_Input", &D::Sw_Input),
    SwInt("Out_AInput", &D::Sw_Audio),
    SwInt("Out_Link", &D::Sw_OutLink),
    SwInt("Out_NOS", &D::Sw_NOS),
    SwInt("Out_VFormat", &D::Sw_OutVFormat),
    SwInt("Out_Multiview", &D::Sw_Multiview),
    RowInt("Out_PG", &R::VW_ScaleHeight),
    RowInt("ScreenManualStartX", &R::VW_MoveLeft),
    RowInt("ScreenManualStartY", &R::VW_MoveUp),
    RowInt("ScreenManualEndX", &R::VW_MoveRight),
    RowInt("ScreenManualEndY", &R::VW_MoveDown),
    RowInt("ScreenManualPriority", &R::VW_Rotate),
    SwInt("Out_Balanced", &D::Sw_Balanced),
    SwInt("Out_PCM", &D::Sw_PCM),
};

inline constexpr RowKey Type46Inputs[] = {
    RowText("In_Name", &R::Name),
    SwInt("In_Link", &D::Sw_InLink),
    SwInt("EDID", &D::Sw_EDID),
};
inline constexpr RowKey Type46Outputs[] = {
    RowText("Out_Name", &R::Name),
    SwInt("Out_Enable", &D::Sw_Enable),
    SwInt("Out_Link", &D::Sw_OutLink),
    SwInt("Out_Input", &D::Sw_Input),
    SwInt("Out_DBG", &D::Sw_ControlType),
};

// The HDBT long-range keys stand in one element each: by hand.
inline constexpr RowKey GmInputs[] = {
    RowText("In_Name", &R::Name),
    SwInt("In_Link", &D::Sw_InLink),
    SwInt("In_OnOff", &D::Sw_OnOff),
    SwInt("In_Control", &D::Sw_PCM),
    SwInt("In_HDBTControl", &D::Sw_SerialIR),
};
inline constexpr RowKey GmOutputs[] = {
    RowText("Out_Name", &R::Name),
    SwInt("Out_Enable", &D::Sw_Enable),
    SwInt("Out_Mute", &D::Sw_OutMute),
    SwInt("Out_Link", &D::Sw_OutLink),
    SwInt("Out_Input", &D::Sw_Input),
    SwInt("Out_CEC_On", &D::Out_CEC_On),
    SwInt("Out_CEC_AVMute", &D::Out_CEC_AVMute),
    SwInt("Out_CEC_Mute", &D::Out_CEC_Mute),
};

// Controller tables of types 32 and 34; a missing "In_ID" reads as the
// system ID (by hand in the reader).
inline constexpr RowKey ControllerOutputs[] = {
    RowText("Out_Name", &R::Name),
    RowText("Out_IP", &R::IP, TextKind::Ip),
    RowText("Out_MAC", &R::MAC, TextKind::Mac),
    RowInt("Out_SysID", &R::SysID),
    RowInt("Out_Input", &R::Input),
    RowInt("Out_Link", &R::Link),
};
inline constexpr RowKey ControllerInputs[] = {
    RowText("In_Name", &R::Name),
    RowText("In_IP", &R::IP, TextKind::Ip),
    RowText("In_MAC", &R::MAC, TextKind::Mac),
    RowInt("In_SysID", &R::SysID),
    RowInt("In_ID", &R::Input),
    RowInt("In_Link", &R::Link),
};

// A key on the device object itself: an integer field, and for the keys the
// reader also copies into the edited value, that copy.
struct DeviceKey {
    const char* key;
    int& (*field)(CSDeviceRecord&);
    int& (*fresh)(CSDeviceRecord&) = nullptr;
};

#define ZV_FIELD(f) [](CSDeviceRecord& d) -> int& { return d.f; }
#define ZV_INT(key, f) DeviceKey{key, ZV_FIELD(f)}
#define ZV_PAIR(key, f, g) DeviceKey{key, ZV_FIELD(f), ZV_FIELD(g)}

// The same mode keys twice: on reading the later one wins.
inline constexpr DeviceKey Type3Keys[] = {
    ZV_INT("ModeDisplay1", Sw_Mode[0]),
    ZV_INT("ModeDisplay2", Sw_Mode[1]),
    ZV_INT("SelectedMode", SelectedMode),
    ZV_INT("TypeSource1", Sw_TypeSource[0]),
    ZV_INT("TypeSource2", Sw_TypeSource[1]),
    ZV_INT("TypeSource3", Sw_TypeSource[2]),
    ZV_INT("TypeSource4", Sw_TypeSource[3]),
    ZV_INT("Out1_Mode", Sw_Mode[0]),
    ZV_INT("Out1_Input", Sw_Input[0]),
    ZV_INT("Out1_Audio", Sw_Audio[0]),
    ZV_INT("Out2_Mode", Sw_Mode[1]),
    ZV_INT("Out2_Input", Sw_Input[1]),
    ZV_INT("Out2_Audio", Sw_Audio[1]),
};

inline constexpr DeviceKey Type4Keys[] = {
    ZV_INT("SelectedMode", SelectedMode),
    ZV_INT("TypeSource1", Sw_TypeSource[0]),
    ZV_INT("TypeSource2", Sw_TypeSource[1]),
    ZV_INT("TypeSource3", Sw_TypeSource[2]),
    ZV_INT("TypeSource4", Sw_TypeSource[3]),
    ZV_INT("Out1_Input", Sw_Input[0]),
    ZV_INT("Out1_Audio", Sw_Audio[0]),
    ZV_INT("Out2_Input", Sw_Input[1]),
    ZV_INT("Out2_Audio", Sw_Audio[1]),
    ZV_INT("Out3_Input", Sw_Input[2]),
    ZV_INT("Out3_Audio", Sw_Audio[2]),
    ZV_INT("Out4_Input", Sw_Input[3]),
    ZV_INT("Out4_Audio", Sw_Audio[3]),
};

inline constexpr DeviceKey Type30ScreenKeys[] = {
    ZV_INT("VW_Enable", Sw_ScreenSettings[0]),
    ZV_INT("VW_Mode", Sw_ScreenSettings[1]),
    ZV_INT("VW_Input", Sw_ScreenSettings[2]),
};

inline constexpr DeviceKey Type29ScreenKeys[] = {
    ZV_INT("ScreenMode", SelectedMode),
    ZV_INT("BorderLine", Sw_ScreenSettings[0]),
    ZV_INT("BorderColorRed", Sw_ScreenSettings[1]),
    ZV_INT("BorderColorGreen", Sw_ScreenSettings[2]),
    ZV_INT("BorderColorBlue", Sw_ScreenSettings[3]),
    ZV_INT("ScreenPriority", Sw_ScreenSettings[4]),
    ZV_INT("MVAudioInput", Sw_ScreenSettings[5]),
    ZV_INT("MVAudioOutput", Sw_ScreenSettings[6]),
    ZV_INT("MVAudioDelay", Sw_ScreenSettings[7]),
};

inline constexpr DeviceKey GmKeys[] = {
    ZV_INT("AAnalogEnable", Sw_Balanced[0]),
    ZV_INT("ADigitalEnable", Sw_Multiview[0]),
    ZV_INT("CamAmpControl", CamAmpControl),
    ZV_INT("MicControl", MicControl),
    ZV_INT("CamNumber", CamNumber),
    ZV_INT("EDID", Sw_EDID[0]),
    ZV_INT("ForcedHPD", Sw_EDID[1]),
    ZV_INT("AutoSense", AutoSense),
    ZV_INT("AudioSource", Sw_Audio[0]),
};

inline constexpr DeviceKey KeypadKeys[] = {
    ZV_PAIR("Control_Mode", Control_Mode, NewControl_Mode),
    ZV_PAIR("IP_Port_Control", Main_APIPort, NewMain_APIPort),
    ZV_PAIR("IP_Port_1", APIPort[1], NewAPIPort[1]),
    ZV_PAIR("IP_Port_2", APIPort[2], NewAPIPort[2]),
    ZV_PAIR("RS232_Baudrate", RSBaudrate[2], NewRSBaudrate[2]),
    ZV_PAIR("RS232_Length", RSLength[2], NewRSLength[2]),
    ZV_PAIR("RS232_Parity", RSParity[2], NewRSParity[2]),
    ZV_PAIR("RS232_Stop", RSStop[2], NewRSStop[2]),
};

inline constexpr DeviceKey AudioMatrixKeys[] = {
    ZV_PAIR("SystemID", SystemID, NewSystemID),
    ZV_PAIR("ExpInputsNum", ExpInputsNum, NewExpInputsNum),
    ZV_PAIR("ExpOutputsNum", ExpOutputsNum, NewExpOutputsNum),
    ZV_PAIR("ExpDevicesNum", ExpDevicesNum, NewExpDevicesNum),
};

// The control box from firmware 2.0.0 on. Its addresses, "LT_Output1_Input"
// and "LT_Output2_Input" are handled by hand.
inline constexpr DeviceKey ControlBoxKeys[] = {
    ZV_INT("LT_Dev_Type", LT_Dev_Type),
    ZV_INT("LT_Dev_Delay", LT_Dev_Delay),
    ZV_INT("LT_AutoSwitch", LT_AutoSwitch),
    ZV_INT("LT_AutoOnOff", LT_AutoOnOff),
    ZV_INT("LT_AutoUpDow", LT_AutoUpDow),
    ZV_INT("LT_IRtoRS", LT_IRtoRS),
    ZV_INT("LT_SensorTarget", LT_SensorTarget),
    ZV_INT("LT_SensorValue", LT_SensorValue),
    ZV_INT("LT_Display1_Type", LT_Display_Type[0]),
    ZV_INT("LT_Display2_Type", LT_Display_Type[1]),
    ZV_INT("LT_Display1_Delay", LT_Display_Delay[0]),
    ZV_INT("LT_Display2_Delay", LT_Display_Delay[1]),
    ZV_INT("LT_Display1_Power", LT_Display_Power[0]),
    ZV_INT("LT_Display2_Power", LT_Display_Power[1]),
    ZV_INT("LT_HB_Type", LT_HB_Type),
    ZV_INT("LT_HB_Execute", LT_HB_Execute),
    ZV_INT("LT_HB_Port", LT_HB_Port),
    ZV_INT("LT_Cam_Control", LT_Cam_Control),
    ZV_INT("LT_Amp_Control", LT_Amp_Control),
    ZV_INT("LT_Control_Type", LT_Control_Type),
    ZV_INT("JB8_OnOff", JB8_OnOff),
    ZV_INT("JB8Button_Input1", JB8Button_Input[1]),
    ZV_INT("JB8Button_Input2", JB8Button_Input[2]),
    ZV_INT("JB8Button_Input3", JB8Button_Input[3]),
    ZV_INT("JB8Button_Input4", JB8Button_Input[4]),
    ZV_INT("JB8Button_Input5", JB8Button_Input[5]),
    ZV_INT("JB8Button_Input6", JB8Button_Input[6]),
    ZV_INT("JB8Button_Input7", JB8Button_Input[7]),
    ZV_INT("JB8Button_InputOff", JB8Button_Input[0]),
    ZV_INT("CamAmpControl", CamAmpControl),
    ZV_INT("MicControl", MicControl),
    ZV_INT("CamNumber", CamNumber),
};

#undef ZV_PAIR
#undef ZV_INT
#undef ZV_FIELD

// What an object holds beyond "DeviceType" and "SpecControl", by family of
// type codes: the reader and the writer both dispatch through this table.
enum class IdentityBlock {
    None,
    A,  // name, main version, MAC, address, mask, gateway, port
    B,  // A with the boot version and the release date
};
enum class FamilyBody {
    None,
    Unit,                     // AV-over-IP encoder or decoder (both writers)
    Switcher,                 // AV-over-IP switcher (both writers)
    SmallSwitcher,
    SmallSwitcherWithEnable,
    FzMatrix,
    Keypad,
    AudioMatrix,
    Type3,
    Type4,
    Type30,
    Type29,
    Type46,
    GmFamily,
    ControllerTables,
    ControlBox,               // controller tables before main firmware 2.0.0 (see BodyOf)
};

struct ConfigFamily {
    uint64_t typeCodes;  // bit n set: type code n
    IdentityBlock identity;
    FamilyBody body;
    bool written = true;  // false: read, but the writers write only the two common keys
};

constexpr uint64_t TypeCodes(std::initializer_list<int> codes)
{
    uint64_t bits = 0;
    for (int c : codes)
        bits |= uint64_t{1} << c;
    return bits;
}

inline constexpr ConfigFamily ConfigFamilies[] = {
    {TypeCodes({37, 38, 39, 40, 41, 42}), IdentityBlock::None, FamilyBody::Unit},
    {TypeCodes({43, 44}), IdentityBlock::None, FamilyBody::Switcher},
    {TypeCodes({1, 2, 9, 10, 33, 35, 36}), IdentityBlock::A, FamilyBody::None},
    {TypeCodes({45}), IdentityBlock::A, FamilyBody::None, false},
    {TypeCodes({5, 6}), IdentityBlock::A, FamilyBody::SmallSwitcher},
    {TypeCodes({7, 8}), IdentityBlock::A, FamilyBody::SmallSwitcherWithEnable},
    {TypeCodes({12, 13}), IdentityBlock::A, FamilyBody::FzMatrix},
    {TypeCodes({28, 31}), IdentityBlock::B, FamilyBody::Keypad},
    {TypeCodes({11}), IdentityBlock::B, FamilyBody::AudioMatrix},
    {TypeCodes({3}), IdentityBlock::A, FamilyBody::Type3},
    {TypeCodes({4}), IdentityBlock::A, FamilyBody::Type4},
    {TypeCodes({30}), IdentityBlock::A, FamilyBody::Type30},
    {TypeCodes({29}), IdentityBlock::A, FamilyBody::Type29},
    {TypeCodes({46}), IdentityBlock::None, FamilyBody::Type46},
    {TypeCodes({17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27}), IdentityBlock::A, FamilyBody::GmFamily},
    {TypeCodes({34}), IdentityBlock::A, FamilyBody::ControllerTables},
    {TypeCodes({32}), IdentityBlock::A, FamilyBody::ControlBox},
};

// The body a family carries: the control box in its presentation-system mode
// from main firmware 2.0.0 on, the controller tables before.
constexpr FamilyBody BodyOf(const ConfigFamily& family, int mainVersionNumber)
{
    if (family.body == FamilyBody::ControlBox && static_cast<unsigned>(mainVersionNumber) < 20000)
        return FamilyBody::ControllerTables;
    return family.body;
}

// The family row of a type code; null for the codes that carry nothing more
// (0, 14, 15, 16, 47, 48 and any code outside the model table).
constexpr const ConfigFamily* ConfigFamilyOf(int typeCode)
{
    if (typeCode < 0 || typeCode >= 64)
        return nullptr;
    for (const ConfigFamily& f : ConfigFamilies)
        if (f.typeCodes & (uint64_t{1} << typeCode))
            return &f;
    return nullptr;
}

}  // namespace configkeys
