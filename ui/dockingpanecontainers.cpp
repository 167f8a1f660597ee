/*
 * Puts an About button on a pane's caption in both of its states. While the pane is docked, a
 * helper object lays the button over the dock widget's own title bar and moves it again whenever a
 * watched event or a change of floating state may have shifted that bar. For the floating state, a
 * separate caption widget draws its own title, background and buttons. Both pass About clicks to
 * the caption owner, and the floating caption also asks that owner for its colour and its
 * right-click pane menu.
 */
#include "ui/dockingpanecontainers.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDockWidget>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QToolButton>

#include <algorithm>


namespace {

// Two small seven-point marks one pixel apart, as the kit draws this button.
QIcon AboutGlyph()
{
    QPixmap pm(9, 9);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(Qt::black);
    // Columns 2-3 and 5-6 carry the marks, with column 4 blank between them. Rows 1 to 5 are the
    // stroke, row 6 the gap and row 7 the dot.
    for (int x : {2, 5}) {
        p.drawLine(x, 1, x, 5);
        p.drawLine(x + 1, 1, x + 1, 5);
        p.drawPoint(x, 7);
        p.drawPoint(x + 1, 7);
    }
    return QIcon(pm);
}

}  // namespace

QToolButton* MakePaneCaptionButton(QWidget* parent, int id)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QStringLiteral("PaneCaptionButton%1").arg(id));
    button->setProperty("captionButtonId", id);
    button->setAutoRaise(true);
    // Clicking a caption button must not take the keyboard focus from the widget being edited.
    button->setFocusPolicy(Qt::NoFocus);
    button->setIcon(AboutGlyph());
    button->setIconSize(QSize(9, 9));
    button->setToolTip(QStringLiteral("About"));
    return button;
}

// ---- tabbed container: the docked pane's own title bar ----

CDockingPaneTabbedContainer::CDockingPaneTabbedContainer(QDockWidget* dock, CPaneCaptionOwner* manager)
    : QObject(dock), m_pDock(dock), m_pManager(manager)
{
    setObjectName(QStringLiteral("TabbedContainer"));
    m_pAbout = MakePaneCaptionButton(dock, ID_PANE_CAPTION_ABOUT);
    QObject::connect(m_pAbout, &QToolButton::clicked, this, [this] { OnCaptionButtonClick(ID_PANE_CAPTION_ABOUT); });
    QObject::connect(dock, &QDockWidget::topLevelChanged, this, [this] { PlaceButton(); });
    // Qt has no signal for a resize or relayout of the dock, so these are caught as events in
    // eventFilter.
    dock->installEventFilter(this);
    PlaceButton();
}

// A child of its pane: it goes while the pane is destroyed, so it never
// touches the pane then (the filter goes with it).
CDockingPaneTabbedContainer::~CDockingPaneTabbedContainer() = default;

bool CDockingPaneTabbedContainer::IsCaptionButtonVisible(int id) const
{
    if (id != ID_PANE_CAPTION_ABOUT)
        return false;
    return m_pDock && !m_pDock->isFloating();
}

void CDockingPaneTabbedContainer::OnCaptionButtonClick(int id)
{
    if (id == ID_PANE_CAPTION_ABOUT && m_pManager)
        m_pManager->OnCaptionAbout();
}

// The button is no part of the title bar's layout, so its place is worked out from the geometry of
// Qt's own buttons and goes stale until the next call.
void CDockingPaneTabbedContainer::PlaceButton()
{
    if (!m_pDock || !m_pAbout)
        return;
    // With a custom title bar widget set, Qt's own bar is not shown, so there is nothing to sit
    // beside.
    if (!IsCaptionButtonVisible(ID_PANE_CAPTION_ABOUT) || m_pDock->titleBarWidget()) {
        m_pAbout->hide();
        return;
    }
    // Left of the title bar's own float and close buttons.
    QRect beside;
    for (QAbstractButton* b : m_pDock->findChildren<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly)) {
        // isHidden is true only for a button hidden explicitly, so buttons of a pane not yet on
        // screen still count.
        if (b == m_pAbout || b->isHidden() || !b->objectName().startsWith(QStringLiteral("qt_dockwidget_")))
            continue;
        if (beside.isNull() || b->x() < beside.x())
            beside = b->geometry();
    }
    // With the leftmost button at x 180 and 16 high, side is 16 and right is 179, so About starts
    // at x 163 and one pixel stays free between them. With no such button in a pane 200 wide, it
    // starts at x 182, y 2.
    const int side = beside.isNull() ? 16 : std::max(beside.height(), 12);
    const int right = beside.isNull() ? m_pDock->width() - 2 : beside.x() - 1;
    const int top = beside.isNull() ? 2 : beside.y();
    m_pAbout->setGeometry(right - side, top, side, side);
    m_pAbout->show();
    m_pAbout->raise();
}

bool CDockingPaneTabbedContainer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parent()) {
        switch (event->type()) {
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::LayoutRequest:
        case QEvent::ParentChange:
            PlaceButton();
            break;
        default:
            break;
        }
    }
    // The base filter returns false, so the dock still handles the event itself.
    return QObject::eventFilter(watched, event);
}

// ---- mini window: the floating pane's caption ----

CDockingPaneMiniWnd::CDockingPaneMiniWnd(QDockWidget* dock, CPaneCaptionOwner* manager)
    : QWidget(dock), m_pDock(dock), m_pManager(manager)
{
    setObjectName(QStringLiteral("MiniWndCaption"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 2, 2, 2);
    row->setSpacing(1);
    m_pTitle = new QLabel(this);
    // Presses on the title text fall through to the caption, which can then be dragged or
    // right-clicked there too.
    m_pTitle->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(m_pTitle, 1);
    m_pAbout = MakePaneCaptionButton(this, ID_PANE_CAPTION_ABOUT);
    row->addWidget(m_pAbout);
    QStyle* style = QApplication::style();
    auto button = [&](QStyle::StandardPixmap pixmap, const QString& name, const QString& tip) {
        auto* b = new QToolButton(this);
        b->setObjectName(name);
        b->setAutoRaise(true);
        b->setFocusPolicy(Qt::NoFocus);
        b->setIcon(style->standardIcon(pixmap, nullptr, this));
        b->setIconSize(QSize(10, 10));
        b->setToolTip(tip);
        row->addWidget(b);
        return b;
    };
    m_pFloat = button(QStyle::SP_TitleBarNormalButton, QStringLiteral("MiniWndDock"), QStringLiteral("Dock"));
    m_pClose = button(QStyle::SP_TitleBarCloseButton, QStringLiteral("MiniWndClose"), QStringLiteral("Close"));
    QObject::connect(m_pAbout, &QToolButton::clicked, this, [this] { OnCaptionButtonClick(ID_PANE_CAPTION_ABOUT); });
    QObject::connect(m_pFloat, &QToolButton::clicked, this, [this] {
        if (m_pDock && (m_pDock->features() & QDockWidget::DockWidgetFloatable))
            m_pDock->setFloating(false);
    });
    QObject::connect(m_pClose, &QToolButton::clicked, this, [this] {
        if (m_pDock)
            m_pDock->close();
    });
    m_pTitle->setText(Title());
}

CDockingPaneMiniWnd::~CDockingPaneMiniWnd() = default;

QString CDockingPaneMiniWnd::Title() const { return m_pDock ? m_pDock->windowTitle() : QString(); }

QSize CDockingPaneMiniWnd::sizeHint() const
{
    const int h = std::max(fontMetrics().height(), 14) + 6;
    // Room for the title, three buttons of height h with one pixel of spacing each, and 8 spare. A
    // font 16 high gives h = 22 and 77 pixels beyond the title.
    return QSize(fontMetrics().horizontalAdvance(Title()) + 3 * (h + 1) + 8, h);
}

void CDockingPaneMiniWnd::OnCaptionButtonClick(int id)
{
    if (id == ID_PANE_CAPTION_ABOUT && m_pManager)
        m_pManager->OnCaptionAbout();
}

void CDockingPaneMiniWnd::OnNcRButtonDown(int hitTest, QPoint screenPoint)
{
    if (hitTest != PANE_HT_CAPTION || !m_pManager)
        return;
    // Zero means nothing was chosen from the menu, so no pane is shown.
    if (const int chosen = m_pManager->TrackPaneMenu(screenPoint))
        m_pManager->ShowPane(chosen);
}

void CDockingPaneMiniWnd::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // Without an owner, or when it gives an invalid colour, the palette's window colour is used.
    QColor colour = m_pManager ? m_pManager->CaptionColour() : QColor();
    p.fillRect(rect(), colour.isValid() ? colour : palette().window().color());
}

void CDockingPaneMiniWnd::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        // On a caption button the click is not in the caption itself.
        QWidget* on = childAt(event->position().toPoint());
        // Qt's buttons ignore a right press, so it arrives here from them as well; the widget
        // under the pointer tells the two cases apart.
        OnNcRButtonDown(qobject_cast<QAbstractButton*>(on) ? PANE_HT_NOWHERE : PANE_HT_CAPTION,
                        event->globalPosition().toPoint());
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);  // ignored: the pane moves by its caption
}

// The label holds a copy of the pane's title, so a new title appears only after this call. The
// size hint measures the title, hence updateGeometry.
void CDockingPaneMiniWnd::RefreshTitle()
{
    m_pTitle->setText(Title());
    updateGeometry();
    update();
}
