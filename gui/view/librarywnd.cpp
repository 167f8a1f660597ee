/*
 * Turns library objects into pictures and back. A preview job is painted into a QImage and copied
 * out to a pixel array of COLORREFs; the list widget later converts such arrays to icons. Picture
 * files go through one loader, which both the preview and the size query use. In the list widget
 * the images have to be set before items are appended, because an item takes its icon by index
 * from what was set.
 */
#include "gui/view/librarywnd.h"

#include <QImageReader>
#include <QPainter>

#include "dialogs/confirmprompts.h"
#include "dialogs/nameprompts.h"
#include "gui/element.h"
#include "gui/imageelement.h"
#include "gui/page.h"
#include "platform/files.h"
#include "platform/qt/qtconvert.h"

using platform::qt::ToQString;

namespace {

QColor ToQColor(COLORREF c)
{
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

// The result is a null image when the file cannot be read or its bytes do not decode; callers test
// isNull().
QImage LoadPicture(const CString& path)
{
    std::string bytes;
    QImage image;
    if (platform::ReadWholeFile(path, bytes))
        image.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size()));
    return image;
}

}  // namespace

QImage LibraryBitmapToImage(const CLibraryBitmap& bitmap)
{
    QImage image(bitmap.width, bitmap.height, QImage::Format_RGB32);
    for (int y = 0; y < bitmap.height; ++y)
        for (int x = 0; x < bitmap.width; ++x) {
            const COLORREF c = bitmap.pixels[static_cast<size_t>(y) * bitmap.width + x];
            image.setPixel(x, y, qRgb(GetRValue(c), GetGValue(c), GetBValue(c)));
        }
    return image;
}

bool CLibraryPreviewWnd::DrawPreview(const CLibraryPreviewJob& job, CLibraryBitmap& bitmap)
{
    // An empty bitmap is refused before anything in it is touched.
    if (bitmap.width <= 0 || bitmap.height <= 0)
        return false;
    QImage image(bitmap.width, bitmap.height, QImage::Format_RGB32);
    image.fill(ToQColor(job.background));
    // The page takes precedence; without one, job.element must be set, since it is read unchecked
    // here.
    const CGuiRect rect = job.page ? job.page->m_rect : job.element->GetRect();
    // A non-square object keeps its aspect ratio and sits in the middle.
    const double w = rect.Width() * job.scale, h = rect.Height() * job.scale;
    // A 100 x 50 object at scale 0.5 in a 64 x 64 bitmap becomes 50 x 25, placed at (7, 19.5).
    const QRectF target((bitmap.width - w) / 2.0, (bitmap.height - h) / 2.0, w, h);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const CString caption = job.page ? job.page->m_strName : job.element->m_strName;
        QImage picture;
        if (job.element && job.element->m_pImageBody)
            picture = LoadPicture(job.element->m_pImageBody->m_strValue);
        if (!picture.isNull()) {
            painter.drawImage(target, picture);
        } else {
            painter.setPen(Qt::black);
            // A 1 px outline covers one pixel more than the rectangle's size, so it is drawn one
            // smaller to stay inside the target.
            painter.drawRect(target.adjusted(0, 0, -1, -1));
            QFont font = painter.font();
            // A third of the height, held between 6 and 12 pixels: height 30 gives 10, height 90
            // gives 12, height 9 gives 6.
            font.setPixelSize(std::max(6, static_cast<int>(std::min(h / 3.0, 12.0))));
            painter.setFont(font);
            painter.drawText(target, Qt::AlignCenter | Qt::TextWrapAnywhere, ToQString(caption));
        }
    }
    // The painter has ended with its block, so the image can be read. The pixels must already have
    // room for width x height entries; nothing here resizes them.
    for (int y = 0; y < bitmap.height; ++y)
        for (int x = 0; x < bitmap.width; ++x) {
            const QRgb p = image.pixel(x, y);
            bitmap.pixels[static_cast<size_t>(y) * bitmap.width + x] = RGB(qRed(p), qGreen(p), qBlue(p));
        }
    return true;
}

// The name goes in as the proposed value and is overwritten on OK alone.
bool CLibraryPreviewWnd::AskName(const CString& caption, CString& name)
{
    CDialogParam1 dlg;
    dlg.m_strCaption = caption;
    dlg.m_strValue = name;
    if (dlg.DoModal() != IDOK)
        return false;
    name = dlg.m_strValue;
    return true;
}

int CLibraryPreviewWnd::AskToSave()
{
    CDialogIsSave dlg;
    dlg.m_nMode = 1;
    const INT_PTR result = dlg.DoModal();
    if (result != IDOK)
        return IDCANCEL;
    return dlg.m_nNo ? IDNO : IDYES;
}

bool CLibraryPreviewWnd::LoadPictureSize(const CString& path, int& width, int& height)
{
    const QImage picture = LoadPicture(path);
    if (picture.isNull())
        return false;
    width = picture.width();
    height = picture.height();
    return true;
}

void CLibraryListWidget::SetImageList(const CLibraryImageList& images)
{
    const int cx = images.m_cx;
    m_pList->setIconSize(QSize(cx, cx));
    m_icons.clear();
    for (const auto& bitmap : images.m_images) {
        QImage cell(cx, cx, QImage::Format_ARGB32);
        cell.fill(Qt::transparent);
        // An empty bitmap still yields a transparent cell, so that icon indices match the image
        // list.
        if (bitmap.width > 0 && bitmap.height > 0) {
            QImage picture = LibraryBitmapToImage(bitmap);
            // Larger pictures shrink, smaller ones keep their size: with cx 64, a 128 x 32 picture
            // becomes 64 x 16 at (0, 24).
            if (picture.width() > cx || picture.height() > cx)
                picture = picture.scaled(cx, cx, Qt::KeepAspectRatio, Qt::SmoothTransformation);
            QPainter painter(&cell);
            painter.drawImage((cx - picture.width()) / 2, (cx - picture.height()) / 2, picture);
        }
        m_icons.push_back(QIcon(QPixmap::fromImage(cell)));
    }
}

void CLibraryListWidget::AppendItem(const CString& text, int image, void* data)
{
    // Constructing the item with the list appends it and makes the list its owner.
    auto* item = new QListWidgetItem(ToQString(text), m_pList);
    if (image >= 0 && image < static_cast<int>(m_icons.size()))
        item->setIcon(m_icons[image]);
    item->setData(Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(data)));
}
