// Draws a controller GUI project's render scene (gui/esscene.h) with
// QPainter: every object of the depth order through its renderer, then the
// designer's selection and hover frames, grab handles and marks. The scene
// stays plain code; the drawing is the canvas's.
#pragma once

#include "gui/guitypes.h"

class ESObject;
class ESScene;
class QPainter;

class CScenePainter {
public:
    explicit CScenePainter(QPainter& dc) : m_dc(dc) {}
    CScenePainter(const CScenePainter&) = delete;
    CScenePainter& operator=(const CScenePainter&) = delete;

    // Draws the objects of `view` (page pixels) at the zoom `scale`, then the decorations.
    void Draw(ESScene& scene, const CGuiRect& view, float scale, int flag);
    // One object through its renderer; a new view or zoom updates its bounds first.
    void DrawObject(ESObject& object, const CGuiRect& view, float scale, int flag);
    // The designer's decorations of one object, at its current bounds.
    void DrawSelectionFrame(const ESObject& object, float scale);
    void DrawHoverFrame(const ESObject& object, float scale);
    void DrawGrabHandles(const ESObject& object, float scale);
    void DrawMarkHandles(const ESObject& object, float scale);

private:
    QPainter& m_dc;
};
