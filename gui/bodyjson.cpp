#include "gui/bodyjson.h"

#include "gui/guijson.h"

bool BodyJsonReal(const Json::Value& object, const char* key, double& out)
{
    const Json::Value* v = JsonMember(object, key);
    if (!v || (v->type() != Json::realValue && v->type() != Json::intValue && v->type() != Json::uintValue))
        return false;
    out = v->asDouble();
    return true;
}

bool BodyJsonBytes(const Json::Value& object, const char* key, std::string& out)
{
    const Json::Value* v = JsonMember(object, key);
    if (!v || v->type() != Json::stringValue)
        return false;
    const char* begin = nullptr;
    const char* end = nullptr;
    if (!v->getString(&begin, &end))
        return false;
    out.assign(begin, end);
    return true;
}

Json::Value& BodyJsonTarget(Json::Value& target, int index)
{
    if (index < 0)
        return target;
    return target[static_cast<Json::ArrayIndex>(index)];
}
