// The render scene of a controller GUI project: one render object per drawn
// element, the depth order, the display list, selection and marks, and the
// pointer routing of the emulator (which element a press, move or release
// reaches). Plain code: only the canvas's drawing of the objects uses Qt.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "gui/guitypes.h"
#include "platform/cstring.h"

class CElement;
class CGuiCanvas;
class ESScene;
class ESTextureCache;

// Text renderer of a text object, built from the text body's shown values.
class ESString {
public:
    ESString(const CString& text, const CString& font, int size, int red, int green, int blue, int alpha,
             int align, int style, double interLine, int flags);
    CString m_strText;
    CString m_strFont;  // as drawn: the controller font mapped through FontNameMap
    int m_nSize = 0;
    int m_nRed = 0, m_nGreen = 0, m_nBlue = 0, m_nAlpha = 255;
    int m_nAlign = 0;  // vertical align x 16 + horizontal align
    int m_nStyle = 0;  // bold 1, italic 2, underline 4
    double m_fInterLine = 1.0;
    int m_nFlags = 0;
    int m_nWidth = 0, m_nHeight = 0;  // the layout box
};

class CGraphicElement;
// Shape renderer of a graphic object, built from the graphic body: what it
// draws is copied at construction (the drawing itself is the canvas's).
class ESGraphic {
public:
    explicit ESGraphic(const CGraphicElement& body);
    struct Colour {
        int red = 0, green = 0, blue = 0, alpha = 0;
        bool operator==(const Colour&) const = default;
    };
    bool m_bOutline = false;         // flags 0x01
    bool m_bFill = false;            // flags 0x02
    bool m_bCaptionFrame = false;    // flags 0x08
    bool m_bCaptionBack = false;     // flags 0x10
    bool m_bHasCaption = false;      // the caption corner is not "none"
    Colour m_captionBack, m_stroke, m_fill, m_fill2;
    std::vector<CGuiPoint> m_points;  // the first min(point count, corner count)
    int m_nRadius = 0;
    int m_nGradient = 0;
    int m_nStrokeType = 0;
    uint32_t m_nStrokeMask = 0;
    CGuiRect m_rectCaption;          // the caption element's screen rectangle
    int m_nWidth = 0, m_nHeight = 0;
};

// Measures a text for auto-sized text elements; the canvas installs one that
// uses its fonts. Without one a text measures 0 x 0.
class ESTextMeasurer {
public:
    virtual ~ESTextMeasurer() = default;
    virtual void Measure(const ESString& text, int& width, int& height) = 0;
};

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
