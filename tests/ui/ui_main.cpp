// Entry point of the window tests: a headless application unless a platform
// is chosen explicitly. Resources come from the source tree; settings go to a
// scratch folder, and so do the pictures the program caches.
#include <gtest/gtest.h>

#include <QApplication>
#include <QSettings>

#include <cstdlib>

#include "platform/folders.h"
#include "tests/support/tempfolder.h"

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    zvtest::TempFolder scratch;
    platform::SetResourceFolderForTest(ZV_SOURCE_DIR "/res/");
    platform::SetConfigFolderForTest(scratch.Path() + u"config/");
    platform::SetCacheFolderForTest(scratch.Path() + u"cache/");
    // Qt's own settings (the file dialog's history) stay in the scratch folder too.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString(scratch.Utf8() + "/qt"));
    platform::SetProgramFolderForTest(scratch.Path() + u"program/");
    return RUN_ALL_TESTS();
}
