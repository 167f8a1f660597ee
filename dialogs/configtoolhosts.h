// What the configuration tool and the configuration editor ask of the window
// that opens them, split by role: each role is implemented by the object that
// does the work, and a dialog holds its roles as one small value of pointers,
// all set or all null (without them every operation does nothing).
#pragma once

class CDeviceSelectionOwner;
class CDeviceSessionRoles;
class CScanContext;
class ControlSystemProject;

// The window's own state: the device context the dialogs' units work in and
// the project.
class CConfigToolFrame {
public:
    virtual CDeviceSessionRoles* DeviceOwner() = 0;
    // The control-system project (null while none is open).
    virtual ControlSystemProject* Project() = 0;

protected:
    ~CConfigToolFrame() = default;
};

// Timer key 22 while the configuration tool runs its procedure.
class CConfigWizardTimer {
public:
    virtual void StartWizardTimer() = 0;

protected:
    ~CConfigWizardTimer() = default;
};

// Timer key 22 while the configuration editor runs its procedure.
class CConfigEditorTimer {
public:
    virtual void StartEditorTimer() = 0;

protected:
    ~CConfigEditorTimer() = default;
};

// The configuration tool's roles. Not owned; the window outlives the dialog.
struct CConfigWizardRoles {
    CConfigToolFrame* pFrame = nullptr;
    CDeviceSelectionOwner* pSelection = nullptr;
    CConfigWizardTimer* pTimer = nullptr;
    // The scan's records, whose old devices the tool releases.
    CScanContext* pScan = nullptr;
};

// The configuration editor's roles. Not owned; the window outlives the dialog.
struct CConfigEditorRoles {
    CConfigToolFrame* pFrame = nullptr;
    CDeviceSelectionOwner* pSelection = nullptr;
    CConfigEditorTimer* pTimer = nullptr;
};
