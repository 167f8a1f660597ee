// Dialog data exchange of number and text members, as the framework does it.
#pragma once

#include <initializer_list>
#include <utility>

#include "platform/qt/cdialog.h"

// Reads the control's text as an int into `value`. Text that is no number
// shows the framework's prompt "Enter an integer." and keeps the value.
bool DdxReadInt(platform::qt::CDialog& dlg, int id, int& value);
// Sets the control's text only when it differs, so that an edit being typed in
// keeps its cursor and sends no change of its own.
void DdxWriteText(platform::qt::CDialog& dlg, int id, const CString& text);
void DdxWriteInt(platform::qt::CDialog& dlg, int id, int value);
// Text members and their controls, both ways (`save` true: controls to
// members); controls the dialog lacks are skipped.
void DdxTexts(platform::qt::CDialog& dlg, std::initializer_list<std::pair<int, CString*>> texts, bool save);
