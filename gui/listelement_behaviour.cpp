// List body at run time: the named properties through which the device side
// drives a list, and the drag, release and glide of the list in the emulator.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "common/guivocab.h"
#include "common/strutil.h"
#include "device/neighbours/devicesessionroles.h"
#include "gui/controlsystemproject.h"
#include "gui/element.h"
#include "gui/elementhost.h"
#include "gui/guiservices.h"
#include "gui/listelement.h"

namespace {

// Content positions move this far per glide tick; closer than this, the glide snaps.
constexpr int GLIDE_STEP = 50;
constexpr double REFRESH_SECONDS = 0.1;

bool ReadNumber(const CString& text, int& out) { return FromString(out, ToStdString(text), std::dec); }

// An entry of a "mask" or "list" text: leading blanks and a sign accepted, the
// digits up to the first other character; 0 when there are none.
int EntryNumber(const CString& text)
{
    int n = 0;
    return ReadNumber(text, n) ? n : 0;
}

bool IsShown(const CElement* row) { return row && row->m_fRunVisible > 0.0; }

}  // namespace

// ---- rows along the list's direction ----

int CListElement::RowStart(int row) const
{
    return row >= 0 && row < static_cast<int>(m_rows.size()) && m_rows[row] ? Along(m_rows[row]->m_ptPageOrigin)
                                                                           : 0;
}

int CListElement::RowLength(int row) const
{
    return row >= 0 && row < static_cast<int>(m_rows.size()) && m_rows[row] ? Along(m_rows[row]->GetSize()) : 0;
}

// The content position at which the last shown row starts.
int CListElement::LastShownStart() const
{
    return m_rows.empty() ? 0 : RowStart(LastShownIndex() - 1);
}

// The row at content position p, without wrap-around.
void CListElement::RowUnder(int p)
{
    m_nCurrentValue = LastShownIndex();
    int count = static_cast<int>(m_rows.size());
    for (int i = 0; i + 1 < count; ++i) {
        if (IsShown(m_rows[i]) && RowStart(i) <= p && p < RowStart(i + 1)) {
            m_nCurrentValue = i + 1;
            return;
        }
    }
}

// The row at content position p with wrap-around; p is brought back into the
// content when it lies one content length before or after it; true when p
// was shifted.
bool CListElement::RowUnderCircular(int& p)
{
    int length = ContentLength();
    int count = static_cast<int>(m_rows.size());
    for (int i = 0; i < count; ++i) {
        if (!IsShown(m_rows[i]))
            continue;
        int start = RowStart(i);
        int end = start + RowLength(i);
        if (start <= p && p < end) {
            m_nCurrentValue = i + 1;
            return false;
        }
        if (start + length <= p && p < end + length) {
            m_nCurrentValue = i + 1;
            p -= length;
            return true;
        }
        if (start - length <= p && p < end - length) {
            m_nCurrentValue = i + 1;
            p += length;
            return true;
        }
    }
    return false;
}

void CListElement::FollowPointer(int x, int y)
{
    if (m_nDirection == 2)
        return;
    int d = Along(m_ptDragAnchor) - Along(CGuiPoint{x, y});
    int step = d > 0 ? -GLIDE_STEP : (d < 0 ? GLIDE_STEP : 0);
    if (step != 0)
        m_ptFlingStep = AlongPoint(step);
    int p = d - Along(m_ptScroll);
    if (!m_nCircle) {
        p = std::max(p, 0);
        p = std::min(p, LastShownStart());
        RowUnder(p);
    } else {
        int length = ContentLength();
        int width = m_pElement ? (m_nDirection == 1 ? m_pElement->m_rectRun.Height() : m_pElement->m_rectRun.Width())
                               : 0;
        if (p < -width)
            p += length;
        if (p > length + width)
            p -= length;
        RowUnderCircular(p);
    }
    SetScroll(AlongPoint(-p));
}

// A changed row goes up the element tree as a selection notice.
void CListElement::NotifySelection(int previous)
{
    if (m_nCurrentValue != previous && m_pElement && m_pElement->m_pParent)
        m_pElement->m_pParent->SetListSelection(0);
}

// ---- pointer ----

void CListElement::PreviewDrag(int x, int y)
{
    if (!m_pElement)
        return;
    if (m_ptDragStart == GUI_NO_POINT) {
        m_ptDragStart = m_ptDragAnchor = {x, y};
        m_ptSnapTarget = GUI_NO_POINT;
        m_ptFlingStep = {};
        return;
    }
    int previous = m_nCurrentValue;
    FollowPointer(x, y);
    m_ptDragAnchor = {x, y};
    NotifySelection(previous);
}

bool CListElement::PreviewEndDrag(int x, int y)
{
    if (!m_pElement)
        return false;
    if (x == GUI_NO_COORD && y == GUI_NO_COORD) {
        m_ptDragStart = m_ptDragAnchor = m_ptSnapTarget = GUI_NO_POINT;
        m_ptFlingStep = {};
        ScrollToValue();
        return false;
    }
    // A release without a drag before it moves nothing.
    if (m_ptDragAnchor == GUI_NO_POINT)
        m_ptDragAnchor = {x, y};
    int previous = m_nCurrentValue;
    FollowPointer(x, y);
    if (m_nDirection == 2) {
        m_ptSnapTarget = m_ptScroll;
    } else {
        int count = static_cast<int>(m_rows.size());
        // A current row outside the rows (a "value" past the count) rests where the content is.
        int snap = m_nCurrentValue >= 1 && m_nCurrentValue <= count ? RowStart(m_nCurrentValue - 1)
                                                                     : -Along(m_ptScroll);
        if (Along(m_ptFlingStep) < 0) {
            int last = LastShownIndex();
            if (m_nCurrentValue >= 0 && m_nCurrentValue < last && m_nCurrentValue < count)
                snap = RowStart(m_nCurrentValue);
            else if (m_nCircle && m_nCurrentValue >= last)
                snap = ContentLength();
        }
        m_ptSnapTarget = AlongPoint(snap);
    }
    NotifySelection(previous);
    m_ptDragStart = GUI_NO_POINT;
    if (!(m_ptSnapTarget == CGuiPoint{-m_ptScroll.x, -m_ptScroll.y})) {
        m_ptDragAnchor = {x, y};
        return true;
    }
    m_ptDragAnchor = GUI_NO_POINT;
    return false;
}

bool CListElement::OnTimer()
{
    if (!m_pElement || m_ptFlingStep == CGuiPoint{} || m_nDirection == 2 || m_ptSnapTarget == GUI_NO_POINT)
        return false;
    int previous = m_nCurrentValue;
    int step = Along(m_ptFlingStep);
    if (m_nDirection == 1)
        m_ptDragAnchor.y += step;
    else
        m_ptDragAnchor.x += step;
    int p = -Along(m_ptScroll) - step;
    int snap = Along(m_ptSnapTarget);
    if (!m_nCircle) {
        p = std::max(p, 0);
        p = std::min(p, LastShownStart());
    } else {
        int length = ContentLength();
        int width = m_nDirection == 1 ? m_pElement->m_rectRun.Height() : m_pElement->m_rectRun.Width();
        if (p < -width)
            p += length;
        if (p > length + width)
            p -= length;
    }
    // A horizontal glide that passes the start of the content ends at its target.
    if (std::abs(snap - p) < GLIDE_STEP || (m_nDirection == 0 && std::abs(p) < GLIDE_STEP))
        p = snap;
    if (!m_nCircle) {
        RowUnder(p);
    } else {
        int before = p;
        if (RowUnderCircular(p)) {
            snap += p - before;
            m_ptSnapTarget = AlongPoint(snap);
        }
    }
    SetScroll(AlongPoint(-p));
    NotifySelection(previous);
    if (!(m_ptSnapTarget == CGuiPoint{-m_ptScroll.x, -m_ptScroll.y}))
        return true;
    m_ptDragAnchor = GUI_NO_POINT;
    return false;
}

bool CListElement::ScrollRows(int rows)
{
    if (!m_pElement || m_nDirection == 2 || rows == 0)
        return false;
    std::vector<int> shown;
    for (int i = 0; i < static_cast<int>(m_rows.size()); ++i)
        if (IsShown(m_rows[i]))
            shown.push_back(i);
    if (shown.empty())
        return false;
    // The shown row at the content position, and the first row from which
    // the rest of the content fits in the list (the last the wheel goes to).
    const int p = -Along(m_ptScroll);
    const int extent = m_nDirection == 1 ? m_pElement->m_rectRun.Height() : m_pElement->m_rectRun.Width();
    const int fits = ContentLength() - extent;
    int at = 0;
    int last = static_cast<int>(shown.size()) - 1;
    for (int k = static_cast<int>(shown.size()) - 1; k >= 0; --k) {
        if (RowStart(shown[k]) <= p && at == 0)
            at = k;
        if (RowStart(shown[k]) >= fits)
            last = k;
    }
    // A list dragged past that row does not jump back on a turn towards its end.
    const int target = std::clamp(at + rows, 0, std::max(last, at));
    const int start = RowStart(shown[target]);
    if (start == p)
        return false;
    const int previous = m_nCurrentValue;
    m_nCurrentValue = shown[target] + 1;
    SetScroll(AlongPoint(-start));
    NotifySelection(previous);
    return true;
}

// ---- named properties ----

// When "value" changed in preview: the canvas repaints and a one-shot element
// timer refreshes the list after 0.1 s.
void CListElement::StartRefresh()
{
    if (!m_pProject || !m_pElement || !m_pProject->IsPreviewMode())
        return;
    ControlSystemProject* system = m_pProject->ControlSystem();
    CDeviceSessionRoles* roles = system ? system->m_pOwner : nullptr;
    if (!roles)
        return;
    CGuiCanvas* canvas = system->m_pGuiCanvas;
    roles->Canvas().InvalidateCanvas();
    if (!canvas)
        return;
    m_pElement->m_pCanvas = canvas;
    m_nRefreshMark = 1;
    canvas->StartElementTimer(m_pElement, REFRESH_SECONDS, CGuiCanvas::ELEMENT_TIMER_KEY);
}

// After rows were shown or hidden: the current row is a shown one, the rows
// are laid out again and, on a shown page, hidden rows leave it and shown
// ones come back.
void CListElement::ShowRowsTail()
{
    int count = static_cast<int>(m_rows.size());
    if (m_nCurrentValue < 1 || m_nCurrentValue > count || !IsShown(m_rows[m_nCurrentValue - 1]))
        m_nCurrentValue = FirstShownIndex();
    Layout();
    if (m_pElement && m_pElement->IsActive()) {
        for (CElement* row : m_rows)
            if (row)
                row->Deactivate();
        for (CElement* row : m_rows)
            if (row)
                row->Activate(m_pActivePage);
    }
    ScrollToValue();
}

bool CListElement::SetProperty(const CString& name, const CString& value)
{
    if (m_rows.empty())
        return false;
    int count = static_cast<int>(m_rows.size());
    int n = 0;
    if (CompareExact(name, u"value")) {
        if (!ReadNumber(value, n) || n == m_nCurrentValue || n <= 0)
            return false;
        m_nCurrentValue = n;
        ScrollToValue();
        StartRefresh();
        return true;
    }
    if (CompareExact(name, u"moveValue")) {
        if (m_nDirection == 2 || !ReadNumber(value, n) || n > RowStart(count - 1))
            return false;
        m_nCurrentValue = LastShownIndex();
        int k = 0;
        for (int i = 0; i < count; ++i) {
            if (!IsShown(m_rows[i]))
                continue;
            if (RowStart(i) > n) {
                m_nCurrentValue = k + 1;
                break;
            }
            k = i;
        }
        SetScroll(AlongPoint(-n));
        return true;
    }
    if (CompareExact(name, u"offset")) {
        if (ReadNumber(value, n))
            m_nOffset = n;
        return false;
    }
    if (CompareExact(name, u"resize")) {
        Resize();
        if (CompareExact(value, u"new") || CompareExact(value, u"1") || CompareExact(value, u"true"))
            SelectEntry(m_nSelection, 0);
        return false;
    }
    if ((m_nFlags & 0x1000) && CompareExact(name, u"set_selection")) {
        if (ReadNumber(value, n))
            SelectEntry(n, 0);
        return false;
    }
    if ((m_nFlags & 0x1000) && CompareExact(name, u"selection")) {
        if (ReadNumber(value, n))
            SelectEntry(n, 1);
        return false;
    }
    if (CompareExact(name, u"mask")) {
        if (CompareExact(value, u"OFF") || CompareExact(value, u"0,")) {
            double shown = CompareExact(value, u"OFF") ? 1.0 : 0.0;
            for (CElement* row : m_rows)
                if (row)
                    row->m_fRunVisible = shown;
        } else {
            // Comma-terminated entries, one per row; an unterminated entry hides its row.
            CString text = value;
            for (CElement* row : m_rows) {
                int comma = text.Find(u',');
                int entry = 0;
                if (comma >= 0) {
                    entry = comma == 0 ? 0 : EntryNumber(text.Left(comma));
                    text = text.Mid(comma + 1);
                }
                if (row)
                    row->m_fRunVisible = entry >= 1 ? 1.0 : 0.0;
            }
        }
        ShowRowsTail();
        return false;
    }
    if (CompareExact(name, u"list")) {
        int comma = value.Find(u',');
        if (comma < 0)
            return false;
        int first = EntryNumber(value.Left(comma));
        if (first < 1 || first > count)
            return false;
        for (CElement* row : m_rows)
            if (row)
                row->m_fRunVisible = 0.0;
        CString text = value;
        while ((comma = text.Find(u',')) >= 0) {
            int k = EntryNumber(text.Left(comma));
            text = text.Mid(comma + 1);
            if (k >= 1 && k <= count && m_rows[k - 1])
                m_rows[k - 1]->m_fRunVisible = 1.0;
        }
        ShowRowsTail();
        return false;
    }
    if (CompareExact(name, u"type")) {
        int row = 0;
        if (CompareExact(value, ListLayoutNames[LayoutRow() < 0 ? 0 : LayoutRow()]) ||
            !FindWordRow(value, ListLayoutNames, LIST_LAYOUT_COUNT - 1, row))
            return false;
        m_nIsFree = m_nHasP = m_nHasM = m_nIsFix = 0;
        ApplyLayoutType(row);
        m_ptScroll = {};
        Layout();
        LayoutChildren();
        return true;
    }
    return false;
}

CString CListElement::GetProperty(const CString& name) const
{
    auto number = [](int n) { return CString::Formatted(u"%d", n); };
    int count = static_cast<int>(m_rows.size());
    if (CompareExact(name, u"value"))
        return number(m_nCurrentValue);
    if (CompareExact(name, u"initvalue"))
        return number(m_nInitValue);
    if (CompareExact(name, u"countAll") || CompareExact(name, u"total"))
        return number(count);
    if (CompareExact(name, u"count") || CompareExact(name, u"numVisible"))
        return number(CountShownRows());
    if (CompareExact(name, u"moveValue"))
        return m_nDirection == 2 ? CString() : number(-Along(m_ptScroll));
    if (CompareExact(name, u"offset"))
        return number(m_nOffset);
    if (CompareExact(name, u"selection") || CompareExact(name, u"set_selection"))
        return (m_nFlags & 0x1000) ? number(m_nSelection) : CString();
    if (CompareExact(name, u"length")) {
        if (m_nDirection == 2)
            return {};
        return CountShownRows() == 0 ? CString(u"0") : number(LastShownStart());
    }
    if (CompareExact(name, u"type"))
        return ListLayoutNames[LayoutRow() < 0 ? 0 : LayoutRow()];
    return {};
}
