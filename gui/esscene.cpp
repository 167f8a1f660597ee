/*
 * Keeps the render objects of a GUI project's elements, sorts them by depth and routes pointer
 * input to them. The scene owns the objects: NewObject makes one, Activate builds its renderer and
 * gives it a place in the depth order, Hide takes that place away and RemoveObject destroys it.
 * UpdateBounds turns page rectangle, offset, clip and view into the visible part and the matching
 * source. Grab and selection are held twice, as a flag in the object and a slot in the scene, and
 * paired calls keep the two in step. Pointer moves, releases and timers run under a DispatchGuard,
 * so deferred deletes wait for the outermost one to end.
 */
#include "gui/esscene.h"

#include <algorithm>

#include "common/guivocab.h"
#include "common/programfolders.h"
#include "gui/element.h"
#include "gui/graphicnode.h"
#include "gui/texturecache.h"

namespace {

// Removes the first match only and keeps the order of the rest; the result tells whether there was
// one, so a caller can repeat it until no copy is left.
template <class T>
bool EraseFrom(std::vector<T*>& list, const T* item)
{
    auto it = std::find(list.begin(), list.end(), item);
    if (it == list.end())
        return false;
    list.erase(it);
    return true;
}

// Rectangles that do not meet give an inverted result, not a zero one: {0, 0, 10, 10} and {20, 0,
// 30, 10} give left 20 and right 10. Callers test IsEmpty before using it.
CGuiRect Intersect(const CGuiRect& a, const CGuiRect& b)
{
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
}

// (a - b) * natural / extent, truncated, without overflowing.
int ScaleEdge(int a, int b, int natural, int extent)
{
    // The cast widens the product: 100000 * 50000 is 5,000,000,000, beyond a 32-bit int. The
    // difference itself is still taken in int, and extent must not be zero.
    return static_cast<int>(static_cast<int64_t>(a - b) * natural / extent);
}

}  // namespace

// ---- render object ----------------------------------------------------------

ESObject::ESObject(CElement* element, ESScene* scene) : m_pElement(element), m_pScene(scene)
{
    // Without an element the object keeps its member defaults: no kind, no renderer.
    if (!element)
        return;
    m_bVisible = element->m_fRunVisible != 0.0;
    // The first body found decides the kind, in the order image, text, graphic; an element with
    // none of them stays KIND_OTHER.
    if (element->m_pImageBody)
        m_nKind = KIND_IMAGE;
    else if (element->m_pTextBody)
        m_nKind = KIND_TEXT;
    else if (element->m_pGraphicBody)
        m_nKind = KIND_GRAPHIC;
    if (m_nKind == KIND_TEXT)
        BuildString();
    else if (m_nKind == KIND_GRAPHIC)
        BuildGraphic();
    // BuildGraphic has already set a size and bounds; they are put back to an unbuilt state here,
    // and BuildRenderer supplies the real size.
    m_rect = element->m_rect;
    m_nNaturalWidth = 0;
    m_nNaturalHeight = 0;
    m_rectBounds = m_rect;
    m_rectSource = m_rect;
    m_bInClip = false;
}

// Hide comes first because it needs the scene to give up the depth item, slots and mark. The
// texture goes last, also through the scene, so scene and texture cache must outlive the object.
ESObject::~ESObject()
{
    Hide();
    if (m_pScene)
        m_pScene->RemoveFromList(this);
    ReleaseTexture();
}

// Guards the callbacks: once the element points at another render object or at none, Grab, Release
// and Hide no longer call it.
CElement* ESObject::LinkedElement() const
{
    return m_pElement && m_pElement->m_pRenderObject == this ? m_pElement : nullptr;
}

int ESObject::GetDepth() const
{
    return m_pElement ? m_pElement->m_nDepth : 0;
}

// May be called again on an active object: visibility and state are refreshed, a renderer that
// failed to build gets another try, and an existing depth item is kept, so the object never gets a
// second place in the order.
void ESObject::Activate(int state)
{
    if (!m_pScene || !m_pElement)
        return;
    m_bVisible = m_pElement->m_fRunVisible != 0.0;
    m_nState = state;
    m_bActive = true;
    if (!m_bBuilt)
        BuildRenderer();
    if (!m_pDepthItem)
        m_pDepthItem = m_pScene->InsertByDepth(this, GetDepth());
}

void ESObject::Hide()
{
    if (m_bHovered && m_pScene)
        m_pScene->ClearHover(this);
    m_bHovered = false;
    // ClearGrabbed normally comes back through Release, which resets the flag and tells the
    // element. The lines after it cover an object with no scene or one that is not in the scene's
    // grabbed slot.
    if (m_bGrabbed) {
        if (m_pScene)
            m_pScene->ClearGrabbed(this);
        m_bGrabbed = false;
        UpdateBounds();
    }
    if (m_bSelected) {
        if (CElement* element = LinkedElement())
            element->OnRenderReleased();
        // Without an element (or one that no longer knows the object) the
        // object unselects itself: it must not stay the scene's selection.
        Unselect();
    }
    m_nState = 0;
    m_bActive = false;
    Unmark();
    if (m_pDepthItem) {
        if (m_pScene)
            m_pScene->RemoveTreeItem(m_pDepthItem);
        m_pDepthItem = nullptr;
    }
}

// Fixes the renderer's natural size, which UpdateBounds needs to map the visible part to a source.
// Once m_bBuilt is set further calls do nothing; SetTexture resets it to force a new build.
bool ESObject::BuildRenderer()
{
    if (m_bBuilt)
        return true;
    switch (m_nKind) {
    case KIND_OTHER:
        if (m_pElement) {
            m_bBuilt = true;
            m_rect = m_pElement->GetScreenRect();
            m_nNaturalWidth = m_rect.Width();
            m_nNaturalHeight = m_rect.Height();
            UpdateBounds();
        }
        return false;
    case KIND_IMAGE: {
        if (m_strTexture.IsEmpty() || !m_pScene || !m_pScene->m_pTextureCache)
            return false;
        // Until the pictures decode, an image shows its element's size.
        m_bBuilt = m_pTexture && m_pTexture->Load();
        if (m_bBuilt) {
            const CGuiRect r = m_pElement ? m_pElement->GetScreenRect() : m_rect;
            if (r.Width() != m_nNaturalWidth || r.Height() != m_nNaturalHeight) {
                m_nNaturalWidth = r.Width();
                m_nNaturalHeight = r.Height();
                UpdateBounds();
            }
        } else {
            // Zero sizes make the next successful load of a picture with a real size differ from
            // the stored one, so UpdateBounds runs then and brings the object back into the clip.
            m_nNaturalWidth = m_nNaturalHeight = 0;
            m_bInClip = false;
        }
        return m_bBuilt;
    }
    case KIND_TEXT:
    case KIND_GRAPHIC:
        // The string or graphic must exist by now; this step only sizes it and does not create it.
        if (m_nKind == KIND_TEXT ? !m_pString : !m_pGraphic)
            return false;
        if (m_pElement) {
            m_rect = m_pElement->GetScreenRect();
            m_nNaturalWidth = m_rect.Width();
            m_nNaturalHeight = m_rect.Height();
            if (m_pString)
                m_bBuilt = m_pString->SetSize(m_nNaturalWidth, m_nNaturalHeight);
            else
                m_bBuilt = m_pGraphic->SetSize(m_nNaturalWidth, m_nNaturalHeight);
            UpdateBounds();
        } else {
            m_nNaturalWidth = m_nNaturalHeight = 0;
            m_bInClip = false;
        }
        return m_bBuilt;
    default: return false;
    }
}

// Always makes a new ESGraphic, since that copies the shape at construction: a changed shape shows
// only after another call. The old one is dropped first, so a failed call leaves none.
bool ESObject::BuildGraphic()
{
    m_pGraphic.reset();
    if (m_nKind != KIND_GRAPHIC || !m_pElement || !m_pElement->m_pGraphicBody)
        return false;
    m_pGraphic = std::make_unique<ESGraphic>(m_pElement->m_pGraphicNode->Shape());
    m_rect = m_pElement->GetScreenRect();
    m_nNaturalWidth = m_rect.Width();
    m_nNaturalHeight = m_rect.Height();
    m_pGraphic->SetSize(m_nNaturalWidth, m_nNaturalHeight);
    UpdateBounds();
    return true;
}

void ESObject::SetBounds(const CGuiRect& rect, const CGuiRect& clip, const CGuiPoint& offset)
{
    if (rect != m_rect) {
        m_rect = rect;
        // A shape renderer is rebuilt by its element instead.
        if (m_pString) {
            m_nNaturalWidth = rect.Width();
            m_nNaturalHeight = rect.Height();
            m_pString->SetSize(m_nNaturalWidth, m_nNaturalHeight);
        }
    }
    m_ptOffset = offset;
    m_rectClip = clip;
    UpdateBounds();
}

// Has to run after any change of rectangle, offset, clip, view, natural size or grab flag, since
// bounds, source and m_bInClip are all derived from them. With the view at 0, 0 and large enough,
// no offset, page rectangle {100, 50, 300, 150}, natural size 100 x 50 and clip {0, 0, 200, 100},
// the bounds become {100, 50, 200, 100} and the source {0, 0, 50, 25}.
void ESObject::UpdateBounds()
{
    const int ox = m_rectView.left, oy = m_rectView.top;
    const CGuiRect bounds = m_rect.Offset(ox + m_ptOffset.x, oy + m_ptOffset.y);
    // A grabbed object may be dragged beyond its container: only the view cuts it.
    const CGuiRect clip = (m_bGrabbed ? GUI_FULL_AREA : m_rectClip).Offset(ox, oy);
    m_rectSource = bounds;
    const CGuiRect inView = Intersect(clip, m_rectView);
    const CGuiRect part = Intersect(inView, bounds);
    if (!inView.IsEmpty() && !part.IsEmpty()) {
        const int w = bounds.Width(), h = bounds.Height();
        // Keeps ScaleEdge from dividing by zero.
        if (w != 0 && h != 0)
            m_rectSource = {ScaleEdge(part.left, bounds.left, m_nNaturalWidth, w),
                            ScaleEdge(part.top, bounds.top, m_nNaturalHeight, h),
                            ScaleEdge(part.right, bounds.left, m_nNaturalWidth, w),
                            ScaleEdge(part.bottom, bounds.top, m_nNaturalHeight, h)};
        m_rectBounds = part;
        m_bInClip = true;
    } else {
        m_rectBounds = {};
        m_rectSource = {};
        m_bInClip = false;
    }
}

// The depth given may differ from the element's own, which is not changed here; InsertByDepth then
// gives up its index. The old item is deleted, so a kept copy of m_pDepthItem is stale afterwards.
void ESObject::SetDepth(int depth)
{
    if (!m_pScene || !m_bActive)
        return;
    if (!m_bBuilt)
        BuildRenderer();
    m_pScene->RemoveTreeItem(m_pDepthItem);
    m_pDepthItem = m_pScene->InsertByDepth(this, depth);
}

bool ESObject::HitTest(int x, int y, int reserved) const
{
    (void)reserved;
    if (!m_bVisible)
        return false;
    // The bounds hold only the visible part, so a point over a clipped-off area misses.
    return m_rectBounds.Contains(x, y);
}

// Gives back one use of the cached texture; clearing the pointer keeps the destructor from giving
// it back twice.
void ESObject::ReleaseTexture()
{
    if (m_pTexture && m_pScene)
        m_pScene->ReleaseTexture(m_pTexture);
    m_pTexture = nullptr;
}

// Takes over the use that FindTexture gave the caller and does not release an earlier one, so
// SetTexture calls ReleaseTexture first. A null texture leaves the name as it was.
void ESObject::AttachTexture(ESTexture* texture)
{
    m_pTexture = texture;
    if (texture)
        m_strTexture = texture->GetName();
}

bool ESObject::SetTexture(const CString& name)
{
    if (!m_pScene)
        return false;
    ReleaseTexture();
    m_strTexture.Empty();
    ESTexture* texture = m_pScene->FindTexture(name);
    if (!texture)
        return false;
    AttachTexture(texture);
    m_bBuilt = false;
    return BuildRenderer();
}

void ESObject::CopyTextureFile()
{
    if (m_pTexture)
        m_pTexture->CopyFileTo(ProgramFolders().ResFolder);
}

// ---- marks ------------------------------------------------------------------

void ESObject::Grab()
{
    if (!m_bActive || m_bGrabbed)
        return;
    m_bGrabbed = true;
    UpdateBounds();
    if (m_pScene)
        m_pScene->SetGrabbed(this);
    if (CElement* element = LinkedElement())
        element->OnRenderShown();
}

// Release and ClearGrabbed call each other. Each clears its own side first, the flag here and the
// slot there, so the second entry returns at once and the element is told just once, whichever is
// called first.
void ESObject::Release()
{
    if (!m_bGrabbed)
        return;
    m_bGrabbed = false;
    UpdateBounds();
    if (m_pScene)
        m_pScene->ClearGrabbed(this);
    if (CElement* element = LinkedElement())
        element->OnRenderHidden();
}

void ESObject::Select()
{
    if (!m_bActive || m_bSelected)
        return;
    m_bSelected = true;
    UpdateBounds();
    if (m_pScene)
        m_pScene->SetSelected(this);
}

// Pairs with ClearSelected in the same way as Release with ClearGrabbed: the flag falls before the
// scene is called, which ends the recursion.
void ESObject::Unselect()
{
    if (!m_bSelected)
        return;
    m_bSelected = false;
    UpdateBounds();
    if (m_pScene)
        m_pScene->ClearSelected(this);
}

void ESObject::Mark()
{
    // A locked element cannot be marked, and asking for it also removes a mark set before the
    // lock.
    if (m_pElement && m_pElement->m_nLock) {
        Unmark();
        return;
    }
    if (!m_bMarked && m_pScene) {
        m_pScene->AddMark(this);
        m_bMarked = true;
    }
}

void ESObject::Unmark()
{
    if (!m_bMarked)
        return;
    if (m_pScene)
        m_pScene->RemoveMark(this);
    m_bMarked = false;
}

// ---- scene ---------------------------------------------------------------

ESScene::ESScene() = default;

ESScene::~ESScene()
{
    // Elements still waiting for their delete go first: their render objects
    // are among those below.
    FlushDeferred();
    m_pointerList.clear();
    // Each object leaves the lists and releases its texture as it goes. The
    // elements are not called back: the project has let go of them by now.
    for (auto& object : m_objects)
        object->m_pElement = nullptr;
    // Each object is taken out of the list before it is destroyed, so its destructor finds no
    // entry and does not change the list under its own removal. The loop ends only because every
    // listed object has an entry in m_objectPlaces.
    while (!m_objects.empty()) {
        std::unique_ptr<ESObject> object = TakeFromList(m_objects.back().get());
        object.reset();
    }
    m_depthOrder.DeleteAll();
    m_handleTree.DeleteAll();
    DropIndex();
}

ESObject* ESScene::NewObject(CElement* element)
{
    if (!element)
        return nullptr;
    m_objects.push_back(std::make_unique<ESObject>(element, this));
    ESObject* object = m_objects.back().get();
    // A std::list iterator stays valid while other entries come and go, so the object can later be
    // removed without a search.
    m_objectPlaces[object] = std::prev(m_objects.end());
    return object;
}

// The owner is moved out before the node is erased, or erasing would destroy the object; the map
// entry goes last because it holds the iterator.
std::unique_ptr<ESObject> ESScene::TakeFromList(const ESObject* object)
{
    const auto place = m_objectPlaces.find(object);
    if (place == m_objectPlaces.end())
        return nullptr;
    std::unique_ptr<ESObject> owned = std::move(*place->second);
    m_objects.erase(place->second);
    m_objectPlaces.erase(place);
    return owned;
}

ESObject* ESScene::NewImageObject(CElement* element, const CString& imageName)
{
    if (!element || !m_pTextureCache)
        return nullptr;
    ESObject* object = NewObject(element);
    // The name is stored even when no texture is found; the object then stays unbuilt.
    object->m_strTexture = imageName;
    object->AttachTexture(FindTexture(imageName));
    return object;
}

// The pointer is looked up before it is used, so one the scene does not list is ignored. Release
// and Unselect run while the object is still listed, and its destructor then gives up the depth
// item through Hide.
void ESScene::RemoveObject(ESObject* object)
{
    if (!object || !m_objectPlaces.count(object))
        return;
    object->Release();
    object->Unselect();
    ClearHover(object);
    std::unique_ptr<ESObject> owned = TakeFromList(object);
    ForgetObject(object);
    owned.reset();
}

// Writes the slots directly, since ClearGrabbed and ClearSelected would call back into the object.
// The depth order is left to Hide.
void ESScene::ForgetObject(ESObject* object)
{
    // Entries of the pointer list become null (a walk over it may be under
    // way); the marked list and the slots drop the object.
    for (ESObject*& o : m_pointerList)
        if (o == object)
            o = nullptr;
    while (EraseFrom(m_marked, object)) {
    }
    if (m_pHovered == object)
        m_pHovered = nullptr;
    if (m_pGrabbed == object)
        m_pGrabbed = nullptr;
    if (m_pSelected == object)
        m_pSelected = nullptr;
}

// When an object is deleted directly, the list's unique_ptr must let go of it, or it would be
// deleted twice. After RemoveObject the entry is already gone and the release acts on null.
void ESScene::RemoveFromList(ESObject* object)
{
    // The list no longer owns it: the caller is deleting it.
    (void)TakeFromList(object).release();
    ForgetObject(object);
}

ESTexture* ESScene::FindTexture(const CString& name)
{
    return m_pTextureCache ? m_pTextureCache->FindOrCreate(name) : nullptr;
}

void ESScene::ReleaseTexture(ESTexture* texture)
{
    if (m_pTextureCache && texture)
        m_pTextureCache->Release(texture);
}

CVirtualTreeItem* ESScene::InsertByDepth(ESObject* object, int depth)
{
    if (!object)
        return nullptr;
    if (!m_depthOrder.GetFirstItem()) {
        // An empty order is sorted whatever came before.
        DropIndex();
        m_bOrderIndexed = true;
    }
    // The index is sorted by the elements' own depths, so one object placed at another depth makes
    // it useless for those that follow.
    if (m_bOrderIndexed && (depth != object->GetDepth() || !IndexUsable()))
        DropIndex();
    return m_bOrderIndexed ? InsertIndexed(object, depth) : InsertByWalk(object, depth);
}

// After the last object whose element is less deep, so beneath every object
// of the same depth.
CVirtualTreeItem* ESScene::InsertByWalk(ESObject* object, int depth)
{
    if (!m_depthOrder.GetFirstItem())
        return m_depthOrder.InsertAfter(object, nullptr, nullptr);
    // Walks from the top down and compares the depths the elements have now: with 1, 3, 3, 5 a new
    // 3 passes 5 and both 3s and lands after 1.
    for (CVirtualTreeItem* item = m_depthOrder.GetLastItem(); item; item = m_depthOrder.GetPrevSibling(item)) {
        const auto* other = static_cast<const ESObject*>(m_depthOrder.GetItemData(item));
        if (!other)
            continue;
        if (other->GetDepth() < depth)
            return m_depthOrder.InsertAfter(object, nullptr, item);
    }
    return m_depthOrder.InsertBefore(object, nullptr, nullptr);
}

// The same place as the walk's in a sorted order: right before the first
// object of this depth or deeper.
CVirtualTreeItem* ESScene::InsertIndexed(ESObject* object, int depth)
{
    // With depths 1, 3, 3, 5 a new 3 finds the first 3 and goes after 1, a 4 goes before 5, a 9
    // finds nothing and goes last, and a 0 has no predecessor and goes first.
    const auto deeper = m_firstOfDepth.lower_bound(depth);
    CVirtualTreeItem* item = nullptr;
    if (deeper == m_firstOfDepth.end())
        item = m_depthOrder.InsertAfter(object, nullptr, m_depthOrder.GetLastItem());
    else if (CVirtualTreeItem* prev = m_depthOrder.GetPrevSibling(deeper->second))
        item = m_depthOrder.InsertAfter(object, nullptr, prev);
    else
        item = m_depthOrder.InsertBefore(object, nullptr, nullptr);
    if (item) {
        // The new item lies beneath its equals, so it replaces the former first of this depth.
        m_firstOfDepth[depth] = item;
        m_placedDepth[item] = depth;
    }
    return item;
}

// A differing count shows that the tree was changed other than through InsertIndexed and
// RemoveTreeItem.
bool ESScene::IndexUsable() const
{
    // Every item of the order is one the index placed, and the ends still
    // carry the depths they were placed with.
    if (static_cast<size_t>(m_depthOrder.GetCount()) != m_placedDepth.size())
        return false;
    for (const CVirtualTreeItem* end : {m_depthOrder.GetFirstItem(), m_depthOrder.GetLastItem()}) {
        if (!end)
            continue;
        const auto placed = m_placedDepth.find(end);
        const auto* object = static_cast<const ESObject*>(m_depthOrder.GetItemData(end));
        if (placed == m_placedDepth.end() || !object || object->GetDepth() != placed->second)
            return false;
    }
    return true;
}

// The items stay in the tree; only the lookup goes, until InsertByDepth meets an empty order.
void ESScene::DropIndex()
{
    m_bOrderIndexed = false;
    m_firstOfDepth.clear();
    m_placedDepth.clear();
}

// The index is updated before the item is deleted, because its next sibling is still needed. With
// 1, 3, 3, removing the lower 3 makes the other the first of depth 3, while removing 1 drops the
// entry for depth 1.
int ESScene::RemoveTreeItem(CVirtualTreeItem* item)
{
    if (item && m_bOrderIndexed) {
        const auto placed = m_placedDepth.find(item);
        if (placed == m_placedDepth.end()) {
            DropIndex();
        } else {
            const int depth = placed->second;
            m_placedDepth.erase(placed);
            const auto first = m_firstOfDepth.find(depth);
            if (first != m_firstOfDepth.end() && first->second == item) {
                // The next item takes over as the first of the depth when it has it.
                CVirtualTreeItem* next = m_depthOrder.GetNextSibling(item);
                const auto nextPlaced = next ? m_placedDepth.find(next) : m_placedDepth.end();
                if (nextPlaced != m_placedDepth.end() && nextPlaced->second == depth)
                    first->second = next;
                else
                    m_firstOfDepth.erase(first);
            }
        }
    }
    return m_depthOrder.DeleteItem(item);
}

// A snapshot of unowned pointers: later changes to the order do not show in it.
std::vector<ESObject*> ESScene::DepthOrder() const
{
    std::vector<ESObject*> out;
    for (CVirtualTreeItem* item = m_depthOrder.GetFirstItem(); item; item = m_depthOrder.GetNextSibling(item))
        if (auto* object = static_cast<ESObject*>(m_depthOrder.GetItemData(item)))
            out.push_back(object);
    return out;
}

// ---- hover, grab, selection and marks ---------------------------------------

void ESScene::ClearHover(ESObject* object)
{
    if (m_pHovered == object)
        m_pHovered = nullptr;
}

void ESScene::SetGrabbed(ESObject* object)
{
    // Releasing the old object clears the slot through ClearGrabbed, so the new one must be stored
    // afterwards.
    if (m_pGrabbed && m_pGrabbed != object)
        m_pGrabbed->Release();
    m_pGrabbed = object;
}

void ESScene::ClearGrabbed(ESObject* object)
{
    if (!object || m_pGrabbed != object)
        return;
    m_pGrabbed = nullptr;
    object->Release();
}

void ESScene::SetSelected(ESObject* object)
{
    if (m_pSelected && m_pSelected != object)
        m_pSelected->Unselect();
    m_pSelected = object;
}

void ESScene::ClearSelected(ESObject* object)
{
    if (!object || m_pSelected != object)
        return;
    m_pSelected = nullptr;
    object->Unselect();
}

void ESScene::AddMark(ESObject* object)
{
    if (object && std::find(m_marked.begin(), m_marked.end(), object) == m_marked.end())
        m_marked.push_back(object);
}

void ESScene::RemoveMark(ESObject* object)
{
    EraseFrom(m_marked, object);
}

void ESScene::ClearMarks()
{
    // Resets the flags directly: Unmark would erase from m_marked while this loop walks it.
    for (ESObject* object : m_marked)
        if (object)
            object->m_bMarked = false;
    m_marked.clear();
}

int ESScene::GetSelection(std::vector<CElement*>& elements) const
{
    for (ESObject* object : m_marked)
        if (object && object->m_pElement)
            elements.push_back(object->m_pElement);
    // Can exceed the number of elements appended: three marked objects, one without an element,
    // append two and return 3.
    return static_cast<int>(m_marked.size());
}

// ---- pointer routing ------------------------------------------------------

void ESScene::BeginDispatch()
{
    ++m_nDispatchDepth;
}

void ESScene::EndDispatch()
{
    // Only the outermost end flushes: at depth 2 the first call just counts down to 1. An end
    // without a begin is ignored.
    if (m_nDispatchDepth > 0 && --m_nDispatchDepth == 0)
        FlushDeferred();
}

// The scene takes ownership. A repeated request is dropped, as a second entry would delete the
// element twice. Nothing is deleted here, even outside a dispatch.
void ESScene::DeferDelete(CElement* element)
{
    if (!element)
        return;
    if (std::find(m_deferred.begin(), m_deferred.end(), element) == m_deferred.end())
        m_deferred.push_back(element);
}

void ESScene::FlushDeferred()
{
    // The entry leaves the list before the delete, and the front is read afresh each round,
    // because a dying element may change the list through ForgetElement or DeferDelete.
    while (!m_deferred.empty()) {
        CElement* element = m_deferred.front();
        m_deferred.erase(m_deferred.begin());
        delete element;
    }
}

// Pointer entries become null instead of being erased, so a walk by index keeps its place. Leaving
// m_deferred keeps FlushDeferred from deleting the element again.
void ESScene::ForgetElement(CElement* element)
{
    for (ESObject*& o : m_pointerList)
        if (o && o->m_pElement == element)
            o = nullptr;
    EraseFrom(m_deferred, element);
}

bool ESScene::PreviewMove(int x, int y, CGuiCanvas* canvas, int reserved)
{
    DispatchGuard guard(*this);
    CElement* holder = nullptr;
    for (size_t i = 0; i < m_pointerList.size() && !holder; ++i) {
        ESObject* o = m_pointerList[i];
        // The entry is read again after the call, which may have removed the object; o must not be
        // used then.
        if (o && o->m_pElement && o->m_pElement->IsPreviewPressed(x, y, reserved) && m_pointerList[i])
            holder = o->m_pElement;
    }
    // A pressed element that is not a button gets the move alone. With a pressed button, or
    // nothing pressed, the elements are asked in list order until one takes it.
    if (holder && !holder->m_pButtonBody)
        return holder->PreviewMove(false, x, y, canvas, reserved);
    const bool button = holder != nullptr;
    for (size_t i = 0; i < m_pointerList.size(); ++i) {
        ESObject* o = m_pointerList[i];
        if (o && o->m_pElement && o->m_pElement->PreviewMove(button, x, y, canvas, reserved))
            return true;
    }
    return false;
}

bool ESScene::PreviewRelease(int x, int y, int reserved)
{
    DispatchGuard guard(*this);
    bool any = false;
    // By index: a handler may remove objects (entries become null) but never
    // adds to the list.
    for (size_t i = 0; i < m_pointerList.size(); ++i) {
        ESObject* o = m_pointerList[i];
        // No early return: the remaining elements hear of the release even after one has handled
        // it.
        if (o && o->m_pElement && o->m_pElement->PreviewRelease(x, y, reserved))
            any = true;
    }
    return any;
}

bool ESScene::PreviewCancel()
{
    DispatchGuard guard(*this);
    for (size_t i = 0; i < m_pointerList.size(); ++i) {
        ESObject* o = m_pointerList[i];
        if (o && o->m_pElement)
            o->m_pElement->PreviewCancel();
    }
    // Later moves and releases reach nothing until the list is filled again.
    m_pointerList.clear();
    return true;
}

void ESScene::RunElementTimer(CElement* element)
{
    if (!element)
        return;
    // The timer handler may have its own element deleted; the guard keeps it alive until OnTimer
    // has returned.
    DispatchGuard guard(*this);
    element->OnTimer();
}
