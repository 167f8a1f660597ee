// Temporary empty bodies so the tree builds until this part lands; deleted then.
#include "gui/esscene.h"

ESGraphic::ESGraphic(const CGraphicElement&)
{}

bool ESObject::BuildString()
{ m_pString.reset(); return false; }

int ESObject::BuildGraphic()
{ m_pGraphic.reset(); return 0; }
