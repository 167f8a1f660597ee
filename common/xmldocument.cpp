/*
 * Converts between wide XML text and a tree of CXmlNode objects, with a temporary pugixml document
 * in the middle that does the parsing, escaping and layout. Parse checks the text and its nesting
 * on that document first, and only then is the tree built from it through AddChild and
 * AddAttribute. Both insert at the front, so the writing side walks the lists backwards to regain
 * document order. Tree work that could go deep keeps a list of pending nodes instead of using the
 * call stack. The Base64 helpers touch no node; they share one buffer for their last result.
 */
#include "common/xmldocument.h"

#include <pugixml.hpp>

#include <algorithm>
#include <sstream>
#include <utility>

WideStringPair::WideStringPair(const CString& name, const CString& value)
{
    SetName(name);
    SetValue(value);
}

void WideStringPair::SetName(const CString& name)
{
    if (!name.IsEmpty())
        m_name = name;
}

void WideStringPair::SetValue(const CString& value)
{
    // A value once set can therefore be replaced but not blanked here; a new pair given an empty
    // value just keeps its empty default.
    if (!value.IsEmpty())
        m_value = value;
}

CXmlNode::~CXmlNode()
{
    // The subtree is taken apart node by node: the default destructor would
    // recurse once per level.
    std::vector<std::unique_ptr<CXmlNode>> pending;
    // After the swap this node has no children left, so the member destructors that run later find
    // nothing to descend into.
    pending.swap(m_children);
    while (!pending.empty()) {
        // Moved out before pop_back, because the pushes below may reallocate the list and would
        // leave a reference into it dangling.
        std::unique_ptr<CXmlNode> node = std::move(pending.back());
        pending.pop_back();
        for (auto& child : node->m_children)
            pending.push_back(std::move(child));
        // Only emptied pointers remain here. The node dies at the end of this round without
        // children, so its own destructor call goes no deeper.
        node->m_children.clear();
    }
}

// The parent link and both cursors keep their defaults: a copy starts as a root with its cursors
// at the first entries.
CXmlNode::CXmlNode(const CXmlNode& other)
{
    CopyContent(other);
}

CXmlNode& CXmlNode::operator=(const CXmlNode& other)
{
    // Assigning a node to itself changes nothing, not even the cursors, which Clear would reset.
    if (this != &other) {
        // Copy first: `other` may live inside this node's own tree.
        CXmlNode copy(other);
        // If `other` lies below this node, it is destroyed here; from now on only `copy` may be
        // read.
        Clear();
        m_name = copy.m_name;
        m_value = copy.m_value;
        m_comment = copy.m_comment;
        m_declaration = copy.m_declaration;
        m_noAttributes = copy.m_noAttributes;
        m_attributes.swap(copy.m_attributes);
        m_children.swap(copy.m_children);
        // The direct children were linked to the local `copy`, which is about to go out of scope.
        // Deeper nodes need no change, since their parents are heap nodes that changed owner but
        // not address.
        for (auto& child : m_children)
            if (child->m_parent == &copy)
                child->m_parent = this;
    }
    return *this;
}

// Appends the attributes in the order held, so newest first stays newest first. Nothing is cleared
// beforehand: the target must have no attributes yet, as is the case for the new nodes CopyContent
// passes in.
void CXmlNode::CopyOwnFields(const CXmlNode& other)
{
    m_name = other.m_name;
    m_value = other.m_value;
    m_comment = other.m_comment;
    m_declaration = other.m_declaration;
    m_noAttributes = other.m_noAttributes;
    for (const auto& a : other.m_attributes)
        m_attributes.push_back(std::make_unique<WideStringPair>(*a));
}

void CXmlNode::CopyContent(const CXmlNode& other)
{
    // Level by level with a list of nodes still to fill, not by recursion.
    std::vector<std::pair<CXmlNode*, const CXmlNode*>> todo{{this, &other}};
    while (!todo.empty()) {
        auto [into, from] = todo.back();
        todo.pop_back();
        into->CopyOwnFields(*from);
        // Uses push_back and not AddChild, which inserts at the front and would reverse the order
        // of the copy.
        for (const auto& c : from->m_children) {
            auto child = std::make_unique<CXmlNode>();
            // Children of the original point to it; those of the copy to the copy.
            child->m_parent = (c->m_parent == from) ? into : c->m_parent;
            // The raw pointer stays good after the move on the next line, as only the owning
            // pointer changes place and not the node.
            todo.push_back({child.get(), c.get()});
            into->m_children.push_back(std::move(child));
        }
    }
}

// Leaves m_parent alone, so a cleared node keeps its link upwards; operator= relies on this.
void CXmlNode::Clear()
{
    m_attributes.clear();
    m_children.clear();
    m_attributeCursor = m_childCursor = 0;
    m_noAttributes = true;
    m_comment = m_declaration = false;
    // Emptied directly, because SetName and SetValue refuse an empty text.
    m_name.Empty();
    m_value.Empty();
}

bool CXmlNode::SetName(const CString& name)
{
    if (name.IsEmpty())
        return false;
    m_name = name;
    return true;
}

bool CXmlNode::SetValue(const CString& value)
{
    if (value.IsEmpty())
        return false;
    m_value = value;
    return true;
}

bool CXmlNode::AddAttribute(const CString& name, const CString& value)
{
    if (name.IsEmpty())
        return false;
    // Only the name must be non-empty; an attribute with an empty value is accepted.
    return AddAttribute(std::make_unique<WideStringPair>(name, value));
}

bool CXmlNode::AddAttribute(std::unique_ptr<WideStringPair> pair)
{
    if (!pair)
        return false;
    m_attributes.insert(m_attributes.begin(), std::move(pair));
    m_noAttributes = false;
    m_attributeCursor = 0;
    return true;
}

// The new node belongs to m_children. The returned pointer survives later insertions, which shift
// the owning pointers but not the nodes.
CXmlNode* CXmlNode::AddChild()
{
    auto node = std::make_unique<CXmlNode>();
    node->m_parent = this;
    CXmlNode* raw = node.get();
    AddChild(std::move(node));
    return raw;
}

bool CXmlNode::AddChild(std::unique_ptr<CXmlNode> node)
{
    if (!node)
        return false;
    // Example: with children c, b, a and the cursor at 2, the next child is a. Inserting d gives
    // d, c, b, a, and the cursor must become 3 to stay on a.
    m_children.insert(m_children.begin(), std::move(node));
    // A cursor at the start stays there; one inside the list stays on its child.
    if (m_childCursor > 0)
        ++m_childCursor;
    return true;
}

// If a name occurs twice, the entry added last wins, as the search starts at the front. FindChild
// does the opposite and returns the oldest.
WideStringPair* CXmlNode::FindAttribute(const CString& name) const
{
    for (const auto& a : m_attributes)
        if (a->Compare(name) == 0)
            return a.get();
    return nullptr;
}

WideStringPair* CXmlNode::NextAttribute()
{
    if (m_attributeCursor >= m_attributes.size())
        return nullptr;
    return m_attributes[m_attributeCursor++].get();
}

// The cursor stands one past the attribute NextAttribute last returned, so a step back straight
// after it gives that same attribute again: from 0, Next returns entry 0 and leaves 1, then Prev
// goes back to 0 and returns entry 0.
WideStringPair* CXmlNode::PrevAttribute()
{
    if (m_attributeCursor == 0 || m_attributes.empty())
        return nullptr;
    if (m_attributeCursor > m_attributes.size())
        m_attributeCursor = m_attributes.size();
    return m_attributes[--m_attributeCursor].get();
}

CXmlNode* CXmlNode::NextChild()
{
    if (m_childCursor >= m_children.size())
        return nullptr;
    return m_children[m_childCursor++].get();
}

void CXmlNode::ResetCursors()
{
    m_attributeCursor = m_childCursor = 0;
}

// Sets the link only: the node is not added to the parent's children, and no ownership changes.
bool CXmlNode::SetParent(CXmlNode* parent)
{
    if (!parent)
        return false;
    m_parent = parent;
    return true;
}

void CXmlNode::SetComment(const CString& text)
{
    m_name = u"Comment";
    // Assigned directly and not by SetValue, so an empty comment text also replaces an earlier
    // value.
    m_value = text;
    m_comment = true;
}

// The list is a snapshot of borrowed pointers; the node still owns the attributes, and Clear or
// assignment makes the pointers invalid.
std::vector<WideStringPair*> CXmlNode::GetAttributes() const
{
    std::vector<WideStringPair*> list;
    for (const auto& a : m_attributes)
        list.push_back(a.get());
    return list;
}

std::vector<CXmlNode*> CXmlNode::GetChildren() const
{
    std::vector<CXmlNode*> list;
    for (const auto& c : m_children)
        list.push_back(c.get());
    return list;
}

std::vector<CXmlNode*> CXmlNode::GetChildrenInOrder() const
{
    std::vector<CXmlNode*> list;
    for (auto it = m_children.rbegin(); it != m_children.rend(); ++it)
        list.push_back(it->get());
    return list;
}

// Looks at direct children only. Comment nodes carry the name "Comment", so a search for that name
// finds them too.
CXmlNode* CXmlNode::FindChild(const CString& name) const
{
    for (auto it = m_children.rbegin(); it != m_children.rend(); ++it)
        if ((*it)->m_name == name)
            return it->get();
    return nullptr;
}

// ---------------------------------------------------------------------------

namespace {

CString FromPugi(const char* text)
{
    return CString::FromUtf8(text ? text : "");
}

// Line breaks and tabs inside attribute values are dropped.
CString CleanAttributeValue(const char* text)
{
    CString v = FromPugi(text);
    // pugixml has expanded character references by now, so a break written as a reference is
    // dropped as well. "a\r\n\tb" becomes "ab".
    v.Remove(u'\r');
    v.Remove(u'\n');
    v.Remove(u'\t');
    return v;
}

void AddAttributes(CXmlNode& node, const pugi::xml_node& src)
{
    for (const pugi::xml_attribute& a : src.attributes())
        node.AddAttribute(FromPugi(a.name()), CleanAttributeValue(a.value()));
}

// The children of `src`, read into `top` in document order. Elements met are
// read in turn from a list, so deep nesting does not recurse.
void ReadChildren(CXmlNode& top, const pugi::xml_node& src)
{
    // Each entry pairs a source node with its target, so the order in which entries are taken does
    // not matter; the order of siblings comes from the inner loop alone.
    std::vector<std::pair<CXmlNode*, pugi::xml_node>> todo{{&top, src}};
    while (!todo.empty()) {
        auto [into, from] = todo.back();
        todo.pop_back();
        for (const pugi::xml_node& n : from.children()) {
            switch (n.type()) {
            case pugi::node_element: {
                CXmlNode* c = into->AddChild();
                c->SetName(FromPugi(n.name()));
                AddAttributes(*c, n);
                // All direct text and CDATA pieces are joined into one value, and their position
                // among child elements is not kept: <a>x<b/>y</a> gives a the value "xy" and is
                // written back as <a>xy<b/></a>.
                CString text;
                for (const pugi::xml_node& t : n.children())
                    if (t.type() == pugi::node_pcdata || t.type() == pugi::node_cdata)
                        text += FromPugi(t.value());
                c->SetValue(text);
                todo.push_back({c, n});
                break;
            }
            case pugi::node_comment:
                into->AddChild()->SetComment(FromPugi(n.value()));
                break;
            case pugi::node_declaration: {
                CXmlNode* c = into->AddChild();
                c->SetName(FromPugi(n.name()));
                AddAttributes(*c, n);
                c->SetDeclaration();
                break;
            }
            // Shares the declaration flag with the XML declaration, but its content goes into the
            // value and not into attributes. WriteOne tells the two apart by the name "xml".
            case pugi::node_pi: {
                CXmlNode* c = into->AddChild();
                c->SetName(FromPugi(n.name()));
                c->SetValue(FromPugi(n.value()));
                c->SetDeclaration();
                break;
            }
            // Text nodes end up here; they were already joined into the value when their element
            // was read.
            default:
                break;
            }
        }
    }
}

// Deepest nesting of elements in the document, walked without recursion.
int ElementDepth(const pugi::xml_document& doc)
{
    // Depth counts from 1 at the top level, so <a><b/></a> gives 2. Text and comment nodes are
    // visited too, but only elements raise `deepest`.
    int deepest = 0;
    int depth = 1;
    pugi::xml_node n = doc.first_child();
    while (n) {
        if (n.type() == pugi::node_element) {
            deepest = std::max(deepest, depth);
            if (n.first_child()) {
                n = n.first_child();
                ++depth;
                continue;
            }
        }
        // Climbs until some ancestor has a next sibling, lowering the depth by one per step.
        // Arriving at the document itself means that everything has been visited.
        while (!n.next_sibling()) {
            n = n.parent();
            --depth;
            if (!n || n == doc)
                return deepest;
        }
        n = n.next_sibling();
    }
    // Reached only when the document has no nodes at all, with the result 0.
    return deepest;
}

void WriteOne(pugi::xml_node parent, const CXmlNode& n, std::vector<std::pair<pugi::xml_node, const CXmlNode*>>& todo)
{
    const std::string name = n.GetName().ToUtf8();
    const std::string value = n.GetValue().ToUtf8();
    const auto attributes = n.GetAttributes();
    if (n.IsComment()) {
        parent.append_child(pugi::node_comment).set_value(value.c_str());
        return;
    }
    if (n.IsDeclaration()) {
        if (name == "xml") {
            pugi::xml_node d = parent.append_child(pugi::node_declaration);
            // Walked from the back to put the oldest attribute first. The temporary UTF-8 strings
            // last until the end of the statement, and pugixml keeps its own copy of the text.
            for (auto it = attributes.rbegin(); it != attributes.rend(); ++it)
                d.append_attribute((*it)->GetName().ToUtf8().c_str()) = (*it)->GetValue().ToUtf8().c_str();
        } else if (!name.empty()) {
            pugi::xml_node pi = parent.append_child(pugi::node_pi);
            pi.set_name(name.c_str());
            pi.set_value(value.c_str());
        }
        return;
    }
    // A node with a value but no name becomes plain text, which lets a built tree place text
    // between elements.
    if (name.empty()) {
        if (!value.empty())
            parent.append_child(pugi::node_pcdata).set_value(value.c_str());
        return;
    }
    pugi::xml_node e = parent.append_child(name.c_str());
    for (auto it = attributes.rbegin(); it != attributes.rend(); ++it)
        e.append_attribute((*it)->GetName().ToUtf8().c_str()) = (*it)->GetValue().ToUtf8().c_str();
    if (!value.empty())
        e.append_child(pugi::node_pcdata).set_value(value.c_str());
    // Held newest first: taken from the back of the list, they are written
    // oldest first.
    for (const CXmlNode* child : n.GetChildren())
        todo.push_back({e, child});
}

// Writes the node and its subtree under `parent`, without recursion.
void WriteNode(pugi::xml_node parent, const CXmlNode& n)
{
    std::vector<std::pair<pugi::xml_node, const CXmlNode*>> todo{{parent, &n}};
    while (!todo.empty()) {
        // Copied out before the pop, as WriteOne pushes to the same list and may make it
        // reallocate.
        auto [into, node] = todo.back();
        todo.pop_back();
        WriteOne(into, *node, todo);
    }
}

// An empty string counts as blank, so Parse accepts it as an empty document.
bool IsBlank(const std::string& s)
{
    for (char c : s)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n')
            return false;
    return true;
}

const char16_t kAlphabet[] = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The inverse of kAlphabet, and it must change together with it: 'Z' gives 25, 'a' 26, '0' 52 and
// '9' 61. '/' needs no test of its own, because the final return is its value.
int Base64Value(char16_t c)
{
    if (c >= u'A' && c <= u'Z')
        return c - u'A';
    if (c >= u'a' && c <= u'z')
        return c - u'a' + 26;
    if (c >= u'0' && c <= u'9')
        return c - u'0' + 52;
    if (c == u'+')
        return 62;
    return 63;
}

}  // namespace

bool CXmlDocument::Parse(const char16_t* text)
{
    // Cleared before anything can fail, so that each failing return leaves an empty tree and no
    // stale error text.
    m_root.Clear();
    m_parseError.Empty();
    if (!text) {
        m_parseError = u"No text to read.";
        return false;
    }
    const std::string utf8 = CString(text).ToUtf8();
    pugi::xml_document doc;
    // Line break conversion in attributes is switched off because pugixml would turn breaks and
    // tabs into spaces, and CleanAttributeValue would find none to drop. The single whitespace
    // option keeps the blank in <a> </a> as a value but drops the blanks around child elements.
    const unsigned options = (pugi::parse_default | pugi::parse_comments | pugi::parse_declaration | pugi::parse_pi |
                              pugi::parse_ws_pcdata_single) &
                             ~pugi::parse_wconv_attribute;
    pugi::xml_parse_result r = doc.load_buffer(utf8.data(), utf8.size(), options, pugi::encoding_utf8);
    // pugixml reports text without a top-level element as an error even when it has read comments
    // or instructions, hence the second look below. Plain words such as "abc" leave no node and
    // are not blank, so they still fail.
    bool ok = r.status == pugi::status_ok;
    // A text of comments or declarations only is still a document; blank text is empty.
    if (r.status == pugi::status_no_document_element)
        ok = doc.first_child() || IsBlank(utf8);
    if (!ok) {
        // The offset counts bytes of the UTF-8 form, so it runs ahead of the character position
        // once non-ASCII text comes before the error.
        m_parseError = CString::Formatted(u"XML error at byte %d: %s", static_cast<long long>(r.offset),
                                          r.description());
        return false;
    }
    if (!doc.first_child())
        return true;
    // Measured on the pugixml document, before any node of the tree exists. 1000 levels pass, 1001
    // fail.
    if (ElementDepth(doc) > MAX_DEPTH) {
        m_parseError = CString::Formatted(u"XML error: elements nested deeper than %d levels.", MAX_DEPTH);
        return false;
    }
    // Named only after all checks, so a root with this name means that the text held at least one
    // node.
    m_root.SetName(u"XML_DOC");
    ReadChildren(m_root, doc);
    return true;
}

CString CXmlDocument::ToText(XmlWriteStyle style) const
{
    pugi::xml_document doc;
    for (const CXmlNode* child : m_root.GetChildrenInOrder())
        WriteNode(doc, *child);
    std::ostringstream out;
    // Without this flag pugixml puts a declaration of its own in front when the document has none;
    // here one appears only if the tree holds it.
    unsigned flags = pugi::format_no_declaration;
    // An empty indent still gives line breaks but no leading space, which is the whole difference
    // between XML_WRITE_LINES and XML_WRITE_INDENT.
    const char* indent = "";
    if (style == XML_WRITE_RAW)
        flags |= pugi::format_raw;
    else
        flags |= pugi::format_indent;
    if (style == XML_WRITE_INDENT)
        indent = "\t";
    doc.save(out, indent, flags, pugi::encoding_utf8);
    std::string text = out.str();
    if (style != XML_WRITE_RAW) {
        std::string crlf;
        crlf.reserve(text.size() + text.size() / 16);
        // pugixml ends lines with a bare '\n'. The loop does not tell layout from content, so a
        // '\n' inside a text value gets its '\r' too.
        for (char c : text) {
            if (c == '\n')
                crlf += '\r';
            crlf += c;
        }
        text.swap(crlf);
    }
    return CString::FromUtf8(text);
}

const CString& CXmlDocument::EncodeBase64(const CString& text, int count)
{
    // A negative count, or one beyond the length, also means the whole text.
    int n = (count <= 0 || count > text.GetLength()) ? text.GetLength() : count;
    CString out;
    for (int i = 0; i < n; i += 3) {
        // Only the low byte is kept, so U+0141 is encoded like 'A' (0x41).
        unsigned b0 = text[i] & 0xFF;
        unsigned b1 = i + 1 < n ? (text[i + 1] & 0xFF) : 0;
        unsigned b2 = i + 2 < n ? (text[i + 2] & 0xFF) : 0;
        // Three bytes form 24 bits, cut into four groups of six. "M" is 0x4D0000: 19 is 'T', 16 is
        // 'Q', and two '=' stand for the absent bytes, giving "TQ==".
        unsigned v = (b0 << 16) | (b1 << 8) | b2;
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += i + 1 < n ? kAlphabet[(v >> 6) & 63] : u'=';
        out += i + 2 < n ? kAlphabet[v & 63] : u'=';
    }
    // Stored only at the end, because `text` may be a reference to m_base64 from an earlier call.
    m_base64 = out;
    return m_base64;
}

const CString& CXmlDocument::DecodeBase64(const CString& text, int& count)
{
    std::u16string out;
    const int len = text.GetLength();
    for (int i = 0; i < len; i += 4) {
        int v[4];
        int have = 4;
        for (int k = 0; k < 4; ++k) {
            // Missing characters do not shorten the group as '=' does: "TQ==" decodes to one byte,
            // but "TQ" to three, the last two zero.
            char16_t c = i + k < len ? text[i + k] : u'A';
            if (c == u'=') {
                have = k;
                break;
            }
            v[k] = Base64Value(c);
        }
        // The loop above leaves the entries from `have` on unset, and all four are read below.
        for (int k = have; k < 4; ++k)
            v[k] = 0;
        unsigned bits = (unsigned(v[0]) << 18) | (unsigned(v[1]) << 12) | (unsigned(v[2]) << 6) | unsigned(v[3]);
        // Whole bytes in the characters before '=': 4 give 3, 3 give 2, 2 give 1, and 1 gives
        // none.
        const int bytes = have * 6 / 8;
        for (int k = 0; k < bytes; ++k)
            out += static_cast<char16_t>((bits >> (16 - 8 * k)) & 0xFF);
    }
    count = static_cast<int>(out.size());
    m_base64 = CString(out);
    return m_base64;
}
