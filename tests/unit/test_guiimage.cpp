// Image, animation and special bodies of the controller GUI document: their
// JSON objects, named properties, copies and the touch reports of images.
#include <gtest/gtest.h>

#include <string>

#include "gui/animationelement.h"
#include "gui/deviceproject.h"
#include "gui/element.h"
#include "gui/esscene.h"
#include "tests/support/guitestsupport.h"
#include "gui/generated/controllerguiinput.h"
#include "gui/imageelement.h"
#include "tests/support/testkinds.h"

namespace {

// Deletes the bodies here, whether or not the element would.
void DropBodies(CElement& element)
{
    element.DeleteBodies();
}

// Declare it after the element it guards. Locals are destroyed in reverse order, so the bodies go
// while the element still exists.
struct DropOnExit {
    CElement& element;
    ~DropOnExit() { DropBodies(element); }
};

// An element of the body's kind with its body, in a project without frame.
template <class Body, int Kind>
struct BodyFixture {
    // Member order matters: the element keeps the address of the project, so the project is
    // declared first and destroyed last. The destructor body runs before either member goes, so
    // the bodies are dropped while both are alive.
    CDeviceProject project;
    CElement element{TestKinds(), nullptr, &project, nullptr};
    // Shortcut to the adopted body. The fixture does not delete it directly; DropBodies does that
    // through the element.
    Body* body = nullptr;

    BodyFixture()
    {
        element.m_nKind = Kind;
        body = new Body(&element, nullptr, &project);
        // The branch is chosen at compile time, so each Body is paired only with the slot of its
        // own type. Any kind other than image or animation lands in the special slot.
        if constexpr (Kind == GUI_KIND_IMAGE)
            element.AdoptBody(&CElement::m_pImageBody, body);
        else if constexpr (Kind == GUI_KIND_ANIMATION)
            element.AdoptBody(&CElement::m_pAnimationBody, body);
        else
            element.AdoptBody(&CElement::m_pSpecialBody, body);
    }
    ~BodyFixture() { DropBodies(element); }
    bool Read(const std::string& json) { return body->ReadJson(ParseGuiJson(json), 0, true); }
    // Writes into a fresh value, so the text holds only the keys this one call produced.
    std::string Written() const
    {
        Json::Value out;
        body->WriteJson(out, -1, false);
        return WriteGuiJsonText(out);
    }
};
using ImageFixture = BodyFixture<CImageElement, GUI_KIND_IMAGE>;
using AnimationFixture = BodyFixture<CAnimationElement, GUI_KIND_ANIMATION>;
using SpecialFixture = BodyFixture<CSpecialElement, GUI_KIND_SPECIAL>;

// ---- image JSON ----

TEST(GuiImageJson, RoundTripsAndPinsTheLossyCases)
{
    // The comparison is on the finished text, so key order and number format count as well as the
    // values: 2 and 2.0 would differ. 0.5 is exact in binary and survives unchanged, while 0.3
    // shows its rounding.
    struct Row {
        const char* in;
        const char* out;
    } rows[] = {
        // Without touch and link only "value" is written.
        {R"({"value":"Caf\\u00E9.png"})", R"({"value":"Caf\\u00E9.png"})"},
        // A touch pad with every key (byte-ordered), "time" as a real.
        {R"({"link":"Pad.value","lkey":"k","rtype":2,"time":0.5,"touch":1,"value":"pad.png",)"
         R"("xvar":"X","xvarType":3,"yvar":"Y","yvarType":4})",
         R"({"link":"Pad.value","lkey":"k","rtype":2,"time":0.5,"touch":1,"value":"pad.png",)"
         R"("xvar":"X","xvarType":3,"yvar":"Y","yvarType":4})"},
        // No "time": the single-precision 0.3 is written.
        {R"({"touch":1,"value":"p.png"})",
         R"({"rtype":0,"time":0.30000001192092896,"touch":1,"value":"p.png","xvar":"","xvarType":1,)"
         R"("yvar":"","yvarType":1})"},
        // An integer "time" reads as a real.
        {R"({"time":2,"touch":1,"value":"p.png"})",
         R"({"rtype":0,"time":2.0,"touch":1,"value":"p.png","xvar":"","xvarType":1,"yvar":"","yvarType":1})"},
        // "touch" 0: the variables are not read; "touch" < 0 takes the pointer but is not written.
        {R"({"touch":0,"value":"p.png","xvar":"X"})", R"({"value":"p.png"})"},
        {R"({"touch":-1,"value":"p.png","xvar":"X"})", R"({"value":"p.png"})"},
        // "lkey" without "link" is read but not written back.
        {R"({"lkey":"k","value":"p.png"})", R"({"value":"p.png"})"},
        // Keys of the wrong JSON type keep the reset values.
        {R"({"touch":1.0,"value":"p.png"})", R"({"value":"p.png"})"},
    };
    for (const Row& row : rows) {
        // A new fixture for each row keeps fields set by one document from leaking into the next.
        ImageFixture f;
        ASSERT_TRUE(f.Read(row.in)) << row.in;
        EXPECT_EQ(f.Written(), row.out) << row.in;
    }
    // In the written text, touch -1 looks the same as touch 0, so the fields are checked directly.
    // The pointer is taken, yet "xvar" stays empty although the document gives "X".
    ImageFixture minus;
    ASSERT_TRUE(minus.Read(R"({"touch":-1,"value":"p.png","xvar":"X"})"));
    EXPECT_TRUE(minus.body->TakesTouch());
    EXPECT_EQ(minus.body->m_strXVar, CString());
    ImageFixture lkey;
    ASSERT_TRUE(lkey.Read(R"({"lkey":"k","value":"p.png"})"));
    EXPECT_EQ(lkey.body->m_strLinkKey, CString(u"k"));
    // The key was stored but the link flag stayed 0, which is why the table row above writes no
    // "lkey".
    EXPECT_EQ(lkey.body->m_nLinkFlag, 0);
}

TEST(GuiImageJson, RefusesMissingValuesAndNamesOutsideTheImageFolders)
{
    // The first two documents lack a string "value". The others carry a parent step, a separator,
    // an absolute path, a drive colon or a bare "..", so a plain file name is the only form that
    // gets through.
    for (const char* doc : {R"({"touch":1})", R"({"value":3})", R"({"value":"../secret.png"})",
                            R"({"value":"icons/a.png"})", R"({"value":"icons\\\\a.png"})", R"({"value":"/etc/x.png"})",
                            R"({"value":"C:x.png"})", R"({"value":".."})"}) {
        ImageFixture f;
        // A good read comes first so that a refusal has something to damage. Both fields must
        // still hold this document's values afterwards, so the name has to be checked before
        // anything is stored.
        ASSERT_TRUE(f.Read(R"({"value":"kept.png","touch":1})"));
        EXPECT_FALSE(f.Read(doc)) << doc;
        EXPECT_EQ(f.body->m_strValue, CString(u"kept.png")) << doc;
        EXPECT_EQ(f.body->m_nTouch, 1) << doc;
    }
    ImageFixture empty;
    EXPECT_TRUE(empty.Read(R"({"value":""})"));
}

// ---- image properties ----

TEST(GuiImageProperties, ValueAndNewValueOutsidePreview)
{
    ImageFixture f;
    ASSERT_TRUE(f.Read(R"({"value":"a.png"})"));
    // Setting the name already held counts as success, not as a refusal.
    EXPECT_TRUE(f.body->SetProperty(u"value", u"a.png"));
    EXPECT_TRUE(f.body->SetProperty(u"value", u"b.png"));
    EXPECT_EQ(f.body->GetProperty(u"value"), CString(u"b.png"));
    // The fixture's project has no frame, so the new name goes into the stored value itself. In
    // preview mode the stored value stays as it was and only the shown picture changes.
    EXPECT_EQ(f.body->m_strValue, CString(u"b.png"));
    EXPECT_TRUE(f.body->SetProperty(u"new_value", u"b.png"));
    EXPECT_EQ(f.body->GetProperty(u"new_value"), CString(u"b.png"));
    // Property names are case-sensitive. An unknown name is refused on writing and gives an empty
    // string on reading, even for "touch", which is a valid JSON key.
    EXPECT_FALSE(f.body->SetProperty(u"Value", u"c.png"));
    EXPECT_EQ(f.body->GetProperty(u"touch"), CString());
    // A name that would leave the image folders is refused.
    EXPECT_FALSE(f.body->SetProperty(u"value", u"../../x.png"));
    EXPECT_FALSE(f.body->SetProperty(u"new_value", u"sub/x.png"));
    EXPECT_EQ(f.body->GetProperty(u"value"), CString(u"b.png"));
}

TEST(GuiImageState, CopyAssignSaveStateAndRenames)
{
    ImageFixture f;
    ASSERT_TRUE(f.Read(R"({"link":"Old.key","lkey":"k","touch":2,"value":"a.png","xvar":"Old","yvar":"Other"})"));
    CElement target(TestKinds(), nullptr, &f.project, nullptr);
    target.m_nKind = GUI_KIND_IMAGE;
    DropOnExit drop{target};
    // The target starts without a body; CopyInto creates one, places it in the target's slot and
    // returns that same pointer. The guard above therefore deletes the copy.
    CElementBody* copy = f.body->CopyInto(&target);
    ASSERT_EQ(copy, target.m_pImageBody);
    EXPECT_EQ(target.m_pImageBody->m_strValue, CString(u"a.png"));
    EXPECT_EQ(target.m_pImageBody->m_strShown, CString());
    // Not everything is carried over: the copy's link key is "value" although the source holds
    // "k", and its shown name starts empty. The stored value and the touch mode are copied.
    EXPECT_EQ(target.m_pImageBody->m_strLinkKey, CString(u"value"));
    EXPECT_EQ(target.m_pImageBody->m_nTouch, 2);

    ImageFixture other;
    ASSERT_TRUE(other.Read(R"({"value":"b.png"})"));
    // Cleared so that the flags checked next come from AssignFrom alone.
    f.element.m_nChangeFlags = 0;
    EXPECT_TRUE(f.body->AssignFrom(*other.body));
    EXPECT_EQ(f.element.m_nChangeFlags, GUI_CHANGE_VALUE);
    // Assigning takes over the other body's picture, also as the shown one, but leaves this body's
    // link key alone. A body of another kind is refused.
    EXPECT_EQ(f.body->m_strShown, CString(u"b.png"));
    EXPECT_EQ(f.body->m_strLinkKey, CString(u"k"));
    AnimationFixture wrongKind;
    EXPECT_FALSE(f.body->AssignFrom(*wrongKind.body));

    // Makes the shown name differ from the stored "b.png". SaveState then puts the stored name
    // back and flags a value change, so it discards the shown picture instead of storing it.
    f.body->m_strShown = u"c.png";
    f.element.m_nChangeFlags = 0;
    f.body->SaveState();
    EXPECT_EQ(f.element.m_nChangeFlags, GUI_CHANGE_VALUE);
    EXPECT_EQ(f.body->m_strShown, CString(u"b.png"));

    // Only the whole part before the dot is matched. "Old.key" becomes "New.key", but "Older.key"
    // merely begins with the old name and ".Old" has it after the dot, so both stay.
    struct Row {
        const char16_t* link;
        const char16_t* after;
    } rows[] = {{u"Old.key", u"New.key"}, {u"Old", u"New"}, {u".Old", u".Old"}, {u"Older.key", u"Older.key"}};
    ImageFixture r;
    ASSERT_TRUE(r.Read(R"({"touch":1,"value":"a.png","xvar":"Old","yvar":"Old"})"));
    for (const Row& row : rows) {
        r.body->m_strLink = row.link;
        // The new name is the first argument, the old one the second. The first pass already
        // renames both variables, and the later passes must leave them at "New".
        r.body->RenameReferences(u"New", u"Old");
        EXPECT_EQ(r.body->m_strLink, CString(row.after)) << CString(row.link);
    }
    EXPECT_EQ(r.body->m_strXVar, CString(u"New"));
    EXPECT_EQ(r.body->m_strYVar, CString(u"New"));
}

// ---- animation and special ----

TEST(GuiPlaceholderBodies, RoundTripsTypesAndRefusals)
{
    AnimationFixture a;
    ASSERT_TRUE(a.Read(R"({"type":"anmFile","value":"spin.anm"})"));
    EXPECT_EQ(a.Written(), R"({"type":"anmFile","value":"spin.anm"})");
    // Refused because "value" is missing. The type must stay 1 (anmFile), so the new type may not
    // be stored before the value has been checked.
    EXPECT_FALSE(a.Read(R"({"type":"fileList"})"));
    EXPECT_EQ(a.body->m_nType, 1);
    EXPECT_EQ(a.body->m_strValue, CString(u"spin.anm"));

    SpecialFixture s;
    // Type names are case-sensitive, and an unknown one is not an error: it falls back to type 0.
    // Writing the body back then gives "mediaPlayer", so the original text is lost.
    ASSERT_TRUE(s.Read(R"({"type":"WebBrowser","value":"http://x"})"));
    EXPECT_EQ(s.body->m_nType, 0);
    EXPECT_EQ(s.Written(), R"({"type":"mediaPlayer","value":"http://x"})");
    ASSERT_TRUE(s.Read(R"({"type":"webBrowser","value":""})"));
    EXPECT_EQ(s.Written(), R"({"type":"webBrowser","value":""})");
}

TEST(GuiPlaceholderBodies, PropertiesAssignAndCopy)
{
    AnimationFixture a;
    ASSERT_TRUE(a.Read(R"({"type":"fileList","value":"v"})"));
    // These bodies accept every property name tried here and report success, but store nothing:
    // "value" still reads "v". Callers cannot take true as proof of a change.
    EXPECT_TRUE(a.body->SetProperty(u"value", u"other"));
    EXPECT_TRUE(a.body->SetProperty(u"anything", u""));
    EXPECT_EQ(a.body->GetProperty(u"value"), CString(u"v"));
    EXPECT_EQ(a.body->GetProperty(u"type"), CString());

    // Same value, different type: the type is taken over, but no change is flagged.
    AnimationFixture b;
    ASSERT_TRUE(b.Read(R"({"type":"anmFile","value":"v"})"));
    a.element.m_nChangeFlags = 0;
    EXPECT_TRUE(a.body->AssignFrom(*b.body));
    EXPECT_EQ(a.body->m_nType, 1);
    EXPECT_EQ(a.element.m_nChangeFlags, 0);
    // Differs only in case, which is enough to count as a changed value and raise the flag.
    b.body->m_strValue = u"V";
    EXPECT_TRUE(a.body->AssignFrom(*b.body));
    EXPECT_EQ(a.element.m_nChangeFlags, GUI_CHANGE_VALUE);
    SpecialFixture s;
    EXPECT_FALSE(s.body->AssignFrom(*a.body));

    CElement target(TestKinds(), nullptr, &s.project, nullptr);
    target.m_nKind = GUI_KIND_SPECIAL;
    DropOnExit drop{target};
    s.body->m_strValue = u"media";
    s.body->m_nType = 1;
    ASSERT_EQ(s.body->CopyInto(&target), target.m_pSpecialBody);
    EXPECT_EQ(target.m_pSpecialBody->m_strValue, CString(u"media"));
    EXPECT_EQ(target.m_pSpecialBody->m_nType, 1);
    EXPECT_EQ(s.body->CopyInto(nullptr), nullptr);
}

// ---- with the element node, the project and its scene ----

TEST(GuiImageElement, PreviewChangesTheShownPictureOnly)
{
    GuiFrame frame;
    CDeviceProject project(nullptr, &frame, frame.GetTextureCache());
    ASSERT_TRUE(project.IsPreviewMode());
    CElement element(TestKinds(), nullptr, &project, nullptr);
    ASSERT_TRUE(element.ReadJson(ParseGuiJson(R"({"name":"Pic","type":"image","body":{"value":"a.png"}})"), 0, false));
    CImageElement* body = element.m_pImageBody;
    ASSERT_NE(body, nullptr);
    // Kept to tell whether the render object is replaced. After the picture changes, this pointer
    // may be stale, so the later checks read it from the element again.
    ESObject* first = element.m_pRenderObject;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->m_strTexture, CString(u"a.png"));

    // The shown name again: nothing is reloaded.
    EXPECT_TRUE(element.SetProperty(u"value", u"a.png", 0));
    EXPECT_EQ(element.m_pRenderObject, first);
    EXPECT_TRUE(element.SetProperty(u"value", u"b.png", 0));
    EXPECT_EQ(element.GetProperty(u"value"), CString(u"b.png"));
    ASSERT_NE(element.m_pRenderObject, nullptr);
    EXPECT_EQ(element.m_pRenderObject->m_strTexture, CString(u"b.png"));
    // Still one object in the scene, so a reload does not leave the previous picture's object
    // behind.
    EXPECT_EQ(project.m_scene.m_objects.size(), 1u);
    Json::Value out;
    body->WriteJson(out, -1, false);
    // The document keeps "a.png" while "b.png" is on screen, so a preview never ends up in the
    // written JSON.
    EXPECT_EQ(WriteGuiJsonText(out), R"({"value":"a.png"})");

    // "new_value" reloads even the same picture.
    EXPECT_TRUE(body->SetProperty(u"new_value", u"b.png"));
    EXPECT_EQ(element.m_pRenderObject->m_strTexture, CString(u"b.png"));
    EXPECT_EQ(project.m_scene.m_objects.size(), 1u);
    element.m_nChangeFlags = 0;
    // Ends the preview change: the shown name returns to the stored "a.png", and the element is
    // flagged because its picture differs from before.
    body->SaveState();
    EXPECT_EQ(element.m_nChangeFlags, GUI_CHANGE_VALUE);
    EXPECT_EQ(body->GetProperty(u"value"), CString(u"a.png"));
}

// A touch image inside a container at (100, 50): the device hears the
// points relative to the image's origin, the release where the pointer left.
TEST(GuiImageElement, TouchReportsArePointsRelativeToTheOrigin)
{
    GuiFrame frame;
    // Declared before the project, because the input object handed to the project refers to the
    // device and must not outlive it.
    CSDevice device;
    CDeviceProject project(&device, &frame, frame.GetTextureCache());
    project.SetGuiInput(std::make_unique<CControllerGuiInput>(device));
    HandTickedCanvas canvas;
    CElement element(TestKinds(), nullptr, &project, nullptr);
    ASSERT_TRUE(element.ReadJson(ParseGuiJson(R"({"name":"VideoWall_TouchPad","type":"image","x":10,"y":20,)"
                                           R"("width":40,"height":30,"body":{"value":"pad.png","touch":1}})"),
                                 0, false));
    element.SetOrigin(100, 50);
    element.Activate(GUI_CURRENT_PAGE_OWNER);
    element.UpdateRenderObject();
    ASSERT_NE(element.m_pRenderObject, nullptr);
    element.m_pRenderObject->Grab();

    // The image covers x from 110 to 150 and y from 70 to 100, which is the origin (100, 50) plus
    // its own position (10, 20) and size. (105, 60) misses it on both axes.
    EXPECT_FALSE(project.m_scene.PreviewPress(105, 60, &canvas, 0));  // outside the image
    EXPECT_TRUE(project.m_scene.PreviewPress(115, 75, &canvas, 0));
    EXPECT_TRUE(project.m_scene.PreviewMove(120, 80, &canvas, 0));
    project.m_scene.PreviewMove(300, 300, &canvas, 0);  // leaves the image
    // Points are counted from the origin (100, 50), not from the image's corner: 115 - 100 = 15
    // and 75 - 50 = 25. The move to (300, 300) reports the last point inside, (20, 30), as the
    // release.
    EXPECT_EQ(GuiEventLines(device), (std::vector<std::string>{"image-press VideoWall_TouchPad 15 25",
                                                               "image-drag VideoWall_TouchPad 20 30",
                                                               "image-pointer VideoWall_TouchPad 20 30"}));

    // Without touch the image reports nothing.
    ClearGuiEvents(device);
    element.m_pImageBody->m_nTouch = 0;
    // Called on the body directly, past the scene's hit test, so it is the body itself that must
    // stay silent when touch is 0.
    element.m_pImageBody->PreviewPress(1, 2);
    element.m_pImageBody->PreviewMove(1, 2);
    element.m_pImageBody->PreviewRelease(1, 2);
    EXPECT_TRUE(GuiEventLines(device).empty());
    element.Deactivate();
}

TEST(GuiPlaceholderElement, DrawsNothingAndIsNeverPressed)
{
    GuiFrame frame;
    CDeviceProject project(nullptr, &frame, frame.GetTextureCache());
    HandTickedCanvas canvas;
    for (const char* type : {"animation", "special"}) {
        CElement element(TestKinds(), nullptr, &project, nullptr);
        ASSERT_TRUE(element.ReadJson(ParseGuiJson(std::string(R"({"name":"A","width":50,"height":50,"type":")") + type +
                                               R"(","body":{"value":"v"}})"),
                                     0, false))
            << type;
        // A render object exists even though nothing is drawn, and its kind is KIND_OTHER.
        ASSERT_NE(element.m_pRenderObject, nullptr) << type;
        EXPECT_EQ(element.m_pRenderObject->m_nKind, ESObject::KIND_OTHER) << type;
        element.Activate(GUI_CURRENT_PAGE_OWNER);
        element.UpdateRenderObject();
        element.m_pRenderObject->Grab();
        // The point lies within the 50 by 50 size, so the press is refused because of the kind of
        // object, not because it missed.
        EXPECT_FALSE(project.m_scene.PreviewPress(10, 10, &canvas, 0)) << type;
        project.m_scene.PreviewCancel();
        element.Deactivate();
        Json::Value out;
        element.Body()->WriteJson(out, -1, false);
        EXPECT_EQ(out["value"].asString(), "v") << type;
    }
    // Both elements were destroyed at the end of their loop pass, and the project outlives them.
    // An empty scene shows that they took their render objects out.
    EXPECT_TRUE(project.m_scene.m_objects.empty());
}

}  // namespace
