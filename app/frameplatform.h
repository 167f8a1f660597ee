// The few platform services the frame calls, in one place.
#pragma once

#include "platform/cstring.h"
#include "platform/types.h"

namespace frameplatform {

CString ProfileString(const CString& section, const CString& key, const CString& def, const CString& file);
int ProfileInt(const CString& section, const CString& key, int def, const CString& file);
bool ProfileWrite(const CString& section, const CString& key, const CString& value, const CString& file);

int MessageBoxText(const CString& text, const CString& caption, UINT type);
int MessageBoxId(UINT stringId, UINT type);

CString ProgramFolder();
CString ResourceFolder();
CString SettingsFile();
CString LoadString(UINT id);

void SetRegistryKey(const CString& company);

// Runs the service password dialog; IDOK with the entered text, or IDCANCEL.
int RunPasswordDialog(CString& password);

}  // namespace frameplatform
