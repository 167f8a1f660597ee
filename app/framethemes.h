// The main frame's looks: the theme commands (2765..2788) and the Office 2007
// colour schemes (2789..2792) as the panes' colours, the panes' border style,
// the command bars' theme and the properties pane's task panel theme.
#pragma once

#include <span>

#include "app/themeshost.h"
#include "platform/types.h"
#include "ui/paneservices.h"

class CDockingPaneManager;
class COverIPView;
class CPropertiesView;

class CEditPane;
class CFrameSystemCommands;
// The frame's objects this part works on (the frame's members, which
// outlive the part's use of them).
struct CFrameThemesParts {
    std::span<CEditPane> editPanes;
    CDockingPaneManager& paneManager;
    CPaneServices& paneServices;
    COverIPView& rxView;
    COverIPView& txView;
    CPropertiesView& properties;
    CFrameSystemCommands& systemCommands;  // the trees' drop partners
};

class CFrameThemes final : public CTaskPanelThemeHost {
    CThemesHost& m_host;
    CFrameThemesParts m;

public:
    CFrameThemes(CThemesHost& host, const CFrameThemesParts& parts) : m_host(host), m(parts) {}

    void OnThemeCommand(UINT id);
    void OnOffice2007Style(UINT id);
    // The ribbon's and the panes' colours of Office 2007 scheme `id` (2789..2792).
    void ApplyOffice2007Colours(UINT id);
    void SetPaneBorderStyle(int style);
    // While the frame is made its theme is given twice or three times (the
    // default, then the saved one): the panes' views take the border style,
    // and are made and given their services, once, when the hold ends, in the
    // style the last command left.
    void HoldPaneBorders() { m_bBordersHeld = true; }
    void ApplyHeldPaneBorders();
    // The two hidden edit panes, made if they are not yet, in the current border style.
    void MakeEditPanes();
    void SetPaneTheme(int dockingTheme);
    void SetCommandBarsTheme(int theme);
    int GetTaskPanelTheme() const override;
    int GetCommandBarsTheme() const { return m_nCommandBarsTheme; }
    int GetPaneBorderStyle() const { return m_nPaneBorderStyle; }

    // The theme command shown checked and kept in [Docking] theme.
    int m_nThemeCommand = 0;
    int m_nOffice2007Style = 2789;

private:
    int m_nCommandBarsTheme = 0;
    int m_nPaneBorderStyle = 0;
    bool m_bBordersHeld = false;
};
