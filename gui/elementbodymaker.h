// What an element asks of the kinds of body: a new body of its kind. The
// element knows no kind itself; the unit that knows them all (elementkinds.h)
// implements it and is handed to each element as it is made.
#pragma once

class CElement;
class CElementBody;

class CElementBodyMaker {
public:
    // Makes a body of `element`'s kind the element's body and returns it;
    // null for a kind without one.
    virtual CElementBody* MakeBody(CElement& element) const = 0;

protected:
    ~CElementBodyMaker() = default;
};
