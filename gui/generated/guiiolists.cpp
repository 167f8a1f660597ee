// The input and output lists of the generated GUI: row colours by the link
// state of each row's unit, and the rows' names and addresses.
#include "device/csdevice.h"
#include "device/guifields.h"
#include "gui/deviceproject.h"
#include "gui/element.h"
#include "gui/generated/guirefresh_internal.h"

namespace {

using guirefresh::Named;

// Red: unlinked, not found or not answering; blue: linked; grey while the
// I/O-link mode is on.
CString RowColour(const IODeviceInfo& row, int linkMode)
{
    // All three conditions must hold for a linked colour, so a row that carries both GUI_ROW_FOUND
    // and GUI_ROW_SILENT still falls through to red, whatever linkMode is.
    if (row.Index >= 0 && (row.Link & GUI_ROW_FOUND) && !(row.Link & GUI_ROW_SILENT))
        return linkMode == 0 ? u"2020F0FF" : u"333333FF";
    return u"F00A40FF";
}

// Colours two children per row, the name and the number. Rows count from 0 in the table but from 1
// in the element names, so table row 0 is drawn on NameOutput_1 and NumberOutput_1.
void ColorList(CDeviceProject& project, const std::vector<std::unique_ptr<IODeviceInfo>>& table, int count,
               int linkMode, const char16_t* list, const char16_t* namePrefix, const char16_t* numberPrefix)
{
    // Stops at the smaller of count and table size, so a count larger than the table cannot index
    // past its end. A null slot is skipped without shifting the numbers of the rows after it.
    for (int i = 0; i < count && i < static_cast<int>(table.size()); ++i) {
        const IODeviceInfo* row = table[static_cast<size_t>(i)].get();
        if (!row)
            continue;
        const CString colour = RowColour(*row, linkMode);
        if (CElement* e = project.FindElement(list, u"Main_Page", u"", u"")) {
            e->SetChildProperty(0, Named(namePrefix, i + 1), u"color", colour, 0);
            e->SetChildProperty(0, Named(numberPrefix, i + 1), u"color", colour, 0);
        }
    }
}

void FillList(CDeviceProject& project, const std::vector<std::unique_ptr<IODeviceInfo>>& table, int count,
              const char16_t* list, const char16_t* namePrefix, const char16_t* addressPrefix,
              const char16_t* defaultName)
{
    CElement* e = project.FindElement(list, u"Main_Page", u"Switcher_Page", u"");
    if (!e)
        return;
    for (int i = 0; i < static_cast<int>(table.size()) && i < count; ++i) {
        const IODeviceInfo* row = table[static_cast<size_t>(i)].get();
        if (!row)
            continue;
        // A row without a name shows its position instead: the third input, i = 2, becomes "Input
        // 3".
        const CString name = row->Name.IsEmpty() ? Named(defaultName, i + 1) : row->Name;
        e->SetChildProperty(0, Named(namePrefix, i + 1), u"value", name, 0);
        e->SetChildProperty(0, Named(addressPrefix, i + 1), u"value", row->IP, 0);
    }
}

}  // namespace

void CSDevice::ColorIoLists()
{
    if (!Project)
        return;
    const int linkMode = GuiFields(*this).Linked;
    ColorList(*Project, Outputs, NumOutputs, linkMode, u"Outputs_List", u"NameOutput_", u"NumberOutput_");
    ColorList(*Project, Inputs, NumInputs, linkMode, u"Inputs_List", u"NameInput_", u"NumberInput_");
}

void CSDevice::FillIoLists()
{
    // These are the units for which PickSection answers Standard4k: types 43 and 44 with
    // SpecControl neither 1 nor 2. ColorIoLists has no such limit.
    if (!Project || (DeviceType != 43 && DeviceType != 44) || SpecControl == 1 || SpecControl == 2)
        return;
    FillList(*Project, Inputs, NumInputs, u"Inputs_List", u"NameInput_", u"AddressInput_", u"Input ");
    FillList(*Project, Outputs, NumOutputs, u"Outputs_List", u"NameOutput_", u"AddressOutput_", u"Output ");
}
