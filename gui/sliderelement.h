// Slider body (kind 6): a knob over a track with a value between min and max.
#pragma once

#include <vector>

#include "gui/elementbody.h"
#include "gui/slidernode.h"

class ESObject;

class CSliderElement : public CElementBody, public CSliderNode {
public:
    CSliderElement(CElement* element, CElementPage* page, CElementHost* project);
    ~CSliderElement() override;

    void WriteJson(Json::Value& target, int index, bool noChildren) const override;
    bool ReadJson(const Json::Value& value, int ignored, bool noRenderObjects) override;
    CElementBody* CopyInto(CElement* owner) const override;
    CElementBody* CopyTree(CElement* owner) const override;

    // ---- called by the element node ----
    // Press and every move while held; true when the value changed (the body reports it).
    bool PointerInput(int x, int y) override;
    // Ends the drag at the point (GUI_NO_POINT: without a position); true when the value changed.
    bool DragKnob(int x, int y) override;

    // ---- Pointer behaviour ----
    // The knob element that shows the current value, or null.
    CElement* KnobElement() const override;

    // Child numbers (slots), as NumberChildren, DetachChild and AttachChild use them.
    enum ChildSlot { SLOT_IMAGE_MIN = 0, SLOT_IMAGE_MAX, SLOT_BUTTON_CUR, SLOT_TEXT_CUR, SLOT_TEXT_MIN,
                     SLOT_TEXT_MAX, SLOT_COUNT };

    // ---- owners, children and render link ----
    void Reset();
    void SetOwners(CElementPage* page, CElementHost* project) override;
    void SetFixType(int fixtype, bool recurse) override;
    void NumberChildren(int argument) override;
    bool DetachChild(int index, int subIndex) override;
    bool AttachChild(CElement* child, int index, int subIndex) override;
    void CreateMissingChildren();
    void InsertTreeItems(CGuiTreeCtrl* tree, HTREEITEM parent) override;
    void RemoveRenderObjects() override;
    void RefreshRenderObjects() override;
    void Update(unsigned flags) override;
    void LayoutChildren() override;
    void Activate(void* owner) override;
    void Deactivate() override;
    // The child in a slot, or null (also for a slot outside 0..5).
    CElement* ChildInSlot(int slot) const;

    // ---- value ----
    // Snaps a stepped value, writes the value texts and places the knob.
    void ApplyValue();
    // The number kept inside the live range (either order of min and max).
    double ClampToRange(double v) const;

    // ---- named properties ----
    bool SetProperty(const CString& name, const CString& value) override;
    CString GetProperty(const CString& name) const override;
    bool SetChildProperty(int mode, const CString& element, const CString& property, const CString& value,
                          int row) override;
    void ListVariables(CGuiComboBox* combo, uint16_t flags) const override;
    bool CollectSearchTargets(std::vector<CElement*>& out) const override;

    // ---- copies, depth and state ----
    bool AssignFrom(const CElementBody& other) override;
    int MaxDepth(int ownDepth) const override;
    int ClampDepth(int change) const override;
    void AddDepth(int change) override;
    int SetDepth(int depth) override;
    void SaveState() override;
    void RestoreState() override;
    void SetLock(int lock, bool notify, bool passOn) override;
    bool CollectImages(void* argument, ESTextureCache* cache) const override;

    // ---- data ----
    double m_fValue = 0.0;
    int m_nType = 0;      // SliderLayoutNames
    int m_nSteps = 1;
    int m_nLength = 1;
    double m_fMin = 0.0;
    double m_fMax = 1.0;
    int m_nTextType = 0;  // SliderMoveModes
    uint16_t m_nFlags = 0x3F;
    CElement* m_pImageMin = nullptr;  // owned children
    CElement* m_pTextMin = nullptr;
    CElement* m_pImageMax = nullptr;
    CElement* m_pTextMax = nullptr;
    CElement* m_pButtonCur = nullptr;
    CGuiPoint m_ptKnob;               // knob offset from the slider's origin
    CElement* m_pTextCur = nullptr;
    int m_nLinked = 0;
    CString m_strLink;
    CString m_strLinkKey = u"value";
    double m_fLiveValue = 0.0;
    int m_nLiveSteps = 1;
    int m_nLiveLength = 1;
    double m_fLiveMin = 0.0;
    double m_fLiveMax = 1.0;
    CGuiPoint m_ptLast;               // (0, 0): no drag in progress
    HTREEITEM m_hTreeItem = nullptr;

private:
    CSliderElement(const CSliderElement&) = default;  // for CopyTree
    CElement** SlotPointer(int slot);
    void DeleteChildren();
    bool IsPreview() const;
    // Moves the value by the pointer step from the last point to (x, y).
    bool FollowPointer(int x, int y);
    void CopyValuesFrom(const CSliderElement& from);
};
