#include "common/jsonstyled.h"

#include <json/json.h>

#include <algorithm>
#include <charconv>
#include <cstring>

namespace {

// jsoncpp's own text of one scalar (the few the fast paths leave alone).
std::string JsoncppScalarText(const Json::Value& value)
{
    Json::StreamWriterBuilder builder;
    return Json::writeString(builder, value);
}

// Printable ASCII with quotes and backslashes escaped; any other byte in the
// text and jsoncpp writes it (its \u forms and UTF-8 handling).
void AppendQuoted(std::string& out, const char* begin, const char* end)
{
    for (const char* c = begin; c != end; ++c) {
        const unsigned char b = static_cast<unsigned char>(*c);
        if (b < 0x20 || b > 0x7E) {
            out += JsoncppScalarText(Json::Value(begin, end));
            return;
        }
    }
    // Appended in runs between the characters that take a backslash.
    out += '"';
    const char* run = begin;
    for (const char* c = begin; c != end; ++c) {
        if (*c == '"' || *c == '\\') {
            out.append(run, c);
            out += '\\';
            run = c;
        }
    }
    out.append(run, end);
    out += '"';
}

void NewLine(std::string& out, size_t depth)
{
    out += '\n';
    out.append(depth, '\t');
}

template <class N>
void AppendDecimal(std::string& out, N n)
{
    char buf[24];
    out.append(buf, std::to_chars(buf, buf + sizeof buf, n).ptr);
}

bool HasComment(const Json::Value& v)
{
    return v.hasComment(Json::commentBefore) || v.hasComment(Json::commentAfterOnSameLine) ||
           v.hasComment(Json::commentAfter);
}

// Follows jsoncpp's styled stream writer step by step: `indented` says the
// line is already indented, so the next opening bracket or key goes on it.
class StyledText {
public:
    explicit StyledText(std::string& text) : out(text) {}

    // False when a value carries a comment.
    bool Value(const Json::Value& v)
    {
        if (HasComment(v))
            return false;
        switch (v.type()) {
        case Json::nullValue: out += "null"; return true;
        case Json::intValue: Decimal(v.asLargestInt()); return true;
        case Json::uintValue: Decimal(v.asLargestUInt()); return true;
        case Json::booleanValue: out += v.asBool() ? "true" : "false"; return true;
        case Json::realValue: out += JsoncppScalarText(v); return true;
        case Json::stringValue: {
            const char* begin = nullptr;
            const char* end = nullptr;
            if (v.getString(&begin, &end))
                AppendQuoted(out, begin, end);
            return true;
        }
        case Json::arrayValue: return Array(v);
        case Json::objectValue: return Object(v);
        }
        return true;
    }

private:
    void NewLine() { ::NewLine(out, depth); }
    void WithIndent(char c)
    {
        if (!indented)
            NewLine();
        out += c;
        indented = false;
    }

    template <class N>
    void Decimal(N n)
    {
        AppendDecimal(out, n);
    }

    bool Key(const char* begin, const char* end)
    {
        if (!indented)
            NewLine();
        AppendQuoted(out, begin, end);
        indented = false;
        out += " : ";
        return true;
    }

    bool Element(const Json::Value& e)
    {
        if (!indented)
            NewLine();
        indented = true;
        const bool ok = Value(e);
        indented = false;
        return ok;
    }

    bool Array(const Json::Value& v)
    {
        const Json::ArrayIndex size = v.size();
        if (size == 0) {
            out += "[]";
            return true;
        }
        WithIndent('[');
        ++depth;
        // The elements in order; positions never set read as null.
        Json::ArrayIndex next = 0;
        for (auto it = v.begin(); it != v.end(); ++it) {
            const Json::ArrayIndex at = it.index();
            for (; next < at; ++next) {
                if (!Element(Json::Value::nullSingleton()))
                    return false;
                out += ',';
            }
            if (!Element(*it))
                return false;
            if (++next != size)
                out += ',';
        }
        --depth;
        WithIndent(']');
        return true;
    }

    bool Object(const Json::Value& v)
    {
        if (v.empty()) {
            out += "{}";
            return true;
        }
        WithIndent('{');
        ++depth;
        const auto end = v.end();
        for (auto it = v.begin(); it != end;) {
            const char* nameEnd = nullptr;
            const char* name = it.memberName(&nameEnd);
            Key(name, nameEnd);
            if (!Value(*it))
                return false;
            if (++it != end)
                out += ',';
        }
        --depth;
        WithIndent('}');
        return true;
    }

    std::string& out;
    size_t depth = 0;
    bool indented = true;
};

}  // namespace

std::string StyledJsonText(const Json::Value& root)
{
    std::string text;
    if (!StyledText(text).Value(root))
        return root.toStyledString();
    text += '\n';
    return text;
}

// ---------------------------------------------------------------------------
// JsonDoc

// Assigning replaces what the node held; nodes reached by key are new, so
// this only sets the kind and the value, without building a node to move in.
JsonDoc& JsonDoc::operator=(int n)
{
    m_kind = Kind::Int;
    m_int = n;
    m_text.clear();
    m_items.clear();
    return *this;
}

JsonDoc& JsonDoc::operator=(std::string text)
{
    m_kind = Kind::Text;
    m_int = 0;
    m_text = std::move(text);
    m_items.clear();
    return *this;
}

JsonDoc& JsonDoc::operator[](Json::ArrayIndex index)
{
    if (m_kind == Kind::Null)
        m_kind = Kind::Array;
    if (index >= m_items.size())
        m_items.resize(static_cast<size_t>(index) + 1);
    return m_items[index].value;
}

JsonDoc& JsonDoc::operator[](std::string_view key)
{
    if (m_kind == Kind::Null)
        m_kind = Kind::Object;
    Item& item = m_items.emplace_back();
    item.key = key;
    return item.value;
}

Json::ArrayIndex JsonDoc::size() const
{
    if (m_kind == Kind::Array)
        return static_cast<Json::ArrayIndex>(m_items.size());
    if (m_kind != Kind::Object)
        return 0;
    std::vector<std::string_view> keys;
    keys.reserve(m_items.size());
    for (const Item& item : m_items)
        keys.push_back(item.key);
    std::sort(keys.begin(), keys.end());
    return static_cast<Json::ArrayIndex>(std::unique(keys.begin(), keys.end()) - keys.begin());
}

// The steps of the writer of Json::Value above, for the kinds a JsonDoc
// holds. The text goes into one buffer that grows by doubling, each step
// copying its bytes at once. The rows of a table mostly have the same keys
// given in the same order, so the member order worked out for one row is
// used again for the next while its keys are the same.
class JsonDoc::Writer {
public:
    Writer() { m_text.resize(64 * 1024); }

    // The text, ended by a line break.
    std::string Take()
    {
        Put('\n');
        m_text.resize(m_used);
        return std::move(m_text);
    }

    // The positions of an object's members in the order written (by key; of
    // a key given twice, the last one), and the keys they were found for.
    struct MemberOrder {
        std::vector<std::string_view> keys;
        std::vector<size_t> order;
    };

    // `siblings`: the order of the elements of the array the value is in.
    void Value(const JsonDoc& v, size_t depth, bool indented, MemberOrder* siblings)
    {
        switch (v.m_kind) {
        case Kind::Null: Put("null", 4); return;
        case Kind::Int: {
            char buf[16];
            Put(buf, static_cast<size_t>(std::to_chars(buf, buf + sizeof buf, v.m_int).ptr - buf));
            return;
        }
        case Kind::Text: Quoted(v.m_text.data(), v.m_text.data() + v.m_text.size()); return;
        case Kind::Array: Array(v.m_items, depth, indented); return;
        case Kind::Object: Object(v.m_items, depth, indented, siblings); return;
        }
    }

private:
    char* Room(size_t n)
    {
        if (m_text.size() - m_used < n)
            m_text.resize(std::max(m_text.size() * 2, m_used + n));
        char* at = m_text.data() + m_used;
        m_used += n;
        return at;
    }
    void Put(const char* bytes, size_t n) { std::memcpy(Room(n), bytes, n); }
    void Put(char c) { *Room(1) = c; }
    void NewLine(size_t depth)
    {
        char* at = Room(depth + 1);
        *at = '\n';
        std::memset(at + 1, '\t', depth);
    }
    void WithIndent(char c, size_t depth, bool indented)
    {
        if (!indented)
            NewLine(depth);
        Put(c);
    }

    // As AppendQuoted above, in one pass over the text.
    void Quoted(const char* begin, const char* end)
    {
        size_t escapes = 0;
        for (const char* c = begin; c != end; ++c) {
            const unsigned char b = static_cast<unsigned char>(*c);
            if (b < 0x20 || b > 0x7E) {
                const std::string text = JsoncppScalarText(Json::Value(begin, end));
                Put(text.data(), text.size());
                return;
            }
            escapes += (b == '"' || b == '\\');
        }
        const size_t length = static_cast<size_t>(end - begin);
        char* at = Room(length + escapes + 2);
        *at++ = '"';
        if (escapes == 0) {
            std::memcpy(at, begin, length);
            at += length;
        } else {
            for (const char* c = begin; c != end; ++c) {
                if (*c == '"' || *c == '\\')
                    *at++ = '\\';
                *at++ = *c;
            }
        }
        *at = '"';
    }

    void Array(const std::vector<Item>& items, size_t depth, bool indented)
    {
        if (items.empty()) {
            Put("[]", 2);
            return;
        }
        WithIndent('[', depth, indented);
        MemberOrder elements;
        for (size_t i = 0; i < items.size(); ++i) {
            NewLine(depth + 1);
            Value(items[i].value, depth + 1, true, &elements);
            if (i + 1 != items.size())
                Put(',');
        }
        WithIndent(']', depth, false);
    }

    void Object(const std::vector<Item>& items, size_t depth, bool indented, MemberOrder* siblings)
    {
        if (items.empty()) {
            Put("{}", 2);
            return;
        }
        MemberOrder own;
        const std::vector<size_t>& order = OrderOf(items, siblings ? *siblings : own);
        WithIndent('{', depth, indented);
        for (size_t i = 0; i < order.size(); ++i) {
            if (i != 0)
                Put(',');
            NewLine(depth + 1);
            const Item& item = items[order[i]];
            Quoted(item.key.data(), item.key.data() + item.key.size());
            Put(" : ", 3);
            Value(item.value, depth + 1, false, nullptr);
        }
        WithIndent('}', depth, false);
    }

    static const std::vector<size_t>& OrderOf(const std::vector<Item>& items, MemberOrder& known)
    {
        bool same = known.keys.size() == items.size();
        for (size_t i = 0; same && i < items.size(); ++i) {
            const std::string_view a = known.keys[i];
            const std::string_view b = items[i].key;
            same = (a.data() == b.data() && a.size() == b.size()) || a == b;
        }
        if (same)
            return known.order;
        known.keys.clear();
        known.keys.reserve(items.size());
        for (const Item& item : items)
            known.keys.push_back(item.key);
        std::vector<size_t> sorted(items.size());
        for (size_t i = 0; i < sorted.size(); ++i)
            sorted[i] = i;
        const std::vector<std::string_view>& keys = known.keys;
        std::stable_sort(sorted.begin(), sorted.end(), [&](size_t a, size_t b) { return keys[a] < keys[b]; });
        known.order.clear();
        known.order.reserve(sorted.size());
        for (size_t i = 0; i < sorted.size(); ++i)
            if (i + 1 == sorted.size() || keys[sorted[i + 1]] != keys[sorted[i]])
                known.order.push_back(sorted[i]);
        return known.order;
    }

    std::string m_text;
    size_t m_used = 0;
};

std::string JsonDoc::StyledText() const
{
    Writer writer;
    writer.Value(*this, 0, true, nullptr);
    return writer.Take();
}
