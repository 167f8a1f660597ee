// What the scan session's window host asks of the window: the scan port's
// data message, the project and the dialogs' parent (the objects it works on
// are handed to it when the frame makes it).
#pragma once


#include "platform/types.h"

class ControlSystemProject;
class QWidget;

class CScanHostNeeds {
public:
    // Posts the scan port's data message, so that replies held in its ring are read.
    virtual void PostScanPortData() = 0;
    // The control-system project (null while none is open).
    virtual ControlSystemProject* Project() = 0;
    // The window: the dialogs' parent and the held GUI work's timer context.
    virtual QWidget& Window() = 0;

protected:
    ~CScanHostNeeds() = default;
};
