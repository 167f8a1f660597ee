// The choice of a device's controller GUI template by type code, firmware
// number and template variant: every type code, the firmware boundary of type
// 32, the variants of the switcher systems 43 and 44, and the codes without one.
// And the walk over a project's elements whose timers a replaced project stops.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "gui/deviceproject.h"
#include "gui/element.h"
#include "gui/projectelements.h"
#include "gui/templatechoice.h"
#include "tests/support/guitestsupport.h"

namespace {

// The defaults stand for a device without firmware number or variants. The result is UTF-8 so that
// it compares with plain literals and prints readably when a test fails; no template gives an
// empty string.
std::string File(int type, uint32_t firmware = 0, int spec = 0, int src = 0)
{
    return ChooseTemplateFile(type, firmware, spec, src).ToUtf8();
}

}  // namespace

TEST(TemplateChoice, EveryTypeCodeTakesItsRow)
{
    // Variant-free rows (firmware 0, SpecControl 0, SrcControl 0); "" = none.
    const char* expected[49] = {
        "",                              // 0 unknown
        "6x6CC_Switcher.zcp",            // 1
        "8x8CC_Switcher.zcp",            // 2
        "4x2_MultiViewer.zcp",           // 3
        "4x4_VideoWall.zcp",             // 4
        "2x1_Switcher.zcp",              // 5
        "4x1_Switcher.zcp",              // 6
        "4x4_Switcher.zcp",              // 7
        "8x8_Switcher.zcp",              // 8
        "6x6D_Switcher.zcp",             // 9
        "8x8D_Switcher.zcp",             // 10
        "8x8_AudioSwitcher.zcp",         // 11
        "4x4G_Switcher.zcp",             // 12
        "8x8G_Switcher.zcp",             // 13
        "",                              // 14
        "2_4_Distribution.zcp",          // 15
        "2_8_Distribution.zcp",          // 16
        "Presentation_Switcher.zcp",     // 17
        "Presentation_Switcher.zcp",     // 18
        "Presentation_Switcher.zcp",     // 19
        "Presentation_Switcher.zcp",     // 20
        "Presentation_Switcher.zcp",     // 21
        "Presentation_Switcher.zcp",     // 22
        "Presentation_Switcher.zcp",     // 23
        "PresentationUSB_Switcher.zcp",  // 24
        "PresentationUSB_Switcher.zcp",  // 25
        "Presentation_Switcher.zcp",     // 26
        "Presentation_Switcher.zcp",     // 27
        "JB8_WallPlate.zcp",             // 28
        "4x4_MultiViewer.zcp",           // 29
        "4x4_VideoWallProK.zcp",         // 30
        "JB8_WallPlate.zcp",             // 31
        "IP_Switcher.zcp",               // 32 (firmware 0)
        "8x8CC_Switcher.zcp",            // 33
        "IP_Switcher.zcp",               // 34
        "", "", "", "", "", "", "", "",  // 35-42: AV-over-IP units
        "NX470_Switcher.zcp",            // 43
        "NX5700_Switcher.zcp",           // 44
        "IP_Switcher.zcp",               // 45
        "QMBSTx.zcp",                    // 46
        "ZVCamPro.zcp",                  // 47
        "Empty_Device.zcp",              // 48
    };
    // The array index is the type code, so the position of a row matters: a row inserted or
    // dropped in the middle shifts the codes after it. The std::string on the left makes this a
    // comparison of text and not of pointers.
    for (int type = 0; type <= 48; ++type)
        EXPECT_EQ(File(type), expected[type]) << "type " << type;
    // Codes just outside the table on both sides, and some far above it, give no template instead
    // of reading past a row.
    for (int type : {-1, 49, 255, 1000})
        EXPECT_EQ(File(type), "") << "type " << type;
}

// Firmware matters for type 32 only, the two variant numbers for types 43 and 44 only. The rows
// are checked in pairs around each rule, so a changed order of the tests in the chooser shows up
// here.
TEST(TemplateChoice, FirmwareAndVariantsChooseAmongTheRowsOfOneType)
{
    // One call of the chooser with the file it must give. The firmware number packs a version as
    // major * 10000 + minor * 100 + patch, so 1.99.99 is 19999 and 2.0.0, the first version with
    // the other template, is 20000.
    struct Case {
        int type;
        uint32_t firmware;
        int spec;
        int src;
        const char* file;
    } cases[] = {
        {32, 19999, 0, 0, "IP_Switcher.zcp"},  // 1.99.99
        {32, 20000, 0, 0, "JackAndDeliver.zcp"},  // 2.0.0
        {32, 0xFFFFFFFFu, 0, 0, "JackAndDeliver.zcp"},  // -1 as read: unsigned, so above
        {43, 0, 1, 0, "NX5700_Switcher_Nurse.zcp"},
        {44, 0, 1, 0, "NX5700_Switcher_Nurse.zcp"},
        {43, 0, 2, 0, "NX5700_Switcher_Courtroom.zcp"},
        {44, 0, 2, 0, "NX5700_Switcher_Courtroom.zcp"},
        {43, 0, 4, 0, "NX470_Switcher_TV.zcp"},
        {44, 0, 4, 0, "NX5700_Switcher_TV.zcp"},
        {43, 0, 0, 2, "NX470_Switcher_TV.zcp"},
        {44, 0, 0, 1, "NX5700_Switcher_TV.zcp"},
        {43, 0, 2, 2, "NX5700_Switcher_Courtroom.zcp"},  // SpecControl 1 and 2 win over SrcControl
        {44, 0, 1, 5, "NX5700_Switcher_Nurse.zcp"},
        {43, 0, 0, -3, "NX470_Switcher.zcp"},  // SrcControl compared signed
        {44, 0, 3, 0, "NX5700_Switcher.zcp"},
        {43, 0, 8, 0, "NX470_Switcher.zcp"},
        {8, 20000, 2, 2, "8x8_Switcher.zcp"},  // other types ignore firmware and variants
        {40, 20000, 1, 1, ""},
    };
    // The message prints all four inputs, because the rows share one assertion and a failure would
    // otherwise not tell which case broke.
    for (const Case& c : cases)
        EXPECT_EQ(File(c.type, c.firmware, c.spec, c.src), c.file)
            << "type " << c.type << " fw " << c.firmware << " spec " << c.spec << " src " << c.src;
}

// Compares the files the chooser can give with the list the program publishes, in both directions:
// a file that is chosen but not listed fails, and so does one listed but never chosen.
TEST(TemplateChoice, TheTableNamesThirtyOneDistinctFilesAndListsThemAll)
{
    std::set<std::string> chosen;
    // The values reach each row of the choice: both sides of the firmware boundary, each
    // SpecControl value with a meaning, and SrcControl off and on. The plain rows give 26
    // different files; JackAndDeliver, Nurse, Courtroom and the two TV files bring them to 31.
    for (int type = 0; type <= 48; ++type)
        for (uint32_t firmware : {0u, 20000u})
            for (int spec : {0, 1, 2, 4})
                for (int src : {0, 1}) {
                    const std::string f = File(type, firmware, spec, src);
                    // Types without a template give an empty name, which must not count as a file.
                    if (!f.empty())
                        chosen.insert(f);
                }
    EXPECT_EQ(chosen.size(), 31u);
    int count = 0;
    // The call sets `count` to the length of the array it returns.
    const char16_t* const* names = TemplateFileNames(count);
    std::set<std::string> listed;
    for (int i = 0; i < count; ++i)
        listed.insert(CString(names[i]).ToUtf8());
    EXPECT_EQ(listed, chosen);
    // The set above hides repeated names. Together with the 31 distinct ones, this count shows
    // that the list holds no name twice.
    EXPECT_EQ(count, 31);
}

TEST(ProjectElements, EveryElementOfBothScreensOnceWithWhatIsNestedInIt)
{
    // A list of groups on a sub-page, a group in the portrait screen and a
    // graphic whose caption is an element of its own.
    const char* doc = R"({"deviceName":"X",
      "landscapeView":{"name":"L","mainPages":[
        {"name":"Main_Page","elements":[{"name":"Loose","type":"image","x":0,"y":0,"width":10,"height":10,"body":{"value":"a.bmp"}}],
         "pages":[{"name":"Sub","pages":[{"name":"Deeper","elements":[
          {"name":"List","type":"list","x":0,"y":0,"width":200,"height":300,"body":{"value":0,"groups":[
            {"name":"Row","type":"group","x":0,"y":0,"width":200,"height":40,"body":{"value":1,"elements":[
              {"name":"RowButton","type":"button","x":0,"y":0,"width":100,"height":40,"body":{"value":"up"}},
              {"name":"RowText","type":"text","x":100,"y":0,"width":100,"height":40,"body":{"value":"t"}}]}}]}}]}]}]}]},
      "portraitView":{"name":"P","mainPages":[{"name":"Main_Page","elements":[
        {"name":"Shape","type":"graphic","x":0,"y":0,"width":40,"height":30,"body":{"value":"c","flags":3,
          "caption":{"name":"ShapeCaption","type":"text","x":0,"y":0,"width":40,"height":10,"body":{"value":"c"}}}},
        {"name":"Box","type":"group","x":0,"y":0,"width":50,"height":50,"body":{"value":1,"elements":[
          {"name":"Inner","type":"text","x":0,"y":0,"width":10,"height":10,"body":{"value":"i"}}]}}]}]}})";
    // The walk has to go down through sub-pages, the groups of a list, the elements of a group and
    // the caption inside a graphic's body. RowButton, for example, lies in a row of a list two
    // pages below Main_Page.
    CDeviceProject project;
    // Fatal, since a project that was not read would make the comparison below meaningless.
    ASSERT_TRUE(project.ReadJson(ParseGuiJson(doc), 0, false));
    // A multiset keeps repeats, so an element visited twice fails the comparison as surely as one
    // left out. It also makes the order of the walk irrelevant.
    std::multiset<std::string> names;
    for (CElement* e : CollectProjectElements(project))
        names.insert(e->m_strName.ToUtf8());
    const std::multiset<std::string> expected = {"Loose", "List", "Row", "RowButton", "RowText",
                                                 "Shape", "ShapeCaption", "Box", "Inner"};
    EXPECT_EQ(names, expected);

    // A project that has read no document has no elements, and the walk copes with that.
    CDeviceProject empty;
    EXPECT_TRUE(CollectProjectElements(empty).empty());
}
