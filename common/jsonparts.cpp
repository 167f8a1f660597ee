#include "common/jsonparts.h"

#include <json/json.h>
#include <sched.h>

#include <algorithm>
#include <exception>
#include <future>
#include <memory>
#include <set>
#include <system_error>
#include <thread>
#include <vector>

namespace jsonparts {

namespace {

// Deeper nesting is left to the whole read and its own limit.
constexpr int MAX_DEPTH = 64;
// Arrays from this size on are cut between their elements.
constexpr std::size_t MIN_CUT_BYTES = 32u << 10;

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// One member of the document's object: where its name and value stand.
struct Member {
    std::size_t nameBegin = 0;  // the opening quote of its name
    std::size_t valueBegin = 0;
    std::size_t valueEnd = 0;   // past the value
    bool array = false;
    std::vector<std::size_t> commas;  // an array's commas between its own elements
};

class Scanner {
public:
    explicit Scanner(const std::string& text) : m_text(text), m_end(text.size()) {}

    // The document's members; false where the whole read must decide.
    bool Members(std::vector<Member>& members)
    {
        SkipSpaces();
        if (!Take('{'))
            return false;
        std::set<std::string> names;
        for (;;) {
            SkipSpaces();
            Member m;
            m.nameBegin = m_at;
            if (!Take('"'))
                return false;  // no name: an empty object or a trailing comma
            const std::size_t nameStart = m_at;
            while (m_at < m_end && m_text[m_at] != '"') {
                if (m_text[m_at] == '\\')
                    return false;
                ++m_at;
            }
            if (m_at == m_end)
                return false;
            if (!names.insert(m_text.substr(nameStart, m_at - nameStart)).second)
                return false;
            ++m_at;
            SkipSpaces();
            if (!Take(':'))
                return false;
            SkipSpaces();
            m.valueBegin = m_at;
            if (!SkipValue(m))
                return false;
            m.valueEnd = m_at;
            members.push_back(std::move(m));
            SkipSpaces();
            if (Take('}'))
                break;
            if (!Take(','))
                return false;
        }
        SkipSpaces();
        return m_at == m_end;
    }

private:
    void SkipSpaces()
    {
        while (m_at < m_end && IsSpace(m_text[m_at]))
            ++m_at;
    }
    bool Take(char c)
    {
        if (m_at < m_end && m_text[m_at] == c) {
            ++m_at;
            return true;
        }
        return false;
    }
    // Past a string at its opening quote, as the reader skips it.
    bool SkipString()
    {
        ++m_at;
        while (m_at < m_end) {
            const char c = m_text[m_at++];
            if (c == '"')
                return true;
            if (c == '\\')
                ++m_at;
        }
        return false;
    }
    bool SkipValue(Member& m)
    {
        if (m_at == m_end)
            return false;
        const char first = m_text[m_at];
        if (first == '"')
            return SkipString();
        if (first != '[' && first != '{') {
            // A number or a word: what the reader makes of it is its affair.
            while (m_at < m_end && !IsSpace(m_text[m_at]) && m_text[m_at] != ',' && m_text[m_at] != '}') {
                const char c = m_text[m_at];
                if (c == '/' || c == '"' || c == '[' || c == '{' || c == ']')
                    return false;
                ++m_at;
            }
            return true;
        }
        m.array = first == '[';
        int depth = 0;
        while (m_at < m_end) {
            const char c = m_text[m_at];
            if (c == '"') {
                if (!SkipString())
                    return false;
                continue;
            }
            ++m_at;
            if (c == '/')
                return false;  // a comment
            if (c == '[' || c == '{') {
                if (++depth > MAX_DEPTH)
                    return false;
            } else if (c == ']' || c == '}') {
                if (--depth == 0)
                    return true;
            } else if (c == ',' && depth == 1 && m.array) {
                m.commas.push_back(m_at - 1);
            }
        }
        return false;
    }

    const std::string& m_text;
    const std::size_t m_end;
    std::size_t m_at = 0;
};

// One text to parse and what it gave.
struct Piece {
    std::string text;
    Json::Value value;
    bool ok = false;
};

void Parse(Piece& piece)
{
    try {
        Json::CharReaderBuilder builder;
        builder["collectComments"] = false;
        builder["failIfExtra"] = true;
        const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
        std::string errors;
        piece.ok = reader->parse(piece.text.data(), piece.text.data() + piece.text.size(), &piece.value, &errors);
    } catch (const std::exception&) {
        piece.ok = false;
    }
}

bool OnlySpaces(const std::string& text, std::size_t from, std::size_t to)
{
    return std::all_of(text.begin() + static_cast<std::ptrdiff_t>(from), text.begin() + static_cast<std::ptrdiff_t>(to),
                       IsSpace);
}

// A cut array's piece, from `from` to `to` between its elements, holds some
// and does not end in a comma (the reader would take that as a trailing one).
bool GoodCut(const std::string& text, std::size_t from, std::size_t to, bool last)
{
    while (to > from && IsSpace(text[to - 1]))
        --to;
    return to > from && !OnlySpaces(text, from, to) && (last || text[to - 1] != ',');
}

}  // namespace

unsigned PartsForThisMachine()
{
    // The cores this process may run on, less one for the window thread,
    // which goes on with the start meanwhile.
    unsigned cores = std::thread::hardware_concurrency();
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        cores = static_cast<unsigned>(CPU_COUNT(&set));
    return std::clamp(cores, 2u, 5u) - 1;
}

bool FindMembers(const std::string& text, std::vector<MemberText>& found)
{
    std::vector<Member> members;
    if (!Scanner(text).Members(members))
        return false;
    found.clear();
    found.reserve(members.size());
    for (const Member& m : members) {
        const std::size_t nameEnd = text.find('"', m.nameBegin + 1);
        found.push_back({text.substr(m.nameBegin + 1, nameEnd - m.nameBegin - 1), m.nameBegin, m.valueBegin, m.valueEnd});
    }
    return true;
}

bool ParseObjectInParts(const std::string& text, Json::Value& root, unsigned parts, Json::Value& emptied)
{
    if (parts < 2 || text.size() < MIN_TEXT_BYTES)
        return false;
    std::vector<Member> members;
    if (!Scanner(text).Members(members))
        return false;
    // The members kept whole go into one object of their own; each large
    // array is cut into pieces of about a share of the text.
    const std::size_t share = std::max<std::size_t>(text.size() / parts, MIN_CUT_BYTES);
    Piece rest;
    rest.text.push_back('{');
    struct Cut {
        std::size_t member;
        std::size_t pieces;  // pieces of `all` from here on
    };
    std::vector<Cut> cuts;
    std::vector<Piece> all;
    for (std::size_t i = 0; i < members.size(); ++i) {
        const Member& m = members[i];
        const std::size_t size = m.valueEnd - m.valueBegin;
        if (!m.array || size < MIN_CUT_BYTES || m.commas.empty()) {
            if (rest.text.size() > 1)
                rest.text += ',';
            rest.text.append(text, m.nameBegin, m.valueEnd - m.nameBegin);
            continue;
        }
        const std::size_t wanted = std::clamp<std::size_t>((size + share / 2) / share, 1, m.commas.size() + 1);
        std::vector<std::size_t> bounds{m.valueBegin};  // the '[' or a comma before each piece
        for (std::size_t k = 1; k < wanted; ++k) {
            const std::size_t at = m.valueBegin + size * k / wanted;
            const auto comma = std::lower_bound(m.commas.begin(), m.commas.end(), at);
            if (comma != m.commas.end() && *comma > bounds.back())
                bounds.push_back(*comma);
        }
        bounds.push_back(m.valueEnd - 1);  // the ']'
        cuts.push_back({i, all.size()});
        for (std::size_t k = 0; k + 1 < bounds.size(); ++k) {
            const std::size_t from = bounds[k] + 1;
            const std::size_t to = bounds[k + 1];
            if (!GoodCut(text, from, to, k + 2 == bounds.size()))
                return false;
            Piece piece;
            piece.text.reserve(to - from + 2);
            piece.text += '[';
            piece.text.append(text, from, to - from);
            piece.text += ']';
            all.push_back(std::move(piece));
        }
    }
    if (all.empty())
        return false;
    rest.text += '}';

    // The pieces side by side; this thread takes the first and the rest.
    std::vector<std::future<void>> running;
    try {
        for (std::size_t k = 1; k < all.size(); ++k)
            running.push_back(std::async(std::launch::async, [&piece = all[k]] { Parse(piece); }));
    } catch (const std::system_error&) {
        // Fewer threads than asked: this thread parses what has none.
    }
    Parse(all[0]);
    Parse(rest);
    for (std::size_t k = running.size() + 1; k < all.size(); ++k)
        Parse(all[k]);
    for (std::future<void>& f : running)
        f.wait();
    if (!rest.ok || !rest.value.isObject())
        return false;
    for (const Piece& piece : all)
        if (!piece.ok || !piece.value.isArray())
            return false;

    Json::Value whole = std::move(rest.value);
    for (std::size_t c = 0; c < cuts.size(); ++c) {
        const Member& m = members[cuts[c].member];
        const std::size_t end = c + 1 < cuts.size() ? cuts[c + 1].pieces : all.size();
        Json::Value array(Json::arrayValue);
        for (std::size_t k = cuts[c].pieces; k < end; ++k)
            for (Json::Value& element : all[k].value)
                array.append(std::move(element));
        const std::size_t nameStart = m.nameBegin + 1;
        const std::size_t nameEnd = text.find('"', nameStart);
        whole[text.substr(nameStart, nameEnd - nameStart)] = std::move(array);
    }
    root = std::move(whole);
    emptied = Json::Value(Json::arrayValue);
    for (Piece& piece : all)
        emptied.append(std::move(piece.value));
    return true;
}

}  // namespace jsonparts
