#include "common/jsonstyled.h"

#include <json/json.h>

#include <algorithm>
#include <charconv>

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

JsonDoc& JsonDoc::operator=(int n)
{
    *this = JsonDoc(Kind::Int);
    m_int = n;
    return *this;
}

JsonDoc& JsonDoc::operator=(std::string text)
{
    *this = JsonDoc(Kind::Text);
    m_text = std::move(text);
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
    m_items.push_back(Item{key, JsonDoc()});
    return m_items.back().value;
}

Json::ArrayIndex JsonDoc::size() const
{
    if (m_kind == Kind::Array)
        return static_cast<Json::ArrayIndex>(m_items.size());
    if (m_kind != Kind::Object)
        return 0;
    std::vector<std::string_view> keys;
    for (const Item& item : m_items)
        keys.push_back(item.key);
    std::sort(keys.begin(), keys.end());
    return static_cast<Json::ArrayIndex>(std::unique(keys.begin(), keys.end()) - keys.begin());
}

// The steps of the writer of Json::Value above, for the kinds a JsonDoc holds.
void JsonDoc::Write(std::string& out, size_t depth, bool indented) const
{
    const auto withIndent = [&](char c) {
        if (!indented)
            NewLine(out, depth);
        out += c;
        indented = false;
    };
    switch (m_kind) {
    case Kind::Null: out += "null"; return;
    case Kind::Int: AppendDecimal(out, m_int); return;
    case Kind::Text: AppendQuoted(out, m_text.data(), m_text.data() + m_text.size()); return;
    case Kind::Array:
        if (m_items.empty()) {
            out += "[]";
            return;
        }
        withIndent('[');
        for (size_t i = 0; i < m_items.size(); ++i) {
            NewLine(out, depth + 1);
            m_items[i].value.Write(out, depth + 1, true);
            if (i + 1 != m_items.size())
                out += ',';
        }
        withIndent(']');
        return;
    case Kind::Object: {
        if (m_items.empty()) {
            out += "{}";
            return;
        }
        // Members in key order; of a key given twice, the last one.
        std::vector<const Item*> order;
        order.reserve(m_items.size());
        for (const Item& item : m_items)
            order.push_back(&item);
        std::stable_sort(order.begin(), order.end(), [](const Item* a, const Item* b) { return a->key < b->key; });
        withIndent('{');
        bool first = true;
        for (size_t i = 0; i < order.size(); ++i) {
            if (i + 1 < order.size() && order[i + 1]->key == order[i]->key)
                continue;
            if (!first)
                out += ',';
            first = false;
            NewLine(out, depth + 1);
            AppendQuoted(out, order[i]->key.data(), order[i]->key.data() + order[i]->key.size());
            out += " : ";
            order[i]->value.Write(out, depth + 1, false);
        }
        withIndent('}');
        return;
    }
    }
}

std::string JsonDoc::StyledText() const
{
    std::string text;
    Write(text, 0, true);
    text += '\n';
    return text;
}
