// The names under which the reply parsers know a device's values, bound to
// the members of the device record that hold them.
//
// The replies name a value by the key the configuration file stores it under
// ("Out_Input", "CX_Dev_Delay"); a "Reported" name is the second copy the
// record keeps beside it (the New... member). One record member often serves
// different families under different names, so several names below share a
// member. Keeping the binding in one place lets the parsers read like the
// device's own report while the record keeps its layout.
#pragma once

#include "device/csdevicerecord.h"

struct ReplyFields {
    explicit ReplyFields(CSDeviceRecord& d);

    CSDeviceRecord& dev;

    // Identity and network, with their second copies.
    CString& ReportedDeviceName;  // NewDeviceName
    CString& ReportedMAC;         // NewMainMAC
    CString& ReportedIPAddress;   // NewMainIPAddress
    CString& ReportedIPMask;      // NewMainIPMask
    CString& ReportedIPGateway;   // NewMainIPGateway
    CString& ReportedIPPort;      // NewMainIPPort
    int& MainDHCP;                // NdValue
    int& ReportedDHCP;            // NewNdValue
    CString& ReportedVideoMAC;    // NewVideoMAC
    int& VideoIPMode;             // VideoValid (1 static)
    int& ReportedVideoIPMode;     // NewVideoValid
    CString& ReportedVideoIPAddress;
    CString& ReportedVideoIPMask;
    CString& ReportedVideoIPGateway;
    int& ReportedSystemID;        // NewSystemID
    int& ReportedControlMode;     // NewControl_Mode
    int& ReportedExpInputsNum;
    int& ReportedExpOutputsNum;
    int& ReportedExpDevicesNum;
    int& FirmwareVersionNumber;   // MainVersionNumber
    int& AVSwitchingMode;         // MatrixControlValues[0]
    int& OwnRowIndex;             // DumpWork
    IODeviceInfo& OwnIOInfo;      // OwnIo
    int& In_CtrlSrc;              // OwnIo.CtrlDisp (Out_CtrlDisp of a decoder)
    int& Out_AutoVSwitch;         // OwnIo.AutoVSwitch

    // Control box.
    CString& CX_Dev_IPAddress;     // LT_Dev_IPAddress
    CString& CX_PJLink_IPAddress;  // LT_PJLink_IPAddress
    CString& CX_Master_IPAddress;  // LT_Text
    CString& CX_Dev_TypeName;      // LT_Dev_TypeName
    int& CX_Dev_Type;
    int& CX_Dev_Delay;
    int& CX_AutoSwitch;
    int& CX_AutoOnOff;
    int& CX_AutoUpDow;
    int& CX_SensorTarget;
    int& CX_SensorValue;
    int& CX_HB_Execute;
    int& CX_HB_Type;
    int& CX_HB_Port;
    int& CX_Cam_Control;
    int& CX_Amp_Control;
    int& CX_Control_Type;
    int& CX_IRtoRS;
    int (&CX_Display_Delay)[2];    // CX_Display1_Delay, CX_Display2_Delay
    int (&CX_Display_Type)[2];
    int (&CX_Display_Power)[2];
    int (&CX_InputLink)[8];        // LT_PortValues
    int (&CX_OutputSource)[2];     // LT_Output_Input
    int (&JB8Button_Input)[8];     // [1..5] JB8Button_Input1..5, [0] JB8Button_InputOff

    // Camera application (Cam_Values in their stored order) and its texts.
    int& CamWindowMode;
    int& CamPtzControl;
    int& CamPresets;
    int& CamSettingsButtonHidden;
    int& CamPanTiltSpeed;
    int& CamLowerThirdsType;
    int& CamLowerThirds;
    int& CamLowerThirdsPosition;
    int& CamLtHeightType;
    int& CamLtHeightProportion;
    int& CamLtWidthType;
    int& CamLtWidthProportion;
    CString& CamLtTextLine1;       // Cam_Text1
    CString& CamLtTextLine2;       // Cam_Text2
    CString (&CamLtImageName)[8];  // Cam_Texts
    CString& CamSelect;            // CamWorkTexts[0]
    CString& CamVideoQuality;      // CamWorkTexts[1]

    // Video settings of the two-input wall plate with a VGA input: the 13
    // values in the order OutputResolution, AspectRatio, PictureMode,
    // ColorTone, ColorToneRed, -Green, -Blue, Brightness, Contrast,
    // ImageHorizontal, ImageVertical, AdjustWidth, AdjustPhase.
    int (&VideoSettings)[13];      // UsbValues

    // Eight-entry port tables (entry 0 = port 1).
    int (&Out_Input)[8];           // Sw_Input: Out1_Input.., Out_D_Input (ZV-ORB8x8)
    int (&Out_A_Input)[8];         // Sw_Audio: Out1_Audio.., Out_AInput
    int (&Out_D_InType)[8];        // Sw_Mode: ModeDisplay1/2
    int (&Out_A_InType)[8];        // Sw_TypeSource: TypeSource1..4
    int (&Out_DownsideUp)[8];      // Sw_Spare
    int (&In_Link)[8];             // Sw_InLink: In_Association (ZV-ORB8x8)
    int (&Out_Link)[8];            // Sw_OutLink
    int (&AAnalogEnable)[8];       // Sw_Balanced: Out_Balanced
    int (&ADigitalEnable)[8];      // Sw_Multiview: Out_Mono, Out_Multiview
    int (&In_OnOff)[8];            // Sw_OnOff
    int (&In_VFormat)[8];          // Sw_InVFormat
    int (&Out_VFormat)[8];         // Sw_OutVFormat: Out_ARC (DSP matrices)
    int (&Out_LRM)[8];             // Sw_ScreenSettings: also the screen values below
    int (&OutputVideoMute)[8];     // Sw_OutMute
    int (&Out_NOS)[8];             // Sw_NOS
    int (&In_EDID)[8];             // Sw_EDID: [0] EDID, [1] ForcedHPD
    int (&Out_DBG)[8];             // Sw_ControlType
    int (&Out_CAT5ControlType)[8]; // Sw_Control1
    int (&In_Control)[8];          // Sw_PCM: Out_PCM
    int (&In_HDBTControl)[8];      // Sw_SerialIR: In_SerialIR
    int (&Out_ControlSource)[8];   // Sw_Control2
    int (&In_HDBTLongRange)[8];    // Sw_HDBTLongRange: [1] Out_HDBTLongRange; Out_CAT5ControlSource
    int (&In_ControlSource)[8];    // Sw_Control3
    int (&ExtIO_ControlSource)[8]; // Sw_Control4
    int (&Relay_OnOff)[8];         // Sw_Relay: [0] Relay1_OnOff, [1] Relay2_OnOff
    int (&Out_Volume)[8];          // Sw_Volume
    int (&Out_Balance)[8];         // Sw_Balance
    int (&Out_Bass)[8];
    int (&Out_Middle)[8];
    int (&Out_Treble)[8];
    int (&Out_LipSync)[8];
    int (&Out_Mute)[8];            // Sw_Mute (audio mute)
    int (&Out_Enable)[8];          // Sw_Enable

    // Whole-screen values of the multiviewer and the video-wall processor,
    // kept in the Out_LRM storage.
    int& VW_Enable;        // [0], also BorderLine
    int& VW_Mode;          // [1], also BorderColorRed
    int& VW_Input;         // [2], also BorderColorGreen
    int& BorderColorBlue;  // [3]
    int& ScreenPriority;   // [4]
    int& MVAudioInput;     // [5]
    int& MVAudioOutput;    // [6]
    int& MVAudioDelay;     // [7]
};

// Entry fields of an input/output row under the names the replies use.
// name Name, host IP, mac MAC, index Index, id Input, sysid SysID, link Link;
// In_Link/Out_Link LinkStatus; In_OSD isVW; In_SizeOSD/Out_PG VW_ScaleHeight;
// In_X_OSD VW_ScreenWidth; In_Y_OSD VW_ScreenHeight; Bezel_Left /
// ScreenManualStartX VW_MoveLeft; Bezel_Right / ScreenManualEndX VW_MoveRight;
// Bezel_Top / ScreenManualStartY VW_MoveUp; Bezel_Bottom / ScreenManualEndY
// VW_MoveDown; Flip / ScreenManualPriority VW_Rotate; Out_UInput USBInput;
// Out_AInput AudInput; Out_Enable Enable; Out_Debug Debug; Out_isVW isVW;
// Out_VW_ID VW_ID; Out_MosaicType MosaicType; Out_VW_x VW_x.
//
// A video wall's BezelWidth, BezelHeight, ScreenWidth, ScreenHeight,
// ScaleWidth, ScaleHeight are its EnableFlags[0..5], its MoveLeft, MoveRight,
// MoveUp, MoveDown its Values[0..3]; a window's WinIndex, WinSource, WinHor,
// WinVer, WinPos, WinInput, WinFlags are Number, Source, Width, Height,
// Layer, Enable, Alpha.

// Row i of a table, or null when the table has no row there.
inline IODeviceInfo* RowAt(std::vector<std::unique_ptr<IODeviceInfo>>& rows, int i)
{
    if (i < 0 || static_cast<size_t>(i) >= rows.size())
        return nullptr;
    return rows[static_cast<size_t>(i)].get();
}
