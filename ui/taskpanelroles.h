// What a settings panel takes from its task panel and from the sub-dialogs
// placed in its groups, split by role. A panel class derives from each role
// it takes and implements every method of those roles: none has a default
// body, so a role taken and left half-wired does not compile.
//
// The task panel's own controls: the panel hands its task panel, once, a
// pointer to each of those roles it takes (TaskPanelRoles, made from the
// panel's class by TaskPanelRolesOf); the task panel calls them only through
// those pointers.
//
// The sub-dialogs: the panel that places one hands it, once, a pointer to
// each sub-dialog role it takes (SubDialogRoles, made from the panel's class
// by SubDialogRolesOf when it sets itself as the sub-dialog's owner); each
// control of the sub-dialog names the role it calls, and a panel without that
// role is passed over as if its slot were empty.
//
// A panel that takes a role but really ignores one of its notifications
// writes the empty body itself, in its own class head.
#pragma once

#include <array>
#include <type_traits>

#include "platform/cstring.h"
#include "platform/types.h"

// ==== the task panel's own controls (the forwarding table) ====================

// Control ids the forwarding table does not list go to the panel's settings
// rows: true when a row took the notification. HasRow: a row of that control
// id would take it.
class CPanelRowsOwner {
public:
    virtual ~CPanelRowsOwner() = default;
    virtual bool OnRowNotify(int id, UINT code, int index) = 0;
    virtual bool HasRow(int id) const = 0;
};

// The shared identity and main network edits: change and focus loss.
class CIdentityEditsOwner {
public:
    virtual ~CIdentityEditsOwner() = default;
    virtual void OnNameChanged() = 0;
    virtual void OnNameKillFocus() = 0;
    virtual void OnMacChanged() = 0;
    virtual void OnMacKillFocus() = 0;
    virtual void OnIpChanged() = 0;
    virtual void OnIpKillFocus() = 0;
    virtual void OnMaskChanged() = 0;
    virtual void OnMaskKillFocus() = 0;
    virtual void OnGatewayChanged() = 0;
    virtual void OnGatewayKillFocus() = 0;
    virtual void OnPortChanged() = 0;
    virtual void OnSystemIdChanged() = 0;
};

// The video network edits of the AV-over-IP units.
class CVideoNetworkEditsOwner {
public:
    virtual ~CVideoNetworkEditsOwner() = default;
    virtual void OnVideoMacChanged() = 0;
    virtual void OnVideoMacKillFocus() = 0;
    virtual void OnVideoIpChanged() = 0;
    virtual void OnVideoIpKillFocus() = 0;
    virtual void OnVideoMaskChanged() = 0;
    virtual void OnVideoMaskKillFocus() = 0;
    virtual void OnVideoGatewayChanged() = 0;
    virtual void OnVideoGatewayKillFocus() = 0;
};

// "Apply Name and ID" and "Apply Main IP".
class CIdentityApplyOwner {
public:
    virtual ~CIdentityApplyOwner() = default;
    virtual void OnApplyNameAndId() = 0;
    virtual void OnApplyMainIp() = 0;
};

// The "DHCP" check of the main network.
class CDhcpOwner {
public:
    virtual ~CDhcpOwner() = default;
    virtual void OnDhcpClicked() = 0;
};

// The PJLink address edit (decoders, the control box in presentation mode).
class CPjLinkEditOwner {
public:
    virtual ~CPjLinkEditOwner() = default;
    virtual void OnPjLinkIpChanged() = 0;
    virtual void OnPjLinkIpKillFocus() = 0;
};

// The AV-over-IP units' buttons and display control.
class CAvoipUnitOwner {
public:
    virtual ~CAvoipUnitOwner() = default;
    virtual void OnStaticVideoIpClicked() = 0;
    virtual void OnSetFactoryDefault() = 0;
    virtual void OnRebootDevice() = 0;
    virtual void OnApplyVideoIp() = 0;
    virtual void OnApplyVideoWall() = 0;
    virtual void OnRebootVideo() = 0;
    virtual void OnApplyControlPort(int port /*1..3*/) = 0;
    virtual void OnDisplayControlSelected() = 0;
};

// "Apply Video/Audio": the AV-over-IP units' button, and the "Apply" of the
// presentation switcher's video/audio sub-dialog.
class CVideoAudioApplyOwner {
public:
    virtual ~CVideoAudioApplyOwner() = default;
    virtual void OnApplyVideoAudio() = 0;
};

// The control ports' TCP port and TXD/RXD group edits (port 0..2).
class CControlPortEditsOwner {
public:
    virtual ~CControlPortEditsOwner() = default;
    virtual void OnControlTcpPortChanged(int port) = 0;
    virtual void OnControlTxdGroupChanged(int port) = 0;
    virtual void OnControlRxdGroupChanged(int port) = 0;
};

// The main control mode and the main control port.
class CMainControlOwner {
public:
    virtual ~CMainControlOwner() = default;
    virtual void OnMainControlModeSelected() = 0;
    virtual void OnMainControlPortChanged() = 0;
};

// Port edits that send when they are left (port 0..1).
class CControlPortCommitsOwner {
public:
    virtual ~CControlPortCommitsOwner() = default;
    virtual void OnMainControlPortKillFocus() = 0;
    virtual void OnControlTcpPortKillFocus(int port) = 0;
};

// The control box's port configuration and its three port modes.
class CControlBoxPortModesOwner {
public:
    virtual ~CControlBoxPortModesOwner() = default;
    virtual void OnPortConfigurationSelected() = 0;
    virtual void OnControlModeSelected() = 0;
    virtual void OnControlModeSelected1541() = 0;
    virtual void OnControlModeSelected1542() = 0;
};

// The AV-over-IP units' port modes, configurations and IR modes (port 0..2).
class CAvoipPortModesOwner {
public:
    virtual ~CAvoipPortModesOwner() = default;
    virtual void OnControlModeSelected(int port) = 0;
    virtual void OnPortConfigurationSelected(int port) = 0;
    virtual void OnIrModeSelected(int port) = 0;
};

// The switchers' unit edits.
class CSwitcherUnitEditsOwner {
public:
    virtual ~CSwitcherUnitEditsOwner() = default;
    virtual void OnNumberOfInputsChanged() = 0;
    virtual void OnNumberOfOutputsChanged() = 0;
    virtual void OnUnitExpansionChanged() = 0;
};

class CSystemAddressOwner {
public:
    virtual ~CSystemAddressOwner() = default;
    virtual void OnSystemAddressChanged() = 0;
};

class CButtonsModeOwner {
public:
    virtual ~CButtonsModeOwner() = default;
    virtual void OnButtonsModeSelected() = 0;
};

class CGroupIdOwner {
public:
    virtual ~CGroupIdOwner() = default;
    virtual void OnGroupIdChanged() = 0;
};

// "Change I/O Name".
class CIoNameButtonOwner {
public:
    virtual ~CIoNameButtonOwner() = default;
    virtual void OnChangeIoName() = 0;
};

// The control box in presentation mode: its addresses, room settings and
// buttons. The number edits send when the user leaves them, not while typing.
class CRoomSettingsOwner {
public:
    virtual ~CRoomSettingsOwner() = default;
    virtual void OnSwitchIpChanged() = 0;
    virtual void OnSwitchIpKillFocus() = 0;
    virtual void OnKeypadIpChanged() = 0;
    virtual void OnKeypadIpKillFocus() = 0;
    virtual void OnStatusIntervalChanged() = 0;
    virtual void OnAutoOffTimeChanged() = 0;
    virtual void OnDisplay2OffTimeChanged() = 0;
    virtual void OnDisplay1BrandSelected() = 0;
    virtual void OnDisplay2BrandSelected() = 0;
    virtual void OnRepurposeCecSelected() = 0;
    virtual void OnKeypadDeviceSelected() = 0;
    virtual void OnKeypadPortSelected() = 0;
    virtual void OnCameraControlSelected() = 0;
    virtual void OnCameraControlTypeSelected() = 0;
    virtual void OnAmpControlSelected() = 0;
    virtual void OnAutoSwitchSelected() = 0;
    virtual void OnDisplayAutoPowerSelected() = 0;
    virtual void OnVirtualPressSelected() = 0;
    virtual void OnInput1ButtonSelected() = 0;
    virtual void OnInput2ButtonSelected() = 0;
    virtual void OnInput3ButtonSelected() = 0;
    virtual void OnInput4ButtonSelected() = 0;
    virtual void OnInput5ButtonSelected() = 0;
    virtual void OnNoSignalButtonSelected() = 0;
    virtual void OnRelayScreenSelected() = 0;
    virtual void OnIrTriggeringSelected() = 0;
    virtual void OnSwitchModelSelected() = 0;
    virtual void OnOccupancySensorSelected() = 0;
    virtual void OnStatusIntervalKillFocus() = 0;
    virtual void OnAutoOffTimeKillFocus() = 0;
    virtual void OnDisplay2OffTimeKillFocus() = 0;
};

// ==== the shared settings sub-dialogs (ui/settingstaskpaneldlgs.h) ============
// With the sub-dialog's index (and the port of the RS-232 and level ones).

// The update bar's "Read" and "Update", also the panel's own read and write
// (the pane's commands call them with 0, and UpdateSettings with 255).
class CUpdateBarOwner {
public:
    virtual ~CUpdateBarOwner() = default;
    virtual void ReadSettings(int index) = 0;
    virtual void UpdateSettings(int indexOrMask) = 0;
};

// The update bar's "Reboot": the units that reboot from the panel.
class CRebootOwner {
public:
    virtual ~CRebootOwner() = default;
    virtual void OnReboot(int index) = 0;
};

class CSetTimeOwner {
public:
    virtual ~CSetTimeOwner() = default;
    virtual void OnSetTime(int index) = 0;
};

// The second update bar's factory default.
class CFactoryDefaultOwner {
public:
    virtual ~CFactoryDefaultOwner() = default;
    virtual void OnUpdate2(int index) = 0;
};

// The firmware file bar.
class CFirmwareFileOwner {
public:
    virtual ~CFirmwareFileOwner() = default;
    virtual void OnUpdateFirmware(int index) = 0;
    virtual void OnBrowseFirmware(int index) = 0;
    virtual void OnWebFirmware(int index) = 0;
};

class CSerialSettingsOwner {
public:
    virtual ~CSerialSettingsOwner() = default;
    virtual void OnBaudrateSelected(int index, int port) = 0;
    virtual void OnDataLengthSelected(int index, int port) = 0;
    virtual void OnParitySelected(int index, int port) = 0;
    virtual void OnStopBitsSelected(int index, int port) = 0;
};

class CLevelOwner {
public:
    virtual ~CLevelOwner() = default;
    virtual void OnLevelEditChanged(int index, int port) = 0;
    virtual void OnLevelMin(int index, int port) = 0;
    virtual void OnLevelMax(int index, int port) = 0;
    virtual void OnLevelSliderChanged(int index, int port) = 0;
};

// ==== the AV-over-IP sub-dialogs (ui/avoiptaskpaneldlgs.h) ====================

// The video/audio sub-dialogs' "Apply" and the hidden "Clear Switcher
// Configuration" (also the panel's own button).
class CAvoipVideoAudioOwner {
public:
    virtual ~CAvoipVideoAudioOwner() = default;
    virtual void ApplyVideoAudioSettings() = 0;
    virtual void OnClearSwitchConfiguration() = 0;
};

// The video-wall sub-dialog (and the mosaic's output type and rotation).
class CAvoipVideoWallOwner {
public:
    virtual ~CAvoipVideoWallOwner() = default;
    virtual void ApplyVideoWallSettings() = 0;
    virtual void OnOutputTypeSelected() = 0;
    virtual void OnRotationSelected() = 0;
};

// The mosaic sub-dialog: the panel reads the sub-dialog's numbers itself.
class CAvoipMosaicOwner {
public:
    virtual ~CAvoipMosaicOwner() = default;
    virtual void OnMosaicTypeSelected() = 0;
    virtual void OnMosaicTotalChanged() = 0;
    virtual void OnMosaicPositionChanged() = 0;
    virtual void ApplyMosaicId() = 0;
    virtual void UpdateMosaicWindowGeometry() = 0;
    virtual void SendMosaicWindow() = 0;
    virtual void SetMosaicCanvasSize(int width, int height) = 0;
};

// "Copy EDID from DEC:" with a decoder number of 1 or more.
class CAvoipEdidCopyOwner {
public:
    virtual ~CAvoipEdidCopyOwner() = default;
    virtual void ApplyEdidCopy(int index, int decoder) = 0;
};

// ==== the switcher, matrix and mosaic sub-dialogs =============================
// A list choice arrives as its position in the list (0 first) with the 1-based
// input, output or port number; the panel maps it to device codes.

// The 8x8 switcher's inputs: audio type 1..4, association, stereo/mono 1..2.
class CSwitcherInputsOwner {
public:
    virtual ~CSwitcherInputsOwner() = default;
    virtual void SetInputAudioType(int index, int input, int type) = 0;
    virtual void SetInputAudioAssociation(int index, int input, int value) = 0;
    virtual void SetInputStereoMono(int index, int output, int value) = 0;
};

// The matrix's input mode, output video format, ARC and long range (1..8).
class CMatrixIoOwner {
public:
    virtual ~CMatrixIoOwner() = default;
    virtual void SetInputMode(int index, int input, int item) = 0;
    virtual void SetOutputVideoFormat(int index, int output, int item) = 0;
    virtual void SetOutputArc(int index, int output, int item) = 0;
    virtual void SetOutputLongRange(int index, int output, int item) = 0;
};

// The matrix's control ports: kind (list position of "Control Output:"),
// number (list position 0..7), control type and source/value positions.
class CMatrixControlPortsOwner {
public:
    virtual ~CMatrixControlPortsOwner() = default;
    virtual void OnControlOutputSelected(int index, int kind, int number) = 0;
    virtual void OnControlTypeSelected(int index, int kind, int number, int type) = 0;
    virtual void OnControlSourceSelected(int index, int kind, int number, int value) = 0;
    virtual void OnControlCurrent(int index, int kind, int number) = 0;
    virtual void OnControlSetNew(int index, int kind, int number, int type, int value) = 0;
    virtual void OnControlAddNew(int index, int kind, int number, int type, int value) = 0;
    virtual void OnRelayClicked(int index, int relay /*0..1*/, int checkState) = 0;
};

// The EDID of input 1..8 as an item of the eight-output list (0..7 HDMI
// output copies, 8..15 CAT5 output copies, 16.. the built-in defaults).
class CSwitcherInputEdidOwner {
public:
    virtual ~CSwitcherInputEdidOwner() = default;
    virtual void SetInputEdid(int model, int input, int item) = 0;
};

// The mosaic panel's two buttons.
class CMosaicFileOwner {
public:
    virtual ~CMosaicFileOwner() = default;
    virtual void OnImportMosaicFile() = 0;
    virtual void OnEditMosaicSettings() = 0;
};

// ==== the model sub-dialogs ===================================================
// Of the multiviewer, video-wall processor, "G" matrix switcher, camera and
// presentation-switcher panels. A list choice comes as the value the panel
// maps to its device codes; n is the 1-based input or output.

// EDID of input n (item 0..15).
class CModelInputEdidOwner {
public:
    virtual ~CModelInputEdidOwner() = default;
    virtual void OnInputEdidSelected(int index, int input, int item) = 0;
};

// The names sub-dialogs, and the one-name sub-dialog: entry 0..3 is input
// 1..4, 4..7 output 1..4; the panel's stored name of it (empty above 7), and
// a new name for it to store and send.
class CModelIoNamesOwner {
public:
    virtual ~CModelIoNamesOwner() = default;
    virtual void SendIoNames4x4(const std::array<CString, 4>& inputs, const std::array<CString, 4>& outputs) = 0;
    virtual void SendIoNames8x8(const std::array<CString, 8>& inputs, const std::array<CString, 8>& outputs) = 0;
    virtual CString GetIoName(int entry) = 0;
    virtual void SendIoName(int entry, const CString& name) = 0;
};

// OSD of entry n, the outputs' settings and the video wall.
class CModelOutputsOwner {
public:
    virtual ~CModelOutputsOwner() = default;
    virtual void OnOsdSelected(int index, int n, int item /*0..1*/) = 0;
    virtual void OnOsdSizeSelected(int index, int n, int size /*1..3*/) = 0;
    virtual void OnOsdPositionXChanged(int index, int n, int x /*1..3839*/) = 0;
    virtual void OnOsdPositionYChanged(int index, int n, int y /*1..2059*/) = 0;
    virtual void OnPatternTypeSelected(int index, int n, int item /*0..9*/) = 0;
    virtual void OnVideoFormatSelected(int index, int n, int format /*1..3*/) = 0;
    virtual void OnSerialIrSelected(int index, int n, int direction /*1..2*/) = 0;
    virtual void OnNoSignalMessageSelected(int index, int n, int item /*0..1*/) = 0;
    virtual void OnPanelFlipClicked(int index, int n, int flip /*0..1*/) = 0;
    // The panel reads the sixteen bezel values from the sub-dialog.
    virtual void OnBezelApply(int index) = 0;
};

// The multiview sub-dialog.
class CMultiviewOwner {
public:
    virtual ~CMultiviewOwner() = default;
    virtual void OnMvAudioOutputClicked(int index, int check) = 0;
    virtual void OnSavePreset(int index, int preset /*1..9*/) = 0;
    virtual void OnScreenModeSelected(int index, int mode /*1..9*/) = 0;
    virtual void OnMvAudioInputSelected(int index, int input /*1..4*/) = 0;
    virtual void OnBorderLineSelected(int index, int pixels /*0..9*/) = 0;
    virtual void OnSourcePrioritySelected(int index, int n, int priority /*1..4*/) = 0;
    virtual void OnMvAudioDelayChanged(int index, int delay) = 0;
    virtual void OnSource1RectChanged(int index, int n, int startX) = 0;
    virtual void OnSource2RectChanged(int index, int n, int startY) = 0;
    virtual void OnSource3RectChanged(int index, int n, int endX) = 0;
    virtual void OnSource4RectChanged(int index, int n, int endY) = 0;
    virtual void OnBorderColorChanged(COLORREF colour) = 0;
};

// The camera sub-dialog.
class CCameraViewOwner {
public:
    virtual ~CCameraViewOwner() = default;
    virtual void OnViewModeSelected(int item /*0..2*/) = 0;
    virtual void OnShowPtzControlClicked(int check) = 0;
    virtual void OnShowPresetControlClicked(int check) = 0;
    virtual void OnHideSettingsButtonClicked(int check) = 0;
    virtual void OnPanTiltSpeedChanged(int speed /*1..9*/) = 0;
};

// The camera's lower-thirds sub-dialog.
class CLowerThirdsOwner {
public:
    virtual ~CLowerThirdsOwner() = default;
    virtual void OnLowerThirdsModeSelected(int item) = 0;
    virtual void OnEnableLowerThirdsClicked(int check) = 0;
    virtual void OnLowerThirdsPositionSelected(int item) = 0;
    virtual void OnLowerThirdsHeightSelected(int item) = 0;
    virtual void OnLowerThirdsWidthSelected(int item) = 0;
    virtual void OnHeightProportionChanged(int percent /*5..100*/) = 0;
    virtual void OnWidthProportionChanged(int percent /*5..100*/) = 0;
    virtual void OnTextLine1Changed(const CString& text) = 0;
    virtual void OnTextLine2Changed(const CString& text) = 0;
    virtual void OnLowerThirdsImageSelected(int item) = 0;
};

// The "G" matrix switcher's output switches; model 1 = 4x4.
class CGMatrixOutputsOwner {
public:
    virtual ~CGMatrixOutputsOwner() = default;
    virtual void SetOutputOn(int model, int output, int check) = 0;
    virtual void SetOutputDebugMode(int model, int output, int check) = 0;
    virtual void SetAnalogAudioOut(int model, int output, int check) = 0;
    virtual void SetDigitalAudioOut(int model, int output, int check) = 0;
};

// The presentation switcher's switching and long range.
class CPresentationSwitchingOwner {
public:
    virtual ~CPresentationSwitchingOwner() = default;
    virtual void OnAutoSenseModeSelected(int item /*0..2*/) = 0;
    virtual void OnAudioOutputSourceSelected(int item /*0..2*/) = 0;
    virtual void OnHdbtInputControlSelected(int control /*1..2*/) = 0;
    virtual void OnInputLongRangeClicked(int check) = 0;
    virtual void OnOutputLongRangeClicked(int check) = 0;
};

// "Output On" of the scaler and of the wall plate.
class COutputOnOwner {
public:
    virtual ~COutputOnOwner() = default;
    virtual void OnOutputOnClicked(int check) = 0;
};

// The presentation switcher's scaler and its "Apply".
class CPresentationScalerOwner {
public:
    virtual ~CPresentationScalerOwner() = default;
    virtual void OnVgaEdidSelected(int item /*0..3*/) = 0;
    virtual void OnOutputResolutionSelected(int item /*0..8*/) = 0;
    virtual void OnAspectRatioSelected(int item /*0..2*/) = 0;
    virtual void OnPictureModeSelected(int item /*0..3*/) = 0;
    virtual void OnApplyVideoSettings() = 0;
};

// The wall plate's inputs.
class CWallPlateOwner {
public:
    virtual ~CWallPlateOwner() = default;
    virtual void OnAutoSwitchModeSelected(int item /*0..2*/) = 0;
    virtual void OnDebugModeClicked(int check) = 0;
    virtual void OnInputSelected(int item /*0..1*/) = 0;
    virtual void OnInput1EdidSelected(int item /*0..12*/) = 0;
    virtual void OnInput2EdidSelected(int item /*0..12*/) = 0;
};

// ==== what a panel hands its task panel ========================================

// A pointer to each role of the task panel's own controls that the panel
// takes; null for a role it does not take.
struct TaskPanelRoles {
    CPanelRowsOwner* rows = nullptr;
    CDhcpOwner* dhcp = nullptr;
    CAvoipUnitOwner* avoipUnit = nullptr;
    CIdentityApplyOwner* identityApply = nullptr;
    CVideoAudioApplyOwner* videoAudioApply = nullptr;
    CIdentityEditsOwner* identityEdits = nullptr;
    CVideoNetworkEditsOwner* videoNetworkEdits = nullptr;
    CPjLinkEditOwner* pjLinkEdit = nullptr;
    CSwitcherUnitEditsOwner* switcherUnitEdits = nullptr;
    CSystemAddressOwner* systemAddress = nullptr;
    CGroupIdOwner* groupId = nullptr;
    CMainControlOwner* mainControl = nullptr;
    CControlPortCommitsOwner* controlPortCommits = nullptr;
    CControlPortEditsOwner* controlPortEdits = nullptr;
    CIoNameButtonOwner* ioNameButton = nullptr;
    CAvoipVideoAudioOwner* avoipVideoAudio = nullptr;
    CControlBoxPortModesOwner* controlBoxPortModes = nullptr;
    CAvoipPortModesOwner* avoipPortModes = nullptr;
    CButtonsModeOwner* buttonsMode = nullptr;
    CRoomSettingsOwner* roomSettings = nullptr;
};

template <class Role, class Panel>
Role* TaskPanelRoleIfTaken(Panel& panel)
{
    if constexpr (std::is_base_of_v<Role, Panel>)
        return &panel;
    else
        return nullptr;
}

// The roles `panel` takes, by its class (Panel: the class whose roles count).
template <class Panel>
TaskPanelRoles TaskPanelRolesOf(Panel& panel)
{
    TaskPanelRoles roles;
    roles.rows = TaskPanelRoleIfTaken<CPanelRowsOwner>(panel);
    roles.dhcp = TaskPanelRoleIfTaken<CDhcpOwner>(panel);
    roles.avoipUnit = TaskPanelRoleIfTaken<CAvoipUnitOwner>(panel);
    roles.identityApply = TaskPanelRoleIfTaken<CIdentityApplyOwner>(panel);
    roles.videoAudioApply = TaskPanelRoleIfTaken<CVideoAudioApplyOwner>(panel);
    roles.identityEdits = TaskPanelRoleIfTaken<CIdentityEditsOwner>(panel);
    roles.videoNetworkEdits = TaskPanelRoleIfTaken<CVideoNetworkEditsOwner>(panel);
    roles.pjLinkEdit = TaskPanelRoleIfTaken<CPjLinkEditOwner>(panel);
    roles.switcherUnitEdits = TaskPanelRoleIfTaken<CSwitcherUnitEditsOwner>(panel);
    roles.systemAddress = TaskPanelRoleIfTaken<CSystemAddressOwner>(panel);
    roles.groupId = TaskPanelRoleIfTaken<CGroupIdOwner>(panel);
    roles.mainControl = TaskPanelRoleIfTaken<CMainControlOwner>(panel);
    roles.controlPortCommits = TaskPanelRoleIfTaken<CControlPortCommitsOwner>(panel);
    roles.controlPortEdits = TaskPanelRoleIfTaken<CControlPortEditsOwner>(panel);
    roles.ioNameButton = TaskPanelRoleIfTaken<CIoNameButtonOwner>(panel);
    roles.avoipVideoAudio = TaskPanelRoleIfTaken<CAvoipVideoAudioOwner>(panel);
    roles.controlBoxPortModes = TaskPanelRoleIfTaken<CControlBoxPortModesOwner>(panel);
    roles.avoipPortModes = TaskPanelRoleIfTaken<CAvoipPortModesOwner>(panel);
    roles.buttonsMode = TaskPanelRoleIfTaken<CButtonsModeOwner>(panel);
    roles.roomSettings = TaskPanelRoleIfTaken<CRoomSettingsOwner>(panel);
    return roles;
}

// ==== what a panel hands the sub-dialogs it places ==============================

// A pointer to each sub-dialog role the owner takes; null for a role it does not take.
struct SubDialogRoles {
    CUpdateBarOwner* updateBar = nullptr;
    CRebootOwner* reboot = nullptr;
    CSetTimeOwner* setTime = nullptr;
    CFactoryDefaultOwner* factoryDefault = nullptr;
    CFirmwareFileOwner* firmwareFile = nullptr;
    CSerialSettingsOwner* serialSettings = nullptr;
    CLevelOwner* level = nullptr;
    CAvoipVideoAudioOwner* avoipVideoAudio = nullptr;
    CAvoipVideoWallOwner* avoipVideoWall = nullptr;
    CAvoipMosaicOwner* avoipMosaic = nullptr;
    CAvoipEdidCopyOwner* avoipEdidCopy = nullptr;
    CSwitcherInputsOwner* switcherInputs = nullptr;
    CMatrixIoOwner* matrixIo = nullptr;
    CMatrixControlPortsOwner* matrixControlPorts = nullptr;
    CSwitcherInputEdidOwner* switcherInputEdid = nullptr;
    CMosaicFileOwner* mosaicFile = nullptr;
    CModelInputEdidOwner* modelInputEdid = nullptr;
    CModelIoNamesOwner* modelIoNames = nullptr;
    CModelOutputsOwner* modelOutputs = nullptr;
    CMultiviewOwner* multiview = nullptr;
    CCameraViewOwner* cameraView = nullptr;
    CLowerThirdsOwner* lowerThirds = nullptr;
    CGMatrixOutputsOwner* gMatrixOutputs = nullptr;
    CPresentationSwitchingOwner* presentationSwitching = nullptr;
    COutputOnOwner* outputOn = nullptr;
    CPresentationScalerOwner* presentationScaler = nullptr;
    CWallPlateOwner* wallPlate = nullptr;
    CVideoAudioApplyOwner* videoAudioApply = nullptr;

    // The pointer of role `Role` (a sub-dialog calls a role by its type).
    template <class Role>
    Role* Get() const
    {
        if constexpr (std::is_same_v<Role, CUpdateBarOwner>)
            return updateBar;
        else if constexpr (std::is_same_v<Role, CRebootOwner>)
            return reboot;
        else if constexpr (std::is_same_v<Role, CSetTimeOwner>)
            return setTime;
        else if constexpr (std::is_same_v<Role, CFactoryDefaultOwner>)
            return factoryDefault;
        else if constexpr (std::is_same_v<Role, CFirmwareFileOwner>)
            return firmwareFile;
        else if constexpr (std::is_same_v<Role, CSerialSettingsOwner>)
            return serialSettings;
        else if constexpr (std::is_same_v<Role, CLevelOwner>)
            return level;
        else if constexpr (std::is_same_v<Role, CAvoipVideoAudioOwner>)
            return avoipVideoAudio;
        else if constexpr (std::is_same_v<Role, CAvoipVideoWallOwner>)
            return avoipVideoWall;
        else if constexpr (std::is_same_v<Role, CAvoipMosaicOwner>)
            return avoipMosaic;
        else if constexpr (std::is_same_v<Role, CAvoipEdidCopyOwner>)
            return avoipEdidCopy;
        else if constexpr (std::is_same_v<Role, CSwitcherInputsOwner>)
            return switcherInputs;
        else if constexpr (std::is_same_v<Role, CMatrixIoOwner>)
            return matrixIo;
        else if constexpr (std::is_same_v<Role, CMatrixControlPortsOwner>)
            return matrixControlPorts;
        else if constexpr (std::is_same_v<Role, CSwitcherInputEdidOwner>)
            return switcherInputEdid;
        else if constexpr (std::is_same_v<Role, CMosaicFileOwner>)
            return mosaicFile;
        else if constexpr (std::is_same_v<Role, CModelInputEdidOwner>)
            return modelInputEdid;
        else if constexpr (std::is_same_v<Role, CModelIoNamesOwner>)
            return modelIoNames;
        else if constexpr (std::is_same_v<Role, CModelOutputsOwner>)
            return modelOutputs;
        else if constexpr (std::is_same_v<Role, CMultiviewOwner>)
            return multiview;
        else if constexpr (std::is_same_v<Role, CCameraViewOwner>)
            return cameraView;
        else if constexpr (std::is_same_v<Role, CLowerThirdsOwner>)
            return lowerThirds;
        else if constexpr (std::is_same_v<Role, CGMatrixOutputsOwner>)
            return gMatrixOutputs;
        else if constexpr (std::is_same_v<Role, CPresentationSwitchingOwner>)
            return presentationSwitching;
        else if constexpr (std::is_same_v<Role, COutputOnOwner>)
            return outputOn;
        else if constexpr (std::is_same_v<Role, CPresentationScalerOwner>)
            return presentationScaler;
        else if constexpr (std::is_same_v<Role, CWallPlateOwner>)
            return wallPlate;
        else if constexpr (std::is_same_v<Role, CVideoAudioApplyOwner>)
            return videoAudioApply;
        else
            static_assert(!std::is_same_v<Role, Role>, "not a sub-dialog role");
    }
};

// The sub-dialog roles `owner` takes, by its class (Owner: the class whose roles count).
template <class Owner>
SubDialogRoles SubDialogRolesOf(Owner& owner)
{
    SubDialogRoles roles;
    roles.updateBar = TaskPanelRoleIfTaken<CUpdateBarOwner>(owner);
    roles.reboot = TaskPanelRoleIfTaken<CRebootOwner>(owner);
    roles.setTime = TaskPanelRoleIfTaken<CSetTimeOwner>(owner);
    roles.factoryDefault = TaskPanelRoleIfTaken<CFactoryDefaultOwner>(owner);
    roles.firmwareFile = TaskPanelRoleIfTaken<CFirmwareFileOwner>(owner);
    roles.serialSettings = TaskPanelRoleIfTaken<CSerialSettingsOwner>(owner);
    roles.level = TaskPanelRoleIfTaken<CLevelOwner>(owner);
    roles.avoipVideoAudio = TaskPanelRoleIfTaken<CAvoipVideoAudioOwner>(owner);
    roles.avoipVideoWall = TaskPanelRoleIfTaken<CAvoipVideoWallOwner>(owner);
    roles.avoipMosaic = TaskPanelRoleIfTaken<CAvoipMosaicOwner>(owner);
    roles.avoipEdidCopy = TaskPanelRoleIfTaken<CAvoipEdidCopyOwner>(owner);
    roles.switcherInputs = TaskPanelRoleIfTaken<CSwitcherInputsOwner>(owner);
    roles.matrixIo = TaskPanelRoleIfTaken<CMatrixIoOwner>(owner);
    roles.matrixControlPorts = TaskPanelRoleIfTaken<CMatrixControlPortsOwner>(owner);
    roles.switcherInputEdid = TaskPanelRoleIfTaken<CSwitcherInputEdidOwner>(owner);
    roles.mosaicFile = TaskPanelRoleIfTaken<CMosaicFileOwner>(owner);
    roles.modelInputEdid = TaskPanelRoleIfTaken<CModelInputEdidOwner>(owner);
    roles.modelIoNames = TaskPanelRoleIfTaken<CModelIoNamesOwner>(owner);
    roles.modelOutputs = TaskPanelRoleIfTaken<CModelOutputsOwner>(owner);
    roles.multiview = TaskPanelRoleIfTaken<CMultiviewOwner>(owner);
    roles.cameraView = TaskPanelRoleIfTaken<CCameraViewOwner>(owner);
    roles.lowerThirds = TaskPanelRoleIfTaken<CLowerThirdsOwner>(owner);
    roles.gMatrixOutputs = TaskPanelRoleIfTaken<CGMatrixOutputsOwner>(owner);
    roles.presentationSwitching = TaskPanelRoleIfTaken<CPresentationSwitchingOwner>(owner);
    roles.outputOn = TaskPanelRoleIfTaken<COutputOnOwner>(owner);
    roles.presentationScaler = TaskPanelRoleIfTaken<CPresentationScalerOwner>(owner);
    roles.wallPlate = TaskPanelRoleIfTaken<CWallPlateOwner>(owner);
    roles.videoAudioApply = TaskPanelRoleIfTaken<CVideoAudioApplyOwner>(owner);
    return roles;
}
