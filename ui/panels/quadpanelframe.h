// What the 4x4 multiview matrix panel (type code 29) and the 4x4 video-wall
// processor panel (type code 30) share, on the switcher frame: the name and
// "Main F/W Version:" rows, the network group with its MAC and port shown
// only, and four groups of one sub-dialog each: "EDID Settings" (the EDID
// source of inputs 1..4), "Input/Output Name" (four names per side, "Update
// Names"), "OSD Settings" (on/off, size and position of four entries: the
// inputs of the multiviewer, the outputs of the wall processor) and
// "Outputs Settings" (video format, test pattern, serial IR direction, and
// the no-signal message of the multiviewer).
//
// Every sub-dialog setting is stored in the device and sent at once as one
// command (device/switcherpanelcommands.h); only the name and the network
// values wait for the pane's Update. A setting whose command found no route
// to the unit is not kept: the stored value comes back into the device and
// the control, and the user is told, so that choosing it again sends it.
// Rows 1..4 of the device's input and output tables are used only where the
// tables hold them.
#pragma once

#include <array>

#include "ui/panels/switcherpanelframe.h"
#include "ui/qdr4x4taskpaneldlgs.h"

class CQuadPanelFrame : public CSwitcherPanelFrame,
                        public CModelInputEdidOwner,
                        public CModelIoNamesOwner,
                        public CModelOutputsOwner {
public:
    static constexpr int ENTRIES = 4;

    // The MAC address is shown, never typed.
    void OnMacChanged() override {}
    void OnMacKillFocus() override {}

    // The model's OSD commands: of the inputs (the multiviewer) or the outputs.
    struct OsdSenders {
        bool (*onOff)(CSDevice*, int, int);
        bool (*size)(CSDevice*, int, int);
        bool (*x)(CSDevice*, int, int);
        bool (*y)(CSDevice*, int, int);
    };
    struct QuadRules {
        SwitcherFrameRules frame;
        UINT osdTemplate;
        bool osdOfOutputs;  // the OSD entries are the outputs (their names label them)
        OsdSenders osd;
    };

    // ---- the sub-dialogs' calls ----
    void OnInputEdidSelected(int index, int input, int item) override;
    void SendIoNames4x4(const std::array<CString, 4>& inputs, const std::array<CString, 4>& outputs) override;
    // The sixteen-name and one-name sub-dialogs are placed by neither panel.
    void SendIoNames8x8(const std::array<CString, 8>&, const std::array<CString, 8>&) override {}
    CString GetIoName(int) override { return CString(); }
    void SendIoName(int, const CString&) override {}
    void OnOsdSelected(int index, int n, int item) override;
    void OnOsdSizeSelected(int index, int n, int size) override;
    void OnOsdPositionXChanged(int index, int n, int x) override;
    void OnOsdPositionYChanged(int index, int n, int y) override;
    void OnPatternTypeSelected(int index, int n, int item) override;
    void OnVideoFormatSelected(int index, int n, int format) override;
    void OnSerialIrSelected(int index, int n, int direction) override;
    // The panels that have these say so.
    void OnNoSignalMessageSelected(int, int, int) override {}
    void OnPanelFlipClicked(int, int, int) override {}
    void OnBezelApply(int) override {}

    CQDR4x4DEDIDTaskPanelDlg& GetEdidDialog() { return m_wndEdid; }
    CQDR4x4InputsTaskPanelDlg& GetOsdDialog() { return m_wndOsd; }
    CQDR4x4NamesTaskPanel2Dlg& GetNamesDialog() { return m_wndNames; }
    CQDR4x4OutputsTaskPanelDlg& GetOutputsDialog() { return m_wndOutputs; }

protected:
    CQuadPanelFrame(TaskPanelOwner slot, const QuadRules& rules);

    // The panel's groups after the four shared ones, and its controls after theirs.
    virtual void BuildQuadGroups() = 0;
    virtual void OnBindQuad(CSDevice& device) = 0;

    // Row n (1..4) of the device's table, null where the table does not hold it.
    IODeviceInfo* InputRow(int n) const;
    IODeviceInfo* OutputRow(int n) const;
    // After a setting was stored and sent: when no route took it, `stored`
    // gets its earlier value back (`before`), the user is told and `reshow`
    // shows the stored values again.
    void KeepIfSent(bool sent, int& stored, int before, void (CQuadPanelFrame::*reshow)(const CSDevice&));
    static void TellNotSent();

    void ShowEdid(const CSDevice& device);
    void ShowNames(const CSDevice& device);
    void ShowOsd(const CSDevice& device);
    void ShowOsdLabels(const CSDevice& device);
    void ShowOutputs(const CSDevice& device);

private:
    void BuildModelGroups() final;
    void OnBindModel(CSDevice& device) final;
    void OsdSetting(int n, int IODeviceInfo::*field, bool (*send)(CSDevice*, int, int), int value);

    QuadRules m_quad;
    CQDR4x4DEDIDTaskPanelDlg m_wndEdid;
    CQDR4x4InputsTaskPanelDlg m_wndOsd;
    CQDR4x4NamesTaskPanel2Dlg m_wndNames;
    CQDR4x4OutputsTaskPanelDlg m_wndOutputs;
};
