// Temporary empty bodies so the tree builds until this part lands; deleted then.
#include "gui/esscene.h"

ESString::ESString(const CString&, const CString&, int, int, int, int, int, int, int, double, int)
{}
ESGraphic::ESGraphic(const CGraphicElement&)
{}
ESObject::ESObject(ESScene*, CElement*)
{}

ESObject::~ESObject()
{}

void ESObject::Activate(int)
{}

void ESObject::Hide()
{}

void ESObject::SetDepth(int)
{}

void ESObject::SetBounds(const CGuiRect&, const CGuiRect&, const CGuiPoint&)
{}

CGuiRect ESObject::GetBounds() const
{ return {}; }

bool ESObject::HitTest(int, int, int) const
{ return false; }

void ESObject::EnterDisplayList()
{}

void ESObject::LeaveDisplayList()
{}

void ESObject::Select()
{}

void ESObject::Unselect()
{}

void ESObject::Mark()
{}

void ESObject::Unmark()
{}

void ESObject::RunCallback()
{}

bool ESObject::BuildString()
{ return false; }

int ESObject::BuildGraphic()
{ return 0; }
ESScene::ESScene()
{}

ESScene::~ESScene()
{}

ESObject* ESScene::NewObject(CElement*)
{ return nullptr; }

ESObject* ESScene::NewImageObject(CElement*, const CString&)
{ return nullptr; }

void ESScene::RemoveObject(ESObject*)
{}

bool ESScene::PreviewPress(int, int, CGuiCanvas*, int)
{ return false; }

bool ESScene::PreviewMove(int, int, CGuiCanvas*, int)
{ return false; }

bool ESScene::PreviewRelease(int, int, int)
{ return false; }

bool ESScene::PreviewCancel()
{ return false; }

std::vector<ESObject*> ESScene::ShownObjects() const
{ return {}; }
