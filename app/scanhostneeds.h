// What the scan session's window host asks of the window: the panes that
// show units, the properties pane and the device window, the canvas, the
// controller GUI road, the device filter and I/O link commands, the system
// commands and files, the layouts, the command buttons and ribbon tabs, the
// service options and [Project] mms_preview, the local adapters, the command
// port, the project and the dialogs' parent.
#pragma once

#include <memory>
#include <vector>

#include "platform/types.h"

class CAvoipCmdPort;
class CChildView;
class CControllerView;
class CDeviceSessionRoles;
class CDeviceWindowOwner;
class CFrameControllerGui;
class CFrameLayouts;
class CFrameMiscCommands;
class CFrameSystemCommands;
class CNetworkData;
class COverIPView;
class CPropertiesView;
class CScanSession;
class CSProjectView;
class CSystemFiles;
class ControlSystemProject;
class QAction;
class QWidget;
class ServiceState;

class CScanHostNeeds {
public:
    virtual ServiceState& Service() = 0;
    // The [Project] "mms_preview" setting.
    virtual int MmsPreviewSetting() const = 0;
    virtual CDeviceSessionRoles* DeviceOwner() = 0;
    virtual CDeviceWindowOwner& DeviceWindow() = 0;
    virtual CPropertiesView& PropertiesView() = 0;
    virtual CSProjectView& DevicesView() = 0;
    virtual COverIPView& RxView() = 0;
    virtual COverIPView& TxView() = 0;
    virtual CControllerView& IpSystemView() = 0;
    virtual CChildView& Canvas() = 0;
    virtual CScanSession& Session() = 0;
    virtual CFrameControllerGui& ControllerGui() = 0;
    virtual CFrameMiscCommands& Commands() = 0;
    virtual CFrameSystemCommands& SystemCommands() = 0;
    virtual CSystemFiles& SystemFiles() = 0;
    virtual CFrameLayouts& Layouts() = 0;
    virtual void UpdateAllCommandUI() = 0;
    virtual void SelectRibbonTab(UINT tabId) = 0;
    virtual QAction* FindAction(UINT id) const = 0;
    virtual void CheckCommand(UINT id, bool checked) = 0;
    // The local network adapters as last listed.
    virtual std::vector<std::unique_ptr<CNetworkData>>& Adapters() = 0;
    virtual CAvoipCmdPort& AvoipCmdPort() = 0;
    // Posts the scan port's data message, so that replies held in its ring are read.
    virtual void PostScanPortData() = 0;
    // The control-system project (null while none is open).
    virtual ControlSystemProject* Project() = 0;
    // The window: the dialogs' parent and the held GUI work's timer context.
    virtual QWidget& Window() = 0;

protected:
    ~CScanHostNeeds() = default;
};
