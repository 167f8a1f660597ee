/*
 * Runs firmware loading over a list of encoders and a list of decoders, one unit at a time, behind
 * a view interface that does the drawing. InitDialog fills the rows and the per-model firmware
 * slots; ticks decide which units load and which slot controls are enabled. OnStartLoad starts the
 * first ticked unit, and each OnUnitLoadingFinished records that unit and starts the next,
 * encoders before decoders, until none is left. The loader reports progress, text and result into
 * shared members, which must be recorded before BeginUnit resets them. m_nCurrent holds the
 * loading row of each list, or -1.
 */
#include "scan/firmwareloadrun.h"

#include <algorithm>

#include "common/strutil.h"
#include "device/csdevice.h"
#include "device/firmwarerecord.h"
#include "device/neighbours/devicesessionroles.h"
#include "platform/modal.h"
#include "scan/scancontext.h"

// Slot order: encoder and decoder of each model, left and right column of the
// dialog. Slots 8 and 9 keep and fetch their firmware under the "-II" key like
// the other "-II" slots: the server gives the same package for both NX5700
// keys, and the plain key must not be switched to a download behind a file
// the user chose for it.
const ModelSlotInfo ModelSlotTable[MODEL_SLOT_COUNT] = {
    {37, 0, LOAD_LIST_ENCODERS, u"NX470 Encoder firmware file:", 2914, 2916, 2921, 2919, 2923,
     u"Please select NX470 Encoder Firmware File.", u"Select ZV-NX470ENC Main Firmware",
     {u"ZVNX470ENC", u"ZV-NX470ENC", u"ZV-NX470ENC-II"},
     u"Wrong file selected! Please select ZV-NX470ENC Main Firmware file.", 0, u"http://.../ZVNX470ENC.zvf"},
    {38, 0, LOAD_LIST_DECODERS, u"NX470 Decoder firmware file:", 2915, 2917, 2920, 2918, 2922,
     u"Please select NX470 Decoder Firmware File.", u"Select ZV-NX470DEC Main Firmware",
     {u"ZVNX470DEC", u"ZV-NX470DEC", u"ZV-NX470DEC-II"},
     u"Wrong file selected! Please select ZV-NX470DEC Main Firmware file.", 0, u"http://.../ZVNX470DEC.zvf"},
    {37, 1, LOAD_LIST_ENCODERS, u"NX470ENC-II firmware file:", 2944, 2946, 2951, 2949, 2953,
     u"Please select NX470ENC-II Firmware File.", u"Select ZV-NX470ENC-II Main Firmware",
     {u"ZVNX470ENCII", u"ZVNX470ENC-II", u"ZV-NX470ENC-II"},
     u"Wrong file selected! Please select ZV-NX470ENC-II Main Firmware file.", 1, u"http://.../ZVNX470ENC-II.zvf"},
    {38, 1, LOAD_LIST_DECODERS, u"NX470DEC-II firmware file:", 2945, 2947, 2950, 2948, 2952,
     u"Please select NX470DEC-II Firmware File.", u"Select ZV-NX470DEC-II Main Firmware",
     {u"ZVNX470DECII", u"ZVNX470DEC-II", u"ZV-NX470DEC-II"},
     u"Wrong file selected! Please select ZV-NX470DEC-II Main Firmware file.", 1, u"http://.../ZVNX470DEC-II.zvf"},
    {41, -1, LOAD_LIST_ENCODERS, u"NX370 Encoder firmware file:", 2924, 2926, 2931, 2929, 2933,
     u"Please select NX370 Encoder Firmware File.", u"Select ZV-NX370ENC Main Firmware",
     {u"ZVNX370ENC", u"ZV-NX370ENC", nullptr},
     u"Wrong file selected! Please select ZV-NX370ENC Main Firmware file.", 0, u"http://.../ZVNX370ENC.zvf"},
    {42, -1, LOAD_LIST_DECODERS, u"NX370 Decoder firmware file:", 2925, 2927, 2930, 2928, 2932,
     u"Please select NX370 Decoder Firmware File.", u"Select ZV-NX370DEC Main Firmware",
     {u"ZVNX370DEC", u"ZV-NX370DEC", nullptr},
     u"Wrong file selected! Please select ZV-NX370DEC Main Firmware file.", 0, u"http://.../ZVNX370DEC.zvf"},
    {39, 0, LOAD_LIST_ENCODERS, u"NX5700 Encoder firmware file:", 2934, 2936, 2941, 2939, 2943,
     u"Please select NX5700 Encoder Firmware File.", u"Select ZV-NX5700ENC Main Firmware",
     {u"ZVNX5700ENC", u"ZV-NX5700ENC", nullptr},
     u"Wrong file selected! Please select ZV-NX5700ENC Main Firmware file.", 0, u"http://.../ZVNX5700ENC.zvf"},
    {40, 0, LOAD_LIST_DECODERS, u"NX5700 Decoder firmware file:", 2935, 2937, 2940, 2938, 2942,
     u"Please select NX5700 Decoder Firmware File.", u"Select ZV-NX5700DEC Main Firmware",
     {u"ZVNX5700DEC", u"ZV-NX5700DEC", nullptr},
     u"Wrong file selected! Please select ZV-NX5700DEC Main Firmware file.", 0, u"http://.../ZVNX5700DEC.zvf"},
    {39, 1, LOAD_LIST_ENCODERS, u"NX5700ENC-II firmware file:", 2954, 2956, 2961, 2959, 2963,
     u"Please select NX5700ENC-II Encoder Firmware File.", u"Select ZV-NX5700ENC-II Main Firmware",
     {u"ZVNX5700ENCII", u"ZVNX5700ENC-II", u"ZV-NX5700ENC-II"},
     u"Wrong file selected! Please select ZV-NX5700ENC-II Main Firmware file.", 1, u"http://.../ZVNX5700ENC-II.zvf"},
    {40, 1, LOAD_LIST_DECODERS, u"NX5700DEC-II firmware file:", 2955, 2957, 2960, 3004, 2962,
     u"Please select NX5700DEC-II Decoder Firmware File.", u"Select ZV-NX5700DEC-II Main Firmware",
     {u"ZVNX5700DECII", u"ZVNX5700DEC-II", u"ZV-NX5700DEC-II"},
     u"Wrong file selected! Please select ZV-NX5700DEC-II Main Firmware file.", 1, u"http://.../ZVNX5700DEC-II.zvf"},
};

// Finds the table row for a unit by list, type code and hardware variant, or -1 when the model has
// no slot. The result is used both as an index into m_slots and as a bit number in the SlotsInUse
// mask.
int ModelSlotOf(int list, int typeCode, int variant)
{
    for (int s = 0; s < MODEL_SLOT_COUNT; ++s) {
        const ModelSlotInfo& m = ModelSlotTable[s];
        if (m.list != list || m.typeCode != typeCode)
            continue;
        // A negative table variant matches any hardware. Otherwise only "is it 1" is compared, so
        // a unit variant of -1 counts as plain. Type 37 with variant 1 passes over slot 0 and
        // returns 2; type 41 returns 4 whatever its variant.
        if (m.variant < 0 || (m.variant == 1) == (variant == 1))
            return s;
    }
    return -1;
}

// Gives the short model name for the type column. A type code that belongs to the other list, or
// to no loadable model, gives an empty text.
CString UnitTypeText(int list, int typeCode, int variant)
{
    const bool second = variant == 1;
    // Each decoder code is its encoder's code plus one: 37 and 38, 39 and 40, 41 and 42. With
    // offset 1 the tests below look for 38, 40 and 42.
    const int offset = list == LOAD_LIST_DECODERS ? 1 : 0;
    if (typeCode == 37 + offset)
        return second ? u"470-II" : u"470";
    if (typeCode == 39 + offset)
        return second ? u"Pro-II" : u"Pro";
    if (typeCode == 41 + offset)
        return u"370";
    return CString();
}

// Checks a file by its name alone, before anything is read: it must start with one of the slot's
// prefixes and end in the package extension. For slot 0, "ZVNX470ENC_1.zvf" passes and
// "ZVNX470DEC.zvf" does not.
bool IsSlotFileName(int slot, const CString& fileName)
{
    if (slot < 0 || slot >= MODEL_SLOT_COUNT)
        return false;
    bool prefixed = false;
    // A null entry ends the prefix list early; the models with only two spellings have one in
    // third place.
    for (const char16_t* p : ModelSlotTable[slot].prefixes) {
        if (!p)
            break;
        const CString prefix(p);
        // A name shorter than the prefix yields a shorter Left() and so cannot match.
        if (CompareExact(fileName.Left(prefix.GetLength()), prefix)) {
            prefixed = true;
            break;
        }
    }
    const CString ext = fileName.Right(4);
    // Two spellings of the extension are accepted, all lower or all upper case; a mixed one such
    // as ".Zvf" is refused.
    return prefixed && (CompareExact(ext, u".zvf") || CompareExact(ext, u".ZVF"));
}

CString LoadResultLogLine(const CSDevice& unit, const CString& result)
{
    return u"Firmware loading " + unit.MainIPAddress + u" (" + unit.DeviceName + u"): " + result + u"\r\n";
}

// `total` counts failed units too, so the successes are the difference: 5 units with 2 failed
// gives "3 Devices successfully, 2 failed."
CString LoadSummaryText(int total, int failed)
{
    if (failed > 0)
        return CString::Formatted(u"Firmware loading finished: %d Devices successfully, %d failed.", total - failed,
                                  failed);
    return CString::Formatted(u"Firmware of all %d selected Devices successfully loaded.", total);
}

namespace {

// An empty address gives an empty line, so the label does not stand alone while no unit is
// loading.
CString DeviceIpLine(const CString& address)
{
    return address.IsEmpty() ? CString() : u"Device IP Address : " + address;
}

CString FileNamePart(const CString& path)
{
    // Both separators count, whichever comes last. Without one, ReverseFind gives -1 twice and
    // Mid(0) returns the whole text.
    const int slash = std::max(path.ReverseFind(u'/'), path.ReverseFind(u'\\'));
    return path.Mid(slash + 1);
}

}  // namespace

CFirmwareLoadRun::CFirmwareLoadRun(CFirmwareLoadView& view) : m_view(view) {}

// Null without a scan. A list value other than the encoders' gives the decoders, so UnitCount
// checks the value itself before it indexes m_rows.
const std::vector<CSDevice*>* CFirmwareLoadRun::Units(int list) const
{
    if (!m_roles.pScan)
        return nullptr;
    return list == LOAD_LIST_ENCODERS ? &m_roles.pScan->m_arrEncoders : &m_roles.pScan->m_arrDecoders;
}

// The rows were made for the units the scan held when the dialog opened.
int CFirmwareLoadRun::UnitCount(int list) const
{
    const auto* units = Units(list);
    if (!units || (list != LOAD_LIST_ENCODERS && list != LOAD_LIST_DECODERS))
        return 0;
    // The scan's array can change size while the dialog is open. Taking the smaller size keeps a
    // row valid for both the array and m_rows.
    return static_cast<int>(std::min(units->size(), m_rows[list].size()));
}

// Null for a row out of range, and also for a valid row whose entry in the scan is null; callers
// check for both at once.
CSDevice* CFirmwareLoadRun::Unit(int list, int row) const
{
    return IsValidRow(list, row) ? (*Units(list))[static_cast<size_t>(row)] : nullptr;
}

bool CFirmwareLoadRun::IsValidRow(int list, int row) const
{
    return row >= 0 && row < UnitCount(list);
}

// Returns the first ticked row behind `after`, or -1. Passing -1 searches from row 0. Ticks are
// read at the moment of the call, so changing them during a run changes which units still load.
int CFirmwareLoadRun::NextTicked(int list, int after) const
{
    for (int r = std::max(after + 1, 0); r < UnitCount(list); ++r)
        if (m_rows[list][static_cast<size_t>(r)].Tick > 0)
            return r;
    return -1;
}

// Collects the slots that the ticked units need as a bit mask, bit s for slot s. A ticked plain
// NX470 encoder (slot 0) and an NX370 encoder (slot 4) give 1 + 16 = 17. Units of a model without
// a slot add nothing.
unsigned CFirmwareLoadRun::SlotsInUse(int list) const
{
    unsigned mask = 0;
    for (int r = 0; r < UnitCount(list); ++r) {
        const CSDevice* unit = Unit(list, r);
        if (!unit || m_rows[list][static_cast<size_t>(r)].Tick <= 0)
            continue;
        const int slot = ModelSlotOf(list, unit->DeviceType, UnitHardwareVariant(*unit));
        if (slot >= 0)
            mask |= 1u << slot;
    }
    return mask;
}

// Touches the controls of the given list's slots only, because the mask from SlotsInUse covers one
// list; the other list's controls would otherwise be disabled.
void CFirmwareLoadRun::EnableSlotControls(int list, unsigned inUse)
{
    for (int s = 0; s < MODEL_SLOT_COUNT; ++s) {
        const ModelSlotInfo& m = ModelSlotTable[s];
        if (m.list != list)
            continue;
        const bool on = (inUse >> s) & 1u;
        m_view.EnableItem(m.editId, on);
        m_view.EnableItem(m.chooseId, on);
        m_view.EnableItem(m.downloadId, on);
    }
}

// The tool tip of a slot. Mid(2) cuts the "v." that TakeSlotRecord puts in front, so "v.1.05"
// shows as "1.05".
CString SlotFirmwareSummary(const ModelFirmwareSlot& slot)
{
    if (slot.File.IsEmpty())
        return CString();
    return u"File: " + slot.File + u"\nVersion: " + slot.Version.Mid(2) + u"\nRelease: " + slot.Release;
}

void CFirmwareLoadRun::ShowSlotTexts()
{
    for (int s = 0; s < MODEL_SLOT_COUNT; ++s) {
        m_view.SetItemText(ModelSlotTable[s].editId, m_slots[s].File);
        m_view.SetItemText(ModelSlotTable[s].versionId, m_slots[s].Version);
        const CString summary = SlotFirmwareSummary(m_slots[s]);
        m_view.SetItemToolTip(ModelSlotTable[s].editId, summary);
        m_view.SetItemToolTip(ModelSlotTable[s].versionId, summary);
    }
}

// Keeps texts only, no pointer to the record, so the slot does not follow a later change of the
// record. `file` is what the dialog shows as the source: a path or a download address. An empty
// one makes OnStartLoad treat the slot as having no firmware.
void CFirmwareLoadRun::TakeSlotRecord(int slot, const FirmwareRecord& record, const CString& file)
{
    ModelFirmwareSlot& s = m_slots[slot];
    s.File = file;
    s.Version = u"v." + FirmwareRecordVersion(record);
    s.Release = FirmwareHeaderText(record.Header.Release, sizeof record.Header.Release);
}

// Shows at most one of the three pictures; an id that is none of them, such as the 0 from
// InitDialog, hides them all.
void CFirmwareLoadRun::SetPictures(int visibleId)
{
    for (int id : {IDC_MULTI_PICTURE_SUCCESS, IDC_MULTI_PICTURE_FAILURE, IDC_MULTI_PICTURE_BUSY})
        m_view.ShowItem(id, id == visibleId);
}

// The value is kept as well as shown, since RecordUnitResult writes it into the text of a failed
// unit.
void CFirmwareLoadRun::SetProgress(int percent)
{
    m_nProgress = percent;
    m_view.SetBarPos(percent);
}

// The kept text is more than display: when the unit ends, RecordUnitResult takes the last status
// text as that unit's result.
void CFirmwareLoadRun::SetStatusText(const CString& text)
{
    m_strStatus = text;
    m_view.SetItemText(IDC_MULTI_STATUS, m_strStatus);
}

void CFirmwareLoadRun::SetDeviceIp(const CString& address)
{
    m_strDeviceIp = address;
    m_view.SetItemText(IDC_MULTI_DEVICE_IP, DeviceIpLine(m_strDeviceIp));
}

void CFirmwareLoadRun::ShowResultImage()
{
    SetPictures(m_nUnitResult > 0 ? IDC_MULTI_PICTURE_SUCCESS : IDC_MULTI_PICTURE_FAILURE);
}

// Rebuilds one list from the scan, with every row ticked. Earlier ticks, states and results of the
// list are dropped.
void CFirmwareLoadRun::FillList(int list)
{
    m_view.DeleteAllRows(list);
    const auto* units = Units(list);
    // Sized to the scan's array, null entries included, so that a row number is also the unit's
    // index there.
    m_rows[list].assign(units ? units->size() : 0, UnitLoadRow{});
    for (size_t i = 0; i < m_rows[list].size(); ++i) {
        const CSDevice* unit = (*units)[i];
        std::vector<CString> cells(LOAD_LIST_COLUMNS);
        cells[0] = u" ";
        if (unit) {
            // "BL" stands in the ID column for a unit with a negative SystemID or with link state
            // 1.
            cells[1] = unit->SystemID < 0 || unit->GetLinkState() == 1 ? CString(u"BL")
                                                                      : CString::Formatted(u"%d", unit->SystemID);
            cells[2] = unit->MainIPAddress;
            cells[3] = unit->DeviceName;
            cells[4] = unit->MainVersion;
            cells[5] = UnitTypeText(list, unit->DeviceType, UnitHardwareVariant(*unit));
        }
        m_view.AddRow(list, cells);
        m_rows[list][i].Tick = 1;
        m_view.SetRowChecked(list, static_cast<int>(i), true);
    }
    m_view.RedrawList(list);
}

void CFirmwareLoadRun::InitDialog()
{
    SetPictures(0);
    m_view.EnableItem(IDC_MULTI_START, true);
    m_view.EnableItem(IDC_MULTI_CANCEL, true);
    m_view.EnableItem(IDC_MULTI_EXIT_RESCAN, false);
    m_view.EnableItem(IDC_MULTI_CANCEL_REMAINING, false);
    m_view.SetBarPos(m_nProgress);
    m_view.SetItemText(IDC_MULTI_STATUS, m_strStatus);
    m_view.SetItemText(IDC_MULTI_DEVICE_IP, DeviceIpLine(m_strDeviceIp));
    // While this is set, SetChecked and LogResult return at once and rows get the idle colour, so
    // view events during the filling cannot act on half-built rows.
    m_bUpdating = true;
    if (m_roles.pFirmware) {
        for (int s = 0; s < MODEL_SLOT_COUNT; ++s) {
            int fromFile = 0;
            const ModelSlotInfo& m = ModelSlotTable[s];
            // Firmware is looked up by fileVariant, not variant: the NX370 entries have variant -1
            // to match any unit but ask for their firmware under 0.
            if (const FirmwareRecord* r = m_roles.pFirmware->FindFirmwareRecord(m.typeCode, &fromFile, m.fileVariant))
                TakeSlotRecord(s, *r, r->Path);
        }
        for (int list : {LOAD_LIST_ENCODERS, LOAD_LIST_DECODERS}) {
            FillList(list);
            // Must follow FillList, which creates the ticks that SlotsInUse reads.
            EnableSlotControls(list, SlotsInUse(list));
        }
    }
    ShowSlotTexts();
    m_bUpdating = false;
}

// Records a tick made in the view; a negative row sets the whole list. The slot controls are then
// refreshed, since the last unit of a model may have been unticked or the first one ticked.
void CFirmwareLoadRun::SetChecked(int list, int row, int tick)
{
    if (m_bUpdating || !m_roles.pScan || row >= UnitCount(list))
        return;
    m_bUpdating = true;
    if (row < 0) {
        for (UnitLoadRow& r : m_rows[list])
            r.Tick = tick;
    } else {
        m_rows[list][static_cast<size_t>(row)].Tick = tick;
    }
    EnableSlotControls(list, SlotsInUse(list));
    m_bUpdating = false;
}

// The same for each row: 0, which is black as a COLORREF. The state is shown by the background
// instead.
COLORREF CFirmwareLoadRun::GetRowTextColor(int, int) const
{
    return 0;
}

COLORREF CFirmwareLoadRun::GetRowBackColor(int list, int row) const
{
    if (m_bUpdating || !IsValidRow(list, row))
        return LOAD_COLOR_IDLE;
    switch (m_rows[list][static_cast<size_t>(row)].State) {
    case UNIT_LOADING:
        return LOAD_COLOR_LOADING;
    case UNIT_LOADED:
        return LOAD_COLOR_LOADED;
    case UNIT_FAILED:
        return LOAD_COLOR_FAILED;
    default:
        return LOAD_COLOR_IDLE;
    }
}

// Shows a finished row's result again in the dialog's device and status lines; it writes nothing
// to the status log. Rows that are idle or still loading are passed over.
void CFirmwareLoadRun::LogResult(int list, int row)
{
    if (m_bUpdating)
        return;
    const CSDevice* unit = Unit(list, row);
    if (!unit)
        return;
    const UnitLoadRow& r = m_rows[list][static_cast<size_t>(row)];
    if (r.State != UNIT_LOADED && r.State != UNIT_FAILED)
        return;
    m_view.SetItemText(IDC_MULTI_DEVICE_IP,
                       u"Device: IP Address: " + unit->MainIPAddress + u",  Name: " + unit->DeviceName);
    SetStatusText(u"Result: " + r.Result);
}

// Checks the firmware, clears the last run and starts the first ticked unit. Decoders wait for the
// encoders to end, so their current row stays -1 until then, unless no encoder is ticked.
void CFirmwareLoadRun::OnStartLoad()
{
    if (!m_roles.pSelection)
        return;
    m_nCurrent[LOAD_LIST_ENCODERS] = NextTicked(LOAD_LIST_ENCODERS, -1);
    m_nCurrent[LOAD_LIST_DECODERS] = -1;
    const int firstDecoder = NextTicked(LOAD_LIST_DECODERS, -1);
    const bool encoders = m_nCurrent[LOAD_LIST_ENCODERS] >= 0;

    for (int list : {LOAD_LIST_ENCODERS, LOAD_LIST_DECODERS}) {
        if (list == LOAD_LIST_ENCODERS ? !encoders : firstDecoder < 0)
            continue;
        const unsigned inUse = SlotsInUse(list);
        // The table alternates encoder and decoder entries and the list value doubles as the first
        // index, so steps of two visit one list's slots. New entries must keep that alternation.
        for (int s = list; s < MODEL_SLOT_COUNT; s += 2)
            if (((inUse >> s) & 1u) && m_slots[s].File.IsEmpty()) {
                AfxMessageBox(ModelSlotTable[s].missingFileMessage);
                // Leaves before any row is reset, so a refused start keeps the results of the
                // previous run.
                return;
            }
    }
    for (auto& rows : m_rows)
        for (UnitLoadRow& r : rows) {
            // Rows not ticked this time must be reset too: the closing summary counts each row
            // that is loaded or failed, and an old state would be counted again.
            r.State = UNIT_IDLE;
            r.Result.Empty();
        }
    m_roles.pSelection->SelectDevice(nullptr, 0);
    if (!encoders) {
        m_nCurrent[LOAD_LIST_DECODERS] = firstDecoder;
        if (firstDecoder < 0) {
            AfxMessageBox(u"There are no selected Devices for Firmware Loading.");
            return;
        }
    }
    const int list = encoders ? LOAD_LIST_ENCODERS : LOAD_LIST_DECODERS;
    const int row = m_nCurrent[list];
    m_rows[list][static_cast<size_t>(row)].State = UNIT_LOADING;
    // The buttons change before the first unit starts: a unit that fails at
    // once may finish the whole run inside StartFirmwareLoading.
    m_view.EnableItem(IDC_MULTI_START, false);
    m_view.EnableItem(IDC_MULTI_CANCEL, false);
    m_view.EnableItem(IDC_MULTI_EXIT_RESCAN, false);
    m_view.EnableItem(IDC_MULTI_CANCEL_REMAINING, true);
    m_view.RedrawList(LOAD_LIST_ENCODERS);
    m_view.RedrawList(LOAD_LIST_DECODERS);
    m_view.EnsureRowVisible(list, row, false);
    // Set before BeginUnit, which can go through the whole run before it returns. Set afterwards,
    // it would stay true with nothing running, and Detach would act on a finished run.
    m_bRunning = true;
    BeginUnit(list, row);
}

// Resets the shared result, progress and text, then hands the unit to the loader, which gets this
// object to report to.
void CFirmwareLoadRun::BeginUnit(int list, int row)
{
    // A result left by the previous unit must not count for this one: the
    // loading code keeps a result of 1 when it times out.
    m_nUnitResult = UNIT_RESULT_FAILED;
    SetProgress(0);
    SetStatusText(u" ");
    SetPictures(IDC_MULTI_PICTURE_BUSY);
    CSDevice* unit = Unit(list, row);
    if (!unit || !m_roles.pLoader) {
        // Without a unit or loader the row ends at once as failed. This calls back into BeginUnit
        // for the next row; it comes to an end because the current row has moved on each time.
        OnUnitLoadingFinished();
        return;
    }
    CFirmwareUnitLoader& loader = *m_roles.pLoader;
    loader.ReadFirmwareDescriptor(*unit);
    loader.StartFirmwareLoading(*unit, *this);
}

// Turns the shared members into the row's final state. It has to run before the next BeginUnit,
// which overwrites status text, progress and result.
void CFirmwareLoadRun::RecordUnitResult(int list, int row)
{
    CSDevice* unit = Unit(list, row);
    if (unit && m_roles.pLoader)
        m_roles.pLoader->ResetFirmwareLoading(*unit);
    UnitLoadRow& r = m_rows[list][static_cast<size_t>(row)];
    r.Result = m_strStatus;
    if (m_nUnitResult == UNIT_RESULT_LOADED) {
        r.State = UNIT_LOADED;
        const int slot = unit ? ModelSlotOf(list, unit->DeviceType, UnitHardwareVariant(*unit)) : -1;
        // A slot of 0 or more also means that `unit` is not null, as a null unit was given -1
        // above.
        if (slot >= 0) {
            // Takes the version of the slot's firmware without its "v.", so the list shows the new
            // version without another scan.
            unit->MainVersion = m_slots[slot].Version.Mid(2);
            m_view.SetRowText(list, row, LOAD_COLUMN_MAIN_FW, unit->MainVersion);
        }
    } else {
        r.State = UNIT_FAILED;
        // The last progress tells where loading broke off: at 40 the result ends in " Stop on
        // 40%."
        r.Result += CString::Formatted(u" Stop on %d%%.", m_nProgress);
    }
    // The status log keeps every unit's result after the dialog has gone.
    if (unit && m_roles.pLog)
        m_roles.pLog->LogTimed(LoadResultLogLine(*unit, r.Result));
}

// Records the unit that has ended, moves to the next ticked one and starts it, or closes the run.
// With encoders 0 and 2 and decoder 1 ticked, the encoder row goes 0, 2, -1, then the decoder row
// 1, -1.
void CFirmwareLoadRun::OnUnitLoadingFinished()
{
    // References into m_nCurrent: assigning to them moves the run itself, which the starts further
    // down, OnCancelRemaining and Detach rely on.
    int& encoder = m_nCurrent[LOAD_LIST_ENCODERS];
    int& decoder = m_nCurrent[LOAD_LIST_DECODERS];
    if (IsValidRow(LOAD_LIST_ENCODERS, encoder)) {
        RecordUnitResult(LOAD_LIST_ENCODERS, encoder);
        encoder = NextTicked(LOAD_LIST_ENCODERS, encoder);
        if (encoder >= 0) {
            m_rows[LOAD_LIST_ENCODERS][static_cast<size_t>(encoder)].State = UNIT_LOADING;
            m_view.EnsureRowVisible(LOAD_LIST_ENCODERS, encoder, false);
        } else {
            // The first decoder is looked up only now, when the encoders are used up, so ticks
            // changed in the meantime count.
            decoder = NextTicked(LOAD_LIST_DECODERS, -1);
            if (decoder >= 0) {
                m_rows[LOAD_LIST_DECODERS][static_cast<size_t>(decoder)].State = UNIT_LOADING;
                m_view.EnsureRowVisible(LOAD_LIST_DECODERS, decoder, false);
                m_view.RedrawList(LOAD_LIST_DECODERS);
            }
        }
        m_view.RedrawList(LOAD_LIST_ENCODERS);
    } else if (IsValidRow(LOAD_LIST_DECODERS, decoder)) {
        RecordUnitResult(LOAD_LIST_DECODERS, decoder);
        decoder = NextTicked(LOAD_LIST_DECODERS, decoder);
        if (decoder >= 0) {
            m_rows[LOAD_LIST_DECODERS][static_cast<size_t>(decoder)].State = UNIT_LOADING;
            m_view.EnsureRowVisible(LOAD_LIST_DECODERS, decoder, true);
        }
        m_view.RedrawList(LOAD_LIST_DECODERS);
    }

    // Starting is kept apart from recording because BeginUnit may re-enter this method; by then
    // the row states and current rows are already up to date.
    if (IsValidRow(LOAD_LIST_ENCODERS, encoder)) {
        BeginUnit(LOAD_LIST_ENCODERS, encoder);
        return;
    }
    if (IsValidRow(LOAD_LIST_DECODERS, decoder)) {
        BeginUnit(LOAD_LIST_DECODERS, decoder);
        return;
    }
    m_bRunning = false;
    SetProgress(100);
    int total = 0, failed = 0;
    for (int list : {LOAD_LIST_ENCODERS, LOAD_LIST_DECODERS})
        for (int r = 0; r < UnitCount(list); ++r) {
            const int state = m_rows[list][static_cast<size_t>(r)].State;
            // Units unticked by OnCancelRemaining stay idle and are not counted. If 6 were ticked,
            // 4 ran and 1 failed, the summary reports 3 successful and 1 failed.
            total += state == UNIT_LOADED || state == UNIT_FAILED;
            failed += state == UNIT_FAILED;
        }
    SetStatusText(LoadSummaryText(total, failed));
    if (m_roles.pLog)
        m_roles.pLog->LogTimed(m_strStatus + u"\r\n");
    OnLoadingFinished();
}

// Gives the dialog back to the user: start and exit become available, the two cancel buttons do
// not.
void CFirmwareLoadRun::OnLoadingFinished()
{
    if (m_roles.pSelection)
        m_roles.pSelection->SelectDevice(nullptr, 0);
    ShowResultImage();
    m_view.EnableItem(IDC_MULTI_START, true);
    m_view.EnableItem(IDC_MULTI_EXIT_RESCAN, true);
    m_view.EnableItem(IDC_MULTI_CANCEL, false);
    m_view.EnableItem(IDC_MULTI_CANCEL_REMAINING, false);
}

// Lets the unit in progress finish and unticks what follows it, which NextTicked then passes over.
// With encoder 2 loading and the decoder row at -1, encoders from row 3 and decoders from row 0
// are unticked.
void CFirmwareLoadRun::OnCancelRemaining()
{
    if (!m_roles.pScan)
        return;
    for (int list : {LOAD_LIST_ENCODERS, LOAD_LIST_DECODERS}) {
        for (int r = std::max(m_nCurrent[list] + 1, 0); r < UnitCount(list); ++r) {
            UnitLoadRow& row = m_rows[list][static_cast<size_t>(r)];
            if (row.Tick > 0) {
                row.Tick = 0;
                m_view.SetRowChecked(list, r, false);
            }
        }
    }
    m_view.RedrawList(LOAD_LIST_ENCODERS);
    m_view.RedrawList(LOAD_LIST_DECODERS);
}

// Takes a file from the user for one slot. No choice, a wrong name or a failed load leaves the
// slot's texts as they were.
void CFirmwareLoadRun::OnChooseSlotFile(int slot)
{
    if (!m_roles.pFirmware || slot < 0 || slot >= MODEL_SLOT_COUNT)
        return;
    const ModelSlotInfo& m = ModelSlotTable[slot];
    const CString path = m_view.ChooseFirmwareFile(m.chooseTitle);
    if (path.IsEmpty())
        return;
    // Only the last part of the path is checked, so folder names do not matter.
    if (!IsSlotFileName(slot, FileNamePart(path))) {
        AfxMessageBox(m.wrongFileMessage);
        return;
    }
    m_view.BeginWaitCursor();
    if (const FirmwareRecord* r = m_roles.pFirmware->LoadFirmwareFile(m.typeCode, path, m.fileVariant)) {
        TakeSlotRecord(slot, *r, r->Path);
        ShowSlotTexts();
    }
    m_view.EndWaitCursor();
}

void CFirmwareLoadRun::OnDownloadSlotDescriptor(int slot)
{
    if (!m_roles.pFirmware || slot < 0 || slot >= MODEL_SLOT_COUNT)
        return;
    const ModelSlotInfo& m = ModelSlotTable[slot];
    m_view.BeginWaitCursor();
    // The 1 is the keypad version, which matters only for type code 28; no slot has that type.
    const FirmwareRecord* r = m_roles.pFirmware->DownloadFirmwareDescriptor(m.typeCode, 1, m.fileVariant);
    // A failed download still gives its slot, without an image: the slot keeps its texts.
    if (r && r->ImageData) {
        // Shows the address text from the table as the source, not the record's path.
        TakeSlotRecord(slot, *r, m.downloadAddress);
        ShowSlotTexts();
    }
    m_view.EndWaitCursor();
}

// Ends a run early, with no summary and no next unit. Without a run in progress it does nothing,
// so it can be called twice.
void CFirmwareLoadRun::Detach()
{
    if (!m_bRunning)
        return;
    m_bRunning = false;
    for (int list : {LOAD_LIST_ENCODERS, LOAD_LIST_DECODERS}) {
        int& current = m_nCurrent[list];
        if (IsValidRow(list, current)) {
            // Forces a failure, since the unit has not finished: its row and log line then carry
            // the percentage it stopped at.
            m_nUnitResult = UNIT_RESULT_FAILED;
            RecordUnitResult(list, current);
        }
        // Both lists go to -1, so an OnUnitLoadingFinished that still arrives has no row to record
        // or to start.
        current = -1;
    }
}
