// What a device's console session asks of the dialogs that run a procedure
// on the device: the configuration tool and editor (a configuration check
// that got no answer) and the all-switch reading dialog (a read that got no
// answer). The dialogs implement these; the device layer holds them by these
// interfaces and stays free of windows.
#pragma once

#include "platform/cstring.h"

// The configuration tool and the configuration editor alike.
class CConfigToolTarget {
public:
    virtual ~CConfigToolTarget() = default;
    // The procedure's running flag (0 stops it).
    virtual void SetRunningFlag(int running) = 0;
    virtual void SetStatusText(const CString& text) = 0;
    virtual void UpdateProgress(int step) = 0;
    // The procedure on the current unit ends; the reason may be empty.
    virtual void OnProcedureTerminated(const CString& reason) = 0;
    // The units still waiting for the procedure are dropped.
    virtual void ClearPendingUnits() = 0;
    // Goes on with the next step (the next unit, or the end).
    virtual void RunProcedureStep() = 0;
};

class CConfigEditorTarget : public CConfigToolTarget {
public:
    // 2: the NX5700 family; anything else: the NX470/370 family.
    virtual int GetFamily() const = 0;
    // Rows of the editor's input (encoder) and output (decoder) tables.
    virtual int GetCurrentInputRow() const = 0;
    virtual int GetCurrentOutputRow() const = 0;
    virtual int GetInputCount() const = 0;
    // The user gave up adding / removing the unit (type code, result 0).
    virtual void OnUnitConnectedForAdd(int typeCode, int result) = 0;
    virtual void OnUnitRemoved(int typeCode, int result) = 0;
};

class CAllSwReadingTarget {
public:
    virtual ~CAllSwReadingTarget() = default;
    virtual void OnReadTimeout() = 0;
    virtual void ReadNextUnit() = 0;
};
