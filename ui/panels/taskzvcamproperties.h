// The settings panel of the PTZ camera (type code 47): the device frame's
// information group (name, firmware version and date) and its network group
// with the IP address only, then the camera's view settings and its
// lower-thirds overlay. Name and IP are shown only: no write of this family
// carries them. Every camera setting goes to the camera at once as one
// parameter command, "_ZV1CAMCP01=%d_\r" .. "_ZV1CAMCP15=%d_\r" (08 and 09
// carry a caption line as text), once per change the user makes; showing a
// camera sends nothing, so selecting one never overwrites what it holds, and
// a caption line goes out only when it differs from the camera's.
#pragma once

#include "ui/camtaskpaneldlgs.h"
#include "ui/panels/switcherpanelframe.h"

class CTaskZVCamProperties : public CSwitcherPanelFrame, public CCameraViewOwner, public CLowerThirdsOwner {
public:
    CTaskZVCamProperties();

    // The MAC address is shown, never typed; what is typed into the mask,
    // gateway and port edits is not taken either.
    void OnMacChanged() override {}
    void OnMacKillFocus() override {}
    void OnMaskChanged() override {}
    void OnMaskKillFocus() override {}
    void OnGatewayChanged() override {}
    void OnGatewayKillFocus() override {}
    void OnPortChanged() override {}

    // The command of camera parameter 1..15 with a number, or with a caption
    // line for 08 and 09.
    static CString ParameterCommand(int parameter, int value);
    static CString CaptionCommand(int parameter, const CString& text);

    // ---- what the sub-dialogs call: store and send one parameter ----
    void OnViewModeSelected(int item) override;
    void OnShowPtzControlClicked(int check) override;
    void OnShowPresetControlClicked(int check) override;
    void OnHideSettingsButtonClicked(int check) override;
    void OnPanTiltSpeedChanged(int speed) override;
    void OnLowerThirdsModeSelected(int item) override;
    void OnEnableLowerThirdsClicked(int check) override;
    void OnLowerThirdsPositionSelected(int item) override;
    void OnLowerThirdsHeightSelected(int item) override;
    void OnLowerThirdsWidthSelected(int item) override;
    void OnHeightProportionChanged(int percent) override;
    void OnWidthProportionChanged(int percent) override;
    void OnTextLine1Changed(const CString& text) override;
    void OnTextLine2Changed(const CString& text) override;
    void OnLowerThirdsImageSelected(int item) override;

    CZVCamCameraTaskPanelDlg& GetCameraDialog() { return m_wndCamera; }
    CZVCamLowerThirdsTaskPanelDlg& GetLowerThirdsDialog() { return m_wndLowerThirds; }

protected:
    void BuildModelGroups() override;
    void OnBindModel(CSDevice& device) override;

private:
    // Parameter `parameter` with `value` goes out; once a route took it the
    // camera field holds it: `field`, or the Cam_Values element `slot`.
    void SendNumber(int parameter, int CSDevice::*field, int slot, int value);
    void SendValue(int parameter, int slot, int value);
    void SendCaption(int parameter, CString CSDevice::*line, const CString& text);
    // True when a route to the camera took the command.
    bool SendTaken(const CString& command);

    void FillCamera(const CSDevice& device);
    void FillLowerThirds(const CSDevice& device);

    CZVCamCameraTaskPanelDlg m_wndCamera;
    CZVCamLowerThirdsTaskPanelDlg m_wndLowerThirds;
    int m_nFilling = 0;  // > 0 while the panel writes a camera's values into its controls
};
