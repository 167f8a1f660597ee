/*
 * Converts texts to UTF-8 JSON strings and back; a missing or non-string member, or a value that
 * is no object, leaves the caller's text untouched.
 */
#include "gui/libraryjson.h"

#include "platform/files.h"

Json::Value LibraryJsonText(const CString& text)
{
    return Json::Value(text.ToUtf8());
}

bool LibraryJsonString(const Json::Value& object, const char* key, CString& text)
{
    if (!object.isObject() || !object.isMember(key) || !object[key].isString())
        return false;
    const std::string bytes = object[key].asString();
    text = platform::IsValidUtf8(bytes) ? CString::FromUtf8(bytes) : CString::FromLatin1(bytes);
    return true;
}
