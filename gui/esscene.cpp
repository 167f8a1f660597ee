#include "gui/esscene.h"

#include <algorithm>

#include "common/guivocab.h"
#include "gui/element.h"
#include "gui/graphicelement.h"
#include "gui/imageelement.h"
#include "gui/textelement.h"
#include "gui/texturecache.h"

namespace {

template <class T>
bool EraseFrom(std::vector<T*>& list, const T* item)
{
    auto it = std::find(list.begin(), list.end(), item);
    if (it == list.end())
        return false;
    list.erase(it);
    return true;
}

CGuiRect Intersect(const CGuiRect& a, const CGuiRect& b)
{
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
}

}  // namespace

// ---- renderers built from the bodies ------------------------------------------

namespace {

// A real number as a whole number, truncated; NaN and out-of-range values
// become 0 or the nearest end.
int TruncateToInt(double v)
{
    if (!(v == v))
        return 0;
    if (v >= 2147483647.0)
        return 2147483647;
    if (v <= -2147483648.0)
        return -2147483647 - 1;
    return static_cast<int>(v);
}

// A colour component 0..1 as 0..255, truncated.
int ComponentByte(double v)
{
    int b = TruncateToInt(v * 255.0);
    return b < 0 ? 0 : (b > 255 ? 255 : b);
}

// Fits an auto-sized text's rectangle to the measured size: the vertical
// centre stays; the left edge for left alignment, the right edge for right
// alignment, the centre otherwise.
void FitToText(CGuiRect& r, int width, int height, int align)
{
    const int cy = (r.top + r.bottom) / 2;
    r.top = cy - height / 2;
    r.bottom = r.top + height;
    if (align == 0) {
        r.right = r.left + width;
    } else if (align == 2) {
        r.left = r.right - width;
    } else {
        const int cx = (r.left + r.right) / 2;
        r.left = cx - width / 2;
        r.right = r.left + width;
    }
}

}  // namespace

bool ESObject::BuildString()
{
    m_pString.reset();
    if (m_nKind != KIND_TEXT || !m_pElement || !m_pElement->m_pTextBody)
        return false;
    const CTextElement& t = *m_pElement->m_pTextBody;
    // A password text is drawn as one "*" per character.
    const CString text = t.GetDrawnText();
    const int align = t.m_nVertAlign * 16 + t.m_nShownAlign;
    const int style = (t.m_nShownBold ? 1 : 0) | (t.m_nShownItalic ? 2 : 0) | (t.m_nShownUnderline ? 4 : 0);
    m_pString = std::make_unique<ESString>(text, t.m_strShownFont, TruncateToInt(t.m_fShownSize),
                                           ComponentByte(t.m_fShownRed), ComponentByte(t.m_fShownGreen),
                                           ComponentByte(t.m_fShownBlue), ComponentByte(t.m_fShownAlpha), align, style,
                                           static_cast<double>(t.m_nInterLine), t.m_nFlags);
    if (t.m_nAuto) {
        int width = 0, height = 0;
        if (m_pScene && m_pScene->m_pMeasurer)
            m_pScene->m_pMeasurer->Measure(*m_pString, width, height);
        if (m_pElement->m_pParent && m_pElement->m_pParent->m_pGraphicBody) {
            width += 2;
            height += 2;
        }
        FitToText(m_pElement->m_rect, width, height, t.m_nAlign);
        FitToText(m_pElement->m_rectRun, width, height, t.m_nAlign);
    }
    SetBounds(m_pElement->GetScreenRect(), m_pElement->m_rectClip, m_pElement->m_ptOrigin);
    return true;
}

int ESObject::BuildGraphic()
{
    m_pGraphic.reset();
    if (m_nKind != KIND_GRAPHIC || !m_pElement || !m_pElement->m_pGraphicBody)
        return 0;
    m_pGraphic = std::make_unique<ESGraphic>(*m_pElement->m_pGraphicBody);
    SetBounds(m_pElement->GetScreenRect(), m_pElement->m_rectClip, m_pElement->m_ptOrigin);
    return 1;
}

// ---- render object ----------------------------------------------------------

ESObject::ESObject(ESScene* scene, CElement* element) : m_pScene(scene), m_pElement(element)
{
    if (!element)
        return;
    if (element->m_pImageBody)
        m_nKind = KIND_IMAGE;
    else if (element->m_pTextBody)
        m_nKind = KIND_TEXT;
    else if (element->m_pGraphicBody)
        m_nKind = KIND_GRAPHIC;
}

ESObject::~ESObject() = default;

bool ESObject::IsShown() const
{
    return m_bActive && m_bVisible;
}

void ESObject::BuildRenderer()
{
    if (m_nKind == KIND_TEXT && !m_pString)
        BuildString();
    else if (m_nKind == KIND_GRAPHIC && !m_pGraphic)
        BuildGraphic();
}

void ESObject::Activate(int state)
{
    if (!m_pScene || !m_pElement)
        return;
    m_bVisible = m_pElement->m_fRunVisible != 0.0;
    m_nState = state;
    m_bActive = true;
    BuildRenderer();
    if (!m_bInDepthOrder)
        m_pScene->EnterDepthOrder(this, m_pElement->m_nDepth);
}

void ESObject::Hide()
{
    if (m_bInDisplayList && m_pScene) {
        EraseFrom(m_pScene->m_displayList, this);
        m_bInDisplayList = false;
        UpdateVisiblePart();
    }
    if (m_bSelected) {
        if (m_pElement)
            m_pElement->OnRenderReleased();
        Unselect();
    }
    m_nState = 0;
    m_bActive = false;
    Unmark();
    if (m_pScene)
        m_pScene->LeaveDepthOrder(this);
}

void ESObject::SetDepth(int depth)
{
    if (!m_pScene || !m_bActive)
        return;
    BuildRenderer();
    m_pScene->LeaveDepthOrder(this);
    m_pScene->EnterDepthOrder(this, depth);
}

void ESObject::SetBounds(const CGuiRect& draw, const CGuiRect& clip, const CGuiPoint& origin)
{
    m_rectDraw = draw;
    m_rectClip = clip;
    m_ptOrigin = origin;
    if (m_pString) {
        m_pString->m_nWidth = draw.Width();
        m_pString->m_nHeight = draw.Height();
    }
    if (m_pGraphic) {
        m_pGraphic->m_nWidth = draw.Width();
        m_pGraphic->m_nHeight = draw.Height();
    }
    UpdateVisiblePart();
}

void ESObject::UpdateVisiblePart()
{
    const CGuiRect placed = m_rectDraw.Offset(m_ptOrigin.x, m_ptOrigin.y);
    m_rectVisible = Intersect(placed, m_bInDisplayList ? GUI_FULL_AREA : m_rectClip);
    m_bHasVisiblePart = !m_rectVisible.IsEmpty();
}

CGuiRect ESObject::GetBounds() const
{
    return m_bHasVisiblePart ? m_rectVisible : CGuiRect{};
}

bool ESObject::HitTest(int x, int y, int reserved) const
{
    (void)reserved;
    if (!IsShown())
        return false;
    return GetBounds().Contains(x, y);
}

void ESObject::EnterDisplayList()
{
    if (!m_bActive || m_bInDisplayList || !m_pScene)
        return;
    m_pScene->m_displayList.push_back(this);
    m_bInDisplayList = true;
    UpdateVisiblePart();
    if (m_pElement)
        m_pElement->OnRenderShown();
}

void ESObject::LeaveDisplayList()
{
    if (!m_bInDisplayList || !m_pScene)
        return;
    EraseFrom(m_pScene->m_displayList, this);
    m_bInDisplayList = false;
    UpdateVisiblePart();
    if (m_pElement)
        m_pElement->OnRenderHidden();
}

void ESObject::Select()
{
    if (!m_bActive || m_bSelected || !m_pScene)
        return;
    m_pScene->m_selection.push_back(this);
    m_bSelected = true;
}

void ESObject::Unselect()
{
    if (!m_bSelected)
        return;
    if (m_pScene)
        EraseFrom(m_pScene->m_selection, this);
    m_bSelected = false;
}

void ESObject::Mark()
{
    if (m_pElement && m_pElement->m_nLock) {
        Unmark();
        return;
    }
    if (!m_pScene)
        return;
    auto& marked = m_pScene->m_marked;
    if (std::find(marked.begin(), marked.end(), this) == marked.end())
        marked.push_back(this);
}

void ESObject::Unmark()
{
    if (m_pScene)
        EraseFrom(m_pScene->m_marked, this);
}

bool ESObject::IsMarked() const
{
    return m_pScene &&
           std::find(m_pScene->m_marked.begin(), m_pScene->m_marked.end(), this) != m_pScene->m_marked.end();
}

void ESObject::RunCallback()
{
    if (m_nKind == KIND_IMAGE && m_pScene && m_pScene->m_pTextureCache && !m_strTexture.IsEmpty())
        if (ESTexture* texture = m_pScene->m_pTextureCache->Find(m_strTexture))
            texture->Load();
}

// ---- scene ---------------------------------------------------------------

ESScene::ESScene() = default;

ESScene::~ESScene()
{
    // Elements still waiting for their delete go first: their render objects
    // are among those below.
    FlushDeferred();
    m_collected.clear();
    m_displayList.clear();
    m_selection.clear();
    m_marked.clear();
    m_depthOrder.clear();
    m_objects.clear();
}

ESObject* ESScene::NewObject(CElement* element)
{
    if (!element)
        return nullptr;
    m_objects.push_back(std::make_unique<ESObject>(this, element));
    return m_objects.back().get();
}

ESObject* ESScene::NewImageObject(CElement* element, const CString& imageName)
{
    if (!element || !m_pTextureCache)
        return nullptr;
    ESObject* object = NewObject(element);
    object->m_nKind = ESObject::KIND_IMAGE;
    object->m_strTexture = imageName;
    m_pTextureCache->FindOrCreate(imageName);
    return object;
}

void ESScene::RemoveObject(ESObject* object)
{
    if (!object)
        return;
    auto it = std::find_if(m_objects.begin(), m_objects.end(),
                           [object](const std::unique_ptr<ESObject>& o) { return o.get() == object; });
    if (it == m_objects.end())
        return;
    if (m_pTextureCache && !object->m_strTexture.IsEmpty())
        m_pTextureCache->Release(m_pTextureCache->Find(object->m_strTexture));
    LeaveDepthOrder(object);
    EraseFrom(m_marked, object);
    // The selection and the display list hold the object too; a deleted
    // object must not stay in either.
    EraseFrom(m_selection, object);
    EraseFrom(m_displayList, object);
    m_objects.erase(it);
}

void ESScene::EnterDepthOrder(ESObject* object, int depth)
{
    if (object->m_bInDepthOrder)
        LeaveDepthOrder(object);
    m_depthOrder.emplace(depth, object);
    object->m_nDepth = depth;
    object->m_bInDepthOrder = true;
}

void ESScene::LeaveDepthOrder(ESObject* object)
{
    if (!object->m_bInDepthOrder)
        return;
    for (auto it = m_depthOrder.begin(); it != m_depthOrder.end(); ++it) {
        if (it->second == object) {
            m_depthOrder.erase(it);
            break;
        }
    }
    object->m_bInDepthOrder = false;
}

std::vector<ESObject*> ESScene::ShownObjects() const
{
    std::vector<ESObject*> out;
    for (const auto& [depth, object] : m_depthOrder)
        if (object->IsShown())
            out.push_back(object);
    return out;
}

// ---- pointer routing ------------------------------------------------------

void ESScene::BeginDispatch()
{
    ++m_nDispatchDepth;
}

void ESScene::EndDispatch()
{
    if (m_nDispatchDepth > 0 && --m_nDispatchDepth == 0)
        FlushDeferred();
}

void ESScene::DeferDelete(CElement* element)
{
    if (!element)
        return;
    if (std::find(m_deferred.begin(), m_deferred.end(), element) == m_deferred.end())
        m_deferred.push_back(element);
}

void ESScene::FlushDeferred()
{
    while (!m_deferred.empty()) {
        CElement* element = m_deferred.front();
        m_deferred.erase(m_deferred.begin());
        delete element;
    }
}

void ESScene::ForgetElement(CElement* element)
{
    for (CElement*& e : m_collected)
        if (e == element)
            e = nullptr;
    EraseFrom(m_deferred, element);
}

bool ESScene::PreviewPress(int x, int y, CGuiCanvas* canvas, int reserved)
{
    DispatchGuard guard(*this);
    m_collected.clear();
    const std::vector<ESObject*> shown = ShownObjects();
    for (auto it = shown.rbegin(); it != shown.rend(); ++it)
        if ((*it)->m_pElement)
            m_collected.push_back((*it)->m_pElement);

    CElement* chosen = nullptr;
    for (size_t i = 0; i < m_collected.size(); ++i) {
        CElement* e = m_collected[i];
        if (!e || !e->PreviewHitTest(x, y, reserved))
            continue;
        // e may have gone during its own hit test (nothing does that today).
        if (!m_collected[i])
            continue;
        // A touch image behind the first hit takes the press: the back-most
        // such image wins.
        if (!chosen || (e->m_pImageBody && e->m_pImageBody->TakesTouch()))
            chosen = e;
    }
    return chosen ? chosen->PreviewPress(x, y, canvas, reserved) : false;
}

bool ESScene::PreviewMove(int x, int y, CGuiCanvas* canvas, int reserved)
{
    DispatchGuard guard(*this);
    CElement* pressed = nullptr;
    for (size_t i = 0; i < m_collected.size() && !pressed; ++i) {
        CElement* e = m_collected[i];
        if (e && e->IsPreviewPressed(x, y, reserved) && m_collected[i])
            pressed = e;
    }
    if (pressed && !pressed->m_pButtonBody)
        return pressed->PreviewMove(false, x, y, canvas, reserved);
    const bool button = pressed != nullptr;
    for (size_t i = 0; i < m_collected.size(); ++i) {
        CElement* e = m_collected[i];
        if (e && e->PreviewMove(button, x, y, canvas, reserved))
            return true;
    }
    return false;
}

bool ESScene::PreviewRelease(int x, int y, int reserved)
{
    DispatchGuard guard(*this);
    bool any = false;
    // By index: a handler may forget elements (entries become null) but
    // never adds to the collection.
    for (size_t i = 0; i < m_collected.size(); ++i) {
        CElement* e = m_collected[i];
        if (e && e->PreviewRelease(x, y, reserved))
            any = true;
    }
    return any;
}

bool ESScene::PreviewCancel()
{
    DispatchGuard guard(*this);
    for (size_t i = 0; i < m_collected.size(); ++i) {
        CElement* e = m_collected[i];
        if (e)
            e->PreviewCancel();
    }
    m_collected.clear();
    return true;
}

void ESScene::RunElementTimer(CElement* element)
{
    if (!element)
        return;
    DispatchGuard guard(*this);
    element->OnTimer();
}
