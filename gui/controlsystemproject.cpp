#include "gui/controlsystemproject.h"

#include "device/csdevice.h"
#include "device/neighbours/archive.h"
#include "device/neighbours/devicesessionroles.h"
#include "library/cslibrarymanager.h"

ControlSystemProject::ControlSystemProject() : m_strName(u"New CS Project")
{
    m_textureCache.m_nUseFlag = 1;
    // Until the first input the minutes count from the start, so the first
    // ticks compare against a known time.
    StampUserInput();
}

ControlSystemProject::~ControlSystemProject()
{
    m_textureCache.ReleaseAll();
    DeleteOwned();
}

void ControlSystemProject::StampUserInput() { GetSystemTime(&m_stLastUserInput); }

void ControlSystemProject::OnMinuteTick()
{
    SYSTEMTIME now;
    GetSystemTime(&now);
    bool active = false;
    FILETIME nowFt;
    FILETIME lastFt;
    if (SystemTimeToFileTime(&now, &nowFt) && SystemTimeToFileTime(&m_stLastUserInput, &lastFt)) {
        // A last input ahead of the clock (the clock was set back) wraps to a
        // value no date has and counts as idle.
        const FILETIME elapsedFt = MakeFileTime(FileTimeValue(nowFt) - FileTimeValue(lastFt));
        SYSTEMTIME elapsed;
        if (FileTimeToSystemTime(&elapsedFt, &elapsed))
            active = elapsed.wHour == 0 && elapsed.wMinute < ACTIVE_WINDOW_MINUTES;
    }
    ++m_nRunningMinutes;
    if (active)
        ++m_nActiveMinutes;
    if (m_pOwner)
        m_pOwner->Panes().UpdateTitle(1);
}

void ControlSystemProject::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar.WriteText(m_strName);
        ar.WriteInt32(static_cast<int32_t>(m_arrDevices.size()));
    } else {
        m_strName = ar.ReadText();
        const int32_t count = ar.ReadInt32();
        (void)count;  // no device is stored with the record
    }
}

void ControlSystemProject::DeleteOwned()
{
    for (CSDevice* device : m_arrDevices)
        delete device;
    m_arrDevices.clear();
    for (CSLibraryManager*& catalogue : m_pCatalogues) {
        delete catalogue;
        catalogue = nullptr;
    }
}

void ControlSystemProject::Reset()
{
    m_strText2.Empty();
    DeleteOwned();
    for (std::vector<CString>& texts : m_arrTexts)
        texts.clear();
    m_nValue2 = 0;
    m_strText.Empty();
    for (int& value : m_nValues)
        value = 0;
    m_nRunningMinutes = 0;
    m_nActiveMinutes = 0;
}
