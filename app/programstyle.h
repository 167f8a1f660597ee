// The program's style: the platform's own, with the tool bars' extension
// arrow drawn by the program. The platform style reads that arrow from a
// picture with format detection, which loads every image plug-in before the
// window's first paint.
#pragma once

#include <QProxyStyle>

class CProgramStyle : public QProxyStyle {
public:
    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
};
