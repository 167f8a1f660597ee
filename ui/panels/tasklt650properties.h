// The settings panel of the control box (type code 32) below main firmware
// 2.0.0: identity and firmware, the firmware file, the network settings, the
// control mode and the three I/O ports. Every edit goes into the device's
// working ("New...") values at once and is marked against the reported ones;
// the pane's "Update" and "Re-write All" hand the writes to the device's
// controller link. The rows of the port groups follow the working control
// mode, the configuration of port 3 and the port modes each time the device
// is shown.
#pragma once

#include <vector>

#include "ui/proppanel.h"
#include "ui/settingstaskpaneldlgs.h"

class QCheckBox;
class QComboBox;

// Control modes of the box (CSDevice::Control_Mode).
constexpr int LT650_MODE_TESSARO = 1;
constexpr int LT650_MODE_EXTENSION = 2;
constexpr int LT650_MODE_AVOIP = 3;
constexpr int LT650_MODE_OPEN_API = 4;
// Configurations of I/O port 3 (CSDevice::PcValue).
constexpr int LT650_PORT3_TESSARO = 1;
constexpr int LT650_PORT3_OPEN_API = 5;
// I/O port modes (CSDevice::PortMode).
constexpr int LT650_PORT_RS232 = 1;
constexpr int LT650_PORT_TRIGGER_OUT = 2;
constexpr int LT650_PORT_IR_SENSOR_IN = 3;
constexpr int LT650_PORT_IR_OUT = 4;
constexpr int LT650_PORT_SERIAL_IR_IN = 5;
constexpr int LT650_PORT_TRIGGER_IN = 6;
constexpr int LT650_IO_PORTS = 3;
// The highest TCP port an edit takes.
constexpr int LT650_MAX_TCP_PORT = 65535;

class CTaskLT650Properties : public CPropPanel,
                             public CIdentityApplyOwner,
                             public CDhcpOwner,
                             public CControlPortEditsOwner,
                             public CMainControlOwner,
                             public CControlBoxPortModesOwner,
                             public CSerialSettingsOwner,
                             public CLevelOwner {
public:
    // Control ids of the panel's own rows.
    static constexpr int IDC_DHCP = 1521;
    static constexpr int IDC_CONTROL_MODE = 1538;
    static constexpr int IDC_PORT3_CONFIGURATION = 1539;
    static constexpr int IDC_PORT_MODE = 1540;       // + port 0..2
    static constexpr int IDC_CONTROL_TCP_PORT = 1563;
    static constexpr int IDC_RX_GROUP = 1529;        // + port 0..2
    static constexpr int IDC_TX_GROUP = 1532;        // + port 0..2
    static constexpr int IDC_TCP_PORT = 1535;        // + port 0..2
    static constexpr int IDC_FIRMWARE_FILE = 2906;

    CTaskLT650Properties();

    // ---- the handlers of the edits, lists and sub-dialogs ----
    CString FirmwareDialogTitle() const override { return u"Select ZV-LT650 Firmware"; }
    void OnDhcpClicked() override;
    void OnMainControlPortChanged() override;
    void OnControlTcpPortChanged(int port) override;
    void OnControlTxdGroupChanged(int port) override;
    void OnControlRxdGroupChanged(int port) override;
    void OnMainControlModeSelected() override;
    void OnPortConfigurationSelected() override;
    void OnControlModeSelected() override;
    void OnControlModeSelected1541() override;
    void OnControlModeSelected1542() override;
    void OnLevelEditChanged(int index, int port) override;
    void OnLevelMin(int index, int port) override;
    void OnLevelMax(int index, int port) override;
    void OnLevelSliderChanged(int index, int port) override;
    void OnBaudrateSelected(int index, int port) override;
    void OnDataLengthSelected(int index, int port) override;
    void OnParitySelected(int index, int port) override;
    void OnStopBitsSelected(int index, int port) override;
    // Listed for this panel by the task panel; it has no such buttons.
    void OnApplyNameAndId() override {}
    void OnApplyMainIp() override {}

    // ---- for tests and the host ----
    platform::qt::CXTPTaskPanelGroup* GetPortGroup(int port) const { return m_ports[port].group; }
    platform::qt::CXTPTaskPanelGroup* GetControlModeGroup() const { return m_pControlGroup; }
    QComboBox* GetControlModeCombo() const { return m_pControlMode; }
    QComboBox* GetPortModeCombo(int port) const { return m_ports[port].mode; }
    QComboBox* GetPort3ConfigurationCombo() const { return m_pPort3Config; }
    CColorEdit* GetControlTcpPortEdit() const { return m_pControlTcpPort; }
    CColorEdit* GetTcpPortEdit(int port) const { return m_ports[port].tcpPort; }
    CColorEdit* GetTxGroupEdit(int port) const { return m_ports[port].txGroup; }
    CColorEdit* GetRxGroupEdit(int port) const { return m_ports[port].rxGroup; }
    CLevelTaskPanelDlg& GetLevelDialog(int port) { return m_wndLevel[port]; }
    // I/O port 2 or 3 (port 1 or 2).
    CRS232TaskPanelDlg& GetRs232Dialog(int port) { return m_wndRS232[port - 1]; }
    CFileTaskPanelDlg& GetFileDialog() { return m_wndFile; }
    QCheckBox* GetDhcpCheck() const { return m_pDhcp; }

    // The model's settings rows (besides the shared name and network rows).
    static const PanelField Rows[];
    // The row of a control id (and port 1..3 where several share it).
    static const PanelField* Row(int id, int index = -1);

protected:
    void BuildGroups() override;
    void OnBindDevice(CSDevice& device) override;

private:
    // An optional row: its caption and its control, removed and added together.
    using OptionalRow = PanelRowItems;
    struct PortRows {
        platform::qt::CXTPTaskPanelGroup* group = nullptr;
        QComboBox* mode = nullptr;
        CColorEdit* txGroup = nullptr;
        CColorEdit* rxGroup = nullptr;
        CColorEdit* tcpPort = nullptr;
        OptionalRow txRow, rxRow, tcpRow, rs232Row;
    };
    void BuildPortGroup(int port);
    QComboBox* AddCombo(platform::qt::CXTPTaskPanelGroup* group, const CString& caption, int id,
                        std::initializer_list<const char16_t*> items, int selected);

    // Showing a device.
    void ShowSerial(int port, const CSDevice& d);
    void ShowRowsByMode(CSDevice& d);
    void ShowPortRows(int port, CSDevice& d);
    void SetRow(platform::qt::CXTPTaskPanelGroup* group, OptionalRow& row, bool present);
    void SetRs232Row(int port, bool present);

    // Handlers' shared steps.
    // The list's selection of the RS-232 sub-dialog of I/O port 2 or 3 (port
    // 1 or 2); -1 when there is none or the event is to be ignored.
    int SerialSelection(int port, int id);
    void SerialChosen(int port, int id);
    // A mode list's choice: stored and the device shown again, or nothing.
    void StoreMode(int& working, int value);
    // The mode list of I/O port 2 or 3 (port 1 or 2): ports the control mode fixes show the stored mode again.
    void OnSerialPortModeSelected(int port);

    platform::qt::CXTPTaskPanelGroup* m_pControlGroup = nullptr;
    QCheckBox* m_pDhcp = nullptr;
    QComboBox* m_pControlMode = nullptr;
    CColorEdit* m_pControlTcpPort = nullptr;
    OptionalRow m_controlTcpRow;
    QComboBox* m_pPort3Config = nullptr;
    PortRows m_ports[LT650_IO_PORTS];
    CLevelTaskPanelDlg m_wndLevel[LT650_IO_PORTS];
    CRS232TaskPanelDlg m_wndRS232[2];  // I/O ports 2 and 3
    CFileTaskPanelDlg m_wndFile;
    QLineEdit* m_pFirmwareFile = nullptr;
};
