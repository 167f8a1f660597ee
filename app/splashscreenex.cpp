/*
 * Paints a frameless window from a picture, a title and a status text, and takes it away after a
 * timeout, a click or a call. Create comes first, because its style bits decide where the loaders
 * place the picture; a successful load ends in TakePicture, which sets the size, position and
 * shape that Show relies on. The text, colour and rectangle setters repaint at once. Timer, click
 * and caller all go through Hide to Destroy, which deletes the object, so it has to be made with
 * new.
 */
#include "app/splashscreenex.h"

#include <QApplication>
#include <QEvent>
#include <QFileInfo>
#include <QPainter>
#include <QPropertyAnimation>
#include <QScreen>
#include <QTimer>

#include "common/programfolders.h"

CSplashScreenEx::CSplashScreenEx() { SetDefaultFonts(); }

CSplashScreenEx::~CSplashScreenEx()
{
    if (qApp)
        qApp->removeEventFilter(this);
}

void CSplashScreenEx::SetDefaultFonts()
{
    m_statusFont = QApplication::font();
    m_titleFont = QApplication::font();
}

bool CSplashScreenEx::Create(QWidget* parent, const QString& text, unsigned timeoutMs, unsigned style)
{
    if (!parent)
        return false;
    m_pParent = parent;
    m_strTitleText = text;
    m_strStatusText.clear();
    m_nTimeout = timeoutMs;
    m_nStyle = style;
    setParent(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setObjectName(QStringLiteral("SplashScreenExClass"));
    setGeometry(0, 0, 0, 0);
    // The filter sits on the application, not on this widget, so a key or click in another of the
    // program's windows hides the splash too.
    if (m_nStyle & CSS_HIDEONCLICK)
        qApp->installEventFilter(this);
    return true;
}

bool CSplashScreenEx::LoadBitmapResource(int id, int red, int green, int blue)
{
    const QString base = QString::fromStdString(ProgramFolders().ResFolder.ToUtf8()) + QStringLiteral("bitmaps/%1").arg(id);
    for (const char* ext : {".bmp", ".png"}) {
        const QString path = base + QLatin1String(ext);
        if (!QFileInfo::exists(path))
            continue;  // a reader for a missing file would try every image plug-in first
        QImage picture(path);
        if (!picture.isNull())
            return TakePicture(picture, red, green, blue);
    }
    m_bitmap = QImage();
    return false;
}

bool CSplashScreenEx::LoadBitmapFile(const QString& path, int red, int green, int blue)
{
    QImage picture(path);
    if (picture.isNull()) {
        m_bitmap = QImage();
        return false;
    }
    return TakePicture(picture, red, green, blue);
}

bool CSplashScreenEx::TakePicture(const QImage& picture, int red, int green, int blue)
{
    m_bitmap = picture.convertToFormat(QImage::Format_RGB32);
    m_nBitmapWidth = m_bitmap.width();
    m_nBitmapHeight = m_bitmap.height();
    // The status text gets the whole picture by default, so SetStatusRect has to come after
    // loading; the title's rectangle comes only from SetTitleRect.
    m_rcStatus = QRect(0, 0, m_nBitmapWidth, m_nBitmapHeight);
    // The position is worked out once, here, so a parent that moves later is not followed.
    // CSS_CENTERSCREEN wins over CSS_CENTERAPP, and with neither the old position stays, 0,0 at
    // first. A 400 by 300 picture on a 1024 by 768 screen lands at 312,234.
    if (m_nStyle & CSS_CENTERSCREEN) {
        QScreen* screen = QGuiApplication::primaryScreen();
        const QRect area = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
        m_nxPos = (area.width() - m_nBitmapWidth) / 2;
        m_nyPos = (area.height() - m_nBitmapHeight) / 2;
    } else if ((m_nStyle & CSS_CENTERAPP) && m_pParent) {
        const QRect r = m_pParent->frameGeometry();
        m_nxPos = r.left() + (r.width() - m_nBitmapWidth) / 2;
        m_nyPos = r.top() + (r.height() - m_nBitmapHeight) / 2;
    }
    if (red != -1 && green != -1 && blue != -1) {
        m_region = MakeRegionFromBitmap(m_bitmap, QColor(red, green, blue));
        setMask(m_region);
        update();
    }
    return true;
}

QRegion CSplashScreenEx::MakeRegionFromBitmap(const QImage& picture, QColor transparent)
{
    if (picture.isNull())
        return QRegion();
    const QImage img = picture.convertToFormat(QImage::Format_RGB32);
    const QRgb key = transparent.rgb() & 0xFFFFFF;
    QList<QRect> rects;
    rects.reserve(40);
    for (int y = img.height() - 1; y >= 0; --y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        int x = 0;
        while (x < img.width()) {
            // Skips transparent pixels, then takes the run up to the next one. With the key colour
            // at 0 to 2 and 7 to 9 of a ten-pixel row, the run starts at 3 and is 4 wide; the last
            // pass stops at 10 with nothing to add.
            while (x < img.width() && (row[x] & 0xFFFFFF) == key)
                ++x;
            const int start = x;
            while (x < img.width() && (row[x] & 0xFFFFFF) != key)
                ++x;
            if (x > start)
                rects.push_back(QRect(start, y, x - start, 1));
        }
    }
    QRegion region;
    region.setRects(rects.constData(), static_cast<int>(rects.size()));
    return region;
}

// Horizontal and vertical place are chosen apart: centre wins over right or bottom, and left and
// top are the fallback. The default format 21 is 16 + 4 + 1, which gives both centres and word
// wrap; DT_SINGLELINE would switch the wrap off.
int CSplashScreenEx::ToQtAlignment(unsigned format)
{
    int flags = 0;
    if (format & DT_CENTER)
        flags |= Qt::AlignHCenter;
    else if (format & DT_RIGHT)
        flags |= Qt::AlignRight;
    else
        flags |= Qt::AlignLeft;
    if (format & DT_VCENTER)
        flags |= Qt::AlignVCenter;
    else if (format & DT_BOTTOM)
        flags |= Qt::AlignBottom;
    else
        flags |= Qt::AlignTop;
    if ((format & DT_WORDBREAK) && !(format & DT_SINGLELINE))
        flags |= Qt::TextWordWrap;
    return flags;
}

namespace {

// The size comes in tenths of a point, so 85 means 8.5; style 5 (1 + 4) is bold and underlined.
QFont PointFont(const QString& face, int tenths, unsigned style)
{
    QFont f(face);
    f.setPointSizeF(tenths / 10.0);
    f.setWeight((style & 1) ? QFont::Bold : QFont::Normal);
    f.setItalic(style & 2);
    f.setUnderline(style & 4);
    return f;
}

}  // namespace

void CSplashScreenEx::SetStatusFont(const QString& face, int tenths, unsigned style) { m_statusFont = PointFont(face, tenths, style); }
void CSplashScreenEx::SetTitleFont(const QString& face, int tenths, unsigned style) { m_titleFont = PointFont(face, tenths, style); }

// Each setter repaints at once, so a long creation step shows its name first.
void CSplashScreenEx::SetStatusText(const QString& text)
{
    m_strStatusText = text;
    repaint();
}
void CSplashScreenEx::SetTitleText(const QString& text)
{
    m_strTitleText = text;
    repaint();
}
void CSplashScreenEx::SetStatusColor(QColor colour)
{
    m_crStatus = colour;
    repaint();
}
void CSplashScreenEx::SetTitleColor(QColor colour)
{
    m_crTitle = colour;
    repaint();
}
void CSplashScreenEx::SetStatusRect(const QRect& rect)
{
    m_rcStatus = rect;
    repaint();
}
void CSplashScreenEx::SetTitleRect(const QRect& rect)
{
    m_rcTitle = rect;
    repaint();
}

void CSplashScreenEx::Show()
{
    setGeometry(m_nxPos, m_nyPos, m_nBitmapWidth, m_nBitmapHeight);
    if ((m_nStyle & CSS_FADEIN) && m_bCanFade) {
        // Fully clear before show(), so that the window does not flash up before the fade starts.
        setWindowOpacity(0.0);
        show();
        auto* anim = new QPropertyAnimation(this, "windowOpacity", this);
        anim->setDuration(500);
        anim->setStartValue(0.0);
        anim->setEndValue(1.0);
        anim->start(QAbstractAnimation::DeleteWhenStopped);
    } else {
        show();
    }
    // A timeout of 0 leaves the splash up until a click or a caller hides it. The time runs from
    // here, so the 500 ms fade-in is part of it.
    if (m_nTimeout != 0) {
        m_pTimer = new QTimer(this);
        m_pTimer->setSingleShot(true);
        connect(m_pTimer, &QTimer::timeout, this, [this] { Hide(); });
        m_pTimer->start(static_cast<int>(m_nTimeout));
    }
}

bool CSplashScreenEx::IsTimerRunning() const { return m_pTimer && m_pTimer->isActive(); }

void CSplashScreenEx::Hide()
{
    if (m_bHiding)
        return;
    // Never reset, so a click or timeout during the fade-out does not start a second one.
    m_bHiding = true;
    if (m_pTimer)
        m_pTimer->stop();
    if ((m_nStyle & CSS_FADEOUT) && m_bCanFade && isVisible()) {
        auto* anim = new QPropertyAnimation(this, "windowOpacity", this);
        anim->setDuration(200);
        // Starts from the present opacity, as a fade-in may still be under way.
        anim->setStartValue(windowOpacity());
        anim->setEndValue(0.0);
        connect(anim, &QPropertyAnimation::finished, this, [this] { Destroy(); });
        anim->start();
    } else {
        Destroy();
    }
}

void CSplashScreenEx::Destroy()
{
    hide();
    // Deletion waits for the event loop, because the call can come from this object's own timer,
    // animation or event filter, which must return first.
    deleteLater();
}

void CSplashScreenEx::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    DrawContents(painter);
}

void CSplashScreenEx::DrawContents(QPainter& painter)
{
    ++m_nPaintCount;
    if (!m_bitmap.isNull())
        painter.drawImage(QRect(0, 0, m_nBitmapWidth, m_nBitmapHeight), m_bitmap);
    painter.setFont(m_titleFont);
    painter.setPen(m_crTitle);
    painter.drawText(m_rcTitle, ToQtAlignment(m_nTitleFormat), m_strTitleText);
    painter.setFont(m_statusFont);
    painter.setPen(m_crStatus);
    painter.drawText(m_rcStatus, ToQtAlignment(m_nStatusFormat), m_strStatusText);
}

bool CSplashScreenEx::eventFilter(QObject* watched, QEvent* event)
{
    if (m_nStyle & CSS_HIDEONCLICK) {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
        case QEvent::NonClientAreaMouseButtonPress:
            // The press that hides the splash is swallowed; once hiding has begun, presses go on
            // to their target.
            if (!m_bHiding) {
                Hide();
                return true;
            }
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}
