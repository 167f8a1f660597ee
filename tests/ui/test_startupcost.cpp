// What the program's start-up leaves out: the download and crypto libraries
// are bound only when first used, and no image plug-in is loaded for the
// window's own pictures, so a start maps none of them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QStyle>
#include <QTemporaryDir>

#include <fstream>
#include <optional>
#include <string>

#include "app/mainfrm.h"
#include "app/programstyle.h"
#include "shell/servicepassword.h"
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

TEST(StartupCost, AFrameStartsWithoutTheDownloadCryptoOrImageLibrariesUntilOneIsUsed)
{
    QTemporaryDir dir;
    zvtest::ScopedProgramFolders folders(CString::FromUtf8(dir.path().toStdString() + "/"));
    const QString previousStyle = QApplication::style()->name();
    QApplication::setStyle(new CProgramStyle());  // as the program starts
    {
        CMainFrame frame;
        ASSERT_EQ(frame.OnCreate(), 0);
        frame.show();
        QApplication::processEvents();
        EXPECT_FALSE(Mapped("libcurl")) << "libcurl was mapped at start-up";
        EXPECT_FALSE(Mapped("libcrypto")) << "libcrypto was mapped at start-up";
        EXPECT_FALSE(Mapped("/imageformats/")) << "an image plug-in was loaded at start-up";
    }
    QApplication::setStyle(previousStyle);
    // The first use binds the library and works.
    const std::string hash = ServicePassword::MakeHash(u"secret", ServicePassword::MIN_ITERATIONS);
    EXPECT_TRUE(ServicePassword::CryptoError().empty()) << ServicePassword::CryptoError();
    EXPECT_TRUE(ServicePassword::Verify(u"secret", hash));
    EXPECT_FALSE(ServicePassword::Verify(u"Secret", hash));
    EXPECT_TRUE(Mapped("libcrypto"));
}

}  // namespace
