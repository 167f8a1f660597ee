/*
 * Binds the GUI code's names to the members of one device record and looks up table rows by
 * 1-based number. Building a GuiFields copies no values: its references and table views lead
 * straight into the record, so a write through one name shows at once under every other name of
 * that member. The device must therefore outlive the GuiFields made from it. GuiRow stands apart
 * from that object and works on whichever row table the caller passes.
 */
#include "device/guifields.h"

namespace {

// The "G" matrix switchers (codes 13, 12) keep the analog and digital audio
// of output n where their status report, their panel and their
// configuration file put them (Sw_Balance, Sw_Mode); the GUI's analog and
// PCM paths of those codes are these tables.
bool IsGMatrix(const CSDevice& d) { return d.DeviceType == 13 || d.DeviceType == 12; }
// Returns a reference to the whole array, so callers bind to the record's storage and not to a
// copy. With type code 13, Out_Balanced entry 3 is Sw_Balance[2], the same word as Out_Balance
// entry 3; with other codes it is Sw_Balanced[2].
int (&AnalogAudio(CSDevice& d))[DEVICE_SWITCH_PORTS] { return IsGMatrix(d) ? d.Sw_Balance : d.Sw_Balanced; }
// For codes 13 and 12 this shares storage with OutputModes, Out_D_InType, ModeDisplay1 and
// ModeDisplay2, so writing Out_PCM entry 1 also changes ModeDisplay1.
int (&DigitalAudio(CSDevice& d))[DEVICE_SWITCH_PORTS] { return IsGMatrix(d) ? d.Sw_Mode : d.Sw_PCM; }

}  // namespace

// The audio tables are chosen from DeviceType once, here. A GuiFields that outlives a change of
// the type code keeps the old choice, so build a new one after such a change. Tables given a
// second argument gain an entry 0: Out_Volume entry 0 is the same word as NoMultiviewer.
GuiFields::GuiFields(CSDevice& d)
    : dev(d),
      DeviceId(d.MainVersionNumber),
      MainVersionNumber(d.MainVersionNumber),
      Linked(d.IoLinkFlag),
      SelectedOutput(d.GuiSelectedOutput),
      CurrentSource(d.GuiSelectedInput),
      SelectedInput(d.GuiSelectedInput),
      SettingsTarget(d.GuiAudioSelection),
      SelectedAudioPort(d.GuiAudioSelection),
      SelectedVideoWall(d.GuiVideoWallIndex),
      VideoWallSource(d.GuiVideoWallDisplay),
      SelectedVideoWallInput(d.GuiVideoWallDisplay),
      VideoWallRotation(d.VideoWallRotation),
      SwitcherMode(d.GuiWork),
      SwitchMode(d.GuiWork),
      SelectedTab(d.GuiWork2),
      PageTab(d.GuiWork2),
      SelectedPreset(d.CurrentPreset),
      SelectedMode(d.SelectedMode),
      SourceSwap(d.SourceSwap),
      DetailedView(d.DetailedView),
      MonitoringEnabled(d.MonitoringEnabled),
      NoMultiviewer(d.GuiStateValues[5]),
      SpeakerOn(d.SpeakerState),
      SpeakerStatus(d.SpeakerState),
      MicrophoneOn(d.MicrophoneState),
      MicrophoneStatus(d.MicrophoneState),
      DisplayStatus(d.ThirdStateValue),
      ControlDataChanged(d.ControlFileFlag),
      GuiControlUsed(d.GuiControlUsed),
      CamSelected(d.GuiCameraNumber),
      SelectedCamera(d.GuiCameraNumber),
      PresetsPopupOpen(d.GuiStateValues[0]),
      CameraPresetMode(d.GuiStateValues[0]),
      CamSelectPopupOpen(d.GuiStateValues[1]),
      CamDefaultPopupOpen(d.GuiStateValues[2]),
      DefaultPopupOpen(d.GuiStateValues[2]),
      MasterMute(d.GuiStateValues[3]),
      AudioMode(d.GuiStateValues[4]),
      AudioOutputMode(d.GuiStateValues[4]),
      CamPrivacy(d.CamPrivacy),
      PrivacyOn(d.CamPrivacy),
      RsbModeSet(d.RsbModeSet),
      CourtroomRoute(d.GuiFlags[0]),
      CameraLaptop1(d.GuiFlags[1]),
      CameraLaptop2(d.GuiFlags[2]),
      CameraLaptop3(d.GuiFlags[3]),
      SettingsOpen(d.GuiFlags[4]),
      SwitchLayer(d.GuiFlags[5]),
      CameraLaptop4(d.GuiFlags[7]),
      AllMute(d.AllMuteState),
      TouchPadColumns(d.WallDrawValues[0]),
      TouchPadRows(d.WallDrawValues[1]),
      TouchPadCellWidth(d.WallDrawValues[2]),
      TouchPadCellHeight(d.WallDrawValues[3]),
      TouchPadWidth(d.WallDrawValues[4]),
      TouchPadHeight(d.WallDrawValues[5]),
      DragStartColumn(d.WallDrawValues[6]),
      DragStartRow(d.WallDrawValues[7]),
      DragEndColumn(d.WallDrawValues[8]),
      DragEndRow(d.WallDrawValues[9]),
      CX_Dev_Type(d.LT_Dev_Type),
      CX_Cam_Control(d.LT_Cam_Control),
      CX_Amp_Control(d.LT_Amp_Control),
      CX_Control_Type(d.LT_Control_Type),
      CamAmpControl(d.CamAmpControl),
      CamNumber(d.CamNumber),
      MicControl(d.MicControl),
      AutoSense(d.AutoSense),
      VW_Enable(d.Sw_ScreenSettings[0]),
      VW_Mode(d.Sw_ScreenSettings[1]),
      MVAudioInput(d.Sw_ScreenSettings[5]),
      MVAudioOutput(d.Sw_ScreenSettings[6]),
      ModeDisplay1(d.Sw_Mode[0]),
      ModeDisplay2(d.Sw_Mode[1]),
      OutputInputs(d.Sw_Input, &d.AllDisplaysInput),
      OutputAudio(d.Sw_Audio),
      OutputModes(d.Sw_Mode, &d.SelectedMode),
      TypeSource(d.Sw_TypeSource),
      SourceFlip(d.Sw_Spare),
      In_Association(d.Sw_InLink),
      Out_Balanced(AnalogAudio(d)),
      Out_PCM(DigitalAudio(d)),
      Out_Multiview(d.Sw_Multiview),
      Out_Mono(d.Sw_Multiview),
      OutputAudioMute(d.Sw_OutMute),
      OutputVideoMute(d.Sw_OutMute),
      Out_Volume(d.Sw_Volume, &d.GuiStateValues[5]),
      Out_Balance(d.Sw_Balance),
      Out_Bass(d.Sw_Bass),
      Out_Middle(d.Sw_Middle),
      Out_Treble(d.Sw_Treble),
      Out_LipSync(d.Sw_LipSync),
      Out_Mute(d.Sw_Mute),
      Out_Enable(d.Sw_Enable),
      Out_Link(d.Sw_OutLink),
      DisplayPower(d.Out_CEC_On),
      DisplayVolumeMute(d.Out_CEC_Mute),
      DisplayAvMute(d.Out_CEC_AVMute),
      Btn_Name(d.Btn_Name),
      Btn_LED(d.Btn_LED),
      Out_Input(d.Sw_Input),
      Out_A_Input(d.Sw_Audio),
      Out_A_InType(d.Sw_TypeSource),
      Out_D_InType(d.Sw_Mode),
      OutFlip(d.Sw_Spare),
      In_Balanced(AnalogAudio(d)),
      Out_MuteAV(d.Sw_OutMute),
      Out_DspMute(d.Sw_Mute),
      ResetRequested(d.GuiTable)
{
}

IODeviceInfo* GuiRow(std::vector<std::unique_ptr<IODeviceInfo>>& table, int n)
{
    // Testing n < 1 first keeps a negative number from turning into a huge size_t. With eight
    // rows, 1 to 8 are accepted, while 0 and 9 give null.
    if (n < 1 || static_cast<size_t>(n) > table.size())
        return nullptr;
    // The table keeps ownership, so the pointer is good only until that row is replaced or
    // removed. An empty slot gives null here too, so callers need just one check.
    return table[static_cast<size_t>(n) - 1].get();
}

// Same lookup for a read-only table; the returned row is const as well, which the unique_ptr alone
// would not enforce. Keep its bounds in step with the overload above.
const IODeviceInfo* GuiRow(const std::vector<std::unique_ptr<IODeviceInfo>>& table, int n)
{
    if (n < 1 || static_cast<size_t>(n) > table.size())
        return nullptr;
    return table[static_cast<size_t>(n) - 1].get();
}
