/*
 * Bridges the toolkit-free textures to Qt: a decoder object turns file bytes into 32-bit pixels
 * and pixels into PNG, and a draw function paints a texture. The decoder is registered with the
 * texture cache once as a pointer. Drawing keeps a premultiplied image on the texture itself, so
 * the conversion is done on the first drawing and reused while that cache stays set.
 */
#include "gui/view/texturedecoder.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QPainter>
#include <cstring>
#include <limits>

#include "gui/texturecache.h"

namespace {

class CQtTextureDecoder : public ESTextureDecoder {
public:
    bool Decode(const BYTE* data, size_t size, ESPicture& picture) override
    {
        // The size is passed on as an int below, so anything larger is refused first. The picture
        // is not touched on any failure path.
        if (!data || size == 0 || size > static_cast<size_t>(std::numeric_limits<int>::max()))
            return false;
        QImage image;
        // The bytes are read where they are; the picture is copied out below.
        const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<int>(size));
        if (!image.loadFromData(bytes) || image.isNull())
            return false;
        // Pixels as stored: no colour management of embedded profiles.
        image = image.convertToFormat(QImage::Format_ARGB32);
        if (image.isNull())
            return false;
        picture.width = image.width();
        picture.height = image.height();
        picture.pixels.resize(static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height));
        // Copied row by row through constScanLine, so nothing depends on how QImage lays out its
        // rows.
        for (int y = 0; y < picture.height; ++y)
            std::memcpy(picture.pixels.data() + static_cast<size_t>(y) * picture.width, image.constScanLine(y),
                        static_cast<size_t>(picture.width) * 4);
        return true;
    }

    bool EncodePng(const ESPicture& picture, std::vector<BYTE>& png) override
    {
        // The QImage below trusts width and height, so a pixel array of another size would be read
        // past its end.
        if (picture.IsEmpty() ||
            picture.pixels.size() != static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height))
            return false;
        // This wraps the pixels without copying them; the picture has to stay unchanged until the
        // save is done.
        const QImage image(reinterpret_cast<const uchar*>(picture.pixels.data()), picture.width, picture.height,
                           picture.width * 4, QImage::Format_ARGB32);
        QByteArray out;
        QBuffer buffer(&out);
        if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG"))
            return false;
        png.assign(out.begin(), out.end());
        return true;
    }
};

// A QImage over the picture's pixels (Format_ARGB32 is 0xAARRGGBB per pixel),
// kept with the texture until its picture changes.
const QImage& DrawImage(ESTexture& texture)
{
    // The picture must exist here; DrawTexture checks that beforehand.
    if (!texture.m_drawCache) {
        const ESPicture* picture = texture.GetPicture();
        auto* image = new QImage(reinterpret_cast<const uchar*>(picture->pixels.data()), picture->width,
                                 picture->height, picture->width * 4, QImage::Format_ARGB32);
        // Premultiplied once here, so that drawing does not convert every time.
        *image = image->convertToFormat(QImage::Format_ARGB32_Premultiplied);
        // The deleter restores the type, so the texture can own a QImage through a void pointer.
        texture.m_drawCache = std::shared_ptr<void>(image, [](void* p) { delete static_cast<QImage*>(p); });
    }
    return *static_cast<const QImage*>(texture.m_drawCache.get());
}

}  // namespace

ESTextureDecoder& QtTextureDecoder()
{
    // Built on the first call and alive until the program exits, so the registered pointer stays
    // valid.
    static CQtTextureDecoder decoder;
    return decoder;
}

void InstallQtTextureDecoder()
{
    ESTextureCache::SetDecoder(&QtTextureDecoder());
}

void DrawTexture(QPainter& dc, ESTexture& texture, const CGuiRect& dest, const CGuiRect& src, float zoom)
{
    if (!texture.GetPicture() || texture.GetPicture()->IsEmpty())
        return;
    const QImage& image = DrawImage(texture);
    // Only the target is zoomed, as the source is in picture pixels: dest.left 10 at zoom 1.5
    // starts at 15.
    const QRectF target(dest.left * zoom, dest.top * zoom, dest.Width() * zoom, dest.Height() * zoom);
    const QRectF source(src.left, src.top, src.Width(), src.Height());
    // Scaled pictures are filtered, as the system's image drawing does by default.
    dc.save();
    dc.setRenderHint(QPainter::SmoothPixmapTransform, true);
    dc.drawImage(target, image, source);
    dc.restore();
}
