/*
 * Reads a JSON array of flat objects, whose values are strings or 32-bit whole numbers, without
 * building a tree. ReadEach runs a Reader over the text, which fills one FlatRecord per object and
 * passes it to the callback, where Find looks members up by name. Texts without escapes are views
 * into the input and the others are views into buffers that the next record reuses, so a callback
 * must copy what it wants to keep. Input outside this narrow form gives false, possibly after some
 * records have been delivered.
 */
#include "common/flatrecords.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace flatrecords {

namespace {

// The order a JSON object keeps its member names in: their bytes, a name
// before the longer names it begins.
int CompareNames(std::string_view a, std::string_view b)
{
    // Decides on the first bytes where they differ. The casts make bytes above 0x7F sort last, as
    // memcmp does, whether or not char is signed.
    if (!a.empty() && !b.empty() && a[0] != b[0])
        return static_cast<unsigned char>(a[0]) < static_cast<unsigned char>(b[0]) ? -1 : 1;
    const int c = std::memcmp(a.data(), b.data(), std::min(a.size(), b.size()));
    if (c != 0)
        return c;
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

}  // namespace

const FlatMember* FlatRecord::Find(const char* key) const
{
    const std::string_view name(key);
    std::size_t low = 0;
    std::size_t high = m_members.size();
    // The halving works because ReadRecord refuses names that are not strictly ascending by the
    // same CompareNames. `high` is exclusive, so an empty record gives null at once.
    while (low < high) {
        const std::size_t middle = (low + high) / 2;
        const int c = CompareNames(m_members[middle].key, name);
        if (c == 0)
            return &m_members[middle];
        if (c < 0)
            low = middle + 1;
        else
            high = middle;
    }
    return nullptr;
}

class FlatRecord::Reader {
public:
    explicit Reader(std::string_view text) : m_text(text) {}

    bool Read(const std::function<bool(const FlatRecord&)>& take)
    {
        SkipSpaces();
        if (!Take('['))
            return false;
        SkipSpaces();
        if (!Take(']')) {
            for (;;) {
                SkipSpaces();
                // A false from `take` ends the read and makes the result false, just as malformed
                // text does.
                if (!ReadRecord() || !take(m_record))
                    return false;
                SkipSpaces();
                if (Take(']'))
                    break;
                // After a comma the loop needs another record, so "[{},]" fails.
                if (!Take(','))
                    return false;
            }
        }
        SkipSpaces();
        return m_at == m_text.size();
    }

private:
    static bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
    void SkipSpaces()
    {
        while (m_at < m_text.size() && IsSpace(m_text[m_at]))
            ++m_at;
    }
    bool Take(char c)
    {
        if (m_at < m_text.size() && m_text[m_at] == c) {
            ++m_at;
            return true;
        }
        return false;
    }

    bool ReadRecord()
    {
        m_record.m_members.clear();
        m_record.m_unescapedUsed = 0;
        m_record.m_taken = 0;
        if (!Take('{'))
            return false;
        SkipSpaces();
        if (Take('}'))
            return true;
        for (;;) {
            SkipSpaces();
            FlatMember m;
            if (!ReadString(m.key, true))
                return false;
            if (!m_record.m_members.empty() && CompareNames(m_record.m_members.back().key, m.key) >= 0)
                return false;  // repeated, or out of the order a JSON writer keeps
            // Tested before push_back, so a record holds at most MAX_MEMBERS members.
            if (m_record.m_members.size() == FlatRecord::MAX_MEMBERS)
                return false;
            SkipSpaces();
            if (!Take(':'))
                return false;
            SkipSpaces();
            if (m_at < m_text.size() && m_text[m_at] == '"') {
                m.text = true;
                if (!ReadString(m.bytes, false))
                    return false;
            } else if (!ReadNumber(m.number)) {
                return false;
            }
            m_record.m_members.push_back(m);
            SkipSpaces();
            if (Take('}'))
                return true;
            if (!Take(','))
                return false;
        }
    }

    // A string at its opening quote. Control characters and \u escapes are
    // left to the JSON read; a name takes no escape at all.
    bool ReadString(std::string_view& bytes, bool name)
    {
        if (!Take('"'))
            return false;
        const std::size_t begin = m_at;
        while (m_at < m_text.size()) {
            const char c = m_text[m_at];
            if (c == '"') {
                bytes = m_text.substr(begin, m_at - begin);
                ++m_at;
                return true;
            }
            if (static_cast<unsigned char>(c) < 0x20)
                return false;
            // m_at still points at the backslash, so ReadEscapedString can copy the plain start of
            // the string and go on from there.
            if (c == '\\')
                return !name && ReadEscapedString(begin, bytes);
            ++m_at;
        }
        return false;
    }

    bool ReadEscapedString(std::size_t begin, std::string_view& bytes)
    {
        // The record's buffers are kept for the next record; none moves
        // while the record is read, so the views into them stay good.
        if (m_record.m_unescapedUsed == FlatRecord::MAX_MEMBERS)
            return false;
        // Grown once to full size, as growing it text by text could move strings that views
        // already point at.
        if (m_record.m_unescaped.size() <= m_record.m_unescapedUsed)
            m_record.m_unescaped.resize(FlatRecord::MAX_MEMBERS);
        std::string& out = m_record.m_unescaped[m_record.m_unescapedUsed++];
        // For the input a\nb the plain "a" is copied in one go, and the loop then adds the line
        // feed and the b.
        out.assign(m_text.substr(begin, m_at - begin));
        while (m_at < m_text.size()) {
            const char c = m_text[m_at++];
            if (c == '"') {
                bytes = out;
                return true;
            }
            if (static_cast<unsigned char>(c) < 0x20)
                return false;
            if (c != '\\') {
                out.push_back(c);
                continue;
            }
            if (m_at == m_text.size())
                return false;
            switch (m_text[m_at++]) {
            case '"': out.push_back('"'); break;
            case '\\': out.push_back('\\'); break;
            case '/': out.push_back('/'); break;
            case 'b': out.push_back('\b'); break;
            case 'f': out.push_back('\f'); break;
            case 'n': out.push_back('\n'); break;
            case 'r': out.push_back('\r'); break;
            case 't': out.push_back('\t'); break;
            default: return false;  // \u and anything else
            }
        }
        return false;
    }

    // A whole number written plainly (no leading zero, fraction or exponent)
    // that fits 32 bits, ended by what may follow a value.
    bool ReadNumber(int& number)
    {
        const bool negative = Take('-');
        const std::size_t digits = m_at;
        long long value = 0;
        while (m_at < m_text.size() && m_text[m_at] >= '0' && m_text[m_at] <= '9') {
            // Ten digits are enough for 32 bits and keep `value` below 10^10, so the long long
            // cannot overflow.
            if (m_at - digits >= 10)
                return false;
            value = value * 10 + (m_text[m_at] - '0');
            ++m_at;
        }
        const std::size_t count = m_at - digits;
        // "0" passes; "007" and a lone minus sign do not.
        if (count == 0 || (count > 1 && m_text[digits] == '0'))
            return false;
        // Refuses 12.5 and 1e3, where the digits stop at "." or "e". The end of the text gets
        // through here, but ReadRecord then fails for want of a comma or brace.
        if (m_at < m_text.size() && !IsSpace(m_text[m_at]) && m_text[m_at] != ',' && m_text[m_at] != '}')
            return false;
        // The sign is applied before the range test, so -2147483648 passes while 2147483648 is
        // refused.
        if (negative)
            value = -value;
        if (value < INT_MIN || value > INT_MAX)
            return false;
        number = static_cast<int>(value);
        return true;
    }

    std::string_view m_text;
    std::size_t m_at = 0;
    FlatRecord m_record;
};

bool FlatRecord::ReadEach(std::string_view text, const std::function<bool(const FlatRecord&)>& take)
{
    // The Reader keeps just a view, so the characters behind `text` must stay in place until the
    // call returns.
    return Reader(text).Read(take);
}

}  // namespace flatrecords
