// What the render scene reads of its elements' bodies: a text body's
// string (its font, colour and automatic size), the touch image that takes a
// press in the emulator and the list that takes the wheel. Apart from the
// scene itself, which knows an element by its node only.
#include <cstdint>
#include <memory>

#include "gui/element.h"
#include "gui/esscene.h"
#include "gui/esstring.h"
#include "gui/imagenode.h"
#include "gui/textnode.h"

namespace {

// Places an auto-sized text's rectangle around the rectangle it is drawn
// with: vertically centred; from the left edge for left alignment, ending at
// the right edge for right alignment, centred otherwise.
CGuiRect FitToText(const CGuiRect& r, int width, int height, int align)
{
    CGuiRect out;
    out.top = r.top + r.Height() / 2 - height / 2;
    out.bottom = out.top + height;
    if (align == 0)
        out.left = r.left;
    else if (align == 2)
        out.left = r.right - width;
    else
        out.left = r.left + r.Width() / 2 - width / 2;
    out.right = out.left + width;
    return out;
}

}  // namespace

bool ESObject::BuildString()
{
    m_pString.reset();
    if (m_nKind != KIND_TEXT || !m_pElement || !m_pElement->m_pTextBody)
        return false;
    CElement& e = *m_pElement;
    const CTextNode& t = *e.m_pTextNode;
    m_pString = t.NewString();
    if (t.FitsToText()) {
        int width = 0, height = 0;
        if (m_pScene && m_pScene->m_pMeasurer)
            m_pScene->m_pMeasurer->Measure(*m_pString, width, height);
        if (e.m_pParent && e.m_pParent->m_pGraphicBody) {
            width += 2;
            height += 2;
        }
        if (width != 0 || height != 0) {
            const CGuiRect fitted = FitToText(e.m_rectRun, width, height, t.ShownAlign());
            e.m_rect = fitted;
            e.m_rectRun = fitted;
        }
    }
    m_rect = e.GetScreenRect();
    m_nNaturalWidth = m_rect.Width();
    m_nNaturalHeight = m_rect.Height();
    m_pString->SetSize(m_nNaturalWidth, m_nNaturalHeight);
    UpdateBounds();
    return true;
}

bool ESScene::PreviewPress(int x, int y, CGuiCanvas* canvas, int reserved)
{
    DispatchGuard guard(*this);
    m_pointerList.clear();
    for (CVirtualTreeItem* item = m_depthOrder.GetLastItem(); item; item = m_depthOrder.GetPrevSibling(item))
        m_pointerList.push_back(static_cast<ESObject*>(m_depthOrder.GetItemData(item)));

    ESObject* chosen = nullptr;
    // By index: an object removed meanwhile leaves a null entry.
    for (size_t i = 0; i < m_pointerList.size(); ++i) {
        ESObject* o = m_pointerList[i];
        if (!o || !o->m_pElement || !o->m_pElement->PreviewHitTest(x, y, reserved))
            continue;
        if (!m_pointerList[i])
            continue;
        // A touch image beneath the first hit takes the press: the lowest
        // such image wins.
        const CImageNode* image = o->m_pElement->m_pImageNode;
        if (!chosen || (image && image->TakesTouch()))
            chosen = o;
    }
    if (!chosen || !chosen->m_pElement)
        return false;
    return chosen->m_pElement->PreviewPress(x, y, canvas, reserved);
}

bool ESScene::PreviewWheel(int x, int y, int notches)
{
    DispatchGuard guard(*this);
    for (CVirtualTreeItem* item = m_depthOrder.GetLastItem(); item; item = m_depthOrder.GetPrevSibling(item)) {
        auto* o = static_cast<ESObject*>(m_depthOrder.GetItemData(item));
        if (!o || !o->m_pElement || o->m_pElement->m_fRunVisible == 0.0 || !o->HitTest(x, y))
            continue;
        // The front-most element hit that lies in a list decides; the walk
        // ends there, as the handlers it ran may have changed the scene.
        if (o->m_pElement->PreviewWheel(notches))
            return true;
    }
    return false;
}
