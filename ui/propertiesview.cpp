#include "ui/propertiesview.h"

#include <QFrame>

QWidget* CPropertiesView::CreateViewWindow(QWidget* parent) { return new QFrame(parent); }

void CPropertiesView::ShowObjectProperties(int kind, const void* object)
{
    m_nShownKind = kind;
    m_pShownObject = object;
    ++m_nShowCount;
}
