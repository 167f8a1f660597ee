// Library command templates: byte templates with placeholders and trailers,
// parameter texts, Base64, and the bytes a connection builds for a key.
#include <gtest/gtest.h>

#include "comm/commandtemplate.h"
#include "comm/connection.h"
#include "library/cslibrary.h"
#include "platform/modal.h"

namespace {

using Bytes = std::vector<BYTE>;

// Expands a template and also checks that the returned count equals the number of bytes written.
// Without a library no trailer or checksum is added.
Bytes Expand(const char16_t* tmpl, std::array<CString, 4> params = {}, const CSLibrary* lib = nullptr)
{
    Bytes out;
    int n = ExpandCommandTemplate(tmpl, lib, params, &out);
    EXPECT_EQ(n, static_cast<int>(out.size()));
    return out;
}

// A library with just the fields that decide the trailer: its kind, the number of leading bytes
// left out of the checksum, and the CRC polynomial.
CSLibrary Library(int carriage, int headLen = 0, uint16_t polynom = 0)
{
    CSLibrary lib;
    lib.carriage = carriage;
    lib.headLen = headLen;
    lib.polynom = polynom;
    return lib;
}

}  // namespace

TEST(CommandTemplate, PlaceholdersTakeTheParametersInTurn)
{
    // %d reads decimal, so 65 becomes 0x41. The others read hex digits and skip commas: %2 fills
    // two bytes from the right, giving 00 1F, and %s takes as many bytes as the digits need, with
    // a zero in front of an odd count, so ABC becomes 0A BC.
    EXPECT_EQ(Expand(u"02 %d 03", {u"65"}), (Bytes{0x02, 0x41, 0x03}));
    EXPECT_EQ(Expand(u"%2", {u"1,F"}), (Bytes{0x00, 0x1F}));
    EXPECT_EQ(Expand(u"%s", {u"ABC"}), (Bytes{0x0A, 0xBC}));
    EXPECT_EQ(Expand(u"%s", {u"1,2,3,4"}), (Bytes{0x12, 0x34}));
    // Of too many digits %x keeps the last two, 12AB giving AB, while %1 keeps the first two, A,B9
    // giving AB.
    EXPECT_EQ(Expand(u"%x", {u"12AB"}), (Bytes{0xAB}));
    EXPECT_EQ(Expand(u"%1", {u"A,B9"}), (Bytes{0xAB}));
    EXPECT_EQ(Expand(u"%3 %4", {u"1", u"DEADBEEF"}), (Bytes{0, 0, 1, 0xDE, 0xAD, 0xBE, 0xEF}));
    EXPECT_EQ(Expand(u"%d", {u"300"}), (Bytes{0x2C}));  // the low 8 bits
    // %e uses up a parameter without writing a byte, so %d gets the second one.
    EXPECT_EQ(Expand(u"%e %d", {u"skipped", u"7"}), (Bytes{0x07}));
    // Hex stops at the first character that is not a digit.
    EXPECT_EQ(Expand(u"1G G1 ff", {}), (Bytes{0x01, 0x00, 0xFF}));
    // From the fifth placeholder on nothing is written.
    EXPECT_EQ(Expand(u"%d %d %d %d %d 09", {u"1", u"2", u"3", u"4"}), (Bytes{1, 2, 3, 4, 9}));
    EXPECT_EQ(Expand(u"", {}), Bytes{});
}

TEST(CommandTemplate, TrailersAndChecksums)
{
    // Kind 8 adds the low byte of the sum: 01 + 02 + FF = 0x102 gives 02. Kind 5 adds the negated
    // sum, -3 being FD; kind 6 adds it as 16 bits, low byte first, FD FF; and kind 10 writes it as
    // two hex characters. The sum stops at %c: in 01 %c 05 only 01 counts, hence FF. Kind 13 sums
    // signed bytes to -128, or FF80, and sends 80 before FF.
    struct Row {
        int carriage;
        int headLen;
        uint16_t polynom;
        const char16_t* tmpl;
        Bytes want;
    } rows[] = {
        {1, 0, 0, u"41", {0x41, 0x0D}},
        {2, 0, 0, u"41", {0x41, 0x0A}},
        {3, 0, 0, u"41", {0x41, 0x0D, 0x0A}},
        {4, 0, 0, u"41", {0x41, 0x0A, 0x0D}},
        {8, 0, 0, u"01 02 FF", {0x01, 0x02, 0xFF, 0x02}},
        {5, 0, 0, u"01 02", {0x01, 0x02, 0xFD}},
        {9, 0, 0, u"F0 F0", {0xF0, 0xF0, 0x60}},
        {10, 0, 0, u"01 02", {0x01, 0x02, 'F', 'D'}},
        {8, 1, 0, u"AA 01 02", {0xAA, 0x01, 0x02, 0x03}},  // the header is not summed
        // At the checksum position, the later bytes move back.
        {8, 0, 0, u"01 02 %c 03", {0x01, 0x02, 0x03, 0x03}},
        {10, 0, 0, u"01 %c 05", {0x01, 'F', 'F', 0x05}},
        {13, 0, 0, u"FF 01 80", {0xFF, 0x01, 0x80, 0x80, 0xFF}},  // signed bytes: -1 + 1 - 128
        {6, 0, 0, u"01 02", {0x01, 0x02, 0xFD, 0xFF}},
        {12, 0, 0, u"31 32 33 34 35 36 37 38 39", {0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39, 0x0B}},
        {99, 0, 0, u"41", {0x41}},
        {8, 50, 0, u"01 02", {0x01, 0x02, 0x00}},  // a header past the end sums nothing
    };
    for (const auto& r : rows) {
        CSLibrary lib = Library(r.carriage, r.headLen, r.polynom);
        EXPECT_EQ(Expand(r.tmpl, {}, &lib), r.want) << r.carriage << " " << CString(r.tmpl);
    }
    // CRC-16 with the polynomial 0xA001 from 0: "123456789" gives BB3D, low byte first.
    for (int kind : {7, 11}) {
        // Kinds 7 and 11 must agree on this input; the nine characters plus two CRC bytes make the
        // 11 bytes checked below.
        CSLibrary lib = Library(kind, 0, 0xA001);
        Bytes out = Expand(u"31 32 33 34 35 36 37 38 39", {}, &lib);
        ASSERT_EQ(out.size(), 11u);
        EXPECT_EQ(out[9], 0x3D);
        EXPECT_EQ(out[10], 0xBB);
    }
}

TEST(CommandParameter, FormatsByTypeAndWidth)
{
    // The result is the length of the text. Width 3 pads 7 with zeros but width 12 pads it with
    // spaces. A capital type letter gives capital output for X and B, and b with width 2 writes 1
    // in place of true. An unknown type gives length 0 and is not an error.
    struct Row {
        char type;
        int width;
        const char16_t* value;
        int result;
        const char* text;
    } rows[] = {
        {'d', 3, u"7", 3, "007"},
        {'d', 12, u"7", 12, "           7"},
        {'D', 0, u"-42", 3, "-42"},
        {'x', 0, u"255", 2, "ff"},
        {'X', 4, u"255", 4, "00FF"},
        {'f', 0, u"2.5", 8, "2.500000"},
        {'s', 0, u"ABC", 3, "ABC"},
        {'b', 0, u"TRUE", 4, "true"},
        {'B', 0, u"0", 5, "FALSE"},
        {'b', 2, u"true", 1, "1"},
        {'q', 0, u"1", 0, ""},
    };
    for (const auto& r : rows) {
        std::string out;
        EXPECT_EQ(FormatCommandParameter(&out, r.type, r.width, r.value, 0), r.result) << r.type;
        EXPECT_EQ(out, r.text) << r.type;
    }
    struct Bad {
        char type;
        const char16_t* value;
        const char16_t* message;
    } bad[] = {
        {'d', u"x7", u"Error: Parameter 2 should be INTEGER!"},
        {'f', u"pi", u"Error: Parameter 2 should be FLOATING POINT!"},
        {'b', u"yes", u"Error: Parameter 2 should be TRUE, FALSE, 1 or 0!"},
    };
    for (const auto& b : bad) {
        std::string out;
        CString error;
        // The fifth argument is the parameter number named in the message, 2 here. A refused value
        // returns -1, leaves the output empty and hands its message back through the last
        // argument.
        EXPECT_EQ(FormatCommandParameter(&out, b.type, 0, b.value, 2, &error), -1);
        EXPECT_EQ(error, b.message);
        EXPECT_TRUE(out.empty());
    }
    // A missing output string has its own code, -2, apart from the -1 for a bad value.
    EXPECT_EQ(FormatCommandParameter(nullptr, 'd', 0, u"1", 0), -2);
}

namespace {

// Answers message boxes with OK and keeps their texts, so a test doesn't wait for a user. Dialogs
// are answered with Cancel.
struct RecordingPrompts : platform::ModalHook {
    std::vector<CString> boxes;
    int ShowMessageBox(const CString& text, const CString&, UINT) override
    {
        boxes.push_back(text);
        return IDOK;
    }
    INT_PTR RunDialog(platform::ModalDialog&) override { return IDCANCEL; }
};

}  // namespace

TEST(CommandParameter, RefusalShowsItsMessageBox)
{
    RecordingPrompts prompts;
    platform::ModalHook* old = platform::SetModalHook(&prompts);
    std::string out;
    // No error string is passed here, so the refusal text goes to a message box instead.
    EXPECT_EQ(FormatCommandParameter(&out, 'd', 0, u"x7", 1), -1);
    // The hook points at a local object, so the old one must be back before this test ends. The
    // checks above are EXPECT, not ASSERT, so that a failure still gets here.
    platform::SetModalHook(old);
    EXPECT_EQ(prompts.boxes, std::vector<CString>{u"Error: Parameter 1 should be INTEGER!"});
}

TEST(CommandParameter, ExpandsATextWithUpToFourParameters)
{
    // Takes the parameters by value because the function wants a pointer to a vector it can work
    // on; the result code is stored only if asked for.
    auto run = [](const std::string& tmpl, std::vector<CString> params, int* result = nullptr) {
        std::string out;
        CString error;
        int r = ExpandParameterText(&out, reinterpret_cast<const BYTE*>(tmpl.data()), static_cast<int>(tmpl.size()),
                                    &params, &error);
        if (result)
            *result = r;
        return out;
    };
    EXPECT_EQ(run("SET %d,%s\r", {u"5", u"abc"}), "SET 5,abc\r");
    EXPECT_EQ(run("VOL %03d", {u"7"}), "VOL 007");
    // Here %% is not reduced to one sign, and the unknown %q stays as text without using up a
    // parameter, so 9 goes to %d.
    EXPECT_EQ(run("100%% %q %d", {u"9"}), "100%% %q 9");
    // Four parameters is the limit: the fifth placeholder stays as text even though a fifth value
    // was passed.
    EXPECT_EQ(run("%d%d%d%d%d", {u"1", u"2", u"3", u"4", u"5"}), "1234%d");
    EXPECT_EQ(run("no place", {u"1"}), "no place");
    // A lone percent sign at the very end is dropped.
    EXPECT_EQ(run("%d%", {u"1"}), "1%");
    int r = 0;
    run("A %d", {u"x"}, &r);
    EXPECT_EQ(r, -1);
    std::string out;
    const BYTE raw[] = {'%', 'd'};
    // Without a parameter list the bytes are copied as they are, placeholders included.
    EXPECT_EQ(ExpandParameterText(&out, raw, 2, nullptr), 2);
    EXPECT_EQ(out, "%d");
    EXPECT_EQ(ExpandParameterText(&out, nullptr, 2, nullptr), 0);
}

TEST(Base64, PadsTheLastGroup)
{
    std::string out;
    const BYTE one[] = {'M'};
    // One byte fills two characters and two = signs, two bytes fill three and one, and 12 bytes
    // make four full groups with no padding.
    EXPECT_EQ(Base64Encode(&out, one, 1), 4);
    EXPECT_EQ(out, "TQ==");
    const BYTE two[] = {'M', 'a'};
    EXPECT_EQ(Base64Encode(&out, two, 2), 4);
    EXPECT_EQ(out, "TWE=");
    std::string text = "admin:secret";
    EXPECT_EQ(Base64Encode(&out, reinterpret_cast<const BYTE*>(text.data()), 12), 16);
    EXPECT_EQ(out, "YWRtaW46c2VjcmV0");
    // Empty input and a missing output string both return 0.
    EXPECT_EQ(Base64Encode(&out, one, 0), 0);
    EXPECT_EQ(Base64Encode(nullptr, one, 1), 0);
}

namespace {

// Stands in for the transport: it records what BuildKeyBytes passes on and reports failure.
// BuildKeyBytes therefore returns false even when it built the bytes, and the tests look at the
// record instead.
struct CapturingConnection : CSConnection {
    std::vector<Bytes> sent;
    bool SendKeyBytes(const CCommandFraming*, const CLibraryKeyData*, const Bytes& bytes, WORD) override
    {
        sent.push_back(bytes);
        return false;
    }
};

}  // namespace

TEST(KeyBytes, BuiltByConnectionKind)
{
    CSLibrary lib = Library(1);
    std::vector<CString> params = {u"65"};
    struct Row {
        int type;
        const char16_t* keyName;
        BYTE skipUnnamed;
        const CSLibrary* library;
        const char16_t* encrypt;
        // Tells a send with no bytes from no send at all; an empty expected value alone would not
        // show the difference.
        bool built;
        Bytes want;
    } rows[] = {
        {0, u"Power", 0, nullptr, u"", true, {'0', '2', ' ', '%', 'd'}},  // IR: the text itself
        {2, u"Power", 0, &lib, u"HEX", true, {0x02, 0x41, 0x0D}},
        {2, u"Power", 0, &lib, u"ASCII", true, {}},   // an ASCII library keeps no bytes
        {2, u"Power", 0, nullptr, u"", false, {}},    // a named key needs its library
        {1, u"", 0, &lib, u"", true, {0x02, 0x41}},   // unnamed: the trailer only from kind 5 on
        {6, u"", 1, &lib, u"", true, {}},             // unnamed and flagged: no bytes
        {4, u"Power", 0, &lib, u"", true, {}},        // other kinds: no bytes
    };
    for (const auto& r : rows) {
        CapturingConnection c;
        c.type = r.type;
        CLibraryKeyData key;
        key.name = r.keyName;
        key.data = u"02 %d";
        key.skipUnnamed = r.skipUnnamed;
        // The rows share one library object, so its encoding is set again for each row before the
        // build.
        lib.encrypt = r.encrypt;
        EXPECT_FALSE(c.BuildKeyBytes(r.library, &key, &params, 0));  // the send has no transport
        ASSERT_EQ(c.sent.size(), r.built ? 1u : 0u) << r.type;
        if (r.built) {
            EXPECT_EQ(c.sent[0], r.want) << r.type;
        }
        // The built bytes go to the send only and are not left in the key.
        EXPECT_TRUE(key.bytes.empty());
    }
    CapturingConnection c;
    EXPECT_FALSE(c.BuildKeyBytes(&lib, nullptr, &params, 0));
    EXPECT_TRUE(c.sent.empty());
}

TEST(KeyBytes, UrlDevicesGetAnHttpRequest)
{
    CapturingConnection c;
    c.type = 0;
    // The URL flag overrides the type: type 0 would otherwise send the key's text as it stands.
    c.isURL = 1;
    c.host = u"10.0.0.5";
    c.port = u"8080";
    c.login = u"admin";
    c.pass = u"secret";
    CLibraryKeyData key;
    key.name = u"Input1";
    key.data = u"/api/input?id=1";
    c.BuildKeyBytes(nullptr, &key, nullptr, 0);
    ASSERT_EQ(c.sent.size(), 1u);
    EXPECT_EQ(std::string(c.sent[0].begin(), c.sent[0].end()),
              "GET /api/input?id=1 HTTP/1.1\r\nHost: 10.0.0.5:8080\r\n"
              "Authorization: Basic YWRtaW46c2VjcmV0\r\nConnection: close\r\n\r\n");

    // An empty login leaves out the Authorization line, even though the password is still set.
    c.login.Empty();
    c.sent.clear();
    c.BuildKeyBytes(nullptr, &key, nullptr, 0);
    EXPECT_EQ(std::string(c.sent.at(0).begin(), c.sent.at(0).end()),
              "GET /api/input?id=1 HTTP/1.1\r\nHost: 10.0.0.5:8080\r\nConnection: close\r\n\r\n");

    // A key or record that would smuggle in a header of its own is refused.
    for (const char16_t* data : {u"/x HTTP/1.1\r\nX-Evil: 1", u"/a b"}) {
        c.sent.clear();
        key.data = data;
        EXPECT_FALSE(c.BuildKeyBytes(nullptr, &key, nullptr, 0));
        EXPECT_TRUE(c.sent.empty());
    }
    // The key is valid again, so the refusal that follows comes from the line break in the host
    // alone.
    key.data = u"/ok";
    c.host = u"10.0.0.5\r\nX-Evil: 1";
    c.sent.clear();
    EXPECT_FALSE(c.BuildKeyBytes(nullptr, &key, nullptr, 0));
    EXPECT_TRUE(c.sent.empty());
}
