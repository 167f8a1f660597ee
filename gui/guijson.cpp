#include "gui/guijson.h"

#include <cstring>

#include "common/strutil.h"

bool IsGuiJsonInt(const Json::Value& value)
{
    return (value.type() == Json::intValue || value.type() == Json::uintValue) && value.isInt();
}

bool GuiJsonInt(const Json::Value& object, const char* key, int& out)
{
    const Json::Value* value = JsonMember(object, key);
    if (!value || !IsGuiJsonInt(*value))
        return false;
    out = value->asInt();
    return true;
}

bool GuiJsonFlag(const Json::Value& object, const char* key, int& out)
{
    const Json::Value* value = JsonMember(object, key);
    if (!value)
        return false;
    if (value->isBool()) {
        out = value->asBool() ? 1 : 0;
        return true;
    }
    if (value->type() == Json::intValue || value->type() == Json::uintValue) {
        out = value->isInt() && value->asInt() == 1 ? 1 : 0;
        return true;
    }
    return false;
}

const Json::Value* JsonMember(const Json::Value& object, const char* key)
{
    if (!object.isObject())
        return nullptr;
    return object.find(key, key + std::strlen(key));
}

Json::Value GuiJsonText(const CString& text)
{
    return Json::Value(EscapeUnicode(text));
}
