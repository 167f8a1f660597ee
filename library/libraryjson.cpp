/*
 * Reads JSON members by exact kind and picks the value a document is written to. The Get functions
 * find the member, test its kind and only then assign, so on false `out` keeps the value the
 * caller gave it, which can serve as a default.
 */
#include "library/libraryjson.h"

#include <climits>

#include "common/strictjson.h"
#include "common/strutil.h"

namespace libjson {

const Json::Value* Member(const Json::Value& v, const char* key)
{
    return strictjson::Member(v, key);
}

bool IsInteger(const Json::Value& v) { return v.type() == Json::intValue || v.type() == Json::uintValue; }

// 3000000000 gives 2147483647 instead of wrapping to a negative number; a value of another kind
// gives 0.
int IntOf(const Json::Value& v)
{
    if (v.type() == Json::intValue) {
        const Json::LargestInt n = v.asLargestInt();
        return n > INT_MAX ? INT_MAX : n < INT_MIN ? INT_MIN : static_cast<int>(n);
    }
    if (v.type() == Json::uintValue) {
        const Json::LargestUInt n = v.asLargestUInt();
        return n > static_cast<Json::LargestUInt>(INT_MAX) ? INT_MAX : static_cast<int>(n);
    }
    return 0;
}

bool GetText(const Json::Value& v, const char* key, CString& out)
{
    const Json::Value* m = Member(v, key);
    if (!m || m->type() != Json::stringValue)
        return false;
    out = CString(m->asString());
    return true;
}

bool GetInt(const Json::Value& v, const char* key, int& out)
{
    const Json::Value* m = Member(v, key);
    if (!m || !IsInteger(*m))
        return false;
    out = IntOf(*m);
    return true;
}

bool GetReal(const Json::Value& v, const char* key, double& out)
{
    const Json::Value* m = Member(v, key);
    if (!m || m->type() != Json::realValue)
        return false;
    out = m->asDouble();
    return true;
}

Json::Value Text(const CString& text) { return Json::Value(ToStdString(text)); }

// Indexing a null value turns it into an array, and a missing element is created. Other kinds are
// refused first because JsonCpp does not allow indexing them by number.
Json::Value* Target(Json::Value& target, int index)
{
    if (index < 0)
        return &target;
    if (!target.isNull() && !target.isArray())
        return nullptr;
    return &target[static_cast<Json::ArrayIndex>(index)];
}

}  // namespace libjson
