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

    // ---- presets page (device/switcherpresets.cpp) ----
    // The stand-in holds no elements: nothing is found, removed or copied.
    // True when the page holds the element.
    virtual bool HasElement(const CString& page, const CString& subPage, const CString& element) const
    {
        (void)page, (void)subPage, (void)element;
        return false;
    }
    // Detaches the element from its parent and deletes it; false when there is none.
    virtual bool DeleteElement(const CString& page, const CString& subPage, const CString& element)
    {
        (void)page, (void)subPage, (void)element;
        return false;
    }
    // Appends a deep copy of `templateName`, renamed `copyName`, at the end of
    // the list element that holds the template, and renames the copy's child
    // `childName` to `childNewName`; false when the template or its list is missing.
    virtual bool AppendTemplateCopy(const CString& page, const CString& subPage, const CString& templateName,
                                    const CString& copyName, const CString& childName, const CString& childNewName)
    {
        (void)page, (void)subPage, (void)templateName, (void)copyName, (void)childName, (void)childNewName;
        return false;
    }
};
