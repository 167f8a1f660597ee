/*
 * Tests the texts and dialog templates that are loaded from JSON files in the resource folder. The
 * string tests look texts up by number and switch the folder, which is shared state and has to be
 * put back. The template tests parse JSON from memory to pin down the accepted and refused forms,
 * then run the same parser over each dialog file in the folder.
 */
#include <gtest/gtest.h>

#include <set>

#include "platform/dialogtemplate.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/resources.h"
#include "tests/support/tempfolder.h"

namespace {

TEST(StringTable, HoldsTheProgramsTexts)
{
    EXPECT_EQ(platform::LoadResString(101),
              u"OLE initialization failed.  Make sure that the OLE libraries are the correct version.");
    EXPECT_EQ(platform::LoadResString(104), u"Windows sockets initialization failed.");
    EXPECT_EQ(platform::LoadResString(128), u"ZVMS Pro");
    EXPECT_TRUE(platform::HasResString(128));
    // An unknown number gives an empty text, so HasResString is what tells a missing entry from an
    // empty one.
    EXPECT_FALSE(platform::HasResString(65000));
    EXPECT_EQ(platform::LoadResString(65000), u"");
}

TEST(StringTable, FollowsTheResourceFolderAndSurvivesBadFiles)
{
    zvtest::TempFolder dir;
    // The folder setting outlives this test, so the old one is kept and restored at the end;
    // otherwise later tests would look for their files in the temporary folder.
    CString before = platform::ResourceFolder();
    platform::SetResourceFolderForTest(dir.Path());
    EXPECT_EQ(platform::LoadResString(128), u"");  // no table there
    // Mixes two good entries with a key that is no number, a value that is no text and a number
    // that is too big. The bad entries must not cost the good ones. The doubled backslashes leave
    // the escapes for the JSON reader to decode.
    ASSERT_TRUE(platform::WriteWholeFile(dir.File(u"strings.json"),
                                         "{\"128\": \"Other\", \"7\": \"\\u00FCber\\nzwei\", \"x\": \"no id\","
                                         " \"9\": 9, \"123456\": \"too big\"}"));
    // The folder stays the same and a lookup has already been made in it, so the new file is
    // brought in by an explicit reload.
    platform::ReloadResStrings();
    EXPECT_EQ(platform::LoadResString(128), u"Other");
    EXPECT_EQ(platform::LoadResString(7), u"\u00FCber\nzwei");
    EXPECT_FALSE(platform::HasResString(9));  // not a text
    ASSERT_TRUE(platform::WriteWholeFile(dir.File(u"strings.json"), "{ broken"));
    platform::ReloadResStrings();
    // A file that cannot be parsed leaves an empty table; the "Other" read before does not linger.
    EXPECT_EQ(platform::LoadResString(128), u"");
    platform::SetResourceFolderForTest(before);
    EXPECT_EQ(platform::LoadResString(128), u"ZVMS Pro");  // a new folder reloads by itself
}

TEST(DialogTemplates, AboutBoxTemplate)
{
    platform::DialogTemplate t;
    std::string error;
    ASSERT_TRUE(platform::LoadDialogTemplate(100, t, error)) << error;
    EXPECT_EQ(t.caption, u"About ZVMS Pro");
    // Tests one bit, since the style may hold further flags.
    EXPECT_TRUE(t.style & platform::DLG_CAPTION);
    const platform::ControlTemplate* ok = t.Find(1);
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->kind, platform::ControlKind::DefPushButton);
    EXPECT_EQ(ok->text, u"OK");
    ASSERT_NE(t.Find(1001), nullptr);
    EXPECT_EQ(t.Find(1001)->text, u"ZVMS Pro v.1.3.05");
    EXPECT_FALSE(platform::LoadDialogTemplate(59999, t, error));
    // The error text has to name the template that was asked for.
    EXPECT_NE(error.find("59999"), std::string::npos);
}

TEST(DialogTemplates, ParsesEveryFieldAndKind)
{
    // Covers a control without an id, one with id -1 and one with 65535, along with escapes, fonts
    // and style lists. In a rect the numbers are x, y, width and height.
    const char* json = R"({
      "id": 7, "name": "IDD_T", "caption": "T\u00fcst", "size": [100, 50], "style": ["caption", "child"],
      "font": ["Arial", 10],
      "controls": [
        {"id": -1, "kind": "static", "text": "&Name", "rect": [1, 2, 3, 4], "style": ["center", "noprefix"]},
        {"id": 65535, "kind": "edit", "rect": [0, 0, 10, 10], "style": ["readonly", "password", "number"]},
        {"kind": "picture", "image": "pics/x.png", "rect": [0, 0, 0, 0]}
      ]})";
    platform::DialogTemplate t;
    std::string error;
    ASSERT_TRUE(platform::ParseDialogTemplate(json, t, error)) << error;
    EXPECT_EQ(t.id, 7u);
    EXPECT_EQ(t.name, u"IDD_T");
    EXPECT_EQ(t.caption, u"T\u00FCst");
    // Equality shows that both named flags are set and that no further bit is added.
    EXPECT_EQ(t.style, platform::DLG_CAPTION | platform::DLG_CHILD);
    EXPECT_EQ(t.fontFace, u"Arial");
    EXPECT_EQ(t.fontSize, 10);
    ASSERT_EQ(t.controls.size(), 3u);
    EXPECT_EQ(t.controls[0].style, platform::CTL_CENTER | platform::CTL_NOPREFIX);
    EXPECT_EQ(t.controls[0].x, 1);
    EXPECT_EQ(t.controls[0].cy, 4);
    // 65535 stays as it is and is not folded into -1, the value a control gets when it has no id,
    // as the third one shows.
    EXPECT_EQ(t.controls[1].id, 65535);
    EXPECT_EQ(t.controls[2].id, -1);
    EXPECT_EQ(t.controls[2].image, u"pics/x.png");

    for (const char* kind : {"static", "button", "defpushbutton", "edit", "combo", "list", "check", "radio", "group",
                             "progress", "tree", "picture", "trackbar"}) {
        platform::ControlKind k;
        // The kind is read on the next line, so a name that is not recognised ends the test first.
        // Converting back must give the same name.
        ASSERT_TRUE(platform::ControlKindFromName(kind, k)) << kind;
        EXPECT_STREQ(platform::ControlKindName(k), kind);
    }
}

// Each case is meant to break one rule in otherwise acceptable JSON, so that a refusal points to
// that rule. When adding a case, keep the rest of it valid, or it may pass for another reason.
TEST(DialogTemplates, RejectsMalformedTemplates)
{
    // Supplies a valid size and opens the controls array; each case using it adds the opening
    // brace and id before it, and one control and the closing brackets after it.
    const char* base = R"("size": [10, 10], "controls": [)";
    struct Case {
        std::string json;
        const char* fault;
    } cases[] = {
        {"{ not json", "bad JSON"},
        {"[1, 2]", "not an object"},
        {R"({"size": [10, 10]})", "missing id"},
        {R"({"id": 4.0, "size": [10, 10]})", "id given as a real number"},
        {R"({"id": -3, "size": [10, 10]})", "negative dialog id"},
        {R"({"id": 1})", "missing size"},
        {R"({"id": 1, "size": [10]})", "size with one number"},
        {R"({"id": 1, "size": [0, 10]})", "empty size"},
        {R"({"id": 1, "size": [10, 10], "style": ["caption", "bogus"]})", "unknown dialog style"},
        {R"({"id": 1, "size": [10, 10], "font": ["Arial"]})", "font without size"},
        {R"({"id": 1, "size": [10, 10], "controls": {}})", "controls not an array"},
        {std::string(R"({"id": 1, )") + base + R"({"kind": "slider", "rect": [0,0,1,1]}]})", "unknown kind"},
        {std::string(R"({"id": 1, )") + base + R"({"kind": "edit", "rect": [0,0,1]}]})", "rect of three"},
        {std::string(R"({"id": 1, )") + base + R"({"kind": "edit", "rect": [0,0,-1,5]}]})", "negative width"},
        {std::string(R"({"id": 1, )") + base + R"({"kind": "edit", "rect": [0,0,1.5,5]}]})", "real coordinate"},
        {std::string(R"({"id": 1, )") + base + R"({"kind": "edit", "text": 5, "rect": [0,0,1,1]}]})", "text a number"},
        {std::string(R"({"id": 1, )") + base + R"({"id": 70000, "kind": "edit", "rect": [0,0,1,1]}]})", "id too big"},
        {std::string(R"({"id": 1, )") + base + R"({"kind": "edit", "rect": [0,0,1,1], "style": ["sorted"]}]})",
         "unknown control style"},
        {R"({"id": 1, "id": 2, "size": [10, 10]})", "duplicate key"},
    };
    for (const Case& c : cases) {
        platform::DialogTemplate t;
        std::string error;
        EXPECT_FALSE(platform::ParseDialogTemplate(c.json, t, error)) << c.fault;
        // A refusal must also give a reason, because callers show this text.
        EXPECT_FALSE(error.empty()) << c.fault;
    }
}

TEST(DialogTemplates, EveryTemplateUnderResIsSound)
{
    auto files = platform::ListFolder(platform::ResourceFolder() + u"dialogs/", u"*.json");
    // With no files found, the loop would check nothing and the test would pass.
    ASSERT_FALSE(files.empty());
    for (const CString& file : files) {
        SCOPED_TRACE(file.ToUtf8());
        std::string bytes, error;
        ASSERT_TRUE(platform::ReadWholeFile(platform::ResourceFolder() + u"dialogs/" + file, bytes));
        platform::DialogTemplate t;
        ASSERT_TRUE(platform::ParseDialogTemplate(bytes, t, error)) << error;
        // Loading by number depends on the file name, so a template with id 100 must be in
        // 100.json.
        EXPECT_EQ(file, CString::Formatted(u"%u.json", t.id));  // found by its id
        std::set<int> ids;
        for (const auto& c : t.controls) {
            // -1 may repeat, as it stands for controls without an id of their own. The left side
            // is tested first, so -1 never enters the set.
            EXPECT_TRUE(c.id == -1 || ids.insert(c.id).second) << "duplicate id " << c.id;
            // A control may touch the right or bottom edge: in a dialog 100 wide, x 60 with width
            // 40 passes and width 41 fails.
            EXPECT_TRUE(c.x >= 0 && c.y >= 0 && c.x + c.cx <= t.cx && c.y + c.cy <= t.cy)
                << "control " << c.id << " lies outside the dialog";
        }
    }
}

TEST(DialogTemplates, DialogUnitsToPixels)
{
    // Across, a unit is 6/4 of a pixel, so 50 units give 75. Down, it is 13/8 of a pixel, so 14
    // units give 22.75.
    EXPECT_EQ(platform::DluToPixelsX(4), 6);
    EXPECT_EQ(platform::DluToPixelsX(50), 75);
    EXPECT_EQ(platform::DluToPixelsY(8), 13);
    EXPECT_EQ(platform::DluToPixelsY(14), 23);  // 22.75 rounds up
    EXPECT_EQ(platform::DluToPixelsX(0), 0);
}

}  // namespace
