#include "ui/paneview.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QListWidget>
#include <QResizeEvent>
#include <QTimer>
#include <QToolBar>
#include <QWidgetAction>

#include <algorithm>

#include "common/strutil.h"
#include "platform/qt/qtconvert.h"
#include "platform/resources.h"
#include "platform/qt/shellicons.h"
#include "platform/qt/toolbarfocus.h"
#include "ui/cmdui.h"
#include "ui/panetoolbars.h"

using platform::qt::FromQString;
using platform::qt::ToQString;
using namespace PaneToolbars;

namespace {
// While the window shows, its toolbar's states follow the handlers' rules as
// often as the frame's own command states do.
constexpr int TOOLBAR_UPDATE_MS = 250;

// The text a combo box shows: a drop list without a selection shows its
// placeholder, which stands for the edit text the list was given.
QString ComboEditText(const QComboBox* combo)
{
    if (combo->isEditable() || combo->currentIndex() >= 0)
        return combo->currentText();
    return combo->placeholderText();
}

void SetComboEditText(QComboBox* combo, const QString& text)
{
    if (combo->isEditable()) {
        combo->setEditText(text);
        return;
    }
    combo->setCurrentIndex(-1);
    combo->setPlaceholderText(text);
}
}  // namespace

// The view's window. It outlives its view when the frame goes (the pane owns
// it), so it forgets the view when the view goes first.
class CPaneWnd : public QFrame {
public:
    CPaneWnd(CPaneView* view, QWidget* parent) : QFrame(parent), m_view(view)
    {
        m_updates.setInterval(TOOLBAR_UPDATE_MS);
        QObject::connect(&m_updates, &QTimer::timeout, this, [this] {
            if (m_view)
                m_view->UpdateToolbar();
        });
    }
    CPaneView* View() const { return m_view; }
    void Detach()
    {
        m_view = nullptr;
        m_updates.stop();
    }
    void WatchToolbar(bool on) { m_bToolbar = on; }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QFrame::resizeEvent(event);
        if (m_view)
            m_view->WindowResized();
    }
    void showEvent(QShowEvent* event) override
    {
        QFrame::showEvent(event);
        if (m_view && m_bToolbar) {
            m_view->UpdateToolbar();
            m_updates.start();
        }
    }
    void hideEvent(QHideEvent* event) override
    {
        QFrame::hideEvent(event);
        m_updates.stop();
    }

private:
    CPaneView* m_view;
    bool m_bToolbar = false;
    QTimer m_updates;
};

CPaneView::~CPaneView()
{
    if (auto* wnd = static_cast<CPaneWnd*>(m_pWnd.data()))
        wnd->Detach();
}

QWidget* CPaneView::CreatePaneWindow(const CPaneServices* services, QWidget* parent)
{
    if (services)
        m_pServices = services;
    if (m_pWnd)
        return m_pWnd;
    // Not shown: the pane shows it when it takes it.
    auto* wnd = new CPaneWnd(this, parent);
    wnd->setObjectName(QString::fromLatin1(ViewName()));
    m_pWnd = wnd;
    OnCreate();
    return wnd;
}

void CPaneView::OnCreate()
{
    auto* wnd = static_cast<CPaneWnd*>(m_pWnd.data());
    // The toolbar first: Tab passes its controls before the child's, as it
    // stands above the child.
    if (m_nToolBarID != 0)
        CreateToolBar();
    m_pChild = OnCreateView(wnd);
    // The pane's border is the view's; the child inside draws none of its own.
    if (auto* frame = qobject_cast<QFrame*>(m_pChild.data()))
        frame->setFrameShape(QFrame::NoFrame);
    wnd->WatchToolbar(m_pToolBar != nullptr);
    WindowResized();
}

void CPaneView::CreateToolBar()
{
    const Resource* resource = FindResource(m_nToolBarID);
    if (!resource) {
        qWarning("Pane view %s: no toolbar resource %d", ViewName(), m_nToolBarID);
        return;
    }
    auto* wnd = static_cast<CPaneWnd*>(m_pWnd.data());
    auto* bar = new QToolBar(wnd);
    bar->setObjectName(QStringLiteral("ToolBar%1").arg(m_nToolBarID));
    bar->setProperty("zvId", AFX_IDW_TOOLBAR);
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setIconSize(QSize(IMAGE_SIZE, IMAGE_SIZE));
    bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    int index = 0;
    for (const UINT id : resource->buttons) {
        if (id == ID_SEPARATOR) {
            bar->addSeparator();
            continue;
        }
        const QString tip = ToQString(platform::LoadResString(id));
        const Adjustment* adjust = FindAdjustment(m_nToolBarID, index++);
        if (!adjust) {
            // The caption shows in the menu of the buttons that do not fit (a
            // bar outside a main window lists them in a menu); the bar shows the picture.
            CPaneCommandHost* commands = Commands();
            QAction* a = bar->addAction(commands ? commands->CommandIcon(id, tip)
                                                 : ShellIcons::Resolve(ShellIcons::IconNames{nullptr, nullptr}, tip).icon,
                                        tip);
            a->setData(static_cast<int>(id));
            a->setToolTip(tip);
            a->setProperty("zvTip", tip);
            // Buttons that show a state carry a check mark from the start.
            if (commands && commands->LookOf(id) != CommandLook::Plain)
                a->setCheckable(true);
            QObject::connect(a, &QAction::triggered, wnd, [wnd, a, id](bool checked) {
                // Check marks show the handlers' state: the click itself does not toggle them.
                if (a->isCheckable())
                    a->setChecked(!checked);
                if (CPaneView* view = wnd->View())
                    view->OnCommand(id);
            });
            QWidget* button = bar->widgetForAction(a);
            button->setFixedSize(BUTTON_SIZE, BUTTON_SIZE);
            button->setProperty("zvId", static_cast<int>(id));
            continue;
        }
        QWidget* control = nullptr;
        if (adjust->kind == ControlKind::Combo) {
            auto* combo = new QComboBox(bar);
            combo->setEditable(!adjust->dropList);
            for (const char16_t* entry : adjust->entries)
                combo->addItem(QString::fromUtf16(entry));
            SetComboEditText(combo, adjust->editText ? QString::fromUtf16(adjust->editText) : QString());
            combo->view()->setMinimumWidth(adjust->dropWidth);
            combo->setToolTip(tip);
            // The user's choice is the combo box's command.
            QObject::connect(combo, &QComboBox::activated, wnd, [wnd, id](int) {
                if (CPaneView* view = wnd->View())
                    view->OnCommand(id);
            });
            control = combo;
        } else {
            control = new QLabel(bar);
        }
        // The table's widths were chosen for a smaller system font: a combo box
        // is never narrower than its first entries and its text need.
        const int fit = qobject_cast<QComboBox*>(control) ? control->sizeHint().width() : 0;
        control->setFixedWidth(std::max(adjust->width, fit));
        control->setProperty("zvId", static_cast<int>(id));
        bar->addWidget(control);
    }
    m_pToolBar = bar;
    // Tab passes the bar's controls in the order they stand; the commands
    // that do not fit are behind the extension button.
    platform::qt::ChainToolBarFocus(bar);
}

QWidget* CPaneView::OnCreateView(QWidget* parent)
{
    auto* list = new QListWidget(parent);
    m_wndList = list;
    return list;
}

QRect CPaneView::ClientRect() const
{
    const auto* frame = qobject_cast<const QFrame*>(m_pWnd.data());
    return frame ? frame->contentsRect() : QRect();
}

void CPaneView::WindowResized()
{
    const QRect client = ClientRect();
    OnSize(client.width(), client.height());
}

void CPaneView::OnSize(int cx, int cy)
{
    const QPoint origin = ClientRect().topLeft();
    int barHeight = 0;
    if (QToolBar* bar = m_pToolBar.data()) {
        // One row across the whole width; what does not fit goes behind the bar's extension button.
        barHeight = bar->sizeHint().height();
        bar->setGeometry(origin.x(), origin.y(), cx, barHeight);
        // Its buttons are placed now, also while the pane is hidden (a view
        // places its child by them).
        if (bar->layout())
            bar->layout()->setGeometry(bar->rect());
        bar->update();
    }
    if (QWidget* child = m_pChild.data())
        child->setGeometry(origin.x(), origin.y() + barHeight, cx, std::max(0, cy - barHeight));
}

void CPaneView::SetServices(const CPaneServices* services)
{
    m_pServices = services;
    UpdateToolbar();
}

void CPaneView::SetBorderStyle(bool thin, bool staticEdge, bool clientEdge)
{
    auto* frame = qobject_cast<QFrame*>(m_pWnd.data());
    if (!frame)
        return;
    if (clientEdge)
        frame->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    else if (staticEdge)
        frame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    else if (thin)
        frame->setFrameStyle(QFrame::Box | QFrame::Plain);
    else
        frame->setFrameStyle(QFrame::NoFrame);
    WindowResized();  // the border's width changes the client area
}

// ---------------------------------------------------------------------------
// Toolbar controls

QToolBar* CPaneView::GetToolBar() const { return m_pToolBar.data(); }

int CPaneView::GetControlCount() const
{
    if (!m_pToolBar)
        return 0;
    const QList<QAction*> actions = m_pToolBar->actions();
    return static_cast<int>(std::count_if(actions.begin(), actions.end(), [](QAction* a) { return !a->isSeparator(); }));
}

QAction* CPaneView::GetControl(int index) const
{
    if (!m_pToolBar || index < 0)
        return nullptr;
    for (QAction* a : m_pToolBar->actions())
        if (!a->isSeparator() && index-- == 0)
            return a;
    return nullptr;
}

QWidget* CPaneView::GetControlWidget(int index) const
{
    QAction* a = GetControl(index);
    return a ? m_pToolBar->widgetForAction(a) : nullptr;
}

QComboBox* CPaneView::GetCombo() const { return qobject_cast<QComboBox*>(GetControlWidget(0)); }

void CPaneView::SelectComboText(CString text)
{
    if (m_nToolBarID != IDR_IP_SYSTEM)
        return;
    QComboBox* combo = GetCombo();
    if (!combo)
        return;
    for (int i = 0; i < combo->count(); ++i) {
        if (CompareExact(text, FromQString(combo->itemText(i)))) {
            combo->setCurrentIndex(i);
            return;
        }
    }
}

CString CPaneView::GetComboText(int& index) const
{
    index = -1;
    if (m_nToolBarID != IDR_IP_SYSTEM && m_nToolBarID != IDR_TOOL8)
        return CString();
    const QComboBox* combo = GetCombo();
    if (!combo)
        return CString();
    index = combo->currentIndex();
    return FromQString(ComboEditText(combo));
}

BOOL CPaneView::FillCombo(const std::vector<CString>* strings, int index)
{
    if ((m_nToolBarID != IDR_IP_SYSTEM && m_nToolBarID != IDR_TOOL8) || !strings)
        return FALSE;
    QComboBox* combo = GetCombo();
    if (!combo)
        return FALSE;
    combo->clear();
    for (const CString& s : *strings)
        combo->addItem(ToQString(s));
    if (index < 0 || index >= static_cast<int>(strings->size())) {
        combo->addItem(QString::fromUtf16(NOT_SELECTED));
        combo->setCurrentIndex(combo->count() - 1);
    } else {
        combo->setCurrentIndex(index);
    }
    m_pToolBar->update();
    return TRUE;
}

// ---------------------------------------------------------------------------
// Commands

bool CPaneView::OnCmdMsg(UINT) { return false; }

bool CPaneView::OnUpdateCmdUI(CCmdUI&) { return false; }

bool CPaneView::OnCommand(UINT id)
{
    bool handled = OnCmdMsg(id);
    if (!handled && Commands())
        handled = Commands()->OnCmdMsg(id);
    UpdateToolbar();
    if (handled && Commands())
        Commands()->UpdateAllCommandUI();
    return handled;
}

void CPaneView::UpdateToolbar()
{
    if (!m_pToolBar)
        return;
    for (QAction* a : m_pToolBar->actions()) {
        if (a->isSeparator() || qobject_cast<QWidgetAction*>(a))
            continue;  // combo boxes and labels keep their state
        CCmdUI cmd;
        cmd.m_nID = a->data().toUInt();
        if (!OnUpdateCmdUI(cmd)) {
            if (CPaneCommandHost* commands = Commands())
                commands->OnUpdateCmdUI(cmd);
            else
                cmd.Enable(false);  // no handler without the frame
        }
        a->setEnabled(cmd.m_bEnabled);
        const QString tip = a->property("zvTip").toString();
        a->setToolTip(cmd.m_pszWhyDisabled ? tip + QLatin1Char('\n') + QString::fromUtf8(cmd.m_pszWhyDisabled) : tip);
        if (cmd.m_bCheckSet) {
            a->setCheckable(true);
            a->setChecked(cmd.m_bChecked);
        }
    }
}
