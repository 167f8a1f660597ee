// Fuzz target: the XML document classes. Byte 0 chooses how the rest becomes
// the wide text (bit 0: UTF-16 little-endian pairs, else UTF-8). What parses
// must write as text that parses again to the same text (carriage returns
// aside: the writer ends every line of a value with "\r\n", and a processing
// instruction keeps what it read), and copies of the tree must write the same.
#include <algorithm>
#include <string_view>

#include "common/xmldocument.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const bool wide = data[0] & 1;
    ++data;
    --size;
    CString text;
    if (wide) {
        std::u16string s;
        for (size_t i = 0; i + 1 < size; i += 2)
            s += static_cast<char16_t>(data[i] | (data[i + 1] << 8));
        text = CString(std::move(s));
    } else {
        text = CString::FromUtf8(std::string_view(reinterpret_cast<const char*>(data), size));
    }

    CXmlDocument doc;
    if (!doc.Parse(text)) {
        FUZZ_CHECK(!doc.GetParseError().IsEmpty());
        FUZZ_CHECK(doc.GetRoot().GetChildren().empty());
        return 0;
    }
    const CString written = doc.ToText(XML_WRITE_LINES);
    doc.ToText(XML_WRITE_INDENT);
    const CString raw = doc.ToText(XML_WRITE_RAW);

    CXmlNode copy(doc.GetRoot());
    CXmlDocument other;
    other.GetRoot() = copy;
    FUZZ_CHECK(other.ToText(XML_WRITE_RAW) == raw);

    CXmlDocument again;
    FUZZ_CHECK(again.Parse(written));
    auto withoutCr = [](CString t) {
        t.Remove(u'\r');
        return t;
    };
    FUZZ_CHECK(withoutCr(again.ToText(XML_WRITE_LINES)) == withoutCr(written));

    int count = 0;
    const CString coded = doc.EncodeBase64(text.Left(256));
    doc.DecodeBase64(coded, count);
    FUZZ_CHECK(count == std::min(text.GetLength(), 256));
    return 0;
}
