/*
 * Reads typed members out of parsed JSON and notes which values were accepted and which were
 * refused. Each getter finds its member through Member, checks the kind, and reports to Took or
 * Refused, which append to the ReadMarks that the innermost MarkReads has set for the current
 * thread. The marks are addresses of values, so they mean something only while the document stays
 * alive and its values are not moved.
 */
#include "common/strictjson.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "common/strutil.h"

namespace strictjson {

namespace {

// Not owned, and null while no MarkReads lives on this thread.
thread_local ReadMarks* t_marks = nullptr;

}  // namespace

// The earlier target is remembered so that scopes can nest; they must end in reverse order, or an
// outdated target would be restored.
MarkReads::MarkReads(ReadMarks& marks) : m_previous(t_marks) { t_marks = &marks; }

MarkReads::~MarkReads() { t_marks = m_previous; }

void ReadMarks::Sort(std::vector<const Json::Value*>& marks, std::size_t& sorted)
{
    if (sorted == marks.size())
        return;
    // Only the marks made since the last sort are sorted, then merged in.
    const auto middle = marks.begin() + static_cast<std::ptrdiff_t>(sorted);
    // With 5 marks of which 3 are sorted, only the last 2 are sorted before the merge. Values read
    // twice then collapse to one mark, so the list may end up shorter.
    std::sort(middle, marks.end());
    std::inplace_merge(marks.begin(), middle, marks.end());
    marks.erase(std::unique(marks.begin(), marks.end()), marks.end());
    sorted = marks.size();
}

// Even a lookup can reorder the list, so threads may share one ReadMarks only after Settle and
// while nothing more is marked.
bool ReadMarks::Holds(std::vector<const Json::Value*>& marks, std::size_t& sorted, const Json::Value* value)
{
    Sort(marks, sorted);
    return std::binary_search(marks.begin(), marks.end(), value);
}

void ReadMarks::Settle() const
{
    Sort(m_taken, m_takenSorted);
    Sort(m_refused, m_refusedSorted);
}

void ReadMarks::Absorb(ReadMarks&& other)
{
    auto take = [](std::vector<const Json::Value*>& into, std::size_t& sorted, std::vector<const Json::Value*>& from,
                   std::size_t& fromSorted) {
        // The longer list keeps its order; the shorter one's marks follow it.
        if (from.size() > into.size()) {
            // The count has to move with its list. Marks appended afterwards lie beyond that count
            // and wait for the next Sort.
            std::swap(into, from);
            std::swap(sorted, fromSorted);
        }
        into.insert(into.end(), from.begin(), from.end());
        from.clear();
        fromSorted = 0;
    };
    take(m_taken, m_takenSorted, other.m_taken, other.m_takenSorted);
    take(m_refused, m_refusedSorted, other.m_refused, other.m_refusedSorted);
}

void Took(const Json::Value& value)
{
    if (t_marks) {
        t_marks->m_taken.push_back(&value);
            }
}

void Refused(const Json::Value& value)
{
    if (t_marks) {
        t_marks->m_refused.push_back(&value);
            }
}

const Json::Value* Member(const Json::Value& object, const char* key)
{
    if (!object.isObject())
        return nullptr;
    return object.find(key, key + std::strlen(key));
}

// The type is tested as well because JsonCpp's isInt also accepts a real number with a whole
// value, such as 4.0.
bool IsInt(const Json::Value& value)
{
    return (value.type() == Json::intValue || value.type() == Json::uintValue) && value.isInt();
}

bool GetInt(const Json::Value& object, const char* key, int& out)
{
    const Json::Value* v = Member(object, key);
    if (!v)
        return false;
    // A member of the wrong kind is marked as refused, while a missing one leaves no mark at all.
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
    // Copying by range keeps any NUL bytes inside the string.
    out.assign(begin, end);
    Took(*v);
    return true;
}

bool GetText(const Json::Value& object, const char* key, CString& out)
{
    const Json::Value* v = Member(object, key);
    if (!v)
        return false;
    if (!IsText(*v)) {
        Refused(*v);
        return false;
    }
    const char* begin = nullptr;
    const char* end = nullptr;
    v->getString(&begin, &end);
    const std::string_view bytes(begin, static_cast<size_t>(end - begin));
    // The byte overload of UnescapeUnicode makes one character of each byte, so the UTF-8 pair C3
    // A9 would come out as two characters; such text is converted to UTF-16 first.
    const bool ascii =
        std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    // Text that is not ASCII was written by another tool (or as a one-step
    // JSON escape, which the parse made UTF-8): its characters are taken.
    out = ascii ? UnescapeUnicode(std::string(bytes)) : UnescapeUnicode(platform::Utf8ToUtf16(bytes));
    Took(*v);
    return true;
}

bool IsText(const Json::Value& value)
{
    const char* begin = nullptr;
    const char* end = nullptr;
    return value.type() == Json::stringValue && value.getString(&begin, &end) &&
           IsUtf8Text(std::string_view(begin, static_cast<size_t>(end - begin)));
}

}  // namespace strictjson
