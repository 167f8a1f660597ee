#pragma once

// Reading the program's own JSON files strictly: a member is taken only when
// it has the expected JSON type, so a file edited by hand that writes 4.0,
// "4" or true where a whole number belongs is not silently read as 4.

#include <string>

#include <json/json.h>

#include "platform/cstring.h"

namespace strictjson {

// The member `key` of `object`, or null when `object` is no object or lacks it.
const Json::Value* Member(const Json::Value& object, const char* key);

// A JSON integer that fits 32 bits; 4.0, "4", true and 2^31 are not.
bool IsInt(const Json::Value& value);

// The member as such an integer; false (out untouched) otherwise.
bool GetInt(const Json::Value& object, const char* key, int& out);

// A JSON string member, its bytes as they stand; false (out untouched) otherwise.
bool GetString(const Json::Value& object, const char* key, std::string& out);

// A JSON string member holding text written with \uXXXX escapes for what is
// not ASCII (as the program writes its files), unescaped.
bool GetText(const Json::Value& object, const char* key, CString& out);

}  // namespace strictjson
