// A controller GUI project that records the named writes of the state
// refresh and the page handlers instead of carrying a template, and a frame
// that offers the state the refresh reads from it.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "device/csdevice.h"
#include "device/neighbours/devicesessionroles.h"
#include "gui/deviceproject.h"
#include "gui/element.h"
#include "gui/listelement.h"
#include "gui/guitypes.h"
#include "tests/support/guitestsupport.h"
#include "tests/support/testkinds.h"

// One line per write: "sub-page|element|property|value" ("" for the main
// page itself); a write to another main page or with a third page name is
// recorded with them in front.
class RecordingGuiProject : public CDeviceProject {
public:
    bool SetElementProperty(int mode, const CString& mainPage, const CString& controlPage, const CString& lastPage,
                            const CString& element, const CString& property, const CString& value) override
    {
        std::string line;
        if (mode != 0 || mainPage != CString(u"Main_Page") || !lastPage.IsEmpty())
            line = std::to_string(mode) + ":" + mainPage.ToUtf8() + ":" + lastPage.ToUtf8() + ":";
        line += controlPage.ToUtf8() + "|" + element.ToUtf8() + "|" + property.ToUtf8() + "|" + value.ToUtf8();
        writes.push_back(line);
        return true;
    }

    // A list element of that name on that sub-page whose child writes are
    // recorded as "list/child|property|value".
    void AddList(const char16_t* subPage, const char16_t* name)
    {
        auto e = std::make_unique<CElement>(TestKinds(), nullptr, nullptr, nullptr);
        e->m_nKind = GUI_KIND_LIST;
        e->m_strName = name;
        CListElement* body = new RecordingList(e.get(), this, name);
        e->AdoptBody(&CElement::m_pListBody, body);
        lists[CString(subPage).ToUtf8() + "/" + CString(name).ToUtf8()] = std::move(e);
    }
    CElement* FindElement(const CString& element, const CString& mainPage, const CString& controlPage,
                          const CString& lastPage) override
    {
        (void)mainPage, (void)lastPage;
        auto it = lists.find(controlPage.ToUtf8() + "/" + element.ToUtf8());
        return it == lists.end() ? nullptr : it->second.get();
    }
    ~RecordingGuiProject() override
    {
        for (auto& [key, e] : lists) {
            e->DeleteBodies();
        }
    }

    std::vector<std::string> Take()
    {
        std::vector<std::string> out;
        out.swap(writes);
        return out;
    }

    std::vector<std::string> writes;

private:
    class RecordingList : public CListElement {
    public:
        RecordingList(CElement* element, RecordingGuiProject* owner, const char16_t* name)
            : CListElement(element, nullptr, nullptr), m_owner(owner), m_name(CString(name).ToUtf8())
        {
        }
        bool SetChildProperty(int mode, const CString& element, const CString& property, const CString& value,
                              int row) override
        {
            (void)mode, (void)row;
            m_owner->writes.push_back(m_name + "/" + element.ToUtf8() + "|" + property.ToUtf8() + "|" +
                                      value.ToUtf8());
            return true;
        }

    private:
        RecordingGuiProject* m_owner;
        std::string m_name;
    };
    std::map<std::string, std::unique_ptr<CElement>> lists;
};

class RefreshFrame : public GuiFrame {
public:
    CDeviceSelectList* GetDeviceSelectList() override { return &selectList; }
    bool IsStatusReadOn() const override { return statusReadOn; }
    int GetPreviewCapturesRunning() const override { return previewRunning; }
    void OnDisplayControl() override { ++displayControlCalls; }
    void RequestTemplateReload(CSDevice* device) override { reloads.push_back(device); }
    CSDevice* FindPresentationModeBox() const override { return box; }
    CSDevice* FindIpUnitByIp(const CString& address) const override
    {
        for (CSDevice* unit : ipUnits)
            if (unit->MainIPAddress == address)
                return unit;
        return nullptr;
    }
    CUnit* GetTcpLinkDevice() const override { return linkOwner; }

    CDeviceSelectList selectList;
    bool statusReadOn = false;
    int previewRunning = 0;
    int displayControlCalls = 0;
    std::vector<CSDevice*> reloads;
    CSDevice* box = nullptr;
    std::vector<CSDevice*> ipUnits;
    CSDevice* linkOwner = nullptr;

    // The raw sends as texts, one a send.
    std::vector<std::string> PacketTexts() const
    {
        std::vector<std::string> out;
        for (const auto& p : packets)
            out.emplace_back(p.begin(), p.end());
        return out;
    }
};

// A device with a recording project and a frame; the project is handed back
// before the device goes.
struct RefreshFixture {
    RefreshFrame frame;
    RecordingGuiProject project;
    CSDevice device;

    explicit RefreshFixture(int type)
    {
        device.DeviceType = type;
        device.Owner = &frame;
        device.Project = &project;
    }
    ~RefreshFixture() { device.Project = nullptr; }

    IODeviceInfo& AddOutput(const char16_t* name)
    {
        device.Outputs.push_back(std::make_unique<IODeviceInfo>());
        device.Outputs.back()->Name = name;
        device.NumOutputs = static_cast<int>(device.Outputs.size());
        return *device.Outputs.back();
    }
    IODeviceInfo& AddInput(const char16_t* name)
    {
        device.Inputs.push_back(std::make_unique<IODeviceInfo>());
        device.Inputs.back()->Name = name;
        device.NumInputs = static_cast<int>(device.Inputs.size());
        return *device.Inputs.back();
    }
};
