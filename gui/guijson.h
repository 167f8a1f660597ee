// Typed reads of controller GUI document members: a member counts only when
// it is present and of the exact JSON type; anything else leaves the field.
#pragma once

#include <json/json.h>

#include "platform/cstring.h"

// A member that is a JSON integer held as a signed 32-bit value ("2", not
// "2.0", "2.5", "1e3", "3000000000", "true" or "\"2\"").
bool JsonIntMember(const Json::Value& object, const char* key, int& out);
// A flag: a boolean, or an integer where 1 is true and every other integer false.
bool JsonFlagMember(const Json::Value& object, const char* key, int& out);
// The member of that name when the value is an object holding it, else null.
const Json::Value* JsonMember(const Json::Value& object, const char* key);
// A text as the document stores it: EscapeUnicode of the text.
Json::Value JsonText(const CString& text);
