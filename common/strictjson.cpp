#include "common/strictjson.h"

#include <cstring>

#include "common/strutil.h"

namespace strictjson {

const Json::Value* Member(const Json::Value& object, const char* key)
{
    if (!object.isObject())
        return nullptr;
    return object.find(key, key + std::strlen(key));
}

bool IsInt(const Json::Value& value)
{
    return (value.type() == Json::intValue || value.type() == Json::uintValue) && value.isInt();
}

bool GetInt(const Json::Value& object, const char* key, int& out)
{
    const Json::Value* v = Member(object, key);
    if (!v || !IsInt(*v))
        return false;
    out = v->asInt();
    return true;
}

bool GetString(const Json::Value& object, const char* key, std::string& out)
{
    const Json::Value* v = Member(object, key);
    const char* begin = nullptr;
    const char* end = nullptr;
    if (!v || v->type() != Json::stringValue || !v->getString(&begin, &end))
        return false;
    out.assign(begin, end);
    return true;
}

bool GetText(const Json::Value& object, const char* key, CString& out)
{
    std::string bytes;
    if (!GetString(object, key, bytes))
        return false;
    out = UnescapeUnicode(bytes);
    return true;
}

}  // namespace strictjson
