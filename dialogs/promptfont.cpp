#include "dialogs/promptfont.h"

#include <algorithm>
#include <cmath>

QFont ArialBoldPointFont(int tenths)
{
    QFont f;
    f.setFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                   QStringLiteral("DejaVu Sans")});
    f.setBold(true);
    // Points at 96 dpi, as the dialog layouts are measured.
    f.setPixelSize(std::max(1, static_cast<int>(std::lround(tenths / 10.0 * 4.0 / 3.0))));
    return f;
}
