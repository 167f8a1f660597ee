// Button body: its JSON object, the state table of the emulator and the
// named properties.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include <json/json.h>

#include "gui/buttonelement.h"
#include "gui/element.h"
#include "gui/deviceproject.h"
#include "gui/esscene.h"
#include "gui/textelement.h"
#include "tests/support/guitestsupport.h"
#include "tests/support/testkinds.h"

namespace {

// An owner element with a button body that is not linked to it (the body's
// tests need no element roles).
struct ButtonFixture {
    // The owner comes first because members are built in this order and the body takes its
    // address.
    CElement owner{TestKinds(), nullptr, nullptr, nullptr};
    CButtonElement body{&owner, nullptr, nullptr};
};

}  // namespace

TEST(GuiButton, NewBodyWritesItsDefaultsAndNoChildKeys)
{
    ButtonFixture f;
    Json::Value out(Json::objectValue);
    f.body.WriteJson(out, -1, false);
    // Comparing the whole text makes an extra key fail too. Flags 255 has the bits of all eight
    // children set, yet none exists, so no image or text key is written.
    EXPECT_EQ(WriteGuiJsonText(out), R"({"flags":255,"fprop":0,"sound":"default","type":"normal","value":"up"})");

    Json::Value list(Json::arrayValue);
    list.resize(3);
    // Index -1 writes into the value itself; an index of 0 or more, here 2, writes into that array
    // item and leaves the others null.
    f.body.WriteJson(list, 2, false);
    EXPECT_EQ(list[2]["value"].asString(), "up");
    EXPECT_TRUE(list[0].isNull());
}

TEST(GuiButton, ReaderTakesKnownWordsAndChildBitsOrFlags)
{
    // One document and the fields expected after reading it into a new body.
    struct Row {
        const char* json;
        const char* value;
        int state;
        int type;
        const char* sound;
        int flags;
        int fprop;
    };
    // State n (up 0, down 1, over 2, disable 3) has bit 2n for its image and bit 2n+1 for its
    // text. So imageUp with textDown gives 0x01 + 0x08 = 0x09. Without "flags" and without
    // children the result is 0, not the 255 of a new body, and a child given as null sets no bit.
    const Row rows[] = {
        {R"({"value":"over","type":"indicator","sound":"s3","flags":0,"fprop":1})", "over", 2, 1, "s3", 0, 1},
        // No "flags": exactly the bits of the children present.
        {R"({"imageUp":{"name":"a"},"textDown":{"name":"b"}})", "up", 0, 0, "default", 0x09, 0},
        // "flags" is ORed into the children's bits.
        {R"({"flags":2,"imageUp":{"name":"a"},"textUp":{"name":"b"}})", "up", 0, 0, "default", 0x03, 0},
        {R"({"flags":128})", "up", 0, 0, "default", 128, 0},
        // Wrong case, unknown words and wrong JSON kinds keep the defaults.
        {R"({"value":"Down","type":"Indicator","sound":7,"flags":"3","fprop":1.0})", "up", 0, 0, "default", 0, 0},
        {R"({"value":"","sound":"anything"})", "up", 0, 0, "anything", 0, 0},
        {R"({"value":"disable","imageDisable":null})", "disable", 3, 0, "default", 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.json);
        ButtonFixture f;
        // Reading succeeds even when single values are unusable; those fields just keep their
        // defaults.
        EXPECT_TRUE(f.body.ReadJson(ParseGuiJson(row.json), 0, true));
        EXPECT_EQ(f.body.m_strValue, CString(row.value));
        // The shown state starts out equal to the document value.
        EXPECT_EQ(f.body.m_strState, CString(row.value));
        EXPECT_EQ(f.body.m_nState, row.state);
        EXPECT_EQ(f.body.m_nType, row.type);
        EXPECT_EQ(f.body.m_strSound, CString(row.sound));
        EXPECT_EQ(f.body.m_nFlags, row.flags);
        EXPECT_EQ(f.body.m_nFprop, row.fprop);
    }
}

TEST(GuiButton, WriterEmitsOnlyChildrenWhoseBitIsSet)
{
    ButtonFixture f;
    // The given 2 is joined with imageUp (1) and textUp (2), so the flags become 3 and both
    // children are written.
    f.body.ReadJson(ParseGuiJson(R"({"flags":2,"imageUp":{"name":"a"},"textUp":{"name":"b"}})"), 0, true);
    ASSERT_NE(f.body.m_pImages[0], nullptr);
    ASSERT_NE(f.body.m_pTexts[0], nullptr);
    Json::Value out(Json::objectValue);
    f.body.WriteJson(out, -1, false);
    EXPECT_TRUE(out.isMember("imageUp"));
    EXPECT_TRUE(out.isMember("textUp"));

    // A child whose bit is cleared stays in its slot but is not written.
    f.body.m_nFlags = 0x02;
    // A fresh object, so a key found here can only come from this second write.
    Json::Value again(Json::objectValue);
    f.body.WriteJson(again, -1, false);
    EXPECT_FALSE(again.isMember("imageUp"));
    EXPECT_TRUE(again.isMember("textUp"));
    EXPECT_NE(f.body.m_pImages[0], nullptr);
}

TEST(GuiButton, ValuePropertyFollowsTheStateRules)
{
    // The result is not the same as "changed": "inv" and "tgl" change the state and still return
    // false. True is returned for a state name or number that differs from the current state.
    struct Step {
        const char16_t* value;
        bool result;
        const char16_t* logical;  // after the step
        int state;
    };
    // An idle "up" button.
    const Step idle[] = {
        {u"2", true, u"down", 1},      // "1".."4" stand for the state names
        {u"2", false, u"down", 1},     // the same state again: no change
        {u"down", false, u"down", 1},
        {u"", false, u"down", 1},
        {u"Over", false, u"down", 1},  // case-sensitive
        {u"5", false, u"down", 1},
        {u"inv", false, u"up", 0},     // down -> up
        {u"inv", false, u"down", 1},   // up -> down
        {u"tgl", false, u"up", 0},     // anything but up -> up
        {u"tgl", false, u"over", 2},   // up -> over
        {u"disable", true, u"disable", 3},
        {u"1", true, u"up", 0},
    };
    // One body runs through the whole table, so each row starts from the state the previous one
    // left. Moving or removing a row changes what the later rows must expect.
    ButtonFixture f;
    for (const Step& s : idle) {
        SCOPED_TRACE(CString(s.value).ToUtf8());
        EXPECT_EQ(f.body.SetProperty(u"value", s.value), s.result);
        EXPECT_EQ(f.body.GetProperty(u"value"), CString(s.logical));
        EXPECT_EQ(f.body.m_strState, CString(s.logical));
        EXPECT_EQ(f.body.m_nState, s.state);
        EXPECT_TRUE(f.body.m_strHeldState.IsEmpty());
    }
    EXPECT_EQ(f.body.SetProperty(u"nothing", u"1"), false);
    EXPECT_EQ(f.body.GetProperty(u"nothing"), CString());
    // The answer is the same empty string as for an unknown name, so a caller cannot tell the two
    // cases apart.
    EXPECT_EQ(f.body.GetProperty(u"text"), CString());  // no text child
}

TEST(GuiButton, PressShowsDownAndTheReleaseReturnsToTheHeldState)
{
    ButtonFixture f;
    f.body.SetProperty(u"value", u"over");

    // The press puts the current state aside as the held state and shows "down". While a state is
    // held, "value" reads the held one, so a script does not see the press.
    f.body.PreviewPress();
    EXPECT_EQ(f.body.m_strState, CString(u"down"));
    EXPECT_EQ(f.body.m_strHeldState, CString(u"over"));
    EXPECT_EQ(f.body.m_nState, 1);
    EXPECT_EQ(f.body.GetProperty(u"value"), CString(u"over"));

    // A "value" during the press goes to the held state.
    EXPECT_TRUE(f.body.SetProperty(u"value", u"disable"));
    EXPECT_EQ(f.body.m_strState, CString(u"down"));
    EXPECT_EQ(f.body.GetProperty(u"value"), CString(u"disable"));
    EXPECT_FALSE(f.body.SetProperty(u"value", u"disable"));

    // "inv" during the press flips the held state.
    EXPECT_FALSE(f.body.SetProperty(u"value", u"inv"));
    EXPECT_EQ(f.body.m_strHeldState, CString(u"up"));
    EXPECT_FALSE(f.body.SetProperty(u"value", u"inv"));
    EXPECT_EQ(f.body.m_strHeldState, CString(u"down"));
    EXPECT_TRUE(f.body.SetProperty(u"value", u"disable"));

    // The release shows the held state and empties it, so the "disable" set during the press takes
    // effect here.
    f.body.ResetState();
    EXPECT_EQ(f.body.m_strState, CString(u"disable"));
    EXPECT_TRUE(f.body.m_strHeldState.IsEmpty());
    EXPECT_EQ(f.body.m_nState, 3);
}

TEST(GuiButton, StateRefreshDuringAPressEndsThePressedDisplay)
{
    ButtonFixture f;
    f.body.SetProperty(u"value", u"over");
    f.body.PreviewPress();
    // A refresh with bit 0x10 does the work of a release: the held "over" is shown again and the
    // held state is emptied.
    f.body.Update(0x10);
    EXPECT_EQ(f.body.m_strState, CString(u"over"));
    EXPECT_TRUE(f.body.m_strHeldState.IsEmpty());
    EXPECT_EQ(f.body.m_nState, 2);
    // The release then finds no held state and shows "up".
    f.body.ResetState();
    EXPECT_EQ(f.body.m_strState, CString(u"up"));
    EXPECT_EQ(f.body.m_nState, 0);

    // ResetState without a held state shows "up" whatever was shown.
    f.body.SetProperty(u"value", u"disable");
    // ResetState consults neither the shown state nor the document value; SaveState is the call
    // that returns to the latter.
    f.body.ResetState();
    EXPECT_EQ(f.body.m_strState, CString(u"up"));
}

TEST(GuiButton, StateFromAChildAndBackToTheValue)
{
    ButtonFixture f;
    // True means that the shown state changed; naming the same state again returns false.
    EXPECT_TRUE(f.body.ShowStateName(u"over"));
    EXPECT_EQ(f.body.m_nState, 2);
    EXPECT_FALSE(f.body.ShowStateName(u"over"));
    // Goes back to "up", the value of a new body.
    f.body.ShowValueState();
    EXPECT_EQ(f.body.m_strState, CString(u"up"));
    EXPECT_EQ(f.body.m_nState, 0);
}

TEST(GuiButton, SaveStateReturnsToTheDocumentValue)
{
    ButtonFixture f;
    f.body.ReadJson(ParseGuiJson(R"({"value":"over"})"), 0, true);
    // SetProperty moves only the current state; the document value stays "over", which is what
    // SaveState goes back to.
    f.body.SetProperty(u"value", u"down");
    f.body.PreviewPress();
    // Cleared so that the bits seen afterwards come from SaveState alone.
    f.owner.m_nChangeFlags = 0;
    f.body.SaveState();
    EXPECT_EQ(f.body.m_strState, CString(u"over"));
    EXPECT_TRUE(f.body.m_strHeldState.IsEmpty());
    EXPECT_EQ(f.body.m_nState, 2);
    EXPECT_EQ(f.owner.m_nChangeFlags & 0x10, 0x10);

    f.owner.m_nChangeFlags = 0;
    // The state already matches the document value, so a second call must leave the owner
    // unmarked.
    f.body.SaveState();
    EXPECT_EQ(f.owner.m_nChangeFlags, 0);
}

TEST(GuiButton, CopyAndAssignTakeTheDocumentValues)
{
    ButtonFixture f;
    f.body.ReadJson(ParseGuiJson(R"({"value":"over","type":"indicator","sound":"s7","flags":5,"fprop":1})"), 0, true);
    // Pressed on purpose: "down" is shown and "over" is held, so the copy and the assignment below
    // can be told apart by the state they take.
    f.body.PreviewPress();

    CElement target(TestKinds(), nullptr, nullptr, nullptr);
    // The new body is hung on the target and also returned. It takes the shown state "down" as it
    // is, but neither the held state nor fprop: the source has 1, the copy 0.
    CElementBody* copy = f.body.CopyInto(&target);
    ASSERT_EQ(copy, target.m_pButtonBody);
    auto* button = target.m_pButtonBody;
    EXPECT_EQ(button->m_strValue, CString(u"over"));
    EXPECT_EQ(button->m_strState, CString(u"down"));
    EXPECT_EQ(button->m_nState, 1);
    EXPECT_EQ(button->m_nType, 1);
    EXPECT_EQ(button->m_strSound, CString(u"s7"));
    EXPECT_EQ(button->m_nFlags, 5);
    EXPECT_EQ(button->m_nFprop, 0);
    EXPECT_TRUE(button->m_strHeldState.IsEmpty());

    ButtonFixture other;
    other.owner.m_nChangeFlags = 0;
    // Unlike the copy, an assignment shows the document value "over" and not the source's pressed
    // "down". It marks the owner with 0x10 and 0x40, the bits that refresh the state and create
    // missing children.
    EXPECT_TRUE(other.body.AssignFrom(f.body));
    EXPECT_EQ(other.owner.m_nChangeFlags, 0x10 | 0x40);
    EXPECT_EQ(other.body.m_strState, CString(u"over"));
    EXPECT_EQ(other.body.m_nFlags, 5);
    target.DeleteBodies();
}

TEST(GuiButton, ChildSlotsAcceptOnlyTheirKind)
{
    ButtonFixture f;
    CElement* image = new CElement(TestKinds(), nullptr, nullptr, nullptr);
    CElement plain(TestKinds(), nullptr, nullptr, nullptr);
    // Child numbers run from 0 to 7 in the order of the flag bits: even numbers are images, odd
    // ones texts. A refused call returns false.
    EXPECT_FALSE(f.body.AttachChild(nullptr, 0, 0));
    EXPECT_FALSE(f.body.AttachChild(&plain, 0, 0));   // no image body
    EXPECT_FALSE(f.body.AttachChild(&plain, 8, 0));   // past the slots
    EXPECT_FALSE(f.body.AttachChild(&plain, -1, 0));
    EXPECT_FALSE(f.body.DetachChild(2, 0));           // empty slot
    EXPECT_FALSE(f.body.DetachChild(9, 0));
    // Put straight into the slot, because AttachChild would refuse an element without an image
    // body.
    f.body.m_pImages[1] = image;
    f.body.NumberChildren(-1);
    // The image of state 1 has number 2 * 1 = 2.
    EXPECT_EQ(image->m_nIndex, 2);
    // Detaching empties the slot without deleting the element, which the test then deletes itself.
    EXPECT_TRUE(f.body.DetachChild(2, 0));
    EXPECT_EQ(f.body.m_pImages[1], nullptr);
    delete image;
}

// ---- with the element node, the project's scene and the state children ----

namespace {

// A button element 120 x 40 at (10, 20) with image and text children for
// "up" and "down", read as a page would read it.
const char* const ButtonDoc = R"({"name":"Power","type":"button","x":10,"y":20,"width":120,"height":40,"depth":2,
  "body":{"value":"up","type":"indicator","sound":"s2","flags":15,"fprop":0,
    "imageUp":{"name":"Btn Up","type":"image","x":0,"y":0,"width":120,"height":40,"depth":2,"body":{"value":"up.png"}},
    "imageDown":{"name":"Btn Down","type":"image","x":0,"y":0,"width":120,"height":40,"depth":2,"body":{"value":"down.png"}},
    "textUp":{"name":"Text Up","type":"text","x":0,"y":0,"width":120,"height":40,"depth":3,"body":{"value":"On"}},
    "textDown":{"name":"Text Down","type":"text","x":0,"y":0,"width":120,"height":40,"depth":3,"body":{"value":"On"}}}})";

// A button element inside a project with a frame. The member order matters: the project takes the
// frame's address and the element takes the project's, and they are destroyed in reverse. The
// document is read in the constructor body, when all three exist.
struct ButtonScene {
    ButtonScene(const char* doc = ButtonDoc)
    {
        element.ReadJson(ParseGuiJson(doc), 0, false);
    }
    // Valid only if the document made a button body; the pointer is not checked.
    CButtonElement& Body() { return *element.m_pButtonBody; }
    // A missing child or one without a render object counts as not shown, so a false answer does
    // not prove that the child exists.
    bool Shown(CElement* child) { return child && child->m_pRenderObject && child->m_pRenderObject->IsActive(); }
    GuiFrame frame;
    CDeviceProject project{nullptr, &frame, frame.GetTextureCache()};
    CElement element{TestKinds(), nullptr, &project, nullptr};
};

}  // namespace

TEST(GuiButton, ElementRoundTripWithChildrenIsStable)
{
    ButtonScene s;
    ASSERT_NE(s.element.m_pButtonBody, nullptr);
    Json::Value first(Json::objectValue);
    s.element.WriteJson(first, -1, false);
    const Json::Value& body = first["body"];
    EXPECT_EQ(body["imageDown"]["body"]["value"].asString(), "down.png");
    EXPECT_EQ(body["textUp"]["name"].asString(), "Text Up");
    // Flags 15 covers bits 0 to 3, the children of "up" and "down"; the image of "over" would need
    // bit 4.
    EXPECT_FALSE(body.isMember("imageOver"));
    EXPECT_EQ(body["type"].asString(), "indicator");

    CElement again(TestKinds(), nullptr, nullptr, nullptr);
    again.ReadJson(first, 0, true);
    Json::Value second(Json::objectValue);
    again.WriteJson(second, -1, false);
    // Compared with the first written text and not with the source document, since writing may add
    // defaults the source leaves out. What is tested is that reading and writing again changes
    // nothing more.
    EXPECT_EQ(WriteGuiJsonText(second), WriteGuiJsonText(first));
}

TEST(GuiButton, NamedPropertiesReachTheStateTexts)
{
    ButtonScene s;
    // Returns false although the text changes. The new text also reaches the "down" child, which
    // is not the shown one, so the caption stays the same across the states.
    EXPECT_FALSE(s.element.SetProperty(u"text", u"Off", 0));
    EXPECT_EQ(s.element.GetProperty(u"text"), CString(u"Off"));
    EXPECT_EQ(s.Body().m_pTexts[1]->GetProperty(u"value"), CString(u"Off"));
    EXPECT_TRUE(s.element.SetProperty(u"value", u"2", 0));
    EXPECT_EQ(s.element.GetProperty(u"value"), CString(u"down"));

    ScriptedTextPrompt prompt;
    s.project.m_pTextPrompt = &prompt;
    // One reply for each "edit" below, used in order: accepted, cancelled, and accepted with an
    // empty entry.
    prompt.replies = {{true, u"Standby"}, {false, u"ignored"}, {true, u""}};
    EXPECT_FALSE(s.element.SetProperty(u"edit", u"Button text", 0));
    // Stops the test before asks[0] is read from an empty list.
    ASSERT_EQ(prompt.asks.size(), 1u);
    EXPECT_EQ(prompt.asks[0].title, CString(u"Button text"));
    // The prompt opens with the current text, and the property's value serves as its title.
    EXPECT_EQ(prompt.asks[0].text, CString(u"Off"));
    EXPECT_FALSE(prompt.asks[0].password);
    EXPECT_EQ(s.element.GetProperty(u"text"), CString(u"Standby"));
    s.element.SetProperty(u"edit", u"t", 0);  // cancelled
    s.element.SetProperty(u"edit", u"t", 0);  // an empty entry changes nothing
    EXPECT_EQ(s.element.GetProperty(u"text"), CString(u"Standby"));
}

TEST(GuiButton, OnlyTheChildrenOfTheShownStateAreActive)
{
    ButtonScene s;
    CButtonElement& b = s.Body();
    s.element.Activate(GUI_CURRENT_PAGE_OWNER);
    EXPECT_TRUE(s.Shown(b.m_pImages[0]));
    EXPECT_TRUE(s.Shown(b.m_pTexts[0]));
    EXPECT_FALSE(s.Shown(b.m_pImages[1]));

    // Press and release switch the children at once, with no Update call in between.
    b.PreviewPress();
    EXPECT_FALSE(s.Shown(b.m_pImages[0]));
    EXPECT_TRUE(s.Shown(b.m_pImages[1]));
    EXPECT_TRUE(s.Shown(b.m_pTexts[1]));
    b.ResetState();
    EXPECT_TRUE(s.Shown(b.m_pImages[0]));
    EXPECT_FALSE(s.Shown(b.m_pImages[1]));

    // "inv" changes the state without touching the children until the refresh.
    s.element.SetProperty(u"value", u"inv", 0);
    EXPECT_TRUE(s.Shown(b.m_pImages[0]));
    s.element.Update(0x10, false);
    EXPECT_FALSE(s.Shown(b.m_pImages[0]));
    EXPECT_TRUE(s.Shown(b.m_pImages[1]));

    // A state without children shows none; a cleared bit hides its child.
    s.element.SetProperty(u"value", u"over", 0);
    // Setting "over" by name hides the "down" image at once, whereas "inv" above had to wait for
    // the refresh.
    EXPECT_FALSE(s.Shown(b.m_pImages[1]));
    s.element.SetProperty(u"value", u"up", 0);
    // Leaves only the "textUp" bit. The image keeps its slot, and the new flags show once the body
    // is activated again.
    b.m_nFlags = 0x02;
    b.Activate(GUI_CURRENT_PAGE_OWNER);
    EXPECT_FALSE(s.Shown(b.m_pImages[0]));
    EXPECT_TRUE(s.Shown(b.m_pTexts[0]));

    s.element.Deactivate();
    EXPECT_FALSE(s.Shown(b.m_pTexts[0]));
}

TEST(GuiButton, ChangeFlag40CreatesTheMissingChildren)
{
    // The image must follow the width, while the text size stays 20 for both.
    for (int width : {120, 125}) {
        SCOPED_TRACE(width);
        GuiFrame frame;
        CDeviceProject project(nullptr, &frame, frame.GetTextureCache());
        CElement element(TestKinds(), nullptr, &project, nullptr);
        element.ReadJson(ParseGuiJson(CString::Formatted(u"{\"name\":\"B\",\"type\":\"button\",\"width\":%d,\"height\":30,"
                                                        u"\"depth\":4,\"body\":{\"flags\":129}}", width).ToUtf8()),
                         0, false);
        CButtonElement& b = *element.m_pButtonBody;
        // 129 is 1 + 128: the image of "up" and the text of "disable". The document holds neither
        // child, so the bits are set while the slots are still empty.
        EXPECT_EQ(b.m_nFlags, 129);
        EXPECT_EQ(b.m_pTexts[3], nullptr);
        // Bit 0x40 creates a child for each set bit whose slot is empty.
        element.Update(0x40, false);
        ASSERT_NE(b.m_pImages[0], nullptr);
        ASSERT_NE(b.m_pTexts[3], nullptr);
        EXPECT_EQ(b.m_pImages[0]->m_strName, CString(u"Btn Up"));
        // The image takes the button's depth and the text lies one above it, 4 and 5 here, so the
        // caption is drawn over the picture.
        EXPECT_EQ(b.m_pImages[0]->m_nDepth, 4);
        EXPECT_EQ(b.m_pImages[0]->m_rect, (CGuiRect{0, 0, width, 30}));
        EXPECT_NE(b.m_pImages[0]->m_pRenderObject, nullptr);
        CElement* text = b.m_pTexts[3];
        EXPECT_EQ(text->m_strName, CString(u"Text Dis"));
        EXPECT_EQ(text->m_nDepth, 5);
        ASSERT_NE(text->m_pTextBody, nullptr);
        EXPECT_EQ(text->m_pTextBody->m_fSize, 20.0);
        EXPECT_EQ(text->m_pTextBody->m_fShownSize, 20.0);
        // With no "up" text to take the look from, the new child's name serves as its first text.
        EXPECT_EQ(text->m_pTextBody->m_strShownText, CString(u"Text Dis"));
        EXPECT_EQ(text->m_pTextBody->m_nAlign, 1);
        EXPECT_NE(text->m_pRenderObject, nullptr);
        EXPECT_EQ(b.m_pImages[1], nullptr);  // bit not set
    }

    // A later state's text takes the look of the "up" text.
    ButtonScene s;
    CButtonElement& b = s.Body();
    // Both sizes are set to a value other than the 20 of a new text, so that an 11 in the new
    // child can only come from this one.
    b.m_pTexts[0]->m_pTextBody->m_fSize = b.m_pTexts[0]->m_pTextBody->m_fShownSize = 11.0;
    b.m_pTexts[0]->m_rect = {5, 6, 70, 30};
    // 0x20 is bit 5 = 2 * 2 + 1, the text of state 2, "over".
    b.m_nFlags |= 0x20;
    s.element.Update(0x40, false);
    ASSERT_NE(b.m_pTexts[2], nullptr);
    EXPECT_EQ(b.m_pTexts[2]->m_strName, CString(u"Text Over"));
    EXPECT_EQ(b.m_pTexts[2]->m_rect, (CGuiRect{5, 6, 70, 30}));
    EXPECT_EQ(b.m_pTexts[2]->m_pTextBody->m_fShownSize, 11.0);
    EXPECT_EQ(b.m_pTexts[2]->m_pTextBody->m_strShownText, CString(u"On"));
}

TEST(GuiButton, ScaleChildrenMovesEdgesInProportion)
{
    // dr and db are how far the button's right and bottom edges move; child and want are the
    // child's rectangle before and after.
    struct Row {
        CGuiRect base;  // the button's rectangle before the change
        int dr, db;
        CGuiRect child, want;
    };
    const Row rows[] = {
        {{0, 0, 100, 40}, 50, 20, {10, 10, 50, 30}, {15, 15, 75, 45}},
        // One side of no size: that axis does not scale (no division by zero).
        {{0, 0, 0, 40}, 50, 20, {10, 10, 50, 30}, {10, 15, 50, 45}},
        {{0, 0, 100, 0}, 50, 20, {10, 10, 50, 30}, {15, 10, 75, 30}},
    };
    for (const Row& row : rows) {
        CElement owner(TestKinds(), nullptr, nullptr, nullptr);
        CButtonElement body(&owner, nullptr, nullptr);
        auto* child = new CElement(TestKinds(), nullptr, nullptr, &owner);
        child->m_rect = child->m_rectRun = row.child;
        body.m_pImages[0] = child;
        // The scale is measured from this rectangle. In the first row the width goes from 100 to
        // 150, a factor of 1.5, so the edges 10 and 50 move to 15 and 75; the height goes from 40
        // to 60, so 10 and 30 move to 15 and 45.
        owner.m_rectGesture = row.base;
        body.ScaleChildren(0, 0, row.dr, row.db, true);
        EXPECT_EQ(child->m_rect, row.want);
    }
}

TEST(GuiButton, UnscaledResizeMovesChildrenByPos)
{
    // Pos 1 follows the right edge, 2 the bottom edge and 3 both. Pos 4 moves by half, cut toward
    // zero: -3 / 2 = -1 and 7 / 2 = 3, so the left edge goes from 10 to 9 and the top from 10 to
    // 13. Pos 0 and the unknown 9 stay put.
    struct Row {
        int pos;
        int fprop;
        CGuiRect want;  // from (10, 10, 50, 30), button grows by -3 x 7
    };
    const Row rows[] = {
        {0, 0, {10, 10, 50, 30}}, {1, 0, {7, 10, 47, 30}}, {2, 0, {10, 17, 50, 37}},
        {3, 0, {7, 17, 47, 37}},  {4, 0, {9, 13, 49, 33}},  {9, 0, {10, 10, 50, 30}},
        {3, 1, {10, 10, 50, 30}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.pos);
        CElement owner(TestKinds(), nullptr, nullptr, nullptr);
        CButtonElement body(&owner, nullptr, nullptr);
        // With fprop 1 the child does not move, even at pos 3.
        body.m_nFprop = row.fprop;
        auto* child = new CElement(TestKinds(), nullptr, nullptr, &owner);
        child->m_rect = child->m_rectRun = {10, 10, 50, 30};
        child->m_nPos = row.pos;
        body.m_pTexts[0] = child;
        owner.m_rectGesture = {0, 0, 100, 40};
        // The child keeps its size: the same offset is added to opposite edges.
        body.OffsetChildren(0, 0, -3, 7, false);
        EXPECT_EQ(child->m_rect, row.want);
    }
}

TEST(GuiButton, TreeItemsFollowTheFlags)
{
    CElement owner(TestKinds(), nullptr, nullptr, nullptr);
    CButtonElement body(&owner, nullptr, nullptr);
    body.ReadJson(ParseGuiJson(R"({"flags":129,"imageUp":{"name":"Face","type":"image","body":{"value":""}}})"), 0, true);
    RecordingGuiTree tree;
    HTREEITEM parent = tree.InsertItem(u"Power", 4, 4, nullptr);
    body.InsertTreeItems(&tree, parent);
    // The parent inserted above plus one item for each of the two set bits; clear bits add no
    // item.
    ASSERT_EQ(tree.items.size(), 3u);
    EXPECT_EQ(tree.items[1].text, CString(u"Face"));
    EXPECT_EQ(tree.items[1].image, 16);
    // The text of "disable" has its bit set but no child, so its item gets blanks in place of a
    // name.
    EXPECT_EQ(tree.items[2].text, CString(u"    "));
    // The icon is 16 plus the bit number: 16 + 0 for the image of "up", 16 + 7 for this text.
    EXPECT_EQ(tree.items[2].image, 23);
    // In a Win32 tree item these four bits hold the state image index, here 2.
    EXPECT_EQ(tree.items[2].state & 0xF000, 0x2000u);
    EXPECT_EQ(body.m_hTreeItem, parent);
}
