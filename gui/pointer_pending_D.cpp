// Temporary bodies of the accessors the pointer behaviour needs; their owners
// implement them and this file goes.
#include "gui/listelement.h"
#include "gui/sliderelement.h"

int CListElement::LayoutRow() const
{ return -1; }

bool CListElement::TakeRefreshMark()
{ return false; }

CElement* CSliderElement::KnobElement() const
{ return nullptr; }
