// What the pane layouts ask of the window: the panes' views, the panes'
// captions and floatable setting, the system commands' active command and
// drop partners, the ribbon, the settings file, the commands and the window
// itself (its size, layout and direction). The objects they work on are
// handed to them when the frame makes them.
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
    virtual CRibbonBar* GetRibbonBar() const = 0;
    virtual CString SettingsFile() const = 0;
    virtual bool OnCmdMsg(UINT id) = 0;
    virtual QWidget& Window() = 0;

protected:
    ~CLayoutsHost() = default;
};
