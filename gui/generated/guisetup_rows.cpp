// The input and output rows of the switcher template: the template's first
// row of each list is filled with inputs (outputs) 1 and 2, a copy of it is
// appended for every further pair, and every element of a row is renamed
// after the input or output number it shows.
#include <climits>
#include <iterator>
#include <memory>
#include <unordered_map>
#include <vector>

#include "common/addresshelpers.h"
#include "device/csdevice.h"
#include "device/switcherrecords.h"
#include "gui/deviceproject.h"
#include "gui/element.h"
#include "gui/generated/guisetup.h"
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

// The rows of one list grown a number of rows at a time; the list is laid
// out once, when its last row is in.
class CSideGrowth {
public:
    CSideGrowth(CSDevice& device, CDeviceProject& project, const RowSide& side, int count, RowCopies copies)
        : m_device(device), m_side(side), m_count(count), m_remaining(count), m_copies(copies), m_inputs(device)
    {
        m_line = project.FindElement(side.line, u"Main_Page", CString(), CString());
        m_parent = m_line ? m_line->m_pParent : nullptr;
        if (count <= 0)
            project.SetElementProperty(0, u"Main_Page", CString(), CString(), side.group, u"visible", u"0");
        m_hold = std::make_unique<CListElement::LayoutHold>(m_parent ? m_parent->m_pListBody : nullptr);
        if (!Growing())
            m_hold.reset();
    }
    bool Done() const { return !m_hold; }
    // Fills at most `rows` more rows (two cells each); true once the list is complete.
    bool Grow(int rows)
    {
        for (int n = 0; n < rows && Growing(); ++n)
            if (!GrowOne())
                m_line = nullptr;
        if (!Growing())
            m_hold.reset();
        return Done();
    }

private:
    bool Growing() const { return m_remaining > 0 && m_line && m_parent; }
    // Fills the current row and appends the copy that follows it; false when no copy could be appended.
    bool GrowOne()
    {
        // Each copy is taken from the unfilled row before it; once an unfilled
        // row is written as the one before it, the rest are read from that
        // document instead of each row being written again.
        // Copied before it is filled: the copy still bears the template names.
        std::unique_ptr<CElement> copy;
        if (m_remaining > 2 && m_parent->m_pListBody)
            copy.reset(m_copies == RowCopies::FromSettledDocument ? m_copier.CopyOf(*m_line) : m_line->CloneViaJson());
        CellData cell = ReadCell(m_device, m_inputs, m_side, m_count - m_remaining);
        --m_remaining;
        m_line->SetName(m_side.lineName, m_side.line, u"Main_Page", CString(), CString());
        FillCell(*m_line, m_side, false, cell);
        if (m_remaining > 0) {
            cell = ReadCell(m_device, m_inputs, m_side, m_count - m_remaining);
            --m_remaining;
            m_line->SetChildProperty(0, m_side.evenGroup, u"visible", u"1", 0);
            FillCell(*m_line, m_side, true, cell);
        } else {
            m_line->SetChildProperty(0, m_side.evenGroup, u"visible", u"0", 0);
        }
        if (!copy || !m_parent->m_pListBody->InsertElement(copy.get(), -1))
            return false;
        m_line = copy.release();
        return true;
    }

    CSDevice& m_device;
    const RowSide& m_side;
    const int m_count;
    int m_remaining;
    const RowCopies m_copies;
    const InputPositions m_inputs;
    CElement* m_line = nullptr;
    CElement* m_parent = nullptr;
    CRowCopier m_copier;
    std::unique_ptr<CListElement::LayoutHold> m_hold;
};

constexpr RowSide kInputSide{u"Inputs_Group", u"Inputs_Line", u"LineOfInputs", u"InputEven_Group", u"Input %d",
                             kInputRoles, static_cast<int>(std::size(kInputRoles)), false};
constexpr RowSide kOutputSide{u"Outputs_Group", u"Outputs_Line", u"LineOfOutputs", u"OutputEven_Group",
                              u"Output %d", kOutputRoles, static_cast<int>(std::size(kOutputRoles)), true};

}  // namespace

struct CInputOutputRowGrowth::Sides {
    Sides(CSDevice& d, CDeviceProject& p, RowCopies c) : device(d), project(p), copies(c) {}
    CSDevice& device;
    CDeviceProject& project;
    RowCopies copies;
    std::unique_ptr<CSideGrowth> inputs, outputs;
};

CInputOutputRowGrowth::CInputOutputRowGrowth(CSDevice& device, CDeviceProject& project, RowCopies copies)
    : m_sides(std::make_unique<Sides>(device, project, copies))
{
}

CInputOutputRowGrowth::~CInputOutputRowGrowth() = default;

bool CInputOutputRowGrowth::Grow(int rows)
{
    Sides& s = *m_sides;
    // The output list is begun only when the input list is complete, as one
    // growth of both lists does.
    if (!s.inputs)
        s.inputs = std::make_unique<CSideGrowth>(s.device, s.project, kInputSide, s.device.NumInputs, s.copies);
    if (!s.inputs->Done()) {
        s.inputs->Grow(rows);
        return false;
    }
    if (!s.outputs)
        s.outputs = std::make_unique<CSideGrowth>(s.device, s.project, kOutputSide, s.device.NumOutputs, s.copies);
    return s.outputs->Grow(rows);
}

void SetupInputOutputRows(CSDevice& device, CDeviceProject& project, RowCopies copies)
{
    CInputOutputRowGrowth growth(device, project, copies);
    while (!growth.Grow(INT_MAX)) {
    }
}
