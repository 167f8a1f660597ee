// The settings panel of the control box (type code 32) from firmware 2.0.0
// on, where the box runs a presentation room. Name, firmware and network
// settings follow the panel template (written by the pane's Update); the
// groups "IR Event Triggering" and "ZV Jack and Deliver Settings" hold the
// room settings (presentation switch, displays, occupancy sensor, relay
// screen, camera and amplifier control, the wall-plate keypad whose buttons
// follow the input the switch selects). Each of those is stored in the
// device and sent to the box as one command as soon as the user commits it:
// a list choice, or an edit left or confirmed with Enter. Typing alone and
// showing a device send nothing.
//
// Building, binding and the name and network rows: tasklt650jproperties.cpp;
// the room settings' handlers: lt650jpresentation.cpp.
#pragma once

#include <QString>

#include <map>
#include <vector>

#include "ui/proppanel.h"
#include "ui/settingstaskpaneldlgs.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

// The presentation switch models of the model list, in list order: the
// device type code stored for the entry and the switch's output count.
struct LT650JSwitchModel {
    int type;
    int outputs;
};
inline constexpr LT650JSwitchModel LT650J_SWITCH_MODELS[] = {{0, 2},  {27, 1}, {26, 1}, {23, 1}, {22, 1},
                                                             {20, 2}, {18, 2}, {19, 2}, {17, 2}};

class CTaskLT650JProperties : public CPropPanel,
                              public CDhcpOwner,
                              public CPjLinkEditOwner,
                              public CRoomSettingsOwner {
public:
    enum : int {
        IDC_SWITCH_IP = 1430,
        IDC_STATUS_INTERVAL = 1431,
        IDC_DISPLAY1_BRAND = 1432,
        IDC_DISPLAY2_BRAND = 1433,
        IDC_AUTO_OFF_TIME = 1434,
        IDC_DISPLAY2_OFF_TIME = 1435,
        IDC_KEYPAD_DEVICE = 1436,
        IDC_PJLINK_IP = 1438,
        IDC_REPURPOSE_CEC = 1439,
        IDC_KEYPAD_PORT = 1440,
        IDC_CAMERA_CONTROL = 1441,
        IDC_AUTO_SWITCH = 1442,
        IDC_DISPLAY_AUTO_POWER = 1443,
        IDC_RELAY_SCREEN = 1444,
        IDC_SWITCH_MODEL = 1445,
        IDC_IR_TRIGGERING = 1446,
        IDC_OCCUPANCY_SENSOR = 1447,
        IDC_KEYPAD_IP = 1448,
        IDC_VIRTUAL_PRESS = 1449,
        IDC_CAMERA_CONTROL_TYPE = 1450,
        IDC_AMP_CONTROL = 1456,
        IDC_INPUT1_BUTTON = 1510,  // .. 1514 for input 5
        IDC_NO_SIGNAL_BUTTON = 1517,
        IDC_DHCP = 1521,
        IDC_FIRMWARE_FILE = 2906,
    };
    // The least status interval the box takes, in seconds.
    static constexpr int MIN_STATUS_INTERVAL = 3;

    CTaskLT650JProperties();
    ~CTaskLT650JProperties() override;

    // The DHCP box (a row) shows the unit's setting and is never enabled.
    void OnDhcpClicked() override {}

    // ---- the room settings ----
    // Address edits: the change marks, leaving the edit (or Enter) sends.
    void OnSwitchIpChanged() override;
    void OnSwitchIpKillFocus() override;
    void OnPjLinkIpChanged() override;
    void OnPjLinkIpKillFocus() override;
    void OnKeypadIpChanged() override;
    void OnKeypadIpKillFocus() override;
    // Number edits: the same.
    void OnStatusIntervalChanged() override;
    void OnStatusIntervalKillFocus() override;
    void OnAutoOffTimeChanged() override;
    void OnAutoOffTimeKillFocus() override;
    void OnDisplay2OffTimeChanged() override;
    void OnDisplay2OffTimeKillFocus() override;
    // Lists: a choice sends at once.
    void OnSwitchModelSelected() override;
    void OnOccupancySensorSelected() override;
    void OnDisplayAutoPowerSelected() override;
    void OnAutoSwitchSelected() override;
    void OnDisplay1BrandSelected() override;
    void OnDisplay2BrandSelected() override;
    void OnRelayScreenSelected() override;
    void OnRepurposeCecSelected() override;
    void OnKeypadDeviceSelected() override;
    void OnKeypadPortSelected() override;
    void OnCameraControlSelected() override;
    void OnCameraControlTypeSelected() override;
    void OnAmpControlSelected() override;
    void OnIrTriggeringSelected() override;
    void OnVirtualPressSelected() override;
    void OnInput1ButtonSelected() override;
    void OnInput2ButtonSelected() override;
    void OnInput3ButtonSelected() override;
    void OnInput4ButtonSelected() override;
    void OnInput5ButtonSelected() override;
    void OnNoSignalButtonSelected() override;

    // The room settings' rows, all sent at once by a direct command.
    static const PanelField RoomRows[];
    static const PanelField* RoomRow(int id);

    // The controls of the room groups by id (tests).
    QComboBox* GetList(int id) const;
    CColorEdit* GetRoomEdit(int id) const;
    QCheckBox* GetDhcpCheck() const { return m_pDhcpCheck; }
    CFileTaskPanelDlg& GetFileDlg() { return m_wndFile; }

protected:
    void BuildGroups() override;
    void OnBindDevice(CSDevice& device) override;
    // The DHCP flag; the room settings never count as modified.
    CString FirmwareDialogTitle() const override { return u"Select ZV-LT650 Firmware"; }

private:
    // ---- building ----
    void BuildRoomGroups();
    CColorEdit* AddRoomEdit(platform::qt::CXTPTaskPanelGroup* group, int id);
    QComboBox* AddRoomList(platform::qt::CXTPTaskPanelGroup* group, const CString& caption, int id,
                           const std::vector<CString>& entries, int initial);
    void ShowRoomSettings(CSDevice& device);
    void SelectEntry(int id, int index);
    void EnableList(int id, bool enable);

    // ---- handlers ----
    void ListSelected(int id);

    CFileTaskPanelDlg m_wndFile;
    QLineEdit* m_pFirmwareFile = nullptr;  // 2906
    QCheckBox* m_pDhcpCheck = nullptr;     // 1521, always disabled here
    std::map<int, CColorEdit*> m_roomEdits;
    std::map<int, QComboBox*> m_roomLists;
};
