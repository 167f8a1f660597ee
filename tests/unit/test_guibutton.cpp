// Button body: its JSON object, the state table of the emulator and the
// named properties.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include <json/json.h>

#include "gui/buttonelement.h"
#include "gui/element.h"

namespace {

Json::Value Parse(const char* text)
{
    Json::Value v;
    Json::CharReaderBuilder b;
    std::unique_ptr<Json::CharReader> r(b.newCharReader());
    std::string errors;
    EXPECT_TRUE(r->parse(text, text + std::strlen(text), &v, &errors)) << errors;
    return v;
}

std::string Compact(const Json::Value& v)
{
    Json::StreamWriterBuilder b;
    b["indentation"] = "";
    return Json::writeString(b, v);
}

// An owner element with a button body that is not linked to it (the body's
// tests need no element roles).
struct ButtonFixture {
    CElement owner{nullptr, nullptr, nullptr};
    CButtonElement body{&owner, nullptr, nullptr};
};

}  // namespace

TEST(GuiButton, NewBodyWritesItsDefaultsAndNoChildKeys)
{
    ButtonFixture f;
    Json::Value out(Json::objectValue);
    f.body.WriteJson(out, -1, false);
    EXPECT_EQ(Compact(out), R"({"flags":255,"fprop":0,"sound":"default","type":"normal","value":"up"})");

    Json::Value list(Json::arrayValue);
    list.resize(3);
    f.body.WriteJson(list, 2, false);
    EXPECT_EQ(list[2]["value"].asString(), "up");
    EXPECT_TRUE(list[0].isNull());
}

TEST(GuiButton, ReaderTakesKnownWordsAndChildBitsOrFlags)
{
    struct Row {
        const char* json;
        const char* value;
        int state;
        int type;
        const char* sound;
        int flags;
        int fprop;
    };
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
        EXPECT_TRUE(f.body.ReadJson(Parse(row.json), 0, true));
        EXPECT_EQ(f.body.m_strValue, CString(row.value));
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
    f.body.ReadJson(Parse(R"({"flags":2,"imageUp":{"name":"a"},"textUp":{"name":"b"}})"), 0, true);
    ASSERT_NE(f.body.m_pImages[0], nullptr);
    ASSERT_NE(f.body.m_pTexts[0], nullptr);
    Json::Value out(Json::objectValue);
    f.body.WriteJson(out, -1, false);
    EXPECT_TRUE(out.isMember("imageUp"));
    EXPECT_TRUE(out.isMember("textUp"));

    // A child whose bit is cleared stays in its slot but is not written.
    f.body.m_nFlags = 0x02;
    Json::Value again(Json::objectValue);
    f.body.WriteJson(again, -1, false);
    EXPECT_FALSE(again.isMember("imageUp"));
    EXPECT_TRUE(again.isMember("textUp"));
    EXPECT_NE(f.body.m_pImages[0], nullptr);
}

TEST(GuiButton, ValuePropertyFollowsTheStateRules)
{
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
    EXPECT_EQ(f.body.GetProperty(u"text"), CString());  // no text child
}

TEST(GuiButton, PressShowsDownAndTheReleaseReturnsToTheHeldState)
{
    ButtonFixture f;
    f.body.SetProperty(u"value", u"over");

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
    f.body.ResetState();
    EXPECT_EQ(f.body.m_strState, CString(u"up"));
}

TEST(GuiButton, StateFromAChildAndBackToTheValue)
{
    ButtonFixture f;
    EXPECT_TRUE(f.body.ShowStateName(u"over"));
    EXPECT_EQ(f.body.m_nState, 2);
    EXPECT_FALSE(f.body.ShowStateName(u"over"));
    f.body.ShowValueState();
    EXPECT_EQ(f.body.m_strState, CString(u"up"));
    EXPECT_EQ(f.body.m_nState, 0);
}

TEST(GuiButton, SaveStateReturnsToTheDocumentValue)
{
    ButtonFixture f;
    f.body.ReadJson(Parse(R"({"value":"over"})"), 0, true);
    f.body.SetProperty(u"value", u"down");
    f.body.PreviewPress();
    f.owner.m_nChangeFlags = 0;
    f.body.SaveState();
    EXPECT_EQ(f.body.m_strState, CString(u"over"));
    EXPECT_TRUE(f.body.m_strHeldState.IsEmpty());
    EXPECT_EQ(f.body.m_nState, 2);
    EXPECT_EQ(f.owner.m_nChangeFlags & 0x10, 0x10);

    f.owner.m_nChangeFlags = 0;
    f.body.SaveState();
    EXPECT_EQ(f.owner.m_nChangeFlags, 0);
}

TEST(GuiButton, CopyAndAssignTakeTheDocumentValues)
{
    ButtonFixture f;
    f.body.ReadJson(Parse(R"({"value":"over","type":"indicator","sound":"s7","flags":5,"fprop":1})"), 0, true);
    f.body.PreviewPress();

    CElement target(nullptr, nullptr, nullptr);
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
    EXPECT_TRUE(other.body.AssignFrom(f.body));
    EXPECT_EQ(other.owner.m_nChangeFlags, 0x10 | 0x40);
    EXPECT_EQ(other.body.m_strState, CString(u"over"));
    EXPECT_EQ(other.body.m_nFlags, 5);
    delete target.m_pButtonBody;
    target.m_pButtonBody = nullptr;
}

TEST(GuiButton, ChildSlotsAcceptOnlyTheirKind)
{
    ButtonFixture f;
    CElement* image = new CElement(nullptr, nullptr, nullptr);
    CElement plain(nullptr, nullptr, nullptr);
    EXPECT_FALSE(f.body.AttachChild(nullptr, 0, 0));
    EXPECT_FALSE(f.body.AttachChild(&plain, 0, 0));   // no image body
    EXPECT_FALSE(f.body.AttachChild(&plain, 8, 0));   // past the slots
    EXPECT_FALSE(f.body.AttachChild(&plain, -1, 0));
    EXPECT_FALSE(f.body.DetachChild(2, 0));           // empty slot
    EXPECT_FALSE(f.body.DetachChild(9, 0));
    f.body.m_pImages[1] = image;
    f.body.NumberChildren(-1);
    EXPECT_EQ(image->m_nIndex, 2);
    EXPECT_TRUE(f.body.DetachChild(2, 0));
    EXPECT_EQ(f.body.m_pImages[1], nullptr);
    delete image;
}
