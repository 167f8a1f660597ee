// CPictureCtrl: a static control that shows one picture file (JPEG, PNG, BMP,
// ...) stretched over the whole control.
#pragma once

#include <QImage>
#include <QWidget>

#include "platform/cstring.h"

class CPictureCtrl : public QWidget {
public:
    explicit CPictureCtrl(QWidget* parent = nullptr);

    // Loads the picture file and repaints the control; a file that cannot be
    // read or decoded leaves the control empty.
    void LoadFromFile(const CString& path);
    bool HasPicture() const { return !m_image.isNull(); }
    const QImage& GetPicture() const { return m_image; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_image;
};
