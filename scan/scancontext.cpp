/*
 * Holds the records and devices of a scan and controls when those devices are freed. The lists own
 * their devices through raw pointers, while the selections, switcher references and selectable
 * entries only borrow them, so a borrowed pointer has to be dropped when its device goes. A device
 * let go inside a nested wait is parked in m_retiredDevices, and a message deferred to the top of
 * the event loop leads to DeleteRetiredDevices. Single records are reached through bounded
 * lookups, because the counts are public fields.
 */
#include "scan/scancontext.h"

#include <algorithm>

#include "common/devicemodels.h"
#include "device/csdevice.h"
#include "scan/heldscan.h"
#include "platform/messages.h"
#include "platform/nestedloops.h"

CScanContext::CScanContext() = default;

CScanContext::~CScanContext()
{
    // These borrowed pointers are emptied before the lists delete what they name, so code reached
    // from a device's destructor finds null here, not a freed address.
    ClearSelectableDevices();
    m_pSelectedDevice = nullptr;
    m_pGuiDevice = nullptr;
    m_pSelectedController = nullptr;
    m_pSelectedObject = nullptr;
    delete m_pConnectedDevice;
    m_pConnectedDevice = nullptr;
    m_pSwitcherRef4k = nullptr;
    m_pSwitcherRef5700 = nullptr;
    DeleteDevices(m_arrDiscovered);
    DeleteDevices(m_arrEncoders);
    DeleteDevices(m_arrDecoders);
    DeleteDevices(m_arrProducts);
    DeleteDevices(m_arrSwitchers);
    // Parked devices are freed here directly; the vector alone would drop the pointers without
    // deleting anything.
    DeleteDevices(m_retiredDevices);
}

void CScanContext::DisposeDevice(CSDevice* device)
{
    if (!device)
        return;
    if (platform::AtTopOfLoop()) {
        delete device;
        return;
    }
    m_retiredDevices.push_back(device);
    // Only the push that makes the list non-empty defers a message; devices parked after it are
    // freed by the same one.
    if (m_retiredDevices.size() == 1)
        platform::DeferToTopOfLoop(platform::WM_RELEASE_DEVICES, 0, 0);
}

void CScanContext::RetireDevice(CSDevice* device)
{
    if (!device)
        return;
    m_retiredDevices.push_back(device);
    if (m_retiredDevices.size() == 1)
        platform::DeferToTopOfLoop(platform::WM_RELEASE_DEVICES, 0, 0);
}

void CScanContext::DeleteRetiredDevices()
{
    if (m_retiredDevices.empty())
        return;
    if (!platform::AtTopOfLoop()) {
        // The list is kept and the message deferred again. Without that, nothing would free these
        // devices, since a push onto a non-empty list defers no message.
        platform::DeferToTopOfLoop(platform::WM_RELEASE_DEVICES, 0, 0);
        return;
    }
    DeleteDevices(m_retiredDevices);
}

namespace {

// Bounds the index by the count and by the table's size, so a count beyond the table cannot lead
// outside it. With a count of 3, indexes 0 to 2 give a record, while -1 and 3 give null; a
// negative count gives null for every index.
template <class Table>
auto* RecordAt(Table& table, int count, int index)
{
    const int valid = std::min(count, static_cast<int>(table.size()));
    return index >= 0 && index < valid ? &table[static_cast<size_t>(index)] : nullptr;
}

}  // namespace

int CScanContext::GetScannedTxCount() const
{
    return std::clamp(m_nTxCount, 0, MAX_SCANNED_TX);
}

int CScanContext::GetScannedRxCount() const
{
    return std::clamp(m_nRxCount, 0, MAX_SCANNED_RX);
}

ScannedTxRecord* CScanContext::GetScannedTxRecord(int index)
{
    return RecordAt(m_txRecords, m_nTxCount, index);
}

ScannedRxRecord* CScanContext::GetScannedRxRecord(int index)
{
    return RecordAt(m_rxRecords, m_nRxCount, index);
}

ScannedTxTable* CScanContext::GetScannedTxTable(int& count)
{
    count = m_nTxCount;
    return &m_txRecords;
}

ScannedRxTable* CScanContext::GetScannedRxTable(int& count)
{
    count = m_nRxCount;
    return &m_rxRecords;
}

// Both masks of the chosen side are replaced whole, not merged with the bits they held; the other
// side keeps its own.
void CScanContext::SetSelectedRecordReadMasks(bool encoder, int awaited, int received)
{
    (encoder ? m_nTxPendingMask : m_nRxPendingMask) = awaited;
    (encoder ? m_nTxChangedMask : m_nRxChangedMask) = received;
}

CString CScanContext::GetLocalAdapterAddress() const
{
    return m_strScannedNetwork.IsEmpty() ? CString(u"127.000.000.001") : m_strScannedNetwork;
}

std::vector<CUnit*> CScanContext::GetEncoderUnits() const
{
    return AsUnits(m_arrEncoders);
}

std::vector<CUnit*> CScanContext::GetDecoderUnits() const
{
    return AsUnits(m_arrDecoders);
}

CUnit* CScanContext::GetSelectedDevice() const
{
    return m_pSelectedDevice;
}

CSDevice* CScanContext::GetIpSystemSwitcher() const
{
    // Positions 0 to 2 belong to the fixed switchers of RecreateSwitchers, so the first IP system
    // sits at 3.
    return m_arrSwitchers.size() > 3 ? GetSwitcher(3) : nullptr;
}

CSDevice* CScanContext::GetSwitcher(int position) const
{
    if (position < 0 || position >= static_cast<int>(m_arrSwitchers.size()))
        return nullptr;
    return m_arrSwitchers[static_cast<size_t>(position)];
}

void CScanContext::ClearSelectableDevices()
{
    m_nSelectableCount = 0;
    m_nSelectablePos[0] = 0;
    m_nSelectablePos[1] = 0;
    for (CSDevice*& d : m_pSelectableDevices)
        d = nullptr;
}

bool CScanContext::AddSelectableDevice(CSDevice* device)
{
    if (m_nSelectableCount < 0 || m_nSelectableCount >= SELECTABLE_DEVICE_COUNT)
        return false;
    m_pSelectableDevices[m_nSelectableCount++] = device;
    return true;
}

void CScanContext::DeleteDevices(std::vector<CSDevice*>& list)
{
    while (!list.empty()) {
        CSDevice* d = list.back();
        // The pointer leaves the list before the delete, so the list never names a device under
        // destruction.
        list.pop_back();
        delete d;
    }
}

void CScanContext::RecreateSwitchers(CDeviceSessionRoles* owner, int scanLinked)
{
    DeleteDevices(m_arrSwitchers);
    // The order sets the positions: CScanFile::ReadScanState reads an NX470 record into position 1
    // and an NX5700 record into position 2.
    for (int code : {DEVTYPE_RIVADURO, DEVTYPE_NX470_SWITCHER, DEVTYPE_NX5700_SWITCHER}) {
        auto* d = new CSDevice();
        d->SetOwner(owner);
        d->DeviceType = code;
        d->ModelName = DeviceModelName(code);
        d->ScanLinked = scanLinked;
        m_arrSwitchers.push_back(d);
    }
}

void CScanContext::EmptyTables()
{
    for (int i = 0; i < m_nTxCount && i < MAX_SCANNED_TX; ++i)
        m_txRecords[static_cast<size_t>(i)].TreeItem = nullptr;
    for (int i = 0; i < m_nRxCount && i < MAX_SCANNED_RX; ++i)
        m_rxRecords[static_cast<size_t>(i)].TreeItem = nullptr;
    // The counts drop last because the loops above take their range from them. The other record
    // fields keep their old values, but GetScannedTxRecord and GetScannedRxRecord no longer reach
    // them.
    m_nTxCount = 0;
    m_nRxCount = 0;
}

void CScanContext::DropHeldScan()
{
    if (!m_pHeldScan)
        return;
    // Moving the pointer out first leaves m_pHeldScan null, so a call that comes back here during
    // the disposal finds nothing to drop.
    std::unique_ptr<CHeldScan> held = std::move(m_pHeldScan);
    for (std::vector<CSDevice*>* list :
         {&held->m_arrDiscovered, &held->m_arrEncoders, &held->m_arrDecoders, &held->m_arrProducts}) {
        for (auto it = list->rbegin(); it != list->rend(); ++it)
            DisposeDevice(*it);
        // The held scan is destroyed on return and must not still list devices that are already
        // disposed of.
        list->clear();
    }
}

void CScanContext::ResetScanState(CDeviceSessionRoles* owner)
{
    DropHeldScan();
    m_pSwitcherRef4k = nullptr;
    m_pSwitcherRef5700 = nullptr;
    m_pSwitchFileSource = nullptr;
    m_nSelectedTxRecord = -1;
    m_nSelectedRxRecord = -1;
    // The switchers and lists go away: nothing may keep pointing into them.
    m_pSelectedController = nullptr;
    m_pSelectedObject = nullptr;
    ClearSelectableDevices();
    // The old switchers go before the encoders and decoders, as they can hold pointers to those
    // units (SelectedUnit, MasterUnit, HostDevice).
    RecreateSwitchers(owner, 0);
    EmptyTables();
    DeleteDevices(m_arrDiscovered);
    DeleteDevices(m_arrEncoders);
    DeleteDevices(m_arrDecoders);
    DeleteDevices(m_arrProducts);
}

// Deletes nothing and leaves the device in its owning list; taking it out and freeing it remain
// the caller's work.
void CScanContext::ForgetDevice(const CSDevice* device)
{
    if (!device)
        return;
    if (m_pSelectedDevice == device)
        m_pSelectedDevice = nullptr;
    if (m_pGuiDevice == device)
        m_pGuiDevice = nullptr;
    if (m_pSelectedController == device)
        m_pSelectedController = nullptr;
    if (m_pSwitcherRef4k == device)
        m_pSwitcherRef4k = nullptr;
    if (m_pSwitcherRef5700 == device)
        m_pSwitcherRef5700 = nullptr;
    if (m_pSwitchFileSource == device)
        m_pSwitchFileSource = nullptr;
    for (CSDevice* s : m_arrSwitchers) {
        if (s && s->SelectedUnit == device)
            s->SelectedUnit = nullptr;
        if (s && s->MasterUnit == device)
            s->MasterUnit = nullptr;
    }
    // The selection page reads the first count entries: close the gap.
    int kept = 0;
    // Compacts in place, which works because kept never passes i. Forgetting B in A, B, C moves C
    // to entry 1, sets entry 2 to null and lowers the count from 3 to 2; a device entered twice
    // loses both entries.
    for (int i = 0; i < m_nSelectableCount && i < SELECTABLE_DEVICE_COUNT; ++i)
        if (m_pSelectableDevices[i] != device)
            m_pSelectableDevices[kept++] = m_pSelectableDevices[i];
    for (int i = kept; i < SELECTABLE_DEVICE_COUNT; ++i)
        m_pSelectableDevices[i] = nullptr;
    m_nSelectableCount = kept;
}

// The connected device and the retired ones are not searched, so they give null.
std::vector<CSDevice*>* CScanContext::ListOf(const CSDevice* device)
{
    for (auto* list : {&m_arrEncoders, &m_arrDecoders, &m_arrProducts, &m_arrDiscovered, &m_arrSwitchers})
        if (std::find(list->begin(), list->end(), device) != list->end())
            return list;
    return nullptr;
}

CSDevice* CScanContext::FindListed(const CUnit* unit) const
{
    // The cast is applied to the listed device, which is alive, and not to the unit, whose memory
    // may be gone.
    for (const auto* list : {&m_arrEncoders, &m_arrDecoders, &m_arrProducts, &m_arrDiscovered, &m_arrSwitchers})
        for (CSDevice* device : *list)
            if (device && static_cast<CUnit*>(device) == unit)
                return device;
    return nullptr;
}

bool CScanContext::HoldsDevice(const CSDevice* device) const
{
    // Null is refused first, as it would otherwise equal an unset pointer below and count as held.
    if (!device)
        return false;
    if (device == m_pConnectedDevice || device == m_pGuiDevice || device == m_pSelectedDevice)
        return true;
    return FindListed(device) == device;
}

bool IsScanCommandChecked(unsigned commandId, int scanKind)
{
    switch (commandId) {
    case 492:
        return scanKind == SCAN_NETWORK;
    case 493:
        return scanKind == SCAN_ADD;
    case 494:
        return scanKind == SCAN_SINGLE_IP;
    case 495:
        return scanKind == SCAN_SINGLE_SERIAL;
    // SCAN_NONE matches none of the cases above, so all four buttons stay unchecked until a scan
    // kind is set.
    default:
        return false;
    }
}
