/*
 * Turns JSON text into a Json::Value and reports both a parse error and an exception as NotJson
 * with the message. WrongFormat is not decided here, so a caller has to check the document's shape
 * itself.
 */
#include "device/configdocument.h"

#include <json/json.h>

#include <exception>
#include <memory>

ConfigDocumentResult ParseConfigDocument(const std::string& text, Json::Value& root)
{
    ConfigDocumentResult result;
    try {
        Json::CharReaderBuilder builder;
        builder["collectComments"] = false;
        std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
        std::string errors;
        Json::Value parsed;
        if (!reader->parse(text.data(), text.data() + text.size(), &parsed, &errors)) {
            result.status = ConfigDocumentStatus::NotJson;
            result.error = CString::FromUtf8(errors);
            return result;
        }
        // Reached only after a complete parse, so a failed one leaves the caller's root untouched.
        root = std::move(parsed);
    } catch (const std::exception& e) {
        result.status = ConfigDocumentStatus::NotJson;
        result.error = CString::FromUtf8(e.what());
    }
    return result;
}
