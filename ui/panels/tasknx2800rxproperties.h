// CTaskNX2800RXProperties: the panel of a scanned NX2800 receiver (selection
// kind 30). It shows and edits the unit's ScannedRxRecord and writes it
// through the frame's AV-over-IP command queue; new firmware goes through the
// decoder upload dialog.
#pragma once

#include "ui/panels/nx2800panel.h"

class CTaskNX2800RXProperties : public CNx2800Panel {
public:
    CTaskNX2800RXProperties();

    // Without a record nothing changes (the last receiver stays on show).
    void SetScanRecord(void* record, CDeviceSessionRoles* frame) override;
    void OnBrowseFirmware(int index) override;
    void OnUpdateFirmware(int index) override;

    ScannedRxRecord* GetRecord() const { return m_pRecord; }

protected:
    void BuildGroups() override;
    void OnShowRecord() override;
    void* ShownRecord() const override { return m_pRecord; }
    void RelinkSwitcher(CSDevice& switcher, bool macChanged) override;

private:
    ScannedRxRecord* m_pRecord = nullptr;
};
