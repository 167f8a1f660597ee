// List body (kind 5): rows laid out in a strip and scrolled in the emulator.
//
// A list holds two sets of owned elements: the rows ("groups"), laid one
// after another along the list's direction and clipped to the list's
// rectangle, and the fixed elements ("elements"), which stay in place above
// the rows. The device side fills a list by inserting copies of a template
// row and drives it through the named properties; in the emulator the list
// is dragged with the pointer and glides to rest on a row boundary, or moves
// a row a notch of the wheel.
#pragma once

#include <vector>

#include "gui/elementbody.h"
#include "gui/listnode.h"

class ESObject;

class CListElement : public CElementBody, public CListNode {
public:
    CListElement(CElement* element, CElementPage* page, CElementHost* project);
    ~CListElement() override;

    void WriteJson(Json::Value& target, int index, bool noChildren) const override;
    bool ReadJson(const Json::Value& value, int ignored, bool noRenderObjects) override;
    CElementBody* CopyInto(CElement* owner) const override;
    CElementBody* CopyTree(CElement* owner) const override;

    // ---- called by the element node ----
    void Layout() override;
    // True when it scrolled to the value's row, which places every row.
    bool ScrollToValue() override;
    // The row `value` (1-based) becomes the current first row, raising the
    // value change when it was another.
    void ShowRow(int value) override;
    // Adds a row at index (negative: the end); false for an index past the row count.
    bool InsertElement(CElement* element, int index);
    // While a hold lasts, Layout and ScrollToValue only note that they are due; the last hold to
    // end runs them once. Filling a list row by row then lays it out once, not once a row.
    class LayoutHold {
    public:
        explicit LayoutHold(CListElement* list);
        ~LayoutHold();
        LayoutHold(const LayoutHold&) = delete;
        LayoutHold& operator=(const LayoutHold&) = delete;

    private:
        CListElement* m_pList;
    };
    // Layout passes over the rows run so far.
    int LayoutPassCount() const { return m_nLayoutPasses; }
    void PreviewDrag(int x, int y) override;
    // True while the list must keep moving; GUI_NO_POINT cancels the drag.
    bool PreviewEndDrag(int x, int y) override;
    // One glide step; true while the list must keep moving.
    bool OnTimer() override;
    bool ScrollRows(int rows) override;

    // ---- list body ----
    // Every field back to its new-body value; fixed elements and rows are deleted.
    void Reset();
    void SetOwners(CElementPage* page, CElementHost* project) override;
    void RemoveRenderObjects() override;
    void RefreshRenderObjects() override;
    void Update(unsigned flags) override;
    void SetFixType(int fixtype, bool recurse) override;
    void InsertTreeItems(CGuiTreeCtrl* tree, HTREEITEM parent) override;
    void Activate(void* owner) override;
    void Deactivate() override;
    void LayoutChildren() override;
    void NumberChildren(int argument) override;
    bool DetachChild(int index, int subIndex) override;
    bool AttachChild(CElement* child, int index, int subIndex) override;
    int MaxDepth(int ownDepth) const override;
    int ClampDepth(int change) const override;
    void AddDepth(int change) override;
    int SetDepth(int depth) override;
    void SetLock(int lock, bool notify, bool passOn) override;
    void RestoreBodies() override;
    bool CollectImages(void* argument, ESTextureCache* cache) const override;
    bool AssignFrom(const CElementBody& other) override;
    void SaveState() override;
    bool SetChildProperty(int mode, const CString& element, const CString& property, const CString& value,
                          int row) override;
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
    CElement* ChildByName(const CString& name) const override;
    // Null when there are no rows or the index is at or past the row count; negative: the last row.
    CElement* ChildAt(int index) const override;
    CElement* FirstChild(int index) const override;
    void ResetChildren() override;
    void ListVariables(CGuiComboBox* combo, uint16_t flags) const override;
    void SetListSelection(int row) override;
    bool CollectSearchTargets(std::vector<CElement*>& out) const override;

    // Scroll and rows.
    void SetScroll(const CGuiPoint& scroll);
    int CountShownRows() const;
    // Row numbers (1-based) of the first and the last shown row; 1 when none is shown.
    int FirstShownIndex() const;
    int LastShownIndex() const;
    // The content length: the sum of the shown rows' widths (horizontal) or heights (vertical).
    int ContentLength() const;
    // Selecting an entry is not supported by this list: always false.
    bool SelectEntry(int index, int mode);
    void Resize() {}
    int IndexOfRow(const CElement* row) const;
    // Takes the row out without deleting it; false outside the row count.
    bool RemoveRow(int index);
    // Appends count - 1 copies of the first row.
    void GenerateRows(int count);
    void RenameLinkTarget(const CString& newName, const CString& oldName);

    // ---- Pointer behaviour ----
    // Index of the list's layout in ListLayoutNames (0-based, -1 none).
    int LayoutRow() const override;
    // True when the refresh mark (set by the list's property setter) was set; clears it.
    bool TakeRefreshMark() override;

    // ---- list behaviour ----
    bool SetProperty(const CString& name, const CString& value) override;
    CString GetProperty(const CString& name) const override;

    // ---- data ----
    int m_nInitValue = 1;     // "value": the row number shown first after loading or a reset
    int m_nCurrentValue = 1;  // current first row number; may exceed the row count
    int m_nSelection = 0;     // "select"
    int m_nLayoutType = 0;    // row of ListLayoutNames
    int m_nDirection = 0;     // 0 horizontal, 1 vertical, 2 both (rows stacked)
    int m_nIsFree = 0;
    int m_nHasP = 0;
    int m_nHasM = 0;
    int m_nIsFix = 0;
    int m_nCircle = 0;        // wrap-around
    int m_nRefreshMark = 0;   // one-shot refresh of the "value" property is pending
    // 0x1 fixed elements were read, 0x2 rows were read, 0x1000 selection properties enabled.
    uint16_t m_nFlags = 3;
    int m_nHasLink = 0;
    CString m_strLink;
    CString m_strLinkKey = u"value";
    std::vector<CElement*> m_fixedElements;  // owned; do not scroll
    int m_nPos = 0;
    CGuiRect m_rectClip{0, 0, 160, 240};     // what the rows are clipped to
    CGuiRect m_rectContent{0, 0, 160, 240};  // content extent from the list's position
    int m_nOffset = 0;
    int m_nFieldWidth = 320;
    std::vector<CElement*> m_rows;  // owned
    CGuiPoint m_ptScroll;           // shift given to every row
    CString m_strArrayName;
    int m_nArrayType = 1;
    int m_nExpand = 1;
    void* m_pActivePage = nullptr;  // activation owner of the last Activate
    CGuiPoint m_ptDragStart = GUI_NO_POINT;
    CGuiPoint m_ptDragAnchor = GUI_NO_POINT;
    CGuiPoint m_ptSnapTarget = GUI_NO_POINT;
    CGuiPoint m_ptFlingStep;

private:
    CListElement(const CListElement&) = default;  // for CopyTree
    int m_nLayoutHolds = 0;
    bool m_bLayoutDue = false;
    int m_nLayoutPasses = 0;
    void ApplyLayoutType(int row);
    // The rows' page origins and the content extent; with `place`, each row
    // is also put at the list's origin and clipped to it.
    void MeasureRows(bool place);
    void LayoutThenScroll();
    void DeleteChildren();
    // The coordinate along the list's direction (y for vertical, x otherwise).
    int Along(const CGuiPoint& point) const { return m_nDirection == 1 ? point.y : point.x; }
    CGuiPoint AlongPoint(int value) const { return m_nDirection == 1 ? CGuiPoint{0, value} : CGuiPoint{value, 0}; }
    int RowStart(int row) const;
    int RowLength(int row) const;
    int LastShownStart() const;
    void RowUnder(int p);
    bool RowUnderCircular(int& p);
    void FollowPointer(int x, int y);
    void NotifySelection(int previous);
    void ShowRowsTail();
    void StartRefresh();
};
