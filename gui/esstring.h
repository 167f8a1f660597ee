// Text renderer of a text element: builds from the text body's values, measures
// and lays out in plain code; draws on the Qt side (gui/view).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "gui/guitypes.h"
#include "platform/cstring.h"

class QPainter;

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

// Measures a text for auto-sized text elements; the canvas installs one that
// uses its fonts. Without one a text measures 0 x 0.
class ESTextMeasurer {
public:
    virtual ~ESTextMeasurer() = default;
    virtual void Measure(const ESString& text, int& width, int& height) = 0;
};

