/*
 * Keeps the frame to one selection, held in the shared CScanContext: a device, a row of the
 * decoder or encoder table, or an unlinked system entry, next to the controller on the canvas. A
 * new choice first closes the old device link, then sets the context pointers, shows the panel and
 * finally connects the device or queues reads for the row. SelectDevice and the controller
 * functions call each other through ApplyControllerMode and the host, so a device being selected
 * can lose its place midway and has to be put back by Reclaim. The closing functions look up units
 * and link them to switcher entries by IP address.
 */
#include "scan/selection.h"

#include <algorithm>
#include <iterator>
#include <type_traits>

#include "common/addresshelpers.h"
#include "common/devicemodels.h"
#include "common/strutil.h"
#include "device/csdevice.h"
#include "device/switcherlinks.h"
#include "scan/avoipcommandqueue.h"
#include "scan/avoiptransport.h"
#include "scan/previewcaptures.h"
#include "scan/waitcountdown.h"
#include "scan/scancontext.h"
#include "scan/scanhost.h"

namespace {

// One read a freshly selected unit is asked for; `tx` sends "TX" as the third
// text (opcodes whose meaning depends on the unit family).
struct SelectRead {
    int opcode;
    bool tx;
};

// Reads are queued in array order. Opcode 269 stands in both tables, plain for a decoder row and
// with "TX" for an encoder row, so the flag must move along with the opcode.
constexpr SelectRead RxSelectReads[] = {
    {31, false},  {25, false}, {27, false}, {13, false},  {17, false},  {15, false},
    {269, false}, {19, false}, {23, false}, {21, false},  {261, false}, {263, false},
};
constexpr SelectRead TxSelectReads[] = {
    {31, false}, {25, false}, {27, false},  {13, false},  {17, false},  {15, false},
    {19, false}, {271, true}, {23, false},  {21, false},  {267, true},  {269, true},
};

constexpr int MULTIVIEWER_TYPE = 3;
constexpr int PRESENTATION_MODE_VERSION = 20000;  // firmware 2.0.0 and later

// Switcher 1 holds the 4K family (37, 38, 41, 42), switcher 2 the NX5700 family.
int SwitcherPositionFor(int typeCode)
{
    switch (typeCode) {
    case DEVTYPE_NX470ENC:
    case DEVTYPE_NX470DEC:
    case DEVTYPE_NX370ENC:
    case DEVTYPE_NX370DEC:
        return 1;
    case DEVTYPE_NX5700ENC:
    case DEVTYPE_NX5700DEC:
        return 2;
    default:
        // Here 0 means no switcher, although position 0 exists and RefreshIpSystemLinks uses it.
        // Callers must therefore test for 0 before passing the result to GetSwitcher.
        return 0;
    }
}

IODeviceInfo* FirstEntry(const std::vector<std::unique_ptr<IODeviceInfo>>& entries)
{
    // Null comes back for an empty list and also when the first slot holds no entry; later slots
    // are not tried.
    return entries.empty() ? nullptr : entries.front().get();
}

// Ties EndWaitCursor to the end of the scope, so the cursor is restored on an early exit or
// exception too. Copying is barred because a copy would end the same wait twice.
class WaitCursor {
public:
    explicit WaitCursor(CSelectionHost& host) : m_host(host) { m_host.BeginWaitCursor(); }
    ~WaitCursor() { m_host.EndWaitCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    CSelectionHost& m_host;
};

}  // namespace

// What differs between the decoder and the encoder table.
struct CDeviceSelection::RecordTable {
    // Both callers fill this struct by position, so a field added or moved here must move in
    // SelectScanRecord and SelectScanRecordAlt as well. Swapping two int members would still
    // compile.
    int panelKind;
    // Starting value of the row's ConnFlag counter. From -13 it takes a rise of 34 to pass
    // SELECT_LOST_COUNT (20), from -12 a rise of 33.
    int failureStart;
    int pendingMask;
    const SelectRead* reads;
    int readCount;
    // This table's selection and masks, then the other table's.
    int& selected;
    int& pending;
    int& changed;
    // References into the context, like the three above: writing them drops the other table's row,
    // which keeps at most one row selected across both tables.
    int& otherSelected;
    int& otherPending;
    int& otherChanged;
};

CDeviceSelection::CDeviceSelection(CScanContext& context, CSelectionHost& host, const CScanSessionRoles& roles, CSelectionUnits& units,
                                   CAvoipCommandQueue& queue,
                                   platform::TimerHost& timers, CWaitCountdown& waits, CPreviewCaptures& previews,
                                   CScanFileCalls& scanFile)
    : m_ctx(context),
      m_host(host), m_roles(roles),
      m_units(units),
      m_queue(queue),
      m_timers(timers),
      m_waits(waits),
      m_previews(previews),
      m_scanFile(scanFile)
{
}

// ---- helpers ------------------------------------------------------------------------

void CDeviceSelection::CloseLink(CSDevice* device)
{
    if (device)
        m_units.CloseDeviceLink(*device);
}

// The GUI device's link is closed unless it is also the selected device, whose
// link belongs to the selection and is closed when the selection changes.
void CDeviceSelection::ReleaseGuiDevice()
{
    CSDevice* gui = m_ctx.m_pGuiDevice;
    // The pointer is cleared before the link is closed, so anything reached from the close no
    // longer finds this device in the GUI role.
    m_ctx.m_pGuiDevice = nullptr;
    if (gui && gui != m_ctx.m_pSelectedDevice)
        CloseLink(gui);
}

void CDeviceSelection::ReleaseSelectedDevice()
{
    CSDevice* selected = m_ctx.m_pSelectedDevice;
    m_ctx.m_pSelectedDevice = nullptr;
    CloseLink(selected);
}

// Leaves m_pSelectedObject alone: ShowEntryPanel still compares the new entry with the old one
// after this call, and ClearSelectionState resets it itself.
void CDeviceSelection::ClearCommon()
{
    m_ctx.m_nSelectedTxRecord = -1;
    m_ctx.m_nSelectedRxRecord = -1;
    m_ctx.m_nTxPendingMask = 0;
    m_ctx.m_nTxChangedMask = 0;
    // The GUI device goes first. ReleaseGuiDevice skips the close when the device is also the
    // selected one, and that test needs m_pSelectedDevice still set; in the reverse order such a
    // device would be closed twice.
    ReleaseGuiDevice();
    ReleaseSelectedDevice();
}

// Re-applying a special-control mode selects no device (and the preview start
// may select another one): the device being selected stays the selection.
bool CDeviceSelection::Reclaim(CSDevice* device)
{
    // False means the selection survived and nothing was touched. True means it had been replaced
    // or cleared, so what the panel shows may belong to something else.
    if (m_ctx.m_pSelectedDevice == device)
        return false;
    ReleaseSelectedDevice();
    m_ctx.m_pSelectedDevice = device;
    return true;
}

void CDeviceSelection::CheckModeButtons(bool medical, bool courtroom, bool standard)
{
    m_roles.frame.CheckCommand(ID_UI_MEDICAL_BUTTON, medical);
    m_roles.frame.CheckCommand(ID_UI_COURTROOM_BUTTON, courtroom);
    m_roles.frame.CheckCommand(ID_UI_DEFAULT_BUTTON, standard);
}

CSDevice* CDeviceSelection::LiveDevice(const CUnit* unit) const
{
    if (!unit)
        return nullptr;
    // The connected device is tested on its own before the listed ones. The unit pointer may be
    // stale, so it must not be dereferenced on the way.
    if (m_ctx.m_pConnectedDevice && static_cast<CUnit*>(m_ctx.m_pConnectedDevice) == unit)
        return m_ctx.m_pConnectedDevice;
    return m_ctx.FindListed(unit);
}

// What a newly shown controller's special-control mode sets: the mode
// buttons, the status polling and the preview captures.
void CDeviceSelection::ApplyControllerMode(CSDevice* controller, bool selectUnit)
{
    // Both callers set m_pSelectedController to this controller beforehand; StartPreviewCaptures
    // reads it from there. Modes 1 and 2 run polling, 0 and 4 count as standard, and another value
    // such as 3 leaves all three buttons unchecked.
    const int mode = controller->SpecControl;
    if (mode == 1 || mode == 2) {
        CheckModeButtons(mode == 1, mode == 2, false);
        // With a null device SelectDevice returns before its own mode handling, so this call
        // cannot loop back through the host into the controller selection.
        SelectDevice(nullptr, 1);
        m_waits.StartStatusPolling();
        if (m_roles.frame.MmsPreviewSetting() != 0) {
            StartPreviewCaptures();
            m_host.RefreshGui(controller);
            InvalidateCanvas();
        }
        return;
    }
    if (mode == 0 || mode == 4) {
        CheckModeButtons(false, false, true);
        CSDevice* switcher = m_ctx.GetSwitcher(1);
        // SelectDeviceForGui passes selectUnit as false, since a unit is already being selected
        // then and picking the switcher's remembered one would replace it. The unit comes from
        // switcher 1, whichever controller is being shown.
        if (selectUnit && switcher && switcher->SelectedUnit) {
            CSDevice* unit = LiveDevice(switcher->SelectedUnit);
            if (!unit) {
                switcher->SelectedUnit = nullptr;  // deleted since it was picked
            } else if (!m_ctx.m_pSelectedDevice || switcher->ConnectionKind == 0 || switcher->ConnectionKind == 3) {
                SelectDevice(unit, 1);
            }
        }
    } else {
        CheckModeButtons(false, false, false);
    }
    // Reached by the modes other than 1 and 2, which returned above with polling still running.
    m_waits.StopStatusPolling();
    if (m_ctx.m_nPreviewCaptureFlag)
        m_previews.StopPreviewCaptures();
}

// ---- selection ----------------------------------------------------------------------

void CDeviceSelection::SelectDevice(CSDevice* device, int force)
{
    ReleaseGuiDevice();
    // The null test matters: with no connected device both pointers would be null, and clearing
    // the selection would reset the filter and rebuild the tree.
    if (device && device == m_ctx.m_pConnectedDevice) {
        // The filter first, so that the rebuilt tree shows every kind.
        m_roles.filterCommands.SetDeviceFilter(255);
        m_host.RefreshDevicesTree(0);
        m_roles.filterCommands.UpdateDeviceFilterButtons();
    }
    // Choosing the same device again keeps its link and the other selection state. The panel is
    // shown again only when forced, and a reconnect happens only after a lost link.
    if (device == m_ctx.m_pSelectedDevice) {
        if (device && force)
            m_roles.properties.ShowObjectProperties(PANEL_DEVICE, device);
        // A unit whose link was lost or did not open is connected again when
        // it is chosen again.
        if (device && device->Link().IsLinkLost())
            m_units.ConnectDevice(*device, 0);
        return;
    }
    // The old link is closed before the new device takes its place; ReleaseSelectedDevice works on
    // m_pSelectedDevice, so after the assignment it would close the wrong one.
    ReleaseSelectedDevice();
    m_ctx.m_pSelectedDevice = device;
    if (!device) {
        if (force)
            m_roles.properties.ShowObjectProperties(PANEL_DEVICE, nullptr);
        return;
    }
    const CString ip = device->MainIPAddress;

    if (CSDevice* controller = m_ctx.m_pSelectedController) {
        const int mode = controller->SpecControl;
        if (mode == 1 || mode == 2) {
            // The host call reselects the controller, and ApplyControllerMode then selects no
            // device. That is why this device needs reclaiming right after.
            if (mode == 1)
                m_host.OnSpecializedUiMms();
            else
                m_host.OnSpecializedUiCcs();
            // The result can be ignored here, because the other selections are cleared and the
            // panel is shown just below in either case.
            Reclaim(device);
        } else if (m_roles.frame.HasRibbonButton(ID_UI_MEDICAL_BUTTON) && m_roles.frame.HasRibbonButton(ID_UI_COURTROOM_BUTTON) &&
                   m_roles.frame.HasRibbonButton(ID_UI_DEFAULT_BUTTON)) {
            CheckModeButtons(false, false, true);
        }
    }

    // Kept as a lambda because it runs a second time if loading the switcher's GUI disturbed the
    // selection.
    auto clearOthers = [&] {
        m_ctx.m_pSelectedObject = nullptr;
        m_ctx.m_nSelectedTxRecord = -1;
        m_ctx.m_nSelectedRxRecord = -1;
        m_ctx.m_nTxPendingMask = 0;
        m_ctx.m_nRxPendingMask = 0;
        m_ctx.m_nTxChangedMask = 0;
        m_ctx.m_nRxChangedMask = 0;
    };
    clearOthers();
    m_roles.properties.ShowObjectProperties(PANEL_DEVICE, device);

    bool found = false;
    const int type = device->DeviceType;
    const int position = SwitcherPositionFor(type);
    if (CSDevice* switcher = position ? m_ctx.GetSwitcher(position) : nullptr) {
        const bool encoder = IsEncoderType(type);
        if (encoder) {
            // Captures need a decoder's console link, as StartPreviewCaptures explains, so
            // choosing an encoder ends them.
            m_previews.StopPreviewCaptures();
            if (switcher == m_ctx.m_pSelectedController) {
                m_host.RefreshGui(switcher);
            } else {
                // The earlier unit is dropped before the GUI is loaded, so the template is not
                // built around it. The loop further down stores the new unit if an entry matches
                // its address.
                switcher->SelectedUnit = nullptr;
                SelectDeviceForGui(switcher);
            }
        } else if (switcher != m_ctx.m_pSelectedController) {
            // A decoder whose switcher is already on the canvas skips this, leaving the GUI as it
            // stands.
            switcher->SelectedUnit = nullptr;
            SelectDeviceForGui(switcher);
        }
        // Loading the switcher's GUI in mode 1 or 2 deselects the device and empties the panel.
        // Only then are the clearing and the panel repeated.
        if (Reclaim(device)) {
            clearOthers();
            m_roles.properties.ShowObjectProperties(PANEL_DEVICE, device);
        }
        // There is no break, so several entries with the same address are harmless: each match
        // stores the same device.
        for (const auto& entry : encoder ? switcher->Inputs : switcher->Outputs) {
            if (entry && IsSameIp(entry->IP, ip)) {
                switcher->SelectedUnit = device;
                found = true;
            }
        }
    }

    // A status read is requested only if the unit belongs to the switcher and the flag is set; the
    // progress display is put to 0 before the connection starts. Otherwise the link is opened
    // without one.
    if (found && m_waits.m_nStatusReadFlag > 0) {
        m_units.ShowLoadProgress(0, device);
        m_units.ConnectDevice(*device, 1);
    } else {
        m_units.ConnectDevice(*device, 0);
    }
}

void CDeviceSelection::SelectController(CSDevice* device, int force)
{
    ReleaseGuiDevice();
    // Even when nothing else changes, the GUI device has already been released by this point. A
    // pending template deferral also survives this return.
    if (device == m_ctx.m_pSelectedController && !force)
        return;
    m_ctx.m_pSelectedController = device;
    if (device) {
        const bool deferred = device == m_pTemplateDeferred;
        // A deferral lasts for one selection: choosing a different device drops it too, and that
        // device gets its template at once.
        m_pTemplateDeferred = nullptr;
        if (!deferred) {
            // The wait cursor covers the template and the list colouring and ends before the mode
            // is applied.
            WaitCursor wait(m_host);
            m_host.LoadDeviceTemplate(device);
            if (m_ctx.m_arrSwitchers.size() > 3 && m_ctx.GetSwitcher(3) == device)
                m_host.ColorIoLists(device);
        }
        // Runs for a deferred template as well, so the mode buttons, polling and scan file follow
        // the controller even though its GUI is not loaded yet.
        ApplyControllerMode(device, true);
        m_scanFile.SaveScanFileForDevice();
    } else {
        m_host.LoadDeviceTemplate(nullptr);
        m_waits.StopStatusPolling();
    }
    if (!m_bTreeHeld)
        m_host.RefreshDevicesTree(1);
}

// Unlike SelectController it does not save the scan file, rebuild the tree, consult the template
// deferral or pick the switcher's remembered unit, as the SelectDevice call around it goes on to
// handle the unit.
void CDeviceSelection::SelectDeviceForGui(CSDevice* device)
{
    if (!device || device == m_ctx.m_pSelectedController)
        return;
    m_ctx.m_pSelectedController = device;
    {
        WaitCursor wait(m_host);
        m_host.LoadDeviceTemplate(device);
    }
    ApplyControllerMode(device, false);
}

template <class Record>
void CDeviceSelection::SelectRecord(Record* record, int forcePanel, int forceRead, const RecordTable& table)
{
    table.otherSelected = -1;
    table.otherPending = 0;
    table.otherChanged = 0;
    m_ctx.m_pSelectedObject = nullptr;
    ReleaseGuiDevice();
    ReleaseSelectedDevice();

    std::conditional_t<std::is_same_v<Record, ScannedRxRecord>, ScannedRxTable, ScannedTxTable>* rows;
    int count;
    if constexpr (std::is_same_v<Record, ScannedRxRecord>) {
        rows = &m_ctx.m_rxRecords;
        count = m_ctx.m_nRxCount;
    } else {
        rows = &m_ctx.m_txRecords;
        count = m_ctx.m_nTxCount;
    }
    // The stored count is limited to the real table size, so a count that is too high cannot lead
    // past the end.
    count = std::min(count, static_cast<int>(rows->size()));
    int row = -1;
    for (int i = 0; i < count && record; ++i) {
        // Rows are matched by address, so the record must be the table's own element; a copy with
        // equal contents is not found. A null record leaves row at -1 as well.
        if (&(*rows)[static_cast<size_t>(i)] == record) {
            row = i;
            break;
        }
    }
    if (row < 0)
        return;

    const bool changed = table.selected != row;
    if (changed || forcePanel)
        m_roles.properties.ShowObjectProperties(table.panelKind, record);
    table.selected = row;
    const bool alreadyRead = record->Reported.SettingsRead != 0;

    // A newly selected row is read only if its settings were not asked for before; coming back to
    // it later queues nothing unless forceRead is set.
    if ((changed && !alreadyRead) || forceRead) {
        // Must be taken before the next line overwrites the counter. A row at 21 or more counts as
        // lost, and its views are refreshed once the reads are queued.
        const bool lost = record->ConnFlag > SELECT_LOST_COUNT;
        record->ConnFlag = table.failureStart;
        // Marks the expected values as owed. For an encoder, 7679 is 8191 less 512, so bit 9 stays
        // clear.
        table.pending = table.pendingMask;
        table.changed = 0;
        const CString address = FormatIpPlain(record->IpAddr);
        for (int i = 0; i < table.readCount; ++i) {
            IpCommandRequest request;
            request.Address = address;
            request.Opcode = table.reads[i].opcode;
            if (table.reads[i].tx)
                request.Arg3 = u"TX";
            m_queue.QueueIpCommand(request);
        }
        // Set when the reads are queued, not when answers arrive, so selecting the row again
        // meanwhile does not queue them twice.
        record->Reported.SettingsRead = 1;
        if (lost)
            m_waits.RefreshDeviceViews();
    }
    // Started for a valid row even when no reads were queued, so polling goes on for a row that
    // was read earlier.
    m_timers.SetTimer(TIMER_KEY_IP_POLL, IP_UNIT_POLL_PERIOD_MS);
}

void CDeviceSelection::SelectScanRecord(ScannedRxRecord* record, int forcePanel, int forceRead)
{
    const RecordTable table{PANEL_RX_RECORD,
                            -13,
                            RX_SELECT_PENDING_MASK,
                            RxSelectReads,
                            static_cast<int>(std::size(RxSelectReads)),
                            m_ctx.m_nSelectedRxRecord,
                            m_ctx.m_nRxPendingMask,
                            m_ctx.m_nRxChangedMask,
                            m_ctx.m_nSelectedTxRecord,
                            m_ctx.m_nTxPendingMask,
                            m_ctx.m_nTxChangedMask};
    SelectRecord(record, forcePanel, forceRead, table);
}

void CDeviceSelection::SelectScanRecordAlt(ScannedTxRecord* record, int forcePanel, int forceRead)
{
    const RecordTable table{PANEL_TX_RECORD,
                            -12,
                            TX_SELECT_PENDING_MASK,
                            TxSelectReads,
                            static_cast<int>(std::size(TxSelectReads)),
                            m_ctx.m_nSelectedTxRecord,
                            m_ctx.m_nTxPendingMask,
                            m_ctx.m_nTxChangedMask,
                            m_ctx.m_nSelectedRxRecord,
                            m_ctx.m_nRxPendingMask,
                            m_ctx.m_nRxChangedMask};
    SelectRecord(record, forcePanel, forceRead, table);
}

void CDeviceSelection::ShowEntryPanel(IODeviceInfo* entry, int force, int kind)
{
    ClearCommon();
    if (!entry) {
        m_ctx.m_pSelectedObject = nullptr;
        m_roles.properties.ShowObjectProperties(PANEL_NONE, nullptr);
        return;
    }
    // The old object is still in m_pSelectedObject here, so showing the same entry again without
    // force leaves the panel untouched.
    if (entry != m_ctx.m_pSelectedObject || force)
        m_roles.properties.ShowObjectProperties(kind, entry);
    m_ctx.m_pSelectedObject = entry;
}

void CDeviceSelection::ShowObjectPanel16(IODeviceInfo* entry, int force)
{
    ShowEntryPanel(entry, force, PANEL_INPUT_ENTRY);
}

void CDeviceSelection::ShowObjectPanel17(IODeviceInfo* entry, int force)
{
    ShowEntryPanel(entry, force, PANEL_OUTPUT_ENTRY);
}

void CDeviceSelection::ClearSelectionState()
{
    ClearCommon();
    m_ctx.m_pSelectedObject = nullptr;
    m_roles.properties.ShowObjectProperties(PANEL_NONE, nullptr);
}

void CDeviceSelection::ShowDevicePanel(CSDevice* device) { m_roles.properties.ShowObjectProperties(PANEL_DEVICE, device); }

void CDeviceSelection::ShowControllerPanel(CSDevice* switcher, VideoWallInfo* wall)
{
    if (!switcher || !wall) {
        m_roles.properties.ShowObjectProperties(PANEL_DEVICE, nullptr);
        return;
    }
    // Only walls with a MainHor of 1 are bound; for others the panel and SelectedWall stay as they
    // were.
    if (wall->MainHor != 1)
        return;
    const auto& walls = switcher->VideoWalls;
    const auto it = std::find_if(walls.begin(), walls.end(), [&](const auto& w) { return w.get() == wall; });
    if (it == walls.end())
        return;  // not one of this switcher's walls
    // The panel is given the switcher, and this index tells which wall is meant: the second wall
    // in the list gives 1.
    switcher->SelectedWall = static_cast<int>(it - walls.begin());
    m_roles.properties.ShowObjectProperties(PANEL_DEVICE, switcher);
}

int CDeviceSelection::StartPreviewCaptures()
{
    CSDevice* controller = m_ctx.m_pSelectedController;
    if (!controller)
        return 0;
    const int mode = controller->SpecControl;
    const CSDevice* selected = m_ctx.m_pSelectedDevice;
    if (mode != 1 && mode != 2 && selected && IsEncoderType(selected->DeviceType)) {
        // The captures need the console link of a decoder: move the selection
        // to the unit of the first output, given the system has inputs at all.
        CSDevice* unit = nullptr;
        const IODeviceInfo* firstOutput = FirstEntry(controller->Outputs);
        // The unit stays null if there is no first input or output, or no scanned unit has the
        // output's address. SelectDevice then clears the selection, and the timer starts all the
        // same.
        if (FirstEntry(controller->Inputs) && firstOutput)
            unit = FindIpUnitByIp(firstOutput->IP);
        SelectDevice(unit, 1);
    }
    // Set after SelectDevice on purpose: that call can itself stop the captures, which would undo
    // a flag and timer set earlier.
    m_ctx.m_nPreviewCaptureFlag = 1;
    m_timers.SetTimer(TIMER_KEY_PREVIEW_CAPTURE, PREVIEW_CAPTURE_PERIOD_MS);
    return 0;
}

int CDeviceSelection::SetPropertiesButtonState(int position, int state)
{
    if (position >= 0 && position <= 3)
        m_roles.propertyButtons.SetPropertyButtonState(position, state);
    // Returned unchanged even when it lies outside 0 to 3 and no button was touched.
    return position;
}

// ---- look-ups -------------------------------------------------------------------------

CSDevice* CDeviceSelection::FindIpUnitByIp(const CString& ip) const
{
    for (const auto* list : {&m_ctx.m_arrEncoders, &m_ctx.m_arrDecoders})
        for (CSDevice* d : *list)
            if (d && IsSameIp(d->MainIPAddress, ip))
                return d;
    return nullptr;
}

CSDevice* CDeviceSelection::FindNthMultiviewer(int n) const
{
    // Zero and negative numbers become 1. With n = 2 the first match raises seen to 1 and is
    // passed over, and the second is returned; too few matches give null.
    const int wanted = std::max(n, 1);
    int seen = 0;
    for (CSDevice* d : m_ctx.m_arrProducts)
        if (d && d->DeviceType == MULTIVIEWER_TYPE && ++seen == wanted)
            return d;
    return nullptr;
}

CSDevice* CDeviceSelection::FindPresentationModeBox() const
{
    // A box reporting 19999 is passed over and the search goes on, while 20000 qualifies.
    for (CSDevice* d : m_ctx.m_arrProducts)
        if (d && d->DeviceType == DEVTYPE_LT650 && d->MainVersionNumber >= PRESENTATION_MODE_VERSION)
            return d;
    return nullptr;
}

bool CDeviceSelection::IsDeviceNameUsed(const ScannedUnitCommon* record, const CString& name) const
{
    const int txCount = std::min(m_ctx.m_nTxCount, static_cast<int>(m_ctx.m_txRecords.size()));
    for (int i = 0; i < txCount; ++i) {
        const ScannedUnitCommon* r = &m_ctx.m_txRecords[static_cast<size_t>(i)];
        // The row being named is skipped by address so that it does not clash with itself. With a
        // null record no row is skipped.
        if (r != record && CompareExact(r->Name, name))
            return true;
    }
    const int rxCount = std::min(m_ctx.m_nRxCount, static_cast<int>(m_ctx.m_rxRecords.size()));
    for (int i = 0; i < rxCount; ++i) {
        const ScannedUnitCommon* r = &m_ctx.m_rxRecords[static_cast<size_t>(i)];
        if (r != record && CompareExact(r->Name, name))
            return true;
    }
    return false;
}

// ---- IP systems ------------------------------------------------------------------------

void CDeviceSelection::UpdateIpSystemForDevice(CSDevice* device)
{
    if (!device)
        return;
    const int position = SwitcherPositionFor(device->DeviceType);
    if (position == 0)
        return;
    CSDevice* switcher = m_ctx.GetSwitcher(position);
    if (!switcher) {
        // Clearing the mark lets the values be copied afresh once a switcher with a matching entry
        // is there again.
        device->TreeItemState &= ~DEVICE_TREE_LINKED;
        return;
    }
    const bool encoder = IsEncoderType(device->DeviceType);
    IODeviceInfo* match = nullptr;
    for (const auto& entry : encoder ? switcher->Inputs : switcher->Outputs) {
        if (entry && IsSameIp(entry->IP, device->MainIPAddress)) {
            match = entry.get();
            break;
        }
    }
    // Values are copied only when the unit goes from unlinked to linked. Later calls for a linked
    // unit leave the entry alone, so changes made there are not overwritten.
    if (match && !(device->TreeItemState & DEVICE_TREE_LINKED)) {
        const std::vector<CSDevice*>& list = encoder ? m_ctx.m_arrEncoders : m_ctx.m_arrDecoders;
        const auto it = std::find(list.begin(), list.end(), device);
        // The zero-based place in the unit list, so the third encoder gives 2. A device that is
        // not in the list gives 0.
        match->Index = it == list.end() ? 0 : static_cast<int>(it - list.begin());
        match->Reserved1 = 1;  // the entry's linked mark
        // The unit's own values under the configuration keys of both rows.
        const IODeviceInfo& own = device->OwnIo;
        if (encoder) {
            match->CtrlDisp = own.CtrlDisp;  // "In_CtrlSrc"
            match->Link = own.LinkStatus;    // "In_Link"
        } else {
            match->AutoVSwitch = own.AutoVSwitch;  // "Out_AutoVSwitch"
            match->CtrlDisp = own.CtrlDisp;        // "Out_CtrlDisp"
            match->Input = own.Input;              // "Out_Input"
            match->Local_In = own.Local_In;        // "Local_In"
            match->Link = own.LinkStatus;          // "Out_Link"
            // ApplyControllerMode treats 4 like 0, with the standard button checked and polling
            // stopped, the next time this switcher is shown.
            if (own.CtrlDisp > 0)
                switcher->SpecControl = 4;  // TV
        }
    }
    if (match)
        device->TreeItemState |= DEVICE_TREE_LINKED;
    else
        device->TreeItemState &= ~DEVICE_TREE_LINKED;
}

void CDeviceSelection::RefreshDeviceTree(CSDevice* device)
{
    if (!device) {
        m_host.RefreshDevicesTree(1);
        return;
    }
    // A coarse test: a type between the bounds without a switcher position gets 0 from
    // SwitcherPositionFor, and UpdateIpSystemForDevice returns without changes.
    if (device->DeviceType >= DEVTYPE_NX470ENC && device->DeviceType <= DEVTYPE_NX370DEC)
        UpdateIpSystemForDevice(device);
    m_host.RefreshUnitRow(ScannedUnitRef::Of(device));
}

void CDeviceSelection::RefreshIpSystemLinks()
{
    // Positions 0 to 2 are left out here, so four switchers mean just position 3 is refreshed. The
    // tree is rebuilt once after the loop rather than per switcher.
    if (m_ctx.m_arrSwitchers.size() >= 4) {
        for (size_t i = 3; i < m_ctx.m_arrSwitchers.size(); ++i) {
            if (CSDevice* switcher = m_ctx.m_arrSwitchers[i]) {
                m_host.RefreshSwitcherLinks(switcher);
                m_host.ColorIoLists(switcher);
            }
        }
        m_roles.ipSystemTree.RefreshTree(1);
    }
    // The standing switcher of what is selected follows its units: the 4K
    // switcher for a device, the IP switcher for a scanned record.
    CSDevice* standing = nullptr;
    // A selected device takes precedence over a table row; with neither, no switcher is
    // synchronised.
    if (m_ctx.m_pSelectedDevice)
        standing = m_ctx.GetSwitcher(1);
    else if (m_ctx.m_nSelectedTxRecord >= 0 || m_ctx.m_nSelectedRxRecord >= 0)
        standing = m_ctx.GetSwitcher(0);
    if (standing)
        standing->SwitcherLinks().SyncIoFromProjectUnits();
}

void CDeviceSelection::UpdateSelectedDeviceGui()
{
    if (m_ctx.m_pSelectedController)
        m_host.RefreshAudioSettingsPage(m_ctx.m_pSelectedController);
}

void CDeviceSelection::InvalidateCanvas() { m_host.InvalidateCanvas(); }
