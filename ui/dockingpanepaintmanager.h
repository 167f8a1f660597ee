// CDockingPanePaintManager: the docking theme of the panes' captions in the
// Office 2003 look, drawing the About button's glyph (21449), the caption
// buttons' hot and pressed backgrounds, rounded button frames and the
// caption's dotted gripper. Nothing installs it; it paints on any QPainter.
//
//   CDockingPanePaintManager theme;
//   theme.DrawCaptionButton(painter, rect, ID_PANE_CAPTION_ABOUT, hot, pressed, Qt::black);
#pragma once

#include <QColor>
#include <QRect>

class QPainter;

class CDockingPanePaintManager {
public:
    // The glyph of button 21449: two marks of seven points, one pixel apart.
    static constexpr int kGlyphMarkWidth = 5;
    static constexpr int kGlyphHeight = 7;
    static constexpr int kGlyphWidth = 2 * kGlyphMarkWidth + 1;
    // Corner size of the button frames, and the gripper's dots and their step.
    static constexpr int kFrameCorner = 6;
    static constexpr int kGripperDot = 2;
    static constexpr int kGripperStep = 4;

    struct Gradient {
        QColor top;
        QColor bottom;
    };

    CDockingPanePaintManager();

    // Draws button `id`'s glyph with its top left at `at`; false (nothing
    // drawn) for a button whose glyph is the theme's own.
    bool DrawCaptionButtonGlyph(QPainter& painter, QPoint at, int id, const QColor& color) const;
    // The button's background (the pressed gradient, else the hot one, else
    // none), then its glyph centred in `rect`.
    void DrawCaptionButton(QPainter& painter, const QRect& rect, int id, bool hot, bool pressed,
                           const QColor& glyphColor) const;
    void DrawButtonFrame(QPainter& painter, const QRect& rect, const QColor& color) const;
    // Dots along the caption `rect`, centred across it.
    void DrawGripper(QPainter& painter, const QRect& rect, const QColor& color) const;

    int m_nThemeValue = 0;
    Gradient m_grcHot{QColor(255, 244, 204), QColor(255, 208, 145)};
    Gradient m_grcPushed{QColor(254, 145, 78), QColor(255, 211, 142)};
};
