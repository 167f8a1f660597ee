// A window test with the whole main frame: made in a program folder of the
// test's own, shown (at `size` when given), its pane views ready and, when
// asked for, one pane shown; gone again at the test's end.
#pragma once

#include <gtest/gtest.h>

#include <QSize>
#include <QTemporaryDir>

#include <memory>
#include <optional>

#include "app/mainfrm.h"
#include "tests/support/programfolders.h"
#include "tests/support/qtpump.h"

namespace zvtest {

class MainFrameTest : public ::testing::Test {
protected:
    // `pane`: the pane shown after the views are ready (CMainFrame::ID_PANE_*), 0 for none.
    explicit MainFrameTest(int pane = 0, QSize size = QSize()) : m_pane(pane), m_size(size) {}

    void SetUp() override
    {
        folders.emplace(CString::FromUtf8(dir.path().toStdString() + "/"));
        frame = std::make_unique<CMainFrame>();
        ASSERT_EQ(frame->OnCreate(), 0);
        if (m_size.isValid())
            frame->resize(m_size);
        frame->show();
        ASSERT_TRUE(zvtest::PumpUntil([&] { return !frame->PaneViewsHeld(); }));
        if (m_pane != 0)
            frame->PaneManager().ShowPane(m_pane);
        ASSERT_TRUE(zvtest::PumpPosted());
    }
    void TearDown() override
    {
        frame.reset();
        folders.reset();
    }

    QTemporaryDir dir;
    std::optional<zvtest::ScopedProgramFolders> folders;
    std::unique_ptr<CMainFrame> frame;

private:
    int m_pane;
    QSize m_size;
};

}  // namespace zvtest
