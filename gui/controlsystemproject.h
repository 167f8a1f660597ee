// The control-system project record of the frame. Minimal until the panes
// subsystem lands: a name, empty arrays and zeroed counters.
#pragma once

#include <vector>

#include "platform/cstring.h"

class CMainFrame;
class CSDevice;

class ControlSystemProject {
public:
    ControlSystemProject() : m_strName(u"New CS Project") {}
    ~ControlSystemProject() = default;
    ControlSystemProject(const ControlSystemProject&) = delete;
    ControlSystemProject& operator=(const ControlSystemProject&) = delete;

    CString m_strName;
    std::vector<CSDevice*> m_arrDevices;  // not owned
    std::vector<CString> m_arrTexts;
    int m_nCounters[4] = {};
    CMainFrame* m_pOwnerFrame = nullptr;
    bool m_bModified = false;  // unsaved changes; asked about at close
};
