// Every label of every settings panel and of the sub-dialogs in its groups,
// read in the real main frame's Properties pane at the width the pane has in
// a 1366x768 main window: no text is cut. A label whose text is wider than
// its box wraps a word out of sight or loses its last letters ("Input" left
// of "Input 1:"), a check box or radio button loses the end of its text, a
// group caption is elided, a drop-down list's field cuts the end of one of
// its entries; and a control the pane's edge cuts off shows only the part
// inside.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionGroupBox>
#include <QTextLayout>
#include <QToolBar>
#include <QHeaderView>
#include <QTreeWidget>

#include <algorithm>
#include <iterator>
#include <cmath>
#include <optional>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "app/mainfrm.h"
#include "comm/mc_controller.h"
#include "device/csdevice.h"
#include "device/switcherrecords.h"
#include "platform/qt/cdialog.h"
#include "platform/qt/qtconvert.h"
#include "platform/qt/xtptaskpanel.h"
#include "scan/selection.h"
#include "tests/support/mainframetest.h"
#include "tests/support/panelselections.h"
#include "tests/support/qtpump.h"
#include "tests/support/widgetgrab.h"
#include "ui/dialogproperties.h"
#include "ui/edittreectrl.h"
#include "ui/proppanel.h"

namespace {

using Host = CDialogProperties;

using zvtest::PANEL_SELECTIONS;
using LabelCase = zvtest::PanelSelection;

// The text a button shows: "&x" is "x" underlined, "&&" is "&".
QString ShownButtonText(const QString& text)
{
    QString out;
    for (int i = 0; i < text.size(); ++i) {
        if (text[i] == u'&' && i + 1 < text.size())
            ++i;
        out += text[i];
    }
    return out;
}

// Where a control sits, for the message: its sub-dialog's template and its id there.
std::string PlaceOf(const QWidget* w)
{
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (auto* dlg = dynamic_cast<const platform::qt::CDialog*>(p)) {
            std::ostringstream s;
            s << "template " << dlg->GetTemplateId();
            for (const platform::ControlTemplate& c : dlg->Template().controls)
                if (dlg->GetDlgItem(c.id) == w) {
                    s << " control " << c.id;
                    break;
                }
            return s.str();
        }
    return "task panel";
}

// How a control shows its text: the box it lays the text in (in the
// control's own coordinates) and how it fits the text to the box.
struct TextPlace {
    QString text;
    QRect box;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    bool wraps = false;   // a label: word-wrapped, the lines below the box are not seen
    bool elides = false;  // a group caption: elided when wider than its box
};

// A drop-down list shows one entry at a time in its field: each entry must fit
// there, not only the one it shows now.
std::vector<TextPlace> PlacesOfComboTexts(const QComboBox* combo)
{
    QStyleOptionComboBox opt;
    opt.initFrom(combo);
    opt.editable = combo->isEditable();
    opt.frame = combo->hasFrame();
    opt.iconSize = combo->iconSize();
    const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, combo);
    std::vector<TextPlace> places;
    for (int i = 0; i < combo->count(); ++i) {
        TextPlace t;
        t.text = combo->itemText(i);
        // The style lays the text one pixel in from each side of the field, after the entry's icon.
        t.box = field.adjusted(1, 0, -1, 0);
        if (!combo->itemIcon(i).isNull())
            t.box.setLeft(t.box.left() + combo->iconSize().width() + 4);
        places.push_back(t);
    }
    // With no entry chosen, a drop list shows its placeholder there.
    if (combo->currentIndex() < 0 && !combo->placeholderText().isEmpty() && !combo->isEditable()) {
        TextPlace t;
        t.text = combo->placeholderText();
        t.box = field.adjusted(1, 0, -1, 0);
        places.push_back(t);
    }
    return places;
}

std::optional<TextPlace> PlaceOfText(const QWidget* w)
{
    TextPlace t;
    if (auto* label = qobject_cast<const QLabel*>(w)) {
        if (label->textFormat() == Qt::RichText)
            return std::nullopt;
        t.text = label->text();
        const int m = label->margin();
        t.box = label->contentsRect().adjusted(m, m, -m, -m);
        if (label->frameWidth() > 0 && label->indent() < 0)
            t.box.setWidth(t.box.width() - QFontMetrics(label->font()).horizontalAdvance(u'x') / 2);
        t.align = label->alignment();
        t.wraps = label->wordWrap();
    } else if (auto* caption = dynamic_cast<const platform::qt::CXTPTaskPanelGroupCaption*>(w)) {
        auto* group = static_cast<const platform::qt::CXTPTaskPanelGroup*>(caption->parentWidget());
        t.text = group ? platform::qt::ToQString(group->GetCaption()) : QString();
        t.box = caption->TextRect();
        t.elides = true;
    } else if (auto* group = qobject_cast<const QGroupBox*>(w)) {
        t.text = ShownButtonText(group->title());
        QStyleOptionGroupBox opt;
        opt.initFrom(group);
        opt.text = group->title();
        opt.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
        opt.textAlignment = group->alignment();
        const QRect title = group->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, group);
        // The caption sits in the frame's top line, as far from its right end as from its left.
        t.box = QRect(title.left(), title.top(), group->width() - 2 * title.left(), title.height());
    } else if (auto* button = qobject_cast<const QAbstractButton*>(w)) {
        t.text = ShownButtonText(button->text());
        QStyleOptionButton opt;
        opt.initFrom(button);
        opt.text = button->text();
        if (qobject_cast<const QCheckBox*>(w)) {
            t.box = button->style()->subElementRect(QStyle::SE_CheckBoxContents, &opt, button);
        } else if (qobject_cast<const QRadioButton*>(w)) {
            t.box = button->style()->subElementRect(QStyle::SE_RadioButtonContents, &opt, button);
        } else if (qobject_cast<const QPushButton*>(w)) {
            // Centred inside the bevel.
            const int frame = button->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, button);
            t.box = button->rect().adjusted(frame, frame, -frame, -frame);
            t.align = Qt::AlignCenter;
        } else {
            return std::nullopt;
        }
    } else {
        return std::nullopt;
    }
    return t;
}

// A rule drawn in dashes or underscores is a line across its box, no text to read.
bool IsRule(const QString& text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar ch) { return ch == u'-' || ch == u'_' || ch.isSpace(); });
}

// Every text a control can show, each in the box it lays it in.
std::vector<TextPlace> PlacesOfText(const QWidget* w)
{
    std::vector<TextPlace> places;
    if (auto* combo = qobject_cast<const QComboBox*>(w))
        places = PlacesOfComboTexts(combo);
    else if (std::optional<TextPlace> t = PlaceOfText(w))
        places.push_back(*t);
    std::erase_if(places, [](const TextPlace& t) { return IsRule(t.text); });
    return places;
}

// What of the text cannot be read in its box or inside `clip` (both in the
// control's coordinates): a line whose letters go past the box's sides or
// the clip, a wrapped line below the box; empty when every letter is seen.
// The lines are laid as QPainter::drawText lays a label's text.
std::string WhatIsCut(const QWidget* w, const TextPlace& t, const QRect& clip)
{
    const QFontMetrics fm(w->font());
    std::ostringstream s;
    if (t.elides) {
        const int needed = fm.horizontalAdvance(t.text);
        if (needed > t.box.width())
            s << "elided: needs " << needed << " px, has " << t.box.width();
        return s.str();
    }
    QTextLayout layout(t.text, w->font());
    QTextOption option;
    option.setWrapMode(t.wraps ? QTextOption::WordWrap : QTextOption::ManualWrap);
    layout.setTextOption(option);
    struct Laid {
        QString text;
        qreal top, width;
    };
    std::vector<Laid> lines;
    qreal height = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(t.wraps ? t.box.width() : 1 << 20);
        line.setPosition(QPointF(0, height));
        lines.push_back({t.text.mid(line.textStart(), line.textLength()), height, line.naturalTextWidth()});
        height += line.height();
    }
    layout.endLayout();
    qreal dy = 0;
    if (t.align & Qt::AlignBottom)
        dy = t.box.height() - height;
    else if (t.align & Qt::AlignVCenter)
        dy = (t.box.height() - height) / 2;
    const int left = std::max(t.box.left(), clip.left());
    const int right = std::min(t.box.left() + t.box.width(), clip.left() + clip.width());
    const int top = std::max(t.box.top(), clip.top());
    const int bottom = std::min(t.box.top() + t.box.height(), clip.top() + clip.height());
    for (const Laid& line : lines) {
        QString shown = line.text;
        while (!shown.isEmpty() && shown.back().isSpace())
            shown.chop(1);
        if (shown.isEmpty())
            continue;
        qreal dx = 0;
        if (t.align & Qt::AlignRight)
            dx = t.box.width() - line.width;
        else if (t.align & Qt::AlignHCenter)
            dx = (t.box.width() - line.width) / 2;
        // The letters' ink, from the pen's place on the line's base line.
        const QRect ink = fm.tightBoundingRect(shown);
        const int x = t.box.left() + int(std::floor(dx));
        const int lineTop = t.box.top() + int(std::floor(dy + line.top));
        const int inkLeft = x + ink.left(), inkRight = x + ink.right() + 1;
        // A line is read while its letters are in full sight; a clipped descender is no loss.
        // (A first glyph's ink may start a pixel before its pen: an underscore's.)
        const bool across = inkLeft + 1 >= left && inkRight <= right;
        const bool down = lineTop + 1 >= top && lineTop + fm.ascent() <= bottom;
        if (across && down)
            continue;
        s << "\"" << shown.toStdString() << "\" drawn at x " << inkLeft << ".." << inkRight << ", y " << lineTop
          << ".." << lineTop + fm.ascent() << "; seen x " << left << ".." << right << ", y " << top << ".."
          << bottom << "; ";
    }
    return s.str();
}

// The part of a control inside every window that holds it, up to the task
// panel's view (whose scrolling moves the groups up and down: inside the
// view only the sides clip). A control that waits hidden is not laid out in
// its place yet: it shows its text in its own box alone.
QRect VisiblePart(const QWidget* w, const CPropTaskPanel& tasks)
{
    QRect clip = w->rect();
    if (!w->isVisibleTo(&tasks))
        return clip;
    const QWidget* view = tasks.viewport();
    const QWidget* scrolled = tasks.widget();
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
        const QRect r(p->mapTo(p->window(), QPoint(0, 0)) - w->mapTo(w->window(), QPoint(0, 0)), p->size());
        if (p == scrolled || p == view) {
            clip.setLeft(std::max(clip.left(), r.left()));
            clip.setRight(std::min(clip.right(), r.right()));
        } else {
            clip = clip.intersected(r);
        }
        if (p == view)
            break;
    }
    return clip;
}

struct PanelLabelsFit : zvtest::MainFrameTest, ::testing::WithParamInterface<LabelCase> {
    PanelLabelsFit() : MainFrameTest(CMainFrame::ID_PANE_PROPERTIES, QSize(1366, 768)) {}
    void TearDown() override
    {
        // The panel lets go of what it shows before that goes.
        if (frame)
            frame->DeviceWindow().ShowObjectProperties(PANEL_DEVICE, nullptr);
        objects.device.reset();
        MainFrameTest::TearDown();
    }
    CDialogProperties& PaneHost() { return frame->PropertiesView().GetHost(); }

    // What the case selects, a device with its addresses filled (their edits show them).
    void* Selection(const LabelCase& c)
    {
        void* object = objects.Make(c, frame->DeviceOwner());
        if (CSDevice* device = objects.device.get(); device && object == device) {
            device->MainMAC = device->NewMainMAC = u"00:11:22:33:44:55";
            device->MainIPAddress = device->NewMainIPAddress = u"192.168.001.010";
            device->MainIPMask = device->NewMainIPMask = u"255.255.255.000";
            device->MainIPGateway = device->NewMainIPGateway = u"192.168.001.001";
        }
        return object;
    }

    zvtest::PanelSelectionObjects objects;
};

TEST_P(PanelLabelsFit, NoLabelOfThePanelOrItsSubDialogsIsCut)
{
    const LabelCase& c = GetParam();
    frame->DeviceWindow().ShowObjectProperties(c.kind, Selection(c));
    ASSERT_EQ(PaneHost().GetCurrentPanel(), c.panel);
    auto* panel = dynamic_cast<CPropPanel*>(PaneHost().GetPanelWnd(c.panel));
    ASSERT_NE(panel, nullptr);
    CPropTaskPanel& tasks = panel->GetTaskPanel();
    for (int i = 0; i < tasks.GetGroupCount(); ++i)
        tasks.GetAt(i)->SetExpanded(TRUE);
    ASSERT_TRUE(zvtest::PumpPosted());
    ASSERT_TRUE(tasks.isVisible());

    std::vector<std::string> cuts;
    for (QWidget* w : tasks.findChildren<QWidget*>()) {
        const QRect seen = VisiblePart(w, tasks);
        // A drop-down list whose box its sub-dialog cuts shows a box with no bottom or side.
        if (qobject_cast<const QComboBox*>(w) && seen != w->rect()) {
            std::ostringstream s;
            s << "box of " << w->width() << "x" << w->height() << " seen only at x " << seen.left() << ".."
              << seen.right() + 1 << ", y " << seen.top() << ".." << seen.bottom() + 1;
            cuts.push_back(std::string(w->isVisibleTo(&tasks) ? "" : "(hidden) ") + PlaceOf(w) + " " +
                           w->metaObject()->className() + ": " + s.str());
        }
        for (const TextPlace& place : PlacesOfText(w)) {
            const std::string cut = WhatIsCut(w, place, seen);
            if (cut.empty())
                continue;
            cuts.push_back(std::string(w->isVisibleTo(&tasks) ? "" : "(hidden) ") + PlaceOf(w) + " " +
                           w->metaObject()->className() + ": " + cut);
        }
    }
    // The panel with every group open, as it scrolls in the pane.
    EXPECT_TRUE(zvtest::GrabWidgetToPng(tasks.widget(), zvtest::ArtifactPath(std::string("labels-") + c.name + ".png")));
    std::ostringstream all;
    for (const std::string& cut : cuts)
        all << "\n  " << cut;
    EXPECT_TRUE(cuts.empty()) << c.name << ":" << all.str();
}

// A panel the host can show and the cases above do not select would go unread.
// A panel the host can show and the shared selections do not select would go
// unwalked by every test over them.
TEST(PanelSelections, SelectEveryPanelTheHostShows)
{
    for (int slot = 0; slot < Host::PANEL_COUNT; ++slot) {
        if (slot == Host::PANEL_EMPTY_SPARE)
            continue;  // never shown
        EXPECT_TRUE(std::any_of(std::begin(PANEL_SELECTIONS), std::end(PANEL_SELECTIONS),
                                [slot](const LabelCase& c) { return c.panel == slot; }))
            << Host::PanelClassName(slot) << " in slot " << slot;
    }
}

INSTANTIATE_TEST_SUITE_P(EachPanel, PanelLabelsFit, ::testing::ValuesIn(PANEL_SELECTIONS),
                         [](const ::testing::TestParamInfo<LabelCase>& p) { return std::string(p.param.name); });

}  // namespace

namespace {

// The main window on a first start at 1366x768: the panes' toolbars' drop-down
// lists show each of their entries whole, and the roots of the trees shown
// are not elided ("Read fro...") nor cut by the tree's edge.
struct FrameTextsFit : zvtest::MainFrameTest {
    FrameTextsFit() : MainFrameTest(0, QSize(1366, 768)) {}
};

// What of a tree row's text its view cannot show: elided in its column or
// past the view's sides. The row is laid out as the tree's delegate paints it.
std::string WhatOfRowIsCut(const CEditTreeCtrl& tree, QTreeWidgetItem* item)
{
    const QModelIndex index = tree.indexFromItem(item);
    QStyleOptionViewItem opt;
    opt.initFrom(&tree);
    opt.font = tree.font();
    opt.decorationSize = tree.iconSize().isValid()
                             ? tree.iconSize()
                             : QSize(tree.style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, &tree),
                                     tree.style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, &tree));
    static_cast<CEditTreeItemDelegate*>(tree.itemDelegate())->initStyleOption(&opt, index);
    opt.rect = tree.visualItemRect(item);
    const QRect text = tree.style()->subElementRect(QStyle::SE_ItemViewItemText, &opt, &tree);
    const int margin = tree.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &tree) + 1;
    const int needed = QFontMetrics(opt.font).horizontalAdvance(opt.text) + 2 * margin;
    const int shownRight = std::min(text.right() + 1, tree.viewport()->width());
    std::ostringstream s;
    if (text.left() + needed > shownRight)
        s << "\"" << opt.text.toStdString() << "\" needs " << needed << " px from x " << text.left()
          << ", shown up to x " << shownRight;
    return s.str();
}

std::string Listed(const std::vector<std::string>& cuts)
{
    std::ostringstream all;
    for (const std::string& cut : cuts)
        all << "\n  " << cut;
    return all.str();
}

TEST_F(FrameTextsFit, PaneToolbarListsShowEveryEntryWhole)
{
    std::vector<std::string> cuts;
    int lists = 0;
    for (QToolBar* bar : frame->findChildren<QToolBar*>())
        for (QComboBox* combo : bar->findChildren<QComboBox*>()) {
            ++lists;
            for (const TextPlace& place : PlacesOfText(combo))
                if (const std::string cut = WhatIsCut(combo, place, combo->rect()); !cut.empty())
                    cuts.push_back(bar->parentWidget()->objectName().toStdString() + " toolbar list: " + cut);
        }
    EXPECT_GE(lists, 2);  // the IP System pane's and the Tool 8 pane's
    EXPECT_TRUE(cuts.empty()) << Listed(cuts);
}

TEST_F(FrameTextsFit, RootsOfTheShownTreesAreWhole)
{
    std::vector<std::string> cuts;
    int roots = 0;
    for (QTreeWidget* widget : frame->findChildren<QTreeWidget*>()) {
        auto* tree = dynamic_cast<CEditTreeCtrl*>(widget);
        if (!tree || !tree->isVisible())
            continue;
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            ++roots;
            if (const std::string cut = WhatOfRowIsCut(*tree, tree->topLevelItem(i)); !cut.empty())
                cuts.push_back(tree->objectName().toStdString() + ": " + cut);
        }
    }
    EXPECT_GE(roots, 1);  // the Devices tree's "Read from File"
    EXPECT_TRUE(cuts.empty()) << Listed(cuts);
}

}  // namespace
