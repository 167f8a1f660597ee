// The pane views' roles as the frame fills them (ui/paneservices.h): every
// operation is one call on the frame or on an object it owns. Implemented in
// app/mainfrm_panes.cpp.
#pragma once

#include "ui/paneservices.h"

class CMainFrame;

class CFramePaneHost final : public CPaneCommandHost,
                             public CStatusLogHost,
                             public CPropertiesHost,
                             public CEditStateHost,
                             public COverIpHost {
public:
    explicit CFramePaneHost(CMainFrame& frame) : m_frame(frame) {}

    bool RunCommand(UINT id) override;
    void UpdateCommand(CCmdUI& cmd) override;
    void UpdateAllCommands() override;
    CommandLook LookOf(UINT id) const override;
    QIcon CommandIcon(UINT id, const QString& caption) const override;

    bool SaveLog() override;
    void ClearLog() override;

    void SetPropertiesButtonState(int index, int state) override;
    int GetTaskPanelTheme() const override;
    CDeviceOwnerFrame* DeviceOwner() override;

    void SetEditState(int state, bool showProperties) override;

    HTREEITEM FillUnitTree(bool receivers, CDeviceTreeSink& tree) override;
    void ShowPaneView(int paneId) override;

private:
    CMainFrame& m_frame;
};
