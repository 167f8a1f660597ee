// What a device's firmware operations ask of the frame: the frame's firmware
// table and TFTP upload (the scan session's CFirmwareFiles), the wait cursor,
// the "Update Firmware Starting." question and the single-device loading
// dialog.
#include "app/mainfrm.h"

#include "dialogs/confirmprompts.h"
#include "dialogs/dialogmcloading.h"

void CMainFrame::BeginWaitCursor() { m_scanHost.BeginWaitCursor(); }

void CMainFrame::EndWaitCursor() { m_scanHost.EndWaitCursor(); }

FirmwareRecord* CMainFrame::LoadFirmwareFile(int typeCode, const CString& path, int variant)
{
    return m_session.m_firmwareFiles.LoadFirmwareFile(typeCode, path, variant);
}

FirmwareRecord* CMainFrame::LoadVideoFile(int typeCode, const CString& path, int variant)
{
    return m_session.m_firmwareFiles.LoadVideoFile(typeCode, path, variant);
}

FirmwareRecord* CMainFrame::DownloadFirmwareDescriptor(int typeCode, int fileVariant, int variant)
{
    return m_session.m_firmwareFiles.DownloadFirmwareDescriptor(typeCode, fileVariant, variant);
}

FirmwareRecord* CMainFrame::DownloadFirmwareImage(int typeCode, int variant)
{
    return m_session.m_firmwareFiles.DownloadFirmwareImage(typeCode, variant);
}

FirmwareRecord* CMainFrame::FindFirmwareRecord(int typeCode, int* fromFile, int variant)
{
    return m_session.m_firmwareFiles.FindFirmwareRecord(typeCode, fromFile, variant);
}

FirmwareRecord* CMainFrame::FindVideoFirmwareRecord(int typeCode, int* fromFile, int variant)
{
    return m_session.m_firmwareFiles.FindVideoFirmwareRecord(typeCode, fromFile, variant);
}

int CMainFrame::SendFirmwareByTftp(const CString& address, const CString& remoteName, const BYTE* image, int size,
                                   CSDevice* linkDevice)
{
    return m_session.m_firmwareFiles.SendFirmwareByTftp(address, remoteName, image, size, linkDevice);
}

int CMainFrame::ConfirmFirmwareUpdate(int mode, int* multiDevice, const CString& unit)
{
    CDialogIsWRFirmware dlg(this);
    dlg.m_nMode = mode;
    dlg.m_strUnit = unit;
    const INT_PTR result = dlg.DoModal();
    if (multiDevice)
        *multiDevice = dlg.m_nMultiDevice;
    return result == IDOK ? IDOK : IDCANCEL;
}

CSingleLoadingTarget* CMainFrame::CreateSingleLoadingDialog() { return new CDialogMCLoading(this); }
