/*
 * Turns widgets into pictures and checks where they stand, so that window tests can assert on what
 * is drawn. The grabbing functions rest on QWidget::grab, which renders without a visible window.
 * The geometry checks work on widget coordinates instead: DrawnInside takes its rectangle from
 * RectIn and puts the positions into its failure message. File output goes to a folder named by
 * the environment or to one beside the build.
 */
#include "tests/support/widgetgrab.h"

#include <cstdlib>
#include <filesystem>

#include <QPixmap>
#include <QToolButton>
#include <QWidget>

#include <sstream>

#include "platform/qt/qtconvert.h"

namespace zvtest {

std::string DescribeWidget(const QWidget* w)
{
    std::string text = w->metaObject()->className();
    if (!w->objectName().isEmpty())
        text += " " + w->objectName().toStdString();
    // Climbs to the nearest parent with a name of its own; names starting with "qt_" are Qt's
    // internal ones, such as a scroll area's viewport, and would not help a reader. A button may
    // read: QToolButton save in toolbar "Save".
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (!p->objectName().isEmpty() && !p->objectName().startsWith(QStringLiteral("qt_"))) {
            text += " in " + p->objectName().toStdString();
            break;
        }
    if (const auto* b = qobject_cast<const QToolButton*>(w); b && !b->text().isEmpty())
        text += " \"" + b->text().toStdString() + "\"";
    return text;
}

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
    // An unset or empty variable means no copy, and a failed write does not fail the test.
    if (dir && *dir)
        GrabWidgetToPng(widget, CString::FromUtf8(dir) + u"/" + name + u".png");
}

QImage GrabImage(QWidget* widget)
{
    return widget ? widget->grab().toImage() : QImage();
}

::testing::AssertionResult IsDrawn(const QImage& image)
{
    if (image.isNull())
        return ::testing::AssertionFailure() << "no picture";
    // The corner pixel stands for the blank colour: the first pixel that differs ends the scan, so
    // only a blank picture is read to its end.
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != first)
                return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "a blank " << image.width() << "x" << image.height() << " picture";
}

QRect RectIn(const QWidget* inner, const QWidget* outer)
{
    // mapTo needs outer to be a parent of inner, so this is checked first. A widget within itself
    // is allowed and gives its own size at 0,0.
    if (!inner || !outer || (inner != outer && !outer->isAncestorOf(inner)))
        return QRect();
    return QRect(inner->mapTo(outer, QPoint(0, 0)), inner->size());
}

QRect ScreenRectOf(const QWidget* widget)
{
    return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
}

::testing::AssertionResult DrawnInside(const QWidget* inner, const QWidget* outer)
{
    const QRect r = RectIn(inner, outer);
    std::ostringstream where;
    where << "(" << r.x() << "," << r.y() << " " << r.width() << "x" << r.height() << ") in ";
    if (outer)
        where << outer->width() << "x" << outer->height();
    // isVisibleTo asks whether inner would show if outer were shown, so the check also works while
    // the window itself is hidden.
    if (!inner || !inner->isVisibleTo(outer))
        return ::testing::AssertionFailure() << "not shown";
    // An inner at x 180 and 30 wide reaches 210 and fails in an outer 200 wide. The empty case
    // also catches an outer that is no ancestor.
    if (r.isEmpty() || !outer->rect().contains(r)) {
        // Where each widget between the two stands, to tell which one is misplaced.
        for (const QWidget* w = inner; w && w != outer; w = w->parentWidget())
            where << "\n  " << w->metaObject()->className() << " at " << w->x() << "," << w->y() << " "
                  << w->width() << "x" << w->height();
        return ::testing::AssertionFailure() << "drawn outside: " << where.str();
    }
    return ::testing::AssertionSuccess();
}

CString ArtifactPath(const std::string& name)
{
    const std::string dir = ZV_BINARY_DIR "/artifacts";
    std::filesystem::create_directories(dir);
    return CString::FromUtf8(dir + "/" + name);
}

}  // namespace zvtest
