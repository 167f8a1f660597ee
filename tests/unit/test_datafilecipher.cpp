/*
 * Tests the container that CDataFileCipher puts around data files: a four-byte tag, four drawn
 * header bytes, then the enciphered data with a tail that stores its length. Containers go to a
 * temporary directory or a buffer, are read back, and are damaged to see them refused. The key of
 * a file joins a 12-byte piece chosen by type with the header bytes, so pieces have to be set,
 * copied or loaded from settings before a container can be written or read. A helper deciphers the
 * body apart from the class, which checks the layout without relying on its own reader.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <unistd.h>

#include "common/datafilecipher.h"
#include "common/datafilekeys.h"
#include "common/rijndael.h"

namespace fs = std::filesystem;

namespace {

// Test pieces only; the program's pieces come from the settings.
const uint8_t kPieces[4][12] = {
    {0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1A, 0x1B},
    {0x20, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x28, 0x29, 0x2A, 0x2B},
    {0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39, 0x3A, 0x3B},
    {0x50, 0x51, 0x52, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5A, 0x5B},
};
// Runs parallel to kPieces: piece i belongs to type i, so the PRJF piece is kPieces[2]. Changing
// the order of one array means changing the other.
const int kTypes[4] = {DATAFILE_LIBI, DATAFILE_PICL, DATAFILE_PRJF, DATAFILE_USER};

// A failed ASSERT leaves only this function, not the test that called it, and it needs a void
// return type.
void GiveTestPieces(CDataFileCipher& c)
{
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(c.SetTypeKeyPiece(kTypes[i], kPieces[i], 12));
}

// Makes bytes that differ from block to block: 31 is odd, so the values run 7, 38, 69 and repeat
// only after 256 bytes. Swapped or repeated 16-byte blocks in that span would therefore show up in
// a comparison.
std::vector<uint8_t> Pattern(size_t n)
{
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i)
        v[i] = static_cast<uint8_t>(i * 31 + 7);
    return v;
}

// Gives each test a directory of its own, named after the process and the test so that parallel
// runs do not meet, and a cipher that already holds the four test pieces. The fixed seed makes the
// drawn header bytes the same on every run.
class DataFileCipherTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = fs::temp_directory_path() / ("zv_cipher_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
        GiveTestPieces(cipher);
    }
    void TearDown() override { fs::remove_all(dir); }

    CString Path(const char* name) const { return CString::FromUtf8((dir / name).string()); }

    // A file that cannot be opened reads as an empty vector, not as an error.
    static std::vector<uint8_t> ReadBytes(const CString& path)
    {
        std::ifstream f(path.ToUtf8(), std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
    }
    // Replaces whatever the file held before, since opening an ofstream this way truncates it.
    static void WriteBytes(const CString& path, const std::vector<uint8_t>& bytes)
    {
        std::ofstream f(path.ToUtf8(), std::ios::binary);
        f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    fs::path dir;
    CDataFileCipher cipher{1234u};
};

// Deciphers a container independently of CDataFileCipher: AES-128 CFB from a
// zero chain with the key piece followed by the four header bytes.
std::vector<uint8_t> DecipherBody(const std::vector<uint8_t>& file, const uint8_t piece[12])
{
    uint8_t key[16];
    std::copy(piece, piece + 12, key);
    // Key bytes 12 to 15 are file bytes 4 to 7. The tag in front of them is not part of the key;
    // the caller picks the piece that goes with it.
    std::copy(file.begin() + 4, file.begin() + 8, key + 12);
    CRijndaelCipher aes;
    aes.MakeKey(key, nullptr, 16, 16);
    std::vector<uint8_t> body(file.begin() + 8, file.end());
    aes.Decrypt(body.data(), body.data(), body.size(), CRijndaelCipher::CFB);
    return body;
}

}  // namespace

TEST_F(DataFileCipherTest, ContainerLayoutByteForByte)
{
    struct Row {
        size_t length;
        size_t fileSize;
        size_t tail;
    };
    // The file is 8 header bytes, the whole blocks and the tail. The tail is one block when the
    // length is a multiple of 16 and two otherwise: 17 bytes give 8 + 16 + 32 = 56, and 32 bytes
    // give 8 + 32 + 16 = 56 too.
    const Row rows[] = {{0, 24, 16}, {1, 40, 32}, {16, 40, 16}, {17, 56, 32}, {32, 56, 16}, {33, 72, 32}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.length);
        auto data = Pattern(row.length);
        CString path = Path("layout.prj");
        // The rows share one path, so the last argument has to be false; with true the file from
        // the row before would be kept.
        ASSERT_TRUE(cipher.EncryptToFile(data.data(), data.size(), path, DATAFILE_PRJF, false));
        auto file = ReadBytes(path);
        ASSERT_EQ(file.size(), row.fileSize);
        EXPECT_EQ(DataFileContainerSize(row.length), row.fileSize);
        EXPECT_EQ(std::string(file.begin(), file.begin() + 4), "PRJF");
        // Two 16-bit values 0..32767, little-endian.
        EXPECT_EQ(file[5] & 0x80, 0);
        EXPECT_EQ(file[7] & 0x80, 0);

        auto body = DecipherBody(file, kPieces[2]);
        const size_t whole = row.length / 16 * 16;
        ASSERT_EQ(body.size(), whole + row.tail);
        // Covers the leftover bytes as well: they lie directly behind the whole blocks, at the
        // start of the tail.
        EXPECT_TRUE(std::equal(data.begin(), data.end(), body.begin()));
        const uint8_t* tail = body.data() + whole;
        const size_t rest = row.length - whole;
        // Skips the leftover data and the eight length bytes; the rest must be filler. For 17
        // bytes the tail has data at 0, Z at 1 to 15, the length at 16 to 23 and Z again at 24 to
        // 31.
        for (size_t i = rest; i < row.tail; ++i) {
            if (i >= row.tail - 16 && i < row.tail - 8)
                continue;
            EXPECT_EQ(tail[i], 'Z') << "tail byte " << i;
        }
        uint64_t stored = 0;
        // The length is stored with its lowest byte first.
        for (int i = 0; i < 8; ++i)
            stored |= uint64_t(tail[row.tail - 16 + i]) << (8 * i);
        EXPECT_EQ(stored, row.length);
    }
}

TEST_F(DataFileCipherTest, EveryWrittenContainerReadsBack)
{
    // Empty data makes the 24-byte container, which must read back too.
    for (size_t n : {0u, 1u, 15u, 16u, 17u, 31u, 32u, 33u, 1000u}) {
        for (int type : kTypes) {
            SCOPED_TRACE(std::to_string(n) + " bytes, type " + std::to_string(type));
            auto data = Pattern(n);
            CString path = Path("rt.bin");
            ASSERT_TRUE(cipher.EncryptToFile(data.data(), data.size(), path, type, false));
            // Starts with old contents and a wrong length, so a read that left either untouched
            // would fail, above all for empty data.
            std::vector<uint8_t> back{1, 2, 3};
            uint64_t length = 99;
            ASSERT_TRUE(cipher.DecryptFile(back, length, path)) << cipher.GetLastError();
            EXPECT_EQ(length, n);
            EXPECT_EQ(back, data);

            std::vector<uint8_t> buffer = data;
            uint64_t size = n;
            // Works in place: the buffer grows to the container and size, which went in as the
            // data length, comes out as the container length. DecryptBuffer reverses both.
            ASSERT_TRUE(cipher.EncryptToBuffer(buffer, size, type));
            EXPECT_EQ(size, DataFileContainerSize(n));
            EXPECT_EQ(buffer.size(), size);
            // The result has three values: 1 for a container that was deciphered, 2 for plain data
            // left as it is, and 0 for a container that was refused.
            ASSERT_EQ(cipher.DecryptBuffer(buffer, size), 1);
            EXPECT_EQ(size, n);
            EXPECT_EQ(buffer, data);
        }
    }
}

TEST_F(DataFileCipherTest, PlainFilesOfEverySizePassThrough)
{
    // 0 and 3 are shorter than a tag, so such files must pass without a tag being read from bytes
    // that are not there.
    for (size_t n : {0u, 3u, 5u, 39u, 40u, 100u}) {
        SCOPED_TRACE(n);
        std::vector<uint8_t> plain(n, 'x');
        if (n >= 4)
            std::copy_n("LIB!", 4, plain.begin());  // close to a tag, but not one
        CString path = Path("plain.png");
        WriteBytes(path, plain);
        std::vector<uint8_t> back;
        uint64_t length = 7;
        ASSERT_TRUE(cipher.DecryptFile(back, length, path));
        EXPECT_EQ(length, n);
        EXPECT_EQ(back, plain);
        EXPECT_EQ(cipher.DecryptBuffer(back, length), 2);
        EXPECT_EQ(back, plain);
    }
    std::vector<uint8_t> none;
    uint64_t length = 5;
    // Unlike an empty plain file, a missing one is a failure, though both report length 0.
    EXPECT_FALSE(cipher.DecryptFile(none, length, Path("missing.png")));
    EXPECT_EQ(length, 0u);
}

TEST_F(DataFileCipherTest, DamagedContainersAreRefused)
{
    // 40 bytes make a container of 8 + 32 + 32 = 72, the size from which the cuts and flips below
    // are counted.
    auto data = Pattern(40);
    CString path = Path("good.lib");
    ASSERT_TRUE(cipher.EncryptToFile(data.data(), data.size(), path, DATAFILE_LIBI, false));
    const auto good = ReadBytes(path);

    struct Row {
        const char* fault;
        std::vector<uint8_t> bytes;
    };
    auto cut = [&](size_t n) { return std::vector<uint8_t>(good.begin(), good.begin() + n); };
    // Another tag selects another type's piece, so the body is deciphered with the wrong key and
    // its stored length no longer fits.
    auto retag = [&](const char* tag) {
        auto b = good;
        std::copy_n(tag, 4, b.begin());
        return b;
    };
    // In CFB a flipped bit of the body flips the same bit of the plain text. At index 72 - 16 + 7
    // = 63 that is the top bit of the stored length, which becomes far larger than the file. At
    // index 5 the flip changes the key instead.
    auto flip = [&](size_t at) {
        auto b = good;
        b[at] ^= 0x80;
        return b;
    };
    std::vector<Row> rows = {
        {"body not whole blocks", cut(good.size() - 1)},
        {"only the header", cut(8)},
        {"shorter than one block", cut(20)},
        {"tag of another type (USER)", retag("USER")},
        {"tag of another type (PICL)", retag("PICL")},
        {"stored length damaged", flip(good.size() - 16 + 7)},
        {"header random bytes damaged", flip(5)},
    };
    for (auto& row : rows) {
        SCOPED_TRACE(row.fault);
        CString bad = Path("bad.lib");
        WriteBytes(bad, row.bytes);
        std::vector<uint8_t> out{42};
        uint64_t length = 3;
        EXPECT_FALSE(cipher.DecryptFile(out, length, bad));
        EXPECT_EQ(length, 0u);
        // On refusal the length is cleared but the caller's vector keeps its contents, so a caller
        // must go by the result and not by the vector.
        EXPECT_EQ(out, std::vector<uint8_t>{42});
        EXPECT_FALSE(cipher.GetLastError().IsEmpty());

        std::vector<uint8_t> buffer = row.bytes;
        uint64_t size = buffer.size();
        EXPECT_EQ(cipher.DecryptBuffer(buffer, size), 0);
        EXPECT_EQ(buffer, row.bytes);
    }

    // A reader with another piece for the type gets no data.
    CDataFileCipher other(1u);
    uint8_t wrong[12] = {0xEE};
    other.SetTypeKeyPiece(DATAFILE_LIBI, wrong, 12);
    std::vector<uint8_t> out;
    uint64_t length = 0;
    EXPECT_FALSE(other.DecryptFile(out, length, path));
}

TEST_F(DataFileCipherTest, BadWriteCallsLeaveTheExistingFile)
{
    const std::vector<uint8_t> before{'k', 'e', 'e', 'p'};
    CString path = Path("existing.dat");
    auto data = Pattern(20);
    // None of these is a known type. They must be turned down before the file is opened for
    // writing, as opening it would already empty it.
    for (int type : {0, 4, 6, -1}) {
        WriteBytes(path, before);
        EXPECT_FALSE(cipher.EncryptToFile(data.data(), data.size(), path, type, false));
        EXPECT_EQ(ReadBytes(path), before) << "type " << type;
    }
    // Here the type is known but has no piece. The error names the type, which tells the two kinds
    // of refusal apart.
    CDataFileCipher noKeys(5u);
    EXPECT_FALSE(noKeys.EncryptToFile(data.data(), data.size(), path, DATAFILE_PICL, false));
    EXPECT_EQ(ReadBytes(path), before);
    EXPECT_NE(noKeys.GetLastError().Find(u"PICL"), -1);

    // keepExisting: an existing file is kept and the call succeeds.
    EXPECT_TRUE(cipher.EncryptToFile(data.data(), data.size(), path, DATAFILE_PICL, true));
    EXPECT_EQ(ReadBytes(path), before);

    // Directories that do not exist are not created.
    EXPECT_FALSE(cipher.EncryptToFile(data.data(), data.size(), Path("no/such/dir/x.dat"), DATAFILE_PICL, false));
}

TEST_F(DataFileCipherTest, HeaderBytesComeFromSuccessiveDraws)
{
    auto data = Pattern(32);
    std::vector<uint8_t> a = data, b = data;
    uint64_t la = a.size(), lb = b.size();
    ASSERT_TRUE(cipher.EncryptToBuffer(a, la, DATAFILE_USER));
    ASSERT_TRUE(cipher.EncryptToBuffer(b, lb, DATAFILE_USER));
    EXPECT_NE(std::vector<uint8_t>(a.begin() + 4, a.begin() + 8), std::vector<uint8_t>(b.begin() + 4, b.begin() + 8));
    // The data is the same, but the header bytes are part of the key, so the enciphered bodies
    // differ as well.
    EXPECT_NE(std::vector<uint8_t>(a.begin() + 8, a.end()), std::vector<uint8_t>(b.begin() + 8, b.end()));

    // Objects seeded alike (constructed within one second) draw alike.
    CDataFileCipher x(77u), y(77u);
    for (int i = 0; i < 8; ++i) {
        int v = x.DrawRandom();
        EXPECT_EQ(v, y.DrawRandom());
        EXPECT_GE(v, 0);
        // A draw fits in 15 bits, which is why the high byte of each 16-bit value in the header
        // has its top bit clear.
        EXPECT_LE(v, 32767);
    }
}

TEST_F(DataFileCipherTest, SlotsAndBlockOperations)
{
    uint8_t bytes[40];
    for (int i = 0; i < 40; ++i)
        bytes[i] = static_cast<uint8_t>(0xA0 + i);
    EXPECT_TRUE(cipher.SetTypeKeyBytes(bytes, 12));
    EXPECT_TRUE(cipher.SetHeaderBytes(bytes + 20, 4));
    // The array holds 40 bytes, so it is the slot that is too small for 33, not the source.
    EXPECT_FALSE(cipher.SetHeaderBytes(bytes, 33));
    EXPECT_EQ(cipher.HeaderBytes()[0], 0xA0 + 20);  // unchanged by the refused call
    EXPECT_EQ(cipher.HeaderBytes()[4], 0);
    EXPECT_FALSE(cipher.ComposeKey(33));
    // Takes 12 bytes from the type slot and puts the header bytes behind them, which with four
    // header bytes gives a 16-byte key. The byte after it must be 0, with nothing of a longer key
    // left over.
    ASSERT_TRUE(cipher.ComposeKey(12));
    const uint8_t* key = cipher.KeyBytes();
    EXPECT_TRUE(std::equal(bytes, bytes + 12, key));
    EXPECT_TRUE(std::equal(bytes + 20, bytes + 24, key + 12));
    EXPECT_EQ(key[16], 0);

    auto data = Pattern(48);
    auto work = data;
    EXPECT_EQ(cipher.EncryptBlocks(nullptr, 16), 0u);
    EXPECT_EQ(cipher.EncryptBlocks(work.data(), 0), 0u);
    // A length that is not a multiple of 16 is refused as a whole: nothing is processed up to the
    // last full block, and the data stays as it was.
    EXPECT_EQ(cipher.EncryptBlocks(work.data(), 15), 0u);
    EXPECT_EQ(work, data);
    EXPECT_EQ(cipher.EncryptBlocks(work.data(), 48), 48u);
    EXPECT_NE(work, data);
    EXPECT_EQ(cipher.DecryptBlocks(work.data(), 48), 48u);  // makes the key afresh
    EXPECT_EQ(work, data);
    EXPECT_EQ(cipher.EncryptBlocksEcb(work.data(), 32), 32u);
    // Only the first 32 bytes were handed over, so the third block must be untouched.
    EXPECT_EQ(std::vector<uint8_t>(work.begin() + 32, work.end()), std::vector<uint8_t>(data.begin() + 32, data.end()));
    EXPECT_EQ(cipher.DecryptBlocksEcb(work.data(), 32), 32u);
    EXPECT_EQ(work, data);

    // An image reader's own object: pieces from the frame's, then the block operation.
    auto picture = Pattern(64);
    std::vector<uint8_t> file = picture;
    uint64_t size = file.size();
    ASSERT_TRUE(cipher.EncryptToBuffer(file, size, DATAFILE_PICL));
    CDataFileCipher reader(3u);
    // The header bytes alone do not make a key. The same call succeeds once the PICL piece has
    // been copied from the other object.
    EXPECT_FALSE(reader.UseFileKey(DATAFILE_PICL, file.data() + 4));
    reader.CopyTypeKeyPieces(cipher);
    ASSERT_TRUE(reader.UseFileKey(DATAFILE_PICL, file.data() + 4));
    std::vector<uint8_t> body(file.begin() + 8, file.end());
    ASSERT_EQ(reader.DecryptBlocks(body.data(), body.size()), body.size());
    // The block operation deciphers the tail too and does not cut it off: body has 80 bytes here,
    // of which the first 64 are the picture. The caller has to know the real length.
    EXPECT_TRUE(std::equal(picture.begin(), picture.end(), body.begin()));

    EXPECT_FALSE(cipher.SetTypeKeyPiece(4, bytes, 12));
    // A piece has to be exactly 12 bytes; shorter and longer ones are both refused rather than
    // padded or cut.
    EXPECT_FALSE(cipher.SetTypeKeyPiece(DATAFILE_LIBI, bytes, 11));
    EXPECT_FALSE(cipher.SetTypeKeyPiece(DATAFILE_LIBI, bytes, 16));
}

namespace {

// Stands in for the settings with a map keyed by "section/key". Value is written only when the key
// is found, and the result tells a missing entry from an empty one.
class MapSettings : public DataFileKeySettings {
public:
    std::map<std::u16string, std::u16string> values;
    bool ReadSetting(const CString& section, const CString& key, CString& value) const override
    {
        auto it = values.find((section + u"/" + key).str());
        if (it == values.end())
            return false;
        value = it->second;
        return true;
    }
};

}  // namespace

TEST_F(DataFileCipherTest, KeyPiecesComeFromTheSettings)
{
    MapSettings settings;
    // These are the bytes of kPieces as 24 hex digits each. The PICL entry has lower-case letters
    // and blanks around it, and both must be accepted.
    settings.values = {
        {u"DataFileKeys/LIBI", u"101112131415161718191A1B"},
        {u"DataFileKeys/PICL", u" 202122232425262728292a2b "},
        {u"DataFileKeys/PRJF", u"303132333435363738393A3B"},
        {u"DataFileKeys/USER", u"505152535455565758595A5B"},
    };
    CDataFileCipher loaded(9u);
    CString error;
    ASSERT_TRUE(LoadDataFileKeyPieces(settings, loaded, error)) << error;
    EXPECT_TRUE(error.IsEmpty());

    // A file written with the test pieces reads back with the loaded ones.
    auto data = Pattern(50);
    CString path = Path("pic.png");
    ASSERT_TRUE(cipher.EncryptToFile(data.data(), data.size(), path, DATAFILE_PICL, false));
    std::vector<uint8_t> back;
    uint64_t length = 0;
    ASSERT_TRUE(loaded.DecryptFile(back, length, path));
    EXPECT_EQ(back, data);

    // A missing or malformed setting is named; that type is then unusable.
    settings.values.erase(u"DataFileKeys/PICL");
    settings.values[u"DataFileKeys/USER"] = u"5051525354555657585950";  // 11 bytes
    CDataFileCipher partial(9u);
    // One bad entry does not stop the loading: the call fails and the text collects both
    // complaints, yet the LIBI piece is in place afterwards.
    EXPECT_FALSE(LoadDataFileKeyPieces(settings, partial, error));
    EXPECT_NE(error.Find(u"Data file key PICL is missing in [DataFileKeys]."), -1) << error;
    EXPECT_NE(error.Find(u"USER"), -1);
    EXPECT_EQ(error.Find(u"LIBI"), -1);
    EXPECT_FALSE(partial.HasTypeKeyPiece(DATAFILE_PICL));
    EXPECT_FALSE(partial.HasTypeKeyPiece(DATAFILE_USER));
    EXPECT_TRUE(partial.HasTypeKeyPiece(DATAFILE_LIBI));
    EXPECT_FALSE(partial.DecryptFile(back, length, path));
    EXPECT_NE(partial.GetLastError().Find(u"PICL"), -1);

    uint8_t piece[12];
    // The length is right but G is not a hex digit, so one bad character refuses the whole piece.
    EXPECT_FALSE(ParseDataFileKeyPiece(u"101112131415161718191A1G", piece));
    EXPECT_FALSE(ParseDataFileKeyPiece(u"", piece));
}
