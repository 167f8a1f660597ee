#include "gui/guijson.h"

#include <cstring>

#include "common/strutil.h"

const Json::Value* JsonMember(const Json::Value& object, const char* key)
{
    if (!object.isObject())
        return nullptr;
    return object.find(key, key + std::strlen(key));
}

bool JsonIntMember(const Json::Value& object, const char* key, int& out)
{
    const Json::Value* v = JsonMember(object, key);
    if (!v || (v->type() != Json::intValue && v->type() != Json::uintValue) || !v->isInt())
        return false;
    out = v->asInt();
    return true;
}

bool JsonFlagMember(const Json::Value& object, const char* key, int& out)
{
    const Json::Value* v = JsonMember(object, key);
    if (!v)
        return false;
    if (v->type() == Json::booleanValue) {
        out = v->asBool() ? 1 : 0;
        return true;
    }
    if (v->type() == Json::intValue || v->type() == Json::uintValue) {
        out = (v->isInt() && v->asInt() == 1) ? 1 : 0;
        return true;
    }
    return false;
}

Json::Value JsonText(const CString& text)
{
    return Json::Value(EscapeUnicode(text));
}
