// The settings panel of the 8x8 DSP matrix switcher (type code 10): the
// switcher frame's name, versions, firmware and network groups (with a DHCP
// box the unit never takes; the firmware group's buttons say that no
// firmware is known for this model), then the EDID of each input, the inputs' state
// and the outputs' video format, ARC and long range with the renaming of
// inputs and outputs, and the relays and control ports. Every choice in
// those groups is stored in the device and queued on the controller link at
// once; a missing or busy link says so and the control shows the stored
// value again, so that choosing it again sends it.
#pragma once

#include <array>
#include <span>

#include "ui/panels/switcherpanelframe.h"
#include "ui/vex8x8dtaskpaneldlgs.h"

// What the firmware group's buttons tell.
constexpr const char16_t* VEX8X8D_NO_FIRMWARE_TEXT =
    u"Firmware update is not available for the ZV-Vex8x8D: this program has no firmware file or download for "
    u"this model.";

class CTaskVex8x8DProperties : public CSwitcherPanelFrame,
                               public CIoNameButtonOwner,
                               public CMatrixIoOwner,
                               public CMatrixControlPortsOwner,
                               public CSwitcherInputEdidOwner {
public:
    static constexpr int IDC_CHANGE_IO_NAME = 1562;

    CTaskVex8x8DProperties();

    // ---- what the task panel and the sub-dialogs call ----
    void OnChangeIoName() override;
    // Input or output 1..8 and the list position.
    void SetInputMode(int index, int input, int item) override;
    void SetOutputVideoFormat(int index, int output, int item) override;
    void SetOutputArc(int index, int output, int item) override;
    void SetOutputLongRange(int index, int output, int item) override;
    // Input 1..8 and the EDID list's entry.
    void SetInputEdid(int model, int input, int item) override;
    // Control output 0..3, port 0..7; the type and "Source/Value:" positions.
    void OnControlOutputSelected(int index, int kind, int number) override;
    void OnControlTypeSelected(int index, int kind, int number, int type) override;
    void OnControlSourceSelected(int index, int kind, int number, int value) override;
    void OnControlCurrent(int index, int kind, int number) override;
    void OnControlSetNew(int index, int kind, int number, int type, int value) override;
    void OnControlAddNew(int index, int kind, int number, int type, int value) override;
    void OnRelayClicked(int index, int relay, int checkState) override;
    // The firmware group's buttons. Neither the frame's firmware table nor
    // the download server has firmware for this model, so none of them can
    // load anything: each tells the user so instead of doing nothing.
    void OnUpdateFirmware(int index) override;
    void OnBrowseFirmware(int index) override;
    void OnWebFirmware(int index) override;

    CZV8x8DIOTaskPanelDlg& GetIoDialog() { return m_wndIo; }
    CZV8x8DControlTaskPanelDlg& GetControlDialog() { return m_wndControl; }
    CZV8x8DEDIDTaskPanelDlg& GetEdidDialog() { return m_wndEdid; }

    // The list position chosen last in the rename prompt (kept across devices).
    int m_nLastIoEntry = 0;

    // The settings rows, each sent at once as its controller operation with
    // the port: the inputs' mode, the outputs' video format, ARC and long
    // range, the inputs' EDID source, the two relays.
    using PortRows = std::array<PanelField, CZV8x8DIOTaskPanelDlg::COUNT>;
    static const PortRows InputModeRows;
    static const PortRows VideoFormatRows;
    static const PortRows ArcRows;
    static const PortRows LongRangeRows;
    static const PortRows EdidRows;
    static const PanelField RelayRows[2];

protected:
    void BuildModelGroups() override;
    void OnBindModel(CSDevice& device) override;

private:
    // True when a changed choice may go out now: not in the bootloader, and
    // the link takes it (otherwise the user was told).
    bool MaySend();
    void TellNoFirmware() const;
    // The stored values shown again.
    void ShowIo(const CSDevice& d, int n);
    void ShowEdid(const CSDevice& d, int input);
    void ShowControlPort(const CSDevice& d, int kind, int number);
    // A choice sent by its row: nothing when it is the stored value; false
    // when MaySend refused it.
    bool SendChoice(const PanelField& row, int value);
    // The choice of input or output 1..8 in one of the list tables; a refused
    // one shows that port's lists again.
    void SendIoChoice(std::span<const PanelField> rows, int n, int value);
    void WritePort(int kind, int number, int type, int item, bool addNew);

    CZV8x8DEDIDTaskPanelDlg m_wndEdid;
    CZV8x8DIOTaskPanelDlg m_wndIo;
    CZV8x8DControlTaskPanelDlg m_wndControl;
    // Constructed with the panel; its window is never made.
    CZV8x8DSystemTaskPanelDlg m_wndSystem;
};
