// The title line of a device's generated GUI ("Title_Text" on "Main_Page"),
// made from the model, the size of a switcher and the name and address as
// read. The device holds one, made with it (CSDevice::ModelTitle).
#pragma once

#include "platform/cstring.h"

class CUnit;

class CModelTitle {
public:
    explicit CModelTitle(CUnit& unit) : m_unit(unit) {}
    virtual ~CModelTitle() = default;

    CModelTitle(const CModelTitle&) = delete;
    CModelTitle& operator=(const CModelTitle&) = delete;

    virtual void SetModelTitle();
    // The title of a 4K or NX5700 system naming its host unit's address, as
    // the binding of its decoders finds the host; the size is the tables'.
    void StoreHostTitle(const CString& hostAddress);

    // Set while the title is made: the GUI refresh it starts may ask for the
    // title again, and a nested call returns at once.
    bool TitleBusy = false;

private:
    CUnit& m_unit;
};
