// Minimal stand-in for the framework archive: a device stores or loads texts.
#pragma once

#include "platform/cstring.h"

class CArchive {
public:
    virtual ~CArchive() = default;
    virtual bool IsStoring() const = 0;
    virtual void WriteText(const CString& text) = 0;
    virtual CString ReadText() = 0;
};
