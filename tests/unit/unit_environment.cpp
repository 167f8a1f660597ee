// Every unit test reads resources from the source tree and writes settings
// only to a scratch folder, never to the user's own config folder.
#include <gtest/gtest.h>

#include <memory>

#include "platform/folders.h"
#include "platform/resources.h"
#include "tests/support/tempfolder.h"

namespace {

class UnitEnvironment : public testing::Environment {
public:
    void SetUp() override
    {
        m_scratch = std::make_unique<zvtest::TempFolder>();
        platform::SetResourceFolderForTest(ZV_SOURCE_DIR "/res/");
        platform::SetConfigFolderForTest(m_scratch->Path() + u"config/");
        platform::SetProgramFolderForTest(m_scratch->Path() + u"program/");
        platform::ReloadResStrings();
    }
    void TearDown() override { m_scratch.reset(); }

private:
    std::unique_ptr<zvtest::TempFolder> m_scratch;
};

[[maybe_unused]] testing::Environment* const g_environment =
    testing::AddGlobalTestEnvironment(new UnitEnvironment);

}  // namespace
