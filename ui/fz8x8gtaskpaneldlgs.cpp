/*
 * Turns list choices and check-box clicks of the two dialogs into calls on the owner panels. The
 * constructors bind each control to a handler that has the input or output number captured; when
 * the control fires, the handler reads its state and passes model, number and value on through
 * ForEachOwner. Create sets the model back to 0, so SetModel has to be called after it.
 */
#include "ui/fz8x8gtaskpaneldlgs.h"

namespace {

using O = TaskPanelOwner;

}  // namespace

// ---- EDID ------------------------------------------------------------------------

CFZ8x8GEDIDTaskPanelDlg::CFZ8x8GEDIDTaskPanelDlg(QWidget* parent)
    : COwnedTaskPanelDlg({O::FZ8x8G, O::FZ8x8G_2}, parent)
{
    for (int n = 1; n <= INPUTS; ++n)
        On<CSwitcherInputEdidOwner>(IDC_EDID_FIRST + n - 1, CBN_SELENDOK, [this, n] { OnEdidSelected(n); });
}

// OnEdidSelected works from positions in this list, so the order matters. With 8 copies the
// defaults sit at 8 to 22, with 4 copies at 4 to 18.
std::vector<CString> CFZ8x8GEDIDTaskPanelDlg::EdidItems(int copies)
{
    std::vector<CString> items;
    for (int output = 1; output <= copies; ++output)
        items.push_back(CString::Formatted(u"Copy from Output %d", output));
    for (const char16_t* text :
         {u"Default 01 1080i PCM", u"Default 02 1080i DTS", u"Default 03 1080i HD", u"Default 04 1080p PCM",
          u"Default 05 1080p DTS", u"Default 06 1080p HD", u"Default 07 4Kx2K/10G PCM", u"Default 08 4Kx2K/10G DTS",
          u"Default 09 4Kx2K/10G HD", u"Default 10 4Kx2K/18G PCM", u"Default 11 4Kx2K/18G DTS",
          u"Default 12 4Kx2K/18G HD", u"Default 13 DVI 1280x720", u"Default 14 DVI 1920x1080",
          u"Default 15 4Kx2K@30 PCM"})
        items.push_back(text);
    return items;
}

BOOL CFZ8x8GEDIDTaskPanelDlg::Create(UINT nIDTemplate, QWidget* pParentWnd)
{
    // Model 0 counts as 8x8, because the code tests only for MODEL_4X4; that agrees with the full
    // lists OnInitDialog fills.
    m_nModel = 0;
    return COwnedTaskPanelDlg::Create(nIDTemplate, pParentWnd);
}

BOOL CFZ8x8GEDIDTaskPanelDlg::OnInitDialog()
{
    COwnedTaskPanelDlg::OnInitDialog();
    const std::vector<CString> items = EdidItems(INPUTS);
    for (int n = 1; n <= INPUTS; ++n)
        FillList(IDC_EDID_FIRST + n - 1, items);
    return TRUE;
}

void CFZ8x8GEDIDTaskPanelDlg::SetModel(int model)
{
    m_nModel = model;
    const bool small = model == MODEL_4X4;
    const int used = small ? 4 : INPUTS;
    const std::vector<CString> items = EdidItems(used);
    for (int n = 1; n <= used; ++n)
        FillList(IDC_EDID_FIRST + n - 1, items);
    // For the 8x8 model the loop above has already filled these lists and only enabling is left;
    // for the 4x4 one their old items are replaced here.
    for (int n = 5; n <= INPUTS; ++n) {
        const int id = IDC_EDID_FIRST + n - 1;
        if (small)
            FillList(id, {u"Not Used"});
        EnableDlgItem(id, !small);
    }
}

void CFZ8x8GEDIDTaskPanelDlg::OnEdidSelected(int input)
{
    int item = SelectedBelow(IDC_EDID_FIRST + input - 1, ITEMS_8X8);
    if (item < 0)
        return;
    // The 4x4 list has only 4 copies, so its items 4 to 18 become 8 to 22, while the copies 0 to 3
    // stay as they are.
    if (m_nModel == MODEL_4X4) {
        if (input > 4)
            return;
        // The defaults keep the numbers of the 8x8 list: the first is always 8.
        if (item > 3)
            item += 4;
    }
    const int model = m_nModel;
    ForEachOwner([&](CSwitcherInputEdidOwner& owner) { owner.SetInputEdid(model, input, item); });
}

// ---- output switches -------------------------------------------------------------

CFZ8x8GInputsTaskPanelDlg::CFZ8x8GInputsTaskPanelDlg(QWidget* parent)
    : COwnedTaskPanelDlg({O::FZ8x8G, O::FZ8x8G_2}, parent)
{
    const struct {
        int first;
        void (CGMatrixOutputsOwner::*call)(int model, int output, int check);
    } columns[] = {
        {IDC_ON_FIRST, &CGMatrixOutputsOwner::SetOutputOn},
        {IDC_DEBUG_FIRST, &CGMatrixOutputsOwner::SetOutputDebugMode},
        {IDC_ANALOG_FIRST, &CGMatrixOutputsOwner::SetAnalogAudioOut},
        {IDC_DIGITAL_FIRST, &CGMatrixOutputsOwner::SetDigitalAudioOut},
    };
    for (const auto& column : columns)
        for (int n = 1; n <= OUTPUTS; ++n) {
            const int id = column.first + n - 1;
            // Copied because `columns` is local to the constructor and gone by the time a click
            // runs the handler.
            const auto call = column.call;
            On<CGMatrixOutputsOwner>(id, BN_CLICKED, [this, id, n, call] {
                // Model and check are read once before the loop, so each panel gets the same
                // values.
                const int model = m_nModel;
                const int check = int(IsDlgButtonChecked(id));
                ForEachOwner([&](CGMatrixOutputsOwner& owner) { (owner.*call)(model, n, check); });
            });
        }
}

BOOL CFZ8x8GInputsTaskPanelDlg::Create(UINT nIDTemplate, QWidget* pParentWnd)
{
    m_nModel = 0;
    return COwnedTaskPanelDlg::Create(nIDTemplate, pParentWnd);
}

void CFZ8x8GInputsTaskPanelDlg::SetModel(int model)
{
    m_nModel = model;
    for (int first : {IDC_ON_FIRST, IDC_DEBUG_FIRST, IDC_ANALOG_FIRST, IDC_DIGITAL_FIRST})
        for (int n = 5; n <= OUTPUTS; ++n)
            EnableDlgItem(first + n - 1, model != MODEL_4X4);
}
