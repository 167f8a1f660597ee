// The control-system project record of the frame: a name, devices, texts,
// room for device-library catalogues, an image cache of its own, and two
// minute counters: how long the program has been running and how long it
// has been in use.
#pragma once

#include <vector>

#include "gui/texturecache.h"
#include "platform/cstring.h"
#include "platform/systemtime.h"

class CArchive;
class CDeviceSessionRoles;
class CGuiCanvas;
class CSDevice;
class CSLibraryManager;

class ControlSystemProject {
public:
    // A last user input this close to a minute tick makes the minute active.
    static constexpr int ACTIVE_WINDOW_MINUTES = 2;

    ControlSystemProject();
    ~ControlSystemProject();
    ControlSystemProject(const ControlSystemProject&) = delete;
    ControlSystemProject& operator=(const ControlSystemProject&) = delete;

    // Once a minute (the canvas's timer 2000): counts a running minute, an
    // active one when the last user input lies less than 2 minutes back
    // (by the hour and minute of the elapsed time, so whole days drop out),
    // then refreshes the owner's title.
    void OnMinuteTick();
    // Stamps the current UTC time as the last user input (the frame does so
    // for menu selections, mouse-button downs and double clicks, key downs).
    void StampUserInput();
    // Stores the name and the device count (32-bit); loading reads both back,
    // the count into a local only.
    void Serialize(CArchive& ar);
    // Empties the record and deletes its devices and catalogues; the name
    // stays.
    void Reset();

    int m_nValue0 = 0;
    CString m_strText;
    int m_nValue1 = 0;
    CString m_strName;
    std::vector<CSDevice*> m_arrDevices;            // owned
    CSLibraryManager* m_pCatalogues[3] = {};        // owned
    std::vector<CString> m_arrTexts[3];
    int m_nValue2 = 0;
    CDeviceSessionRoles* m_pOwner = nullptr;     // the main frame, not owned
    CGuiCanvas* m_pGuiCanvas = nullptr;          // the canvas that shows and runs the GUIs, not owned
    ESTextureCache m_textureCache;
    int m_nValues[3] = {};
    int m_nRunningMinutes = 0;
    int m_nActiveMinutes = 0;
    SYSTEMTIME m_stLastUserInput;                   // UTC
    CString m_strText2;
    bool m_bModified = false;  // unsaved changes; asked about at close

private:
    void DeleteOwned();
};
