/*
 * Each transfer first hands the vault object the server name from the settings, then passes its
 * own arguments on unchanged and returns the vault's answer.
 */
#include "scan/vaulttransfers.h"

#include "platform/profile.h"

void CVaultTransfers::ReadServer()
{
    CString server;
    // Calling an empty std::function would throw, so without a callback an empty path is passed.
    GetPrivateProfileString(VAULT_SERVER_SECTION, VAULT_SERVER_KEY, u"", server, 256,
                            m_settingsFile ? m_settingsFile() : CString());
    m_vault.SetServer(server);
}

bool CVaultTransfers::UploadVaultFile(const CString& localPath, const CString& userName, const CString& password,
                                      const CString& projectName, const CString& fileId)
{
    // Must come first: the upload call below takes no server argument.
    ReadServer();
    return m_vault.UploadVaultFile(localPath, userName, password, projectName, fileId);
}

bool CVaultTransfers::DownloadVaultFile(const CString& fileId, const CString& localPath, const CString& userName,
                                        const CString& password, const CString& projectName, const CString& unused)
{
    ReadServer();
    return m_vault.DownloadVaultFile(fileId, localPath, userName, password, projectName, unused);
}
