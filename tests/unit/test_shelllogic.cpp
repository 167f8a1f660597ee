// The window-free logic of the application shell: layouts in XML, control
// modes, service password, command line, zoom, themes and log time stamps.
#include <gtest/gtest.h>

#include <ctime>
#include <fstream>

#include "shell/controlmodes.h"
#include "shell/docklayout.h"
#include "shell/logtimestamp.h"
#include "shell/projectpath.h"
#include "shell/servicepassword.h"
#include "shell/themes.h"
#include "shell/zoom.h"
#include "tests/support/tempfolder.h"

namespace {

// Wraps the panes in the root element and one named section. A name other than the one the test
// asks for gives a document whose wanted section does not exist.
std::string Xml(const std::string& panes, const std::string& section = "DefaultLayout")
{
    return "<?xml version=\"1.0\"?><DockingPaneLayouts><" + section + " Version=\"1\">" + panes + "</" + section +
           "></DockingPaneLayouts>";
}

// A pane that parses. The damaged cases below change one attribute of it at a time, so a refusal
// can be put down to that attribute.
const std::string kGoodPane =
    "<Pane Id=\"130\" Side=\"left\" Column=\"0\" Order=\"0\" TabWith=\"0\" Visible=\"1\" AutoHide=\"0\" "
    "Floating=\"0\" Width=\"140\" Height=\"120\" X=\"0\" Y=\"0\"/>";

// Changes the first match only. The text in `from` must occur in `s`: otherwise `find` returns
// `npos` and `replace` throws `std::out_of_range`, so a mistyped case fails loudly instead of
// testing undamaged XML.
std::string Replace(std::string s, const std::string& from, const std::string& to)
{
    s.replace(s.find(from), from.size(), to);
    return s;
}

}  // namespace

TEST(DockLayoutXml, ParsesGoodSection)
{
    DockLayout layout;
    ASSERT_TRUE(DockLayoutXml::Parse(Xml(kGoodPane), "DefaultLayout", layout));
    ASSERT_EQ(layout.panes.size(), 1u);
    EXPECT_EQ(layout.panes[0].id, 130);
    EXPECT_EQ(layout.panes[0].side, DockSide::Left);
    EXPECT_EQ(layout.panes[0].width, 140);
}

TEST(DockLayoutXml, DamagedInputLeavesLayoutUntouched)
{
    const struct {
        const char* fault;
        std::string xml;
    } cases[] = {
        {"not XML", "garbage <<<"},
        {"truncated", Xml(kGoodPane).substr(0, 60)},
        {"wrong root", Replace(Xml(kGoodPane), "DockingPaneLayouts>", "Other>")},
        {"section missing", Xml(kGoodPane, "SpecLayout")},
        {"empty section", Xml("")},
        {"unknown element", Xml(kGoodPane + "<Bogus/>")},
        {"id not a number", Xml(Replace(kGoodPane, "Id=\"130\"", "Id=\"13x\""))},
        {"id missing", Xml(Replace(kGoodPane, "Id=\"130\" ", ""))},
        {"unknown side", Xml(Replace(kGoodPane, "left", "middle"))},
        {"flag out of range", Xml(Replace(kGoodPane, "Visible=\"1\"", "Visible=\"2\""))},
        {"negative width", Xml(Replace(kGoodPane, "Width=\"140\"", "Width=\"-5\""))},
        {"huge height", Xml(Replace(kGoodPane, "Height=\"120\"", "Height=\"99999999999\""))},
        {"trailing junk in number", Xml(Replace(kGoodPane, "Order=\"0\"", "Order=\"0 \""))},
        {"duplicate id", Xml(kGoodPane + kGoodPane)},
        {"tab group names a missing pane", Xml(Replace(kGoodPane, "TabWith=\"0\"", "TabWith=\"131\""))},
        {"tab group names itself", Xml(Replace(kGoodPane, "TabWith=\"0\"", "TabWith=\"130\""))},
    };
    for (const auto& c : cases) {
        DockLayout layout;
        // The pane with id 999 is a marker. A parser that cleared the layout or added panes to it
        // before meeting the damage would change the count or the id checked below.
        layout.panes.push_back(PaneLayout{.id = 999});
        EXPECT_FALSE(DockLayoutXml::Parse(c.xml, "DefaultLayout", layout)) << c.fault;
        ASSERT_EQ(layout.panes.size(), 1u) << c.fault;
        EXPECT_EQ(layout.panes[0].id, 999) << c.fault;
    }
}

TEST(DockLayoutXml, SaveKeepsOtherSectionsAndReplacesDamagedFiles)
{
    zvtest::TempFolder dir;
    const std::string path = dir.Utf8() + "/Layout1.xml";
    DockLayout a;
    // The two layouts differ in side, flags, size and position, and `b` has a negative X, so a
    // value lost or swapped on the way through the file shows up in the comparison.
    a.panes.push_back({.id = 130, .side = DockSide::Right, .column = 1, .order = 2, .width = 10, .height = 20});
    DockLayout b;
    b.panes.push_back({.id = 134, .side = DockSide::Bottom, .autoHide = true, .floating = true, .x = -3, .y = 4});
    ASSERT_TRUE(DockLayoutXml::Save(path, "ProjectLayout1", a));
    // The second save goes to the same file under another section name and has to keep the first
    // section, which is read back below.
    ASSERT_TRUE(DockLayoutXml::Save(path, "Other", b));
    DockLayout readA, readB;
    ASSERT_TRUE(DockLayoutXml::Load(path, "ProjectLayout1", readA));
    ASSERT_TRUE(DockLayoutXml::Load(path, "Other", readB));
    EXPECT_EQ(readA, a);
    EXPECT_EQ(readB, b);

    // The stream is a temporary, so it is closed at the end of this statement and the broken text
    // is on disk before `Save` looks at the file.
    std::ofstream(path) << "<DockingPaneLayouts><broken";
    ASSERT_TRUE(DockLayoutXml::Save(path, "ProjectLayout1", a));
    ASSERT_TRUE(DockLayoutXml::Load(path, "ProjectLayout1", readA));
    EXPECT_EQ(readA, a);
    // Neither a file that isn't there nor a folder that can't be written to is created or thrown
    // about; both come back as false.
    EXPECT_FALSE(DockLayoutXml::Load(dir.Utf8() + "/missing.xml", "X", readA));
    EXPECT_FALSE(DockLayoutXml::Save(dir.Utf8() + "/no/such/folder.xml", "X", a));
}

TEST(DockLayoutXml, ShippedLayoutsLoad)
{
    // The section inside each shipped file has the same name as the file, so one string serves for
    // both.
    for (const char* name : {"DefaultLayout", "SpecLayout"}) {
        DockLayout layout;
        ASSERT_TRUE(DockLayoutXml::Load(std::string(ZV_SOURCE_DIR) + "/res/" + name + ".xml", name, layout)) << name;
        EXPECT_EQ(layout.panes.size(), 8u) << name;
        // Eight panes in total and a hit for each of the eight ids 130 to 137 together mean that
        // the layout holds no other pane.
        for (int id = 130; id <= 137; ++id)
            EXPECT_NE(layout.Find(id), nullptr) << name << " " << id;
    }
}

TEST(ControlModes, ChordsAndCommands)
{
    using namespace ControlModes;
    // The chords work as toggles: from mode 0 they switch their mode on, and pressed again they
    // return to 0. The flag of `ChordN` decides whether mode 0 leads to 1 or to 16.
    EXPECT_EQ(ChordJ(0), 2);
    EXPECT_EQ(ChordJ(2), 0);
    EXPECT_EQ(ChordJ(16), 0);  // J in mode 16 goes back to standard, not to 2
    EXPECT_EQ(ChordN(0, true), 1);
    EXPECT_EQ(ChordN(0, false), 16);
    EXPECT_EQ(ChordN(4, true), 0);
    EXPECT_EQ(ChordU(0), 4);
    EXPECT_EQ(ChordU(1), 0);
    EXPECT_EQ(EndUserMode(false), 16);
    EXPECT_EQ(WhatToApply(0), Apply::DefaultLayout);
    for (int m : {1, 2, 4, 16})
        EXPECT_EQ(WhatToApply(m), Apply::SpecialLayout) << m;
    // Mode 3 is not one of the known modes 0, 1, 2, 4 and 16, so no layout is applied for it.
    EXPECT_EQ(WhatToApply(3), Apply::Nothing);
    EXPECT_TRUE(LocksLayoutCommands(4));
    EXPECT_FALSE(LocksLayoutCommands(16));
    // Mode 4 shows both "Standard" and the hidden mode-4 command checked.
    EXPECT_TRUE(IsStandardChecked(4));
    EXPECT_TRUE(IsSpecialChecked(4));
    EXPECT_FALSE(IsStandardChecked(16));
    EXPECT_TRUE(IsEndUserChecked(16));
    EXPECT_TRUE(IsCourtChecked(2));
}

TEST(ServiceState, ChordsCannotSetFlagsOutsideServiceMode)
{
    ServiceState s;
    s.ChordOptionsA();
    s.ChordOptionsB();
    s.ChordTrafficDetail();
    // The flags are added up, so a single comparison with 0 covers all three.
    EXPECT_EQ(s.m_bServiceOptionsA + s.m_bServiceOptionsB + s.m_bTrafficDetail, 0);
    s.Enter();
    s.ChordOptionsA();  // forced on while service mode is on
    EXPECT_EQ(s.m_bServiceOptionsA, 1);
    s.Leave();
    // Leaving service mode also clears the option that was switched on inside it, so nothing
    // carries over to the next time.
    EXPECT_EQ(s.m_bServiceMode + s.m_bServiceOptionsA + s.m_bServiceOptionsB + s.m_bTrafficDetail, 0);
    s.ChordOptionsA();
    EXPECT_EQ(s.m_bServiceOptionsA, 0);
}

TEST(ServicePassword, HashVerifyAndMalformedStoredForms)
{
    // The iteration count sets how much work each hash and each check costs, and this test makes
    // several of both, so it uses the minimum.
    const std::string stored = ServicePassword::MakeHash(u"S3cret-Pw", ServicePassword::MIN_ITERATIONS);
    ASSERT_TRUE(ServicePassword::IsWellFormed(stored));
    EXPECT_EQ(stored.find("S3cret"), std::string::npos);
    EXPECT_TRUE(ServicePassword::Verify(u"S3cret-Pw", stored));
    EXPECT_FALSE(ServicePassword::Verify(u"s3cret-pw", stored));  // exact and case-sensitive
    EXPECT_FALSE(ServicePassword::Verify(u"S3cret-Pw ", stored));
    EXPECT_FALSE(ServicePassword::Verify(u"", stored));
    // Two hashes of one password differ by their salt.
    EXPECT_NE(stored, ServicePassword::MakeHash(u"S3cret-Pw", ServicePassword::MIN_ITERATIONS));
    // The stored form has four parts separated by `$`: scheme, iteration count, salt as 32 hex
    // digits and hash as 64 hex digits. The entries with a scheme each spoil one thing: the scheme
    // name, a count of 10, a salt of 4 digits, a hash of 62 digits, a digit that is not hex, or a
    // fifth part.
    const std::string bad[] = {
        "",
        "S3cret-Pw",  // a password in the clear is not a hash
        "pbkdf2-sha1$1000$00112233445566778899aabbccddeeff$" + std::string(64, '0'),
        "pbkdf2-sha256$10$00112233445566778899aabbccddeeff$" + std::string(64, '0'),
        "pbkdf2-sha256$1000$0011$" + std::string(64, '0'),
        "pbkdf2-sha256$1000$00112233445566778899aabbccddeeff$" + std::string(62, '0'),
        "pbkdf2-sha256$1000$00112233445566778899aabbccddeeff$" + std::string(64, 'g'),
        stored + "$x",
    };
    for (const std::string& b : bad) {
        EXPECT_FALSE(ServicePassword::IsWellFormed(b)) << b;
        // `Verify` has to refuse a malformed text by itself, without relying on the caller to ask
        // `IsWellFormed` first.
        EXPECT_FALSE(ServicePassword::Verify(u"S3cret-Pw", b)) << b;
    }
}

TEST(CommandLine, ProjectPathAfterProgramPath)
{
    // An empty path means that no project was named. After the program path the rest of the line
    // is taken as one path, which is why two unquoted files come back as a single text with the
    // blank inside.
    const struct {
        const char16_t* line;
        const char16_t* path;
    } cases[] = {
        {u"\"/opt/zv/zvmspro\" \"/data/Proj/Hall A.zsp\"", u"/data/Proj/Hall A.zsp"},
        {u"\"/opt/zv/zvmspro\" /data/m1.mod", u"/data/m1.mod"},
        {u"\"/opt/zv/zvmspro\"", u""},
        {u"\"/opt/zv/zvmspro\" /data/readme.txt", u""},
        {u"\"/opt/my.zsp/zvmspro\" /data/readme.txt", u""},  // an extension inside the program path is not a project
        {u"\"/opt/zv/zvmspro\" /x/a.mod /x/b.zsp", u"/x/a.mod /x/b.zsp"},
        {u"abc", u""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ProjectPathFromCommandLine(c.line), CString(c.path)) << CString(c.line);
    const char* argv[] = {"/opt/zv/zvmspro", "/data/Proj/Hall A.zsp"};
    // Each argument is put in quotes, so a path with a blank survives. The result is the same line
    // as the first row above, which ties the two functions together.
    EXPECT_EQ(BuildCommandLineText(2, argv), u"\"/opt/zv/zvmspro\" \"/data/Proj/Hall A.zsp\"");
    // With a count of 1 the second entry of the array must not be read.
    EXPECT_EQ(BuildCommandLineText(1, argv), u"\"/opt/zv/zvmspro\"");
}

TEST(Zoom, SliderArithmetic)
{
    EXPECT_EQ(ZoomPosToPercent(1000), 500);
    EXPECT_EQ(ZoomPosToPercent(0), 10);
    // The scale has a bend at the middle: position 500 gives 100 %, where a straight line from 10
    // to 500 would give 255 %.
    EXPECT_EQ(ZoomPosToPercent(500), 100);
    EXPECT_EQ(ZoomPercentToPos(500), 1000);
    EXPECT_EQ(ZoomPercentToPos(10), 0);
    EXPECT_EQ(ZoomPercentToPos(100), 500);
    // The results fit a step of ten followed by dropping the units: 123 goes up to 133 and then
    // 130, or down to 113 and then 110.
    EXPECT_EQ(ZoomAfterSlider(1, 123, 0), 130);
    EXPECT_EQ(ZoomAfterSlider(0, 123, 0), 110);
    // Steps stop at the ends of the range, so 15 ends at 10 and 495 at 500.
    EXPECT_EQ(ZoomAfterSlider(2, 15, 0), 10);
    EXPECT_EQ(ZoomAfterSlider(3, 495, 0), 500);
    EXPECT_EQ(ZoomAfterSlider(6, 200, 0), 10);
    EXPECT_EQ(ZoomAfterSlider(7, 200, 0), 500);
    // A code without a meaning here leaves the current zoom as it was.
    EXPECT_EQ(ZoomAfterSlider(9, 200, 0), 200);
    // Thumb positions giving 95 % and 119 % snap to 100; 120 % stays.
    EXPECT_EQ(ZoomAfterSlider(5, 0, ZoomPercentToPos(95)), 100);
    // With code 5 the result follows the thumb position, so the current zoom of 0 passed here
    // plays no part.
    EXPECT_EQ(ZoomAfterSlider(5, 0, ZoomPercentToPos(119)), 100);
    EXPECT_EQ(ZoomAfterSlider(5, 0, ZoomPercentToPos(120)), 120);
}

TEST(Themes, CommandsAndTaskPanelThemes)
{
    EXPECT_FALSE(Themes::IsThemeCommand(2770));
    EXPECT_FALSE(Themes::IsThemeCommand(2776));
    EXPECT_FALSE(Themes::IsThemeCommand(2793));
    EXPECT_FALSE(Themes::IsThemeCommand(-1));
    // The theme commands run from 2771 to 2792 with a single gap at 2776, so a plain range check
    // would accept one id too many.
    for (int id = 2771; id <= 2792; ++id)
        EXPECT_EQ(Themes::IsThemeCommand(id), id != 2776) << id;
    // The result of `Find` is used without a check, which relies on 2780 and 2788 being theme
    // commands, as the loop above has just shown.
    EXPECT_FALSE(Themes::Find(2780)->storesId);
    EXPECT_EQ(Themes::Find(2788)->borderStyle, 5);
    EXPECT_EQ(Themes::TaskPanelThemeFor(4), 0);
    EXPECT_EQ(Themes::TaskPanelThemeFor(0), 0);
    // The numbers follow no common offset: 10 and 11 share 13, 8 gives 7 and 7 gives 12. A change
    // to one entry can't be derived from its neighbours.
    EXPECT_EQ(Themes::TaskPanelThemeFor(10), 13);
    EXPECT_EQ(Themes::TaskPanelThemeFor(11), 13);
    EXPECT_EQ(Themes::TaskPanelThemeFor(8), 7);
    EXPECT_EQ(Themes::TaskPanelThemeFor(7), 12);
}

TEST(LogTimestamp, TimeOfDayPaddedToTwelve)
{
    // The braces set every field to zero, so the test fills in only the time of day, which is all
    // that appears in the text.
    std::tm t{};
    t.tm_hour = 9;
    t.tm_min = 5;
    t.tm_sec = 7;
    // Eight characters of time and four blanks make the twelve, and single digits get a leading
    // zero.
    EXPECT_EQ(FormatLogTimestamp(t), u"09:05:07    ");
    t.tm_hour = 23;
    t.tm_min = 59;
    t.tm_sec = 59;
    EXPECT_EQ(FormatLogTimestamp(t), u"23:59:59    ");
}
