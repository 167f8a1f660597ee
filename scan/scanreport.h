// The network-scan XML report (command 543 "Export Net Scan"): what the last
// scan found, in one pass over the scan state, written to
// Scans/"Scan " + local time "%Y.%m.%d@%H_%M" + ".xml" without asking.
//
// The document is a root "RECORD" holding a flat list of "ITEM" elements
// (scan header, scanned NX2800 records, the two AV-over-IP switchers with their
// inputs, outputs and video walls, the units outside them, the project's
// devices and the single-connection device). It declares ISO-8859-1 and is
// written so: characters above U+00FF become character references.
//
// Part of the scan session (scan/scansession.h). UI thread.
#pragma once

#include <ctime>
#include <string>

#include "shell/loglines.h"
#include "platform/cstring.h"

class CScanContext;
class CNetworkScan;

// Bit of CSDevice::Flags that marks a unit as a member of a switcher.
constexpr int DEVICE_FLAG_SWITCHER_MEMBER = 0x10;

// What the report asks of its session: the moment of the export.
class CScanReportHost {
public:
    virtual ~CScanReportHost() = default;
    // The moment of the export (the file name takes its local time, the
    // report's date its UTC).
    virtual std::time_t GetExportTime() const = 0;
};

// "Scan " + the local time as "%Y.%m.%d@%H_%M" + ".xml".
CString ScanReportFileName(std::time_t when);

class CScanReport {
public:
    // `netScan`: the last network scan, whose additional network the report names.
    CScanReport(const CScanContext& context, CScanReportHost& host, CLogLines& log, const CNetworkScan& netScan)
        : m_ctx(context), m_host(host), m_log(log), m_netScan(netScan)
    {
    }
    CScanReport(const CScanReport&) = delete;
    CScanReport& operator=(const CScanReport&) = delete;

    // The Scans folder; created when it is missing.
    void SetScansFolder(const CString& folder) { m_strFolder = folder; }
    const CString& GetScansFolder() const { return m_strFolder; }

    // Writes the report (replacing one of the same minute). False when it
    // could not be written: the failure is logged and an older file stays.
    bool OnExportNetScan();

    // The file's bytes: the declaration, then the document in ISO-8859-1.
    std::string BuildScanReport(std::time_t when) const;

private:
    const CScanContext& m_ctx;
    CScanReportHost& m_host;
    CLogLines& m_log;
    const CNetworkScan& m_netScan;
    CString m_strFolder;
};
