// Where the program keeps its files.
//
// The program folder is the executable's folder when files can be made there;
// otherwise everything the program writes goes under $XDG_DATA_HOME/zvmspro/
// (default ~/.local/share/zvmspro/), while res/ is still read beside the
// executable. Every folder returned ends in "/".
#pragma once

#include "platform/cstring.h"

namespace platform {

// Folder the program writes its files to (see above).
CString ProgramFolder();
// Folder of the resources (dialog templates, string table, pictures): res/ beside the executable.
CString ResourceFolder();
// Per-user configuration folder: $XDG_CONFIG_HOME/zvmspro/ or ~/.config/zvmspro/.
CString ConfigFolder();
// Folder of the running executable.
CString ExecutableFolder();

// Makes sure files can be made in the folder: creates it (and its parents) when
// missing, then creates and removes a probe file. Empty when that works; else a
// message that names the folder and the reason.
CString CheckWritableFolder(const CString& folder);
// CheckWritableFolder(ProgramFolder()) with the consequence spelled out, for
// the start-up to show; empty when the program folder is writable.
CString ProgramFolderProblem();

// The program folder chosen for an executable folder: itself when writable,
// else the per-user data folder. Exposed for tests.
CString ResolveProgramFolder(const CString& exeFolder, bool exeFolderWritable);
// The per-user data folder: $XDG_DATA_HOME/zvmspro/ or ~/.local/share/zvmspro/.
CString UserDataFolder();

// Test overrides; an empty text restores the normal choice.
void SetProgramFolderForTest(const CString& folder);
void SetResourceFolderForTest(const CString& folder);
void SetConfigFolderForTest(const CString& folder);

// The text with a "/" added when it does not end in one.
CString WithTrailingSlash(const CString& folder);

}  // namespace platform
