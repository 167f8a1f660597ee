// A panel for defining an IR control action: the controller that sends it
// (type, IP address and port, IR connector), the IR library file and, from
// it, the device, output and command. No window or command of the program
// shows it yet; it is built and kept working so that it can be hosted.
//
// It binds only the controller's IP address (editable) and port (shown);
// neither counts as a change for the pane's update command, and the library
// file bar's three buttons do nothing yet.
#pragma once

#include "ui/mosaictaskpaneldlgs.h"
#include "ui/proppanel.h"

class QComboBox;

class CTaskActionIRProperties : public CPropPanel {
public:
    static constexpr int IDC_CONTROLLER_TYPE = 1590;
    static constexpr int IDC_IR_CONNECTOR = 1591;
    static constexpr int IDC_DEVICE = 1592;
    static constexpr int IDC_OUTPUT = 1593;
    static constexpr int IDC_COMMAND = 1594;
    static constexpr int IDC_LIB_FILE = 2906;
    // The drop-down part of the lists.
    static constexpr int LIST_DROP_HEIGHT = 60;

    CTaskActionIRProperties();

    // Stores and shows a device only while the host has a main frame; null changes nothing.
    void SetDevice(CSDevice* device) override;
    // The action's target address is shown as the action keeps it.
    bool ShowsAddressesPadded() const override { return false; }
    // The IP edit pair keeps the working address; nothing here is a pending change.
    bool CheckModified() override;

    // The library file bar's buttons.
    void OnUpdateFirmware(int index) override;
    void OnBrowseFirmware(int index) override;
    void OnWebFirmware(int index) override;

    CLibFileTaskPanelDlg& GetLibFileDialog() { return m_wndLibFile; }
    platform::qt::CXTPTaskPanelGroup* GetFirstGroup() const { return m_pFirstGroup; }
    QComboBox* GetCombo(int id) const;
    QLineEdit* GetLibFileEdit() const { return m_pLibFileEdit; }

protected:
    void BuildGroups() override;
    void BindDevice(CSDevice& device) override;

private:
    QComboBox* AddList(platform::qt::CXTPTaskPanelGroup* group, const CString& caption, int id,
                       std::initializer_list<const char16_t*> entries, int selected);

    platform::qt::CXTPTaskPanelGroup* m_pFirstGroup = nullptr;
    CLibFileTaskPanelDlg m_wndLibFile;
    QLineEdit* m_pLibFileEdit = nullptr;
    std::vector<std::pair<int, QComboBox*>> m_lists;
};
