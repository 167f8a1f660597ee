/*
 * Forwards the frame's calls for settings, message boxes, folders, strings and the password dialog
 * to the platform layer. The functions keep no state between calls, and the settings functions
 * take the file from the caller at each call.
 */
#include "app/frameplatform.h"

#include "app/enterpassworddlg.h"
#include "platform/folders.h"
#include "platform/modal.h"
#include "platform/profile.h"
#include "platform/registry.h"
#include "platform/resources.h"

namespace frameplatform {

CString ProfileString(const CString& section, const CString& key, const CString& def, const CString& file)
{
    CString value;
    // The limit of 256 bounds the length of a value read, so longer settings do not fit through
    // this function.
    GetPrivateProfileString(section, key, def, value, 256, file);
    return value;
}

int ProfileInt(const CString& section, const CString& key, int def, const CString& file)
{
    return static_cast<int>(GetPrivateProfileInt(section, key, def, file));
}

bool ProfileWrite(const CString& section, const CString& key, const CString& value, const CString& file)
{
    return WritePrivateProfileString(section, key, value, file) != 0;
}

int MessageBoxText(const CString& text, const CString& caption, UINT type)
{
    // Without a caption the text goes to AfxMessageBox, which takes none.
    return caption.IsEmpty() ? AfxMessageBox(text, type) : MessageBox(text, caption, type);
}

int MessageBoxId(UINT stringId, UINT type) { return AfxMessageBox(stringId, type); }

CString ProgramFolder() { return platform::ProgramFolder(); }
CString ResourceFolder() { return platform::ResourceFolder(); }
CString SettingsFile() { return platform::SettingsFile(); }
CString LoadString(UINT id) { return platform::LoadResString(id); }

void SetRegistryKey(const CString& company) { platform::SetRegistryKey(company); }

int RunPasswordDialog(CString& password)
{
    CEnterPasswordDlg dlg;
    const INT_PTR result = dlg.DoModal();
    // Copied whatever the result is, so callers must test for IDOK before using the text.
    password = dlg.m_strPassword;
    return static_cast<int>(result);
}

}  // namespace frameplatform
