// A JSON document of device configurations as read from a file's text: the
// outcome of a read and the parse itself, shared by the configuration files,
// the switch files and the presets files.
#pragma once

#include <string>

#include "platform/cstring.h"

namespace Json {
class Value;
}

enum class ConfigDocumentStatus {
    Ok,
    CannotOpen,   // the file is missing or unreadable
    NotJson,      // not JSON, or cut short
    WrongFormat,  // JSON, but no "Devices" array of objects
};

struct ConfigDocumentResult {
    ConfigDocumentStatus status = ConfigDocumentStatus::Ok;
    CString error;  // what went wrong, for the log
    bool ok() const { return status == ConfigDocumentStatus::Ok; }
};

// Parses the text into a JSON document; never throws.
ConfigDocumentResult ParseConfigDocument(const std::string& text, Json::Value& root);
