// The render scene of a controller GUI project: one render object per drawn
// element, the depth order, the display list, selection and marks, and the
// pointer routing of the emulator (which element a press, move or release
// reaches). Plain code: only the canvas's drawing of the objects uses Qt.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "gui/esgraphic.h"
#include "gui/esstring.h"
#include "gui/guitypes.h"
#include "platform/cstring.h"

class CElement;
class CDeviceOwnerFrame;
class CGuiCanvas;
class ESScene;
class ESTextureCache;
class QPainter;  // drawing is defined on the Qt side (gui/view)

class ESObject {
public:
    enum Kind { KIND_OTHER = 0, KIND_IMAGE = 1, KIND_TEXT = 2, KIND_GRAPHIC = 3 };

    ESObject(ESScene* scene, CElement* element);
    ~ESObject();
    ESObject(const ESObject&) = delete;
    ESObject& operator=(const ESObject&) = delete;

    void Activate(int state);
    void Hide();
    bool IsActive() const { return m_bActive; }
    void SetDepth(int depth);
    void SetBounds(const CGuiRect& draw, const CGuiRect& clip, const CGuiPoint& origin);
    CGuiRect GetBounds() const;
    bool HitTest(int x, int y, int reserved) const;
    void EnterDisplayList();
    void LeaveDisplayList();
    void Select();
    void Unselect();
    void Mark();
    void Unmark();
    // Reloads the object's picture from the application folder.
    void RunCallback();
    bool BuildString();
    int BuildGraphic();
    // Active and drawn (the element's run-time visibility is not 0).
    bool IsShown() const;
    bool IsMarked() const;
    // Builds the text or shape renderer when the object has none.
    void BuildRenderer();
    // The drawing rectangle shifted by the origin, cut to the clip rectangle
    // (to the whole area while in the display list).
    void UpdateVisiblePart();

    ESScene* m_pScene = nullptr;
    CElement* m_pElement = nullptr;
    int m_nKind = KIND_OTHER;
    bool m_bActive = false;
    int m_nState = 0;  // 0 plain, 2 active on a shown page
    bool m_bVisible = false;
    CGuiRect m_rectDraw;
    CGuiRect m_rectClip = GUI_FULL_AREA;
    CGuiPoint m_ptOrigin;
    bool m_bInDisplayList = false;
    bool m_bSelected = false;
    bool m_bHasVisiblePart = false;
    CGuiRect m_rectVisible;
    int m_nDepth = 0;        // place in the scene's depth order, while in it
    bool m_bInDepthOrder = false;
    CString m_strTexture;    // image objects: the texture's name
    std::unique_ptr<ESString> m_pString;
    std::unique_ptr<ESGraphic> m_pGraphic;
};

class ESScene {
public:
    ESScene();
    ~ESScene();
    ESScene(const ESScene&) = delete;
    ESScene& operator=(const ESScene&) = delete;

    ESObject* NewObject(CElement* element);
    ESObject* NewImageObject(CElement* element, const CString& imageName);
    void RemoveObject(ESObject* object);

    bool PreviewPress(int x, int y, CGuiCanvas* canvas, int reserved);
    bool PreviewMove(int x, int y, CGuiCanvas* canvas, int reserved);
    bool PreviewRelease(int x, int y, int reserved);
    bool PreviewCancel();
    // The key-15 expiry of an element's timer (CElement::OnTimer), run as a
    // dispatch so that what its report deletes waits until it returns.
    void RunElementTimer(CElement* element);

    // The depth order: back-most (lowest depth) first, insertion order per depth.
    void EnterDepthOrder(ESObject* object, int depth);
    void LeaveDepthOrder(ESObject* object);

    // Dispatch of pointer input and element timers. Elements that a device
    // handler deletes during a dispatch (through CDeviceProject::DeleteElement)
    // are taken out of their tree at once and deleted when the outermost
    // dispatch returns, so that no caller up the stack touches freed memory.
    void BeginDispatch();
    void EndDispatch();
    bool IsDispatching() const { return m_nDispatchDepth > 0; }
    void DeferDelete(CElement* element);
    // Called by a dying element: it leaves the press collection and the
    // deferred deletes.
    void ForgetElement(CElement* element);
    class DispatchGuard {
    public:
        explicit DispatchGuard(ESScene& scene) : m_scene(scene) { m_scene.BeginDispatch(); }
        ~DispatchGuard() { m_scene.EndDispatch(); }
        DispatchGuard(const DispatchGuard&) = delete;
        DispatchGuard& operator=(const DispatchGuard&) = delete;

    private:
        ESScene& m_scene;
    };

    // The shown objects in drawing order (back-most first).
    std::vector<ESObject*> ShownObjects() const;

    // ---- drawing (gui/view/esscene_draw.cpp, Qt side) ----
    // Draws every object of the depth order, then the designer's decorations.
    void Draw(QPainter& dc, const CGuiRect& view, float scale, int flag);

    // ---- edit mode (esscene_edit.cpp): the designer's hover, grab, resize and marks ----
    int EditPointerDown(CGuiPoint point, int toggleMark, int bits);
    int EditPointerOver(CGuiPoint point, int bits);
    int EditPointerMove(CGuiPoint point);
    // Commits the grabbed object's resize and records it in the frame's history.
    int EditPointerUp(const int deltas[4], CDeviceOwnerFrame* frame, int flag, int mode);
    void EditCancel(int flag);
    int ResizeGrabbed(const int deltas[4], int flag, int mode);
    float GetResizeRatio() const;
    // The marked objects' elements, in marking order.
    std::vector<CElement*> GetSelection() const;
    void ClearMarks();

    CString m_strName;
    ESTextureCache* m_pTextureCache = nullptr;  // not owned
    ESTextMeasurer* m_pMeasurer = nullptr;      // not owned
    std::vector<std::unique_ptr<ESObject>> m_objects;
    std::multimap<int, ESObject*> m_depthOrder;  // depth -> objects, in insertion order per depth
    std::vector<ESObject*> m_displayList;
    std::vector<ESObject*> m_selection;
    std::vector<ESObject*> m_marked;
    std::vector<CElement*> m_collected;  // the elements of the last press (null: gone since)
    std::vector<CElement*> m_deferred;   // deletes waiting for the dispatch's end (owned)
    int m_nDispatchDepth = 0;

private:
    void FlushDeferred();
};
