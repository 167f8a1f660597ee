// A JSON array of flat records read straight from its text, without a
// Json::Value for each of its thousands of members: each record an object
// whose members are whole numbers that fit 32 bits or strings, written
// plainly (as the program writes its tables). Anything else in the text
// (another kind of value, a number written otherwise, a \u escape, a
// repeated or unordered member name, a comment) is left to a JSON read, so
// that what is read here is what that read would give.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace flatrecords {

// One member of a record: a whole number or a string's bytes (unescaped).
struct FlatMember {
    std::string_view key;
    std::string_view bytes;
    int number = 0;
    bool text = false;
};

// A record's members in the order of their names, and which of them a read
// took: a reader asks for each by name, then asks whether it took them all.
// Valid during the call it is handed to.
class FlatRecord {
public:
    static constexpr std::size_t MAX_MEMBERS = 64;

    // Reads `text`, a JSON array as above, handing each record in turn to
    // `take`. False when the text is no such array (the records before the
    // fault were handed on) or `take` returned false.
    static bool ReadEach(std::string_view text, const std::function<bool(const FlatRecord&)>& take);

    // The member of that name; null when there is none.
    const FlatMember* Find(const char* key) const;
    void MarkTaken(const FlatMember& member) const { m_taken |= std::uint64_t(1) << (&member - m_members.data()); }
    bool AllTaken() const { return m_taken == AllMembers(); }

private:
    class Reader;
    std::uint64_t AllMembers() const
    {
        return m_members.size() == 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << m_members.size()) - 1;
    }
    std::vector<FlatMember> m_members;
    std::vector<std::string> m_unescaped;  // the bytes of its strings written with escapes
    std::size_t m_unescapedUsed = 0;
    mutable std::uint64_t m_taken = 0;
};

}  // namespace flatrecords
