// The styled JSON text of a document, byte for byte what jsoncpp's
// Value::toStyledString gives (tab indents, " : " after keys, every non-empty
// array one element a line), written straight into one string.
//
// jsoncpp's own writer goes through an ostream, collects every object's member
// names and looks each member up again; for the multi-megabyte configuration
// documents that costs as much as building the document. Values with comments
// (never made by the program's writers) are handed to jsoncpp.
#pragma once

#include <string>

namespace Json {
class Value;
}

std::string StyledJsonText(const Json::Value& root);
