#include "ui/propertiesview.h"

#include <QFrame>

#include "ui/panetoolbars.h"

CPropertiesView::CPropertiesView() { m_nToolBarID = PaneToolbars::IDR_PROPERTIES; }

QWidget* CPropertiesView::OnCreateView(QWidget* parent) { return new QFrame(parent); }

void CPropertiesView::ShowObjectProperties(int kind, const void* object)
{
    m_nShownKind = kind;
    m_pShownObject = object;
    ++m_nShowCount;
}
