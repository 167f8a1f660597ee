// Dialogs that can also live inside another window: created modeless as a
// hidden child of a parent, at a rectangle of it, for the parent to show.
#pragma once

#include <QRect>

#include "platform/qt/cdialog.h"

// Creates `dialog` (controls, OnInitDialog) as a hidden child of `parent` at
// `rect` (pixels, in the parent); FALSE when there is no parent or the
// template cannot be loaded.
BOOL CreateHiddenChild(platform::qt::CDialog& dialog, const QRect& rect, QWidget* parent);
