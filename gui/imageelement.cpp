// The image body: a named picture from the texture cache, and in the emulator
// an optional touch area that reports press, drag and release points.
#include "gui/imageelement.h"

#include "common/filenames.h"
#include "common/strutil.h"
#include "common/wordlookup.h"
#include "gui/bodyjson.h"
#include "gui/guijson.h"
#include "gui/element.h"
#include "gui/elementhost.h"
#include "gui/esscene.h"
#include "gui/guiservices.h"
#include "gui/texturecache.h"

CImageElement::CImageElement(CElement* element, CElementPage* page, CElementHost* project)
    : CElementBody(element, element, page, project)
{
}

CImageElement::~CImageElement()
{
    // In a destructor this virtual call resolves to this class's own version.
    RemoveRenderObjects();
}

// An empty name passes without the file name check, so ReadJson and SetProperty can clear the
// picture name.
bool CImageElement::IsAcceptedImageName(const CString& name)
{
    // The name is joined to the image folders: it must not reach outside them.
    return name.IsEmpty() || IsSafeFileName(name);
}

void CImageElement::Reset()
{
    m_strValue.Empty();
    m_strShown.Empty();
    m_nLinkFlag = 0;
    m_strLink.Empty();
    m_strLinkKey = u"value";
    m_nTouch = 0;
    m_strXVar.Empty();
    m_strYVar.Empty();
    m_nXVarType = 1;
    m_nYVarType = 1;
    m_nRType = 0;
    // The float is widened to double, so the default is about 0.3000000119 and not 0.3; comparing
    // m_fTime with a plain 0.3 fails.
    m_fTime = static_cast<double>(0.3f);
}

void CImageElement::WriteJson(Json::Value& target, int index, bool) const
{
    Json::Value& obj = BodyJsonTarget(target, index);
    obj["value"] = EscapeUnicode(m_strValue);
    // The touch members are written only for a touch above 0, the same condition under which
    // ReadJson looks for them.
    if (m_nTouch > 0) {
        obj["touch"] = m_nTouch;
        obj["xvar"] = EscapeUnicode(m_strXVar);
        obj["yvar"] = EscapeUnicode(m_strYVar);
        obj["xvarType"] = m_nXVarType;
        obj["yvarType"] = m_nYVarType;
        obj["rtype"] = m_nRType;
        obj["time"] = m_fTime;
    }
    if (m_nLinkFlag) {
        obj["link"] = EscapeUnicode(m_strLink);
        obj["lkey"] = EscapeUnicode(m_strLinkKey);
    }
}

bool CImageElement::ReadJson(const Json::Value& value, int, bool noRenderObjects)
{
    CString name;
    // The name is read into a local and checked before Reset, so a refused document leaves the
    // body as it was.
    if (!JsonWordMember(value, "value", name) || !IsAcceptedImageName(name))
        return false;
    Reset();
    m_strValue = name;
    m_strShown = name;
    // The flag records that a link was read, and WriteJson goes by it and not by the text.
    if (JsonWordMember(value, "link", m_strLink))
        m_nLinkFlag = 1;
    GuiJsonInt(value, "touch", m_nTouch);
    if (m_nTouch > 0) {
        JsonWordMember(value, "xvar", m_strXVar);
        JsonWordMember(value, "yvar", m_strYVar);
        GuiJsonInt(value, "xvarType", m_nXVarType);
        GuiJsonInt(value, "yvarType", m_nYVarType);
        GuiJsonInt(value, "rtype", m_nRType);
        BodyJsonReal(value, "time", m_fTime);
    }
    JsonWordMember(value, "lkey", m_strLinkKey);
    if (!noRenderObjects)
        RenewRenderObject(&m_strValue);
    return true;
}

// The copy constructor takes over every field and TakeOwner then ties the copy to its new element,
// whereas CopyInto builds a fresh body and copies selected fields.
CElementBody* CImageElement::CopyTree(CElement* owner) const
{
    auto* copy = new CImageElement(*this);
    copy->TakeOwner(owner, owner);
    return owner->AdoptBody(&CElement::m_pImageBody, copy);
}

CElementBody* CImageElement::CopyInto(CElement* owner) const
{
    if (!owner)
        return nullptr;
    auto* copy = new CImageElement(owner, m_pPage, m_pProject);
    copy->m_strValue = m_strValue;
    copy->m_nLinkFlag = m_nLinkFlag;
    copy->m_strLink = m_strLink;
    copy->m_nTouch = m_nTouch;
    copy->m_strXVar = m_strXVar;
    copy->m_strYVar = m_strYVar;
    copy->m_nXVarType = m_nXVarType;
    copy->m_nYVarType = m_nYVarType;
    copy->m_nRType = m_nRType;
    copy->m_fTime = m_fTime;
    return owner->AdoptBody(&CElement::m_pImageBody, copy, this);
}

bool CImageElement::AssignFrom(const CElementBody& other)
{
    const auto* from = dynamic_cast<const CImageElement*>(&other);
    if (!from)
        return false;
    // Compared before the assignment below, while the old value is still there to compare with.
    if (m_pElement && m_strValue != from->m_strValue)
        m_pElement->m_nChangeFlags |= GUI_CHANGE_VALUE;
    m_strValue = from->m_strValue;
    m_strShown = m_strValue;
    m_nLinkFlag = from->m_nLinkFlag;
    m_strLink = from->m_strLink;
    m_nTouch = from->m_nTouch;
    m_strXVar = from->m_strXVar;
    m_strYVar = from->m_strYVar;
    m_nXVarType = from->m_nXVarType;
    m_nYVarType = from->m_nYVarType;
    m_nRType = from->m_nRType;
    m_fTime = from->m_fTime;
    return true;
}

// Brings the shown picture back to the stored one, which drops a picture set in preview mode. The
// change flag is set first, as the difference is gone after the assignment.
void CImageElement::SaveState()
{
    if (m_strValue != m_strShown && m_pElement)
        m_pElement->m_nChangeFlags |= GUI_CHANGE_VALUE;
    m_strShown = m_strValue;
}

void CImageElement::RestoreState()
{
    if (m_pRenderObject)
        m_pRenderObject->CopyTextureFile();
}

bool CImageElement::TakesTouch() const
{
    return m_nTouch != 0;
}

// Asks for the stored picture, not the shown one. The cache is used unchecked and must not be
// null.
bool CImageElement::CollectImages(void* argument, ESTextureCache* cache) const
{
    return cache->AcquireByName(argument, m_strValue, 0);
}

// The point is passed on unchanged under the element's name. An image without touch, or one whose
// element has no project, drops it silently; PreviewMove and PreviewRelease keep the same rule.
void CImageElement::PreviewPress(int x, int y)
{
    if (TakesTouch() && m_pElement && m_pElement->m_pProject)
        m_pElement->m_pProject->ReportImagePressed(m_pElement->m_strName, x, y);
}

void CImageElement::PreviewMove(int x, int y)
{
    if (TakesTouch() && m_pElement && m_pElement->m_pProject)
        m_pElement->m_pProject->ReportImageMoved(m_pElement->m_strName, x, y);
}

void CImageElement::PreviewRelease(int x, int y)
{
    if (TakesTouch() && m_pElement && m_pElement->m_pProject)
        m_pElement->m_pProject->ReportImageReleased(m_pElement->m_strName, x, y);
}

// Both names set the shown picture. In preview mode m_strValue is left alone, so what WriteJson
// stores does not follow the preview. A refused name changes nothing.
bool CImageElement::SetProperty(const CString& name, const CString& value)
{
    const bool isValue = name == u"value";
    if (!isValue && name != u"new_value")
        return false;
    if (!IsAcceptedImageName(value))
        return false;
    const bool preview = m_pProject && m_pProject->IsPreviewMode();
    // "value" reloads only a new picture; "new_value" always does.
    if (isValue && value == m_strShown) {
        // The stored name can still differ from the shown one after a preview: with "a" stored and
        // "b" shown, setting "b" outside preview stores "b" without a reload.
        if (!preview)
            m_strValue = value;
        return true;
    }
    m_strShown = value;
    if (!preview)
        m_strValue = value;
    Update(GUI_CHANGE_VALUE);
    return true;
}

CString CImageElement::GetProperty(const CString& name) const
{
    if (name == u"value" || name == u"new_value")
        return m_strShown;
    return CString();
}

void CImageElement::ListVariables(CGuiComboBox* combo, uint16_t flags) const
{
    if (!combo || !(flags & 0x8))
        return;
    combo->AddString(u" (S) value");
    combo->AddString(u" (S) new_value");
}

void CImageElement::Update(unsigned flags)
{
    if (!(flags & GUI_CHANGE_VALUE) || !m_pProject)
        return;
    // Built from the shown name, so a picture set in preview mode appears although it is not
    // stored.
    RenewRenderObject(&m_strShown);
    if (!m_pElement)
        return;
    // The activation state is applied again after the render object has been renewed. Passing the
    // element's own m_pActivationOwner keeps the owner it already had.
    if (m_pElement->IsActive())
        m_pElement->Activate(m_pElement->m_pActivationOwner);
    else
        m_pElement->Deactivate();
    m_pElement->UpdateRenderObject();
}

void CImageElement::RefreshRenderObjects()
{
    // Goes through Update and not straight to RenewRenderObject, so the activation is applied
    // again here too.
    Update(GUI_CHANGE_VALUE);
}

void CImageElement::RemoveRenderObjects()
{
    DropRenderObject();
}

void CImageElement::RenameReferences(const CString& newName, const CString& oldName)
{
    // The element part of "name.key"; a leading dot is part of the name.
    int dot = m_strLink.Find(u'.');
    // Only the part before the first dot is compared, and the key is kept: renaming "list1" to
    // "menu" turns "list1.value" into "menu.value". Without a dot, or with one at position 0, the
    // whole text has to match.
    if (dot > 0) {
        if (CompareExact(m_strLink.Left(dot), oldName))
            m_strLink = newName + m_strLink.Mid(dot);
    } else if (CompareExact(m_strLink, oldName)) {
        m_strLink = newName;
    }
    // The variable names carry no key, so they are compared whole, and only when touch is on.
    if (m_nTouch > 0) {
        if (CompareExact(m_strXVar, oldName))
            m_strXVar = newName;
        if (CompareExact(m_strYVar, oldName))
            m_strYVar = newName;
    }
}
