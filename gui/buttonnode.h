// What an element asks of its button body: the press shown and withdrawn,
// the state children following the button's edges, and the state the
// button shows after a child changed. The button body implements it; the
// element holds it beside the body.
#pragma once

#include "platform/cstring.h"

class CButtonNode {
public:
    // Shows "down" and remembers the state it had.
    virtual void PreviewPress() = 0;
    // Back to the remembered state ("up" when none).
    virtual void ResetState() = 0;
    virtual void ScaleChildren(int dl, int dt, int dr, int db, bool scale) = 0;
    virtual void OffsetChildren(int dl, int dt, int dr, int db, bool scale) = 0;
    // Every state child back to the start of the gesture.
    virtual void CommitChildren() = 0;
    // A state child was shown or changed: the button shows that state (and
    // refreshes) when it differs; true when it changed.
    virtual bool ShowStateName(const CString& state) = 0;
    // The render object was hidden: back to the document state, refreshed.
    virtual void ShowValueState() = 0;

protected:
    ~CButtonNode() = default;
};
