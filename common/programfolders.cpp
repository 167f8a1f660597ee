/*
 * Derives all folder texts from two inputs and keeps them in one shared record. Program folders
 * come first, since setting them resets the project texts.
 */
#include "common/programfolders.h"

// Created on first use; the reference is writable and shared.
ProgramFolderTexts& ProgramFolders()
{
    static ProgramFolderTexts texts;
    return texts;
}

void SetProgramFolders(const CString& programFolder)
{
    ProgramFolderTexts& f = ProgramFolders();
    f.ProgramFolder = programFolder;
    // The empty test must come first, as there is no last character to read; an empty folder
    // becomes "/".
    if (f.ProgramFolder.IsEmpty() || f.ProgramFolder.GetAt(f.ProgramFolder.GetLength() - 1) != u'/')
        f.ProgramFolder += u'/';
    f.ResFolder = f.ProgramFolder + u"res/";
    f.SwitchersFolder = f.ProgramFolder + u"Switchers/";
    f.PresetsFolder = f.ProgramFolder + u"Presets/";
    f.ScansFolder = f.ProgramFolder + u"Scans/";
    f.ProjectName = u"";
    f.ProjectFolder = f.ProgramFolder;
    f.ProjectResFolder = f.ResFolder;
    f.ProjectFolderCopy = f.ProjectFolder;
    f.ProjectResFolderCopy = f.ProjectResFolder;
}

void SetProjectFolders(const CString& projectPath)
{
    if (projectPath.IsEmpty())
        return;
    ProgramFolderTexts& f = ProgramFolders();
    int slash = -1;
    for (int i = 0; i < projectPath.GetLength(); ++i)
        if (projectPath.GetAt(i) == u'/' || projectPath.GetAt(i) == u'\\')
            slash = i;
    const int split = slash + 1;  // 0 when there is no separator
    f.ProjectName = projectPath.Mid(split);
    f.ProjectFolder = projectPath.Left(split);
    // "C:/Jobs/Home.abc" gives the folder "C:/Jobs/" and the resource folder "C:/Jobs/Home_res/".
    f.ProjectResFolder = f.ProjectFolder + f.ProjectName.Left(f.ProjectName.GetLength() - 4) + u"_res/";
    f.ProjectFolderCopy = f.ProjectFolder;
    f.ProjectResFolderCopy = f.ProjectResFolder;
}
