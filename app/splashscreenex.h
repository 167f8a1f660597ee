// The borderless pop-up picture shown while the main frame is created: a
// bitmap cut to shape by a transparent colour, a title line and a status line
// drawn over it. It fades in and out and deletes itself when hidden.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPointer>
#include <QRect>
#include <QRegion>
#include <QString>
#include <QWidget>

class QTimer;

class CSplashScreenEx : public QWidget {
    Q_OBJECT
public:
    // Style bits.
    static constexpr unsigned CSS_FADEIN = 1;
    static constexpr unsigned CSS_FADEOUT = 2;
    static constexpr unsigned CSS_SHADOW = 4;
    static constexpr unsigned CSS_CENTERSCREEN = 8;
    static constexpr unsigned CSS_CENTERAPP = 16;
    static constexpr unsigned CSS_HIDEONCLICK = 32;
    // Text-drawing format bits.
    static constexpr unsigned DT_CENTER = 1;
    static constexpr unsigned DT_RIGHT = 2;
    static constexpr unsigned DT_VCENTER = 4;
    static constexpr unsigned DT_BOTTOM = 8;
    static constexpr unsigned DT_WORDBREAK = 16;
    static constexpr unsigned DT_SINGLELINE = 32;

    CSplashScreenEx();
    ~CSplashScreenEx() override;

    bool Create(QWidget* parent, const QString& text = QString(), unsigned timeoutMs = 2000, unsigned style = 0);
    bool LoadBitmapResource(int id, int red = -1, int green = -1, int blue = -1);
    bool LoadBitmapFile(const QString& path, int red = -1, int green = -1, int blue = -1);

    void SetDefaultFonts();
    void SetStatusFont(const QString& face, int tenthsOfPoint, unsigned style);
    void SetTitleFont(const QString& face, int tenthsOfPoint, unsigned style);
    void SetStatusText(const QString& text);
    void SetTitleText(const QString& text);
    void SetStatusColor(QColor colour);
    void SetTitleColor(QColor colour);
    void SetStatusRect(const QRect& rect);
    void SetTitleRect(const QRect& rect);
    void SetStatusFormat(unsigned format) { m_nStatusFormat = format; }
    void SetTitleFormat(unsigned format) { m_nTitleFormat = format; }

    void Show();
    // Hides (fading where asked), destroys the window and deletes the object.
    void Hide();

    // Region of the pixels that differ from the transparent colour: one-pixel
    // high runs, rows from the bottom up. Empty for a null picture.
    static QRegion MakeRegionFromBitmap(const QImage& picture, QColor transparent);
    static int ToQtAlignment(unsigned format);

    QString StatusText() const { return m_strStatusText; }
    QString TitleText() const { return m_strTitleText; }
    unsigned Style() const { return m_nStyle; }
    unsigned Timeout() const { return m_nTimeout; }
    QPoint Position() const { return QPoint(m_nxPos, m_nyPos); }
    QSize PictureSize() const { return QSize(m_nBitmapWidth, m_nBitmapHeight); }
    QRegion WindowRegion() const { return m_region; }
    bool IsTimerRunning() const;
    int PaintCount() const { return m_nPaintCount; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool TakePicture(const QImage& picture, int red, int green, int blue);
    void DrawContents(QPainter& painter);
    void Destroy();

    bool m_bCanFade = true;
    QPointer<QWidget> m_pParent;
    QImage m_bitmap;
    QRegion m_region;
    unsigned m_nStyle = 0;
    unsigned m_nTimeout = 2000;
    QFont m_statusFont;
    QString m_strStatusText;
    QRect m_rcStatus;
    unsigned m_nStatusFormat = 21;
    QColor m_crStatus = Qt::black;
    QFont m_titleFont;
    QString m_strTitleText;
    QRect m_rcTitle;
    unsigned m_nTitleFormat = 21;
    QColor m_crTitle = Qt::black;
    int m_nBitmapWidth = 0;
    int m_nBitmapHeight = 0;
    int m_nxPos = 0;
    int m_nyPos = 0;
    QTimer* m_pTimer = nullptr;
    bool m_bHiding = false;
    int m_nPaintCount = 0;
};
