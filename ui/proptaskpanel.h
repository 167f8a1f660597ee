// The settings panels' task panel. Its control items are children of the task
// panel, not of the panel dialog, so their notifications arrive here; each one
// is handed to the panel that owns this task panel by calling the method of
// the same name on it (the table in proptaskpanel.cpp says which panel
// classes receive which control id and notification, and with what argument).
// Enter and Esc pressed in any item are swallowed, so that they never close
// or apply anything.
//
// A panel:
//   class CTaskNX470RXProperties : public CDialog, public CPropTaskPanelOwner {
//       void OnNameChanged() override; ...   // only what the table gives it
//   };
//   m_wndTaskPanel.Create(WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_TABSTOP, rect, this, 0);
//   m_wndTaskPanel.SetOwner(TaskPanelOwner::NX470RX, this);   // right after Create
// then fills the groups (platform/qt/xtptaskpanel.h) with control ids: the
// notifications follow. A panel that overrides one of two same-named methods
// (OnControlModeSelected(), OnControlModeSelected(int)) adds
// `using CPropTaskPanelOwner::OnControlModeSelected;`.
#pragma once

#include <array>
#include <vector>

#include "platform/qt/xtptaskpanel.h"

// The panel classes that can own a task panel, in slot order.
enum class TaskPanelOwner : int {
    RQ3000 = 1,
    LT650,
    LT650J,
    NX2800RX,
    NX2800TX,
    VirtualRX,
    VirtualTX,
    NX470TX,
    NX470RX,
    NX370TX,
    NX370RX,
    ORB8x8,
    JB8,
    JB8_2,
    ZVCam,
    Vex8x8D,
    FZ8x8G,
    FZ8x8G_2,
    PY2_8G,
    Presentation,
    PresentationUSB,
    QMBSTx,
    Mosaic,
    QDR4x4,
    HV4x4ProK,
    ActionIR,
};
constexpr int TASK_PANEL_OWNER_SLOTS = 26;

// What a task panel can call on the panel that owns it. A panel overrides the
// methods that its task panel forwards to it; the others do nothing.
class CPropTaskPanelOwner {
public:
    virtual ~CPropTaskPanelOwner() = default;

    // Buttons.
    virtual void OnDhcpClicked() {}
    virtual void OnStaticVideoIpClicked() {}
    virtual void OnApplyNameAndId() {}
    virtual void OnSetFactoryDefault() {}
    virtual void OnRebootDevice() {}
    virtual void OnApplyMainIp() {}
    virtual void OnApplyVideoIp() {}
    virtual void OnApplyVideoAudio() {}
    virtual void OnApplyVideoWall() {}
    virtual void OnRebootVideo() {}
    virtual void OnApplyControlPort(int /*port 1..3*/) {}
    virtual void OnChangeIoName() {}
    virtual void OnClearSwitchConfiguration() {}
    // A notification of a control id that the forwarding table does not list:
    // a settings row of the panel takes it (true) or not.
    virtual bool OnRowNotify(int /*id*/, UINT /*code*/, int /*index*/) { return false; }

    // Edits: change and focus loss.
    virtual void OnNameChanged() {}
    virtual void OnNameKillFocus() {}
    virtual void OnMacChanged() {}
    virtual void OnMacKillFocus() {}
    virtual void OnVideoMacChanged() {}
    virtual void OnVideoMacKillFocus() {}
    virtual void OnIpChanged() {}
    virtual void OnIpKillFocus() {}
    virtual void OnPjLinkIpChanged() {}
    virtual void OnPjLinkIpKillFocus() {}
    virtual void OnMaskChanged() {}
    virtual void OnMaskKillFocus() {}
    virtual void OnGatewayChanged() {}
    virtual void OnGatewayKillFocus() {}
    virtual void OnVideoIpChanged() {}
    virtual void OnVideoIpKillFocus() {}
    virtual void OnVideoMaskChanged() {}
    virtual void OnVideoMaskKillFocus() {}
    virtual void OnVideoGatewayChanged() {}
    virtual void OnVideoGatewayKillFocus() {}
    virtual void OnPortChanged() {}
    virtual void OnNumberOfInputsChanged() {}
    virtual void OnNumberOfOutputsChanged() {}
    virtual void OnUnitExpansionChanged() {}
    virtual void OnSystemAddressChanged() {}
    virtual void OnSystemIdChanged() {}
    virtual void OnGroupIdChanged() {}
    virtual void OnMainControlPortChanged() {}
    virtual void OnMainControlPortKillFocus() {}
    virtual void OnControlTcpPortChanged(int /*port 0..2*/) {}
    virtual void OnControlTcpPortKillFocus(int /*port 0..1*/) {}
    virtual void OnControlTxdGroupChanged(int /*port 0..2*/) {}
    virtual void OnControlRxdGroupChanged(int /*port 0..2*/) {}

    // Combo boxes.
    virtual void OnMainControlModeSelected() {}
    virtual void OnPortConfigurationSelected() {}
    virtual void OnPortConfigurationSelected(int /*port 0..2*/) {}
    virtual void OnControlModeSelected() {}
    virtual void OnControlModeSelected(int /*port 0..2*/) {}
    virtual void OnControlModeSelected1541() {}
    virtual void OnControlModeSelected1542() {}
    virtual void OnIrModeSelected(int /*port 0..2*/) {}
    virtual void OnButtonsModeSelected() {}
    virtual void OnDisplayControlSelected() {}

    // The control box in presentation mode.
    virtual void OnSwitchIpChanged() {}
    virtual void OnSwitchIpKillFocus() {}
    virtual void OnKeypadIpChanged() {}
    virtual void OnKeypadIpKillFocus() {}
    virtual void OnStatusIntervalChanged() {}
    virtual void OnAutoOffTimeChanged() {}
    virtual void OnDisplay2OffTimeChanged() {}
    virtual void OnDisplay1BrandSelected() {}
    virtual void OnDisplay2BrandSelected() {}
    virtual void OnRepurposeCecSelected() {}
    virtual void OnKeypadDeviceSelected() {}
    virtual void OnKeypadPortSelected() {}
    virtual void OnCameraControlSelected() {}
    virtual void OnCameraControlTypeSelected() {}
    virtual void OnAmpControlSelected() {}
    virtual void OnAutoSwitchSelected() {}
    virtual void OnDisplayAutoPowerSelected() {}
    virtual void OnVirtualPressSelected() {}
    virtual void OnInput1ButtonSelected() {}
    virtual void OnInput2ButtonSelected() {}
    virtual void OnInput3ButtonSelected() {}
    virtual void OnInput4ButtonSelected() {}
    virtual void OnInput5ButtonSelected() {}
    virtual void OnNoSignalButtonSelected() {}
    virtual void OnRelayScreenSelected() {}
    virtual void OnIrTriggeringSelected() {}
    virtual void OnSwitchModelSelected() {}
    virtual void OnOccupancySensorSelected() {}

    // ---- control box room settings: commits ----
    // The number edits of the control box in presentation mode send when the
    // user leaves them, not while typing.
    virtual void OnStatusIntervalKillFocus() {}
    virtual void OnAutoOffTimeKillFocus() {}
    virtual void OnDisplay2OffTimeKillFocus() {}

    // ---- task-panel sub-dialogs ----
    // Called by the shared sub-dialogs placed in the panel's groups, with the
    // sub-dialog's index (and the port of the RS-232 and level sub-dialogs).
    // ReadSettings and UpdateSettings are also the panel's own read and write
    // (the pane's commands call them with 0, and UpdateSettings with 255).
    virtual void ReadSettings(int /*index*/) {}
    virtual void UpdateSettings(int /*index or mask*/) {}
    virtual void OnReboot(int /*index*/) {}
    virtual void OnSetTime(int /*index*/) {}
    virtual void OnUpdate2(int /*index*/) {}
    virtual void OnUpdateFirmware(int /*index*/) {}
    virtual void OnBrowseFirmware(int /*index*/) {}
    virtual void OnWebFirmware(int /*index*/) {}
    virtual void OnBaudrateSelected(int /*index*/, int /*port*/) {}
    virtual void OnDataLengthSelected(int /*index*/, int /*port*/) {}
    virtual void OnParitySelected(int /*index*/, int /*port*/) {}
    virtual void OnStopBitsSelected(int /*index*/, int /*port*/) {}
    virtual void OnLevelEditChanged(int /*index*/, int /*port*/) {}
    virtual void OnLevelMin(int /*index*/, int /*port*/) {}
    virtual void OnLevelMax(int /*index*/, int /*port*/) {}
    virtual void OnLevelSliderChanged(int /*index*/, int /*port*/) {}

    // ---- AV-over-IP sub-dialogs ----
    // Called by the video/audio, video-wall, mosaic and EDID sub-dialogs of the
    // AV-over-IP panels. The hidden "Clear Switcher Configuration" of the
    // video/audio sub-dialogs calls OnClearSwitchConfiguration (above).
    virtual void ApplyVideoAudioSettings() {}
    virtual void ApplyVideoWallSettings() {}
    virtual void OnOutputTypeSelected() {}
    // The mosaic sub-dialog: the panel reads the sub-dialog's numbers itself.
    virtual void OnMosaicTypeSelected() {}
    virtual void OnRotationSelected() {}
    virtual void OnMosaicTotalChanged() {}
    virtual void OnMosaicPositionChanged() {}
    virtual void ApplyMosaicId() {}
    virtual void UpdateMosaicWindowGeometry() {}
    virtual void SendMosaicWindow() {}
    virtual void SetMosaicCanvasSize(int /*width*/, int /*height*/) {}
    // "Copy EDID from DEC:" with a decoder number of 1 or more.
    virtual void ApplyEdidCopy(int /*index*/, int /*decoder*/) {}

    // ---- switcher, matrix and mosaic sub-dialogs ----
    // A list choice arrives as its position in the list (0 first) with the
    // 1-based input, output or port number; the panel maps it to device codes.
    // The 8x8 switcher's inputs: audio type 1..4, association, stereo/mono 1..2.
    virtual void SetInputAudioType(int /*index*/, int /*input 1..8*/, int /*type 1..4*/) {}
    virtual void SetInputAudioAssociation(int /*index*/, int /*input 1..8*/, int /*value*/) {}
    virtual void SetInputStereoMono(int /*index*/, int /*output 1..8*/, int /*value 1..2*/) {}
    // The Vex8x8D matrix: input mode, output video format, ARC and long range.
    virtual void SetInputMode(int /*index*/, int /*input 1..8*/, int /*item*/) {}
    virtual void SetOutputVideoFormat(int /*index*/, int /*output 1..8*/, int /*item*/) {}
    virtual void SetOutputArc(int /*index*/, int /*output 1..8*/, int /*item*/) {}
    virtual void SetOutputLongRange(int /*index*/, int /*output 1..8*/, int /*item*/) {}
    // Its control ports: kind (list position of "Control Output:"), number
    // (list position 0..7), control type and source/value positions.
    virtual void OnControlOutputSelected(int /*index*/, int /*kind*/, int /*number*/) {}
    virtual void OnControlTypeSelected(int /*index*/, int /*kind*/, int /*number*/, int /*type*/) {}
    virtual void OnControlSourceSelected(int /*index*/, int /*kind*/, int /*number*/, int /*value*/) {}
    virtual void OnControlCurrent(int /*index*/, int /*kind*/, int /*number*/) {}
    virtual void OnControlSetNew(int /*index*/, int /*kind*/, int /*number*/, int /*type*/, int /*value*/) {}
    virtual void OnControlAddNew(int /*index*/, int /*kind*/, int /*number*/, int /*type*/, int /*value*/) {}
    virtual void OnRelayClicked(int /*index*/, int /*relay 0..1*/, int /*check state*/) {}
    // The EDID of input 1..8 as an item of the eight-output list (0..7 HDMI
    // output copies, 8..15 CAT5 output copies, 16.. the built-in defaults).
    virtual void SetInputEdid(int /*model*/, int /*input 1..8*/, int /*item*/) {}
    // The mosaic panel's two buttons.
    virtual void OnImportMosaicFile() {}
    virtual void OnEditMosaicSettings() {}

    // ---- model sub-dialogs ----
    // Called by the model sub-dialogs of the multiviewer, video-wall processor,
    // "G" matrix switcher, camera and presentation-switcher panels. A list
    // choice comes as the value the panel maps to its device codes; n is the
    // 1-based input or output.
    // EDID of input n (item 0..15) and the names sub-dialogs.
    virtual void OnInputEdidSelected(int /*index*/, int /*input*/, int /*item*/) {}
    virtual void SendIoNames4x4(const std::array<CString, 4>& /*inputs*/, const std::array<CString, 4>& /*outputs*/) {}
    virtual void SendIoNames8x8(const std::array<CString, 8>& /*inputs*/, const std::array<CString, 8>& /*outputs*/) {}
    // ---- one-name sub-dialog ----
    // Entry 0..3 is input 1..4, 4..7 output 1..4: the panel's stored name of
    // it (empty above 7), and a new name for it to store and send.
    virtual CString GetIoName(int /*entry*/) { return CString(); }
    virtual void SendIoName(int /*entry*/, const CString& /*name*/) {}
    // OSD of entry n, the outputs' settings and the video wall.
    virtual void OnOsdSelected(int /*index*/, int /*n*/, int /*item 0..1*/) {}
    virtual void OnOsdSizeSelected(int /*index*/, int /*n*/, int /*size 1..3*/) {}
    virtual void OnOsdPositionXChanged(int /*index*/, int /*n*/, int /*x 1..3839*/) {}
    virtual void OnOsdPositionYChanged(int /*index*/, int /*n*/, int /*y 1..2059*/) {}
    virtual void OnPatternTypeSelected(int /*index*/, int /*n*/, int /*item 0..9*/) {}
    virtual void OnVideoFormatSelected(int /*index*/, int /*n*/, int /*format 1..3*/) {}
    virtual void OnSerialIrSelected(int /*index*/, int /*n*/, int /*direction 1..2*/) {}
    virtual void OnNoSignalMessageSelected(int /*index*/, int /*n*/, int /*item 0..1*/) {}
    virtual void OnPanelFlipClicked(int /*index*/, int /*n*/, int /*flip 0..1*/) {}
    // The panel reads the sixteen bezel values from the sub-dialog.
    virtual void OnBezelApply(int /*index*/) {}
    // The multiview sub-dialog.
    virtual void OnMvAudioOutputClicked(int /*index*/, int /*check*/) {}
    virtual void OnSavePreset(int /*index*/, int /*preset 1..9*/) {}
    virtual void OnScreenModeSelected(int /*index*/, int /*mode 1..9*/) {}
    virtual void OnMvAudioInputSelected(int /*index*/, int /*input 1..4*/) {}
    virtual void OnBorderLineSelected(int /*index*/, int /*pixels 0..9*/) {}
    virtual void OnSourcePrioritySelected(int /*index*/, int /*n*/, int /*priority 1..4*/) {}
    virtual void OnMvAudioDelayChanged(int /*index*/, int /*delay*/) {}
    virtual void OnSource1RectChanged(int /*index*/, int /*n*/, int /*start x*/) {}
    virtual void OnSource2RectChanged(int /*index*/, int /*n*/, int /*start y*/) {}
    virtual void OnSource3RectChanged(int /*index*/, int /*n*/, int /*end x*/) {}
    virtual void OnSource4RectChanged(int /*index*/, int /*n*/, int /*end y*/) {}
    virtual void OnBorderColorChanged(COLORREF /*colour*/) {}
    // The camera sub-dialogs.
    virtual void OnViewModeSelected(int /*item 0..2*/) {}
    virtual void OnShowPtzControlClicked(int /*check*/) {}
    virtual void OnShowPresetControlClicked(int /*check*/) {}
    virtual void OnHideSettingsButtonClicked(int /*check*/) {}
    virtual void OnPanTiltSpeedChanged(int /*speed 1..9*/) {}
    virtual void OnLowerThirdsModeSelected(int /*item*/) {}
    virtual void OnEnableLowerThirdsClicked(int /*check*/) {}
    virtual void OnLowerThirdsPositionSelected(int /*item*/) {}
    virtual void OnLowerThirdsHeightSelected(int /*item*/) {}
    virtual void OnLowerThirdsWidthSelected(int /*item*/) {}
    virtual void OnHeightProportionChanged(int /*percent 5..100*/) {}
    virtual void OnWidthProportionChanged(int /*percent 5..100*/) {}
    virtual void OnTextLine1Changed(const CString& /*text*/) {}
    virtual void OnTextLine2Changed(const CString& /*text*/) {}
    virtual void OnLowerThirdsImageSelected(int /*item*/) {}
    // The "G" matrix switcher's EDID and output switches; model 1 = 4x4.
    virtual void SetOutputOn(int /*model*/, int /*output*/, int /*check*/) {}
    virtual void SetOutputDebugMode(int /*model*/, int /*output*/, int /*check*/) {}
    virtual void SetAnalogAudioOut(int /*model*/, int /*output*/, int /*check*/) {}
    virtual void SetDigitalAudioOut(int /*model*/, int /*output*/, int /*check*/) {}
    // The presentation-switcher and wall-plate sub-dialogs.
    // "Apply" of the video/audio sub-dialog also calls OnApplyVideoAudio (above).
    virtual void OnAutoSenseModeSelected(int /*item 0..2*/) {}
    virtual void OnAudioOutputSourceSelected(int /*item 0..2*/) {}
    virtual void OnHdbtInputControlSelected(int /*control 1..2*/) {}
    virtual void OnInputLongRangeClicked(int /*check*/) {}
    virtual void OnOutputLongRangeClicked(int /*check*/) {}
    virtual void OnOutputOnClicked(int /*check*/) {}
    virtual void OnVgaEdidSelected(int /*item 0..3*/) {}
    virtual void OnOutputResolutionSelected(int /*item 0..8*/) {}
    virtual void OnAspectRatioSelected(int /*item 0..2*/) {}
    virtual void OnPictureModeSelected(int /*item 0..3*/) {}
    virtual void OnAutoSwitchModeSelected(int /*item 0..2*/) {}
    virtual void OnDebugModeClicked(int /*check*/) {}
    virtual void OnInputSelected(int /*item 0..1*/) {}
    virtual void OnInput1EdidSelected(int /*item 0..12*/) {}
    virtual void OnInput2EdidSelected(int /*item 0..12*/) {}
    virtual void OnApplyVideoSettings() {}
};

// One row of the forwarding table: a notification of a control and the
// method it calls, on the first of the receiving slots that is set.
struct TaskPanelForward {
    int id;
    UINT code;
    void (CPropTaskPanelOwner::*call)();         // a method without argument, or
    void (CPropTaskPanelOwner::*callArg)(int);   // one with `arg`
    int arg;
    uint32_t receivers;  // bit n: slot n (TaskPanelOwner)
};

// The whole table, in message-map order.
const std::vector<TaskPanelForward>& TaskPanelForwards();

class CPropTaskPanel : public platform::qt::CXTPTaskPanel {
public:
    explicit CPropTaskPanel(QWidget* parent = nullptr);
    ~CPropTaskPanel() override;

    // Clears every owner slot, then places the task panel.
    BOOL Create(DWORD style, const QRect& rect, QWidget* parent, UINT id) override;
    // The owning panel sets its own slot right after Create; null clears it.
    void SetOwner(TaskPanelOwner slot, CPropTaskPanelOwner* owner);
    CPropTaskPanelOwner* GetOwner(TaskPanelOwner slot) const;

    // Forwards the notification by the table; dropped when no receiving slot is set.
    void OnControlNotify(int id, UINT code) override;
    // Enter and Esc are swallowed; Tab moves between control items.
    bool PreTranslateKeyDown(UINT vkey, bool shift) override;

private:
    std::array<CPropTaskPanelOwner*, TASK_PANEL_OWNER_SLOTS + 1> m_owners{};  // [0] unused
};
