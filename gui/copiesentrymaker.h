// What makes the scene its history entries of copies: the scene is handed
// one by its project.
#pragma once

#include <memory>

#include "gui/copiesentry.h"

class CCopiesEntryMaker {
public:
    // A new empty entry, or null when there is no memory for one.
    virtual std::unique_ptr<CCopiesEntry> NewCopiesEntry() = 0;

protected:
    ~CCopiesEntryMaker() = default;
};
