// Makes the designer's entries of moved copies (arrange::EditCopiesEntry)
// for the scene.
#pragma once

#include "gui/copiesentrymaker.h"

class CEditCopiesMaker : public CCopiesEntryMaker {
public:
    virtual ~CEditCopiesMaker() = default;
    std::unique_ptr<CCopiesEntry> NewCopiesEntry() override;
};
