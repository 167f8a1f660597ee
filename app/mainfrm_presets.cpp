// The preset-name dialog a device's presets page asks for.
#include "app/mainfrm.h"

#include "dialogs/nameprompts.h"

bool CMainFrame::AskPresetName(CString& name)
{
    CDialogPresetName dlg(this);
    dlg.m_strName = name;
    if (dlg.DoModal() != IDOK)
        return false;
    name = dlg.m_strName;
    return true;
}
