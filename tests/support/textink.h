// Text as a user reads it from a picture of the window: the ink of a text
// inside its box, split into glyphs (8-connected pieces of ink), and the
// contrast of the ink against the box's background (WCAG 2 contrast ratio).
#pragma once

#include <QImage>
#include <QRect>
#include <QRgb>

#include <string>
#include <vector>

namespace zvtest {

struct InkPiece {
    QRect box;  // the glyph's pixels
};

struct TextInk {
    QRgb background = 0;  // the commonest colour of the box
    QRgb ink = 0;         // the colour farthest from it: the text's own colour
    std::vector<InkPiece> pieces;  // left to right
};

// The ink of `area` of `image`: a pixel is ink where it lies at least
// `threshold` of the way from the background to the ink colour. Pieces that
// smoothing parted within one glyph are joined again.
TextInk ReadTextInk(const QImage& image, const QRect& area, double threshold = 0.5);

// The boxes of `glyphs` glyphs from the pieces of ink: where smoothing left
// more pieces than glyphs (the stems of a small u), the two neighbours that
// together are narrowest join, until there are as many as glyphs. Fewer
// boxes than glyphs means glyphs were lost or ran into each other.
std::vector<QRect> GlyphBoxes(const TextInk& ink, int glyphs);

// WCAG 2 relative luminance of an sRGB colour, and the contrast ratio of two.
double RelativeLuminance(QRgb c);
double ContrastRatio(QRgb a, QRgb b);

// The glyphs a text draws as one piece of ink each: its characters but blanks.
int InkGlyphCount(const std::string& text);

}  // namespace zvtest
