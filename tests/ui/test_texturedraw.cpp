/*
 * Follows a picture from encoded file bytes or a raw capture, through the texture decoder and the
 * texture cache, to painted pixels. The first test calls the decoder directly, the second feeds
 * captures to a cache and paints from it, and the third lets a main frame supply the decoder and
 * keys for an enciphered file. The decoder, the key source and the program folders are shared by
 * the whole process, so the tests that change them hold a guard that puts them back. Small
 * pictures of known colours let results be compared pixel by pixel.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/framescanhost.h"
#include "app/mainfrm.h"
#include "common/datafilecipher.h"
#include "common/programfolders.h"
#include "gui/texturecache.h"
#include "gui/view/texturedecoder.h"
#include "platform/files.h"
#include "tests/support/programfolders.h"
#include "tests/support/widgetgrab.h"

namespace {

using Bytes = std::vector<BYTE>;

Bytes Encode(const QImage& image, const char* format)
{
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, format)) << format;
    return Bytes(out.begin(), out.end());
}

// 3 x 2: a red, green, blue top row and a half-transparent white, black,
// grey bottom row.
QImage Sample(bool alpha)
{
    // Both formats keep colours unpremultiplied, so pixel() gives back exactly what was set,
    // including white at alpha 128. RGB32 reads back as alpha 255, which lets the opaque sample be
    // compared with decoded ARGB values directly.
    QImage image(3, 2, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    const QRgb top[3] = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)};
    const QRgb bottom[3] = {alpha ? qRgba(255, 255, 255, 128) : qRgb(255, 255, 255), qRgb(0, 0, 0),
                            qRgb(128, 128, 128)};
    for (int x = 0; x < 3; ++x) {
        image.setPixel(x, 0, top[x]);
        image.setPixel(x, 1, bottom[x]);
    }
    return image;
}

// Restores the textures' decoder and the folders a test changes.
struct TextureServicesGuard {
    // The folders are copied by value because ProgramFolders() hands out the live object; the two
    // pointers are only remembered, not owned.
    TextureServicesGuard() : decoder(ESTextureCache::GetDecoder()), keys(ESTextureCache::GetKeySource()), folders(ProgramFolders()) {}
    ~TextureServicesGuard()
    {
        ESTextureCache::SetDecoder(decoder);
        ESTextureCache::SetKeySource(keys);
        ProgramFolders() = folders;
    }
    ESTextureDecoder* decoder;
    const CDataFileCipher* keys;
    ProgramFolderTexts folders;
};

// A picture texture of the given pixels, made through a capture.
Bytes CaptureOf(const QImage& image)
{
    // A 64-byte header, zero but for the width at byte 18 and the height at byte 22. Only the low
    // byte of each is written, so neither side may exceed 255.
    Bytes b(64, 0);
    b[18] = static_cast<BYTE>(image.width());
    b[22] = static_cast<BYTE>(image.height());
    // Rows go bottom first, four bytes a pixel in blue, green, red order. In a 3 x 2 picture the
    // top left pixel thus starts at 64 + 12 = 76, and the whole capture is 88 bytes long.
    for (int y = image.height() - 1; y >= 0; --y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            b.insert(b.end(), {static_cast<BYTE>(qBlue(p)), static_cast<BYTE>(qGreen(p)), static_cast<BYTE>(qRed(p)), 0});
        }
    return b;
}

}  // namespace

TEST(TextureDecoder, DecodesFileFormatsToTopFirstArgbAndEncodesPng)
{
    ESTextureDecoder& decoder = QtTextureDecoder();
    struct Case {
        const char* format;
        bool alpha;
    };
    for (const Case& c : {Case{"PNG", true}, Case{"BMP", false}, Case{"PNG", false}}) {
        SCOPED_TRACE(c.format);
        const QImage sample = Sample(c.alpha);
        const Bytes file = Encode(sample, c.format);
        ESPicture picture;
        ASSERT_TRUE(decoder.Decode(file.data(), file.size(), picture));
        ASSERT_EQ(picture.width, 3);
        ASSERT_EQ(picture.height, 2);
        // Pixels are indexed from the top row: (1, 1) is index 4. BMP files normally store the
        // bottom row first, so a missing flip would show here.
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                EXPECT_EQ(picture.pixels[y * 3 + x], sample.pixel(x, y)) << x << "," << y;
        // And back: the PNG bytes decode to the same pixels.
        Bytes png;
        ASSERT_TRUE(decoder.EncodePng(picture, png));
        ESPicture again;
        ASSERT_TRUE(decoder.Decode(png.data(), png.size(), again));
        EXPECT_EQ(again.pixels, picture.pixels);
    }
    // The same picture goes through both failed decodes and must still hold nothing that EncodePng
    // accepts.
    ESPicture none;
    const Bytes junk = {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'};
    EXPECT_FALSE(decoder.Decode(junk.data(), junk.size(), none));
    EXPECT_FALSE(decoder.Decode(nullptr, 0, none));
    Bytes png;
    EXPECT_FALSE(decoder.EncodePng(none, png));
}

TEST(TextureDraw, DrawsTheSourcePartIntoTheZoomedDestination)
{
    TextureServicesGuard guard;
    InstallQtTextureDecoder();
    // 4 x 4: left half red, right half blue.
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::red);
    for (int y = 0; y < 4; ++y)
        for (int x = 2; x < 4; ++x)
            picture.setPixel(x, y, qRgb(0, 0, 255));
    ESTextureCache cache;
    const Bytes capture = CaptureOf(picture);
    ASSERT_TRUE(cache.SetPreviewImage(u"PreviewInput_1.bmp", capture.data(), capture.size()));
    // This pointer is kept across the second capture below, so the cache has to refill the same
    // texture rather than replace it.
    ESTexture* texture = cache.Find(u"PreviewInput_1.bmp");

    QImage page(40, 40, QImage::Format_ARGB32_Premultiplied);
    page.fill(Qt::white);
    {
        QPainter dc(&page);
        // The whole picture at (2, 2)-(10, 10) in page pixels, zoom 2: (4, 4)-(20, 20).
        DrawTexture(dc, *texture, CGuiRect{2, 2, 10, 10}, CGuiRect{0, 0, 4, 4}, 2.0f);
        // Only its right half at (12, 2)-(16, 10), zoom 2: (24, 4)-(32, 20), all blue.
        DrawTexture(dc, *texture, CGuiRect{12, 2, 16, 10}, CGuiRect{2, 0, 4, 4}, 2.0f);
    }
    EXPECT_TRUE(page.save(zvtest::ArtifactPath("texture-draw.png").ToUtf8().c_str()));
    struct Probe {
        int x, y;
        QRgb want;
    };
    // Each source pixel covers 4 x 4 page pixels: x = 17 is (17 - 4) / 4, column 3, blue. Right
    // edges are exclusive, so 20 and 32 are still white, as are 3 and 22 beside the pictures and y
    // = 3 above them.
    for (const Probe& p : {Probe{6, 10, qRgb(255, 0, 0)}, Probe{17, 10, qRgb(0, 0, 255)}, Probe{3, 10, qRgb(255, 255, 255)},
                           Probe{20, 10, qRgb(255, 255, 255)}, Probe{10, 3, qRgb(255, 255, 255)},
                           Probe{26, 10, qRgb(0, 0, 255)}, Probe{30, 18, qRgb(0, 0, 255)},
                           Probe{32, 10, qRgb(255, 255, 255)}, Probe{22, 10, qRgb(255, 255, 255)}}) {
        EXPECT_EQ(page.pixel(p.x, p.y), p.want) << p.x << "," << p.y;
    }

    // A new capture replaces what is drawn; a texture without a picture draws nothing.
    QImage green(4, 4, QImage::Format_RGB32);
    green.fill(Qt::green);
    const Bytes second = CaptureOf(green);
    ASSERT_TRUE(cache.SetPreviewImage(u"PreviewInput_1.bmp", second.data(), second.size()));
    ESTexture empty(u"nothing.png", u"");
    {
        // The empty texture is painted last and over the probe at (6, 10), so anything it drew
        // would spoil the green expected there.
        QPainter dc(&page);
        DrawTexture(dc, *texture, CGuiRect{2, 2, 10, 10}, CGuiRect{0, 0, 4, 4}, 2.0f);
        DrawTexture(dc, empty, CGuiRect{0, 0, 20, 20}, CGuiRect{0, 0, 4, 4}, 1.0f);
    }
    EXPECT_EQ(page.pixel(6, 10), qRgb(0, 255, 0));
    // The right-hand part was not painted again, so the page keeps its earlier blue.
    EXPECT_EQ(page.pixel(26, 10), qRgb(0, 0, 255));
}

TEST(TextureFrame, FrameDecodesPiclFilesWithItsKeysAndTakesPreviewCaptures)
{
    // Declared first so that it is destroyed last, after the frame and the scoped folders, even
    // when an assertion ends the test early.
    TextureServicesGuard guard;
    QTemporaryDir dir;
    const CString folder = CString::FromUtf8(dir.path().toStdString() + "/");
    // The settings hold the image key piece; a test piece of our own.
    ASSERT_TRUE(platform::WriteWholeFile(folder + u"ZVMS_Pro.ini",
                                         "[DataFileKeys]\r\nPICL=C0C1C2C3C4C5C6C7C8C9CACB\r\n"));
    std::optional<zvtest::ScopedProgramFolders> folders;
    folders.emplace(folder);
    // Held by pointer so the test can destroy it midway and look at what it leaves behind.
    auto frame = std::make_unique<CMainFrame>();
    // The test installs neither service itself; both are expected from building the frame.
    ASSERT_EQ(ESTextureCache::GetDecoder(), &QtTextureDecoder());
    ASSERT_NE(ESTextureCache::GetKeySource(), nullptr);

    // A picture enciphered with the same piece, in the image folder.
    CDataFileCipher writer(11);
    // These bytes must match the hex digits in the settings file, or the frame's keys could not
    // read the picture.
    const uint8_t piece[12] = {0xC0, 0xC1, 0xC2, 0xC3, 0xC4, 0xC5, 0xC6, 0xC7, 0xC8, 0xC9, 0xCA, 0xCB};
    ASSERT_TRUE(writer.SetTypeKeyPiece(DATAFILE_PICL, piece, 12));
    const Bytes png = Encode(Sample(true), "PNG");
    std::vector<uint8_t> buffer(png.begin(), png.end());
    // Goes in as the PNG's size and comes back as the size of the enciphered data, to which the
    // buffer is then set.
    uint64_t length = buffer.size();
    ASSERT_TRUE(writer.EncryptToBuffer(buffer, length, DATAFILE_PICL));
    buffer.resize(length);
    ProgramFolders().ResFolder = folder;
    ASSERT_TRUE(platform::WriteWholeFile(folder + u"secret.png", std::string(buffer.begin(), buffer.end())));

    ESTextureCache& cache = *frame->DeviceWindow().GetTextureCache();
    ESTexture* texture = cache.FindOrCreate(u"secret.png");
    ASSERT_TRUE(texture->Load());
    EXPECT_EQ(texture->GetSize(), (CGuiPoint{3, 2}));
    // Index 2 is the end of the top row, blue in the sample; swapped red and blue channels would
    // fail here.
    EXPECT_EQ(texture->GetPicture()->pixels[2], qRgb(0, 0, 255));

    // A preview capture reaches the frame's cache under its picture name.
    CFrameScanHost& host = frame->SessionHost();
    const Bytes capture = CaptureOf(Sample(false));
    host.LoadPreviewTexture(u"ImagePreviewInput_2.bmp", capture.data(), static_cast<int>(capture.size()));
    ESTexture* preview = cache.Find(u"ImagePreviewInput_2.bmp");
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->GetSize(), (CGuiPoint{3, 2}));
    // The capture's fourth byte is 0, yet the pixel must come out opaque.
    EXPECT_EQ(preview->GetPicture()->pixels[0], qRgb(255, 0, 0));
    // One byte short of the 64-byte header: the texture stays in the cache but loses its earlier
    // picture.
    host.LoadPreviewTexture(u"ImagePreviewInput_2.bmp", capture.data(), 63);
    EXPECT_FALSE(preview->HasImage());

    // The cache belongs to the frame, so the texture is released first and no texture pointer may
    // be used after the reset.
    cache.Release(texture);
    frame.reset();
    EXPECT_EQ(ESTextureCache::GetKeySource(), nullptr);  // the frame took its keys back
    // Ended after the frame, which is thus torn down with the test's folders still in place.
    folders.reset();
}
