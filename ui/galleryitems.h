// Ribbon gallery items: style sets, theme colours and fonts, an insert-table
// grid, font colours, font faces and an undo list, each drawn by itself in a
// gallery. A gallery is a widget action holding a list of items laid out in
// rows; it tracks the hovered item and draws the checked and selected ones.
//
//   auto* gallery = new CControlGalleryUndo(menu);   // a widget action
//   FillUndoList(*gallery, 5);                       // "Undo String 1" .. 5, height 5 lines + 2
//   menu->addAction(gallery);
//
// No ribbon control of this version builds a gallery; the frame's update
// handler of command 468 fills an undo gallery when it finds one.
#pragma once

#include <QColor>
#include <QFont>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QWidget>
#include <QWidgetAction>

#include <memory>
#include <vector>

class CControlGallery;
class QLabel;
class QPainter;

// How the gallery asks an item to draw itself.
struct GalleryDrawState {
    int index = -1;     // the item's place in the gallery
    int hovered = -1;   // the gallery's hovered item, -1 none
    int columns = 1;    // items per row as laid out
    bool enabled = true;
    bool selected = false;  // hovered (or drawn as such)
    bool checked = false;
};

class CGalleryItem {
public:
    CGalleryItem(int id, const QString& caption, QSize size = QSize());
    virtual ~CGalleryItem() = default;
    CGalleryItem(const CGalleryItem&) = delete;
    CGalleryItem& operator=(const CGalleryItem&) = delete;

    virtual void Draw(QPainter& dc, const QRect& rect, const GalleryDrawState& state) const;
    // A label item (a group caption) takes a row of its own and cannot be hovered.
    virtual bool IsLabel() const { return false; }

    int GetID() const { return m_nId; }
    QString GetCaption() const { return m_strCaption; }
    void SetCaption(const QString& caption) { m_strCaption = caption; }
    QString GetToolTip() const { return m_strToolTip; }
    void SetToolTip(const QString& tip) { m_strToolTip = tip; }
    // An empty size takes the gallery's item size; a width of 0 the whole row.
    QSize GetSize() const { return m_size; }
    void SetSize(QSize size) { m_size = size; }

protected:
    // The button face of the item's state (hovered, checked, normal).
    static void DrawFace(QPainter& dc, const QRect& rect, const GalleryDrawState& state);
    // The caption on one line, vertically centred, cut with an ellipsis.
    static void DrawCaptionLine(QPainter& dc, const QRect& rect, const QString& text, const QFont& font);

private:
    int m_nId;
    QString m_strCaption;
    QString m_strToolTip;
    QSize m_size;
};

// A group caption ("Recently Used Fonts", "All Fonts").
class CGalleryItemLabel : public CGalleryItem {
public:
    explicit CGalleryItemLabel(const QString& caption) : CGalleryItem(0, caption, QSize(0, 20)) {}
    void Draw(QPainter& dc, const QRect& rect, const GalleryDrawState& state) const override;
    bool IsLabel() const override { return true; }
};

class CGalleryItemStyleSet : public CGalleryItem {
public:
    CGalleryItemStyleSet(int id, const QString& caption) : CGalleryItem(id, caption) {}
    void Draw(QPainter& dc, const QRect& rect, const GalleryDrawState& state) const override;
};

// Ten colours of a theme: Background 1, Text 1, Background 2, Text 2, Accent 1..6.
struct GalleryTheme {
    const char* name;
    QRgb colors[10];
    const char* colorNames[10];
    const char* headingFont;
    const char* bodyFont;
};
const std::vector<GalleryTheme>& GalleryThemes();

class CGalleryItemThemeColors : public CGalleryItem {
public:
    // `theme` indexes GalleryThemes().
    CGalleryItemThemeColors(int theme, const QString& caption) : CGalleryItem(theme, caption) {}
    void Draw(QPainter& dc, const QRect& rect, const GalleryDrawState& state) const override;
    // The eight swatches, left to right: the theme's entries 3, 2, 4 .. 9.
    static constexpr int SWATCH_ORDER[8] = {3, 2, 4, 5, 6, 7, 8, 9};
};

class CGalleryItemThemeFonts : public CGalleryItem {
public:
    CGalleryItemThemeFonts(int theme, const QString& caption) : CGalleryItem(theme, caption) {}
    void Draw(QPainter& dc, const QRect& rect, const GalleryDrawState& state) const override;
};

// One cell of the insert-table grid; its id is the cell number (row-major).
class CGalleryItemTable : public CGalleryItem {
public:
    explicit CGalleryItemTable(int cell) : CGalleryItem(cell, QString()) {}
    void Draw(QPainter& dc, const QRect& rect, const GalleryDrawState& state) const override;
    // Whether cell `index` lies within the rows and columns up to the hovered cell.
    static bool InHoveredBlock(int index, int hovered, int columns);
};

// "%ix%i Table" (hovered rows, hovered columns) or "Insert Table".
class CGalleryItemTableLabel : public CGalleryItem {
public:
    CGalleryItemTableLabel() : CGalleryItem(0, QString(), QSize(0, 20)) {}
    void Draw(QPainter& dc, const QRect& rect, const GalleryDrawState& state) const override;
    bool IsLabel() const override { return true; }
    static QString Text(int hovered, int columns);
    // The gallery whose hovered cell the label tells.
    QPointer<CControlGallery> m_pGrid;
};

class CGalleryItemFontColor : public CGalleryItem {
public:
    CGalleryItemFontColor(QColor color, const QString& caption, bool topMargin, bool bottomMargin);
    void Draw(QPainter& dc, const QRect& rect, const GalleryDrawState& state) const override;
    QColor GetColor() const { return m_color; }
    bool m_bTopMargin;
    bool m_bBottomMargin;

private:
    QColor m_color;
};

class CGalleryItemFontFace : public CGalleryItem {
public:
    explicit CGalleryItemFontFace(const QString& family) : CGalleryItem(0, family, QSize(0, 26)) {}
    void Draw(QPainter& dc, const QRect& rect, const GalleryDrawState& state) const override;
};

// One line of the undo list, drawn selected at or before the hovered line.
class CGalleryItemUndo : public CGalleryItem {
public:
    static constexpr int LINE_HEIGHT = 21;
    explicit CGalleryItemUndo(const QString& caption) : CGalleryItem(0, caption, QSize(0, LINE_HEIGHT)) {}
    void Draw(QPainter& dc, const QRect& rect, const GalleryDrawState& state) const override;
};

// The gallery: a widget action whose widgets draw its items in rows. The
// hovered item follows the pointer; the checked item has the checked id.
class CControlGallery : public QWidgetAction {
    Q_OBJECT
public:
    Q_INVOKABLE explicit CControlGallery(QObject* parent = nullptr);
    ~CControlGallery() override;

    void AddItem(std::unique_ptr<CGalleryItem> item);
    void RemoveAll();
    int GetItemCount() const { return static_cast<int>(m_items.size()); }
    CGalleryItem* GetItem(int index) const;
    // The size of items that give none.
    void SetItemSize(QSize size) { m_itemSize = size; }
    QSize GetItemSize() const { return m_itemSize; }
    // The height of the gallery's widgets (and their width, 0: as laid out).
    void SetHeight(int height);
    int GetHeight() const { return m_nHeight; }
    void SetWidth(int width) { m_nWidth = width; }
    int GetWidth() const { return m_nWidth; }

    int GetHovered() const { return m_nHovered; }
    void SetHovered(int index);
    int GetCheckedId() const { return m_nCheckedId; }
    void SetCheckedId(int id);

    // The label control above the items, shown when it has a caption.
    void SetLabelCaption(const QString& caption);
    QString GetLabelCaption() const { return m_strLabel; }

    // Item rectangles in a widget `width` wide, and the items per row.
    std::vector<QRect> Layout(int width, int* columns = nullptr) const;
    int ItemAt(const QRect& area, QPoint point) const;
    // Draws every item into `dc` over `area`.
    void DrawItems(QPainter& dc, const QRect& area) const;

Q_SIGNALS:
    void itemClicked(int index);
    void hoveredChanged(int index);

protected:
    QWidget* createWidget(QWidget* parent) override;
    virtual void OnHoveredChanged(int index) { (void)index; }
    void Refresh();

private:
    std::vector<std::unique_ptr<CGalleryItem>> m_items;
    QSize m_itemSize{17, 17};
    int m_nHeight = 0;
    int m_nWidth = 0;
    int m_nHovered = -1;
    int m_nCheckedId = -1;
    QString m_strLabel;
};

// The undo gallery: the label tells how many actions the hovered line undoes.
class CControlGalleryUndo : public CControlGallery {
    Q_OBJECT
public:
    Q_INVOKABLE explicit CControlGalleryUndo(QObject* parent = nullptr);

protected:
    void OnHoveredChanged(int index) override;
};

// ---- fillers ----
// 15 font colours, both margins: "Yellow" .. "Black".
void FillStandardFontColors(CControlGallery& gallery);
// 10 standard colours, both margins, 17 x 17: "Dark Red" .. "Purple".
void FillStandardColors(CControlGallery& gallery);
// 6 rows of the theme's 10 colours, lighter and darker by row.
void FillThemeColors(CControlGallery& gallery, int theme);
// The lightness change of a theme colour by `percent` (> 0 lighter, < 0 darker).
QColor ChangeLightness(QColor color, int percent);
// "Recently Used Fonts" (Arial, Tahoma when installed) and "All Fonts".
void FillFontFaces(CControlGallery& gallery);
// `count` lines "Undo String 1" .. and a height of that many lines plus 2 pixels.
void FillUndoList(CControlGallery& gallery, int count);
