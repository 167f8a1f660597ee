// What the configuration tool, the configuration editor and the reading of
// all switch configurations ask of the window that opens them, one role per
// dialog. Pure virtual: every dialog without its host does nothing of it.
#pragma once

class CDeviceSessionRoles;
class CSDevice;
class CScanContext;
class ControlSystemProject;
struct StepPromptRequest;

// The configuration editor's host.
class CConfigEditorHost {
public:
    // The device context the editor's units work in.
    virtual CDeviceSessionRoles* DeviceOwner() = 0;
    virtual void SelectDevice(CSDevice* device, int force) = 0;
    virtual int RunStepPrompt(const StepPromptRequest& request) = 0;
    // Timer key 22 while the editor runs its procedure.
    virtual void StartEditorTimer() = 0;
    // The control-system project (null while none is open).
    virtual ControlSystemProject* Project() = 0;

protected:
    ~CConfigEditorHost() = default;
};

// The configuration tool's host.
class CConfigWizardHost {
public:
    virtual CDeviceSessionRoles* DeviceOwner() = 0;
    virtual void SelectDevice(CSDevice* device, int force) = 0;
    virtual int RunStepPrompt(const StepPromptRequest& request) = 0;
    // Timer key 22 while the tool runs its procedure.
    virtual void StartWizardTimer() = 0;
    // The scan's records, whose old devices the tool releases.
    virtual CScanContext& ScanRecords() = 0;

protected:
    ~CConfigWizardHost() = default;
};

// The reading of all switch configurations: its "Save Status".
class CLogSaveHost {
public:
    // Writes the status log to its file; false when that failed.
    virtual bool SaveLogToFile() = 0;

protected:
    ~CLogSaveHost() = default;
};
