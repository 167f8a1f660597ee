// A GUI-element library of the frame; nothing in this configuration loads one.
#pragma once

#include <vector>

#include "platform/cstring.h"

class CLibrary {
public:
    CLibrary() = default;
    CLibrary(const CLibrary&) = delete;
    CLibrary& operator=(const CLibrary&) = delete;

    CString m_strFile;
    std::vector<CString> m_arrGroups;
};
