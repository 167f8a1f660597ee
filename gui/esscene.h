// The render scene of a controller GUI project: one render object per drawn
// element, the depth order, the designer's hovered, grabbed, selected and
// marked objects, and the pointer routing of the emulator (which element a
// press, move or release reaches). Plain code: the canvas draws it
// (gui/view/scenepainter.h).
#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "gui/elementrenderobject.h"
#include "gui/elementscene.h"
#include "gui/esgraphic.h"
#include "gui/esstring.h"
#include "gui/guitypes.h"
#include "gui/virtualtree.h"
#include "platform/cstring.h"

class CCopiesEntryMaker;
class CElement;
class CDesignerHost;
class CGuiCanvas;
class ESScene;
class ESTexture;
class ESTextureCache;

class ESObject final : public CElementRenderObject {
public:
    enum Kind { KIND_OTHER = 0, KIND_IMAGE = 1, KIND_TEXT = 2, KIND_GRAPHIC = 3 };

    ESObject(CElement* element, ESScene* scene);
    ~ESObject();
    ESObject(const ESObject&) = delete;
    ESObject& operator=(const ESObject&) = delete;

    void Activate(int state) override;
    void Hide() override;
    bool IsActive() const override { return m_bActive; }
    bool BuildRenderer();
    bool BuildString() override;
    bool BuildGraphic() override;
    // Takes new geometry from the element: its screen rectangle, clip and offset.
    void SetBounds(const CGuiRect& rect, const CGuiRect& clip, const CGuiPoint& offset) override;
    // Recomputes the bounds (the visible part, in canvas coordinates), the
    // source (the part of the renderer they show) and the in-clip flag.
    void UpdateBounds();
    CGuiRect GetBounds() const override { return m_rectBounds; }
    CGuiRect GetSource() const { return m_rectSource; }
    void SetDepth(int depth) override;
    int GetDepth() const;
    bool HitTest(int x, int y, int reserved = 0) const override;
    // Replaces the texture by the one of the name.
    bool SetTexture(const CString& name);
    void AttachTexture(ESTexture* texture);
    // Copies the texture's image file into the resource folder.
    void CopyTextureFile();

    // ---- edit mode ----
    void Grab() override;
    void Release() override;
    void Select() override;
    void Unselect() override;
    void Mark() override;
    void Unmark() override;
    void SetReference(bool reference) override { m_bReference = reference; }
    bool IsMarked() const { return m_bMarked; }
    int EditPointerDown(CGuiPoint point, int toggleMark, int bits);
    int EditPointerOver(CGuiPoint point, int bits);

    int m_nKind = KIND_OTHER;
    bool m_bActive = false;
    bool m_bBuilt = false;
    bool m_bInClip = false;
    bool m_bVisible = true;
    CElement* m_pElement = nullptr;  // not owned
    ESScene* m_pScene = nullptr;
    CGuiRect m_rect;                // page coordinates
    int m_nNaturalWidth = 0;        // the renderer's own size
    int m_nNaturalHeight = 0;
    CGuiRect m_rectClip = GUI_FULL_AREA;
    CGuiRect m_rectView = GUI_FULL_AREA;
    CGuiPoint m_ptOffset;
    CGuiRect m_rectBounds;
    CGuiRect m_rectSource;
    float m_fScale = 1.0f;
    bool m_bHovered = false;
    bool m_bGrabbed = false;
    bool m_bSelected = false;
    bool m_bMarked = false;
    bool m_bReference = false;      // mark handles drawn in pink
    int m_nState = 0;               // 0 plain, 2 active on a shown page
    CString m_strTexture;           // image objects: the texture's name
    ESTexture* m_pTexture = nullptr;  // a use of the cache's texture, held while set
    std::unique_ptr<ESString> m_pString;
    std::unique_ptr<ESGraphic> m_pGraphic;
    CVirtualTreeItem* m_pDepthItem = nullptr;  // the object's place in the depth order

private:
    void ReleaseTexture();
    // The element, while it still points back at this object (a dying or
    // renewing element lets go of its object before the object is removed).
    CElement* LinkedElement() const;
};

class ESScene final : public CElementScene {
public:
    ESScene();
    ~ESScene();
    ESScene(const ESScene&) = delete;
    ESScene& operator=(const ESScene&) = delete;

    ESObject* NewObject(CElement* element);
    ESObject* NewImageObject(CElement* element, const CString& imageName);
    void RemoveObject(ESObject* object);
    void RemoveFromList(ESObject* object);

    // Textures by name through the cache; false / nothing without a cache.
    ESTexture* FindTexture(const CString& name);
    void ReleaseTexture(ESTexture* texture);

    // Places the object in the depth order, ascending by depth; an object
    // goes beneath those of its own depth.
    CVirtualTreeItem* InsertByDepth(ESObject* object, int depth);
    int RemoveTreeItem(CVirtualTreeItem* item);
    // The objects of the depth order, first drawn first.
    std::vector<ESObject*> DepthOrder() const;

    // ---- hover, grab, selection and marks ----
    void SetHover(ESObject* object) { m_pHovered = object; }
    void ClearHover(ESObject* object);
    void SetGrabbed(ESObject* object);
    void ClearGrabbed(ESObject* object);
    void SetSelected(ESObject* object);
    void ClearSelected(ESObject* object);
    void AddMark(ESObject* object);
    void RemoveMark(ESObject* object);
    void ClearMarks();
    // Appends the element of every marked object that has one; returns the
    // number of marked objects.
    int GetSelection(std::vector<CElement*>& elements) const;
    // The marked objects' elements, in marking order.
    std::vector<CElement*> GetSelection() const;

    // ---- emulation pointer routing ----
    bool PreviewPress(int x, int y, CGuiCanvas* canvas, int reserved);
    bool PreviewMove(int x, int y, CGuiCanvas* canvas, int reserved);
    bool PreviewRelease(int x, int y, int reserved);
    bool PreviewCancel();
    // The wheel at a page point: the front-most shown element there that lies
    // in a scrolling list (or is one) passes the notches to that list. True
    // when a list took them.
    bool PreviewWheel(int x, int y, int notches);
    // The key-15 expiry of an element's timer (CElement::OnTimer), run as a
    // dispatch so that what its report deletes waits until it returns.
    void RunElementTimer(CElement* element) override;

    // ---- edit mode (esscene_edit.cpp): the designer's hover, grab and resize ----
    // Presses and hovers answer 1 when the canvas is to repaint.
    int EditPointerDown(CGuiPoint point, int toggleMark, int bits);
    int EditPointerOver(CGuiPoint point, int bits);
    // The handle code under the point (0 none, 5 inside, 6..13 handles).
    int EditPointerMove(CGuiPoint point);
    CGuiRect GetGrabbedRect() const;
    float GetResizeRatio() const;
    int ResizeGrabbed(const int deltas[4], int flag, int mode);
    // Commits the grabbed object's move or resize and records it in the designer's history.
    int EditPointerUp(const int deltas[4], CDesignerHost* host, int flag, int mode);
    int EditCancel(int flag);

    // Dispatch of pointer input and element timers. Elements that a device
    // handler deletes during a dispatch (through CDeviceProject::DeleteElement)
    // are taken out of their tree at once and deleted when the outermost
    // dispatch returns, so that no caller up the stack touches freed memory.
    void BeginDispatch();
    void EndDispatch();
    bool IsDispatching() const override { return m_nDispatchDepth > 0; }
    void DeferDelete(CElement* element) override;
    // Called by a dying element: it leaves the pointer list and the deferred deletes.
    void ForgetElement(CElement* element) override;
    class DispatchGuard {
    public:
        explicit DispatchGuard(ESScene& scene) : m_scene(scene) { m_scene.BeginDispatch(); }
        ~DispatchGuard() { m_scene.EndDispatch(); }
        DispatchGuard(const DispatchGuard&) = delete;
        DispatchGuard& operator=(const DispatchGuard&) = delete;

    private:
        ESScene& m_scene;
    };

    CString m_strName;
    std::list<std::unique_ptr<ESObject>> m_objects;  // creation order
    // The drawing order: one root-level item per active object, first drawn first.
    CVirtualTree m_depthOrder;
    CVirtualTree m_handleTree;  // objects that get grab handles while none is grabbed
    ESObject* m_pHovered = nullptr;
    ESObject* m_pGrabbed = nullptr;
    ESObject* m_pSelected = nullptr;
    int m_nFreeEdit = 0;
    ESTextureCache* m_pTextureCache = nullptr;  // not owned
    ESTextMeasurer* m_pMeasurer = nullptr;      // not owned
    // Makes the history entries of a released drag; without one a drag is
    // kept but not recorded. Not owned.
    CCopiesEntryMaker* m_pCopiesMaker = nullptr;
    // Emulation: the objects of the depth order, topmost first, as taken at
    // the last press. A removed object's entry becomes null.
    std::vector<ESObject*> m_pointerList;
    std::vector<ESObject*> m_marked;  // marking order
    std::vector<CElement*> m_deferred;  // deletes waiting for the dispatch's end (owned)
    int m_nDispatchDepth = 0;

private:
    void FlushDeferred();
    // A removed object leaves every list and slot that may still name it.
    void ForgetObject(ESObject* object);
    // Takes the object out of m_objects; the owner of the object, null when it was not there.
    std::unique_ptr<ESObject> TakeFromList(const ESObject* object);
    // The depth order's index: while every item sits in ascending order of
    // the depth it was placed with (the depth its element still has), the
    // place of a new item is found through the first item of each depth
    // instead of a walk along the order. An object placed with a depth other
    // than its element's (a previewed depth) or an order changed behind the
    // scene's back leaves the order unsorted by the elements' depths: the
    // walk then takes over until the order is empty again.
    CVirtualTreeItem* InsertByWalk(ESObject* object, int depth);
    CVirtualTreeItem* InsertIndexed(ESObject* object, int depth);
    void DropIndex();
    bool IndexUsable() const;

    std::unordered_map<const ESObject*, std::list<std::unique_ptr<ESObject>>::iterator> m_objectPlaces;
    bool m_bOrderIndexed = true;
    std::map<int, CVirtualTreeItem*> m_firstOfDepth;
    std::unordered_map<const CVirtualTreeItem*, int> m_placedDepth;
};
