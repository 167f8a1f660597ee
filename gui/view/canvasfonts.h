// Fonts of the canvas: the Windows families that the controller fonts map to
// (FontNameMap), drawn with the families installed here, and the text
// measurer the canvas installs on its scenes.
#pragma once

#include <QFont>
#include <QPaintDevice>
#include <QString>

#include "gui/esstring.h"
#include "platform/cstring.h"

struct CanvasFontFamily {
    const char16_t* windowsFamily;
    const char* family;  // installed here (fonts-liberation2, fonts-dejavu-core)
    int weight;          // QFont::Weight
};
constexpr int CANVAS_FONT_FAMILY_COUNT = 9;
extern const CanvasFontFamily CanvasFontFamilies[CANVAS_FONT_FAMILY_COUNT];

// The family drawn for a Windows family: our table first, then a family the
// system has by that name, else the standard sans-serif ("Liberation Sans").
QString CanvasFontFamilyFor(const CString& windowsFamily, int* weight = nullptr);
// A font of the given em size in pixels and style bits (bold 1, italic 2,
// underline 4); `antialias` false draws glyphs one bit per pixel.
QFont MakeCanvasFont(const CString& windowsFamily, int pixelSize, int style, bool antialias);
// The same antialiased font at an em of `pixelSize` pixels (a fraction too)
// on `device`: the size a zoomed text is drawn at.
QFont MakeZoomedCanvasFont(const CString& windowsFamily, double pixelSize, int style, const QPaintDevice& device);

// Measures pieces of text in a renderer's unzoomed font: the bounding box of
// the piece laid out without wrapping, truncated to whole pixels.
class CCanvasTextMeasurer : public ESTextMeasurer {
public:
    void MeasurePiece(const ESString& text, const CString& piece, int& width, int& height) override;
};
