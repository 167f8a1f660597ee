// The registry stand-in: values (texts, 32-bit numbers, bytes) under key paths
// such as "Software\\Local AppWizard-Generated Applications\\ZVMS Pro\\CommandBars",
// kept in the INI file ConfigFolder() + "registry.ini" (one section per key,
// names matched without regard to case). Every write returns false when the
// file cannot be written; a write changes only the line of the value it sets
// and leaves every other byte of the file as it was (see profile.h).
#pragma once

#include <vector>

#include "platform/cstring.h"
#include "platform/types.h"

namespace platform {

// The file that holds the values; tests move it with SetConfigFolderForTest.
CString RegistryFile();

// Value reads return false when the value is missing or of another type.
bool RegWriteString(const CString& keyPath, const CString& name, const CString& value);
bool RegReadString(const CString& keyPath, const CString& name, CString& value);
bool RegWriteDword(const CString& keyPath, const CString& name, DWORD value);
bool RegReadDword(const CString& keyPath, const CString& name, DWORD& value);
bool RegWriteBinary(const CString& keyPath, const CString& name, const std::vector<BYTE>& value);
bool RegReadBinary(const CString& keyPath, const CString& name, std::vector<BYTE>& value);
// Removes one value; true when it is gone afterwards.
bool RegDeleteValue(const CString& keyPath, const CString& name);
// Removes a key with all its values and subkeys; true when they are gone afterwards.
bool RegDeleteKey(const CString& keyPath);
// Names of the key's values, in stored order.
std::vector<CString> RegListValues(const CString& keyPath);
// Names of the key's direct subkeys, sorted without regard to case.
std::vector<CString> RegListSubKeys(const CString& keyPath);

// The application's profile in the registry, as the framework keeps it: after
// SetRegistryKey(company) the values of `section` live under
// "Software\\<company>\\<app name>\\<section>" (without a company: "Software\\<app name>\\<section>").
void SetRegistryKey(const CString& company);
// The application name used in the profile key and as the message-box caption; default "ZVMS Pro".
void SetProfileAppName(const CString& appName);
CString ProfileAppName();
// Key path of a profile section.
CString ProfileKeyPath(const CString& section);
bool WriteProfileString(const CString& section, const CString& entry, const CString& value);
CString GetProfileString(const CString& section, const CString& entry, const CString& defaultValue = CString());
bool WriteProfileInt(const CString& section, const CString& entry, int value);
// The stored number, or the default when missing or not a number.
UINT GetProfileInt(const CString& section, const CString& entry, int defaultValue);
bool WriteProfileBinary(const CString& section, const CString& entry, const std::vector<BYTE>& value);
bool GetProfileBinary(const CString& section, const CString& entry, std::vector<BYTE>& value);

}  // namespace platform
