// The settings panel of the NX370 AV-over-IP encoder (type code 41,
// ZV-NX370ENC), on the AV-over-IP panel frame: the decoder panel's
// information, firmware, network, control-port and switch groups, with a
// source-control group, the EDID copy and the encoder's video/audio group.
#pragma once

#include "ui/avoiptaskpaneldlgs.h"
#include "ui/panels/avoipframe.h"
#include "ui/panels/tasknx370rxproperties.h"

class CTaskNX370TXProperties : public CAvoipPanel, public CAvoipEdidCopyOwner {
public:
    CTaskNX370TXProperties();

    platform::qt::CXTPTaskPanelGroup* GetFirstGroup() const { return m_pFirstGroup; }
    CNX370VASTaskPanelDlg& GetVideoAudioDlg() { return m_wndVideoAudio; }
    CZVNX470EDIDTaskPanelDlg& GetEdidDlg() { return m_wndEdid; }

    // ---- encoder EDID and audio input ----
    // "Copy EDID from DEC:": the decoder number stored in Sw_EDID[0] and sent
    // as "SPCEDID0000H<number>"; the index is not used.
    void ApplyEdidCopy(int index, int decoder) override;
    // The pass of this panel sends nothing: it sets the two display-only
    // boxes "HPD" and "HDCP" back to the unit's values.
    void ApplyVideoAudioSettings() override;
    // An encoder has no video wall: "Apply Video Wall" and the output type do nothing.
    void ApplyVideoWallSettings() override {}
    void OnOutputTypeSelected() override {}

protected:
    platform::qt::CDialog* VideoAudioDlg() override { return &m_wndVideoAudio; }

    void BuildGroups() override;
    // EDID number, source control, control ports, video/audio, then the
    // frame's switch-configuration text.
    void OnBindDevice(CSDevice& device) override;

private:
    void ShowVideoAudio(const CSDevice& device);

    platform::qt::CXTPTaskPanelGroup* m_pFirstGroup = nullptr;
    CZVNX470EDIDTaskPanelDlg m_wndEdid;     // template 1724, index 0
    CNX370VASTaskPanelDlg m_wndVideoAudio;  // template 1732, index 0
};
