// Text renderer of a text element: builds from the text body's values, breaks
// and lays out lines and measures in plain code (the measuring itself goes
// through an ESTextMeasurer); drawn on the Qt side (gui/view/esstring_draw.h).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "gui/guitypes.h"
#include "platform/cstring.h"

class ESTextMeasurer;

struct ESSize {
    int width = 0;
    int height = 0;
    bool operator==(const ESSize&) const = default;
};

// Text renderer of a text object, built from the text body's shown values.
// The values are copied at construction and never change; a changed element
// gets a new renderer.
class ESString {
public:
    // align: bits 0..3 horizontal (0 left, 2 right, else centre), bits 4..7
    // vertical (1 top, 2 bottom, else centre). style: bold 1, italic 2,
    // underline 4. flags: 0x04 multi-line, 0x10 word wrap (with multi-line).
    ESString(const CString& text, const CString& font, int size, int red, int green, int blue, int alpha,
             int align, int style, double interLine, int flags);
    virtual ~ESString();
    ESString(const ESString&) = delete;
    ESString& operator=(const ESString&) = delete;

    // A new box size drops the cached bitmap; always true.
    virtual bool SetSize(int width, int height);
    ESSize GetSize() const { return {m_nWidth, m_nHeight}; }

    // The size the text needs, in unzoomed pixels (0 x 0 for an empty font name).
    ESSize Measure(ESTextMeasurer& measurer) const;

    // ---- plain parts of the layout ----
    // The lines of a multi-line text; with word wrap also broken at spaces to
    // fit boxWidth (pieces measured through the measurer).
    std::vector<CString> SplitLines(ESTextMeasurer& measurer, int boxWidth) const;
    struct Layout {
        std::vector<CString> lines;
        int lineWidth = 0;   // the widest line
        int lineHeight = 0;  // the tallest line
        int totalHeight = 0;
        std::vector<float> tops;  // each line's top in the box
    };
    // The lines laid out in a box of the given height.
    Layout LayOut(ESTextMeasurer& measurer, int boxWidth, int boxHeight) const;
    int HorizontalAlign() const { return m_nAlign & 0x0F; }
    int VerticalAlign() const { return (m_nAlign >> 4) & 0x0F; }
    bool IsMultiLine() const { return (m_nFlags & 0x04) != 0; }
    bool IsWordWrap() const { return (m_nFlags & 0x10) != 0; }
    double GapFactor() const { return (m_fInterLine - 1.0) * 0.1; }

    CString m_strText;
    CString m_strFont;  // as drawn: the controller font mapped through FontNameMap
    int m_nSize = 0;
    int m_nRed = 0, m_nGreen = 0, m_nBlue = 0, m_nAlpha = 255;
    int m_nAlign = 0;  // vertical align x 16 + horizontal align
    int m_nStyle = 0;  // bold 1, italic 2, underline 4
    double m_fInterLine = 1.0;
    int m_nFlags = 0;
    int m_nWidth = 0, m_nHeight = 0;  // the layout box
    std::shared_ptr<void> m_cachedImage;  // QImage of the box, made on the Qt side
    std::shared_ptr<void> m_scaledBlit;   // its visible part below 100 %, made on the Qt side
    bool m_bHasCachedZoom = false;
    float m_fCachedZoom = 0;
};

// Measures text for the text renderer; the canvas installs one that uses its
// fonts (gui/view/canvasfonts). MeasurePiece gives the bounding box of one
// piece of text in the renderer's unzoomed font, truncated to whole pixels
// (0 x 0 by default). Measure gives the size a whole text needs.
class ESTextMeasurer {
public:
    virtual ~ESTextMeasurer() = default;
    virtual void Measure(const ESString& text, int& width, int& height);
    virtual void MeasurePiece(const ESString& text, const CString& piece, int& width, int& height);
};
