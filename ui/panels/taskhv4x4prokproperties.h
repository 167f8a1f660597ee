// The settings panel of the 4x4 video-wall processor (type code 30): the
// groups it shares with the multiview matrix (ui/panels/quadpanelframe.h),
// turned towards the outputs (the OSD of each output, labelled with the
// output names), and "VW Settings": each output's panel flip, sent at once,
// and its four bezel values, sent together by "Apply" or reset by "Default".
// The outputs' no-signal lists have no command on this model and are shown
// disabled.
#pragma once

#include "ui/panels/quadpanelframe.h"

class CTaskHV4x4ProKProperties : public CQuadPanelFrame {
public:
    CTaskHV4x4ProKProperties();

    void OnPanelFlipClicked(int index, int n, int flip) override;
    void OnBezelApply(int index) override;

    CHV4x4ProKVideoWallTaskPanelDlg& GetVideoWallDialog() { return m_wndVideoWall; }

protected:
    void BuildQuadGroups() override;
    void OnBindQuad(CSDevice& device) override;

private:
    void ShowVideoWall(const CSDevice& device);

    CHV4x4ProKVideoWallTaskPanelDlg m_wndVideoWall;
};
