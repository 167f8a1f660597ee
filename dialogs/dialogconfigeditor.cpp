/*
 * Edits a switcher plan held in three fixed tables: inputs, outputs and video walls.
 * ReadConfigFile or the prefill in OnInitDialog supplies the plan, and the cell, ID and wall count
 * handlers change it. RefreshLists then compares it with the units found (UpdateChangeMarks) and
 * rebuilds the lists and controls, and WriteConfigFile saves it. m_bFilling and m_bRefreshing keep
 * the editor's own writes from being taken as user input. While m_nRunning is above 0, ID changes,
 * loading and saving are refused. m_nChanged shows as a star behind the file name.
 */
#include "dialogs/dialogconfigeditor.h"

#include <QMetaObject>
#include <QResizeEvent>
#include <QScrollBar>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "common/addresshelpers.h"
#include "common/devicemodels.h"
#include "common/programfolders.h"
#include "common/strutil.h"
#include "device/csdevice.h"
#include "device/switcherplan.h"
#include "device/deviceconfigfile.h"
#include "device/switcherrecords.h"
#include "device/switchfile.h"
#include "dialogs/checkeditlistctrl.h"
#include "dialogs/configprocedure.h"
#include "dialogs/configtables.h"
#include "dialogs/dataexchange.h"
#include "dialogs/scanprogressdlg.h"
#include "gui/controlsystemproject.h"
#include "platform/messages.h"
#include "platform/qt/cfiledialog.h"
#include "platform/qt/picturectrl.h"

namespace {

// Controls of the template.
constexpr int IDC_CE_LOAD_FILE = 2964;
constexpr int IDC_CE_SAVE_FILE = 2963;
constexpr int IDC_CE_SAVE_AS = 2968;
constexpr int IDC_CE_FILE_NAME = 2936;
constexpr int IDC_CE_SWITCH_NAME = 2978;
constexpr int IDC_CE_SWITCH_TYPE = 2980;
constexpr int IDC_CE_INPUTS = 2965;
constexpr int IDC_CE_OUTPUTS = 2966;
constexpr int IDC_CE_WALLS = 2967;
constexpr int IDC_CE_INPUT_ID = 2970;
constexpr int IDC_CE_SWAP_INPUT_ID = 2971;
constexpr int IDC_CE_OUTPUT_ID = 2972;
constexpr int IDC_CE_SWAP_OUTPUT_ID = 2973;
constexpr int IDC_CE_INPUT_LABEL = 2912;
constexpr int IDC_CE_OUTPUT_LABEL = 2913;
constexpr int IDC_CE_WALL_LABEL = 2914;
constexpr int IDC_CE_INPUT_LIST = 1490;
constexpr int IDC_CE_OUTPUT_LIST = 1491;
constexpr int IDC_CE_WALL_LIST = 1492;
constexpr int IDC_CE_START = 1617;
constexpr int IDC_CE_CANCEL = 1618;
constexpr int IDC_CE_EXIT_RESCAN = 1613;
constexpr int IDC_CE_CANCEL_REMAINING = 1622;
constexpr int IDC_CE_ONE_TO_ONE = 1080;
constexpr int IDC_CE_ASK_FIRMWARE = 3071;
constexpr int IDC_CE_CONFIG_ONLY = 3072;

// Cell colours (0x00BBGGRR).
constexpr COLORREF COLOR_BLUE = CONFIG_COLOR_BLUE;
constexpr COLORREF COLOR_GREEN = CONFIG_COLOR_GREEN;
constexpr COLORREF COLOR_ORANGE = CONFIG_COLOR_ORANGE;
constexpr COLORREF COLOR_RED = CONFIG_COLOR_RED;
constexpr COLORREF COLOR_WHITE = CONFIG_COLOR_WHITE;

// The bits that StatusWord and RowCellColor read as the status of a row; with all four clear the
// unit is ready for use.
constexpr unsigned LOW_MARKS = 0xF;
// The marks that UpdateChangeMarks works out anew on each pass. It clears them first and keeps the
// others, so EDITOR_MARK_CONFIGURED survives a refresh.
constexpr unsigned COMPARED_MARKS = EDITOR_MARK_NOT_FOUND | EDITOR_MARK_TABLE_DIFFERS | EDITOR_MARK_SETTINGS |
                                    EDITOR_MARK_MAIN_IP | EDITOR_MARK_VIDEO_IP | EDITOR_MARK_SYSTEM_ID |
                                    EDITOR_MARK_NAME;

// EditNameCell cuts a longer name to this length without a message.
constexpr int NAME_LENGTH = 16;

const char16_t* const kProhibitedMessage = kProhibitedUnitIpMessage;
const char16_t kWrongFileMessage[] = u"Wrong file selected! Please select Advanced Switcher Configuration file.";

using ListColumn = ConfigListColumn;
// The code addresses these columns by index: 1 is the connection, 2 the ID, 3 and 4 the addresses,
// 5 the name and 6 the status. A new or moved column means changes in RefreshUnitList,
// RowCellColor and EditUnitCell too.
const ListColumn InputColumns[] = {{u"", 30},       {u"C", 58},          {u"ID", 28},     {u"Main IP", 118},
                                   {u"Video IP", 118}, {u"Input Name", 142}, {u"Status", 160}};
const ListColumn OutputColumns[] = {{u"", 30},       {u"C", 58},           {u"ID", 28},     {u"Main IP", 118},
                                    {u"Video IP", 118}, {u"Output Name", 142}, {u"Status", 160}};
const ListColumn WallColumns[] = {{u"", 30},    {u"VW ID", 64},  {u"DEC Start ID", 100},
                                  {u"Width", 64}, {u"Height", 64}, {u"Video Wall Name", 230}};

// The row must lie below the count and below the table size, so a count larger than the tables
// cannot lead to an index past their end.
bool IsValidRow(int row, int count) { return row >= 0 && row < count && row < EDITOR_TABLE_SIZE; }

}  // namespace

// The three lists' owner: turns their calls into the editor's callbacks.
class CDialogConfigEditor::ListOwner : public CConfigListOwner<CDialogConfigEditor> {
public:
    explicit ListOwner(CDialogConfigEditor& editor)
        : CConfigListOwner<CDialogConfigEditor>(editor, IDC_CE_INPUT_LIST, IDC_CE_OUTPUT_LIST)
    {
    }
};

CDialogConfigEditor::CDialogConfigEditor(QWidget* parent)
    : CDialog(IDD_CONFIG_EDITOR, parent), m_pListOwner(std::make_unique<ListOwner>(*this))
{
    // Made before the template's controls, so that those lie above the lists.
    m_pInputList = new CCheckEditListCtrl(IDC_CE_INPUT_LIST, this);
    SetupConfigList(m_pInputList, CheckListRole::EditorInputs, m_pListOwner.get(), InputColumns, 7);
    m_pOutputList = new CCheckEditListCtrl(IDC_CE_OUTPUT_LIST, this);
    SetupConfigList(m_pOutputList, CheckListRole::EditorOutputs, m_pListOwner.get(), OutputColumns, 7);
    m_pVideoWallList = new CCheckEditListCtrl(IDC_CE_WALL_LIST, this);
    SetupConfigList(m_pVideoWallList, CheckListRole::EditorVideoWalls, m_pListOwner.get(), WallColumns, 6);

    AddNotifyHandler(IDC_CE_LOAD_FILE, BN_CLICKED, [this] { OnLoadFile(); });
    AddNotifyHandler(IDC_CE_SAVE_FILE, BN_CLICKED, [this] { OnSaveFile(); });
    AddNotifyHandler(IDC_CE_SAVE_AS, BN_CLICKED, [this] { OnSaveFileAs(); });
    AddNotifyHandler(IDC_CE_INPUT_ID, EN_CHANGE, [this] { OnChangeInputId(); });
    AddNotifyHandler(IDC_CE_OUTPUT_ID, EN_CHANGE, [this] { OnChangeOutputId(); });
    AddNotifyHandler(IDC_CE_SWAP_INPUT_ID, EN_CHANGE, [this] { OnChangeSwapInputId(); });
    AddNotifyHandler(IDC_CE_SWAP_OUTPUT_ID, EN_CHANGE, [this] { OnChangeSwapOutputId(); });
    AddNotifyHandler(IDC_CE_WALLS, EN_CHANGE, [this] { OnChangeVideoWallCount(); });
    AddMessageHandler(platform::WM_STEP_DONE, [this](WPARAM, LPARAM) { OnStepFinished(0, 0); });
    RegisterUnitCommandHandlers();
    RegisterProcedureHandlers();
}

CDialogConfigEditor::~CDialogConfigEditor()
{
    // The lists are children of the dialog: they must not call back into a
    // half-destroyed editor.
    for (CCheckEditListCtrl* list : {m_pInputList, m_pOutputList, m_pVideoWallList})
        if (list)
            list->SetOwner(list->GetRole(), nullptr);
}

// ---------------------------------------------------------------------------
// Controls

void CDialogConfigEditor::FillControls()
{
    // Before the template's controls exist there is nothing to write to.
    if (!GetDlgItem(IDC_CE_FILE_NAME))
        return;
    // Writing an edit can raise EN_CHANGE, and the handlers would then read half-filled controls
    // back into the members. They return at once while this flag is set.
    m_bFilling = true;
    DdxWriteText(*this, IDC_CE_SWITCH_TYPE, m_strSwitchType);
    DdxWriteText(*this, IDC_CE_SWITCH_NAME, m_strSwitchName);
    DdxWriteInt(*this, IDC_CE_INPUTS, m_nInputs);
    DdxWriteInt(*this, IDC_CE_OUTPUTS, m_nOutputs);
    DdxWriteInt(*this, IDC_CE_WALLS, m_nVideoWalls);
    DdxWriteInt(*this, IDC_CE_INPUT_ID, m_nInputId);
    DdxWriteInt(*this, IDC_CE_OUTPUT_ID, m_nOutputId);
    DdxWriteInt(*this, IDC_CE_SWAP_INPUT_ID, m_nSwapInputId);
    DdxWriteInt(*this, IDC_CE_SWAP_OUTPUT_ID, m_nSwapOutputId);
    DdxWriteText(*this, IDC_CE_FILE_NAME, m_strFileName);
    m_bFilling = false;
}

bool CDialogConfigEditor::ReadControls()
{
    if (!GetDlgItem(IDC_CE_FILE_NAME))
        return false;
    m_strSwitchName = GetDlgItemText(IDC_CE_SWITCH_NAME);
    bool ok = true;
    // DdxReadInt stands before the &&, so each number is read even after an earlier one failed.
    // The input and output counts are shown by FillControls but not read back here.
    for (auto [id, member] : {std::pair{IDC_CE_WALLS, &m_nVideoWalls}, std::pair{IDC_CE_INPUT_ID, &m_nInputId},
                              std::pair{IDC_CE_OUTPUT_ID, &m_nOutputId}, std::pair{IDC_CE_SWAP_INPUT_ID, &m_nSwapInputId},
                              std::pair{IDC_CE_SWAP_OUTPUT_ID, &m_nSwapOutputId}})
        ok = DdxReadInt(*this, id, *member) && ok;
    return ok;
}

// ---------------------------------------------------------------------------
// Initialisation and layout

BOOL CDialogConfigEditor::OnInitDialog()
{
    CDialog::OnInitDialog();
    LoadResultPictures(*this);
    m_pPicOk = GetDlgItemAs<CPictureCtrl>(IDC_PICTURE_SUCCESS);
    m_pPicFail = GetDlgItemAs<CPictureCtrl>(IDC_PICTURE_FAILURE);
    m_pPicBusy = GetDlgItemAs<CPictureCtrl>(IDC_PICTURE_BUSY);
    ::ShowResultPicture(*this, 0);

    for (int id : {IDC_CE_INPUTS, IDC_CE_OUTPUTS, IDC_CE_START, IDC_CE_CANCEL})
        EnableDlgItem(id, TRUE);
    for (int id : {IDC_CE_EXIT_RESCAN, IDC_CE_CANCEL_REMAINING})
        EnableDlgItem(id, FALSE);
    InitProgressBar(*this, IDC_PROGRESS_BAR, m_nProgress);
    SetDlgItemText(IDC_PROGRESS_STATUS0, m_strUnitResult);
    SetDlgItemText(IDC_PROGRESS_DEVICEIP, m_strDeviceLine);
    CheckDlgButton(IDC_CE_ONE_TO_ONE, m_nOneToOne ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_CE_ASK_FIRMWARE, m_nAskFirmware ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_CE_CONFIG_ONLY, m_nLoadConfigOnly ? BST_CHECKED : BST_UNCHECKED);

    LayoutControls();

    m_strSwitchType = m_nFamily == 2 ? u"ZV-NX5700" : u"ZV-NX470/NX370";
    // Cuts the four characters of the extension, so "Hall.asc" gives "Hall". A name of four
    // characters or fewer gives an empty text.
    m_strSwitchName = m_strFileName.Left(std::max(0, m_strFileName.GetLength() - 4));
    FillControls();

    if (m_roles.pFrame) {
        const unsigned inputBase = ParseIpValue(m_strInputIpBase);
        const unsigned outputBase = ParseIpValue(m_strOutputIpBase);
        for (int t = 0; t < 2; ++t) {
            auto& table = t == 0 ? m_arrInputs : m_arrOutputs;
            const unsigned base = t == 0 ? inputBase : outputBase;
            const int firstId = t == 0 ? m_nInputId : m_nOutputId;
            // Fills the whole table and not just the rows in use. Each row gets a unit planned
            // from its index, the base address and the first ID, and starts selected and without a
            // state; the lists show only the first m_nInputs or m_nOutputs of them.
            for (int i = 0; i < EDITOR_TABLE_SIZE; ++i) {
                PrefillUnitRow(table[i], (m_roles.pFrame ? m_roles.pFrame->DeviceOwner() : nullptr), t == 1, i, base, firstId);
                m_nSelected[t][i] = 1;
                m_nRowState[t][i] = EDITOR_ROW_NONE;
            }
        }
        m_nVideoWalls = std::clamp(m_nVideoWalls, 0, EDITOR_TABLE_SIZE);
        // The walls are laid out one behind the other from decoder 1, each starting where the one
        // before it ended.
        int running = 1;
        for (int w = 0; w < m_nVideoWalls; ++w)
            ResetWall(w, running);
    }

    // ReadConfigFile refreshes the lists itself, whether it takes the file or refuses it, so a
    // direct call is needed only without a file.
    if (!m_strFileName.IsEmpty())
        ReadConfigFile(ProgramFolders().SwitchersFolder + m_strFileName, false);
    else
        RefreshLists();
    m_bRefreshing = false;
    return TRUE;
}

// A wall slot planned anew from `runningNumber` (its first decoder), which
// moves on behind it.
void CDialogConfigEditor::ResetWall(int w, int& runningNumber)
{
    m_nRowState[EDITOR_WALLS][w] = PlanDefaultWall(m_arrVideoWalls[w], w, runningNumber, m_nOutputs);
    m_nSelected[EDITOR_WALLS][w] = 1;
}

void CDialogConfigEditor::resizeEvent(QResizeEvent* event)
{
    CDialog::resizeEvent(event);
    LayoutControls();
}

void CDialogConfigEditor::PlaceList(int labelId, CCheckEditListCtrl* list, double heightFactor)
{
    PlaceListUnderLabel(*GetDlgItem(labelId), list, heightFactor);
}

void CDialogConfigEditor::LayoutControls()
{
    if (!m_roles.pFrame)
        return;
    const std::pair<int, CCheckEditListCtrl*> lists[] = {
        {IDC_CE_INPUT_LABEL, m_pInputList}, {IDC_CE_OUTPUT_LABEL, m_pOutputList}, {IDC_CE_WALL_LABEL, m_pVideoWallList}};
    for (const auto& [labelId, list] : lists) {
        // A resize can arrive before the labels exist. PlaceList dereferences the label without a
        // test, so the layout has to stop here.
        if (!GetDlgItem(labelId) || !list)
            return;
        PlaceList(labelId, list, list == m_pVideoWallList ? 0.292 : 0.549);
    }
}

// ---------------------------------------------------------------------------
// Change marks, status words and colours

void CDialogConfigEditor::UpdateChangeMarks()
{
    // Compares each planned unit in use with the found unit at the same address and stores the
    // differences as mark bits. StatusWord, RowCellColor and RefreshUnitList read those bits, so
    // this has to run before the lists are rebuilt.
    if (!m_roles.pFrame)
        return;
    for (int t = 0; t < 2; ++t) {
        const bool outputs = t == 1;
        auto& table = outputs ? m_arrOutputs : m_arrInputs;
        const int count = std::min(outputs ? m_nOutputs : m_nInputs, EDITOR_TABLE_SIZE);
        const std::vector<CUnit*> found = outputs ? m_roles.pFrame->DeviceOwner()->Devices().GetDecoderUnits() : m_roles.pFrame->DeviceOwner()->Devices().GetEncoderUnits();
        const int nIn = std::min(m_nInputs, EDITOR_TABLE_SIZE);
        const int nOut = std::min(m_nOutputs, EDITOR_TABLE_SIZE);
        for (int r = 0; r < count; ++r) {
            CSDevice* row = table[r].get();
            if (!row)
                continue;
            unsigned marks = row->ConfigChangeMarks & ~COMPARED_MARKS;
            const CSDeviceRecord* unit = nullptr;
            // The search goes by the present main address and not by the planned one, so a planned
            // change of address does not lose the unit.
            for (const CUnit* d : found)
                if (d && IsSameIp(d->Record().MainIPAddress, row->MainIPAddress)) {
                    unit = &d->Record();
                    break;
                }
            if (!unit) {
                // With no unit to compare, the row gets the not-found mark alone and its other
                // comparison marks stay clear.
                row->ConfigChangeMarks = marks | EDITOR_MARK_NOT_FOUND;
                continue;
            }
            // The unit's own switch table against the plan.
            const auto tableDiffers = [](const std::vector<std::unique_ptr<IODeviceInfo>>& own,
                                         const std::array<std::unique_ptr<CSDevice>, EDITOR_TABLE_SIZE>& plan,
                                         int planCount) {
                // Entries present on both sides are compared by address and by name, the name
                // without regard to case, and empty ones are skipped. After that the lengths must
                // agree: a unit that lists 3 inputs against a plan of 4 differs even if all 3
                // match.
                for (int k = 0; k < planCount && k < static_cast<int>(own.size()); ++k) {
                    if (!own[k] || !plan[k])
                        continue;
                    if (!IsSameIp(own[k]->IP, plan[k]->NewMainIPAddress) ||
                        own[k]->Name.CompareNoCase(plan[k]->NewDeviceName) != 0)
                        return true;
                }
                return static_cast<int>(own.size()) != planCount;
            };
            // Input and output units alike are held against both tables, so a new planned name for
            // one input marks each found unit whose own table still has the old name.
            if (tableDiffers(unit->Inputs, m_arrInputs, nIn) || tableDiffers(unit->Outputs, m_arrOutputs, nOut))
                marks |= EDITOR_MARK_TABLE_DIFFERS;
            // CompareExact gives true for equal texts, the reverse of CompareNoCase with its 0,
            // hence the negation. In this and the next three tests the first mark colours the cell
            // concerned, and EDITOR_MARK_SETTINGS records that the unit needs settings at all.
            if (!CompareExact(row->NewDeviceName, unit->DeviceName))
                marks |= EDITOR_MARK_NAME | EDITOR_MARK_SETTINGS;
            if (unit->SystemID != row->NewSystemID)
                marks |= EDITOR_MARK_SYSTEM_ID | EDITOR_MARK_SETTINGS;
            if (!IsSameIp(unit->MainIPAddress, row->NewMainIPAddress))
                marks |= EDITOR_MARK_MAIN_IP | EDITOR_MARK_SETTINGS;
            if (!IsSameIp(unit->VideoIPAddress, row->NewVideoIPAddress))
                marks |= EDITOR_MARK_VIDEO_IP | EDITOR_MARK_SETTINGS;
            if (outputs) {
                // Wall membership by the output's position.
                const IODeviceInfo& own = unit->OwnIo;
                bool inWall = false;
                for (int w = 0; w < std::min(m_nVideoWalls, EDITOR_TABLE_SIZE); ++w) {
                    const VideoWallInfo* wall = m_arrVideoWalls[w].get();
                    if (!wall)
                        continue;
                    // A wall of 2 by 2 that starts at decoder 5 covers 5 to 8: 5 + 2 * 2 - 1 = 8.
                    // Decoder numbers start at 1 and r at 0, so r + 1 is compared.
                    const int last = wall->MainFirst + wall->MainHor * wall->MainVer - 1;
                    if (wall->MainFirst > r + 1 || r + 1 > last)
                        continue;
                    inWall = true;
                    // The unit knows its own place in the wall, from which the wall's first
                    // decoder follows: SysID 7 at position 3 gives 7 - 3 + 1 = 5.
                    if (wall->MainFirst != own.SysID - own.VW_MainPos + 1 || wall->MainHor != own.VW_MainHor ||
                        wall->MainVer != own.VW_MainVer || wall->ID != own.VW_ID || own.isVW == 0)
                        marks |= EDITOR_MARK_SETTINGS;
                }
                // The plan has this output in no wall, but the unit still takes itself for part of
                // one, so its settings have to be written again.
                if (!inWall && own.isVW > 0)
                    marks |= EDITOR_MARK_SETTINGS;
            }
            row->ConfigChangeMarks = marks;
        }
    }
}

CString CDialogConfigEditor::StatusWord(unsigned marks)
{
    // The order of the tests matters: a unit that was not found is judged by that alone, whatever
    // other bits are set, and is ready only if it carries EDITOR_MARK_CONFIGURED. After that 2 and
    // 4 are single needs, and a mixture such as 6 asks for both settings and file.
    const unsigned low = marks & LOW_MARKS;
    if (low == 0)
        return u"Ready for use";
    if (low & EDITOR_MARK_NOT_FOUND)
        return (marks & EDITOR_MARK_CONFIGURED) ? u"Ready for use" : u"Needs set via USB";
    if (low == 2)
        return u"Needs file load";
    if (low == 4)
        return u"Needs settings";
    return u"Needs settings & file";
}

CString CDialogConfigEditor::ConnectionText(const CSDevice& unit)
{
    // The exclamation mark tells a unit that has to go over USB because it was not found from one
    // for which USB was merely chosen.
    if (unit.Configuration().EditorConnectionChoice > 0 && (unit.ConfigChangeMarks & EDITOR_MARK_NOT_FOUND))
        return u"USB !";
    return unit.Configuration().EditorConnectionChoice > 0 ? CString(kConnectionMarkUsb) : CString(kConnectionMarkIp);
}

COLORREF CDialogConfigEditor::RowCellColor(EditorTable table, int row, int column) const
{
    // While the lists are being rebuilt the marks and the rows may not match yet, so cells are
    // painted white until the refresh is over.
    if (m_bRefreshing || !m_roles.pFrame || row < 0 || row >= EDITOR_TABLE_SIZE)
        return COLOR_WHITE;
    const auto& units = table == EDITOR_INPUTS ? m_arrInputs : m_arrOutputs;
    const unsigned marks = units[row] ? units[row]->ConfigChangeMarks : 0;
    const int state = m_nRowState[table][row];
    // In the status cell the row state goes first, but only for a row in work or failed. A
    // finished row has no test here, so its colour comes from the marks, like that of a row not
    // yet started.
    if (column == 6) {
        if (state == EDITOR_ROW_IN_WORK)
            return COLOR_BLUE;
        if (state == EDITOR_ROW_FAILED)
            return COLOR_RED;
        const unsigned low = marks & LOW_MARKS;
        if (low == 0)
            return COLOR_GREEN;
        if (low & EDITOR_MARK_NOT_FOUND)
            return (marks & EDITOR_MARK_CONFIGURED) ? COLOR_GREEN : COLOR_BLUE;
        return low == 2 ? COLOR_ORANGE : COLOR_RED;
    }
    // A cell whose value differs from the found unit stays orange even while the row is in work or
    // finished; the other cells take the colour of the row state.
    if ((column == 2 && (marks & EDITOR_MARK_SYSTEM_ID)) || (column == 3 && (marks & EDITOR_MARK_MAIN_IP)) ||
        (column == 4 && (marks & EDITOR_MARK_VIDEO_IP)) || (column == 5 && (marks & EDITOR_MARK_NAME)))
        return COLOR_ORANGE;
    if (state == EDITOR_ROW_IN_WORK)
        return COLOR_BLUE;
    if (state == EDITOR_ROW_DONE)
        return COLOR_GREEN;
    if (state == EDITOR_ROW_FAILED)
        return COLOR_RED;
    return COLOR_WHITE;
}

COLORREF CDialogConfigEditor::GetInputCellColor(int row, int column) const
{
    return RowCellColor(EDITOR_INPUTS, row, column);
}
COLORREF CDialogConfigEditor::GetOutputCellColor(int row, int column) const
{
    return RowCellColor(EDITOR_OUTPUTS, row, column);
}
COLORREF CDialogConfigEditor::GetVideoWallCellColor(int row, int) const
{
    if (m_bRefreshing || !m_roles.pFrame || row < 0 || row >= EDITOR_TABLE_SIZE)
        return COLOR_WHITE;
    // For a wall the failed state means that the plan does not fit, for instance when the wall
    // runs past the last output, and it colours the whole row.
    return m_nRowState[EDITOR_WALLS][row] == EDITOR_ROW_FAILED ? COLOR_RED : COLOR_WHITE;
}
COLORREF CDialogConfigEditor::GetInputTextColor(int, int) const { return 0; }
COLORREF CDialogConfigEditor::GetOutputTextColor(int, int) const { return 0; }
COLORREF CDialogConfigEditor::GetVideoWallTextColor(int, int) const { return 0; }

// ---------------------------------------------------------------------------
// List rebuild

void CDialogConfigEditor::RefreshUnitList(CCheckEditListCtrl* list, EditorTable table, int count)
{
    if (!list)
        return;
    // Scrolled back to where it was unless it was far down.
    const ListScrollKeeper scroll(list);
    // The rows index tables of fixed size, so the count is held within them here.
    const int rows = std::clamp(count, 0, EDITOR_TABLE_SIZE);
    SizeListRows(list, rows);
    const auto number = [](int n) { return CString::FromUtf8(std::to_string(n)); };
    // For the walls this refers to the outputs, but the wall branch below does not use it.
    auto& units = table == EDITOR_INPUTS ? m_arrInputs : m_arrOutputs;
    for (int r = 0; r < rows; ++r) {
        if (table == EDITOR_WALLS) {
            FillWallListRow(list, r, m_arrVideoWalls[r].get());
        } else {
            CSDevice* unit = units[r].get();
            // A unit that was not found can only be set over USB. The choice is forced before
            // ConnectionText reads it, so the cell shows the link that will be used.
            if (unit && (unit->ConfigChangeMarks & EDITOR_MARK_NOT_FOUND))
                unit->Configuration().EditorConnectionChoice = 1;
            list->SetItemText(r, 1, unit ? ConnectionText(*unit) : CString());
            list->SetItemText(r, 2, unit ? number(unit->NewSystemID) : CString());
            list->SetItemText(r, 3, unit ? unit->NewMainIPAddress : CString());
            list->SetItemText(r, 4, unit ? unit->NewVideoIPAddress : CString());
            list->SetItemText(r, 5, unit ? unit->NewDeviceName : CString());
            list->SetItemText(r, 6, unit ? StatusWord(unit->ConfigChangeMarks) : CString());
        }
        list->SetItemChecked(r, m_nSelected[table][r] != 0);
    }
    scroll.Restore();
    list->Invalidate();
}

void CDialogConfigEditor::RefreshLists()
{
    // Changing list items and edits can lead back into the editor, and a nested rebuild would work
    // on half-filled lists. The flag also makes StoreCheck, SetConnectionMark and the cell colours
    // stand back meanwhile.
    if (m_bRefreshing)
        return;
    m_bRefreshing = true;
    if (m_roles.pFrame) {
        // Goes first because the status texts, the forced USB choice and the colours all come from
        // these marks.
        UpdateChangeMarks();
        RefreshUnitList(m_pInputList, EDITOR_INPUTS, m_nInputs);
        RefreshUnitList(m_pOutputList, EDITOR_OUTPUTS, m_nOutputs);
        RefreshUnitList(m_pVideoWallList, EDITOR_WALLS, m_nVideoWalls);
    }
    // The star has to be on or off the name before FillControls writes the name into its edit.
    UpdateFileNameMarker();
    FillControls();
    m_bRefreshing = false;
}

void CDialogConfigEditor::UpdateFileNameMarker()
{
    // Looking at the last character first makes repeated calls harmless. With m_nChanged at 1
    // "Hall.asc" becomes "Hall.asc*" and stays so; once m_nChanged is 0 the star goes, and a name
    // without one is not cut.
    const bool marked = m_strFileName.GetLength() > 0 && m_strFileName.Right(1) == u"*";
    if (m_nChanged == 1 && !marked)
        m_strFileName += u"*";
    else if (m_nChanged != 1 && marked)
        m_strFileName = m_strFileName.Left(m_strFileName.GetLength() - 1);
}

// Without this mark a unit that was not found falls back from "Ready for use" to "Needs set via
// USB" at the next refresh.
void CDialogConfigEditor::ClearConfiguredMarks()
{
    for (int i = 0; i < std::min(m_nInputs, EDITOR_TABLE_SIZE); ++i)
        if (m_arrInputs[i])
            m_arrInputs[i]->ConfigChangeMarks &= ~EDITOR_MARK_CONFIGURED;
    for (int i = 0; i < std::min(m_nOutputs, EDITOR_TABLE_SIZE); ++i)
        if (m_arrOutputs[i])
            m_arrOutputs[i]->ConfigChangeMarks &= ~EDITOR_MARK_CONFIGURED;
}

// ---------------------------------------------------------------------------
// Check boxes, link marks and row information

void CDialogConfigEditor::StoreCheck(EditorTable table, int row, int checked)
{
    // During a rebuild the boxes are set from m_nSelected, so a check reported then must not be
    // written back into it.
    if (m_bRefreshing || !m_roles.pFrame || !IsValidRow(row, EDITOR_TABLE_SIZE))
        return;
    m_bRefreshing = true;
    m_nSelected[table][row] = checked ? 1 : 0;
    m_bRefreshing = false;
}
void CDialogConfigEditor::SetInputChecked(int row, int checked) { StoreCheck(EDITOR_INPUTS, row, checked); }
void CDialogConfigEditor::SetOutputChecked(int row, int checked) { StoreCheck(EDITOR_OUTPUTS, row, checked); }
void CDialogConfigEditor::SetVideoWallChecked(int row, int checked) { StoreCheck(EDITOR_WALLS, row, checked); }
bool CDialogConfigEditor::IsInputChecked(int row) const
{
    return IsValidRow(row, EDITOR_TABLE_SIZE) && m_nSelected[EDITOR_INPUTS][row] != 0;
}
bool CDialogConfigEditor::IsOutputChecked(int row) const
{
    return IsValidRow(row, EDITOR_TABLE_SIZE) && m_nSelected[EDITOR_OUTPUTS][row] != 0;
}
bool CDialogConfigEditor::IsVideoWallChecked(int row) const
{
    return IsValidRow(row, EDITOR_TABLE_SIZE) && m_nSelected[EDITOR_WALLS][row] != 0;
}

void CDialogConfigEditor::SetConnectionMark(EditorTable table, int row, int linkKind)
{
    if (m_bRefreshing || !m_roles.pFrame)
        return;
    auto& units = table == EDITOR_INPUTS ? m_arrInputs : m_arrOutputs;
    CCheckEditListCtrl* list = table == EDITOR_INPUTS ? m_pInputList : m_pOutputList;
    const int count = std::min(table == EDITOR_INPUTS ? m_nInputs : m_nOutputs, EDITOR_TABLE_SIZE);
    m_bRefreshing = true;
    // Row -1 sets the link for the whole table. Rows beyond the count are set too, so they have
    // the choice if they come into use, but only rows the list shows get a new text.
    if (row == -1) {
        for (int i = 0; i < EDITOR_TABLE_SIZE; ++i) {
            if (!units[i])
                continue;
            // The choice does not apply to units that were not found: they stay on USB whatever
            // linkKind says. The single-row branch below does the same and puts the cell text
            // back.
            units[i]->Configuration().EditorConnectionChoice = (units[i]->ConfigChangeMarks & EDITOR_MARK_NOT_FOUND) ? 1 : linkKind;
            if (i < count && i < list->GetItemCount())
                list->SetItemText(i, 1, ConnectionText(*units[i]));
        }
    } else if (IsValidRow(row, EDITOR_TABLE_SIZE) && units[row]) {
        CSDevice& unit = *units[row];
        unit.Configuration().EditorConnectionChoice = linkKind;
        if (unit.ConfigChangeMarks & EDITOR_MARK_NOT_FOUND) {
            unit.Configuration().EditorConnectionChoice = 1;
            if (row < list->GetItemCount())
                list->SetItemText(row, 1, u"USB !");
        }
    }
    m_bRefreshing = false;
}

void CDialogConfigEditor::SetInputConnectionMark(int row, int linkKind) { SetConnectionMark(EDITOR_INPUTS, row, linkKind); }
void CDialogConfigEditor::SetOutputConnectionMark(int row, int linkKind)
{
    SetConnectionMark(EDITOR_OUTPUTS, row, linkKind);
}

void CDialogConfigEditor::ShowRowInfo(EditorTable table, int row)
{
    if (m_bRefreshing || !m_roles.pFrame || !IsValidRow(row, EDITOR_TABLE_SIZE))
        return;
    const std::vector<CUnit*> units =
        table == EDITOR_INPUTS ? m_roles.pFrame->DeviceOwner()->Devices().GetEncoderUnits() : m_roles.pFrame->DeviceOwner()->Devices().GetDecoderUnits();
    const int state = m_nRowState[table][row];
    // Only a row whose run has ended, well or badly, has a result to show; for others the two
    // lines keep what they say.
    if (row >= static_cast<int>(units.size()) || !units[row] || (state != EDITOR_ROW_DONE && state != EDITOR_ROW_FAILED))
        return;
    const CSDeviceRecord& u = units[row]->Record();
    m_strDeviceLine = CString::Formatted(u"Device: ID: %d, ", row + 1) + u"IP Address: " + u.MainIPAddress +
                      u",  Name: " + u.DeviceName;
    SetDlgItemText(IDC_PROGRESS_DEVICEIP, m_strDeviceLine);
    SetStatusText(u"Result: " + m_strRowResult[table][row]);
}

void CDialogConfigEditor::ShowInputRowInfo(int row) { ShowRowInfo(EDITOR_INPUTS, row); }
void CDialogConfigEditor::ShowOutputRowInfo(int row) { ShowRowInfo(EDITOR_OUTPUTS, row); }
void CDialogConfigEditor::ShowVideoWallRowInfo(int) {}

void CDialogConfigEditor::ShowDeviceAddress(const CString& text)
{
    m_strDeviceLine = text;
    SetDlgItemText(IDC_PROGRESS_DEVICEIP, DeviceIpLineText(text));
}

// The :: in the call below is needed because this member hides the free function of the same name,
// which does the actual switching.
void CDialogConfigEditor::ShowResultPicture()
{
    ::ShowResultPicture(*this, m_nLastUnitResult > 0 ? IDC_PICTURE_SUCCESS : IDC_PICTURE_FAILURE);
}

// ---------------------------------------------------------------------------
// Cell editing

bool CDialogConfigEditor::EditAddressCell(bool output, int row, int column, const CString& text)
{
    // Formatted before anything else, so the checks, the messages and the stored value all use the
    // same form of the address.
    const CString a = FormatIp3Digit(text);
    if (IsProhibitedUnitIp(a)) {
        AfxMessageBox(kProhibitedMessage, MB_OK);
        return false;
    }
    const auto duplicate = [&](const char16_t* owner, int k) {
        AfxMessageBox(u"IP Address " + a + CString::Formatted(u" Duplication. It used by %s %d. Please Enter other IP Address.",
                                                              owner, k + 1),
                      MB_OK);
        return false;
    };
    // Both the present and the planned address count as taken: a unit keeps the old one until it
    // is configured and uses the new one afterwards.
    const auto mainSame = [&](const CSDevice& u) { return IsSameIp(a, u.MainIPAddress) || IsSameIp(a, u.NewMainIPAddress); };
    const auto videoSame = [&](const CSDevice& u) {
        return IsSameIp(a, u.VideoIPAddress) || IsSameIp(a, u.NewVideoIPAddress);
    };
    for (int k = 0; k < std::min(m_nInputs, EDITOR_TABLE_SIZE); ++k) {
        const CSDevice* u = m_arrInputs[k].get();
        if (!u)
            continue;
        const bool self = !output && k == row;
        // For the edited input the address in the edited column is left out, so typing its own
        // address again is no duplicate. Its other address still counts: a main address equal to
        // the same input's video address is refused.
        if (!(self && column == 3) && mainSame(*u))
            return duplicate(u"Input", k);
        if (!(self && column == 4) && videoSame(*u))
            return duplicate(u"Input", k);
    }
    for (int k = 0; k < std::min(m_nOutputs, EDITOR_TABLE_SIZE); ++k) {
        const CSDevice* u = m_arrOutputs[k].get();
        if (!u)
            continue;
        const bool self = output && k == row;
        if (!(self && column == 3) && mainSame(*u))
            return duplicate(u"Output", k);
        if (!self && videoSame(*u))
            return duplicate(u"Output", k);
    }
    if (m_roles.pFrame && m_roles.pFrame->Project()) {
        for (const CSDevice* d : m_roles.pFrame->Project()->m_arrDevices) {
            if (d && IsSameIp(a, d->MainIPAddress)) {
                AfxMessageBox(u"IP Address " + a + u" Duplication. It used by Other device. Please Enter other IP Address.",
                              MB_OK);
                return false;
            }
        }
    }
    // Only the planned address changes. The present one stays as it is, because UpdateChangeMarks
    // finds the unit by it.
    CSDevice& unit = output ? *m_arrOutputs[row] : *m_arrInputs[row];
    (column == 3 ? unit.NewMainIPAddress : unit.NewVideoIPAddress) = a;
    return true;
}

// Unlike an address, a name goes into both the present and the planned field. The orange mark
// still appears, since UpdateChangeMarks compares the planned name with the found unit's own
// record. False means that the name did not change, and EditUnitCell then reports the edit as not
// taken.
bool CDialogConfigEditor::EditNameCell(CSDevice& unit, const CString& text)
{
    const CString name = text.Left(NAME_LENGTH);
    if (CompareExact(name, unit.DeviceName))
        return false;
    unit.NewDeviceName = unit.DeviceName = name;
    return true;
}

// The common end of an accepted unit cell edit. stored is what the plan now holds and typed is
// what the user entered. They differ when the address was reformatted or the name was cut, for
// example from 20 characters to 16.
void CDialogConfigEditor::AfterCellEdit(CCheckEditListCtrl* list, int row, int column, const CString& stored,
                                        const CString& typed)
{
    const bool rewritten = !CompareExact(stored, typed);
    if (rewritten) {
        if (list && row < list->GetItemCount())
            list->SetItemText(row, column, stored);
        ClearConfiguredMarks();
    }
    m_nChanged = 1;
    UpdateFileNameMarker();
    SetDlgItemText(IDC_CE_FILE_NAME, m_strFileName);
    RefreshLists();
    // list is the context object of the queued call, so Qt drops the call if the list is destroyed
    // first. The row is tested again when the call runs, because the list may have become shorter
    // by then.
    if (rewritten && list) {
        // The list puts the typed text into the cell once this returns; the
        // stored value replaces it right after.
        QMetaObject::invokeMethod(
            list,
            [list, row, column, stored] {
                if (row < list->GetItemCount())
                    list->SetItemText(row, column, stored);
            },
            Qt::QueuedConnection);
    }
}

// Returns whether the plan took the text. Only columns 3, 4 and 5 can be edited; a refused
// address, an unchanged name or another column gives false and leaves the plan as it was.
bool CDialogConfigEditor::EditUnitCell(bool output, int row, int column, const CString& text)
{
    auto& units = output ? m_arrOutputs : m_arrInputs;
    CCheckEditListCtrl* list = output ? m_pOutputList : m_pInputList;
    if (!IsValidRow(row, output ? m_nOutputs : m_nInputs) || !units[row])
        return false;
    CSDevice& unit = *units[row];
    if (column == 3 || column == 4) {
        if (!EditAddressCell(output, row, column, text))
            return false;
        AfterCellEdit(list, row, column, column == 3 ? unit.NewMainIPAddress : unit.NewVideoIPAddress, text);
        return true;
    }
    if (column == 5 && EditNameCell(unit, text)) {
        AfterCellEdit(list, row, column, unit.NewDeviceName, text);
        return true;
    }
    return false;
}

bool CDialogConfigEditor::OnInputCellEdited(int row, int column, const CString& text)
{
    return EditUnitCell(false, row, column, text);
}
bool CDialogConfigEditor::OnOutputCellEdited(int row, int column, const CString& text)
{
    return EditUnitCell(true, row, column, text);
}

void CDialogConfigEditor::RecomputeWallStates()
{
    RecheckVideoWalls(m_arrVideoWalls, m_nVideoWalls, m_nOutputs, m_nRowState[EDITOR_WALLS]);
}

bool CDialogConfigEditor::OnVideoWallCellEdited(int row, int column, const CString& text)
{
    if (!IsValidRow(row, m_nVideoWalls) || !m_arrVideoWalls[row])
        return false;
    VideoWallInfo& wall = *m_arrVideoWalls[row];
    // Only the first decoder, the width and the height can be edited; for the other columns, the
    // name among them, the edit is refused.
    int* field = column == 2 ? &wall.MainFirst : column == 3 ? &wall.MainHor : column == 4 ? &wall.MainVer : nullptr;
    if (!field)
        return false;
    // The number is checked while still unsigned, so a huge entry cannot turn into a negative int
    // and slip past the upper limit.
    const unsigned n = TextToUInt(text);
    // Beyond the tables no wall can fit; such a number is refused like 0.
    if (n < 1 || n > static_cast<unsigned>(EDITOR_TABLE_SIZE) || static_cast<int>(n) == *field)
        return false;
    *field = static_cast<int>(n);
    // The states must be current before the lists are redrawn, since the wall colours are taken
    // from them.
    RecomputeWallStates();
    RefreshLists();
    m_nChanged = 1;
    // RefreshLists ran before the change was noted, so the star is added and shown separately
    // here.
    UpdateFileNameMarker();
    SetDlgItemText(IDC_CE_FILE_NAME, m_strFileName);
    return true;
}

// ---------------------------------------------------------------------------
// ID edits and the wall count

// An ID edit of a pair (the ID and its "with" ID): `edited` changed in its
// edit, `partner` is the other one. While a procedure runs, or when the
// "with" ID leaves the table (`limit`, -1 for none), the old value is put
// back; taking the partner's value swaps the two.
void CDialogConfigEditor::OnChangeIdPair(int& edited, int& partner, int limit)
{
    if (m_bFilling)
        return;
    // edited refers to a member that ReadControls overwrites, so the old value has to be saved
    // first.
    const int old = edited;
    ReadControls();
    if (edited == old)
        return;
    // With ID 1 and "with" ID 5, typing 5 gives the partner the old 1, so the two have changed
    // places. Typing 7 changes the ID alone, and the controls need no rewriting since they already
    // show it.
    if (m_nRunning > 0 || (limit >= 0 && edited > limit))
        edited = old;
    else if (edited == partner)
        partner = old;
    else
        return;
    FillControls();
}

void CDialogConfigEditor::OnChangeInputId() { OnChangeIdPair(m_nInputId, m_nSwapInputId, -1); }
void CDialogConfigEditor::OnChangeOutputId() { OnChangeIdPair(m_nOutputId, m_nSwapOutputId, -1); }
// The "with" IDs may not exceed the number of units: with 8 inputs, 9 is put back. The two
// handlers above pass -1 and so set no upper limit.
void CDialogConfigEditor::OnChangeSwapInputId() { OnChangeIdPair(m_nSwapInputId, m_nInputId, m_nInputs); }
void CDialogConfigEditor::OnChangeSwapOutputId() { OnChangeIdPair(m_nSwapOutputId, m_nOutputId, m_nOutputs); }

void CDialogConfigEditor::OnChangeVideoWallCount()
{
    if (m_bFilling)
        return;
    const int old = m_nVideoWalls;
    ReadControls();
    if (m_nVideoWalls == old)
        return;
    // The tables hold 256 walls; a count outside them is put back.
    if (m_nRunning > 0 || m_nVideoWalls < 0 || m_nVideoWalls > EDITOR_TABLE_SIZE) {
        // The member already holds the refused number from ReadControls, so both the member and
        // its edit have to go back.
        m_nVideoWalls = old;
        FillControls();
        return;
    }
    int running = 1;
    for (int w = 0; w < std::min(old, EDITOR_TABLE_SIZE); ++w) {
        const VideoWallInfo* wall = m_arrVideoWalls[w].get();
        if (!wall)
            continue;
        // The first decoder behind the wall: a wall of 2 by 2 from decoder 5 gives 9. With 8
        // outputs it still fits, since 9 - 1 = 8 is not above 8, and the next new wall would start
        // at 9.
        const int end = wall->MainFirst + wall->MainHor * wall->MainVer;
        m_nRowState[EDITOR_WALLS][w] = end - 1 > m_nOutputs ? EDITOR_ROW_FAILED : EDITOR_ROW_NONE;
        running = end;
    }
    // Walls that were there before keep their layout, and new ones follow the last of them. A
    // lower count leaves the dropped walls in their slots, but raising it again plans those slots
    // anew.
    if (m_roles.pFrame)
        for (int w = std::max(old, 0); w < m_nVideoWalls; ++w)
            ResetWall(w, running);
    m_nChanged = 1;
    RefreshLists();
}

// ---------------------------------------------------------------------------
// Status line, progress, termination and the end of a procedure

void CDialogConfigEditor::SetProgress(int percent)
{
    m_nProgress = percent;
    MoveProgressBar(*this, percent);
}

void CDialogConfigEditor::SetStatusText(const CString& text)
{
    m_strUnitResult = text;
    SetDlgItemText(IDC_PROGRESS_STATUS0, text);
}

void CDialogConfigEditor::UpdateProgress(int step)
{
    const int units = m_nInputs + m_nOutputs;
    if (units <= 0)
        return;
    // A unit counts as 8 steps. With 4 units one step is 100 / 32 = 3.125 percent, so step 4 adds
    // 12 after rounding down.
    const double share = 100.0 / (8.0 * units);
    const int part = static_cast<int>(step * share);
    int done = 0;
    // A current input is looked at first. A current output counts all inputs as done: with 4
    // inputs and 4 outputs, output index 1 gives 5 units, or 62 percent.
    if (IsValidRow(m_nCurrentInput, m_nInputs))
        done = m_nCurrentInput;
    else if (m_nCurrentOutput >= 0)
        done = m_nInputs + m_nCurrentOutput;
    else
        return;
    // One to one: the units go in pairs, so the pairs started so far count.
    if (m_nOneToOne)
        done = (m_nLastStartedInput > 0 ? m_nLastStartedInput : 0) +
               (m_nLastStartedInput >= 0 ? m_nLastStartedOutput + 1 : 0);
    // One to one, with input 2 and output 1 as the last ones started, done is 2 + 2 = 4. Of 8
    // units that is 50 percent, to which the share of the current step is added.
    SetProgress(done * 100 / units + part);
}

void CDialogConfigEditor::OnProcedureTerminated(const CString& reason)
{
    // An empty reason stands for an end by the user.
    m_strUnitResult = reason.IsEmpty() ? CString(kTerminatedByUser) : reason;
    m_nLastUnitResult = 0;
    if (m_roles.pFrame)
        m_roles.pFrame->DeviceOwner()->Log().LogTimed(kTerminatedLogLine);
    // Between units there is no row to blame. Then only the status text, the failed result and the
    // log line remain, and no row state changes.
    const ConfigUnitInWork ended = UnitInWork({m_nCurrentInput, m_nInputs, m_nCurrentOutput, m_nOutputs});
    if (ended.table < 0)
        return;
    m_nRowState[ended.table][ended.row] = EDITOR_ROW_FAILED;
    m_strRowResult[ended.table][ended.row] = m_strUnitResult;
    if (m_nOneToOne)
        m_nTerminatedSide = ended.table == EDITOR_OUTPUTS ? 2 : 1;
}

void CDialogConfigEditor::ClearPendingUnits()
{
    ClearPendingRows(m_nSelected, m_arrInputs, m_arrOutputs, {m_nCurrentInput, m_nInputs, m_nCurrentOutput, m_nOutputs});
    // The editor's run ends with the row in work.
    m_nRunning = 0;
}

void CDialogConfigEditor::OnStepFinished(int, int)
{
    if (m_roles.pSelection)
        m_roles.pSelection->SelectDevice(nullptr, 0);
    ShowResultPicture();
    for (int id : {IDC_CE_START, IDC_CE_CANCEL, IDC_CE_EXIT_RESCAN})
        EnableDlgItem(id, TRUE);
    EnableDlgItem(IDC_CE_CANCEL_REMAINING, FALSE);
    // The focus moves by a queued call, after this handler has returned. The button is the context
    // object, so nothing happens if it is gone by then.
    if (QWidget* exit = GetDlgItem(IDC_CE_EXIT_RESCAN))
        QMetaObject::invokeMethod(exit, [exit] { exit->setFocus(Qt::OtherFocusReason); }, Qt::QueuedConnection);
}

// ---------------------------------------------------------------------------
// The advanced switcher configuration file

bool CDialogConfigEditor::ReadConfigFile(const CString& path, bool quiet)
{
    // The common way out for a file that is not taken. quiet only leaves out the refresh of the
    // lists; the message box appears all the same. The result is false in each case, so callers
    // can return it directly.
    const auto refuse = [&](const CString& message, bool logged) {
        if (logged && m_roles.pFrame)
            m_roles.pFrame->DeviceOwner()->Log().LogTimed(message);
        if (!message.IsEmpty())
            AfxMessageBox(message, MB_OK);
        if (!quiet)
            RefreshLists();
        return false;
    };
    if (!m_roles.pFrame)
        return refuse(CString(), false);
    std::vector<std::unique_ptr<CSDevice>> devices;
    const ConfigDocumentResult result = ReadDeviceConfigFile(path, devices, (m_roles.pFrame ? m_roles.pFrame->DeviceOwner() : nullptr));
    if (result.status == ConfigDocumentStatus::CannotOpen)
        return refuse(u"Can not Open Configuration File \"" + path + u"\".", true);
    if (result.status == ConfigDocumentStatus::NotJson)
        return refuse(u"Unknown format of Configuration file \"" + path + u"\".", true);
    if (!result.ok() || devices.empty())
        return refuse(u"Configuration file \"" + path + u"\" does not have Devices.", true);

    // The file is taken into tables of its own; the plan changes only when
    // the whole file was accepted.
    const CString tooLarge = u"Configuration file \"" + path + u"\" holds more than 256 units, video walls or IDs.";
    int family = m_nFamily;
    std::unique_ptr<CSDevice> switcher;
    std::vector<std::unique_ptr<VideoWallInfo>> walls;
    std::vector<std::unique_ptr<CSDevice>> inputs;
    std::vector<std::unique_ptr<CSDevice>> outputs;
    for (auto& device : devices) {
        if (!device)
            continue;
        const int type = device->DeviceType;
        if (type == DEVTYPE_NX470_SWITCHER || type == DEVTYPE_NX5700_SWITCHER) {
            family = type == DEVTYPE_NX470_SWITCHER ? 1 : 2;
            if (static_cast<int>(device->VideoWalls.size()) > EDITOR_TABLE_SIZE)
                return refuse(tooLarge, true);
            // A switcher entry starts the plan afresh: units and walls collected before it are
            // dropped. Units therefore have to follow their switcher in the file, and of two
            // switchers the later one counts, with the units behind it.
            switcher = std::move(device);
            inputs.clear();
            outputs.clear();
            walls.clear();
            for (const auto& wall : switcher->VideoWalls) {
                // An empty wall entry still yields a wall with default values, so the later walls
                // keep their positions and the new table has no gaps.
                auto copy = std::make_unique<VideoWallInfo>();
                if (wall)
                    copy->Assign(*wall);
                walls.push_back(std::move(copy));
            }
            continue;
        }
        const bool encoder = type == 37 || type == 39 || type == 41;
        const bool decoder = type == 38 || type == 40 || type == 42;
        // Other device types are passed over and do not make the file unusable.
        if (!encoder && !decoder)
            continue;
        for (const CString* address : {&device->MainIPAddress, &device->VideoIPAddress}) {
            const CString a = FormatIp3Digit(*address);
            if (IsProhibitedUnitIp(a))
                return refuse(kProhibitedMessage, false);
            for (int t = 0; t < 2; ++t) {
                const auto& taken = t == 0 ? inputs : outputs;
                // Both addresses of the new unit are compared with both addresses of each unit
                // already taken. The message names the earlier unit of the pair by its position
                // from 1, so a clash with index 2 of the inputs reads "Input 3".
                for (size_t k = 0; k < taken.size(); ++k) {
                    if (IsSameIp(a, taken[k]->MainIPAddress) || IsSameIp(a, taken[k]->VideoIPAddress))
                        return refuse(u"IP Address " + a +
                                          CString::Formatted(t == 0 ? u" Duplication. It used by Input %d. Configuration file \""
                                                                    : u" Duplication. It used by Output %d. Configuration file \"",
                                                             static_cast<int>(k) + 1) +
                                          path + u"\" can't be used.",
                                      false);
                }
            }
        }
        auto& table = encoder ? inputs : outputs;
        if (static_cast<int>(table.size()) >= EDITOR_TABLE_SIZE)
            return refuse(tooLarge, true);
        // The first unit keeps its ID, the others are numbered on from it.
        if (!table.empty())
            device->SystemID = device->NewSystemID = table.back()->SystemID + 1;
        // Not only the number of units but also the IDs must stay within 256. A first unit with ID
        // 250 leaves room for 7 units, 250 to 256, and an eighth makes the file too large.
        if (device->SystemID > EDITOR_TABLE_SIZE)
            return refuse(tooLarge, true);
        table.push_back(std::move(device));
    }

    // Nothing below can refuse the file any more, so the plan is replaced as a whole. A file
    // without a switcher leaves m_pSwitcher empty and the family as it was.
    m_pSwitcher = std::move(switcher);
    m_nFamily = family;
    m_strSwitchType = family == 2 ? u"ZV-NX5700" : u"ZV-NX470/NX370";
    if (m_pSwitcher)
        m_strSwitchName = m_pSwitcher->DeviceName;
    m_nInputs = static_cast<int>(inputs.size());
    m_nOutputs = static_cast<int>(outputs.size());
    m_nVideoWalls = static_cast<int>(walls.size());
    for (int t = 0; t < 2; ++t) {
        auto& source = t == 0 ? inputs : outputs;
        auto& table = t == 0 ? m_arrInputs : m_arrOutputs;
        // Rows behind the last unit of the file keep their old contents; the counts set above
        // decide which rows are in use.
        for (size_t i = 0; i < source.size(); ++i) {
            table[i] = std::move(source[i]);
            m_nSelected[t][i] = 1;
            m_nRowState[t][i] = EDITOR_ROW_NONE;
        }
    }
    for (size_t w = 0; w < walls.size(); ++w)
        m_arrVideoWalls[w] = std::move(walls[w]);
    // The first unit of the file becomes the new start for ID and address. With an empty table
    // both keep their earlier values.
    if (m_nInputs > 0 && m_arrInputs[0]) {
        m_nInputId = m_arrInputs[0]->SystemID;
        m_strInputIpBase = m_arrInputs[0]->MainIPAddress;
    }
    if (m_nOutputs > 0 && m_arrOutputs[0]) {
        m_nOutputId = m_arrOutputs[0]->SystemID;
        m_strOutputIpBase = m_arrOutputs[0]->MainIPAddress;
    }
    // Cleared before the refresh, which then takes the star off the file name.
    m_nChanged = 0;
    if (!quiet)
        RefreshLists();
    return true;
}

bool CDialogConfigEditor::WriteConfigFile(const CString& fileName)
{
    // The switcher and the units in the file are the tool's form of a plan.
    const SwitcherPlanTables plan = PlanTablesOf(*this, m_nInputId);
    m_pSwitcher = MakePlanSwitcher(plan, (m_roles.pFrame ? m_roles.pFrame->DeviceOwner() : nullptr));
    // These are plain pointers that own nothing, so m_pSwitcher and the planned units must stay in
    // place until the file is written.
    const std::vector<const CSDevice*> devices = PlanFileDevices(*m_pSwitcher, plan);
    CString name = fileName;
    // The star only marks unsaved changes and must not end up in the name on disk.
    if (name.GetLength() > 0 && name.Right(1) == u"*")
        name = name.Left(name.GetLength() - 1);
    // Only a plain file name lands in the switchers folder; a file that
    // cannot be written is said so, and the plan stays marked as changed.
    const CString path = ProgramFolders().SwitchersFolder + name;
    if (!IsPlainFileName(name) || !WriteDeviceConfigFile(path, devices, true)) {
        const CString message = u"Can not write Configuration File \"" + path + u"\".";
        if (m_roles.pFrame)
            m_roles.pFrame->DeviceOwner()->Log().LogTimed(message);
        AfxMessageBox(message, MB_OK);
        return false;
    }
    m_nChanged = 0;
    return true;
}

void CDialogConfigEditor::OnLoadFile()
{
    // A load replaces the units in the tables, which must not happen while a procedure is working
    // on them.
    if (!m_roles.pFrame || m_nRunning > 0)
        return;
    platform::qt::CFileDialog dlg(TRUE, u".asc", CString(), OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST,
                                  u"Advanced Switcher Configuration files (*.asc)|*.asc||", this);
    dlg.SetTitle(u"Select Advanced Switcher Configuration file");
    if (dlg.DoModal() != IDOK)
        return;
    const CString name = dlg.GetFileName();
    const CString extension = name.Right(4);
    // The filter of the file dialog does not keep a user from typing another name, so the
    // extension is tested again; only these two spellings pass.
    if (!CompareExact(extension, u".asc") && !CompareExact(extension, u".ASC")) {
        AfxMessageBox(kWrongFileMessage, MB_OK);
        return;
    }
    m_strFileName = name;
    FillControls();
    ReadConfigFile(dlg.GetPathName(), false);
}

void CDialogConfigEditor::OnSaveFile()
{
    if (m_nRunning > 0)
        return;
    WriteConfigFile(m_strFileName);
}

void CDialogConfigEditor::OnSaveFileAs()
{
    if (m_nRunning > 0)
        return;
    platform::qt::CFileDialog dlg(FALSE, u".asc", CString(), OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY,
                                  u"Advanced Switcher Configuration file (*.asc)|*.asc||", this);
    dlg.SetTitle(u"Save Advanced Switcher Configuration file As");
    dlg.SetInitialDir(ProgramFolders().SwitchersFolder);
    if (dlg.DoModal() != IDOK)
        return;
    const CString name = dlg.GetFileName();
    // Has to be worked out before m_strFileName takes the new name, because the test after the
    // write still needs it.
    const bool renamed = !CompareExact(name, m_strFileName);
    if (renamed)
        m_strFileName = name;
    FillControls();
    WriteConfigFile(m_strFileName);
    if (!renamed)
        return;
    // Under a new name the units get placeholder switch MACs, made from the side (false for
    // inputs, true for outputs) and the row index. This covers the whole tables and not just the
    // rows in use.
    for (int i = 0; i < EDITOR_TABLE_SIZE; ++i) {
        if (m_arrInputs[i])
            m_arrInputs[i]->SwitchMAC = PlaceholderMac(false, i);
        if (m_arrOutputs[i])
            m_arrOutputs[i]->SwitchMAC = PlaceholderMac(true, i);
    }
    RefreshLists();
}
