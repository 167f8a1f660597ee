#include "tests/support/widgetgrab.h"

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

}  // namespace zvtest
