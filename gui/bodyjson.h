// Reads of body members that gui/guijson.h leaves to the bodies: reals (a
// JSON real or integer; "2", true are neither) and raw string bytes, and the
// object a body writes into. A member of another type leaves the output as it
// was. Integers: GuiJsonInt (gui/guijson.h); escaped texts: JsonWordMember
// (common/wordlookup.h).
#pragma once

#include <json/json.h>

#include <string>

// A JSON real or integer, as a double.
bool BodyJsonReal(const Json::Value& object, const char* key, double& out);
// A JSON string, as its bytes (no unescaping).
bool BodyJsonBytes(const Json::Value& object, const char* key, std::string& out);
// The object a body writes into: target itself, or its element at index >= 0.
Json::Value& BodyJsonTarget(Json::Value& target, int index);
