// The pane views: each pane's toolbar (ids, combo boxes, labels) over one
// child control that fills the rest, the combo box operations, toolbar
// commands reaching their handlers, and the Status pane's log.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDockWidget>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QWidgetAction>

#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/commandicons.h"
#include "app/framecommands.h"
#include "app/mainfrm.h"
#include "tests/support/mainframepeer.h"
#include "device/csdevice.h"
#include "platform/qt/qtconvert.h"
#include "platform/resources.h"
#include "tests/support/mainframetest.h"
#include "tests/support/programfolders.h"
#include "platform/qt/xtptaskpanel.h"
#include "tests/support/mouseevents.h"
#include "tests/support/qtpump.h"
#include "ui/dragdroplistctrl.h"
#include "ui/panetoolbars.h"

namespace {

using platform::qt::ToQString;

// A view of the base with the toolbar resource the test names.
class TestView : public CPaneView {
public:
    // m_nToolBarID belongs to the base, so it can't go in the initializer list. Setting it in the
    // body is early enough, because the toolbar is only made later, in CreatePaneWindow.
    explicit TestView(int toolbar, bool childFails = false) : m_bChildFails(childFails) { m_nToolBarID = toolbar; }
    // Counts the calls of OnCreateView, so that TheWindowIsMadeOnce can tell a second creation
    // from a second request for the same window.
    int m_nViewsMade = 0;

protected:
    QWidget* OnCreateView(QWidget* parent) override
    {
        // Counted before the result is chosen, so an attempt that fails to give a child is counted
        // too.
        ++m_nViewsMade;
        // A null return plays the pane whose child can't be made; otherwise the base makes its own
        // child, which the first test expects to be a QListWidget.
        return m_bChildFails ? nullptr : CPaneView::OnCreateView(parent);
    }
    // The base gives this name to the pane's window as its objectName, which TheWindowIsMadeOnce
    // reads back.
    const char* ViewName() const override { return "TestView"; }

private:
    bool m_bChildFails;
};

// The frame's command looks and pictures without its handlers: every
// command the view leaves to it shows disabled, as it does without a holder.
struct TableCommands final : CPaneCommandHost {
    // False means the command was not taken, so nothing a view passes on here has an effect.
    bool OnCmdMsg(UINT) override { return false; }
    void OnUpdateCmdUI(CCmdUI& cmd) override { cmd.Enable(false); }
    void UpdateAllCommandUI() override {}
    CommandLook LookOf(UINT id) const override
    {
        // FindCommand is static, so the looks can be read without making a frame. An id without a
        // row falls back to Plain instead of dereferencing null.
        const FrameCommand* row = CMainFrame::FindCommand(id);
        return row ? row->look : CommandLook::Plain;
    }
    // The ShellIcons qualifier is needed: a bare CommandIcon would name this member and call
    // itself without end.
    QIcon CommandIcon(UINT id, const QString& caption) const override { return ShellIcons::CommandIcon(id, caption); }
};

// A shown window that holds one view's window at a given size.
struct Host {
    QWidget window;
    QWidget* pane = nullptr;

    // The services go to the view by address, so they must live as long as the view may use them.
    // Tests that pass none leave the view without a command host.
    explicit Host(CPaneView& view, QSize size = QSize(420, 300), const CPaneServices* services = nullptr)
    {
        pane = view.CreatePaneWindow(services, &window);
        // The size is set before the window is shown, so the first layout already happens at the
        // size the test asked for.
        pane->setGeometry(QRect(QPoint(0, 0), size));
        window.resize(size);
        window.show();
        // Layout and show work can be waiting as posted events; without this the geometry read
        // next could be that of an unfinished layout.
        zvtest::PumpPosted();
    }
    void Resize(QSize size)
    {
        // Only the pane changes size, and the window around it keeps its first size. The checks
        // use coordinates inside the pane, so the space left over in the window doesn't matter.
        pane->resize(size);
        zvtest::PumpPosted();
    }
};

// Gives -1 for no widget at all and 0 for a widget without the property, because an unset property
// converts to 0. A real id is therefore distinct from both.
int IdOf(const QWidget* w) { return w ? w->property("zvId").toInt() : -1; }

// The toolbar's height when it is laid out; 0 without a toolbar.
int BarHeight(const CPaneView& view) { return view.GetToolBar() ? view.GetToolBar()->height() : 0; }

// Checks the pane's layout against its own measurements, with no fixed pixel heights. With a
// borderless pane of 420 x 300 and a bar 26 high, the bar must cover (0, 0, 420, 26) and the child
// (0, 26, 420, 274). A missing bar or child is passed over here, so callers must check for their
// presence themselves.
void ExpectToolbarOnTopAndChildBelow(const CPaneView& view, const char* what)
{
    SCOPED_TRACE(what);
    // contentsRect leaves out the frame's border, which is what makes the same check valid with
    // and without one. The cast relies on the pane's window being a QFrame.
    const QRect client = static_cast<const QFrame*>(view.GetWindow())->contentsRect();
    const int h = BarHeight(view);
    if (QToolBar* bar = view.GetToolBar()) {
        // The bar must be as wide as the client area but no taller than its size hint, so a bar
        // that takes part of the child's space fails here.
        EXPECT_EQ(bar->geometry(), QRect(client.topLeft(), QSize(client.width(), bar->sizeHint().height())));
        EXPECT_GT(h, 0);
    }
    if (QWidget* child = view.GetChild()) {
        // The height comes from the bar as laid out; with no bar it is 0 and the child has to fill
        // the whole client area.
        EXPECT_EQ(child->geometry(), QRect(client.x(), client.y() + h, client.width(), client.height() - h));
    }
}

// Runs the four combinations of toolbar and child through three layouts: the first one, after a
// resize, and with a border. A toolbar id that has no resource must behave like no toolbar, and a
// child that fails must not cost the pane its toolbar.
TEST(PaneViewBase, TheToolbarSitsOnTopAndTheOneChildFillsTheRest)
{
    const struct {
        int toolbar;
        bool childFails;
        bool hasBar;
        const char* what;
    } rows[] = {
        {0, false, false, "no toolbar: the child from y = 0"},
        {PaneToolbars::IDR_IP_SYSTEM, false, true, "toolbar and child"},
        {PaneToolbars::IDR_IP_SYSTEM, true, true, "no child: the toolbar all the same"},
        {999, false, false, "no such toolbar resource: the child takes the whole pane"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // Each row needs a view of its own, because a view makes its window only once and would
        // keep the first row's toolbar.
        TestView view(row.toolbar, row.childFails);
        Host host(view);
        EXPECT_EQ(view.GetToolBar() != nullptr, row.hasBar);
        EXPECT_EQ(view.GetChild() != nullptr, !row.childFails);
        if (view.GetChild()) {
            EXPECT_NE(qobject_cast<QListWidget*>(view.GetChild()), nullptr);  // the base's child
            EXPECT_TRUE(view.GetChild()->isVisible());
        }
        // With no toolbar and no border yet, the child must equal the pane's full rectangle. This
        // is stricter than the shared check, which would also accept a narrowed client area.
        if (row.toolbar == 0) {
            EXPECT_EQ(view.GetChild()->geometry(), host.pane->rect());
        }
        ExpectToolbarOnTopAndChildBelow(view, "at first");
        host.Resize(QSize(260, 190));
        ExpectToolbarOnTopAndChildBelow(view, "resized");
        // The theme's border narrows the client area; the layout follows.
        view.SetBorderStyle(false, false, true);
        // No events are pumped after the border changes, so the view has to lay itself out again
        // within SetBorderStyle itself.
        ExpectToolbarOnTopAndChildBelow(view, "with a border");
        // Only the toolbar and the child are in the pane.
        const QList<QWidget*> inside = host.pane->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
        // For example, toolbar and child give 1 + 1 = 2, and the row whose child fails gives 1 + 0
        // = 1. A stray helper widget placed directly in the pane breaks the sum.
        EXPECT_EQ(inside.size(), (row.hasBar ? 1 : 0) + (row.childFails ? 0 : 1));
    }
}

// A repeated CreatePaneWindow must hand back the existing window and make neither a second child
// nor a second toolbar.
TEST(PaneViewBase, TheWindowIsMadeOnce)
{
    QWidget parent;
    TestView view(PaneToolbars::IDR_STATUS);
    QWidget* first = view.CreatePaneWindow(nullptr, &parent);
    QWidget* second = view.CreatePaneWindow(nullptr, &parent);
    EXPECT_EQ(first, second);
    EXPECT_EQ(view.m_nViewsMade, 1);
    // The search goes through all levels below the parent, so a duplicate bar would be found
    // wherever it was put.
    EXPECT_EQ(parent.findChildren<QToolBar*>().size(), 1);
    EXPECT_EQ(first->objectName(), QStringLiteral("TestView"));
}

// Copies the entries in list order, so that a whole combo box can be compared with one expected
// vector and a failure shows every entry.
std::vector<QString> Entries(const QComboBox* combo)
{
    std::vector<QString> out;
    for (int i = 0; i < combo->count(); ++i)
        out.push_back(combo->itemText(i));
    return out;
}

// An index is in range from 0 to size - 1. Anything else, including 0 for an empty list, appends
// "Not Selected" and selects it. With three names, index 3 equals the size, so the extra entry
// lands at position 3 and becomes the choice; index 1 adds nothing and chooses "Hall".
TEST(PaneViewBase, FillComboAddsNotSelectedWhenTheIndexIsOutOfRange)
{
    const std::vector<CString> three = {u"Lobby", u"Hall", u"Stage"};
    const struct {
        std::vector<CString> strings;
        int index;
        std::vector<QString> entries;
        // Position in this row's entries, not in its strings; in the out-of-range rows it points
        // at the appended entry, which strings doesn't have.
        int selected;
    } rows[] = {
        {{}, 0, {QStringLiteral("Not Selected")}, 0},
        {three, -1, {"Lobby", "Hall", "Stage", "Not Selected"}, 3},
        {three, 3, {"Lobby", "Hall", "Stage", "Not Selected"}, 3},
        {three, 1, {"Lobby", "Hall", "Stage"}, 1},
    };
    // Both toolbars with a combo box must fill alike, though only one of them allows selecting by
    // text, as the next test shows.
    for (int toolbar : {PaneToolbars::IDR_IP_SYSTEM, PaneToolbars::IDR_TOOL8}) {
        for (const auto& row : rows) {
            SCOPED_TRACE(testing::Message() << toolbar << " index " << row.index);
            TestView view(toolbar);
            Host host(view);
            EXPECT_EQ(view.FillCombo(&row.strings, row.index), TRUE);
            QComboBox* combo = view.GetCombo();
            ASSERT_NE(combo, nullptr);
            // The comparison is exact, so entries the combo box held before the fill must be gone
            // as well.
            EXPECT_EQ(Entries(combo), row.entries);
            // Neither a position nor the -1 used for no choice, so a GetComboText that leaves its
            // out parameter untouched is caught.
            int index = -7;
            EXPECT_EQ(ToQString(view.GetComboText(index)), row.entries[static_cast<size_t>(row.selected)]);
            EXPECT_EQ(index, row.selected);
        }
    }
}

// Covers what each kind of toolbar allows: the system one does everything, the tool one fills and
// reads but ignores selection by text, and one without a combo box refuses quietly.
TEST(PaneViewBase, ComboOperationsLeaveOtherToolbarsAlone)
{
    const std::vector<CString> names = {u"Lobby", u"Hall"};
    {
        // A fresh system combo box: one entry, none chosen, "Not Selected" shown.
        TestView view(PaneToolbars::IDR_IP_SYSTEM);
        Host host(view);
        QComboBox* combo = view.GetCombo();
        ASSERT_NE(combo, nullptr);
        EXPECT_EQ(Entries(combo), std::vector<QString>{QStringLiteral("Default")});
        // Starts at a value that can't be the answer, since GetComboText must overwrite it with -1
        // while the text it returns is only the placeholder.
        int index = 5;
        EXPECT_EQ(view.GetComboText(index), u"Not Selected");
        EXPECT_EQ(index, -1);
        // A null list is refused before anything is changed: the result is FALSE and the "Default"
        // entry stays.
        EXPECT_EQ(view.FillCombo(nullptr, 0), FALSE);
        EXPECT_EQ(Entries(combo), std::vector<QString>{QStringLiteral("Default")});
        // Selecting by text: exact letter case only.
        view.FillCombo(&names, -1);
        // The fill with -1 left Lobby, Hall, Not Selected, with position 2 chosen. Neither "hall"
        // nor an unknown name matches, and a miss must keep that choice, not clear it.
        view.SelectComboText(u"hall");
        EXPECT_EQ(combo->currentIndex(), 2);
        view.SelectComboText(u"Nowhere");
        EXPECT_EQ(combo->currentIndex(), 2);
        view.SelectComboText(u"Hall");
        EXPECT_EQ(combo->currentIndex(), 1);
    }
    {
        // The tool pane's combo box is filled and read, but not selected by text.
        TestView view(PaneToolbars::IDR_TOOL8);
        Host host(view);
        view.FillCombo(&names, 0);
        // Position 0 was chosen by the fill. Were this call obeyed, the read below would give
        // "Hall" and 1.
        view.SelectComboText(u"Hall");
        int index = -1;
        EXPECT_EQ(view.GetComboText(index), u"Lobby");
        EXPECT_EQ(index, 0);
    }
    {
        // A toolbar without a combo box.
        TestView view(PaneToolbars::IDR_DEVICES);
        Host host(view);
        // Taken before the fill, to prove that FillCombo fails without adding a combo box of its
        // own to the toolbar.
        const int controls = view.GetControlCount();
        EXPECT_EQ(view.FillCombo(&names, 0), FALSE);
        EXPECT_EQ(view.GetControlCount(), controls);
        EXPECT_EQ(view.GetCombo(), nullptr);
        EXPECT_EQ(view.GetToolBar()->findChildren<QComboBox*>().size(), 0);
        int index = 3;
        // Without a combo box the text is empty, unlike the "Not Selected" of a combo box with no
        // choice. The index is -1 in both cases, so only the text tells them apart.
        EXPECT_TRUE(view.GetComboText(index).IsEmpty());
        EXPECT_EQ(index, -1);
        view.SelectComboText(u"Lobby");  // nothing to select in
    }
}

// ---------------------------------------------------------------------------
// The panes' views

enum Kind { B, C, L, S };  // button, combo box, label, separator
struct Control {
    Kind kind;
    int id;
};

// The toolbar as a row of (kind, id): separators have id 0.
std::vector<std::pair<Kind, int>> ToolbarRow(const QToolBar* bar)
{
    std::vector<std::pair<Kind, int>> out;
    // The actions come in toolbar order, so the result checks the placing of the controls and
    // separators as well as their presence.
    for (QAction* a : bar->actions()) {
        // Tested first, since a separator is neither combo box nor label and would otherwise be
        // listed as a button.
        if (a->isSeparator()) {
            out.emplace_back(S, 0);
            continue;
        }
        // Combo boxes and labels are told apart by the widget and carry their id in its property.
        // Whatever is left counts as a button, whose id is read from the action's data, the same
        // place PaneFrame::Button looks.
        QWidget* w = bar->widgetForAction(a);
        if (auto* combo = qobject_cast<QComboBox*>(w))
            out.emplace_back(C, IdOf(combo));
        else if (auto* label = qobject_cast<QLabel*>(w))
            out.emplace_back(L, IdOf(label));
        else
            out.emplace_back(B, a->data().toInt());
    }
    return out;
}

struct PaneCase {
    const char* what;
    // A factory, because the rows are of different view classes and the view should exist only
    // while its own row is tested.
    std::function<std::unique_ptr<CPaneView>()> make;
    int toolbar;
    std::vector<Control> controls;
    // Compared through QObject::inherits, so a class derived from the named one passes too. The
    // name must be spelled as in the meta-object.
    const char* childClass;
    int childId;  // -1: none
};

// The expected toolbars, one row for each pane class. Ids are written as numbers, so a changed
// constant in the resources makes a row fail instead of silently moving the expectation with it.
// Adding, moving or removing a toolbar control needs the same change here.
std::vector<PaneCase> PaneCases()
{
    return {
        {"Devices", [] { return std::make_unique<CSProjectView>(); }, 360,
         {{B, 32920}, {B, 32921}, {S, 0}, {B, 32922}, {B, 32923}, {S, 0}, {B, 32924}, {S, 0}, {B, 32925}, {S, 0},
          {L, 32926}, {S, 0}, {B, 543}, {S, 0}, {B, 32928}, {S, 0}, {B, 32929}, {S, 0}, {B, 32930}},
         "QTreeWidget", 700},
        {"IP System", [] { return std::make_unique<CControllerView>(); }, 364,
         {{C, 32891}, {S, 0}, {B, 32892}, {S, 0}, {B, 32893}, {S, 0}, {B, 32894}, {S, 0}, {B, 32904}, {B, 32905},
          {S, 0}, {B, 32903}, {S, 0}, {B, 32898}, {B, 32907}, {B, 32897}},
         "QTreeWidget", 701},
        {"IP Receivers and Transmitters", [] { return std::make_unique<COverIPView>(); }, 362,
         {{B, 32831}, {B, 32832}, {S, 0}, {B, 32833}, {B, 32834}, {S, 0}, {B, 32835}}, "QTreeWidget", 702},
        {"Status", [] { return std::make_unique<CStatusView>(); }, 369, {{B, 32948}, {S, 0}, {B, 32949}},
         "QPlainTextEdit", 705},
        {"Properties", [] { return std::make_unique<CPropertiesView>(); }, 370,
         {{B, 371}, {S, 0}, {B, 372}, {S, 0}, {L, 373}, {S, 0}, {B, 374}}, "QFrame", -1},
        {"Auto Configurator", [] { return std::make_unique<CLibDeviceView>(); }, 393,
         {{B, 32910}, {B, 32911}, {S, 0}, {B, 32912}, {S, 0}, {B, 32913}, {B, 32914}, {B, 32915}, {B, 32916}, {S, 0},
          {B, 32917}},
         "QTabWidget", 704},
        {"Tool 8", [] { return std::make_unique<CLibGroupView>(); }, 368, {{C, 32899}}, "QScrollArea", -1},
    };
}

// Each view is made outside a frame, with TableCommands giving its looks and icons. The toolbar is
// checked as a whole row first and then control by control, and the child and the layout come
// last.
TEST(PaneViews, EachPaneHasItsToolbarOverOneChild)
{
    for (const PaneCase& pane : PaneCases()) {
        SCOPED_TRACE(pane.what);
        std::unique_ptr<CPaneView> view = pane.make();
        TableCommands commands;
        // Holds only the address of commands, which is why commands is declared before it and
        // lives in the same scope.
        const CPaneServices services{&commands};
        Host host(*view, QSize(420, 300), &services);
        EXPECT_EQ(view->GetToolBarID(), pane.toolbar);
        QToolBar* bar = view->GetToolBar();
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(IdOf(bar), 0xE800);
        std::vector<std::pair<Kind, int>> expected;
        for (const Control& c : pane.controls)
            expected.emplace_back(c.kind, c.id);
        // Kinds, ids and order are compared together, so a lost separator fails just as a lost
        // button does.
        EXPECT_EQ(ToolbarRow(bar), expected);
        for (QAction* a : bar->actions()) {
            QWidget* w = bar->widgetForAction(a);
            if (a->isSeparator() || !w)
                continue;
            const int id = IdOf(w);
            SCOPED_TRACE(id);
            if (auto* combo = qobject_cast<QComboBox*>(w)) {
                // 100 wide, or as wide as "Not Selected" needs in this font.
                EXPECT_GE(combo->width(), 100);
                // The opened list may be much wider than the box, so long names can be read
                // without widening the toolbar.
                EXPECT_EQ(combo->view()->minimumWidth(), 300);
                EXPECT_FALSE(combo->isEditable());
                EXPECT_EQ(combo->placeholderText(), QStringLiteral("Not Selected"));
                // No entry is chosen at first, and that is what makes the placeholder text show.
                EXPECT_EQ(combo->currentIndex(), -1);
                EXPECT_TRUE(combo->isEnabled());
            } else if (auto* label = qobject_cast<QLabel*>(w)) {
                EXPECT_EQ(label->width(), id == 32926 ? 40 : 100);
                EXPECT_TRUE(label->text().isEmpty());
            } else {
                EXPECT_EQ(w->size(), QSize(23, 23));
                EXPECT_EQ(bar->iconSize(), QSize(16, 16));
                // Its caption; a disabled button's reason follows on a line of its own.
                EXPECT_EQ(a->toolTip().section(QLatin1Char('\n'), 0, 0), ToQString(platform::LoadResString(static_cast<UINT>(id))));
                EXPECT_FALSE(a->toolTip().isEmpty());
                // The picture comes from the icon theme, as the ribbon's do.
                const ShellIcons::ResolvedIcon icon = ShellIcons::ResolveCommand(static_cast<UINT>(id), a->toolTip());
                // Checking the origin as well as the picture catches an icon that is drawn but
                // came from a fallback.
                EXPECT_EQ(icon.origin, ShellIcons::IconOrigin::Theme);
                EXPECT_FALSE(ShellIcons::IsPlaceholder(a->icon()));
                EXPECT_FALSE(a->icon().pixmap(16, 16).isNull());
            }
        }
        // One child of the pane's kind under the toolbar.
        QWidget* child = view->GetChild();
        ASSERT_NE(child, nullptr);
        EXPECT_TRUE(child->inherits(pane.childClass)) << child->metaObject()->className();
        if (pane.childId >= 0) {
            EXPECT_EQ(IdOf(child), pane.childId);
        }
        const QList<QWidget*> inside = host.pane->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
        // Exactly the toolbar and the child: the edits, lists and panels of a pane must sit inside
        // its child, not next to it.
        EXPECT_EQ(inside.size(), 2);
        EXPECT_TRUE(inside.contains(bar) && inside.contains(child));
        // The Status pane is left out because its edit keeps a margin and doesn't fill the rest;
        // TheStatusEditKeepsAMarginUnderTheButtons checks its layout.
        if (pane.toolbar != 369) {
            ExpectToolbarOnTopAndChildBelow(*view, "at first");
            host.Resize(QSize(300, 220));
            ExpectToolbarOnTopAndChildBelow(*view, "resized");
        }
    }
}

// The edit starts 2 pixels under the buttons and keeps 2 pixels free on the other sides. With h =
// 30 in a 420 x 300 pane it is (2, 32, 416, 266): 300 - 30 - 4 = 266, so it ends at 298.
TEST(PaneViews, TheStatusEditKeepsAMarginUnderTheButtons)
{
    CStatusView view;
    Host host(view);
    QPlainTextEdit* edit = view.Edit();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->toPlainText(), QStringLiteral("ZV Tool Started!\n"));
    EXPECT_TRUE(edit->isReadOnly());
    for (QSize size : {QSize(420, 300), QSize(180, 90)}) {
        host.Resize(size);
        const QWidget* first = view.GetControlWidget(0);
        ASSERT_NE(first, nullptr);
        // The button's geometry is relative to the toolbar, so the toolbar's own y is added.
        // QRect::bottom() is the last row inside the rectangle, hence the + 1 to reach the first
        // row below it.
        const int h = view.GetToolBar()->y() + first->geometry().bottom() + 1;
        EXPECT_GT(h, 0);
        EXPECT_EQ(edit->geometry(), QRect(2, h + 2, size.width() - 4, size.height() - h - 4)) << size.width();
    }
    // Without the frame its commands have nowhere to go.
    for (int i = 0; i < view.GetControlCount(); ++i)
        EXPECT_FALSE(view.GetControl(i)->isEnabled()) << i;
    // True says the pane recognises the command as its own, even with no frame to carry it out;
    // the text below must be unchanged.
    EXPECT_TRUE(view.OnCommand(ID_STATUS_CLEAR));  // the pane's own, doing nothing
    EXPECT_EQ(edit->toPlainText(), QStringLiteral("ZV Tool Started!\n"));
}

// ---------------------------------------------------------------------------
// In the frame

std::string ReadFile(const std::string& path)
{
    // Binary mode keeps the "\r\n" line ends as they are on disk, so the content can be compared
    // byte for byte with the log. A missing file gives an empty string, and the comparison then
    // fails in the ordinary way.
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

struct PaneFrame : zvtest::MainFrameTest {
    // Finds a control by the id in its action's data, relying on GetControl and GetControlWidget
    // using the same index. Gives null when the id is absent or its widget is not a tool button,
    // so callers assert on the result before clicking.
    static QToolButton* Button(const CPaneView& view, UINT id)
    {
        for (int i = 0; i < view.GetControlCount(); ++i)
            if (view.GetControl(i)->data().toUInt() == id)
                return qobject_cast<QToolButton*>(view.GetControlWidget(i));
        return nullptr;
    }
    // Reads the text the pane shows, which can differ from the session's log: line ends become
    // "\n", and saving empties the log but not the pane.
    QString PaneText() const { return frame->StatusView().Edit()->toPlainText(); }
};

// Ties each docking pane id to its view: the dock must hold that view's own window, and all eight
// views must share the frame's one services object.
TEST_F(PaneFrame, EveryPaneHoldsItsViewWithToolbarAndChild)
{
    CMainFrame& f = *frame;
    const std::pair<int, CPaneView*> panes[] = {
        {130, &f.DevicesView()}, {131, &f.IpSystemView()},   {132, &f.RxView()},
        {133, &f.TxView()},      {134, &f.StatusView()},     {135, &f.PropertiesView()},
        {136, &f.AutoConfigView()}, {137, &f.Tool8View()},
    };
    for (const auto& [id, view] : panes) {
        SCOPED_TRACE(id);
        EXPECT_EQ(f.PaneManager().FindPane(id)->widget(), view->GetWindow());
        EXPECT_NE(view->GetToolBar(), nullptr);
        EXPECT_NE(view->GetChild(), nullptr);
        EXPECT_EQ(view->GetServices(), &f.PaneServices());
    }
    // A shown pane: the toolbar on top, the tree under it to the pane's bottom.
    ExpectToolbarOnTopAndChildBelow(f.DevicesView(), "Devices");
    EXPECT_EQ(f.DevicesView().Tree(), f.DevicesView().GetChild());
}

TEST_F(PaneFrame, ToolbarCommandsReachTheirHandlers)
{
    CMainFrame& f = *frame;
    // The Devices toolbar's view switches run the frame's commands; the
    // button of the view on show is not offered.
    QToolButton* icons = Button(f.DevicesView(), ID_TB_ICONS);
    QToolButton* tree = Button(f.DevicesView(), ID_TB_TREE);
    ASSERT_TRUE(icons && tree);
    ASSERT_TRUE(tree->isEnabled());
    // Both must be enabled to begin with: click() on a disabled button does nothing, and the test
    // would then fail on the mode without showing why.
    ASSERT_TRUE(icons->isEnabled());
    icons->click();
    EXPECT_EQ(f.Commands().m_nTreeMode, 1);
    // Read straight after the click, with no pumping, so the command itself has to refresh the
    // toolbar's state.
    EXPECT_FALSE(icons->isEnabled());
    tree->click();
    EXPECT_EQ(f.Commands().m_nTreeMode, 0);
    // Commands without a handler show disabled and do nothing.
    const struct {
        CPaneView* view;
        UINT id;
    } idle[] = {{&f.PropertiesView(), ID_PROP_READ},
                {&f.RxView(), ID_OIP_EXPAND}, {&f.AutoConfigView(), ID_LIB_DELETE_DEVICE}};
    for (const auto& c : idle) {
        QToolButton* b = Button(*c.view, c.id);
        ASSERT_NE(b, nullptr) << c.id;
        EXPECT_FALSE(b->isEnabled()) << c.id;
        // Calls the handler past the disabled button. False shows that neither the view nor the
        // frame takes the command, unlike Tool 8's commands, which are taken and do nothing.
        EXPECT_FALSE(c.view->OnCommand(c.id)) << c.id;
    }
    // Loading the system into the units needs a system.
    QToolButton* load = Button(f.IpSystemView(), ID_IPS_LOAD_TO_CONTROLLER);
    ASSERT_NE(load, nullptr);
    EXPECT_FALSE(load->isEnabled());
    // A rule of the frame's follows its state: Quick Setup needs a selected device.
    EXPECT_FALSE(Button(f.DevicesView(), ID_TB_QUICK_SETUP)->isEnabled());
}

TEST_F(PaneFrame, StatusToolbarSavesAndClearsTheLog)
{
    CMainFrame& f = *frame;
    QToolButton* save = Button(f.StatusView(), ID_STATUS_SAVE);
    QToolButton* clear = Button(f.StatusView(), ID_STATUS_CLEAR);
    ASSERT_TRUE(save && clear);
    EXPECT_EQ(save->toolTip(), QStringLiteral("Save Status to the File"));
    EXPECT_EQ(clear->toolTip(), QStringLiteral("Clear Status"));
    ASSERT_TRUE(save->isEnabled() && clear->isEnabled());

    f.Session().m_log.LogTimed(u"T >> \"Scan\"\r\n");
    // Copied before the click, because saving empties m_strLog and there would be nothing left to
    // compare the file with.
    const std::string log = f.Session().m_log.m_strLog.ToUtf8();
    save->click();
    EXPECT_EQ(ReadFile(dir.filePath(QStringLiteral("status.txt")).toStdString()), log);
    // Saving moves the log out to the file, so a second save would not write the same lines again.
    EXPECT_TRUE(f.Session().m_log.m_strLog.IsEmpty());
    // The saved line must still reach the pane although the log is already empty. Waiting for it
    // here also keeps it from arriving after the clear below and spoiling the check for an empty
    // pane.
    ASSERT_TRUE(zvtest::PumpUntil([&] { return PaneText().contains(QStringLiteral("T >> \"Scan\"")); }));

    clear->click();
    EXPECT_TRUE(PaneText().isEmpty());
    EXPECT_TRUE(f.Session().m_log.m_strLog.IsEmpty());
    f.Session().m_log.AppendLog(u"after the clear\r\n");
    ASSERT_TRUE(zvtest::PumpUntil([&] { return !PaneText().isEmpty(); }));
    // Only the new line may show, which proves that the clear did not bring old text back and did
    // not stop later lines. The log keeps "\r\n" where the pane has "\n".
    EXPECT_EQ(PaneText(), QStringLiteral("after the clear\n"));
    EXPECT_EQ(f.Session().m_log.m_strLog, u"after the clear\r\n");
}

// Log traffic must not disturb someone typing in another pane. The test types half an address into
// an edit, logs two lines, then checks that the lines were appended and that the edit kept its
// text and its focus.
TEST_F(PaneFrame, LogLinesAppendWithTheirMarkersAndLeaveAHalfTypedEditAlone)
{
    CMainFrame& f = *frame;
    f.activateWindow();
    // A property panel's edit, half typed.
    auto* edit = new QLineEdit(f.PropertiesView().GetChild());
    // QLineEdit emits editingFinished when it loses focus, so a count still at 0 at the end shows
    // that focus did not leave even for a moment, which hasFocus() alone would miss.
    int finished = 0;
    QObject::connect(edit, &QLineEdit::editingFinished, edit, [&finished] { ++finished; });
    edit->show();
    edit->setFocus(Qt::OtherFocusReason);
    // Focus depends on the window becoming active, which takes events; keys sent before that would
    // not test the real situation.
    ASSERT_TRUE(zvtest::PumpUntil([&] { return edit->hasFocus(); }));
    for (QChar c : QStringLiteral("192.168.1")) {
        // The key code is 0, as QLineEdit inserts the event's text and needs no code for printable
        // characters.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(edit, &press);
    }
    ASSERT_EQ(edit->text(), QStringLiteral("192.168.1"));

    // Lets earlier log lines reach the pane first, so that they count as part of before and not as
    // added text.
    ASSERT_TRUE(zvtest::PumpPosted());
    const QString before = PaneText();
    ASSERT_TRUE(before.startsWith(QStringLiteral("ZV Tool Started!\n")));
    f.Session().m_log.LogTimed(u"T >> \"Scan\"\r\n");
    // Builds by hand the same time prefix that LogTimed puts in front of its text, so one pattern
    // fits both lines.
    f.Session().m_log.AppendLog(f.Session().m_log.MakeLogTimestamp() + u"R << (10.77.0.5) IP Address:10.77.0.5\r\n");
    ASSERT_TRUE(zvtest::PumpUntil([&] { return PaneText().contains(QStringLiteral("R << (10.77.0.5)")); }));
    ASSERT_TRUE(zvtest::PumpPosted());

    const QString after = PaneText();
    // The old text must still be there as a prefix. A pane that rewrote its whole content from a
    // shortened log would fail here.
    EXPECT_TRUE(after.startsWith(before)) << "the pane's text was replaced";
    const QString added = after.mid(before.size());
    // Matches exactly two lines in the order they were logged, such as 12:34:56, four spaces and T
    // >> "Scan". The anchors at both ends rule out an extra, doubled or missing line.
    const QRegularExpression lines(QStringLiteral(R"(^\d\d:\d\d:\d\d {4}T >> "Scan"\n)"
                                                  R"(\d\d:\d\d:\d\d {4}R << \(10\.77\.0\.5\) IP Address:10\.77\.0\.5\n$)"));
    EXPECT_TRUE(lines.match(added).hasMatch()) << added.toStdString();
    // The typing goes on where it was.
    EXPECT_EQ(edit->text(), QStringLiteral("192.168.1"));
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_EQ(QApplication::focusWidget(), edit);
    EXPECT_EQ(finished, 0);
    EXPECT_FALSE(f.StatusView().Edit()->hasFocus());
}

// ---------------------------------------------------------------------------
// Tool 8 and Auto Configurator

TEST_F(PaneFrame, ToolEightShowsItsSearchGroupAndItsCommandsDoNothing)
{
    CLibGroupView& view = frame->Tool8View();
    platform::qt::CXTPTaskPanel* panel = view.TaskPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(view.GetChild(), panel);
    EXPECT_EQ(panel->GetCurrentTheme(), 6);
    EXPECT_TRUE(panel->IsTabItems());
    ASSERT_EQ(panel->GetGroupCount(), 1);
    platform::qt::CXTPTaskPanelGroup* group = panel->GetAt(0);
    EXPECT_EQ(group->GetCaption(), u"Search by any or all of the criteria below.");
    EXPECT_TRUE(group->IsExpanded());
    EXPECT_FALSE(group->IsExpandable());
    std::vector<CString> texts;
    std::vector<QWidget*> controls;
    for (int i = 0; i < group->GetItemCount(); ++i) {
        // Items with a control handle are the fields, the others are the captions. The two are
        // collected apart, so the order within each kind is checked but not how they alternate.
        if (QWidget* c = group->GetAt(i)->GetControlHandle())
            controls.push_back(c);
        else
            texts.push_back(group->GetAt(i)->GetCaption());
    }
    EXPECT_EQ(texts, (std::vector<CString>{u"All or part of the file name:", u"A word or phrase in the file:",
                                           u"Look in:"}));
    EXPECT_EQ(controls, (std::vector<QWidget*>{view.FileNameEdit(), view.PhraseEdit(), view.LookInCombo()}));
    EXPECT_TRUE(view.FileNameEdit()->text().isEmpty());
    EXPECT_TRUE(view.PhraseEdit()->text().isEmpty());
    QComboBox* lookIn = view.LookInCombo();
    ASSERT_EQ(lookIn->count(), 2);
    EXPECT_EQ(lookIn->itemText(0), QStringLiteral("C:\\"));
    EXPECT_EQ(lookIn->itemText(1), QStringLiteral("X:\\"));
    // Two drives are listed but none is chosen; the same value is checked again after the
    // commands.
    EXPECT_EQ(lookIn->currentIndex(), -1);

    // A non-empty text makes a command that clears or resets the search visible; an empty field
    // would look the same before and after.
    view.FileNameEdit()->setText(QStringLiteral("hall"));
    // Both ends of the range belong to the pane. Each id must be reported as taken, even though it
    // has no effect.
    for (UINT id = CLibGroupView::FIRST_COMMAND; id <= CLibGroupView::LAST_COMMAND; ++id)
        EXPECT_TRUE(view.OnCommand(id)) << id;
    QComboBox* tabName = view.GetCombo();
    ASSERT_NE(tabName, nullptr);
    tabName->setCurrentIndex(0);
    EXPECT_EQ(view.FileNameEdit()->text(), QStringLiteral("hall"));
    EXPECT_EQ(lookIn->currentIndex(), -1);
    EXPECT_EQ(panel->GetGroupCount(), 1);
}

struct CategoriesPane : PaneFrame {
    CLibDeviceView& View() { return frame->AutoConfigView(); }
    // The check marks of toolbar controls 0..6.
    std::vector<int> Checks()
    {
        std::vector<int> on;
        // Indexes past the toolbar's last control must not be reached here, because the result of
        // GetControl is used without a null check.
        for (int i = 0; i <= 6; ++i)
            if (View().GetControl(i)->isChecked())
                on.push_back(i);
        return on;
    }
};

// Follows the check marks through the commands. The start is {0, 2, 6}; ID_LIB_USED_CATEGORIES
// moves the mark from 6 to 4, and pressing it again keeps it there, so that group works like radio
// buttons. ID_LIB_UNASSIGNED_ONLY then takes away mark 2 on its own, which leaves {0, 4}.
TEST_F(CategoriesPane, TheToolbarKeepsItsCheckMarksAndSwitchesTheDevicesPane)
{
    CLibDeviceView& view = View();
    ASSERT_NE(view.TabControl(), nullptr);
    EXPECT_EQ(view.TabControl()->count(), 0);
    EXPECT_EQ(view.GetSelectedCategory(), -1);
    // List 48 is the last one and 49 gives null, so valid categories run from 0 to 48. The lists
    // exist from the start, although the tab control has no tabs.
    ASSERT_NE(view.List(48), nullptr);
    EXPECT_EQ(view.List(49), nullptr);
    EXPECT_EQ(view.List(0)->m_nListKind, LIST_KIND_DEVICES);
    EXPECT_EQ(view.List(0)->m_bNotifyGrandparent, 1);
    EXPECT_EQ(view.List(7)->m_nCategory, 7);
    EXPECT_EQ(view.List(7)->m_pServices, &frame->PaneServices());
    EXPECT_EQ(Checks(), (std::vector<int>{0, 2, 6}));

    EXPECT_TRUE(view.OnCommand(ID_LIB_USED_CATEGORIES));
    EXPECT_EQ(Checks(), (std::vector<int>{0, 2, 4}));
    EXPECT_TRUE(view.OnCommand(ID_LIB_USED_CATEGORIES));
    EXPECT_EQ(Checks(), (std::vector<int>{0, 2, 4})) << "pressed again, nothing changes";
    EXPECT_TRUE(view.OnCommand(ID_LIB_UNASSIGNED_ONLY));
    EXPECT_EQ(Checks(), (std::vector<int>{0, 4}));

    // While a tool command is active the commands do nothing.
    frame->Canvas().m_nTool = 7;
    // Still returns true while a tool is active: the command is taken but ignored, so the mode and
    // tree values below must stay as they were.
    EXPECT_TRUE(view.OnCommand(ID_LIB_ALL_CATEGORIES));
    EXPECT_TRUE(view.OnCommand(ID_LIB_ZONE_TREE));
    EXPECT_EQ(view.m_nSeparationMode, 1);
    EXPECT_EQ(frame->Commands().m_nTreeMode, 0);
    // Back to 0, or the tree commands that follow would be ignored as well.
    frame->Canvas().m_nTool = 0;

    EXPECT_TRUE(view.OnCommand(ID_LIB_ZONE_TREE));
    EXPECT_EQ(frame->Commands().m_nTreeMode, 1);
    EXPECT_TRUE(view.OnCommand(ID_LIB_CONTROL_TREE));
    EXPECT_EQ(frame->Commands().m_nTreeMode, 0);
    EXPECT_EQ(view.TabControl()->count(), 0) << "no command adds a tab";
}

// A click on an item gives the frame the edit state of the list's kind; pages
// (and elements with their flag) also bring up the Properties pane.
TEST_F(CategoriesPane, AClickGivesTheFrameTheEditStateOfTheListKind)
{
    struct Case {
        int kind;
        int showFlag;
        int state;
        bool properties;
    };
    const Case cases[] = {
        {LIST_KIND_DEVICES, 1, 3, false},
        {LIST_KIND_ZONES, 1, 4, false},
        {LIST_KIND_PAGES, 0, 14, true},
        {LIST_KIND_ELEMENTS, 1, 15, true},
        {LIST_KIND_ELEMENTS, 0, 15, false},
    };
    // Looked up once, since the dock belongs to the frame and is only hidden and shown again from
    // row to row.
    QDockWidget* properties = frame->PaneManager().FindPane(CMainFrame::ID_PANE_PROPERTIES);
    ASSERT_NE(properties, nullptr);
    for (const Case& c : cases) {
        // Gives each row its own number in the trace, as the flag is only 0 or 1: kind 2 with flag
        // 1 would read 21.
        SCOPED_TRACE(c.kind * 10 + c.showFlag);
        // Hidden again for each row; otherwise a row that brought the pane up would make the next
        // one appear to do so too.
        properties->hide();
        CDragDropListCtrl list;
        list.resize(300, 200);
        // The list reaches the frame through these services, so they must be set before the click.
        list.m_pServices = &frame->PaneServices();
        list.m_nListKind = c.kind;
        list.m_bShowProperties = c.showFlag;
        int object = 0;
        list.InsertItem(QStringLiteral("Item"), &object);
        list.show();
        // The item's rectangle is needed for the click point, and it is dependable only once the
        // list has been shown and laid out.
        ASSERT_TRUE(zvtest::PumpUntil([&] { return list.isVisible(); }));
        // None of the expected states is 0, so a click that sets nothing can't pass on the state
        // left by the previous row.
        frame->DesignerCommands().m_nEditState = 0;
        list.OnLButtonDown(0, list.visualItemRect(list.item(0)).center());
        EXPECT_EQ(frame->DesignerCommands().m_nEditState, c.state);
        // isHidden tells whether the pane itself was hidden, whatever its parents do, so the check
        // doesn't depend on the frame being visible on screen.
        EXPECT_EQ(!properties->isHidden(), c.properties);
    }
    // The element state is kept as the last one when the page state follows it.
    frame->DesignerCommands().SetEditState(15, false);
    frame->DesignerCommands().SetEditState(14, false);
    // The state being left is the one remembered: going from 15 to 14 keeps 15, and going on to 3
    // keeps 14.
    EXPECT_EQ(frame->DesignerCommands().m_nLastEditState, 15);
    frame->DesignerCommands().SetEditState(3, false);
    EXPECT_EQ(frame->DesignerCommands().m_nLastEditState, 14);
    frame->DesignerCommands().SetEditState(4, false);
    // Here the state being left is 3, which is not remembered, so the value is still the 14 from
    // before.
    EXPECT_EQ(frame->DesignerCommands().m_nLastEditState, 14) << "a device state is not kept";
}

// Follows a rename from a double click to the end of the edit, first without a tab, then cancelled
// with Esc, then finished with Enter. The device's name stays "Hall" throughout, since a commit
// reports acceptance but writes nothing.
TEST_F(CategoriesPane, RenamingOpensAnEditOnlyUnderASelectedTab)
{
    CLibDeviceView& view = View();
    CSDevice device;
    device.DeviceName = u"Hall";
    CDragDropListCtrl* list = view.List(0);
    list->InsertItem(QStringLiteral("Hall"), &device);
    list->AddToSelection(0);
    frame->PaneManager().ShowPane(CMainFrame::ID_PANE_AUTOCONFIG);
    list->show();  // as a tab would show it
    ASSERT_TRUE(zvtest::PumpUntil([&] { return list->isVisible(); }));
    // Makes sure the point really lies on the item, so that the missing edit below is due to the
    // missing tab and not to a click beside the item.
    ASSERT_GE(list->HitTest(list->visualItemRect(list->item(0)).center()), 0);
    list->OnLButtonDblClk(0, list->visualItemRect(list->item(0)).center());
    EXPECT_EQ(view.RenameEdit(), nullptr) << "no tab selected: no edit";
    EXPECT_FALSE(view.CommitRename(0, u"Lobby"));

    // A tab that shows the list's category (the pane itself adds none).
    view.TabControl()->addTab(list, QStringLiteral("Category"));
    // Maps tab 0 to category 0. GetSelectedCategory goes from the selected tab to its category,
    // and the tab just added is selected because it is the first one in the control.
    view.m_nTabCategories[0] = 0;
    ASSERT_EQ(view.GetSelectedCategory(), 0);
    // Of the four cases only a valid item with a different name is accepted: the same "Hall" is no
    // change, and item -1 is refused whatever the name.
    EXPECT_FALSE(view.CommitRename(0, u"Hall"));
    EXPECT_TRUE(view.CommitRename(0, u"hall")) << "names compare with letter case";
    EXPECT_FALSE(view.CommitRename(-1, u"Lobby"));
    EXPECT_EQ(device.DeviceName, u"Hall") << "the commit changes nothing";

    // Adding the list to the tab control gave it a new parent, which hides a widget until it is
    // shown again, so its item positions must be waited for once more.
    ASSERT_TRUE(zvtest::PumpUntil([&] { return list->isVisible(); }));
    list->OnLButtonDblClk(0, list->visualItemRect(list->item(0)).center());
    // A QPointer turns null when the edit is deleted, which is how the test sees it close; a plain
    // pointer would be left dangling.
    QPointer<CMyEditBox> edit = view.RenameEdit();
    ASSERT_NE(edit.data(), nullptr);
    EXPECT_EQ(edit->text(), QStringLiteral("Hall"));
    // The whole name is selected, so the first key typed replaces it.
    EXPECT_EQ(edit->selectedText(), QStringLiteral("Hall"));
    EXPECT_EQ(edit->m_nItem, 0);
    EXPECT_EQ(CMainFrameTestPeer(*frame).m_bEditFocus, 1);
    edit->setText(QStringLiteral("Lobby"));
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(edit, &esc);
    EXPECT_TRUE(edit->m_bCancelled);
    EXPECT_FALSE(edit->m_bDone) << "Esc never commits";
    QFocusEvent out(QEvent::FocusOut);
    // Losing focus normally ends an edit, so this shows that the cancel from Esc holds: the focus
    // loss neither commits the typed "Lobby" nor leaves the frame's edit flag set.
    QApplication::sendEvent(edit, &out);
    EXPECT_FALSE(edit->m_bDone);
    EXPECT_EQ(CMainFrameTestPeer(*frame).m_bEditFocus, 0);
    // The edit outlives its own event handlers and goes away only once events are pumped, which is
    // why the checks on its members above are possible.
    EXPECT_TRUE(zvtest::PumpUntil([&] { return edit.isNull(); })) << "the edit closes";

    // Enter commits once; the focus loss that follows does not commit again.
    list->OnLButtonDblClk(0, list->visualItemRect(list->item(0)).center());
    edit = view.RenameEdit();
    ASSERT_NE(edit.data(), nullptr);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(edit, &enter);
    EXPECT_TRUE(edit->m_bDone);
    // The edit still exists at this point, so it does receive the focus loss after its commit, as
    // it would when closing in real use.
    QApplication::sendEvent(edit, &out);
    EXPECT_TRUE(zvtest::PumpUntil([&] { return edit.isNull(); }));
    EXPECT_EQ(device.DeviceName, u"Hall");
}

}  // namespace
