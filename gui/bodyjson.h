// Typed reads of the members of a body's JSON object. A member counts only
// when it is present and of the JSON type asked for: 2.0 is no integer, "2"
// is no number, true is neither. A member of another type leaves the output
// as it was.
#pragma once

#include <json/json.h>

#include <string>

#include "platform/cstring.h"

// A JSON integer that fits 32 bits.
bool BodyJsonInt(const Json::Value& object, const char* key, int& out);
// A JSON real or integer, as a double.
bool BodyJsonReal(const Json::Value& object, const char* key, double& out);
// A JSON string, as its bytes (no unescaping).
bool BodyJsonBytes(const Json::Value& object, const char* key, std::string& out);
// (Escaped texts: JsonWordMember in common/wordlookup.h.)
// The object a body writes into: target itself, or its element at index >= 0.
Json::Value& BodyJsonTarget(Json::Value& target, int index);
