/*
 * Connects the controls of four task panels to the owner registered for O::Vex8x8D, and shows
 * values in those controls. The constructors register handlers for list picks and button clicks; a
 * handler reads its controls, drops choices that are out of range, looks up the owner and calls it
 * with m_nIndex first. The audio type panel differs in that it only stores the pick. OnInitDialog
 * runs the base class first and then fills the lists, whose order matters because list positions
 * are what the handlers work with. The Select and Set methods go the other way and change what the
 * controls show.
 */
#include "ui/vex8x8dtaskpaneldlgs.h"

#include "ui/switchertaskpaneldlgs.h"

namespace {

using O = TaskPanelOwner;

// The lists of 1694 and 1699 stand 12 dialog units apart.
constexpr int LIST_ROW_DLU = 12;

// The order is part of the meaning: the position in this table, after the copy entries, becomes
// the item number given to the owner. With eight outputs the sixteen copies come first, so the
// first default is item 16 and the last is item 30.
constexpr const char16_t* EDID_DEFAULTS[] = {
    u"Default 01 1080i PCM",     u"Default 02 1080i DTS",     u"Default 03 1080i HD",     u"Default 04 1080p PCM",
    u"Default 05 1080p DTS",     u"Default 06 1080p HD",      u"Default 07 4Kx2K@30 PCM", u"Default 08 4Kx2K@30 DTS",
    u"Default 09 4Kx2K@30 HD",   u"Default 10 4Kx2K PCM",     u"Default 11 4Kx2K DTS",    u"Default 12 4Kx2K HD",
    u"Default 13 DVI 1280x720",  u"Default 14 DVI 1920x1080", u"Default 15 DVI 3840x2160",
};

}  // namespace

// ---- inputs and outputs ----------------------------------------------------------

CZV8x8DIOTaskPanelDlg::CZV8x8DIOTaskPanelDlg(QWidget* parent) : COwnedTaskPanelDlg({O::Vex8x8D}, parent)
{
    // One kind of list: how to get the control id from a zero-based row number, how many items are
    // valid, and the owner method that receives a pick.
    struct Row {
        int (*id)(int);
        int count;
        void (CMatrixIoOwner::*call)(int, int, int);
    };
    const Row rows[] = {
        {&InputId, INPUT_MODES, &CMatrixIoOwner::SetInputMode},
        {&VideoFormatId, VIDEO_FORMATS, &CMatrixIoOwner::SetOutputVideoFormat},
        {&ArcId, 2, &CMatrixIoOwner::SetOutputArc},
        {&LongRangeId, 2, &CMatrixIoOwner::SetOutputLongRange},
    };
    for (const Row& row : rows)
        for (int n = 0; n < COUNT; ++n) {
            // Copied into locals because the handler runs long after this constructor returns,
            // when the rows table and the loop's reference into it no longer exist.
            const int id = row.id(n), count = row.count;
            const auto call = row.call;
            On<CMatrixIoOwner>(id, CBN_SELENDOK, [this, id, n, count, call] {
                const int item = Selected(id, count);
                // Looked up at each pick rather than stored, so a panel without a matching owner
                // just ignores the pick. The owner gets the input or output number counted from
                // one, while the Select methods below count from zero.
                CMatrixIoOwner* owner = OwnerIn<CMatrixIoOwner>(O::Vex8x8D);
                if (item >= 0 && owner)
                    (owner->*call)(m_nIndex, n + 1, item);
            });
        }
}

BOOL CZV8x8DIOTaskPanelDlg::OnInitDialog()
{
    COwnedTaskPanelDlg::OnInitDialog();
    for (int n = 0; n < COUNT; ++n) {
        FitListsToRows(VideoFormatId(n), LongRangeId(n), LIST_ROW_DLU);
        FitListsToRows(InputId(n), InputId(n), LIST_ROW_DLU);
        const int offOn[] = {InputId(n), ArcId(n), LongRangeId(n)};
        for (int id : offOn) {
            ItemResetContent(id);
            // The position is the value sent to the owner, so Off has to be item 0 and On item 1.
            ItemAddString(id, u"Off");
            ItemAddString(id, u"On");
            ItemSetCurSel(id, 0);
        }
        ItemResetContent(VideoFormatId(n));
        for (const char16_t* format : {u"Auto", u"Forced DVI", u"Bypass"})
            ItemAddString(VideoFormatId(n), format);
        ItemSetCurSel(VideoFormatId(n), 0);
    }
    return TRUE;
}

// Returns the picked item, or -1 when nothing usable is picked, so callers need only test for a
// negative result.
int CZV8x8DIOTaskPanelDlg::Selected(int id, int count) const
{
    const int item = ItemGetCurSel(id);
    return item >= 0 && item < count ? item : -1;
}

// Shared by the four setters below. The id has already been computed from n by the caller, so n is
// checked here before that id is used; a bad row or item leaves the list as it was.
void CZV8x8DIOTaskPanelDlg::Select(int id, int n, int item, int count)
{
    if (n >= 0 && n < COUNT && item >= 0 && item < count)
        ItemSetCurSel(id, item);
}

void CZV8x8DIOTaskPanelDlg::SelectInputMode(int input, int item) { Select(InputId(input), input, item, INPUT_MODES); }
void CZV8x8DIOTaskPanelDlg::SelectVideoFormat(int output, int item)
{
    Select(VideoFormatId(output), output, item, VIDEO_FORMATS);
}
void CZV8x8DIOTaskPanelDlg::SelectArc(int output, int item) { Select(ArcId(output), output, item, 2); }
void CZV8x8DIOTaskPanelDlg::SelectLongRange(int output, int item) { Select(LongRangeId(output), output, item, 2); }

// ---- relays and control ports ----------------------------------------------------

CZV8x8DControlTaskPanelDlg::CZV8x8DControlTaskPanelDlg(QWidget* parent)
    : COwnedTaskPanelDlg({O::Vex8x8D}, parent)
{
    using Ports = CMatrixControlPortsOwner;
    // Kind and number together name one output, so a change of either list reports the same pair.
    On<Ports>(IDC_KIND, CBN_SELENDOK, [this] { OnOutputSelected(); });
    On<Ports>(IDC_NUMBER, CBN_SELENDOK, [this] { OnOutputSelected(); });
    On<Ports>(IDC_TYPE, CBN_SELENDOK, [this] { OnTypeSelected(); });
    On<Ports>(IDC_VALUE, CBN_SELENDOK, [this] { OnSourceSelected(); });
    On<Ports>(IDC_CURRENT, BN_CLICKED, [this] { OnCurrent(); });
    On<Ports>(IDC_SET_NEW, BN_CLICKED, [this] { OnSetNew(false); });
    On<Ports>(IDC_ADD_NEW, BN_CLICKED, [this] { OnSetNew(true); });
    On<Ports>(IDC_RELAY1, BN_CLICKED, [this] { OnRelay(0, IDC_RELAY1); });
    On<Ports>(IDC_RELAY2, BN_CLICKED, [this] { OnRelay(1, IDC_RELAY2); });
}

BOOL CZV8x8DControlTaskPanelDlg::OnInitDialog()
{
    COwnedTaskPanelDlg::OnInitDialog();
    for (int id : {IDC_KIND, IDC_NUMBER, IDC_TYPE, IDC_VALUE})
        ItemResetContent(id);
    for (const char16_t* kind : {u"External I/O", u"HDMI Input", u"HDMI Ouput", u"CAT5e/6 Output"})
        ItemAddString(IDC_KIND, kind);
    for (int n = 1; n <= NUMBERS; ++n)
        ItemAddString(IDC_NUMBER, CString::Formatted(u"%d", n));
    for (const char16_t* type : {u"IR", u"RS232", u"Other"})
        ItemAddString(IDC_TYPE, type);
    // Kind is the outer loop and number the inner one, which makes the item kind * NUMBERS +
    // number - 1. SourceCodeOfItem and ItemOfSourceCode depend on this order.
    for (const char16_t* kind : {u"External I/O %d", u"HDMI Input %d", u"HDMI Output %d", u"CAT5 Output %d"})
        for (int n = 1; n <= NUMBERS; ++n)
            ItemAddString(IDC_VALUE, CString::Formatted(kind, n));
    for (int id : {IDC_KIND, IDC_NUMBER, IDC_TYPE, IDC_VALUE})
        ItemSetCurSel(id, 0);
    return TRUE;
}

// Packs a source list item into a code with the zero-based kind in the high part and the number,
// from one, in the low byte. Item 0 gives 1, and item NUMBERS, the first of the second kind, gives
// 1 * 256 + 0 + 1 = 257. Items outside the list give -1.
int CZV8x8DControlTaskPanelDlg::SourceCodeOfItem(int item)
{
    if (item < 0 || item >= SOURCES)
        return -1;
    return item / NUMBERS * 256 + item % NUMBERS + 1;
}

// The inverse of SourceCodeOfItem: 257 splits into kind 1 and number 1 and gives item NUMBERS. A
// code such as 256 has number 0, which no source uses, and gives -1.
int CZV8x8DControlTaskPanelDlg::ItemOfSourceCode(int code)
{
    const int kind = code / 256;
    const int number = code % 256;
    if (code <= 0 || kind >= KINDS || number < 1 || number > NUMBERS)
        return -1;
    return kind * NUMBERS + number - 1;
}

// Fills all four fields whatever the result, but kind and number are always checked, type and
// value only on request. A caller that did not ask for one of these must not use it, as it may be
// negative.
bool CZV8x8DControlTaskPanelDlg::Read(Choice& c, bool needType, bool needValue) const
{
    c = {ItemGetCurSel(IDC_KIND), ItemGetCurSel(IDC_NUMBER), ItemGetCurSel(IDC_TYPE), ItemGetCurSel(IDC_VALUE)};
    if (c.kind < 0 || c.kind >= KINDS || c.number < 0 || c.number >= NUMBERS)
        return false;
    if (needType && (c.type < 0 || c.type >= TYPES))
        return false;
    return !needValue || c.value >= 0;
}

void CZV8x8DControlTaskPanelDlg::OnOutputSelected()
{
    Choice c{};
    if (auto* owner = OwnerIn<CMatrixControlPortsOwner>(O::Vex8x8D); owner && Read(c, false, false))
        owner->OnControlOutputSelected(m_nIndex, c.kind, c.number);
}

void CZV8x8DControlTaskPanelDlg::OnTypeSelected()
{
    Choice c{};
    if (auto* owner = OwnerIn<CMatrixControlPortsOwner>(O::Vex8x8D); owner && Read(c, true, false))
        owner->OnControlTypeSelected(m_nIndex, c.kind, c.number, c.type);
}

// The owner gets the plain list item as the value, not the packed source code.
void CZV8x8DControlTaskPanelDlg::OnSourceSelected()
{
    Choice c{};
    if (auto* owner = OwnerIn<CMatrixControlPortsOwner>(O::Vex8x8D); owner && Read(c, false, true))
        owner->OnControlSourceSelected(m_nIndex, c.kind, c.number, c.value);
}

void CZV8x8DControlTaskPanelDlg::OnCurrent()
{
    Choice c{};
    if (auto* owner = OwnerIn<CMatrixControlPortsOwner>(O::Vex8x8D); owner && Read(c, false, false))
        owner->OnControlCurrent(m_nIndex, c.kind, c.number);
}

// Set and add share this path since both need a complete choice; if any of the four lists has no
// valid selection, nothing is sent.
void CZV8x8DControlTaskPanelDlg::OnSetNew(bool add)
{
    Choice c{};
    CMatrixControlPortsOwner* owner = OwnerIn<CMatrixControlPortsOwner>(O::Vex8x8D);
    if (!owner || !Read(c, true, true))
        return;
    if (add)
        owner->OnControlAddNew(m_nIndex, c.kind, c.number, c.type, c.value);
    else
        owner->OnControlSetNew(m_nIndex, c.kind, c.number, c.type, c.value);
}

// The state is read back from the button at the click and passed on with the zero-based relay
// number.
void CZV8x8DControlTaskPanelDlg::OnRelay(int relay, int id)
{
    if (CMatrixControlPortsOwner* owner = OwnerIn<CMatrixControlPortsOwner>(O::Vex8x8D))
        owner->OnRelayClicked(m_nIndex, relay, static_cast<int>(IsDlgButtonChecked(id)));
}

void CZV8x8DControlTaskPanelDlg::SetRelayCheck(int relay, UINT state)
{
    CheckDlgButton(relay == 0 ? IDC_RELAY1 : IDC_RELAY2, state);
}

// Takes zero-based list items and does no range check of its own.
void CZV8x8DControlTaskPanelDlg::SetSelections(int kind, int number, int type, int value)
{
    ItemSetCurSel(IDC_KIND, kind);
    ItemSetCurSel(IDC_NUMBER, number);
    ItemSetCurSel(IDC_TYPE, type);
    ItemSetCurSel(IDC_VALUE, value);
}

// ---- EDID ------------------------------------------------------------------------

CZV8x8DEDIDTaskPanelDlg::CZV8x8DEDIDTaskPanelDlg(QWidget* parent) : COwnedTaskPanelDlg({O::Vex8x8D}, parent)
{
    // Relies on the input lists having consecutive control ids; OnInputSelected gets the input
    // number back by subtracting IDC_INPUT.
    for (int id = IDC_INPUT; id < IDC_INPUT + INPUTS; ++id)
        On<CSwitcherInputEdidOwner>(id, CBN_SELENDOK, [this, id] { OnInputSelected(id); });
}

BOOL CZV8x8DEDIDTaskPanelDlg::OnInitDialog()
{
    COwnedTaskPanelDlg::OnInitDialog();
    FitListsToRows(IDC_INPUT, IDC_INPUT + INPUTS - 1, LIST_ROW_DLU);
    FillLists();
    return TRUE;
}

// The model is kept in m_nIndex, which decides the list contents, so the lists are rebuilt at
// once. This puts every list back on its first item.
void CZV8x8DEDIDTaskPanelDlg::SetModel(int model)
{
    m_nIndex = model;
    FillLists();
}

// Builds the lists for the current model: 6 + 6 + 15 = 27 items per input with six outputs,
// otherwise 8 + 8 + 15 = 31. On the six-output model the inputs after the sixth get a single
// placeholder and are disabled.
void CZV8x8DEDIDTaskPanelDlg::FillLists()
{
    const bool six = m_nIndex == SIX_OUTPUT_MODEL;
    const int outputs = six ? 6 : 8;
    for (int input = 0; input < INPUTS; ++input) {
        const int id = IDC_INPUT + input;
        ItemResetContent(id);
        const bool used = !six || input < 6;
        if (used) {
            for (int n = 1; n <= outputs; ++n)
                ItemAddString(id, CString::Formatted(u"Copy HDMI Output %d", n));
            for (int n = 1; n <= outputs; ++n)
                ItemAddString(id, CString::Formatted(u"Copy CAT5 Output %d", n));
            for (const char16_t* edid : EDID_DEFAULTS)
                ItemAddString(id, edid);
        } else {
            ItemAddString(id, u"Not Used");
        }
        ItemSetCurSel(id, 0);
        EnableDlgItem(id, used ? TRUE : FALSE);
    }
}

// Translates an item of the six-output list into the numbering of the eight-output list, the only
// one the owner is given.
int CZV8x8DEDIDTaskPanelDlg::EightOutputItem(int item)
{
    // Six HDMI copies, six CAT5 copies, then the defaults: skip the two
    // missing copies of each kind.
    if (item >= 6)
        item += 2;
    // Tests the value already shifted above. Item 6, the first CAT5 copy, becomes 8 and stops
    // there; item 12, the first default, becomes 14 and then 16.
    if (item >= 14)
        item += 2;
    return item;
}

void CZV8x8DEDIDTaskPanelDlg::OnInputSelected(int id)
{
    const int input = id - IDC_INPUT + 1;
    int item = ItemGetCurSel(id);
    CSwitcherInputEdidOwner* owner = OwnerIn<CSwitcherInputEdidOwner>(O::Vex8x8D);
    if (item < 0 || !owner)
        return;
    const bool six = m_nIndex == SIX_OUTPUT_MODEL;
    // The placeholder is item 0, which would otherwise reach the owner as a copy of HDMI output 1.
    if (input > 6 && six)
        return;
    if (six)
        item = EightOutputItem(item);
    owner->SetInputEdid(m_nIndex, input, item);
}

// ---- audio input types -----------------------------------------------------------

CZV8x8DSystemTaskPanelDlg::CZV8x8DSystemTaskPanelDlg(QWidget* parent) : COwnedTaskPanelDlg({O::Vex8x8D}, parent)
{
    // The pick is only remembered here, counted from one; no owner is called.
    AddNotifyHandler(IDC_INPUT1, CBN_SELENDOK, [this] {
        const int item = ItemGetCurSel(IDC_INPUT1);
        if (item >= 0)
            m_nChosenType = item + 1;
    });
}

BOOL CZV8x8DSystemTaskPanelDlg::OnInitDialog()
{
    COwnedTaskPanelDlg::OnInitDialog();
    ItemResetContent(IDC_INPUT1);
    for (const char16_t* type : CSwitcherInputsTaskPanelDlg::AUDIO_TYPES)
        ItemAddString(IDC_INPUT1, type);
    ItemSetCurSel(IDC_INPUT1, 0);
    return TRUE;
}

// Types count from one and list items from zero, so type 1 selects item 0. Only input 0 has a list
// here; other inputs and unknown types are ignored.
void CZV8x8DSystemTaskPanelDlg::SelectAudioType(int input, int type)
{
    if (input == 0 && type >= 1 && type <= CSwitcherInputsTaskPanelDlg::AUDIO_TYPE_COUNT)
        ItemSetCurSel(IDC_INPUT1, type - 1);
}
