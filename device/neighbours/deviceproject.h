// Minimal stand-in for a device's controller GUI project; replaced by the GUI
// document model.
#pragma once

#include "platform/cstring.h"

class CDeviceProject {
public:
    virtual ~CDeviceProject() = default;
    // Writes one property of an element by name; the stand-in holds no
    // elements, so there is nothing to change yet.
    virtual void SetElementProperty(const CString& page, const CString& subPage, const CString& element,
                                    const CString& property, const CString& value)
    {
        (void)page;
        (void)subPage;
        (void)element;
        (void)property;
        (void)value;
    }
};
