// A screen of a controller GUI project (portrait or landscape): its main
// pages, which page it shows, and the named access by page path.
#pragma once

#include <json/json.h>

#include <cstdint>
#include <vector>

#include "gui/guitypes.h"
#include "gui/mainpageholder.h"
#include "platform/cstring.h"
#include "platform/types.h"

// Declares the screen as the owner of a list of main pages that other code reaches by index, by
// pointer or by page path. A path is up to three names (main page, sub page, last page), and the
// find, rename and property calls take it in that order. The project is held as a plain back
// pointer that may be null. The current page and the overlay pages are extra pointers to pages, so
// whatever takes a page off the screen has to clear them along with the list entry.
class CArchive;
class CElement;
class CElementBodyMaker;
class CElementHost;
class CGuiComboBox;
class CGuiTreeCtrl;
class CPage;

class CScreen : public CMainPageHolder {
public:
    // `kinds` makes the bodies of the elements on the screen's pages.
    CScreen(const CElementBodyMaker& kinds, CElementHost* project, int orientation);
    virtual ~CScreen();
    // The screen holds its pages as raw owning pointers, so a memberwise copy would leave two
    // screens owning the same pages.
    CScreen(const CScreen&) = delete;
    CScreen& operator=(const CScreen&) = delete;

    // ---- screen ----
    virtual void WriteJson(Json::Value& target, int index) const;
    virtual bool ReadJson(const Json::Value& value, int ignored, bool noRenderObjects);
    virtual void Serialize(CArchive& archive);
    virtual HTREEITEM InsertTreeItem(CGuiTreeCtrl* tree, HTREEITEM parent);
    virtual void ExpandAll();
    virtual void CollapseAll();
    void Reset();
    // Changes the back pointer alone; neither the old nor the new project is told, and no page is
    // touched.
    void SetProject(CElementHost* project) { m_pProject = project; }
    void DetachPages();
    void DetachFromProject();
    void ReattachModulePages(CElementHost* project);
    void RemoveRenderObjects();
    void FinishReattach();
    void SetFixType(int fixtype, bool recurse);
    bool CopySettingsFrom(const CScreen* other);
    CScreen* CloneWithoutPages() const;
    CScreen* CloneViaJson() const;
    int IndexOfPage(const CPage* page) const override;
    CPage* FirstMainPage() const;
    CPage* FindMainPage() const;
    CPage* FindRemotePage() const;
    CPage* FindPage(const CString& mainPage, const CString& subPage, const CString& lastPage) const;
    bool InsertPage(CPage* page, int index) override;
    // Returns the index the page had, or -1 if it is not a main page here. The page leaves the
    // list without being deleted, so the caller has to take it over. With pages A, B, C and B
    // current in the project, removing B makes A current and returns 1; removing a current first
    // page sets the project's page to null.
    int RemovePage(CPage* page) override;
    CString MakeUniquePageName(const CString& name) const override;
    // This is the live list, so inserting or removing a page invalidates iterators a caller still
    // holds.
    const std::vector<CPage*>& MainPages() const override { return m_mainPages; }
    CGuiRect ScreenRect() const override { return m_rect; }
    void GoToPage(const CString& mainPage, const CString& subPage, const CString& lastPage);
    void CloseAll();
    bool SetElementProperty(int mode, const CString& mainPage, const CString& subPage, const CString& lastPage,
                            const CString& element, const CString& property, const CString& value,
                            bool* reached = nullptr);
    CElement* FindElement(const CString& element, const CString& mainPage, const CString& subPage,
                          const CString& lastPage);
    void ResetElements();
    void SaveElementStates();
    void RenamePage(const CString& newName, const CString& mainPage, const CString& subPage,
                    const CString& lastPage);
    void NotifyPageMoved(const CString& newMain, const CString& newControl, const CString& newLast,
                         const CString& oldMain, const CString& oldControl, const CString& oldLast);
    void RenameElement(const CString& newName, const CString& oldName, const CString& mainPage,
                       const CString& subPage, const CString& lastPage);
    void NotifyChildEvent(const CString& a, const CString& b);
    void RenameModule(const CString& newName, const CString& oldName);
    void RemoveSubPagesNamed(const CString& name);
    void ListPageNames(CGuiComboBox* combo, const CString& mainPage, const CString& subPage) const;
    void ListElementNames(CGuiComboBox* combo, const CString& mainPage, const CString& subPage,
                          const CString& lastPage, uint16_t filter) const;

    // ---- data ----
    int m_nFixType = 0;
    CString m_strName;
    int m_nOrientation = 0;  // 0 portrait, 1 landscape
    CGuiRect m_rect{0, 0, 320, 480};
    std::vector<CPage*> m_mainPages;  // owned
    HTREEITEM m_hTreeItem = nullptr;
    int m_nExpand = 1;
    CElementHost* m_pProject = nullptr;
    // Has no default value, so a constructor must set it before the first use.
    const CElementBodyMaker* m_pKinds;  // handed to the screen's pages
    CPage* m_pCurrentPage = nullptr;
    CPage* m_pOverlayPages[8] = {};
};
