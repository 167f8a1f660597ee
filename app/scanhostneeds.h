// What the scan session's window host asks of the window: the panes that
// show units, the properties pane and the device window, the canvas, the
// controller GUI road, the device filter and I/O link commands, the system
// commands and files, the layouts, the command buttons and ribbon tabs, the
// service options and [Project] mms_preview, the local adapters, the command
// port, the project and the dialogs' parent.
#pragma once


#include "platform/types.h"

class CDeviceSessionRoles;
class ControlSystemProject;
class QAction;
class QWidget;

class CScanHostNeeds {
public:
    // The [Project] "mms_preview" setting.
    virtual int MmsPreviewSetting() const = 0;
    virtual CDeviceSessionRoles* DeviceOwner() = 0;
    virtual void UpdateAllCommandUI() = 0;
    virtual void SelectRibbonTab(UINT tabId) = 0;
    virtual QAction* FindAction(UINT id) const = 0;
    virtual void CheckCommand(UINT id, bool checked) = 0;
    // The local network adapters as last listed.
    // Posts the scan port's data message, so that replies held in its ring are read.
    virtual void PostScanPortData() = 0;
    // The control-system project (null while none is open).
    virtual ControlSystemProject* Project() = 0;
    // The window: the dialogs' parent and the held GUI work's timer context.
    virtual QWidget& Window() = 0;

protected:
    ~CScanHostNeeds() = default;
};
