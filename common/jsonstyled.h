// The styled JSON text of a document, byte for byte what jsoncpp's
// Value::toStyledString gives (tab indents, " : " after keys, every non-empty
// array one element a line), written straight into one string.
//
// jsoncpp's own writer goes through an ostream, collects every object's member
// names and looks each member up again; for the multi-megabyte configuration
// documents that costs as much as building the document. Values with comments
// (never made by the program's writers) are handed to jsoncpp.
#pragma once

#include <json/value.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

std::string StyledJsonText(const Json::Value& root);

// A JSON tree that is only built and then written, for documents of thousands
// of objects: members are appended in any order and put in jsoncpp's member
// order (bytewise, a shorter key before its longer extensions) when written;
// assigning a key again replaces its value, as with Json::Value. Keys are not
// copied: they must outlive the tree (literals, or keys from KeepKey).
//
// What it can hold and how it grows (an element or member reached through a
// null value makes it an array or object) is what the writers use of
// Json::Value, with the same text.
class JsonDoc {
public:
    enum class Kind : unsigned char { Null, Int, Text, Array, Object };

    JsonDoc() = default;
    explicit JsonDoc(Kind kind) : m_kind(kind) {}
    JsonDoc(JsonDoc&&) noexcept = default;
    JsonDoc& operator=(JsonDoc&&) noexcept = default;

    JsonDoc& operator=(int n);
    JsonDoc& operator=(std::string text);

    JsonDoc& operator[](Json::ArrayIndex index);
    JsonDoc& operator[](std::string_view key);

    bool isObject() const { return m_kind == Kind::Object; }
    bool empty() const { return m_items.empty(); }
    // Elements of an array, members of an object (a key given twice once).
    Json::ArrayIndex size() const;

    // The key's own copy, kept with the tree (a key made up at run time).
    std::string_view KeepKey(std::string_view key);

    std::string StyledText() const;

private:
    struct Item;
    void Write(std::string& out, size_t depth, bool indented) const;

    Kind m_kind = Kind::Null;
    int m_int = 0;
    std::string m_text;
    std::vector<Item> m_items;                        // elements, or members in the order given
    std::vector<std::unique_ptr<char[]>> m_keptKeys;  // made-up keys' bytes
};

struct JsonDoc::Item {
    std::string_view key;
    JsonDoc value;
};
