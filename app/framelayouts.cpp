/*
 * Moves the dock panes between their live arrangement and the layout files, and applies the
 * docking options kept in the settings. The commands that load or save a layout first end the
 * canvas modes and reset the tool and the system command; a project layout is then saved instead
 * of loaded if the store switch is armed. Loading and saving both leave the arrangement in
 * m_pLayout. Pane views are built on demand by the pane notification, and the size limit switch
 * reaches the window through MinimumTrackingSize.
 */
#include "app/framelayouts.h"

#include <QDockWidget>
#include <QLayout>
#include <QTabBar>

#include <filesystem>

#include "app/framecommands.h"
#include "app/frameplatform.h"
#include "app/designercommands.h"
#include "app/editpane.h"
#include "app/framemodes.h"
#include "app/framepaneids.h"
#include "app/framestatusbar.h"
#include "app/framesystemcommands.h"
#include "app/framethemes.h"
#include "gui/view/childview.h"
#include "scan/scansession.h"
#include "ui/dockingpanemanager.h"
#include "ui/paneview.h"
#include "app/ribbonbar.h"
#include "common/programfolders.h"
#include "platform/files.h"
#include "platform/registry.h"
#include "shell/controlmodes.h"
#include "shell/themes.h"

// Copy of CFrameLayouts::m_bPaneSizeLimits as 0 or 1. OnPaneSizeLimits sets both together;
// changing the member alone would leave the readers of this one behind.
int g_bPaneSizeLimits = 0;

namespace {

// Both ends belong to the range LoadLayout walks. Ids the loaded layout does not contain are
// skipped, so the range may have gaps.
constexpr int FIRST_PANE = FramePaneIds::ID_PANE_DEVICES;
constexpr int LAST_PANE = FramePaneIds::ID_PANE_TOOL8;

bool IsFileReadable(const CString& path)
{
    // With the error code a missing or unreachable path gives false instead of an exception. The
    // test is for a regular file, not for the right to read it.
    std::error_code ec;
    return std::filesystem::is_regular_file(platform::PathBytes(path), ec);
}

}  // namespace

// The name is appended without a separator, so ProgramFolder has to end with one.
CString CFrameLayouts::LayoutFile(const CString& name) const { return ProgramFolders().ProgramFolder + name; }

CString CFrameLayouts::ShippedLayoutFile(const CString& name) const
{
    const CString beside = ProgramFolders().ProgramFolder + name;
    if (IsFileReadable(beside))
        return beside;
    // Returned without a test: if the file is missing here too, LoadLayout finds out and returns
    // false.
    return ProgramFolders().ResFolder + name;
}

bool CFrameLayouts::LoadLayout(const CString& file, const CString& section)
{
    CDockingPaneManager& panes = m.paneManager;
    if (!m_pLayout)
        m_pLayout = std::make_unique<DockLayout>();
    // Read into a local first, so that a failed read cannot leave a half-filled m_pLayout behind.
    DockLayout loaded;
    if (!DockLayoutXml::Load(platform::PathBytes(file), section.ToUtf8(), loaded)) {
        *m_pLayout = panes.CaptureLayout();
        // By now m_pLayout holds the panes' present arrangement, so it is set and matches the
        // panes after a failure as well.
        return false;
    }
    *m_pLayout = loaded;
    panes.ApplyLayout(loaded);
    for (int id = FIRST_PANE; id <= LAST_PANE; ++id) {
        if (!loaded.Find(id))
            continue;
        // The pane's id is also the id of its title string. The text is cut to 255 characters, and
        // an empty one keeps the title the pane has.
        const QString title = m_host.LoadQString(id).left(255);
        if (!title.isEmpty())
            panes.SetPaneTitle(id, title);
        panes.SetPaneOptions(id, m_host.PanesFloatable() ? 0 : CDockingPaneManager::PANE_NOFLOATABLE);
    }
    return true;
}

// Captures the arrangement before writing, so m_pLayout is up to date even when the file cannot be
// written. A failure goes to the session log as well as to the return value.
bool CFrameLayouts::SaveLayout(const CString& file, const CString& section)
{
    if (!m_pLayout)
        m_pLayout = std::make_unique<DockLayout>();
    *m_pLayout = m.paneManager.CaptureLayout();
    if (DockLayoutXml::Save(platform::PathBytes(file), section.ToUtf8(), *m_pLayout))
        return true;
    m.session.m_log.AppendLog(u"\r\nError: layout file \"" + file + u"\" could not be written.");
    return false;
}

// Has no test for the locking control modes, unlike the layout commands. Disarming the store
// switch keeps the next Layout n command from overwriting a project file with this special layout.
void CFrameLayouts::LoadSpecLayout()
{
    m.designer.EndCanvasModes();
    m.systemCommands.SetActiveSystemCommand(0);
    m.canvas.m_nTool = 0;
    LoadLayout(ShippedLayoutFile(u"SpecLayout.xml"), u"SpecLayout");
    m_bStoreLayoutArmed = 0;
    m.statusBar.SetStoreLayoutChecked(false);
}

void CFrameLayouts::OnDefaultLayout()
{
    if (ControlModes::LocksLayoutCommands(m.modes.m_nControlMode))
        return;
    m.designer.EndCanvasModes();
    m.canvas.m_nTool = 0;
    m.systemCommands.SetActiveSystemCommand(0);
    LoadLayout(ShippedLayoutFile(u"DefaultLayout.xml"), u"DefaultLayout");
    // The default layout does not use up the store switch: if it was armed it stays so, and the
    // next OnProjectLayout still saves.
    m.statusBar.SetStoreLayoutChecked(m_bStoreLayoutArmed != 0);
    m.statusBar.MarkLayoutButton(ID_STATUS_DEFAULT_LAYOUT);
}

// For n = 3 the file is Layout3.xml, the section ProjectLayout3 and the marked button
// ID_STATUS_DEFAULT_LAYOUT + 3. An n outside 1..8 does nothing.
void CFrameLayouts::OnProjectLayout(int n)
{
    if (n < 1 || n > 8 || ControlModes::LocksLayoutCommands(m.modes.m_nControlMode))
        return;
    m.designer.EndCanvasModes();
    m.canvas.m_nTool = 0;
    m.systemCommands.SetActiveSystemCommand(0);
    const CString file = LayoutFile(CString::Formatted(u"Layout%d.xml", n));
    const CString section = CString::Formatted(u"ProjectLayout%d", n);
    if (m_bStoreLayoutArmed)
        SaveLayout(file, section);
    else
        LoadLayout(file, section);
    // Arming lasts for one project layout command, whether the save succeeded or not.
    m_bStoreLayoutArmed = 0;
    m.statusBar.SetStoreLayoutChecked(false);
    m.statusBar.MarkLayoutButton(ID_STATUS_DEFAULT_LAYOUT + n);
}

void CFrameLayouts::OnStoreLayout()
{
    if (ControlModes::LocksLayoutCommands(m.modes.m_nControlMode)) {
        // A refused command leaves the switch as it was, so the button is set back to the real
        // state.
        m.statusBar.SetStoreLayoutChecked(m_bStoreLayoutArmed != 0);
        return;
    }
    m.designer.EndCanvasModes();
    m_bStoreLayoutArmed = m_bStoreLayoutArmed ? 0 : 1;
    m.statusBar.SetStoreLayoutChecked(m_bStoreLayoutArmed != 0);
}

void CFrameLayouts::OnStatusLayoutCommand(UINT id)
{
    if (id >= ID_STATUS_DEFAULT_LAYOUT && id <= ID_STATUS_DEFAULT_LAYOUT + 8)
        m.statusBar.MarkLayoutButton(static_cast<int>(id));
}

int CFrameLayouts::OnDockingPaneNotify(int notification, int paneId)
{
    if (notification == 1) {
        // Id 160 is looked up as the devices dock, while ViewOfPane below is asked with the id as
        // received. A dock that already has a widget is left alone, so a view is not built twice.
        QDockWidget* dock = m.paneManager.FindPane(paneId == 160 ? FramePaneIds::ID_PANE_DEVICES : paneId);
        if (!dock || dock->widget())
            return 1;
        if (CPaneView* view = m_host.ViewOfPane(paneId)) {
            const int style = m.themes.GetPaneBorderStyle();
            dock->setWidget(view->CreatePaneWindow(&m.paneServices, dock));
            // At most one of the three flags is true: style 1 sets the second, and a style other
            // than 0, 1 or 4 clears them all.
            view->SetBorderStyle(style == 0, style == 1, style == 4);
            view->SetServices(&m.paneServices);
            // Repeated for each view built, because the panes come into being one at a time.
            m.systemCommands.LinkTreeDropPartners();
        }
        return 1;
    }
    if (notification == 5)
        return 1;
    return 0;
}

void CFrameLayouts::OnPaneSizeLimits()
{
    m_bPaneSizeLimits = !m_bPaneSizeLimits;
    g_bPaneSizeLimits = m_bPaneSizeLimits ? 1 : 0;
    QDockWidget* devices = m.paneManager.FindPane(FramePaneIds::ID_PANE_DEVICES);
    QDockWidget* ipSystem = m.paneManager.FindPane(FramePaneIds::ID_PANE_IPSYSTEM);
    if (m_bPaneSizeLimits) {
        if (devices) {
            devices->setMinimumSize(100, 100);
            devices->setMaximumSize(150, 150);
        }
        if (ipSystem) {
            // Equal least and greatest sizes fix this pane at 130 by 130, while the devices pane
            // may still vary between 100 and 150.
            ipSystem->setMinimumSize(130, 130);
            ipSystem->setMaximumSize(130, 130);
        }
    } else {
        for (QDockWidget* d : {devices, ipSystem}) {
            if (d) {
                d->setMinimumSize(0, 0);
                // The wide range takes back the limits set above; without it the panes would stay
                // at their small sizes.
                d->setMaximumSize(32000, 32000);
            }
        }
    }
    for (CEditPane& pane : m.editPanes)
        if (pane.HasWindow())
            pane.ShowTrackingSizes(m_bPaneSizeLimits, QSize(), QSize(), QSize());
    // The window may not become smaller than the docked panes' least sizes.
    m_host.Window().setMinimumSize(MinimumTrackingSize());
}

QSize CFrameLayouts::MinimumTrackingSize() const
{
    // A zero size, handed to setMinimumSize by OnPaneSizeLimits, removes the minimum set while the
    // limits were on.
    if (!m_bPaneSizeLimits || !m_host.Window().layout())
        return QSize(0, 0);
    // Qt keeps the window frame apart from the widget's size: the layout's
    // least size is the client area's, the frame is added by the window system.
    return m_host.Window().layout()->minimumSize();
}

void CFrameLayouts::SetRightToLeft(bool on) { m_host.Window().setLayoutDirection(on ? Qt::RightToLeft : Qt::LeftToRight); }
// The window's own layout direction is the only record of the setting, so the toggle cannot get
// out of step with it.
bool CFrameLayouts::IsRightToLeft() const { return m_host.Window().layoutDirection() == Qt::RightToLeft; }
void CFrameLayouts::OnRightToLeft() { SetRightToLeft(!IsRightToLeft()); }

// The kit's command-bar state: here the ribbon's current tab.
void CFrameLayouts::SaveCommandBarsState()
{
    if (CRibbonBar* ribbon = m_host.GetRibbonBar())
        platform::WriteProfileInt(u"CommandBars", u"CurrentTab", ribbon->TabBar()->currentIndex());
}

void CFrameLayouts::LoadCommandBarsState()
{
    const int tab = static_cast<int>(platform::GetProfileInt(u"CommandBars", u"CurrentTab", 0));
    CRibbonBar* ribbon = m_host.GetRibbonBar();
    // The saved index may come from a ribbon with more tabs, so it is checked against the present
    // count. With nothing saved, tab 0 is chosen.
    if (ribbon && tab >= 0 && tab < ribbon->TabCount())
        ribbon->TabBar()->setCurrentIndex(tab);
}

void CFrameLayouts::ReadDockingSettings()
{
    CDockingPaneManager& panes = m.paneManager;
    const CString ini = m_host.SettingsFile();
    // A missing key reads as -1, and the tests for >= 0 below then leave that option as it is.
    auto get = [&ini](const char16_t* key) { return frameplatform::ProfileInt(u"Docking", key, -1, ini); };
    const int side = get(u"side");
    const int opacity = get(u"opacity");
    const int dragging = get(u"ShowWhileDragging");
    const int sticky = get(u"sticky");
    const int alpha = get(u"alpha");
    const int rtl = get(u"lefttoright");
    const int theme = get(u"theme");
    const int floatable = get(u"float");
    if (side >= 0)
        panes.SetSideDocking(side > 0);
    // Only two levels are used: 255 stays opaque, and other values become 200, so 0 and 120 both
    // give 200.
    if (opacity >= 0)
        panes.SetFloatingOpacity(opacity == 255 ? 255 : 200);
    if (dragging >= 0)
        panes.SetShowContentsWhileDragging(dragging > 0);
    if (sticky >= 0)
        panes.m_bStickyFrames = sticky > 0;
    if (alpha >= 0)
        panes.m_bAlphaContext = alpha > 0;
    if (rtl >= 0)
        SetRightToLeft(rtl >= 1);
    // Only a value that names a theme command is sent as one.
    if (theme >= 0 && Themes::IsThemeCommand(theme)) {
        // Stored before the command is sent, so that its handler already finds the new theme here.
        m.themes.m_nThemeCommand = theme;
        m_host.OnCmdMsg(static_cast<UINT>(theme));
    }
    if (floatable >= 0)
        m_host.SetPanesFloatable(floatable > 0);
}
