#include "ui/proptaskpanel.h"

#include <initializer_list>

#include "platform/dialogtemplate.h"

namespace {

using O = TaskPanelOwner;

constexpr uint32_t Bit(O o) { return 1u << static_cast<int>(o); }

constexpr uint32_t Set(std::initializer_list<O> owners)
{
    uint32_t m = 0;
    for (O o : owners)
        m |= Bit(o);
    return m;
}

// Slots 1 to 25: every live panel (the IR action panel is never created).
constexpr uint32_t ALL = ((1u << 26) - 1) & ~1u;
constexpr uint32_t AV = Set({O::NX470TX, O::NX470RX, O::NX370TX, O::NX370RX});

constexpr uint32_t Except(std::initializer_list<O> owners) { return ALL & ~Set(owners); }

constexpr uint32_t NAME_SET = Except({O::QMBSTx, O::Mosaic});
constexpr uint32_t MAC_SET =
    Except({O::ZVCam, O::PY2_8G, O::PresentationUSB, O::QMBSTx, O::Mosaic, O::QDR4x4, O::HV4x4ProK});
constexpr uint32_t IP_SET = Except({O::PresentationUSB, O::QMBSTx, O::Mosaic});
constexpr uint32_t MASK_SET =
    Except({O::VirtualRX, O::VirtualTX, O::ZVCam, O::PresentationUSB, O::QMBSTx, O::Mosaic});
constexpr uint32_t PORT_SET = Except({O::NX2800RX, O::NX2800TX, O::VirtualRX, O::VirtualTX, O::ZVCam,
                                      O::PresentationUSB, O::QMBSTx, O::Mosaic});
constexpr uint32_t LT650J = Bit(O::LT650J);

TaskPanelForward Plain(int id, UINT code, TaskPanelOwnerCall<> call, uint32_t receivers)
{
    return {id, code, call, nullptr, 0, receivers};
}

TaskPanelForward WithArg(int id, UINT code, TaskPanelOwnerCall<int> call, int arg, uint32_t receivers)
{
    return {id, code, nullptr, call, arg, receivers};
}

std::vector<TaskPanelForward> BuildForwards()
{
    std::vector<TaskPanelForward> t = {
        Plain(1521, BN_CLICKED, &CDhcpOwner::OnDhcpClicked, AV | Bit(O::LT650)),
        Plain(1558, BN_CLICKED, &CAvoipUnitOwner::OnStaticVideoIpClicked, AV),
        Plain(1580, BN_CLICKED, &CIdentityApplyOwner::OnApplyNameAndId,
              Except({O::VirtualRX, O::VirtualTX, O::QMBSTx, O::Mosaic})),
        Plain(1595, BN_CLICKED, &CAvoipUnitOwner::OnSetFactoryDefault, AV),
        Plain(1569, BN_CLICKED, &CAvoipUnitOwner::OnRebootDevice, AV),
        Plain(1570, BN_CLICKED, &CIdentityApplyOwner::OnApplyMainIp,
              Except({O::VirtualRX, O::VirtualTX, O::PresentationUSB, O::QMBSTx, O::Mosaic})),
        Plain(1579, BN_CLICKED, &CAvoipUnitOwner::OnApplyVideoIp, AV),
        Plain(1599, BN_CLICKED, &CVideoAudioApplyOwner::OnApplyVideoAudio, AV),
        Plain(1600, BN_CLICKED, &CAvoipUnitOwner::OnApplyVideoWall, Set({O::NX470RX, O::NX370RX})),
        Plain(1565, BN_CLICKED, &CAvoipUnitOwner::OnRebootVideo, AV),
        WithArg(1596, BN_CLICKED, &CAvoipUnitOwner::OnApplyControlPort, 1, AV),
        WithArg(1597, BN_CLICKED, &CAvoipUnitOwner::OnApplyControlPort, 2, AV),
        WithArg(1598, BN_CLICKED, &CAvoipUnitOwner::OnApplyControlPort, 3, AV),
        Plain(1520, EN_CHANGE, &CIdentityEditsOwner::OnNameChanged, NAME_SET),
        Plain(1520, EN_KILLFOCUS, &CIdentityEditsOwner::OnNameKillFocus, NAME_SET),
        Plain(1528, EN_CHANGE, &CIdentityEditsOwner::OnMacChanged, MAC_SET),
        Plain(1528, EN_KILLFOCUS, &CIdentityEditsOwner::OnMacKillFocus, MAC_SET),
        Plain(1564, EN_CHANGE, &CVideoNetworkEditsOwner::OnVideoMacChanged, AV),
        Plain(1564, EN_KILLFOCUS, &CVideoNetworkEditsOwner::OnVideoMacKillFocus, AV),
        Plain(1522, EN_CHANGE, &CIdentityEditsOwner::OnIpChanged, IP_SET),
        Plain(1522, EN_KILLFOCUS, &CIdentityEditsOwner::OnIpKillFocus, IP_SET),
        Plain(1498, EN_CHANGE, &CPjLinkEditOwner::OnPjLinkIpChanged, Set({O::NX470RX, O::NX370RX})),
        Plain(1498, EN_KILLFOCUS, &CPjLinkEditOwner::OnPjLinkIpKillFocus, Set({O::NX470RX, O::NX370RX})),
        Plain(1523, EN_CHANGE, &CIdentityEditsOwner::OnMaskChanged, MASK_SET),
        Plain(1523, EN_KILLFOCUS, &CIdentityEditsOwner::OnMaskKillFocus, MASK_SET),
        Plain(1524, EN_CHANGE, &CIdentityEditsOwner::OnGatewayChanged, MASK_SET),
        Plain(1524, EN_KILLFOCUS, &CIdentityEditsOwner::OnGatewayKillFocus, MASK_SET),
        Plain(1559, EN_CHANGE, &CVideoNetworkEditsOwner::OnVideoIpChanged, AV),
        Plain(1559, EN_KILLFOCUS, &CVideoNetworkEditsOwner::OnVideoIpKillFocus, AV),
        Plain(1560, EN_CHANGE, &CVideoNetworkEditsOwner::OnVideoMaskChanged, AV),
        Plain(1560, EN_KILLFOCUS, &CVideoNetworkEditsOwner::OnVideoMaskKillFocus, AV),
        Plain(1561, EN_CHANGE, &CVideoNetworkEditsOwner::OnVideoGatewayChanged, AV),
        Plain(1561, EN_KILLFOCUS, &CVideoNetworkEditsOwner::OnVideoGatewayKillFocus, AV),
        Plain(1525, EN_CHANGE, &CIdentityEditsOwner::OnPortChanged, PORT_SET),
        Plain(1548, EN_CHANGE, &CSwitcherUnitEditsOwner::OnNumberOfInputsChanged, Set({O::ORB8x8, O::Vex8x8D})),
        Plain(1549, EN_CHANGE, &CSwitcherUnitEditsOwner::OnNumberOfOutputsChanged, Set({O::ORB8x8, O::Vex8x8D})),
        Plain(1550, EN_CHANGE, &CSwitcherUnitEditsOwner::OnUnitExpansionChanged, Set({O::ORB8x8, O::Vex8x8D})),
        Plain(1551, EN_CHANGE, &CSystemAddressOwner::OnSystemAddressChanged,
              Set({O::ORB8x8, O::Vex8x8D, O::FZ8x8G, O::FZ8x8G_2})),
        Plain(1519, EN_CHANGE, &CIdentityEditsOwner::OnSystemIdChanged, AV | Bit(O::Mosaic)),
        Plain(1547, EN_CHANGE, &CGroupIdOwner::OnGroupIdChanged,
              Set({O::NX2800RX, O::NX2800TX, O::VirtualRX, O::VirtualTX})),
        Plain(1563, EN_CHANGE, &CMainControlOwner::OnMainControlPortChanged, Set({O::LT650, O::JB8_2}) | AV),
        Plain(1563, EN_KILLFOCUS, &CControlPortCommitsOwner::OnMainControlPortKillFocus, Bit(O::JB8_2)),
        WithArg(1535, EN_CHANGE, &CControlPortEditsOwner::OnControlTcpPortChanged, 0, Set({O::LT650, O::JB8_2}) | AV),
        WithArg(1536, EN_CHANGE, &CControlPortEditsOwner::OnControlTcpPortChanged, 1, Set({O::LT650, O::JB8_2}) | AV),
        WithArg(1537, EN_CHANGE, &CControlPortEditsOwner::OnControlTcpPortChanged, 2, Bit(O::LT650) | AV),
        WithArg(1535, EN_KILLFOCUS, &CControlPortCommitsOwner::OnControlTcpPortKillFocus, 0, Bit(O::JB8_2)),
        WithArg(1536, EN_KILLFOCUS, &CControlPortCommitsOwner::OnControlTcpPortKillFocus, 1, Bit(O::JB8_2)),
        WithArg(1532, EN_CHANGE, &CControlPortEditsOwner::OnControlTxdGroupChanged, 0, Bit(O::LT650) | AV),
        WithArg(1533, EN_CHANGE, &CControlPortEditsOwner::OnControlTxdGroupChanged, 1, Bit(O::LT650) | AV),
        WithArg(1534, EN_CHANGE, &CControlPortEditsOwner::OnControlTxdGroupChanged, 2, Bit(O::LT650) | AV),
        WithArg(1529, EN_CHANGE, &CControlPortEditsOwner::OnControlRxdGroupChanged, 0, Bit(O::LT650) | AV),
        WithArg(1530, EN_CHANGE, &CControlPortEditsOwner::OnControlRxdGroupChanged, 1, Bit(O::LT650) | AV),
        WithArg(1531, EN_CHANGE, &CControlPortEditsOwner::OnControlRxdGroupChanged, 2, Bit(O::LT650) | AV),
        Plain(1562, BN_CLICKED, &CIoNameButtonOwner::OnChangeIoName,
              Set({O::ORB8x8, O::Vex8x8D, O::FZ8x8G, O::FZ8x8G_2, O::PY2_8G, O::Presentation, O::PresentationUSB,
                   O::QDR4x4, O::HV4x4ProK})),
        Plain(1566, BN_CLICKED, &CAvoipVideoAudioOwner::OnClearSwitchConfiguration, AV),
        Plain(1538, CBN_SELENDOK, &CMainControlOwner::OnMainControlModeSelected, Set({O::RQ3000, O::LT650, O::JB8_2})),
        Plain(1539, CBN_SELENDOK, &CControlBoxPortModesOwner::OnPortConfigurationSelected, Bit(O::LT650)),
        // The control box and the AV-over-IP units share the three port-mode ids with different methods.
        Plain(1540, CBN_SELENDOK, &CControlBoxPortModesOwner::OnControlModeSelected, Bit(O::LT650)),
        WithArg(1540, CBN_SELENDOK, &CAvoipPortModesOwner::OnControlModeSelected, 0, AV),
        Plain(1541, CBN_SELENDOK, &CControlBoxPortModesOwner::OnControlModeSelected1541, Bit(O::LT650)),
        WithArg(1541, CBN_SELENDOK, &CAvoipPortModesOwner::OnControlModeSelected, 1, AV),
        Plain(1542, CBN_SELENDOK, &CControlBoxPortModesOwner::OnControlModeSelected1542, Bit(O::LT650)),
        WithArg(1542, CBN_SELENDOK, &CAvoipPortModesOwner::OnControlModeSelected, 2, AV),
        WithArg(1552, CBN_SELENDOK, &CAvoipPortModesOwner::OnPortConfigurationSelected, 0, AV),
        WithArg(1553, CBN_SELENDOK, &CAvoipPortModesOwner::OnPortConfigurationSelected, 1, AV),
        WithArg(1554, CBN_SELENDOK, &CAvoipPortModesOwner::OnPortConfigurationSelected, 2, AV),
        WithArg(1555, CBN_SELENDOK, &CAvoipPortModesOwner::OnIrModeSelected, 0, AV),
        WithArg(1556, CBN_SELENDOK, &CAvoipPortModesOwner::OnIrModeSelected, 1, AV),
        WithArg(1557, CBN_SELENDOK, &CAvoipPortModesOwner::OnIrModeSelected, 2, AV),
        Plain(1589, CBN_SELENDOK, &CButtonsModeOwner::OnButtonsModeSelected, Set({O::FZ8x8G, O::FZ8x8G_2})),
        Plain(1518, CBN_SELENDOK, &CAvoipUnitOwner::OnDisplayControlSelected, AV),

        // The control box in presentation mode.
        Plain(1430, EN_CHANGE, &CRoomSettingsOwner::OnSwitchIpChanged, LT650J),
        Plain(1430, EN_KILLFOCUS, &CRoomSettingsOwner::OnSwitchIpKillFocus, LT650J),
        Plain(1438, EN_CHANGE, &CPjLinkEditOwner::OnPjLinkIpChanged, LT650J),
        Plain(1438, EN_KILLFOCUS, &CPjLinkEditOwner::OnPjLinkIpKillFocus, LT650J),
        Plain(1448, EN_CHANGE, &CRoomSettingsOwner::OnKeypadIpChanged, LT650J),
        Plain(1448, EN_KILLFOCUS, &CRoomSettingsOwner::OnKeypadIpKillFocus, LT650J),
        Plain(1431, EN_CHANGE, &CRoomSettingsOwner::OnStatusIntervalChanged, LT650J),
        Plain(1434, EN_CHANGE, &CRoomSettingsOwner::OnAutoOffTimeChanged, LT650J),
        Plain(1435, EN_CHANGE, &CRoomSettingsOwner::OnDisplay2OffTimeChanged, LT650J),
        Plain(1432, CBN_SELENDOK, &CRoomSettingsOwner::OnDisplay1BrandSelected, LT650J),
        Plain(1433, CBN_SELENDOK, &CRoomSettingsOwner::OnDisplay2BrandSelected, LT650J),
        Plain(1439, CBN_SELENDOK, &CRoomSettingsOwner::OnRepurposeCecSelected, LT650J),
        Plain(1436, CBN_SELENDOK, &CRoomSettingsOwner::OnKeypadDeviceSelected, LT650J),
        Plain(1440, CBN_SELENDOK, &CRoomSettingsOwner::OnKeypadPortSelected, LT650J),
        Plain(1441, CBN_SELENDOK, &CRoomSettingsOwner::OnCameraControlSelected, LT650J),
        Plain(1450, CBN_SELENDOK, &CRoomSettingsOwner::OnCameraControlTypeSelected, LT650J),
        Plain(1456, CBN_SELENDOK, &CRoomSettingsOwner::OnAmpControlSelected, LT650J),
        Plain(1442, CBN_SELENDOK, &CRoomSettingsOwner::OnAutoSwitchSelected, LT650J),
        Plain(1443, CBN_SELENDOK, &CRoomSettingsOwner::OnDisplayAutoPowerSelected, LT650J),
        Plain(1449, CBN_SELENDOK, &CRoomSettingsOwner::OnVirtualPressSelected, LT650J),
        Plain(1510, CBN_SELENDOK, &CRoomSettingsOwner::OnInput1ButtonSelected, LT650J),
        Plain(1511, CBN_SELENDOK, &CRoomSettingsOwner::OnInput2ButtonSelected, LT650J),
        Plain(1512, CBN_SELENDOK, &CRoomSettingsOwner::OnInput3ButtonSelected, LT650J),
        Plain(1513, CBN_SELENDOK, &CRoomSettingsOwner::OnInput4ButtonSelected, LT650J),
        Plain(1514, CBN_SELENDOK, &CRoomSettingsOwner::OnInput5ButtonSelected, LT650J),
        Plain(1517, CBN_SELENDOK, &CRoomSettingsOwner::OnNoSignalButtonSelected, LT650J),
        Plain(1444, CBN_SELENDOK, &CRoomSettingsOwner::OnRelayScreenSelected, LT650J),
        Plain(1446, CBN_SELENDOK, &CRoomSettingsOwner::OnIrTriggeringSelected, LT650J),
        Plain(1445, CBN_SELENDOK, &CRoomSettingsOwner::OnSwitchModelSelected, LT650J),
        Plain(1447, CBN_SELENDOK, &CRoomSettingsOwner::OnOccupancySensorSelected, LT650J),
        // The control box's room settings: the number edits send when they are left.
        Plain(1431, EN_KILLFOCUS, &CRoomSettingsOwner::OnStatusIntervalKillFocus, LT650J),
        Plain(1434, EN_KILLFOCUS, &CRoomSettingsOwner::OnAutoOffTimeKillFocus, LT650J),
        Plain(1435, EN_KILLFOCUS, &CRoomSettingsOwner::OnDisplay2OffTimeKillFocus, LT650J),
    };
    return t;
}

}  // namespace

const std::vector<TaskPanelForward>& TaskPanelForwards()
{
    static const std::vector<TaskPanelForward> table = BuildForwards();
    return table;
}

CPropTaskPanel::CPropTaskPanel(QWidget* parent) : CXTPTaskPanel(parent) {}

CPropTaskPanel::~CPropTaskPanel() = default;

BOOL CPropTaskPanel::Create(DWORD style, const QRect& rect, QWidget* parent, UINT id)
{
    m_owners.fill(nullptr);
    return CXTPTaskPanel::Create(style, rect, parent, id);
}

void CPropTaskPanel::SetOwner(TaskPanelOwner slot, CPropTaskPanelOwner* owner)
{
    const int i = static_cast<int>(slot);
    if (i >= 1 && i <= TASK_PANEL_OWNER_SLOTS)
        m_owners[static_cast<size_t>(i)] = owner;
}

CPropTaskPanelOwner* CPropTaskPanel::GetOwner(TaskPanelOwner slot) const
{
    const int i = static_cast<int>(slot);
    return i >= 1 && i <= TASK_PANEL_OWNER_SLOTS ? m_owners[static_cast<size_t>(i)] : nullptr;
}

namespace {

bool IsForwardedId(int id)
{
    for (const TaskPanelForward& row : TaskPanelForwards())
        if (row.id == id)
            return true;
    return false;
}

}  // namespace

void CPropTaskPanel::OnControlNotify(int id, UINT code)
{
    // Ids the table does not know belong to the settings rows of the owners.
    if (!IsForwardedId(id)) {
        for (int slot = 1; slot <= TASK_PANEL_OWNER_SLOTS; ++slot)
            if (CPanelRowsOwner* rows = OwnerRole<CPanelRowsOwner>(m_owners[static_cast<size_t>(slot)]);
                rows && rows->OnRowNotify(id, code, -1))
                return;
        return;
    }
    // The rows of one control and notification, in order; the first receiving
    // slot that is set with an owner of the method's role gets the call.
    for (const TaskPanelForward& row : TaskPanelForwards()) {
        if (row.id != id || row.code != code)
            continue;
        for (int slot = 1; slot <= TASK_PANEL_OWNER_SLOTS; ++slot) {
            CPropTaskPanelOwner* owner = m_owners[static_cast<size_t>(slot)];
            if (!owner || !(row.receivers & (1u << slot)))
                continue;
            if (row.call ? row.call(*owner) : row.callArg(*owner, row.arg))
                return;
        }
    }
}

bool CPropTaskPanel::PreTranslateKeyDown(UINT vkey, bool shift)
{
    if (vkey == VK_ESCAPE || vkey == VK_RETURN)
        return true;
    return CXTPTaskPanel::PreTranslateKeyDown(vkey, shift);
}
