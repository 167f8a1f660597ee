/*
 * Shows a set of items, such as colours, fonts or table cells, in widgets that share one gallery
 * action. The gallery owns the items, the hovered index and the checked id; its widgets turn
 * pointer moves into SetHovered and clicks into itemClicked. Painting and hit testing both run
 * Layout on the same width, so an item is hit where it is drawn. A change ends in Refresh, which
 * makes each created widget read caption and size again and repaint. DrawItems hands each item a
 * GalleryDrawState, from which its Draw chooses the look. The fill functions at the end append
 * ready-made items.
 */
#include "ui/galleryitems.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QColor kSwatchFrame(134, 134, 134);
const QColor kHotOuter(239, 72, 16);
const QColor kSelectedOuter(242, 148, 54);
const QColor kHotInner(255, 226, 148);
const QColor kPlainEdge(197, 197, 197);

// A one-pixel frame just inside `r` (right and bottom exclusive, as QRect(x, y, w, h)).
void Frame(QPainter& dc, const QRect& r, const QColor& color)
{
    if (r.width() <= 0 || r.height() <= 0)
        return;
    dc.fillRect(QRect(r.x(), r.y(), r.width(), 1), color);
    dc.fillRect(QRect(r.x(), r.y() + r.height() - 1, r.width(), 1), color);
    dc.fillRect(QRect(r.x(), r.y(), 1, r.height()), color);
    dc.fillRect(QRect(r.x() + r.width() - 1, r.y(), 1, r.height()), color);
}

// The result may have a zero or negative size: a width of 5 inset by 3 gives -1. Frame draws
// nothing for such a rectangle.
QRect Inset(const QRect& r, int dx, int dy) { return QRect(r.x() + dx, r.y() + dy, r.width() - 2 * dx, r.height() - 2 * dy); }

// The gallery's own widget: paints the items and follows the pointer.
class CGalleryWidget : public QWidget {
public:
    CGalleryWidget(CControlGallery* gallery, QWidget* parent) : QWidget(parent), m_pGallery(gallery)
    {
        setMouseTracking(true);
        setAttribute(Qt::WA_Hover);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        m_pLabel = new QLabel(this);
        m_pLabel->setObjectName(QStringLiteral("GalleryLabel"));
        layout->addWidget(m_pLabel);
        layout->addStretch(1);
        Sync();
    }

    // A gallery height or width of 0 leaves that dimension to the layout and sizeHint. The gallery
    // height counts the items alone, so the label's height is added: 100 with a label of 16 fixes
    // the widget at 116. The label is updated first because LabelHeight depends on it.
    void Sync()
    {
        if (!m_pGallery)
            return;
        const QString caption = m_pGallery->GetLabelCaption();
        m_pLabel->setText(caption);
        m_pLabel->setVisible(!caption.isEmpty());
        if (m_pGallery->GetHeight() > 0)
            setFixedHeight(m_pGallery->GetHeight() + LabelHeight());
        if (m_pGallery->GetWidth() > 0)
            setFixedWidth(m_pGallery->GetWidth());
        update();
    }

    QRect ItemArea() const { return QRect(0, LabelHeight(), width(), height() - LabelHeight()); }

    QSize sizeHint() const override
    {
        const int w = m_pGallery && m_pGallery->GetWidth() > 0 ? m_pGallery->GetWidth() : 200;
        const int h = m_pGallery && m_pGallery->GetHeight() > 0 ? m_pGallery->GetHeight() : 100;
        return QSize(w, h + LabelHeight());
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (!m_pGallery)
            return;
        QPainter dc(this);
        dc.fillRect(rect(), palette().base());
        m_pGallery->DrawItems(dc, ItemArea());
    }
    void mouseMoveEvent(QMouseEvent* e) override
    {
        if (m_pGallery)
            m_pGallery->SetHovered(m_pGallery->ItemAt(ItemArea(), e->position().toPoint()));
    }
    void leaveEvent(QEvent*) override
    {
        if (m_pGallery)
            m_pGallery->SetHovered(-1);
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        if (!m_pGallery || e->button() != Qt::LeftButton)
            return;
        const int index = m_pGallery->ItemAt(ItemArea(), e->position().toPoint());
        if (index >= 0)
            Q_EMIT m_pGallery->itemClicked(index);
    }

private:
    // isVisibleTo answers for the label's own setting even while this widget is not shown yet, as
    // in the constructor's Sync; isVisible would give false there and a height of 0.
    int LabelHeight() const { return m_pLabel && m_pLabel->isVisibleTo(this) ? m_pLabel->sizeHint().height() : 0; }

    // Turns null when the gallery is destroyed, which is why the event handlers test it first.
    QPointer<CControlGallery> m_pGallery;
    QLabel* m_pLabel = nullptr;
};

}  // namespace

// ---- items ----------------------------------------------------------------------

CGalleryItem::CGalleryItem(int id, const QString& caption, QSize size) : m_nId(id), m_strCaption(caption), m_size(size) {}

void CGalleryItem::Draw(QPainter& dc, const QRect& rect, const GalleryDrawState& state) const
{
    DrawFace(dc, rect, state);
    DrawCaptionLine(dc, Inset(rect, 3, 0), m_strCaption, dc.font());
}

// The hovered look wins over the checked one. With neither, nothing is painted and the background
// already in place stays.
void CGalleryItem::DrawFace(QPainter& dc, const QRect& rect, const GalleryDrawState& state)
{
    if (state.selected) {
        dc.fillRect(rect, kHotInner);
        Frame(dc, rect, kSelectedOuter);
    } else if (state.checked) {
        dc.fillRect(rect, kHotInner.lighter(110));
        Frame(dc, rect, kHotOuter);
    }
}

// Cuts the text with an ellipsis to the width of `rect`, measured in the same font that draws it.
// Save and restore keep the pen and font from reaching the items drawn next.
void CGalleryItem::DrawCaptionLine(QPainter& dc, const QRect& rect, const QString& text, const QFont& font)
{
    dc.save();
    dc.setFont(font);
    const QFontMetrics metrics(font);
    dc.setPen(Qt::black);
    dc.drawText(rect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                metrics.elidedText(text, Qt::ElideRight, rect.width()));
    dc.restore();
}

void CGalleryItemLabel::Draw(QPainter& dc, const QRect& rect, const GalleryDrawState&) const
{
    dc.fillRect(rect, QColor(221, 231, 238));
    QFont bold = dc.font();
    bold.setBold(true);
    DrawCaptionLine(dc, Inset(rect, 4, 0), GetCaption(), bold);
}

void CGalleryItemStyleSet::Draw(QPainter& dc, const QRect& rect, const GalleryDrawState& state) const
{
    DrawFace(dc, rect, state);
    DrawCaptionLine(dc, Inset(rect, 3, 0), GetCaption(), dc.font());
}

// Theme items use their id as an index into this list, as FillThemeColors does with its argument,
// so 0 is Harbour. Colours and colour names pair by position, in the column order of
// FillThemeColors: four background and text colours, then six accents.
const std::vector<GalleryTheme>& GalleryThemes()
{
    // Our own colour and font pairs; nothing of this version shows them.
    static const std::vector<GalleryTheme> themes = {
        {"Harbour",
         {qRgb(255, 255, 255), qRgb(0, 0, 0), qRgb(238, 236, 225), qRgb(31, 73, 125), qRgb(79, 129, 189),
          qRgb(192, 80, 77), qRgb(155, 187, 89), qRgb(128, 100, 162), qRgb(75, 172, 198), qRgb(247, 150, 70)},
         {"White", "Black", "Tan", "Dark Blue", "Blue", "Red", "Olive Green", "Purple", "Aqua", "Orange"},
         "Liberation Sans", "DejaVu Sans"},
        {"Meadow",
         {qRgb(255, 255, 255), qRgb(0, 0, 0), qRgb(221, 221, 221), qRgb(51, 51, 51), qRgb(98, 158, 49),
          qRgb(209, 170, 54), qRgb(69, 121, 178), qRgb(199, 82, 38), qRgb(120, 80, 150), qRgb(60, 160, 150)},
         {"White", "Black", "Light Gray", "Dark Gray", "Green", "Gold", "Blue", "Rust", "Violet", "Teal"},
         "DejaVu Sans", "Liberation Sans"},
    };
    return themes;
}

void CGalleryItemThemeColors::Draw(QPainter& dc, const QRect& rect, const GalleryDrawState& state) const
{
    DrawFace(dc, rect, state);
    const auto& themes = GalleryThemes();
    const int theme = GetID();
    int x = rect.x() + 3;
    if (theme >= 0 && theme < static_cast<int>(themes.size())) {
        // Leaves four pixels free above and below: a row of 22 gives swatches of 14 at offset 4.
        // Below a height of 12 the side stays at 4.
        const int side = std::max(4, rect.height() - 8);
        const int y = rect.y() + (rect.height() - side) / 2;
        for (int entry : SWATCH_ORDER) {
            const QRect swatch(x, y, side, side);
            dc.fillRect(swatch, QColor(themes[static_cast<size_t>(theme)].colors[entry]));
            Frame(dc, swatch, kSwatchFrame);
            x += side + 1;
        }
    }
    DrawCaptionLine(dc, QRect(x + 4, rect.y(), rect.right() + 1 - x - 4, rect.height()), GetCaption(), dc.font());
}

void CGalleryItemThemeFonts::Draw(QPainter& dc, const QRect& rect, const GalleryDrawState& state) const
{
    DrawFace(dc, rect, state);
    const auto& themes = GalleryThemes();
    const int theme = GetID();
    if (theme < 0 || theme >= static_cast<int>(themes.size()))
        return;
    const GalleryTheme& t = themes[static_cast<size_t>(theme)];
    const QRect box = Inset(rect, 3, 3);
    dc.fillRect(box, QColor(243, 243, 244));
    Frame(dc, box, QColor(97, 108, 129));
    Frame(dc, Inset(box, 1, 1), QColor(255, 255, 255));
    Frame(dc, Inset(box, 2, 2), QColor(195, 200, 213));
    const QRect inner = Inset(box, 6, 3);
    QFont heading(QString::fromLatin1(t.headingFont));
    heading.setPointSize(13);
    QFont body(QString::fromLatin1(t.bodyFont));
    body.setPointSize(12);
    const QRect upper(inner.x(), inner.y(), inner.width(), inner.height() / 2);
    // Takes the odd pixel: an inner height of 41 splits into 20 and 21.
    const QRect lower(inner.x(), inner.y() + inner.height() / 2, inner.width(), inner.height() - inner.height() / 2);
    DrawCaptionLine(dc, upper, QStringLiteral("A ") + QString::fromLatin1(t.headingFont), heading);
    DrawCaptionLine(dc, lower, QStringLiteral("a ") + QString::fromLatin1(t.bodyFont), body);
}

// Splits both indexes into row and column and accepts the cells up to the hovered row and column.
// With 10 columns and cell 23 hovered (row 2, column 3), cell 12 is inside and cell 14, in column
// 4, is not. The check of `columns` also prevents a division by zero.
bool CGalleryItemTable::InHoveredBlock(int index, int hovered, int columns)
{
    if (hovered < 0 || index < 0 || columns <= 0)
        return false;
    return index / columns <= hovered / columns && index % columns <= hovered % columns;
}

// The index counts from the gallery's first item, so the block comes out right when the cells
// start at 0 and fill each row; a label ahead of them would shift the columns.
void CGalleryItemTable::Draw(QPainter& dc, const QRect& rect, const GalleryDrawState& state) const
{
    const QRect cell = Inset(rect, 1, 1);
    dc.fillRect(cell, QColor(255, 255, 255));  // the system's window colour
    if (InHoveredBlock(state.index, state.hovered, state.columns)) {
        Frame(dc, cell, kHotOuter);
        Frame(dc, Inset(cell, 1, 1), kHotInner);
    } else {
        Frame(dc, Inset(cell, 1, 1), QColor(0, 0, 0));
    }
}

// Rows come first: cell 23 of a 10-column grid reads "3x4 Table".
QString CGalleryItemTableLabel::Text(int hovered, int columns)
{
    if (hovered < 0 || columns <= 0)
        return QStringLiteral("Insert Table");
    return QStringLiteral("%1x%2 Table").arg(hovered / columns + 1).arg(hovered % columns + 1);
}

void CGalleryItemTableLabel::Draw(QPainter& dc, const QRect& rect, const GalleryDrawState& state) const
{
    int hovered = -1, columns = 0;
    if (m_pGrid) {
        hovered = m_pGrid->GetHovered();
        // Called for the column count alone. The grid is laid out at this item's width, so it has
        // to be shown equally wide for the count to be sure to match.
        m_pGrid->Layout(rect.width(), &columns);
    } else {
        hovered = state.hovered;
        columns = state.columns;
    }
    dc.fillRect(rect, QColor(221, 231, 238));
    DrawCaptionLine(dc, Inset(rect, 4, 0), Text(hovered, columns), dc.font());
}

CGalleryItemFontColor::CGalleryItemFontColor(QColor color, const QString& caption, bool topMargin, bool bottomMargin)
    : CGalleryItem(0, caption), m_bTopMargin(topMargin), m_bBottomMargin(bottomMargin), m_color(color)
{
    SetToolTip(caption);
}

// A side with a margin is moved in by 2 pixels and gets an edge line; a side without one runs to
// the cell's border with no line, so stacked swatches join into one strip.
void CGalleryItemFontColor::Draw(QPainter& dc, const QRect& rect, const GalleryDrawState& state) const
{
    const int top = m_bTopMargin ? 2 : 0;
    const int bottom = m_bBottomMargin ? 2 : 0;
    const QRect swatch(rect.x() + 2, rect.y() + top, rect.width() - 4, rect.height() - top - bottom);
    dc.fillRect(swatch, m_color);
    if (state.selected || state.checked) {
        Frame(dc, swatch, state.selected ? kSelectedOuter : kHotOuter);
        Frame(dc, Inset(swatch, 1, 1), kHotInner);
        return;
    }
    dc.fillRect(QRect(swatch.x(), swatch.y(), 1, swatch.height()), kPlainEdge);
    dc.fillRect(QRect(swatch.x() + swatch.width() - 1, swatch.y(), 1, swatch.height()), kPlainEdge);
    if (m_bTopMargin)
        dc.fillRect(QRect(swatch.x(), swatch.y(), swatch.width(), 1), kPlainEdge);
    if (m_bBottomMargin)
        dc.fillRect(QRect(swatch.x(), swatch.y() + swatch.height() - 1, swatch.width(), 1), kPlainEdge);
}

void CGalleryItemFontFace::Draw(QPainter& dc, const QRect& rect, const GalleryDrawState& state) const
{
    DrawFace(dc, rect, state);
    QFont font(GetCaption());
    font.setPointSize(15);
    DrawCaptionLine(dc, Inset(rect, 4, 0), GetCaption(), font);
}

void CGalleryItemUndo::Draw(QPainter& dc, const QRect& rect, const GalleryDrawState& state) const
{
    // The lines up to the hovered one are the actions an undo would take back.
    GalleryDrawState line = state;
    // DrawItems marks only the hovered item as selected; here hovering index 2 marks 0, 1 and 2,
    // matching the "Undo 3 Actions" caption of CControlGalleryUndo.
    line.selected = state.hovered >= 0 && state.index <= state.hovered;
    line.checked = false;
    DrawFace(dc, rect, line);
    DrawCaptionLine(dc, Inset(rect, 4, 0), GetCaption(), dc.font());
}

// ---- the gallery ----------------------------------------------------------------

CControlGallery::CControlGallery(QObject* parent) : QWidgetAction(parent) {}

CControlGallery::~CControlGallery() = default;

// Takes ownership; a null item is ignored. The order of adding fixes the index used by hovering
// and itemClicked.
void CControlGallery::AddItem(std::unique_ptr<CGalleryItem> item)
{
    if (!item)
        return;
    m_items.push_back(std::move(item));
    Refresh();
}

// The hovered index is reset directly, without OnHoveredChanged or the signal; left as it was, it
// could point past the new items. The checked id is kept and applies to whatever is added next.
void CControlGallery::RemoveAll()
{
    m_items.clear();
    m_nHovered = -1;
    Refresh();
}

CGalleryItem* CControlGallery::GetItem(int index) const
{
    return index >= 0 && index < GetItemCount() ? m_items[static_cast<size_t>(index)].get() : nullptr;
}

void CControlGallery::SetHeight(int height)
{
    m_nHeight = std::max(0, height);
    Refresh();
}

// Labels and indexes out of range count as no item (-1). Pointer moves call this again and again,
// so an unchanged index returns before the signal and the repaint.
void CControlGallery::SetHovered(int index)
{
    if (index >= GetItemCount() || (index >= 0 && m_items[static_cast<size_t>(index)]->IsLabel()))
        index = -1;
    if (index < -1)
        index = -1;
    if (index == m_nHovered)
        return;
    // Stored before the hook and the signal, so that GetHovered gives them the new index and a
    // slot that sets the same index again returns at once.
    m_nHovered = index;
    OnHoveredChanged(index);
    Q_EMIT hoveredChanged(index);
    Refresh();
}

void CControlGallery::SetCheckedId(int id)
{
    m_nCheckedId = id;
    Refresh();
}

void CControlGallery::SetLabelCaption(const QString& caption)
{
    m_strLabel = caption;
    Refresh();
}

// Fills rows from the left and wraps when the next item would pass `width`. Items of 30x20 in a
// width of 100 sit at x 0, 30 and 60; the fourth would end at 120, so it starts a row at y 20,
// which gives 3 columns. A row is as high as its highest item. The result has one rectangle per
// item, in item order and relative to the area's corner.
std::vector<QRect> CControlGallery::Layout(int width, int* columns) const
{
    std::vector<QRect> rects;
    rects.reserve(m_items.size());
    int x = 0, y = 0, rowHeight = 0, inRow = 0, widest = 0;
    width = std::max(1, width);
    for (const auto& item : m_items) {
        QSize size = item->GetSize().isValid() ? item->GetSize() : m_itemSize;
        if (size.height() <= 0)
            size.setHeight(m_itemSize.height());
        const bool fullRow = size.width() <= 0 || item->IsLabel();
        const int w = fullRow ? width : size.width();
        // The test of inRow keeps an item wider than the area from leaving an empty row above
        // itself.
        if (inRow > 0 && (fullRow || x + w > width)) {
            y += rowHeight;
            x = 0;
            rowHeight = 0;
            inRow = 0;
        }
        rects.emplace_back(x, y, w, size.height());
        x += w;
        rowHeight = std::max(rowHeight, size.height());
        ++inRow;
        if (!item->IsLabel())
            widest = std::max(widest, inRow);
        if (fullRow) {
            y += rowHeight;
            x = 0;
            rowHeight = 0;
            inRow = 0;
        }
    }
    // At least 1, even for an empty gallery, because table items divide by it.
    if (columns)
        *columns = std::max(1, widest);
    return rects;
}

// `area` must be the rectangle given to DrawItems, or hits and pictures part. A point above it, as
// on the caption, becomes negative and hits nothing.
int CControlGallery::ItemAt(const QRect& area, QPoint point) const
{
    const std::vector<QRect> rects = Layout(area.width());
    const QPoint local = point - area.topLeft();
    for (size_t i = 0; i < rects.size(); ++i)
        if (rects[i].contains(local) && !m_items[i]->IsLabel())
            return static_cast<int>(i);
    return -1;
}

void CControlGallery::DrawItems(QPainter& dc, const QRect& area) const
{
    int columns = 1;
    const std::vector<QRect> rects = Layout(area.width(), &columns);
    dc.save();
    dc.setClipRect(area);
    for (size_t i = 0; i < rects.size(); ++i) {
        GalleryDrawState state;
        state.index = static_cast<int>(i);
        state.hovered = m_nHovered;
        state.columns = columns;
        state.enabled = isEnabled();
        state.selected = state.index == m_nHovered;
        state.checked = m_nCheckedId >= 0 && m_items[i]->GetID() == m_nCheckedId;
        m_items[i]->Draw(dc, rects[i].translated(area.topLeft()), state);
    }
    dc.restore();
}

QWidget* CControlGallery::createWidget(QWidget* parent) { return new CGalleryWidget(this, parent); }

// The cast relies on createWidget making nothing but CGalleryWidget; an override returning another
// type would break it.
void CControlGallery::Refresh()
{
    for (QWidget* w : createdWidgets())
        static_cast<CGalleryWidget*>(w)->Sync();
}

CControlGalleryUndo::CControlGalleryUndo(QObject* parent) : CControlGallery(parent) {}

// Hovering index 2 gives "Undo 3 Actions". The caption change refreshes the widgets before
// SetHovered emits its signal.
void CControlGalleryUndo::OnHoveredChanged(int index)
{
    SetLabelCaption(index >= 0 ? QStringLiteral("Undo %1 Actions").arg(index + 1) : QStringLiteral("Cancel"));
}

// ---- fillers --------------------------------------------------------------------

namespace {

struct NamedColor {
    const char* name;
    int r, g, b;
};

void FillColors(CControlGallery& gallery, const NamedColor* colors, size_t count, QSize size)
{
    for (size_t i = 0; i < count; ++i) {
        const NamedColor& c = colors[i];
        auto item = std::make_unique<CGalleryItemFontColor>(QColor(c.r, c.g, c.b), QString::fromLatin1(c.name), true, true);
        item->SetSize(size);
        gallery.AddItem(std::move(item));
    }
}

}  // namespace

void FillStandardFontColors(CControlGallery& gallery)
{
    static constexpr NamedColor colors[] = {
        {"Yellow", 255, 255, 0},     {"Bright Green", 0, 255, 0}, {"Turquoise", 0, 255, 255},
        {"Pink", 255, 0, 255},       {"Blue", 0, 0, 255},         {"Red", 255, 0, 0},
        {"Dark Blue", 0, 0, 128},    {"Teal", 0, 128, 128},       {"Green", 0, 128, 0},
        {"Violet", 128, 0, 128},     {"Dark Red", 128, 0, 0},     {"Dark Yellow", 128, 128, 0},
        {"Gray-50%", 128, 128, 128}, {"Gray-25%", 192, 192, 192}, {"Black", 0, 0, 0},
    };
    // The invalid size makes Layout use the gallery's item size.
    FillColors(gallery, colors, std::size(colors), QSize());
}

void FillStandardColors(CControlGallery& gallery)
{
    static constexpr NamedColor colors[] = {
        {"Dark Red", 192, 0, 0},        {"Red", 255, 0, 0},        {"Orange", 255, 192, 0},
        {"Yellow", 255, 255, 0},        {"Light Green", 146, 208, 80}, {"Green", 0, 176, 80},
        {"Light Blue", 0, 176, 240},    {"Blue", 0, 112, 192},     {"Dark Blue", 0, 32, 96},
        {"Purple", 112, 48, 160},
    };
    FillColors(gallery, colors, std::size(colors), QSize(17, 17));
}

// Works on the HSL lightness and keeps hue and saturation. A positive percent goes that share of
// the way to white, a negative one scales towards black: 0.4 becomes 0.7 at 50 and 0.3 at -25. The
// clamp holds percents beyond 100 either way within range.
QColor ChangeLightness(QColor color, int percent)
{
    float h = 0, s = 0, l = 0, a = 1;
    color.toHsl().getHslF(&h, &s, &l, &a);
    const float p = static_cast<float>(percent) / 100.0f;
    if (percent > 0)
        l = l + (1.0f - l) * p;
    else if (percent < 0)
        l = l * (1.0f + p);
    return QColor::fromHslF(h, s, std::clamp(l, 0.0f, 1.0f), a).toRgb();
}

// Appends 60 items row by row: the plain colours, then five shades of each. Nothing here ends a
// row, so the ten columns line up only while the gallery's width holds ten cells of 17 but not
// eleven, from 170 to 186. A theme out of range adds nothing.
void FillThemeColors(CControlGallery& gallery, int theme)
{
    const auto& themes = GalleryThemes();
    if (theme < 0 || theme >= static_cast<int>(themes.size()))
        return;
    const GalleryTheme& t = themes[static_cast<size_t>(theme)];
    static const char* const columnNames[10] = {"Background 1", "Text 1", "Background 2", "Text 2", "Accent 1",
                                                "Accent 2",     "Accent 3", "Accent 4",   "Accent 5", "Accent 6"};
    // Per row 1..5: Background 1, Text 1, Background 2, Text 2, then the accents.
    static constexpr int percents[5][5] = {
        {-5, 50, -10, 80, 80}, {-15, 35, -25, 60, 60}, {-25, 25, -50, 40, 40}, {-35, 15, -75, -25, -25}, {-50, 5, -90, -50, -50},
    };
    for (int row = 0; row < 6; ++row) {
        const bool top = row <= 1;
        const bool bottom = row == 0 || row == 5;
        // The cell shrinks by 2 for each missing margin, so swatches come out 13 high in each row:
        // 17 less two margins in row 0, 15 less one in rows 1 and 5, 13 with none in between.
        const QSize size(17, 17 - (top ? 0 : 2) - (bottom ? 0 : 2));
        for (int column = 0; column < 10; ++column) {
            // The six accents share the fifth entry of a row: Accent 4 in row 1 is column 7, reads
            // entry 4 and gets 80.
            const int percent = row == 0 ? 0 : percents[row - 1][std::min(column, 4)];
            const QColor color = ChangeLightness(QColor(t.colors[column]), percent);
            QString tip = QString::fromLatin1(t.colorNames[column]) + QStringLiteral(", ") +
                          QString::fromLatin1(columnNames[column]);
            if (row > 0)
                tip += QStringLiteral(", %1 %2%").arg(percent > 0 ? QStringLiteral("Lighter") : QStringLiteral("Darker"))
                           .arg(std::abs(percent));
            auto item = std::make_unique<CGalleryItemFontColor>(color, tip, top, bottom);
            item->SetSize(size);
            gallery.AddItem(std::move(item));
        }
    }
}

// The two recent names are fixed and listed only when installed; they appear again under the
// second heading. Headings take indexes too: in an empty gallery with both found, the first family
// lands at index 4.
void FillFontFaces(CControlGallery& gallery)
{
    const QStringList families = QFontDatabase::families();
    gallery.AddItem(std::make_unique<CGalleryItemLabel>(QStringLiteral("Recently Used Fonts")));
    for (const QString& recent : {QStringLiteral("Arial"), QStringLiteral("Tahoma")})
        if (families.contains(recent, Qt::CaseInsensitive))
            gallery.AddItem(std::make_unique<CGalleryItemFontFace>(recent));
    gallery.AddItem(std::make_unique<CGalleryItemLabel>(QStringLiteral("All Fonts")));
    for (const QString& family : families)
        gallery.AddItem(std::make_unique<CGalleryItemFontFace>(family));
}

void FillUndoList(CControlGallery& gallery, int count)
{
    for (int i = 1; i <= count; ++i)
        gallery.AddItem(std::make_unique<CGalleryItemUndo>(QStringLiteral("Undo String %1").arg(i)));
    // The height covers just the lines added here plus 2 pixels, so the gallery should be empty
    // before; Sync adds the caption's height.
    gallery.SetHeight(count * CGalleryItemUndo::LINE_HEIGHT + 2);
}
