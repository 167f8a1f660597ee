// The body of an element: what makes an image an image, a list a list. An
// element (CElement) owns one body of its kind and hands each role to it;
// a body that has nothing to do for a role keeps the neutral default here.
// The container bodies (button, group, list, slider, graphic) own child
// elements and answer most roles by calling the same CElement role on each
// child.
#pragma once

#include <json/json.h>

#include <cstdint>
#include <vector>

#include "gui/guitypes.h"
#include "platform/cstring.h"
#include "platform/types.h"

class CElement;
class CElementHost;
class CGuiComboBox;
class CGuiTreeCtrl;
class CElementPage;
class CRenderObjectLink;
class ESObject;
class ESTextureCache;

class CElementBody {
public:
    // `link` is the owning element's link to its render object.
    CElementBody(CElement* element, CRenderObjectLink* link, CElementPage* page, CElementHost* project)
        : m_pElement(element), m_pLink(link), m_pPage(page), m_pProject(project)
    {
    }
    // The destructor of a body drops its render objects and deletes its children.
    virtual ~CElementBody() = default;
    CElementBody& operator=(const CElementBody&) = delete;

    // JSON: the body's keys into target[index] (index >= 0) or target itself.
    virtual void WriteJson(Json::Value& target, int index, bool noChildren) const = 0;
    virtual bool ReadJson(const Json::Value& value, int ignored, bool noRenderObjects) = 0;

    // Owners and render objects.
    virtual void SetOwners(CElementPage* page, CElementHost* project)
    {
        m_pPage = page;
        m_pProject = project;
    }
    virtual void RemoveRenderObjects() {}
    virtual void RefreshRenderObjects() {}
    // Change flags, already masked with the kind's mask.
    virtual void Update(unsigned flags) { (void)flags; }
    virtual void SetFixType(int fixtype, bool recurse) { (void)fixtype, (void)recurse; }
    virtual void InsertTreeItems(CGuiTreeCtrl* tree, HTREEITEM parent) { (void)tree, (void)parent; }

    // Named properties of the body; true only when something changed.
    virtual bool SetProperty(const CString& name, const CString& value)
    {
        (void)name, (void)value;
        return false;
    }
    virtual CString GetProperty(const CString& name) const
    {
        (void)name;
        return {};
    }

    // Activation, layout and structure of the children (containers).
    virtual void Activate(void* owner) { (void)owner; }
    virtual void Deactivate() {}
    virtual void LayoutChildren() {}
    virtual void NumberChildren(int argument) { (void)argument; }
    virtual bool DetachChild(int index, int subIndex)
    {
        (void)index, (void)subIndex;
        return false;
    }
    virtual bool AttachChild(CElement* child, int index, int subIndex)
    {
        (void)child, (void)index, (void)subIndex;
        return false;
    }
    virtual CElement* FirstChildElement() const { return nullptr; }
    virtual CElement* LastChildElement() const { return nullptr; }
    // The child after `child` in the body's own order, or null.
    virtual CElement* NextSibling(const CElement* child) const
    {
        (void)child;
        return nullptr;
    }

    // Depth of the children; a body without children keeps the element's own.
    virtual int MaxDepth(int ownDepth) const { return ownDepth; }
    virtual int ClampDepth(int change) const { return change; }
    virtual void AddDepth(int change) { (void)change; }
    // Numbers the children's depths from the element's new depth; the largest depth after it.
    virtual int SetDepth(int depth) { return depth; }
    virtual void SetLock(int lock, bool notify, bool passOn) { (void)lock, (void)notify, (void)passOn; }
    virtual void RestoreBodies() {}
    virtual bool CollectImages(void* argument, ESTextureCache* cache) const
    {
        (void)argument, (void)cache;
        return true;
    }

    // Copies: a new body of the same kind with this body's values, made the
    // body of `owner`.
    virtual CElementBody* CopyInto(CElement* owner) const = 0;
    // A new body, made the body of `owner`, with every value of this one and
    // a copy of each child (CElement::CopyTree): of a body read without render
    // objects and not changed since, what reading its document again gives.
    virtual CElementBody* CopyTree(CElement* owner) const = 0;
    // Takes another body's values (same kind), raising change flags; false when nothing changed.
    virtual bool AssignFrom(const CElementBody& other)
    {
        (void)other;
        return false;
    }
    // Shown values back to the design values (SaveState) and the reverse (RestoreState).
    virtual void SaveState() {}
    virtual void RestoreState() {}

    // Children by name (group, list; slider and graphic for child properties).
    virtual bool SetChildProperty(int mode, const CString& element, const CString& property, const CString& value,
                                  int row)
    {
        (void)mode, (void)element, (void)property, (void)value, (void)row;
        return false;
    }
    virtual void SetChildValue(const CString& newPage, const CString& mainPage, const CString& controlPage,
                               const CString& lastPage)
    {
        (void)newPage, (void)mainPage, (void)controlPage, (void)lastPage;
    }
    virtual void SetChildText(const CString& newMain, const CString& newControl, const CString& newLast,
                              const CString& oldMain, const CString& oldControl, const CString& oldLast)
    {
        (void)newMain, (void)newControl, (void)newLast, (void)oldMain, (void)oldControl, (void)oldLast;
    }
    virtual void RenameChildren(const CString& newName, const CString& oldName, const CString& page,
                                const CString& controlPage, const CString& lastPage)
    {
        (void)newName, (void)oldName, (void)page, (void)controlPage, (void)lastPage;
    }
    virtual CElement* FindChildByName(const CString& element, const CString& page, const CString& subPage,
                                      const CString& lastPage) const
    {
        (void)element, (void)page, (void)subPage, (void)lastPage;
        return nullptr;
    }
    virtual void RenameModule(const CString& newName, const CString& oldName) { (void)newName, (void)oldName; }
    virtual void ListChildNames(CGuiComboBox* combo, uint16_t filter) const { (void)combo, (void)filter; }
    virtual CElement* ChildByName(const CString& name) const
    {
        (void)name;
        return nullptr;
    }
    virtual CElement* ChildAt(int index) const
    {
        (void)index;
        return nullptr;
    }
    virtual CElement* FirstChild(int index) const
    {
        (void)index;
        return nullptr;
    }
    virtual void ResetChildren() {}

    // Texts and variables.
    virtual bool HasEditableText() const { return false; }
    virtual CString GetDisplayText() const { return {}; }
    virtual void SetButtonTexts(const CString& text) { (void)text; }
    virtual void ListVariables(CGuiComboBox* combo, uint16_t flags) const { (void)combo, (void)flags; }
    virtual void SetListSelection(int row) { (void)row; }

    // ---- Page name index ----
    // Appends, in the order this body's SetChildProperty (row 0) tries them,
    // every element that search can reach. False: a child could not list its
    // own, or (the default) the body has no children to search.
    virtual bool CollectSearchTargets(std::vector<CElement*>& out) const
    {
        (void)out;
        return false;
    }

protected:
    // Every value as it stands, for CopyTree; the kind's copy then takes its
    // owner (TakeOwner) and replaces the children it shares with copies.
    CElementBody(const CElementBody&) = default;
    void TakeOwner(CElement* owner, CRenderObjectLink* link)
    {
        m_pElement = owner;
        m_pLink = link;
        m_pRenderObject = nullptr;
    }

public:
    CElement* m_pElement = nullptr;  // the owning element
    CRenderObjectLink* m_pLink = nullptr;  // the owning element's render-object link
    CElementPage* m_pPage = nullptr;
    CElementHost* m_pProject = nullptr;
    ESObject* m_pRenderObject = nullptr;  // the element's render object, owned by the project's scene

    // Takes the render object out of the scene and unlinks it from the element;
    // nothing without a project.
    void DropRenderObject();
    // Replaces the render object by a new one (an image object of `imageName`
    // when given) and links it to the element; nothing without a project.
    void RenewRenderObject(const CString* imageName = nullptr);
};
