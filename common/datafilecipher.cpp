/*
 * Packs data into tagged containers enciphered with a per-type key, and unpacks them on disk or in
 * memory. The key comes together in slots: PrepareTypeKey puts the type's piece into m_typeKey,
 * four header bytes go into m_header, ComposeKey joins both into m_key, and MakeCipherKey hands
 * that to m_cipher. The header bytes stand in clear, so a reader can rebuild the key from them and
 * the piece. The methods of one object share these slots, so the steps must keep this order.
 * Output buffers are swapped in only after success.
 */
#include "common/datafilecipher.h"

#include <cstdio>
#include <cstring>
#include <ctime>

#include "platform/files.h"

namespace {

struct TypeRow {
    int type;
    const char* tag;
};

// A row's position is also the index into m_pieces, so the two must stay in step. Codes are not
// positions: DATAFILE_USER is 5 and stands at index 3.
constexpr TypeRow TypeRows[4] = {
    {DATAFILE_LIBI, "LIBI"},
    {DATAFILE_PICL, "PICL"},
    {DATAFILE_PRJF, "PRJF"},
    {DATAFILE_USER, "USER"},
};

int PieceIndex(int type)
{
    for (int i = 0; i < 4; ++i)
        if (TypeRows[i].type == type)
            return i;
    return -1;
}

void PutU64(uint8_t* p, uint64_t v)
{
    for (int i = 0; i < 8; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}

uint64_t GetU64(const uint8_t* p)
{
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i)
        v |= uint64_t(p[i]) << (8 * i);
    return v;
}

void Wipe(void* p, size_t n)
{
    // The volatile pointer keeps the stores from being optimised away when the memory is not read
    // again.
    volatile uint8_t* b = static_cast<volatile uint8_t*>(p);
    for (size_t i = 0; i < n; ++i)
        b[i] = 0;
}

bool CopySlot(uint8_t* slot, const uint8_t* bytes, size_t count)
{
    if (count > 32 || (count > 0 && !bytes))
        return false;
    // The bytes pass through a local copy, so the source may lie inside the slot itself, as when a
    // caller passes HeaderBytes() to SetHeaderBytes.
    uint8_t copy[32] = {};
    if (count)
        std::memcpy(copy, bytes, count);
    std::memcpy(slot, copy, 32);
    return true;
}

bool ReadWholeFile(const CString& path, std::vector<uint8_t>& out, bool& opened)
{
    opened = false;
    std::FILE* f = std::fopen(platform::PathBytes(path).c_str(), "rb");
    if (!f)
        return false;
    opened = true;
    std::vector<uint8_t> bytes;
    uint8_t chunk[65536];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof(chunk), f)) > 0)
        bytes.insert(bytes.end(), chunk, chunk + got);
    // fread gives 0 both at the end of the file and on an error; ferror tells them apart, so a
    // partial read never reaches `out`.
    bool ok = !std::ferror(f);
    std::fclose(f);
    if (ok)
        out.swap(bytes);
    return ok;
}

}  // namespace

const char* DataFileTag(int type)
{
    int i = PieceIndex(type);
    return i < 0 ? nullptr : TypeRows[i].tag;
}

int DataFileTypeOfTag(const uint8_t* bytes, size_t count)
{
    if (!bytes || count < 4)
        return 0;
    for (const auto& row : TypeRows)
        if (std::memcmp(bytes, row.tag, 4) == 0)
            return row.type;
    return 0;
}

uint64_t DataFileContainerSize(uint64_t length)
{
    // Clearing the low four bits rounds down to whole blocks. 16 bytes need 8 + 16 + 16 = 40, as
    // the tail is just the length block; 20 bytes need 8 + 16 + 32 = 56, as the 4 left over take a
    // block of their own; empty data needs 24.
    uint64_t whole = length & ~uint64_t(15);
    return DATAFILE_HEADER_SIZE + whole + (whole == length ? 16 : 32);
}

CDataFileCipher::CDataFileCipher() : CDataFileCipher(static_cast<unsigned>(std::time(nullptr))) {}

CDataFileCipher::CDataFileCipher(unsigned seed) : m_random(seed) {}

CDataFileCipher::~CDataFileCipher()
{
    ClearTypeKeyPieces();
    Wipe(m_typeKey, sizeof(m_typeKey));
    Wipe(m_key, sizeof(m_key));
}

int CDataFileCipher::DrawRandom()
{
    return static_cast<int>(m_random() % 32768u);
}

bool CDataFileCipher::SetTypeKeyPiece(int type, const uint8_t* piece, size_t count)
{
    int i = PieceIndex(type);
    if (i < 0 || !piece || count != DATAFILE_KEY_PIECE_SIZE)
        return false;
    std::array<uint8_t, DATAFILE_KEY_PIECE_SIZE> p;
    std::memcpy(p.data(), piece, p.size());
    m_pieces[i] = p;
    return true;
}

bool CDataFileCipher::HasTypeKeyPiece(int type) const
{
    int i = PieceIndex(type);
    return i >= 0 && m_pieces[i].has_value();
}

void CDataFileCipher::ClearTypeKeyPieces()
{
    for (auto& p : m_pieces) {
        // reset alone only marks the entry empty, so the bytes are overwritten first, while they
        // can still be reached.
        if (p)
            Wipe(p->data(), p->size());
        p.reset();
    }
}

void CDataFileCipher::CopyTypeKeyPieces(const CDataFileCipher& from)
{
    // All four entries are replaced, so a type without a piece in `from` loses its piece here too.
    if (&from != this)
        m_pieces = from.m_pieces;
}

bool CDataFileCipher::UseFileKey(int type, const uint8_t random[4])
{
    m_lastError.Empty();
    if (!random)
        return Fail(u"No header bytes.");
    // PrepareTypeKey composes a key with whatever header bytes the slot still holds, so the key
    // must be composed again once `random` is in place.
    if (!PrepareTypeKey(type))
        return false;
    SetHeaderBytes(random, 4);
    ComposeKey(DATAFILE_KEY_PIECE_SIZE);
    return true;
}

bool CDataFileCipher::SetHeaderBytes(const uint8_t* bytes, size_t count)
{
    return CopySlot(m_header, bytes, count);
}

bool CDataFileCipher::SetTypeKeyBytes(const uint8_t* bytes, size_t count)
{
    return CopySlot(m_typeKey, bytes, count);
}

bool CDataFileCipher::SetKeyBytes(const uint8_t* bytes, size_t count)
{
    return CopySlot(m_key, bytes, count);
}

bool CDataFileCipher::ComposeKey(size_t count)
{
    if (count > 32)
        return false;
    uint8_t key[32];
    std::memcpy(key, m_typeKey, count);
    // With a count of 12 and 4 random bytes, m_key becomes the piece, the random bytes and 16
    // zeros. MakeCipherKey takes the first 16 bytes, which piece and random bytes fill exactly.
    std::memcpy(key + count, m_header, 32 - count);
    std::memcpy(m_key, key, 32);
    Wipe(key, sizeof(key));
    return true;
}

// Must run before each pass: it takes up the current m_key and sets the chain back to zeros, so
// writer and reader start the CFB stream from the same state.
void CDataFileCipher::MakeCipherKey()
{
    static const uint8_t zeros[16] = {};
    m_cipher.MakeKey(m_key, zeros, 16, 16);
}

static bool WholeBlocks(const uint8_t* data, uint64_t count)
{
    return data && count != 0 && count % 16 == 0;
}

uint64_t CDataFileCipher::DecryptBlocks(uint8_t* data, uint64_t count)
{
    if (!WholeBlocks(data, count))
        return 0;
    MakeCipherKey();
    m_cipher.Decrypt(data, data, count, CRijndaelCipher::CFB);
    return count;
}

uint64_t CDataFileCipher::EncryptBlocks(uint8_t* data, uint64_t count)
{
    if (!WholeBlocks(data, count))
        return 0;
    MakeCipherKey();
    m_cipher.Encrypt(data, data, count, CRijndaelCipher::CFB);
    return count;
}

uint64_t CDataFileCipher::EncryptBlocksEcb(uint8_t* data, uint64_t count)
{
    if (!WholeBlocks(data, count))
        return 0;
    MakeCipherKey();
    m_cipher.Encrypt(data, data, count, CRijndaelCipher::ECB);
    return count;
}

uint64_t CDataFileCipher::DecryptBlocksEcb(uint8_t* data, uint64_t count)
{
    if (!WholeBlocks(data, count))
        return 0;
    MakeCipherKey();
    m_cipher.Decrypt(data, data, count, CRijndaelCipher::ECB);
    return count;
}

bool CDataFileCipher::Fail(const CString& why)
{
    m_lastError = why;
    return false;
}

bool CDataFileCipher::PrepareTypeKey(int type)
{
    int i = PieceIndex(type);
    if (i < 0)
        return Fail(CString::Formatted(u"Unknown data file type %d.", type));
    if (!m_pieces[i])
        return Fail(CString::Formatted(u"No key is set for \"%s\" data files.", TypeRows[i].tag));
    SetTypeKeyBytes(m_pieces[i]->data(), DATAFILE_KEY_PIECE_SIZE);
    ComposeKey(DATAFILE_KEY_PIECE_SIZE);
    return true;
}

bool CDataFileCipher::BuildContainer(const uint8_t* data, uint64_t length, int type, std::vector<uint8_t>& out)
{
    if (!data && length > 0)
        return Fail(u"No data to write.");
    if (!PrepareTypeKey(type))
        return false;
    const uint64_t whole = length & ~uint64_t(15);
    const uint64_t tail = (whole == length) ? 16 : 32;
    const uint64_t size = DataFileContainerSize(length);
    // Near the top of 64 bits the sum wraps: a length of 2^64 - 1 gives a size of 24, which is
    // below the length. The SIZE_MAX test matters where size_t is narrower than 64 bits.
    if (size < length || size > SIZE_MAX)
        return Fail(u"The data is too large.");

    std::vector<uint8_t> c(static_cast<size_t>(size));
    std::memcpy(c.data(), DataFileTag(type), 4);
    int r1 = DrawRandom();
    int r2 = DrawRandom();
    // Each draw has 15 bits, stored low byte first; 32767 becomes FF 7F. These bytes vary the key
    // between files of one type, and they go into the header because the reader needs them.
    uint8_t random[4] = {static_cast<uint8_t>(r1), static_cast<uint8_t>(r1 >> 8), static_cast<uint8_t>(r2),
                         static_cast<uint8_t>(r2 >> 8)};
    std::memcpy(c.data() + 4, random, 4);
    SetHeaderBytes(random, 4);
    ComposeKey(DATAFILE_KEY_PIECE_SIZE);
    MakeCipherKey();

    uint8_t* body = c.data() + DATAFILE_HEADER_SIZE;
    if (whole)
        std::memcpy(body, data, static_cast<size_t>(whole));
    uint8_t* t = body + whole;
    std::memset(t, 'Z', static_cast<size_t>(tail));
    if (length > whole)
        std::memcpy(t, data + whole, static_cast<size_t>(length - whole));
    // The length sits at the start of the last block. For 20 bytes the tail is 32 long: data in
    // t[0..3], filler in t[4..15], the length in t[16..23] and filler in t[24..31].
    PutU64(t + tail - 16, length);
    // One CFB stream over body and tail, as the reader deciphers it in one pass.
    m_cipher.Encrypt(body, body, static_cast<size_t>(whole + tail), CRijndaelCipher::CFB);
    out.swap(c);
    return true;
}

bool CDataFileCipher::EncryptToFile(const uint8_t* data, uint64_t length, const CString& path, int type,
                                    bool keepExisting)
{
    m_lastError.Empty();
    if (keepExisting) {
        // The existence test is an open for reading; when it succeeds, neither the type nor its
        // key piece is looked at.
        if (std::FILE* f = std::fopen(platform::PathBytes(path).c_str(), "rb")) {
            std::fclose(f);
            return true;
        }
    }
    // The container is complete before the file is opened: a bad call empties nothing.
    std::vector<uint8_t> container;
    if (!BuildContainer(data, length, type, container))
        return false;
    std::FILE* f = std::fopen(platform::PathBytes(path).c_str(), "wb");
    if (!f)
        return Fail(u"Cannot open \"" + path + u"\" for writing.");
    bool ok = std::fwrite(container.data(), 1, container.size(), f) == container.size();
    // fclose comes first in the expression so that it runs even after a short write, and its
    // result counts because buffered bytes may be written only then.
    ok = (std::fclose(f) == 0) && ok;
    if (!ok)
        return Fail(u"Cannot write \"" + path + u"\".");
    return true;
}

bool CDataFileCipher::EncryptToBuffer(std::vector<uint8_t>& buffer, uint64_t& length, int type)
{
    m_lastError.Empty();
    if (length > buffer.size())
        return Fail(u"The buffer holds less than the given length.");
    std::vector<uint8_t> container;
    if (!BuildContainer(buffer.data(), length, type, container))
        return false;
    length = container.size();
    buffer.swap(container);
    return true;
}

bool CDataFileCipher::OpenContainer(const uint8_t* bytes, uint64_t size, int type, std::vector<uint8_t>& data)
{
    // The smallest container (empty data) is the header and one tail block.
    if (size < DATAFILE_HEADER_SIZE + 16)
        return Fail(u"The data file is too short for its header.");
    const uint64_t n = size - DATAFILE_HEADER_SIZE;
    if (n % 16 != 0)
        return Fail(u"The data file's body is not whole blocks.");
    if (!UseFileKey(type, bytes + 4))
        return false;
    std::vector<uint8_t> body(bytes + DATAFILE_HEADER_SIZE, bytes + size);
    if (DecryptBlocks(body.data(), n) == 0)
        return Fail(u"The data file's body is not whole blocks.");
    const uint64_t stored = GetU64(body.data() + n - 16);
    // The last block never holds data, so a true length is at most n - 16: 20 data bytes give n =
    // 48, and 20 <= 32 passes. A wrong key usually turns the field into a huge number, which must
    // be caught before resize would grow the body to it.
    if (stored > n - 16) {
        Wipe(body.data(), body.size());
        return Fail(u"The data file is damaged or was written with another key.");
    }
    body.resize(static_cast<size_t>(stored));
    data.swap(body);
    return true;
}

bool CDataFileCipher::DecryptFile(std::vector<uint8_t>& buffer, uint64_t& length, const CString& path)
{
    m_lastError.Empty();
    // A failure therefore leaves `length` at 0 while `buffer` keeps its old content.
    length = 0;
    std::vector<uint8_t> bytes;
    bool opened = false;
    if (!ReadWholeFile(path, bytes, opened))
        return Fail(opened ? u"Cannot read \"" + path + u"\"." : u"Cannot open \"" + path + u"\".");
    int type = DataFileTypeOfTag(bytes.data(), bytes.size());
    if (type == 0) {
        // Plain files of every size pass through.
        length = bytes.size();
        buffer.swap(bytes);
        return true;
    }
    std::vector<uint8_t> data;
    if (!OpenContainer(bytes.data(), bytes.size(), type, data))
        return false;
    length = data.size();
    buffer.swap(data);
    return true;
}

int CDataFileCipher::DecryptBuffer(std::vector<uint8_t>& buffer, uint64_t& length)
{
    m_lastError.Empty();
    const uint64_t size = length < buffer.size() ? length : buffer.size();
    int type = DataFileTypeOfTag(buffer.data(), static_cast<size_t>(size));
    if (type == 0)
        return 2;
    std::vector<uint8_t> data;
    if (!OpenContainer(buffer.data(), size, type, data))
        return 0;
    length = data.size();
    buffer.swap(data);
    return 1;
}
