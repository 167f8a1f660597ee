// The pane containers of the docking-pane manager. Both add one caption
// button, 21449 ("About"), that opens the About box:
// - CDockingPaneTabbedContainer: sits on a docked pane's own Qt title bar and
//   shows the button there while the pane is docked;
// - CDockingPaneMiniWnd: the caption of a floating pane (its title bar
//   widget while it floats), with the button, the float and close buttons,
//   and a menu of every pane on a right click into the caption.
#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QPoint>
#include <QString>
#include <QWidget>

class QDockWidget;
class QLabel;
class QToolButton;

// The caption button that opens the About box.
inline constexpr int ID_PANE_CAPTION_ABOUT = 21449;
// Hit-test codes of a right click into a floating pane's frame.
inline constexpr int PANE_HT_NOWHERE = 0;
inline constexpr int PANE_HT_CAPTION = 2;

// What a pane container asks of the manager whose pane it serves.
class CPaneCaptionOwner {
public:
    // Caption button 21449: the About box, modal.
    virtual void OnCaptionAbout() = 0;
    // The menu of every pane at a screen point; the chosen pane id, 0 for none.
    virtual int TrackPaneMenu(QPoint screenPoint) = 0;
    virtual void ShowPane(int id) = 0;
    virtual QColor CaptionColour() const = 0;

protected:
    ~CPaneCaptionOwner() = default;
};

// Makes a caption button with the given id ("PaneCaptionButton<id>").
QToolButton* MakePaneCaptionButton(QWidget* parent, int id);

class CDockingPaneTabbedContainer : public QObject {
public:
    CDockingPaneTabbedContainer(QDockWidget* dock, CPaneCaptionOwner* manager);
    ~CDockingPaneTabbedContainer() override;

    // Button 21449 shows exactly when the pane is not in a floating window.
    bool IsCaptionButtonVisible(int id) const;
    void OnCaptionButtonClick(int id);
    QToolButton* CaptionButton() const { return m_pAbout.data(); }
    // Puts the button beside the title bar's own buttons.
    void PlaceButton();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QDockWidget> m_pDock;
    CPaneCaptionOwner* m_pManager;
    QPointer<QToolButton> m_pAbout;
};

class CDockingPaneMiniWnd : public QWidget {
public:
    CDockingPaneMiniWnd(QDockWidget* dock, CPaneCaptionOwner* manager);
    ~CDockingPaneMiniWnd() override;

    void OnCaptionButtonClick(int id);
    // A right click into the floating window's frame at a screen point: in the
    // caption, a menu of every pane; the chosen one is shown.
    void OnNcRButtonDown(int hitTest, QPoint screenPoint);
    QToolButton* CaptionButton() const { return m_pAbout.data(); }
    QString Title() const;
    void RefreshTitle();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QPointer<QDockWidget> m_pDock;
    CPaneCaptionOwner* m_pManager;
    QLabel* m_pTitle = nullptr;
    QPointer<QToolButton> m_pAbout;
    QToolButton* m_pFloat = nullptr;
    QToolButton* m_pClose = nullptr;
};
