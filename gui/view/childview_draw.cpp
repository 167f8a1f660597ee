// The canvas's drawing: the page composed in memory over the window
// background and copied to the window once; the snapshot of the page.
#include <QBuffer>
#include <QPainter>

#include "common/busyscope.h"
#include "common/programfolders.h"
#include "gui/deviceproject.h"
#include "gui/view/canvaswnd.h"
#include "gui/view/childview.h"
#include "gui/view/scenepainter.h"
#include "platform/files.h"
#include "platform/modal.h"

namespace {

// Slot numbers as Picture takes them, counted from 1, so 33 is the last slot.
constexpr int kEmulLocalPicture = 32;
constexpr int kEmulGlobalPicture = 33;

// Page units to bitmap pixels: (10, 20, 100, 50) at scale 1.5 gives (15, 30, 150, 75).
QRectF Scaled(double x, double y, double w, double h, float s) { return QRectF(x * s, y * s, w * s, h * s); }

}  // namespace

void CChildView::OnPaint()
{
    auto* wnd = qobject_cast<CCanvasWnd*>(m_pWnd.data());
    if (!wnd)
        return;
    QPainter dc(wnd->viewport());
    Draw(dc);
}

void CChildView::Draw(QPainter& target)
{
    // A drawing requested while one is running returns at once, so the shared page and window
    // images are not painted by two painters.
    if (m_bDrawBusy)
        return;
    BusyScope busy(m_bDrawBusy);

    // 1-5: geometry, the fitted zoom, the scroll state.
    CanvasLayoutInput in;
    in.client = ClientRect();
    in.frame = m_rectFrame;
    in.page = m_rectPage;
    in.zoom = m_nZoom;
    in.fitToWindow = m_bFitToWindow != 0;
    in.snapshot = m_bSnapshotRequest;
    in.scroll = m_ptScroll;
    const CanvasLayout l = ComputeCanvasLayout(in);
    // The computed zoom is stored and reported to the owner only when it differs, so ordinary
    // repaints do not call the owner.
    if (l.zoom != m_nZoom) {
        m_nZoom = l.zoom;
        if (m_owner.pZoom)
            m_owner.pZoom->SetZoom(m_nZoom, 0);
    }
    const bool snapshot = m_bSnapshotRequest;
    // A snapshot drawing leaves the extent, scroll position, scroll bars and placement as the
    // window last had them.
    if (!snapshot) {
        m_sizeExtent = l.extent;
        m_ptScroll = l.scroll;
        ApplyScrollBars();
        m_rectPlacement = l.placement;
    }
    const CGuiRect& c = l.client;
    const CGuiRect& screen = l.screen;
    const CGuiRect& page = l.page;
    const float s = l.pageScale;

    // 7-11: the page bitmap.
    const bool hasPage = l.pageWidth > 0 && l.pageHeight > 0;
    if (hasPage) {
        if (m_pBackground) {
            // The portrait screen picture turned into the landscape screen; turned and
            // scaled once per page-bitmap size, not on every drawing.
            if (m_pScreenCacheSource != m_pBackground || m_screenCache.width() != l.pageWidth ||
                m_screenCache.height() != l.pageHeight) {
                m_screenCache = QImage(l.pageWidth, l.pageHeight, QImage::Format_ARGB32_Premultiplied);
                // A new QImage has undefined pixels, so it is filled before the picture is drawn.
                m_screenCache.fill(Qt::white);
                QPainter dc(&m_screenCache);
                dc.setRenderHint(QPainter::SmoothPixmapTransform);
                dc.rotate(-90.0);
                // After the turn by -90 degrees, local (x, y) lands on (y, -x). For a 480 by 272
                // screen at 0, 0 and scale 1, the rectangle (-272, 0, 273, 480) covers x 0 to 480
                // and y -1 to 272, the landscape page.
                dc.drawImage(Scaled(screen.left - screen.Height(), screen.top, screen.Height() + 1, screen.Width(), s),
                             *m_pBackground);
                m_pScreenCacheSource = m_pBackground;
            }
        }
        if (m_pageImage.width() != l.pageWidth || m_pageImage.height() != l.pageHeight)
            m_pageImage = QImage(l.pageWidth, l.pageHeight, QImage::Format_ARGB32_Premultiplied);
        QPainter dc(&m_pageImage);
        if (m_pBackground) {
            // The page image is reused without clearing, so the background has to replace the old
            // pixels, alpha included. Blending is switched back on for the elements drawn next.
            dc.setCompositionMode(QPainter::CompositionMode_Source);
            dc.drawImage(0, 0, m_screenCache);
            dc.setCompositionMode(QPainter::CompositionMode_SourceOver);
        } else {
            dc.fillRect(m_pageImage.rect(), Qt::white);
        }
        if (m_pProject) {
            m_pProject->OnCanvasDraw(0, screen.left, screen.top, screen.right, screen.bottom, 0, 0);
            if (!page.IsEmpty())
                CScenePainter(dc).Draw(m_pProject->m_scene, page, s, 0);
        }
        // Painted after the scene, so the grey strip covers the elements under it. It is 20 page
        // units high, 30 pixels at scale 1.5.
        if (m_bLocked && !page.IsEmpty())
            dc.fillRect(Scaled(page.left, page.top, page.Width(), 20, s), QColor(128, 128, 128, 255));
        if (m_bBlinkState) {
            // The frame's network-scan flag is not kept yet: the local mark is shown with a frame too.
            const QImage* mark = Picture(kEmulLocalPicture);
            (void)kEmulGlobalPicture;
            if (mark)
                dc.drawImage(QPointF(screen.left * s, screen.top * s), *mark);
        }
    }

    // 12: the snapshot, or one copy to the window.
    if (snapshot) {
        // Cleared even when there is no page to save, so one request makes one attempt.
        m_bSnapshotRequest = false;
        if (hasPage)
            SaveSnapshot(m_pageImage);
        // The window shows the page again at its own zoom on the next paint.
        Repaint();
        return;
    }
    // Leaves before the redraw flags are cleared, so they stay set until a drawing reaches the
    // target.
    if (c.IsEmpty())
        return;
    if (m_windowImage.width() != c.Width() || m_windowImage.height() != c.Height())
        m_windowImage = QImage(c.Width(), c.Height(), QImage::Format_RGB32);
    QImage& background = m_windowImage;
    background.fill(QColor(200, 200, 200));
    if (hasPage) {
        QPainter dc(&background);
        dc.setCompositionMode(QPainter::CompositionMode_Source);  // a copy, as a blit is
        // The window image starts at the client corner, so that corner is subtracted here and
        // added back when the image is copied to the target: placement 60 with client left 10
        // gives 50.
        const QPointF at(m_rectPlacement.left - c.left, m_rectPlacement.top - c.top);
        // Below scale 1 the page bitmap is copied pixel for pixel; from 1 upwards its screen part
        // is stretched to the placement.
        if (l.scale < 1.0f)
            dc.drawImage(at, m_pageImage);
        else
            dc.drawImage(QRectF(at, QSizeF(m_rectPlacement.Width(), m_rectPlacement.Height())), m_pageImage,
                         QRectF(screen.left, screen.top, screen.Width(), screen.Height()));
    }
    // The caller's painter gets its own composition mode back.
    target.save();
    target.setCompositionMode(QPainter::CompositionMode_Source);
    target.drawImage(QPoint(c.left, c.top), background);
    target.restore();
    m_bRedrawPage = 0;
    m_bRedrawBackground = 0;
    ++m_nDrawCount;
}

void CChildView::SaveSnapshot(const QImage& page)
{
    const CString name = FirstFreeSnapshotName(ProgramFolders().ProjectFolder, ProgramFolders().ProjectName);
    if (name.IsEmpty()) {
        AfxMessageBox(u"App possible Snapshot files exist, please, remove some and try again.");
        return;
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // Encoded in memory first: if that fails, the write is not attempted and no file is begun.
    // Both failures end in the same message.
    if (!page.save(&buffer, "PNG") ||
        !platform::WriteNewFile(name, std::string_view(png.constData(), static_cast<size_t>(png.size()))))
        AfxMessageBox(u"The snapshot could not be saved as " + name + u".", MB_ICONERROR);
}
