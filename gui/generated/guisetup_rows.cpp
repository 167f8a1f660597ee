// The input and output rows of the switcher template: the template's first
// row of each list is filled with inputs (outputs) 1 and 2, a copy of it is
// appended for every further pair, and every element of a row is renamed
// after the input or output number it shows.
#include <iterator>
#include <memory>
#include <unordered_map>
#include <vector>

#include "common/addresshelpers.h"
#include "device/csdevice.h"
#include "device/switcherrecords.h"
#include "gui/deviceproject.h"
#include "gui/element.h"
#include "gui/generated/guisetup_steps.h"
#include "gui/listelement.h"

namespace {

// One role of a row cell: the template names of cell 1 and cell 2, the prefix
// of the new name, and which value is written before the rename.
enum CellValue { NO_VALUE, NAME_VALUE, NUMBER_VALUE, ADDRESS_VALUE, SWITCH_VALUE };

struct CellRole {
    const char16_t* cell1;
    const char16_t* cell2;
    const char16_t* prefix;
    CellValue value;
};

constexpr CellRole kInputRoles[] = {
    {u"Input1_Button", u"Input2_Button", u"ButtonInput_", NO_VALUE},
    {u"InPreview1_Button", u"InPreview2_Button", u"ButtonPreviewInput_", NO_VALUE},
    {u"InPreview1_Image", u"InPreview2_Image", u"ImagePreviewInput_", NO_VALUE},
    {u"Input1_Name", u"Input2_Name", u"NameInput_", NAME_VALUE},
    {u"Input1_Number", u"Input2_Number", u"NumberInput_", NUMBER_VALUE},
    {u"Input1_Address", u"Input2_Address", u"AddressInput_", ADDRESS_VALUE},
    {u"Input1_Select", u"Input2_Select", u"SelectInput_", NO_VALUE},
    {u"InPreview1_Group", u"InPreview2_Group", u"GroupPreviewInput_", NO_VALUE},
};

constexpr CellRole kOutputRoles[] = {
    {u"Output1_Button", u"Output2_Button", u"ButtonOutput_", NO_VALUE},
    {u"OutPreview1_Button", u"OutPreview2_Button", u"ButtonPreviewOutput_", NO_VALUE},
    {u"OutPreview1_Image", u"OutPreview2_Image", u"ImagePreviewOutput_", NO_VALUE},
    {u"Output1_Name", u"Output2_Name", u"NameOutput_", NAME_VALUE},
    {u"Output1_Number", u"Output2_Number", u"NumberOutput_", NUMBER_VALUE},
    {u"Output1_Address", u"Output2_Address", u"AddressOutput_", ADDRESS_VALUE},
    {u"Output1_Select", u"Output2_Select", u"SelectOutput_", NO_VALUE},
    {u"Output1_Switch", u"Output2_Switch", u"SwitchOutput_", SWITCH_VALUE},
    {u"OutPreview1_Group", u"OutPreview2_Group", u"GroupPreviewOutput_", NO_VALUE},
};

struct RowSide {
    const char16_t* group;      // hidden when the count is 0 or less
    const char16_t* line;       // the template row, a row of a list
    const char16_t* lineName;   // the row's name once filled
    const char16_t* evenGroup;  // shows or hides the second cell
    const char16_t* defaultName;
    const CellRole* roles;
    int roleCount;
    bool outputs;
};

// What one cell shows.
struct CellData {
    int number = 0;
    CString name;
    CString address;
    CString switched;
};

// The 1-based position of the first input row with that ID (In_ID; an
// output's Out_Input names the input it receives); 0 when none has it.
// IDs of 0 or below stand for no unit and match nothing.
// The positions by ID, taken once for all the outputs of a set-up.
class InputPositions {
public:
    explicit InputPositions(const CSDevice& device)
    {
        for (size_t i = device.Inputs.size(); i-- > 0;)
            if (device.Inputs[i] && device.Inputs[i]->Input > 0)
                m_first[device.Inputs[i]->Input] = static_cast<int>(i) + 1;  // the first stays
    }
    int SwitchedInput(int id) const
    {
        const auto it = id > 0 ? m_first.find(id) : m_first.end();
        return it == m_first.end() ? 0 : it->second;
    }

private:
    std::unordered_map<int, int> m_first;
};

CellData ReadCell(const CSDevice& device, const InputPositions& inputs, const RowSide& side, int index)
{
    const auto& table = side.outputs ? device.Outputs : device.Inputs;
    CellData cell;
    cell.number = index + 1;
    const IODeviceInfo* row = index < static_cast<int>(table.size()) ? table[index].get() : nullptr;
    if (row) {
        cell.name = row->Name;
        cell.address = ShownAddress(row->IP);
        if (side.outputs)
            if (const int input = inputs.SwitchedInput(row->Input); input > 0)
                cell.switched = CString::Formatted(u"%d", input);
    }
    if (cell.name.IsEmpty())
        cell.name = CString::Formatted(side.defaultName, cell.number);
    return cell;
}

void FillCell(CElement& line, const RowSide& side, bool second, const CellData& cell)
{
    const CString number = CString::Formatted(u"%d", cell.number);
    for (int r = 0; r < side.roleCount; ++r) {
        const CellRole& role = side.roles[r];
        const CString templateName = second ? role.cell2 : role.cell1;
        const CString* value = nullptr;
        switch (role.value) {
        case NAME_VALUE: value = &cell.name; break;
        case NUMBER_VALUE: value = &number; break;
        case ADDRESS_VALUE: value = &cell.address; break;
        case SWITCH_VALUE: value = &cell.switched; break;
        case NO_VALUE: break;
        }
        if (value)
            line.SetChildProperty(0, templateName, u"value", *value, 0);
        line.SetName(CString(role.prefix) + number, templateName, u"Main_Page", CString(), CString());
    }
}

void GrowRows(CSDevice& device, CDeviceProject& project, const RowSide& side, int count, RowCopies copies)
{
    CElement* line = project.FindElement(side.line, u"Main_Page", CString(), CString());
    CElement* parent = line ? line->m_pParent : nullptr;
    if (count <= 0)
        project.SetElementProperty(0, u"Main_Page", CString(), CString(), side.group, u"visible", u"0");
    // The list is laid out once when every row is in, not once per inserted row.
    CListElement::LayoutHold hold(parent ? parent->m_pListBody : nullptr);
    const InputPositions inputs(device);
    // Each copy is taken from the unfilled row before it; once an unfilled
    // row is written as the one before it, the rest are read from that
    // document instead of each row being written again.
    CRowCopier copier;
    int remaining = count;
    while (remaining > 0 && line && parent) {
        // Copied before it is filled: the copy still bears the template names.
        std::unique_ptr<CElement> copy;
        if (remaining > 2 && parent->m_pListBody)
            copy.reset(copies == RowCopies::FromSettledDocument ? copier.CopyOf(*line) : line->CloneViaJson());
        CellData cell = ReadCell(device, inputs, side, count - remaining);
        --remaining;
        line->SetName(side.lineName, side.line, u"Main_Page", CString(), CString());
        FillCell(*line, side, false, cell);
        if (remaining > 0) {
            cell = ReadCell(device, inputs, side, count - remaining);
            --remaining;
            line->SetChildProperty(0, side.evenGroup, u"visible", u"1", 0);
            FillCell(*line, side, true, cell);
        } else {
            line->SetChildProperty(0, side.evenGroup, u"visible", u"0", 0);
        }
        if (!copy || !parent->m_pListBody->InsertElement(copy.get(), -1))
            break;
        line = copy.release();
    }
}

constexpr RowSide kInputSide{u"Inputs_Group", u"Inputs_Line", u"LineOfInputs", u"InputEven_Group", u"Input %d",
                             kInputRoles, static_cast<int>(std::size(kInputRoles)), false};
constexpr RowSide kOutputSide{u"Outputs_Group", u"Outputs_Line", u"LineOfOutputs", u"OutputEven_Group",
                              u"Output %d", kOutputRoles, static_cast<int>(std::size(kOutputRoles)), true};

}  // namespace

void SetupInputOutputRows(CSDevice& device, CDeviceProject& project, RowCopies copies)
{
    GrowRows(device, project, kInputSide, device.NumInputs, copies);
    GrowRows(device, project, kOutputSide, device.NumOutputs, copies);
}
