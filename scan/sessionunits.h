// What the session's parts ask of the units, the switchers and the firmware
// upload that is no window work: the devices' links and status reads, the
// switchers built from a scan, the single-device loading target, the scan
// report's moment. One interface over each part's share; the session does it
// itself (CSessionUnits), a test records it.
#pragma once

#include "scan/firmwarefiles.h"
#include "scan/scanhost.h"
#include "scan/scanreport.h"
#include "scan/selection.h"
#include "scan/singleconnection.h"
#include "scan/waitcountdown.h"

class CScanContext;
class CUnitSwitchData;
class TftpClient;

class CScanSessionUnits : public CScanUnits,
                          public CWaitCountdownUnits,
                          public CSelectionUnits,
                          public CSingleConnectionUnits,
                          public CFirmwareFilesUnits,
                          public CScanReportHost {
};

class CSessionUnits final : public CScanSessionUnits {
public:
    // The session's scan, selection and unit switch data; `tftpFirmware`: the
    // firmware TFTP session whose upload goes on after the start delay.
    CSessionUnits(CScanContext& scan, CDeviceSelection& selection, CUnitSwitchData& switchData, TftpClient& tftpFirmware)
        : m_scan(scan), m_selection(selection), m_switchData(switchData), m_tftpFirmware(tftpFirmware)
    {
    }
    CSessionUnits(const CSessionUnits&) = delete;
    CSessionUnits& operator=(const CSessionUnits&) = delete;

    // ---- switchers built from the scan ----
    void BuildSwitchersFromScan() override;
    void Build4kSwitcherFromScan(int flag) override;
    void SyncInputsFromScan(CSDevice* switcher) override;
    bool WriteSwitchFile(CSDevice& switcher) override;

    // ---- the devices' links, status reads and the firmware upload ----
    void CloseDeviceLink(CSDevice& device) override;
    void ConnectDevice(CSDevice& device, int statusRead) override;
    void ShowLoadProgress(int value, CSDevice* device) override;
    int GetSessionState(const CSDevice& device) const override;
    CSDevice* GetLoadingUnit() const override;
    void FirmwareUploadStep() override;
    int GetControllerKind(const CSDevice& device) const override;
    void ReadStatus(CSDevice& device) override;
    bool HasOpenSerialLink(const CSDevice& device) const override;
    TftpRouteDevice* GetTftpRoute(CSDevice& device) override;

    // ---- the scan report's moment: now ----
    std::time_t GetExportTime() const override;

    // ---- the single-device loading target ----
    void SetLoadingStatusText(CSDevice& device, const CString& text) override;
    void SetLoadingProgress(CSDevice& device, int percent) override;
    void SetLoadingResult(CSDevice& device, int success) override;
    void OnLoadingFinished(CSDevice& device) override;

private:
    CScanContext& m_scan;
    CDeviceSelection& m_selection;
    CUnitSwitchData& m_switchData;
    TftpClient& m_tftpFirmware;
};
