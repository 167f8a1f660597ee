// List body (kind 5): rows laid out in a strip and scrolled in the emulator.
#pragma once

#include "gui/elementbody.h"

class CListElement : public CElementBody {
public:
    CListElement(CElement* element, CPage* page, CDeviceProject* project);
    ~CListElement() override;

    void WriteJson(Json::Value& target, int index, bool noChildren) const override;
    bool ReadJson(const Json::Value& value, int ignored, bool noRenderObjects) override;
    CElementBody* CopyInto(CElement* owner) const override;

    // ---- called by the element node ----
    void Layout();
    void ScrollToValue();
    // Adds a row at index (negative: the end); false for an index past the row count.
    bool InsertElement(CElement* element, int index);
    void PreviewDrag(int x, int y);
    // True while the list must keep moving; GUI_NO_POINT cancels the drag.
    bool PreviewEndDrag(int x, int y);
    // One glide step; true while the list must keep moving.
    bool OnTimer();

    // ---- added by D for pointer behaviour ----
    // The list's layout as its row in ListLayoutNames (0-based), -1 for none.
    int LayoutRow() const;
    // True when the property setter's refresh mark was set; clears it.
    bool TakeRefreshMark();
};
