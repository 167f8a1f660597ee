// The input and output lists of the generated GUI: row colours by the link
// state of each row's unit, and the rows' names and addresses.
#include "gui/generated/controllergui.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/addresshelpers.h"
#include "device/csdevice.h"
#include "device/guifields.h"
#include "gui/deviceproject.h"
#include "gui/element.h"
#include "gui/generated/guirefresh_internal.h"
#include "gui/listelement.h"

namespace {

using guirefresh::Named;

// A list's child-property search narrowed to the row it ends in: the first
// row that holds an element of the name answers, as the search over all rows
// would, without walking the rows before it for every name (a list of a
// thousand rows is set row by row). Only names that begin with one of the
// two prefixes are indexed, and only such names are searched. Other
// containers, and rows that cannot list what they hold, are searched as a
// whole.
class ChildSearch {
public:
    ChildSearch(CElement* list, const char16_t* prefix1, const char16_t* prefix2)
        : m_list(list), m_prefix1(prefix1), m_prefix2(prefix2)
    {
        if (!list || list->m_nKind != GUI_KIND_LIST || !list->m_pListBody)
            return;
        const std::vector<CElement*>& rows = list->m_pListBody->m_rows;
        std::vector<CElement*> targets;
        m_rowOf.reserve(2 * rows.size());
        for (size_t i = 0; i < rows.size(); ++i) {
            if (!rows[i])
                continue;
            targets.clear();
            targets.push_back(rows[i]);
            if (!rows[i]->CollectSearchTargets(targets)) {
                m_rowOf.clear();
                return;
            }
            for (CElement* target : targets) {
                if (!target)
                    continue;
                // The index holds views of the names, which outlive it.
                const std::u16string& name = target->m_strName.str();
                if (!Searched(name))
                    continue;
                // A name with a NUL in it compares only up to it: such a
                // list is searched as a whole.
                if (name.find(u'\0') != std::u16string::npos) {
                    m_rowOf.clear();
                    return;
                }
                m_rowOf.try_emplace(std::u16string_view(name), static_cast<int>(i) + 1);  // the first row stays
            }
        }
        m_indexed = true;
    }

    void SetProperty(const CString& element, const CString& property, const CString& value)
    {
        if (!m_list)
            return;
        if (!m_indexed || m_rowOf.empty()) {
            m_list->SetChildProperty(0, element, property, value, 0);
            return;
        }
        // No row holds the name: the whole search would find nothing either.
        const std::u16string& name = element.str();
        const size_t nul = name.find(u'\0');
        const auto it = m_rowOf.find(std::u16string_view(name).substr(0, nul));
        if (it != m_rowOf.end())
            m_list->SetChildProperty(0, element, property, value, it->second);
    }

private:
    bool Searched(std::u16string_view name) const
    {
        return name.starts_with(m_prefix1) || name.starts_with(m_prefix2);
    }

    CElement* m_list;
    std::u16string_view m_prefix1;
    std::u16string_view m_prefix2;
    bool m_indexed = false;
    std::unordered_map<std::u16string_view, int> m_rowOf;
};

// Red: unlinked, not found or not answering; blue: linked; grey while the
// I/O-link mode is on. The red is dark enough to read at 4.5:1 on the light
// tiles the lists show their rows on.
CString RowColour(const IODeviceInfo& row, int linkMode)
{
    if (row.Index >= 0 && (row.Link & GUI_ROW_FOUND) && !(row.Link & GUI_ROW_SILENT))
        return linkMode == 0 ? u"2020F0FF" : u"333333FF";
    return u"C0102CFF";
}

void ColorList(CDeviceProject& project, const std::vector<std::unique_ptr<IODeviceInfo>>& table, int count,
               int linkMode, const char16_t* list, const char16_t* namePrefix, const char16_t* numberPrefix)
{
    CElement* e = project.FindElement(list, u"Main_Page", u"", u"");
    if (!e)
        return;
    ChildSearch search(e, namePrefix, numberPrefix);
    for (int i = 0; i < count && i < static_cast<int>(table.size()); ++i) {
        const IODeviceInfo* row = table[static_cast<size_t>(i)].get();
        if (!row)
            continue;
        const CString colour = RowColour(*row, linkMode);
        search.SetProperty(Named(namePrefix, i + 1), u"color", colour);
        search.SetProperty(Named(numberPrefix, i + 1), u"color", colour);
    }
}

void FillList(CDeviceProject& project, const std::vector<std::unique_ptr<IODeviceInfo>>& table, int count,
              const char16_t* list, const char16_t* namePrefix, const char16_t* addressPrefix,
              const char16_t* defaultName)
{
    CElement* e = project.FindElement(list, u"Main_Page", u"Switcher_Page", u"");
    if (!e)
        return;
    ChildSearch search(e, namePrefix, addressPrefix);
    for (int i = 0; i < static_cast<int>(table.size()) && i < count; ++i) {
        const IODeviceInfo* row = table[static_cast<size_t>(i)].get();
        if (!row)
            continue;
        const CString name = row->Name.IsEmpty() ? Named(defaultName, i + 1) : row->Name;
        search.SetProperty(Named(namePrefix, i + 1), u"value", name);
        search.SetProperty(Named(addressPrefix, i + 1), u"value", ShownAddress(row->IP));
    }
}

}  // namespace

void CControllerGui::ColorIoLists()
{
    CSDevice& d = m_device;
    if (!d.Project)
        return;
    const int linkMode = GuiFields(d).Linked;
    ColorList(*GuiProjectOf(d), d.Outputs, d.NumOutputs, linkMode, u"Outputs_List", u"NameOutput_", u"NumberOutput_");
    ColorList(*GuiProjectOf(d), d.Inputs, d.NumInputs, linkMode, u"Inputs_List", u"NameInput_", u"NumberInput_");
}

void CControllerGui::FillIoLists()
{
    const CSDevice& d = m_device;
    if (!d.Project || (d.DeviceType != 43 && d.DeviceType != 44) || d.SpecControl == 1 || d.SpecControl == 2)
        return;
    FillList(*GuiProjectOf(d), d.Inputs, d.NumInputs, u"Inputs_List", u"NameInput_", u"AddressInput_", u"Input ");
    FillList(*GuiProjectOf(d), d.Outputs, d.NumOutputs, u"Outputs_List", u"NameOutput_", u"AddressOutput_", u"Output ");
}
