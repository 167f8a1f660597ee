// The configuration tool's and the System Editor's commands (247, 248, 249,
// 269) with what they keep between runs: the dialogs while they run, the files
// last used, the tool's mode, the new network scan that follows, the empty
// timer step of their procedures and the firmware prompts those procedures
// show. The frame owns it; the command table calls into it. Its bodies are
// in app/configtoolcommands.cpp.
#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

#include "platform/cstring.h"
#include "app/configtoolcommandshost.h"
#include "dialogs/configtoolhosts.h"
#include "platform/types.h"

class CSDevice;
struct FirmwarePromptRequest;

class CChildView;
class CFrameLayouts;
class CScanSession;
class CSystemFiles;

// The frame's objects this part works on (the frame's members, which
// outlive the part's use of them).
struct CConfigToolCommandsParts {
    CScanSession& session;
    CFrameLayouts& layouts;
    CChildView& canvas;
    CSystemFiles& systemFiles;
    // The window's own state the dialogs are handed.
    CConfigToolFrame& frame;
};

class CConfigToolCommands final : public CConfigWizardTimer, public CConfigEditorTimer {
public:
    CConfigToolCommands(CConfigToolCommandsHost& host, const CConfigToolCommandsParts& parts);

    // 247, 248, 249: the configuration tool in the remembered mode, mode 0
    // or mode 1; 247 and 248 scan anew when it ends with OK.
    void OnEasyWizard();
    void OnBuildViaUsb();
    void OnBuildAndVerify();
    // 269: the choice of the switch file, the collecting dialog when asked
    // for, then the configuration editor; a new scan when it ends with OK.
    void OnSystemEditor();
    // The tool for command `id` in `mode`; `rescan`: a new scan after OK.
    void RunConfigTool(UINT id, int mode, bool rescan);
    // Timer key 22 (0.1 s, an empty step) while the configuration tool or
    // editor runs its procedure.
    void StartWizardTimer() override;
    void StartEditorTimer() override;
    // The roles the tool's and the editor's dialogs are handed.
    CConfigWizardRoles WizardRoles();
    CConfigEditorRoles EditorRoles();
    // Its step: nothing to do.
    void OnEmptyTimerStep() {}
    // CDialogFWGUIStep or CDialogFWGUIStep2 for the unit, with its held firmware.
    int RunFirmwarePrompt(const FirmwarePromptRequest& request, CSDevice* device, int& applyForAll);
    // The window closes: the tool's and the editor's dialogs go.
    void CloseDialogs();

    int m_nConfigToolMode = 0;      // the mode the configuration tool last ended in
    int m_bCollectDeviceInfo = 1;   // "Collect actual Devices Information"
    // The new network scan after the tool or the editor; tests replace it.
    std::function<void()> m_rescanAfterConfig;
    CString m_strLastConfigFile;
    CString m_strLastSwEditFile;
    QPointer<QWidget> m_pConfigToolDlg;
    QPointer<QWidget> m_pConfigEditorDlg;
    QPointer<QWidget> m_pAllSwReadingDlg;

private:
    CConfigToolCommandsHost& m_host;
    CConfigToolCommandsParts m;
};
