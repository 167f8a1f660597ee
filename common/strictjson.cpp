#include "common/strictjson.h"

#include <algorithm>
#include <cstring>

#include "common/strutil.h"

namespace strictjson {

namespace {

thread_local ReadMarks* t_marks = nullptr;

}  // namespace

MarkReads::MarkReads(ReadMarks& marks) : m_previous(t_marks) { t_marks = &marks; }

MarkReads::~MarkReads() { t_marks = m_previous; }

bool ReadMarks::Holds(std::vector<const Json::Value*>& marks, bool& sorted, const Json::Value* value)
{
    if (!sorted) {
        std::sort(marks.begin(), marks.end());
        marks.erase(std::unique(marks.begin(), marks.end()), marks.end());
        sorted = true;
    }
    return std::binary_search(marks.begin(), marks.end(), value);
}

void Took(const Json::Value& value)
{
    if (t_marks) {
        t_marks->m_taken.push_back(&value);
        t_marks->m_takenSorted = false;
    }
}

void Refused(const Json::Value& value)
{
    if (t_marks) {
        t_marks->m_refused.push_back(&value);
        t_marks->m_refusedSorted = false;
    }
}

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
    if (!v)
        return false;
    if (!IsInt(*v)) {
        Refused(*v);
        return false;
    }
    out = v->asInt();
    Took(*v);
    return true;
}

bool GetString(const Json::Value& object, const char* key, std::string& out)
{
    const Json::Value* v = Member(object, key);
    const char* begin = nullptr;
    const char* end = nullptr;
    if (!v)
        return false;
    if (v->type() != Json::stringValue || !v->getString(&begin, &end)) {
        Refused(*v);
        return false;
    }
    out.assign(begin, end);
    Took(*v);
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
