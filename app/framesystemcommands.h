// The main frame's AV-over-IP system commands, as the window sees them: the
// building commands' dialogs (549 "Build from Scan", 550 "Collect System
// file", 551 "Manual Build"), opening a listed system (552), "Save As", the
// new video wall, the check marks of the system group, the drag hand-over
// between the Devices and IP System trees and the system configuration
// download's loading dialog. The system lists themselves are the frame's
// window-free CSystemFiles (scan/systemfiles.h); this object is its host.
#pragma once

#include <QPointer>
#include <QWidget>

#include "app/framesystemdownloadhost.h"
#include "app/systemcommandshost.h"
#include "platform/cstring.h"
#include "platform/types.h"
#include "scan/systemdownload.h"
#include "scan/scansessionroles.h"
#include "scan/systemfiles.h"
#include "ui/paneservices.h"

struct VideoWallInfo;

class CControllerView;
class CDeviceWindowOwner;
class CFrameMiscCommands;
class CSProjectView;
class CScanSession;
class CScanSessionHost;
class CSelectionHost;
class CSystemFiles;
namespace platform {
class TimerHost;
}

// The frame's objects this part works on (the frame's members, which
// outlive the part's use of them).
struct CFrameSystemCommandsParts {
    CDeviceWindowOwner& deviceWindow;
    CScanSession& session;
    CScanSessionHost& sessionHost;
    CSelectionHost& selection;
    platform::TimerHost& frameTimers;
    CSystemFiles& systemFiles;
    CSProjectView& devicesView;
    CControllerView& ipSystemView;
    CFrameMiscCommands& commands;
};

class CFrameSystemCommands final : public CSystemFilesHost, public CIpSystemCommands, public CSystemConfigCommands {
    CSystemCommandsHost& m_host;
    CFrameSystemCommandsParts m;

public:
    CFrameSystemCommands(CSystemCommandsHost& host, const CFrameSystemCommandsParts& parts);

    // CSystemFilesHost
    CDeviceSessionRoles* SystemDeviceOwner() override;
    void BeginWaitCursor() override;
    void EndWaitCursor() override;
    void ClearObjectProperties() override;
    void UnloadControllerGui() override;
    void ResetIoLinkMode() override;
    void ShowBadSwitchFileName(const CString& name) override;
    void ShowAscWriteResult(const AscWriteResult& result, const CString& folder, const CString& fileName) override;

    // ---- system building commands ----
    // Commands 549, 550 and 551: after the save question and the command's
    // dialog, a new system becomes the only user system (switcher list entry
    // 3), with its switch file written, and the current controller. Each
    // returns the system's listed name ("(4K) " + name for the 4K and NX5700
    // lines), or empty when nothing was made; the user's systems stay until
    // the new one is made.
    CString OnBuildSystem();
    CString OnCollectSystemFile();
    CString OnNewSystemFile();
    // Command 552: asks for a listed system and opens it; always empty, as it
    // gives the chosen name to the IP System pane itself.
    CString OnOpenSystemFile();
    // After a command made or opened a system: the IP System pane selects it
    // by name from the reloaded system list; with `link` the I/O-link command
    // follows. Nothing for an empty name.
    void ShowNewSystem(const CString& displayName, bool link);
    // The IP System pane's New: command 551's dialog, then the pane shows
    // the system it made.
    void NewSystem() override;
    // The ribbon check marks of the system group: the command id is kept
    // (581 as 0) and its button checked, the others of the group unchecked.
    void SetActiveSystemCommand(UINT id);
    void UpdateSystemCommandButtons(UINT id);

    // ---- the IP System pane's window work ----
    // Asks for a new video wall of the current system (entry 3 of the
    // switcher list); null without a system or when cancelled. The wall
    // belongs to the caller until a switcher takes it.
    VideoWallInfo* OnAddVideoWall(int firstOutput, BOOL family1) override;
    // The Devices tree and the IP System tree hand drags to each other.
    void LinkTreeDropPartners();
    // Command 582 "Save As": the current system under a name the user picks.
    void SaveIpMatrixConfigAs() override;
    // The IP System pane's system opened again from its file, when one is
    // named and still listed: after the scan state was made anew (a scan, a
    // scan file read) and at start, also while the pane has no window yet.
    // A named system that cannot be opened is said in the log and the pane
    // forgets its name.
    void ReopenSystem() override;

    // ---- system configuration download ----
    // Commands 592 and 32897: checks the system and its units, shows the
    // loading dialog modally while the download runs, then deletes it. The
    // dialog's "Start Load" starts m_systemDownload; timer key 28 steps it.
    void ShowSystemLoadingDialog();
    // Timer key 28: the download's next step.
    void DownloadSystemConfig() override { m_systemDownload.Step(); }
    bool IsSystemConfigLoadingOpen() const override { return !m_pSwitcherLoadingDlg.isNull(); }
    // A download over a unit's own link collects that unit's bytes instead.
    bool HasSystemConfigLoadingUnit() const override { return m_systemDownloadHost.Target() != nullptr; }

    UINT m_nActiveSystemCommand = 0;
    // The family last chosen in a system dialog (low four bits: 0 NX2800/230,
    // 1 4K, 2 NX5700); the dialogs' confirmation bits pass through it.
    int m_nSystemFamily = 0;
    // The open dialog's filter: bit 0 the 4K systems, bit 1 the others.
    int m_nSysFileKind = 3;
    QPointer<QWidget> m_pSwitcherLoadingDlg;
    CFrameSystemDownloadHost m_systemDownloadHost;
    CSystemDownload m_systemDownload{m_systemDownloadHost};
};
