// Where the program keeps its files.
//
// Run from the build tree, the program folder is the executable's folder when
// files can be made there, otherwise $XDG_DATA_HOME/zvmspro/ (default
// ~/.local/share/zvmspro/); res/ is read beside the executable and
// ZVMS_Pro.ini kept in the program folder.
// Installed (the executable in <prefix>/bin/ beside <prefix>/share/zvmspro/),
// the resources are read from <prefix>/share/zvmspro/, ZVMS_Pro.ini is kept in
// ConfigFolder() and everything else the program writes goes under
// $XDG_DATA_HOME/zvmspro/, whether or not the prefix could be written.
// Every folder returned ends in "/".
#pragma once

#include "platform/cstring.h"

namespace platform {

// Folder the program writes its files to (see above).
CString ProgramFolder();
// Folder of the resources (dialog templates, string table, pictures): res/
// beside the executable, or <prefix>/share/zvmspro/ when installed.
CString ResourceFolder();
// Per-user configuration folder: $XDG_CONFIG_HOME/zvmspro/ or ~/.config/zvmspro/.
CString ConfigFolder();
// Folder of ZVMS_Pro.ini: ConfigFolder() when installed, else ProgramFolder().
CString SettingsFolder();
// The settings file: SettingsFolder() + "ZVMS_Pro.ini".
CString SettingsFile();
// Folder of the running executable.
CString ExecutableFolder();
// True when the running executable is an installed one (see above).
bool IsInstalled();

// Makes sure files can be made in the folder: creates it (and its parents) when
// missing, then creates and removes a probe file. Empty when that works; else a
// message that names the folder and the reason.
CString CheckWritableFolder(const CString& folder);
// CheckWritableFolder() of the program folder and, when it is another, of the
// settings folder, with the consequence spelled out, for the start-up to show;
// empty when both are writable.
CString ProgramFolderProblem();
// ProgramFolderProblem() for the given folders. Exposed for tests.
CString FolderProblems(const CString& program, const CString& settings);

// The shared-data folder of an installed program, <prefix>/share/zvmspro/,
// when `exeFolder` is <prefix>/bin/ and that folder exists; else empty.
CString InstalledDataFolder(const CString& exeFolder);
// The program folder chosen for an executable folder: the per-user data folder
// when installed; else the executable folder itself when writable, else the
// per-user data folder. Exposed for tests.
CString ResolveProgramFolder(const CString& exeFolder, bool exeFolderWritable);
// The resource folder for an executable folder (see ResourceFolder()).
CString ResolveResourceFolder(const CString& exeFolder);
// The per-user data folder: $XDG_DATA_HOME/zvmspro/ or ~/.local/share/zvmspro/.
CString UserDataFolder();

// Test overrides; an empty text restores the normal choice.
void SetProgramFolderForTest(const CString& folder);
void SetResourceFolderForTest(const CString& folder);
void SetConfigFolderForTest(const CString& folder);

// The text with a "/" added when it does not end in one.
CString WithTrailingSlash(const CString& folder);

}  // namespace platform
