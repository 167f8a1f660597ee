// The calls a scan part makes into a sibling part that itself calls the first
// one (directly or through others). The scan session's parts call each other
// by reference; where two of them would include each other's header, the
// lower part holds the higher one by one of these and the higher part
// implements it, so the parts include each other in one direction only:
//
//   command queue  <-  countdown  <-  console TCP link  <-  single connection
//   <-  selection  <-  scan file  <-  found units  <-  network scan
//
// Everything here runs on the UI thread.
#pragma once

#include "platform/cstring.h"

class CSDevice;

// The countdown (CWaitCountdown) as the AV-over-IP command queue uses it.
class CCountdownCalls {
public:
    virtual ~CCountdownCalls() = default;
    virtual void RunWaitCountdown(int kind, int seconds, bool rescanUsb) = 0;
    virtual bool IsWaitDialogOpen() const = 0;
    virtual void RefreshDeviceViews() = 0;
};

// The single connection (CSingleConnection) as the countdown and the console
// TCP link use it: command 495, the USB connection.
class CUsbConnectCalls {
public:
    virtual ~CUsbConnectCalls() = default;
    virtual void OnUsbDevice() = 0;
};

// The selection (CDeviceSelection) as the connections and the preview
// captures use it.
class CSelectionCalls {
public:
    virtual ~CSelectionCalls() = default;
    virtual void SelectDevice(CSDevice* device, int force) = 0;
    virtual void RefreshIpSystemLinks() = 0;
    virtual CSDevice* FindIpUnitByIp(const CString& ip) const = 0;
};

// The scan file (CScanFile) as the selection uses it.
class CScanFileCalls {
public:
    virtual ~CScanFileCalls() = default;
    virtual void SaveScanFileForDevice() = 0;
};

// The network scan (CNetworkScan) as the scan file and the found-unit
// processing use it.
class CNetworkScanCalls {
public:
    virtual ~CNetworkScanCalls() = default;
    virtual void BuildSelectableDeviceList() = 0;
};
