// The typing rules of the controller GUI document: a value counts only when
// it has the exact JSON type (2.0 is no integer, "1" no flag); anything else
// leaves the default in place and never throws.
#pragma once

#include <json/json.h>

#include "platform/cstring.h"

// True for a JSON integer that fits 32 bits (not a real, whatever its value).
bool IsGuiJsonInt(const Json::Value& value);

// Sets `out` from object[key] when that is an integer; false otherwise.
bool GuiJsonInt(const Json::Value& object, const char* key, int& out);

// An expansion-style flag: a boolean gives its value, an integer 1 gives 1 and
// any other integer 0; other types leave `out`. False when nothing was read.
bool GuiJsonFlag(const Json::Value& object, const char* key, int& out);

// The member of an object, or null for a missing member or a non-object.
const Json::Value* JsonMember(const Json::Value& object, const char* key);

// A text as the document writes it: characters from 128 up as "\u" escapes.
Json::Value GuiJsonText(const CString& text);
