// One element of a controller GUI page: the node that every kind shares
// (name, kind, design and run-time geometry, depth, visibility, owners,
// render link, pointer state) and the body of its kind (elementbody.h).
#pragma once

#include <json/json.h>

#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

#include "gui/guitypes.h"
#include "gui/renderobjectlink.h"
#include "platform/cstring.h"
#include "platform/types.h"

class CAnimationElement;
class CButtonElement;
class CButtonNode;
class CElementBody;
class CElementBodyMaker;
class CElementHost;
class CGraphicElement;
class CGraphicNode;
class CGroupElement;
class CGuiCanvas;
class CGuiComboBox;
class CGuiTreeCtrl;
class CImageElement;
class CImageNode;
class CListElement;
class CListNode;
class CElementPage;
class CSDeviceManager;
class CSliderElement;
class CSliderNode;
class CSpecialElement;
class CTextElement;
class CTextNode;
class ESObject;
class ESTextureCache;

class CElement : public CRenderObjectLink {
public:
    // `kinds` makes the bodies of the element and of the elements made from it.
    CElement(const CElementBodyMaker& kinds, CElementPage* page, CElementHost* project, CElement* parent);
    virtual ~CElement();
    CElement& operator=(const CElement&) = delete;

    // ---- node and JSON ----
    virtual void WriteJson(Json::Value& target, int index, bool noChildren) const;
    virtual bool ReadJson(const Json::Value& value, int ignored, bool noRenderObjects);
    virtual HTREEITEM InsertTreeItem(CGuiTreeCtrl* tree, HTREEITEM parent, int image);
    virtual void Expand() { m_nExpand = 1; }
    virtual void Collapse() { m_nExpand = 0; }
    void SetOwners(CElementPage* page, CElementHost* project, CElement* parent, bool refresh);
    void ClearOwners() { SetOwners(nullptr, nullptr, nullptr, false); }
    void SetFixType(int fixtype, bool recurse);
    void Reset();
    void RemoveRenderObjects();
    void RefreshRenderObjects();
    void Update(unsigned flags, bool scale);
    int TakeAppearanceChanged();
    // The body of the element's kind, or null.
    CElementBody* Body() const;
    // Makes a body of the element's kind (deleting any other), or null for kind 0.
    CElementBody* CreateBody();
    // Makes `body` the element's body in `slot`, and the role of the element's
    // node it implements, deleting the one held before; a body that copies
    // itself into its own element (`copying`) is kept.
    template <class Body>
    Body* AdoptBody(Body* CElement::*slot, Body* body, const Body* copying = nullptr)
    {
        Body*& held = this->*slot;
        if (held == copying && copying)
            return body;
        if (held != body) {
            DeleteBodies();
            held = body;
            m_pBody = body;
            if constexpr (std::is_convertible_v<Body*, CButtonNode*>)
                m_pButtonNode = body;
            if constexpr (std::is_convertible_v<Body*, CGraphicNode*>)
                m_pGraphicNode = body;
            if constexpr (std::is_convertible_v<Body*, CImageNode*>)
                m_pImageNode = body;
            if constexpr (std::is_convertible_v<Body*, CListNode*>)
                m_pListNode = body;
            if constexpr (std::is_convertible_v<Body*, CSliderNode*>)
                m_pSliderNode = body;
            if constexpr (std::is_convertible_v<Body*, CTextNode*>)
                m_pTextNode = body;
        }
        return body;
    }
    // Deletes the body and clears the nine body pointers.
    void DeleteBodies();

    // ---- named properties ----
    bool SetProperty(const CString& name, const CString& value, int mode);
    CString GetProperty(const CString& name) const;
    // Run-time rectangle := rect (and the design rectangle outside preview),
    // pushed to the render object; false when it was the same already.
    bool SetRunRect(const CGuiRect& rect);

    // ---- geometry, render link and structure ----
    void Activate(void* owner);
    void Deactivate();
    bool IsActive();
    void StoreState();
    void UpdateRenderObject();
    CGuiRect GetRenderBounds() const;
    bool IsRendered() const;
    CGuiRect GetScreenRect() const;
    CGuiPoint GetScreenPos() const;
    CGuiPoint GetOffset() const { return m_ptOrigin; }
    void SetOrigin(int x, int y);
    void SetOffset(const CGuiRect& clip);
    CGuiRect GetClipRect() const { return m_rectClip; }
    CGuiPoint GetSize() const { return {m_rect.Width(), m_rect.Height()}; }
    void SetPageOrigin(int x, int y);
    void SyncParentButtonState(bool select);
    void NotifyChanged(int flag);
    void OnRenderShown();
    void OnRenderHidden();
    void OnRenderReleased();
    void SelectRenderObject();
    // The designer shows or hides the element's render object in the scene.
    void ShowRenderObject();
    void HideRenderObject();
    void NumberChildren(int argument);
    bool GetIndex(int& index, int& subIndex) const;
    bool DetachFromParent();
    bool DetachChild(int index, int subIndex);
    bool AttachChild(CElement* child, int index, int subIndex);
    bool PlaceElement(CElement* other, int mode, int index, int subIndex);
    CElement* FirstChildElement() const;
    CElement* LastChildElement() const;
    CElement* NextSibling() const;
    int NextSiblingIndex() const;
    bool OffsetEdges(int dl, int dt, int dr, int db, bool scale, int grab);
    bool OffsetEdgesScaled(int dl, int dt, int dr, int db, bool scale, int grab);
    bool RevertResize(bool plain);
    double GetResizeRatio() const;

    // ---- copying, depth and child access ----
    CElement* CreateSibling() const;
    void CopyCommonTo(CElement* target) const;
    CElement* Duplicate() const;
    CElement* CloneViaJson() const;
    // A copy of the element and its children under `parent`, for an element
    // read without render objects and not changed since: what CloneViaJson()
    // gives, without writing and reading the document.
    CElement* CopyTree(CElement* parent) const;
    CElement* CloneShallowViaJson() const;
    bool CompareCommon(const CElement* other);
    bool AssignFrom(const CElement* other);
    int MaxDepth() const;
    int ClampDepth(int change) const;
    void AddDepth(int change);
    void SetDepthTo(int depth);
    int SetDepth(int depth);
    CGuiRect GetRect() const { return m_rect; }
    void SetRect(const CGuiRect& rect);
    void MoveTo(int x, int y);
    CGuiPoint GetOrigin() const;
    CGuiPoint GetAbsoluteOrigin() const;
    CGuiPoint GetAbsoluteCenter() const;
    CGuiPoint GetNestedPos() const;
    CGuiPoint GetParentNestedPos() const;
    void MoveToNested(int x, int y);
    bool IsChildOfContainer() const;
    bool CanMoveFreely() const;
    bool SetChildProperty(int mode, const CString& element, const CString& property, const CString& value, int row);
    void SetChildValue(const CString& newPage, const CString& mainPage, const CString& controlPage,
                       const CString& lastPage);
    void SetChildText(const CString& newMain, const CString& newControl, const CString& newLast,
                      const CString& oldMain, const CString& oldControl, const CString& oldLast);
    void SetName(const CString& newName, const CString& oldName, const CString& page, const CString& controlPage,
                 const CString& lastPage);
    CElement* FindByName(const CString& element, const CString& page, const CString& subPage,
                         const CString& lastPage);
    void RenameModule(const CString& newName, const CString& oldName);
    void ListChildNames(CGuiComboBox* combo, uint16_t filter) const;
    CElement* ChildByName(const CString& name) const;
    CElement* ChildAt(int index) const;
    CElement* FirstChild(int index) const;
    void ResetChildren();
    void OnChildEvent(const CString& a, const CString& b) { (void)a, (void)b; }
    void SaveState();
    void RestoreBodies();
    void SetLock(int lock, bool notify, bool passOn);
    bool CollectImages(void* argument, ESTextureCache* cache) const;
    void Mark();
    void Unmark();
    void SetRenderState(int state);
    ESObject* LinkedRenderObject() const override { return m_pRenderObject; }
    void SetRenderObject(ESObject* object, CElementRenderObject* role) override
    {
        m_pRenderObject = object;
        m_pRenderRole = role;
    }
    bool HasEditableText() const;
    CString GetDisplayText() const;
    void SetButtonTexts(const CString& text);
    void ListVariables(CGuiComboBox* combo, uint16_t flags) const;
    void SetListSelection(int row);
    CSDeviceManager* GetDeviceManager() const;
    // The designer's "New Element" set-ups (commands 630..642).
    bool SetupGraphicLine();
    bool SetupGroupBox();
    bool SetupGroupBoxAdv();
    bool SetupHexagon();
    bool SetupTextBlack();
    bool SetupTextWhite();
    bool SetupImage();
    bool SetupButtonEmpty();
    bool SetupButtonWithText();
    bool SetupList();
    bool SetupSliderVertical();
    bool SetupSliderHorizontal();
    bool SetupGroup();

    // ---- pointer behaviour in emulation ----
    bool PreviewHitTest(int x, int y, int reserved);
    bool PreviewPress(int x, int y, CGuiCanvas* canvas, int reserved);
    bool PreviewMove(bool buttonHeld, int x, int y, CGuiCanvas* canvas, int reserved);
    bool IsPreviewPressed(int x, int y, int reserved);
    bool PreviewRelease(int x, int y, int reserved);
    bool PreviewCancel();
    // `notches` of the wheel over the element (positive: towards a list's
    // first row); true when a list took them.
    bool PreviewWheel(int notches);
    void OnTimer();

    // ---- Page name index ----
    // Appends the elements a SetChildProperty search of this element reaches,
    // in the order it tries them (not the element itself); false when a
    // container body cannot list them.
    bool CollectSearchTargets(std::vector<CElement*>& out) const;

    // ---- data ----
    int m_nFixType = 0;
    CString m_strName;
    CString m_strPrevName;
    int m_nKind = GUI_KIND_NONE;
    CGuiRect m_rect{0, 0, 8, 8};      // design rectangle, relative to the origin
    CGuiRect m_rectSaved{0, 0, 8, 8};
    CGuiRect m_rectGesture;           // empty while no edge gesture runs
    int m_nDepth = 1;                 // design depth, 1 = bottom-most
    double m_fVisible = 1.0;          // design visibility, 0.0 = hidden
    int m_nPos = 0;                   // how a button's child follows the button's resize
    int m_nLock = 0;
    int m_nFixedMark = 0;
    CGuiRect m_rectClip = GUI_FULL_AREA;
    CGuiPoint m_ptOrigin;             // screen position of the container
    CGuiPoint m_ptPageOrigin;         // a list row's place in the list's content
    bool m_bBoundsDirty = true;

    // Pointer state.
    CGuiPoint m_ptPress;
    CGuiPoint m_ptDrag;
    CGuiPoint m_ptRelease;
    bool m_bHeld = false;
    bool m_bPressPending = false;
    bool m_bReleasePending = false;
    bool m_bScrolling = false;
    bool m_bTouched = false;
    CGuiCanvas* m_pCanvas = nullptr;  // the canvas of the last press or move

    CGuiRect m_rectRun{0, 0, 8, 8};   // run-time values: what the running GUI shows
    int m_nRunDepth = 1;
    double m_fRunVisible = 1.0;

    const CElementBodyMaker* m_pKinds;  // makes the bodies, handed in at construction
    // The body, owned, and the same body as its kind (the one pointer of the
    // nine that is set).
    CElementBody* m_pBody = nullptr;
    // The same body in the role the element's node asks of its kind, when
    // it is a button, graphic, image, list, slider or text.
    CButtonNode* m_pButtonNode = nullptr;
    CGraphicNode* m_pGraphicNode = nullptr;
    CImageNode* m_pImageNode = nullptr;
    CListNode* m_pListNode = nullptr;
    CSliderNode* m_pSliderNode = nullptr;
    CTextNode* m_pTextNode = nullptr;
    CImageElement* m_pImageBody = nullptr;
    CTextElement* m_pTextBody = nullptr;
    CButtonElement* m_pButtonBody = nullptr;
    CListElement* m_pListBody = nullptr;
    CSliderElement* m_pSliderBody = nullptr;
    CAnimationElement* m_pAnimationBody = nullptr;
    CSpecialElement* m_pSpecialBody = nullptr;
    CGroupElement* m_pGroupBody = nullptr;
    CGraphicElement* m_pGraphicBody = nullptr;

    HTREEITEM m_hTreeItem = nullptr;
    int m_nExpand = 0;
    void* m_pActivationOwner = nullptr;
    int m_nActive = 0;
    uint16_t m_nChangeFlags = 0;
    int m_nAppearanceChanged = 0;
    CElementPage* m_pPage = nullptr;
    CElement* m_pParent = nullptr;
    CElementHost* m_pProject = nullptr;
    ESObject* m_pRenderObject = nullptr;  // owned by the project's scene
    CElementRenderObject* m_pRenderRole = nullptr;  // the same object, as the element drives it
    int m_nSubIndex = -1;
    int m_nIndex = -1;
    // Set on elements that the GUI-element library holds.
    int m_nLibrary = 0;

private:
    // Every value as it stands, for CopyTree, which then gives the copy its
    // own parent and bodies.
    CElement(const CElement&) = default;
};

// The copies of a list's template row, each what CloneViaJson() of the row
// before it gives (of the template for the first). Each row is written until
// one is written the same as the row before it: from then on every copy is
// that document as read once, copied as a tree (CopyTree), since a copy read
// from it is written the same again. A template row copied for each of a
// thousand rows is written twice and read twice instead of a thousand times.
class CRowCopier {
public:
    // A new copy of `row` (the template, then each copy made before); the caller owns it.
    CElement* CopyOf(const CElement& row);

private:
    Json::Value m_written;
    bool m_bHaveWritten = false;
    std::unique_ptr<CElement> m_settled;  // the settled document as read, without render objects
};
