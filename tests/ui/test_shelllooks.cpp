// The window a user meets: the pictures of commands, panes, layout buttons,
// tree items and dialogs, and the default layout's pane sizes at the common
// screen sizes. Screenshots go to <build>/artifacts/ for a look by eye.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QLabel>
#include <QScrollBar>
#include <QStyle>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

#include <filesystem>
#include <optional>

#include "dialogs/aboutdlg.h"
#include "app/commandicons.h"
#include "app/enterpassworddlg.h"
#include "app/mainfrm.h"
#include "app/ribbonbar.h"
#include "common/devicemodels.h"
#include "device/csdevice.h"
#include "tests/support/programfolders.h"
#include "tests/support/scriptedprompts.h"
#include "tests/support/tempfolder.h"
#include "tests/support/widgetgrab.h"
#include "ui/treesink.h"

using ShellIcons::DeviceKind;
using ShellIcons::IconOrigin;

namespace {

// Makes the folder on each call, which changes nothing once it exists, so a caller can write to
// the returned path at once. If the folder can't be made, the call throws and the running test
// fails.
CString ArtifactPath(const std::string& name)
{
    const std::string dir = ZV_BINARY_DIR "/artifacts";
    std::filesystem::create_directories(dir);
    return CString::FromUtf8(dir + "/" + name);
}

// Geometry and visibility read before this has run may still be the old ones. It waits for a fixed
// time and not for a condition: the loop goes on for at least 150 ms, so a layout request posted
// by an earlier one is also handled.
void Settle()
{
    // Docks, tab bars and side bars take their places over a few event rounds.
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 150)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
}

// QImage's comparison counts two images of different formats as unequal, so every picture is
// brought to ARGB32 before it is compared. An icon may give a smaller pixmap than the size asked
// for, but not a larger one.
QImage Picture(const QIcon& icon, int size) { return icon.pixmap(size, size).toImage().convertToFormat(QImage::Format_ARGB32); }

// Pictures that a user could not tell apart: equal pixels.
template <class Key>
void ExpectDistinct(const std::vector<std::pair<Key, QImage>>& pictures)
{
    // Compares each pair once: 21 pictures make 210 comparisons. A list with one entry or none
    // passes without any, so where the number matters it must be checked separately, as the ribbon
    // test does.
    for (size_t i = 0; i < pictures.size(); ++i)
        for (size_t j = i + 1; j < pictures.size(); ++j)
            EXPECT_TRUE(pictures[i].second != pictures[j].second) << pictures[i].first << " and " << pictures[j].first;
}

// The drawn letter tile is itself an icon with pixels, so it passes the first two checks; just the
// third one tells it from a real picture.
void ExpectRealPicture(const QIcon& icon, int size, const std::string& what)
{
    EXPECT_FALSE(icon.isNull()) << what;
    EXPECT_FALSE(icon.pixmap(size, size).isNull()) << what;
    EXPECT_FALSE(ShellIcons::IsPlaceholder(icon)) << what << " shows the letter tile";
}

// The members build on each other in this order: the folders point into `dir`, and the frame runs
// on the folders. Tests call Create() or Show() themselves, so that they can fill the session
// between creating the frame and showing it.
struct LooksFixture : ::testing::Test {
    zvtest::TempFolder dir;
    std::optional<zvtest::ScopedProgramFolders> folders;
    std::unique_ptr<CMainFrame> frame;

    // The folders are redirected before a frame exists, since OnCreate() already works with them.
    void SetUp() override { folders.emplace(dir.Path()); }
    void TearDown() override
    {
        // The frame goes first, while the program folders still point into the temporary folder;
        // whatever it reads or writes on its way out then stays in there.
        frame.reset();
        folders.reset();
    }
    // ASSERT_EQ leaves just this helper when it fails, so the calling test runs on with the frame
    // it got.
    void Create()
    {
        frame = std::make_unique<CMainFrame>();
        ASSERT_EQ(frame->OnCreate(), 0);
    }
    // The size is set before the window is shown, so the first layout is already made for the
    // screen size under test and not for a default size that is then stretched.
    void Show(QSize size)
    {
        Create();
        frame->resize(size);
        frame->show();
        Settle();
    }
    // Takes the name without its extension. A picture that can't be written fails the test but
    // doesn't stop it.
    void Shot(const std::string& name) { EXPECT_TRUE(zvtest::GrabWidgetToPng(frame.get(), ArtifactPath(name + ".png"))); }
    // Shows every pane that sits in a side bar, as its side-bar button does.
    void ShowAutoHiddenPanes()
    {
        // The actions are set to checked and not toggled, so a pane that is already out stays out
        // and a second call does no harm. The side bars are found by the prefix of their object
        // names; renaming them would make this loop find nothing.
        for (QToolBar* bar : frame->findChildren<QToolBar*>())
            if (bar->objectName().startsWith(QStringLiteral("AutoHideBar_")))
                for (QAction* a : bar->actions())
                    a->setChecked(true);
        Settle();
    }
};

// Everything a user must be able to read in the docked panes.
void ExpectReadable(CMainFrame& f, const std::string& when)
{
    // The same checks run several times in one test, so each failure carries the name of the stage
    // it came from.
    SCOPED_TRACE(when);
    // All eight panes must exist, also those that are hidden at the moment. The checks near the
    // end of this function rely on it when they use pane 134 without a null check.
    for (int id = 130; id <= 137; ++id) {
        QDockWidget* dock = f.PaneManager().FindPane(id);
        ASSERT_NE(dock, nullptr);
        // A pane behind another tab can still count as visible to Qt while nothing of it shows,
        // hence the look at the visible region. Floating panes have no docked title bar to
        // measure.
        if (!dock->isVisible() || dock->visibleRegion().isEmpty() || dock->isFloating())
            continue;
        // The title bar: the title and the title bar's buttons side by side.
        int buttonsLeft = dock->width();
        // Direct children only, since buttons inside the pane's content would count otherwise.
        // Their x() is then relative to the dock itself. Without a visible button the title may
        // use the whole width.
        for (QAbstractButton* b : dock->findChildren<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly))
            if (b->isVisible())
                buttonsLeft = std::min(buttonsLeft, b->x());
        const int margin = dock->style()->pixelMetric(QStyle::PM_DockWidgetTitleMargin, nullptr, dock);
        const int titleWidth = QFontMetrics(dock->font()).horizontalAdvance(dock->windowTitle());
        // With buttons at x 268 and 284 and a margin of 4, the title may be up to 264 pixels wide.
        EXPECT_LE(titleWidth + margin, buttonsLeft) << "title of pane " << id << " is cut";
        if (id == 135) {
            EXPECT_GE(dock->width(), 320) << "Properties pane too narrow for a panel";
        }
        // The trees are measured by the widget inside the dock, which is the room the rows really
        // get; the Properties pane above is measured by the dock as a whole.
        if (id <= 133 && dock->widget()) {
            EXPECT_GE(dock->widget()->width(), 220) << "tree pane " << id << " too narrow";
        }
    }
    // The Devices tree's top-level rows show whole.
    if (QDockWidget* devices = f.PaneManager().FindPane(130); devices && devices->isVisible()) {
        QTreeWidget* tree = f.DevicesView().Tree();
        ASSERT_NE(tree, nullptr);
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            QTreeWidgetItem* item = tree->topLevelItem(i);
            // The room a row needs is its indentation, the icon, 8 pixels of spacing and the text.
            // A row at x 20 with a 16 pixel icon and a text of 100 pixels needs 144. Blanks around
            // the text are not counted.
            const int need = tree->visualItemRect(item).x() + tree->iconSize().width() + 8 +
                             QFontMetrics(tree->font()).horizontalAdvance(item->text(0).trimmed());
            // Measured against the viewport and not the column, because a wide column could still
            // be cut off by the pane's edge.
            EXPECT_LE(need, tree->viewport()->width()) << item->text(0).toStdString();
        }
    }
    // Tabs of tabbed panes, and the side bars' buttons, show their whole titles.
    for (QTabBar* tabs : f.findChildren<QTabBar*>()) {
        // QMainWindow makes the tab bars of its tabbed docks its direct children; tab bars deeper
        // down belong to other widgets and are left out.
        if (!tabs->isVisible() || tabs->parent() != &f)
            continue;
        // The size hint is the width at which all titles fit. Below it Qt shortens titles or adds
        // scroll buttons.
        EXPECT_LE(tabs->sizeHint().width(), tabs->width()) << "pane tabs cut";
    }
    for (QToolBar* bar : f.findChildren<QToolBar*>()) {
        if (!bar->isVisible() || !bar->objectName().startsWith(QStringLiteral("AutoHideBar_")))
            continue;
        for (QToolButton* b : bar->findChildren<QToolButton*>()) {
            // This is the extension button that Qt gives a tool bar. Qt shows it when the bar's
            // actions don't fit, so seeing it means that some pane's button is out of reach.
            if (b->objectName() == QStringLiteral("qt_toolbar_ext_button")) {
                EXPECT_FALSE(b->isVisible()) << "side bar overflows";
            } else if (b->isVisible()) {
                EXPECT_GE(b->width(), b->sizeHint().width()) << b->text().toStdString();
            }
        }
    }
    // The canvas keeps its room and its own background; Status lies beside it.
    QWidget* canvas = f.centralWidget();
    ASSERT_NE(canvas, nullptr);
    // A layout that gives the docks too much room would squeeze the canvas, so its own minimum is
    // the limit.
    EXPECT_GE(canvas->width(), canvas->minimumWidth());
    const QImage look = canvas->grab().toImage();
    // Two samples in the middle column, a few pixels inside the edges: for a height of 600 they
    // are rows 4 and 595. Together they show that the background reaches from top to bottom.
    const QColor top = look.pixelColor(look.width() / 2, 4), bottom = look.pixelColor(look.width() / 2, look.height() - 5);
    // Without a project the canvas shows its own light grey background only.
    EXPECT_TRUE(top != QColor(0x80, 0x80, 0x80)) << "bare grey client area";
    // A bare client area fails here too; the check before it adds a message that names the cause.
    EXPECT_EQ(top, QColor(200, 200, 200)) << "canvas background";
    EXPECT_EQ(bottom, QColor(200, 200, 200)) << "canvas background";
    QDockWidget* status = f.PaneManager().FindPane(134);
    if (status->isVisible() && !status->visibleRegion().isEmpty()) {
        // Both are laid out by the main window, so their geometries share one coordinate system
        // and can be compared directly.
        EXPECT_EQ(f.dockWidgetArea(status), Qt::RightDockWidgetArea);
        EXPECT_GE(status->geometry().left(), canvas->geometry().right());
    }
}

}  // namespace

// ---------------------------------------------------------------------------
// The look-up rule

TEST(ShellIconLookup, EveryNameOfTheTablesIsInTheTheme)
{
    for (const ShellIcons::CommandIconRow& row : ShellIcons::CommandIconTable()) {
        // The origin is what matters here: a row that had to use its generic name or the drawn
        // tile would still show some picture, and just the origin gives that away.
        const ShellIcons::ResolvedIcon r = ShellIcons::ResolveCommand(row.id, QStringLiteral("x"));
        EXPECT_EQ(r.origin, IconOrigin::Theme) << row.id << " " << row.names.name;
        ExpectRealPicture(r.icon, 32, std::to_string(row.id));
    }
    // Dialog pictures can fall back on their PNG files, so a name that the theme lacks would not
    // leave a dialog empty. This check notices it.
    for (int id : {1332, 1333, 1334, 1239})
        EXPECT_EQ(ShellIcons::DialogPicture(id).origin, IconOrigin::Theme) << id;
}

// Walks down the look-up one step at a time by giving names that no theme has: the first name
// fails and the second is found, then both fail and the tile is drawn.
TEST(ShellIconLookup, FallsBackToTheGenericNameThenToTheDrawnTile)
{
    const ShellIcons::ResolvedIcon generic = ShellIcons::Resolve({"zvnosuchicon", "document-save"}, QStringLiteral("S"));
    EXPECT_EQ(generic.origin, IconOrigin::Generic);
    EXPECT_TRUE(Picture(generic.icon, 32) == Picture(QIcon::fromTheme(QStringLiteral("document-save")), 32));
    const ShellIcons::ResolvedIcon tile = ShellIcons::Resolve({"zvnosuchicon", "zvnosuchgeneric"}, QStringLiteral("s"));
    EXPECT_EQ(tile.origin, IconOrigin::Placeholder);
    EXPECT_FALSE(tile.icon.pixmap(16, 16).isNull());
    EXPECT_TRUE(ShellIcons::IsPlaceholder(tile.icon));
    // Buttons, actions and tree items hold copies of an icon, so the mark of the tile has to
    // travel with the icon's shared data.
    EXPECT_TRUE(ShellIcons::IsPlaceholder(QIcon(tile.icon)));  // copies too
    // An id without a table row must end at the tile too, and not at an empty icon.
    EXPECT_EQ(ShellIcons::ResolveCommand(99999, QStringLiteral("Q")).origin, IconOrigin::Placeholder);

    // Without the theme: commands still show a picture, dialog pictures their PNG files.
    QIcon::setThemeName(QStringLiteral("zv-no-such-theme"));
    const ShellIcons::ResolvedIcon scan = ShellIcons::ResolveCommand(492, QStringLiteral("Network Scan"));
    const ShellIcons::ResolvedIcon done = ShellIcons::DialogPicture(1332);
    // The theme name holds for the whole process, so it is put back right after the two look-ups;
    // tests that run later would otherwise get tiles.
    QIcon::setThemeName(QString::fromLatin1(ShellIcons::THEME_NAME));
    EXPECT_EQ(scan.origin, IconOrigin::Placeholder);
    EXPECT_FALSE(scan.icon.pixmap(32, 32).isNull());
    EXPECT_EQ(done.origin, IconOrigin::Generic);
    // The PNG file counts as the generic step. Equal pixels need a picture that was not scaled: a
    // file larger than 32 by 32 would be shrunk by the icon and no longer match.
    EXPECT_TRUE(Picture(done.icon, 32) == QImage(QStringLiteral(ZV_SOURCE_DIR "/res/png/1332.png")).convertToFormat(QImage::Format_ARGB32));
}

TEST(ShellIconLookup, DeviceKindsByTypeCodeHaveDistinctPictures)
{
    // Several type codes share one kind, and codes that belong to no device, such as -1 and 99,
    // must give Unknown and not fail.
    const struct {
        int type;
        DeviceKind kind;
    } cases[] = {
        {DEVTYPE_NX470ENC, DeviceKind::Encoder},   {DEVTYPE_NX370ENC, DeviceKind::Encoder},
        {35, DeviceKind::Encoder},                 {DEVTYPE_NX5700DEC, DeviceKind::Decoder},
        {36, DeviceKind::Decoder},                 {DEVTYPE_NX470_SWITCHER, DeviceKind::AvoipSwitcher},
        {DEVTYPE_RIVADURO, DeviceKind::AvoipSwitcher}, {2, DeviceKind::Switcher},
        {18, DeviceKind::Switcher},                {33, DeviceKind::Switcher},
        {15, DeviceKind::DistributionAmplifier},   {16, DeviceKind::DistributionAmplifier},
        {24, DeviceKind::WallPlate},               {DEVTYPE_QMBPSTX, DeviceKind::WallPlate},
        {28, DeviceKind::Keypad},                  {31, DeviceKind::Keypad},
        {DEVTYPE_LT650, DeviceKind::Controller},   {DEVTYPE_RQ3000, DeviceKind::Controller},
        {DEVTYPE_CAMERA, DeviceKind::Camera},      {DEVTYPE_UNKNOWN, DeviceKind::Unknown},
        {DEVTYPE_NO_DEVICE, DeviceKind::Unknown},  {-1, DeviceKind::Unknown},
        {99, DeviceKind::Unknown},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ShellIcons::DeviceKindOf(c.type), c.kind) << c.type;

    // At the trees' size, every kind looks different from every other.
    std::vector<std::pair<int, QImage>> pictures;
    // Runs over the program's own list of kinds, so a kind added there is checked without a change
    // here. Pictures that differ at a large size can still come out equal at 16 pixels, hence the
    // size.
    for (DeviceKind kind : ShellIcons::AllDeviceKinds()) {
        const QIcon icon = ShellIcons::DeviceKindIcon(kind);
        ExpectRealPicture(icon, 16, "kind " + std::to_string(static_cast<int>(kind)));
        pictures.push_back({static_cast<int>(kind), Picture(icon, 16)});
    }
    ExpectDistinct(pictures);
}

TEST(ShellIconLookup, TreeItemsShowTheirKindsPicture)
{
    // The tree is never shown; the icons can be read from its items all the same.
    QTreeWidget tree;
    CQtTreeSink devices(&tree);
    // Every image index the trees use, of both image lists.
    for (int image : {8, 9, 10, 11, 12, 13, 14, 16, 17, 18, 19, 20, 21, 22, 23, 24, 27, 28, 29, 30, 31}) {
        auto* item = CQtTreeSink::Item(devices.InsertItem(u"x", image, nullptr));
        ExpectRealPicture(item->icon(0), 16, "Devices image " + std::to_string(image));
    }
    // A second sink on the same widget. The image list given to it decides how an index is looked
    // up, so index 8 is checked once for each list.
    CQtTreeSink ipSystem(&tree, ShellIcons::TreeImages::IpSystem);
    for (int image = 0; image <= 8; ++image) {
        auto* item = CQtTreeSink::Item(ipSystem.InsertItem(u"x", image, nullptr));
        ExpectRealPicture(item->icon(0), 16, "IP System image " + std::to_string(image));
    }

    // "Other devices" (image 24) and units (image 14) show their own kind.
    CSDevice keypad, camera, nx370dec;
    keypad.DeviceType = 28;
    camera.DeviceType = DEVTYPE_CAMERA;
    nx370dec.DeviceType = DEVTYPE_NX370DEC;
    // The item first gets the picture of its image index; the device is attached after that. The
    // icon is therefore read last, when the sink knows the device and can have chosen by its kind.
    auto deviceItem = [&](CSDevice& d, int image) {
        HTREEITEM h = devices.InsertItem(u"d", image, nullptr);
        devices.SetItemData(h, DeviceTreeItemData{DeviceTreeItemData::Device, &d});
        return Picture(CQtTreeSink::Item(h)->icon(0), 16);
    };
    const QImage kind16[] = {Picture(ShellIcons::DeviceKindIcon(DeviceKind::Keypad), 16),
                             Picture(ShellIcons::DeviceKindIcon(DeviceKind::Camera), 16),
                             Picture(ShellIcons::DeviceKindIcon(DeviceKind::Decoder), 16)};
    EXPECT_TRUE(deviceItem(keypad, 24) == kind16[0]);
    EXPECT_TRUE(deviceItem(camera, 24) == kind16[1]);
    EXPECT_TRUE(deviceItem(nx370dec, 14) == kind16[2]);
    // A switcher node keeps its system picture whatever its device.
    EXPECT_TRUE(deviceItem(keypad, 8) == Picture(ShellIcons::DeviceKindIcon(DeviceKind::AvoipSwitcher), 16));
}

// ---------------------------------------------------------------------------
// The frame

TEST_F(LooksFixture, RibbonPanesAndLayoutButtonsShowThemePictures)
{
    Show({1366, 768});
    CRibbonBar* ribbon = frame->GetRibbonBar();
    ASSERT_NE(ribbon, nullptr);
    std::vector<std::pair<std::string, QImage>> commands;
    // Runs before the search so that the buttons of every tab are there to be found; the count of
    // 21 is for all tabs together.
    ribbon->FillAllPages();
    for (QToolButton* b : ribbon->findChildren<QToolButton*>()) {
        // Other tool buttons are children of the ribbon as well, and the prefix keeps them out of
        // the count.
        if (!b->objectName().startsWith(QStringLiteral("RibbonButton")))
            continue;
        const std::string what = b->objectName().toStdString() + " " + b->text().toStdString();
        ExpectRealPicture(b->icon(), 32, what);
        commands.push_back({what, Picture(b->icon(), 32)});
    }
    // Also guards the loop above: had it found no buttons, its checks would all have passed
    // unseen.
    EXPECT_EQ(commands.size(), 21u);  // 20 on the tabs and About
    ExpectDistinct(commands);
    ExpectRealPicture(ribbon->SystemButton()->icon(), 16, "system button");
    ExpectRealPicture(frame->windowIcon(), 32, "window icon");
    EXPECT_TRUE(Picture(frame->windowIcon(), 32) == Picture(ShellIcons::AppIcon(), 32));
    for (int tab = 0; tab < ribbon->TabCount(); ++tab) {
        ribbon->TabBar()->setCurrentIndex(tab);
        // The new page has to be laid out before it is grabbed.
        Settle();
        EXPECT_TRUE(zvtest::GrabWidgetToPng(ribbon, ArtifactPath("ribbon-tab" + std::to_string(tab) + ".png")));
    }

    std::vector<std::pair<int, QImage>> panes, layouts;
    // The dock and the command that shows it must both have a picture; the comparison among panes
    // uses the dock's.
    for (int id = 130; id <= 137; ++id) {
        ExpectRealPicture(frame->PaneManager().FindPane(id)->windowIcon(), 16, "pane " + std::to_string(id));
        ExpectRealPicture(frame->FindAction(id)->icon(), 16, "pane command " + std::to_string(id));
        panes.push_back({id, Picture(frame->PaneManager().FindPane(id)->windowIcon(), 16)});
    }
    ExpectDistinct(panes);
    for (int id : {4200, 4201, 4202, 4203, 4204, 4205, 4206, 4207, 4208, 4220}) {
        QToolButton* b = frame->StatusBar().FindButton(id);
        ASSERT_NE(b, nullptr) << id;
        ExpectRealPicture(b->icon(), 16, "layout button " + std::to_string(id));
        layouts.push_back({id, Picture(b->icon(), 16)});
    }
    ExpectDistinct(layouts);
}

TEST_F(LooksFixture, DevicesTreeTellsDeviceKindsApart)
{
    Create();
    std::vector<std::unique_ptr<CSDevice>> owned;
    // `owned` keeps the devices alive and the scan lists just borrow pointers. Each device has its
    // own allocation, so the pointers stay good while the vector grows.
    auto add = [&](std::vector<CSDevice*>& list, int type, const char16_t* ip) {
        owned.push_back(std::make_unique<CSDevice>());
        CSDevice* d = owned.back().get();
        d->DeviceType = type;
        d->ModelName = DeviceModelName(type);
        d->MainIPAddress = ip;
        list.push_back(d);
    };
    add(frame->Session().m_scan.m_arrEncoders, DEVTYPE_NX470ENC, u"192.168.001.021");
    add(frame->Session().m_scan.m_arrDecoders, DEVTYPE_NX470DEC, u"192.168.001.022");
    add(frame->Session().m_scan.m_arrEncoders, DEVTYPE_NX5700ENC, u"192.168.001.023");
    for (int type : std::initializer_list<int>{2, 15, 24, 28, DEVTYPE_LT650, DEVTYPE_RQ3000, DEVTYPE_CAMERA, DEVTYPE_UNKNOWN})
        add(frame->Session().m_scan.m_arrProducts, type, u"192.168.001.030");
    // The lists were filled directly, so the tree has to be told to read them again.
    frame->Session().m_waits.RefreshDeviceViews();
    frame->resize(1366, 768);
    frame->show();
    Settle();
    Shot("frame-devices-1366x768");

    QTreeWidget* tree = frame->DevicesView().Tree();
    ASSERT_NE(tree, nullptr);
    // Keyed by kind, so devices of one kind share an entry. The eleven devices make eight:
    // encoder, decoder, switcher, distribution amplifier, wall plate, keypad, controller and
    // camera. Two encoders and two controllers fall together, and the unknown device is not
    // listed.
    std::map<DeviceKind, QImage> seen;
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        ExpectRealPicture((*it)->icon(0), 16, (*it)->text(0).toStdString());
        // Whole rows, addresses included: the column is as wide as its longest row.
        const int need = tree->visualItemRect(*it).x() + tree->horizontalScrollBar()->value() + tree->iconSize().width() + 8 +
                         QFontMetrics(tree->font()).horizontalAdvance((*it)->text(0));
        // visualItemRect() counts from the visible edge, so the scroll position is added back:
        // scrolled by 30, a row at 40 reports 10. The limit is the column's width here, as a user
        // may scroll sideways to the end of a row.
        EXPECT_LE(need, tree->columnWidth(0)) << (*it)->text(0).toStdString();
        for (const auto& d : owned)
            if (CQtTreeSink::ObjectOf(*it) == d.get())
                seen[ShellIcons::DeviceKindOf(d->DeviceType)] = Picture((*it)->icon(0), 16);
    }
    std::vector<std::pair<int, QImage>> kinds;
    for (const auto& [kind, picture] : seen)
        kinds.push_back({static_cast<int>(kind), picture});
    // Every kind but the AV-over-IP system itself and the unknown device,
    // which the tree does not list.
    EXPECT_EQ(kinds.size(), 8u);
    ExpectDistinct(kinds);
    // The frame lives until TearDown(), but `owned` ends with this function, so the borrowed
    // pointers are taken out of the session first.
    for (auto* list : {&frame->Session().m_scan.m_arrEncoders, &frame->Session().m_scan.m_arrDecoders, &frame->Session().m_scan.m_arrProducts})
        list->clear();
}

TEST_F(LooksFixture, DialogPicturesShowTheProgramIconAndThemePictures)
{
    Create();
    zvtest::ScriptedPrompts prompts;
    // Scripts are registered before DoModal(), which blocks until its dialog ends. Each script
    // runs inside that modal loop and has to close the dialog itself.
    prompts.DriveDialog(IDD_ABOUTBOX, [&](platform::ModalDialog& d) {
        // ModalDialog is not a QWidget by its type; the cast goes across to the widget side of the
        // same object.
        auto* box = dynamic_cast<QWidget*>(&d);
        ASSERT_NE(box, nullptr);
        QImage shown;
        for (QLabel* label : box->findChildren<QLabel*>())
            if (!label->pixmap().isNull())
                shown = label->pixmap().toImage();
        ASSERT_FALSE(shown.isNull()) << "About box without its picture";
        // The icon is drawn as a square of the label picture's width and then scaled to its exact
        // size, so that unequal sizes alone can't make the comparison fail.
        EXPECT_TRUE(shown.convertToFormat(QImage::Format_ARGB32) ==
                    Picture(ShellIcons::AppIcon(), shown.width()).scaled(shown.size()));
        EXPECT_TRUE(zvtest::GrabWidgetToPng(box, ArtifactPath("about.png")));
        d.ClickItem(IDOK);
    });
    prompts.DriveDialog(IDD_ENTER_PASSWORD, [&](platform::ModalDialog& d) {
        auto* box = dynamic_cast<CEnterPasswordDlg*>(&d);
        ASSERT_NE(box, nullptr);
        auto* picture = box->GetDlgItemAs<QLabel>(IDC_PASSWORD_PICTURE);
        ASSERT_NE(picture, nullptr);
        EXPECT_FALSE(picture->pixmap().isNull()) << "password dialog without its picture";
        EXPECT_TRUE(zvtest::GrabWidgetToPng(box, ArtifactPath("password.png")));
        d.ClickItem(IDCANCEL);
    });
    CAboutDlg about(frame.get());
    about.DoModal();
    CEnterPasswordDlg password(frame.get());
    password.DoModal();
    // The checks sit inside the scripts, so a dialog that never opened would skip them silently.
    // Two prompts prove that both ran.
    EXPECT_EQ(prompts.Prompts().size(), 2u);
}

// ---------------------------------------------------------------------------
// The default layout

TEST(DefaultLayoutFile, IsTheFirstStartLayout)
{
    // The default layout exists twice, as this XML file and in code. A change to one has to be
    // made in the other as well.
    DockLayout shipped;
    ASSERT_TRUE(DockLayoutXml::Load(ZV_SOURCE_DIR "/res/DefaultLayout.xml", "DefaultLayout", shipped));
    EXPECT_EQ(shipped, DefaultDockLayout());
}

class LayoutAtScreenSize : public LooksFixture, public ::testing::WithParamInterface<QSize> {
protected:
    // Puts the size into the name, as in "frame-1366x768", so the runs for different sizes don't
    // overwrite each other's screenshots.
    std::string Name(const char* what) const
    {
        return std::string(what) + "-" + std::to_string(GetParam().width()) + "x" + std::to_string(GetParam().height());
    }
};

TEST_P(LayoutAtScreenSize, PanesStayReadable)
{
    Show(GetParam());
    Shot(Name("frame"));
    ExpectReadable(*frame, "first start");
    // The placement is kept as laid out, for the layout file written at exit.
    const DockLayout captured = frame->PaneManager().CaptureLayout();
    // Compares where each pane lies, not how large it is. It has to happen before the hidden panes
    // are brought out below, since that changes the arrangement.
    for (const PaneLayout& want : DefaultDockLayout().panes) {
        const PaneLayout* got = captured.Find(want.id);
        ASSERT_NE(got, nullptr) << want.id;
        EXPECT_EQ(got->side, want.side) << want.id;
        EXPECT_EQ(got->column, want.column) << want.id;
        EXPECT_EQ(got->tabWith, want.tabWith) << want.id;
        EXPECT_EQ(got->autoHide, want.autoHide) << want.id;
    }

    ShowAutoHiddenPanes();
    Shot(Name("frame-all-panes"));
    ExpectReadable(*frame, "every pane shown");

    // Comes after every pane was shown, so the command has a changed arrangement to undo.
    frame->OnCmdMsg(4200);  // Default Layout
    Settle();
    ExpectReadable(*frame, "default layout");

    frame->Layouts().LoadSpecLayout();
    // The new layout has to be in place first, because the next step looks for the side bars and
    // their buttons as they are then.
    Settle();
    ShowAutoHiddenPanes();
    Shot(Name("frame-special-all-panes"));
    ExpectReadable(*frame, "special layout, every pane shown");
}

INSTANTIATE_TEST_SUITE_P(CommonScreens, LayoutAtScreenSize, ::testing::Values(QSize(1366, 768), QSize(1920, 1080)),
                         [](const ::testing::TestParamInfo<QSize>& paramInfo) {
                             // GoogleTest would number the cases otherwise. Names may hold just
                             // letters, digits and underscores, which "1366x768" does.
                             return std::to_string(paramInfo.param.width()) + "x" +
                                    std::to_string(paramInfo.param.height());
                         });
