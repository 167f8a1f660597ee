// Process-wide folder texts, set once by the main frame's constructor from the
// program's own folder; every file name of the program is built from them.
// Folders end in "/". UI thread only.
#pragma once

#include "platform/cstring.h"

struct ProgramFolderTexts {
    CString ProgramFolder;     // the executable's folder (or the writable stand-in)
    CString ResFolder;         // ProgramFolder + "res/"
    CString SwitchersFolder;   // ProgramFolder + "Switchers/"
    CString PresetsFolder;     // ProgramFolder + "Presets/"
    CString ScansFolder;       // ProgramFolder + "Scans/"
    CString ProjectName;       // "" until a project path is taken
    CString ProjectFolder;
    CString ProjectResFolder;
    CString ProjectFolderCopy;
    CString ProjectResFolderCopy;
};

ProgramFolderTexts& ProgramFolders();

// Sets every text from the program folder (a missing trailing "/" is added);
// the project texts start as the program's.
void SetProgramFolders(const CString& programFolder);

// Splits a project path after its last "/" (or "\"): the name, the folder
// and the resource folder (folder + name without its last 4 characters +
// "_res/"), with their copies. An empty path changes nothing.
void SetProjectFolders(const CString& projectPath);
