// The multiviewer's window layout as its sub-dialog (CQDR4x4MultiviewTaskPanelDlg)
// reaches it: registered as the sub-dialog's multiviewer owner, it stores each
// setting in the shown device and sends it (device/switcherpanelcommands.h),
// and after a priority reorder shows the new priorities in the sub-dialog.
//
//   m_wndMultiview.Create(CQDR4x4MultiviewTaskPanelDlg::IDD, &m_wndTaskPanel);
//   m_multiviewSends.SetDialog(&m_wndMultiview);
//   m_wndMultiview.SetOwner(TaskPanelOwner::QDR4x4, &m_multiviewSends);
//   ...
//   m_multiviewSends.SetDevice(device);   // with the panel's SetDevice
#pragma once

#include "ui/proptaskpanel.h"

class CSDevice;
class CQDR4x4MultiviewTaskPanelDlg;

class CQDR4x4MultiviewSends : public CMultiviewOwner {
public:
    void SetDevice(CSDevice* device) { m_pDevice = device; }
    CSDevice* GetDevice() const { return m_pDevice; }
    void SetDialog(CQDR4x4MultiviewTaskPanelDlg* dialog) { m_pDialog = dialog; }

    void OnMvAudioOutputClicked(int index, int check) override;
    void OnSavePreset(int index, int preset) override;
    void OnScreenModeSelected(int index, int mode) override;
    void OnMvAudioInputSelected(int index, int input) override;
    void OnBorderLineSelected(int index, int pixels) override;
    void OnSourcePrioritySelected(int index, int n, int priority) override;
    void OnMvAudioDelayChanged(int index, int delay) override;
    void OnSource1RectChanged(int index, int n, int startX) override;
    void OnSource2RectChanged(int index, int n, int startY) override;
    void OnSource3RectChanged(int index, int n, int endX) override;
    void OnSource4RectChanged(int index, int n, int endY) override;
    void OnBorderColorChanged(COLORREF colour) override;

private:
    CSDevice* m_pDevice = nullptr;                  // not owned; null while none is shown
    CQDR4x4MultiviewTaskPanelDlg* m_pDialog = nullptr;  // not owned
};
