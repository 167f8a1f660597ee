// The settings panel of the 4x4 multiview matrix (type code 29): the groups
// it shares with the video-wall processor (ui/panels/quadpanelframe.h), its
// OSD per input, and the no-signal message of each output. The multiview
// layout sub-dialog is kept with the panel and placed in no group; its
// settings would go through CQDR4x4MultiviewSends.
#pragma once

#include "ui/panels/quadpanelframe.h"
#include "ui/qdr4x4multiviewsends.h"

class CTaskQDR4x4Properties : public CQuadPanelFrame {
public:
    CTaskQDR4x4Properties();

    void SetDevice(CSDevice* device) override;
    void OnNoSignalMessageSelected(int index, int n, int item) override;

    CQDR4x4MultiviewTaskPanelDlg& GetMultiviewDialog() { return m_wndMultiview; }

protected:
    // The multiview matrix has no groups beyond the shared ones.
    void BuildQuadGroups() override {}
    void OnBindQuad(CSDevice& device) override;

private:
    void ShowNoSignal(const CSDevice& device);

    CQDR4x4MultiviewTaskPanelDlg m_wndMultiview;  // never created
    CQDR4x4MultiviewSends m_multiviewSends;
};
