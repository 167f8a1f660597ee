/*
 * Plans, checks and shows the rows of the input, output and wall tables. Addresses are handled as
 * one 32-bit value, so planning a row is plain addition before the result is formatted back to
 * dotted text. Wall planning and the wall check both yield a row state, which the colour function
 * can turn into a cell colour. The list helpers size and fill the controls, and the scroll keeper
 * brackets a rebuild: construct it before the rows change, call Restore afterwards.
 */
#include "dialogs/configtables.h"

#include <QScrollBar>

#include <algorithm>
#include <cstdio>
#include <string>

#include "common/addresshelpers.h"
#include "device/csdevice.h"
#include "device/switcherrecords.h"

namespace {

constexpr int SCROLL_RESTORE_LIMIT = 2000;  // pixels

}  // namespace


COLORREF ConfigRowStateColor(int state)
{
    // The literals must stay equal to CONFIG_ROW_IN_WORK, CONFIG_ROW_DONE and CONFIG_ROW_FAILED,
    // which are defined in a header that includes this one's.
    switch (state) {
    case 1:
        return CONFIG_COLOR_BLUE;
    case 2:
        return CONFIG_COLOR_GREEN;
    case 3:
        return CONFIG_COLOR_RED;
    default:
        return CONFIG_COLOR_WHITE;
    }
}


unsigned ParseIpValue(const CString& text)
{
    // sscanf stops at the first part that does not match and leaves the rest untouched, so these
    // zeros are what missing numbers count as.
    int p[4] = {0, 0, 0, 0};
    std::sscanf(text.ToUtf8().c_str(), "%d.%d.%d.%d", &p[0], &p[1], &p[2], &p[3]);
    unsigned v = 0;
    for (int part : p)
        v = (v << 8) | static_cast<unsigned>(part & 0xFF);
    return v;
}

CString PlanIp(unsigned base, int offset)
{
    const unsigned v = base + static_cast<unsigned>(offset);
    return CString::Formatted(u"%03d.%03d.%03d.%03d", static_cast<int>((v >> 24) & 0xFF),
                              static_cast<int>((v >> 16) & 0xFF), static_cast<int>((v >> 8) & 0xFF),
                              static_cast<int>(v & 0xFF));
}

CString PlaceholderMac(bool output, int slot)
{
    // Slot 0 ends in 01 and slot 254 in FF. The fifth byte, FE or FF, keeps output and input
    // placeholders apart.
    return CString::Formatted(output ? u"3a:c4:17:FF:FE:%02X" : u"3a:c4:17:FF:FF:%02X", (slot + 1) & 0xFF);
}

void PrefillUnitRow(std::unique_ptr<CSDevice>& slot, CDeviceSessionRoles* frame, bool output, int row, unsigned base,
                    int firstId)
{
    // An existing record is reused, but every field set below is overwritten, so earlier edits to
    // those fields are lost.
    if (!slot)
        slot = std::make_unique<CSDevice>();
    CSDevice& u = *slot;
    u.SetOwner(frame);
    u.SystemID = u.NewSystemID = firstId + row;
    // Each row takes an even and odd offset pair: row 3 gets base + 6 for main and base + 7 for
    // video, so rows do not share addresses.
    u.MainIPAddress = u.NewMainIPAddress = PlanIp(base, 2 * row);
    u.VideoIPAddress = u.NewVideoIPAddress = PlanIp(base, 2 * row + 1);
    u.DeviceName = u.NewDeviceName = CString::Formatted(output ? u"Output %d" : u"Input %d", row + 1);
    u.SwitchMAC = PlaceholderMac(output, row);
}

int PlanDefaultWall(std::unique_ptr<VideoWallInfo>& slot, int w, int& nextDecoder, int outputs)
{
    if (!slot)
        slot = std::make_unique<VideoWallInfo>();
    VideoWallInfo& wall = *slot;
    wall.ID = w + 1;
    wall.MainHor = 2;
    wall.MainVer = 1;
    wall.Name = CString::Formatted(u"Video Wall %d", w + 1);
    wall.MainFirst = nextDecoder;
    // nextDecoder is shared across calls, so walls must be planned in row order to follow each
    // other without gaps.
    nextDecoder += wall.MainHor * wall.MainVer;
    // The wall's last decoder is nextDecoder - 1. With 3 outputs and a start at 1, the first wall
    // takes 1 and 2 and is fine; the second takes 3 and 4 and gets state 3.
    return nextDecoder - 1 > outputs ? 3 : 0;
}

void FillWallListRow(CCheckEditListCtrl* list, int row, const VideoWallInfo* wall)
{
    const auto number = [](int n) { return CString::FromUtf8(std::to_string(n)); };
    // Column 0 is left alone; the wall's values start at column 1.
    list->SetItemText(row, 1, wall ? number(wall->ID) : CString());
    list->SetItemText(row, 2, wall ? number(wall->MainFirst) : CString());
    list->SetItemText(row, 3, wall ? number(wall->MainHor) : CString());
    list->SetItemText(row, 4, wall ? number(wall->MainVer) : CString());
    list->SetItemText(row, 5, wall ? wall->Name : CString());
}

void SizeListRows(CCheckEditListCtrl* list, int rows)
{
    // With an unchanged row count the old cell texts stay, so the caller has to rewrite every cell
    // it wants current.
    if (list->GetItemCount() == rows)
        return;
    list->DeleteAllItems();
    for (int r = 0; r < rows; ++r)
        list->InsertItem(r, u" ");
}

void RecheckVideoWalls(const std::array<std::unique_ptr<VideoWallInfo>, CONFIG_TABLE_SIZE>& walls, int count,
                       int outputs, int (&states)[CONFIG_TABLE_SIZE])
{
    int previousEnd = 0;
    count = std::min(count, CONFIG_TABLE_SIZE);
    for (int w = 0; w < count; ++w) {
        const VideoWallInfo* wall = walls[w].get();
        // previousEnd is kept across a missing wall, so the next existing wall is still compared
        // with the last one before the gap.
        if (!wall) {
            states[w] = 0;
            continue;
        }
        // end is one past the wall's last decoder, so a wall starting exactly at end does not
        // overlap.
        const int end = wall->MainFirst + wall->MainHor * wall->MainVer;
        const VideoWallInfo* next = w + 1 < count ? walls[w + 1].get() : nullptr;
        // Both partners of an overlap are marked: if wall 1 covers decoders 1 and 2 and wall 2
        // starts at 2, wall 1 fails on its next neighbour and wall 2 on previousEnd.
        const bool bad = end - 1 > outputs || wall->MainFirst < previousEnd || (next && next->MainFirst < end);
        states[w] = bad ? 3 : 0;
        previousEnd = end;
    }
}

void SetupConfigList(CCheckEditListCtrl* list, CheckListRole role, CCheckEditListOwner* owner,
                     const ConfigListColumn* columns, int count)
{
    list->SetOwner(role, owner);
    for (int c = 0; c < count; ++c)
        list->InsertColumn(c, columns[c].title, columns[c].width);
    list->SetupHeader();
}

void PlaceListUnderLabel(const QWidget& label, CCheckEditListCtrl* list, double heightFactor)
{
    // Geometry is relative to the parent widget, so label and list need the same parent to line
    // up.
    const QRect r = label.geometry();
    list->setGeometry(r.left(), r.top() + static_cast<int>(1.5 * r.height()), r.width(),
                      static_cast<int>(heightFactor * r.width()));
    list->Invalidate();
}

ListScrollKeeper::ListScrollKeeper(CCheckEditListCtrl* list) : m_list(list)
{
    const int position = list->verticalScrollBar()->value();
    m_position = position;
    // The bar counts pixels in per-pixel mode and rows otherwise, so rows are converted using the
    // height of row 0. At 30 pixels a row, position 10 gives 300 and is restored, while position
    // 70 gives 2100 and goes to the top.
    m_offset = list->verticalScrollMode() == QAbstractItemView::ScrollPerPixel
                   ? position
                   : (list->GetItemCount() > 0 ? list->rowHeight(0) * position : 0);
}

void ListScrollKeeper::Restore() const
{
    // A far place is left for the top (the bar's own clamp would keep it);
    // a near one needs the rebuilt rows' range first.
    if (m_offset <= 0 || m_offset >= SCROLL_RESTORE_LIMIT) {
        m_list->verticalScrollBar()->setValue(0);
        return;
    }
    m_list->doItemsLayout();
    // The bar gets its position back in its own unit; the pixel offset serves only for the limit
    // test.
    m_list->verticalScrollBar()->setValue(m_position);
}
