// What the two settings panels of the "G" matrix switchers (type codes 12
// and 13, both hardware generations) share, on the switcher frame: the
// "Network Settings" group with the MAC editable only in the main frame's
// service mode, "EDID Settings" (the EDID each input presents), and
// "Inputs/Outputs Settings" (the front-panel buttons' A/V switching mode,
// then per output "ON" and "Debug Mode" and per audio output "Analog" and
// "Digital"). One panel serves both sizes: type code 12 runs as the 4x4
// model, any other as the 8x8 one, decided at each binding.
//
// Every setting of these groups goes out as soon as it is chosen: an EDID or
// an output switch as one controller-link operation, the buttons mode as
// "SPCFCM%d\r" through the device's command route. A unit in its bootloader
// is sent nothing, and a setting that no link or route took is not stored
// (the user is told), so the controls keep showing what the unit has and
// choosing the setting again sends it.
//
// A generation's panel derives, gives its version fields and initial
// caption, and adds what is its own: a group after "EDID Settings"
// (BuildNamesGroup), controls at the end of "Inputs/Outputs Settings"
// (BuildIoGroupEnd), its caption and names at each binding (OnBindGeneration).
#pragma once

#include <QComboBox>

#include "ui/fz8x8gtaskpaneldlgs.h"
#include "ui/panels/switcherpanelframe.h"

class CFZ8x8GPanelBase : public CSwitcherPanelFrame,
                         public CButtonsModeOwner,
                         public CSwitcherInputEdidOwner,
                         public CGMatrixOutputsOwner {
public:
    static constexpr int IDC_BUTTONS_MODE = 1589;
    static constexpr int OUTPUTS = CFZ8x8GInputsTaskPanelDlg::OUTPUTS;
    // The model the sub-dialogs run as: 1 the 4x4 switcher, 0 the 8x8 one.
    static constexpr int MODEL_8X8 = 0;
    static constexpr int MODEL_4X4 = CFZ8x8GEDIDTaskPanelDlg::MODEL_4X4;

    // ---- what the task panel and the sub-dialogs call ----
    void OnButtonsModeSelected() override;
    // `position` in the 8x8 list (the sub-dialog maps the 4x4 list's onto it).
    void SetInputEdid(int model, int input, int position) override;
    void SetOutputOn(int model, int output, int check) override;
    void SetOutputDebugMode(int model, int output, int check) override;
    void SetAnalogAudioOut(int model, int output, int check) override;
    void SetDigitalAudioOut(int model, int output, int check) override;

    CFZ8x8GEDIDTaskPanelDlg& GetEdidDialog() { return m_wndEdid; }
    CFZ8x8GInputsTaskPanelDlg& GetInputsDialog() { return m_wndInputs; }
    QComboBox* GetButtonsModeList() const { return m_pButtonsMode; }
    // The model of the device shown last (MODEL_4X4 or MODEL_8X8).
    int GetModel() const { return m_nModel; }

    // The rows of the groups above: the EDID of inputs 1..8, the four
    // switches of outputs 1..8 (ON, Debug Mode, Analog, Digital, 8 each, in
    // that order), and the buttons mode; all sent at once.
    static const PanelField EdidRows[];
    static const PanelField OutputRows[];
    static const PanelField ButtonsModeRow;

    // The list position of a stored EDID value in the model's list, -1 when
    // it has none; `value` 0 or below (nothing reported yet) gives -2: the
    // list keeps what it shows.
    static int EdidPosition(int value, bool fourPort);

protected:
    CFZ8x8GPanelBase(TaskPanelOwner slot, const SwitcherFrameRules& rules);

    virtual void BuildNamesGroup() = 0;
    virtual void BuildIoGroupEnd(platform::qt::CXTPTaskPanelGroup* io) = 0;
    virtual void OnBindGeneration(CSDevice& device) = 0;

    // "ZV-FZ4x4G" or "ZV-FZ8x8G" by the device's type code.
    static bool IsFourPort(const CSDevice& device) { return device.DeviceType == 12; }

private:
    void BuildModelGroups() final;
    void OnBindModel(CSDevice& device) final;

    void ShowEdid(int input);
    void ShowOutputs();
    void ShowButtonsMode();
    // One of the four output switches: the column's row table starts at
    // `firstRow` of OutputRows, and the device command that stores and queues it.
    void SetOutputSwitch(int firstRow, int output, int check, void (*command)(CSDevice*, int, int));

    CFZ8x8GEDIDTaskPanelDlg m_wndEdid;
    CFZ8x8GInputsTaskPanelDlg m_wndInputs;
    QComboBox* m_pButtonsMode = nullptr;
    int m_nModel = MODEL_8X8;
};
