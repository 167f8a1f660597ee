// What the device layer does with the pages of a device's controller GUI:
// set an element's property, look for, delete and copy elements, and free the
// GUI with the device. The GUI's document (gui/deviceproject.h) implements it;
// CSDevice holds its project by this role, so the device layer knows nothing
// of the GUI model.
#pragma once

#include "platform/cstring.h"

class CDeviceSessionRoles;

class CDeviceGuiPages {
public:
    virtual ~CDeviceGuiPages() = default;
    virtual bool SetElementProperty(int mode, const CString& mainPage, const CString& controlPage,
                                    const CString& lastPage, const CString& element, const CString& property,
                                    const CString& value) = 0;
    virtual bool HasElement(const CString& page, const CString& subPage, const CString& element) const = 0;
    virtual bool DeleteElement(const CString& page, const CString& subPage, const CString& element) = 0;
    virtual bool AppendTemplateCopy(const CString& page, const CString& subPage, const CString& templateName,
                                    const CString& copyName, const CString& childName,
                                    const CString& childNewName) = 0;
    // The frame whose canvas the GUI was made for (null: none).
    virtual CDeviceSessionRoles* GetOwner() const = 0;
};

