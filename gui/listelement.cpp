// List body: data, JSON, row layout, scroll position and the container roles.
#include "gui/listelement.h"

#include <algorithm>

#include "common/guivocab.h"
#include "common/strutil.h"
#include "gui/element.h"
#include "gui/elementhost.h"
#include "gui/guijson.h"
#include "gui/guiservices.h"
#include "gui/page.h"
#include "gui/structuregeneration.h"

namespace {

// Reads into a local first, so `out` keeps its value, such as a default from Reset, when the
// member does not read.
bool ReadText(const Json::Value& object, const char* key, CString& out)
{
    CString text;
    if (!JsonWordMember(object, key, text))
        return false;
    out = text;
    return true;
}

// Rectangles that do not meet give a default one: 0..10 and 20..30 would otherwise leave left at
// 20 and right at 10.
CGuiRect Intersect(const CGuiRect& a, const CGuiRect& b)
{
    CGuiRect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
               std::min(a.bottom, b.bottom)};
    if (r.IsEmpty())
        return {};
    return r;
}

// A null row counts as hidden, so callers may pass any entry of m_rows.
bool IsShown(const CElement* row) { return row && row->m_fRunVisible > 0.0; }

}  // namespace

CListElement::CListElement(CElement* element, CElementPage* page, CElementHost* project)
    : CElementBody(element, element, page, project)
{
}

CListElement::~CListElement()
{
    DropRenderObject();
    DeleteChildren();
}

// The list owns its fixed elements and rows and deletes them here. The structure change is noted
// while the elements still exist, and not at all when both lists are already empty.
void CListElement::DeleteChildren()
{
    if (!m_fixedElements.empty() || !m_rows.empty())
        NoteStructureChanged();
    for (CElement* e : m_fixedElements)
        delete e;
    m_fixedElements.clear();
    for (CElement* e : m_rows)
        delete e;
    m_rows.clear();
}

// Brings back the defaults that ReadJson then overwrites, so a member absent from the JSON ends up
// with the value set here. The layout hold count is left out on purpose of balance: a LayoutHold
// that is alive during a reset still takes back its own count.
void CListElement::Reset()
{
    DeleteChildren();
    m_nInitValue = 1;
    m_nCurrentValue = 1;
    m_nSelection = 0;
    m_nLayoutType = 0;
    m_nDirection = 0;
    m_nIsFree = m_nHasP = m_nHasM = m_nIsFix = 0;
    m_nCircle = 0;
    m_nRefreshMark = 0;
    // Both child bits, 0x1 for fixed elements and 0x2 for rows, as ReadJson sets them.
    m_nFlags = 3;
    m_nHasLink = 0;
    m_strLink.Empty();
    m_strLinkKey = u"value";
    m_nPos = 0;
    m_rectClip = {0, 0, 160, 240};
    m_rectContent = {0, 0, 160, 240};
    m_nOffset = 0;
    m_nFieldWidth = 320;
    m_ptScroll = {};
    m_strArrayName.Empty();
    m_nArrayType = 1;
    m_nExpand = 1;
    m_pActivePage = nullptr;
    m_ptDragStart = m_ptDragAnchor = m_ptSnapTarget = GUI_NO_POINT;
    m_ptFlingStep = {};
}

// `row` is an index into the layout table, and direction and the four switches are derived from
// it, so these fields must change together. Direction 0 runs the rows along x and 1 along y; with
// any other value MeasureRows does not advance.
void CListElement::ApplyLayoutType(int row)
{
    ListLayout layout = ListLayoutOf(row);
    m_nLayoutType = row;
    m_nDirection = layout.direction;
    m_nHasP = layout.p ? 1 : 0;
    m_nHasM = layout.m ? 1 : 0;
    m_nIsFree = layout.free ? 1 : 0;
    m_nIsFix = layout.fix ? 1 : 0;
}

// ---- JSON ----

void CListElement::WriteJson(Json::Value& target, int index, bool noChildren) const
{
    Json::Value& out = index < 0 ? target : target[index];
    out["value"] = m_nInitValue;
    out["select"] = m_nSelection;
    // A layout outside the table is written as row 0, so the index into the names stays in range.
    int layout = m_nLayoutType >= 0 && m_nLayoutType < LIST_LAYOUT_COUNT ? m_nLayoutType : 0;
    out["type"] = ToStdString(ListLayoutNames[layout]);
    out["fieldwidth"] = m_nFieldWidth;
    out["offset"] = m_nOffset;
    out["expand"] = m_nExpand;
    out["circle"] = m_nCircle;
    out["pos"] = m_nPos;
    out["flags"] = static_cast<int>(m_nFlags);
    // A name of one space counts as no array, and the array type is then left out too.
    if (!m_strArrayName.IsEmpty() && !CompareExact(m_strArrayName, u" ")) {
        out["array"] = EscapeUnicode(m_strArrayName);
        out["arrayType"] = m_nArrayType;
    }
    if (m_nHasLink) {
        out["link"] = EscapeUnicode(m_strLink);
        out["lkey"] = EscapeUnicode(m_strLinkKey);
    }
    if (noChildren)
        return;
    // The fixed elements are written even when there are none, the rows only when there are some.
    // The difference counts on reading, where the mere presence of a member raises its bit in
    // m_nFlags.
    Json::Value& fixed = out["elements"];
    fixed = Json::Value(Json::arrayValue);
    // The child is given its own position as the array index, so a null child leaves a gap and
    // does not move later ones up.
    for (size_t i = 0; i < m_fixedElements.size(); ++i)
        if (m_fixedElements[i])
            m_fixedElements[i]->WriteJson(fixed, static_cast<int>(i), false);
    if (!m_rows.empty()) {
        Json::Value& rows = out["groups"];
        rows = Json::Value(Json::arrayValue);
        for (size_t i = 0; i < m_rows.size(); ++i)
            if (m_rows[i])
                m_rows[i]->WriteJson(rows, static_cast<int>(i), false);
    }
}

bool CListElement::ReadJson(const Json::Value& value, int, bool noRenderObjects)
{
    int initValue = 0;
    // "value" is the one required member. It is checked before Reset, so a refused read keeps the
    // old rows and settings.
    if (!value.isObject() || !GuiJsonInt(value, "value", initValue))
        return false;
    Reset();
    // Reset has set both child bits; they are cleared here and raised again below for the members
    // that are present.
    m_nFlags = 0;
    m_nInitValue = m_nCurrentValue = initValue;
    if (ReadText(value, "link", m_strLink))
        m_nHasLink = 1;
    ReadText(value, "lkey", m_strLinkKey);
    GuiJsonInt(value, "select", m_nSelection);
    int row = 0;
    if (ReadJsonWord(value, "type", ListLayoutNames, LIST_LAYOUT_COUNT - 1, row))
        ApplyLayoutType(row);
    // A first clip, until LayoutChildren cuts it with the element's own. The element's rectangle
    // must therefore be read before its list body.
    m_rectClip = m_pElement ? m_pElement->m_rect : CGuiRect{};
    ReadText(value, "array", m_strArrayName);
    GuiJsonInt(value, "fieldwidth", m_nFieldWidth);
    GuiJsonInt(value, "offset", m_nOffset);
    GuiJsonFlag(value, "expand", m_nExpand);
    GuiJsonFlag(value, "circle", m_nCircle);
    GuiJsonInt(value, "pos", m_nPos);
    GuiJsonInt(value, "arrayType", m_nArrayType);

    // A children value that is not an array holds no children.
    auto readChildren = [&](const char* key, uint16_t flag, std::vector<CElement*>& into) {
        // A missing member reads as null through the const access and leaves its bit unset; an
        // empty array still raises it.
        const Json::Value& list = value[key];
        if (list.isNull())
            return;
        m_nFlags |= flag;
        if (!list.isArray())
            return;
        for (Json::ArrayIndex i = 0; i < list.size(); ++i) {
            auto* child = new CElement(*m_pElement->m_pKinds, m_pPage, m_pProject, m_pElement);
            // The result is not looked at: an entry that does not read still becomes a child, so
            // the numbers of the rows after it stay as stored.
            child->ReadJson(list[i], 0, noRenderObjects);
            into.push_back(child);
        }
    };
    readChildren("elements", 0x1, m_fixedElements);
    readChildren("groups", 0x2, m_rows);
    NoteStructureChanged();

    int flags = 0;
    // Stored bits are added and cannot clear those raised by the children: flags of 0 beside a
    // "groups" member still leave 0x2 set.
    if (GuiJsonInt(value, "flags", flags))
        m_nFlags |= static_cast<uint16_t>(flags & 0xFFFF);

    if (!noRenderObjects) {
        if (m_pProject && m_pElement) {
            RenewRenderObject();
        }
        Layout();
        int count = static_cast<int>(m_rows.size());
        // Layout must come first, as it sets the page origins read here. Only the scroll position
        // is stored; the rows move to it at the next LayoutChildren.
        if (m_nCurrentValue > 0 && m_nCurrentValue <= count) {
            for (int i = m_nCurrentValue - 1; i < count; ++i) {
                if (IsShown(m_rows[i])) {
                    m_ptScroll = {-m_rows[i]->m_ptPageOrigin.x, -m_rows[i]->m_ptPageOrigin.y};
                    break;
                }
            }
        }
    }
    return true;
}

// ---- owners and render objects ----

void CListElement::SetOwners(CElementPage* page, CElementHost* project)
{
    m_pPage = page;
    m_pProject = project;
    for (CElement* row : m_rows)
        if (row)
            row->SetOwners(page, project, m_pElement, false);
}

void CListElement::SetFixType(int fixtype, bool recurse)
{
    for (CElement* e : m_fixedElements)
        if (e)
            e->SetFixType(fixtype, recurse);
    for (CElement* row : m_rows)
        if (row)
            row->SetFixType(fixtype, recurse);
}

void CListElement::InsertTreeItems(CGuiTreeCtrl* tree, HTREEITEM parent)
{
    for (CElement* row : m_rows)
        if (row)
            row->InsertTreeItem(tree, parent, -1);
}

void CListElement::RemoveRenderObjects()
{
    for (CElement* e : m_fixedElements)
        if (e)
            e->RemoveRenderObjects();
    for (CElement* row : m_rows)
        if (row)
            row->RemoveRenderObjects();
    DropRenderObject();
}

void CListElement::RefreshRenderObjects()
{
    for (CElement* e : m_fixedElements)
        if (e)
            e->RefreshRenderObjects();
    for (CElement* row : m_rows)
        if (row)
            row->RefreshRenderObjects();
    if (m_pProject && m_pElement) {
        RenewRenderObject();
    }
    Layout();
}

void CListElement::Update(unsigned flags)
{
    // The branches go from the widest work to the narrowest, and just one runs. 0x100 or 0x200
    // measures again and scrolls, 0x20 places the rows at the present scroll position, and 0x10
    // scrolls to the current value. Flags of 0x110 thus take the first branch, which covers the
    // scroll as well.
    if (flags & 0x300) {
        Layout();
        ScrollToValue();
    } else if (flags & 0x20) {
        LayoutChildren();
    } else if (flags & 0x10) {
        ScrollToValue();
    }
    // Rows hear of 0x10 and 0x20 changes only: 0x200 alone stays with the list, while 0x110 is
    // passed on with its 0x100 bit.
    if (flags & 0x30)
        for (CElement* row : m_rows)
            if (row)
                row->Update(flags & 0xFFFF, false);
}

// ---- activation and layout ----

void CListElement::Activate(void* owner)
{
    m_pActivePage = owner;
    for (CElement* e : m_fixedElements)
        if (e)
            e->Activate(owner);
    for (CElement* row : m_rows)
        if (row)
            row->Activate(owner);
}

void CListElement::Deactivate()
{
    m_pActivePage = nullptr;
    for (CElement* e : m_fixedElements)
        if (e)
            e->Deactivate();
    for (CElement* row : m_rows)
        if (row)
            row->Deactivate();
}

// While a hold is alive, Layout and ScrollToValue do no work and just mark the layout as due, so
// many inserts in a row cost one pass at the end. Holds may be nested, and the list must outlive
// them all, since the destructor goes back to it.
CListElement::LayoutHold::LayoutHold(CListElement* list) : m_pList(list)
{
    if (m_pList)
        ++m_pList->m_nLayoutHolds;
}

CListElement::LayoutHold::~LayoutHold()
{
    // The count is lowered before anything else is tested. It has to be 0 when the layout runs, or
    // ScrollToValue would merely mark it as due again.
    if (!m_pList || --m_pList->m_nLayoutHolds > 0 || !m_pList->m_bLayoutDue)
        return;
    m_pList->m_bLayoutDue = false;
    m_pList->LayoutThenScroll();
}

void CListElement::LayoutThenScroll()
{
    // A scroll places every row again: the rows are measured, and placed
    // where the layout alone would put them only when no scroll follows.
    ++m_nLayoutPasses;
    // Even without placing, this sets the page origins that ScrollToValue reads. The scroll fails
    // when the value is out of range or no row from there on is shown, and then the second call
    // places the rows.
    MeasureRows(false);
    if (!ScrollToValue())
        MeasureRows(true);
}

void CListElement::Layout()
{
    if (m_nLayoutHolds > 0) {
        m_bLayoutDue = true;
        return;
    }
    ++m_nLayoutPasses;
    MeasureRows(true);
}

// Gives each row its distance from the start of the content and adds up the content's size. A
// hidden row gets a page origin but takes no room: widths of 50, 30 (hidden) and 40 in a
// horizontal list give origins 0, 50 and 50 and a content width of 90. The content grows along the
// direction alone, so its other side stays 0.
void CListElement::MeasureRows(bool place)
{
    CGuiRect r = m_pElement ? m_pElement->m_rect : CGuiRect{};
    CGuiPoint running;
    m_rectContent = {r.left, r.top, r.left, r.top};
    for (CElement* row : m_rows) {
        if (!row)
            continue;
        row->SetPageOrigin(running.x, running.y);
        if (place) {
            row->SetOffset(m_rectClip);
            row->SetOrigin(r.left, r.top);
        }
        if (!IsShown(row))
            continue;
        CGuiPoint size = row->GetSize();
        if (m_nDirection == 0) {
            running.x += size.x;
            m_rectContent.right += size.x;
        } else if (m_nDirection == 1) {
            running.y += size.y;
            m_rectContent.bottom += size.y;
        }
    }
}

// A list that runs in neither direction has length 0, which makes the circular shift in
// LayoutChildren move nothing.
int CListElement::ContentLength() const
{
    if (m_nDirection == 0)
        return m_rectContent.Width();
    if (m_nDirection == 1)
        return m_rectContent.Height();
    return 0;
}

// Places the children for the present scroll position without measuring, so the page origins from
// the last MeasureRows must still be right. The clip is the element's rectangle, moved by its
// offset and cut by the element's own clip.
void CListElement::LayoutChildren()
{
    if (!m_pElement)
        return;
    CGuiRect r = m_pElement->m_rect;
    CGuiPoint o = m_pElement->GetOffset();
    m_rectClip = Intersect(r.Offset(o.x, o.y), m_pElement->GetClipRect());
    CGuiPoint base{o.x + r.left, o.y + r.top};
    // Fixed elements are placed before the scroll is added to `base`, which keeps them still while
    // the rows move.
    for (CElement* e : m_fixedElements)
        if (e)
            e->SetOrigin(base.x, base.y);
    // Scroll positions are negative once the list has moved on: a vertical list whose base is at y
    // 100, with scroll -40 and offset 5, puts its rows' origin at 65.
    base.x += m_ptScroll.x;
    base.y += m_ptScroll.y;
    if (m_nOffset != 0) {
        if (m_nDirection == 0)
            base.x += m_nOffset;
        else if (m_nDirection == 1)
            base.y += m_nOffset;
    }
    for (CElement* row : m_rows) {
        if (!row)
            continue;
        row->SetOffset(m_rectClip);
        row->SetOrigin(base.x, base.y);
    }
    if (!m_nCircle)
        return;
    // In a circular list, rows that are not rendered move by one content length to close the ring.
    // Those before the first rendered row go forward, those after it backward. Take three rows of
    // 100 with scroll -200, where just the third is rendered, at 0: the first two move from -200
    // and -100 to 100 and 200, right behind it.
    int length = ContentLength();
    CGuiPoint forward = base;
    CGuiPoint backward = base;
    if (m_nDirection == 0) {
        forward.x += length;
        backward.x -= length;
    } else if (m_nDirection == 1) {
        forward.y += length;
        backward.y -= length;
    }
    bool metRendered = false;
    // This must be a second loop, because IsRendered is asked about the plain positions that the
    // first loop gave to all rows.
    for (CElement* row : m_rows) {
        if (!row)
            continue;
        if (row->IsRendered()) {
            metRendered = true;
            continue;
        }
        const CGuiPoint& to = metRendered ? backward : forward;
        row->SetOrigin(to.x, to.y);
    }
}

// Scrolls so that the row of the current value, or the first shown one after it, comes to the
// start. With three shown rows of height 20 in a vertical list, value 3 has page origin 40 and
// gives scroll -40; were row 2 hidden, value 2 would lead to row 3. The result is false when
// nothing was placed, also while a hold is alive.
bool CListElement::ScrollToValue()
{
    if (m_nLayoutHolds > 0) {
        m_bLayoutDue = true;
        return false;
    }
    int count = static_cast<int>(m_rows.size());
    // Values count from 1, so 0 and less, or more than the number of rows, leave the scroll
    // position alone.
    if (m_nCurrentValue <= 0 || m_nCurrentValue > count)
        return false;
    for (int i = m_nCurrentValue - 1; i < count; ++i) {
        if (IsShown(m_rows[i])) {
            m_ptScroll = {-m_rows[i]->m_ptPageOrigin.x, -m_rows[i]->m_ptPageOrigin.y};
            LayoutChildren();
            return true;
        }
    }
    return false;
}

// The current value is not changed to match, so a later ScrollToValue takes the list back to that
// value's row.
void CListElement::SetScroll(const CGuiPoint& scroll)
{
    m_ptScroll = scroll;
    LayoutChildren();
}

int CListElement::CountShownRows() const
{
    return static_cast<int>(std::count_if(m_rows.begin(), m_rows.end(), IsShown));
}

// Counts from 1 like the current value, and gives 1 also when no row is shown or the list is
// empty.
int CListElement::FirstShownIndex() const
{
    for (size_t i = 0; i < m_rows.size(); ++i)
        if (IsShown(m_rows[i]))
            return static_cast<int>(i) + 1;
    return 1;
}

// The same numbering and the same 1 for a list with nothing shown; DetachChild uses it as the
// upper limit of the current value.
int CListElement::LastShownIndex() const
{
    for (size_t i = m_rows.size(); i > 0; --i)
        if (IsShown(m_rows[i - 1]))
            return static_cast<int>(i);
    return 1;
}

// ---- structure ----

void CListElement::NumberChildren(int)
{
    // Indexes are positions in the vectors, counted from 0. A null entry uses up its number, so
    // the index of a child still leads back to its place.
    for (size_t i = 0; i < m_fixedElements.size(); ++i)
        if (m_fixedElements[i])
            m_fixedElements[i]->m_nIndex = static_cast<int>(i);
    for (size_t i = 0; i < m_rows.size(); ++i) {
        CElement* row = m_rows[i];
        if (!row)
            continue;
        row->m_nIndex = static_cast<int>(i);
        row->m_nSubIndex = -1;
        row->NumberChildren(static_cast<int>(i));
    }
}

// Makes the element a row at `index`, or the last one when the index is negative. On true the list
// owns it and will delete it; on false it remains the caller's.
bool CListElement::InsertElement(CElement* element, int index)
{
    int count = static_cast<int>(m_rows.size());
    if (!element || index > count)
        return false;
    if (index < 0)
        m_rows.push_back(element);
    else
        m_rows.insert(m_rows.begin() + index, element);
    NoteStructureChanged();
    // Owners come before the render objects, as a list body without its project and element builds
    // none. They also precede the layout, which asks the new row for its size.
    element->SetOwners(m_pPage, m_pProject, m_pElement, false);
    element->RefreshRenderObjects();
    if (m_pElement && m_pElement->IsActive())
        element->Activate(m_pElement->m_pActivationOwner);
    // Layout first, for the page origins, then the scroll that uses them.
    Layout();
    ScrollToValue();
    return true;
}

// With a `subIndex` of 0 or more the child goes into that row, at `index` within it; otherwise it
// becomes a row itself. So index 0 with subIndex 2 puts it first inside the third row, while index
// 2 with subIndex -1 makes it the third row.
bool CListElement::AttachChild(CElement* child, int index, int subIndex)
{
    if (!child)
        return false;
    int count = static_cast<int>(m_rows.size());
    if (subIndex >= 0) {
        if (subIndex >= count || !m_rows[subIndex])
            return false;
        m_rows[subIndex]->AttachChild(child, index, -1);
        return true;
    }
    if (index > count)
        return false;
    if (index < 0)
        m_rows.push_back(child);
    else
        m_rows.insert(m_rows.begin() + index, child);
    NoteStructureChanged();
    child->SetOwners(m_pPage, m_pProject, m_pElement, false);
    Layout();
    // The child may come from an active place; it is taken out of that state first and then
    // activated with this list's owner, if the list is active at all.
    child->Deactivate();
    if (m_pElement && m_pElement->IsActive())
        child->Activate(m_pElement->m_pActivationOwner);
    ScrollToValue();
    return true;
}

// Takes the child out without deleting it, so the caller must already hold the pointer and owns it
// from then on. The indexes work as in AttachChild, but a negative `index` is refused here.
bool CListElement::DetachChild(int index, int subIndex)
{
    int count = static_cast<int>(m_rows.size());
    if (subIndex >= 0) {
        if (subIndex >= count || !m_rows[subIndex])
            return false;
        m_rows[subIndex]->DetachChild(index, -1);
        return true;
    }
    if (index < 0 || index >= count)
        return false;
    m_rows.erase(m_rows.begin() + index);
    NoteStructureChanged();
    Layout();
    // Counted again after the erase, for the limits below. With three shown rows and both values
    // at 3, removing one brings both to 2. Removing the only row gives an initial value of 0,
    // while a current value of 1 stays 1.
    count = static_cast<int>(m_rows.size());
    if (m_nInitValue > count)
        m_nInitValue = count;
    int last = LastShownIndex();
    if (m_nCurrentValue > last)
        m_nCurrentValue = last;
    ScrollToValue();
    return true;
}

bool CListElement::RemoveRow(int index) { return DetachChild(index, -1); }

// Gives a position from 0, or -1 for a row not in this list; ShowRow counts from 1, so add one
// before passing it there.
int CListElement::IndexOfRow(const CElement* row) const
{
    auto it = std::find(m_rows.begin(), m_rows.end(), row);
    return it == m_rows.end() ? -1 : static_cast<int>(it - m_rows.begin());
}

// Appends `count` - 1 copies of the first row, so a list that holds just that row ends up with
// `count`: 5 adds four. Rows already behind the first are neither removed nor counted. An empty
// list or a null first row has nothing to copy and is left alone.
void CListElement::GenerateRows(int count)
{
    if (m_rows.empty() || !m_rows.front())
        return;
    for (int i = 1; i < count; ++i) {
        CElement* copy = m_rows.front()->CloneViaJson();
        if (!copy)
            continue;
        copy->SetOwners(m_pPage, m_pProject, m_pElement, false);
        copy->RefreshRenderObjects();
        m_rows.push_back(copy);
    }
    NoteStructureChanged();
    NumberChildren(-1);
    Layout();
    ScrollToValue();
}

void CListElement::RenameLinkTarget(const CString& newName, const CString& oldName)
{
    // The part before the first dot is compared as a whole: renaming Dev to Amp turns Dev.level
    // into Amp.level and leaves Dev2.level. A link with no dot, or with one at its very start, is
    // compared in full.
    int dot = m_strLink.Find(u'.');
    CString head = dot > 0 ? m_strLink.Left(dot) : m_strLink;
    if (CompareExact(head, oldName))
        m_strLink = dot > 0 ? newName + u"." + m_strLink.Mid(dot + 1) : newName;
    for (CElement* row : m_rows)
        if (row)
            row->OnChildEvent(newName, oldName);
}

// Each row comes before what it contains. A false from a row ends the walk, and `out` keeps what
// was gathered until then.
bool CListElement::CollectSearchTargets(std::vector<CElement*>& out) const
{
    for (CElement* row : m_rows) {
        if (!row)
            continue;
        out.push_back(row);
        if (!row->CollectSearchTargets(out))
            return false;
    }
    return true;
}

CElement* CListElement::FirstChild(int) const
{
    return m_rows.empty() ? nullptr : m_rows.front();
}

// A negative index means the last row; an empty list or an index past the end gives null.
CElement* CListElement::ChildAt(int index) const
{
    int count = static_cast<int>(m_rows.size());
    if (count == 0 || index >= count)
        return nullptr;
    return index < 0 ? m_rows.back() : m_rows[index];
}

CElement* CListElement::ChildByName(const CString& name) const
{
    for (CElement* row : m_rows)
        if (row && CompareExact(row->m_strName, name))
            return row;
    return nullptr;
}

CElement* CListElement::FindChildByName(const CString& element, const CString& page, const CString& subPage,
                                        const CString& lastPage) const
{
    for (CElement* row : m_rows)
        if (row)
            if (CElement* found = row->FindByName(element, page, subPage, lastPage))
                return found;
    return nullptr;
}

// `row` counts from 1 and limits the search to that row. Any other number, such as 0, tries the
// rows in order and stops at the first that has the element. The row number holds for this list
// alone, so nested lists are searched with 0.
bool CListElement::SetChildProperty(int mode, const CString& element, const CString& property,
                                    const CString& value, int row)
{
    auto tryRow = [&](CElement* r) {
        if (!r)
            return false;
        if (CompareExact(r->m_strName, element)) {
            // Finding the name is what counts as success; whether the element knew the property is
            // not passed back.
            r->SetProperty(property, value, mode);
            return true;
        }
        return r->SetChildProperty(mode, element, property, value, 0);
    };
    int count = static_cast<int>(m_rows.size());
    if (row >= 1 && row <= count)
        return tryRow(m_rows[row - 1]);
    for (CElement* r : m_rows)
        if (tryRow(r))
            return true;
    return false;
}

void CListElement::SetChildValue(const CString& newPage, const CString& mainPage, const CString& controlPage,
                                 const CString& lastPage)
{
    for (CElement* row : m_rows)
        if (row)
            row->SetChildValue(newPage, mainPage, controlPage, lastPage);
}

void CListElement::SetChildText(const CString& newMain, const CString& newControl, const CString& newLast,
                                const CString& oldMain, const CString& oldControl, const CString& oldLast)
{
    for (CElement* row : m_rows)
        if (row)
            row->SetChildText(newMain, newControl, newLast, oldMain, oldControl, oldLast);
}

void CListElement::RenameChildren(const CString& newName, const CString& oldName, const CString& page,
                                  const CString& controlPage, const CString& lastPage)
{
    for (CElement* row : m_rows)
        if (row)
            row->SetName(newName, oldName, page, controlPage, lastPage);
}

void CListElement::RenameModule(const CString& newName, const CString& oldName)
{
    for (CElement* row : m_rows)
        if (row)
            row->RenameModule(newName, oldName);
}

// Fixed elements are asked for the names below them, but their own names are not added here. A row
// adds its own name first, if the filter allows it, and is asked for its children either way.
void CListElement::ListChildNames(CGuiComboBox* combo, uint16_t filter) const
{
    for (CElement* e : m_fixedElements)
        if (e)
            e->ListChildNames(combo, filter);
    for (CElement* row : m_rows) {
        if (!row)
            continue;
        if (combo && (filter == 255 || (filter & 0x2)))
            combo->AddString(row->m_strName);
        row->ListChildNames(combo, filter);
    }
}

void CListElement::ListVariables(CGuiComboBox* combo, uint16_t flags) const
{
    if (!combo || !(flags & 0x8))
        return;
    for (const char16_t* name :
         {u" (I) value", u" (S) mask", u" (S) list", u" (S) resize", u" (I) total", u" (I) numVisible"})
        combo->AddString(name);
    // This bit is not raised by the presence of children; it comes in with the stored "flags" or
    // from a copied list.
    if (m_nFlags & 0x1000) {
        combo->AddString(u" (I) selection");
        combo->AddString(u" (I) set_selection");
    }
}

bool CListElement::SelectEntry(int, int) { return false; }

// The value is stored without a range check, which is left to ScrollToValue: with 3 rows, a value
// of 7 is kept but the rows do not move.
void CListElement::ShowRow(int value)
{
    if (m_nCurrentValue == value)
        return;
    m_nCurrentValue = value;
    Update(GUI_CHANGE_VALUE);
}

int CListElement::LayoutRow() const
{
    return m_nLayoutType >= 0 && m_nLayoutType < LIST_LAYOUT_COUNT ? m_nLayoutType : -1;
}

// Reading the mark clears it, so a second call gives false until it is set again.
bool CListElement::TakeRefreshMark()
{
    bool was = m_nRefreshMark != 0;
    m_nRefreshMark = 0;
    return was;
}

void CListElement::SetListSelection(int row) { SelectEntry(row, 1); }

// ---- depth, lock, images ----

int CListElement::MaxDepth(int ownDepth) const
{
    int depth = m_pElement ? ownDepth : 1;
    for (CElement* row : m_rows)
        if (row)
            depth = std::max(depth, row->m_nDepth);
    return depth;
}

// Each child gets the change that the one before it left, so the result has been through every
// fixed element and row. Nothing is moved here; AddDepth does that.
int CListElement::ClampDepth(int change) const
{
    for (CElement* e : m_fixedElements)
        if (e)
            change = e->ClampDepth(change);
    for (CElement* row : m_rows)
        if (row)
            change = row->ClampDepth(change);
    return change;
}

void CListElement::AddDepth(int change)
{
    for (CElement* e : m_fixedElements)
        if (e)
            e->AddDepth(change);
    for (CElement* row : m_rows)
        if (row)
            row->AddDepth(change);
}

// All rows share the given depth, while the fixed elements are stacked above it. With depth 5 and
// three fixed elements that each take one level, they get 6, 7 and 8, and 8 is returned.
int CListElement::SetDepth(int depth)
{
    int largest = depth;
    for (CElement* row : m_rows)
        if (row)
            largest = std::max(largest, row->SetDepth(depth));
    int next = depth;
    for (CElement* e : m_fixedElements) {
        if (!e)
            continue;
        // The next element starts above the deepest level the previous one used, so one with
        // nested content pushes the later ones up.
        next = e->SetDepth(next + 1);
        largest = std::max(largest, next);
    }
    return largest;
}

void CListElement::SetLock(int lock, bool, bool)
{
    for (CElement* row : m_rows)
        if (row)
            row->SetLock(lock, false, true);
}

void CListElement::RestoreBodies()
{
    for (CElement* row : m_rows)
        if (row)
            row->RestoreBodies();
}

// A row that fails does not end the walk: the others still add their images, and the failure shows
// in the result.
bool CListElement::CollectImages(void* argument, ESTextureCache* cache) const
{
    bool all = true;
    for (CElement* row : m_rows)
        if (row && !row->CollectImages(argument, cache))
            all = false;
    return all;
}

// ---- copies and states ----

CElementBody* CListElement::CopyTree(CElement* owner) const
{
    // The copy constructor leaves both lists pointing at the same children. The loops below must
    // replace every pointer, or both lists would delete the same elements. Null entries stay, so
    // positions do not change.
    auto* copy = new CListElement(*this);
    copy->TakeOwner(owner, owner);
    for (CElement*& element : copy->m_fixedElements)
        element = element ? element->CopyTree(owner) : nullptr;
    for (CElement*& row : copy->m_rows)
        row = row ? row->CopyTree(owner) : nullptr;
    return owner->AdoptBody(&CElement::m_pListBody, copy);
}

// Builds a fresh body with this list's settings and duplicates of its rows. Unlike CopyTree it
// closes gaps: a null row, or one that cannot be duplicated, is left out and the later ones move
// up.
CElementBody* CListElement::CopyInto(CElement* owner) const
{
    if (!owner)
        return nullptr;
    auto* copy = new CListElement(owner, m_pPage, m_pProject);
    copy->m_nInitValue = m_nInitValue;
    copy->m_nCurrentValue = m_nCurrentValue;
    copy->m_nSelection = m_nSelection;
    copy->m_nLayoutType = m_nLayoutType;
    copy->m_nDirection = m_nDirection;
    copy->m_nIsFree = m_nIsFree;
    copy->m_nHasP = m_nHasP;
    copy->m_nHasM = m_nHasM;
    copy->m_nIsFix = m_nIsFix;
    copy->m_nPos = m_nPos;
    copy->m_rectClip = m_rectClip;
    copy->m_rectContent = m_rectContent;
    copy->m_nFieldWidth = m_nFieldWidth;
    copy->m_nOffset = m_nOffset;
    copy->m_nFlags = m_nFlags;
    copy->m_ptScroll = m_ptScroll;
    copy->m_nExpand = m_nExpand;
    copy->m_nCircle = m_nCircle;
    copy->m_pActivePage = m_pActivePage;
    copy->m_strArrayName = m_strArrayName;
    copy->m_nHasLink = m_nHasLink;
    copy->m_strLink = m_strLink;
    copy->m_nArrayType = m_nArrayType;
    for (CElement* row : m_rows) {
        if (!row)
            continue;
        CElement* dup = row->Duplicate();
        if (!dup)
            continue;
        // The copied rows belong to the copy, not to the list they were copied from.
        dup->SetOwners(m_pPage, m_pProject, owner, false);
        copy->m_rows.push_back(dup);
    }
    // The new body becomes the target's list body (never replacing this one).
    return owner->AdoptBody(&CElement::m_pListBody, copy, this);
}

// Takes over the settings of another list and raises change flags for what differs. The
// comparisons must stay ahead of the assignments, after which both sides would be equal. A body of
// another type gives false and changes nothing.
bool CListElement::AssignFrom(const CElementBody& otherBody)
{
    const auto* other = dynamic_cast<const CListElement*>(&otherBody);
    if (!other)
        return false;
    uint16_t raised = 0;
    if (m_nOffset != other->m_nOffset)
        raised |= 0x10;
    if (!(m_ptScroll == other->m_ptScroll))
        raised |= 0x20;
    if (m_nCurrentValue != other->m_nCurrentValue)
        raised |= 0x10;
    if (m_nCircle != other->m_nCircle)
        raised |= 0x200;
    // A changed initial value also becomes the current one, whatever the other list shows: with an
    // initial value of 3 and a current one of 5 over there, this list goes to 3.
    if (m_nInitValue != other->m_nInitValue) {
        raised |= 0x10;
        m_nCurrentValue = other->m_nInitValue;
    } else {
        m_nCurrentValue = other->m_nCurrentValue;
    }
    if (m_nLayoutType != other->m_nLayoutType)
        raised |= 0x110;
    // Added to the element's flags, so changes already waiting there are kept.
    if (m_pElement)
        m_pElement->m_nChangeFlags |= raised;
    m_nInitValue = other->m_nInitValue;
    m_nSelection = other->m_nSelection;
    m_nLayoutType = other->m_nLayoutType;
    m_nDirection = other->m_nDirection;
    m_nIsFree = other->m_nIsFree;
    m_nHasP = other->m_nHasP;
    m_nHasM = other->m_nHasM;
    m_nIsFix = other->m_nIsFix;
    m_nPos = other->m_nPos;
    m_rectClip = other->m_rectClip;
    m_rectContent = other->m_rectContent;
    m_nFieldWidth = other->m_nFieldWidth;
    m_nOffset = other->m_nOffset;
    m_nFlags = other->m_nFlags;
    m_ptScroll = other->m_ptScroll;
    m_nExpand = other->m_nExpand;
    m_nCircle = other->m_nCircle;
    m_pActivePage = other->m_pActivePage;
    m_strArrayName = other->m_strArrayName;
    m_nHasLink = other->m_nHasLink;
    m_strLink = other->m_strLink;
    m_nArrayType = other->m_nArrayType;
    // Rows are neither added nor removed: with 5 rows here and 3 there, the first three are
    // assigned and the last two stay as they are.
    size_t common = std::min(m_rows.size(), other->m_rows.size());
    for (size_t i = 0; i < common; ++i)
        if (m_rows[i] && other->m_rows[i])
            m_rows[i]->AssignFrom(other->m_rows[i]);
    return true;
}

void CListElement::SaveState()
{
    m_nRefreshMark = 0;
    if (m_nCurrentValue != m_nInitValue) {
        if (m_pElement)
            m_pElement->m_nChangeFlags |= GUI_CHANGE_VALUE;
        // Limited to the number of rows: an initial value of 5 with 3 rows gives 3, and with no
        // rows 0. The scroll is not done here; the flag raised above announces it.
        m_nCurrentValue = std::min(m_nInitValue, static_cast<int>(m_rows.size()));
    }
    for (CElement* row : m_rows)
        if (row)
            row->SaveState();
}

// Goes back to the initial value and scrolls at once, where SaveState raises a flag. The value is
// not limited here; ScrollToValue ignores one beyond the last row.
void CListElement::ResetChildren()
{
    m_nRefreshMark = 0;
    if (m_nCurrentValue != m_nInitValue) {
        m_nCurrentValue = m_nInitValue;
        ScrollToValue();
    }
    for (CElement* row : m_rows)
        if (row)
            row->ResetChildren();
}
