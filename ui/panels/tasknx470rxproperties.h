// The settings panel of the NX470 and NX5700 decoders (type codes 38 and 40,
// each also as the "-II" variant, SpecControl 1), on the AV-over-IP frame.
//
// Twelve groups: information (captioned by model), main and video firmware
// update, display control, main and video network, three control ports,
// video/audio, video wall or mosaic, switch configuration. While the unit
// answers from its bootloader only the information, main firmware and main
// network groups are shown, with "NA" in the fields the bootloader cannot
// tell. Otherwise each binding rebuilds the control-port groups to fit the
// port's control mode and configuration, and puts either the video-wall or
// the mosaic sub-dialog into the video-wall group.
//
// Showing a unit never changes its settings. Where a port's control mode
// allows one configuration only (port 1 IR Input, port 2 RS-232 with the
// default line settings, port 1 Trigger Input in MMS control) the panel shows
// that configuration, and stores it into the device's edited values as soon
// as the user works on a control port or rewrites all settings, so that what
// an apply sends is what the panel showed.
#pragma once

#include "ui/avoiptaskpaneldlgs.h"
#include "ui/panels/avoipframe.h"

class QLineEdit;

// What a port's group shows of its configuration and line settings, by the
// port's rows: their edited values, or the set-up the port's control mode imposes.
struct Nx470PortSetup {
    using Setting = CAvoipPanel::PortSetting;
    // The rows the set-up covers.
    static constexpr Setting SETTINGS[] = {Setting::Configuration, Setting::IrMode,   Setting::Baudrate,
                                           Setting::DataLength,    Setting::Parity,   Setting::StopBits};
    int values[std::size(CAvoipPanel::CONTROL_PORT_ROWS)] = {};
    int& operator[](Setting s) { return values[static_cast<int>(s)]; }
    int operator[](Setting s) const { return values[static_cast<int>(s)]; }
};

// The set-up of port `index` (0..2) as the NX470 decoder panel shows it.
Nx470PortSetup Nx470ShownPortSetup(const CSDevice& device, int index);
// Stores that set-up into the edited values of the port; true when one changed.
bool Nx470StoreShownPortSetup(CSDevice& device, int index);

// The mosaic sub-dialog shows the window edges in canvas units; the device
// holds them in 1/10000 of the canvas.
int Nx470MosaicEdgeToCanvas(int value, int canvasSize);

// An entry of a rotation list and the code the unit takes for it.
struct Nx470Rotation {
    const char16_t* text;
    int code;
};
// The rotation lists of the mosaic and the video wall, in list order.
inline constexpr Nx470Rotation NX470_MOSAIC_ROTATIONS[] = {
    {u"0 degree", 0}, {u"90 degree", 5}, {u"180 degree", 3}, {u"270 degree", 6}};
inline constexpr Nx470Rotation NX470_WALL_ROTATIONS[] = {{u"0 degree", 0}, {u"180 degree", 1}, {u"270 degree", 2}};

class CTaskNX470RXProperties : public CAvoipPanel, public CAvoipMosaicOwner {
public:
    // Control ids of this panel's own controls.
    static constexpr int IDC_APPLY_NAME_ID = 1580;
    static constexpr int IDC_SET_FACTORY_DEFAULT = 1595;
    static constexpr int IDC_DISPLAY_CONTROL = 1518;
    static constexpr int IDC_PJLINK_IP = 1498;
    static constexpr int IDC_REBOOT_DEVICE = 1569;
    static constexpr int IDC_DHCP = 1521;
    static constexpr int IDC_APPLY_MAIN_IP = 1570;
    static constexpr int IDC_REBOOT_VIDEO = 1565;
    static constexpr int IDC_STATIC_VIDEO_IP = 1558;
    static constexpr int IDC_APPLY_VIDEO_IP = 1579;
    static constexpr int IDC_MAIN_FW_FILE = 2906;
    static constexpr int IDC_VIDEO_FW_FILE = 2910;
    static constexpr int IDC_CLEAR_SWITCH = 1566;
    static constexpr int IDC_APPLY_VIDEO_AUDIO = 1599;
    static constexpr int IDC_APPLY_VIDEO_WALL = 1600;
    static constexpr int IDC_CONTROL_MODE = 1540;   // + port index
    static constexpr int IDC_CONFIGURATION = 1552;  // + port index
    static constexpr int IDC_IR_MODE = 1555;        // + port index
    static constexpr int IDC_APPLY_PORT = 1596;     // + port index

    CTaskNX470RXProperties();

    void SetDevice(CSDevice* device) override;

    // The groups the binding shows and hides (tests read them).
    platform::qt::CXTPTaskPanelGroup* GetInfoGroup() const { return m_head.info; }
    platform::qt::CXTPTaskPanelGroup* GetMainFirmwareGroup() const { return m_head.mainFirmware; }
    platform::qt::CXTPTaskPanelGroup* GetMainNetworkGroup() const { return m_net.main; }
    platform::qt::CXTPTaskPanelGroup* GetVideoWallGroup() const { return m_pVideoWallGroup; }
    CNX470VASTaskPanelDlg& GetVideoAudioDlg() { return m_wndVideoAudio; }
    CNX470VWallTaskPanelDlg& GetVideoWallDlg() { return m_wndVideoWall; }
    CNX470VWMosaicTaskPanelDlg& GetMosaicDlg() { return m_wndMosaic; }
    // The groups hidden while the unit is in its bootloader, in panel order.
    virtual std::vector<platform::qt::CXTPTaskPanelGroup*> GetNormalStateGroups() const;
    // The read-only texts by caption order of the information and firmware groups.
    QLineEdit* GetMainVersionEdit() const { return m_head.mainVersion; }
    QLineEdit* GetVideoVersionEdit() const { return m_head.videoVersion; }
    QLineEdit* GetReleaseDateEdit() const { return m_head.releaseDate; }
    QLineEdit* GetBootVersionEdit() const { return m_head.bootVersion; }
    // File, model, version, release.
    QLineEdit* GetMainFwText(int row) const { return m_head.mainFirmwareTexts[row]; }
    QLineEdit* GetVideoFwText(int row) const { return m_head.videoFirmwareTexts[row]; }

protected:
    // The NX470 encoder panel shares the groups and binding steps of this one
    // under its own slot.
    CTaskNX470RXProperties(TaskPanelOwner slot, bool decoder);

    void BuildGroups() override;
    // The frame's binding steps in this panel's order: the bootloader state
    // stops early and hides groups.
    void BindDevice(CSDevice& device) override;

    // The first group's caption by model: "ZV-NX470<kind>" or
    // "ZV-NX5700<kind>", "-II" added for SpecControl 1.
    void ShowModelCaption(const CSDevice& device, bool nx5700, const char16_t* kind);
    // The name row and the system ID, locked while the unit answers from its bootloader.
    static const GroupRow IDENTITY_ROWS[2];
    void BuildSwitchGroup();

    void ShowBootloaderState(CSDevice& device);
    // The normal state's first steps: groups shown, locks, the compared
    // values and the control-port groups rebuilt.
    void ShowNormalState(CSDevice& device);
    void RebuildPortGroup(const CSDevice& device, int index);

    AvoipHeadGroups m_head;
    AvoipNetworkGroups m_net;
    platform::qt::CXTPTaskPanelGroup* m_pVideoAudioGroup = nullptr;
    platform::qt::CXTPTaskPanelGroup* m_pSwitchGroup = nullptr;

    CNX470VASTaskPanelDlg m_wndVideoAudio;      // template 1620 (decoder) or 1731 (encoder)

private:
    void BuildDisplayGroup();
    void BuildVideoGroups();

    void FillDisplayControl(const CSDevice& device);
    void FillVideoAudio(const CSDevice& device);
    void FillVideoWall(CSDevice& device);
    void FillMosaic(const CSDevice& device);
    void FillWall(const CSDevice& device);
    // A type-40 unit whose output is a mosaic window.
    static bool UsesMosaic(const CSDevice& device);

    // Before any control-port handler or rewrite-all acts: the device takes
    // the set-up the port groups show (see Nx470StoreShownPortSetup); nothing
    // while the panel fills itself or in bootloader state.
    void BeforePortChange() override;

    platform::qt::CXTPTaskPanelGroup* m_pDisplayGroup = nullptr;
    platform::qt::CXTPTaskPanelGroup* m_pVideoWallGroup = nullptr;

    CNX470VWallTaskPanelDlg m_wndVideoWall;     // template 1621
    CNX470VWMosaicTaskPanelDlg m_wndMosaic;     // template 1727
    platform::qt::CXTPTaskPanelGroupItem* m_pWallItem = nullptr;
    platform::qt::CXTPTaskPanelGroupItem* m_pMosaicItem = nullptr;
    platform::qt::CXTPTaskPanelGroupItem* m_pWallSpacer = nullptr;
    platform::qt::CXTPTaskPanelGroupItem* m_pWallApply = nullptr;

    int m_nFilling = 0;  // > 0 while SetDevice writes into the controls

public:
    // ---- video, audio and wall passes ----
    // Decoders only (the encoder panel that derives from this one has its own).
    // Steps 1 to 17, each a pass row: output on, HPD, HDCP (shown only),
    // local switch, video source, audio mono and mute, debugging, switch
    // input (always), the six audio levels, video mute (always), resolution.
    void ApplyVideoAudioSettings() override;
    void ApplyLocalSwitch();
    void ApplyVideoSource();
    // Always sent: "SPO%04dSI%04d\r\n", or for the ZV-NX5700DEC the video,
    // audio and USB inputs in one text.
    void ApplySwitchInput();
    // The mosaic steps (Out_isVW 2 or more) or the eighteen wall steps, then
    // SendVideoWallSettings, then the wall scrolled into view.
    void ApplyVideoWallSettings() override;
    // "Output Type:" read again (from the shown sub-dialog); not while the
    // unit is in its bootloader when it changes; the wall record, the mosaic
    // commands or the fullscreen records; then the refill. A send that found
    // no route ends the step: the values it stored are put back and the user
    // is told once.
    void SendVideoWallSettings();
    void OnOutputTypeSelected() override;
    // Under the mosaic condition the mosaic's rotation, else the wall's.
    void OnRotationSelected() override;

protected:
    platform::qt::CDialog* VideoAudioDlg() override { return &m_wndVideoAudio; }
    platform::qt::CDialog* VideoWallDlg() override { return &m_wndVideoWall; }

private:
    // The send itself: with no route, `kept` is put back and the user told.
    void SendVideoWallSettings(const WallValues& kept);
    // Steps 4 and 5: the selected NX470/NX5700 switcher's output row of this
    // decoder takes the new value, and its GUI and the canvas are refreshed.
    void UpdateSwitcherOutput(int IODeviceInfo::*field, int value);
    // The output type's combo of the sub-dialog `type` selects (mosaic from 2 on).
    int SelectedOutputType(int type);
    // Type code 40 with Out_isVW 2.
    bool IsMosaicCondition() const;

public:
    // ---- mosaic window ----
    // The mosaic branch of the video-wall send: a layout type 0 taken as
    // "Custom", a right or bottom edge not beyond its left or top moved one
    // past it, then the window command and the layout command, as two texts.
    // True when a route took both commands.
    bool SendMosaicWindowAndLayout();
    // The rotation combo's entry stored as a mosaic rotation code (under the
    // mosaic condition only).
    void StoreMosaicRotation(int index);

    // The sub-dialog's notifications. Layout, total, position and ID need a
    // device and, when they change a value while the unit answers from its
    // bootloader, refill the panel instead; layout, total and position refill
    // after storing. Geometry, arrows and canvas act under the mosaic
    // condition only and store (arrows: and send) whatever the link state;
    // an arrow whose commands found no route puts the window back and tells
    // the user.
    void OnMosaicTypeSelected() override;
    void OnMosaicTotalChanged() override;
    void OnMosaicPositionChanged() override;
    void ApplyMosaicId() override;
    void UpdateMosaicWindowGeometry() override;
    void SendMosaicWindow() override;
    void SetMosaicCanvasSize(int width, int height) override;
    // The window of the current layout's preset for the current position
    // (layouts 2 to 9), with the layout's window count.
    void ApplyMosaicPreset();

    // The window number the commands carry for mosaic ID `id`.
    static int MosaicWindowNumber(int id);

private:
    // The sub-dialog's edges, clamped to the canvas, stored in 1/10000 of it;
    // true when the clamp changed one of the sub-dialog's numbers.
    bool StoreMosaicGeometry(CSDevice& device);
    // The window command, then (once a route took it) the layout command;
    // true when a route took both.
    bool SendMosaicCommands(CSDevice& device);
    bool m_bApplyingMosaicId = false;  // the ID edit rewritten by ApplyMosaicId
};
