// The end of every network scan and add-to-scan: the answers of the telnet
// probes become CSDevice objects in the encoder, decoder and project-device
// lists, configured units get the names of the units found for their inputs
// and outputs, control boxes found only by discovery are added, duplicate
// addresses, MAC addresses, group IDs and system IDs are written to the status
// log, and the switchers, panes, GUI and scan file are brought up to date.
#pragma once

#include <vector>

#include "shell/loglines.h"
#include "platform/cstring.h"
#include "platform/timers.h"
#include "scan/scansessionroles.h"
#include "scan/probelist.h"
#include "scan/scanpartcalls.h"

class CScanContext;
class CScanHost;
class CScanUnits;
class CSDevice;
class CDeviceSelection;
class CScanFile;

class CFoundUnitProcessor {
public:
    // The end of a scan refreshes the IP systems' links, saves the scan file
    // and rebuilds the selectable list through the session's other parts.
    CFoundUnitProcessor(CScanContext& context, CScanHost& host, const CScanSessionRoles& roles, CLogLines& log, CScanUnits& units, platform::TimerHost& timers,
                        CDeviceSelection& selection, CScanFile& scanFile, CNetworkScanCalls& netScan);
    CFoundUnitProcessor(const CFoundUnitProcessor&) = delete;
    CFoundUnitProcessor& operator=(const CFoundUnitProcessor&) = delete;

    // Runs once, on the UI thread, after the probe pool has finished or was
    // stopped. Entries 1..511 of the list are read.
    void ProcessFoundUnits(ScanProbeList& probes);

private:
    void TakeProbeEntry(ScanProbeEntry& entry);
    void NameInputsAndOutputs();
    void AddDiscoveredControlBoxes();
    void LogDuplicates();
    void Finish();

    // Puts the device before the first device of the list with the same main
    // address, else at the end.
    static void Place(std::vector<CSDevice*>& list, CSDevice* device);
    void LogFound(const CSDevice* device, const CString& address, bool configuration);
    // Takes the device out of whatever list holds it.
    void Unlist(CSDevice* device);

    CScanContext& m_ctx;
    CScanHost& m_host;
    CScanSessionRoles m_roles;
    CLogLines& m_log;
    CScanUnits& m_units;
    platform::TimerHost& m_timers;
    CDeviceSelection& m_selection;
    CScanFile& m_scanFile;
    CNetworkScanCalls& m_netScan;
    bool m_bRef4kSeen = false;
    bool m_bRef5700Seen = false;
};
