/*
 * Holds one encoded picture in memory, filled from a buffer, a file or a stream, and paints it
 * over the widget. Each loader clears the old state, checks its source and ends in Loaded or
 * Failed, which settle the loaded flag, the last error and the repaint. Painting and OnEraseBkgnd
 * share DrawItem, where a loaded picture takes precedence over the background colour.
 */
#include "platform/qt/picturectrl.h"

#include <QIODevice>
#include <QPainter>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <memory>
#include <string>

#include "platform/files.h"

CPictureCtrl::CPictureCtrl(QWidget* parent) : QWidget(parent) {}

CPictureCtrl::~CPictureCtrl() { FreeData(); }

int CPictureCtrl::FreeData()
{
    m_bIsPicLoaded = FALSE;
    m_stream.clear();
    return 0;
}

// m_stream must hold the new bytes before this runs, because repaint() paints a visible control
// before it returns.
BOOL CPictureCtrl::Loaded()
{
    m_bIsPicLoaded = TRUE;
    m_dwLastError = 0;
    if (isVisible())
        repaint();
    else
        update();
    return TRUE;
}

BOOL CPictureCtrl::Failed(DWORD error)
{
    FreeData();
    m_dwLastError = error;
    // The old picture must not stay on the screen.
    update();
    return FALSE;
}

BOOL CPictureCtrl::LoadFromBuffer(const BYTE* bytes, size_t size)
{
    m_dwLastError = 0;
    FreeData();
    // A null pointer with size 0 passes and counts as a loaded, empty picture.
    if (!bytes && size > 0)
        return Failed(ERROR_INVALID_ADDRESS);
    if (size > static_cast<size_t>(INT_MAX))
        return Failed(EFBIG);
    m_stream = QByteArray(reinterpret_cast<const char*>(bytes), static_cast<qsizetype>(size));
    return Loaded();
}

BOOL CPictureCtrl::LoadFromFile(const CString& path)
{
    m_dwLastError = 0;
    FreeData();
    // Opened by the path's bytes, so a name that is not UTF-8 opens too.
    errno = 0;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(platform::PathBytes(path).c_str(), "rb"),
                                                          &std::fclose);
    if (!file)
        return Failed(static_cast<DWORD>(errno ? errno : ENOENT));
    QByteArray bytes;
    char chunk[1024];
    for (;;) {
        // fread returns 0 both at the end and on an error, so ferror decides after the loop; 2500
        // bytes arrive as 1024, 1024 and 452.
        const size_t got = std::fread(chunk, 1, sizeof chunk, file.get());
        if (got == 0)
            break;
        // Tested before appending, so the total stays within INT_MAX: a full chunk is refused once
        // more than 2147482623 bytes are held.
        if (bytes.size() > INT_MAX - static_cast<qsizetype>(got))
            return Failed(EFBIG);
        bytes.append(chunk, static_cast<qsizetype>(got));
    }
    if (std::ferror(file.get()))
        return Failed(static_cast<DWORD>(errno ? errno : EIO));  // a folder reads as EISDIR
    m_stream = std::move(bytes);
    return Loaded();
}

BOOL CPictureCtrl::LoadFromStream(QIODevice* stream)
{
    m_dwLastError = 0;
    FreeData();
    if (!stream)
        return Failed(ERROR_INVALID_ADDRESS);
    // Rewinding makes the stream's current position irrelevant; a sequential device cannot seek
    // and is refused here.
    if (!stream->isOpen() || !stream->seek(0))
        return Failed(EIO);
    const qint64 size = stream->size();
    if (size < 0 || size > INT_MAX)
        return Failed(EFBIG);
    const QByteArray bytes = stream->read(size);
    if (bytes.size() != size)
        return Failed(EIO);
    m_stream = bytes;
    return Loaded();
}

BOOL CPictureCtrl::SetBkColor(BYTE alpha, BYTE red, BYTE green, BYTE blue)
{
    m_BkColor[0] = alpha;
    m_BkColor[1] = red;
    m_BkColor[2] = green;
    m_BkColor[3] = blue;
    m_bIsBkColor = TRUE;
    return TRUE;
}

QImage CPictureCtrl::GetPicture() const
{
    QImage image;
    if (m_bIsPicLoaded)
        image.loadFromData(m_stream);
    return image;
}

bool CPictureCtrl::DrawItem(QPainter& dc)
{
    if (m_bIsPicLoaded) {
        const QImage image = GetPicture();
        if (!image.isNull()) {
            dc.setRenderHint(QPainter::SmoothPixmapTransform);
            dc.drawImage(rect(), image);
        }
        // Loaded bytes that do not decode also end here, so the background colour is not painted
        // for them.
        return true;
    }
    if (m_bIsBkColor) {
        // QColor takes alpha last, while the array holds it first.
        dc.fillRect(rect(), QColor(m_BkColor[1], m_BkColor[2], m_BkColor[3], m_BkColor[0]));
        return true;
    }
    return false;
}

BOOL CPictureCtrl::OnEraseBkgnd(QPainter& dc) { return DrawItem(dc) ? TRUE : FALSE; }

void CPictureCtrl::paintEvent(QPaintEvent*)
{
    ++m_nPaints;
    QPainter p(this);
    DrawItem(p);
}
