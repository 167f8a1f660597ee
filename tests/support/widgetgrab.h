// Screenshots for tests: any widget (a window, a dialog, a control) as a PNG file.
#pragma once

#include <string>

#include "platform/cstring.h"

class QWidget;

namespace zvtest {

// Grabs the widget (QWidget::grab, works offscreen) and writes it as PNG to `path`;
// false when the widget is null, the grab is empty or the file cannot be written.
bool GrabWidgetToPng(QWidget* widget, const CString& path);
// When $ZV_SCREENSHOT_DIR is set, also keeps a copy there as <name>.png, for a look by eye.
void KeepScreenshot(QWidget* widget, const CString& name);
// <build>/artifacts/<name> (the folder is made when missing): screenshots kept
// with the build for a look by eye.
CString ArtifactPath(const std::string& name);

}  // namespace zvtest
