// The controller GUI of a unit as its session and its replies refresh it.
// The GUI layer implements it; a unit with no GUI set up has none, and then
// nothing is refreshed.
#pragma once

class CLinkUnitGui {
public:
    virtual ~CLinkUnitGui() = default;
    // The GUI follows the unit's state.
    virtual void RefreshGui() = 0;
};
