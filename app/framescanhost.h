// The frame's side of the scan, command-traffic and TCP-link logic: every call
// of those classes into "the frame" lands here and is forwarded to CMainFrame,
// so the frame itself stays free of their interfaces' many entry points.
#pragma once

#include "scan/scanprogress.h"
#include "scan/setupowners.h"
#include "scan/firmwarefiles.h"
#include "scan/firmwareloading.h"
#include "scan/frametcplink.h"
#include "scan/guieventlog.h"
#include "scan/previewcaptures.h"
#include "scan/scanhost.h"
#include "scan/scanreport.h"
#include "scan/selection.h"
#include "scan/singleconnection.h"
#include "scan/waitcountdown.h"

class CWaitWindow;

class CMainFrame;

class CFrameScanHost : public CScanHost,
                       public CFrameLinkHost,
                       public CScanDialogOwner,
                       public CWaitCountdownHost,
                       public CScanReportHost,
                       public CGuiEventLogHost,
                       public CSelectionHost,
                       public CSingleConnectionHost,
                       public CFirmwareFilesHost,
                       public CMultiLoadingOwner,
                       public CFirmwareUnitLoader,
                       public CQuickSetupOwner,
                       public CPreviewHost {
public:
    explicit CFrameScanHost(CMainFrame& frame) : m_frame(frame) {}

    CString MakeLogTimestamp() override;
    void AppendLog(const CString& text) override;
    int GetGuiEventLog() const override;
    bool IsServiceMode() const override;
    CDeviceOwnerFrame* GetOwnerFrame() override;

    void ShowObjectProperties(int kind, void* object) override;
    void RefreshDeviceViews() override;
    void RefreshDevicesTree(int flag) override;
    void RefreshUnitRow(const ScannedUnitRef& unit) override;
    void OnUpdateScanCommands() override;

    CSDevice* GetSelectedController() const override;
    CSDevice* GetGuiDevice() const override;
    CSDevice* GetConnectedDevice() const override;
    CSDevice* GetSelectedDevice() const override;
    bool IsLiveDevice(const CSDevice* device) const override;
    bool IsSystemConfigLoadingOpen() const override;
    bool HasSystemConfigLoadingUnit() const override;
    void OnUsbDevice() override;
    void SelectDevice(CSDevice* device, int force) override;
    int GetStatusReadSetting() const override;
    bool RunSingleLoadingDialog(CSDevice& device) override;
    void SelectController(CSDevice* device, int flag) override;
    void OpenDeviceGui(CSDevice* device, int flag) override;
    void ResetForScanFile() override;
    void ResetIoLinkMode() override;
    void UpdateDeviceFilterButtons() override;
    CSDevice* FindOtherIpUnitWithName(const CSDevice* device, const CString& name) override;
    CSDevice* FindOtherIpUnitWithGroupId(const CSDevice* device, int systemId) override;
    CSDevice* FindOtherIpUnitWithIp(const CSDevice* device, const CString& address) override;
    void BuildSelectableDeviceList() override;
    void SaveScanFile(const CString& name) override;

    // The network scan.
    bool ConfirmSaveProject() override;
    bool ListLocalAdapters(std::vector<CString>& adapters) override;
    void CloseAvoipCmdSockets() override;
    INT_PTR RunNetworkSelectDialog(CNetSelectChoice& choice) override;
    INT_PTR RunNetworkScanDialog(const CString& networkText) override;
    void SelectRibbonTab(UINT tabId) override;
    void CheckRibbonButton(UINT commandId, bool checked) override;
    void LoadDeviceTemplate(CSDevice* device) override;
    void OnUserLayout(int layout) override;
    void LoadSwitchFiles() override;
    void ReloadSystemList() override;
    void OnSwitchersRecreated() override;
    LRESULT OnTcpClientData(WPARAM wParam, LPARAM lParam) override;

    // What the scan dialogs call back.
    void StartNetworkScanTimers() override;
    void StopNetworkScan() override;
    void CloseUsbScanDevice() override;
    void SaveLogToFile() override;
    CString GetDuplicateErrorText() const override;

    // Countdowns, status polling and the scan report.
    bool IsWaitDialogOpen() const override;
    void RunWaitCountdown(int kind, int seconds) override;
    void RunWaitDialog(int kind, int seconds) override;
    void UpdateWaitDialog(int seconds) override;
    void EndWaitDialog() override;
    void RunPopUpWaitDialog(int seconds) override;
    void EndPopUpWaitDialog() override;
    int GetSessionState(const CSDevice& device) const override;
    void FirmwareUploadStep() override;
    int GetControllerKind(const CSDevice& device) const override;
    void ReadStatus(CSDevice& device) override;
    void RefreshIpSystemTree(int flag) override;
    void InvalidateCanvas() override;
    CString GetAdditionalNetwork() const override;

    // Selection.
    void SetDeviceFilter(int filter) override;
    void BeginWaitCursor() override;
    void EndWaitCursor() override;
    int GetPreviewSetting() const override;
    void StartStatusPolling() override;
    void StopStatusPolling() override;
    void SaveScanFileForDevice() override;
    void StopPreviewCaptures() override;
    CSDevice* FindIpUnitByIp(const CString& ip) override;

    // Single connections.
    INT_PTR RunEnterIpDialog(CString& address, int& port) override;
    INT_PTR RunUsbSelectDialog(CUsbSelectChoice& choice) override;
    int RunUsbScanDialog(const CString& statusLine0) override;
    INT_PTR RunIsSaveDialog(int& noFlag) override;

    // The firmware table and the TFTP firmware upload.
    void StartUploadTicks() override;
    void StopUploadTicks() override;
    void ClearAvoipReplies() override;
    void RunWaitCountdown(int kind, int seconds, bool rescanUsb) override;
    void SetLoadingStatusText(CSDevice& device, const CString& text) override;
    void SetLoadingProgress(CSDevice& device, int percent) override;
    void SetLoadingResult(CSDevice& device, int success) override;
    void OnLoadingFinished(CSDevice& device) override;

    // The multi-device firmware loading dialog.
    const std::vector<CSDevice*>& GetEncoders() const override;
    const std::vector<CSDevice*>& GetDecoders() const override;
    const FirmwareRecord* FindFirmwareRecord(int typeCode, int* fromFile, int variant) override;
    const FirmwareRecord* LoadFirmwareFile(int typeCode, const CString& path, int variant) override;
    const FirmwareRecord* DownloadFirmwareDescriptor(int typeCode, int keypadVersion, int variant) override;
    void SelectDevice(CSDevice* device) override;
    CFirmwareUnitLoader& GetUnitLoader() override { return *this; }
    void ReadFirmwareDescriptor(CSDevice& unit) override;
    void StartFirmwareLoading(CSDevice& unit, CMultiLoadingTarget& target) override;
    void ResetFirmwareLoading(CSDevice& unit) override;

private:
    CWaitWindow* m_pWaitWindow = nullptr;  // the open countdown or pop-up wait

    CMainFrame& m_frame;
};

// The owner the preview slots need to start: their ends arrive as 6310, and
// none of them is a firmware upload, so nothing here has work to do.
class CPreviewTftpOwner : public TftpOwner {
public:
    void StartFirmwareUploadTimer() override {}
    void ShowFirmwareLoadResult(int code) override { (void)code; }
    void OnFirmwareUploadFinished() override {}
    void RunWaitCountdown(int kind, int seconds, bool rescanUsb) override { (void)kind, (void)seconds, (void)rescanUsb; }
};
