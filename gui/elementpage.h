// What an element asks of the page it lies on as a top element: the page's
// activation, its place among the page's elements, the names of the page
// path and the project. The page implements it and is handed to its
// elements (and their bodies) as it.
#pragma once

#include "platform/cstring.h"

class CElement;
class CElementHost;

class CElementPage {
public:
    virtual bool IsActive() const = 0;
    virtual void* ActivationOwner() const = 0;
    virtual CElementHost* Project() const = 0;

    // ---- the page's top elements ----
    virtual void NumberElements() = 0;
    virtual bool InsertElement(CElement* element, int index) = 0;
    virtual int RemoveElement(CElement* element) = 0;
    // The top element at `index`, or null past either end.
    virtual CElement* ElementAt(int index) const = 0;

    // The names of the main page, the control page and the last page of the
    // path down to this page; those below the page's own level are left as
    // they are.
    virtual void PathNames(CString& main, CString& control, CString& last) const = 0;

protected:
    ~CElementPage() = default;
};
