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

bool COwnedTaskPanelDlg::CheckCommandText(const CString& text, const CString& what)
{
    if (IsConsoleSafeText(text))
        return true;
    AfxMessageBox(ConsoleUnsafeTextMessage(what), MB_OK | MB_ICONWARNING);
    return false;
}

namespace {

// The OSD and OSD size lists of the four entries that the template holds.
void FillOsdLists(COwnedTaskPanelDlg& dlg)
{
    using D = CQDR4x4InputsTaskPanelDlg;
    for (int i = 0; i < 4; ++i) {
        if (dlg.GetDlgItem(D::IDC_OSD_SIZE_FIRST + i))
            dlg.FillList(D::IDC_OSD_SIZE_FIRST + i, {u"Small", u"Medium", u"Large"});
        if (dlg.GetDlgItem(D::IDC_OSD_FIRST + i))
            dlg.FillList(D::IDC_OSD_FIRST + i, {u"Off", u"On"});
    }
}

}  // namespace

// ---- EDID ------------------------------------------------------------------------

CQDR4x4DEDIDTaskPanelDlg::CQDR4x4DEDIDTaskPanelDlg(QWidget* parent)
    : COwnedTaskPanelDlg({O::QDR4x4, O::HV4x4ProK}, {}, parent)
{
    for (int n = 1; n <= INPUTS; ++n)
        AddNotifyHandler(IDC_EDID_FIRST + n - 1, CBN_SELENDOK, [this, n] { OnEdidSelected(n); });
}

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
    const std::vector<CString> items = EdidItems();
    for (int n = 1; n <= INPUTS; ++n)
        FillList(IDC_EDID_FIRST + n - 1, items);
    return TRUE;
}

void CQDR4x4DEDIDTaskPanelDlg::OnEdidSelected(int input)
{
    const int item = SelectedBelow(IDC_EDID_FIRST + input - 1, EDID_ITEMS);
    if (item < 0)
        return;
    ForEachOwner([&](CModelInputEdidOwner& owner) { owner.OnInputEdidSelected(m_nIndex, input, item); });
}

// ---- names ----------------------------------------------------------------------

template <size_t N>
CIoNamesTaskPanelDlg<N>::CIoNamesTaskPanelDlg(std::vector<TaskPanelOwner> order, QWidget* parent)
    : COwnedTaskPanelDlg(std::move(order), {}, parent)
{
    AddNotifyRangeHandler(IDC_INPUT_FIRST, IDC_OUTPUT_FIRST + int(N) - 1, EN_CHANGE,
                          [this](int) { OnNameChanged(); });
    AddNotifyHandler(IDC_UPDATE, BN_CLICKED, [this] { OnUpdateNames(); });
}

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
    ReadNames();
    bool cut = false;
    for (auto* names : {&m_strInput, &m_strOutput})
        for (CString& name : *names)
            if (name.GetLength() > NAME_LENGTH_MAX) {
                name = name.Left(NAME_LENGTH_MAX);
                cut = true;
            }
    if (cut)
        WriteNames();
}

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
    const auto inputs = m_strInput;
    const auto outputs = m_strOutput;
    ForEachOwner([&](CModelIoNamesOwner& owner) { owner.SendIoNames4x4(inputs, outputs); });
}

CFZ8x8GNamesTaskPanelDlg::CFZ8x8GNamesTaskPanelDlg(QWidget* parent) : CIoNamesTaskPanelDlg<8>({O::FZ8x8G_2}, parent)
{
}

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
    if (!ReadAllGiven(m_nIndex != 0 ? 8 : 4))
        return;
    const auto inputs = m_strInput;
    const auto outputs = m_strOutput;
    ForEachOwner([&](CModelIoNamesOwner& owner) { owner.SendIoNames8x8(inputs, outputs); });
}

// ---- one name ---------------------------------------------------------------------

CQDR4x4NamesTaskPanelDlg::CQDR4x4NamesTaskPanelDlg(QWidget* parent)
    : COwnedTaskPanelDlg({O::QDR4x4, O::HV4x4ProK}, {}, parent)
{
    AddNotifyHandler(IDC_ENTRY, CBN_SELENDOK, [this] { OnEntrySelected(); });
    AddNotifyHandler(IDC_NAME, EN_CHANGE, [this] {
        if (!m_bWriting)
            m_strName = GetDlgItemText(IDC_NAME);
    });
    AddNotifyHandler(IDC_UPDATE, BN_CLICKED, [this] { OnUpdateName(); });
}

BOOL CQDR4x4NamesTaskPanelDlg::Create(UINT nIDTemplate, QWidget* pParentWnd)
{
    m_strName.Empty();
    return COwnedTaskPanelDlg::Create(nIDTemplate, pParentWnd);
}

BOOL CQDR4x4NamesTaskPanelDlg::OnInitDialog()
{
    COwnedTaskPanelDlg::OnInitDialog();
    FillList(IDC_ENTRY, m_entries);
    FillOsdLists(*this);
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

void CQDR4x4NamesTaskPanelDlg::SetEntries(std::vector<CString> entries)
{
    m_entries = std::move(entries);
    if (GetDlgItem(IDC_ENTRY))
        FillList(IDC_ENTRY, m_entries);
}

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
    m_strName = GetDlgItemText(IDC_NAME);
    if (m_strName.IsEmpty()) {
        AfxMessageBox(u"Please, Enter the Name.");
        return;
    }
    // Without an entry there is nothing to name.
    const int entry = SelectedBelow(IDC_ENTRY, int(m_entries.size()));
    if (entry < 0 || !CheckCommandText(m_strName, u"Name"))
        return;
    const CString name = m_strName;
    ForEachOwner([&](CModelIoNamesOwner& owner) { owner.SendIoName(entry, name); });
}

// ---- OSD -------------------------------------------------------------------------

CQDR4x4InputsTaskPanelDlg::CQDR4x4InputsTaskPanelDlg(QWidget* parent)
    : COwnedTaskPanelDlg({O::QDR4x4, O::HV4x4ProK}, {}, parent)
{
    for (int n = 1; n <= 4; ++n) {
        const int i = n - 1;
        AddNotifyHandler(IDC_OSD_FIRST + i, CBN_SELENDOK, [this, n] { OnOsdSelected(n); });
        AddNotifyHandler(IDC_OSD_SIZE_FIRST + i, CBN_SELENDOK, [this, n] { OnOsdSizeSelected(n); });
        AddNotifyHandler(IDC_X_LESS_FIRST + 2 * i, BN_CLICKED, [this, n] { OnStep(n, false, -STEP); });
        AddNotifyHandler(IDC_X_MORE_FIRST + 2 * i, BN_CLICKED, [this, n] { OnStep(n, false, STEP); });
        AddNotifyHandler(IDC_Y_LESS_FIRST + 2 * i, BN_CLICKED, [this, n] { OnStep(n, true, -STEP); });
        AddNotifyHandler(IDC_Y_MORE_FIRST + 2 * i, BN_CLICKED, [this, n] { OnStep(n, true, STEP); });
        // A typed position is taken when the user leaves the edit, not per
        // keystroke: each keystroke would send a command and an emptied edit
        // would prompt before the new number is typed.
        AddNotifyHandler(IDC_X_FIRST + i, EN_KILLFOCUS, [this, n] { OnPositionCommitted(n, false); });
        AddNotifyHandler(IDC_Y_FIRST + i, EN_KILLFOCUS, [this, n] { OnPositionCommitted(n, true); });
    }
}

BOOL CQDR4x4InputsTaskPanelDlg::Create(UINT nIDTemplate, QWidget* pParentWnd)
{
    m_nX.fill(POS_MIN);
    m_nY.fill(POS_MIN);
    return COwnedTaskPanelDlg::Create(nIDTemplate, pParentWnd);
}

BOOL CQDR4x4InputsTaskPanelDlg::OnInitDialog()
{
    COwnedTaskPanelDlg::OnInitDialog();
    FillOsdLists(*this);
    WritePositions();
    return TRUE;
}

bool CQDR4x4InputsTaskPanelDlg::ReadPositions()
{
    for (int i = 0; i < 4; ++i)
        if (!DdxReadInt(*this, IDC_X_FIRST + i, m_nX[i]))
            return false;
    for (int i = 0; i < 4; ++i)
        if (!DdxReadInt(*this, IDC_Y_FIRST + i, m_nY[i]))
            return false;
    return true;
}

void CQDR4x4InputsTaskPanelDlg::WritePositions()
{
    const bool wasWriting = m_bWriting;
    m_bWriting = true;
    for (int i = 0; i < 4; ++i) {
        DdxWriteInt(*this, IDC_X_FIRST + i, m_nX[i]);
        DdxWriteInt(*this, IDC_Y_FIRST + i, m_nY[i]);
    }
    m_bWriting = wasWriting;
}

void CQDR4x4InputsTaskPanelDlg::OnOsdSelected(int n)
{
    const int item = SelectedBelow(IDC_OSD_FIRST + n - 1, 2);
    if (item >= 0)
        ForEachOwner([&](CModelOutputsOwner& owner) { owner.OnOsdSelected(m_nIndex, n, item); });
}

void CQDR4x4InputsTaskPanelDlg::OnOsdSizeSelected(int n)
{
    const int item = SelectedBelow(IDC_OSD_SIZE_FIRST + n - 1, 3);
    if (item >= 0)
        ForEachOwner([&](CModelOutputsOwner& owner) { owner.OnOsdSizeSelected(m_nIndex, n, item + 1); });
}

void CQDR4x4InputsTaskPanelDlg::Report(int n, bool y)
{
    const int value = y ? m_nY[n - 1] : m_nX[n - 1];
    ForEachOwner([&](CModelOutputsOwner& owner) {
        if (y)
            owner.OnOsdPositionYChanged(m_nIndex, n, value);
        else
            owner.OnOsdPositionXChanged(m_nIndex, n, value);
    });
}

void CQDR4x4InputsTaskPanelDlg::OnStep(int n, bool y, int delta)
{
    int& value = y ? m_nY[n - 1] : m_nX[n - 1];
    const int max = y ? Y_MAX : X_MAX;
    // A step that would cross a bound stops on it.
    value = std::clamp(value + delta, POS_MIN, max);
    WritePositions();
    Report(n, y);
}

void CQDR4x4InputsTaskPanelDlg::OnPositionCommitted(int n, bool y)
{
    if (m_bWriting)
        return;
    // Only the edit left is read: an edit without a number is prompted for
    // and keeps the value held, which goes on, clamped, and is shown again.
    int& value = y ? m_nY[n - 1] : m_nX[n - 1];
    DdxReadInt(*this, (y ? IDC_Y_FIRST : IDC_X_FIRST) + n - 1, value);
    value = std::clamp(value, POS_MIN, y ? Y_MAX : X_MAX);
    WritePositions();
    Report(n, y);
}

// ---- outputs ---------------------------------------------------------------------

namespace {

struct OutputList {
    int firstId;
    std::vector<CString> items;
    int offset;             // added to the item number passed on
    bool multiviewerOnly;   // only the multiviewer panel has a receiver
    void (CModelOutputsOwner::*call)(int index, int n, int value);
};

const std::vector<OutputList>& OutputLists()
{
    using D = CQDR4x4OutputsTaskPanelDlg;
    static const std::vector<OutputList> lists = {
        {D::IDC_PATTERN_FIRST,
         {u"OFF", u"Black Screen", u"H. Gray Bars", u"H. Gray Scale", u"V. Gray Scale", u"Color Bars",
          u"Red Screen", u"Green Screen", u"Blue Screen", u"Grid"},
         0, false, &CModelOutputsOwner::OnPatternTypeSelected},
        {D::IDC_FORMAT_FIRST, {u"4K@30", u"1080p@60", u"720p@60"}, 1, false,
         &CModelOutputsOwner::OnVideoFormatSelected},
        {D::IDC_SERIAL_IR_FIRST, {u"In", u"Out"}, 1, false, &CModelOutputsOwner::OnSerialIrSelected},
        {D::IDC_NO_SIGNAL_FIRST, {u"OFF", u"ON"}, 0, true, &CModelOutputsOwner::OnNoSignalMessageSelected},
    };
    return lists;
}

}  // namespace

CQDR4x4OutputsTaskPanelDlg::CQDR4x4OutputsTaskPanelDlg(QWidget* parent)
    : COwnedTaskPanelDlg({O::QDR4x4, O::HV4x4ProK}, {}, parent)
{
    for (const OutputList& list : OutputLists())
        for (int n = 1; n <= 4; ++n) {
            const int first = list.firstId;
            AddNotifyHandler(first + n - 1, CBN_SELENDOK, [this, first, n] { OnSelected(first, n); });
        }
}

BOOL CQDR4x4OutputsTaskPanelDlg::OnInitDialog()
{
    COwnedTaskPanelDlg::OnInitDialog();
    for (const OutputList& list : OutputLists())
        for (int n = 1; n <= 4; ++n)
            FillList(list.firstId + n - 1, list.items);
    return TRUE;
}

void CQDR4x4OutputsTaskPanelDlg::OnSelected(int firstId, int n)
{
    for (const OutputList& list : OutputLists()) {
        if (list.firstId != firstId)
            continue;
        const int item = SelectedBelow(firstId + n - 1, int(list.items.size()));
        if (item < 0)
            return;
        const int value = item + list.offset;
        if (list.multiviewerOnly) {
            if (CModelOutputsOwner* owner = GetOwnerRole<CModelOutputsOwner>(O::QDR4x4))
                (owner->*list.call)(m_nIndex, n, value);
            return;
        }
        ForEachOwner([&](CModelOutputsOwner& owner) { (owner.*list.call)(m_nIndex, n, value); });
        return;
    }
}

// ---- video wall ------------------------------------------------------------------

using VideoWall = CHV4x4ProKVideoWallTaskPanelDlg;

CHV4x4ProKVideoWallTaskPanelDlg::CHV4x4ProKVideoWallTaskPanelDlg(QWidget* parent)
    : COwnedTaskPanelDlg({O::HV4x4ProK}, {}, parent)
{
    for (int n = 1; n <= 4; ++n) {
        AddNotifyHandler(IDC_FLIP_ON[n - 1], BN_CLICKED, [this, n] { OnFlip(n, 1); });
        AddNotifyHandler(IDC_FLIP_OFF[n - 1], BN_CLICKED, [this, n] { OnFlip(n, 0); });
    }
    for (const auto* ids : {&IDC_BEZEL_LEFT, &IDC_BEZEL_TOP, &IDC_BEZEL_RIGHT, &IDC_BEZEL_BOTTOM})
        for (int id : *ids)
            AddNotifyHandler(id, EN_KILLFOCUS, [this, id] { OnBezelCommitted(id); });
    AddNotifyHandler(IDC_DEFAULT, BN_CLICKED, [this] { OnDefault(); });
    AddNotifyHandler(IDC_APPLY, BN_CLICKED, [this] { OnApply(); });
}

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
    return {{{&VideoWall::IDC_BEZEL_LEFT, &dlg.m_nLeft},
             {&VideoWall::IDC_BEZEL_TOP, &dlg.m_nTop},
             {&VideoWall::IDC_BEZEL_RIGHT, &dlg.m_nRight},
             {&VideoWall::IDC_BEZEL_BOTTOM, &dlg.m_nBottom}}};
}

}  // namespace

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
    for (int i = 0; i < 4; ++i)
        CheckRadioButton(IDC_FLIP_OFF[i], IDC_FLIP_ON[i], m_nFlip[i] ? IDC_FLIP_ON[i] : IDC_FLIP_OFF[i]);
    for (const auto& [ids, values] : BezelFields(*this))
        for (int i = 0; i < 4; ++i)
            DdxWriteInt(*this, (*ids)[i], (*values)[i]);
    m_bWriting = wasWriting;
}

void CHV4x4ProKVideoWallTaskPanelDlg::OnFlip(int n, int on)
{
    m_nFlip[n - 1] = on;
    if (CModelOutputsOwner* owner = GetOwnerRole<CModelOutputsOwner>(O::HV4x4ProK))
        owner->OnPanelFlipClicked(m_nIndex, n, on);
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
            if ((*ids)[i] != id)
                continue;
            int& value = (*values)[i];
            DdxReadInt(*this, id, value);
            value = std::clamp(value, 0, BEZEL_MAX);
            const bool wasWriting = m_bWriting;
            m_bWriting = true;
            DdxWriteInt(*this, id, value);
            m_bWriting = wasWriting;
        }
}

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

void CHV4x4ProKVideoWallTaskPanelDlg::Apply()
{
    if (CModelOutputsOwner* owner = GetOwnerRole<CModelOutputsOwner>(O::HV4x4ProK))
        owner->OnBezelApply(m_nIndex);
}

// ---- multiview -------------------------------------------------------------------

CQDR4x4MultiviewTaskPanelDlg::CQDR4x4MultiviewTaskPanelDlg(QWidget* parent)
    : COwnedTaskPanelDlg({O::QDR4x4}, {}, parent)
{
    AddNotifyHandler(IDC_AUDIO_OUTPUT, BN_CLICKED, [this] {
        if (CMultiviewOwner* owner = GetOwnerRole<CMultiviewOwner>(O::QDR4x4))
            owner->OnMvAudioOutputClicked(m_nIndex, int(IsDlgButtonChecked(IDC_AUDIO_OUTPUT)));
    });
    AddNotifyHandler(IDC_SAVE, BN_CLICKED, [this] {
        const int item = SelectedBelow(IDC_PRESET, 16);
        if (CMultiviewOwner* owner = GetOwnerRole<CMultiviewOwner>(O::QDR4x4); owner && item >= 0)
            owner->OnSavePreset(m_nIndex, item + 1);
    });
    const struct {
        int id, count, offset;
        void (CMultiviewOwner::*call)(int index, int value);
    } lists[] = {
        {IDC_SCREEN_MODE, 16, 1, &CMultiviewOwner::OnScreenModeSelected},
        {IDC_AUDIO_INPUT, 5, 1, &CMultiviewOwner::OnMvAudioInputSelected},
        {IDC_BORDER_LINE, 10, 0, &CMultiviewOwner::OnBorderLineSelected},
    };
    for (const auto& list : lists) {
        const int id = list.id, count = list.count, offset = list.offset;
        const auto call = list.call;
        AddNotifyHandler(id, CBN_SELENDOK, [this, id, count, offset, call] {
            const int item = SelectedBelow(id, count);
            if (CMultiviewOwner* owner = GetOwnerRole<CMultiviewOwner>(O::QDR4x4); owner && item >= 0)
                (owner->*call)(m_nIndex, item + offset);
        });
    }
    AddNotifyHandler(IDC_COLOR, CPN_XTP_SELENDOK, [this] {
        if (auto* picker = GetDlgItemAs<platform::qt::CXTPColorPicker>(IDC_COLOR))
            OnBorderColorChosen(picker->GetColor());
    });
    AddNotifyHandler(IDC_AUDIO_DELAY, EN_CHANGE, [this] {
        if (m_bWriting)
            return;
        ReadValues();
        if (CMultiviewOwner* owner = GetOwnerRole<CMultiviewOwner>(O::QDR4x4))
            owner->OnMvAudioDelayChanged(m_nIndex, m_nAudioDelay);
    });
    for (int n = 1; n <= 4; ++n) {
        const int i = n - 1;
        AddNotifyHandler(IDC_PRIORITY_FIRST + i, CBN_SELENDOK, [this, n] {
            const int item = SelectedBelow(IDC_PRIORITY_FIRST + n - 1, 5);
            if (CMultiviewOwner* owner = GetOwnerRole<CMultiviewOwner>(O::QDR4x4); owner && item >= 0)
                owner->OnSourcePrioritySelected(m_nIndex, n, item + 1);
        });
        AddNotifyHandler(IDC_START_X_FIRST + i, EN_CHANGE,
                         [this, n, i] { OnEditChanged(&CMultiviewOwner::OnSource1RectChanged, n, &m_nStartX[i]); });
        AddNotifyHandler(IDC_START_Y_FIRST + i, EN_CHANGE,
                         [this, n, i] { OnEditChanged(&CMultiviewOwner::OnSource2RectChanged, n, &m_nStartY[i]); });
        AddNotifyHandler(IDC_END_X_FIRST + i, EN_CHANGE,
                         [this, n, i] { OnEditChanged(&CMultiviewOwner::OnSource3RectChanged, n, &m_nEndX[i]); });
        AddNotifyHandler(IDC_END_Y_FIRST + i, EN_CHANGE,
                         [this, n, i] { OnEditChanged(&CMultiviewOwner::OnSource4RectChanged, n, &m_nEndY[i]); });
    }
}

BOOL CQDR4x4MultiviewTaskPanelDlg::OnInitDialog()
{
    COwnedTaskPanelDlg::OnInitDialog();
    const std::vector<CString> modes = {u"QUAD",     u"UP",       u"DOWN",     u"LEFT",    u"RIGHT",
                                        u"MANUAL 1", u"MANUAL 2", u"MANUAL 3", u"MANUAL 4"};
    FillList(IDC_SCREEN_MODE, modes);
    FillList(IDC_PRESET, modes);
    const std::vector<CString> sources = {u"1", u"2", u"3", u"4"};
    FillList(IDC_AUDIO_INPUT, sources);
    for (int i = 0; i < 4; ++i)
        FillList(IDC_PRIORITY_FIRST + i, sources);
    std::vector<CString> borders = {u"OFF", u"1 Pixel"};
    for (int pixels = 2; pixels <= 9; ++pixels)
        borders.push_back(CString::Formatted(u"%d Pixels", pixels));
    FillList(IDC_BORDER_LINE, borders);
    // The template's plain button becomes the picker (the controls are new on every run).
    auto* picker = new platform::qt::CXTPColorPicker;
    picker->SetColor(m_crBorder);
    picker->SetOnChosen([this] { SendNotify(IDC_COLOR, CPN_XTP_SELENDOK); });
    SubclassDlgItem(IDC_COLOR, picker);
    WriteValues();
    return TRUE;
}

void CQDR4x4MultiviewTaskPanelDlg::SetBorderColor(COLORREF colour)
{
    m_crBorder = colour;
    if (auto* picker = GetDlgItemAs<platform::qt::CXTPColorPicker>(IDC_COLOR))
        picker->SetColor(colour);
}

void CQDR4x4MultiviewTaskPanelDlg::OnBorderColorChosen(COLORREF colour)
{
    m_crBorder = colour;
    if (CMultiviewOwner* owner = GetOwnerRole<CMultiviewOwner>(O::QDR4x4))
        owner->OnBorderColorChanged(colour);
}

bool CQDR4x4MultiviewTaskPanelDlg::ReadValues()
{
    if (!DdxReadInt(*this, IDC_SCREEN_PRIORITY, m_nScreenPriority) ||
        !DdxReadInt(*this, IDC_AUDIO_DELAY, m_nAudioDelay))
        return false;
    const std::pair<int, std::array<int, 4>*> rects[] = {
        {IDC_START_X_FIRST, &m_nStartX}, {IDC_START_Y_FIRST, &m_nStartY},
        {IDC_END_X_FIRST, &m_nEndX},     {IDC_END_Y_FIRST, &m_nEndY}};
    for (const auto& [first, values] : rects)
        for (int i = 0; i < 4; ++i)
            if (!DdxReadInt(*this, first + i, (*values)[i]))
                return false;
    return true;
}

void CQDR4x4MultiviewTaskPanelDlg::WriteValues()
{
    const bool wasWriting = m_bWriting;
    m_bWriting = true;
    DdxWriteInt(*this, IDC_SCREEN_PRIORITY, m_nScreenPriority);
    DdxWriteInt(*this, IDC_AUDIO_DELAY, m_nAudioDelay);
    for (int i = 0; i < 4; ++i) {
        DdxWriteInt(*this, IDC_START_X_FIRST + i, m_nStartX[i]);
        DdxWriteInt(*this, IDC_START_Y_FIRST + i, m_nStartY[i]);
        DdxWriteInt(*this, IDC_END_X_FIRST + i, m_nEndX[i]);
        DdxWriteInt(*this, IDC_END_Y_FIRST + i, m_nEndY[i]);
    }
    m_bWriting = wasWriting;
}

void CQDR4x4MultiviewTaskPanelDlg::ShowPriorities(int code, const std::array<int, 4>& priorities)
{
    m_nScreenPriority = code;
    for (int k = 0; k < 4; ++k)
        ItemSetCurSel(IDC_PRIORITY_FIRST + k, priorities[static_cast<size_t>(k)] - 1);
    WriteValues();
}

void CQDR4x4MultiviewTaskPanelDlg::OnEditChanged(void (CMultiviewOwner::*call)(int index, int n, int value), int n,
                                                 const int* value)
{
    if (m_bWriting)
        return;
    ReadValues();
    if (CMultiviewOwner* owner = GetOwnerRole<CMultiviewOwner>(O::QDR4x4))
        (owner->*call)(m_nIndex, n, *value);
}
