// The 4K switcher templates of res/ loaded into a project that records every
// named write and reports every write, find or page change that meets no
// element as (template, operation, path, name); a switcher device with
// filled tables; the set-up's two passes run on them.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "device/csdevice.h"
#include "gui/deviceproject.h"
#include "gui/element.h"
#include "gui/generated/guisetup4k.h"
#include "gui/listelement.h"
#include "tests/support/devicetestsupport.h"
#include "tests/support/guitestsupport.h"

namespace zv4k {

struct Write {
    std::string subPage, element, property, value;
};

class RecordingProject : public CDeviceProject {
public:
    bool SetElementProperty(int mode, const CString& mainPage, const CString& controlPage, const CString& lastPage,
                            const CString& element, const CString& property, const CString& value) override
    {
        writes.push_back({controlPage.ToUtf8(), element.ToUtf8(), property.ToUtf8(), value.ToUtf8()});
        return CDeviceProject::SetElementProperty(mode, mainPage, controlPage, lastPage, element, property, value);
    }
    // The writes to one element, "property=value" in order.
    std::vector<std::string> WritesTo(const std::string& element) const
    {
        std::vector<std::string> out;
        for (const Write& w : writes)
            if (w.element == element)
                out.push_back(w.property + "=" + w.value);
        return out;
    }
    std::vector<Write> writes;
};

inline std::string ReadResFile(const std::string& file)
{
    std::ifstream in(std::string(ZV_SOURCE_DIR) + "/res/" + file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A template of res/ with the miss hook on; `misses` collects what met nothing.
inline std::unique_ptr<RecordingProject> LoadTemplate(const std::string& file, std::vector<std::string>& misses)
{
    auto project = std::make_unique<RecordingProject>();
    const std::string text = ReadResFile(file);
    EXPECT_FALSE(text.empty()) << file;
    // Without render objects: the set-up only names and writes elements.
    EXPECT_TRUE(project->ReadJson(ParseGuiJson(text), 0, true)) << file;
    project->SetMissHook([&misses, file](const char* operation, const CString& mainPage, const CString& controlPage,
                                         const CString& lastPage, const CString& element, const CString& property) {
        misses.push_back(file + ": " + operation + " " + mainPage.ToUtf8() + "/" + controlPage.ToUtf8() + "/" +
                         lastPage.ToUtf8() + " \"" + element.ToUtf8() + "\" " + property.ToUtf8());
    });
    return project;
}

inline std::string TemplateOf(int type, int spec)
{
    if (spec == 1)
        return "NX5700_Switcher_Nurse.zcp";
    if (spec == 2)
        return "NX5700_Switcher_Courtroom.zcp";
    if (spec == 4)
        return type == 44 ? "NX5700_Switcher_TV.zcp" : "NX470_Switcher_TV.zcp";
    return type == 44 ? "NX5700_Switcher.zcp" : "NX470_Switcher.zcp";
}

// A frame that may hold a 4x2 multiviewer and an "mms_detail" setting.
class SwitcherFrame : public RecordingFrame {
public:
    CSDevice* FindNthMultiviewer(int n) const override { return n <= 1 ? multiviewer : nullptr; }
    int GetMmsDetailSetting() const override { return mmsDetail; }
    CSDevice* multiviewer = nullptr;
    int mmsDetail = 0;
};

inline void AddRows(std::vector<std::unique_ptr<IODeviceInfo>>& table, int count, const char* prefix, int firstId)
{
    for (int i = 0; i < count; ++i) {
        auto row = std::make_unique<IODeviceInfo>();
        if (prefix)  // null: the row has no name
            row->Name = CString::FromUtf8(prefix) + CString::Formatted(u"%d", i + 1);
        row->IP = CString::Formatted(u"10.0.0.%d", i + 1);
        row->Input = firstId + i;
        table.push_back(std::move(row));
    }
}

inline std::unique_ptr<VideoWallInfo> Wall(const char* name, int first, int across, int down)
{
    auto wall = std::make_unique<VideoWallInfo>();
    wall->Name = CString::FromUtf8(name);
    wall->MainFirst = first;
    wall->MainHor = across;
    wall->MainVer = down;
    return wall;
}

// The element's property as the element answers it; "<missing>" without it.
inline std::string Property(CDeviceProject& project, const char* subPage, const std::string& element,
                            const char* property)
{
    CElement* e = project.FindElement(CString::FromUtf8(element), u"Main_Page", CString::FromUtf8(subPage), CString());
    return e ? e->GetProperty(CString::FromUtf8(property)).ToUtf8() : "<missing>";
}

inline bool Shown(CDeviceProject& project, const char* subPage, const std::string& element)
{
    CElement* e = project.FindElement(CString::FromUtf8(element), u"Main_Page", CString::FromUtf8(subPage), CString());
    return e && e->m_fRunVisible > 0.5;
}

// The rows of the list that holds the element.
inline int RowsOfListHolding(CDeviceProject& project, const char* subPage, const std::string& element)
{
    CElement* e = project.FindElement(CString::FromUtf8(element), u"Main_Page", CString::FromUtf8(subPage), CString());
    for (; e; e = e->m_pParent)
        if (e->m_pParent && e->m_pParent->m_pListBody)
            return static_cast<int>(e->m_pParent->m_pListBody->m_rows.size());
    return -1;
}

}  // namespace zv4k
