// Minimal stand-in for the framework archive: a record stores or loads texts
// and 32-bit numbers.
#pragma once

#include <cstdint>

#include "platform/cstring.h"

class CArchive {
public:
    virtual ~CArchive() = default;
    virtual bool IsStoring() const = 0;
    virtual void WriteText(const CString& text) = 0;
    virtual CString ReadText() = 0;
    // A 32-bit number; archives without a binary form keep it as a decimal text.
    virtual void WriteInt32(int32_t value) { WriteText(CString::Formatted(u"%d", static_cast<int>(value))); }
    // A text that is not a number in range reads as 0.
    virtual int32_t ReadInt32()
    {
        const CString text = ReadText();
        int64_t value = 0;
        int i = text.GetLength() > 0 && text[0] == u'-' ? 1 : 0;
        if (i == text.GetLength())
            return 0;
        for (; i < text.GetLength(); ++i) {
            if (text[i] < u'0' || text[i] > u'9' || value > INT32_MAX)
                return 0;
            value = value * 10 + (text[i] - u'0');
        }
        if (text[0] == u'-')
            value = -value;
        return value < INT32_MIN || value > INT32_MAX ? 0 : static_cast<int32_t>(value);
    }
};
