/*
 * Reads typed values out of the GUI document and prepares text for it. Integer and member lookups
 * rest on strictjson, flags are reduced here to 0 or 1, and text is escaped before it becomes a
 * JSON value.
 */
#include "gui/guijson.h"

#include <cstring>

#include "common/strictjson.h"
#include "common/strutil.h"

bool IsGuiJsonInt(const Json::Value& value)
{
    return strictjson::IsInt(value);
}

bool GuiJsonInt(const Json::Value& object, const char* key, int& out)
{
    return strictjson::GetInt(object, key, out);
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
        // isInt is tested first because asInt throws for a number outside 32 bits; 4294967296
        // therefore gives 0.
        out = value->isInt() && value->asInt() == 1 ? 1 : 0;
        return true;
    }
    return false;
}

const Json::Value* JsonMember(const Json::Value& object, const char* key)
{
    return strictjson::Member(object, key);
}

Json::Value GuiJsonText(const CString& text)
{
    return Json::Value(EscapeUnicode(text));
}
