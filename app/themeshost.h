// What the looks ask of the window: the ribbon, the panes' views, the system
// commands' drop partners, the trace and the window's repaint (the objects
// they work on are handed to them when the frame makes them).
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
    virtual void Trace(const char* text) = 0;
    // The window: the edit panes' parent, repainted when the looks change.
    virtual QWidget& Window() = 0;

protected:
    ~CThemesHost() = default;
};
