// A designer history entry of elements and the copies it holds in their
// place, as the scene fills it for a released drag.
#pragma once

#include "gui/edithistory.h"

class CElement;

class CCopiesEntry : public EditHistoryEntry {
public:
    using EditHistoryEntry::EditHistoryEntry;
    // Appends the element and its copy (taken over; may be null), the copy
    // first taken out of its page and project (and its render objects out of
    // the scene): it belongs to the entry alone.
    virtual void AddDetached(CElement* element, CElement* copy) = 0;
};
