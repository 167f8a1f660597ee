// Points the program and settings folders of a frame test at its own folder
// and the resources at the shipped res/ of the sources; back to the folders
// that were set before when the test ends.
#pragma once

#include "platform/cstring.h"
#include "platform/folders.h"
#include "platform/resources.h"

namespace zvtest {

class ScopedProgramFolders {
public:
    explicit ScopedProgramFolders(const CString& folder)
        : m_program(platform::ProgramFolder()), m_config(platform::ConfigFolder()), m_resources(platform::ResourceFolder())
    {
        platform::SetProgramFolderForTest(folder);
        platform::SetConfigFolderForTest(folder);
        platform::SetResourceFolderForTest(CString::FromUtf8(ZV_SOURCE_DIR "/res/"));
        platform::ReloadResStrings();
    }
    ~ScopedProgramFolders()
    {
        platform::SetProgramFolderForTest(m_program);
        platform::SetConfigFolderForTest(m_config);
        platform::SetResourceFolderForTest(m_resources);
        platform::ReloadResStrings();
    }
    ScopedProgramFolders(const ScopedProgramFolders&) = delete;
    ScopedProgramFolders& operator=(const ScopedProgramFolders&) = delete;

private:
    CString m_program, m_config, m_resources;
};

}  // namespace zvtest
