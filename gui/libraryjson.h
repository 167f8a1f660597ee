// Texts of the GUI-element library's documents: written as UTF-8, read as
// UTF-8 or, when the bytes are not UTF-8, one character per byte.
#pragma once

#include <json/json.h>

#include "platform/cstring.h"

Json::Value LibraryJsonText(const CString& text);
bool LibraryJsonString(const Json::Value& object, const char* key, CString& text);
