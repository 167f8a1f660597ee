// Weak stand-ins of the scene's edit-mode operations until their own file
// lands; any real definition replaces them at link time.
#include "gui/element.h"
#include "gui/esscene.h"

#define ZV_WEAK __attribute__((weak))

ZV_WEAK int ESScene::EditPointerDown(CGuiPoint, int, int) { return 0; }
ZV_WEAK int ESScene::EditPointerOver(CGuiPoint, int) { return 0; }
ZV_WEAK int ESScene::EditPointerMove(CGuiPoint) { return 0; }
ZV_WEAK int ESScene::EditPointerUp(const int*, CDeviceOwnerFrame*, int, int) { return 0; }
ZV_WEAK void ESScene::EditCancel(int) {}
ZV_WEAK int ESScene::ResizeGrabbed(const int*, int, int) { return 0; }
ZV_WEAK float ESScene::GetResizeRatio() const { return 1.0f; }
ZV_WEAK std::vector<CElement*> ESScene::GetSelection() const
{
    std::vector<CElement*> out;
    for (ESObject* o : m_marked)
        if (o && o->m_pElement)
            out.push_back(o->m_pElement);
    return out;
}
ZV_WEAK void ESScene::ClearMarks()
{
    m_marked.clear();
}
