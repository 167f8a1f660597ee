// The settings panel of the NX470 and NX5700 encoders (type codes 37 and 39,
// each also as the "-II" variant, SpecControl 1), the twin of the NX470
// decoder panel: the same information, firmware, network, control-port and
// switch groups filled the same way, with a source-control group in place of
// the display control, an EDID group and the encoder's video/audio group
// (audio source and audio settings), and no video-wall group.
#pragma once

#include "ui/panels/tasknx470rxproperties.h"

class CTaskNX470TXProperties : public CTaskNX470RXProperties, public CAvoipEdidCopyOwner {
public:
    static constexpr int IDC_SOURCE_CONTROL = 1518;
    static constexpr int SOURCE_CONTROL_ENTRIES = 13;

    CTaskNX470TXProperties();

    platform::qt::CXTPTaskPanelGroup* GetSourceControlGroup() const { return m_pSourceGroup; }
    platform::qt::CXTPTaskPanelGroup* GetEdidGroup() const { return m_pEdidGroup; }
    CZVNX470EDIDTaskPanelDlg& GetEdidDlg() { return m_wndEdid; }
    std::vector<platform::qt::CXTPTaskPanelGroup*> GetNormalStateGroups() const override;

    // ---- encoder EDID and audio input ----
    // "Copy EDID from DEC:": the decoder number stored in Sw_EDID[0] and sent
    // as "SPCEDID0000H<number>"; the index is not used.
    void ApplyEdidCopy(int index, int decoder) override;
    // The encoder's pass: "HPD" and "HDCP" set back, then the rows of
    // ENCODER_AUDIO_ROWS, each sent only when it differs from the unit's
    // value ("SPE" commands by the encoder's system ID).
    void ApplyVideoAudioSettings() override;

protected:
    void BuildGroups() override;
    void BindDevice(CSDevice& device) override;

private:
    void BuildSourceControlGroup();
    void BuildEdidGroup();
    void BuildVideoAudioGroup();
    void FillEdid(const CSDevice& device);
    void FillVideoAudio(const CSDevice& device);

    platform::qt::CXTPTaskPanelGroup* m_pSourceGroup = nullptr;
    platform::qt::CXTPTaskPanelGroup* m_pEdidGroup = nullptr;
    CZVNX470EDIDTaskPanelDlg m_wndEdid;  // template 1724
};
