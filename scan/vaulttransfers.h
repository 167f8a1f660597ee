// The program's file-vault transfers: one file to or from the server named by
// the settings file's [Project] vault_server, read afresh at every transfer,
// and the last transfer's result when its end has been reported.
#pragma once

#include <functional>

#include "platform/cstring.h"
#include "platform/types.h"
#include "scan/filevault.h"

class CVaultTransfers {
public:
    // `settingsFile` names the settings file at the time of a transfer.
    explicit CVaultTransfers(std::function<CString()> settingsFile) : m_settingsFile(std::move(settingsFile)) {}

    void SetNotifyWindow(platform::MessageTarget* target) { m_vault.SetNotifyWindow(target); }

    // True when the transfer started; its end comes back as
    // WM_VAULT_TRANSFER_DONE with wParam 1 when the file went through.
    bool UploadVaultFile(const CString& localPath, const CString& userName, const CString& password,
                         const CString& projectName, const CString& fileId);
    bool DownloadVaultFile(const CString& fileId, const CString& localPath, const CString& userName,
                           const CString& password, const CString& projectName, const CString& unused = CString());
    // WM_VAULT_TRANSFER_DONE's wParam.
    void OnTransferDone(WPARAM wentThrough) { m_nVaultResult = wentThrough ? 1 : 0; }

    CFileVault& Vault() { return m_vault; }
    // The last transfer's result (1 went through, 0 failed, -1 none yet).
    int m_nVaultResult = -1;

private:
    void ReadServer();

    std::function<CString()> m_settingsFile;
    CFileVault m_vault;
};
