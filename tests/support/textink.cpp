/*
 * Measures rendered text in an image: its two colours, their contrast, and a box for each glyph.
 * ReadTextInk takes the commonest colour as background and the one farthest from it as ink, turns
 * pixels into coverage between the two, and flood-fills those at or above the threshold into
 * pieces. Two merging passes then rejoin parts of one glyph, relying on the pieces being sorted by
 * left edge. GlyphBoxes takes that result and joins neighbours further until no more boxes remain
 * than the caller expects.
 */
#include "tests/support/textink.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace zvtest {

namespace {

// Turns an sRGB channel of 0 to 255 into linear light from 0 to 1, as the luminance weights
// require.
double Channel(int v)
{
    const double c = v / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// Left squared: enough for finding the farthest colour, and the very divisor the coverage
// projection needs.
double Distance2(QRgb a, QRgb b)
{
    const double r = qRed(a) - qRed(b), g = qGreen(a) - qGreen(b), bl = qBlue(a) - qBlue(b);
    return r * r + g * g + bl * bl;
}

}  // namespace

double RelativeLuminance(QRgb c)
{
    return 0.2126 * Channel(qRed(c)) + 0.7152 * Channel(qGreen(c)) + 0.0722 * Channel(qBlue(c));
}

// The order of the colours doesn't matter. Black and white give (1 + 0.05) / (0 + 0.05) = 21,
// equal colours 1.
double ContrastRatio(QRgb a, QRgb b)
{
    const double la = RelativeLuminance(a), lb = RelativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

int InkGlyphCount(const std::string& text)
{
    return static_cast<int>(std::count_if(text.begin(), text.end(), [](char c) { return c != ' '; }));
}

TextInk ReadTextInk(const QImage& source, const QRect& wanted, double threshold)
{
    TextInk result;
    const QImage image = source.convertToFormat(QImage::Format_RGB32);
    const QRect area = wanted & image.rect();
    if (area.isEmpty())
        return result;
    std::map<QRgb, int> counts;
    // The mask drops the alpha byte, so a colour is counted under one key.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ++counts[image.pixel(x, y) & 0xFFFFFF];
    result.background = std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
                            return a.second < b.second;
                        })->first;
    double farthest = 0;
    for (const auto& [colour, n] : counts)
        if (const double d = Distance2(colour, result.background); d > farthest) {
            farthest = d;
            result.ink = colour;
        }
    // A single colour means no ink: the result has no pieces, and the division by `farthest` below
    // is never reached with zero.
    if (farthest == 0)
        return result;

    // Each pixel's coverage: how far along the way from the background to the ink it lies.
    const int w = area.width(), h = area.height();
    std::vector<double> cover(static_cast<size_t>(w * h), 0.0);
    const double dr = qRed(result.ink) - qRed(result.background), dg = qGreen(result.ink) - qGreen(result.background),
                 db = qBlue(result.ink) - qBlue(result.background);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const QRgb p = image.pixel(area.left() + x, area.top() + y);
            // Projects the pixel onto the line from background to ink. With black behind white
            // ink, grey 128 gives 128 / 255, about 0.5. A colour lying the opposite way from the
            // background comes out negative and is clamped to 0.
            const double t = ((qRed(p) - qRed(result.background)) * dr + (qGreen(p) - qGreen(result.background)) * dg +
                              (qBlue(p) - qBlue(result.background)) * db) /
                             farthest;
            cover[static_cast<size_t>(y * w + x)] = std::clamp(t, 0.0, 1.0);
        }

    std::vector<int> label(cover.size(), -1);
    for (int start = 0; start < w * h; ++start) {
        if (label[static_cast<size_t>(start)] >= 0 || cover[static_cast<size_t>(start)] < threshold)
            continue;
        InkPiece piece;
        const int id = static_cast<int>(result.pieces.size());
        std::vector<int> stack{start};
        // Labelled when pushed, not when popped, so no pixel enters the stack twice.
        label[static_cast<size_t>(start)] = id;
        while (!stack.empty()) {
            const int at = stack.back();
            stack.pop_back();
            const int x = at % w, y = at / w;
            piece.box |= QRect(area.left() + x, area.top() + y, 1, 1);
            // Diagonal neighbours count too, which keeps thin slanted strokes in one piece.
            for (int ny = std::max(y - 1, 0); ny <= std::min(y + 1, h - 1); ++ny)
                for (int nx = std::max(x - 1, 0); nx <= std::min(x + 1, w - 1); ++nx) {
                    const int n = ny * w + nx;
                    if (label[static_cast<size_t>(n)] < 0 && cover[static_cast<size_t>(n)] >= threshold) {
                        label[static_cast<size_t>(n)] = id;
                        stack.push_back(n);
                    }
                }
        }
        result.pieces.push_back(piece);
    }
    std::sort(result.pieces.begin(), result.pieces.end(),
              [](const InkPiece& a, const InkPiece& b) { return a.box.left() < b.box.left(); });
    // Pieces of one glyph that smoothing parted (the loops of an 8, the bar
    // of a 5) stand over each other: a piece that shares half its columns or
    // more with another is part of it.
    for (size_t i = 0; i < result.pieces.size(); ++i)
        for (size_t j = i + 1; j < result.pieces.size();) {
            InkPiece& a = result.pieces[i];
            const InkPiece& b = result.pieces[j];
            // right() is inclusive, hence the + 1; a gap gives zero or less. Columns 10..14 and
            // 13..20 share 2, and 4 < 5 keeps them apart; 12..20 would share 3 and join.
            const int shared = std::min(a.box.right(), b.box.right()) - std::max(a.box.left(), b.box.left()) + 1;
            if (2 * shared < std::min(a.box.width(), b.box.width())) {
                ++j;
                continue;
            }
            a.box |= b.box;
            result.pieces.erase(result.pieces.begin() + static_cast<std::ptrdiff_t>(j));
            // The widened box may now overlap pieces already passed over, so the search restarts
            // just after i. The left edge of a doesn't move, so the order holds.
            j = i + 1;
        }
    // A thin, short piece right beside another (the side of a small bowl)
    // joins it where the two make no more than one glyph's width: at most
    // 0.8 of the text's height. A whole thin glyph (an l, an I) is as tall as
    // its neighbours and stays apart.
    int height = 0;
    for (const InkPiece& p : result.pieces)
        height = std::max(height, p.box.height());
    auto sliver = [](const QRect& thin, const QRect& other) {
        // Under two thirds of the other's height: beside a piece 12 high, 7 passes (21 < 24) and 8
        // doesn't.
        return thin.width() <= 2 && 3 * thin.height() < 2 * other.height();
    };
    for (size_t i = 0; i + 1 < result.pieces.size();) {
        InkPiece& a = result.pieces[i];
        const InkPiece& b = result.pieces[i + 1];
        const QRect both = a.box | b.box;
        // Only pieces with no empty column between them qualify. For a text height of 10, a joint
        // width of 8 is accepted and 9 is not. After a join i stays, so the new box is tried
        // against its next neighbour.
        if (b.box.left() != a.box.right() + 1 || !(sliver(a.box, b.box) || sliver(b.box, a.box)) ||
            5 * both.width() > 4 * height) {
            ++i;
            continue;
        }
        a.box = both;
        result.pieces.erase(result.pieces.begin() + static_cast<std::ptrdiff_t>(i + 1));
    }
    return result;
}

// Only joins, never splits: with fewer pieces than `glyphs`, fewer boxes come back.
std::vector<QRect> GlyphBoxes(const TextInk& ink, int glyphs)
{
    std::vector<QRect> boxes;
    for (const InkPiece& p : ink.pieces)
        boxes.push_back(p.box);
    // The floor of 1 guarantees two boxes inside the loop, so narrowest + 1 exists even when
    // `glyphs` is 0 or negative.
    while (static_cast<int>(boxes.size()) > std::max(glyphs, 1)) {
        size_t narrowest = 0;
        // Picks the adjacent pair whose union is narrowest, the leftmost on a tie.
        for (size_t i = 1; i + 1 < boxes.size(); ++i)
            if ((boxes[i] | boxes[i + 1]).width() < (boxes[narrowest] | boxes[narrowest + 1]).width())
                narrowest = i;
        boxes[narrowest] |= boxes[narrowest + 1];
        boxes.erase(boxes.begin() + static_cast<std::ptrdiff_t>(narrowest + 1));
    }
    return boxes;
}

}  // namespace zvtest
