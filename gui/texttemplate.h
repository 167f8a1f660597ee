// Filling a text template ("CH%02d:%3s") with up to four values.
#pragma once

#include "platform/cstring.h"

CString FormatTemplateText(const CString& format, const CString& value1, const CString& value2,
                           const CString& value3, const CString& value4);
