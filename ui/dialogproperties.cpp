#include "ui/dialogproperties.h"

#include <QFrame>
#include <QWidget>

#include <algorithm>
#include <array>

#include "device/csdevice.h"
#include "scan/scanhost.h"
#include "scan/selection.h"
#include "ui/panels/taskemptyproperties.h"
#include "ui/panels/taskfz8x8g_2properties.h"
#include "ui/panels/taskfz8x8gproperties.h"
#include "ui/panels/taskhv4x4prokproperties.h"
#include "ui/panels/taskjb8_2properties.h"
#include "ui/panels/taskjb8properties.h"
#include "ui/panels/tasklt650jproperties.h"
#include "ui/panels/tasklt650properties.h"
#include "ui/panels/taskmosaicproperties.h"
#include "ui/panels/tasknx2800rxproperties.h"
#include "ui/panels/tasknx2800txproperties.h"
#include "ui/panels/tasknx370rxproperties.h"
#include "ui/panels/tasknx370txproperties.h"
#include "ui/panels/tasknx470rxproperties.h"
#include "ui/panels/tasknx470txproperties.h"
#include "ui/panels/taskorb8x8properties.h"
#include "ui/panels/taskpresentationproperties.h"
#include "ui/panels/taskpresentationusbproperties.h"
#include "ui/panels/taskpy2_8gproperties.h"
#include "ui/panels/taskqdr4x4properties.h"
#include "ui/panels/taskqmbstxproperties.h"
#include "ui/panels/taskrq3000properties.h"
#include "ui/panels/taskvex8x8dproperties.h"
#include "ui/panels/taskvirtualproperties.h"
#include "ui/panels/taskzvcamproperties.h"
#include "ui/paneservices.h"
#include "ui/proppanel.h"
#include "ui/taskbaseproperties.h"

using Panel = CDialogProperties::Panel;

namespace {

// Control boxes from firmware 2.0.0 on have a panel of their own.
constexpr int LT650J_FIRST_VERSION = 20000;
// Sub-type 1: the second hardware generation of types 12 and 13.
constexpr int FZ8x8G_2_SUBTYPE = 1;

// The class of the panel object in each slot. A family whose own panel is
// not built yet names the panel that stands in for it (the template's base
// panel, or the empty panel for the placeholders of an IP system).
constexpr const char* PANEL_CLASS_NAMES[CDialogProperties::PANEL_COUNT] = {
    "CTaskEmptyProperties",    "CTaskEmptyProperties",    "CTaskLT650Properties",    "CTaskLT650JProperties",
    "CTaskRQ3000Properties",   "CTaskNX2800RXProperties", "CTaskNX2800TXProperties", "CTaskVirtualRXProperties",
    "CTaskVirtualTXProperties", "CTaskNX470RXProperties",  "CTaskNX470TXProperties",  "CTaskNX370RXProperties",
    "CTaskNX370TXProperties",  "CTaskORB8x8Properties",   "CTaskJB8Properties",      "CTaskJB8_2Properties",
    "CTaskZVCamProperties",    "CTaskVex8x8DProperties",  "CTaskFZ8x8GProperties",   "CTaskFZ8x8G_2Properties",
    "CTaskPY2_8GProperties",   "CTaskPresentationProperties", "CTaskPresentationUSBProperties", "CTaskQMBSTxProperties",
    "CTaskMosaicProperties",   "CTaskQDR4x4Properties",   "CTaskHV4x4ProKProperties",
};

// The panels that read but never write (commands 372 and 374 skip them).
bool IsReadOnlyPanel(int panel)
{
    return panel == CDialogProperties::PANEL_QMBSTX || panel == CDialogProperties::PANEL_MOSAIC;
}

}  // namespace

// The host's window: it tells the host of size changes, and hands the panels
// (members of the host, not of Qt) back before Qt would delete its children.
class CDialogPropertiesWnd : public QFrame {
public:
    CDialogPropertiesWnd(CDialogProperties* host, QWidget* parent) : QFrame(parent), m_host(host) {}
    ~CDialogPropertiesWnd() override
    {
        if (m_host)
            m_host->WindowGone();
    }
    void Detach() { m_host = nullptr; }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QFrame::resizeEvent(event);
        if (m_host)
            m_host->OnSize();
    }

private:
    CDialogProperties* m_host;
};

// The 27 panel objects and what the panels ask of the host. Families whose
// own panel is not built yet hold the template's base panel (device kinds)
// or an empty panel (record kinds) in their slot; a family's own panel
// takes its slot by the type of its member below.
struct CDialogProperties::Panels : public CPropPanelHost {
    explicit Panels(CDialogProperties& host) : m_host(host) {}

    // CPropPanelHost
    bool HasMainFrame() const override { return m_host.m_frameHost.buttons != nullptr; }
    void SetPropertiesButtonState(int index, int state) override
    {
        if (m_host.m_frameHost.buttons)
            m_host.m_frameHost.buttons->SetPropertyButtonState(index, state);
    }
    int GetTaskPanelTheme() const override
    {
        return m_host.m_frameHost.theme ? m_host.m_frameHost.theme->GetTaskPanelTheme() : DEFAULT_TASK_PANEL_THEME;
    }
    QWidget* GetHostWindow() const override { return m_host.m_pWnd.data(); }

    // The slots whose panel is bound to a device. The empty panels are bound
    // to nothing; the records of kinds 16, 17, 29 and 30 reach their panels
    // once those panels take them (the host still notes them as bound).
    static bool TakesDevice(int panel)
    {
        return panel != PANEL_EMPTY && panel != PANEL_EMPTY_SPARE && panel != PANEL_NX2800RX &&
               panel != PANEL_NX2800TX && panel != PANEL_VIRTUAL_RX && panel != PANEL_VIRTUAL_TX;
    }

    CDialogProperties& m_host;

    // The panel of a slot, made on its first use (a start makes few of the
    // 27); null until then.
    CPropPanel* Made(int panel) const { return m_owned[panel].get(); }
    CPropPanel* Get(int panel)
    {
        if (!m_owned[panel]) {
            m_owned[panel] = Make(panel);
            m_owned[panel]->SetHost(this);
        }
        return m_owned[panel].get();
    }

private:
    static std::unique_ptr<CPropPanel> Make(int panel)
    {
        switch (panel) {
        case PANEL_EMPTY:
            return std::make_unique<CTaskEmptyProperties>();
        case PANEL_EMPTY_SPARE:
            return std::make_unique<CTaskEmptyProperties>();
        case PANEL_LT650:
            return std::make_unique<CTaskLT650Properties>();
        case PANEL_LT650J:
            return std::make_unique<CTaskLT650JProperties>();
        case PANEL_RQ3000:
            return std::make_unique<CTaskRQ3000Properties>();
        case PANEL_NX2800RX:
            return std::make_unique<CTaskNX2800RXProperties>();
        case PANEL_NX2800TX:
            return std::make_unique<CTaskNX2800TXProperties>();
        case PANEL_VIRTUAL_RX:
            return std::make_unique<CTaskVirtualRXProperties>();
        case PANEL_VIRTUAL_TX:
            return std::make_unique<CTaskVirtualTXProperties>();
        case PANEL_NX470RX:
            return std::make_unique<CTaskNX470RXProperties>();
        case PANEL_NX470TX:
            return std::make_unique<CTaskNX470TXProperties>();
        case PANEL_NX370RX:
            return std::make_unique<CTaskNX370RXProperties>();
        case PANEL_NX370TX:
            return std::make_unique<CTaskNX370TXProperties>();
        case PANEL_ORB8x8:
            return std::make_unique<CTaskORB8x8Properties>();
        case PANEL_JB8:
            return std::make_unique<CTaskJB8Properties>();
        case PANEL_JB8_2:
            return std::make_unique<CTaskJB8_2Properties>();
        case PANEL_ZVCAM:
            return std::make_unique<CTaskZVCamProperties>();
        case PANEL_VEX8x8D:
            return std::make_unique<CTaskVex8x8DProperties>();
        case PANEL_FZ8x8G:
            return std::make_unique<CTaskFZ8x8GProperties>();
        case PANEL_FZ8x8G_2:
            return std::make_unique<CTaskFZ8x8G_2Properties>();
        case PANEL_PY2_8G:
            return std::make_unique<CTaskPY2_8GProperties>();
        case PANEL_PRESENTATION:
            return std::make_unique<CTaskPresentationProperties>();
        case PANEL_PRESENTATION_USB:
            return std::make_unique<CTaskPresentationUSBProperties>();
        case PANEL_QMBSTX:
            // The pane's writes skip this one and the mosaic (IsReadOnlyPanel): nothing they show is written.
            return std::make_unique<CTaskQMBSTxProperties>();
        case PANEL_MOSAIC:
            return std::make_unique<CTaskMosaicProperties>();
        case PANEL_QDR4x4:
            return std::make_unique<CTaskQDR4x4Properties>();
        case PANEL_HV4x4PROK:
            return std::make_unique<CTaskHV4x4ProKProperties>();
        default:
            return std::make_unique<CTaskEmptyProperties>();
        }
    }
    // In slot order; destroyed in reverse.
    std::unique_ptr<CPropPanel> m_owned[PANEL_COUNT];

public:
    // What the host bound each slot to.
    void* m_bound[PANEL_COUNT] = {};
};

// ---- the pick ----------------------------------------------------------------------

Panel CDialogProperties::PanelForDevice(int typeCode, int versionNumber, int subType)
{
    switch (typeCode) {
    case 32:
        return versionNumber >= LT650J_FIRST_VERSION ? PANEL_LT650J : PANEL_LT650;
    case 34:
        return PANEL_RQ3000;
    case 38:
    case 40:
        return PANEL_NX470RX;
    case 37:
    case 39:
        return PANEL_NX470TX;
    case 42:
        return PANEL_NX370RX;
    case 41:
        return PANEL_NX370TX;
    case 11:
        return PANEL_ORB8x8;
    case 28:
        return PANEL_JB8;
    case 31:
        return PANEL_JB8_2;
    case 47:
        return PANEL_ZVCAM;
    case 10:
        return PANEL_VEX8x8D;
    case 12:
    case 13:
        return subType == FZ8x8G_2_SUBTYPE ? PANEL_FZ8x8G_2 : PANEL_FZ8x8G;
    case 15:
    case 16:
        return PANEL_PY2_8G;
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
    case 22:
    case 23:
    case 26:
    case 27:
        return PANEL_PRESENTATION;
    case 24:
    case 25:
        return PANEL_PRESENTATION_USB;
    case 46:
        return PANEL_QMBSTX;
    case 43:
    case 44:
        return PANEL_MOSAIC;
    case 29:
        return PANEL_QDR4x4;
    case 30:
        return PANEL_HV4x4PROK;
    default:
        return PANEL_EMPTY;
    }
}

Panel CDialogProperties::PanelForDevice(const CSDevice& device)
{
    // The device's model variant is its sub-type.
    return PanelForDevice(device.DeviceType, device.MainVersionNumber, device.SpecControl);
}

Panel CDialogProperties::PanelForSelection(int kind, const void* object)
{
    if (!object)
        return PANEL_EMPTY;
    switch (kind) {
    case PANEL_DEVICE:
        return PanelForDevice(*static_cast<const CSDevice*>(object));
    case PANEL_INPUT_ENTRY:
        return PANEL_VIRTUAL_TX;
    case PANEL_OUTPUT_ENTRY:
        return PANEL_VIRTUAL_RX;
    case PANEL_TX_RECORD:
        return PANEL_NX2800TX;
    case PANEL_RX_RECORD:
        return PANEL_NX2800RX;
    default:
        return PANEL_EMPTY;
    }
}

const char* CDialogProperties::PanelClassName(int panel)
{
    return panel >= 0 && panel < PANEL_COUNT ? PANEL_CLASS_NAMES[panel] : "";
}

// ---- life ----------------------------------------------------------------------------

CDialogProperties::CDialogProperties() : m_panels(std::make_unique<Panels>(*this)) {}

CDialogProperties::~CDialogProperties()
{
    if (m_pWnd) {
        m_pWnd->Detach();
        WindowGone();
    }
}

void CDialogProperties::WindowGone()
{
    // The panels are ours: take them out of the window before it deletes its children.
    for (int i = 0; i < PANEL_COUNT; ++i) {
        if (platform::qt::CDialog* wnd = m_panels->Made(i)) {
            wnd->hide();
            wnd->setParent(nullptr);
        }
        m_created[i] = false;  // a new window makes it again
    }
    m_nCurrent = -1;
}

QWidget* CDialogProperties::CreateWnd(QWidget* parent)
{
    if (m_pWnd)
        return m_pWnd;
    auto* wnd = new CDialogPropertiesWnd(this, parent);
    wnd->setObjectName(QStringLiteral("CDialogProperties"));
    wnd->setFrameShape(QFrame::Box);  // WS_BORDER
    m_pWnd = wnd;
    // The empty panel is made with the window; every other panel's window
    // (the spare empty one too, which is never shown) on its first use, so
    // that starting the program does not build the widgets of all families.
    if (!EnsureCreated(PANEL_EMPTY)) {
        delete wnd;
        return nullptr;
    }
    MakeCurrent(PANEL_EMPTY);
    m_panels->Get(PANEL_EMPTY)->show();
    return wnd;
}

QWidget* CDialogProperties::GetWnd() const { return m_pWnd.data(); }

bool CDialogProperties::EnsureCreated(int panel)
{
    if (m_created[panel])
        return true;
    if (!m_pWnd || !m_panels->Get(panel)->Create(m_pWnd))
        return false;
    m_created[panel] = true;
    platform::qt::CDialog* panelWnd = m_panels->Get(panel);
    m_minimumSize[panel] = panelWnd->size();
    // The template fixes the size; the host lays the panel out from here on, never below it.
    panelWnd->setMinimumSize(m_minimumSize[panel]);
    panelWnd->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    panelWnd->hide();
    // Placed where the host shows its panels before anything sizes the task
    // panel from the panel's position (the template's place is elsewhere).
    panelWnd->setGeometry(LayoutRect(m_minimumSize[panel]));
    if (m_nTheme >= 0 && panel != PANEL_EMPTY_SPARE)
        m_panels->Get(panel)->SetPanelTheme(m_nTheme);
    return true;
}

void* CDialogProperties::GetBoundObject(int panel) const
{
    return panel >= 0 && panel < PANEL_COUNT ? m_panels->m_bound[panel] : nullptr;
}

QWidget* CDialogProperties::GetPanelWnd(int panel) const
{
    if (panel < 0 || panel >= PANEL_COUNT)
        return nullptr;
    const_cast<CDialogProperties*>(this)->EnsureCreated(panel);
    return m_panels->Get(panel);
}

QSize CDialogProperties::GetMinimumSize(int panel) const
{
    if (panel < 0 || panel >= PANEL_COUNT)
        return QSize();
    const_cast<CDialogProperties*>(this)->EnsureCreated(panel);
    return m_minimumSize[panel];
}

// ---- layout and theme ------------------------------------------------------------------

void CDialogProperties::OnSize()
{
    RecalcLayout();
    for (int i = 0; i < PANEL_COUNT; ++i)
        if (i != PANEL_EMPTY_SPARE && m_pWnd && m_panels->Made(i) && m_panels->Made(i)->parentWidget() == m_pWnd)
            m_panels->Made(i)->RecalcLayout();
}

void CDialogProperties::RecalcLayout()
{
    if (!m_pWnd || m_nCurrent < 0)
        return;
    platform::qt::CDialog* panel = m_panels->Get(m_nCurrent);
    if (panel->parentWidget() != m_pWnd)
        return;  // not made
    panel->setGeometry(LayoutRect(m_currentMinimum));
    panel->update();
}

QRect CDialogProperties::LayoutRect(QSize minimum) const
{
    QRect client = m_pWnd->contentsRect();
    // Too small a host cuts the panel off at its edges instead of squeezing it.
    client.setWidth(std::max(client.width(), minimum.width()));
    client.setHeight(std::max(client.height(), minimum.height()));
    return client;
}

void CDialogProperties::SetPanelTheme(int theme)
{
    m_nTheme = theme;
    for (int i = 0; i < PANEL_COUNT; ++i)
        if (i != PANEL_EMPTY_SPARE && m_created[i])
            m_panels->Get(i)->SetPanelTheme(theme);
}

// ---- selection ------------------------------------------------------------------------------

void CDialogProperties::MakeCurrent(int panel)
{
    EnsureCreated(panel);
    m_nCurrent = panel;
    m_currentMinimum = m_minimumSize[panel];
}

void CDialogProperties::Bind(int panel, void* object)
{
    m_panels->m_bound[panel] = object;
    CPaneDeviceOwner* const owner = m_frameHost.deviceOwner;
    if (Panels::TakesDevice(panel))
        m_panels->Get(panel)->SetDevice(static_cast<CSDevice*>(object));
    else if (panel == PANEL_NX2800RX || panel == PANEL_NX2800TX)
        m_panels->Get(panel)->SetScanRecord(object, (owner ? owner->DeviceOwner() : nullptr));
    else if (panel == PANEL_VIRTUAL_RX || panel == PANEL_VIRTUAL_TX)
        static_cast<CTaskVirtualProperties*>(m_panels->Get(panel))
            ->SetEntry(static_cast<IODeviceInfo*>(object), (owner ? owner->DeviceOwner() : nullptr));
}

int CDialogProperties::ShowProperties(int kind, void* object)
{
    if (!object)
        kind = 0;
    m_pObject = object;
    m_nKind = kind;
    const Panel next = PanelForSelection(kind, object);
    if (m_nCurrent >= 0 && m_pWnd)
        m_panels->Get(m_nCurrent)->hide();
    // Only the panel on show holds an object: the others forget theirs now,
    // before the devices they showed can go (a rescan deletes them).
    for (int i = 0; i < PANEL_COUNT; ++i)
        if (i != next && m_panels->m_bound[i])
            Bind(i, nullptr);
    if (!m_pWnd)
        return next;  // no window yet: nothing to show

    MakeCurrent(PANEL_EMPTY);
    if (kind == PANEL_DEVICE)
        m_nLastTypeCode = static_cast<CSDevice*>(object)->DeviceType;
    else
        m_nLastTypeCode = NO_TYPE_CODE;
    if (next != PANEL_EMPTY) {
        MakeCurrent(next);
        // In place before it is filled: binding and the panel's own layout
        // size the task panel from where the panel stands.
        RecalcLayout();
        Bind(next, object);
    }
    // The panel takes its place in the host first: its own layout puts its
    // groups over the host's area as seen from where the panel stands.
    RecalcLayout();
    if (next != PANEL_EMPTY)
        m_panels->Get(next)->RecalcLayout();
    m_panels->Get(m_nCurrent)->show();
    return m_nCurrent;
}

bool CDialogProperties::RefreshShownDevice(const CSDevice* device)
{
    if (!device || !m_pWnd || m_nKind != PANEL_DEVICE || m_pObject != device)
        return false;
    const Panel panel = PanelForSelection(m_nKind, m_pObject);
    if (panel == PANEL_EMPTY || panel != m_nCurrent || m_panels->m_bound[panel] != m_pObject)
        return false;
    m_panels->Get(panel)->RefreshFromDevice();
    return true;
}

// ---- the pane's commands -------------------------------------------------------------------

void CDialogProperties::OnReadSettings() { Forward(Command::Read); }

void CDialogProperties::OnUpdateChanged() { Forward(Command::Update); }

void CDialogProperties::OnRewriteAll() { Forward(Command::Rewrite); }

void CDialogProperties::Forward(Command command)
{
    // The panel of the selection as it is now (its firmware version may have
    // changed since it was shown); it must hold the selection, not a device it showed before.
    const Panel panel = PanelForSelection(m_nKind, m_pObject);
    if (panel == PANEL_EMPTY || (m_nKind != PANEL_DEVICE && m_nKind != PANEL_TX_RECORD && m_nKind != PANEL_RX_RECORD))
        return;
    if (command != Command::Read && IsReadOnlyPanel(panel))
        return;
    if (m_panels->m_bound[panel] != m_pObject || panel != m_nCurrent)
        ShowProperties(m_nKind, m_pObject);
    CPropPanel* target = m_panels->Get(panel);
    if (m_panels->m_bound[panel] != m_pObject)
        return;
    switch (command) {
    case Command::Read:
        target->OnReadSettings();
        break;
    case Command::Update:
        target->OnUpdateChanged();
        break;
    case Command::Rewrite:
        target->OnRewriteAll();
        break;
    }
}
