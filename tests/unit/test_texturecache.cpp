/*
 * Checks textures and their cache from the file on disk to the picture in memory and back out to
 * copies and packages. TextureTest points the program folders, the decoder and the key source, all
 * shared by the whole process, at its own temporary folder and members, and puts the earlier ones
 * back afterwards. Test files are built byte by byte by Fake, Encipher, EncipherStating and
 * Capture and stored with Put; a texture then finds, deciphers and decodes them. FakeDecoder
 * counts its calls, which shows whether a file was refused before decoding or a picture was
 * reused.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "common/datafilecipher.h"
#include "common/programfolders.h"
#include "gui/element.h"
#include "gui/esscene.h"
#include "gui/namedchunk.h"
#include "gui/texturecache.h"
#include "platform/files.h"
#include "tests/support/scriptedprompts.h"
#include "tests/support/tempfolder.h"
#include "tests/support/testkinds.h"

namespace {

using Bytes = std::vector<BYTE>;

// Pictures of the fake format: "FAKE", width, height (one byte each), then
// the pixels as 32-bit little-endian values. Counts its decodes.
class FakeDecoder : public ESTextureDecoder {
public:
    bool Decode(const BYTE* data, size_t size, ESPicture& picture) override
    {
        // Counted before the checks, so a refused file counts as well. An unchanged count
        // therefore proves that the decoder was not called at all.
        ++decodes;
        lastSize = size;
        // The length is checked first, because the tag and the two size bytes are read without
        // further checks.
        if (size < 6 || std::memcmp(data, "FAKE", 4) != 0)
            return false;
        picture.width = data[4];
        picture.height = data[5];
        const size_t n = static_cast<size_t>(picture.width) * picture.height;
        // Bytes after the last pixel are accepted; a test that cares about surplus bytes looks at
        // lastSize.
        if (size < 6 + 4 * n)
            return false;
        picture.pixels.resize(n);
        // Copied instead of read through a uint32_t pointer, since the pixels start at offset 6
        // and need not be aligned.
        for (size_t i = 0; i < n; ++i)
            std::memcpy(&picture.pixels[i], data + 6 + 4 * i, 4);
        return true;
    }
    // Not a real PNG: a tag, the size and the pixels low byte first, so that a test can compare a
    // written file byte for byte.
    bool EncodePng(const ESPicture& picture, std::vector<BYTE>& png) override
    {
        png = {'P', 'N', 'G', static_cast<BYTE>(picture.width), static_cast<BYTE>(picture.height)};
        for (uint32_t p : picture.pixels)
            for (int i = 0; i < 4; ++i)
                png.push_back(static_cast<BYTE>(p >> (8 * i)));
        return true;
    }
    int decodes = 0;
    size_t lastSize = 0;
};

// Pixel i has the value first + i, which makes a shifted or swapped pixel visible. Fake(2, 2) is 6
// + 4 * 4 = 22 bytes long and its last pixel is 0xFF102033. Each side is stored in one byte and
// must stay below 256.
Bytes Fake(int width, int height, uint32_t first = 0xFF102030)
{
    Bytes b = {'F', 'A', 'K', 'E', static_cast<BYTE>(width), static_cast<BYTE>(height)};
    for (int i = 0; i < width * height; ++i) {
        const uint32_t p = first + static_cast<uint32_t>(i);
        for (int k = 0; k < 4; ++k)
            b.push_back(static_cast<BYTE>(p >> (8 * k)));
    }
    return b;
}

// Test piece only: the program's piece comes from [DataFileKeys].
const uint8_t kPiclPiece[12] = {0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7, 0xA8, 0xA9, 0xAA, 0xAB};

// A "PICL" file as the program's cipher writes it.
Bytes Encipher(const Bytes& plain, const CDataFileCipher& keys)
{
    // A second cipher object that takes over only the key pieces, so a file it writes can be read
    // through the fixture's `keys` only if the pieces are enough.
    CDataFileCipher writer(7);
    writer.CopyTypeKeyPieces(keys);
    std::vector<uint8_t> buffer(plain.begin(), plain.end());
    // Goes in as the plain size and serves afterwards as the size of the finished file, to which
    // the buffer is set.
    uint64_t length = buffer.size();
    EXPECT_TRUE(writer.EncryptToBuffer(buffer, length, DATAFILE_PICL));
    buffer.resize(length);
    return buffer;
}

// A "PICL" file built by hand: the body is `plain` padded to whole blocks and
// a tail block that states `statedLength`.
Bytes EncipherStating(const Bytes& plain, uint32_t statedLength, const CDataFileCipher& keys)
{
    Bytes body = plain;
    // Rounds up to whole 16-byte blocks and adds nothing to a body that already fits: 22 bytes
    // become 37 / 16 * 16 = 32.
    body.resize((body.size() + 15) / 16 * 16, 0);
    // The first four bytes of the tail state the length, low byte first; the rest stays zero. A
    // length of 22 is stored as 0x16, 0, 0, 0.
    for (int i = 0; i < 16; ++i)
        body.push_back(i < 4 ? static_cast<BYTE>(statedLength >> (8 * i)) : 0);
    // The file key depends on these four bytes, so the same four must follow the tag in the file
    // header below, or the reader would derive another key.
    const uint8_t random[4] = {1, 2, 3, 4};
    CDataFileCipher cipher(1);
    cipher.CopyTypeKeyPieces(keys);
    EXPECT_TRUE(cipher.UseFileKey(DATAFILE_PICL, random));
    // Enciphers in place. The header is added afterwards and stays readable: 8 bytes, then 32 + 16
    // enciphered ones for a 22-byte picture.
    EXPECT_EQ(cipher.EncryptBlocks(body.data(), body.size()), body.size());
    Bytes file = {'P', 'I', 'C', 'L', 1, 2, 3, 4};
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

// A preview capture: 64-byte header with width at 18 and height at 22, then
// blue, green, red, unused per pixel, bottom row first. Pixel (x, y) from the
// top has red x, green y and blue 0x40 + x + y.
Bytes Capture(int width, int height)
{
    // The pixels are appended behind these 64 bytes, so Capture(3, 2) is 64 + 6 * 4 = 88 bytes
    // long.
    Bytes b(64, 0);
    b[0] = 'B';
    b[1] = 'M';
    // Width and height are stored low byte first; only the lower two bytes of each are filled
    // here.
    b[18] = static_cast<BYTE>(width);
    b[19] = static_cast<BYTE>(width >> 8);
    b[22] = static_cast<BYTE>(height);
    b[23] = static_cast<BYTE>(height >> 8);
    for (int row = 0; row < height; ++row) {
        // The first stored row is the lowest of the picture: with height 2, row 0 holds y = 1. The
        // fourth byte, 0x99, is a value that must not turn up as alpha.
        const int y = height - 1 - row;
        for (int x = 0; x < width; ++x)
            b.insert(b.end(), {static_cast<BYTE>(0x40 + x + y), static_cast<BYTE>(y), static_cast<BYTE>(x), 0x99});
    }
    return b;
}

// Gives each test its own folders, decoder and key piece. The tests may change the shared settings
// freely, even to null, because TearDown restores all of them.
class TextureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Everything is saved before the first assertion. If that one fails, the test body is
        // skipped but TearDown still runs and needs the saved values.
        m_saved = ProgramFolders();
        ProgramFolders().ResFolder = Folder(u"res/");
        ProgramFolders().ProjectResFolder = Folder(u"project_res/");
        m_prevDecoder = ESTextureCache::GetDecoder();
        m_prevKeys = ESTextureCache::GetKeySource();
        ESTextureCache::SetDecoder(&decoder);
        ASSERT_TRUE(keys.SetTypeKeyPiece(DATAFILE_PICL, kPiclPiece, 12));
        ESTextureCache::SetKeySource(&keys);
    }
    void TearDown() override
    {
        // The decoder and the keys are members of this fixture, so the static pointers to them
        // must be gone before it is destroyed.
        ProgramFolders() = m_saved;
        ESTextureCache::SetDecoder(m_prevDecoder);
        ESTextureCache::SetKeySource(m_prevKeys);
    }
    // Names are given with a trailing slash, since folder and file name are simply joined, here in
    // the tests as in Res().
    CString Folder(const CString& name)
    {
        const CString path = tmp.File(name);
        EXPECT_TRUE(platform::CreateFolders(path));
        return path;
    }
    // A failed assertion leaves only this helper, not the test that called it; the test is marked
    // as failed and goes on.
    static void Put(const CString& path, const Bytes& bytes)
    {
        ASSERT_TRUE(platform::WriteWholeFile(path, std::string(bytes.begin(), bytes.end())));
    }
    // A missing file and an empty one both give no bytes, so compare with content that is not
    // empty.
    static Bytes Get(const CString& path)
    {
        std::string data;
        if (!platform::ReadWholeFile(path, data))
            return {};
        return Bytes(data.begin(), data.end());
    }
    CString Res(const CString& name) const { return ProgramFolders().ResFolder + name; }

    zvtest::TempFolder tmp;
    FakeDecoder decoder;
    CDataFileCipher keys{3};

private:
    // A copy of all the folder texts, not a reference, as the originals are overwritten.
    ProgramFolderTexts m_saved;
    ESTextureDecoder* m_prevDecoder = nullptr;
    const CDataFileCipher* m_prevKeys = nullptr;
};

}  // namespace

TEST_F(TextureTest, CacheSharesTexturesByExactNameAndDeletesAtTheLastRelease)
{
    ESTextureCache cache;
    ESTexture* first = cache.FindOrCreate(u"pic.png");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetUseCount(), 1);
    EXPECT_FALSE(first->HasImage());  // created, not loaded
    EXPECT_EQ(first->GetFolder(), ProgramFolders().ResFolder);
    // Each FindOrCreate counts as one use, also when the texture exists already, and needs a
    // Release of its own.
    EXPECT_EQ(cache.FindOrCreate(u"pic.png"), first);
    EXPECT_EQ(first->GetUseCount(), 2);
    ESTexture* upper = cache.FindOrCreate(u"Pic.png");  // letter case counts
    EXPECT_NE(upper, first);
    EXPECT_EQ(cache.Count(), 2u);

    cache.Release(first);
    EXPECT_EQ(cache.Find(u"pic.png"), first);
    EXPECT_EQ(first->GetUseCount(), 1);
    // The use count reaches 0 and the cache deletes the texture. From here on `first` must not be
    // followed, so only the cache is asked.
    cache.Release(first);
    EXPECT_EQ(cache.Find(u"pic.png"), nullptr);
    EXPECT_EQ(cache.Count(), 1u);
    cache.Release(nullptr);

    // A texture the cache does not hold is not deleted by it.
    ESTexture foreign(u"x.png", u"");
    // This one lies on the stack, so deleting it would be an error; its use count is left alone as
    // well.
    cache.Release(&foreign);
    EXPECT_EQ(foreign.GetUseCount(), 1);
    // The keep switch keeps every texture; the project switch picks the folder.
    cache.m_nKeep = 1;
    // With the keep switch set, the release does not even lower the count.
    cache.Release(upper);
    EXPECT_EQ(upper->GetUseCount(), 1);
    cache.m_nKeep = 0;
    // The switch is read when a texture is created.
    cache.m_nUseFlag = 1;
    EXPECT_EQ(cache.FindOrCreate(u"project.png")->GetFolder(), ProgramFolders().ProjectResFolder);
    // The rest goes with the cache, whatever the use counts.
}

TEST_F(TextureTest, LoadLooksInTheOwnFolderThenTheResourceFolderAndDecodesOnce)
{
    const CString own = Folder(u"own/");
    // Different sizes in the two folders tell which file was taken: 2 x 1 can only come from own/,
    // 3 x 3 only from res/.
    Put(own + u"both.fake", Fake(2, 1, 0xFF000001));
    Put(Res(u"both.fake"), Fake(3, 3));
    Put(Res(u"resonly.fake"), Fake(1, 2));
    Put(own + u"empty.fake", {});
    Put(Res(u"empty.fake"), Fake(4, 1));
    // Found but refused by the decoder, whereas the next file is empty in the last folder
    // searched, so there is nothing left to decode.
    Put(Res(u"junk.fake"), {'n', 'o', 'p', 'e'});
    Put(Res(u"zero.fake"), {});

    struct Case {
        const char16_t* name;
        bool loads;
        int width, height;
    };
    for (const Case& c : {Case{u"both.fake", true, 2, 1}, Case{u"resonly.fake", true, 1, 2},
                          Case{u"empty.fake", true, 4, 1},  // empty in the own folder: from res/
                          Case{u"missing.fake", false, 0, 0}, Case{u"junk.fake", false, 0, 0},
                          Case{u"zero.fake", false, 0, 0}}) {
        SCOPED_TRACE(CString(c.name).ToUtf8());
        ESTexture texture(c.name, own);
        EXPECT_EQ(texture.Load(), c.loads);
        EXPECT_EQ(texture.GetSize(), (CGuiPoint{c.width, c.height}));
        EXPECT_EQ(texture.HasImage(), c.loads);
    }
    ESTexture first(u"both.fake", own);
    ASSERT_TRUE(first.Load());
    EXPECT_EQ(first.GetPicture()->pixels, (std::vector<uint32_t>{0xFF000001, 0xFF000002}));

    // Every render object of a picture loads it: the file is decoded once.
    ESTextureCache cache;
    ESScene scene;
    scene.m_pTextureCache = &cache;
    ESTexture* shared = cache.FindOrCreate(u"resonly.fake");
    cache.FindOrCreate(u"resonly.fake");
    // The decoder has already counted the cases above, so only the difference matters.
    const int before = decoder.decodes;
    EXPECT_TRUE(shared->Load());
    EXPECT_TRUE(shared->Load());
    EXPECT_EQ(decoder.decodes - before, 1);
    EXPECT_EQ(shared->GetDecodeCount(), 1);
    // Without a decoder nothing loads.
    ESTextureCache::SetDecoder(nullptr);
    // A fresh texture, since `shared` already holds its picture and would load without a decoder.
    ESTexture none(u"resonly.fake", own);
    EXPECT_FALSE(none.Load());
}

TEST_F(TextureTest, PiclFilesAreDecipheredWithTheImageKeyPiece)
{
    const Bytes plain = Fake(2, 2);
    Put(Res(u"secret.png"), Encipher(plain, keys));
    ESTexture texture(u"secret.png", ProgramFolders().ResFolder);
    ASSERT_TRUE(texture.Load());
    EXPECT_EQ(texture.GetSize(), (CGuiPoint{2, 2}));
    EXPECT_EQ(decoder.lastSize, plain.size());  // only the stated length is decoded
    EXPECT_EQ(texture.GetPicture()->pixels[3], 0xFF102033u);

    // The hand-made form of the same file loads alike.
    Put(Res(u"hand.png"), EncipherStating(plain, static_cast<uint32_t>(plain.size()), keys));
    // With no folder of its own, the texture is found through the fallback to res/.
    EXPECT_TRUE(ESTexture(u"hand.png", u"").Load());

    Bytes shortBody = {'P', 'I', 'C', 'L', 1, 2, 3, 4};
    // Tag and random bytes take 8 bytes, and the 15 that follow are one short of a cipher block.
    shortBody.resize(8 + 15, 0);
    Bytes ragged = Encipher(plain, keys);
    // One byte behind a valid file: the body is no longer a multiple of 16.
    ragged.push_back(0);
    const int decodesBefore = decoder.decodes;
    struct Case {
        const char16_t* name;
        Bytes file;
    };
    const Case refused[] = {
        {u"toolong.png", EncipherStating(plain, 1000, keys)},  // states more than its body
        {u"short.png", shortBody},                             // under one block
        {u"ragged.png", ragged},                               // not whole blocks
        {u"tagonly.png", {'P', 'I', 'C', 'L', 0, 0, 0, 0}},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(CString(c.name).ToUtf8());
        Put(Res(c.name), c.file);
        ESTexture t(c.name, u"");
        EXPECT_FALSE(t.Load());
        EXPECT_FALSE(t.HasImage());
    }
    EXPECT_EQ(decoder.decodes, decodesBefore);  // refused before decoding

    // Another piece, or none at all, does not open the file.
    CDataFileCipher other(5);
    const uint8_t wrong[12] = {};
    ASSERT_TRUE(other.SetTypeKeyPiece(DATAFILE_PICL, wrong, 12));
    // The key source is asked when a file is loaded. Each try uses a new texture, because
    // `texture` keeps the picture it deciphered earlier.
    ESTextureCache::SetKeySource(&other);
    EXPECT_FALSE(ESTexture(u"secret.png", u"").Load());
    ESTextureCache::SetKeySource(nullptr);
    EXPECT_FALSE(ESTexture(u"secret.png", u"").Load());
}

TEST_F(TextureTest, PreviewCapturesBecomeTopFirstPicturesAndShortOnesAreRefused)
{
    ESTextureCache cache;
    // A capture for a name no element uses yet makes the texture.
    ASSERT_TRUE(cache.SetPreviewImage(u"PreviewInput_3.bmp", Capture(3, 2).data(), Capture(3, 2).size()));
    ESTexture* texture = cache.Find(u"PreviewInput_3.bmp");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetUseCount(), 1);
    EXPECT_EQ(texture->GetSize(), (CGuiPoint{3, 2}));
    const std::vector<uint32_t>& px = texture->GetPicture()->pixels;
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(px[y * 3 + x], 0xFF000000u | (x << 16) | (y << 8) | (0x40 + x + y)) << x << "," << y;
    // The element's texture is the same one, and loading it reads no file.
    Put(Res(u"PreviewInput_3.bmp"), Fake(9, 9));
    EXPECT_EQ(cache.FindOrCreate(u"PreviewInput_3.bmp"), texture);
    EXPECT_TRUE(texture->Load());
    EXPECT_EQ(texture->GetSize(), (CGuiPoint{3, 2}));
    ESTexture output(u"ImagePreviewOutput_1.bmp", ProgramFolders().ResFolder);
    // A preview that has no capture yet counts as loaded although it has no image, so a caller
    // must ask HasImage and not rely on the result of Load.
    EXPECT_TRUE(output.Load());
    EXPECT_FALSE(output.HasImage());
    EXPECT_EQ(decoder.decodes, 0);

    // Refused captures drop the picture the texture had.
    Bytes shortOne = Capture(3, 2);
    shortOne.pop_back();
    Bytes huge = Capture(1, 1);
    // At four bytes per pixel this needs over 17 thousand million bytes, so the check must not
    // compute the size in 32 bits.
    huge[18] = huge[19] = huge[22] = huge[23] = 0xFF;  // 65535 x 65535 announced
    struct Case {
        const char* what;
        Bytes bytes;
        size_t count;
    };
    const Case cases[] = {
        {"count 0", Capture(3, 2), 0},
        {"one byte short", shortOne, shortOne.size()},
        {"header only", Bytes(64, 0), 64},
        {"size beyond 32 bits", huge, huge.size()},
        {"shorter than its header", Bytes(20, 0), 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each round first stores a good capture, so that the refusal has a picture to drop. The
        // texture itself stays in the cache and `texture` remains valid.
        ASSERT_TRUE(cache.SetPreviewImage(u"PreviewInput_3.bmp", Capture(3, 2).data(), Capture(3, 2).size()));
        EXPECT_FALSE(cache.SetPreviewImage(u"PreviewInput_3.bmp", c.bytes.data(), c.count));
        EXPECT_FALSE(texture->HasImage());
        EXPECT_EQ(texture->GetSize(), (CGuiPoint{0, 0}));
    }
    // Null data is refused whatever count comes with it.
    EXPECT_FALSE(cache.SetPreviewImage(u"PreviewInput_4.bmp", nullptr, 100));
}

TEST_F(TextureTest, NamesWithAFolderPartReadAndWriteNothing)
{
    const CString own = Folder(u"own/");
    // These files exist, so a name simply joined to the folder, such as own/../outside.fake, would
    // find one. The test would otherwise pass for want of a file.
    Put(tmp.File(u"outside.fake"), Fake(1, 1));
    Put(own + u"inside.fake", Fake(1, 1));
    // Both kinds of slash, a drive prefix, the two dot names and the empty name are all refused,
    // for reading as well as for copying.
    for (const char16_t* name : {u"../outside.fake", u"sub/inside.fake", u"..", u".", u"C:x.fake", u"a\\b.fake",
                                 u""}) {
        SCOPED_TRACE(CString(name).ToUtf8());
        EXPECT_FALSE(ESTexture::IsPlainImageName(name));
        ESTexture texture(name, own);
        EXPECT_FALSE(texture.Load());
        EXPECT_FALSE(texture.CopyFileTo(Folder(u"dest/")));
    }
    // Two dots inside a name are harmless; only a name that consists of dots alone is a folder.
    EXPECT_TRUE(ESTexture::IsPlainImageName(u"pic..png"));
    EXPECT_TRUE(platform::ListFolder(tmp.File(u"dest/")).empty());
}

TEST_F(TextureTest, CopyFileToCopiesTheStoredBytesUnlessTheyAreAlreadyThere)
{
    const CString own = Folder(u"own/");
    const CString dest = Folder(u"dest/");
    const Bytes secret = Encipher(Fake(1, 1), keys);
    Put(own + u"mine.png", secret);
    Put(Res(u"shared.png"), Fake(2, 1));

    // Into its own folder: nothing to copy.
    EXPECT_TRUE(ESTexture(u"mine.png", own).CopyFileTo(own));
    EXPECT_EQ(Get(own + u"mine.png"), secret);
    // Elsewhere: the bytes as stored (enciphered stays enciphered).
    EXPECT_TRUE(ESTexture(u"mine.png", own).CopyFileTo(dest));
    EXPECT_EQ(Get(dest + u"mine.png"), secret);
    EXPECT_TRUE(ESTexture(u"mine.png", own).CopyFileTo(ProgramFolders().ResFolder));
    EXPECT_EQ(Get(Res(u"mine.png")), secret);
    // Not in the own folder: from res/, except into res/ itself.
    EXPECT_TRUE(ESTexture(u"shared.png", own).CopyFileTo(dest));
    EXPECT_EQ(Get(dest + u"shared.png"), Fake(2, 1));
    // The only source would be the res/ file itself, and unlike the own-folder case above this
    // counts as a failure.
    EXPECT_FALSE(ESTexture(u"shared.png", own).CopyFileTo(ProgramFolders().ResFolder));
    EXPECT_FALSE(ESTexture(u"missing.png", own).CopyFileTo(dest));
    // The target folder is not created by the copy; it has to exist.
    EXPECT_FALSE(ESTexture(u"mine.png", own).CopyFileTo(tmp.File(u"no/such/folder/")));
}

TEST_F(TextureTest, AcquireByNameCountsAndLoadsKnownTextures)
{
    ESTextureCache cache;
    // An unknown name is no error, but no texture is created for it either.
    EXPECT_TRUE(cache.AcquireByName(nullptr, u"unknown.fake", 0));
    EXPECT_EQ(cache.Count(), 0u);
    Put(Res(u"known.fake"), Fake(1, 1));
    ESTexture* known = cache.FindOrCreate(u"known.fake");
    EXPECT_TRUE(cache.AcquireByName(nullptr, u"known.fake", 0));
    EXPECT_EQ(known->GetUseCount(), 2);
    EXPECT_TRUE(known->HasImage());
    ESTexture* bad = cache.FindOrCreate(u"bad.fake");
    // The use is counted although the load fails, so a failed acquire leaves the count at 2 just
    // like a successful one.
    EXPECT_FALSE(cache.AcquireByName(nullptr, u"bad.fake", 0));
    EXPECT_EQ(bad->GetUseCount(), 2);
}

TEST_F(TextureTest, SceneImageObjectsTakeAndGiveBackTheirTexture)
{
    // Declared before the scene and so destroyed after it, as the scene keeps a pointer to the
    // cache.
    ESTextureCache cache;
    ESScene scene;
    CElement element(TestKinds(), nullptr, nullptr, nullptr);
    EXPECT_EQ(scene.NewImageObject(&element, u"a.bmp"), nullptr);  // no cache yet
    scene.m_pTextureCache = &cache;
    // There is no a.bmp on disk: the object is made and takes its use of the texture whether or
    // not the picture can be loaded.
    ESObject* first = scene.NewImageObject(&element, u"a.bmp");
    ESObject* second = scene.NewImageObject(&element, u"a.bmp");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(cache.Find(u"a.bmp"), nullptr);
    EXPECT_EQ(cache.Find(u"a.bmp")->GetUseCount(), 2);
    scene.RemoveObject(first);
    EXPECT_EQ(cache.Find(u"a.bmp")->GetUseCount(), 1);
    // The last object gives back the last use, and the texture leaves the cache with it.
    scene.RemoveObject(second);
    EXPECT_EQ(cache.Find(u"a.bmp"), nullptr);
}

namespace {

// Reads one chunk back (undoing the mask of its first 128 bytes).
bool ReadChunk(std::string& stream, std::string& name, Bytes& data)
{
    // XOR undoes itself, so the same routine masks and unmasks. The mask turns left by one bit per
    // byte, with the top bit coming back at the bottom: 0x81 is followed by 0x03.
    auto unmask = [](std::string bytes, size_t count) {
        BYTE mask = NAMED_CHUNK_START_MASK;
        for (size_t i = 0; i < count && i < bytes.size(); ++i) {
            bytes[i] = static_cast<char>(static_cast<BYTE>(bytes[i]) ^ mask);
            mask = static_cast<BYTE>((mask << 1) | (mask >> 7));
        }
        return bytes;
    };
    if (stream.size() < 8)
        return false;
    // The lengths are masked too, so the 8 header bytes are unmasked first to learn how long the
    // chunk is.
    const std::string head = unmask(stream.substr(0, 8), 8);
    auto u = [&](const std::string& b, size_t i) { return static_cast<uint32_t>(static_cast<BYTE>(b[i])); };
    // The header holds the data length in four bytes and the name length in two, low byte first;
    // its last two bytes are not looked at. A 14-byte picture named "one.png" makes a chunk of 8 +
    // 7 + 14 = 29 bytes.
    const uint32_t flen = u(head, 0) | u(head, 1) << 8 | u(head, 2) << 16 | u(head, 3) << 24;
    const uint32_t nlen = u(head, 4) | u(head, 5) << 8;
    const size_t size = 8 + nlen + flen;
    if (stream.size() < size)
        return false;
    // Unmasked again from the chunk's first byte, because the mask runs on from the header into
    // name and data. Bytes beyond the masked part are taken as they are.
    const std::string chunk = unmask(stream.substr(0, size), NAMED_CHUNK_MASKED_BYTES);
    name = chunk.substr(8, nlen);
    data.assign(chunk.begin() + 8 + nlen, chunk.end());
    // Takes the chunk off the front, so the next call reads the following one. On failure the
    // stream is left unchanged.
    stream.erase(0, size);
    return true;
}

}  // namespace

TEST_F(TextureTest, ExportsWritePlainOrStoredBytesAndReportFailures)
{
    const Bytes plain = Fake(2, 1);
    const Bytes stored = Encipher(plain, keys);
    Put(Res(u"one.png"), stored);
    Put(Res(u"two.png"), Fake(1, 1));
    ESTextureCache cache;
    cache.FindOrCreate(u"one.png");
    cache.FindOrCreate(u"two.png");

    // Raw chunks: the bytes as stored, each texture once until the flags clear.
    std::ostringstream raw;
    EXPECT_TRUE(cache.WriteTextureChunk(raw, u"one.png"));
    // Reports success but writes nothing, as the texture is flagged as written; the stream must
    // hold one chunk only.
    EXPECT_TRUE(cache.WriteTextureChunk(raw, u"one.png"));
    EXPECT_TRUE(cache.WriteTextureChunk(raw, u"unknown.png"));
    // One use from FindOrCreate and one from each of the two writes of this name, also the one
    // that wrote nothing.
    EXPECT_EQ(cache.Find(u"one.png")->GetUseCount(), 3);
    std::string stream = raw.str();
    std::string name;
    Bytes data;
    ASSERT_TRUE(ReadChunk(stream, name, data));
    EXPECT_EQ(name, "one.png");
    EXPECT_EQ(data, stored);
    EXPECT_TRUE(stream.empty());
    cache.ClearWrittenFlags();
    EXPECT_FALSE(cache.Find(u"one.png")->IsWritten());

    // Plain chunks through the package file in the project resource folder.
    ASSERT_TRUE(cache.ExportImages(u"", true));
    stream = std::string();
    platform::ReadWholeFile(ProgramFolders().ProjectResFolder + u"_prj.png", stream);
    ASSERT_TRUE(ReadChunk(stream, name, data));
    EXPECT_EQ(name, "one.png");
    // The package holds the deciphered picture, unlike the raw chunk above, which kept the stored
    // bytes.
    EXPECT_EQ(data, plain);
    ASSERT_TRUE(ReadChunk(stream, name, data));
    EXPECT_EQ(name, "two.png");

    // Plain files; the project resource folder first, then res/.
    const CString out = Folder(u"out/");
    // Differs in size from the two.png in res/, so the exported file shows which folder was
    // searched first.
    Put(ProgramFolders().ProjectResFolder + u"two.png", Fake(3, 1));
    EXPECT_TRUE(cache.ExportPlainImages(out));
    EXPECT_EQ(Get(out + u"one.png"), plain);
    EXPECT_EQ(Get(out + u"two.png"), Fake(3, 1));
    // Copies without a package.
    const CString copies = Folder(u"copies/");
    EXPECT_TRUE(cache.ExportImages(copies, false));
    EXPECT_EQ(Get(copies + u"one.png"), stored);

    // Failures: a texture whose file is gone, and a package that cannot be made.
    cache.FindOrCreate(u"gone.png");
    zvtest::ScriptedPrompts prompts;
    // Five calls follow, but only three prompts are expected: the others report the failure
    // through their result alone.
    prompts.Answer(IDOK).Answer(IDOK).Answer(IDOK);
    std::ostringstream all;
    EXPECT_TRUE(cache.WriteAllChunks(all));  // reports true, shows each failure
    EXPECT_FALSE(cache.ExportImages(u"", true));
    EXPECT_FALSE(cache.ExportPlainImages(out));
    EXPECT_FALSE(cache.ExportImages(copies, false));
    // The texture files are not the trouble here; the package has no folder to be created in,
    // which gives the general message without an image name.
    ProgramFolders().ProjectResFolder = tmp.File(u"no/such/");
    EXPECT_FALSE(cache.ExportImages(u"", true));
    ASSERT_EQ(prompts.Prompts().size(), 3u);
    EXPECT_EQ(prompts.Prompts()[0].text, CString(u"Image: 'gone.png' export failed!"));
    EXPECT_EQ(prompts.Prompts()[1].text, CString(u"Image: 'gone.png' export failed!"));
    EXPECT_EQ(prompts.Prompts()[2].text, CString(u"Images export failed!"));
    // Empties the cache whatever the use counts; one.png still has several uses at this point.
    cache.DeleteAll();
    EXPECT_EQ(cache.Count(), 0u);
}

TEST_F(TextureTest, SavePngConvertsTgaPixelsInFileOrder)
{
    Bytes tga(18, 0);
    // A TGA header is 18 bytes long, with the width at offset 12 and the height at 14, low byte
    // first. This makes a picture of 2 x 1.
    tga[12] = 2;
    tga[14] = 1;
    for (uint32_t p : {0x80FF0000u, 0xFF00FF00u})
        for (int i = 0; i < 4; ++i)
            tga.push_back(static_cast<BYTE>(p >> (8 * i)));
    Put(tmp.File(u"in.tga"), tga);
    ASSERT_TRUE(ESTexture::SavePng(tmp.File(u"in.tga"), tmp.File(u"out.png")));
    ESPicture want{2, 1, {0x80FF0000u, 0xFF00FF00u}};
    Bytes png;
    // The expected file comes from the same encoder, so the comparison tests the reading of the
    // TGA and not the PNG format.
    decoder.EncodePng(want, png);
    EXPECT_EQ(Get(tmp.File(u"out.png")), png);

    Bytes shortTga = tga;
    // 25 bytes instead of 18 + 2 * 4 = 26: the last pixel is incomplete.
    shortTga.pop_back();
    Put(tmp.File(u"short.tga"), shortTga);
    EXPECT_FALSE(ESTexture::SavePng(tmp.File(u"short.tga"), tmp.File(u"short.png")));
    // A complete header that announces a size of 0 x 0 is refused as well.
    Put(tmp.File(u"header.tga"), Bytes(18, 0));
    EXPECT_FALSE(ESTexture::SavePng(tmp.File(u"header.tga"), tmp.File(u"header.png")));
    EXPECT_FALSE(ESTexture::SavePng(tmp.File(u"missing.tga"), tmp.File(u"missing.png")));
}
