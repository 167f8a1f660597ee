// The state of one command, asked of the update rules before the command shows
// (a ribbon button, a menu item, a pane toolbar button).
#pragma once

#include "platform/types.h"

struct CCmdUI {
    UINT m_nID = 0;
    bool m_bEnabled = true;
    bool m_bChecked = false;
    bool m_bCheckSet = false;
    // Why a disabled command cannot run now; its button's tool tip says it.
    const char* m_pszWhyDisabled = nullptr;
    void Enable(bool on = true) { m_bEnabled = on; }
    void Enable(bool on, const char* whyNot)
    {
        m_bEnabled = on;
        m_pszWhyDisabled = on ? nullptr : whyNot;
    }
    void SetCheck(bool on = true)
    {
        m_bChecked = on;
        m_bCheckSet = true;
    }
};
