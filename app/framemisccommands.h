// The main frame's other commands: the Devices pane's kind filters and its
// tree and icon views, quick setup of the selected unit, the IP System's
// I/O-link mode, the web pages, the library export, the version check and
// the commands this version keeps empty.
#pragma once

#include <functional>

#include "platform/cstring.h"
#include "app/misccommandshost.h"
#include "platform/types.h"
#include "ui/paneservices.h"
#include "scan/scansessionroles.h"

class QUrl;

class CControllerView;
class CSProjectView;
class CScanSession;
class CSelectionHost;

// The frame's objects this part works on (the frame's members, which
// outlive the part's use of them).
struct CFrameMiscCommandsParts {
    CSProjectView& devicesView;
    CControllerView& ipSystemView;
    CScanSession& session;
    CSelectionHost& selection;
};

class CFrameMiscCommands final : public CPaneMiscCommands, public CDeviceFilterCommands {
    CMiscCommandsHost& m_host;
    CFrameMiscCommandsParts m;

public:
    CFrameMiscCommands(CMiscCommandsHost& host, const CFrameMiscCommandsParts& parts) : m_host(host), m(parts) {}

    // The check marks of 607..609 after m_nDeviceFilter.
    void UpdateDeviceFilterButtons() override;
    void SetDeviceFilter(int filter) override { m_nDeviceFilter = filter; }
    // Commands 252/253: the Devices pane as a tree or as icons.
    void OnShowNetworkTree() override;
    void OnShowDeviceIcons() override;
    int TreeMode() const override { return m_nTreeMode; }
    // Command 545: the selected unit's name, system id and addresses.
    void OnQuickSetup() override;
    // Command 250: the open IP system's entries linked to the found units.
    bool IsIoLinkModeOn() const override;
    void OnLinkIoAssignments() override;
    void ResetIoLinkMode() override;
    // Opens `path` of the web site ([Project] web_site) in the desktop's browser.
    void OnOpenWebPage(const char* path);
    // Command 599: a library export file is made (empty) at the chosen path.
    void OnExportLibraries();
    // Command 318: runs the version check and says what it found.
    void OnCheckVersion();
    // Commands this version keeps empty: the tree's command without a
    // selection, the start-up step after the control mode, 329 and 330.
    void OnEmptyTreeCommand() {}
    void OnStartupPlaceholder() {}
    void UploadProjectToServer() {}
    void DownloadProjectFromServer() {}

    // The Devices pane's kinds shown (bits 1, 2, 4; 255 shows every kind).
    int m_nDeviceFilter = 0xFFFF;
    // The Devices pane's view: 0 tree, 1 icons.
    int m_nTreeMode = 0;
    // Hands an http or https address to the desktop's URL handler (never a
    // shell). Tests replace it.
    std::function<bool(const QUrl&)> m_openUrl;
    CString m_strLibraryExportFile;
    // The software version check: 0 nothing to say, 2 the server could not be
    // reached, 3 it names no version, 4 this is the newest version. This
    // version has no server to ask: 0 at once. Tests replace it.
    std::function<int()> m_versionCheck = [] { return 0; };
    int m_nAutoCheck = 0;  // [Project] autocheck: "Auto-Check for Updates."
};
