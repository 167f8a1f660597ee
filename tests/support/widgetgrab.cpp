#include "tests/support/widgetgrab.h"

#include <cstdlib>
#include <filesystem>

#include <QPixmap>
#include <QWidget>

#include "platform/qt/qtconvert.h"

namespace zvtest {

bool GrabWidgetToPng(QWidget* widget, const CString& path)
{
    if (!widget)
        return false;
    QPixmap pixmap = widget->grab();
    return !pixmap.isNull() && pixmap.save(platform::qt::ToQString(path), "PNG");
}

void KeepScreenshot(QWidget* widget, const CString& name)
{
    const char* dir = std::getenv("ZV_SCREENSHOT_DIR");
    if (dir && *dir)
        GrabWidgetToPng(widget, CString::FromUtf8(dir) + u"/" + name + u".png");
}

CString ArtifactPath(const std::string& name)
{
    const std::string dir = ZV_BINARY_DIR "/artifacts";
    std::filesystem::create_directories(dir);
    return CString::FromUtf8(dir + "/" + name);
}

}  // namespace zvtest
