/*
 * Turns a theme command into pane colours, a border style and a ribbon background. A plain command
 * is looked up in the theme table and applied in that order; an Office 2007 command runs the
 * table's base theme first and then lays its own colours over it. The border step also creates the
 * panes' windows when they are due, so it matters at start as well as on a theme change. While
 * borders are held only the style is stored, and releasing the hold applies the last one.
 */
#include "app/framethemes.h"

#include <QDockWidget>
#include <QPalette>

#include <algorithm>

#include "app/editpane.h"
#include "app/framepaneids.h"
#include "app/framesystemcommands.h"
#include "ui/dockingpanemanager.h"
#include "ui/overipview.h"
#include "ui/paneview.h"
#include "ui/propertiesview.h"
#include "app/ribbonbar.h"
#include "shell/themes.h"

namespace {
constexpr int FIRST_PANE = FramePaneIds::ID_PANE_DEVICES;
constexpr int LAST_PANE = FramePaneIds::ID_PANE_TOOL8;
}  // namespace

void CFrameThemes::SetCommandBarsTheme(int theme)
{
    // Stored before the ribbon check and unclamped, so the getter returns the theme as given even
    // without a ribbon. Only the colour lookup is limited: theme 9 would paint with entry 6.
    m_nCommandBarsTheme = theme;
    CRibbonBar* ribbon = m_host.GetRibbonBar();
    if (!ribbon)
        return;
    // Theme 6 is the ribbon look with the Office 2007 frame; the others are flat bars.
    static const char* const backgrounds[] = {"#ece9d8", "#f0f0f0", "#c3daf9", "#ece9d8", "#e8e8f0", "#ece9d8", "#dfe9f5"};
    QPalette pal = ribbon->palette();
    pal.setColor(QPalette::Window, QColor(backgrounds[std::clamp(theme, 0, 6)]));
    ribbon->setPalette(pal);
    ribbon->update();
}

void CFrameThemes::SetPaneBorderStyle(int style)
{
    // Stored first because MakeEditPanes and the end of the hold both read the style from here.
    m_nPaneBorderStyle = style;
    if (m_bBordersHeld)
        return;
    // Styles other than 0, 1 and 4 clear all three flags.
    const bool thin = style == 0, staticEdge = style == 1, clientEdge = style == 4;
    // The edit panes are never shown at start: while the panes' views are
    // held for the first paint they wait with them (MakeEditPanes).
    if (!m_host.PaneViewsHeld())
        MakeEditPanes();
    for (int id = FIRST_PANE; id <= LAST_PANE; ++id) {
        CPaneView* view = m_host.ViewOfPane(id);
        QDockWidget* dock = m.paneManager.FindPane(id);
        // A pane without a dock gets no window, and a hidden one waits while the views are held.
        // Border style and services are still given to its view.
        if (!view->HasWindow() && dock && !(m_host.PaneViewsHeld() && dock->isHidden()))
            dock->setWidget(view->CreatePaneWindow(&m.paneServices, dock));
        view->SetBorderStyle(thin, staticEdge, clientEdge);
        view->SetServices(&m.paneServices);
    }
    m.systemCommands.LinkTreeDropPartners();
    m.rxView.m_bReceivers = 1;
    m.txView.m_bReceivers = 0;
}

void CFrameThemes::ApplyHeldPaneBorders()
{
    // Must be cleared before the call, which would otherwise store the style and return again.
    m_bBordersHeld = false;
    SetPaneBorderStyle(m_nPaneBorderStyle);
}

void CFrameThemes::MakeEditPanes()
{
    const int style = m_nPaneBorderStyle;
    for (int index : {16, 17}) {
        CEditPane& pane = m.editPanes[index];
        // An existing window is kept, so repeated calls only restyle it; a failed creation is
        // traced and tried again on the next call.
        if (!pane.HasWindow() && !pane.Create(&m_host.Window(), FIRST_PANE + index))
            m_host.Trace("Error creating pane edit control.\n");
        pane.SetBorderStyle(style == 0, style == 1, style == 4);
    }
}

void CFrameThemes::SetPaneTheme(int dockingTheme)
{
    m.paneManager.SetStyleValue(dockingTheme == 10 ? 3 : 0);
    m.paneManager.SetTheme(dockingTheme);
    m.properties.SetPanelTheme(Themes::TaskPanelThemeFor(dockingTheme));
    m_host.Window().update();
}

int CFrameThemes::GetTaskPanelTheme() const
{
    return Themes::TaskPanelThemeFor(m.paneManager.GetCurrentTheme());
}

void CFrameThemes::OnThemeCommand(UINT id)
{
    if (id >= static_cast<UINT>(Themes::FIRST_OFFICE2007_STYLE) && id <= static_cast<UINT>(Themes::LAST_THEME_COMMAND)) {
        OnOffice2007Style(id);
        return;
    }
    const Themes::ThemeCommand* t = Themes::Find(static_cast<int>(id));
    // An id that is not in the table changes nothing.
    if (!t)
        return;
    // The pane colours first: a pane restyled before its view is in it costs little.
    if (t->dockObject == Themes::DockObject::None)
        SetPaneTheme(t->dockingTheme);
    else
        m.paneManager.SetThemeObject(t->dockObject);
    SetPaneBorderStyle(t->borderStyle);
    SetCommandBarsTheme(t->commandBarTheme);
    if (t->storesId)
        m_nThemeCommand = t->id;
}

void CFrameThemes::OnOffice2007Style(UINT id)
{
    m_nThemeCommand = static_cast<int>(id);
    SetPaneBorderStyle(1);
    SetCommandBarsTheme(6);
    // Sets the ribbon background and pane theme again from the table, so the scheme's colours have
    // to follow it.
    OnThemeCommand(Themes::THEME_OFFICE2007);
    ApplyOffice2007Colours(id);
    m_host.Window().update();
    m_nOffice2007Style = static_cast<int>(id);
}

void CFrameThemes::ApplyOffice2007Colours(UINT id)
{
    // The colour definition of each scheme: the ribbon's ground and the panes'
    // captions; text stays dark on all four.
    struct Scheme {
        UINT id;
        const char* ribbon;
        const char* caption;
    };
    static constexpr Scheme schemes[] = {
        {2789, "#bfdbff", "#a5c4ef"},  // Blue
        {2790, "#a3a8b0", "#8c9199"},  // Black
        {2791, "#dde2ea", "#c5ccd6"},  // Silver
        {2792, "#c3e4e8", "#9fd0d6"},  // Aqua
    };
    for (const Scheme& s : schemes) {
        if (s.id != id)
            continue;
        // Without a ribbon the captions still take the scheme's colour.
        if (CRibbonBar* ribbon = m_host.GetRibbonBar()) {
            QPalette pal = ribbon->palette();
            pal.setColor(QPalette::Window, QColor(QLatin1String(s.ribbon)));
            ribbon->setPalette(pal);
            ribbon->update();
        }
        m.paneManager.SetCaptionColour(QColor(QLatin1String(s.caption)));
    }
}
