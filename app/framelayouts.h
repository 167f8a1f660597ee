// The main frame's pane layouts and docking options: the layout files (the
// program's own beside it, the shipped ones beside it or in res/), the layout
// commands of the ribbon and the status bar with the Store Layout switch,
// the panes' views made when a pane first shows, the pane size limits, right
// to left, the ribbon's saved tab and the [Docking] settings read at start.
#pragma once

#include <span>

#include <QSize>

#include <memory>

#include "platform/cstring.h"
#include "platform/types.h"
#include "app/layoutshost.h"
#include "scan/scansessionroles.h"
#include "shell/docklayout.h"

class CChildView;
class CDesignerCommands;
class CDockingPaneManager;
class CFrameModes;
class CFrameStatusBar;
class CFrameSystemCommands;
class CFrameThemes;
class CPaneServices;
class CScanSession;

class CEditPane;
// The frame's objects this part works on (the frame's members, which
// outlive the part's use of them).
struct CFrameLayoutsParts {
    CDockingPaneManager& paneManager;
    CPaneServices& paneServices;
    CFrameStatusBar& statusBar;
    CChildView& canvas;
    CDesignerCommands& designer;
    CFrameModes& modes;
    CFrameThemes& themes;
    std::span<CEditPane> editPanes;
    CScanSession& session;
    CFrameSystemCommands& systemCommands;  // the canvas's system command, the trees' drop partners
};

class CFrameLayouts final : public CProjectLayouts {
    CLayoutsHost& m_host;
    CFrameLayoutsParts m;

public:
    CFrameLayouts(CLayoutsHost& host, const CFrameLayoutsParts& parts) : m_host(host), m(parts) {}

    // Paths of the layout files: the program's own (beside it) and the
    // shipped ones (beside the program when present there, else in res/).
    CString LayoutFile(const CString& name) const;
    CString ShippedLayoutFile(const CString& name) const;

    // A layout file's section applied to the panes (false, and the panes'
    // layout kept, when it cannot be read) or the panes' layout written to it.
    bool LoadLayout(const CString& file, const CString& section);
    bool SaveLayout(const CString& file, const CString& section);
    // The special control modes' layout; Store Layout is disarmed.
    void LoadSpecLayout();
    // Commands 338/4200 and 339..346/4201..4208 (Layout n; saved instead while
    // Store Layout is armed) and 337/4220 Store Layout. The locking control
    // modes leave them without effect.
    void OnDefaultLayout();
    void OnProjectLayout(int n) override;
    void OnStoreLayout();
    // Commands 4200..4208 of the status bar's layout switch: mark the button.
    // The layout commands mark it themselves and take these ids first.
    void OnStatusLayoutCommand(UINT id);
    // A pane shown (notification 1) gets its view when it has none yet.
    int OnDockingPaneNotify(int notification, int paneId);

    // Command 32796: the pane size limits switch on and off.
    void OnPaneSizeLimits();
    // The smallest window the pane size limits allow: the docked panes' least
    // sizes with the window's frame; empty while the limits are off.
    QSize MinimumTrackingSize() const;
    bool IsPaneSizeLimitsOn() const { return m_bPaneSizeLimits; }

    // Command 32839 and the [Docking] lefttoright setting.
    void OnRightToLeft();
    void SetRightToLeft(bool on);
    bool IsRightToLeft() const;

    // The ribbon's current tab, kept in the program's settings.
    void SaveCommandBarsState();
    void LoadCommandBarsState();
    // The [Docking] settings of the settings file, applied at start.
    void ReadDockingSettings();

    // The panes' layout as last loaded, saved or captured.
    std::unique_ptr<DockLayout> m_pLayout;
    int m_bStoreLayoutArmed = 0;

private:
    bool m_bPaneSizeLimits = false;
};

// The pane size limits of command 32796, read by the frame and the edit panes.
extern int g_bPaneSizeLimits;
