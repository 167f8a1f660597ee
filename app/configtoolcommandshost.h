// What the configuration tool's commands ask of the window: the session,
// the layouts, the command check marks, the canvas's timers, the system
// files, the dialogs' parent and the hosts the dialogs are handed.
#pragma once

#include "platform/types.h"

class CChildView;
class CConfigEditorHost;
class CConfigWizardHost;
class CFrameLayouts;
class CLogSaveHost;
class CScanSession;
class CSystemFiles;
class QWidget;

class CConfigToolCommandsHost {
public:
    virtual CScanSession& Session() = 0;
    virtual CFrameLayouts& Layouts() = 0;
    virtual void CheckCommand(UINT id, bool checked) = 0;
    virtual CChildView& Canvas() = 0;
    virtual CSystemFiles& SystemFiles() = 0;
    // The window: the dialogs' parent.
    virtual QWidget& Window() = 0;
    virtual CConfigWizardHost& WizardHost() = 0;
    virtual CConfigEditorHost& EditorHost() = 0;
    virtual CLogSaveHost& LogSaveHost() = 0;

protected:
    ~CConfigToolCommandsHost() = default;
};
