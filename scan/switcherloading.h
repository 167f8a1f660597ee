// The two sides of the system-configuration loading dialog, free of Qt so that
// the frame's download can hold and call them from any layer.
//
//  - CSwitcherLoadingView: the open dialog as the frame's download sees it,
//    through the frame's pointer to it (null while no dialog is open): the
//    target the user chose, the units to load in turn, and the reports.
//  - CSwitcherLoadingOwner: what the dialog calls back in the frame.
//
// UI thread only. The download ends by setting m_nResult and posting
// WM_STEP_DONE (0, 0) to GetMessageTarget(); the dialog then shows the result.
#pragma once

#include <memory>
#include <vector>

#include "platform/cstring.h"
#include "platform/messages.h"
#include "platform/types.h"
#include "scan/switcherloadrows.h"

class CSDevice;

class CSwitcherLoadingView {
public:
    virtual ~CSwitcherLoadingView() = default;

    CString m_strTargetName;                // the chosen unit's name, or "All Devices"
    CString m_strTargetMac;                 // the chosen unit's MAC
    CString m_strAddress = u"192.168.0.239";  // edit 1616; empty: load the units from m_nNextUnit
    CString m_strDeviceIp;                  // shown after "Device IP Address : " in 1620
    int m_nPort = 23;                       // edit 1619
    int m_nUsb = 0;                         // 1: over the USB link of the connected unit
    CString m_strStatus;                    // 1614
    int m_nProgress = 0;                    // bar 1612
    int m_nRowCount = 0;                    // rows FillSwitcherLoadingList added
    int m_nResult = 0;                      // set by the download before WM_STEP_DONE: 1 success, 0 failure
    int m_nTerminate = 0;                   // 1 after "Terminate": stop at the next step
    std::vector<CSDevice*> m_arrUnits;      // units to load in turn (not owned; may stay empty)
    int m_nNextUnit = 0;                    // index into m_arrUnits of the next unit to load

    virtual void SetProgress(int percent) = 0;
    virtual void SetStatusText(const CString& text) = 0;
    // Empty text: 1620 is cleared.
    virtual void SetDeviceIp(const CString& text) = 0;
    // The WM_STEP_DONE handler: result picture, "Start Load" and "OK" enabled. Returns 0.
    virtual LRESULT OnLoadingFinished(WPARAM wParam = 0, LPARAM lParam = 0) = 0;
    // Where the download posts WM_STEP_DONE.
    virtual std::shared_ptr<platform::MessageTarget> GetMessageTarget() const = 0;
};

class CSwitcherLoadingOwner {
public:
    virtual ~CSwitcherLoadingOwner() = default;
    // Adds the master units the configuration can go to (FillSwitcherLoadingList
    // of scan/switcherloadrows.h over the frame's connected unit and project
    // devices); returns the number of rows added.
    virtual int FillSwitcherLoadingList(CSwitcherLoadingList& list) = 0;
    // "Start Load": take the dialog's target and start the download; false
    // when there is nothing to load (no address, no unit left, no USB link).
    virtual bool ShowLoadingDeviceIp() = 0;
    // A status-log line of the loading (timed).
    virtual void LogLoadingStatus(const CString& text) = 0;
    // "Save Status": write the status log to its file.
    virtual void SaveLogToFile() = 0;
};
