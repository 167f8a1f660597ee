// The real main frame's side of a switcher's link refresh: when an entry is
// bound to a unit of the project, the generated GUI's input or output list
// shows the unit's name and address.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/mainfrm.h"
#include "common/programfolders.h"
#include "device/csdevice.h"
#include "device/switcherlinks.h"
#include "device/switchertables.h"
#include "gui/deviceproject.h"
#include "gui/element.h"
#include "gui/guitypes.h"
#include "gui/listelement.h"
#include "tests/support/programfolders.h"
#include "tests/support/tempfolder.h"
#include "tests/support/testkinds.h"
#include "tests/support/unshownframetest.h"

namespace {

// A controller GUI project with the switcher page's two lists; their child
// writes are recorded as "list/child|property|value".
class ListsProject : public CDeviceProject {
public:
    // Each element gets its kind and name first, then a recording body, so a lookup by name
    // followed by a child write ends up in `writes`.
    ListsProject()
    {
        for (const char16_t* name : {u"Inputs_List", u"Outputs_List"}) {
            auto e = std::make_unique<CElement>(TestKinds(), nullptr, nullptr, nullptr);
            e->m_nKind = GUI_KIND_LIST;
            e->m_strName = name;
            // Both bodies take the same vector by reference, so writes to the two lists stay in
            // one sequence in call order; the list's name becomes the prefix of its records.
            CListElement* body = new Body(e.get(), writes, CString(name).ToUtf8());
            e->AdoptBody(&CElement::m_pListBody, body);
            lists.push_back(std::move(e));
        }
    }
    ~ListsProject() override
    {
        // This runs before the members are destroyed, so `writes` still exists while the bodies
        // that refer to it go.
        for (auto& e : lists) {
            e->DeleteBodies();
        }
    }
    // Answers for the switcher page alone and compares the element name exactly. A null result
    // means there is no such element there; a found one stays owned by this project.
    CElement* FindElement(const CString& element, const CString& mainPage, const CString& controlPage,
                          const CString& lastPage) override
    {
        (void)mainPage, (void)lastPage;
        if (controlPage != CString(u"Switcher_Page"))
            return nullptr;
        for (auto& e : lists)
            if (e->m_strName == element)
                return e.get();
        return nullptr;
    }
    // The name and address writes since the last call (the colours left out).
    std::vector<std::string> TakeValues()
    {
        // The whole record is cleared, filtered-out writes too, so the next call starts from
        // nothing.
        std::vector<std::string> out;
        for (const std::string& w : writes)
            if (w.find("|value|") != std::string::npos)
                out.push_back(w);
        writes.clear();
        return out;
    }

private:
    class Body : public CListElement {
    public:
        Body(CElement* element, std::vector<std::string>& out, std::string name)
            : CListElement(element, nullptr, nullptr), m_out(out), m_name(std::move(name))
        {
        }
        bool SetChildProperty(int mode, const CString& element, const CString& property, const CString& value,
                              int row) override
        {
            (void)mode, (void)row;
            // The mode and row are dropped from the record, so the row can be told only from the
            // child's name, as in NameInput_1.
            m_out.push_back(m_name + "/" + element.ToUtf8() + "|" + property.ToUtf8() + "|" + value.ToUtf8());
            return true;
        }

    private:
        std::vector<std::string>& m_out;
        std::string m_name;
    };
    // Declared before `lists` so that it is destroyed after the elements.
    std::vector<std::string> writes;
    std::vector<std::unique_ptr<CElement>> lists;
};

struct SwitcherListsFrame : zvtest::UnshownFrameTest {
    // Gives the first switcher of the type and passes over null slots; null when there is none,
    // which the test asserts on.
    CSDevice* SwitcherOfType(int type)
    {
        for (CSDevice* sw : Scan().m_arrSwitchers)
            if (sw && sw->DeviceType == type)
                return sw;
        return nullptr;
    }
};

}  // namespace

TEST_F(SwitcherListsFrame, ABoundUnitIsNamedInTheGuiList)
{
    struct Case {
        int switcherType;
        int unitType;
        bool output;
        std::vector<std::string> writes;
    };
    // The vectors are compared in order: input name, input address, output name, output address.
    // The unbound side keeps its default name and a zero address.
    const Case cases[] = {
        {43, 37, false,
         {"Inputs_List/NameInput_1|value|Cam A", "Inputs_List/AddressInput_1|value|010.000.000.011",
          "Outputs_List/NameOutput_1|value|Output 1", "Outputs_List/AddressOutput_1|value|000.000.000.000"}},
        {44, 40, true,
         {"Inputs_List/NameInput_1|value|Input 1", "Inputs_List/AddressInput_1|value|000.000.000.000",
          "Outputs_List/NameOutput_1|value|Cam A", "Outputs_List/AddressOutput_1|value|010.000.000.011"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.switcherType);
        CSDevice* sw = SwitcherOfType(c.switcherType);
        ASSERT_NE(sw, nullptr);
        // One entry on each side is needed here, because index 0 is used below and the expected
        // writes name row 1 of both lists.
        CSwitcherTables(*sw).InitSwitcher(u"Hall", 1, 1, 1);
        sw->ScanLinked = 1;
        (c.output ? sw->Outputs : sw->Inputs)[0]->IP = u"10.0.0.11";
        auto* project = new ListsProject;  // owned by the switcher
        sw->Project = project;

        auto* unit = new CSDevice();  // owned by the session's list
        unit->SetOwner(frame->DeviceOwner());
        unit->DeviceType = c.unitType;
        unit->MainIPAddress = u"10.0.0.11";
        unit->DeviceName = u"Cam A";
        (c.output ? Scan().m_arrDecoders : Scan().m_arrEncoders).push_back(unit);

        // In the second case the first case's encoder is still in the session with the same
        // address. The input stays unbound because only the output was given that address.
        sw->SwitcherLinks().RefreshSwitcherLinks();
        EXPECT_EQ(project->TakeValues(), c.writes);
    }
}
