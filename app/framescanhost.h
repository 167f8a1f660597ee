// The frame's side of the scan and command-traffic logic: every call of the
// scan classes into "the frame" lands here and is forwarded to CMainFrame, so
// the frame itself stays free of the scan interfaces' many entry points.
#pragma once

#include "scan/scanhost.h"

class CMainFrame;

class CFrameScanHost : public CScanHost {
public:
    explicit CFrameScanHost(CMainFrame& frame) : m_frame(frame) {}

    CString MakeLogTimestamp() override;
    void AppendLog(const CString& text) override;
    int GetGuiEventLog() const override;
    bool IsServiceMode() const override;
    CDeviceOwnerFrame* GetOwnerFrame() override;

    void ShowObjectProperties(int kind, void* object) override;
    void RefreshDeviceViews() override;
    void RefreshDevicesTree(int flag) override;
    void OnUpdateScanCommands() override;

    CSDevice* GetSelectedController() const override;
    CSDevice* GetGuiDevice() const override;
    void SelectController(CSDevice* device, int flag) override;
    void OpenDeviceGui(CSDevice* device, int flag) override;
    void ResetForScanFile() override;
    void SaveScanFile(const CString& name) override;

private:
    CMainFrame& m_frame;
};
