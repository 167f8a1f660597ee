/*
 * Parses and builds XML trees and checks their shape, order, ownership and written text. A tree
 * hangs below a root node that is no element of the text; children and attributes are held newest
 * first, and GetChildrenInOrder turns that back into document order. A new Parse replaces the
 * earlier tree, and a failed one leaves it empty with a reason. Other tests cover copying,
 * cursors, nesting of 100000 levels and Base64, and the last one checks copies of a CDeviceAction.
 */
#include <gtest/gtest.h>

#include "common/xmldocument.h"

namespace {

// Takes the names in the order in which the list holds them, so that the order can be compared as
// well.
std::vector<CString> Names(const std::vector<WideStringPair*>& list)
{
    std::vector<CString> out;
    for (auto* a : list)
        out.push_back(a->GetName());
    return out;
}

}  // namespace

TEST(XmlDocument, ParsesIntoNewestFirstLists)
{
    CXmlDocument doc;
    ASSERT_TRUE(doc.Parse(u"<a/>"));
    // After a parse the root carries this fixed name, and the elements of the text are its
    // children.
    EXPECT_EQ(doc.GetRoot().GetName(), u"XML_DOC");
    ASSERT_EQ(doc.GetRoot().GetChildren().size(), 1u);
    const CXmlNode* a = doc.GetRoot().GetChildren()[0];
    EXPECT_EQ(a->GetName(), u"a");
    EXPECT_TRUE(a->GetValue().IsEmpty());
    EXPECT_TRUE(a->HasNoAttributes());
    EXPECT_EQ(a->GetParent(), &doc.GetRoot());

    ASSERT_TRUE(doc.Parse(u"<a x='1' y=\"2\">t</a>"));
    a = doc.GetRoot().FindChild(u"a");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->GetValue(), u"t");
    // x was read first and y second, so the newest-first list starts with y.
    EXPECT_EQ(Names(a->GetAttributes()), (std::vector<CString>{u"y", u"x"}));
    EXPECT_EQ(a->FindAttribute(u"x")->GetValue(), u"1");
    // Names are compared with case, and a name that is not there gives a null pointer.
    EXPECT_EQ(a->FindAttribute(u"X"), nullptr);

    ASSERT_TRUE(doc.Parse(u"<!--c-->"));
    ASSERT_EQ(doc.GetRoot().GetChildren().size(), 1u);
    const CXmlNode* c = doc.GetRoot().GetChildren()[0];
    EXPECT_TRUE(c->IsComment());
    EXPECT_EQ(c->GetName(), u"Comment");
    EXPECT_EQ(c->GetValue(), u"c");

    // Declaration, CDATA, nesting, attribute values lose their line breaks.
    ASSERT_TRUE(doc.Parse(u"<?xml version=\"1.0\"?>\r\n<r><p k=\"a\r\n\tb\"><![CDATA[<raw>]]></p><q>1</q></r>"));
    auto top = doc.GetRoot().GetChildrenInOrder();
    // Two nodes, the declaration and r: the line break between them makes no node of its own.
    ASSERT_EQ(top.size(), 2u);
    EXPECT_TRUE(top[0]->IsDeclaration());
    EXPECT_EQ(top[0]->FindAttribute(u"version")->GetValue(), u"1.0");
    auto rows = top[1]->GetChildrenInOrder();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]->GetValue(), u"<raw>");
    // The carriage return, line feed and tab are dropped, not replaced by spaces, so "a\r\n\tb"
    // becomes "ab".
    EXPECT_EQ(rows[0]->FindAttribute(u"k")->GetValue(), u"ab");
    EXPECT_EQ(top[1]->GetChildren()[0]->GetName(), u"q");  // newest first as held
}

TEST(XmlDocument, EmptyAndMalformedTexts)
{
    CXmlDocument doc;
    // An empty text is no error, but the root then has no name either.
    EXPECT_TRUE(doc.Parse(u""));
    EXPECT_TRUE(doc.GetRoot().GetName().IsEmpty());
    EXPECT_TRUE(doc.GetRoot().GetChildren().empty());
    EXPECT_TRUE(doc.Parse(u" \r\n\t"));
    EXPECT_TRUE(doc.GetRoot().GetChildren().empty());

    // An element left open, a tag cut off, a value without quotes, text outside an element, a
    // wrong end tag and an unclosed comment.
    const char16_t* bad[] = {u"<a><b></a>", u"<a", u"<a x=1/>", u"just text", u"<a></b>", u"<a><!-- open</a>"};
    for (const char16_t* text : bad) {
        SCOPED_TRACE(CString(text).ToUtf8());
        // Fills the document first; otherwise an empty root after the failure would not show that
        // the old tree was dropped.
        ASSERT_TRUE(doc.Parse(u"<old/>"));
        EXPECT_FALSE(doc.Parse(text));
        EXPECT_FALSE(doc.GetParseError().IsEmpty());
        EXPECT_TRUE(doc.GetRoot().GetChildren().empty());
    }
    EXPECT_FALSE(doc.Parse(static_cast<const char16_t*>(nullptr)));
}

TEST(XmlDocument, WritesABuiltReportAndReadsItBack)
{
    CXmlDocument doc;
    // AddChild returns a pointer to the new node, which the tree keeps and frees.
    CXmlNode* decl = doc.GetRoot().AddChild();
    decl->SetName(u"xml");
    decl->SetDeclaration();
    decl->AddAttribute(u"version", u"1.0");
    decl->AddAttribute(u"encoding", u"ISO-8859-1");
    CXmlNode* record = doc.GetRoot().AddChild();
    record->SetName(u"RECORD");
    // The single space stands in for an empty value, which SetValue refuses, and it has to survive
    // reading although it is only white space. The last text needs escaping.
    const char16_t* fields[][2] = {{u"ID", u" "}, {u"TYPE", u"Network Scan"}, {u"NAME", u"A & B <Ü>"}};
    CXmlNode* item = record->AddChild();
    item->SetName(u"ITEM");
    for (auto& f : fields) {
        CXmlNode* e = item->AddChild();
        e->SetName(f[0]);
        e->SetValue(f[1]);
    }
    // Children come out in the order they were added. An element with child elements puts them on
    // lines of their own, while one with just text stays on one line.
    const CString text = doc.ToText();
    EXPECT_EQ(text,
              u"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<RECORD>\r\n<ITEM>\r\n<ID> </ID>\r\n"
              u"<TYPE>Network Scan</TYPE>\r\n<NAME>A &amp; B &lt;Ü&gt;</NAME>\r\n</ITEM>\r\n</RECORD>\r\n");

    CXmlDocument back;
    ASSERT_TRUE(back.Parse(text)) << back.GetParseError();
    const CXmlNode* r = back.GetRoot().FindChild(u"RECORD");
    ASSERT_NE(r, nullptr);
    auto values = r->FindChild(u"ITEM")->GetChildrenInOrder();
    ASSERT_EQ(values.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(values[i]->GetName(), fields[i][0]);
        EXPECT_EQ(values[i]->GetValue(), fields[i][1]);
    }
    // Writing what was read gives the same text again, so nothing is lost or added on the way.
    EXPECT_EQ(back.ToText(), text);
    EXPECT_EQ(back.ToText(XML_WRITE_RAW).Find(u"\n"), -1);
}

TEST(XmlDocument, NodeCopiesOwnTheirNodes)
{
    auto original = std::make_unique<CXmlNode>();
    original->SetName(u"a");
    original->AddAttribute(u"k", u"v");
    CXmlNode* child = original->AddChild();
    child->SetName(u"b");
    child->AddChild()->SetName(u"c");

    CXmlNode copy(*original);
    CXmlNode assigned;
    CXmlNode parent;
    assigned.SetParent(&parent);
    // This child has to vanish in the assignment, which replaces the children and does not add to
    // them.
    assigned.AddChild()->SetName(u"dropped");
    assigned = *original;
    EXPECT_EQ(assigned.GetParent(), &parent);  // assignment keeps its own parent
    original.reset();                           // the copies outlive it (ASan checks the rest)

    for (CXmlNode* n : {&copy, &assigned}) {
        EXPECT_EQ(n->GetName(), u"a");
        EXPECT_EQ(n->FindAttribute(u"k")->GetValue(), u"v");
        ASSERT_EQ(n->GetChildren().size(), 1u);
        CXmlNode* b = n->GetChildren()[0];
        EXPECT_EQ(b->GetName(), u"b");
        // The parent pointers must lead into the copy itself; a pointer taken over from the
        // original would dangle after the reset.
        EXPECT_EQ(b->GetParent(), n);
        ASSERT_EQ(b->GetChildren().size(), 1u);
        EXPECT_EQ(b->GetChildren()[0]->GetParent(), b);
    }
    copy.GetChildren()[0]->SetName(u"changed");
    EXPECT_EQ(assigned.GetChildren()[0]->GetName(), u"b");

    // Assigning a node from inside its own tree.
    CXmlNode self(copy);
    // The source is a child of the target, so it has to be copied before the target frees its old
    // children.
    self = *self.GetChildren()[0];
    EXPECT_EQ(self.GetName(), u"changed");
    ASSERT_EQ(self.GetChildren().size(), 1u);
    EXPECT_EQ(self.GetChildren()[0]->GetName(), u"c");
}

TEST(XmlDocument, NodeEditingRulesAndCursors)
{
    CXmlNode n;
    // Empty names, empty values and null pointers are refused with false, and the checks below
    // show the node unchanged.
    EXPECT_FALSE(n.SetName(u""));
    EXPECT_FALSE(n.SetValue(u""));
    EXPECT_FALSE(n.AddAttribute(u"", u"v"));
    EXPECT_FALSE(n.AddAttribute(std::unique_ptr<WideStringPair>()));
    EXPECT_FALSE(n.AddChild(std::unique_ptr<CXmlNode>()));
    EXPECT_FALSE(n.SetParent(nullptr));
    EXPECT_TRUE(n.IsRoot());
    EXPECT_TRUE(n.HasNoAttributes());

    // An attribute may have an empty value; only its name must not be empty.
    n.AddAttribute(u"x", u"");
    n.AddAttribute(u"y", u"2");
    EXPECT_FALSE(n.HasNoAttributes());
    EXPECT_TRUE(n.FindAttribute(u"x")->GetValue().IsEmpty());
    EXPECT_EQ(n.NextAttribute()->GetName(), u"y");
    EXPECT_EQ(n.NextAttribute()->GetName(), u"x");
    EXPECT_EQ(n.NextAttribute(), nullptr);
    // After running off the end, a step back gives the last attribute again, and the same holds at
    // the front. The order is y, x, null, then x, y, null.
    EXPECT_EQ(n.PrevAttribute()->GetName(), u"x");
    EXPECT_EQ(n.PrevAttribute()->GetName(), u"y");
    EXPECT_EQ(n.PrevAttribute(), nullptr);
    n.NextAttribute();
    // The list is now z, y, x. Without the reset the cursor would go on from y.
    n.AddAttribute(u"z", u"3");  // back to the start
    EXPECT_EQ(n.NextAttribute()->GetName(), u"z");

    WideStringPair p(u"name", u"value");
    p.SetName(u"");
    p.SetValue(u"");
    EXPECT_EQ(p.GetName(), u"name");
    EXPECT_EQ(p.GetValue(), u"value");
    // The comparison goes by character code: B is 0x42 and a is 0x61, so B comes first, although
    // the alphabet says otherwise.
    EXPECT_LT(WideStringPair(u"B", u"").Compare(WideStringPair(u"a", u"")), 0);  // case-sensitive
    EXPECT_EQ(p.Compare(u"name"), 0);

    n.AddChild()->SetName(u"first");
    EXPECT_EQ(n.NextChild()->GetName(), u"first");
    // Unlike a new attribute, a new child leaves the cursor where it is: the list is second,
    // first, the cursor is past first, and so NextChild finds nothing until ResetCursors.
    n.AddChild()->SetName(u"second");  // goes in front of the cursor
    EXPECT_EQ(n.NextChild(), nullptr);
    n.ResetCursors();
    EXPECT_EQ(n.NextChild()->GetName(), u"second");

    auto other = std::make_unique<CXmlNode>();
    CXmlNode elsewhere;
    other->SetParent(&elsewhere);
    CXmlNode* raw = other.get();
    EXPECT_TRUE(n.AddChild(std::move(other)));
    // AddChild takes over ownership but keeps a parent that was set before, so here the owner and
    // the parent are different nodes.
    EXPECT_EQ(raw->GetParent(), &elsewhere);
    EXPECT_EQ(n.GetChildren()[0], raw);
}

// 100,000 levels: deeper than any recursion over the tree would survive.
TEST(XmlDocument, DeepNestingNeitherOverflowsTheStackNorIsReadPastTheBound)
{
    constexpr int kDeep = 100000;
    auto nested = [](int depth) {
        std::u16string text;
        for (int i = 0; i < depth; ++i)
            text += u"<a>";
        for (int i = 0; i < depth; ++i)
            text += u"</a>";
        return CString(std::move(text));
    };
    CXmlDocument doc;
    ASSERT_TRUE(doc.Parse(u"<old/>"));
    EXPECT_FALSE(doc.Parse(nested(kDeep)));
    EXPECT_EQ(doc.GetParseError(), u"XML error: elements nested deeper than 1000 levels.");
    EXPECT_TRUE(doc.GetRoot().GetChildren().empty());
    // One level more than allowed, the smallest depth that must fail.
    EXPECT_FALSE(doc.Parse(nested(CXmlDocument::MAX_DEPTH + 1)));
    // Exactly the allowed depth, with other nodes before and after it. The elements already closed
    // in r must not count towards the depth.
    ASSERT_TRUE(doc.Parse(u"<r><!--c--><b/><c>t</c></r>" + nested(CXmlDocument::MAX_DEPTH) + u"<z/>"))
        << doc.GetParseError();
    int depth = 0;
    for (const CXmlNode* n = doc.GetRoot().FindChild(u"a"); n; n = n->FindChild(u"a"))
        ++depth;
    EXPECT_EQ(depth, CXmlDocument::MAX_DEPTH);

    // A built tree of any depth is copied, assigned, written and destroyed.
    auto built = std::make_unique<CXmlDocument>();
    CXmlNode* n = built->GetRoot().AddChild();
    n->SetName(u"a");
    // Starts at 1 because the first level was added above, which makes kDeep levels in all.
    for (int i = 1; i < kDeep; ++i) {
        n = n->AddChild();
        n->SetName(u"a");
    }
    n->SetValue(u"leaf");
    CXmlNode copy(built->GetRoot());
    CXmlNode assigned;
    assigned = copy;
    const CString text = built->ToText(XML_WRITE_RAW);
    // 3 + 4 characters per level and 4 for the text: 7 * 100000 + 4 = 700004. The leaf text starts
    // after the 100000 opening tags, at 300000.
    EXPECT_EQ(text.GetLength(), 7 * kDeep + 4);  // "<a>" and "</a>" per level, the leaf text
    EXPECT_EQ(text.Find(u"leaf"), 3 * kDeep);
    built.reset();
    const CXmlNode* deepest = &assigned;
    // Walks down in a loop and checks at each level that there is one child and that it points
    // back to its parent.
    for (int i = 0; i < kDeep; ++i) {
        ASSERT_EQ(deepest->GetChildren().size(), 1u);
        ASSERT_EQ(deepest->GetChildren()[0]->GetParent(), deepest);
        deepest = deepest->GetChildren()[0];
    }
    EXPECT_EQ(deepest->GetValue(), u"leaf");
    assigned.Clear();
}

TEST(XmlDocument, Base64)
{
    CXmlDocument doc;
    struct Row {
        const char16_t* plain;
        const char16_t* coded;
    };
    // One, two and three characters give two, one and no padding signs. For "f", 0x66 is 01100110:
    // the bits 011001 are 25 or Z, and 10 filled up to 100000 is 32 or g, hence "Zg==".
    const Row rows[] = {{u"", u""}, {u"f", u"Zg=="}, {u"fo", u"Zm8="}, {u"foo", u"Zm9v"}, {u"foobar", u"Zm9vYmFy"}};
    for (const Row& row : rows) {
        EXPECT_EQ(doc.EncodeBase64(row.plain), row.coded);
        // Starts at -1 so that even the empty row shows that DecodeBase64 sets the count.
        int count = -1;
        EXPECT_EQ(doc.DecodeBase64(row.coded, count), row.plain);
        EXPECT_EQ(count, CString(row.plain).GetLength());
    }
    // The second argument limits how many characters are encoded: just "fo" here, as in the table.
    EXPECT_EQ(doc.EncodeBase64(u"foobar", 2), u"Zm8=");
    EXPECT_EQ(doc.EncodeBase64(u"\u0141"), u"QQ==");  // low byte only
    int count = 0;
    // Missing characters read as "A"; unknown ones as 63.
    EXPECT_EQ(doc.DecodeBase64(u"QQ", count), CString(u"A\0\0", 3));
    // "QQ" is read as "QQAA", which is 0x41, 0, 0. The count is needed here because the text
    // contains zero characters.
    EXPECT_EQ(count, 3);
    // Four times 63 is 24 bits set, which makes three bytes of 0xFF.
    EXPECT_EQ(doc.DecodeBase64(u"!!!!", count), CString(u"\u00FF\u00FF\u00FF"));
}

#include "gui/deviceaction.h"

TEST(DeviceAction, CopiesMemberByMemberAndOwnTheirTexts)
{
    // The first two numbers become Kind and Parameter, and the five texts fill Texts[0] to
    // Texts[4].
    auto original = std::make_unique<CDeviceAction>(1, 7, u"5", u"b", u"c", u"d", u"e");
    CDeviceAction copy(*original);
    CDeviceAction assigned;
    assigned = *original;
    // The change and then the destruction of the original must not reach the copies; a shared text
    // would show "changed" below.
    original->Texts[0] = u"changed";
    original.reset();
    for (const CDeviceAction* a : {&copy, &assigned}) {
        EXPECT_EQ(a->Kind, 1);
        EXPECT_EQ(a->Parameter, 7);
        EXPECT_EQ(a->Texts[0], u"5");
        EXPECT_EQ(a->Texts[4], u"e");
    }
}
