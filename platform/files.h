// Whole-file reads and writes and folder listings. Paths are CString and go
// to the system as UTF-8. Failures are return values, never silent.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/cstring.h"

namespace platform {

// Reads the whole file into `data` (bytes as stored); false when it cannot be read.
bool ReadWholeFile(const CString& path, std::string& data);
// Replaces the file with `data` (written to a temporary beside it, then renamed,
// so a failed write leaves the old file intact); false on any failure.
bool WriteWholeFile(const CString& path, std::string_view data);
// True when the path names a regular file (or a link to one).
bool FileExists(const CString& path);
// True when the path names a folder.
bool FolderExists(const CString& path);
// Creates the folder and its missing parents; true when it exists afterwards.
bool CreateFolders(const CString& path);
// Deletes a file; true when it is gone afterwards.
bool DeleteFile(const CString& path);

// Windows-style wildcard match ('*', '?'), case-insensitive; "*.*" matches every name.
bool MatchesWildcardNoCase(const CString& name, const CString& pattern);

enum class ListKind { Files, Folders, All };
// Names (not paths) in `folder` that match `pattern` case-insensitively,
// sorted by name case-insensitively; "." and ".." are never listed.
std::vector<CString> ListFolder(const CString& folder, const CString& pattern = u"*",
                                ListKind kind = ListKind::Files);
// The name as stored in `folder` of the entry that matches `name` without
// regard to case (an exact match wins); empty when there is none.
CString FindNameNoCase(const CString& folder, const CString& name);

}  // namespace platform
