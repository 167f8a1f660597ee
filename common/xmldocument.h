// The program's XML document classes, on pugixml: a tree of element nodes with
// attributes, text values, comments and declarations, read from and written to
// wide text, and Base64 helpers for text.
//
// Lists are newest first, as nodes add to the front: after a parse, children
// and attributes are held in reverse document order. The writer puts the
// oldest first, so a parsed document writes back in its own order and a built
// one in the order it was built.
#pragma once

#include <memory>
#include <vector>

#include "platform/cstring.h"

// One attribute: a name and a value.
class WideStringPair {
public:
    WideStringPair() = default;
    WideStringPair(const CString& name, const CString& value);

    // An empty text leaves the field as it is.
    void SetName(const CString& name);
    void SetValue(const CString& value);
    const CString& GetName() const { return m_name; }
    const CString& GetValue() const { return m_value; }

    // Names compared case-sensitively: <0, 0, >0.
    int Compare(const WideStringPair& other) const { return m_name.Compare(other.m_name); }
    int Compare(const CString& name) const { return m_name.Compare(name); }

private:
    CString m_name;
    CString m_value;
};

// Trees of any depth are copied and destroyed without recursion.
class CXmlNode {
public:
    CXmlNode() = default;
    ~CXmlNode();
    // Copies own their attributes and children (a deep copy); a copy has no parent.
    CXmlNode(const CXmlNode& other);
    // Takes a deep copy of the other's name, value, flags, attributes and
    // children; keeps its own parent.
    CXmlNode& operator=(const CXmlNode& other);

    // Empty texts are refused (false).
    bool SetName(const CString& name);
    bool SetValue(const CString& value);

    // A new attribute goes to the front; false for an empty name. The
    // attribute cursor returns to the start.
    bool AddAttribute(const CString& name, const CString& value);
    bool AddAttribute(std::unique_ptr<WideStringPair> pair);
    // A new empty child of this node, at the front of the children.
    CXmlNode* AddChild();
    // Puts the node at the front of the children; it keeps its own parent.
    bool AddChild(std::unique_ptr<CXmlNode> node);

    WideStringPair* FindAttribute(const CString& name) const;
    // Attribute under the cursor, advancing it; null at the end.
    WideStringPair* NextAttribute();
    // Steps the cursor back and returns the attribute there; null when the
    // cursor was at the first attribute.
    WideStringPair* PrevAttribute();
    // Child under the cursor, advancing it; null at the end.
    CXmlNode* NextChild();
    void ResetCursors();

    bool SetParent(CXmlNode* parent);
    bool IsRoot() const { return m_parent == nullptr; }
    CXmlNode* GetParent() const { return m_parent; }

    // Name "Comment", value the text.
    void SetComment(const CString& text);
    void SetDeclaration() { m_declaration = true; }
    bool IsComment() const { return m_comment; }
    bool IsDeclaration() const { return m_declaration; }
    bool HasNoAttributes() const { return m_noAttributes; }

    const CString& GetName() const { return m_name; }
    const CString& GetValue() const { return m_value; }
    // As held: newest first.
    std::vector<WideStringPair*> GetAttributes() const;
    std::vector<CXmlNode*> GetChildren() const;
    // Oldest first: document order for a parsed text.
    std::vector<CXmlNode*> GetChildrenInOrder() const;
    // First child with the name, in document order.
    CXmlNode* FindChild(const CString& name) const;

    // Drops name, value, flags, attributes and children.
    void Clear();

private:
    void CopyContent(const CXmlNode& other);
    void CopyOwnFields(const CXmlNode& other);

    std::vector<std::unique_ptr<WideStringPair>> m_attributes;
    std::vector<std::unique_ptr<CXmlNode>> m_children;
    size_t m_attributeCursor = 0;
    size_t m_childCursor = 0;
    bool m_noAttributes = true;
    bool m_comment = false;
    bool m_declaration = false;
    CString m_name;
    CString m_value;
    CXmlNode* m_parent = nullptr;
};

enum XmlWriteStyle {
    XML_WRITE_LINES = 0,   // one node a line, lines end in "\r\n"
    XML_WRITE_INDENT = 1,  // the same, indented by tabs
    XML_WRITE_RAW = 2,     // no line breaks
};

class CXmlDocument {
public:
    // Deepest nesting of elements a parsed text may have.
    static constexpr int MAX_DEPTH = 1000;

    CXmlDocument() = default;

    // Replaces the tree with the text's nodes under the root "XML_DOC". A null
    // text, malformed XML or elements nested deeper than MAX_DEPTH give false
    // and an empty tree; an empty (or blank) text gives true and an empty tree
    // whose root has no name.
    bool Parse(const char16_t* text);
    bool Parse(const CString& text) { return Parse(text.GetString()); }
    const CString& GetParseError() const { return m_parseError; }

    CXmlNode& GetRoot() { return m_root; }
    const CXmlNode& GetRoot() const { return m_root; }

    // The root's children as XML text; declaration nodes named "xml" become
    // the XML declaration. Texts and attribute values are escaped.
    CString ToText(XmlWriteStyle style = XML_WRITE_LINES) const;

    // Base64 of the low byte of each of the first `count` characters (all for
    // 0), padded with "=". The result is held until the next Base64 call.
    const CString& EncodeBase64(const CString& text, int count = 0);
    // Decodes groups of four characters (missing ones read as "A", characters
    // outside the alphabet as 63, "=" ends a group); each byte becomes one
    // character, and `count` receives their number.
    const CString& DecodeBase64(const CString& text, int& count);

private:
    CXmlNode m_root;
    CString m_base64;
    CString m_parseError;
};
