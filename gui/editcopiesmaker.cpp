/*
 * Hands the caller an entry to own, or null when its memory cannot be allocated.
 */
#include "gui/editcopiesmaker.h"

#include <new>

#include "gui/arrange.h"

std::unique_ptr<CCopiesEntry> CEditCopiesMaker::NewCopiesEntry()
{
    return std::unique_ptr<CCopiesEntry>(new (std::nothrow) arrange::EditCopiesEntry());
}
