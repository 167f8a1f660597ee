// The window on a real X server with a window manager (ctest runs these under
// tests/x11/zvx11.sh on a 1366x768 screen; elsewhere they skip): the first
// window with its frame fits the screen, a restored one keeps its title bar on it.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <memory>
#include <optional>

#include "app/mainfrm.h"
#include "platform/folders.h"
#include "platform/profile.h"
#include "tests/support/programfolders.h"
#include "tests/support/qtpump.h"
#include "tests/support/tempfolder.h"

namespace {

struct DesktopX11 : ::testing::Test {
    zvtest::TempFolder dir;
    std::optional<zvtest::ScopedProgramFolders> folders;

    void SetUp() override
    {
        if (QGuiApplication::platformName() != QStringLiteral("xcb"))
            GTEST_SKIP() << "needs an X server with a window manager (tests/x11/zvx11.sh)";
        folders.emplace(dir.Path());
    }
    void TearDown() override { folders.reset(); }

    // A start of the program's window, as its main does it: created, then
    // shown; up once the window manager has framed and mapped it.
    std::unique_ptr<CMainFrame> Start()
    {
        auto frame = std::make_unique<CMainFrame>();
        EXPECT_EQ(frame->OnCreate(), 0);
        frame->show();
        const bool up = zvtest::PumpUntil(
            [&] {
                return frame->windowHandle() && frame->windowHandle()->isExposed() &&
                       frame->windowHandle()->frameGeometry() != frame->geometry();
            },
            20000);
        EXPECT_TRUE(up) << "the window manager did not frame the window";
        return frame;
    }
};

}  // namespace

TEST_F(DesktopX11, TheFirstWindowWithItsFrameFitsTheScreen)
{
    auto frame = Start();
    const QRect avail = QGuiApplication::primaryScreen()->availableGeometry();
    // The frame as the window manager tells it (its frame extents); the
    // window is placed anew once it is known.
    auto outer = [&] { return frame->windowHandle()->frameGeometry(); };
    const bool fits =
        zvtest::PumpUntil([&] { return outer() != frame->geometry() && avail.contains(outer()); }, 10000);
    const QRect f = outer();
    EXPECT_TRUE(fits) << "frame at (" << f.x() << ", " << f.y() << ") size " << f.width() << "x" << f.height()
                      << " on a free area of " << avail.width() << "x" << avail.height();
    // The title bar with its close box is on the screen, above the client area.
    EXPECT_GE(f.top(), avail.top());
    EXPECT_GT(frame->geometry().top(), f.top());
    // The window takes the screen's width, as it would take 1400 where there is room.
    EXPECT_EQ(f.width(), std::min(avail.width(), CMainFrame::FIRST_START_WIDTH + f.width() - frame->width()));
    frame->close();
}

// A position saved with the client area at the screen's top (as a window
// whose title bar had gone above the screen kept it) comes back with the
// title bar moved onto the screen.
TEST_F(DesktopX11, ARestoredWindowKeepsItsTitleBarOnTheScreen)
{
    ASSERT_TRUE(WritePrivateProfileString(u"Window", u"left", u"100", platform::SettingsFile()));
    ASSERT_TRUE(WritePrivateProfileString(u"Window", u"top", u"0", platform::SettingsFile()));
    ASSERT_TRUE(WritePrivateProfileString(u"Window", u"right", u"1100", platform::SettingsFile()));
    ASSERT_TRUE(WritePrivateProfileString(u"Window", u"bottom", u"600", platform::SettingsFile()));
    auto frame = Start();
    const QRect avail = QGuiApplication::primaryScreen()->availableGeometry();
    auto outer = [&] { return frame->windowHandle()->frameGeometry(); };
    EXPECT_TRUE(zvtest::PumpUntil([&] { return outer().top() >= avail.top(); }, 10000))
        << "the title bar stays at " << outer().top();
    EXPECT_GT(frame->geometry().top(), outer().top());
    EXPECT_EQ(frame->geometry().left(), 100);
    EXPECT_EQ(frame->size(), QSize(1000, 600));
    frame->close();
}
