// An element's life with its owners: made and deleted on its page, the body
// of its kind made, found and deleted, moved between page and project, read
// from the element object of the controller GUI document, and its change
// flags passed on to the body, the parent and the project. The bodies come
// from the maker the element is handed (elementbodymaker.h).
#include "gui/element.h"

#include "common/guivocab.h"
#include "common/wordlookup.h"
#include "gui/bodyjson.h"
#include "gui/buttonnode.h"
#include "gui/elementbody.h"
#include "gui/elementbodymaker.h"
#include "gui/elementhost.h"
#include "gui/elementrenderobject.h"
#include "gui/elementscene.h"
#include "gui/graphicnode.h"
#include "gui/guijson.h"
#include "gui/guiservices.h"
#include "gui/listnode.h"
#include "gui/elementpage.h"
#include "gui/structuregeneration.h"

namespace {

// The default rectangle of an element object without "x", "y", "width" and "height".
constexpr CGuiRect kReadDefaultRect{0, 0, 32, 48};

// Masks with which each kind's body receives the change flags (index = kind).
constexpr unsigned kBodyChangeMask[10] = {0, 0xB0, 0xB0, 0x70, 0x130, 0x330, 0x70, 0x30, 0x30, 0xF0};

}  // namespace

CElement::CElement(const CElementBodyMaker& kinds, CElementPage* page, CElementHost* project, CElement* parent)
    : m_pKinds(&kinds), m_pPage(page), m_pParent(parent), m_pProject(project)
{
    if (parent) {
        m_nDepth = parent->m_nDepth;
        m_nRunDepth = m_nDepth;
    }
    NoteStructureChanged();
}

CElement::~CElement()
{
    // The canvas must not tick an element that is gone.
    if (m_pCanvas)
        m_pCanvas->StopObjectTimer(this);
    DeleteBodies();
    // Nothing in the scene may keep pointing at this element: the pointer
    // routing's collection and a render object its body did not drop.
    if (m_pProject) {
        m_pProject->Scene().ForgetElement(this);
        if (m_pRenderObject) {
            ESObject* object = m_pRenderObject;
            SetRenderObject(nullptr, nullptr);
            m_pProject->RemoveRenderObject(object);
        }
    }
    NoteStructureChanged();
}

void CElement::Reset()
{
    m_nFixType = 0;
    m_nFixedMark = 0;
    m_nPos = 0;
    m_nLock = 0;
    DeleteBodies();
    m_rect = kReadDefaultRect;
    m_rectSaved = m_rect;
    m_rectRun = m_rect;
    m_ptOrigin = {};
    m_nRunDepth = m_nDepth;
    m_fRunVisible = m_fVisible;
    m_hTreeItem = nullptr;
    m_nExpand = 0;
    m_bBoundsDirty = true;
    m_ptPress = {};
    m_ptDrag = {};
    m_ptRelease = {};
    m_bHeld = false;
    m_bPressPending = false;
    m_bReleasePending = false;
    m_bScrolling = false;
}

CElementBody* CElement::Body() const
{
    bool held = false;
    switch (m_nKind) {
    case GUI_KIND_IMAGE: held = m_pImageBody; break;
    case GUI_KIND_TEXT: held = m_pTextBody; break;
    case GUI_KIND_BUTTON: held = m_pButtonBody; break;
    case GUI_KIND_GROUP: held = m_pGroupBody; break;
    case GUI_KIND_LIST: held = m_pListBody; break;
    case GUI_KIND_SLIDER: held = m_pSliderBody; break;
    case GUI_KIND_ANIMATION: held = m_pAnimationBody; break;
    case GUI_KIND_SPECIAL: held = m_pSpecialBody; break;
    case GUI_KIND_GRAPHIC: held = m_pGraphicBody; break;
    default: break;
    }
    return held ? m_pBody : nullptr;
}

void CElement::DeleteBodies()
{
    delete m_pBody;
    m_pBody = nullptr;
    m_pImageBody = nullptr;
    m_pTextBody = nullptr;
    m_pButtonBody = nullptr;
    m_pListBody = nullptr;
    m_pSliderBody = nullptr;
    m_pAnimationBody = nullptr;
    m_pSpecialBody = nullptr;
    m_pGroupBody = nullptr;
    m_pGraphicBody = nullptr;
    m_pButtonNode = nullptr;
    m_pGraphicNode = nullptr;
    m_pImageNode = nullptr;
    m_pListNode = nullptr;
    m_pSliderNode = nullptr;
    m_pTextNode = nullptr;
}

CElementBody* CElement::CreateBody()
{
    DeleteBodies();
    return m_pKinds->MakeBody(*this);
}

void CElement::SetOwners(CElementPage* page, CElementHost* project, CElement* parent, bool refresh)
{
    const bool changed = project != m_pProject || page != m_pPage || parent != nullptr;
    // Leaving a project: the render objects go while the body still knows
    // the scene they live in.
    if (!project && m_pProject) {
        RemoveRenderObjects();
        // One that no body holds (a body-less element's) goes as well.
        if (m_pRenderObject) {
            ESObject* object = m_pRenderObject;
            SetRenderObject(nullptr, nullptr);
            m_pProject->RemoveRenderObject(object);
        }
    }
    m_pPage = page;
    m_pProject = project;
    m_pParent = parent;
    if (CElementBody* body = Body())
        body->SetOwners(page, project);
    if (changed && refresh) {
        RemoveRenderObjects();
        RefreshRenderObjects();
    } else if (!project) {
        RemoveRenderObjects();
    }
}

bool CElement::ReadJson(const Json::Value& value, int ignored, bool noRenderObjects)
{
    (void)ignored;
    CString name;
    if (!JsonWordMember(value, "name", name))
        return false;
    Reset();
    m_strName = name;
    m_strPrevName = name;
    NoteStructureChanged();

    CString type;
    int row = 0;
    if (JsonWordMember(value, "type", type) && FindElementTypeRow(type, ELEMENT_TYPE_READ_LAST, row))
        m_nKind = row;
    if (GuiJsonInt(value, "fixtype", m_nFixType) && m_nFixType != 3)
        m_nFixType = 0;
    GuiJsonInt(value, "depth", m_nDepth);
    BodyJsonReal(value, "visible", m_fVisible);
    GuiJsonInt(value, "lock", m_nLock);
    int x = kReadDefaultRect.left, y = kReadDefaultRect.top;
    int width = kReadDefaultRect.Width(), height = kReadDefaultRect.Height();
    GuiJsonInt(value, "x", x);
    GuiJsonInt(value, "y", y);
    GuiJsonInt(value, "width", width);
    GuiJsonInt(value, "height", height);
    // Computed wide so that extreme documents wrap instead of overflowing.
    auto edge = [](int a, int b) { return static_cast<int>(static_cast<unsigned>(a) + static_cast<unsigned>(b)); };
    m_rect = {x, y, edge(x, width), edge(y, height)};

    m_rectClip = GUI_FULL_AREA;
    m_ptOrigin = {};

    GuiJsonFlag(value, "expand", m_nExpand);
    GuiJsonInt(value, "pos", m_nPos);

    m_rectSaved = m_rect;
    m_rectRun = m_rect;
    m_nRunDepth = m_nDepth;
    m_fRunVisible = m_fVisible;

    const Json::Value* body = JsonMember(value, "body");
    if (body && !body->isNull() && m_nKind >= GUI_KIND_IMAGE && m_nKind <= GUI_KIND_GRAPHIC) {
        if (CElementBody* b = CreateBody()) {
            // A graphic body that refuses its object (no "value") would be
            // written as the default square, and the next read would size the
            // element to that square: the element stays without body, as it
            // was written, so the document settles.
            if (!b->ReadJson(*body, 0, noRenderObjects) && m_nKind == GUI_KIND_GRAPHIC)
                DeleteBodies();
        }
    }
    if (!noRenderObjects)
        UpdateRenderObject();
    return true;
}

void CElement::Update(unsigned flags, bool scale)
{
    const bool wasActive = IsActive();
    void* const owner = m_pActivationOwner;
    m_nChangeFlags = static_cast<uint16_t>(m_nChangeFlags | flags);
    if (flags == GUI_CHANGE_ALL)
        Deactivate();

    const unsigned pending = m_nChangeFlags;
    if (pending & 0x3F0) {
        if (CElementBody* body = Body())
            body->Update(pending & kBodyChangeMask[m_nKind]);
    }
    if ((pending & GUI_CHANGE_DEPTH) && m_pRenderRole)
        m_pRenderRole->SetDepth(m_nDepth);
    if ((pending & GUI_CHANGE_NAME) && m_pProject && m_pPage) {
        CString main, control, last;
        m_pPage->PathNames(main, control, last);
        m_pProject->RenameElement(m_strName, m_strPrevName, main, control, last);
    }
    if (pending & GUI_CHANGE_VISIBILITY) {
        if (m_pParent && m_pParent->m_pListBody) {
            m_pParent->m_pListNode->Layout();
            m_pParent->m_pListNode->ScrollToValue();
        }
        if (wasActive)
            Activate(owner);
    }
    if (pending & GUI_CHANGE_ACTIVATION) {
        if (wasActive)
            Activate(owner);
        else
            Deactivate();
    }
    if (pending & GUI_CHANGE_GEOMETRY) {
        if (m_rectSaved != m_rect && m_pButtonBody && m_nKind == GUI_KIND_BUTTON) {
            m_rectGesture = m_rectSaved;
            m_pButtonNode->ScaleChildren(m_rect.left - m_rectSaved.left, m_rect.top - m_rectSaved.top,
                                         m_rect.right - m_rectSaved.right, m_rect.bottom - m_rectSaved.bottom,
                                         scale);
        }
        m_rectGesture = {};
        UpdateRenderObject();
        if (m_pParent) {
            if (m_pParent->m_pGraphicBody && m_pParent->m_nKind == GUI_KIND_GRAPHIC) {
                m_pParent->m_pGraphicNode->FitToPoints();
                m_pParent->UpdateRenderObject();
                if (m_pParent->m_pRenderRole)
                    m_pParent->m_pRenderRole->BuildGraphic();
            }
            if (m_pParent->m_nKind == GUI_KIND_SLIDER) {
                m_pParent->Update(GUI_CHANGE_VALUE, false);
            } else if (m_pParent->m_nKind == GUI_KIND_LIST && m_pParent->m_pListBody) {
                m_pParent->m_pListNode->Layout();
                m_pParent->m_pListNode->ScrollToValue();
            }
        }
    }
    m_nAppearanceChanged = (pending & (GUI_CHANGE_CHILDREN | GUI_CHANGE_APPEARANCE)) ? 1 : 0;
    m_nChangeFlags = 0;
}
