// What the pane layouts ask of the window: the panes and their views, the
// status bar's layout buttons, the canvas's tool, the designer's canvas
// modes, the control mode, the themes, the system commands' active command
// and drop partners, the edit panes, the ribbon, the settings file, the
// commands, the log and the window itself (its size, layout and direction).
#pragma once

#include <QString>


#include "platform/cstring.h"
#include "platform/types.h"

class CPaneView;
class CRibbonBar;
class QWidget;

class CLayoutsHost {
public:
    virtual CPaneView* ViewOfPane(int id) = 0;
    // The panes' caption text of string `id`.
    virtual QString LoadQString(UINT id) const = 0;
    // The [Docking] floatable setting: the panes may float.
    virtual bool PanesFloatable() const = 0;
    virtual void SetPanesFloatable(bool on) = 0;
    // The system command the canvas is working in (0: none).
    virtual void SetActiveSystemCommand(UINT id) = 0;
    // The link trees of the receivers' and transmitters' panes know each other.
    virtual void LinkTreeDropPartners() = 0;
    virtual CRibbonBar* GetRibbonBar() const = 0;
    virtual CString SettingsFile() const = 0;
    virtual bool OnCmdMsg(UINT id) = 0;
    virtual QWidget& Window() = 0;

protected:
    ~CLayoutsHost() = default;
};
