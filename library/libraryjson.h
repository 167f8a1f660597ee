// Typed look-ups in the library's JSON documents: a member is taken only when
// it has the exact JSON kind asked for (an integer is not a real, 1.0 is not an
// integer), and a value that is not an object has no members. Nothing throws.
#pragma once

#include <json/json.h>

#include "platform/cstring.h"

namespace libjson {

// The member, or null when `v` is no object or has none of that name.
const Json::Value* Member(const Json::Value& v, const char* key);
bool IsInteger(const Json::Value& v);
// An integer value clamped to 32 bits.
int IntOf(const Json::Value& v);
bool GetText(const Json::Value& v, const char* key, CString& out);
bool GetInt(const Json::Value& v, const char* key, int& out);
bool GetReal(const Json::Value& v, const char* key, double& out);
Json::Value Text(const CString& text);
// Element `index` of `target` (index >= 0), or `target` itself; null when the
// value can hold no element.
Json::Value* Target(Json::Value& target, int index);

}  // namespace libjson
