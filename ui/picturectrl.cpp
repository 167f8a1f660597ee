#include "ui/picturectrl.h"

#include <QPainter>

#include <climits>
#include <string>

#include "platform/files.h"

CPictureCtrl::CPictureCtrl(QWidget* parent) : QWidget(parent) {}

void CPictureCtrl::LoadFromFile(const CString& path)
{
    // Read through the platform's file layer, so a path that is not UTF-8 opens too.
    std::string bytes;
    QImage image;
    if (platform::ReadWholeFile(path, bytes) && bytes.size() <= static_cast<size_t>(INT_MAX))
        image.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size()));
    m_image = image;
    update();
}

void CPictureCtrl::paintEvent(QPaintEvent*)
{
    if (m_image.isNull())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(rect(), m_image);
}
