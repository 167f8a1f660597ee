// The scan that a single connection replaced, set aside until the
// connection has found a unit: the scanned-unit tables, the device lists
// with their devices (owned here while held) and the scan values. A
// connection that found no unit puts it back (scan/scanrelease.h), so the
// Devices tree shows that scan again without a new one. UI thread only.
#pragma once

#include <vector>

#include "device/scannedunits.h"

class CSDevice;

class CHeldScan {
public:
    CHeldScan() = default;
    // Deletes the devices still held.
    ~CHeldScan();
    CHeldScan(const CHeldScan&) = delete;
    CHeldScan& operator=(const CHeldScan&) = delete;

    // No record and no device: nothing worth putting back.
    bool IsEmpty() const;

    ScannedTxTable m_txRecords;
    ScannedRxTable m_rxRecords;
    int m_nTxCount = 0;
    int m_nRxCount = 0;
    std::vector<CSDevice*> m_arrDiscovered;
    std::vector<CSDevice*> m_arrEncoders;
    std::vector<CSDevice*> m_arrDecoders;
    std::vector<CSDevice*> m_arrProducts;
    int m_nScanType = 0;
    int m_bScanTerminated = 0;
};
