// The two sides of the scan dialogs (network scan, USB scan), free of Qt so
// that the frame's scan logic can hold and call them from any layer.
//
//  - CScanProgressView: what the scan work calls on the open dialog, through
//    the frame's pointer to it (null while no dialog is open).
//  - CScanDialogRoles: what the dialog calls back in the scan session, by the
//    parts that do the work (the network scan, the single connections and
//    the status log).
//
// All of it runs on the UI thread; a worker thread ends a step by posting
// WM_STEP_DONE to the dialog's MessageHandle() instead.
#pragma once

#include "platform/cstring.h"
#include "platform/types.h"

class CScanProgressView {
public:
    virtual ~CScanProgressView() = default;
    // 0..100; also enables Stop.
    virtual void SetProgress(int percent) = 0;
    // Line 0: first status line; any other line: the second one.
    virtual void SetStatusText(const CString& text, int line) = 0;
    // The result flag: 1 units were found, 0 none (or the scan was stopped).
    virtual void SetFound(int found) = 0;
    virtual int GetFound() const = 0;
    // The end of the work (the WM_STEP_DONE handler): result picture, OK enabled,
    // Stop disabled, Show Errors when the frame holds duplicate errors. Returns 0.
    virtual LRESULT OnScanFinished(WPARAM wParam = 0, LPARAM lParam = 0) = 0;
    // The port or target being worked on (the USB scan; the network scan shows its network).
    virtual void SetCurrentPort(const CString& text) = 0;
};

class CLogFileOwner;

// The network scan the dialogs follow (CNetworkScan).
class CNetScanDialogOwner {
public:
    // The network scan dialog opened: start the timers whose ticks drive the scan and the dialog.
    virtual void StartNetworkScanTimers() = 0;
    // Stop in the network scan dialog: stop the scan tick and the probes, process what was found.
    virtual void StopNetworkScan() = 0;
    // The report of the last duplicate check, empty when it found none.
    virtual const CString& GetDuplicateErrorText() const = 0;

protected:
    ~CNetScanDialogOwner() = default;
};

// The port search of the USB scan dialog (CSingleConnection).
class CUsbScanDialogOwner {
public:
    // Stop in the USB scan dialog: close the port search of the device opened for it.
    virtual void CloseUsbScanDevice() = 0;

protected:
    ~CUsbScanDialogOwner() = default;
};

// The scan dialogs' roles: all set (the frame runs the dialog) or all null
// (the handlers that reach them do nothing). Not owned; the session outlives
// the dialog.
struct CScanDialogRoles {
    CNetScanDialogOwner* pNetScan = nullptr;
    CUsbScanDialogOwner* pUsbScan = nullptr;
    // "Save Status": the status log written to its file.
    CLogFileOwner* pLogFile = nullptr;
};
