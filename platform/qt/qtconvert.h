// CString <-> QString: both are UTF-16, so the code units pass unchanged.
#pragma once

#include <QColor>
#include <QString>

#include "platform/cstring.h"
#include "platform/types.h"

namespace platform::qt {

inline QString ToQString(const CString& s)
{
    return QString(reinterpret_cast<const QChar*>(s.GetString()), s.GetLength());
}

inline CString FromQString(const QString& s)
{
    return CString(std::u16string(reinterpret_cast<const char16_t*>(s.utf16()), static_cast<size_t>(s.size())));
}

// ---- colour picker ----
// COLORREF (0x00BBGGRR) <-> QColor.
inline QColor ToQColor(COLORREF c)
{
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

inline COLORREF FromQColor(const QColor& c)
{
    return RGB(c.red(), c.green(), c.blue());
}

}  // namespace platform::qt
