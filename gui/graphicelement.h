// Graphic body (kind 9): a drawn shape (polygon, rounded outline, caption) with optional children.
#pragma once

#include <vector>

#include "gui/elementbody.h"
#include "gui/graphicnode.h"
#include "gui/graphicshapedata.h"

class ESObject;

class CGraphicElement : public CElementBody, public CGraphicNode {
public:
    CGraphicElement(CElement* element, CElementPage* page, CElementHost* project);
    ~CGraphicElement() override;

    void WriteJson(Json::Value& target, int index, bool noChildren) const override;
    bool ReadJson(const Json::Value& value, int ignored, bool noRenderObjects) override;
    CElementBody* CopyInto(CElement* owner) const override;
    CElementBody* CopyTree(CElement* owner) const override;

    // ---- called by the element node and the scene ----
    void FitToPoints() override;
    void SaveShape();
    const std::vector<CGuiPoint>& Points() const override { return m_points; }
    int CornerCount() const override { return m_nCornerCount; }
    void GrabPoint(int index) override { m_nGrabbedPoint = index; }
    // The mask image, loaded into the cache.
    bool CollectImages(void* argument, ESTextureCache* cache) const override;

    // ---- graphic body ----
    // A colour text: at least eight hexadecimal digits, pairs red, green, blue, alpha.
    static bool IsColourText(const CString& text);
    // The four components 0..255 of a colour text; false (all 0) when it is not one.
    static bool ReadColour(const CString& text, int rgba[4]);

    // The values in force back to the stored ones, the shape back to the saved one.
    void Revert();
    // Outside preview mode the stored value follows the value in force.
    void CommitValue();
    // The caption child, when the graphic has a caption corner and none yet.
    void CreateCaption();
    // Designer drag of the grabbed point (grab 1) or of it and the next (grab 3).
    void MovePoint(int dl, int dt, int dr, int db, int grab) override;
    // The end of a drag: the points at its start are forgotten.
    void ClearSavedPoints() override { m_savedPoints.clear(); }
    // The points at the start of the drag come back; true when there were some.
    bool RestoreSavedPoints() override;
    CElement* CaptionElement() const override { return m_pCaption; }
    // What the shape renderer draws of the graphic as it stands.
    CGraphicShapeData Shape() const override;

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
    bool AssignFrom(const CElementBody& other) override;
    void SaveState() override { Revert(); }
    void ResetChildren() override { SaveShape(); }
    bool SetChildProperty(int mode, const CString& element, const CString& property, const CString& value,
                          int row) override;
    bool CollectSearchTargets(std::vector<CElement*>& out) const override;
    bool HasEditableText() const override;
    CString GetDisplayText() const override;
    void ListVariables(CGuiComboBox* combo, uint16_t flags) const override;

    // ---- data ----
    CString m_strValue = u"Caption";         // stored (design) value; the caption shows it
    CString m_strCurrentValue = u"Caption";  // value in force at run time
    int m_nShapeType = 3;       // GraphicShapeNames; stored only
    int m_nCaptionCorner = 0;   // GraphicCornerNames; 0 "none": no caption
    int m_nOffset = 12;         // stored only
    int m_nRadius = 10;         // rounded corners; margin of a two-point line's box
    // Leading points that form the outline; never negative, lowered to the
    // point count by the reader and the writer.
    mutable int m_nCornerCount = 4;
    uint32_t m_nStrokeMask = 0xFFFF;  // bit i: segment from point i to i + 1
    uint32_t m_nSavedStrokeMask = 0xFFFF;
    int m_nStrokeType = 0;      // GraphicLineModes
    int m_nGradient = 0;        // GraphicGradientNames
    uint16_t m_nFlags = 0x0003; // 0x01 outline, 0x02 fill, 0x08 caption frame, 0x10 caption background
    uint16_t m_nSavedFlags = 0x0003;
    int m_nSavedStrokeType = 0;
    bool m_bShapeSaved = false;  // SaveShape ran: the saved flags, type and mask are real
    CElement* m_pCaption = nullptr;  // owned; a text element
    // Colours "RRGGBBAA": stored (written) and in force (drawn).
    CString m_strBgColor = u"00000000";
    CString m_strCurrentBgColor = u"00000000";
    CString m_strStrokeColor = u"000000FF";
    CString m_strCurrentStrokeColor = u"000000FF";
    CString m_strFillColor = u"80808080";
    CString m_strCurrentFillColor = u"80808080";
    CString m_strFill2Color = u"60606080";
    CString m_strCurrentFill2Color = u"60606080";
    CString m_strMask;  // image name handed to the image collector
    // The outline, relative to the owner's top-left corner.
    std::vector<CGuiPoint> m_points{{0, 0}, {199, 0}, {199, 199}, {0, 199}};
    std::vector<CGuiPoint> m_savedPoints;
    int m_nGrabbedPoint = 0;
    HTREEITEM m_hTreeItem = nullptr;

private:
    CGraphicElement(const CGraphicElement&) = default;  // for CopyTree
    // The value and colours in force become the stored ones.
    void ShowDesignValues();
    bool IsPreview() const;
    void Rebuild();
    bool SetPath(const CString& value);
};
