// The link from an element to its render object in the project's scene, as
// the element's body sets it when it drops or renews the object. The element
// implements it and is handed to its body as it.
#pragma once

class CElementRenderObject;
class ESObject;

class CRenderObjectLink {
public:
    virtual ESObject* LinkedRenderObject() const = 0;
    // The object and what the element asks of it: both null, or the same object.
    virtual void SetRenderObject(ESObject* object, CElementRenderObject* role) = 0;

protected:
    ~CRenderObjectLink() = default;
};
