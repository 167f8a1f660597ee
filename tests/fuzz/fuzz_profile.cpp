// Fuzz target: the INI reader of the private-profile functions. The input is
// the file. Every key is read each way; then a key is written, which must read
// back and leave the value of every other key as it was, and is deleted again.
#include <string>
#include <utility>
#include <vector>

#include "platform/profile.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

using Values = std::vector<std::pair<std::pair<CString, CString>, CString>>;

Values ReadAll(const CString& file)
{
    Values values;
    const std::vector<CString> sections = platform::GetPrivateProfileSectionNames(file);
    for (size_t s = 0; s < sections.size() && s < 32; ++s) {
        const std::vector<CString> keys = platform::GetPrivateProfileKeys(sections[s], file);
        for (size_t k = 0; k < keys.size() && k < 32; ++k) {
            CString value;
            FUZZ_CHECK(platform::ReadProfileKey(sections[s], keys[k], value, file));
            CString cut;
            const DWORD n = GetPrivateProfileString(sections[s], keys[k], u"-", cut, 8, file);
            FUZZ_CHECK(n <= 7 && static_cast<int>(n) == cut.GetLength() && cut == value.Left(7));
            GetPrivateProfileInt(sections[s], keys[k], 5, file);
            values.push_back({{sections[s], keys[k]}, value});
        }
    }
    return values;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static fuzzsupport::TempFolder folder("profile");
    const CString file = CString::FromUtf8(folder.Write("test.ini", data, size).string());
    const Values before = ReadAll(file);

    FUZZ_CHECK(WritePrivateProfileString(u"Fuzz Section", u"FuzzKey", u"a value", file));
    CString value;
    FUZZ_CHECK(platform::ReadProfileKey(u"Fuzz Section", u"FuzzKey", value, file) && value == u"a value");
    bool had = false;
    for (const auto& [where, was] : before) {
        if (where.first.CompareNoCase(u"Fuzz Section") == 0 && where.second.CompareNoCase(u"FuzzKey") == 0) {
            had = true;
            continue;
        }
        CString now;
        FUZZ_CHECK(platform::ReadProfileKey(where.first, where.second, now, file));
        FUZZ_CHECK(now == was);
    }
    FUZZ_CHECK(WritePrivateProfileString(u"Fuzz Section", u"FuzzKey", nullptr, file));
    FUZZ_CHECK(had || !platform::ReadProfileKey(u"Fuzz Section", u"FuzzKey", value, file));
    return 0;
}
