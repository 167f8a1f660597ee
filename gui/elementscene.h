// What the elements and their bodies ask of the scene that draws them: the
// dispatch state that defers a deletion, an element timer run as a dispatch,
// and the forgetting of a dying element. The render scene implements it; the
// project hands it out.
#pragma once

class CElement;

class CElementScene {
public:
    virtual bool IsDispatching() const = 0;
    virtual void DeferDelete(CElement* element) = 0;
    virtual void RunElementTimer(CElement* element) = 0;
    // Called by a dying element: nothing in the scene may keep pointing at it.
    virtual void ForgetElement(CElement* element) = 0;

protected:
    ~CElementScene() = default;
};
