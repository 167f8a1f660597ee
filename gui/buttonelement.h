// Button body (kind 3): states (up, down, over, disable) with their child elements.
#pragma once

#include "gui/buttonnode.h"
#include "gui/elementbody.h"

class ESObject;

class CButtonElement : public CElementBody, public CButtonNode {
public:
    static constexpr int STATE_COUNT = 4;
    static constexpr int CHILD_COUNT = 8;

    CButtonElement(CElement* element, CElementPage* page, CElementHost* project);
    ~CButtonElement() override;

    void WriteJson(Json::Value& target, int index, bool noChildren) const override;
    bool ReadJson(const Json::Value& value, int ignored, bool noRenderObjects) override;
    CElementBody* CopyInto(CElement* owner) const override;
    CElementBody* CopyTree(CElement* owner) const override;

    // ---- called by the element node ----
    // Shows "down" and remembers the state it had.
    void PreviewPress() override;
    // Back to the remembered state ("up" when none).
    void ResetState() override;
    bool IsIndicator() const;
    void ScaleChildren(int dl, int dt, int dr, int db, bool scale) override;
    void OffsetChildren(int dl, int dt, int dr, int db, bool scale) override;

    // ---- button body ----
    // The held state during a press, else the shown state.
    CString LogicalState() const;
    // Every state child back to the start of the gesture.
    void CommitChildren() override;
    // A state child was shown or changed: the button shows that state (and
    // refreshes) when it differs; true when it changed.
    bool ShowStateName(const CString& state) override;
    // The render object was hidden: back to the document state, refreshed.
    void ShowValueState() override;

    void SetOwners(CElementPage* page, CElementHost* project) override;
    void RemoveRenderObjects() override;
    void RefreshRenderObjects() override;
    void Update(unsigned flags) override;
    void SetFixType(int fixtype, bool recurse) override;
    void InsertTreeItems(CGuiTreeCtrl* tree, HTREEITEM parent) override;
    bool SetProperty(const CString& name, const CString& value) override;
    CString GetProperty(const CString& name) const override;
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
    void RestoreState() override;
    bool CollectImages(void* argument, ESTextureCache* cache) const override;
    bool AssignFrom(const CElementBody& other) override;
    void SaveState() override;
    bool HasEditableText() const override;
    CString GetDisplayText() const override;
    void SetButtonTexts(const CString& text) override;
    void ListVariables(CGuiComboBox* combo, uint16_t flags) const override;

    // ---- data ----
    CString m_strValue = u"up";   // document state name
    CString m_strState = u"up";   // the state being shown
    CString m_strHeldState;       // during a press, the state the release returns to
    int m_nState = 0;             // 0 up, 1 down, 2 over, 3 disable: whose children Activate shows
    int m_nType = 0;              // 0 "normal", 1 "indicator"
    CString m_strSound = u"default";
    uint16_t m_nFlags = 255;      // which state children exist: image of s 1 << 2s, text 1 << (2s + 1)
    int m_nFprop = 0;             // children keep their place on an unscaled resize
    CElement* m_pImages[STATE_COUNT] = {};  // owned
    CElement* m_pTexts[STATE_COUNT] = {};   // owned
    HTREEITEM m_hTreeItem = nullptr;

private:
    CButtonElement(const CButtonElement&) = default;  // for CopyTree
    // The child slot of child index n (even: image n / 2, odd: text n / 2), or null outside 0..7.
    CElement** Slot(int n);
    void DeleteChildren();
    void ShowCurrentState();
    void CreateMissingChildren();
    void MoveChildren(int dl, int dt, int dr, int db, bool scale, bool scaled);
};
