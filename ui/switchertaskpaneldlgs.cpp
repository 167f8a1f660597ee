/*
 * Fills the lists and radio buttons of the sub-dialogs and carries the user's choices to the
 * hosting panel. The constructors tie control ids to handlers; a list or radio handler reads its
 * control back, looks up the owner under O::ORB8x8 and calls it with m_nIndex and a 1-based input
 * or output. The Select and Set methods go the other way, from the panel into the controls. Lists
 * keep their own selection, while the associations are also held in an array from which the radio
 * buttons are set.
 */
#include "ui/switchertaskpaneldlgs.h"

#include <QWidget>

#include <algorithm>

namespace {

using O = TaskPanelOwner;

// The lists of 1688 and 1692 stand 12 dialog units apart.
constexpr int LIST_ROW_DLU = 12;

}  // namespace

// ---- input audio types -----------------------------------------------------------

CSwitcherInputsTaskPanelDlg::CSwitcherInputsTaskPanelDlg(QWidget* parent)
    : COwnedTaskPanelDlg({O::ORB8x8}, parent)
{
    // The lambda keeps the list's id, so one handler serves all inputs and works out the input
    // from the id.
    for (int id = IDC_INPUT; id < IDC_INPUT + INPUTS; ++id)
        On<CSwitcherInputsOwner>(id, CBN_SELENDOK, [this, id] { OnInputSelected(id); });
}

BOOL CSwitcherInputsTaskPanelDlg::OnInitDialog()
{
    COwnedTaskPanelDlg::OnInitDialog();
    // Each list is cut to the row distance so that it does not reach into the one below.
    FitListsToRows(IDC_INPUT, IDC_INPUT + INPUTS - 1, LIST_ROW_DLU);
    for (int input = 0; input < INPUTS; ++input) {
        ItemResetContent(IDC_INPUT + input);
        for (const char16_t* type : AUDIO_TYPES)
            ItemAddString(IDC_INPUT + input, type);
        ItemSetCurSel(IDC_INPUT + input, 0);
    }
    return TRUE;
}

void CSwitcherInputsTaskPanelDlg::SelectAudioType(int input, int type)
{
    // The input counts from 0 but the type from 1: input 2 with type 3 selects row 2, "Balanced",
    // in list 1483.
    if (input >= 0 && input < INPUTS && type >= 1 && type <= AUDIO_TYPE_COUNT)
        ItemSetCurSel(IDC_INPUT + input, type - 1);
}

void CSwitcherInputsTaskPanelDlg::OnInputSelected(int id)
{
    const int item = ItemGetCurSel(id);
    CSwitcherInputsOwner* owner = OwnerIn<CSwitcherInputsOwner>(O::ORB8x8);
    // Both numbers go out 1-based: row 2 of list 1483 is sent as input 3, type 3. SelectAudioType
    // takes that same input as 2.
    if (item >= 0 && owner)
        owner->SetInputAudioType(m_nIndex, id - IDC_INPUT + 1, item + 1);
}

// ---- input audio associations ----------------------------------------------------

CAssociationsTaskPanelDlg::CAssociationsTaskPanelDlg(QWidget* parent) : COwnedTaskPanelDlg({O::ORB8x8}, parent)
{
    for (int input = 0; input < INPUTS; ++input)
        for (int value = 0; value < VALUES; ++value)
            On<CSwitcherInputsOwner>(ButtonId(input, value), BN_CLICKED, [this, input] { OnButtonClicked(input); });
}

int CAssociationsTaskPanelDlg::ButtonId(int input, int value)
{
    // Analog and PCM ids alternate, two per input, while the Both ids follow one another: input 3
    // has 2911, 2912 and 2924. A value other than 0 or 1 gives the Both id, so callers keep to
    // 0..2.
    switch (value) {
    case 0: return IDC_ANALOG + 2 * input;
    case 1: return IDC_PCM + 2 * input;
    default: return IDC_BOTH + input;
    }
}

BOOL CAssociationsTaskPanelDlg::Create(UINT nIDTemplate, QWidget* pParentWnd)
{
    // Zeroed ahead of the base call because OnInitDialog sets the buttons from this array; a new
    // window thus starts with Analog for each input.
    std::fill(std::begin(m_nAssociation), std::end(m_nAssociation), 0);
    return COwnedTaskPanelDlg::Create(nIDTemplate, pParentWnd);
}

BOOL CAssociationsTaskPanelDlg::OnInitDialog()
{
    COwnedTaskPanelDlg::OnInitDialog();
    for (int input = 0; input < INPUTS; ++input)
        CheckInput(input);
    return TRUE;
}

void CAssociationsTaskPanelDlg::CheckInput(int input)
{
    // Only the buttons of this input: a value that is no button of it turns on none.
    const int value = m_nAssociation[input];
    for (int v = 0; v < VALUES; ++v)
        CheckDlgButton(ButtonId(input, v), v == value ? BST_CHECKED : BST_UNCHECKED);
}

void CAssociationsTaskPanelDlg::SetAssociation(int input, int value)
{
    // Unlike SelectAudioType, the input counts from 1 here: input 3 with value 1 is stored in slot
    // 2 and turns on button 2910.
    if (input < 1 || input > INPUTS || value < 0 || value >= VALUES)
        return;
    m_nAssociation[input - 1] = value;
    CheckInput(input - 1);
}

void CAssociationsTaskPanelDlg::OnButtonClicked(int input)
{
    CSwitcherInputsOwner* owner = OwnerIn<CSwitcherInputsOwner>(O::ORB8x8);
    if (!owner)
        return;
    // The three buttons of an input share this handler, so the value comes from the one found
    // checked. m_nAssociation is not written here; the panel sets it through SetAssociation.
    for (int value = 0; value < VALUES; ++value)
        if (IsDlgButtonChecked(ButtonId(input, value)) == BST_CHECKED) {
            owner->SetInputAudioAssociation(m_nIndex, input + 1, value);
            return;
        }
}

// ---- output stereo/mono ----------------------------------------------------------

CStereoMonoTaskPanelDlg::CStereoMonoTaskPanelDlg(QWidget* parent) : COwnedTaskPanelDlg({O::ORB8x8}, parent)
{
    for (int id = IDC_OUTPUT; id < IDC_OUTPUT + OUTPUTS; ++id)
        On<CSwitcherInputsOwner>(id, CBN_SELENDOK, [this, id] { OnOutputSelected(id); });
}

BOOL CStereoMonoTaskPanelDlg::OnInitDialog()
{
    COwnedTaskPanelDlg::OnInitDialog();
    FitListsToRows(IDC_OUTPUT, IDC_OUTPUT + OUTPUTS - 1, LIST_ROW_DLU);
    for (int output = 0; output < OUTPUTS; ++output) {
        ItemResetContent(IDC_OUTPUT + output);
        ItemAddString(IDC_OUTPUT + output, u"Stereo");
        ItemAddString(IDC_OUTPUT + output, u"Mono");
        ItemSetCurSel(IDC_OUTPUT + output, 0);
    }
    return TRUE;
}

void CStereoMonoTaskPanelDlg::SelectStereoMono(int output, int item)
{
    if (output >= 0 && output < OUTPUTS && item >= 0 && item <= 1)
        ItemSetCurSel(IDC_OUTPUT + output, item);
}

void CStereoMonoTaskPanelDlg::OnOutputSelected(int id)
{
    const int item = ItemGetCurSel(id);
    CSwitcherInputsOwner* owner = OwnerIn<CSwitcherInputsOwner>(O::ORB8x8);
    // Row 1 of list 1370 is sent as output 3, value 2 (Mono), whereas SelectStereoMono takes the
    // same choice as output 2, item 1.
    if (item >= 0 && owner)
        owner->SetInputStereoMono(m_nIndex, id - IDC_OUTPUT + 1, item + 1);
}

// ---- control processor ports -----------------------------------------------------

CRQ3000PortsTaskPanelDlg::CRQ3000PortsTaskPanelDlg(QWidget* parent)
    : COwnedTaskPanelDlg({O::RQ3000, O::LT650, O::NX470TX, O::NX370TX, O::ORB8x8}, parent)
{
    Forward(IDC_UPDATE_FIRMWARE, BN_CLICKED, &CFirmwareFileOwner::OnUpdateFirmware);
}
