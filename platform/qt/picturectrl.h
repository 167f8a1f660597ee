// CPictureCtrl: a static control that shows one picture (PNG, JPEG, BMP, ...)
// stretched over its whole client area, without keeping its proportions.
//
// The control keeps only the encoded bytes and decodes them on every paint, so
// a small status picture costs no more than its file. The bytes are not checked
// when loading: bytes that do not decode simply draw nothing. Every load first
// drops the previous picture, so a failed load leaves the control empty.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QWidget>

#include <cstddef>

#include "platform/cstring.h"
#include "platform/types.h"

class QIODevice;
class QPainter;

// Error of a load from a null source stream.
constexpr DWORD ERROR_INVALID_ADDRESS = 487;

class CPictureCtrl : public QWidget {
public:
    explicit CPictureCtrl(QWidget* parent = nullptr);
    ~CPictureCtrl() override;

    // Each loader returns TRUE and repaints at once when the bytes are held;
    // FALSE otherwise, with the reason in GetLastError().
    BOOL LoadFromBuffer(const BYTE* bytes, size_t size);
    // Read in chunks; a file that cannot be opened gives the system's open error (errno).
    BOOL LoadFromFile(const CString& path);
    // Copies the whole stream from its start; a null stream gives ERROR_INVALID_ADDRESS.
    BOOL LoadFromStream(QIODevice* stream);
    // Drops the picture. Always 0.
    int FreeData();
    // The colour painted where no picture is loaded; takes effect at the next paint.
    BOOL SetBkColor(BYTE alpha, BYTE red, BYTE green, BYTE blue);
    // Paints as the control does onto `dc`; FALSE when it has neither picture nor colour.
    BOOL OnEraseBkgnd(QPainter& dc);

    // 0 after a load that succeeded, else the error of the last failed load.
    DWORD GetLastError() const { return m_dwLastError; }
    // TRUE while bytes are held (whether or not they decode).
    BOOL IsPictureLoaded() const { return m_bIsPicLoaded; }
    const QByteArray& GetPictureData() const { return m_stream; }
    // The held bytes decoded; a null image when none are held or they do not decode.
    QImage GetPicture() const;
    bool HasPicture() const { return !GetPicture().isNull(); }
    // Paints so far (each decodes the picture anew).
    int GetPaintCount() const { return m_nPaints; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Draws into the client rectangle; false when nothing was drawn.
    bool DrawItem(QPainter& dc);
    BOOL Loaded();
    BOOL Failed(DWORD error);

    QByteArray m_stream;  // the encoded picture
    BOOL m_bIsPicLoaded = FALSE;
    BOOL m_bIsBkColor = FALSE;
    BYTE m_BkColor[4] = {};  // alpha, red, green, blue
    DWORD m_dwLastError = 0;
    int m_nPaints = 0;
};
