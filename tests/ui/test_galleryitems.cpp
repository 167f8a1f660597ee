// Ribbon gallery items as lists in a widget action: the undo list and its
// label, the frame's fill of command 468, the colour fillers and their
// swatches, the insert-table grid and the font faces.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontDatabase>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <memory>
#include <optional>
#include <set>

#include "app/mainfrm.h"
#include "tests/support/programfolders.h"
#include "ui/galleryitems.h"

namespace {

// Paints the gallery onto a white image of the given size, so a pixel that DrawItems leaves alone
// reads as white. The rectangle starts at 0,0, so the tests can work out pixel positions straight
// from item sizes, such as line times LINE_HEIGHT.
QImage Render(const CControlGallery& gallery, QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter dc(&image);
    gallery.DrawItems(dc, QRect(QPoint(0, 0), size));
    return image;
}

// Draws one item without a gallery around it. The state is passed in by hand, so the selected and
// checked looks can be examined without any hovering or layout.
QImage RenderItem(const CGalleryItem& item, QSize size, const GalleryDrawState& state)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter dc(&image);
    item.Draw(dc, QRect(QPoint(0, 0), size), state);
    return image;
}

// qRgb sets alpha to 255, so comparing its result with QImage::pixel also requires the pixel to be
// opaque.
QRgb Rgb(int r, int g, int b) { return qRgb(r, g, b); }

}  // namespace

TEST(GalleryItems, UndoListLinesLabelAndHeight)
{
    CControlGalleryUndo gallery;
    FillUndoList(gallery, 5);
    ASSERT_EQ(gallery.GetItemCount(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(gallery.GetItem(i)->GetCaption(), QStringLiteral("Undo String %1").arg(i + 1));
    // The extra 2 pixels are added once for the gallery, not per line: the test of command 468
    // expects the same 2 with 7 lines.
    EXPECT_EQ(gallery.GetHeight(), 5 * CGalleryItemUndo::LINE_HEIGHT + 2);

    // Hovering line 3 selects lines 1..3 and says how many actions it undoes.
    gallery.SetHovered(2);
    EXPECT_EQ(gallery.GetLabelCaption(), QStringLiteral("Undo 3 Actions"));
    const QImage shot = Render(gallery, QSize(200, gallery.GetHeight()));
    const int x = 195;  // right of every caption
    for (int line = 0; line < 5; ++line) {
        const int y = line * CGalleryItemUndo::LINE_HEIGHT + CGalleryItemUndo::LINE_HEIGHT / 2;
        EXPECT_EQ(shot.pixel(x, y), line <= 2 ? Rgb(255, 226, 148) : Rgb(255, 255, 255)) << line;
    }
    // An index of -1 means no hover, and the label then falls back to its text for undoing
    // nothing.
    gallery.SetHovered(-1);
    EXPECT_EQ(gallery.GetLabelCaption(), QStringLiteral("Cancel"));

    // The gallery's widget shows the label and the lines.
    QWidget host;
    // QWidgetAction returns null here if createWidget makes nothing and no default widget is set,
    // hence the ASSERT before the height is read.
    QWidget* widget = gallery.requestWidget(&host);
    ASSERT_NE(widget, nullptr);
    EXPECT_GE(widget->height(), gallery.GetHeight());
    gallery.releaseWidget(widget);

    // The undo gallery can be made from its class alone.
    std::unique_ptr<QObject> made(CControlGalleryUndo::staticMetaObject.newInstance(Q_ARG(QObject*, nullptr)));
    // newInstance gives null unless an invokable constructor takes exactly these arguments, so
    // this fails if that mark or the signature is lost.
    EXPECT_NE(qobject_cast<CControlGalleryUndo*>(made.get()), nullptr);
}

// Command 468: enabled; a gallery behind it is emptied and gets 3..22 lines.
TEST(GalleryItems, FrameFillsTheUndoGalleryOfCommand468)
{
    // Declaration order matters: the directory, then the program folders, then the frame, so the
    // frame is both built and destroyed while the other two still stand.
    QTemporaryDir dir;
    zvtest::ScopedProgramFolders folders(CString::FromUtf8(dir.path().toStdString() + "/"));
    CMainFrame frame;
    CControlGalleryUndo gallery;
    // Starts with more lines than the update ever gives, so a fill that forgot to empty the
    // gallery would show: 30 + 7 would make 37 instead of 7.
    FillUndoList(gallery, 30);
    frame.DesignerCommands().m_undoGalleryCount = [] { return 7; };
    CCmdUI cmd;
    cmd.m_nID = 468;
    // Cleared first, so that the check after the call proves the update itself enabled the
    // command.
    cmd.m_bEnabled = false;
    frame.DesignerCommands().OnUpdateUndoGallery(cmd, &gallery);
    EXPECT_TRUE(cmd.m_bEnabled);
    EXPECT_EQ(gallery.GetItemCount(), 7);
    EXPECT_EQ(gallery.GetHeight(), 7 * CGalleryItemUndo::LINE_HEIGHT + 2);
    // Without the hook the update picks its own count, which varies from call to call within 3 to
    // 22.
    frame.DesignerCommands().m_undoGalleryCount = nullptr;
    // The set is ordered and keeps distinct counts, so its first element is the smallest count
    // seen and its last the largest; more than one element shows that the count varies.
    std::set<int> counts;
    for (int i = 0; i < 200; ++i) {
        frame.DesignerCommands().OnUpdateUndoGallery(cmd, &gallery);
        counts.insert(gallery.GetItemCount());
    }
    EXPECT_GE(*counts.begin(), 3);
    EXPECT_LE(*counts.rbegin(), 22);
    EXPECT_GT(counts.size(), 1u);
    // No control of the frame carries 468: its update only enables it.
    CCmdUI plain;
    plain.m_nID = 468;
    frame.OnUpdateCmdUI(plain);
    EXPECT_TRUE(plain.m_bEnabled);
}

TEST(GalleryItems, ColourFillersInOrderWithTheirSizes)
{
    CControlGallery fontColors;
    FillStandardFontColors(fontColors);
    // An ASSERT, because the probes below index up to item 14 and must not run on a shorter list.
    ASSERT_EQ(fontColors.GetItemCount(), 15);
    struct Probe {
        int index;
        const char* name;
        QRgb rgb;
    };
    for (const Probe& p : {Probe{0, "Yellow", Rgb(255, 255, 0)}, Probe{6, "Dark Blue", Rgb(0, 0, 128)},
                           Probe{12, "Gray-50%", Rgb(128, 128, 128)}, Probe{14, "Black", Rgb(0, 0, 0)}}) {
        // The cast is unchecked and relies on the filler adding only CGalleryItemFontColor items.
        auto* item = static_cast<CGalleryItemFontColor*>(fontColors.GetItem(p.index));
        EXPECT_EQ(item->GetCaption(), QString::fromLatin1(p.name));
        EXPECT_EQ(item->GetColor().rgb(), p.rgb);
        EXPECT_TRUE(item->m_bTopMargin && item->m_bBottomMargin);
    }
    CControlGallery standard;
    FillStandardColors(standard);
    ASSERT_EQ(standard.GetItemCount(), 10);
    EXPECT_EQ(standard.GetItem(4)->GetCaption(), QStringLiteral("Light Green"));
    EXPECT_EQ(static_cast<CGalleryItemFontColor*>(standard.GetItem(9))->GetColor().rgb(), Rgb(112, 48, 160));
    EXPECT_EQ(standard.GetItem(0)->GetSize(), QSize(17, 17));

    // Theme colours: 6 rows of 10; the margins make rows 17, 15, 13, 13, 13, 15 high.
    CControlGallery theme;
    FillThemeColors(theme, 0);
    ASSERT_EQ(theme.GetItemCount(), 60);
    // A swatch is 13 high plus 2 for each flagged margin: 17 with both, 15 with one and 13 with
    // none.
    const int heights[6] = {17, 15, 13, 13, 13, 15};
    for (int row = 0; row < 6; ++row)
        EXPECT_EQ(theme.GetItem(row * 10)->GetSize(), QSize(17, heights[row])) << row;
    const GalleryTheme& t = GalleryThemes()[0];
    // An item's index is row * 10 + column, and the column picks the theme colour. Item 43 is row
    // 4, column 3, so its tooltip starts with colorNames[3]; item 57 is row 5, column 7.
    EXPECT_EQ(theme.GetItem(0)->GetToolTip(), QString::fromLatin1(t.colorNames[0]) + QStringLiteral(", Background 1"));
    EXPECT_EQ(theme.GetItem(11)->GetToolTip(), QString::fromLatin1(t.colorNames[1]) + QStringLiteral(", Text 1, Lighter 50%"));
    EXPECT_EQ(theme.GetItem(43)->GetToolTip(), QString::fromLatin1(t.colorNames[3]) + QStringLiteral(", Text 2, Darker 25%"));
    EXPECT_EQ(theme.GetItem(57)->GetToolTip(), QString::fromLatin1(t.colorNames[7]) + QStringLiteral(", Accent 4, Darker 50%"));
    // Lightness: black lighter by 50 % is mid grey; white darker by 50 % too.
    EXPECT_NEAR(ChangeLightness(Qt::black, 50).lightnessF(), 0.5, 0.01);
    EXPECT_NEAR(ChangeLightness(Qt::white, -50).lightnessF(), 0.5, 0.01);
    // A positive percentage covers that share of the way left to white. Pure blue has lightness
    // 0.5, so 80 gives 0.5 + 0.4 = 0.9.
    EXPECT_NEAR(ChangeLightness(QColor(0, 0, 255), 80).lightnessF(), 0.5 + 0.5 * 0.8, 0.01);
    // Zero must return the colour exactly, with no rounding from a trip through lightness and
    // back.
    EXPECT_EQ(ChangeLightness(QColor(10, 20, 30), 0).rgb(), Rgb(10, 20, 30));
}

// A font colour swatch: inset 2 at the sides and at flagged margins; a frame
// for the selected and the checked look, grey edges otherwise.
TEST(GalleryItems, FontColorSwatchFrames)
{
    const QSize size(17, 17);
    // The two items differ only in their margin flags, so any difference between their drawings
    // comes from the margins.
    const CGalleryItemFontColor both(QColor(0, 0, 255), QStringLiteral("Blue"), true, true);
    const CGalleryItemFontColor none(QColor(0, 0, 255), QStringLiteral("Blue"), false, false);
    GalleryDrawState plain, selected, checked;
    selected.selected = true;
    checked.checked = true;
    struct Row {
        const char* name;
        const CGalleryItemFontColor* item;
        GalleryDrawState state;
        QPoint at;
        QRgb expected;
    };
    // With an inset of 2 on a 17 pixel swatch, the coloured area runs from 2 to 14. Pixel 1 is
    // still background, pixel 2 is the outer edge and pixel 3 the inner frame. Without a top
    // margin the colour itself starts at y = 0, with no grey edge there.
    const Row rows[] = {
        {"centre", &both, plain, {8, 8}, Rgb(0, 0, 255)},
        {"side inset", &both, plain, {1, 8}, Rgb(255, 255, 255)},
        {"top margin inset", &both, plain, {8, 1}, Rgb(255, 255, 255)},
        {"grey side", &both, plain, {2, 8}, Rgb(197, 197, 197)},
        {"grey top edge", &both, plain, {8, 2}, Rgb(197, 197, 197)},
        {"no top margin", &none, plain, {8, 0}, Rgb(0, 0, 255)},
        {"selected outer", &both, selected, {2, 8}, Rgb(242, 148, 54)},
        {"selected inner", &both, selected, {3, 8}, Rgb(255, 226, 148)},
        {"checked outer", &both, checked, {8, 2}, Rgb(239, 72, 16)},
        {"checked centre", &both, checked, {8, 8}, Rgb(0, 0, 255)},
    };
    for (const Row& row : rows)
        EXPECT_EQ(RenderItem(*row.item, size, row.state).pixel(row.at), row.expected) << row.name;
}

TEST(GalleryItems, InsertTableGridFollowsTheHoveredCell)
{
    CControlGallery grid;
    grid.SetItemSize(QSize(18, 18));
    for (int cell = 0; cell < 25; ++cell)
        grid.AddItem(std::make_unique<CGalleryItemTable>(cell));
    int columns = 0;
    // Layout reports the column count through its second argument: 90 / 18 = 5. The count is
    // needed to split a cell number into row and column.
    grid.Layout(90, &columns);
    EXPECT_EQ(columns, 5);
    CGalleryItemTableLabel label;
    label.m_pGrid = &grid;
    EXPECT_EQ(CGalleryItemTableLabel::Text(grid.GetHovered(), columns), QStringLiteral("Insert Table"));
    grid.SetHovered(7);  // row 1, column 2
    // Cell 7 is 1 * 5 + 2, so row 1 and column 2 counted from zero; the text adds one to each and
    // names the rows first.
    EXPECT_EQ(CGalleryItemTableLabel::Text(grid.GetHovered(), columns), QStringLiteral("2x3 Table"));
    int inBlock = 0;
    for (int cell = 0; cell < 25; ++cell)
        inBlock += CGalleryItemTable::InHoveredBlock(cell, 7, 5);
    EXPECT_EQ(inBlock, 6);
    const QImage shot = Render(grid, QSize(90, 90));
    // Cell 7 starts at x = 36, y = 18 and cell 8 at x = 54; adding 9 reaches the middle of a cell,
    // clear of its corners.
    EXPECT_EQ(shot.pixel(18 * 2 + 1, 18 + 9), Rgb(239, 72, 16));   // cell 7: outer frame
    EXPECT_EQ(shot.pixel(18 * 2 + 2, 18 + 9), Rgb(255, 226, 148)); // and inner frame
    EXPECT_EQ(shot.pixel(18 * 3 + 2, 18 + 9), Rgb(0, 0, 0));       // cell 8: outside, inner frame black
    EXPECT_EQ(shot.pixel(18 * 3 + 9, 18 + 9), Rgb(255, 255, 255)); // filled with the window colour
    // The label is no cell: hovering it keeps no hover.
    CControlGallery withLabel;
    withLabel.AddItem(std::make_unique<CGalleryItemTableLabel>());
    withLabel.SetHovered(0);
    EXPECT_EQ(withLabel.GetHovered(), -1);
}

TEST(GalleryItems, ThemeSwatchesAndFontFaces)
{
    const CGalleryItemThemeColors colors(0, QStringLiteral("Harbour"));
    const QImage shot = RenderItem(colors, QSize(200, 24), GalleryDrawState());
    // Eight 16 px swatches from x = 3, 1 px apart, each framed in grey.
    const GalleryTheme& t = GalleryThemes()[0];
    for (int i = 0; i < 8; ++i) {
        // 16 pixels of swatch and 1 of gap make a step of 17, so the last swatch starts at 3 + 7 *
        // 17 = 122.
        const int left = 3 + i * 17;
        EXPECT_EQ(shot.pixel(left, 12), Rgb(134, 134, 134)) << i;
        // SWATCH_ORDER maps a position on screen to an index into the theme's colours, so the
        // colours must not be compared in stored order.
        EXPECT_EQ(shot.pixel(left + 8, 12), QColor(t.colors[CGalleryItemThemeColors::SWATCH_ORDER[i]]).rgb()) << i;
    }
    CControlGallery faces;
    FillFontFaces(faces);
    const QStringList families = QFontDatabase::families();
    ASSERT_GE(faces.GetItemCount(), 2);
    EXPECT_TRUE(faces.GetItem(0)->IsLabel());
    EXPECT_EQ(faces.GetItem(0)->GetCaption(), QStringLiteral("Recently Used Fonts"));
    int labels = 0, listed = 0;
    for (int i = 0; i < faces.GetItemCount(); ++i) {
        const CGalleryItem* item = faces.GetItem(i);
        if (item->IsLabel()) {
            ++labels;
            continue;
        }
        // This holds for the recently used fonts too: a font that is not installed must not be
        // listed.
        EXPECT_TRUE(families.contains(item->GetCaption())) << item->GetCaption().toStdString();
        ++listed;
    }
    EXPECT_EQ(labels, 2);
    // Not an equality, since a family may be listed a second time as recently used.
    EXPECT_GE(listed, static_cast<int>(families.size()));
}
