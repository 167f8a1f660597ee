// Points the program and settings folders of a frame test at its own folder
// and the resources at the shipped res/ of the sources; back to the defaults
// when the test ends.
#pragma once

#include "platform/cstring.h"
#include "platform/folders.h"
#include "platform/resources.h"

namespace zvtest {

class ScopedProgramFolders {
public:
    explicit ScopedProgramFolders(const CString& folder)
    {
        platform::SetProgramFolderForTest(folder);
        platform::SetConfigFolderForTest(folder);
        platform::SetResourceFolderForTest(CString::FromUtf8(ZV_SOURCE_DIR "/res/"));
        platform::ReloadResStrings();
    }
    ~ScopedProgramFolders()
    {
        platform::SetProgramFolderForTest(u"");
        platform::SetConfigFolderForTest(u"");
        platform::SetResourceFolderForTest(u"");
        platform::ReloadResStrings();
    }
    ScopedProgramFolders(const ScopedProgramFolders&) = delete;
    ScopedProgramFolders& operator=(const ScopedProgramFolders&) = delete;
};

}  // namespace zvtest
