// CString <-> QString: both are UTF-16, so the code units pass unchanged.
#pragma once

#include <QString>

#include "platform/cstring.h"

namespace platform::qt {

inline QString ToQString(const CString& s)
{
    return QString(reinterpret_cast<const QChar*>(s.GetString()), s.GetLength());
}

inline CString FromQString(const QString& s)
{
    return CString(std::u16string(reinterpret_cast<const char16_t*>(s.utf16()), static_cast<size_t>(s.size())));
}

}  // namespace platform::qt
