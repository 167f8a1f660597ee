// The names under which the generated GUI code knows a device's values,
// bound to the members of the device record that hold them.
//
// The state refresh and page handlers (gui/generated/) and the press
// dispatcher name many values differently: the refresh counts the port
// tables from 1 (OutputInputs[n] is output n), the dispatcher from 0
// (Out_Input[n - 1]); one word is SettingsTarget to one and
// SelectedAudioPort to the other. Both names are bound here to the one
// record member (named as the record and its configuration keys name it),
// so the GUI code reads like its own vocabulary while every stored word
// stays one member. Comments give the member a name is bound to.
#pragma once

#include "device/csdevice.h"

// A 1-based view over an eight-entry port table of the record: entry n is
// port n (record entry n - 1). Entry 0, where a table has one, is another
// word of the record (OutputModes[0] is SelectedMode). A number outside the
// table reads as the fallback and takes no write.
class GuiPortTable {
public:
    GuiPortTable(int (&words)[DEVICE_SWITCH_PORTS], int* entry0 = nullptr) : m_words(words), m_entry0(entry0) {}

    static constexpr int COUNT = DEVICE_SWITCH_PORTS;
    bool Has(int n) const { return (n >= 1 && n <= COUNT) || (n == 0 && m_entry0); }
    int* At(int n) const
    {
        if (n == 0)
            return m_entry0;
        return (n >= 1 && n <= COUNT) ? &m_words[n - 1] : nullptr;
    }
    int Get(int n, int fallback = 0) const
    {
        const int* w = At(n);
        return w ? *w : fallback;
    }
    bool Set(int n, int value) const
    {
        int* w = At(n);
        if (!w)
            return false;
        *w = value;
        return true;
    }

private:
    int (&m_words)[DEVICE_SWITCH_PORTS];
    int* m_entry0;
};

// The same for the text tables (Btn_Name) and the int tables of other sizes.
template <class T, int N>
class GuiTable1 {
public:
    explicit GuiTable1(T (&words)[N]) : m_words(words) {}
    static constexpr int COUNT = N;
    bool Has(int n) const { return n >= 1 && n <= N; }
    T* At(int n) const { return Has(n) ? &m_words[n - 1] : nullptr; }
    T Get(int n, T fallback = T()) const { return Has(n) ? m_words[n - 1] : fallback; }
    bool Set(int n, const T& value) const
    {
        if (!Has(n))
            return false;
        m_words[n - 1] = value;
        return true;
    }

private:
    T (&m_words)[N];
};

// Fields of one row (IODeviceInfo) under the GUI names; the output keys
// name them, an input row holds the same words under its In_ keys.
//   Out_Name / In_Name              Name
//   Out_IP / In_IP                  IP (type 11 inputs: the analog name)
//   Out_MAC / In_MAC                MAC (type 11 inputs: the PCM name)
//   scan link                       Index (-1 unlinked)
//   Out_Input                       Input (an input row: its own ID)
//   Out_SysID / In_SysID            SysID
//   flags                           Link (bit 0 found, bit 4 not answering)
//   Out_Volume .. Out_Mute          Volume, Balance, Bass, Middle, Treble, LipSync, Mute
//   Out_Enable                      Enable
//   Out_AudInput, Out_USBInput      AudInput, USBInput (dispatcher: Out_AInput, Out_UInput)
//   Dev_Trigger                     Trigger
//   Local_In, Out_AutoVSwitch       Local_In, AutoVSwitch
//   Out_CtrlDisp / In_CtrlSrc       CtrlDisp
constexpr int GUI_ROW_FOUND = 0x01;
constexpr int GUI_ROW_SILENT = 0x10;

struct GuiFields {
    explicit GuiFields(CSDevice& d);

    CSDevice& dev;

    // Identity. "device id" of the refresh is the dispatcher's MainVersionNumber.
    int& DeviceId;           // MainVersionNumber
    int& MainVersionNumber;  // MainVersionNumber
    // The I/O-link mode of the "Link" command (list colours).
    int& Linked;             // IoLinkFlag

    // Selections and GUI page state.
    int& SelectedOutput;     // GuiSelectedOutput: 1-based, 0 all, -1 none
    int& CurrentSource;      // GuiSelectedInput
    int& SelectedInput;      // GuiSelectedInput
    int& SettingsTarget;     // GuiAudioSelection: output n, 1024 + n input n, 0 first output, < 0 none
    int& SelectedAudioPort;  // GuiAudioSelection
    int& SelectedVideoWall;  // GuiVideoWallIndex (0-based)
    int& VideoWallSource;    // GuiVideoWallDisplay: 0 none
    int& SelectedVideoWallInput;  // GuiVideoWallDisplay
    int& VideoWallRotation;  // VideoWallRotation
    int& SwitcherMode;       // GuiWork
    int& SwitchMode;         // GuiWork
    int& SelectedTab;        // GuiWork2
    int& PageTab;            // GuiWork2
    int& SelectedPreset;     // CurrentPreset
    int& SelectedMode;       // SelectedMode (type 29: "ScreenMode")
    int& SourceSwap;
    int& DetailedView;
    int& MonitoringEnabled;
    int& NoMultiviewer;      // GuiStateValues[5]; the word before Out_Volume[1]
    int& SpeakerOn;          // SpeakerState
    int& SpeakerStatus;      // SpeakerState
    int& MicrophoneOn;       // MicrophoneState
    int& MicrophoneStatus;   // MicrophoneState
    int& DisplayStatus;      // ThirdStateValue
    int& ControlDataChanged;  // ControlFileFlag
    int& GuiControlUsed;

    // Camera and presentation GUIs.
    int& CamSelected;        // GuiCameraNumber (1..7)
    int& SelectedCamera;     // GuiCameraNumber
    int& PresetsPopupOpen;   // GuiStateValues[0]
    int& CameraPresetMode;   // GuiStateValues[0]
    int& CamSelectPopupOpen;  // GuiStateValues[1]
    int& CamDefaultPopupOpen;  // GuiStateValues[2]
    int& DefaultPopupOpen;   // GuiStateValues[2]
    int& MasterMute;         // GuiStateValues[3]
    int& AudioMode;          // GuiStateValues[4]: 1 balanced, 2 left/right
    int& AudioOutputMode;    // GuiStateValues[4]
    BYTE& CamPrivacy;
    BYTE& PrivacyOn;         // CamPrivacy
    int& RsbModeSet;

    // Courtroom words (GuiFlags).
    int& CourtroomRoute;     // GuiFlags[0]
    int& CameraLaptop1;      // GuiFlags[1]
    int& CameraLaptop2;      // GuiFlags[2]
    int& CameraLaptop3;      // GuiFlags[3]
    int& SettingsOpen;       // GuiFlags[4]
    int& SwitchLayer;        // GuiFlags[5]
    int& CameraLaptop4;      // GuiFlags[7]
    int& AllMute;            // AllMuteState (what "Control.data" carries)

    // Video-wall touch pad (WallDrawValues).
    int& TouchPadColumns;    // [0]
    int& TouchPadRows;       // [1]
    int& TouchPadCellWidth;  // [2]
    int& TouchPadCellHeight;  // [3]
    int& TouchPadWidth;      // [4]
    int& TouchPadHeight;     // [5]
    int& DragStartColumn;    // [6]
    int& DragStartRow;       // [7]
    int& DragEndColumn;      // [8]
    int& DragEndRow;         // [9]

    // Control box settings ("CX_" keys of the box, LT_ members).
    int& CX_Dev_Type;        // LT_Dev_Type
    int& CX_Cam_Control;     // LT_Cam_Control
    int& CX_Amp_Control;     // LT_Amp_Control
    int& CX_Control_Type;    // LT_Control_Type
    int& CamAmpControl;
    int& CamNumber;
    int& MicControl;
    int& AutoSense;

    // Multiviewer and video-wall settings (Sw_ScreenSettings).
    int& VW_Enable;          // [0] (type 29: "BorderLine")
    int& VW_Mode;            // [1] (type 29: "BorderColorRed")
    int& MVAudioInput;       // [5]
    int& MVAudioOutput;      // [6]
    int& ModeDisplay1;       // Sw_Mode[0]
    int& ModeDisplay2;       // Sw_Mode[1]

    // Per-port tables counted from 1 (the refresh's names).
    GuiPortTable OutputInputs;     // Sw_Input; [0] AllDisplaysInput
    GuiPortTable OutputAudio;      // Sw_Audio
    GuiPortTable OutputModes;      // Sw_Mode; [0] SelectedMode
    GuiPortTable TypeSource;       // Sw_TypeSource
    GuiPortTable SourceFlip;       // Sw_Spare
    GuiPortTable In_Association;   // Sw_InLink
    GuiPortTable Out_Balanced;     // Sw_Balanced; codes 13, 12: Sw_Balance
    GuiPortTable Out_PCM;          // Sw_PCM; codes 13, 12: Sw_Mode
    GuiPortTable Out_Multiview;    // Sw_Multiview
    GuiPortTable Out_Mono;         // Sw_Multiview
    GuiPortTable OutputAudioMute;  // Sw_OutMute (types 29, 30)
    GuiPortTable OutputVideoMute;  // Sw_OutMute (types 9, 10)
    GuiPortTable Out_Volume;       // Sw_Volume; [0] NoMultiviewer
    GuiPortTable Out_Balance;      // Sw_Balance
    GuiPortTable Out_Bass;         // Sw_Bass
    GuiPortTable Out_Middle;       // Sw_Middle
    GuiPortTable Out_Treble;       // Sw_Treble
    GuiPortTable Out_LipSync;      // Sw_LipSync
    GuiPortTable Out_Mute;         // Sw_Mute: audio mute of types 9, 10, 11
    GuiPortTable Out_Enable;       // Sw_Enable
    GuiPortTable Out_Link;         // Sw_OutLink
    GuiPortTable DisplayPower;     // Out_CEC_On
    GuiPortTable DisplayVolumeMute;  // Out_CEC_Mute
    GuiPortTable DisplayAvMute;    // Out_CEC_AVMute
    GuiTable1<CString, 16> Btn_Name;
    GuiTable1<int, 16> Btn_LED;

    // The dispatcher's names of the same tables, counted from 0 (entry i is
    // port i + 1). Where both use one name (Out_PCM, Out_Mono, Out_Enable,
    // Out_Volume ..) the 1-based table above serves both. The dispatcher's
    // Out_Mute (audio mute of types 29 and 30, video mute of 9 and 10) is
    // OutputAudioMute / OutputVideoMute here, bound as Out_MuteAV; its
    // Out_DspMute is the refresh's Out_Mute.
    int (&Out_Input)[DEVICE_SWITCH_PORTS];      // Sw_Input
    int (&Out_A_Input)[DEVICE_SWITCH_PORTS];    // Sw_Audio
    int (&Out_A_InType)[DEVICE_SWITCH_PORTS];   // Sw_TypeSource
    int (&Out_D_InType)[DEVICE_SWITCH_PORTS];   // Sw_Mode
    int (&OutFlip)[DEVICE_SWITCH_PORTS];        // Sw_Spare
    int (&In_Balanced)[DEVICE_SWITCH_PORTS];    // Sw_Balanced; codes 13, 12: Sw_Balance
    int (&Out_MuteAV)[DEVICE_SWITCH_PORTS];     // Sw_OutMute (the dispatcher's Out_Mute)
    int (&Out_DspMute)[DEVICE_SWITCH_PORTS];    // Sw_Mute
    int (&ResetRequested)[256];                 // GuiTable: bit 0 per monitoring row
};

// The row of a switcher table at a 1-based number; null when the table has
// no such row or the slot is empty.
IODeviceInfo* GuiRow(std::vector<std::unique_ptr<IODeviceInfo>>& table, int n);
const IODeviceInfo* GuiRow(const std::vector<std::unique_ptr<IODeviceInfo>>& table, int n);
