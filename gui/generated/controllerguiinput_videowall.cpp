// The touch pad of the switcher systems' video-wall page: one framed
// rectangle per display, coloured by the input each display shows.
#include <algorithm>

#include "common/palettecolors.h"
#include "device/csdevice.h"
#include "device/switcherrecords.h"
#include "gui/deviceproject.h"
#include "gui/element.h"
#include "gui/generated/controllerguiinput.h"
#include "gui/groupelement.h"

namespace {

// Lays out the pad as a grid of display rectangles and colours them. DrawVideoWallLayout sizes the
// cells, replaces the old rectangles with copies of a template graphic, stores the grid in
// WallDrawValues and clears any drag, then calls HighlightVideoWallDisplay. That method can also
// run alone after each change of the drag: it reads the stored grid and drag cells, and finds the
// rectangles by the names the layout gave them, so a layout has to come first.
constexpr int kPadWidth = 768;   // content area of the pad, without its margins
constexpr int kPadHeight = 526;
constexpr int kPadMargin = 5;
// The rectangles the pad keeps from the template: background, pad, template graphic.
constexpr int kKeptPadChildren = 3;
// A wall holds this many windows; displays past them have no rectangle.
constexpr int kMaxDisplays = VideoWallInfo::WINDOW_COUNT;
// A window showing no input of the palette.
constexpr const char16_t* kNoSourceColor = u"404040FF";

CString PaletteColor(int input)
{
    // Inputs count from 1 and the palette from 0, so input 1 takes entry 0. Zero, negative and too
    // large inputs get the neutral colour.
    return input >= 1 && input <= PALETTE_COLOR_COUNT ? CString(PaletteColors[input - 1]) : CString(kNoSourceColor);
}

struct CellSize {
    int width;
    int height;
};

// Both counts have to be at least 1, since they are divisors; DrawVideoWallLayout checks this
// before the call.
CellSize ComputeCellSize(int columns, int rows, int rotation)
{
    int w = 0;
    int h = 0;
    if (rotation == 2) {
        // Rotation 2 makes upright 9:16 cells, fitted by height first. For 4 columns and 2 rows, h
        // = 263 and w = 147.
        h = kPadHeight / rows;
        w = h * 9 / 16;
        // Cells are widened by a fifth if the row still fits: 147 * 1.2 * 4 = 705.6 is below 768,
        // so w becomes 176.
        if (w * 1.2 * columns < kPadWidth)
            w = static_cast<int>(w * 1.2);
        // If the row is too wide, the width decides and the height follows from it, with the
        // widening kept in the ratio. For 6 columns and 1 row, w = 768 / 6 = 128 and h = 189.
        if (w * columns > kPadWidth) {
            w = kPadWidth / columns;
            h = static_cast<int>(w / 1.2 * 16 / 9);
        }
    } else {
        w = kPadWidth / columns;
        h = w * 9 / 16;
        // Lying 16:9 cells are fitted by width first, then by height if the rows overflow. For 2
        // columns and 3 rows, 384 by 216 needs 648 pixels of height, so h = 526 / 3 = 175 and w =
        // 311.
        if (h * rows > kPadHeight) {
            h = kPadHeight / rows;
            w = h * 16 / 9;
        }
    }
    // A wall wider or higher than the pad has pixels still: no cell of 0.
    return {std::max(w, 1), std::max(h, 1)};
}

const CString kMainPage = u"Main_Page";
const CString kWallPage = u"VideoWall_Page";

}  // namespace

void CControllerGuiInput::DrawVideoWallLayout(int columns, int rows)
{
    CSDevice& d = m_device;
    if (!d.Project || columns <= 0 || rows <= 0)
        return;
    const CellSize cell = ComputeCellSize(columns, rows, d.VideoWallRotation);
    const int totalWidth = cell.width * columns;
    const int totalHeight = cell.height * rows;
    // The margin is added on both sides, and background and touch pad get the same area, so that
    // they cover each other exactly.
    const CString area = CString::Formatted(u"0,0,%d,%d", totalWidth + 2 * kPadMargin, totalHeight + 2 * kPadMargin);
    d.Project->SetElementProperty(0, kMainPage, kWallPage, CString(), u"VideoWall_Background", u"ltrb", area);
    d.Project->SetElementProperty(0, kMainPage, kWallPage, CString(), u"VideoWall_TouchPad", u"ltrb", area);
    // The four corners of one frame, 3 pixels short of the cell so that neighbours stay apart: a
    // 256 by 144 cell gives 0,0;253,0;253,141;0,141.
    const CString outline = CString::Formatted(u"%d,%d;%d,%d;%d,%d;%d,%d;", 0, 0, cell.width - 3, 0, cell.width - 3,
                                               cell.height - 3, 0, cell.height - 3);

    CElement* graphic = GuiProjectOf(d)->FindElement(u"VWDisplay_Graphic", kMainPage, kWallPage, CString());
    CElement* pad = graphic ? graphic->m_pParent : nullptr;
    CGroupElement* group = pad ? pad->m_pGroupBody : nullptr;
    // Leaving here keeps the previous grid in WallDrawValues, as the new one is stored after the
    // rectangles are built.
    if (!group)
        return;
    // Drops the copies of the last layout. The template graphic has to be among the children kept,
    // as it is cloned below.
    group->RemoveChildrenFrom(kKeptPadChildren);
    const int displays = std::min(columns * rows, kMaxDisplays);
    for (int i = 0; i < displays; ++i) {
        CElement* copy = graphic->CloneViaJson();
        if (!copy)
            break;
        // HighlightVideoWallDisplay builds the same name, numbered from 1, to find the rectangle;
        // change both together.
        copy->SetName(CString::Formatted(u"VW_Graphic_Display_%d", i + 1), u"VWDisplay_Graphic", kMainPage,
                      kWallPage, CString());
        // A copy that could not be attached still belongs to this method and has to be deleted
        // here.
        if (!group->AttachChild(copy, -1, 0)) {
            delete copy;
            break;
        }
        copy->SetProperty(u"path", outline, 0);
        copy->SetProperty(u"visible", u"1", 0);
        // Positions fill row by row. With 3 columns of 256 by 144, i = 4 is column 1, row 1 from
        // zero, so it lands at 261,149.
        copy->SetProperty(u"position",
                          CString::Formatted(u"%d,%d", i % columns * cell.width + kPadMargin,
                                             i / columns * cell.height + kPadMargin),
                          0);
    }
    d.WallDrawValues[CSDevice::WALL_COLUMNS] = columns;
    d.WallDrawValues[CSDevice::WALL_ROWS] = rows;
    d.WallDrawValues[CSDevice::WALL_CELL_WIDTH] = cell.width;
    d.WallDrawValues[CSDevice::WALL_CELL_HEIGHT] = cell.height;
    d.WallDrawValues[CSDevice::WALL_TOTAL_WIDTH] = totalWidth;
    d.WallDrawValues[CSDevice::WALL_TOTAL_HEIGHT] = totalHeight;
    // Relies on the four drag entries being consecutive, from the start column to the end row.
    for (int k = CSDevice::WALL_DRAG_START_COLUMN; k <= CSDevice::WALL_DRAG_END_ROW; ++k)
        d.WallDrawValues[k] = 0;
    d.GuiVideoWallDisplay = 0;  // no input being placed
    HighlightVideoWallDisplay();
}

void CControllerGuiInput::HighlightVideoWallDisplay()
{
    CSDevice& d = m_device;
    if (!d.Project || d.GuiVideoWallIndex < 0 || d.GuiVideoWallIndex >= static_cast<int>(d.VideoWalls.size()))
        return;
    const VideoWallInfo* wall = d.VideoWalls[d.GuiVideoWallIndex].get();
    if (!wall)
        return;
    const int* v = d.WallDrawValues;
    // With no drag pending all four cells are 0, so right and bottom are 0 and no display, counted
    // from 1, falls inside the rectangle.
    const int left = std::min(v[CSDevice::WALL_DRAG_START_COLUMN], v[CSDevice::WALL_DRAG_END_COLUMN]);
    const int right = std::max(v[CSDevice::WALL_DRAG_START_COLUMN], v[CSDevice::WALL_DRAG_END_COLUMN]);
    const int top = std::min(v[CSDevice::WALL_DRAG_START_ROW], v[CSDevice::WALL_DRAG_END_ROW]);
    const int bottom = std::max(v[CSDevice::WALL_DRAG_START_ROW], v[CSDevice::WALL_DRAG_END_ROW]);
    const int placed = d.GuiVideoWallDisplay;  // the input the touch pad places
    const int columns = v[CSDevice::WALL_COLUMNS];
    const int rows = v[CSDevice::WALL_ROWS];
    for (int r = 1; r <= rows; ++r)
        for (int c = 1; c <= columns; ++c) {
            const int n = (r - 1) * columns + c;
            // Numbers rise row by row, so all later displays would be past the limit too and both
            // loops can end. It also keeps the index into Windows in range.
            if (n > kMaxDisplays)
                return;
            int mask = 0;
            int value = 0;
            if (c >= left && c <= right && r >= top && r <= bottom && placed >= 1) {
                value = placed;
                // The mask marks the outer edges of the rectangle. In a drag of one row and three
                // columns, the middle display gets top and bottom, 1 + 4 = 5.
                mask = (r == top ? 1 : 0) | (c == right ? 2 : 0) | (r == bottom ? 4 : 0) | (c == left ? 8 : 0);
            } else {
                const VideoWallWindow& window = wall->Windows[n - 1];
                value = window.Enable;  // the input the window shows
                mask = window.Alpha;    // the window's border mask
            }
            const CString name = CString::Formatted(u"VW_Graphic_Display_%d", n);
            d.Project->SetElementProperty(0, kMainPage, kWallPage, CString(), name, u"stroke_mask",
                                        CString::Formatted(u"%d", mask));
            d.Project->SetElementProperty(0, kMainPage, kWallPage, CString(), name, u"stroke_color", u"C0C0C0FF");
            d.Project->SetElementProperty(0, kMainPage, kWallPage, CString(), name, u"fill_color",
                                        PaletteColor(value));
            d.Project->SetElementProperty(0, kMainPage, kWallPage, CString(), name, u"value",
                                        CString::Formatted(u"%d", value));
        }
}
