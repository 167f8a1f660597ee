#pragma once

// Reading the program's own JSON files strictly: a member is taken only when
// it has the expected JSON type, so a file edited by hand that writes 4.0,
// "4" or true where a whole number belongs is not silently read as 4.

#include <string>
#include <vector>

#include <json/json.h>

#include "platform/cstring.h"

namespace strictjson {

// The member `key` of `object`, or null when `object` is no object or lacks it.
const Json::Value* Member(const Json::Value& object, const char* key);

// A JSON integer that fits 32 bits; 4.0, "4", true and 2^31 are not.
bool IsInt(const Json::Value& value);

// The member as such an integer; false (out untouched) otherwise.
bool GetInt(const Json::Value& object, const char* key, int& out);

// A JSON string member, its bytes as they stand; false (out untouched) otherwise.
bool GetString(const Json::Value& object, const char* key, std::string& out);

// A JSON string member holding text written with \uXXXX escapes for what is
// not ASCII (as the program writes its files), unescaped; other UTF-8 text is
// taken as its characters. A string whose bytes are no UTF-8 is no text: it
// is refused as a member of the wrong kind.
bool GetText(const Json::Value& object, const char* key, CString& out);

// A JSON string whose bytes are UTF-8 text.
bool IsText(const Json::Value& value);

// What a read took of a document, for telling what it left: the values the
// getters above accepted, and the members they found of another kind. A
// reader that takes a list or an object as a whole marks it with Took.
// The marks are appended while the read runs and sorted at the first
// question: a read marks tens of thousands of values and asks afterwards.
class ReadMarks {
public:
    bool WasTaken(const Json::Value& value) const { return Holds(m_taken, m_takenSorted, &value); }
    bool WasRefused(const Json::Value& value) const { return Holds(m_refused, m_refusedSorted, &value); }
    // Takes over the marks another read of the same document made.
    void Absorb(ReadMarks&& other);
    // Sorts what was marked so far, so that the lookups that follow (on
    // whichever thread) only sort what is marked later.
    void Settle() const;

private:
    friend void Took(const Json::Value& value);
    friend void Refused(const Json::Value& value);
    // `sorted`: how many marks from the first on are in order.
    static bool Holds(std::vector<const Json::Value*>& marks, std::size_t& sorted, const Json::Value* value);
    static void Sort(std::vector<const Json::Value*>& marks, std::size_t& sorted);
    mutable std::vector<const Json::Value*> m_taken;
    mutable std::vector<const Json::Value*> m_refused;
    mutable std::size_t m_takenSorted = 0;
    mutable std::size_t m_refusedSorted = 0;
};

// While one lives, the reads of this thread are marked in `marks`.
class MarkReads {
public:
    explicit MarkReads(ReadMarks& marks);
    ~MarkReads();
    MarkReads(const MarkReads&) = delete;
    MarkReads& operator=(const MarkReads&) = delete;

private:
    ReadMarks* m_previous;
};

// Marks a value as taken, or as found of the wrong kind; nothing when no
// MarkReads is active.
void Took(const Json::Value& value);
void Refused(const Json::Value& value);

}  // namespace strictjson
