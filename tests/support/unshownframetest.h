// A test with the whole main frame made but not shown, in a program folder of
// the test's own (its switcher and scan files go there); the folders as they
// were again at the test's end.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "app/mainfrm.h"
#include "common/programfolders.h"
#include "tests/support/programfolders.h"
#include "tests/support/tempfolder.h"

namespace zvtest {

class UnshownFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folders.emplace(dir.Path());
        frame = std::make_unique<CMainFrame>();
        ASSERT_EQ(frame->OnCreate(), 0);
        SetProgramFolders(dir.Path());
    }
    void TearDown() override
    {
        frame.reset();
        ProgramFolders() = savedFolders;
        folders.reset();
    }
    CScanContext& Scan() { return frame->Session().m_scan; }

    zvtest::TempFolder dir;
    std::optional<zvtest::ScopedProgramFolders> folders;
    ProgramFolderTexts savedFolders = ProgramFolders();
    std::unique_ptr<CMainFrame> frame;
};

}  // namespace zvtest
