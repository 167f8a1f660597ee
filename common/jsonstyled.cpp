#include "common/jsonstyled.h"

#include <json/json.h>

#include <charconv>

namespace {

// jsoncpp's own text of one scalar (the few the fast paths leave alone).
std::string JsoncppScalarText(const Json::Value& value)
{
    Json::StreamWriterBuilder builder;
    return Json::writeString(builder, value);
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
                Quoted(begin, end, v);
            return true;
        }
        case Json::arrayValue: return Array(v);
        case Json::objectValue: return Object(v);
        }
        return true;
    }

private:
    void NewLine()
    {
        out += '\n';
        out.append(depth, '\t');
    }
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
        char buf[24];
        out.append(buf, std::to_chars(buf, buf + sizeof buf, n).ptr);
    }

    // Printable ASCII with quotes and backslashes escaped; any other byte in
    // the text and jsoncpp writes it (its \u forms and UTF-8 handling).
    void Quoted(const char* begin, const char* end, const Json::Value& v)
    {
        for (const char* c = begin; c != end; ++c) {
            const unsigned char b = static_cast<unsigned char>(*c);
            if (b < 0x20 || b > 0x7E) {
                out += JsoncppScalarText(v);
                return;
            }
        }
        out += '"';
        for (const char* c = begin; c != end; ++c) {
            if (*c == '"' || *c == '\\')
                out += '\\';
            out += *c;
        }
        out += '"';
    }

    bool Key(const char* begin, const char* end)
    {
        if (!indented)
            NewLine();
        Quoted(begin, end, Json::Value(begin, end));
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
