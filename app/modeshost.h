// What the control modes ask of the window: the session's selection and
// scan file, the ribbon, the layouts of the modes, the interface buttons,
// the service options with the console service word, the properties pane,
// the settings file and the controller's GUI.
#pragma once

#include "platform/cstring.h"
#include "platform/types.h"

class CRibbonBar;
class QAction;

class CModesHost {
public:
    // The controller's GUI refreshed.
    virtual CRibbonBar* GetRibbonBar() const = 0;
    // The special control modes' layout, and the default one.
    virtual void LoadSpecLayout() = 0;
    virtual void OnDefaultLayout() = 0;
    virtual QAction* FindAction(UINT id) const = 0;
    virtual void CheckCommand(UINT id, bool checked) = 0;
    // Service mode ends: the console service word goes with it.
    virtual void LeaveConsoleService() = 0;
    // The properties pane shows the object on show again (its options changed).
    virtual void ShowCurrentObjectAgain() = 0;
    virtual CString SettingsFile() const = 0;

protected:
    ~CModesHost() = default;
};
