// Screenshots for tests: any widget (a window, a dialog, a control) as a PNG file.
#pragma once

#include <string>

#include <QImage>
#include <QRect>

#include <gtest/gtest.h>

#include "platform/cstring.h"

class QWidget;

namespace zvtest {

// A widget for a message: its class and object name, the nearest named
// parent and a tool button's text.
std::string DescribeWidget(const QWidget* w);
// Grabs the widget (QWidget::grab, works offscreen) and writes it as PNG to `path`;
// false when the widget is null, the grab is empty or the file cannot be written.
bool GrabWidgetToPng(QWidget* widget, const CString& path);
// When $ZV_SCREENSHOT_DIR is set, also keeps a copy there as <name>.png, for a look by eye.
void KeepScreenshot(QWidget* widget, const CString& name);
// The widget as an image (QWidget::grab); a null image for no widget.
QImage GrabImage(QWidget* widget);
// Something is drawn: the image holds more than one colour (a null image
// is blank).
::testing::AssertionResult IsDrawn(const QImage& image);
// `inner`'s rectangle in the coordinates of `outer` (one of its ancestors);
// an empty rectangle when either is missing or `outer` is not an ancestor.
QRect RectIn(const QWidget* inner, const QWidget* outer);
// The widget's rectangle on the screen (its top-left corner mapped to global).
QRect ScreenRectOf(const QWidget* widget);
// `inner` is shown and its whole rectangle, not empty, lies inside `outer`'s.
::testing::AssertionResult DrawnInside(const QWidget* inner, const QWidget* outer);

// <build>/artifacts/<name> (the folder is made when missing): screenshots kept
// with the build for a look by eye.
CString ArtifactPath(const std::string& name);

}  // namespace zvtest
