// The video-wall touch pad of the 4K switcher systems' GUIs (a dragged
// rectangle of displays takes the chosen input, each display told its tile)
// and the switch command of one input to one output.
#include <algorithm>

#include "common/addresshelpers.h"
#include "device/csdevice.h"
#include "device/guieventwatcher.h"
#include "device/guifields.h"
#include "device/neighbours/devicesessionroles.h"
#include "device/svwpacket.h"
#include "gui/deviceproject.h"
#include "gui/generated/controllerguiinput.h"
#include "gui/generated/guirefresh_internal.h"

namespace {

// Turns pointer events on the video-wall pad into a rectangle of wall cells, and sends single
// input-to-output routes. The press stores a start and an end cell in the device's GUI fields,
// drags move the end cell, and the release walks the rectangle row by row, updating wall windows,
// output rows and decoder records before sending a tile packet and a route command for each output
// row found. It then zeroes the drag cells, the state in which drags and releases are ignored.
// SendSwitchCommand stands apart: it sends a text command or, for type 45, queues a group ID for
// the output's decoder.
constexpr int PAD_MARGIN = 5;

bool IsTouchPad(const CSDevice& d, const CString& name, const CDeviceProject* project)
{
    return project && (d.DeviceType == 43 || d.DeviceType == 44) && CompareExact(name, u"VideoWall_TouchPad");
}

// The cell (from 1) under a point of the pad; false when the point is off
// the pad, no source is chosen or the pad has no cells.
bool HitCell(GuiFields& f, int x, int y, int& column, int& row)
{
    // The margin on both sides belongs to the pad, so a point there still hits the nearest edge
    // cell instead of being refused.
    if (x < 0 || y < 0 || x >= f.TouchPadWidth + 2 * PAD_MARGIN || y >= f.TouchPadHeight + 2 * PAD_MARGIN ||
        f.VideoWallSource < 1)
        return false;
    // These values are divisors and clamp limits below, so zero has to be refused before the
    // division.
    if (f.TouchPadColumns < 1 || f.TouchPadRows < 1 || f.TouchPadCellWidth < 1 || f.TouchPadCellHeight < 1)
        return false;  // a pad not laid out (or 0 wide or high)
    // With 3 columns of 256 pixels, x = 600 gives (600 - 5) / 256 = 2, so column 3. In the right
    // margin x = 775 gives 3, which the clamp brings back to 2, again column 3.
    column = x < PAD_MARGIN ? 1 : std::min((x - PAD_MARGIN) / f.TouchPadCellWidth, f.TouchPadColumns - 1) + 1;
    row = y < PAD_MARGIN ? 1 : std::min((y - PAD_MARGIN) / f.TouchPadCellHeight, f.TouchPadRows - 1) + 1;
    return true;
}

// Cells count from 1, so a zero start cell means that no drag is pending.
bool Dragging(const GuiFields& f) { return f.DragStartColumn >= 1 && f.DragStartRow >= 1; }

// The unit values a linked decoder keeps go into its output row.
void TakeUnitValues(IODeviceInfo& row, const CSDeviceRecord& unit)
{
    // Copies just the screen, bezel, shift, scale and rotation values. The wall position fields go
    // the other way, from the output row to the unit, and are not touched here.
    const IODeviceInfo& u = unit.OwnIo;
    row.VW_BezelWidth = u.VW_BezelWidth;
    row.VW_BezelHeight = u.VW_BezelHeight;
    row.VW_ScreenWidth = u.VW_ScreenWidth;
    row.VW_ScreenHeight = u.VW_ScreenHeight;
    row.VW_MoveLeft = u.VW_MoveLeft;
    row.VW_MoveRight = u.VW_MoveRight;
    row.VW_MoveUp = u.VW_MoveUp;
    row.VW_MoveDown = u.VW_MoveDown;
    row.VW_ScaleWidth = u.VW_ScaleWidth;
    row.VW_ScaleHeight = u.VW_ScaleHeight;
    row.VW_Rotate = u.VW_Rotate;
}

}  // namespace

void CControllerGuiInput::OnGuiImagePress(const CString& name, int x, int y, CDeviceProject* project)
{
    CSDevice& d = m_device;
    NoteGuiEvent(d, {CSDeviceGuiEvent::IMAGE_PRESS, name, {}, x, y, project});
    GuiFields f(d);
    int c = 0, r = 0;
    if (!IsTouchPad(d, name, project) || !HitCell(f, x, y, c, r))
        return;
    // Start and end are the same cell at first, so a press and release without a drag places the
    // source on a single display.
    f.DragStartColumn = f.DragEndColumn = c;
    f.DragStartRow = f.DragEndRow = r;
    HighlightVideoWallDisplay();
}

void CControllerGuiInput::OnGuiImageDrag(const CString& name, int x, int y, CDeviceProject* project)
{
    CSDevice& d = m_device;
    NoteGuiEvent(d, {CSDeviceGuiEvent::IMAGE_DRAG, name, {}, x, y, project});
    GuiFields f(d);
    int c = 0, r = 0;
    // A point off the pad leaves the end cell where it was, so the rectangle keeps its last extent
    // on the pad while the pointer is outside.
    if (!Dragging(f) || !IsTouchPad(d, name, project) || !HitCell(f, x, y, c, r))
        return;
    f.DragEndColumn = c;
    f.DragEndRow = r;
    HighlightVideoWallDisplay();
}

void CControllerGuiInput::OnGuiImageDragEnd(const CString& name, int x, int y, CDeviceProject* project)
{
    CSDevice& d = m_device;
    NoteGuiEvent(d, {CSDeviceGuiEvent::IMAGE_POINTER, name, {}, x, y, project});
    GuiFields f(d);
    if (!project || !Dragging(f) || (d.DeviceType != 43 && d.DeviceType != 44))
        return;
    // From here on each way out has to call EndWaitCursor, as the early return for a point off the
    // pad does.
    if (d.Owner)
        d.Owner->Panes().BeginWaitCursor();
    int c = 0, r = 0;
    if (CompareExact(name, u"VideoWall_TouchPad")) {
        // The release point is tested but its cell is not used: the rectangle comes from the cells
        // stored by the press and the last accepted drag.
        if (!HitCell(f, x, y, c, r)) {
            if (d.Owner)
                d.Owner->Panes().EndWaitCursor();
            return;  // the drag stays pending
        }
        // A drag may run in either direction, so the corners are sorted. From column 3, row 2 to
        // column 2, row 1 gives columns 2 to 3 and rows 1 to 2.
        const int c0 = std::min(f.DragStartColumn, f.DragEndColumn), c1 = std::max(f.DragStartColumn, f.DragEndColumn);
        const int r0 = std::min(f.DragStartRow, f.DragEndRow), r1 = std::max(f.DragStartRow, f.DragEndRow);
        const int wallIndex = f.SelectedVideoWall;
        VideoWallInfo* wall = (wallIndex >= 0 && wallIndex < static_cast<int>(d.VideoWalls.size()))
                                  ? d.VideoWalls[static_cast<size_t>(wallIndex)].get()
                                  : nullptr;
        // If the source row or the wall is missing, the loop below does nothing, yet the drag is
        // still cleared afterwards.
        const IODeviceInfo* source = GuiRow(d.Inputs, f.VideoWallSource);
        const std::vector<CUnit*> units = d.Owner ? d.Owner->Devices().GetDecoderUnits() : std::vector<CUnit*>();
        int k = 0;
        for (int row = r0; wall && source && row <= r1 && row <= f.TouchPadRows; ++row) {
            for (int col = c0; col <= c1 && col <= f.TouchPadColumns; ++col) {
                // Counts the tiles of the rectangle from 1, row by row. It has to advance before
                // any skip, so that an output without a row does not shift the positions of the
                // tiles after it.
                ++k;
                // Index from 0 within the whole wall: with 4 columns, row 2 and column 3 give 1 *
                // 4 + 2 = 6. The output is then MainFirst + 6 and VW_MainPos is 7.
                const int cell = (row - 1) * f.TouchPadColumns + (col - 1);
                const int t = wall->MainFirst + cell;
                if (t == wall->MainFirst && d.Project)
                    d.Project->SetElementProperty(0, u"Main_Page", u"Switcher_Page", u"",
                                                guirefresh::Named(u"SwitchOutput_", f.SelectedOutput), u"value",
                                                guirefresh::Num(f.VideoWallSource));
                // Windows past the wall's records and outputs past the table are left alone.
                if (cell < VideoWallInfo::WINDOW_COUNT) {
                    VideoWallWindow& window = wall->Windows[cell];
                    window.Enable = f.VideoWallSource;  // the window's source input
                    // Border bits are 1 top, 2 right, 4 bottom and 8 left, set just on the outer
                    // edges of the rectangle. In a 2 by 2 rectangle the top left tile gets 9 and
                    // the bottom right 6; a single tile gets 15. HighlightVideoWallDisplay builds
                    // its mask with the same bits.
                    window.Alpha = (row == r0 ? 1 : 0) | (col == c1 ? 2 : 0) | (row == r1 ? 4 : 0) |
                                    (col == c0 ? 8 : 0);
                }
                IODeviceInfo* out = GuiRow(d.Outputs, t);
                if (!out)
                    continue;
                out->Input = source->SysID;
                // An output whose Index matches no decoder unit still gets its packet and route;
                // it just has no unit record to exchange values with.
                CUnit* unit = (out->Index >= 0 && out->Index < static_cast<int>(units.size()))
                                  ? units[static_cast<size_t>(out->Index)]
                                  : nullptr;
                if (unit)
                    out->VW_Resolution = unit->Record().OwnIo.VW_Resolution;
                out->VW_ID = wallIndex + 1;
                out->VW_MainHor = f.TouchPadColumns;
                out->VW_MainVer = f.TouchPadRows;
                out->VW_MainPos = cell + 1;
                // Both ends of the rectangle count, hence the + 1: columns 2 to 3 make a width of
                // 2.
                out->VW_SubHor = c1 - c0 + 1;
                out->VW_SubVer = r1 - r0 + 1;
                out->VW_SubPos = k;
                if (unit) {
                    // The position goes from the row to the unit, then the unit's screen values
                    // come back into the row. Both copies stand before BuildSvwPacket, which is
                    // given the row.
                    IODeviceInfo& u = unit->Record().OwnIo;
                    u.VW_ID = out->VW_ID;
                    u.VW_MainHor = out->VW_MainHor;
                    u.VW_MainVer = out->VW_MainVer;
                    u.VW_MainPos = out->VW_MainPos;
                    u.VW_SubHor = out->VW_SubHor;
                    u.VW_SubVer = out->VW_SubVer;
                    u.VW_SubPos = out->VW_SubPos;
                    TakeUnitValues(*out, unit->Record());
                }
                const SvwPacket packet = BuildSvwPacket(*out);
                d.Link().SendBytesIfOnline(packet.data(), SVW_PACKET_SIZE);
                d.Link().SendCommandIfOnline(CString::Formatted(u"SPO%04dSI%04d\r\n", out->SysID, source->SysID));
            }
        }
        // The drag has to be cleared before the redraw, or the highlight would still find a
        // rectangle and paint it over the stored windows.
        f.DragStartColumn = f.DragStartRow = f.DragEndColumn = f.DragEndRow = 0;
        // The displays show their windows again, the rectangle now in them.
        HighlightVideoWallDisplay();
    }
    if (d.Owner)
        d.Owner->Panes().EndWaitCursor();
}

// Returns true when the route counts as made. For type 45 that includes the cases where notSent
// logged a reason and nothing was queued; a refused queue returns false.
bool CControllerGuiInput::SendSwitchCommand(int input, int output)
{
    CSDevice& d = m_device;
    if (d.DeviceType != 45) {
        // Output comes first in the text although input is the first parameter: input 3 to output
        // 12 becomes SPO12SI03.
        const CString text = CString::Formatted(u"SPO%02dSI%02d\r\n", output, input);
        if (d.Link().SendCommand(text) == 1)
            return true;
        // A route no link took is said in the log, not shown as switched.
        if (d.Owner)
            d.Owner->Log().LogTimed(u"GUI command not sent: SPO" + CString::Formatted(u"%02dSI%02d\r\n", output, input));
        return false;
    }
    IODeviceInfo* in = GuiRow(d.Inputs, input);
    IODeviceInfo* out = GuiRow(d.Outputs, output);
    if (!in || !out)
        return false;
    // For type 45 the input row's own Input value is the group ID, and it is this value, not the
    // input number, that is stored in the output row and sent to the decoder.
    const int group = in->Input;
    out->Input = group;
    // Without an owner there are no scan records and no command queue, so the changed row is the
    // whole result.
    if (!d.Owner)
        return true;
    // The row keeps the route either way; a press that queues nothing says why.
    const auto notSent = [&](const CString& why) {
        // Uses d.Owner unchecked, so this may be called just after the owner test above.
        d.Owner->Log().LogTimed(CString::Formatted(u"GUI command not sent: Set Group ID %d for output %d: ", group, output) +
                             why + u"\r\n");
        return true;
    };
    const int link = out->Index;
    // Index is a position in the list of scanned receivers; a negative one or one past the list
    // means that no decoder belongs to this output.
    if (link < 0 || link >= d.Owner->Records().GetScannedRxCount())
        return notSent(u"no scanned decoder is assigned to it");
    // The switcher is linked to the units when a scan built it, or in the
    // I/O-link mode.
    if (d.ScanLinked < 1 && GuiFields(d).Linked < 1)
        return notSent(u"the switcher is not linked to the scanned units");
    ScannedRxRecord* record = d.Owner->Records().GetScannedRxRecord(link);
    // The record may still be null here, because the two row flags are tested first and their
    // messages need some name for the decoder.
    const CString unit = record ? FormatIp3Digit(record->IpAddr) : CString(u"of the row");
    if (!(out->Link & GUI_ROW_FOUND))
        return notSent(u"decoder " + unit + u" is not marked usable (not found by the scan)");
    if (out->Link & GUI_ROW_SILENT)
        return notSent(u"decoder " + unit + u" is not marked usable (it does not answer)");
    if (!record)
        return notSent(u"no scanned decoder is assigned to it");
    const CString address = FormatIpPlain(record->IpAddr);
    // The record shows the new group only once the queue took the command.
    if (record->IpAddr.IsEmpty() || address == CString(u"0.0.0.0") ||
        !d.Owner->IpCommands().QueueIpCommand(address, 5, CString::Formatted(u"%d", group), CString(), u"RX")) {
        d.Owner->Log().LogTimed(u"Set Group ID for " + address + u" not queued (no address or the queue is full)\r\n");
        return false;
    }
    record->Id = group;
    record->Reported.RepId = group;
    // When the changed record is the selected one it is selected again, after both of its IDs hold
    // the new group.
    if (d.Owner->Records().GetSelectedRxRecord() == link)
        d.Owner->Selection().SelectScanRecord(record, 1, 0);
    return true;
}
