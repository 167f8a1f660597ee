/*
 * Turns a text and its style values into lines, line positions and a needed size, with each width
 * and height coming from an ESTextMeasurer. The constructor maps the font and cuts a single-line
 * text at its first break. Measure answers directly for a single line and otherwise goes through
 * LayOut, which gets its lines from SplitLines. Word wrap depends on the box width, so SetSize
 * must come before a Measure of wrapped text.
 */
#include "gui/esstring.h"

#include <algorithm>

#include "common/guivocab.h"

namespace {

bool IsBreak(char16_t c)
{
    return c == u'\r' || c == u'\n';
}

// CR LF or LF CR at i: one break of two characters.
bool IsBreakPair(const CString& text, int i)
{
    // The bounds check lets callers ask about any index up to the end. Two equal characters, such
    // as LF LF, are no pair and count as two breaks.
    if (i + 1 >= text.GetLength())
        return false;
    const char16_t a = text[i], b = text[i + 1];
    return (a == u'\r' && b == u'\n') || (a == u'\n' && b == u'\r');
}

}  // namespace

ESString::ESString(const CString& text, const CString& font, int size, int red, int green, int blue, int alpha,
                   int align, int style, double interLine, int flags)
    : m_strText(text),
      m_strFont(MapControllerFont(font)),
      m_nSize(size),
      m_nRed(red),
      m_nGreen(green),
      m_nBlue(blue),
      m_nAlpha(alpha),
      m_nAlign(align),
      m_nStyle(style),
      m_fInterLine(interLine),
      m_nFlags(flags)
{
    // A single-line text ends at its first line break; its last character is
    // never taken as one.
    if (!IsMultiLine()) {
        for (int i = 0; i + 1 < m_strText.GetLength(); ++i) {
            if (IsBreak(m_strText[i])) {
                m_strText = m_strText.Left(i);
                break;
            }
        }
    }
}

ESString::~ESString() = default;

bool ESString::SetSize(int width, int height)
{
    // An unchanged size keeps the cached image, so repeated calls cost no redraw.
    if (width == m_nWidth && height == m_nHeight)
        return true;
    m_nWidth = width;
    m_nHeight = height;
    m_cachedImage.reset();
    return true;
}

std::vector<CString> ESString::SplitLines(ESTextMeasurer& measurer, int boxWidth) const
{
    const CString& text = m_strText;
    const int len = text.GetLength();
    std::vector<CString> lines;
    int start = 0;
    bool found = false;

    if (!IsWordWrap()) {
        for (int i = 0; i + 1 < len; ++i) {
            if (!IsBreak(text[i]))
                continue;
            found = true;
            lines.push_back(text.Mid(start, i - start));
            if (IsBreakPair(text, i))
                ++i;
            start = i + 1;
        }
        // A text ending in CR LF gets no extra empty line: "a" CR LF gives just "a". An empty text
        // still gives one empty line.
        if (!(start >= len && found))
            lines.push_back(text.Mid(start));
        return lines;
    }

    auto width = [&](const CString& piece) {
        int w = 0, h = 0;
        measurer.MeasurePiece(*this, piece, w, h);
        return w;
    };
    int lastBreak = 0;
    for (int i = 0; i + 1 < len; ++i) {
        const char16_t c = text[i];
        // A space or break right at the line's start is no wrap point, as the piece before it
        // would be empty.
        if ((c == u' ' || IsBreak(c)) && i != start) {
            // A piece must be strictly narrower than the box; one exactly as wide does not fit.
            if (width(text.Mid(start, i - start)) < boxWidth) {
                lastBreak = i;
            } else if (lastBreak == start) {
                // No earlier break point in this line: it ends here, and the
                // break at i goes with it.
                lines.push_back(text.Mid(start, i - start));
                if (IsBreakPair(text, i))
                    i += 1;
                else if (c == u' ' && IsBreakPair(text, i + 1))
                    i += 2;
                else if (c == u' ' && IsBreak(text[i + 1]))
                    i += 1;
                start = lastBreak = i + 1;
                found = true;
                continue;
            } else {
                // The line ends at the last break that fitted; the text from
                // there up to i is carried into the next line.
                lines.push_back(text.Mid(start, lastBreak - start));
                start = lastBreak = lastBreak + 1;
                found = true;
            }
        }
        // A hard break also ends what the wrap above carried over. With 10 pixels a character and
        // a box of 45, "aa bb" LF "cc" first yields "aa", then "bb" here.
        if (IsBreak(text[i])) {
            found = true;
            lines.push_back(text.Mid(start, i - start));
            if (IsBreakPair(text, i))
                ++i;
            start = lastBreak = i + 1;
        }
    }
    if (start >= len && found)
        return lines;
    // Only an empty text gets here, since start moves only together with found; it still counts as
    // one line.
    if (start == len) {
        lines.push_back(CString());
        return lines;
    }
    // The loop measures only at spaces and breaks, so the last word is checked here. With 10
    // pixels a character and a box of 60, "aa bb cc" is 80 wide and splits into "aa bb" and "cc".
    if (lastBreak != start && !(width(text.Mid(start)) < boxWidth)) {
        lines.push_back(text.Mid(start, lastBreak - start));
        start = lastBreak + 1;
    }
    if (start < len)
        lines.push_back(text.Mid(start));
    return lines;
}

ESString::Layout ESString::LayOut(ESTextMeasurer& measurer, int boxWidth, int boxHeight) const
{
    Layout layout;
    layout.lines = SplitLines(measurer, boxWidth);
    for (const CString& line : layout.lines) {
        int w = 0, h = 0;
        measurer.MeasurePiece(*this, line, w, h);
        layout.lineWidth = std::max(layout.lineWidth, w);
        layout.lineHeight = std::max(layout.lineHeight, h);
    }
    const double g = GapFactor();
    const double h = layout.lineHeight;
    const double n = static_cast<double>(layout.lines.size());
    layout.totalHeight = static_cast<int>(h * n + (n - 1) * h * g);
    int top = 0;
    if (VerticalAlign() == 1)
        top = 0;
    else if (VerticalAlign() == 2)
        top = boxHeight - layout.totalHeight;
    else
        top = (boxHeight - layout.totalHeight) / 2;
    float y = static_cast<float>(top);
    for (size_t i = 0; i < layout.lines.size(); ++i) {
        layout.tops.push_back(y);
        y = static_cast<float>(y + h + h * g);
    }
    return layout;
}

ESSize ESString::Measure(ESTextMeasurer& measurer) const
{
    if (m_strFont.IsEmpty())
        return {};
    if (!IsMultiLine()) {
        int w = 0, h = 0;
        measurer.MeasurePiece(*this, m_strText, w, h);
        return {w + 2, h + 2};
    }
    // The box height shifts only the tops, so it has no effect on the size returned.
    const Layout layout = LayOut(measurer, m_nWidth, m_nHeight);
    return {layout.lineWidth, layout.totalHeight};
}

void ESTextMeasurer::Measure(const ESString& text, int& width, int& height)
{
    const ESSize size = text.Measure(*this);
    width = size.width;
    height = size.height;
}

// With these zeros a single-line text that has a font still measures 2 x 2, from the margin
// Measure adds.
void ESTextMeasurer::MeasurePiece(const ESString&, const CString&, int& width, int& height)
{
    width = 0;
    height = 0;
}
