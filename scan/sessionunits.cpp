#include "scan/sessionunits.h"

#include "comm/commthread.h"
#include "comm/tftp.h"
#include "device/csdevice.h"
#include "device/devicetftplink.h"
#include "device/firmwareloading.h"
#include "device/switcherlinks.h"
#include "device/switchfile.h"
#include "scan/scancontext.h"
#include "scan/switcherbuild.h"
#include "scan/unitswitchdata.h"

// ---- switchers built from the scan ----------------------------------------------------------

void CSessionUnits::BuildSwitchersFromScan()
{
    CDeviceSelection& selection = m_selection;
    ::BuildSwitchersFromScan(m_scan, [&selection](CSDevice* switcher) { selection.SelectController(switcher, 1); });
}

void CSessionUnits::Build4kSwitcherFromScan(int flag)
{
    CDeviceSelection& selection = m_selection;
    ::Build4kSwitcherFromScan(m_scan, flag != 0, [&selection](CSDevice* switcher) { selection.SelectController(switcher, 1); });
}

void CSessionUnits::SyncInputsFromScan(CSDevice* switcher)
{
    if (switcher)
        switcher->SwitcherLinks().SyncIoFromScan();
}

// The switcher's own file; the writer tells the user why one cannot be written.
bool CSessionUnits::WriteSwitchFile(CSDevice& switcher) { return CSwitchFile(switcher).WriteSwitchFile(CString()); }

// ---- the devices' links, status reads and the firmware upload -------------------------------

void CSessionUnits::CloseDeviceLink(CSDevice& device) { device.Link().CloseConnection(); }

void CSessionUnits::ConnectDevice(CSDevice& device, int statusRead) { device.Link().Connect(0, statusRead); }

void CSessionUnits::ShowLoadProgress(int value, CSDevice* device) { m_switchData.ShowLoadProgress(value, device); }

// A direct connection by address is the device's session state 3.
int CSessionUnits::GetSessionState(const CSDevice& device) const { return device.ConnectionKind == 3 ? 3 : 0; }

CSDevice* CSessionUnits::GetLoadingUnit() const { return nullptr; }

// Failures to start are reported through the session's owner.
void CSessionUnits::FirmwareUploadStep() { m_tftpFirmware.StartUploadThread(); }

// The status poll runs for a device with a special control interface
// (medical 1, courtroom 2) and stops for any other.
int CSessionUnits::GetControllerKind(const CSDevice& device) const { return device.SpecControl; }

void CSessionUnits::ReadStatus(CSDevice& device) { device.StatusData().ReadStatus(); }

bool CSessionUnits::HasOpenSerialLink(const CSDevice& device) const
{
    return device.SerialThread && device.SerialThread->IsConnected();
}

TftpRouteDevice* CSessionUnits::GetTftpRoute(CSDevice& device) { return &device.TftpLink(); }

std::time_t CSessionUnits::GetExportTime() const { return std::time(nullptr); }

// ---- the single-device loading target --------------------------------------------------------

void CSessionUnits::SetLoadingStatusText(CSDevice& device, const CString& text)
{
    if (device.SingleLoadingDialog)
        device.SingleLoadingDialog->SetStatusText(text);
}

void CSessionUnits::SetLoadingProgress(CSDevice& device, int percent)
{
    if (device.SingleLoadingDialog)
        device.SingleLoadingDialog->SetProgress(percent);
}

void CSessionUnits::SetLoadingResult(CSDevice& device, int success)
{
    if (device.SingleLoadingDialog)
        device.SingleLoadingDialog->SetUnitResult(success);
}

void CSessionUnits::OnLoadingFinished(CSDevice& device)
{
    if (device.SingleLoadingDialog)
        device.SingleLoadingDialog->OnLoadingFinished();
}
