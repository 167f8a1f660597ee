// A page node of a controller GUI screen: construction and reset, its JSON
// object, its tree items, its fix type and how it takes and leaves its
// owners (screen, project, parent page).
#include "gui/page.h"

#include "common/addresshelpers.h"
#include "common/guivocab.h"
#include "common/linkvocab.h"
#include "common/strutil.h"
#include "common/wordlookup.h"
#include "device/neighbours/archive.h"
#include "gui/element.h"
#include "gui/guijson.h"
#include "gui/guiservices.h"
#include "gui/structuregeneration.h"

namespace {

constexpr int FIXED_FIXTYPE = 3;
constexpr int PAGE_TYPE_LAST = 3;
constexpr int PAGE_ANM_TYPE_LAST = 5;

// A row outside 0 to lastRow gives empty text, so an unknown type is written as an empty word and
// the table is not read past its end.
const char16_t* WordOrEmpty(const char16_t* const* words, int lastRow, int row)
{
    return row >= 0 && row <= lastRow ? words[row] : u"";
}

}  // namespace

CPage::CPage(const CElementBodyMaker& kinds, CMainPageHolder* screen, CElementHost* project, CPage* parent)
    : m_strCategory(DeviceCategoryNames[0]), m_pParent(parent), m_pProject(project), m_pKinds(&kinds), m_pScreen(screen)
{
    // Without a screen the page keeps the 320 by 480 rectangle of its member initializer.
    if (screen)
        m_rect = ScreenRect();
}

CPage::~CPage()
{
    Reset();
}

// Serves both the destructor and ReadJson, which empties the page before filling it. Owners,
// rectangle, activation, type and module fields are left as they are; the icon becomes 0, not the
// 23 of a newly built page.
void CPage::Reset()
{
    m_nFixType = 0;
    m_strName = u"New Page";
    for (CElement* element : m_elements)
        delete element;
    m_elements.clear();
    for (CPage* page : m_subPages) {
        // An external sub-page is not deleted with this page: it only loses its owners, and
        // SetOwners with a null project also drops its render objects.
        if (page && page->m_nExternal)
            page->SetOwners(nullptr, nullptr, nullptr);
        else
            delete page;
    }
    m_subPages.clear();
    m_hTreeItem = nullptr;
    m_hElementTreeItem = nullptr;
    m_nExpand = 1;
    m_nHbExpand = 0;
    m_nIcon = 0;
    m_pCurrentSubPage = nullptr;
    m_strOldPath[0].Empty();
    m_strOldPath[1].Empty();
    m_bOldPathSet = 0;
    m_nExternal = 0;
    m_nRemote = 0;
    // The name index holds plain element pointers, so it must be rebuilt before the next lookup
    // now that the elements are deleted.
    NoteStructureChanged();
}

// ---- JSON ----

void CPage::WriteJson(Json::Value& target, int index, bool omitChildren, bool force) const
{
    // An external page is left out unless the caller forces it, and then the target stays
    // untouched.
    if (m_nExternal && !force)
        return;
    // A negative index writes into the target itself; otherwise the target is an array and the
    // object goes into that slot.
    Json::Value& object = index < 0 ? target : target[static_cast<Json::ArrayIndex>(index)];
    SetJsonInt(object, -1, "fixtype", m_nFixType);
    SetJsonText(object, -1, "name", m_strName);
    object["type"] = ToStdString(WordOrEmpty(PageAnimationNames, PAGE_TYPE_LAST, m_nType));
    SetJsonInt(object, -1, "icon", m_nIcon);
    object["anmType"] = ToStdString(WordOrEmpty(PageAnmTypeNames, PAGE_ANM_TYPE_LAST, m_nAnmType));
    SetJsonInt(object, -1, "x", m_rect.left);
    SetJsonInt(object, -1, "y", m_rect.top);
    SetJsonInt(object, -1, "width", m_rect.Width());
    SetJsonInt(object, -1, "height", m_rect.Height());
    SetJsonInt(object, -1, "expand", m_nExpand);
    SetJsonInt(object, -1, "hbexpand", m_nHbExpand);
    if (m_nModule) {
        SetJsonText(object, -1, "dmod", m_strDmod);
        SetJsonInt(object, -1, "remote", m_nRemote);
        object["category"] = ToStdString(m_strCategory);
    }
    if (omitChildren)
        return;
    Json::Value& elements = object["elements"];
    elements = Json::Value(Json::arrayValue);
    for (size_t i = 0; i < m_elements.size(); ++i)
        m_elements[i]->WriteJson(elements, static_cast<int>(i), false);
    Json::Value& pages = object["pages"];
    pages = Json::Value(Json::arrayValue);
    // Counts the pages written, not their positions, so skipped external pages leave no null
    // entries: with A, external B and C, C lands in slot 1.
    int next = 0;
    for (const CPage* page : m_subPages) {
        if (page->m_nExternal)
            continue;
        page->WriteJson(pages, next++, false, false);
    }
}

// The name is the one required member. It is read into a local before Reset, so a value without it
// returns false with the page unchanged, and Reset cannot overwrite it with the default name.
bool CPage::ReadJson(const Json::Value& value, int, bool noRenderObjects)
{
    CString name;
    if (!JsonWordMember(value, "name", name))
        return false;
    Reset();
    m_strName = name;
    // Reset does not clear the module flag, so it is cleared here and set again only when "dmod"
    // is present.
    m_nModule = 0;
    if (JsonWordMember(value, "dmod", m_strDmod))
        m_nModule = 1;
    JsonWordMember(value, "category", m_strCategory);
    GuiJsonInt(value, "remote", m_nRemote);
    GuiJsonInt(value, "icon", m_nIcon);

    // Members missing from the JSON take their value from the screen's rectangle, else the
    // parent's, else an empty one.
    CGuiRect fallback{};
    if (m_pScreen)
        fallback = ScreenRect();
    else if (m_pParent)
        fallback = m_pParent->m_rect;
    int x = fallback.left;
    int y = fallback.top;
    int width = fallback.Width();
    int height = fallback.Height();
    GuiJsonInt(value, "x", x);
    GuiJsonInt(value, "y", y);
    GuiJsonInt(value, "width", width);
    GuiJsonInt(value, "height", height);
    // Only fix type 3 survives loading; a stored 1, for example, becomes 0.
    if (GuiJsonInt(value, "fixtype", m_nFixType) && m_nFixType != FIXED_FIXTYPE)
        m_nFixType = 0;
    // The JSON holds a size while the rectangle holds edges: x 10 with width 100 gives a right
    // edge of 110.
    m_rect = {x, y, x + width, y + height};
    GuiJsonFlag(value, "expand", m_nExpand);
    GuiJsonFlag(value, "hbexpand", m_nHbExpand);
    ReadJsonWord(value, "type", PageAnimationNames, PAGE_TYPE_LAST, m_nType);
    ReadJsonWord(value, "anmType", PageAnmTypeNames, PAGE_ANM_TYPE_LAST, m_nAnmType);

    if (value.isMember("elements") && value["elements"].isArray()) {
        const Json::Value& elements = value["elements"];
        for (Json::ArrayIndex i = 0; i < elements.size(); ++i) {
            CElement* element = new CElement(*m_pKinds, this, m_pProject, nullptr);
            element->ReadJson(elements[i], 0, noRenderObjects);
            m_elements.push_back(element);
        }
    }
    if (value.isMember("pages") && value["pages"].isArray()) {
        const Json::Value& pages = value["pages"];
        for (Json::ArrayIndex i = 0; i < pages.size(); ++i) {
            CPage* page = new CPage(*m_pKinds, m_pScreen, m_pProject, this);
            // The result is not checked, so a nested page without a name still joins the list, as
            // "New Page".
            page->ReadJson(pages[i], 0, noRenderObjects);
            m_subPages.push_back(page);
        }
    }
    // Reset has already noted a change, but the lists have grown since, so an index built in
    // between would be out of date.
    NoteStructureChanged();
    return true;
}

void CPage::Serialize(CArchive& archive)
{
    if (archive.IsStoring())
        archive.WriteText(m_strName);
    else
        m_strName = archive.ReadText();
}

// ---- tree items ----

HTREEITEM CPage::InsertTreeItem(CGuiTreeCtrl* tree, HTREEITEM parent)
{
    if (!tree)
        return nullptr;
    HTREEITEM item = tree->InsertItem(m_strName, m_nIcon, m_nIcon, parent);
    // Stored before the check, so a failed insert leaves a null handle, not one from an earlier
    // tree.
    m_hTreeItem = item;
    if (!item)
        return nullptr;
    for (CPage* page : m_subPages)
        page->InsertTreeItem(tree, item);
    // Runs after the sub-pages are inserted, so the stored expand state is applied to an item that
    // already has its children.
    tree->Expand(item, m_nExpand == 1);
    tree->SetItemData(item, this);
    // Any nonzero fix type shows as check state 2, zero as 0.
    SetTreeItemCheckState(tree, item, m_nFixType != 0 ? 2 : 0);
    return item;
}

// Builds a separate tree of this page's elements, without its sub-pages, and keeps its item in a
// handle of its own.
HTREEITEM CPage::InsertElementTree(CGuiTreeCtrl* tree, HTREEITEM parent)
{
    if (!tree)
        return nullptr;
    HTREEITEM item = tree->InsertItem(m_strName, 0, 0, parent);
    m_hElementTreeItem = item;
    if (!item)
        return nullptr;
    for (CElement* element : m_elements)
        element->InsertTreeItem(tree, item, -1);
    tree->Expand(item, true);
    return item;
}

void CPage::ExpandElements()
{
    for (CElement* element : m_elements)
        element->Expand();
}

void CPage::CollapseElements()
{
    for (CElement* element : m_elements)
        element->Collapse();
}

// Changes only the stored flags down the branch; InsertTreeItem applies them when it next builds
// the tree.
void CPage::ExpandAll()
{
    m_nExpand = 1;
    for (CPage* page : m_subPages)
        page->ExpandAll();
}

void CPage::CollapseAll()
{
    m_nExpand = 0;
    for (CPage* page : m_subPages)
        page->CollapseAll();
}

// Without recurse only this page changes. With it, the same value goes to every element and
// sub-page below.
void CPage::SetFixType(int fixtype, bool recurse)
{
    m_nFixType = fixtype;
    if (!recurse)
        return;
    for (CElement* element : m_elements)
        element->SetFixType(fixtype, true);
    for (CPage* page : m_subPages)
        page->SetFixType(fixtype, true);
}

// A square page counts as portrait, a null page does not.
bool CPage::IsPortraitShaped(const CPage* page)
{
    return page && page->m_rect.Height() >= page->m_rect.Width();
}

// ---- owners ----

void CPage::SetOwners(CMainPageHolder* screen, CElementHost* project, CPage* parent)
{
    // Render objects go first, while the elements still have their old owners.
    if (!project)
        RemoveRenderObjects();
    m_pScreen = screen;
    m_pProject = project;
    m_pParent = parent;
    // Taken before the sub-pages are visited, because each of them copies this rectangle in turn;
    // that is how the parent's size reaches the whole branch. Without a parent the page keeps its
    // own.
    if (parent)
        m_rect = parent->m_rect;
    for (CPage* page : m_subPages)
        page->SetOwners(screen, project, this);
    for (CElement* element : m_elements)
        element->SetOwners(this, project, nullptr, false);
}

// Clears the pointers of this page alone; sub-pages and elements keep theirs, unlike SetOwners,
// which passes new owners down.
void CPage::ClearOwners()
{
    RemoveRenderObjects();
    m_pScreen = nullptr;
    m_pProject = nullptr;
    m_pParent = nullptr;
}

void CPage::RemoveRenderObjects()
{
    for (CPage* page : m_subPages)
        page->RemoveRenderObjects();
    for (CElement* element : m_elements)
        element->RemoveRenderObjects();
}

// Searches depth first for module pages and gives each the new owners. The search stops at a
// module page, as SetOwners already covers everything under it. A page called without a parent is
// not reattached itself, only searched.
void CPage::ReattachModulePages(CElementHost* project, CMainPageHolder* screen, CPage* parent)
{
    if (parent && m_nModule) {
        RemoveRenderObjects();
        SetOwners(screen, project, parent);
        FinishReattach();
        return;
    }
    for (CPage* page : m_subPages)
        page->ReattachModulePages(project, screen, this);
}

// Slot 0 holds the topmost ancestor and slot 1 the one below it. For a page under B, itself under
// A, the slots are A and B; for a page directly under A they are A and empty. A main page leaves
// both empty, and the flag still marks the path as remembered.
void CPage::RememberPath()
{
    m_strOldPath[0].Empty();
    m_strOldPath[1].Empty();
    if (m_pParent) {
        m_strOldPath[0] = m_pParent->m_strName;
        if (m_pParent->m_pParent) {
            m_strOldPath[1] = m_pParent->m_strName;
            m_strOldPath[0] = m_pParent->m_pParent->m_strName;
        }
    }
    m_bOldPathSet = 1;
}

