// What the frame's start-up leaves out: the download and crypto libraries are
// bound only when first used, so a start maps neither.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <fstream>
#include <optional>
#include <string>

#include "app/mainfrm.h"
#include "app/servicepassword.h"
#include "tests/support/programfolders.h"

namespace {

bool Mapped(const std::string& library)
{
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line))
        if (line.find(library) != std::string::npos)
            return true;
    return false;
}

TEST(StartupCost, AFrameStartsWithoutTheDownloadOrCryptoLibraryUntilOneIsUsed)
{
    QTemporaryDir dir;
    zvtest::ScopedProgramFolders folders(CString::FromUtf8(dir.path().toStdString() + "/"));
    {
        CMainFrame frame;
        ASSERT_EQ(frame.OnCreate(), 0);
        EXPECT_FALSE(Mapped("libcurl")) << "libcurl was mapped at start-up";
        EXPECT_FALSE(Mapped("libcrypto")) << "libcrypto was mapped at start-up";
    }
    // The first use binds the library and works.
    const std::string hash = ServicePassword::MakeHash(u"secret", ServicePassword::MIN_ITERATIONS);
    EXPECT_TRUE(ServicePassword::CryptoError().empty()) << ServicePassword::CryptoError();
    EXPECT_TRUE(ServicePassword::Verify(u"secret", hash));
    EXPECT_FALSE(ServicePassword::Verify(u"Secret", hash));
    EXPECT_TRUE(Mapped("libcrypto"));
}

}  // namespace
