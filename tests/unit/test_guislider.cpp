// Slider body: the value and its range as named properties, stepping, the
// knob offset, the value that follows the pointer, and its JSON object.
#include <gtest/gtest.h>

#include "gui/element.h"
#include "device/csdevice.h"
#include "gui/deviceproject.h"
#include "tests/support/guitestsupport.h"
#include "gui/generated/controllerguiinput.h"
#include "gui/sliderelement.h"
#include "tests/support/testkinds.h"

namespace {

// A slider body on an element of its own, without page or project.
struct Slider {
    // Sets the design and the live fields to the same values, as SetProperty would leave them
    // outside preview. The body is built directly on its element and has no children, so the tests
    // using it exercise the value logic without drawing.
    explicit Slider(int layout = 0, double min = 0.0, double max = 10.0, int length = 100, int steps = 1)
    {
        element.m_nKind = GUI_KIND_SLIDER;
        body.m_nType = layout;
        body.m_fMin = body.m_fLiveMin = min;
        body.m_fMax = body.m_fLiveMax = max;
        body.m_nLength = body.m_nLiveLength = length;
        body.m_nSteps = body.m_nLiveSteps = steps;
    }
    // Declared before the body, which keeps a pointer to it: members are built in this order and
    // destroyed in reverse.
    CElement element{TestKinds(), nullptr, nullptr, nullptr};
    CSliderElement body{&element, nullptr, nullptr};
};

// Layout numbers as stored in m_nType. Even ones are horizontal and odd ones vertical; from 2 on
// the value moves in steps.
constexpr int kHField = 0;
constexpr int kVField = 1;
constexpr int kHSteps = 2;

}  // namespace

TEST(GuiSlider, ValuePropertyIsClampedAndStepped)
{
    // "changed" is the result of SetProperty and tells whether the value moved, not whether the
    // text was a number: "5" on a value of 5 gives false. With 11 steps from 0 to 100 the spacing
    // is 100 / 10 = 10, so 14 goes to 10 and 15 goes up to 20. From 5 to 105 the spacing is the
    // same, and 14 goes to 10 rather than to 15.
    struct Case {
        int layout;
        double min, max;
        int steps;
        const char16_t* text;
        bool changed;
        double expected;
    };
    // Each row starts from the value 5.
    const Case cases[] = {
        {kHField, 0, 10, 1, u"15", true, 10},
        {kHField, 0, 10, 1, u"-3", true, 0},
        {kHField, 0, 10, 1, u"4.5", true, 4.5},
        {kHField, 0, 10, 1, u"7abc", true, 7},  // a leading number counts
        {kHField, 0, 10, 1, u"abc", false, 5},
        {kHField, 0, 10, 1, u"5", false, 5},  // equal to the value
        {kHField, 10, 0, 1, u"15", true, 10},  // a reversed range clamps alike
        {kHField, 10, 0, 1, u"-3", true, 0},
        {kHSteps, 0, 100, 11, u"14", true, 10},
        {kHSteps, 0, 100, 11, u"15", true, 20},
        {kHSteps, 5, 105, 11, u"14", true, 10},  // steps count from zero, not from min
        // An empty range: every number clamps to the value it already has.
        {kHSteps, 5, 5, 11, u"9", false, 5},
    };
    for (const Case& c : cases) {
        Slider s(c.layout, c.min, c.max, 100, c.steps);
        // Both fields start at 5, so a refused text must leave both there.
        s.body.m_fValue = s.body.m_fLiveValue = 5;
        EXPECT_EQ(s.body.SetProperty(u"value", c.text), c.changed) << CString(c.text).ToUtf8();
        EXPECT_DOUBLE_EQ(s.body.m_fLiveValue, c.expected) << CString(c.text).ToUtf8();
        // Outside preview mode the design value follows.
        EXPECT_DOUBLE_EQ(s.body.m_fValue, c.expected) << CString(c.text).ToUtf8();
    }
}

TEST(GuiSlider, RangeLayoutAndTextTypeProperties)
{
    Slider s;
    EXPECT_TRUE(s.body.SetProperty(u"max", u"50"));
    // Setting max also resets the step count, here to 51 for a maximum of 50. That is why nSteps
    // is set further down: a later change of max would replace it.
    EXPECT_EQ(s.body.m_nLiveSteps, 51);
    EXPECT_EQ(s.body.m_nSteps, 51);
    EXPECT_DOUBLE_EQ(s.body.m_fMax, 50);
    EXPECT_FALSE(s.body.SetProperty(u"max", u"50"));
    EXPECT_TRUE(s.body.SetProperty(u"min", u"-5"));
    EXPECT_DOUBLE_EQ(s.body.m_fMin, -5);
    // Text without a leading number is refused and the old limit stays, as the -5 read back below
    // confirms.
    EXPECT_FALSE(s.body.SetProperty(u"min", u"x"));
    EXPECT_TRUE(s.body.SetProperty(u"length", u"200"));
    EXPECT_EQ(s.body.m_nLength, 200);
    EXPECT_FALSE(s.body.SetProperty(u"length", u"200"));
    EXPECT_TRUE(s.body.SetProperty(u"nSteps", u"4"));
    EXPECT_FALSE(s.body.SetProperty(u"nSteps", u""));

    EXPECT_TRUE(s.body.SetProperty(u"type", u"vsteps"));
    EXPECT_EQ(s.body.m_nType, 3);
    EXPECT_FALSE(s.body.SetProperty(u"type", u"vsteps"));
    EXPECT_FALSE(s.body.SetProperty(u"type", u"VSTEPS"));
    EXPECT_TRUE(s.body.SetProperty(u"textType", u"uvmove"));
    EXPECT_EQ(s.body.m_nTextType, 3);
    EXPECT_FALSE(s.body.SetProperty(u"textType", u"nope"));
    // Property names are matched with their case. Under "value" the number 1 would be accepted,
    // since it lies within -5 to 50 and differs from the starting value.
    EXPECT_FALSE(s.body.SetProperty(u"Value", u"1"));
    EXPECT_FALSE(s.body.SetProperty(u"format", u"%d"));  // no current-value text

    // Limits are read back with six decimals, while the length and the step count come back as
    // whole numbers.
    EXPECT_EQ(s.body.GetProperty(u"max"), CString(u"50.000000"));
    EXPECT_EQ(s.body.GetProperty(u"min"), CString(u"-5.000000"));
    EXPECT_EQ(s.body.GetProperty(u"length"), CString(u"200"));
    EXPECT_EQ(s.body.GetProperty(u"nSteps"), CString(u"4"));
    EXPECT_EQ(s.body.GetProperty(u"type"), CString(u"vsteps"));
    EXPECT_EQ(s.body.GetProperty(u"textType"), CString(u"uvmove"));
    EXPECT_EQ(s.body.GetProperty(u"format"), CString());
    // An unknown name gives an empty string, the same answer as "format" without its text child,
    // so a caller can't tell the two apart.
    EXPECT_EQ(s.body.GetProperty(u"other"), CString());
    // A new slider is needed because the first one now has a stepped layout, which would round 0.3
    // to a step.
    Slider plain;
    EXPECT_TRUE(plain.body.SetProperty(u"value", u"0.3"));
    EXPECT_EQ(plain.body.GetProperty(u"value"), CString(u"0.300000"));
}

TEST(GuiSlider, KnobOffsetFollowsTheValue)
{
    // The offset is the value's share of the range times the length: 5 of 0 to 10 over 100 gives
    // 50. Vertical sliders use a negative y, as screen coordinates grow downward. On the reversed
    // range (5 - 10) / (0 - 10) is again one half. An empty range has no share to compute and
    // gives 0.
    struct Case {
        int layout;
        double min, max;
        int length;
        double value;
        CGuiPoint knob;
    };
    const Case cases[] = {
        {kHField, 0, 10, 100, 5, {50, 0}},
        {kVField, 0, 10, 100, 5, {0, -50}},
        {kHField, 10, 0, 100, 5, {50, 0}},
        {kHField, 0, 10, 100, 10, {100, 0}},
        {kHField, 3, 3, 100, 3, {0, 0}},  // no range: the knob stays at the start
        {kHField, 0, 10, 0, 5, {0, 0}},
    };
    for (const Case& c : cases) {
        Slider s(c.layout, c.min, c.max, c.length);
        // Only the live value is set, because that is the one the knob follows.
        s.body.m_fLiveValue = c.value;
        s.body.ApplyValue();
        EXPECT_EQ(s.body.m_ptKnob, c.knob) << c.layout << " " << c.value;
    }
}

TEST(GuiSlider, ValueFollowsThePointer)
{
    // The pointer's movement is turned into value by the range over the length: 10 of 100 on a
    // range of 10 adds 1, and -4 takes off 0.4. The reversed range makes the same 10 subtract 1.
    // On the stepped slider 50 + 14 = 64 settles on 60. Without length or range nothing can be
    // converted, so the value stays.
    struct Case {
        int layout;
        double min, max;
        int length, steps;
        double start;
        int dx, dy;
        bool changed;
        double expected;
    };
    const Case cases[] = {
        {kHField, 0, 10, 100, 1, 5, 10, 0, true, 6},
        {kHField, 0, 10, 100, 1, 5, -4, 0, true, 4.6},
        {kHField, 0, 10, 100, 1, 5, 0, 30, false, 5},    // a horizontal slider ignores y
        {kVField, 0, 10, 100, 1, 5, 0, -10, true, 6},    // upward grows
        {kVField, 0, 10, 100, 1, 5, 40, 10, true, 4},
        {kHField, 0, 10, 100, 1, 5, 500, 0, true, 10},   // clamped at max
        {kHField, 0, 10, 100, 1, 5, -500, 0, true, 0},   // clamped at min
        {kHField, 0, 10, 100, 1, 10, 20, 0, false, 10},  // already at max
        {kHField, 10, 0, 100, 1, 5, 10, 0, true, 4},     // reversed range
        {kHSteps, 0, 100, 100, 11, 50, 14, 0, true, 60},
        {kHField, 0, 10, 0, 1, 5, 10, 0, false, 5},      // no travel: the value stays
        {kHField, 3, 3, 100, 1, 3, 10, 0, false, 3},     // no range: the value stays
        {kHSteps, 3, 3, 100, 11, 3, 10, 0, false, 3},
    };
    for (const Case& c : cases) {
        Slider s(c.layout, c.min, c.max, c.length, c.steps);
        s.body.m_fLiveValue = s.body.m_fValue = c.start;
        // A last point of {0, 0} stands for no drag, so the drag has to start somewhere else.
        s.body.m_ptLast = {100, 100};  // a drag in progress
        EXPECT_EQ(s.body.PointerInput(100 + c.dx, 100 + c.dy), c.changed) << c.dx << "," << c.dy;
        // Results such as 4.6 have no exact binary form, hence the tolerance.
        EXPECT_NEAR(s.body.m_fLiveValue, c.expected, 1e-9) << c.dx << "," << c.dy;
        // The last point moves along even when the value is clamped or unchanged, so the next
        // movement counts from where the pointer is now, not from where the value stopped.
        EXPECT_EQ(s.body.m_ptLast, (CGuiPoint{100 + c.dx, 100 + c.dy}));
    }
}

TEST(GuiSlider, ReleaseAppliesTheLastStepButACancelDoesNot)
{
    Slider s;
    s.body.m_fLiveValue = 5;
    s.body.m_ptLast = {100, 100};
    // With real coordinates DragKnob is a release: it first applies the remaining movement, 10 of
    // 100 and so 1, and then clears the last point. The result tells whether the value changed.
    EXPECT_TRUE(s.body.DragKnob(110, 100));
    EXPECT_DOUBLE_EQ(s.body.m_fLiveValue, 6);
    EXPECT_EQ(s.body.m_ptLast, (CGuiPoint{0, 0}));  // the drag ended

    s.body.m_ptLast = {100, 100};
    // The GUI_NO_COORD pair marks a cancel. It ends the drag without a further movement, but does
    // not take back what earlier movements did: the value stays 6, not 5.
    EXPECT_FALSE(s.body.DragKnob(GUI_NO_COORD, GUI_NO_COORD));
    EXPECT_DOUBLE_EQ(s.body.m_fLiveValue, 6);
    EXPECT_EQ(s.body.m_ptLast, (CGuiPoint{0, 0}));

    // A release without a drag in progress moves nothing.
    EXPECT_FALSE(s.body.DragKnob(300, 100));
    // Measured from {0, 0}, a movement of 300 over a length of 100 would have pushed the value to
    // its maximum of 10.
    EXPECT_DOUBLE_EQ(s.body.m_fLiveValue, 6);
}

TEST(GuiSlider, ReadJsonNeedsANumericValueAndDoesNotClamp)
{
    Slider s;
    s.body.m_fValue = 2;
    Json::Value text(Json::objectValue);
    // SetProperty would take this text as a number, but the JSON reader wants a numeric type. It
    // then refuses the whole object and leaves the value at 2.
    text["value"] = "5";
    EXPECT_FALSE(s.body.ReadJson(text, 0, true));
    EXPECT_DOUBLE_EQ(s.body.m_fValue, 2);

    Json::Value doc(Json::objectValue);
    // Above the maximum of 10.5 on purpose: reading keeps the value as it is, so a document is not
    // altered by loading it.
    doc["value"] = 15;
    doc["min"] = 0;
    doc["max"] = 10.5;
    doc["type"] = "vfield";
    doc["textType"] = "none of them";
    doc["nSteps"] = 2.5;  // not an integer: the default stays
    doc["length"] = 80;
    doc["flags"] = 63;
    doc["lkey"] = "k";
    ASSERT_TRUE(s.body.ReadJson(doc, 0, true));
    EXPECT_DOUBLE_EQ(s.body.m_fValue, 15);
    EXPECT_DOUBLE_EQ(s.body.m_fLiveValue, 15);
    EXPECT_DOUBLE_EQ(s.body.m_fLiveMax, 10.5);
    EXPECT_EQ(s.body.m_nType, 1);
    // An unknown text type is no error; it falls back to 0, which is written out as "fix".
    EXPECT_EQ(s.body.m_nTextType, 0);
    EXPECT_EQ(s.body.m_nSteps, 1);
    EXPECT_EQ(s.body.m_nLiveLength, 80);
    EXPECT_EQ(s.body.m_nFlags, 63);
    // A key alone does not link the slider, since the document has no "link" entry.
    EXPECT_EQ(s.body.m_nLinked, 0);
    // All flag bits are set, yet reading creates no children for them; that happens in Update with
    // GUI_CHANGE_CHILDREN.
    EXPECT_EQ(s.body.m_pImageMin, nullptr);

    // The flag stays, but a missing child writes no key; "link" and "lkey"
    // are written only for a linked slider.
    Json::Value out(Json::objectValue);
    s.body.WriteJson(out, -1, false);
    EXPECT_FALSE(out.isMember("imageMin"));
    EXPECT_FALSE(out.isMember("lkey"));
    EXPECT_EQ(out["flags"].asInt(), 63);
    EXPECT_EQ(out["type"].asString(), "vfield");
    EXPECT_EQ(out["textType"].asString(), "fix");
    // The value was read as the integer 15 but is written as a real number, while the length stays
    // an integer.
    EXPECT_TRUE(out["value"].isDouble());
    EXPECT_TRUE(out["length"].isInt());

    // The same number as the stored one, now through the property, which does clamp: the value
    // falls from 15 to 10.5.
    s.body.SetProperty(u"value", u"15");
    EXPECT_DOUBLE_EQ(s.body.m_fLiveValue, 10.5);
}

TEST(GuiSlider, ChildSlotsTakeOnlyTheirKind)
{
    Slider s;
    // On the heap because an attached child belongs to the slider. The text below can live on the
    // stack, as every attempt to attach it must fail.
    auto* image = new CElement(TestKinds(), nullptr, nullptr, nullptr);
    image->m_nKind = GUI_KIND_IMAGE;
    CElement text(TestKinds(), nullptr, nullptr, nullptr);
    text.m_nKind = GUI_KIND_TEXT;

    EXPECT_FALSE(s.body.AttachChild(&text, CSliderElement::SLOT_IMAGE_MIN, 0));
    // The kind is right here and in the next call, so only the slot numbers, one past the last
    // slot and one below the first, can be the reason for the refusal.
    EXPECT_FALSE(s.body.AttachChild(image, 6, 0));
    EXPECT_FALSE(s.body.AttachChild(image, -1, 0));
    EXPECT_TRUE(s.body.AttachChild(image, CSliderElement::SLOT_IMAGE_MAX, 0));
    EXPECT_EQ(s.body.m_pImageMax, image);
    // The parent is the slider's element, not the body that holds the pointer.
    EXPECT_EQ(image->m_pParent, &s.element);
    auto* second = new CElement(TestKinds(), nullptr, nullptr, nullptr);
    second->m_nKind = GUI_KIND_IMAGE;
    EXPECT_FALSE(s.body.AttachChild(second, CSliderElement::SLOT_IMAGE_MAX, 0));  // taken
    // A refused child still belongs to the caller, who has to delete it.
    delete second;

    // Detaching from an empty slot or from a number outside the slots fails and changes nothing.
    EXPECT_FALSE(s.body.DetachChild(CSliderElement::SLOT_IMAGE_MIN, 0));
    EXPECT_FALSE(s.body.DetachChild(9, 0));
    EXPECT_TRUE(s.body.DetachChild(CSliderElement::SLOT_IMAGE_MAX, 0));
    EXPECT_EQ(s.body.m_pImageMax, nullptr);
    delete image;  // detached: the slider no longer owns it
}

// ---- with real child elements, a project and a device ----

namespace {

// A horizontal slider "Level" (length 100, 0..10, value 5) with a knob and a
// current-value text, read through its element.
const char* const kSliderDoc =
    R"({"body":{"buttonCur":{"body":{},"depth":4,"expand":0,"fixtype":0,"height":20,"lock":0,"name":"knob",)"
    R"("pos":0,"type":"button","visible":1.0,"width":20,"x":0,"y":0},)"
    R"("flags":12,"length":100,"max":10.0,"min":0.0,"nSteps":1,)"
    R"("textCur":{"body":{"value":"v"},"depth":5,"expand":0,"fixtype":0,"height":20,"lock":0,"name":"cur",)"
    R"("pos":0,"type":"text","visible":1.0,"width":40,"x":0,"y":30},)"
    R"("textType":"fix","type":"hfield","value":5.0},)"
    R"("depth":3,"expand":0,"fixtype":0,"height":40,"lock":0,"name":"Level","pos":0,"type":"slider",)"
    R"("visible":1.0,"width":120,"x":10,"y":20})";

}  // namespace

TEST(GuiSlider, JsonRoundTripWithChildren)
{
    CElement element(TestKinds(), nullptr, nullptr, nullptr);
    ASSERT_TRUE(element.ReadJson(ParseGuiJson(kSliderDoc), 0, true));
    CSliderElement* body = element.m_pSliderBody;
    ASSERT_NE(body, nullptr);
    ASSERT_NE(body->m_pButtonCur, nullptr);
    ASSERT_NE(body->m_pTextCur, nullptr);
    EXPECT_EQ(body->m_pButtonCur->m_pParent, &element);
    EXPECT_EQ(body->m_nFlags, 12);
    // The child in the current-button slot serves as the knob.
    EXPECT_EQ(body->KnobElement(), body->m_pButtonCur);

    // The text child's own keys differ from the fixture's; compare the slider's.
    Json::Value out(Json::objectValue);
    element.WriteJson(out, -1, false);
    Json::Value reread(Json::objectValue);
    CElement copy(TestKinds(), nullptr, nullptr, nullptr);
    // The first output is read into a second element and written again. Equal texts mean that
    // everything written can also be read back, and that another pass adds or loses nothing.
    ASSERT_TRUE(copy.ReadJson(out, 0, true));
    copy.WriteJson(reread, -1, false);
    EXPECT_EQ(WriteGuiJsonText(reread), WriteGuiJsonText(out));
    // JSON values compare by type as well as by number, so an integer 5 would fail here.
    EXPECT_EQ(out["body"]["value"], Json::Value(5.0));
    EXPECT_TRUE(out["body"].isMember("buttonCur"));
    EXPECT_FALSE(out["body"].isMember("imageMin"));
    const std::string text = WriteGuiJsonText(out["body"]);
    EXPECT_LT(text.find("\"buttonCur\""), text.find("\"flags\""));  // keys by bytes
    // Upper-case letters sort before lower-case ones and 'C' before 'T', so "textCur" comes ahead
    // of "textType".
    EXPECT_LT(text.find("\"textCur\""), text.find("\"textType\""));

    // Named properties through the element and into a child by name.
    EXPECT_TRUE(element.SetProperty(u"max", u"20", 0));
    // The document said 1 step; raising max to 20 through the element has replaced it by 21.
    EXPECT_EQ(element.GetProperty(u"nSteps"), CString(u"21"));
    EXPECT_TRUE(element.SetChildProperty(0, u"knob", u"visible", u"0", 0));
    EXPECT_EQ(body->m_pButtonCur->m_fRunVisible, 0.0);
    // The search covers the children only. "Level" is the slider's own name and is not found.
    EXPECT_FALSE(element.SetChildProperty(0, u"Level", u"visible", u"0", 0));
}

// Follows one drag from press to cancel on a slider with a real knob. The device collects the
// reports, which carry whole numbers, while the slider itself keeps the exact value.
TEST(GuiSlider, DraggedKnobReportsTheRoundedValue)
{
    CSDevice device;
    CDeviceProject project(&device, nullptr);
    project.SetGuiInput(std::make_unique<CControllerGuiInput>(device));
    CElement element(TestKinds(), nullptr, &project, nullptr);
    ASSERT_TRUE(element.ReadJson(ParseGuiJson(kSliderDoc), 0, false));
    element.Activate(reinterpret_cast<void*>(1));
    CSliderElement* body = element.m_pSliderBody;
    ASSERT_NE(body, nullptr);
    // The bounds read next come from the render object, so the test stops here if the knob has
    // none.
    ASSERT_NE(body->m_pButtonCur->m_pRenderObject, nullptr);
    // Taken before the drag, as the knob moves with the value. The later points are all offsets
    // from this first centre.
    const CGuiRect knob = body->m_pButtonCur->GetRenderBounds();
    const int x = (knob.left + knob.right) / 2;
    const int y = (knob.top + knob.bottom) / 2;

    // A press only takes hold of the knob and sets the point from which movement counts. The value
    // is unchanged, hence false.
    EXPECT_FALSE(body->PointerInput(x, y));  // the press on the knob's centre
    EXPECT_EQ(body->m_pButtonCur->GetProperty(u"value"), CString(u"down"));
    EXPECT_TRUE(body->PointerInput(x + 10, y));
    EXPECT_DOUBLE_EQ(body->m_fLiveValue, 6);
    EXPECT_EQ(GuiEventLines(device), (std::vector<std::string>{"slider Level 6"}));
    EXPECT_TRUE(body->PointerInput(x + 6, y));  // 5.6 still rounds to 6: no report
    // The movement counts from the previous point, not from the press: 6 - 10 = -4, so 0.4 comes
    // off the 6.
    EXPECT_NEAR(body->m_fLiveValue, 5.6, 1e-9);
    // Still the one line from the first movement; reading the lines does not empty the list.
    EXPECT_EQ(GuiEventLines(device).size(), 1u);
    // The knob is placed by the exact value, 5.6 of 10 over 100, and not by the reported 6.
    EXPECT_EQ(body->m_ptKnob, (CGuiPoint{56, 0}));

    // Besides ending the drag, the cancel has to release the knob button, or it would stay drawn
    // as pressed.
    EXPECT_FALSE(body->DragKnob(GUI_NO_COORD, GUI_NO_COORD));  // a cancel
    EXPECT_NEAR(body->m_fLiveValue, 5.6, 1e-9);
    EXPECT_EQ(body->m_pButtonCur->GetProperty(u"value"), CString(u"up"));
    EXPECT_EQ(body->m_ptLast, (CGuiPoint{0, 0}));
}

TEST(GuiSlider, MissingChildrenAreCreatedForTheirFlags)
{
    GuiFrame frame;  // its texture cache lets the project make image objects
    CDeviceProject project(nullptr, &frame, frame.GetTextureCache());
    CElement element(TestKinds(), nullptr, &project, nullptr);
    Json::Value doc = ParseGuiJson(
        R"({"name":"S","type":"slider","depth":2,"body":{"value":1,"flags":63,"textMin":{"name":"t","type":"text","body":{}}}})");
    ASSERT_TRUE(element.ReadJson(doc, 0, false));
    CSliderElement* body = element.m_pSliderBody;
    ASSERT_NE(body, nullptr);
    // Reading leaves the flagged but absent children out; the Update call below is what creates
    // them.
    EXPECT_EQ(body->m_pImageMin, nullptr);
    body->Update(GUI_CHANGE_CHILDREN);
    // What a created child must look like. Its depth counts up from the slider's own depth of 2:
    // the lower image gets 3, the upper image 4, the button 5 and the texts 6.
    struct Row {
        int slot;
        int kind;
        int depth;
    };
    const Row rows[] = {
        {CSliderElement::SLOT_IMAGE_MIN, GUI_KIND_IMAGE, 3}, {CSliderElement::SLOT_IMAGE_MAX, GUI_KIND_IMAGE, 4},
        {CSliderElement::SLOT_BUTTON_CUR, GUI_KIND_BUTTON, 5}, {CSliderElement::SLOT_TEXT_CUR, GUI_KIND_TEXT, 6},
        {CSliderElement::SLOT_TEXT_MAX, GUI_KIND_TEXT, 6},
    };
    for (const Row& r : rows) {
        const CElement* child = body->ChildInSlot(r.slot);
        ASSERT_NE(child, nullptr) << r.slot;
        EXPECT_EQ(child->m_strName, CString(u"Empty")) << r.slot;
        EXPECT_EQ(child->m_nKind, r.kind) << r.slot;
        // A created child must be complete, with a body of its kind, a render object and a parent,
        // because no further call prepares it.
        EXPECT_NE(child->Body(), nullptr) << r.slot;
        EXPECT_EQ(child->m_nDepth, r.depth) << r.slot;
        EXPECT_NE(child->m_pRenderObject, nullptr) << r.slot;
        EXPECT_EQ(child->m_pParent, &element) << r.slot;
    }
    EXPECT_EQ(body->m_pTextMin->m_strName, CString(u"t"));  // the one read stays
}

TEST(GuiSlider, PreviewChangesOnlyTheLiveValues)
{
    GuiFrame frame;  // runs the GUI as an emulator
    CDeviceProject project(nullptr, &frame, frame.GetTextureCache());
    // Outside preview mode the design fields follow the live ones, and the checks below would no
    // longer hold.
    ASSERT_TRUE(project.IsPreviewMode());
    CElement element(TestKinds(), nullptr, &project, nullptr);
    element.m_nKind = GUI_KIND_SLIDER;
    // The kind must be set first, because CreateBody picks the class by it and the cast relies on
    // that choice.
    auto* body = static_cast<CSliderElement*>(element.CreateBody());
    ASSERT_NE(body, nullptr);
    // The live maximum has to be raised as well, so that the 4 set next is inside the range and
    // not clamped.
    body->m_fMax = body->m_fLiveMax = 10;
    EXPECT_TRUE(body->SetProperty(u"value", u"4"));
    EXPECT_TRUE(body->SetProperty(u"min", u"2"));
    EXPECT_TRUE(body->SetProperty(u"max", u"50"));
    EXPECT_DOUBLE_EQ(body->m_fLiveValue, 4);
    // The design fields keep 0 for the value and the minimum and 10 for the maximum, although all
    // three properties reported a change.
    EXPECT_DOUBLE_EQ(body->m_fValue, 0);
    EXPECT_DOUBLE_EQ(body->m_fMin, 0);
    EXPECT_DOUBLE_EQ(body->m_fMax, 10);
    EXPECT_EQ(body->m_nSteps, 51);  // in every mode
    // Cleared so that the flag tested at the end can only come from SaveState.
    element.m_nChangeFlags = 0;
    body->SaveState();
    // In preview SaveState drops the live value and returns to the design value, from 4 back to 0,
    // and marks the value as changed.
    EXPECT_DOUBLE_EQ(body->m_fLiveValue, 0);
    EXPECT_NE(element.m_nChangeFlags & GUI_CHANGE_VALUE, 0);
}
