// The element node through the body interface alone: the element object of
// the controller GUI document it writes, its tree item, its fix type and its
// render objects (element_lifetime.cpp makes and finds the body of each kind).
#include "gui/element.h"

#include <algorithm>
#include <utility>
#include <limits>
#include <string>

#include "common/guivocab.h"
#include "common/strutil.h"
#include "common/wordlookup.h"
#include "gui/bodyjson.h"
#include "gui/elementbody.h"
#include "gui/guijson.h"
#include "gui/guiservices.h"

void CElement::SetFixType(int fixtype, bool recurse)
{
    // Without `recurse` only this node's number changes; the body and whatever it holds keep
    // theirs.
    m_nFixType = fixtype;
    if (!recurse)
        return;
    if (CElementBody* body = Body())
        body->SetFixType(fixtype, recurse);
}

void CElement::RemoveRenderObjects()
{
    if (CElementBody* body = Body())
        body->RemoveRenderObjects();
}

void CElement::RefreshRenderObjects()
{
    m_bBoundsDirty = true;
    if (CElementBody* body = Body())
        body->RefreshRenderObjects();
}

int CElement::TakeAppearanceChanged()
{
    // Reading clears the value, so a change is handed out once: a second call returns 0 until
    // something sets it again.
    int changed = m_nAppearanceChanged;
    m_nAppearanceChanged = 0;
    return changed;
}

void CElement::WriteJson(Json::Value& target, int index, bool noChildren) const
{
    Json::Value& out = BodyJsonTarget(target, index);
    out["fixtype"] = m_nFixType;
    out["name"] = EscapeUnicode(m_strName);
    // A kind outside the name table is written as GUI_KIND_NONE, so the look-up below stays within
    // the table.
    const int kind = m_nKind >= 0 && m_nKind < ELEMENT_TYPE_COUNT ? m_nKind : GUI_KIND_NONE;
    out["type"] = ToStdString(ElementTypeNames[kind].word);
    out["x"] = m_rect.left;
    out["y"] = m_rect.top;
    out["width"] = m_rect.Width();
    out["height"] = m_rect.Height();
    out["depth"] = m_nDepth;
    out["visible"] = m_fVisible;
    out["expand"] = m_nExpand != 0 ? 1 : 0;
    out["pos"] = m_nPos;
    out["lock"] = m_nLock;
    // The "body" member is written even for an element without a body, as an empty object.
    Json::Value body(Json::objectValue);
    if (const CElementBody* b = Body())
        b->WriteJson(body, -1, noChildren);
    out["body"] = std::move(body);
}

HTREEITEM CElement::InsertTreeItem(CGuiTreeCtrl* tree, HTREEITEM parent, int image)
{
    if (!tree)
        return nullptr;
    int normal = 0, selected = 0;
    ElementTreeImages(m_nKind, image, normal, selected);
    HTREEITEM item = tree->InsertItem(m_strName, normal, selected, parent);
    // Stored before the null test, so a failed insertion leaves null here and not the handle of an
    // earlier item.
    m_hTreeItem = item;
    if (!item)
        return nullptr;
    // An image number of 0 or more decides the state and hides the fix type; with -1, a nonzero
    // fix type gives 0x2000 and zero clears both bits. The mask limits the change to these two
    // bits.
    const UINT state = image >= 0 ? 0x3000 : (m_nFixType != 0 ? 0x2000 : 0);
    tree->SetItemState(item, state, 0x3000);
    if (CElementBody* body = Body())
        body->InsertTreeItems(tree, item);
    // The body has added its items by now, so expanding or collapsing acts on an item that already
    // has its children.
    tree->Expand(item, m_nExpand != 0);
    tree->SetItemData(item, this);
    SetTreeItemCheckState(tree, item, m_nLock != 0 ? 2 : 1);
    return item;
}

