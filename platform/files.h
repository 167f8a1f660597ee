// Whole-file reads and writes and folder listings. Failures are return values,
// never silent.
//
// Paths are bytes. A CString path goes to the system through PathBytes and
// comes back from it (folder listings, the executable's folder, $HOME) through
// PathFromBytes, so a name that is not valid UTF-8 still opens.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/cstring.h"

namespace platform {

// True when the bytes are well-formed UTF-8 (no overlong forms, no surrogates, nothing past U+10FFFF).
bool IsValidUtf8(std::string_view bytes);

// A path as the system gives it: UTF-8 is decoded; each byte that is not part
// of well-formed UTF-8 becomes the lone code unit U+DC00 + byte (U+DC80..U+DCFF).
CString PathFromBytes(std::string_view bytes);
// The bytes the system sees for a path: UTF-8, with each lone U+DC80..U+DCFF
// back as the byte it stands for. PathBytes(PathFromBytes(b)) == b for any b.
std::string PathBytes(const CString& path);

// Reads the whole file into `data` (bytes as stored); false when it cannot be read.
bool ReadWholeFile(const CString& path, std::string& data);
// Replaces the file with `data` (written to a temporary beside it, then renamed,
// so a failed write leaves the old file intact); false on any failure. A link is
// followed and its target replaced; a file that may not be written is refused.
bool WriteWholeFile(const CString& path, std::string_view data);
// Creates the file with `data`; false when a file of that name exists already
// (it is never replaced) or the write fails (nothing is left behind).
bool WriteNewFile(const CString& path, std::string_view data);
// True when the path names a regular file (or a link to one).
bool FileExists(const CString& path);
// True when the path names a folder.
bool FolderExists(const CString& path);
// True when the path names a folder whose entries may be listed.
bool IsFolderReadable(const CString& path);
// Creates the folder and its missing parents; true when it exists afterwards.
bool CreateFolders(const CString& path);
// Why the last failed ReadWholeFile, WriteWholeFile, WriteNewFile,
// AppendToFile or CreateFolders of this thread failed ("<what>: <the system's reason>").
std::string LastFileError();
// Deletes a file; true when it is gone afterwards.
bool DeleteFile(const CString& path);
// Adds `data` at the end of the file, creating it when missing; false on any
// failure (LastFileError() says why).
bool AppendToFile(const CString& path, std::string_view data);
// Deletes a folder with everything in it (links are removed, never
// followed); true when it is gone afterwards.
bool DeleteFolderTree(const CString& path);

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
