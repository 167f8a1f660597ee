// What the scan session's window host asks of the window: [Project]
// mms_preview, the device context, the command buttons and ribbon tabs, the
// scan port's data message, the project and the dialogs' parent (the
// objects it works on are handed to it when the frame makes it).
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
    // Posts the scan port's data message, so that replies held in its ring are read.
    virtual void PostScanPortData() = 0;
    // The control-system project (null while none is open).
    virtual ControlSystemProject* Project() = 0;
    // The window: the dialogs' parent and the held GUI work's timer context.
    virtual QWidget& Window() = 0;

protected:
    ~CScanHostNeeds() = default;
};
