// CTaskNX2800TXProperties: the panel of a scanned NX2800 transmitter
// (selection kind 29), the twin of the receiver panel: it shows and edits the
// unit's ScannedTxRecord, writes it through the frame's AV-over-IP command
// queue and uploads the firmware or the encoder firmware through the encoder
// upload dialog.
#pragma once

#include "ui/panels/nx2800panel.h"

class CTaskNX2800TXProperties : public CNx2800Panel {
public:
    CTaskNX2800TXProperties();

    // Without a record the panel keeps none (its commands do nothing until the next one).
    void SetScanRecord(void* record, CDeviceSessionRoles* frame) override;
    // Index 0: the firmware file, 1: the encoder file.
    void OnBrowseFirmware(int index) override;
    void OnUpdateFirmware(int index) override;

    ScannedTxRecord* GetRecord() const { return m_pRecord; }
    const CString& GetEncoderPath() const { return ChosenFile(1); }

protected:
    void BuildGroups() override;
    void OnShowRecord() override;
    void* ShownRecord() const override { return m_pRecord; }
    void RelinkSwitcher(CSDevice& switcher, bool macChanged) override;

private:
    ScannedTxRecord* m_pRecord = nullptr;
    QLineEdit* m_pScaleHdEdit = nullptr;
    CFileTaskPanelDlg m_wndEncoderFile;
};
