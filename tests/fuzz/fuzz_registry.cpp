// Fuzz target: the registry stand-in's values as read from its INI file.
// Input: the file, then after a 0 byte a key path, a value name and a text,
// each ended by a 0 byte (UTF-8). Every key and value of the file is read as
// each type; then the text and bytes are written under the given names, must
// read back exactly and be listed, and are deleted again.
#include <string_view>
#include <vector>

#include "platform/folders.h"
#include "platform/registry.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

// Taken apart at 0 bytes; missing parts are empty.
std::vector<std::string_view> Parts(const uint8_t* data, size_t size, size_t count)
{
    std::vector<std::string_view> parts;
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    while (parts.size() + 1 < count) {
        const size_t zero = rest.find('\0');
        if (zero == std::string_view::npos)
            break;
        parts.push_back(rest.substr(0, zero));
        rest.remove_prefix(zero + 1);
    }
    parts.push_back(rest);
    parts.resize(count);
    return parts;
}

bool HasLoneSurrogate(const CString& s)
{
    for (int i = 0; i < s.GetLength(); ++i) {
        const char16_t c = s[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.GetLength() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF)
            ++i;
        else if (c >= 0xD800 && c <= 0xDFFF)
            return true;
    }
    return false;
}

void ReadEverything(const CString& key, int depth)
{
    for (const CString& name : platform::RegListValues(key)) {
        CString text;
        DWORD number = 0;
        std::vector<BYTE> bytes;
        const int kinds = platform::RegReadString(key, name, text) + platform::RegReadDword(key, name, number) +
                          platform::RegReadBinary(key, name, bytes);
        FUZZ_CHECK(kinds <= 1);
    }
    if (depth >= 3)
        return;
    const std::vector<CString> subkeys = platform::RegListSubKeys(key);
    for (size_t i = 0; i < subkeys.size() && i < 8; ++i)
        ReadEverything(key.IsEmpty() ? subkeys[i] : key + u"\\" + subkeys[i], depth + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static fuzzsupport::TempFolder folder("registry");
    static bool once = (platform::SetConfigFolderForTest(CString::FromUtf8(folder.Path().string() + "/")), true);
    (void)once;
    const std::vector<std::string_view> parts = Parts(data, size, 4);
    folder.Write("registry.ini", reinterpret_cast<const uint8_t*>(parts[0].data()), parts[0].size());
    ReadEverything(CString(), 0);

    const CString key = parts[1].empty() ? CString(u"Software\\Fuzz") : CString::FromUtf8(parts[1]);
    const CString name = CString::FromUtf8(parts[2]);
    const CString text = CString::FromUtf8(parts[3]);
    if (HasLoneSurrogate(key) || HasLoneSurrogate(name) || HasLoneSurrogate(text))
        return 0;
    bool existed = false;
    for (const CString& n : platform::RegListValues(key))
        existed = existed || n.CompareNoCase(name) == 0;
    if (!platform::RegWriteString(key, name, text))
        return 0;  // a key path the file cannot hold: refused, never half written
    CString back;
    FUZZ_CHECK(platform::RegReadString(key, name, back));
    FUZZ_CHECK(back == text);
    bool listed = false;
    for (const CString& n : platform::RegListValues(key))
        listed = listed || n.CompareNoCase(name) == 0;
    FUZZ_CHECK(listed);
    const std::vector<BYTE> bytes(parts[3].begin(), parts[3].end());
    FUZZ_CHECK(platform::RegWriteBinary(key, name, bytes));
    std::vector<BYTE> bytesBack;
    FUZZ_CHECK(platform::RegReadBinary(key, name, bytesBack) && bytesBack == bytes);
    FUZZ_CHECK(platform::RegDeleteValue(key, name));
    FUZZ_CHECK(existed || !platform::RegReadBinary(key, name, bytesBack));
    return 0;
}
