// The settings panel of the master controller (type code 34): the device
// frame's name, versions, firmware and network groups (MAC and port editable
// outside the bootloader, a "  DHCP" box that stays off), the unit's clock
// with "Read", "Update" and "Set Time" in the first group, and the mode of
// the main RS-232 port. Nothing is sent from here but through the
// controller link: the mode waits for the next write of the settings, the
// clock is set by SETDATE then read back by GETRTC.
#pragma once

#include "ui/panels/switcherpanelframe.h"
#include "ui/settingstaskpaneldlgs.h"

class QComboBox;

class CTaskRQ3000Properties : public CSwitcherPanelFrame, public CMainControlOwner, public CSetTimeOwner {
public:
    static constexpr int IDC_UNIT_TIME = 1527;
    static constexpr int IDC_MAIN_RS232_MODE = 1538;

    // The modes of the main RS-232 port, in list order, and their stored values.
    struct Mode {
        const char16_t* text;
        int value;
    };
    static const Mode Modes[3];
    // The mode row: the reported and edited RS-232 mode, staged until Update.
    static const PanelField ModeRow;

    CTaskRQ3000Properties();

    CString FirmwareDialogTitle() const override { return u"Select ZV-RQ3000 Firmware"; }
    // "Set Time" of the update row: the link sets the unit's clock to the
    // PC's and reads it back; nothing without a free link or in the bootloader.
    void OnSetTime(int index) override;
    // A mode chosen in the list: stored as the edited mode (sent by the next write).
    void OnMainControlModeSelected() override;
    // The controller's port is the network group's own edit.
    void OnMainControlPortChanged() override {}

    CUpdateTaskPanelDlg& GetUpdateDialog() { return m_wndUpdate; }
    QComboBox* GetModeCombo() const { return m_pMode; }
    QLineEdit* GetUnitTimeEdit() const { return m_pUnitTime; }

protected:
    void BuildModelGroups() override;
    void OnBindModel(CSDevice& device) override;
    void OnModifiedChanged(bool modified) override;

private:
    CUpdateTaskPanelDlg m_wndUpdate;
    QLineEdit* m_pUnitTime = nullptr;
    QComboBox* m_pMode = nullptr;
};
