// Group body (kind 4): child elements placed in the group's rectangle.
#pragma once

#include <vector>

#include "gui/elementbody.h"

class ESObject;

class CGroupElement : public CElementBody {
public:
    CGroupElement(CElement* element, CElementPage* page, CElementHost* project);
    ~CGroupElement() override;

    void WriteJson(Json::Value& target, int index, bool noChildren) const override;
    bool ReadJson(const Json::Value& value, int ignored, bool noRenderObjects) override;
    CElementBody* CopyInto(CElement* owner) const override;
    CElementBody* CopyTree(CElement* owner) const override;

    // ---- called by the element node ----
    // Adds a child at index (negative: the end); false for an index past the end.
    bool InsertElement(CElement* element, int index);

    // ---- owners, render link and layout ----
    void SetOwners(CElementPage* page, CElementHost* project) override;
    void SetFixType(int fixtype, bool recurse) override;
    void RemoveRenderObjects() override;
    void RefreshRenderObjects() override;
    void Update(unsigned flags) override;
    void InsertTreeItems(CGuiTreeCtrl* tree, HTREEITEM parent) override;
    void Activate(void* owner) override;
    void Deactivate() override;
    void LayoutChildren() override;

    // ---- named properties ----
    bool SetProperty(const CString& name, const CString& value) override;
    CString GetProperty(const CString& name) const override;

    // ---- child list (positions in the children array) ----
    CElement* FirstChild(int index) const override;
    CElement* ChildAt(int index) const override;
    CElement* ChildByName(const CString& name) const override;
    int IndexOf(const CElement* element) const;
    void NumberChildren(int argument) override;
    bool DetachChild(int index, int subIndex) override;
    // Takes out every child from index on (last first) and frees them once no
    // dispatch runs any more; true.
    bool RemoveChildrenFrom(int index);
    bool AttachChild(CElement* child, int index, int subIndex) override;
    CElement* FirstChildElement() const override;
    CElement* LastChildElement() const override;
    CElement* NextSibling(const CElement* child) const override;

    // ---- copies, depth and state ----
    bool AssignFrom(const CElementBody& other) override;
    int MaxDepth(int ownDepth) const override;
    int ClampDepth(int change) const override;
    void AddDepth(int change) override;
    int SetDepth(int depth) override;
    void ResetChildren() override;
    void SaveState() override;
    void RestoreState() override;
    void SetLock(int lock, bool notify, bool passOn) override;
    bool CollectImages(void* argument, ESTextureCache* cache) const override;

    // ---- requests by name, passed down the tree ----
    bool SetChildProperty(int mode, const CString& element, const CString& property, const CString& value,
                          int row) override;
    bool CollectSearchTargets(std::vector<CElement*>& out) const override;
    void SetChildValue(const CString& newPage, const CString& mainPage, const CString& controlPage,
                       const CString& lastPage) override;
    void SetChildText(const CString& newMain, const CString& newControl, const CString& newLast,
                      const CString& oldMain, const CString& oldControl, const CString& oldLast) override;
    void RenameChildren(const CString& newName, const CString& oldName, const CString& page,
                        const CString& controlPage, const CString& lastPage) override;
    CElement* FindChildByName(const CString& element, const CString& page, const CString& subPage,
                              const CString& lastPage) const override;
    void RenameModule(const CString& newName, const CString& oldName) override;
    void ListChildNames(CGuiComboBox* combo, uint16_t filter) const override;
    void NotifyChildren(const CString& a, const CString& b);

    // ---- data ----
    int m_nValue = 1;
    int m_nShownValue = 1;
    std::vector<CElement*> m_children;  // owned, no empty slots
    int m_nModule = 0;
    CString m_strDmod;
    int m_nExpand = 1;
    void* m_pActivationOwner = nullptr;

private:
    CGroupElement(const CGroupElement&) = default;  // for CopyTree
    void DeleteChildren();
};
