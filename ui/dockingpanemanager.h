// The frame's docking-pane manager: the panes are Qt dock widgets found by id;
// layouts convert to and from the plain DockLayout; auto-hidden panes sit as
// buttons in side bars at their docking side.
#pragma once

#include <QColor>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "shell/docklayout.h"
#include "shell/themes.h"
#include "ui/dockingpanecontainers.h"

class CPaneTitleStyle;
class QDockWidget;
class QMainWindow;
class QToolBar;
class QWidget;

class CDockingPaneManager final : public CPaneCaptionOwner {
public:
    // Pane option bit of the kit: the pane cannot float.
    static constexpr int PANE_NOFLOATABLE = 4;

    CDockingPaneManager();
    ~CDockingPaneManager();
    CDockingPaneManager(const CDockingPaneManager&) = delete;
    CDockingPaneManager& operator=(const CDockingPaneManager&) = delete;

    void InstallManager(QMainWindow* frame);
    bool IsInstalled() const { return !m_pFrame.isNull(); }

    // Creates a pane docked at `side`; with a neighbour it docks beside that
    // pane (in the neighbour's area, on the given side of it).
    QDockWidget* CreatePane(int id, QSize size, DockSide side, int neighbourId);
    QDockWidget* FindPane(int id) const;
    std::vector<int> PaneIds() const;

    void ShowPane(int id) override;
    void HidePane(int id);  // into the auto-hide side bar of its side
    bool IsAutoHidden(int id) const;
    void SetPaneTitle(int id, const QString& title);
    void SetPaneOptions(int id, int options);
    int GetPaneOptions(int id) const;

    DockLayout CaptureLayout() const;
    // Places the panes as the layout says; panes it lacks stay as they are.
    void ApplyLayout(const DockLayout& layout);
    // Gives the docked panes their kept sizes (Qt sizes docks only once shown).
    void ApplySizes();
    // The print-preview state: the shown panes and side bars are hidden while
    // it is on; leaving it shows again those that were shown.
    void OnSetPreviewMode(bool preview);

    // Themes: a kit number, or a theme object.
    void SetTheme(int dockingTheme);
    void SetThemeObject(Themes::DockObject object);
    // A caption colour of a colour scheme over the theme's own, until the
    // next theme is set; an invalid colour goes back to the theme's.
    void SetCaptionColour(const QColor& colour);
    int GetCurrentTheme() const { return m_nTheme; }
    Themes::DockObject GetThemeObject() const { return m_themeObject; }
    void SetStyleValue(int value) { m_nStyleValue = value; }

    // Options kept for the settings file and the option commands.
    bool m_bSideDocking = false;
    bool m_bAlphaContext = false;
    bool m_bStickers = false;
    bool m_bShowContentsWhileDragging = false;
    bool m_bStickyFrames = false;
    int m_nFloatingOpacity = 255;
    int m_nDefaultPaneOptions = 0;
    int m_nManagerOptions = 0;
    int m_nMargin = 0;
    void SetSideDocking(bool on);
    void SetShowContentsWhileDragging(bool on);
    void SetFloatingOpacity(int opacity);

    // ---- pane containers ----
    // Every pane gets a tabbed container (caption button 21449 while docked)
    // and, while it floats, a mini window caption.
    void AttachContainers(QDockWidget* dock);
    CDockingPaneTabbedContainer* TabbedContainer(int id) const;
    CDockingPaneMiniWnd* MiniWnd(int id) const;  // null while the pane is docked
    // Caption button 21449: the About box, modal.
    void OnCaptionAbout() override;
    // The menu of every pane, (id, title) in the manager's order, at a screen
    // point; returns the chosen pane id, 0 for none. A tracker replaces the
    // popup (tests choose with it).
    using MenuTracker = std::function<int(const std::vector<std::pair<int, QString>>&, QPoint)>;
    void SetMenuTracker(MenuTracker tracker) { m_menuTracker = std::move(tracker); }
    int TrackPaneMenu(QPoint screenPoint) override;
    QColor CaptionColour() const override;

private:
    MenuTracker m_menuTracker;
    struct Pane {
        QPointer<QDockWidget> dock;
        int options = 0;
        bool autoHidden = false;
        DockSide side = DockSide::Left;
        QSize size;
        int tabWith = 0;  // the tab group it was placed in by the last layout
    };
    QToolBar* SideBar(DockSide side);
    void RefreshSideBars();
    // Keeps the present sizes of the shown, docked panes (ApplySizes gives them back).
    void KeepDockedSizes();
    void ApplyOptions(int id);
    void ApplyThemeLook();
    QString ThemeColour() const;

    QPointer<QMainWindow> m_pFrame;
    std::map<int, Pane> m_panes;
    std::map<DockSide, QPointer<QToolBar>> m_sideBars;
    std::vector<QPointer<QWidget>> m_hiddenForPreview;
    QStringList m_sideBarItems;  // what the side bars show now
    int m_nTheme = 0;
    Themes::DockObject m_themeObject = Themes::DockObject::None;
    QString m_captionColour;  // empty: the theme's
    int m_nStyleValue = 0;
    // Paints the panes' captions in the theme's colour (the panes' own style
    // only: their contents keep the program's style).
    std::unique_ptr<CPaneTitleStyle> m_pTitleStyle;

    // True when the panes stand where the last applied layout put them.
    bool SamePlacement(const std::vector<PaneLayout>& items) const;
    std::vector<PaneLayout> m_applied;  // the placement the last ApplyLayout made
    bool m_bMovedSinceApply = true;     // a pane was made, moved, docked or floated since
    // Context of the panes' move signals: they end with the manager.
    QObject m_moveWatch;
};
