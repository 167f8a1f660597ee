/*
 * Turns the Windows font names stored in GUI texts into Qt fonts and measures text with them.
 * CanvasFontFamilyFor picks the family to draw and a base weight; MakeCanvasFont adds size, style
 * bits and rendering options, and MakeZoomedCanvasFont takes that font and replaces only its size.
 * The measurer uses MakeCanvasFont without antialiasing, so its boxes belong to the unzoomed,
 * whole-pixel font.
 */
#include "gui/view/canvasfonts.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QStringList>

#include <algorithm>
#include <cmath>

const CanvasFontFamily CanvasFontFamilies[CANVAS_FONT_FAMILY_COUNT] = {
    // Liberation Sans has Arial's (and so Helvetica's) metrics.
    {u"Arial", "Liberation Sans", QFont::Normal},
    {u"Arial Black", "Liberation Sans", QFont::Black},
    {u"Roman", "Liberation Sans", QFont::Normal},
    {u"Kartika", "Liberation Sans", QFont::Bold},
    // DejaVu Sans is the wide humanist face of Verdana's proportions.
    {u"Verdana", "DejaVu Sans", QFont::Normal},
    {u"Lucida Sans", "DejaVu Sans", QFont::Normal},
    {u"Corbel", "DejaVu Sans", QFont::Normal},
    {u"Latha", "DejaVu Sans", QFont::Normal},
    {u"Gautami", "DejaVu Sans", QFont::Normal},
};

namespace {

QString ToQString(const CString& s)
{
    return QString::fromUtf16(s.GetString(), s.GetLength());
}

}  // namespace

QString CanvasFontFamilyFor(const CString& windowsFamily, int* weight)
{
    if (weight)
        *weight = QFont::Normal;
    // The table is asked before the system, so a machine that has the real Arial still draws
    // Liberation Sans.
    for (const CanvasFontFamily& f : CanvasFontFamilies) {
        if (windowsFamily == f.windowsFamily) {
            if (weight)
                *weight = f.weight;
            return QString::fromLatin1(f.family);
        }
    }
    const QString name = ToQString(windowsFamily);
    if (!name.isEmpty() && QFontDatabase::hasFamily(name))
        return name;
    return QStringLiteral("Liberation Sans");
}

QFont MakeCanvasFont(const CString& windowsFamily, int pixelSize, int style, bool antialias)
{
    int weight = QFont::Normal;
    const QString family = CanvasFontFamilyFor(windowsFamily, &weight);
    QFont font;
    // The second family supplies glyphs that the first one lacks.
    font.setFamilies({family, QStringLiteral("DejaVu Sans")});
    // Qt rejects a pixel size of 0 or less, so 1 is the floor.
    font.setPixelSize(std::max(pixelSize, 1));
    // Bold only ever raises the weight: Arial goes from Normal to Bold, while Arial Black stays at
    // Black.
    if (style & 1)
        weight = std::max(weight, static_cast<int>(QFont::Bold));
    font.setWeight(static_cast<QFont::Weight>(weight));
    font.setItalic((style & 2) != 0);
    font.setUnderline((style & 4) != 0);
    font.setKerning(false);
    font.setStyleStrategy(antialias ? QFont::PreferDefault : QFont::NoAntialias);
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

QFont MakeZoomedCanvasFont(const CString& windowsFamily, double pixelSize, int style, const QPaintDevice& device)
{
    QFont font = MakeCanvasFont(windowsFamily, 1, style, true);
    // Qt takes fractions of a size in points only: points of the device's resolution.
    const int dpi = device.logicalDpiY() > 0 ? device.logicalDpiY() : 96;
    // Setting a point size replaces the 1 pixel given above. At 96 dpi an em of 10.5 pixels
    // becomes 10.5 * 72 / 96 = 7.875 points; the 0.01 floor keeps the size above zero, as Qt
    // demands.
    font.setPointSizeF(std::max(pixelSize, 0.01) * 72.0 / dpi);
    return font;
}

void CCanvasTextMeasurer::MeasurePiece(const ESString& text, const CString& piece, int& width, int& height)
{
    width = 0;
    height = 0;
    // A font of no size draws and measures nothing.
    if (piece.IsEmpty() || text.m_nSize <= 0)
        return;
    const QFontMetricsF metrics(MakeCanvasFont(text.m_strFont, text.m_nSize, text.m_nStyle, false));
    // The empty rectangle sets no limit: without a wrap flag the box grows to the size of the
    // text.
    const QRectF box = metrics.boundingRect(QRectF(0, 0, 0, 0), Qt::AlignLeft | Qt::AlignTop, ToQString(piece));
    width = static_cast<int>(std::trunc(box.width()));
    height = static_cast<int>(std::trunc(box.height()));
}
