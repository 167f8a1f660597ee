/*
 * Connects the controls of the sub-dialogs to the panels that own them, by the role an owner
 * takes. Plain buttons and combo boxes go straight to an owner method, while the mosaic and EDID
 * dialogs first read their edits into members. A typed mosaic number passes through Exchange,
 * which reads the edits, applies the handler's clamp and rewrites them if that changed something;
 * the handler then calls the first mosaic owner. m_bWriting guards this path, because rewriting an
 * edit raises change reports of its own.
 */
#include "ui/avoiptaskpaneldlgs.h"

#include <algorithm>

#include "dialogs/dataexchange.h"

namespace {

using O = TaskPanelOwner;

// Clamps `value` into [low, high]; true when it changed.
bool Clamp(int& value, int low, int high)
{
    // std::clamp needs low <= high; the callers here pass constant bounds that keep to this.
    const int clamped = std::clamp(value, low, high);
    const bool changed = clamped != value;
    value = clamped;
    return changed;
}

}  // namespace

// ---- video and audio -------------------------------------------------------------

// Both buttons are hidden: the panels' own "Apply Video/Audio" and "Clear
// Switch Configuration" reach the same methods.
CNX470VASTaskPanelDlg::CNX470VASTaskPanelDlg(QWidget* parent) : COwnedTaskPanelDlg({O::NX470TX, O::NX470RX}, parent)
{
    Forward(IDC_APPLY, BN_CLICKED, &CAvoipVideoAudioOwner::ApplyVideoAudioSettings);
    Forward(IDC_CLEAR_SWITCH_CONFIGURATION, BN_CLICKED, &CAvoipVideoAudioOwner::OnClearSwitchConfiguration);
}

CNX370VASTaskPanelDlg::CNX370VASTaskPanelDlg(QWidget* parent) : COwnedTaskPanelDlg({O::NX370TX, O::NX370RX}, parent)
{
    Forward(IDC_APPLY, BN_CLICKED, &CAvoipVideoAudioOwner::ApplyVideoAudioSettings);
    Forward(IDC_CLEAR_SWITCH_CONFIGURATION, BN_CLICKED, &CAvoipVideoAudioOwner::OnClearSwitchConfiguration);
}

// ---- video wall ------------------------------------------------------------------

CNX470VWallTaskPanelDlg::CNX470VWallTaskPanelDlg(QWidget* parent)
    : COwnedTaskPanelDlg({O::NX470RX, O::NX370RX}, parent)
{
    Forward(IDC_APPLY, BN_CLICKED, &CAvoipVideoWallOwner::ApplyVideoWallSettings);
    Forward(IDC_OUTPUT_TYPE, CBN_SELENDOK, &CAvoipVideoWallOwner::OnOutputTypeSelected);
}

// ---- mosaic window ---------------------------------------------------------------

CNX470VWMosaicTaskPanelDlg::CNX470VWMosaicTaskPanelDlg(QWidget* parent)
    : COwnedTaskPanelDlg({O::NX470RX}, parent)
{
    Forward(IDC_OUTPUT_TYPE, CBN_SELENDOK, &CAvoipVideoWallOwner::OnOutputTypeSelected);
    Forward(IDC_MOSAIC, CBN_SELENDOK, &CAvoipMosaicOwner::OnMosaicTypeSelected);
    Forward(IDC_ROTATION, CBN_SELENDOK, &CAvoipVideoWallOwner::OnRotationSelected);
    // The numbers are clamped here first; the panel reads them from the sub-dialog.
    On<CAvoipMosaicOwner>(IDC_TOTAL, EN_CHANGE, [this] { OnTotalChanged(); });
    On<CAvoipMosaicOwner>(IDC_POSITION, EN_CHANGE, [this] { OnPositionChanged(); });
    // The ID has no bounds, so the clamp reports no change and the edits are not rewritten;
    // Exchange serves here only to read them and to ignore reports raised by WriteEdits.
    On<CAvoipMosaicOwner>(IDC_ID, EN_CHANGE, [this] {
        if (Exchange([] { return false; }))
            Tell(&CAvoipMosaicOwner::ApplyMosaicId);
    });
    // The id is captured by value because the handler runs long after the loop variable is gone.
    for (int id : {IDC_LEFT, IDC_TOP, IDC_RIGHT, IDC_BOTTOM})
        On<CAvoipMosaicOwner>(id, EN_CHANGE, [this, id] { OnEdgeChanged(id); });
    for (int id : {IDC_SCREEN_WIDTH, IDC_SCREEN_HEIGHT})
        On<CAvoipMosaicOwner>(id, EN_CHANGE, [this, id] { OnScreenSizeChanged(id); });
    const struct {
        int button, edit, delta;
    } steps[] = {
        {IDC_LEFT_MINUS, IDC_LEFT, -STEP},     {IDC_LEFT_PLUS, IDC_LEFT, STEP},
        {IDC_TOP_MINUS, IDC_TOP, -STEP},       {IDC_TOP_PLUS, IDC_TOP, STEP},
        {IDC_RIGHT_MINUS, IDC_RIGHT, -STEP},   {IDC_RIGHT_PLUS, IDC_RIGHT, STEP},
        {IDC_BOTTOM_MINUS, IDC_BOTTOM, -STEP}, {IDC_BOTTOM_PLUS, IDC_BOTTOM, STEP},
    };
    for (const auto& s : steps) {
        // Copied out of the table for the same reason: `steps` ends with the constructor, while
        // the click handlers live on.
        const int button = s.button, edit = s.edit, delta = s.delta;
        On<CAvoipMosaicOwner>(button, BN_CLICKED, [this, edit, delta] { OnStep(edit, delta); });
    }
    // "Apply" (1365) and the hidden "-1", "+1", "-100" and "+100" have no handler.
}

BOOL CNX470VWMosaicTaskPanelDlg::Create(UINT nIDTemplate, QWidget* pParentWnd)
{
    // Repeated here although the members have the same initial values, so that creating the window
    // again from the same object also starts from the defaults.
    m_nTotal = 1;
    m_nPosition = 1;
    m_nMosaicId = 0;
    m_nLeft = 0;
    m_nTop = 0;
    m_nRight = EDGE_MAX;
    m_nBottom = EDGE_MAX;
    m_nScreenWidth = SCREEN_MAX;
    m_nScreenHeight = SCREEN_MAX;
    return COwnedTaskPanelDlg::Create(nIDTemplate, pParentWnd);
}

BOOL CNX470VWMosaicTaskPanelDlg::OnInitDialog()
{
    COwnedTaskPanelDlg::OnInitDialog();
    WriteEdits();
    return TRUE;
}

bool CNX470VWMosaicTaskPanelDlg::ReadEdits()
{
    // The order matters when an edit cannot be read: with an empty IDC_TOP, the total, position,
    // ID and left edge have already been taken from the edits, while the right edge and everything
    // after it are not read.
    const std::pair<int, int*> fields[] = {
        {IDC_TOTAL, &m_nTotal}, {IDC_POSITION, &m_nPosition}, {IDC_ID, &m_nMosaicId},
        {IDC_LEFT, &m_nLeft},   {IDC_TOP, &m_nTop},           {IDC_RIGHT, &m_nRight},
        {IDC_BOTTOM, &m_nBottom}, {IDC_SCREEN_WIDTH, &m_nScreenWidth}, {IDC_SCREEN_HEIGHT, &m_nScreenHeight},
    };
    for (const auto& [id, value] : fields)
        if (!DdxReadInt(*this, id, *value))
            return false;
    return true;
}

void CNX470VWMosaicTaskPanelDlg::WriteEdits()
{
    // The earlier state is put back rather than false, so a nested call does not lift the guard
    // while an outer one is still writing.
    const bool wasWriting = m_bWriting;
    m_bWriting = true;
    DdxWriteInt(*this, IDC_TOTAL, m_nTotal);
    DdxWriteInt(*this, IDC_POSITION, m_nPosition);
    DdxWriteInt(*this, IDC_ID, m_nMosaicId);
    DdxWriteInt(*this, IDC_LEFT, m_nLeft);
    DdxWriteInt(*this, IDC_TOP, m_nTop);
    DdxWriteInt(*this, IDC_RIGHT, m_nRight);
    DdxWriteInt(*this, IDC_BOTTOM, m_nBottom);
    DdxWriteInt(*this, IDC_SCREEN_WIDTH, m_nScreenWidth);
    DdxWriteInt(*this, IDC_SCREEN_HEIGHT, m_nScreenHeight);
    m_bWriting = wasWriting;
}

// Callers dereference the result unchecked, so they may pass only the four edge edits, as the
// constructor does; any other id gives nullptr.
int* CNX470VWMosaicTaskPanelDlg::Edge(int editId)
{
    switch (editId) {
    case IDC_LEFT: return &m_nLeft;
    case IDC_TOP: return &m_nTop;
    case IDC_RIGHT: return &m_nRight;
    case IDC_BOTTOM: return &m_nBottom;
    default: return nullptr;
    }
}

// The result tells whether the report came from outside WriteEdits, not whether a number was
// corrected: it is true even when the read failed or `clamp` changed nothing. `clamp` runs after
// the read, so it works on the numbers just typed.
template <class ClampFn>
bool CNX470VWMosaicTaskPanelDlg::Exchange(ClampFn clamp)
{
    if (m_bWriting)
        return false;
    // A failed read (an emptied edit, already prompted) goes on with the numbers held.
    ReadEdits();
    if (clamp())
        WriteEdits();
    return true;
}

void CNX470VWMosaicTaskPanelDlg::OnTotalChanged()
{
    // The total gives way to the position, not the reverse: with position 3, a typed 0 becomes 1
    // and then 3, and the edits are rewritten. The typed value is kept aside only to detect that.
    const bool call = Exchange([this] {
        const int total = m_nTotal;
        m_nTotal = std::max(m_nTotal, 1);
        if (m_nTotal < m_nPosition)
            m_nTotal = m_nPosition;
        return m_nTotal != total;
    });
    if (call)
        Tell(&CAvoipMosaicOwner::OnMosaicTotalChanged);
}

void CNX470VWMosaicTaskPanelDlg::OnPositionChanged()
{
    // Here the position gives way to the total: with total 4, a typed 9 becomes 4 and a typed 0
    // becomes 1.
    const bool call = Exchange([this] {
        const int position = m_nPosition;
        m_nPosition = std::max(m_nPosition, 1);
        if (m_nPosition > m_nTotal)
            m_nPosition = m_nTotal;
        return m_nPosition != position;
    });
    if (call)
        Tell(&CAvoipMosaicOwner::OnMosaicPositionChanged);
}

void CNX470VWMosaicTaskPanelDlg::OnEdgeChanged(int editId)
{
    // A left or top edge stays one short of the far edge's limit.
    const bool nearEdge = editId == IDC_LEFT || editId == IDC_TOP;
    // A typed 12000 becomes 9998 for left or top and 9999 for right or bottom; a typed 0 stays for
    // the near edges but becomes 1 for the far ones.
    const bool call = Exchange([this, editId, nearEdge] {
        return nearEdge ? Clamp(*Edge(editId), 0, EDGE_MAX - 1) : Clamp(*Edge(editId), 1, EDGE_MAX);
    });
    if (call)
        Tell(&CAvoipMosaicOwner::UpdateMosaicWindowGeometry);
}

void CNX470VWMosaicTaskPanelDlg::OnScreenSizeChanged(int editId)
{
    // Only the size that was edited is clamped, to 1 through 10000, so a typed 0 does not reach
    // the owner as an empty canvas side.
    const bool call = Exchange([this, editId] {
        return Clamp(editId == IDC_SCREEN_WIDTH ? m_nScreenWidth : m_nScreenHeight, 1, SCREEN_MAX);
    });
    if (!call)
        return;
    // The owner takes both sizes together, so this cannot go through Tell, which calls methods
    // without arguments.
    if (CAvoipMosaicOwner* owner = FirstOwner<CAvoipMosaicOwner>())
        owner->SetMosaicCanvasSize(m_nScreenWidth, m_nScreenHeight);
}

// Does nothing when no owner with the mosaic role is set; with several, only the first is called.
void CNX470VWMosaicTaskPanelDlg::Tell(void (CAvoipMosaicOwner::*method)())
{
    if (CAvoipMosaicOwner* owner = FirstOwner<CAvoipMosaicOwner>())
        (owner->*method)();
}

void CNX470VWMosaicTaskPanelDlg::OnStep(int editId, int delta)
{
    if (m_bWriting)
        return;
    // Read first so that the step starts from what the edits show. The sum is then held within 0
    // and EDGE_MAX: a right edge of 9995 stepped by 10 becomes 9999, a left edge of 5 stepped by
    // -10 becomes 0.
    ReadEdits();
    int* edge = Edge(editId);
    *edge = std::clamp(*edge + delta, 0, EDGE_MAX);
    // Always written back, changed or not.
    WriteEdits();
    // WriteEdits silences the edit's own change report, so this is the only call a step makes to
    // the owner, and it is a different method from the one a typed edge reaches.
    Tell(&CAvoipMosaicOwner::SendMosaicWindow);
}

// ---- EDID copy -------------------------------------------------------------------

CZVNX470EDIDTaskPanelDlg::CZVNX470EDIDTaskPanelDlg(QWidget* parent)
    : COwnedTaskPanelDlg({O::NX470TX, O::NX370TX}, parent)
{
    On<CAvoipEdidCopyOwner>(IDC_APPLY, BN_CLICKED, [this] { OnApply(); });
    // The decoder number is typed here and goes with "Apply".
    Reach<CAvoipEdidCopyOwner>(IDC_DECODER, EN_CHANGE);
}

BOOL CZVNX470EDIDTaskPanelDlg::Create(UINT nIDTemplate, QWidget* pParentWnd)
{
    // Zero is below the smallest number OnApply accepts, so "Apply" sends nothing until a decoder
    // has been entered.
    m_nDecoder = 0;
    return COwnedTaskPanelDlg::Create(nIDTemplate, pParentWnd);
}

BOOL CZVNX470EDIDTaskPanelDlg::OnInitDialog()
{
    COwnedTaskPanelDlg::OnInitDialog();
    DdxWriteInt(*this, IDC_DECODER, m_nDecoder);
    return TRUE;
}

void CZVNX470EDIDTaskPanelDlg::OnApply()
{
    // Text that is no whole number (or overflows one) is prompted for and
    // sends nothing: the number read before is not sent again in its place.
    if (!DdxReadInt(*this, IDC_DECODER, m_nDecoder) || m_nDecoder < 1)
        return;
    // The local copy gives each owner the same number, whatever happens to m_nDecoder during the
    // calls. Unlike the mosaic dialog's Tell, this reaches every owner with the EDID role, not
    // just the first.
    const int decoder = m_nDecoder;
    ForEachOwner([&](CAvoipEdidCopyOwner& owner) { owner.ApplyEdidCopy(m_nIndex, decoder); });
}
