// The settings panel of the second wall-plate keypad generation (type code
// 31, variants "ZV-JB8-2" for model variant 1 and "ZV-JB8-3" otherwise): the
// device panel frame, then the control mode and the two I/O ports.
//
// - A control mode picked in the list goes to the keypad at once together
//   with its reset, and the user waits out the restart in the main frame's
//   countdown; the rows then follow the mode: "Standard/Tessaro" (1) shows
//   only the mode and the two port modes, "Trilink Open API" (4) adds the
//   control TCP port, the TCP ports of both I/O ports and I/O port 2's RS-232
//   settings. Any other mode leaves the rows as they are.
// - The TCP ports (1..65535) wait for the pane's Update; they count as
//   changed also while their rows are out.
// - Each RS-232 choice of I/O port 2 goes to the keypad at once with the
//   other three values.
// A value sent at once is stored as the unit's only once the command went out.
#pragma once

#include "ui/panels/switcherpanelframe.h"
#include "ui/settingstaskpaneldlgs.h"

class QComboBox;

class CTaskJB8_2Properties : public CSwitcherPanelFrame,
                             public CIdentityApplyOwner,
                             public CMainControlOwner,
                             public CControlPortEditsOwner,
                             public CControlPortCommitsOwner,
                             public CSerialSettingsOwner {
public:
    static constexpr int IDC_CONTROL_MODE = 1538;
    static constexpr int IDC_CONTROL_TCP_PORT = 1563;
    static constexpr int IDC_TCP_PORT = 1535;  // + I/O port 0..1
    static constexpr int IDC_PORT1_MODE = 1567;
    static constexpr int IDC_PORT2_MODE = 1568;
    static constexpr int MODE_STANDARD = 1;
    static constexpr int MODE_OPEN_API = 4;
    // The restart after a control-mode write.
    static constexpr int RESET_COUNTDOWN_KIND = 1;
    static constexpr int RESET_COUNTDOWN_S = 20;

    CTaskJB8_2Properties();

    // ---- the handlers of the list, the edits and the RS-232 sub-dialog ----
    void OnMainControlModeSelected() override;
    void OnMainControlPortChanged() override;
    void OnControlTcpPortChanged(int port) override;
    // The ports reach the keypad through Update only.
    void OnMainControlPortKillFocus() override {}
    void OnControlTcpPortKillFocus(int port) override { (void)port; }
    void OnControlTxdGroupChanged(int port) override { (void)port; }
    void OnControlRxdGroupChanged(int port) override { (void)port; }
    void OnBaudrateSelected(int index, int port) override;
    void OnDataLengthSelected(int index, int port) override;
    void OnParitySelected(int index, int port) override;
    void OnStopBitsSelected(int index, int port) override;
    void OnApplyNameAndId() override {}
    void OnApplyMainIp() override {}

    // ---- for tests ----
    platform::qt::CXTPTaskPanelGroup* GetControlGroup() const { return m_pControlGroup; }
    platform::qt::CXTPTaskPanelGroup* GetPortGroup(int port) const { return m_pPortGroup[port]; }
    QComboBox* GetControlModeCombo() const { return m_pControlMode; }
    CRS232TaskPanelDlg& GetRs232Dialog() { return m_wndRS232; }

    // The model's rows: control mode, the three TCP ports and I/O port 2's
    // RS-232 settings.
    static const PanelField Rows[];

protected:
    void BuildModelGroups() override;
    void OnBindModel(CSDevice& device) override;
    CString InfoCaption(const CSDevice& device) const override;
    int FirmwareVariant(const CSDevice& device) const override;
    CString FirmwareDialogTitle() const override;

private:
    void ShowSerial(const CSDevice& d);
    void ShowRowsForMode(int mode);
    void SerialChosen(int port, int id);

    platform::qt::CXTPTaskPanelGroup* m_pControlGroup = nullptr;
    platform::qt::CXTPTaskPanelGroup* m_pPortGroup[2] = {};
    QComboBox* m_pControlMode = nullptr;
    // The rows that come and go with the control mode.
    PanelRowItems m_controlTcpRow, m_tcpRow[2], m_rs232Row;
    CRS232TaskPanelDlg m_wndRS232;
};
