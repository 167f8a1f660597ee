// Text bodies of the controller GUI document and the text templates they
// fill: the JSON object, the named properties, the shown/design split and
// the formatter, also under a decimal-comma locale.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "gui/deviceproject.h"
#include "gui/element.h"
#include "gui/esscene.h"
#include "tests/support/guitestsupport.h"
#include "gui/textelement.h"
#include "tests/support/testkinds.h"

namespace {

// Deletes the body here, whether or not the element would.
void DropTextBody(CElement& element)
{
    element.DeleteBodies();
}

// An element of kind text with its body, in a project without frame (not in preview).
struct TextFixture {
    // Declared before the element, which takes its address; members are destroyed in reverse
    // order, so the project also outlives the element.
    CDeviceProject project;
    CElement element{TestKinds(), nullptr, &project, nullptr};
    // Shortcut for the tests. The element adopts this body in the constructor, and the fixture's
    // destructor deletes it through the element.
    CTextElement* body = nullptr;

    TextFixture()
    {
        element.m_nKind = GUI_KIND_TEXT;
        body = new CTextElement(&element, nullptr, &project);
        element.AdoptBody(&CElement::m_pTextBody, body);
    }
    // Runs before any member is destroyed, so the element and the project are still there while
    // the body is deleted.
    ~TextFixture() { DropTextBody(element); }
    // Hands back the verdict of ReadJson, so a test can tell a refused document from an accepted
    // one.
    bool Read(const std::string& json) { return body->ReadJson(ParseGuiJson(json), 0, true); }
    // Gives the body as JSON text rather than as a value tree, so comparisons also cover the key
    // order and the way numbers and escapes are spelled.
    std::string Written() const
    {
        Json::Value out;
        body->WriteJson(out, -1, false);
        return WriteGuiJsonText(out);
    }
};

// ---- text templates ----

struct TemplateRow {
    // One call of the formatter and its result. The values fill the markers from v1 on, and an
    // empty one ends the list: "%d-%d" with "1", "", "3", "4" gives "1-%d", because the second
    // marker finds no value left.
    const char16_t* format;
    const char16_t* v1;
    const char16_t* v2;
    const char16_t* v3;
    const char16_t* v4;
    const char16_t* expected;
};

// The width of %s is a maximum, not a minimum: "%3s" cuts "Lobby" to "Lob", and "%9s" adds no
// blanks. With a width present the precision is ignored ("%3.1s" also gives "Lob"); a precision
// alone or a width of 0 gives nothing. Integers read leading digits and stop at the int limit, so
// "99999999999" becomes 2147483647. An unknown marker reached while a value is still waiting
// returns the whole template unfilled, even the markers before it: "%d and %q" with two values
// comes back as it was.
const TemplateRow kTemplateRows[] = {
    {u"CH%02d:%3s", u"7", u"ABCDE", u"", u"", u"CH07:ABC"},
    {u"Vol %d dB", u"-12", u"", u"", u"", u"Vol -12 dB"},
    {u"Vol %d dB", u"", u"5", u"6", u"7", u"Vol %d dB"},  // empty first value
    {u"no markers", u"5", u"", u"", u"", u"no markers"},
    {u"%%d", u"5", u"", u"", u"", u"%5"},
    {u"50% off", u"5", u"", u"", u"", u"50% off"},
    {u"%.3s", u"Lobby", u"", u"", u"", u""},
    {u"%0s", u"Lobby", u"", u"", u"", u""},
    {u"%3s", u"Lobby", u"", u"", u"", u"Lob"},
    {u"%9s", u"Lobby", u"", u"", u"", u"Lobby"},
    {u"%3.1s", u"Lobby", u"", u"", u"", u"Lob"},
    {u"%s", u"Lobby", u"", u"", u"", u"Lobby"},
    {u"%04X", u"10", u"", u"", u"", u"000A"},
    {u"%X", u"255", u"", u"", u"", u"FF"},
    {u"%x", u"255", u"", u"", u"", u"ff"},
    {u"%x", u"-1", u"", u"", u"", u"ffffffff"},
    {u"%5d", u"42", u"", u"", u"", u"   42"},
    {u"%d", u"abc", u"", u"", u"", u"0"},
    {u"%d", u"  12abc", u"", u"", u"", u"12"},
    {u"%d", u"99999999999", u"", u"", u"", u"2147483647"},
    {u"%.2f V", u"3.5", u"", u"", u"", u"3.50 V"},
    {u"%8.3f", u"-2.25", u"", u"", u"", u"  -2.250"},
    {u"%f", u"x", u"", u"", u"", u"0.000000"},
    {u"100%", u"5", u"", u"", u"", u"100%"},       // a trailing '%'
    {u"%d%", u"5", u"", u"", u"", u"5%"},
    {u"%d-%d", u"1", u"", u"3", u"4", u"1-%d"},  // values after an empty one are never used
    {u"%d-%d-%s", u"1", u"2", u"zone", u"", u"1-2-zone"},
    {u"%d %d %d %d %d", u"1", u"2", u"3", u"4", u"1 2 3 4 %d"},
    {u"%d and %q", u"1", u"", u"", u"", u"1 and %q"},  // stops once every value is used
    {u"%d and %q", u"1", u"2", u"", u"", u"%d and %q"},
    {u"%q %d", u"1", u"", u"", u"", u"%q %d"},
};

// Shared by the plain test and the locale test, so both hold the formatter to the same rows. The
// format and first value are printed on failure, since the loop runs on through the remaining
// rows.
void ExpectTemplateTable()
{
    for (const TemplateRow& row : kTemplateRows) {
        EXPECT_EQ(FormatTemplateText(row.format, row.v1, row.v2, row.v3, row.v4), CString(row.expected))
            << CString(row.format) << " with " << CString(row.v1);
    }
}

TEST(GuiTextTemplate, FillsMarkersAsTheTableSays)
{
    ExpectTemplateTable();
}

// Width and precision come from the template text, so a huge number must not turn into a huge
// string. 1e300 alone has 301 digits before the point, which is why the precision case allows 400
// characters and the width case just 64. The last width does not fit even 64 bits; it must still
// count as large and leave "abc" whole.
TEST(GuiTextTemplate, CapsHugeWidthsAndPrecisions)
{
    CString wide = FormatTemplateText(u"%999999999d", u"1", u"", u"", u"");
    EXPECT_LE(wide.GetLength(), 64);
    EXPECT_EQ(wide.Right(1), CString(u"1"));
    CString precise = FormatTemplateText(u"%.99999999f", u"1e300", u"", u"", u"");
    EXPECT_LE(precise.GetLength(), 400);
    EXPECT_EQ(FormatTemplateText(u"%99999999999999999999s", u"abc", u"", u"", u""), CString(u"abc"));
}

// Passes named strings instead of literals, so a change made in place would show up here
// afterwards.
TEST(GuiTextTemplate, ArgumentsStayUnchanged)
{
    CString format(u"%d"), value(u"7");
    CString result = FormatTemplateText(format, value, CString(), CString(), CString());
    EXPECT_EQ(result, CString(u"7"));
    EXPECT_EQ(format, CString(u"%d"));
    EXPECT_EQ(value, CString(u"7"));
}

// Numbers in texts are read and written with "." whatever LC_NUMERIC says.
class DecimalCommaLocale : public ::testing::Test {
protected:
    // Looks for an installed locale first and builds one only if that fails. Just LC_NUMERIC is
    // switched; the other categories stay as they were.
    void SetUp() override
    {
        // A null name only queries the setting. The result is copied into a string before TrySet
        // runs, because a later setlocale call may overwrite the buffer it points to.
        const char* previous = std::setlocale(LC_NUMERIC, nullptr);
        m_previous = previous ? previous : "C";
        if (TrySet())
            return;
        // None installed: compile one from the locale sources into a folder of
        // our own and let the C library look there.
        if (BuildGermanLocale() && TrySet())
            return;
        // A failed try can still have switched to a locale that exists but has another separator,
        // so the old setting is put back before skipping.
        std::setlocale(LC_NUMERIC, m_previous.c_str());
        GTEST_SKIP() << "no decimal-comma locale is installed and none could be built";
    }
    // Also runs after a skip. The folder name is set only once the folder exists, so LOCPATH and
    // the disk are touched only when this fixture got as far as creating it. The error code
    // overload keeps a failed removal from throwing out of the teardown.
    void TearDown() override
    {
        std::setlocale(LC_NUMERIC, m_previous.c_str());
        if (!m_folder.empty()) {
            unsetenv("LOCPATH");
            std::error_code ignored;
            std::filesystem::remove_all(m_folder, ignored);
        }
    }
    // Leaves the first fitting locale active when it returns true. Success of setlocale is not
    // enough: the separator is checked as well, since the tests prove nothing unless it really is
    // a comma.
    static bool TrySet()
    {
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "nl_NL.UTF-8",
                                 "ru_RU.UTF-8", "de_DE", "fr_FR"}) {
            if (std::setlocale(LC_NUMERIC, name) && std::localeconv()->decimal_point[0] == ',')
                return true;
        }
        return false;
    }
    // Returns true only when the locale is compiled and LOCPATH points to it; the caller then has
    // to run TrySet again to activate it.
    bool BuildGermanLocale()
    {
        // A writable array, because mkdtemp replaces the X characters in place.
        char pattern[] = "/tmp/zvlocale.XXXXXX";
        if (!mkdtemp(pattern))
            return false;
        // Stored before localedef runs, so the teardown removes the folder even if compiling
        // fails.
        m_folder = pattern;
        // The output is named like the first entry in TrySet, which is how the second try finds it
        // below LOCPATH.
        const std::string command = "localedef -i de_DE -f UTF-8 " + m_folder + "/de_DE.UTF-8 >/dev/null 2>&1";
        return std::system(command.c_str()) == 0 && setenv("LOCPATH", m_folder.c_str(), 1) == 0;
    }
    // Empty as long as no folder was created; the teardown relies on that.
    std::string m_folder;
    std::string m_previous;
};

// Covers the three places where a number meets text: templates, properties in both directions, and
// the JSON writer. A parser that followed the locale would stop at the point in "0.5" and store 0,
// and a writer that did so would produce "0,250000".
TEST_F(DecimalCommaLocale, TemplatesAndTextPropertiesKeepThePoint)
{
    ExpectTemplateTable();
    TextFixture t;
    ASSERT_TRUE(t.Read(R"({"value": "x", "r": 0.25})"));
    EXPECT_EQ(t.body->GetProperty(u"r"), CString(u"0.250000"));
    EXPECT_TRUE(t.body->SetProperty(u"g", u"0.5"));
    EXPECT_EQ(t.body->m_fShownGreen, 0.5);
    EXPECT_NE(t.Written().find("\"r\":0.25"), std::string::npos) << t.Written();
}

// ---- JSON ----

TEST(GuiTextJson, RoundTripsWithByteOrderedKeysAndEscapes)
{
    TextFixture t;
    const std::string doc =
        R"({"a":1.0,"al_vert":"top","align":"right","auto":1,"b":0.30000001192092896,"biu":111,)"
        R"("caption":"Cap\\u00E9","flags":1,"font":"Arial","g":0.5,"interLine":3,"link":"Lbl.value",)"
        R"("lkey":"k","r":0.0,"size":12,"type":"html","value":"Caf\\u00E9"})";
    ASSERT_TRUE(t.Read(doc));
    EXPECT_EQ(t.body->m_strValue, CString(u"Caf\u00E9"));
    EXPECT_EQ(t.body->m_strShownText, CString(u"Caf\u00E9"));
    EXPECT_EQ(t.body->m_strCaption, CString(u"Cap\u00E9"));
    // Alignments are stored as rows of their word tables: "top" is row 1 of the vertical one and
    // "right" row 2 of the horizontal one.
    EXPECT_EQ(t.body->m_nVertAlign, 1);
    EXPECT_EQ(t.body->m_nShownAlign, 2);
    EXPECT_EQ(t.body->m_fShownBlue, 0.30000001192092896);
    EXPECT_EQ(t.Written(), doc);
}

// Each block takes a new fixture, so defaults seen in one are not left over from another.
TEST(GuiTextJson, LossyAndRefusedReads)
{
    {
        TextFixture t;
        // Preset to show that a refused read leaves the body as it was. "value" is the one key
        // these documents cannot do without: it must be present and a string, though it may be
        // empty.
        t.body->m_strValue = u"kept";
        EXPECT_FALSE(t.Read(R"({"type": "html"})"));
        EXPECT_FALSE(t.Read(R"({"value": 5})"));
        EXPECT_EQ(t.body->m_strValue, CString(u"kept"));
        EXPECT_TRUE(t.Read(R"({"value": ""})"));
    }
    {
        // A real size is ignored, unknown words keep row 0, "auto" 2 is off,
        // "lkey" without "link" is read but not written back, flags 6 without
        // bit 1 leaves the caption out.
        TextFixture t;
        ASSERT_TRUE(t.Read(R"({"value":"v","size":12.5,"align":"Center","type":"HTML","auto":2,)"
                           R"("lkey":"x","flags":6,"caption":"c","r":true,"g":"1"})"));
        EXPECT_EQ(t.body->m_fSize, 8.0);
        EXPECT_EQ(t.body->m_nAlign, 0);
        EXPECT_EQ(t.body->m_nAuto, 0);
        EXPECT_EQ(t.body->m_strLinkKey, CString(u"x"));
        // 6 is 2 for the password flag plus 4 for multiline.
        EXPECT_EQ(t.body->m_nFlags, CTextElement::FLAG_PASSWORD | CTextElement::FLAG_MULTILINE);
        // Keys absent from the input appear with their defaults, and so do those whose input was
        // ignored: "r" was a boolean and "g" a string, so both are written as 0.0.
        EXPECT_EQ(t.Written(),
                  R"({"a":1.0,"al_vert":"center","align":"left","auto":0,"b":0.0,"biu":0,"flags":6,)"
                  R"("font":"HelveticaNeue","g":0.0,"interLine":1,"r":0.0,"size":8,"type":"string","value":"v"})");
    }
    {
        // Components outside 0..1 are clamped.
        TextFixture t;
        ASSERT_TRUE(t.Read(R"({"value":"v","r":2.5,"g":-1,"b":0.25})"));
        EXPECT_EQ(t.body->m_fRed, 1.0);
        EXPECT_EQ(t.body->m_fGreen, 0.0);
        EXPECT_EQ(t.body->m_fBlue, 0.25);
    }
}

// The number is read digit by digit: hundreds for bold, tens for italic, units for underline. A
// digit above 1 still means on, so 200 is bold only; 11 is italic and underlined; a negative
// number turns all three off.
TEST(GuiTextJson, BiuDecodesHundredsTensAndUnits)
{
    struct Row {
        int biu, bold, italic, underline;
    } rows[] = {{101, 1, 0, 1}, {11, 0, 1, 1}, {200, 1, 0, 0}, {-5, 0, 0, 0}, {0, 0, 0, 0}, {110, 1, 1, 0}};
    for (const Row& row : rows) {
        TextFixture t;
        // "value" is included because a body without it would be refused.
        ASSERT_TRUE(t.Read("{\"value\":\"v\",\"biu\":" + std::to_string(row.biu) + "}"));
        EXPECT_EQ(t.body->m_nBold, row.bold) << row.biu;
        EXPECT_EQ(t.body->m_nItalic, row.italic) << row.biu;
        EXPECT_EQ(t.body->m_nUnderline, row.underline) << row.biu;
    }
}

// ---- named properties ----

TEST(GuiTextProperties, FormatFillsFromTheTemplateOrAsPercentage)
{
    TextFixture t;
    // With "%pb" as its value the text shows what "format" receives as a percentage of 255: 128 *
    // 100 / 255 is 50.2 and appears as 50. "127.5" gives exactly 50, and a text that is no number
    // counts as 0.
    ASSERT_TRUE(t.Read(R"({"value":"%pb"})"));
    struct Row {
        const char16_t* value;
        const char16_t* shown;
    } percent[] = {{u"128", u"50"}, {u"255", u"100"}, {u"abc", u"0"}, {u"127.5", u"50"}};
    for (const Row& row : percent) {
        t.body->SetProperty(u"format", row.value);
        EXPECT_EQ(t.body->GetProperty(u"value"), CString(row.shown)) << CString(row.value);
    }
    // The result tells whether the shown text changed, not whether the value was accepted.
    EXPECT_TRUE(t.body->SetProperty(u"format", u"255"));
    EXPECT_FALSE(t.body->SetProperty(u"format", u"255.9"));  // still 100: no change
    // Design values are untouched by "format".
    EXPECT_EQ(t.body->m_strValue, CString(u"%pb"));
    // Reading "format" returns the template, not the value last filled in; the filled text is read
    // through "value".
    EXPECT_EQ(t.body->GetProperty(u"format"), CString(u"%pb"));

    TextFixture v;
    ASSERT_TRUE(v.Read(R"({"value":"Vol %d dB"})"));
    EXPECT_TRUE(v.body->SetProperty(u"format", u"12"));
    EXPECT_EQ(v.body->m_strShownText, CString(u"Vol 12 dB"));
    EXPECT_FALSE(v.body->SetProperty(u"format", u"12"));
}

// A colour text is four hex pairs in the order red, green, blue, alpha, while the components are
// kept as fractions of 1. Both ways of setting work on the same fields, so each must show up when
// read through the other.
TEST(GuiTextProperties, ColourTextsAndComponents)
{
    TextFixture t;
    EXPECT_TRUE(t.body->SetProperty(u"color", u"FF000080"));
    EXPECT_EQ(t.body->m_fShownRed, 1.0);
    EXPECT_EQ(t.body->m_fShownGreen, 0.0);
    EXPECT_EQ(t.body->m_fShownAlpha, 128 / 255.0);
    EXPECT_EQ(t.body->m_fAlpha, 128 / 255.0);  // not in preview: design follows
    EXPECT_EQ(t.body->GetProperty(u"color"), CString(u"FF000080"));
    // A non-hex pair gives 0; a text under 8 digits is refused.
    EXPECT_TRUE(t.body->SetProperty(u"color", u"zz80ff40"));
    // The pairs are decoded one by one, so the bad red pair does not spoil the other three. Output
    // is in capitals whatever the input was.
    EXPECT_EQ(t.body->GetProperty(u"color"), CString(u"0080FF40"));
    EXPECT_FALSE(t.body->SetProperty(u"color", u"FF00"));
    EXPECT_EQ(t.body->GetProperty(u"color"), CString(u"0080FF40"));

    EXPECT_TRUE(t.body->SetProperty(u"r", u"0.5"));
    EXPECT_FALSE(t.body->SetProperty(u"r", u"0.5"));
    // Text that is no number is refused here, unlike in "format", where it counts as 0.
    EXPECT_FALSE(t.body->SetProperty(u"r", u"bright"));
    EXPECT_EQ(t.body->GetProperty(u"r"), CString(u"0.500000"));
    EXPECT_TRUE(t.body->SetProperty(u"g", u"7"));  // clamped
    EXPECT_EQ(t.body->GetProperty(u"g"), CString(u"1.000000"));
    // Red is 0.5 * 255 = 127.5, cut to 127 or 7F. Green was clamped to 1 and gives FF; blue and
    // alpha are still those of the last accepted colour text.
    EXPECT_EQ(t.body->GetProperty(u"color"), CString(u"7FFFFF40"));
}

TEST(GuiTextProperties, StyleAlignSizeFontAndUnknownNames)
{
    TextFixture t;
    EXPECT_TRUE(t.body->SetProperty(u"biu", u"101"));
    EXPECT_EQ(t.body->GetProperty(u"biu"), CString(u"101"));
    EXPECT_FALSE(t.body->SetProperty(u"biu", u"101"));
    EXPECT_FALSE(t.body->SetProperty(u"biu", u"bold"));
    // All three style digits are replaced at once: "10" means 010, so the bold set by "101" goes
    // off.
    EXPECT_TRUE(t.body->SetProperty(u"biu", u"10"));
    EXPECT_EQ(t.body->m_nBold, 0);
    EXPECT_EQ(t.body->m_nItalic, 1);

    // Words must match in case as well; an unknown one changes nothing.
    EXPECT_FALSE(t.body->SetProperty(u"align", u"Center"));
    EXPECT_TRUE(t.body->SetProperty(u"align", u"center"));
    EXPECT_EQ(t.body->GetProperty(u"align"), CString(u"center"));
    EXPECT_FALSE(t.body->SetProperty(u"align", u"center"));

    // The property drops the fraction, whereas a fractional size in the JSON is ignored
    // altogether.
    EXPECT_TRUE(t.body->SetProperty(u"size", u"14.7"));
    EXPECT_EQ(t.body->GetProperty(u"size"), CString(u"14"));
    EXPECT_FALSE(t.body->SetProperty(u"size", u"big"));
    // A font name is taken as given, without a check that such a font exists.
    EXPECT_TRUE(t.body->SetProperty(u"font", u"Nowhere"));
    EXPECT_EQ(t.body->GetProperty(u"font"), CString(u"Nowhere"));

    EXPECT_FALSE(t.body->SetProperty(u"Value", u"x"));
    // "edit" is an action and has nothing to read, so it answers with an empty text just as an
    // unknown name does.
    EXPECT_EQ(t.body->GetProperty(u"edit"), CString());
    EXPECT_EQ(t.body->GetProperty(u"nothing"), CString());
}

// The project has no prompt set. The text given to "edit" is the title of the dialog, so it must
// not end up as the value either.
TEST(GuiTextProperties, EditWithoutPromptAsksNothing)
{
    TextFixture t;
    t.body->SetProperty(u"value", u"old");
    EXPECT_FALSE(t.body->SetProperty(u"edit", u"Title"));
    EXPECT_EQ(t.body->m_strShownText, CString(u"old"));
}

TEST(GuiTextProperties, EditAppliesTheEntryAsValue)
{
    TextFixture t;
    ScriptedTextPrompt prompt;
    t.project.m_pTextPrompt = &prompt;
    ASSERT_TRUE(t.Read(R"({"value":"secret","flags":2})"));
    // One reply for each of the four edits below: whether the entry was confirmed, and the text
    // entered.
    prompt.replies = {{true, u"new"}, {true, u"new"}, {false, u"other"}, {true, CString()}};
    EXPECT_TRUE(t.body->SetProperty(u"edit", u"Password"));
    // Must stop the test on a mismatch, because the lines after it index the first recorded
    // question.
    ASSERT_EQ(prompt.asks.size(), 1u);
    EXPECT_EQ(prompt.asks[0].title, CString(u"Password"));
    EXPECT_EQ(prompt.asks[0].text, CString(u"secret"));
    EXPECT_TRUE(prompt.asks[0].password);
    EXPECT_EQ(t.body->m_strShownText, CString(u"new"));
    EXPECT_EQ(t.body->m_strValue, CString(u"new"));
    // Flag 2 masks only what is drawn, one star per character; the stored texts stay readable.
    EXPECT_EQ(t.body->GetDrawnText(), CString(u"***"));
    // Same text, cancelled, or an empty entry: nothing changes.
    EXPECT_FALSE(t.body->SetProperty(u"edit", u"Password"));
    EXPECT_FALSE(t.body->SetProperty(u"edit", u"Password"));
    EXPECT_FALSE(t.body->SetProperty(u"edit", u"Password"));
    // Each edit did open the prompt, so the three refusals come from the answers and not from a
    // skipped question.
    EXPECT_EQ(prompt.asks.size(), 4u);
    EXPECT_EQ(t.body->m_strShownText, CString(u"new"));
}

// ---- state, copies ----

TEST(GuiTextState, SaveStateAssignAndCopy)
{
    TextFixture t;
    ASSERT_TRUE(t.Read(R"({"value":"A","size":10,"lkey":"x","link":"L"})"));
    // Shown fields are set directly, without SetProperty, so that they differ from the design
    // values that SaveState has to bring back.
    t.body->m_strShownText = u"B";
    t.body->m_fShownSize = 20;
    // Cleared so that the flags checked next come from SaveState alone.
    t.element.m_nChangeFlags = 0;
    t.body->SaveState();
    // 0x80 and 0x10 together. AssignFrom below raises 0x80 alone when the size differs but the
    // text does not; 0x10 comes with a changed text.
    EXPECT_EQ(t.element.m_nChangeFlags, 0x90);
    EXPECT_EQ(t.body->m_strShownText, CString(u"A"));
    EXPECT_EQ(t.body->m_fShownSize, 10.0);
    t.element.m_nChangeFlags = 0;
    // Shown and design values agree by now, so a second call must report no change.
    t.body->SaveState();
    EXPECT_EQ(t.element.m_nChangeFlags, 0);

    TextFixture other;
    ASSERT_TRUE(other.Read(R"({"value":"A","size":11,"lkey":"y"})"));
    EXPECT_TRUE(t.body->AssignFrom(*other.body));
    EXPECT_EQ(t.element.m_nChangeFlags, 0x80);
    EXPECT_EQ(t.body->m_fShownSize, 11.0);
    EXPECT_EQ(t.body->m_strLinkKey, CString(u"x"));  // lkey is not taken
    // The other body has no link, and the assignment takes that over, although the key stays.
    EXPECT_EQ(t.body->m_nLinked, 0);

    CElement target(TestKinds(), nullptr, &t.project, nullptr);
    target.m_nKind = GUI_KIND_TEXT;
    CElementBody* copy = other.body->CopyInto(&target);
    // The target has no fixture to delete its body. This guard does so even when the assertion
    // below leaves the test early, and it is destroyed before the target because it is declared
    // after it.
    struct Drop {
        CElement& e;
        ~Drop() { DropTextBody(e); }
    } drop{target};
    ASSERT_EQ(copy, target.m_pTextBody);
    EXPECT_EQ(target.m_pTextBody->m_fSize, 11.0);
    // A copy starts with the key "value", not with the "y" of its source.
    EXPECT_EQ(target.m_pTextBody->m_strLinkKey, CString(u"value"));
    EXPECT_EQ(target.m_pTextBody->m_pElement, &target);
}

TEST(GuiTextState, UpdateTakesTheValueAsTemplateAndLinksRename)
{
    TextFixture t;
    ASSERT_TRUE(t.Read(R"({"value":"%d","link":"Old.value"})"));
    t.body->m_strValue = u"plain";
    // Writing m_strValue directly leaves the template at "%d"; it is this call that takes the new
    // value over.
    t.body->Update(GUI_CHANGE_VALUE);
    EXPECT_EQ(t.body->m_strFormat, CString(u"plain"));
    // The new name comes first, the old one second. Only the part before the point is replaced,
    // and a link without a point is compared as a whole.
    t.body->RenameLinkTarget(u"New", u"Old");
    EXPECT_EQ(t.body->m_strLink, CString(u"New.value"));
    t.body->m_strLink = u"Old";
    t.body->RenameLinkTarget(u"New", u"Old");
    EXPECT_EQ(t.body->m_strLink, CString(u"New"));
    t.body->RenameLinkTarget(u"X", u"Ol");
    EXPECT_EQ(t.body->m_strLink, CString(u"New"));
}

// ---- with the element node, the project and its scene ----

TEST(GuiTextElement, RoundTripsThroughTheElementNode)
{
    CDeviceProject project;
    CElement element(TestKinds(), nullptr, &project, nullptr);
    const std::string doc =
        R"({"body":{"a":0.30000001192092896,"al_vert":"bottom","align":"center","auto":0,"b":0.0,"biu":1,)"
        R"("flags":16,"font":"Thonburi","g":1.0,"interLine":2,"r":0.5,"size":20,"type":"string",)"
        R"("value":"Vol %d \\u00E9"},"depth":3,"expand":0,"fixtype":0,"height":30,"lock":0,)"
        R"("name":"Lbl\\u00E9","pos":0,"type":"text","visible":1.0,"width":40,"x":10,"y":20})";
    // The element creates its text body itself while reading, from the type and the nested "body"
    // object.
    ASSERT_TRUE(element.ReadJson(ParseGuiJson(doc), 0, true));
    ASSERT_NE(element.m_pTextBody, nullptr);
    EXPECT_EQ(element.m_pTextBody->m_strShownText, CString(u"Vol %d \u00E9"));
    Json::Value out;
    element.WriteJson(out, -1, false);
    EXPECT_EQ(WriteGuiJsonText(out), doc);
}

TEST(GuiTextElement, PreviewChangesOnlyTheShownValues)
{
    // Has to outlive the project, which keeps working with the frame and its texture cache.
    GuiFrame frame;
    CDeviceProject project(nullptr, &frame, frame.GetTextureCache());
    // The expectations below hold only in preview. Without it a property change would reach the
    // design fields too.
    ASSERT_TRUE(project.IsPreviewMode());
    CElement element(TestKinds(), nullptr, &project, nullptr);
    ASSERT_TRUE(element.ReadJson(
        ParseGuiJson(R"({"name":"L","type":"text","body":{"value":"design","size":10,"align":"left"}})"), 0, false));
    CTextElement* body = element.m_pTextBody;
    ASSERT_NE(body, nullptr);

    EXPECT_TRUE(element.SetProperty(u"value", u"A", 0));
    EXPECT_TRUE(body->SetProperty(u"size", u"14"));
    EXPECT_TRUE(body->SetProperty(u"color", u"FF0000FF"));
    EXPECT_TRUE(body->SetProperty(u"align", u"right"));
    EXPECT_EQ(element.GetProperty(u"value"), CString(u"A"));
    EXPECT_EQ(body->GetProperty(u"size"), CString(u"14"));
    EXPECT_EQ(body->m_strValue, CString(u"design"));
    EXPECT_EQ(body->m_fSize, 10.0);
    EXPECT_EQ(body->m_fRed, 0.0);
    EXPECT_EQ(body->m_nAlign, 0);
    // The writer takes the design values, so saving during a preview does not store what is merely
    // shown.
    Json::Value out;
    body->WriteJson(out, -1, false);
    EXPECT_EQ(out["value"].asString(), "design");
    EXPECT_EQ(out["size"].asInt(), 10);

    element.m_nChangeFlags = 0;
    // Ends the preview state by copying design values over the shown ones. The colour returns to
    // opaque black, the default, as the document gave none.
    body->SaveState();
    EXPECT_EQ(element.m_nChangeFlags, 0x90);
    EXPECT_EQ(body->GetProperty(u"value"), CString(u"design"));
    EXPECT_EQ(body->GetProperty(u"color"), CString(u"000000FF"));
}

TEST(GuiTextElement, RenderObjectFollowsTheBody)
{
    GuiFrame frame;
    CDeviceProject project(nullptr, &frame, frame.GetTextureCache());
    // On the heap so that it can be deleted while the project and its scene still exist to be
    // checked.
    auto* element = new CElement(TestKinds(), nullptr, &project, nullptr);
    ASSERT_TRUE(element->ReadJson(ParseGuiJson(R"({"name":"L","type":"text","body":{"value":"x"}})"), 0, false));
    ASSERT_NE(element->m_pRenderObject, nullptr);
    EXPECT_EQ(element->m_pRenderObject, element->m_pTextBody->m_pRenderObject);
    EXPECT_EQ(element->m_pRenderObject->m_nKind, ESObject::KIND_TEXT);
    EXPECT_EQ(project.m_scene.m_objects.size(), 1u);
    // A refresh replaces the object instead of adding a second one, and the element's pointer must
    // follow to the current one.
    element->m_pTextBody->RefreshRenderObjects();
    EXPECT_EQ(project.m_scene.m_objects.size(), 1u);
    EXPECT_EQ(element->m_pRenderObject, element->m_pTextBody->m_pRenderObject);
    element->m_pTextBody->RemoveRenderObjects();
    EXPECT_EQ(element->m_pRenderObject, nullptr);
    EXPECT_TRUE(project.m_scene.m_objects.empty());
    // Puts an object back into the scene, so that the delete has something to remove.
    element->m_pTextBody->RefreshRenderObjects();
    delete element;
    EXPECT_TRUE(project.m_scene.m_objects.empty());

    RecordingCombo combo;
    // Listing variables needs no element or project. Names are added only if bit 0x8 is in the
    // mask; 0x7 has all the bits below it and adds none.
    CTextElement lone(nullptr, nullptr, nullptr);
    lone.ListVariables(&combo, 0x7);
    EXPECT_TRUE(combo.strings.empty());
    lone.ListVariables(&combo, 0x8);
    ASSERT_EQ(combo.strings.size(), 7u);
    EXPECT_EQ(combo.strings.front(), CString(u" (S) value"));
    EXPECT_EQ(combo.strings.back(), CString(u" (D) a"));
}

}  // namespace
