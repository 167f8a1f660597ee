// The settings panel of the NX370 AV-over-IP decoder (type code 42,
// ZV-NX370DEC), on the AV-over-IP panel frame: eleven groups (information,
// main and video firmware, display control, main and video network, two
// control ports, video/audio, video wall, switch configuration), all filled
// from the unit also while it answers from its bootloader.
#pragma once

#include "ui/avoiptaskpaneldlgs.h"
#include "ui/panels/avoipframe.h"

class QLineEdit;

// The NX370 decoder has two control ports.
constexpr int NX370_CONTROL_PORTS = 2;

class CTaskNX370RXProperties : public CAvoipPanel {
public:
    CTaskNX370RXProperties();

    // The groups in building order (tests, screenshots).
    platform::qt::CXTPTaskPanelGroup* GetFirstGroup() const { return m_pFirstGroup; }
    CNX370VASTaskPanelDlg& GetVideoAudioDlg() { return m_wndVideoAudio; }
    CNX470VWallTaskPanelDlg& GetVideoWallDlg() { return m_wndVideoWall; }

protected:
    void BuildGroups() override;
    // The panel's own groups: control ports, video/audio, video wall,
    // display control, then the frame's switch-configuration text.
    void OnBindDevice(CSDevice& device) override;

public:
    // ---- video, audio and wall passes ----
    // Steps "Output On", "HPD", "HDCP", switch input (1 and above,
    // "SPO%04dSI%04d\r\n"), video mute, resolution; all but the video mute are rows.
    void ApplyVideoAudioSettings() override;
    // The eighteen wall steps, then SendVideoWallSettings.
    void ApplyVideoWallSettings() override;
    // "Output Type:" read again into Out_isVW; the wall record, or the two
    // fullscreen records and "SPO%04dVWD\r\n"; then the refill. A send that
    // found no route ends the step: the values it stored are put back and the
    // user is told once.
    void SendVideoWallSettings();
    // "Output Type:" chosen: stored, the geometry reset, the refill; nothing sent.
    void OnOutputTypeSelected() override;

protected:
    platform::qt::CDialog* VideoAudioDlg() override { return &m_wndVideoAudio; }
    platform::qt::CDialog* VideoWallDlg() override { return &m_wndVideoWall; }

private:
    // The send itself: with no route, `kept` is put back and the user told.
    void SendVideoWallSettings(const WallValues& kept);
    void ShowVideoAudio(const CSDevice& device);
    void ShowVideoWall(const CSDevice& device);
    void ShowDisplayControl(const CSDevice& device);

    platform::qt::CXTPTaskPanelGroup* m_pFirstGroup = nullptr;
    CNX370VASTaskPanelDlg m_wndVideoAudio;   // template 1715, index 0
    CNX470VWallTaskPanelDlg m_wndVideoWall;  // template 1621, index 0
};
