/*
 * Extracts text between tags, parses and scales mosaic graph data, and keeps controller settings
 * as a raw byte image. The record's constructor leaves usable bytes in memory: those of a valid
 * file, or the defaults, which it then also tries to write to the path.
 */
#include "shell/shelldormant.h"

#include <cstdio>
#include <cstring>
#include <fstream>

CString ExtractTagText(const CString& source, const CString& tag)
{
    if (tag.IsEmpty())
        return CString();
    const CString open = u"<" + tag + u">";
    const CString close = u"</" + tag + u">";
    const int start = source.Find(open);
    const int end = source.Find(close);
    if (start < 0 || end < 0 || end < start + open.GetLength())
        return CString();
    return source.Mid(start + open.GetLength(), end - start - open.GetLength());
}

namespace {

// Reads digits from pos and leaves pos on the first character after them. False when there is no
// digit or the value exceeds 32 bits; the test runs after each digit, so v cannot overflow.
bool ReadNumber(const CString& text, int& pos, unsigned& out, int& digits)
{
    digits = 0;
    unsigned long long v = 0;
    while (pos < text.GetLength() && text.GetAt(pos) >= u'0' && text.GetAt(pos) <= u'9') {
        v = v * 10 + (text.GetAt(pos) - u'0');
        if (v > 0xFFFFFFFFull)
            return false;
        ++pos;
        ++digits;
    }
    out = static_cast<unsigned>(v);
    return digits > 0;
}

}  // namespace

bool ParseMosaicPairs(const CString& text, std::vector<MosaicPair>& pairs)
{
    pairs.clear();
    // Pairs gather here and reach the caller only at the end, so a fault halfway leaves the
    // caller's list empty.
    std::vector<MosaicPair> read;
    int pos = 0;
    while (pos < text.GetLength()) {
        MosaicPair p;
        int digits = 0;
        if (!ReadNumber(text, pos, p.first, digits) || p.first == 0 || text.GetAt(pos) != u'-')
            return false;
        ++pos;
        if (!ReadNumber(text, pos, p.second, digits) || p.second == 0)
            return false;
        if (static_cast<int>(read.size()) >= MOSAIC_MAX_PAIRS)
            return false;
        read.push_back(p);
        // The end mark is kept as a pair, and text after it is not read: "10-20 30-65535 x" gives
        // two pairs.
        if (p.second == 65535)
            break;
        if (pos >= text.GetLength()) {
            if (digits > 5)
                return false;
            break;
        }
        if (text.GetAt(pos) != u' ')
            return false;
        ++pos;
    }
    pairs = std::move(read);
    return !pairs.empty();
}

MosaicTimeScale MosaicTimeScaleFor(int selector)
{
    switch (selector) {
    case 4:
        return {100, u"5 ms"};
    case 3:
        return {200, u"10 ms"};
    case 1:
        return {800, u"40 ms"};
    case 0:
        return {1600, u"80 ms"};
    default:
        // Selector 2 and unknown values land here. Every factor is 20 units per millisecond: 400 /
        // 20 = 20 ms.
        return {400, u"20 ms"};
    }
}

ControllerSettingsRecord::ControllerSettingsRecord(const std::string& path) : m_path(path)
{
    SetDefaults();
    std::ifstream in(m_path, std::ios::binary);
    if (!in) {
        WriteDefaults();
        return;
    }
    uint8_t buffer[SIZE] = {};
    in.read(reinterpret_cast<char*>(buffer), SIZE);
    // The + 1 compares the terminating zero as well, so a longer name with the same start is
    // refused.
    if (in.gcount() == SIZE && std::memcmp(buffer, MAGIC, std::strlen(MAGIC) + 1) == 0)
        std::memcpy(m_bytes, buffer, SIZE);
    else
        WriteDefaults();
}

void ControllerSettingsRecord::SetDefaults()
{
    // Clears the magic too; WriteDefaults puts it back, and without it a saved file would be
    // replaced at the next load.
    std::memset(m_bytes, 0, SIZE);
    const uint8_t ip[4] = {192, 168, 0, 239};
    std::memcpy(m_bytes + 17, ip, 4);
    m_bytes[22] = 23;  // port 23, low byte first
    m_bytes[24] = 1;   // word 1
}

bool ControllerSettingsRecord::WriteDefaults()
{
    SetDefaults();
    std::snprintf(reinterpret_cast<char*>(m_bytes), 16, "%s", MAGIC);
    std::snprintf(reinterpret_cast<char*>(m_bytes + 32), 1024, "%s", "NONE");
    return Save(m_bytes);
}

bool ControllerSettingsRecord::Save(const uint8_t* buffer)
{
    std::ofstream out(m_path, std::ios::binary | std::ios::trunc);
    if (!out)
        return false;
    out.write(reinterpret_cast<const char*>(buffer), SIZE);
    return static_cast<bool>(out);
}
