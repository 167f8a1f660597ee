/*
 * Reads one typed member of a JSON object at a time: the lookup yields null for a non-object or a
 * missing key, and the caller's output is written only after the type check passes.
 */
#include "gui/bodyjson.h"

#include <cstring>


namespace {

const Json::Value* Member(const Json::Value& object, const char* key)
{
    if (!object.isObject())
        return nullptr;
    return object.find(key, key + std::strlen(key));
}

}  // namespace

bool BodyJsonInt(const Json::Value& object, const char* key, int& out)
{
    const Json::Value* v = Member(object, key);
    // The stored type is tested first because JsonCpp's isInt() also accepts a real such as 2.0;
    // isInt() then rejects integers outside the int range.
    if (!v || (v->type() != Json::intValue && v->type() != Json::uintValue) || !v->isInt())
        return false;
    out = v->asInt();
    return true;
}

bool BodyJsonReal(const Json::Value& object, const char* key, double& out)
{
    const Json::Value* v = Member(object, key);
    if (!v || (v->type() != Json::realValue && v->type() != Json::intValue && v->type() != Json::uintValue))
        return false;
    out = v->asDouble();
    return true;
}

bool BodyJsonBytes(const Json::Value& object, const char* key, std::string& out)
{
    const Json::Value* v = Member(object, key);
    if (!v || v->type() != Json::stringValue)
        return false;
    const char* begin = nullptr;
    const char* end = nullptr;
    if (!v->getString(&begin, &end))
        return false;
    // Copying by range keeps zero bytes inside the string.
    out.assign(begin, end);
    return true;
}

Json::Value& BodyJsonTarget(Json::Value& target, int index)
{
    if (index < 0)
        return target;
    return target[static_cast<Json::ArrayIndex>(index)];
}
