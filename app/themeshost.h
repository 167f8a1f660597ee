// What the looks ask of the window: the ribbon, the edit panes, the panes
// and their views, the receivers' and transmitters' trees, the properties
// pane, the system commands' drop partners, the trace and the window's repaint.
#pragma once


#include "platform/types.h"

class CPaneView;
class CRibbonBar;
class QWidget;

class CThemesHost {
public:
    virtual CRibbonBar* GetRibbonBar() const = 0;
    virtual CPaneView* ViewOfPane(int id) = 0;
    // The hidden panes' views still wait for the first paint.
    virtual bool PaneViewsHeld() const = 0;
    // The link trees of the receivers' and transmitters' panes know each other.
    virtual void LinkTreeDropPartners() = 0;
    virtual void Trace(const char* text) = 0;
    // The window: the edit panes' parent, repainted when the looks change.
    virtual QWidget& Window() = 0;

protected:
    ~CThemesHost() = default;
};
