// CLinkConfigSteps: what a unit's link and firmware load ask of the unit's
// configuration procedures (device/unitconfiguration.h): the poll tick of a
// configuration session, the session's start once the controller link
// opened, the connect steps a port search that found nothing starts again,
// and the time-out prompt.
#pragma once

#include "platform/cstring.h"

class CConfigToolTarget;
class CConfigEditorTarget;

class CLinkConfigSteps {
public:
    virtual ~CLinkConfigSteps() = default;
    virtual void OnConfigTimeoutTick() = 0;
    virtual void StartConfigSession() = 0;
    virtual void ConnectUsbForConfig(CConfigToolTarget* tool, int flag) = 0;
    virtual void ConnectUsbToAddUnit(CConfigEditorTarget* editor) = 0;
    virtual void ConnectUsbToRemoveUnit(CConfigEditorTarget* editor) = 0;
    virtual void ConnectForConfigEdit(CConfigEditorTarget* editor, int connection, int flag) = 0;
    // The editor's link choice for the unit: above 0 USB, else IP.
    virtual int EditorLinkChoice() const = 0;
    // The unit timed out (`cause` is the prompt's first line).
    virtual void RunConfigTimeoutPrompt(const CString& cause) = 0;
    // A panel's write restarted the unit and its countdown has ended: the
    // link opens again and the whole configuration is read.
    virtual void ReadAgainAfterRestart() = 0;
};
