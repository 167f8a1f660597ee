// A page of a controller GUI screen: its elements and sub-pages (a main page
// holds control pages, a control page last pages), its activation and the
// named access by which the device side reaches its elements.
#pragma once

#include <json/json.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "gui/elementpage.h"
#include "gui/guitypes.h"
#include "platform/cstring.h"
#include "platform/types.h"

class CArchive;
class CElement;
class CElementBodyMaker;
class CElementHost;
class CGuiComboBox;
class CGuiTreeCtrl;
class CMainPageHolder;
class ControlSystemProject;
class ESTextureCache;

class CPage : public CElementPage {
public:
    // `kinds` makes the bodies of the page's elements.
    CPage(const CElementBodyMaker& kinds, CMainPageHolder* screen, CElementHost* project, CPage* parent);
    virtual ~CPage();
    CPage(const CPage&) = delete;
    CPage& operator=(const CPage&) = delete;

    // ---- page and JSON ----
    virtual void WriteJson(Json::Value& target, int index, bool omitChildren, bool force) const;
    virtual bool ReadJson(const Json::Value& value, int ignored, bool noRenderObjects);
    virtual void Serialize(CArchive& archive);
    virtual HTREEITEM InsertTreeItem(CGuiTreeCtrl* tree, HTREEITEM parent);
    virtual HTREEITEM InsertElementTree(CGuiTreeCtrl* tree, HTREEITEM parent);
    virtual void ExpandElements();
    virtual void CollapseElements();
    virtual void ExpandAll();
    virtual void CollapseAll();
    void Reset();
    void SetFixType(int fixtype, bool recurse);
    void SetOwners(CMainPageHolder* screen, CElementHost* project, CPage* parent);
    void ClearOwners();
    void ReattachModulePages(CElementHost* project, CMainPageHolder* screen, CPage* parent);
    void RemoveRenderObjects();
    void FinishReattach();
    void RememberPath();
    bool IsActive() const override { return m_nActive != 0; }
    void* ActivationOwner() const override { return m_pActivationOwner; }
    CElementHost* Project() const override { return m_pProject; }
    static bool IsPortraitShaped(const CPage* page);

    // ---- activation, navigation and named access ----
    void Activate(void* owner);
    void Deactivate();
    void Open(const CString& subPage, const CString& lastPage);
    void Close();
    void DeactivateWithSubPages();
    bool SetElementProperty(int mode, const CString& subPage, const CString& lastPage, const CString& element,
                            const CString& property, const CString& value, int extra);
    CElement* FindElement(const CString& element, const CString& page, const CString& subPage,
                          const CString& lastPage);
    void ResetElements();
    void SaveElementStates();
    int MaxDepth() const;
    CPage* FirstSubPage() const;
    CPage* LastSubPage() const;
    CElement* FirstElement() const;
    CPage* NextSibling() const;
    int GetLevel() const;
    int IndexOfSubPage(const CPage* page) const;
    void NumberElements() override;
    bool HasElementAfter(int index) const { (void)index; return false; }
    bool InsertElement(CElement* element, int index) override;
    int RemoveElement(CElement* element) override;
    CElement* ElementAt(int index) const override;
    void PathNames(CString& main, CString& control, CString& last) const override;
    // The name index of SetElementProperty: on by default; the walk alone
    // when off (tests compare the two, the bench times them).
    static void SetNameIndexEnabled(bool enabled);
    // The element a write to `element` on this page (empty sub-page path)
    // reaches, as the index finds it; null when none does.
    CElement* FindPropertyTarget(const CString& element);

    // ---- tree editing, copies and name broadcasts ----
    bool InsertSubPage(CPage* page, int index);
    bool PlacePage(CPage* page, int mode, int index);
    int RemoveSubPage(CPage* page);
    bool RemoveFromParent();
    int GetIndexInParent();
    CPage* TakeSnapshot();
    bool RestoreSnapshot(const CPage* snapshot);
    CPage* CloneWithoutChildren() const;
    CPage* Clone() const;
    CPage* CloneForced() const;
    void ListSubPageNames(CGuiComboBox* combo, const CString& subPage) const;
    bool ListElementNames(CGuiComboBox* combo, const CString& subPage, const CString& lastPage,
                          uint16_t filter) const;
    bool HasPageNamed(const CString& name) const;
    CPage* FindSubPage(const CString& subPage, const CString& lastPage) const;
    CElement* FindElementByName(const CString& name) const;
    void RenamePage(int level, const CString& newName, const CString& mainPage, const CString& controlPage,
                    const CString& lastPage);
    void NotifyPageMoved(const CString& newMain, const CString& newControl, const CString& newLast,
                         const CString& oldMain, const CString& oldControl, const CString& oldLast);
    void RenameElement(const CString& newName, const CString& oldName, const CString& page,
                       const CString& controlPage, const CString& lastPage);
    void NotifyChildEvent(const CString& a, const CString& b);
    void RenameModule(const CString& newName, const CString& oldName);
    void SetModuleName(const CString& newName, const CString& oldName);
    void DetachSubPageNamed(const CString& name);
    void DetachSubPagesNamed(const CString& name);
    bool CollectImages(void* argument, ESTextureCache* cache) const;
    ControlSystemProject* GetControlSystemProject() const;
    // Fixed scaling presets: the page rectangle becomes (0, 0, width, height)
    // and every element's edges move by the preset's quadruple, sub-pages alike.
    void ScaleTo375x667();
    void ScaleTo414x736();
    void ScaleTo540x960();
    void ScaleTo1280x800();
    void ScaleTo480x854();
    void ScaleTo1366x1024();
    void ScaleToPreset(int width, int height, int left, int top, int right, int bottom);

    // ---- data ----
    int m_nFixType = 0;
    CString m_strName = u"New Page";
    int m_nType = 0;           // PageAnimationNames
    int m_nIcon = 23;
    int m_nAnmType = 0;        // PageAnmTypeNames
    CGuiRect m_rect{0, 0, 320, 480};
    std::vector<CElement*> m_elements;  // owned
    std::vector<CPage*> m_subPages;     // owned
    int m_nModule = 0;
    CString m_strDmod;
    CString m_strCategory;
    int m_nRemote = 0;
    HTREEITEM m_hTreeItem = nullptr;
    HTREEITEM m_hElementTreeItem = nullptr;
    int m_nExpand = 1;
    int m_nHbExpand = 0;
    int m_nActive = 0;
    void* m_pActivationOwner = nullptr;
    int m_nExternal = 0;
    CPage* m_pParent = nullptr;
    CElementHost* m_pProject = nullptr;
    const CElementBodyMaker* m_pKinds;  // makes the bodies of the page's elements
    CMainPageHolder* m_pScreen = nullptr;
    CPage* m_pCurrentSubPage = nullptr;
    CString m_strOldPath[2];
    BYTE m_bOldPathSet = 0;
    int m_nIndexInParent = -1;

    // ---- Name index of SetElementProperty ----
    // Element name -> the first element of that name a named write on this
    // page reaches, in the order the walk tries them (the page's elements in
    // list order, each followed by the children its body searches). Built on first use and
    // rebuilt after any structure change; unusable (empty, walk instead) when
    // a container body cannot list its children.
    std::unordered_map<CString, CElement*> m_nameIndex;
    uint64_t m_nNameIndexGeneration = 0;
    bool m_bNameIndexComplete = false;

private:
    // The rectangle of the page's screen; empty without one.
    CGuiRect ScreenRect() const;
    bool RefreshNameIndex();
};
