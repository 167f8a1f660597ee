// The enterprise set-up of the 4K switcher systems (plain and television
// templates): the title, the input lines of the switcher and video-wall
// pages and the output lines, where a video wall or mosaic fills one slot.
#include <algorithm>

#include "common/addresshelpers.h"
#include "common/palettecolors.h"
#include "device/csdevice.h"
#include "device/neighbours/devicesessionroles.h"
#include "gui/deviceproject.h"
#include "gui/element.h"
#include "gui/generated/guisetup4k_steps.h"
#include "gui/listelement.h"

namespace {

// Fills the switcher and video-wall pages by growing each list from a single template line. A line
// is cloned while it still bears the template names, then filled and renamed by input or output
// number, and the clone becomes the next line to fill. Setup4kEnterprise runs this for the
// switcher inputs, the wall inputs and the outputs, and returns the title. The output lines step
// through the walls of OrderedVideoWalls alongside the output numbers, so a wall takes one slot.
// The second pass sizes its output slider from that same wall list, so a change to which walls are
// kept alters both.
const CString kMain = u"Main_Page";
const CString kSwitcher = u"Switcher_Page";
const CString kVideoWall = u"VideoWall_Page";
// The colour of an input the palette has no entry for.
const CString kWallLabel = u"            Video Wall";

CString Decimal(int value)
{
    return CString::Formatted(u"%d", value);
}

// Callers pass a 1-based number less one, so number 0 arrives as -1 and gives null, as does a
// number past the table or an empty entry.
const IODeviceInfo* Row(const std::vector<std::unique_ptr<IODeviceInfo>>& table, int index)
{
    return index >= 0 && index < static_cast<int>(table.size()) ? table[index].get() : nullptr;
}

// The 1-based number of the first input whose ID is the one output o
// receives; empty when there is none (IDs of 0 or below match nothing).
CString SwitchedInputText(const CSDevice& device, int o)
{
    const IODeviceInfo* output = Row(device.Outputs, o - 1);
    if (!output || output->Input <= 0)
        return {};
    // The match is by ID but the answer is a position: if the output receives ID 7 and the third
    // input row has ID 7, the text is "3".
    for (size_t i = 0; i < device.Inputs.size(); ++i)
        if (device.Inputs[i] && device.Inputs[i]->Input == output->Input)
            return Decimal(static_cast<int>(i) + 1);
    return {};
}

// A line being filled: writes go to the line's first element of the name,
// and every element of the template name takes its new name.
struct Line {
    CElement* element;
    // Held by reference, so the page name must outlive the line; GrowLines builds a fresh Line for
    // each call of fill.
    const CString& subPage;

    void Rename(const CString& newName, const CString& oldName) const
    {
        element->SetName(newName, oldName, kMain, subPage, CString());
    }
    void Set(const CString& child, const CString& property, const CString& value) const
    {
        element->SetChildProperty(0, child, property, value, 0);
    }
    // A value written under the template name, then the new name.
    void SetAndRename(const CString& oldName, const CString& value, const CString& newName) const
    {
        // The value goes in first because the child is looked up by its template name, which the
        // rename takes away.
        Set(oldName, u"value", value);
        Rename(newName, oldName);
    }
};

// Grows a list from its template line: `fill` fills the current line and
// answers the items still to place. The copy of the template line is taken
// before the line is renamed; it is kept only while items remain.
template <class Fill>
void GrowLines(CDeviceProject& project, const CString& subPage, const CString& lineName, int count, int perLine,
               RowCopies copies, Fill fill)
{
    // A missing template line, or one without a parent, leaves the loop below unentered and the
    // page as it was.
    CElement* line = project.FindElement(lineName, kMain, subPage, CString());
    CElement* parent = line ? line->m_pParent : nullptr;
    CListElement::LayoutHold hold(parent ? parent->m_pListBody : nullptr);  // one layout for all lines
    CRowCopier copier;
    int remaining = count;
    while (remaining > 0 && line && parent) {
        CElement* copy = nullptr;
        // A copy is needed only when this line cannot hold the rest. With 5 inputs, two to a line,
        // copies are taken at 5 and at 3 remaining but not at 1, which makes three lines.
        if (remaining > perLine && parent->m_pListBody)
            copy = copies == RowCopies::FromSettledDocument ? copier.CopyOf(*line) : line->CloneViaJson();
        remaining = fill(Line{line, subPage}, remaining);
        if (!copy)
            break;
        // A wall can use up more outputs than perLine, so a copy taken beforehand may turn out
        // unneeded. With 4 outputs and a 2x2 wall at output 1, the copy is made at 4 remaining,
        // then fill answers 0. The list does not hold the copy in that case or when the insert
        // fails, so it is deleted here.
        if (remaining <= 0 || !parent->m_pListBody->InsertElement(copy, -1)) {
            delete copy;
            break;
        }
        line = copy;
    }
}

// The digit picks the template cell on the line, 1 or 2, and n is the input number put in the new
// names: digit 1 with n 3 turns Input1_Button into ButtonInput_3.
void FillInputSlot(const CSDevice& device, const Line& line, int digit, int n)
{
    // NumInputs may exceed the input table; such an input still gets a cell, with the default name
    // and an empty address.
    const IODeviceInfo* input = Row(device.Inputs, n - 1);
    const CString name = input ? input->Name : CString();
    const CString host = input ? ShownAddress(input->IP) : CString();
    const CString d = Decimal(digit);
    const CString number = Decimal(n);
    line.Rename(u"ButtonInput_" + number, u"Input" + d + u"_Button");
    line.Rename(u"ButtonPreviewInput_" + number, u"InPreview" + d + u"_Button");
    line.Rename(u"ImagePreviewInput_" + number, u"InPreview" + d + u"_Image");
    line.SetAndRename(u"Input" + d + u"_Name", name.IsEmpty() ? u"Input " + number : name, u"NameInput_" + number);
    line.SetAndRename(u"Input" + d + u"_Number", number, u"NumberInput_" + number);
    line.SetAndRename(u"Input" + d + u"_Address", host, u"AddressInput_" + number);
    line.Rename(u"SelectInput_" + number, u"Input" + d + u"_Select");
    line.Rename(u"GroupPreviewInput_" + number, u"InPreview" + d + u"_Group");
    line.Rename(u"LinkOffInput_" + number, u"Input" + d + u"_link_off");
}

void GrowSwitcherInputs(const CSDevice& device, CDeviceProject& project, RowCopies copies)
{
    const int count = device.NumInputs;
    if (count < 1)
        project.SetElementProperty(0, kMain, kSwitcher, CString(), u"Inputs_Group", u"visible", u"0");
    GrowLines(project, kSwitcher, u"Inputs_Line", count, 2, copies, [&](const Line& line, int remaining) {
        line.Rename(u"LineOfInputs", u"Inputs_Line");
        // The next input follows from what is left: of 5 inputs with 3 remaining, 5 - 3 + 1 gives
        // input 3.
        FillInputSlot(device, line, 1, count - remaining + 1);
        --remaining;
        if (remaining > 0) {
            line.Set(u"InputEven_Group", u"visible", u"1");
            FillInputSlot(device, line, 2, count - remaining + 1);
            --remaining;
        } else {
            // An odd count leaves the last line's second cell without an input; it is hidden and
            // keeps its template names.
            line.Set(u"InputEven_Group", u"visible", u"0");
        }
        return remaining;
    });
}

void GrowVideoWallInputs(const CSDevice& device, CDeviceProject& project, RowCopies copies)
{
    const int count = device.NumInputs;
    if (count < 1)
        project.SetElementProperty(0, kMain, kVideoWall, CString(), u"VW_Inputs_Group", u"visible", u"0");
    GrowLines(project, kVideoWall, u"VW_Inputs_Line", count, 1, copies, [&](const Line& line, int remaining) {
        const int n = count - remaining + 1;
        const IODeviceInfo* input = Row(device.Inputs, n - 1);
        const CString name = input ? input->Name : CString();
        const CString number = Decimal(n);
        // The palette is indexed from 0 while inputs count from 1; numbers past its end share the
        // fallback colour.
        const CString colour = n >= 1 && n <= PALETTE_COLOR_COUNT ? CString(PaletteColors[n - 1]) : CString(PALETTE_FALLBACK_COLOR);
        line.Rename(u"VWLineOfInputs", u"VW_Inputs_Line");
        line.Rename(u"VWButtonInput_" + number, u"VWInput1_Button");
        line.Rename(u"ImagePreviewInput_" + number, u"VWInPreview1_Image");
        line.SetAndRename(u"VWInput1_Name", name.IsEmpty() ? u"Input " + number : name, u"VWNameInput_" + number);
        line.SetAndRename(u"VWInput1_Number", number, u"VWNumberInput_" + number);
        // Both colours must be written before the rename below, since they address the box by its
        // template name.
        line.Set(u"VWInput1_Select", u"stroke_color", colour);
        line.Set(u"VWInput1_Select", u"fill_color", colour.Left(6) + u"00");
        line.Rename(u"VWSelectInput_" + number, u"VWInput1_Select");
        return remaining - 1;
    });
}

// The texts of one output slot.
struct OutputSlot {
    CString label;
    CString name;
    CString input;
    CString number;
    // First output of the slot, used to build element names, whereas number is the text shown: a
    // wall on outputs 3 to 6 has n 3 and number "3-6".
    int n = 0;
};

// Works like FillInputSlot but on texts that are already chosen, so a wall and a single output are
// written the same way. A wall on outputs 3 to 6 only yields names ending in _3; this step gives
// no element a name for outputs 4 to 6.
void FillOutputSlot(const Line& line, int digit, const OutputSlot& slot)
{
    const CString d = Decimal(digit);
    const CString number = Decimal(slot.n);
    line.Rename(u"ButtonOutput_" + number, u"Output" + d + u"_Button");
    line.Rename(u"ButtonPreviewOutput_" + number, u"OutPreview" + d + u"_Button");
    line.Rename(u"ImagePreviewOutput_" + number, u"OutPreview" + d + u"_Image");
    line.SetAndRename(u"Output" + d + u"_Name", slot.name.IsEmpty() ? u"Output " + number : slot.name,
                      u"NameOutput_" + number);
    line.SetAndRename(u"Output" + d + u"_Number", slot.number, u"NumberOutput_" + number);
    line.SetAndRename(u"Output" + d + u"_Address", slot.label, u"AddressOutput_" + number);
    line.Rename(u"SelectOutput_" + number, u"Output" + d + u"_Select");
    line.SetAndRename(u"Output" + d + u"_Switch", slot.input, u"SwitchOutput_" + number);
    line.Rename(u"GroupPreviewOutput_" + number, u"OutPreview" + d + u"_Group");
    line.Rename(u"LinkOffOutput_" + number, u"Output" + d + u"_link_off");
    line.Rename(u"LocalboxOutput_" + number, u"Output" + d + u"_Localbox");
}

void GrowSwitcherOutputs(const CSDevice& device, CDeviceProject& project, RowCopies copies)
{
    const int count = device.NumOutputs;
    // Left-out walls are logged here; the second pass asks for the same list without logging, so
    // one set-up does not report them twice.
    const std::vector<const VideoWallInfo*> walls = OrderedVideoWalls(device, true);
    size_t wallIndex = 0;
    auto wall = [&]() -> const VideoWallInfo* { return wallIndex < walls.size() ? walls[wallIndex] : nullptr; };
    auto size = [](const VideoWallInfo* w) { return w->MainHor * w->MainVer; };

    // The next slot: a whole wall when output o starts one, else output o.
    auto takeSlot = [&](int& remaining) {
        OutputSlot slot;
        const int o = count - remaining + 1;
        const VideoWallInfo* w = wall();
        // The kept walls are in order and do not overlap, and single outputs advance by one, so o
        // meets a wall at its first output.
        if (w && w->MainFirst <= o && o < w->MainFirst + size(w)) {
            slot.label = kWallLabel;
            if (const IODeviceInfo* first = Row(device.Outputs, w->MainFirst - 1)) {
                // The first output's row decides between the wall and mosaic labels; without that
                // row the plain wall label stays.
                if (first->isVW == 2 || (first->isVW >= 1 && (first->VW_ID > 100 || first->MosaicType >= 1))) {
                    // On type 44 an ID above 100 is shown with 100 taken off, so 103 reads "Mosaic
                    // 3"; other types show 103 unchanged.
                    const int id = device.DeviceType == 44 && first->VW_ID > 100 ? first->VW_ID - 100 : first->VW_ID;
                    slot.label = CString::Formatted(u"            Mosaic %d", id);
                }
            }
            slot.name = w->Name;
            slot.input = SwitchedInputText(device, o);
            slot.number = CString::Formatted(u"%d-%d", o, o + size(w) - 1);
            // With 8 outputs and a 2x2 wall at output 3, remaining falls from 6 to 2 and the next
            // output is 7, which is 3 + 4, so the wall index moves on below. A wall reaching past
            // the output count makes remaining negative, which is why callers test for greater
            // than 0 and not for equality.
            remaining -= size(w);
        } else {
            if (const IODeviceInfo* output = Row(device.Outputs, o - 1)) {
                slot.label = ShownAddress(output->IP);
                slot.name = output->Name;
                slot.input = SwitchedInputText(device, o);
            }
            slot.number = Decimal(o);
            --remaining;
        }
        slot.n = o;
        // Past the wall's last output the next wall is the one to look for.
        if (w && count - remaining + 1 == w->MainFirst + size(w))
            ++wallIndex;
        return slot;
    };

    if (count < 1)
        project.SetElementProperty(0, kMain, kSwitcher, CString(), u"Outputs_Group", u"visible", u"0");
    GrowLines(project, kSwitcher, u"Outputs_Line", count, 2, copies, [&](const Line& line, int remaining) {
        // Taking a slot lowers remaining and may advance the wall index, so the left cell must be
        // taken before the right one.
        const OutputSlot first = takeSlot(remaining);
        line.Rename(u"LineOfOutputs", u"Outputs_Line");
        FillOutputSlot(line, 1, first);
        if (remaining > 0) {
            const OutputSlot second = takeSlot(remaining);
            line.Set(u"OutputEven_Group", u"visible", u"1");
            FillOutputSlot(line, 2, second);
        } else {
            line.Set(u"OutputEven_Group", u"visible", u"0");
        }
        return remaining;
    });
}

}  // namespace

// The returned pointers are not owned: they point at the device's own wall records and hold only
// while those exist. Empty entries are skipped without a log line.
std::vector<const VideoWallInfo*> OrderedVideoWalls(const CSDevice& device, bool logLeftOut)
{
    std::vector<const VideoWallInfo*> walls;
    for (const auto& wall : device.VideoWalls)
        if (wall)
            walls.push_back(wall.get());
    // The sort is stable, so of two walls with the same first output the one earlier in the table
    // comes first and is the one kept.
    std::stable_sort(walls.begin(), walls.end(),
                     [](const VideoWallInfo* a, const VideoWallInfo* b) { return a->MainFirst < b->MainFirst; });
    std::vector<const VideoWallInfo*> kept;
    // Starting at 1 also rejects a wall whose first output is 0 or below. A 2x2 wall at output 1
    // moves this to 5, so a wall at 4 is dropped and one at 5 is kept.
    int nextFree = 1;
    for (const VideoWallInfo* wall : walls) {
        const int displays = wall->MainHor * wall->MainVer;
        // Width and height are tested apart from their product because two negative sizes multiply
        // to a positive one: -2 by -2 would pass as 4 displays.
        if (wall->MainFirst < nextFree || displays < 1 || wall->MainHor < 1 || wall->MainVer < 1) {
            if (logLeftOut && device.Owner)
                device.Owner->Log().LogTimed(u"Video wall \"" + wall->Name +
                                            CString::Formatted(u"\" (first output %d, %dx%d) overlaps an earlier "
                                                               u"wall or spans no output: left out of the GUI\r\n",
                                                               wall->MainFirst, wall->MainHor, wall->MainVer));
            // A dropped wall does not move nextFree, so later walls are measured against the last
            // kept wall.
            continue;
        }
        kept.push_back(wall);
        nextFree = wall->MainFirst + displays;
    }
    return kept;
}

CString Setup4kEnterprise(CSDevice& device, CDeviceProject& project, RowCopies copies)
{
    const CUnit* host = device.HostDevice;
    // The title shows the host unit's address when the device has a host, otherwise its own.
    const CString address = FormatIp3Digit(host ? host->Record().MainIPAddress : device.MainIPAddress);
    const CString title = CString(device.DeviceType == 44 ? u"Devezavuzi NX5700 AV " : u"Devezavuzi 4K AV ") +
                          Switcher4kCounts(device) + u" \"" + TrimTrailingSpaces(device.DeviceName) + u"\" (" + address + u")";
    GrowSwitcherInputs(device, project, copies);
    // The test is on the wall table itself, so even a device whose walls are all left out gets its
    // wall inputs grown; with an empty table the page keeps its template line.
    if (!device.VideoWalls.empty())
        GrowVideoWallInputs(device, project, copies);
    GrowSwitcherOutputs(device, project, copies);
    return title;
}
