/*
 * Lets the user plan one switch as three check lists (inputs, outputs, video walls) and shows how
 * the run that applies the plan proceeds. Edit boxes and members are exchanged through UpdateData;
 * the rows live in the unit and wall tables, which RefreshLists checks for address conflicts and
 * copies into the lists. A cell edit comes back through the list owner, is checked and stored in
 * the row, and drops the remembered file names, since the plan no longer matches a file. Two flags
 * keep callbacks from re-entering: m_bExchanging silences the edit handlers while the boxes are
 * written, and m_bRefreshing blocks nested refreshes and check changes. The lists are created in
 * the constructor, and OnInitDialog then prefills the tables before it reads a remembered file.
 */
#include "dialogs/dialogconfigwizard.h"

#include <QResizeEvent>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "common/addresshelpers.h"
#include "common/programfolders.h"
#include "common/strutil.h"
#include "device/csdevice.h"
#include "device/switcherplan.h"
#include "device/switcherrecords.h"
#include "device/switchfile.h"
#include "dialogs/checkeditlistctrl.h"
#include "dialogs/configprocedure.h"
#include "dialogs/configtables.h"
#include "dialogs/dataexchange.h"
#include "dialogs/scanprogressdlg.h"
#include "platform/messages.h"
#include "platform/qt/picturectrl.h"

// The wizard's arrays are handed to shared table helpers such as RecheckVideoWalls, so both sizes
// have to agree.
static_assert(WIZARD_TABLE_SIZE == CONFIG_TABLE_SIZE);

namespace {

// Controls of the template.
constexpr int IDC_CW_SWITCH_NAME = 2978;
constexpr int IDC_CW_FAMILY = 2979;
constexpr int IDC_CW_INPUTS = 2965;
constexpr int IDC_CW_OUTPUTS = 2966;
constexpr int IDC_CW_WALLS = 2967;
constexpr int IDC_CW_START_INPUT_ID = 2970;
constexpr int IDC_CW_START_OUTPUT_ID = 2972;
constexpr int IDC_CW_START_INPUT_IP = 2969;
constexpr int IDC_CW_START_OUTPUT_IP = 2971;
constexpr int IDC_CW_INPUT_VIDEO_IP = 2973;
constexpr int IDC_CW_OUTPUT_VIDEO_IP = 2974;
constexpr int IDC_CW_ASK_FIRMWARE = 3071;
constexpr int IDC_CW_QUESTIONNAIRE = 2926;
constexpr int IDC_CW_LOAD_FROM_FILE = 2968;
constexpr int IDC_CW_SAVE_TO_FILE = 2977;
constexpr int IDC_CW_EXISTING_FILE = 2936;
constexpr int IDC_CW_IMPORT = 2964;
constexpr int IDC_CW_SAVE_CHANGES = 2963;
constexpr int IDC_CW_INPUT_LABEL = 2912;
constexpr int IDC_CW_OUTPUT_LABEL = 2913;
constexpr int IDC_CW_WALL_LABEL = 2914;
constexpr int IDC_CW_INPUT_LIST = 1490;
constexpr int IDC_CW_OUTPUT_LIST = 1491;
constexpr int IDC_CW_WALL_LIST = 1492;
constexpr int IDC_CW_ONE_TO_ONE = 1080;
constexpr int IDC_CW_EXIT_RESCAN = 1613;
constexpr int IDC_CW_START = 1617;
constexpr int IDC_CW_CANCEL_REMAINING = 1622;

// Bits of a unit's ConfigChangeMarks, with the same values as the editor's EDITOR_MARK_MAIN_IP and
// EDITOR_MARK_VIDEO_IP. MarkAddressErrors sets them and UnitCellColor turns them into red cells in
// columns 3 and 4.
constexpr unsigned NEED_MAIN_IP = 0x10;
constexpr unsigned NEED_VIDEO_IP = 0x20;
// Used as an AND mask: bit 3 and everything from bit 8 up survive, the other low bits are cleared.
// Marks of 0x130 become 0x100, so an old main IP error is gone before the new check adds its own.
constexpr unsigned NEED_KEPT = 0xFFFFFF08;  // the marks that the address check leaves alone

// Typed unit and wall names are cut to this many characters before they are compared and stored.
constexpr int NAME_LENGTH = 16;

// The position of a column is its number in RefreshUnitList, EditUnitCell and UnitCellColor: 2 is
// the ID, 3 the main IP, 4 the video IP, 5 the name. Moving a column here means changing those
// methods too.
const ConfigListColumn InputColumns[] = {{u"", 30},       {u"N", 28},          {u"ID", 28}, {u"Main IP", 118},
                                         {u"Video IP", 118}, {u"Input Name", 142}, {u"MAC", 71}};
const ConfigListColumn OutputColumns[] = {{u"", 30},       {u"N", 28},           {u"ID", 28}, {u"Main IP", 118},
                                          {u"Video IP", 118}, {u"Output Name", 142}, {u"MAC", 71}};
// Here the positions are tied to OnVideoWallCellEdited: 2 to 4 are numbers (first decoder, width,
// height) and 5 is the name.
const ConfigListColumn WallColumns[] = {{u"", 30},    {u"VW ID", 64},  {u"DEC Start ID", 100},
                                        {u"Width", 64}, {u"Height", 64}, {u"Video Wall Name", 210}};

// The rows of a table that a count covers.
int Rows(int count) { return std::clamp(count, 0, WIZARD_TABLE_SIZE); }

// A row has to lie within the count and within the table. With a count of 4 only rows 0 to 3 pass;
// a negative count leaves no valid row.
bool IsValidRow(int row, int count) { return row >= 0 && row < Rows(count); }

using IpNumbers = std::array<int, 4>;

// The array starts at zero, so a number that the parser leaves unset counts as 0.
IpNumbers IpOf(const CString& text)
{
    IpNumbers p{0, 0, 0, 0};
    ParseIpParts(text, p.data());
    return p;
}

bool IsSameSubnet(const IpNumbers& a, const IpNumbers& b) { return a[0] == b[0] && a[1] == b[1] && a[2] == b[2]; }

// A typed address whose numbers all lie in 0..255.
bool HasValidNumbers(const CString& text)
{
    const IpNumbers p = IpOf(text);
    return std::all_of(p.begin(), p.end(), [](int n) { return n >= 0 && n <= 255; });
}

}  // namespace

class CDialogConfigWizard::ListOwner : public CConfigListOwner<CDialogConfigWizard> {
public:
    explicit ListOwner(CDialogConfigWizard& tool)
        : CConfigListOwner<CDialogConfigWizard>(tool, IDC_CW_INPUT_LIST, IDC_CW_OUTPUT_LIST)
    {
    }
};

CDialogConfigWizard::CDialogConfigWizard(QWidget* parent)
    : CDialog(IDD_CONFIG_WIZARD, parent), m_pListOwner(std::make_unique<ListOwner>(*this))
{
    // The list owner is already built in the initializer list, because OnCreate hands its pointer
    // to each list.
    OnCreate();

    AddMessageHandler(platform::WM_STEP_DONE, [this](WPARAM w, LPARAM l) { OnStepFinished(w, l); });
    MapNotify(IDC_CW_FAMILY, CBN_SELENDOK, &CDialogConfigWizard::OnSelectFamily);
    MapNotify(IDC_CW_SWITCH_NAME, EN_CHANGE, &CDialogConfigWizard::OnChangeName);
    MapNotify(IDC_CW_INPUTS, EN_CHANGE, &CDialogConfigWizard::OnChangeInputCount);
    MapNotify(IDC_CW_OUTPUTS, EN_CHANGE, &CDialogConfigWizard::OnChangeOutputCount);
    MapNotify(IDC_CW_WALLS, EN_CHANGE, &CDialogConfigWizard::OnChangeVideoWallCount);
    MapNotify(IDC_CW_START_INPUT_ID, EN_CHANGE, &CDialogConfigWizard::OnChangeStartInputId);
    MapNotify(IDC_CW_START_OUTPUT_ID, EN_CHANGE, &CDialogConfigWizard::OnChangeStartOutputId);
    // The address boxes report when they lose the focus, not at each keystroke as the counts and
    // IDs do, so their handlers do not run on a half-typed address.
    MapNotify(IDC_CW_START_INPUT_IP, EN_KILLFOCUS, &CDialogConfigWizard::OnStartInputIpDone);
    MapNotify(IDC_CW_START_OUTPUT_IP, EN_KILLFOCUS, &CDialogConfigWizard::OnStartOutputIpDone);
    MapNotify(IDC_CW_INPUT_VIDEO_IP, EN_KILLFOCUS, &CDialogConfigWizard::OnInputVideoIpDone);
    MapNotify(IDC_CW_OUTPUT_VIDEO_IP, EN_KILLFOCUS, &CDialogConfigWizard::OnOutputVideoIpDone);
    MapNotify(IDC_CW_LOAD_FROM_FILE, BN_CLICKED, &CDialogConfigWizard::OnLoadFromFile);
    MapNotify(IDC_CW_SAVE_TO_FILE, BN_CLICKED, &CDialogConfigWizard::OnSaveToFile);
    MapNotify(IDC_CW_IMPORT, BN_CLICKED, &CDialogConfigWizard::OnImportSystem);
    MapNotify(IDC_CW_SAVE_CHANGES, BN_CLICKED, &CDialogConfigWizard::OnSaveChanges);
    MapNotify(IDC_CW_EXIT_RESCAN, BN_CLICKED, &CDialogConfigWizard::OnExitAndRescan);
    MapNotify(IDC_CW_START, BN_CLICKED, &CDialogConfigWizard::OnStart);
    MapNotify(IDC_CW_CANCEL, BN_CLICKED, &CDialogConfigWizard::OnCancelButton);
    MapNotify(IDC_CW_CANCEL_REMAINING, BN_CLICKED, &CDialogConfigWizard::OnCancelRemaining);
    MapNotify(IDC_CW_ONE_TO_ONE, BN_CLICKED, &CDialogConfigWizard::OnOneToOneClicked);
    MapNotify(IDC_CW_ASK_FIRMWARE, BN_CLICKED, &CDialogConfigWizard::OnAlwaysAskFirmwareClicked);
}

CDialogConfigWizard::~CDialogConfigWizard()
{
    // The lists are children of the dialog and outlive this body: they must
    // not call back into a half-destroyed tool.
    for (CCheckEditListCtrl* list : m_pLists)
        if (list)
            list->SetOwner(list->GetRole(), nullptr);
}

// Wraps a handler so that it is skipped while m_bExchanging is set. Writing an edit box raises
// EN_CHANGE just as typing does; without the test, UpdateData(FALSE) would run the count and ID
// handlers halfway through the exchange.
void CDialogConfigWizard::MapNotify(int id, UINT code, void (CDialogConfigWizard::*handler)())
{
    AddNotifyHandler(id, code, [this, handler] {
        if (!m_bExchanging)
            (this->*handler)();
    });
}

BOOL CDialogConfigWizard::Create(QWidget* parent) { return platform::qt::CDialog::Create(parent); }

int CDialogConfigWizard::OnCreate()
{
    // Made before the template's controls, so that those lie above the lists.
    const struct {
        int id;
        CheckListRole role;
        const ConfigListColumn* columns;
        int count;
    } lists[] = {{IDC_CW_INPUT_LIST, CheckListRole::ToolInputs, InputColumns, 7},
                 {IDC_CW_OUTPUT_LIST, CheckListRole::ToolOutputs, OutputColumns, 7},
                 {IDC_CW_WALL_LIST, CheckListRole::ToolVideoWalls, WallColumns, 6}};
    for (int t = 0; t < 3; ++t) {
        // The dialog is the parent and so owns the list; m_pLists keeps plain pointers that must
        // not be deleted.
        auto* list = new CCheckEditListCtrl(lists[t].id, this);
        SetupConfigList(list, lists[t].role, m_pListOwner.get(), lists[t].columns, lists[t].count);
        // The other methods index m_pLists with WizardTable values, so the entries of `lists` have
        // to stay in the order inputs, outputs, walls.
        m_pLists[t] = list;
    }
    return 0;
}

// ---------------------------------------------------------------------------
// Value exchange

void CDialogConfigWizard::DoDataExchange(bool saveAndValidate, bool& ok)
{
    const std::pair<int, CString*> texts[] = {
        {IDC_CW_SWITCH_NAME, &m_strSwitchName},          {IDC_CW_START_INPUT_IP, &m_strStartInputIp},
        {IDC_CW_START_OUTPUT_IP, &m_strStartOutputIp},   {IDC_CW_INPUT_VIDEO_IP, &m_strStartInputVideoIp},
        {IDC_CW_OUTPUT_VIDEO_IP, &m_strStartOutputVideoIp}, {IDC_CW_QUESTIONNAIRE, &m_strQuestionnaireFile},
        {IDC_CW_EXISTING_FILE, &m_strExistingFile}};
    // Both directions of the exchange run over these two tables, so a box added here is both
    // written and read.
    const std::pair<int, int*> numbers[] = {{IDC_CW_INPUTS, &m_nInputs},
                                            {IDC_CW_OUTPUTS, &m_nOutputs},
                                            {IDC_CW_WALLS, &m_nVideoWalls},
                                            {IDC_CW_START_INPUT_ID, &m_nStartInputId},
                                            {IDC_CW_START_OUTPUT_ID, &m_nStartOutputId}};
    if (!saveAndValidate) {
        for (const auto& [id, text] : texts)
            DdxWriteText(*this, id, *text);
        for (const auto& [id, number] : numbers)
            DdxWriteInt(*this, id, *number);
        return;
    }
    // As the framework's exchange does, the first box that fails ends it.
    m_strSwitchName = GetDlgItemText(IDC_CW_SWITCH_NAME);
    // Numbers are read before the remaining texts. When one fails, the switch name and the numbers
    // before it are already taken over, while the addresses and file names keep their old values.
    for (const auto& [id, number] : numbers)
        if (!DdxReadInt(*this, id, *number)) {
            ok = false;
            return;
        }
    for (const auto& [id, text] : texts)
        *text = GetDlgItemText(id);
}

BOOL CDialogConfigWizard::UpdateData(BOOL saveAndValidate)
{
    // Without the template's controls there is nothing to exchange; the call then returns FALSE
    // and leaves the members alone.
    if (!GetDlgItem(IDC_CW_SWITCH_NAME))
        return FALSE;
    bool ok = true;
    // Stays set for the whole exchange, so that the handlers registered through MapNotify ignore
    // the changes made by the program itself.
    m_bExchanging = true;
    DoDataExchange(saveAndValidate != FALSE, ok);
    m_bExchanging = false;
    return ok ? TRUE : FALSE;
}

// ---------------------------------------------------------------------------
// Start-up and layout

BOOL CDialogConfigWizard::OnInitDialog()
{
    CDialog::OnInitDialog();
    UpdateData(FALSE);
    LoadResultPictures(*this);
    const int pictureIds[3] = {IDC_PICTURE_SUCCESS, IDC_PICTURE_FAILURE, IDC_PICTURE_BUSY};
    for (int p = 0; p < 3; ++p)
        m_pPictures[p] = GetDlgItemAs<CPictureCtrl>(pictureIds[p]);
    ShowResultPictures(0);

    for (int id : {IDC_CW_START, IDC_CW_CANCEL})
        EnableDlgItem(id, TRUE);
    // "Exit and Re-Scan" has to wait for the end of a run, where OnStepFinished enables it.
    for (int id : {IDC_CW_EXIT_RESCAN, IDC_CW_CANCEL_REMAINING})
        EnableDlgItem(id, FALSE);
    InitProgressBar(*this, IDC_PROGRESS_BAR, m_nProgress);
    SetDlgItemText(IDC_PROGRESS_STATUS0, m_strStatus);
    SetDlgItemText(IDC_PROGRESS_DEVICEIP, m_strSecondLine);
    CheckDlgButton(IDC_CW_ONE_TO_ONE, m_nProcedureMode ? BST_CHECKED : BST_UNCHECKED);
    if (m_nProcedureMode != 0)
        SetDlgItemText(IDC_CW_EXIT_RESCAN, u"Exit");
    CheckDlgButton(IDC_CW_ASK_FIRMWARE, m_nAlwaysAskFirmware ? BST_CHECKED : BST_UNCHECKED);
    LayoutControls();

    // The order of the entries carries the family: entry 0 is family 1 and entry 1 is family 2.
    // OnSelectFamily adds the 1 back that is subtracted here.
    ItemResetContent(IDC_CW_FAMILY);
    ItemAddString(IDC_CW_FAMILY, u"ZV-NX470/NX370");
    ItemAddString(IDC_CW_FAMILY, u"ZV-NX5700");
    ItemSetCurSel(IDC_CW_FAMILY, m_nFamily - 1);

    // Comes before the file is read, so that the file's plan goes over the prefilled one and not
    // the other way round.
    if (m_roles.pFrame)
        PrefillTables();

    // The remembered name comes from the settings: only a plain file name of
    // the switchers folder is read.
    // A file that cannot be read is forgotten, so that a later Start does
    // not save the prefilled plan over it.
    if (!m_strExistingFile.IsEmpty() && IsPlainFileName(m_strExistingFile)) {
        if (!ReadConfigFile(ProgramFolders().SwitchersFolder + m_strExistingFile)) {
            m_strExistingFile.Empty();
            UpdateData(FALSE);
        }
    } else {
        m_strExistingFile.Empty();
        RefreshLists();
    }
    m_bRefreshing = false;
    return TRUE;
}

void CDialogConfigWizard::PrefillTables()
{
    // Fills whole tables, not just the rows the counts cover, so that rows brought in by a larger
    // count have had their prefill too. Each row starts checked and without a state.
    for (int t = WIZARD_INPUTS; t <= WIZARD_OUTPUTS; ++t) {
        const bool output = t == WIZARD_OUTPUTS;
        auto& table = output ? m_arrOutputs : m_arrInputs;
        // The start address is parsed once per table; PrefillUnitRow gets it together with the row
        // index and the first ID.
        const unsigned base = ParseIpValue(output ? m_strStartOutputIp : m_strStartInputIp);
        const int firstId = output ? m_nStartOutputId : m_nStartInputId;
        for (int i = 0; i < WIZARD_TABLE_SIZE; ++i) {
            PrefillUnitRow(table[i], (m_roles.pFrame ? m_roles.pFrame->DeviceOwner() : nullptr), output, i, base, firstId);
            m_nChecked[t][i] = 1;
            m_nRowState[t][i] = WIZARD_ROW_NONE;
        }
    }
    // Carried from wall to wall, starting at 1, so the walls have to be planned in ascending
    // order.
    int next = 1;
    for (int w = 0; w < Rows(m_nVideoWalls); ++w)
        PlanWallRow(w, next);
}

void CDialogConfigWizard::resizeEvent(QResizeEvent* event)
{
    // The base class goes first, because LayoutControls places the lists by where the labels are.
    CDialog::resizeEvent(event);
    LayoutControls();
}

void CDialogConfigWizard::LayoutControls()
{
    if (!m_roles.pFrame)
        return;
    const std::pair<int, double> places[3] = {{IDC_CW_INPUT_LABEL, 0.73}, {IDC_CW_OUTPUT_LABEL, 0.73}, {IDC_CW_WALL_LABEL, 0.37}};
    for (int t = 0; t < 3; ++t) {
        const QWidget* label = GetDlgItem(places[t].first);
        // A list is placed relative to its label, so the layout stops while a label or a list does
        // not exist yet.
        if (!label || !m_pLists[t])
            return;
        PlaceListUnderLabel(*label, m_pLists[t], places[t].second);
    }
}

void CDialogConfigWizard::OnSelectFamily()
{
    const int selection = ItemGetCurSel(IDC_CW_FAMILY);
    // A negative index means that no entry is selected; the family then stays as it was.
    if (selection >= 0)
        m_nFamily = selection + 1;
}

// ---------------------------------------------------------------------------
// Lists

void CDialogConfigWizard::RefreshUnitList(WizardTable table)
{
    CCheckEditListCtrl* list = m_pLists[table];
    if (!list)
        return;
    // Has to be created before the rows are resized and filled: it remembers the scroll position
    // that Restore puts back at the end.
    const ListScrollKeeper scroll(list);
    const int count = table == WIZARD_INPUTS ? m_nInputs : table == WIZARD_OUTPUTS ? m_nOutputs : m_nVideoWalls;
    const int rows = Rows(count);
    SizeListRows(list, rows);
    const auto number = [](int n) { return CString::FromUtf8(std::to_string(n)); };
    const auto& units = table == WIZARD_INPUTS ? m_arrInputs : m_arrOutputs;
    for (int r = 0; r < rows; ++r) {
        if (table == WIZARD_WALLS) {
            FillWallListRow(list, r, m_arrVideoWalls[r].get());
        } else {
            // The lists show the plain members, while MarkAddressErrors checks the New... ones. An
            // edit therefore has to write both, or the colours would not belong to the text shown.
            // A missing unit gives empty cells.
            const CSDevice* unit = units[r].get();
            list->SetItemText(r, 1, number(r + 1));
            list->SetItemText(r, 2, unit ? number(unit->SystemID) : CString());
            list->SetItemText(r, 3, unit ? unit->MainIPAddress : CString());
            list->SetItemText(r, 4, unit ? unit->VideoIPAddress : CString());
            list->SetItemText(r, 5, unit ? unit->DeviceName : CString());
            // Only the tail fits the narrow column: a MAC written as 00:11:22:33:44:55 shows as
            // ":33:44:55".
            list->SetItemText(r, 6, unit ? unit->SwitchMAC.Right(9) : CString());
        }
        list->SetItemChecked(r, m_nChecked[table][r] != 0);
    }
    if (table == WIZARD_WALLS)
        list->Invalidate();
    scroll.Restore();
}

void CDialogConfigWizard::RefreshLists()
{
    // Filling lists and boxes can raise callbacks that ask for a refresh again; such a nested call
    // ends here.
    if (m_bRefreshing)
        return;
    m_bRefreshing = true;
    if (m_roles.pFrame) {
        // The marks are brought up to date before the lists are filled, since the cell colours
        // depend on them.
        MarkAddressErrors();
        for (WizardTable table : {WIZARD_INPUTS, WIZARD_OUTPUTS, WIZARD_WALLS})
            RefreshUnitList(table);
    }
    UpdateData(FALSE);
    // Colours are worked out when a cell is painted, so a changed mark needs a repaint even where
    // the text stayed the same. While m_bRefreshing is set UnitCellColor answers plain white.
    for (CCheckEditListCtrl* list : {m_pLists[WIZARD_INPUTS], m_pLists[WIZARD_OUTPUTS]})
        if (list)
            list->Invalidate();
    m_bRefreshing = false;
}

void CDialogConfigWizard::MarkAddressErrors()
{
    if (!m_roles.pFrame)
        return;
    // Working addresses of every planned unit, read once.
    struct Planned {
        CSDevice* unit = nullptr;
        IpNumbers main{}, video{};
    };
    std::array<std::vector<Planned>, 2> planned;
    for (int t = WIZARD_INPUTS; t <= WIZARD_OUTPUTS; ++t) {
        const auto& table = t == WIZARD_INPUTS ? m_arrInputs : m_arrOutputs;
        // Only rows covered by the counts take part, so a planned unit past the count cannot cause
        // a conflict. Rows without a unit are entered with a null pointer and skipped below.
        for (int i = 0; i < Rows(t == WIZARD_INPUTS ? m_nInputs : m_nOutputs); ++i) {
            CSDevice* u = table[i].get();
            planned[t].push_back(u ? Planned{u, IpOf(u->NewMainIPAddress), IpOf(u->NewVideoIPAddress)} : Planned{});
        }
    }
    // How often each address is planned as a main and as a video address,
    // over both tables: a unit's address is taken when another unit's main
    // or video address (or its own other address) is the same.
    std::vector<IpNumbers> mains, videos;
    for (const auto& table : planned)
        for (const Planned& p : table)
            if (p.unit) {
                mains.push_back(p.main);
                videos.push_back(p.video);
            }
    // Sorting lets `count` find the equal addresses by binary search instead of comparing each
    // unit with all the others.
    std::sort(mains.begin(), mains.end());
    std::sort(videos.begin(), videos.end());
    const auto count = [](const std::vector<IpNumbers>& in, const IpNumbers& ip) {
        const auto range = std::equal_range(in.begin(), in.end(), ip);
        return static_cast<int>(range.second - range.first);
    };
    for (const auto& table : planned) {
        for (const Planned& p : table) {
            if (!p.unit)
                continue;
            // Both address marks are rebuilt from nothing on each pass, so a conflict that was
            // resolved in another row disappears here as well.
            unsigned flags = p.unit->ConfigChangeMarks & NEED_KEPT;
            // The numbers read above: each address is parsed once a refresh.
            if (IsProhibitedUnitIp(p.main.data()))
                flags |= NEED_MAIN_IP;
            if (IsProhibitedUnitIp(p.video.data()))
                flags |= NEED_VIDEO_IP;
            // When the two addresses differ in their first three numbers, the video address is the
            // one marked; the main address counts as given.
            if (!IsSameSubnet(p.main, p.video))
                flags |= NEED_VIDEO_IP;
            if (count(mains, p.main) > 1 || count(videos, p.main) > 0)
                flags |= NEED_MAIN_IP;
            // The mirror image of the test above. A unit whose main and video addresses are equal
            // gets both marks.
            if (count(mains, p.video) > 0 || count(videos, p.video) > 1)
                flags |= NEED_VIDEO_IP;
            p.unit->ConfigChangeMarks = flags;
        }
    }
}

void CDialogConfigWizard::StoreCheck(WizardTable table, int row, int checked)
{
    // Check changes that arrive while RefreshLists fills the lists are dropped, as they come from
    // the program and not from the user.
    if (m_bRefreshing || !m_roles.pFrame)
        return;
    m_bRefreshing = true;
    // A negative row stands for the whole table, including the rows past the current count.
    if (row < 0)
        std::fill(std::begin(m_nChecked[table]), std::end(m_nChecked[table]), checked);
    else if (row < WIZARD_TABLE_SIZE)
        m_nChecked[table][row] = checked;
    m_bRefreshing = false;
}

void CDialogConfigWizard::SetInputChecked(int row, int checked) { StoreCheck(WIZARD_INPUTS, row, checked); }
void CDialogConfigWizard::SetOutputChecked(int row, int checked) { StoreCheck(WIZARD_OUTPUTS, row, checked); }
void CDialogConfigWizard::SetVideoWallChecked(int row, int checked) { StoreCheck(WIZARD_WALLS, row, checked); }

// Zero is black: the wizard shows errors and states through the cell background only.
COLORREF CDialogConfigWizard::GetInputTextColor(int, int) const { return 0; }
COLORREF CDialogConfigWizard::GetOutputTextColor(int, int) const { return 0; }
COLORREF CDialogConfigWizard::GetVideoWallTextColor(int, int) const { return 0; }

COLORREF CDialogConfigWizard::UnitCellColor(WizardTable table, int row, int column) const
{
    if (m_bRefreshing || !m_roles.pFrame || row < 0 || row >= WIZARD_TABLE_SIZE)
        return CONFIG_COLOR_WHITE;
    if (table != WIZARD_WALLS) {
        const CSDevice* unit = (table == WIZARD_INPUTS ? m_arrInputs : m_arrOutputs)[row].get();
        // An address error goes before the row state, and only in its own cell: with a bad video
        // IP column 4 is red while the rest of the row keeps its state colour.
        if (unit && ((column == 3 && (unit->ConfigChangeMarks & NEED_MAIN_IP)) ||
                     (column == 4 && (unit->ConfigChangeMarks & NEED_VIDEO_IP))))
            return CONFIG_COLOR_RED;
    }
    return ConfigRowStateColor(m_nRowState[table][row]);
}

COLORREF CDialogConfigWizard::GetInputCellColor(int row, int column) const
{
    return UnitCellColor(WIZARD_INPUTS, row, column);
}
COLORREF CDialogConfigWizard::GetOutputCellColor(int row, int column) const
{
    return UnitCellColor(WIZARD_OUTPUTS, row, column);
}
COLORREF CDialogConfigWizard::GetVideoWallCellColor(int row, int column) const
{
    return UnitCellColor(WIZARD_WALLS, row, column);
}

// ---------------------------------------------------------------------------
// Cell edits

bool CDialogConfigWizard::EditUnitCell(WizardTable table, int row, int column, const CString& text)
{
    auto& units = table == WIZARD_INPUTS ? m_arrInputs : m_arrOutputs;
    // False means throughout this method that nothing was stored, be it a bad row, a refused value
    // or one equal to the old.
    if (!IsValidRow(row, table == WIZARD_INPUTS ? m_nInputs : m_nOutputs) || !units[row])
        return false;
    CSDevice& u = *units[row];
    CString stored;
    switch (column) {
    case 2: {
        const int n = static_cast<int>(TextToUInt(text));
        // Zero is refused, and so is a number too large for an int, which turns negative in the
        // cast.
        if (n <= 0 || n == u.SystemID)
            return false;
        u.SystemID = u.NewSystemID = n;
        stored = CString::Formatted(u"%d", n);
        break;
    }
    case 3:
    case 4: {
        stored = FormatIp3Digit(text);
        // This is the one refusal explained in a message box; the others just return false. An
        // address that another row already uses is accepted here, and MarkAddressErrors marks it
        // at the next refresh.
        if (IsProhibitedUnitIp(stored)) {
            AfxMessageBox(kProhibitedUnitIpMessage, MB_OK);
            return false;
        }
        // No unit can take a number past 255.
        if (!HasValidNumbers(text))
            return false;
        CString& asRead = column == 3 ? u.MainIPAddress : u.VideoIPAddress;
        if (IsSameIp(stored, asRead))
            return false;
        asRead = stored;
        (column == 3 ? u.NewMainIPAddress : u.NewVideoIPAddress) = stored;
        break;
    }
    case 5:
        stored = text.Left(NAME_LENGTH);
        // Compares the shortened name, so a change beyond the 16th character counts as no change.
        if (CompareExact(stored, u.DeviceName))
            return false;
        u.DeviceName = u.NewDeviceName = stored;
        break;
    default:
        return false;  // the list offers no other column
    }
    AfterCellEdit(table, row, column, stored, text);
    return true;
}

void CDialogConfigWizard::AfterCellEdit(WizardTable table, int row, int column, const CString& stored,
                                        const CString& typed)
{
    // The plan no longer matches a file: a later Start saves under the switcher name.
    m_strQuestionnaireFile.Empty();
    m_strExistingFile.Empty();
    // The cell already shows what was stored, so only the boxes are rewritten, which empties the
    // two file names on screen.
    if (CompareExact(stored, typed)) {
        UpdateData(FALSE);
        return;
    }
    // The stored text differs from the typed one, for instance a shortened name, so the cell is
    // set to what the plan really holds.
    CCheckEditListCtrl* list = m_pLists[table];
    if (list && row < list->GetItemCount())
        list->SetItemText(row, column, stored);
    RefreshLists();
}

bool CDialogConfigWizard::OnInputCellEdited(int row, int column, const CString& text)
{
    return EditUnitCell(WIZARD_INPUTS, row, column, text);
}

bool CDialogConfigWizard::OnOutputCellEdited(int row, int column, const CString& text)
{
    return EditUnitCell(WIZARD_OUTPUTS, row, column, text);
}

bool CDialogConfigWizard::OnVideoWallCellEdited(int row, int column, const CString& text)
{
    if (!IsValidRow(row, m_nVideoWalls) || !m_arrVideoWalls[row])
        return false;
    VideoWallInfo& wall = *m_arrVideoWalls[row];
    // Columns 0 and 1 come in here too but are refused by the last part of the range test, so the
    // field chosen below is one of columns 2 to 4.
    if (column >= 0 && column <= 4) {
        const unsigned n = TextToUInt(text);
        // A wall larger than the tables cannot fit; such a number is refused like 0.
        if (n < 1 || n > static_cast<unsigned>(WIZARD_TABLE_SIZE) || column <= 1)
            return false;
        int& field = column == 2 ? wall.MainFirst : column == 3 ? wall.MainHor : wall.MainVer;
        if (static_cast<int>(n) == field)
            return false;
        field = static_cast<int>(n);
        // Moving or resizing one wall can change whether another one fits, so all walls are
        // checked again. It has to happen before RefreshLists, which repaints the rows from these
        // states.
        RecheckVideoWalls(m_arrVideoWalls, m_nVideoWalls, m_nOutputs, m_nRowState[WIZARD_WALLS]);
        RefreshLists();
    } else if (column == 5) {
        const CString name = text.Left(NAME_LENGTH);
        if (CompareExact(name, wall.Name))
            return false;
        wall.Name = name;
        // The cell is rewritten only if the name was cut. No mark or state depends on a name, so
        // no refresh is needed.
        if (!CompareExact(name, text) && m_pLists[WIZARD_WALLS] && row < m_pLists[WIZARD_WALLS]->GetItemCount())
            m_pLists[WIZARD_WALLS]->SetItemText(row, 5, name);
    } else {
        return false;
    }
    // Emptied after RefreshLists has written the boxes, which is why UpdateData(FALSE) has to
    // follow once more.
    m_strQuestionnaireFile.Empty();
    m_strExistingFile.Empty();
    UpdateData(FALSE);
    return true;
}

// ---------------------------------------------------------------------------
// Row information, second line, pictures, progress and status

void CDialogConfigWizard::ShowRowInfo(WizardTable table, int row)
{
    if (!m_roles.pFrame || row < 0 || row >= WIZARD_TABLE_SIZE)
        return;
    const int state = m_nRowState[table][row];
    const std::vector<CUnit*> units =
        table == WIZARD_INPUTS ? m_roles.pFrame->DeviceOwner()->Devices().GetEncoderUnits() : m_roles.pFrame->DeviceOwner()->Devices().GetDecoderUnits();
    // Only rows that are done or failed have a result to show. Address and name come from the
    // frame's unit list at the same index, not from the planned row, so a row past the end of that
    // list shows nothing.
    if ((state != WIZARD_ROW_DONE && state != WIZARD_ROW_FAILED) || row >= static_cast<int>(units.size()) || !units[row])
        return;
    m_strSecondLine = u"Device: IP Address: " + units[row]->Record().MainIPAddress + u",  Name: " + units[row]->Record().DeviceName;
    SetDlgItemText(IDC_PROGRESS_DEVICEIP, m_strSecondLine);
    SetStatusText(u"Result: " + m_strRowResult[table][row]);
}

void CDialogConfigWizard::ShowInputRowInfo(int row) { ShowRowInfo(WIZARD_INPUTS, row); }
void CDialogConfigWizard::ShowOutputRowInfo(int row) { ShowRowInfo(WIZARD_OUTPUTS, row); }
// A wall is no unit of its own, so there is no address or result to show.
void CDialogConfigWizard::ShowVideoWallRowInfo(int) {}

void CDialogConfigWizard::ShowDeviceIpLine(const CString& text)
{
    m_strSecondLine = text;
    SetDlgItemText(IDC_PROGRESS_DEVICEIP, DeviceIpLineText(text));
}

void CDialogConfigWizard::ShowResultPictures(int id) { ::ShowResultPicture(*this, id); }

void CDialogConfigWizard::SetProgress(int value)
{
    m_nProgress = value;
    MoveProgressBar(*this, value);
}

void CDialogConfigWizard::UpdateProgress(int step)
{
    const int units = m_nInputs + m_nOutputs;
    if (units <= 0)
        return;  // no run without units
    // Eight steps fill one unit's share of the bar.
    const float share = 100.0f / static_cast<float>(8 * units);
    const int part = static_cast<int>(static_cast<float>(step) * share);
    if (m_nProcedureMode == 1) {
        // Counts the units started before the one in work, with -1 meaning that none was started
        // on a side. Last input 1 and last output 0 are three started units, one of them in work:
        // 1 + 0 + 1 = 2, or 50 percent of four units.
        const int started = m_nLastInput >= 0 ? m_nLastInput + m_nLastOutput + 1 : 0;
        SetProgress(started * 100 / units + part);
    } else if (m_nCurrentInput >= 0 && m_nCurrentInput < m_nInputs) {
        // In the sequential run the inputs come first. This branch wins while the current input is
        // a valid row, so that index has to leave the range before the outputs can move the bar.
        SetProgress(m_nCurrentInput * 100 / units + part);
    } else if (m_nCurrentOutput >= 0) {
        // All inputs count as finished here: with 2 inputs and 2 outputs, output row 1 starts at
        // (2 + 1) * 100 / 4 = 75.
        SetProgress((m_nInputs + m_nCurrentOutput) * 100 / units + part);
    }
}

void CDialogConfigWizard::SetStatusText(const CString& text)
{
    m_strStatus = text;
    SetDlgItemText(IDC_PROGRESS_STATUS0, text);
}

LRESULT CDialogConfigWizard::OnStepFinished(WPARAM, LPARAM)
{
    if (m_roles.pSelection)
        m_roles.pSelection->SelectDevice(nullptr, 0);
    // The picture follows the result held in m_nUnitResult at this moment, not a tally over all
    // units.
    ShowResultPictures(m_nUnitResult > 0 ? IDC_PICTURE_SUCCESS : IDC_PICTURE_FAILURE);
    // Start is offered again for another run, while the two cancel buttons have nothing left to
    // stop.
    for (int id : {IDC_CW_START, IDC_CW_EXIT_RESCAN})
        EnableDlgItem(id, TRUE);
    for (int id : {IDC_CW_CANCEL, IDC_CW_CANCEL_REMAINING})
        EnableDlgItem(id, FALSE);
    return 0;
}
