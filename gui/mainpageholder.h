// What the pages of a screen ask of the screen that holds its main pages:
// the main pages in order, a page's place among them, inserting and taking
// out a main page, a page name no main page has, and the screen's rectangle.
// The screen implements it and hands itself to its pages.
#pragma once

#include <vector>

#include "gui/guitypes.h"
#include "platform/cstring.h"

class CPage;

class CMainPageHolder {
public:
    virtual const std::vector<CPage*>& MainPages() const = 0;
    virtual int IndexOfPage(const CPage* page) const = 0;
    virtual bool InsertPage(CPage* page, int index) = 0;
    virtual int RemovePage(CPage* page) = 0;
    virtual CString MakeUniquePageName(const CString& name) const = 0;
    virtual CGuiRect ScreenRect() const = 0;

protected:
    ~CMainPageHolder() = default;
};
