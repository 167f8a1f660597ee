// The main window as a user meets it at the first start, on whatever screen
// the test runs on (ctest also runs it on 1366x768 and 1920x1080 screens):
// the whole window on the screen, the side-bar panes opening with room to
// show, the pane list only on a pane's caption, the Office 2007 colour
// schemes. The first start's picture is kept as <build>/artifacts/firststart_<w>x<h>.png.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDockWidget>
#include <QMenu>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>

#include <filesystem>
#include <optional>
#include <string>

#include "app/mainfrm.h"
#include "app/ribbonbar.h"
#include "shell/themes.h"
#include "tests/support/programfolders.h"
#include "tests/support/qtpump.h"
#include "tests/support/tempfolder.h"
#include "tests/support/widgetgrab.h"

namespace {

struct FirstStart : ::testing::Test {
    zvtest::TempFolder dir;
    std::optional<zvtest::ScopedProgramFolders> folders;
    std::unique_ptr<CMainFrame> frame;

    void SetUp() override
    {
        folders.emplace(dir.Path());  // a folder without settings: a first start
        frame = std::make_unique<CMainFrame>();
        ASSERT_EQ(frame->OnCreate(), 0);
        frame->show();
        ASSERT_TRUE(zvtest::PumpUntil([&] { return frame->isVisible() && Pane(134)->isVisible() && Pane(134)->height() > 0; }));
    }
    void TearDown() override
    {
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
        frame.reset();
        folders.reset();
    }
    QDockWidget* Pane(int id) { return frame->PaneManager().FindPane(id); }
    QRect Available() { return QGuiApplication::primaryScreen()->availableGeometry(); }
    QAction* SideBarButton(int id)
    {
        for (QToolBar* bar : frame->findChildren<QToolBar*>())
            if (bar->objectName().startsWith(QStringLiteral("AutoHideBar_")))
                for (QAction* a : bar->actions())
                    if (a->objectName() == QStringLiteral("AutoHide%1").arg(id))
                        return a;
        return nullptr;
    }
    QMenu* OpenMenu() { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }
};

TEST_F(FirstStart, TheWholeWindowIsOnTheScreenAndKeptAsAPicture)
{
    const QRect avail = Available();
    const std::string size = std::to_string(avail.width()) + "x" + std::to_string(avail.height());
    SCOPED_TRACE("screen " + size);
    EXPECT_TRUE(avail.contains(frame->frameGeometry())) << "window at (" << frame->frameGeometry().x() << ", "
                                                        << frame->frameGeometry().y() << ") size "
                                                        << frame->frameGeometry().width() << "x"
                                                        << frame->frameGeometry().height();
    // Where the screen has room, the window takes its first-start size.
    if (avail.width() >= CMainFrame::FIRST_START_WIDTH && avail.height() >= CMainFrame::FIRST_START_HEIGHT) {
        EXPECT_EQ(frame->size(), QSize(CMainFrame::FIRST_START_WIDTH, CMainFrame::FIRST_START_HEIGHT));
    }
    // The status bar at the bottom and the Properties pane at the right show on the screen.
    const QRect status(frame->statusBar()->mapToGlobal(QPoint(0, 0)), frame->statusBar()->size());
    EXPECT_TRUE(avail.contains(status));
    const QRect properties(Pane(135)->mapToGlobal(QPoint(0, 0)), Pane(135)->size());
    EXPECT_TRUE(avail.contains(properties));

    const std::string folder = ZV_BINARY_DIR "/artifacts";
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(zvtest::GrabWidgetToPng(frame.get(), CString::FromUtf8(folder + "/firststart_" + size + ".png")));
}

TEST_F(FirstStart, ASideBarPaneOpensWithRoomAndTheStatusLogComesBackWithRoom)
{
    for (int id : {132, 133, 136, 137}) {
        SCOPED_TRACE("pane " + std::to_string(id));
        QAction* button = SideBarButton(id);
        ASSERT_NE(button, nullptr);
        button->setChecked(true);
        QDockWidget* pane = Pane(id);
        ASSERT_TRUE(zvtest::PumpUntil([&] { return pane->isVisible() && pane->widget() && pane->widget()->isVisible(); }));
        ASSERT_TRUE(zvtest::PumpPosted());
        // In front, where the Status pane was, with room for its content.
        EXPECT_TRUE(frame->rect().contains(pane->geometry())) << "the pane opened behind another tab";
        EXPECT_GE(pane->widget()->height(), 80) << "the pane opened without room for its content";
        button->setChecked(false);
        ASSERT_TRUE(zvtest::PumpUntil([&] { return !pane->isVisible(); }));
        ASSERT_TRUE(zvtest::PumpPosted());
        EXPECT_TRUE(frame->rect().contains(Pane(134)->geometry())) << "the status log did not come back";
        EXPECT_GE(Pane(134)->widget()->height(), 80) << "the status log lost its room";
    }
}

TEST_F(FirstStart, ThePaneListOpensOnAPaneCaptionOnlyNotOnTheDevicesTree)
{
    QDockWidget* devices = Pane(130);
    QWidget* tree = frame->DevicesView().Tree();
    ASSERT_NE(tree, nullptr);
    auto rightClick = [](QWidget* w, QPoint at) {
        QContextMenuEvent e(QContextMenuEvent::Mouse, at, w->mapToGlobal(at));
        QApplication::sendEvent(w, &e);
        return zvtest::PumpPosted();
    };
    ASSERT_TRUE(rightClick(static_cast<QAbstractScrollArea*>(frame->DevicesView().Tree())->viewport(), QPoint(20, 20)));
    EXPECT_EQ(OpenMenu(), nullptr) << "a right click in the tree opened a menu";

    const int captionY = devices->widget()->geometry().top() / 2;
    ASSERT_GT(captionY, 0);
    ASSERT_TRUE(rightClick(devices, QPoint(20, captionY)));
    ASSERT_NE(OpenMenu(), nullptr) << "the caption's pane list did not open";
    EXPECT_EQ(OpenMenu()->actions().value(0)->text(), QStringLiteral("Devices"));
}

TEST_F(FirstStart, EachOffice2007SchemeColoursTheRibbonAndThePaneCaptions)
{
    QWidget* ribbon = frame->GetRibbonBar();
    ASSERT_NE(ribbon, nullptr);
    struct Look {
        QRgb ribbon, caption;
    };
    std::vector<std::pair<int, Look>> looks;
    for (int id = Themes::FIRST_OFFICE2007_STYLE; id <= Themes::LAST_THEME_COMMAND; ++id) {
        frame->OnCmdMsg(static_cast<UINT>(id));
        ASSERT_TRUE(zvtest::PumpPosted());
        EXPECT_EQ(frame->Themes().m_nOffice2007Style, id);
        // What the user sees: a corner of the ribbon and of the Devices caption.
        const QImage r = ribbon->grab().toImage();
        const QImage c = Pane(130)->grab().toImage();
        looks.push_back({id, {r.pixel(r.width() - 3, r.height() - 3), c.pixel(c.width() / 2, 3)}});
    }
    for (size_t i = 0; i < looks.size(); ++i)
        for (size_t j = i + 1; j < looks.size(); ++j) {
            EXPECT_NE(looks[i].second.ribbon, looks[j].second.ribbon) << looks[i].first << " and " << looks[j].first;
            EXPECT_NE(looks[i].second.caption, looks[j].second.caption) << looks[i].first << " and " << looks[j].first;
        }
}

}  // namespace
