/*
 * Connects the controls of the task panel's sub-dialogs to the panels that own them. The
 * constructors register a handler for a control and notification under an owner role, and
 * OnInitDialog fills the lists and shows the held values once the controls exist. Handlers turn a
 * list position or an edit's text into a value and call the role's method on one owner or on all
 * of them. Values live in members between the two, and m_bWriting is raised while a dialog writes
 * its own edits, so that change handlers do not take those writes for the user's. Lists that
 * repeat per input or output are described by row tables shared by registering, filling and
 * sending.
 */
#include "ui/qdr4x4taskpaneldlgs.h"

#include <algorithm>
#include <utility>

#include "dialogs/confirmprompts.h"
#include "comm/mc_texthelpers.h"
#include "dialogs/dataexchange.h"
#include "platform/modal.h"
#include "platform/qt/xtpcolorpicker.h"

namespace {

using O = TaskPanelOwner;

}  // namespace

// ---- the rows ------------------------------------------------------------------

template <class Role>
void CQDR4x4TaskPanelDlg::AddEntryLists(const std::vector<EntryListRow<Role>>& rows)
{
    // The handlers keep a reference to their row, so the rows must outlive the dialog; the tables
    // passed here are function statics for that reason. Control ids run on from firstId, one per
    // entry: entry 3 is firstId + 2.
    for (const EntryListRow<Role>& row : rows)
        for (int n = 1; n <= ENTRIES; ++n)
            On<Role>(row.firstId + n - 1, CBN_SELENDOK, [this, &row, n] { SendEntryChoice(row, n); }, row.only);
}

// Fills the list of each entry from the same rows that registered it. A control the dialog's
// template lacks is passed over.
template <class Role>
void CQDR4x4TaskPanelDlg::FillEntryLists(const std::vector<EntryListRow<Role>>& rows)
{
    for (const EntryListRow<Role>& row : rows)
        for (int n = 1; n <= ENTRIES; ++n)
            if (GetDlgItem(row.firstId + n - 1))
                FillList(row.firstId + n - 1, row.items);
}

// Turns the chosen position into the value the role's method expects and calls it with the
// one-based entry number. For OSD size the offset is 1, so "Medium" at position 1 is sent as 2.
template <class Role>
void CQDR4x4TaskPanelDlg::SendEntryChoice(const EntryListRow<Role>& row, int n)
{
    const int item = SelectedBelow(row.firstId + n - 1, row.count);
    // A negative item means there is no choice to send.
    if (item < 0)
        return;
    const int value = item + row.offset;
    // The enumerators start at 1, so a value-initialized owner (0) matches none of them and means
    // that the row goes to every owner. A row that names an owner is sent to that one alone.
    if (row.only != TaskPanelOwner{}) {
        if (Role* owner = OwnerIn<Role>(row.only))
            (owner->*row.call)(m_nIndex, n, value);
        return;
    }
    ForEachOwner([&](Role& owner) { (owner.*row.call)(m_nIndex, n, value); });
}

namespace {

using Osd = CQDR4x4InputsTaskPanelDlg;
using Outputs = CQDR4x4OutputsTaskPanelDlg;

// Built on first use and kept for the rest of the program, which the handlers' references to its
// row rely on. The offset is 0, so the position in EdidItems is itself the value sent.
const std::vector<EntryListRow<CModelInputEdidOwner>>& EdidRows()
{
    static const std::vector<EntryListRow<CModelInputEdidOwner>> rows = {
        {CQDR4x4DEDIDTaskPanelDlg::IDC_EDID_FIRST, CQDR4x4DEDIDTaskPanelDlg::EdidItems(),
         CQDR4x4DEDIDTaskPanelDlg::EDID_ITEMS, 0, &CModelInputEdidOwner::OnInputEdidSelected},
    };
    return rows;
}

// OSD on/off and its size (1..3).
const std::vector<EntryListRow<CModelOutputsOwner>>& OsdRows()
{
    // The two rows differ in offset: sizes are sent as 1 to 3, while off and on are sent as 0 and
    // 1.
    static const std::vector<EntryListRow<CModelOutputsOwner>> rows = {
        {Osd::IDC_OSD_SIZE_FIRST, {u"Small", u"Medium", u"Large"}, 3, 1, &CModelOutputsOwner::OnOsdSizeSelected},
        {Osd::IDC_OSD_FIRST, {u"Off", u"On"}, 2, 0, &CModelOutputsOwner::OnOsdSelected},
    };
    return rows;
}

// The outputs' pattern (0..9), format (1..3), serial IR direction (1..2) and
// no-signal message, which only the multiviewer panel has.
const std::vector<EntryListRow<CModelOutputsOwner>>& OutputRows()
{
    // The order of the texts fixes the values sent. "Grid" is position 9 and goes out as 9, while
    // "1080p@60" is position 1 and goes out as 2 because formats count from 1.
    static const std::vector<EntryListRow<CModelOutputsOwner>> rows = {
        {Outputs::IDC_PATTERN_FIRST,
         {u"OFF", u"Black Screen", u"H. Gray Bars", u"H. Gray Scale", u"V. Gray Scale", u"Color Bars", u"Red Screen",
          u"Green Screen", u"Blue Screen", u"Grid"},
         10, 0, &CModelOutputsOwner::OnPatternTypeSelected},
        {Outputs::IDC_FORMAT_FIRST, {u"4K@30", u"1080p@60", u"720p@60"}, 3, 1,
         &CModelOutputsOwner::OnVideoFormatSelected},
        {Outputs::IDC_SERIAL_IR_FIRST, {u"In", u"Out"}, 2, 1, &CModelOutputsOwner::OnSerialIrSelected},
        {Outputs::IDC_NO_SIGNAL_FIRST, {u"OFF", u"ON"}, 2, 0, &CModelOutputsOwner::OnNoSignalMessageSelected,
         TaskPanelOwner::QDR4x4},
    };
    return rows;
}

}  // namespace

// ---- EDID ------------------------------------------------------------------------

CQDR4x4DEDIDTaskPanelDlg::CQDR4x4DEDIDTaskPanelDlg(QWidget* parent)
    : CQDR4x4TaskPanelDlg({O::QDR4x4, O::HV4x4ProK}, parent)
{
    // Handlers are registered once here by control id; the lists themselves are filled in
    // OnInitDialog, when there are controls to fill.
    AddEntryLists(EdidRows());
}

// Builds the 16 choices in the order of their values: 0 to 3 copy an HDMI output, 4 to 7 copy one
// of the second output group, and 8 to 15 are the defaults. "Default 01" is therefore sent as 8,
// and inserting or reordering a text changes the meaning of those after it.
std::vector<CString> CQDR4x4DEDIDTaskPanelDlg::EdidItems()
{
    std::vector<CString> items;
    for (int output = 1; output <= 4; ++output)
        items.push_back(CString::Formatted(u"Copy HDMI Output %d", output));
    for (int output = 1; output <= 4; ++output)
        items.push_back(CString::Formatted(u"Copy VIZoVO Output %d", output));
    for (const char16_t* text : {u"Default 01 1080i PCM", u"Default 02 1080i DTS", u"Default 03 1080p PCM",
                                 u"Default 04 1080p DTS", u"Default 05 4K PCM", u"Default 06 4K DTS",
                                 u"Default 07 DVI 720P", u"Default 08 DVI 1080P"})
        items.push_back(text);
    return items;
}

BOOL CQDR4x4DEDIDTaskPanelDlg::OnInitDialog()
{
    COwnedTaskPanelDlg::OnInitDialog();
    FillEntryLists(EdidRows());
    return TRUE;
}

// ---- names ----------------------------------------------------------------------

template <size_t N>
CIoNamesTaskPanelDlg<N>::CIoNamesTaskPanelDlg(std::vector<TaskPanelOwner> order, QWidget* parent)
    : COwnedTaskPanelDlg(std::move(order), parent)
{
    // A name is kept here until "Update Names" hands them all to the panels.
    for (int id = IDC_INPUT_FIRST; id < IDC_OUTPUT_FIRST + int(N); ++id)
        On<CModelIoNamesOwner>(id, EN_CHANGE, [this] { OnNameChanged(); });
    // The call is resolved at click time, so it reaches the derived dialog's OnUpdateNames, which
    // picks the count to check and the owner method to call.
    On<CModelIoNamesOwner>(IDC_UPDATE, BN_CLICKED, [this] { OnUpdateNames(); });
}

// Empties the held names before the dialog is created, so that OnInitDialog does not show those of
// an earlier run. Names given through SetNames before Create are lost; set them afterwards.
template <size_t N>
BOOL CIoNamesTaskPanelDlg<N>::Create(UINT nIDTemplate, QWidget* pParentWnd)
{
    m_strInput.fill(CString());
    m_strOutput.fill(CString());
    return COwnedTaskPanelDlg::Create(nIDTemplate, pParentWnd);
}

template <size_t N>
BOOL CIoNamesTaskPanelDlg<N>::OnInitDialog()
{
    COwnedTaskPanelDlg::OnInitDialog();
    WriteNames();
    return TRUE;
}

// Takes the inputs first and the outputs after them. With N = 4, names[5] becomes the name of
// output 2.
template <size_t N>
void CIoNamesTaskPanelDlg<N>::SetNames(const std::array<CString, 2 * N>& names)
{
    std::copy_n(names.begin(), N, m_strInput.begin());
    std::copy_n(names.begin() + N, N, m_strOutput.begin());
    WriteNames();
}

template <size_t N>
void CIoNamesTaskPanelDlg<N>::ReadNames()
{
    for (size_t i = 0; i < N; ++i) {
        m_strInput[i] = GetDlgItemText(IDC_INPUT_FIRST + int(i));
        m_strOutput[i] = GetDlgItemText(IDC_OUTPUT_FIRST + int(i));
    }
}

// Shows all held names with m_bWriting raised, which makes OnNameChanged ignore the changes this
// causes. The flag's earlier value is put back rather than false, so a nested write does not end
// an outer one's protection.
template <size_t N>
void CIoNamesTaskPanelDlg<N>::WriteNames()
{
    const bool wasWriting = m_bWriting;
    m_bWriting = true;
    for (size_t i = 0; i < N; ++i) {
        DdxWriteText(*this, IDC_INPUT_FIRST + int(i), m_strInput[i]);
        DdxWriteText(*this, IDC_OUTPUT_FIRST + int(i), m_strOutput[i]);
    }
    m_bWriting = wasWriting;
}

template <size_t N>
void CIoNamesTaskPanelDlg<N>::OnNameChanged()
{
    // Writing the names back changes the edits one by one: reading them all
    // then would take the ones not yet written for the user's.
    if (m_bWriting)
        return;
    // Any change rereads all the edits, so the members follow the text as it is typed. Nothing is
    // sent from here.
    ReadNames();
    bool cut = false;
    for (auto* names : {&m_strInput, &m_strOutput})
        for (CString& name : *names)
            if (name.GetLength() > NAME_LENGTH_MAX) {
                name = name.Left(NAME_LENGTH_MAX);
                cut = true;
            }
    // The edits are rewritten only when a name was shortened; ordinary typing leaves them alone.
    if (cut)
        WriteNames();
}

// Rereads the names and checks the first `count` inputs and outputs; count must not exceed N. All
// empty names are looked for before any text is checked for the command, so an empty output is
// reported ahead of an unsuitable input. The first failure ends the check, and false tells the
// caller to send nothing.
template <size_t N>
bool CIoNamesTaskPanelDlg<N>::ReadAllGiven(int count)
{
    ReadNames();
    for (int i = 0; i < count; ++i)
        if (m_strInput[i].IsEmpty()) {
            AfxMessageBox(CString::Formatted(u"Please, Enter the Input %d Name.", i + 1));
            return false;
        }
    for (int i = 0; i < count; ++i)
        if (m_strOutput[i].IsEmpty()) {
            AfxMessageBox(CString::Formatted(u"Please, Enter the Output %d Name.", i + 1));
            return false;
        }
    // Each name goes into the unit's command as it stands.
    for (int i = 0; i < count; ++i)
        if (!CheckCommandText(m_strInput[i], CString::Formatted(u"Input %d Name", i + 1)))
            return false;
    for (int i = 0; i < count; ++i)
        if (!CheckCommandText(m_strOutput[i], CString::Formatted(u"Output %d Name", i + 1)))
            return false;
    return true;
}

// The template's members are defined in this source file, so the sizes other files use must be
// instantiated here. A further size needs its own line, or its users will not link.
template class CIoNamesTaskPanelDlg<4>;
template class CIoNamesTaskPanelDlg<8>;

CQDR4x4NamesTaskPanel2Dlg::CQDR4x4NamesTaskPanel2Dlg(QWidget* parent)
    : CIoNamesTaskPanelDlg<4>({O::QDR4x4, O::HV4x4ProK, O::FZ8x8G_2}, parent)
{
}

void CQDR4x4NamesTaskPanel2Dlg::OnUpdateNames()
{
    if (!ReadAllGiven(4))
        return;
    // Copies are handed out, so every owner gets the same names even if one of them changes the
    // held ones, for example through SetNames, while the loop runs.
    const auto inputs = m_strInput;
    const auto outputs = m_strOutput;
    ForEachOwner([&](CModelIoNamesOwner& owner) { owner.SendIoNames4x4(inputs, outputs); });
}

CFZ8x8GNamesTaskPanelDlg::CFZ8x8GNamesTaskPanelDlg(QWidget* parent) : CIoNamesTaskPanelDlg<8>({O::FZ8x8G_2}, parent)
{
}

// Model 0 shows four inputs and four outputs, any other model all eight. The model is kept in
// m_nIndex, where OnUpdateNames looks it up to decide how many names must be given.
void CFZ8x8GNamesTaskPanelDlg::SetModel(int model)
{
    m_nIndex = model;
    for (int i = 4; i < 8; ++i) {
        ShowDlgItem(IDC_INPUT_FIRST + i, model != 0);
        ShowDlgItem(IDC_OUTPUT_FIRST + i, model != 0);
    }
}

void CFZ8x8GNamesTaskPanelDlg::OnUpdateNames()
{
    // Only the names on show are required. The arrays passed on hold eight entries for either
    // model.
    if (!ReadAllGiven(m_nIndex != 0 ? 8 : 4))
        return;
    const auto inputs = m_strInput;
    const auto outputs = m_strOutput;
    ForEachOwner([&](CModelIoNamesOwner& owner) { owner.SendIoNames8x8(inputs, outputs); });
}

// ---- one name ---------------------------------------------------------------------

CQDR4x4NamesTaskPanelDlg::CQDR4x4NamesTaskPanelDlg(QWidget* parent)
    : CQDR4x4TaskPanelDlg({O::QDR4x4, O::HV4x4ProK}, parent)
{
    On<CModelIoNamesOwner>(IDC_ENTRY, CBN_SELENDOK, [this] { OnEntrySelected(); });
    // The name is kept here until "Update Name" hands it to the panels.
    On<CModelIoNamesOwner>(IDC_NAME, EN_CHANGE, [this] {
        // ShowName writes this same edit; the flag keeps that from being read back as typing.
        if (!m_bWriting)
            m_strName = GetDlgItemText(IDC_NAME);
    });
    On<CModelIoNamesOwner>(IDC_UPDATE, BN_CLICKED, [this] { OnUpdateName(); });
}

BOOL CQDR4x4NamesTaskPanelDlg::Create(UINT nIDTemplate, QWidget* pParentWnd)
{
    // Only the name is reset. The entries stay, so a list given to SetEntries before Create is
    // still there for OnInitDialog to show.
    m_strName.Empty();
    return COwnedTaskPanelDlg::Create(nIDTemplate, pParentWnd);
}

BOOL CQDR4x4NamesTaskPanelDlg::OnInitDialog()
{
    COwnedTaskPanelDlg::OnInitDialog();
    FillList(IDC_ENTRY, m_entries);
    FillEntryLists(OsdRows());
    ShowName();
    return TRUE;
}

void CQDR4x4NamesTaskPanelDlg::ShowName()
{
    const bool wasWriting = m_bWriting;
    m_bWriting = true;
    DdxWriteText(*this, IDC_NAME, m_strName);
    m_bWriting = wasWriting;
}

// May be called with or without the controls: the entries are kept in either case, and the list is
// refilled at once if it exists.
void CQDR4x4NamesTaskPanelDlg::SetEntries(std::vector<CString> entries)
{
    m_entries = std::move(entries);
    if (GetDlgItem(IDC_ENTRY))
        FillList(IDC_ENTRY, m_entries);
}

// Asks the owners for the name of the chosen entry, counted from 0, and shows it in place of the
// text held. If several owners answer differently, the last one asked decides what is shown. An
// equal name is not written again.
void CQDR4x4NamesTaskPanelDlg::OnEntrySelected()
{
    const int entry = SelectedBelow(IDC_ENTRY, int(m_entries.size()));
    if (entry < 0)
        return;
    ForEachOwner([&](CModelIoNamesOwner& owner) {
        const CString name = owner.GetIoName(entry);
        if (name == m_strName)
            return;
        m_strName = name;
        ShowName();
    });
}

void CQDR4x4NamesTaskPanelDlg::OnUpdateName()
{
    // Reads the edit once more, so that what is checked and sent is the text now on screen.
    m_strName = GetDlgItemText(IDC_NAME);
    if (m_strName.IsEmpty()) {
        AfxMessageBox(u"Please, Enter the Name.");
        return;
    }
    // Without an entry there is nothing to name.
    const int entry = SelectedBelow(IDC_ENTRY, int(m_entries.size()));
    // The entry is tested first, so without a selection the handler ends before the text check is
    // made.
    if (entry < 0 || !CheckCommandText(m_strName, u"Name"))
        return;
    const CString name = m_strName;
    ForEachOwner([&](CModelIoNamesOwner& owner) { owner.SendIoName(entry, name); });
}

// ---- OSD -------------------------------------------------------------------------

const CQDR4x4InputsTaskPanelDlg::PositionRow CQDR4x4InputsTaskPanelDlg::POSITION_ROWS[2] = {
    {IDC_X_FIRST, IDC_X_LESS_FIRST, IDC_X_MORE_FIRST, X_MAX, &CQDR4x4InputsTaskPanelDlg::m_nX,
     &CModelOutputsOwner::OnOsdPositionXChanged},
    {IDC_Y_FIRST, IDC_Y_LESS_FIRST, IDC_Y_MORE_FIRST, Y_MAX, &CQDR4x4InputsTaskPanelDlg::m_nY,
     &CModelOutputsOwner::OnOsdPositionYChanged},
};

CQDR4x4InputsTaskPanelDlg::CQDR4x4InputsTaskPanelDlg(QWidget* parent)
    : CQDR4x4TaskPanelDlg({O::QDR4x4, O::HV4x4ProK}, parent)
{
    // The handlers below keep references to the rows of POSITION_ROWS, a static table that
    // outlives every dialog.
    AddEntryLists(OsdRows());
    for (const PositionRow& row : POSITION_ROWS)
        for (int n = 1; n <= ENTRIES; ++n) {
            // Button ids advance by two per output, unlike the edits, which advance by one. For
            // output 3 the step is 4, while its edit is editFirst + 2.
            const int step = 2 * (n - 1);
            On<CModelOutputsOwner>(row.lessFirst + step, BN_CLICKED, [this, &row, n] { OnStep(row, n, -STEP); });
            On<CModelOutputsOwner>(row.moreFirst + step, BN_CLICKED, [this, &row, n] { OnStep(row, n, STEP); });
            // A typed position is taken when the user leaves the edit, not per
            // keystroke: each keystroke would send a command and an emptied edit
            // would prompt before the new number is typed.
            On<CModelOutputsOwner>(row.editFirst + n - 1, EN_KILLFOCUS,
                                   [this, &row, n] { OnPositionCommitted(row, n); });
        }
}

// Every run starts with all positions at POS_MIN; they are set before the dialog is created
// because OnInitDialog writes them to the edits.
BOOL CQDR4x4InputsTaskPanelDlg::Create(UINT nIDTemplate, QWidget* pParentWnd)
{
    m_nX.fill(POS_MIN);
    m_nY.fill(POS_MIN);
    return COwnedTaskPanelDlg::Create(nIDTemplate, pParentWnd);
}

BOOL CQDR4x4InputsTaskPanelDlg::OnInitDialog()
{
    COwnedTaskPanelDlg::OnInitDialog();
    FillEntryLists(OsdRows());
    WritePositions();
    return TRUE;
}

// Reads the X edits, then the Y edits, and stops at the first that fails. Values read before it
// have already been taken over, and those after it keep what they held.
bool CQDR4x4InputsTaskPanelDlg::ReadPositions()
{
    for (const PositionRow& row : POSITION_ROWS)
        for (int i = 0; i < ENTRIES; ++i)
            if (!DdxReadInt(*this, row.editFirst + i, (this->*row.values)[i]))
                return false;
    return true;
}

// Writes the X and Y edits of all outputs from the held values, under the flag that
// OnPositionCommitted checks.
void CQDR4x4InputsTaskPanelDlg::WritePositions()
{
    const bool wasWriting = m_bWriting;
    m_bWriting = true;
    for (int i = 0; i < ENTRIES; ++i)
        for (const PositionRow& row : POSITION_ROWS)
            DdxWriteInt(*this, row.editFirst + i, (this->*row.values)[i]);
    m_bWriting = wasWriting;
}

// Sends the held value, not the edit's text, so callers must have stored and clamped it first. n
// counts from 1 and the array from 0.
void CQDR4x4InputsTaskPanelDlg::SendPosition(const PositionRow& row, int n)
{
    const int value = (this->*row.values)[n - 1];
    ForEachOwner([&](CModelOutputsOwner& owner) { (owner.*row.call)(m_nIndex, n, value); });
}

// Moves the held value by delta, which is negative for the "less" buttons. Typed text counts only
// once OnPositionCommitted has taken it over. The result is shown and sent even when the value was
// already on its bound.
void CQDR4x4InputsTaskPanelDlg::OnStep(const PositionRow& row, int n, int delta)
{
    int& value = (this->*row.values)[n - 1];
    // A step that would cross a bound stops on it.
    value = std::clamp(value + delta, POS_MIN, row.max);
    WritePositions();
    SendPosition(row, n);
}

// Stores, shows and sends the position of one output. Leaving the edit is enough to send, whether
// or not its number changed.
void CQDR4x4InputsTaskPanelDlg::OnPositionCommitted(const PositionRow& row, int n)
{
    if (m_bWriting)
        return;
    // Only the edit left is read: an edit without a number is prompted for
    // and keeps the value held, which goes on, clamped, and is shown again.
    int& value = (this->*row.values)[n - 1];
    DdxReadInt(*this, row.editFirst + n - 1, value);
    value = std::clamp(value, POS_MIN, row.max);
    WritePositions();
    SendPosition(row, n);
}

// ---- outputs ---------------------------------------------------------------------

CQDR4x4OutputsTaskPanelDlg::CQDR4x4OutputsTaskPanelDlg(QWidget* parent)
    : CQDR4x4TaskPanelDlg({O::QDR4x4, O::HV4x4ProK}, parent)
{
    AddEntryLists(OutputRows());
}

BOOL CQDR4x4OutputsTaskPanelDlg::OnInitDialog()
{
    COwnedTaskPanelDlg::OnInitDialog();
    FillEntryLists(OutputRows());
    return TRUE;
}

// ---- video wall ------------------------------------------------------------------

using VideoWall = CHV4x4ProKVideoWallTaskPanelDlg;

CHV4x4ProKVideoWallTaskPanelDlg::CHV4x4ProKVideoWallTaskPanelDlg(QWidget* parent)
    : CQDR4x4TaskPanelDlg({O::HV4x4ProK}, parent)
{
    // The panel flip of each output: "On" sends 1, "Off" 0.
    const std::pair<const std::array<int, 4>*, int> flips[] = {{&IDC_FLIP_ON, 1}, {&IDC_FLIP_OFF, 0}};
    // The flip value is captured as a copy because the flips array ends with the constructor,
    // while the handlers run later. The state is stored before the owner is looked up, so it is
    // kept even if no such panel is registered.
    for (const auto& flip : flips)
        for (int n = 1; n <= ENTRIES; ++n)
            On<CModelOutputsOwner>((*flip.first)[n - 1], BN_CLICKED, [this, n, on = flip.second] {
                m_nFlip[n - 1] = on;
                if (CModelOutputsOwner* owner = OwnerIn<CModelOutputsOwner>(O::HV4x4ProK))
                    owner->OnPanelFlipClicked(m_nIndex, n, on);
            });
    // The bezels go out with "Apply" or a confirmed "Default".
    for (const auto* ids : {&IDC_BEZEL_LEFT, &IDC_BEZEL_TOP, &IDC_BEZEL_RIGHT, &IDC_BEZEL_BOTTOM})
        for (int id : *ids)
            On<CModelOutputsOwner>(id, EN_KILLFOCUS, [this, id] { OnBezelCommitted(id); });
    On<CModelOutputsOwner>(IDC_DEFAULT, BN_CLICKED, [this] { OnDefault(); });
    On<CModelOutputsOwner>(IDC_APPLY, BN_CLICKED, [this] { OnApply(); });
}

// A new run starts with every flip off and every bezel at 0, ready for OnInitDialog to show.
BOOL CHV4x4ProKVideoWallTaskPanelDlg::Create(UINT nIDTemplate, QWidget* pParentWnd)
{
    m_nFlip.fill(0);
    m_nLeft.fill(0);
    m_nTop.fill(0);
    m_nRight.fill(0);
    m_nBottom.fill(0);
    return COwnedTaskPanelDlg::Create(nIDTemplate, pParentWnd);
}

BOOL CHV4x4ProKVideoWallTaskPanelDlg::OnInitDialog()
{
    COwnedTaskPanelDlg::OnInitDialog();
    WriteValues();
    return TRUE;
}

namespace {

// The bezel edits and the values they exchange with, in member order.
std::array<std::pair<const std::array<int, 4>*, std::array<int, 4>*>, 4> BezelFields(VideoWall& dlg)
{
    // The pairs point into the dialog itself, so reading through them fills its members directly.
    // They are valid only as long as that dialog is.
    return {{{&VideoWall::IDC_BEZEL_LEFT, &dlg.m_nLeft},
             {&VideoWall::IDC_BEZEL_TOP, &dlg.m_nTop},
             {&VideoWall::IDC_BEZEL_RIGHT, &dlg.m_nRight},
             {&VideoWall::IDC_BEZEL_BOTTOM, &dlg.m_nBottom}}};
}

}  // namespace

// Takes the flips from the "On" buttons and then the bezels, side by side in the order left, top,
// right, bottom. An edit that fails ends the read, with the earlier ones already stored.
bool CHV4x4ProKVideoWallTaskPanelDlg::ReadValues()
{
    for (int i = 0; i < 4; ++i)
        m_nFlip[i] = IsDlgButtonChecked(IDC_FLIP_ON[i]) ? 1 : 0;
    for (const auto& [ids, values] : BezelFields(*this))
        for (int i = 0; i < 4; ++i)
            if (!DdxReadInt(*this, (*ids)[i], (*values)[i]))
                return false;
    return true;
}

void CHV4x4ProKVideoWallTaskPanelDlg::WriteValues()
{
    const bool wasWriting = m_bWriting;
    m_bWriting = true;
    // CheckRadioButton clears the range from the first id to the second and then sets the third,
    // so each "Off" id has to come before its "On" id.
    for (int i = 0; i < 4; ++i)
        CheckRadioButton(IDC_FLIP_OFF[i], IDC_FLIP_ON[i], m_nFlip[i] ? IDC_FLIP_ON[i] : IDC_FLIP_OFF[i]);
    for (const auto& [ids, values] : BezelFields(*this))
        for (int i = 0; i < 4; ++i)
            DdxWriteInt(*this, (*ids)[i], (*values)[i]);
    m_bWriting = wasWriting;
}

void CHV4x4ProKVideoWallTaskPanelDlg::OnBezelCommitted(int id)
{
    if (m_bWriting)
        return;
    // Taken when the user leaves the edit: only that edit is read (an edit
    // without a number is prompted for and shows its value again), clamped
    // and shown. Nothing is sent before "Apply" or a confirmed "Default".
    for (const auto& [ids, values] : BezelFields(*this))
        for (int i = 0; i < 4; ++i) {
            // The handler knows only the control id, so the side and output are found by searching
            // the tables.
            if ((*ids)[i] != id)
                continue;
            int& value = (*values)[i];
            DdxReadInt(*this, id, value);
            // A number outside the range is moved to the nearest bound: -3 becomes 0.
            value = std::clamp(value, 0, BEZEL_MAX);
            const bool wasWriting = m_bWriting;
            m_bWriting = true;
            DdxWriteInt(*this, id, value);
            m_bWriting = wasWriting;
        }
}

// Does nothing unless the prompt is confirmed. The bezels are zeroed and shown before Apply; the
// flips are left as they are.
void CHV4x4ProKVideoWallTaskPanelDlg::OnDefault()
{
    CDialogIsDefaultBezel dlg;
    if (dlg.DoModal() != IDOK)
        return;
    m_nLeft.fill(0);
    m_nTop.fill(0);
    m_nRight.fill(0);
    m_nBottom.fill(0);
    WriteValues();
    Apply();
}

void CHV4x4ProKVideoWallTaskPanelDlg::OnApply()
{
    ReadValues();
    Apply();
}

// The owner is given only the panel index, not the bezels, so the members must hold their final
// values before this is called.
void CHV4x4ProKVideoWallTaskPanelDlg::Apply()
{
    if (CModelOutputsOwner* owner = OwnerIn<CModelOutputsOwner>(O::HV4x4ProK))
        owner->OnBezelApply(m_nIndex);
}

// ---- multiview -------------------------------------------------------------------

namespace {

using Multiview = CQDR4x4MultiviewTaskPanelDlg;

// The position in this list plus 1 is the number sent, for modes and presets alike: "QUAD" is 1
// and "MANUAL 4" is 9.
const std::vector<CString> SCREEN_MODES = {u"QUAD",     u"UP",       u"DOWN",     u"LEFT",    u"RIGHT",
                                           u"MANUAL 1", u"MANUAL 2", u"MANUAL 3", u"MANUAL 4"};
const std::vector<CString> SOURCES = {u"1", u"2", u"3", u"4"};

// The texts are ordered so that the position equals the width in pixels: "OFF" is 0, "1 Pixel" is
// 1 and "9 Pixels" is 9. That is why this list's offset is 0.
std::vector<CString> BorderLines()
{
    std::vector<CString> borders = {u"OFF", u"1 Pixel"};
    for (int pixels = 2; pixels <= 9; ++pixels)
        borders.push_back(CString::Formatted(u"%d Pixels", pixels));
    return borders;
}

// A list of the multiview's own: a choice below `count` goes to `call` as
// item + offset; the preset list only waits for "Save".
struct MultiviewList {
    int id;
    std::vector<CString> items;
    // Exclusive upper bound for the zero-based position, passed to SelectedBelow.
    int count;
    int offset;
    // Null for a list whose choice is not sent when it is made.
    void (CMultiviewOwner::*call)(int index, int value);
};

const std::vector<MultiviewList>& MultiviewLists()
{
    // Static because the handlers made in the constructor refer to these entries for as long as
    // the dialog lives.
    static const std::vector<MultiviewList> lists = {
        {Multiview::IDC_SCREEN_MODE, SCREEN_MODES, 16, 1, &CMultiviewOwner::OnScreenModeSelected},
        {Multiview::IDC_PRESET, SCREEN_MODES, 16, 1, nullptr},
        {Multiview::IDC_AUDIO_INPUT, SOURCES, 5, 1, &CMultiviewOwner::OnMvAudioInputSelected},
        {Multiview::IDC_BORDER_LINE, BorderLines(), 10, 0, &CMultiviewOwner::OnBorderLineSelected},
    };
    return lists;
}

// The priority (1..4) of each source.
const std::vector<EntryListRow<CMultiviewOwner>>& PriorityRows()
{
    // With the offset of 1 the text and the value agree: choosing "3" sends priority 3 for the
    // source the list belongs to.
    static const std::vector<EntryListRow<CMultiviewOwner>> rows = {
        {Multiview::IDC_PRIORITY_FIRST, SOURCES, 5, 1, &CMultiviewOwner::OnSourcePrioritySelected},
    };
    return rows;
}

// The corners of each source's window: its edits and what each change calls.
struct RectRow {
    // The edit of source 1; those of sources 2 to 4 have the next three ids.
    int firstId;
    // A pointer to the dialog's member array, so one loop can read, write and send all four corner
    // values.
    std::array<int, 4> Multiview::*values;
    void (CMultiviewOwner::*call)(int index, int n, int value);
};

const RectRow RECT_ROWS[] = {
    {Multiview::IDC_START_X_FIRST, &Multiview::m_nStartX, &CMultiviewOwner::OnSource1RectChanged},
    {Multiview::IDC_START_Y_FIRST, &Multiview::m_nStartY, &CMultiviewOwner::OnSource2RectChanged},
    {Multiview::IDC_END_X_FIRST, &Multiview::m_nEndX, &CMultiviewOwner::OnSource3RectChanged},
    {Multiview::IDC_END_Y_FIRST, &Multiview::m_nEndY, &CMultiviewOwner::OnSource4RectChanged},
};

}  // namespace

CQDR4x4MultiviewTaskPanelDlg::CQDR4x4MultiviewTaskPanelDlg(QWidget* parent) : CQDR4x4TaskPanelDlg({O::QDR4x4}, parent)
{
    using Owner = CMultiviewOwner;
    On<Owner>(IDC_AUDIO_OUTPUT, BN_CLICKED, [this] {
        if (Owner* owner = FirstOwner<Owner>())
            owner->OnMvAudioOutputClicked(m_nIndex, int(IsDlgButtonChecked(IDC_AUDIO_OUTPUT)));
    });
    On<Owner>(IDC_SAVE, BN_CLICKED, [this] {
        // The preset is looked up only now, at "Save". Position 1, "UP", is saved as preset 2.
        const int item = SelectedBelow(IDC_PRESET, 16);
        if (Owner* owner = FirstOwner<Owner>(); owner && item >= 0)
            owner->OnSavePreset(m_nIndex, item + 1);
    });
    for (const MultiviewList& list : MultiviewLists()) {
        // A list without a method still has its notification registered, but choosing an item
        // calls nothing; the "Save" handler reads the choice later.
        if (!list.call) {
            Reach<Owner>(list.id, CBN_SELENDOK);
            continue;
        }
        On<Owner>(list.id, CBN_SELENDOK, [this, &list] {
            const int item = SelectedBelow(list.id, list.count);
            if (Owner* owner = FirstOwner<Owner>(); owner && item >= 0)
                (owner->*list.call)(m_nIndex, item + list.offset);
        });
    }
    AddEntryLists(PriorityRows());
    On<Owner>(IDC_COLOR, CPN_XTP_SELENDOK, [this] {
        // The control is the picker only after OnInitDialog has replaced the template's button,
        // hence the check.
        if (auto* picker = GetDlgItemAs<platform::qt::CXTPColorPicker>(IDC_COLOR))
            OnBorderColorChosen(picker->GetColor());
    });
    On<Owner>(IDC_AUDIO_DELAY, EN_CHANGE, [this] {
        // The delay is read from the member when the callback runs, which is after SendEdited has
        // refreshed it from the edit.
        SendEdited([this](Owner& owner) { owner.OnMvAudioDelayChanged(m_nIndex, m_nAudioDelay); });
    });
    // These edits act on every change, not on leaving them as the OSD positions do. RECT_ROWS has
    // static lifetime, so the handlers may keep references to its rows.
    for (const RectRow& row : RECT_ROWS)
        for (int n = 1; n <= ENTRIES; ++n)
            On<Owner>(row.firstId + n - 1, EN_CHANGE, [this, &row, n] {
                SendEdited(
                    [this, &row, n](Owner& owner) { (owner.*row.call)(m_nIndex, n, (this->*row.values)[n - 1]); });
            });
}

// Common path of the delay and corner edits. It ignores changes made by WriteValues, reads the
// edits into the members, and only then calls `send`, which takes its value from those members.
void CQDR4x4MultiviewTaskPanelDlg::SendEdited(const std::function<void(CMultiviewOwner&)>& send)
{
    if (m_bWriting)
        return;
    ReadValues();
    if (CMultiviewOwner* owner = FirstOwner<CMultiviewOwner>())
        send(*owner);
}

BOOL CQDR4x4MultiviewTaskPanelDlg::OnInitDialog()
{
    COwnedTaskPanelDlg::OnInitDialog();
    for (const MultiviewList& list : MultiviewLists())
        FillList(list.id, list.items);
    FillEntryLists(PriorityRows());
    // The template's plain button becomes the picker (the controls are new on every run).
    auto* picker = new platform::qt::CXTPColorPicker;
    // The held colour is used, so one given to SetBorderColor before the dialog existed appears
    // here.
    picker->SetColor(m_crBorder);
    // A choice in the picker is turned into the ordinary control notification, so it takes the
    // route registered in the constructor and ends in OnBorderColorChosen.
    picker->SetOnChosen([this] { SendNotify(IDC_COLOR, CPN_XTP_SELENDOK); });
    SubclassDlgItem(IDC_COLOR, picker);
    WriteValues();
    return TRUE;
}

// For showing a colour that comes from outside the dialog: it updates the held value and the
// picker, if there is one, and calls no owner. OnBorderColorChosen is the counterpart for the
// user's choice, which does go to the owner.
void CQDR4x4MultiviewTaskPanelDlg::SetBorderColor(COLORREF colour)
{
    m_crBorder = colour;
    if (auto* picker = GetDlgItemAs<platform::qt::CXTPColorPicker>(IDC_COLOR))
        picker->SetColor(colour);
}

void CQDR4x4MultiviewTaskPanelDlg::OnBorderColorChosen(COLORREF colour)
{
    m_crBorder = colour;
    if (CMultiviewOwner* owner = FirstOwner<CMultiviewOwner>())
        owner->OnBorderColorChanged(colour);
}

// Reads the priority code, the delay and then the corners, one kind at a time for all four
// sources. It stops at the first edit that fails, so later members keep their former values.
bool CQDR4x4MultiviewTaskPanelDlg::ReadValues()
{
    if (!DdxReadInt(*this, IDC_SCREEN_PRIORITY, m_nScreenPriority) ||
        !DdxReadInt(*this, IDC_AUDIO_DELAY, m_nAudioDelay))
        return false;
    for (const RectRow& row : RECT_ROWS)
        for (int i = 0; i < ENTRIES; ++i)
            if (!DdxReadInt(*this, row.firstId + i, (this->*row.values)[i]))
                return false;
    return true;
}

// Without the flag, each edit written here would trigger SendEdited, which would read back edits
// not yet written and send values the user never entered.
void CQDR4x4MultiviewTaskPanelDlg::WriteValues()
{
    const bool wasWriting = m_bWriting;
    m_bWriting = true;
    DdxWriteInt(*this, IDC_SCREEN_PRIORITY, m_nScreenPriority);
    DdxWriteInt(*this, IDC_AUDIO_DELAY, m_nAudioDelay);
    for (int i = 0; i < ENTRIES; ++i)
        for (const RectRow& row : RECT_ROWS)
            DdxWriteInt(*this, row.firstId + i, (this->*row.values)[i]);
    m_bWriting = wasWriting;
}

// Shows the order that results from a priority choice. Element k belongs to source k + 1, and
// priorities count from 1 while list positions count from 0, so priority 3 selects position 2.
void CQDR4x4MultiviewTaskPanelDlg::ShowPriorities(int code, const std::array<int, 4>& priorities)
{
    m_nScreenPriority = code;
    for (int k = 0; k < 4; ++k)
        ItemSetCurSel(IDC_PRIORITY_FIRST + k, priorities[static_cast<size_t>(k)] - 1);
    // Writes the new code to its edit. The other edits are rewritten too, from the values held.
    WriteValues();
}
