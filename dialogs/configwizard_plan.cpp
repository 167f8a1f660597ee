// The planning rules of the configuration tool: how the switcher name, the
// three counts, the starting IDs and the starting addresses fill and renumber
// the input, output and video-wall tables.
#include <algorithm>
#include <utility>

#include "common/addresshelpers.h"
#include "common/strutil.h"
#include "device/csdevice.h"
#include "device/switcherplan.h"
#include "device/switcherrecords.h"
#include "dialogs/configtables.h"
#include "dialogs/dialogconfigwizard.h"
#include "platform/modal.h"

namespace {

using UnitRows = std::array<std::unique_ptr<CSDevice>, WIZARD_TABLE_SIZE>;

// Turns each edit of the tool's boxes into a consistent set of rows. A handler reads the box but
// puts the old field value back, then hands the new value to an Apply rule, which either refuses
// it with a message and restores the boxes, or changes the rows and ends in a redraw. Addresses
// come from a start address, two to a row, and are checked against the rows already planned.
// Counts are clamped to the table size before they index a table, and rows beyond a lowered count
// keep their records, so loops have to stop at the count.
int Rows(int count) { return std::clamp(count, 0, WIZARD_TABLE_SIZE); }

// These selectors treat whatever is not WIZARD_INPUTS as outputs, so WIZARD_WALLS must not be
// passed to them.
UnitRows& RowsOf(CDialogConfigWizard& d, WizardTable t) { return t == WIZARD_INPUTS ? d.m_arrInputs : d.m_arrOutputs; }
int& CountOf(CDialogConfigWizard& d, WizardTable t) { return t == WIZARD_INPUTS ? d.m_nInputs : d.m_nOutputs; }
int& StartIdOf(CDialogConfigWizard& d, WizardTable t)
{
    return t == WIZARD_INPUTS ? d.m_nStartInputId : d.m_nStartOutputId;
}
CString& StartIpOf(CDialogConfigWizard& d, WizardTable t)
{
    return t == WIZARD_INPUTS ? d.m_strStartInputIp : d.m_strStartOutputIp;
}
CString& StartVideoIpOf(CDialogConfigWizard& d, WizardTable t)
{
    return t == WIZARD_INPUTS ? d.m_strStartInputVideoIp : d.m_strStartOutputVideoIp;
}

// The main and video addresses that the rows of a table take from a start,
// in row order: two consecutive addresses per row, and every address after a
// prohibited one moved up by one. Rows are taken from 0 without a gap.
class AddressSequence {
public:
    explicit AddressSequence(const CString& start) { ParseIpParts(start, m_parts); }

    // Row 0 takes offsets 0 and 1, row 1 takes 2 and 3, so a start ending in 10 gives 10 and 11,
    // then 12 and 13. The main address is worked out first because a skip found there also moves
    // the video address.
    std::pair<CString, CString> Next(int row)
    {
        CString main = Candidate(2 * row);
        CString video = Candidate(2 * row + 1);
        return {std::move(main), std::move(video)};
    }

private:
    // The prohibited addresses lie 50 apart, so one step past is enough.
    CString Candidate(int offset)
    {
        CString ip = Format(offset);
        if (IsProhibitedUnitIp(ip)) {
            // The skip stays for all later offsets. If the address ending in 50 is prohibited and
            // the start ends in 48, row 0 gets 48 and 49, and row 1 gets 51 and 52.
            ++m_skip;
            ip = Format(offset);
        }
        return ip;
    }
    CString Format(int offset) const
    {
        // The last part is a plain sum with no carry into the third part: 250 with offset 6 prints
        // 256, and the validity check gets it in that form.
        return CString::Formatted(u"%03d.%03d.%03d.%03d", m_parts[0], m_parts[1], m_parts[2],
                                  m_parts[3] + offset + m_skip);
    }

    int m_parts[4] = {0, 0, 0, 0};
    // Prohibited addresses passed so far. It does not go back, which is why a second pass over the
    // rows needs a new object.
    int m_skip = 0;
};

CString InvalidAddressMessage(const CString& ip)
{
    return u"IP Address " + ip + u" is not a valid IP Address. Please Enter other IP Address.";
}

// The refusal of a planned address: not a valid address, or already the main
// or video address of one of the first `inputRows` inputs or `outputRows`
// outputs (inputs first, each row's main address before its video address).
CString CheckPlannedAddress(CDialogConfigWizard& d, const CString& ip, int inputRows, int outputRows)
{
    // Validity comes before the search for duplicates, so a malformed address is reported as such.
    // An empty result means the address may be used.
    if (!IsPlannableIp(ip))
        return InvalidAddressMessage(ip);
    const struct {
        WizardTable table;
        int rows;
        const char16_t* wording;
    } sides[] = {{WIZARD_INPUTS, inputRows, u" Duplication. It used by Input %d. Please Enter other IP Address."},
                 {WIZARD_OUTPUTS, outputRows, u" Duplication. It used by Output %d. Please Enter other IP Address."}};
    for (const auto& side : sides) {
        const UnitRows& rows = RowsOf(d, side.table);
        for (int k = 0; k < Rows(side.rows); ++k) {
            const CSDevice* unit = rows[static_cast<size_t>(k)].get();
            // Rows without a record hold no address and are passed over. The current addresses are
            // compared, not the New ones; the plan rules set both alike.
            if (unit && (IsSameIp(ip, unit->MainIPAddress) || IsSameIp(ip, unit->VideoIPAddress)))
                return u"IP Address " + ip + CString::Formatted(side.wording, k + 1);
        }
    }
    return CString();
}

// A refused edit: its message, and the boxes show the fields as they were.
bool Refuse(CDialogConfigWizard& d, const CString& message)
{
    AfxMessageBox(message, MB_OK);
    // The field still holds the old value, so this puts it back in the box over the refused entry.
    // The false result lets a rule refuse and return in one statement.
    d.UpdateData(FALSE);
    return false;
}

// The plan no longer matches a file.
void PlanChanged(CDialogConfigWizard& d)
{
    // With the file name gone, PlanFileName goes back to the switcher name, so the next start does
    // not write the changed plan under the imported file's name.
    d.m_strExistingFile.Empty();
    d.m_strQuestionnaireFile.Empty();
    d.RefreshLists();
}

// The two overloads let ReadEditedField serve numbers and text. Text is compared exactly, so a
// change of letter case counts as an edit.
bool SameValue(int a, int b) { return a == b; }
bool SameValue(const CString& a, const CString& b) { return CompareExact(a, b); }

// Reads the boxes; true when `field` changed, with its new value in `edited`
// and the field itself left as it was for the rule to decide.
template <class T>
bool ReadEditedField(CDialogConfigWizard& d, T& field, T& edited)
{
    const T previous = field;
    d.UpdateData(TRUE);
    edited = field;
    // The rules need the old value: going from 4 units to 6, ApplyUnitCount must still find 4 in
    // the field to know that rows 4 and 5 are new.
    field = previous;
    return !SameValue(edited, previous);
}

}  // namespace

// The last byte is the row counted from 1, in hexadecimal and cut to eight bits: row 9 gives 0A
// and row 255 gives 00. The byte before it keeps inputs and outputs apart.
CString CDialogConfigWizard::PlaceholderSwitchMac(WizardTable table, int row)
{
    return CString::Formatted(table == WIZARD_OUTPUTS ? u"3a:c4:17:FF:FE:%02X" : u"3a:c4:17:FF:FF:%02X",
                              (row + 1) & 0xFF);
}

// Plain addition to the last part, without the skipping that AddressSequence does: a last part of
// 20 with offset 3 gives 023.
CString CDialogConfigWizard::PlanIpAddress(const CString& start, int offset)
{
    int p[4] = {0, 0, 0, 0};
    ParseIpParts(start, p);
    return CString::Formatted(u"%03d.%03d.%03d.%03d", p[0], p[1], p[2], p[3] + offset);
}

// Fills a row for a unit, reusing a record that is already in the slot, such as one left behind by
// a lowered count. Current and New values are set alike, so the row starts with no pending
// difference. SwitchMAC is left to the caller, which is why the unit is returned.
CSDevice& CDialogConfigWizard::PlanUnitRow(WizardTable table, int row, int id, const CString& mainIp,
                                           const CString& videoIp)
{
    std::unique_ptr<CSDevice>& slot = RowsOf(*this, table)[static_cast<size_t>(row)];
    if (!slot)
        slot = std::make_unique<CSDevice>();
    CSDevice& unit = *slot;
    unit.SetOwner((m_roles.pFrame ? m_roles.pFrame->DeviceOwner() : nullptr));
    unit.SystemID = unit.NewSystemID = id;
    unit.MainIPAddress = unit.NewMainIPAddress = mainIp;
    unit.VideoIPAddress = unit.NewVideoIPAddress = videoIp;
    unit.DeviceName = unit.NewDeviceName =
        CString::Formatted(table == WIZARD_OUTPUTS ? u"Output %d" : u"Input %d", row + 1);
    m_nChecked[table][row] = 1;
    m_nRowState[table][row] = WIZARD_ROW_NONE;
    return unit;
}

void CDialogConfigWizard::SetPlaceholderMacs()
{
    for (WizardTable table : {WIZARD_INPUTS, WIZARD_OUTPUTS}) {
        UnitRows& rows = RowsOf(*this, table);
        // Overwrites the SwitchMAC of each counted row that has a record, whatever it held before.
        for (int i = 0; i < Rows(CountOf(*this, table)); ++i)
            if (rows[static_cast<size_t>(i)])
                rows[static_cast<size_t>(i)]->SwitchMAC = PlaceholderSwitchMac(table, i);
    }
}

void CDialogConfigWizard::PlanWallRow(int w, int& nextDecoder)
{
    // nextDecoder goes in by reference, so that walls planned one after another can follow on from
    // each other.
    m_nRowState[WIZARD_WALLS][w] = PlanDefaultWall(m_arrVideoWalls[static_cast<size_t>(w)], w, nextDecoder, m_nOutputs);
    m_nChecked[WIZARD_WALLS][w] = 1;
}

// ---------------------------------------------------------------------------
// The rules

void CDialogConfigWizard::ApplySwitcherName(const CString& name)
{
    // A new name does not cut the tie to the file: PlanChanged is not called, so PlanFileName
    // still returns the imported name if there is one.
    m_strSwitchName = name;
    SetPlaceholderMacs();
    RefreshLists();
}

// Grows or shrinks a table. Growing plans the rows from the old count up, and shrinking just
// lowers the count and keeps the records. The count changes after the last new row was accepted,
// so a refusal at row 6 while going from 4 to 8 leaves the count at 4.
bool CDialogConfigWizard::ApplyUnitCount(WizardTable table, int count)
{
    if (count < 0 || count > WIZARD_TABLE_SIZE)
        return Refuse(*this, CString::Formatted(table == WIZARD_INPUTS ? u"Number of Inputs must be from 0 to %d."
                                                                       : u"Number of Outputs must be from 0 to %d.",
                                                WIZARD_TABLE_SIZE));
    int& current = CountOf(*this, table);
    const int old = Rows(current);
    if (count > old) {
        // The rows already planned are taken as following the sequence, so
        // that the new rows continue it past the same prohibited addresses.
        AddressSequence sequence(StartIpOf(*this, table));
        for (int i = 0; i < old; ++i)
            sequence.Next(i);
        for (int i = old; i < count; ++i) {
            const auto [mainIp, videoIp] = sequence.Next(i);
            // Of the table's own rows just those before row i are compared, because records behind
            // them may be leftovers of an earlier, larger count. The other table is compared over
            // its full count.
            const int inputRows = table == WIZARD_INPUTS ? i : m_nInputs;
            const int outputRows = table == WIZARD_OUTPUTS ? i : m_nOutputs;
            for (const CString& ip : {mainIp, videoIp}) {
                const CString refusal = CheckPlannedAddress(*this, ip, inputRows, outputRows);
                if (!refusal.IsEmpty())
                    return Refuse(*this, refusal);
            }
            PlanUnitRow(table, i, StartIdOf(*this, table) + i, mainIp, videoIp);
        }
    }
    // Must come before the call below, which walks the table up to this count.
    current = count;
    SetPlaceholderMacs();
    if (table == WIZARD_OUTPUTS) {
        for (int w = 0; w < Rows(m_nVideoWalls); ++w) {
            const VideoWallInfo* wall = m_arrVideoWalls[static_cast<size_t>(w)].get();
            // Decoders count from 1, so a 2 by 2 wall starting at 5 ends at 5 + 4 - 1 = 8. It fits
            // 8 outputs and is marked failed with 6; the wall itself is kept.
            const bool past = wall && wall->MainFirst + wall->MainHor * wall->MainVer - 1 > m_nOutputs;
            m_nRowState[WIZARD_WALLS][w] = past ? WIZARD_ROW_FAILED : WIZARD_ROW_NONE;
        }
    }
    PlanChanged(*this);
    return true;
}

// Existing walls are kept and checked again against the output count, while new walls are placed
// after the last existing one. A lowered count keeps the records behind it.
bool CDialogConfigWizard::ApplyVideoWallCount(int count)
{
    if (count < 0 || count > WIZARD_TABLE_SIZE)
        return Refuse(*this, CString::Formatted(u"Number of Video Walls must be from 0 to %d.", WIZARD_TABLE_SIZE));
    const int old = Rows(m_nVideoWalls);
    int nextDecoder = 1;
    for (int w = 0; w < old; ++w) {
        int state = WIZARD_ROW_NONE;
        if (const VideoWallInfo* wall = m_arrVideoWalls[static_cast<size_t>(w)].get()) {
            // The first decoder after this wall: a 2 by 2 wall starting at 5 gives 9. A row
            // without a wall leaves the value as it was.
            nextDecoder = wall->MainFirst + wall->MainHor * wall->MainVer;
            if (nextDecoder - 1 > m_nOutputs)
                state = WIZARD_ROW_FAILED;
        }
        m_nRowState[WIZARD_WALLS][w] = state;
    }
    for (int w = old; w < count; ++w)
        PlanWallRow(w, nextDecoder);
    m_nVideoWalls = count;
    PlanChanged(*this);
    return true;
}

// Gives the rows consecutive IDs, so a start of 101 makes 101, 102, 103. Existing units keep their
// addresses and names; a counted row without a record is planned in full.
void CDialogConfigWizard::ApplyStartId(WizardTable table, int id)
{
    StartIdOf(*this, table) = id;
    UnitRows& rows = RowsOf(*this, table);
    const CString& start = StartIpOf(*this, table);
    for (int i = 0; i < Rows(CountOf(*this, table)); ++i) {
        if (CSDevice* unit = rows[static_cast<size_t>(i)].get())
            unit->SystemID = unit->NewSystemID = id + i;
        else
            PlanUnitRow(table, i, id + i, PlanIpAddress(start, 2 * i), PlanIpAddress(start, 2 * i + 1));
    }
    PlanChanged(*this);
}

bool CDialogConfigWizard::ApplyStartIp(WizardTable table, const CString& ip)
{
    // Only the start itself is refused for being prohibited; prohibited addresses further on are
    // stepped over by the sequence.
    if (IsProhibitedUnitIp(ip))
        return Refuse(*this, kProhibitedUnitIpMessage);
    if (!IsPlannableIp(ip))
        return Refuse(*this, InvalidAddressMessage(FormatIp3Digit(ip)));
    const int count = Rows(CountOf(*this, table));
    // Only the other table can hold a clash: the own rows are all readdressed.
    const int inputRows = table == WIZARD_INPUTS ? 0 : m_nInputs;
    const int outputRows = table == WIZARD_OUTPUTS ? 0 : m_nOutputs;
    // A full trial run before the first change, so that a clash in the last row leaves the whole
    // table as it was.
    AddressSequence check(ip);
    for (int i = 0; i < count; ++i) {
        const auto [mainIp, videoIp] = check.Next(i);
        for (const CString& candidate : {mainIp, videoIp}) {
            const CString refusal = CheckPlannedAddress(*this, candidate, inputRows, outputRows);
            if (!refusal.IsEmpty())
                return Refuse(*this, refusal);
        }
    }
    StartIpOf(*this, table) = ip;
    UnitRows& rows = RowsOf(*this, table);
    // Has to be a new sequence, because the trial one has already added up its skips and would
    // shift the rows.
    AddressSequence sequence(ip);
    for (int i = 0; i < count; ++i) {
        const auto [mainIp, videoIp] = sequence.Next(i);
        if (CSDevice* unit = rows[static_cast<size_t>(i)].get()) {
            unit->MainIPAddress = unit->NewMainIPAddress = mainIp;
            unit->VideoIPAddress = unit->NewVideoIPAddress = videoIp;
        } else {
            // This rule does not renew the placeholder addresses of the whole table, so a row made
            // here gets its own; existing units keep theirs.
            PlanUnitRow(table, i, StartIdOf(*this, table) + i, mainIp, videoIp).SwitchMAC =
                PlaceholderSwitchMac(table, i);
        }
    }
    PlanChanged(*this);
    return true;
}

// Gives the video addresses a run of their own, one address per row instead of the two per row
// that ApplyStartIp hands out. The main addresses stay as they are.
bool CDialogConfigWizard::ApplyStartVideoIp(WizardTable table, const CString& ip)
{
    const int count = Rows(CountOf(*this, table));
    // The rows differ in the last part alone, so testing the first and the last address covers
    // those between. With no rows the last address is the start itself.
    if (!IsPlannableIp(ip) || !IsPlannableIp(PlanIpAddress(ip, std::max(count - 1, 0))))
        return Refuse(*this, InvalidAddressMessage(PlanIpAddress(ip, std::max(count - 1, 0))));
    StartVideoIpOf(*this, table) = ip;
    UnitRows& rows = RowsOf(*this, table);
    const CString& start = StartIpOf(*this, table);
    for (int i = 0; i < count; ++i) {
        CSDevice* unit = rows[static_cast<size_t>(i)].get();
        // The video address is left empty here because the line after sets it for old and new rows
        // alike.
        if (!unit)
            unit = &PlanUnitRow(table, i, StartIdOf(*this, table) + i, PlanIpAddress(start, 2 * i), CString());
        unit->VideoIPAddress = unit->NewVideoIPAddress = PlanIpAddress(ip, i);
    }
    PlanChanged(*this);
    return true;
}

// ---------------------------------------------------------------------------
// The boxes' handlers

void CDialogConfigWizard::OnChangeName()
{
    CString name;
    if (ReadEditedField(*this, m_strSwitchName, name))
        ApplySwitcherName(name);
}

void CDialogConfigWizard::OnChangeInputCount()
{
    int count = 0;
    // The result is not needed: a refusal has already shown its message and restored the box.
    if (ReadEditedField(*this, m_nInputs, count))
        ApplyUnitCount(WIZARD_INPUTS, count);
}

void CDialogConfigWizard::OnChangeOutputCount()
{
    int count = 0;
    if (ReadEditedField(*this, m_nOutputs, count))
        ApplyUnitCount(WIZARD_OUTPUTS, count);
}

void CDialogConfigWizard::OnChangeVideoWallCount()
{
    int count = 0;
    if (ReadEditedField(*this, m_nVideoWalls, count))
        ApplyVideoWallCount(count);
}

// The starting IDs are renumbered whatever the box held before.
void CDialogConfigWizard::OnChangeStartInputId()
{
    UpdateData(TRUE);
    ApplyStartId(WIZARD_INPUTS, m_nStartInputId);
}

void CDialogConfigWizard::OnChangeStartOutputId()
{
    UpdateData(TRUE);
    ApplyStartId(WIZARD_OUTPUTS, m_nStartOutputId);
}

void CDialogConfigWizard::OnStartInputIpDone()
{
    CString ip;
    // Unlike a start ID, an address that reads back unchanged stops here, so leaving the box
    // untouched does not readdress the rows.
    if (ReadEditedField(*this, m_strStartInputIp, ip))
        ApplyStartIp(WIZARD_INPUTS, ip);
}

void CDialogConfigWizard::OnStartOutputIpDone()
{
    CString ip;
    if (ReadEditedField(*this, m_strStartOutputIp, ip))
        ApplyStartIp(WIZARD_OUTPUTS, ip);
}

void CDialogConfigWizard::OnInputVideoIpDone()
{
    CString ip;
    if (ReadEditedField(*this, m_strStartInputVideoIp, ip))
        ApplyStartVideoIp(WIZARD_INPUTS, ip);
}

void CDialogConfigWizard::OnOutputVideoIpDone()
{
    CString ip;
    if (ReadEditedField(*this, m_strStartOutputVideoIp, ip))
        ApplyStartVideoIp(WIZARD_OUTPUTS, ip);
}
