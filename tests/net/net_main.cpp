// Entry point of the network tests: refuses to run anywhere but inside the
// private namespaces of tests/netns/zvnet.sh. The pictures the program caches
// go to a scratch folder.
#include <gtest/gtest.h>

#include <QApplication>

#include <cstdio>
#include <cstdlib>

#include "platform/folders.h"
#include "tests/support/netguard.h"
#include "tests/support/tempfolder.h"

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    bool listing = testing::GTEST_FLAG(list_tests);
    std::string why;
    if (!listing && !zvtest::InPrivateNetns(&why)) {
        std::fprintf(stderr,
                     "zv_net_tests: refusing to run outside a private network namespace: %s\n"
                     "run it through tests/netns/zvnet.sh (ctest does).\n",
                     why.c_str());
        return 3;
    }
    zvtest::TempFolder scratch;
    platform::SetCacheFolderForTest(scratch.Path() + u"cache/");
    return RUN_ALL_TESTS();
}
