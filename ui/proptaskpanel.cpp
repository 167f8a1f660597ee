/*
 * Routes a control's notification, identified by control id and notification code, to the owner
 * object that handles it, and decides where Tab goes when it leaves the panel. A static table
 * pairs each id and code with a role pointer and a method, and knows nothing of a particular
 * panel: the panel's m_roles is passed in at lookup and at call time. OnControlNotify sends ids
 * missing from the table to the settings rows and looks up the others, while Reaches answers the
 * same question without calling anything. Create clears m_roles, so roles have to be set after it.
 * PreTranslateKeyDown handles Escape, Return and Tab at the panel's ends, and leaves other keys to
 * the base class.
 */
#include "ui/proptaskpanel.h"

#include <QApplication>
#include <QWidget>

#include "platform/dialogtemplate.h"

namespace {

// A row calling `method` of the panel's `role`, with `args` when it takes any.
template <class Role, class... Params, class... Args>
TaskPanelForward On(int id, UINT code, Role* TaskPanelRoles::*role, void (Role::*method)(Params...), Args... args)
{
    // The first lambda tests the role pointer and the second dereferences it unchecked, so a row
    // may be called only with roles its test has accepted. Both capture by value, because the rows
    // outlive this call. With 1597 and the argument 2, the call becomes
    // roles.avoipUnit->OnApplyControlPort(2).
    return {id, code, [role](const TaskPanelRoles& roles) { return roles.*role != nullptr; },
            [role, method, args...](const TaskPanelRoles& roles) { ((roles.*role)->*method)(args...); }};
}

// Each id listed here is taken away from the settings rows for all its notification codes, not
// just the code of its row. Before adding an id, make sure that no settings row depends on it.
std::vector<TaskPanelForward> BuildForwards()
{
    // Order counts only between rows with the same id and code, where the earlier row wins if the
    // panel has both roles. The trailing numbers are handed to the method as they stand, and their
    // base differs: ids 1596 to 1598 pass 1 to 3, while 1535 to 1537 pass 0 to 2. A new row has to
    // follow the numbering of the method it names.
    std::vector<TaskPanelForward> t = {
        On(1521, BN_CLICKED, &TaskPanelRoles::dhcp, &CDhcpOwner::OnDhcpClicked),
        On(1558, BN_CLICKED, &TaskPanelRoles::avoipUnit, &CAvoipUnitOwner::OnStaticVideoIpClicked),
        On(1580, BN_CLICKED, &TaskPanelRoles::identityApply, &CIdentityApplyOwner::OnApplyNameAndId),
        On(1595, BN_CLICKED, &TaskPanelRoles::avoipUnit, &CAvoipUnitOwner::OnSetFactoryDefault),
        On(1569, BN_CLICKED, &TaskPanelRoles::avoipUnit, &CAvoipUnitOwner::OnRebootDevice),
        On(1570, BN_CLICKED, &TaskPanelRoles::identityApply, &CIdentityApplyOwner::OnApplyMainIp),
        On(1579, BN_CLICKED, &TaskPanelRoles::avoipUnit, &CAvoipUnitOwner::OnApplyVideoIp),
        On(1599, BN_CLICKED, &TaskPanelRoles::videoAudioApply, &CVideoAudioApplyOwner::OnApplyVideoAudio),
        On(1600, BN_CLICKED, &TaskPanelRoles::avoipUnit, &CAvoipUnitOwner::OnApplyVideoWall),
        On(1565, BN_CLICKED, &TaskPanelRoles::avoipUnit, &CAvoipUnitOwner::OnRebootVideo),
        On(1596, BN_CLICKED, &TaskPanelRoles::avoipUnit, &CAvoipUnitOwner::OnApplyControlPort, 1),
        On(1597, BN_CLICKED, &TaskPanelRoles::avoipUnit, &CAvoipUnitOwner::OnApplyControlPort, 2),
        On(1598, BN_CLICKED, &TaskPanelRoles::avoipUnit, &CAvoipUnitOwner::OnApplyControlPort, 3),
        On(1520, EN_CHANGE, &TaskPanelRoles::identityEdits, &CIdentityEditsOwner::OnNameChanged),
        On(1520, EN_KILLFOCUS, &TaskPanelRoles::identityEdits, &CIdentityEditsOwner::OnNameKillFocus),
        On(1528, EN_CHANGE, &TaskPanelRoles::identityEdits, &CIdentityEditsOwner::OnMacChanged),
        On(1528, EN_KILLFOCUS, &TaskPanelRoles::identityEdits, &CIdentityEditsOwner::OnMacKillFocus),
        On(1564, EN_CHANGE, &TaskPanelRoles::videoNetworkEdits, &CVideoNetworkEditsOwner::OnVideoMacChanged),
        On(1564, EN_KILLFOCUS, &TaskPanelRoles::videoNetworkEdits, &CVideoNetworkEditsOwner::OnVideoMacKillFocus),
        On(1522, EN_CHANGE, &TaskPanelRoles::identityEdits, &CIdentityEditsOwner::OnIpChanged),
        On(1522, EN_KILLFOCUS, &TaskPanelRoles::identityEdits, &CIdentityEditsOwner::OnIpKillFocus),
        On(1498, EN_CHANGE, &TaskPanelRoles::pjLinkEdit, &CPjLinkEditOwner::OnPjLinkIpChanged),
        On(1498, EN_KILLFOCUS, &TaskPanelRoles::pjLinkEdit, &CPjLinkEditOwner::OnPjLinkIpKillFocus),
        On(1523, EN_CHANGE, &TaskPanelRoles::identityEdits, &CIdentityEditsOwner::OnMaskChanged),
        On(1523, EN_KILLFOCUS, &TaskPanelRoles::identityEdits, &CIdentityEditsOwner::OnMaskKillFocus),
        On(1524, EN_CHANGE, &TaskPanelRoles::identityEdits, &CIdentityEditsOwner::OnGatewayChanged),
        On(1524, EN_KILLFOCUS, &TaskPanelRoles::identityEdits, &CIdentityEditsOwner::OnGatewayKillFocus),
        On(1559, EN_CHANGE, &TaskPanelRoles::videoNetworkEdits, &CVideoNetworkEditsOwner::OnVideoIpChanged),
        On(1559, EN_KILLFOCUS, &TaskPanelRoles::videoNetworkEdits, &CVideoNetworkEditsOwner::OnVideoIpKillFocus),
        On(1560, EN_CHANGE, &TaskPanelRoles::videoNetworkEdits, &CVideoNetworkEditsOwner::OnVideoMaskChanged),
        On(1560, EN_KILLFOCUS, &TaskPanelRoles::videoNetworkEdits, &CVideoNetworkEditsOwner::OnVideoMaskKillFocus),
        On(1561, EN_CHANGE, &TaskPanelRoles::videoNetworkEdits, &CVideoNetworkEditsOwner::OnVideoGatewayChanged),
        On(1561, EN_KILLFOCUS, &TaskPanelRoles::videoNetworkEdits, &CVideoNetworkEditsOwner::OnVideoGatewayKillFocus),
        On(1525, EN_CHANGE, &TaskPanelRoles::identityEdits, &CIdentityEditsOwner::OnPortChanged),
        On(1548, EN_CHANGE, &TaskPanelRoles::switcherUnitEdits, &CSwitcherUnitEditsOwner::OnNumberOfInputsChanged),
        On(1549, EN_CHANGE, &TaskPanelRoles::switcherUnitEdits, &CSwitcherUnitEditsOwner::OnNumberOfOutputsChanged),
        On(1550, EN_CHANGE, &TaskPanelRoles::switcherUnitEdits, &CSwitcherUnitEditsOwner::OnUnitExpansionChanged),
        On(1551, EN_CHANGE, &TaskPanelRoles::systemAddress, &CSystemAddressOwner::OnSystemAddressChanged),
        On(1519, EN_CHANGE, &TaskPanelRoles::identityEdits, &CIdentityEditsOwner::OnSystemIdChanged),
        On(1547, EN_CHANGE, &TaskPanelRoles::groupId, &CGroupIdOwner::OnGroupIdChanged),
        On(1563, EN_CHANGE, &TaskPanelRoles::mainControl, &CMainControlOwner::OnMainControlPortChanged),
        On(1563, EN_KILLFOCUS, &TaskPanelRoles::controlPortCommits, &CControlPortCommitsOwner::OnMainControlPortKillFocus),
        On(1535, EN_CHANGE, &TaskPanelRoles::controlPortEdits, &CControlPortEditsOwner::OnControlTcpPortChanged, 0),
        On(1536, EN_CHANGE, &TaskPanelRoles::controlPortEdits, &CControlPortEditsOwner::OnControlTcpPortChanged, 1),
        On(1537, EN_CHANGE, &TaskPanelRoles::controlPortEdits, &CControlPortEditsOwner::OnControlTcpPortChanged, 2),
        On(1535, EN_KILLFOCUS, &TaskPanelRoles::controlPortCommits, &CControlPortCommitsOwner::OnControlTcpPortKillFocus, 0),
        On(1536, EN_KILLFOCUS, &TaskPanelRoles::controlPortCommits, &CControlPortCommitsOwner::OnControlTcpPortKillFocus, 1),
        On(1532, EN_CHANGE, &TaskPanelRoles::controlPortEdits, &CControlPortEditsOwner::OnControlTxdGroupChanged, 0),
        On(1533, EN_CHANGE, &TaskPanelRoles::controlPortEdits, &CControlPortEditsOwner::OnControlTxdGroupChanged, 1),
        On(1534, EN_CHANGE, &TaskPanelRoles::controlPortEdits, &CControlPortEditsOwner::OnControlTxdGroupChanged, 2),
        On(1529, EN_CHANGE, &TaskPanelRoles::controlPortEdits, &CControlPortEditsOwner::OnControlRxdGroupChanged, 0),
        On(1530, EN_CHANGE, &TaskPanelRoles::controlPortEdits, &CControlPortEditsOwner::OnControlRxdGroupChanged, 1),
        On(1531, EN_CHANGE, &TaskPanelRoles::controlPortEdits, &CControlPortEditsOwner::OnControlRxdGroupChanged, 2),
        On(1562, BN_CLICKED, &TaskPanelRoles::ioNameButton, &CIoNameButtonOwner::OnChangeIoName),
        On(1566, BN_CLICKED, &TaskPanelRoles::avoipVideoAudio, &CAvoipVideoAudioOwner::OnClearSwitchConfiguration),
        On(1538, CBN_SELENDOK, &TaskPanelRoles::mainControl, &CMainControlOwner::OnMainControlModeSelected),
        On(1539, CBN_SELENDOK, &TaskPanelRoles::controlBoxPortModes, &CControlBoxPortModesOwner::OnPortConfigurationSelected),
        // The control box and the AV-over-IP units share the three port-mode ids with different methods.
        On(1540, CBN_SELENDOK, &TaskPanelRoles::controlBoxPortModes, &CControlBoxPortModesOwner::OnControlModeSelected),
        On(1540, CBN_SELENDOK, &TaskPanelRoles::avoipPortModes, &CAvoipPortModesOwner::OnControlModeSelected, 0),
        On(1541, CBN_SELENDOK, &TaskPanelRoles::controlBoxPortModes, &CControlBoxPortModesOwner::OnControlModeSelected1541),
        On(1541, CBN_SELENDOK, &TaskPanelRoles::avoipPortModes, &CAvoipPortModesOwner::OnControlModeSelected, 1),
        On(1542, CBN_SELENDOK, &TaskPanelRoles::controlBoxPortModes, &CControlBoxPortModesOwner::OnControlModeSelected1542),
        On(1542, CBN_SELENDOK, &TaskPanelRoles::avoipPortModes, &CAvoipPortModesOwner::OnControlModeSelected, 2),
        On(1552, CBN_SELENDOK, &TaskPanelRoles::avoipPortModes, &CAvoipPortModesOwner::OnPortConfigurationSelected, 0),
        On(1553, CBN_SELENDOK, &TaskPanelRoles::avoipPortModes, &CAvoipPortModesOwner::OnPortConfigurationSelected, 1),
        On(1554, CBN_SELENDOK, &TaskPanelRoles::avoipPortModes, &CAvoipPortModesOwner::OnPortConfigurationSelected, 2),
        On(1555, CBN_SELENDOK, &TaskPanelRoles::avoipPortModes, &CAvoipPortModesOwner::OnIrModeSelected, 0),
        On(1556, CBN_SELENDOK, &TaskPanelRoles::avoipPortModes, &CAvoipPortModesOwner::OnIrModeSelected, 1),
        On(1557, CBN_SELENDOK, &TaskPanelRoles::avoipPortModes, &CAvoipPortModesOwner::OnIrModeSelected, 2),
        On(1589, CBN_SELENDOK, &TaskPanelRoles::buttonsMode, &CButtonsModeOwner::OnButtonsModeSelected),
        On(1518, CBN_SELENDOK, &TaskPanelRoles::avoipUnit, &CAvoipUnitOwner::OnDisplayControlSelected),

        // The control box in presentation mode.
        On(1430, EN_CHANGE, &TaskPanelRoles::roomSettings, &CRoomSettingsOwner::OnSwitchIpChanged),
        On(1430, EN_KILLFOCUS, &TaskPanelRoles::roomSettings, &CRoomSettingsOwner::OnSwitchIpKillFocus),
        On(1438, EN_CHANGE, &TaskPanelRoles::pjLinkEdit, &CPjLinkEditOwner::OnPjLinkIpChanged),
        On(1438, EN_KILLFOCUS, &TaskPanelRoles::pjLinkEdit, &CPjLinkEditOwner::OnPjLinkIpKillFocus),
        On(1448, EN_CHANGE, &TaskPanelRoles::roomSettings, &CRoomSettingsOwner::OnKeypadIpChanged),
        On(1448, EN_KILLFOCUS, &TaskPanelRoles::roomSettings, &CRoomSettingsOwner::OnKeypadIpKillFocus),
        On(1431, EN_CHANGE, &TaskPanelRoles::roomSettings, &CRoomSettingsOwner::OnStatusIntervalChanged),
        On(1434, EN_CHANGE, &TaskPanelRoles::roomSettings, &CRoomSettingsOwner::OnAutoOffTimeChanged),
        On(1435, EN_CHANGE, &TaskPanelRoles::roomSettings, &CRoomSettingsOwner::OnDisplay2OffTimeChanged),
        On(1432, CBN_SELENDOK, &TaskPanelRoles::roomSettings, &CRoomSettingsOwner::OnDisplay1BrandSelected),
        On(1433, CBN_SELENDOK, &TaskPanelRoles::roomSettings, &CRoomSettingsOwner::OnDisplay2BrandSelected),
        On(1439, CBN_SELENDOK, &TaskPanelRoles::roomSettings, &CRoomSettingsOwner::OnRepurposeCecSelected),
        On(1436, CBN_SELENDOK, &TaskPanelRoles::roomSettings, &CRoomSettingsOwner::OnKeypadDeviceSelected),
        On(1440, CBN_SELENDOK, &TaskPanelRoles::roomSettings, &CRoomSettingsOwner::OnKeypadPortSelected),
        On(1441, CBN_SELENDOK, &TaskPanelRoles::roomSettings, &CRoomSettingsOwner::OnCameraControlSelected),
        On(1450, CBN_SELENDOK, &TaskPanelRoles::roomSettings, &CRoomSettingsOwner::OnCameraControlTypeSelected),
        On(1456, CBN_SELENDOK, &TaskPanelRoles::roomSettings, &CRoomSettingsOwner::OnAmpControlSelected),
        On(1442, CBN_SELENDOK, &TaskPanelRoles::roomSettings, &CRoomSettingsOwner::OnAutoSwitchSelected),
        On(1443, CBN_SELENDOK, &TaskPanelRoles::roomSettings, &CRoomSettingsOwner::OnDisplayAutoPowerSelected),
        On(1449, CBN_SELENDOK, &TaskPanelRoles::roomSettings, &CRoomSettingsOwner::OnVirtualPressSelected),
        On(1510, CBN_SELENDOK, &TaskPanelRoles::roomSettings, &CRoomSettingsOwner::OnInput1ButtonSelected),
        On(1511, CBN_SELENDOK, &TaskPanelRoles::roomSettings, &CRoomSettingsOwner::OnInput2ButtonSelected),
        On(1512, CBN_SELENDOK, &TaskPanelRoles::roomSettings, &CRoomSettingsOwner::OnInput3ButtonSelected),
        On(1513, CBN_SELENDOK, &TaskPanelRoles::roomSettings, &CRoomSettingsOwner::OnInput4ButtonSelected),
        On(1514, CBN_SELENDOK, &TaskPanelRoles::roomSettings, &CRoomSettingsOwner::OnInput5ButtonSelected),
        On(1517, CBN_SELENDOK, &TaskPanelRoles::roomSettings, &CRoomSettingsOwner::OnNoSignalButtonSelected),
        On(1444, CBN_SELENDOK, &TaskPanelRoles::roomSettings, &CRoomSettingsOwner::OnRelayScreenSelected),
        On(1446, CBN_SELENDOK, &TaskPanelRoles::roomSettings, &CRoomSettingsOwner::OnIrTriggeringSelected),
        On(1445, CBN_SELENDOK, &TaskPanelRoles::roomSettings, &CRoomSettingsOwner::OnSwitchModelSelected),
        On(1447, CBN_SELENDOK, &TaskPanelRoles::roomSettings, &CRoomSettingsOwner::OnOccupancySensorSelected),
        // The control box's room settings: the number edits send when they are left.
        On(1431, EN_KILLFOCUS, &TaskPanelRoles::roomSettings, &CRoomSettingsOwner::OnStatusIntervalKillFocus),
        On(1434, EN_KILLFOCUS, &TaskPanelRoles::roomSettings, &CRoomSettingsOwner::OnAutoOffTimeKillFocus),
        On(1435, EN_KILLFOCUS, &TaskPanelRoles::roomSettings, &CRoomSettingsOwner::OnDisplay2OffTimeKillFocus),
    };
    return t;
}

}  // namespace

// Hands out one table shared by all panels. It is const and lives until the program ends, so
// references and pointers to its rows stay valid for the callers.
const std::vector<TaskPanelForward>& TaskPanelForwards()
{
    // Built on the first call and kept from then on; the language guarantees a single
    // initialization even if several threads arrive together.
    static const std::vector<TaskPanelForward> table = BuildForwards();
    return table;
}

CPropTaskPanel::CPropTaskPanel(QWidget* parent) : CXTPTaskPanel(parent) {}

// Deletes none of the owners. The table reaches them through raw pointers, so an owner must stay
// alive for as long as its role is set in the panel.
CPropTaskPanel::~CPropTaskPanel() = default;

// Returns the base class's result unchanged; the roles are cleared even when that creation fails.
BOOL CPropTaskPanel::Create(DWORD style, const QRect& rect, QWidget* parent, UINT id)
{
    // Comes before the base call, so a notification raised during creation finds no owner left
    // over from earlier. Roles assigned before Create are lost here.
    m_roles = {};
    return CXTPTaskPanel::Create(style, rect, parent, id);
}

namespace {

// Looks at the id alone, ignoring both the code and the roles. An id therefore counts as forwarded
// even when the panel has no owner for it, which keeps it from falling through to the settings
// rows.
bool IsForwardedId(int id)
{
    for (const TaskPanelForward& row : TaskPanelForwards())
        if (row.id == id)
            return true;
    return false;
}

// The first row for the notification whose role the panel takes; null when none.
const TaskPanelForward* RowFor(const TaskPanelRoles& roles, int id, UINT code)
{
    // Takes 1541 with CBN_SELENDOK as an example: if controlBoxPortModes is null and
    // avoipPortModes is set, the first matching row refuses, the second is returned, and its call
    // runs OnControlModeSelected(1).
    for (const TaskPanelForward& row : TaskPanelForwards())
        if (row.id == id && row.code == code && row.takes(roles))
            return &row;
    // Covers two cases the caller can't tell apart: the id has no row for this code, or it has one
    // but the panel lacks the role.
    return nullptr;
}

}  // namespace

// A notification goes either to the settings rows or to one table row, never to both. One that
// finds no taker is dropped silently, such as 1521 with EN_CHANGE, since the table has that id
// only with BN_CLICKED.
void CPropTaskPanel::OnControlNotify(int id, UINT code)
{
    // Ids the table does not know belong to the settings rows of the panel.
    if (!IsForwardedId(id)) {
        // A panel without settings rows is allowed; the notification is then ignored.
        if (m_roles.rows)
            m_roles.rows->OnRowNotify(id, code, -1);
        return;
    }
    // The rows of one control and notification, in order: the first whose
    // role the panel takes gets the call (the control box and the AV-over-IP
    // units share ids with different roles).
    if (const TaskPanelForward* row = RowFor(m_roles, id, code))
        row->call(m_roles);
}

// Follows the same branches as OnControlNotify, so a change to the routing there has to be made
// here too. For an id outside the table the code plays no part, and the answer is whether the
// settings rows have that id.
bool CPropTaskPanel::Reaches(int id, UINT code) const
{
    if (!IsForwardedId(id))
        return m_roles.rows && m_roles.rows->HasRow(id);
    // Uses the same lookup as the real dispatch, so for table ids a true result means that a call
    // would be made with the current roles.
    return RowFor(m_roles, id, code) != nullptr;
}

namespace {

// Gives the focus to the control that Tab (Shift+Tab: `backwards`) reaches
// past the task panel in its window's focus chain, the panel's own controls
// skipped; false when no other control of the window takes it.
bool FocusPastPanel(QWidget& panel, bool backwards)
{
    QWidget* top = panel.window();
    // Has no end condition of its own: Qt's focus chain is a ring, so the walk comes back to the
    // panel if nothing suitable turns up.
    for (QWidget* w = &panel;;) {
        w = backwards ? w->previousInFocusChain() : w->nextInFocusChain();
        // Back at the panel means a full turn without a candidate, and the focus has not been
        // touched.
        if (!w || w == &panel)
            return false;
        // The chain may also hold the window itself and widgets of other windows nested under it,
        // so those are passed over along with the panel's own children.
        if (panel.isAncestorOf(w) || w->isWindow() || w->window() != top)
            continue;
        // Tests the Tab bit of the policy, so a widget that takes focus only by click is skipped.
        // A widget with a focus proxy is skipped as well, because setFocus on it would move the
        // focus to the proxy, which has not been checked here.
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled() && !w->focusProxy()) {
            // The reason tells the widget which way the focus came; a QLineEdit, for instance,
            // selects its text when entered by Tab.
            w->setFocus(backwards ? Qt::BacktabFocusReason : Qt::TabFocusReason);
            return true;
        }
    }
}

}  // namespace

// Returns true when the key has been dealt with here; otherwise the base class decides.
bool CPropTaskPanel::PreTranslateKeyDown(UINT vkey, bool shift)
{
    // These two keys stop here whatever control has the focus, and the base class doesn't see
    // them.
    if (vkey == VK_ESCAPE || vkey == VK_RETURN)
        return true;
    if (vkey == VK_TAB && IsTabItems()) {
        // Tab past the last control item (Shift+Tab before the first, or from
        // the panel itself) leaves the panel for the window's next control:
        // the focus goes on round the window instead of round the panel.
        const std::vector<QWidget*> items = TabItems();
        // May be null when no widget of the application has the focus; both tests below then fail,
        // and only an empty item list counts as the end.
        const QWidget* focus = QApplication::focusWidget();
        // An item also counts as focused when the focus sits in one of its children, such as the
        // edit field inside an editable combo box.
        auto holds = [focus](const QWidget* w) { return focus && (w == focus || w->isAncestorOf(focus)); };
        // The empty test has to come first, since front and back on an empty vector are undefined.
        // With items A, B and C, Tab leaves from C and Shift+Tab from A or from the panel itself,
        // while Tab in B goes on to the base class.
        const bool atEnd = items.empty() || (shift ? focus == this || holds(items.front()) : holds(items.back()));
        // If no other control of the window accepts the focus, the key isn't consumed and falls
        // through to the base class's own Tab handling.
        if (atEnd && FocusPastPanel(*this, shift))
            return true;
    }
    return CXTPTaskPanel::PreTranslateKeyDown(vkey, shift);
}
