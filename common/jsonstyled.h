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

#include <string>
#include <string_view>
#include <vector>

std::string StyledJsonText(const Json::Value& root);

// A JSON tree that is only built and then written, for documents of thousands
// of objects: members are appended in any order and put in jsoncpp's member
// order (bytewise, a shorter key before its longer extensions) when written.
// Each member reached by key is a new one, so a member is only assigned, never
// built up in steps; of a key given twice the last one is written, as
// assigning it again does with Json::Value. Keys are not copied: they must
// outlive the tree (the writers' literals).
//
// An element reached through a null value makes it an array, a member an
// object, as with Json::Value, and the text is the same.
class JsonDoc {
public:
    enum class Kind : unsigned char { Null, Int, Text, Array, Object };

    JsonDoc() = default;
    explicit JsonDoc(Kind kind);
    JsonDoc(JsonDoc&&) noexcept = default;
    JsonDoc& operator=(JsonDoc&&) noexcept = default;

    JsonDoc& operator=(int n);
    JsonDoc& operator=(std::string text);

    JsonDoc& operator[](Json::ArrayIndex index);
    JsonDoc& operator[](std::string_view key);

    // Room for `count` elements or members in all, so that a table or a row
    // of known size is built without moving what it already holds.
    void Reserve(size_t count);

    bool isObject() const { return m_kind == Kind::Object; }
    bool empty() const;
    // Elements of an array, members of an object (a key given twice once).
    Json::ArrayIndex size() const;

    std::string StyledText() const;

private:
    struct Item;
    class Writer;
    friend class Writer;

    Kind m_kind = Kind::Null;
    int m_int = 0;
    std::string m_text;
    std::vector<Item> m_items;  // elements, or members in the order given
};

struct JsonDoc::Item {
    std::string_view key;
    JsonDoc value;
};

// Bodies that touch m_items need Item whole.
inline JsonDoc::JsonDoc(Kind kind) : m_kind(kind) {}
inline void JsonDoc::Reserve(size_t count) { m_items.reserve(count); }
inline bool JsonDoc::empty() const { return m_items.empty(); }
