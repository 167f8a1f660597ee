/*
 * Collects and checks the entries for a new system, an existing system to open, or a new video
 * wall. The system dialogs share CSystemNameDlg, which owns the name check and passes a picked
 * family to the virtual OnFamilyChosen; there a dialog either asks the frame for counts or simply
 * takes the family. ReadControls and FillControls move values between edits and members, and
 * m_bFilling marks writes made by the code so that they are not handled as typing. A refused OK
 * shows a message and returns before EndDialog, so the dialog stays open with its entries.
 */
#include "dialogs/newsystemdialogs.h"

#include "comm/mc_texthelpers.h"
#include "common/filenames.h"
#include "dialogs/dataexchange.h"
#include "scan/setupentrychecks.h"

namespace {

// The index is the family number used in m_nFamily and as the row in the list, so the order
// matters and kFamilyCount must match the number of entries.
const char16_t* const kFamilyNames[] = {u"ZV-NX2800/230", u"ZV-NX470/370", u"ZV-NX5700"};
constexpr int kFamilyCount = 3;
constexpr int kCountsFromSwitcher = 1;
constexpr int kCountsFromScan = 2;

const CString kEnterName = u"Please Enter the Name.";
// A system's name is also its file's name in the switchers folder.
const CString kNameNotAFileName =
    u"This name can't be used: a system's name is also its file name. Leave out / \\ : * ? \" < > |, "
    u"control characters and \"..\", don't begin or end it with a blank or a dot, and keep it to 200 characters.";

}  // namespace

// ---- CSystemNameDlg ------------------------------------------------------------------

CSystemNameDlg::CSystemNameDlg(UINT templateId, int familyFlag, QWidget* parent)
    : CDialog(templateId, parent), m_nFamilyFlag(familyFlag)
{
    AddNotifyHandler(IDC_SYS_FAMILY, CBN_SELCHANGE, [this] { OnFamilySelection(); });
}

BOOL CSystemNameDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    ItemResetContent(IDC_SYS_FAMILY);
    for (const char16_t* name : kFamilyNames)
        ItemAddString(IDC_SYS_FAMILY, name);
    // The rows must exist before one can be selected, so this follows the loop.
    ItemSetCurSel(IDC_SYS_FAMILY, m_nFamily);
    // Virtual: the dialogs with a wall count write that too.
    FillControls();
    return TRUE;
}

void CSystemNameDlg::ReadControls()
{
    m_strName = GetDlgItemText(IDC_SYS_NAME);
    DdxReadInt(*this, IDC_SYS_INPUTS, m_nInputs);
    DdxReadInt(*this, IDC_SYS_OUTPUTS, m_nOutputs);
    DdxReadInt(*this, IDC_SYS_GROUP_ID, m_nStartGroupId);
}

// Writes the members to the edits under m_bFilling. Without the flag, the change notification of
// the first number would make OnNumberChanged read the other edits, still holding old text, over
// the new member values. The previous flag value is put back instead of false, so a fill inside
// another one does not end the outer guard early.
void CSystemNameDlg::FillControls()
{
    const bool filling = m_bFilling;
    m_bFilling = true;
    DdxWriteText(*this, IDC_SYS_NAME, m_strName);
    DdxWriteInt(*this, IDC_SYS_INPUTS, m_nInputs);
    DdxWriteInt(*this, IDC_SYS_OUTPUTS, m_nOutputs);
    DdxWriteInt(*this, IDC_SYS_GROUP_ID, m_nStartGroupId);
    m_bFilling = filling;
}

void CSystemNameDlg::OnFamilySelection()
{
    const int family = ItemGetCurSel(IDC_SYS_FAMILY);
    // No selection gives a negative row; the upper bound keeps the family a valid index into
    // kFamilyNames.
    if (family < 0 || family >= kFamilyCount)
        return;
    // The refill after the choice writes the name back: the one typed so far,
    // not the one the dialog was opened with. (The numbers the user types
    // reach their members as they are typed.)
    m_strName = GetDlgItemText(IDC_SYS_NAME);
    OnFamilyChosen(family);
}

// Refuses an empty name first, then one that cannot be a file name, then one already listed, and
// shows only the first reason that applies. The callers read the controls beforehand, since this
// looks at m_strName and not at the edit. The name is quoted in front of listedTail: for Lobby the
// message from CSystemNameDlg::OnOK begins "Lobby" system already exist.
bool CSystemNameDlg::CheckName(const CString& caption, const CString& listedTail)
{
    if (m_strName.IsEmpty()) {
        MessageBox(kEnterName, caption, MB_OK | MB_ICONERROR);
        return false;
    }
    if (!IsSafeFileName(m_strName)) {
        MessageBox(kNameNotAFileName, caption, MB_OK | MB_ICONERROR);
        return false;
    }
    if (m_pFrame && m_pFrame->IsNameListed(m_strName)) {
        MessageBox(u"\"" + m_strName + u"\"" + listedTail, caption, MB_OK | MB_ICONERROR);
        return false;
    }
    return true;
}

void CSystemNameDlg::OnOK()
{
    ReadControls();
    if (!CheckName(u"Create New System is Failed.", u" system already exist. Please Enter new Name."))
        return;
    // The flag is added only after the name has passed, so m_nFamily is still a plain list row
    // while the dialog stays open after a refusal. Family 1 from a scan becomes 1 | 0x20 = 0x21,
    // and the opener gets 1 back with & 0xF.
    m_nFamily |= m_nFamilyFlag;
    EndDialog(IDOK);
}

// ---- Auto-build and collect ----------------------------------------------------------

CSwitcherCountsDlg::CSwitcherCountsDlg(UINT templateId, int familyFlag, int countSource, QWidget* parent)
    : CSystemNameDlg(templateId, familyFlag, parent), m_nCountSource(countSource)
{
}

void CSwitcherCountsDlg::ReadControls()
{
    CSystemNameDlg::ReadControls();
    DdxReadInt(*this, IDC_SYS_VIDEOWALLS, m_nVideoWalls);
}

void CSwitcherCountsDlg::FillControls()
{
    CSystemNameDlg::FillControls();
    // The base call has already restored the flag, so the wall count needs a guard of its own.
    const bool filling = m_bFilling;
    m_bFilling = true;
    DdxWriteInt(*this, IDC_SYS_VIDEOWALLS, m_nVideoWalls);
    m_bFilling = filling;
}

// Takes the family only if the frame can supply its counts. Without a frame, or when the frame
// refuses, the dialog returns to the previous family and explains why.
void CSwitcherCountsDlg::OnFamilyChosen(int family)
{
    // The call below receives the members themselves, so copies are kept to undo whatever a
    // refused request left in them.
    const int inputs = m_nInputs, outputs = m_nOutputs, walls = m_nVideoWalls;
    if (m_pFrame && m_pFrame->GetSwitcherIoCounts(m_nCountSource, family, m_nInputs, m_nOutputs, &m_nVideoWalls)) {
        m_nFamily = family;
        FillControls();
        return;
    }
    // A family without units cannot be chosen: back to the previous one and its numbers.
    m_nInputs = inputs;
    m_nOutputs = outputs;
    m_nVideoWalls = walls;
    // m_nFamily is assigned only on success, so it still names the previous row here.
    ItemSetCurSel(IDC_SYS_FAMILY, m_nFamily);
    // Said why, or the list would seem to refuse the choice for nothing.
    const CString line = kFamilyNames[family];
    const CString why = m_nCountSource == kCountsFromScan
                            ? u"The last scan found no encoders or no decoders of the " + line +
                                  u" line, so no system can be built from it. Scan for them first, or choose another Type."
                            : u"No inputs or outputs of the " + line +
                                  u" line have been read from the units, so no system can be collected. Read the units "
                                  u"first, or choose another Type.";
    MessageBox(why, GetDialogCaption(), MB_OK | MB_ICONWARNING);
}

CDialogAutoSwitcher::CDialogAutoSwitcher(QWidget* parent)
    : CSwitcherCountsDlg(IDD_AUTO_SWITCHER, SYSTEM_FROM_SCAN, kCountsFromScan, parent)
{
}

CDialogExistingSwitcher::CDialogExistingSwitcher(QWidget* parent)
    : CSwitcherCountsDlg(IDD_EXISTING_SWITCHER, SYSTEM_FROM_UNITS, kCountsFromSwitcher, parent)
{
}

// ---- Manual build -----------------------------------------------------------------------

CDialogNewSwitcher::CDialogNewSwitcher(QWidget* parent) : CDialogNewSwitcher(IDD_NEW_SWITCHER, parent) {}

CDialogNewSwitcher::CDialogNewSwitcher(UINT templateId, QWidget* parent) : CSystemNameDlg(templateId, 0, parent)
{
    // Only the manual build listens to its number edits; the auto-build and collect dialogs get
    // their counts from the frame when a family is chosen.
    for (int id : {IDC_SYS_INPUTS, IDC_SYS_OUTPUTS, IDC_SYS_GROUP_ID})
        AddNotifyHandler(id, EN_CHANGE, [this] { OnNumberChanged(); });
}

// Every listed family is accepted here, and the numbers do not depend on it.
void CDialogNewSwitcher::OnFamilyChosen(int family)
{
    m_nFamily = family;
    FillControls();
}

// Brings each number into its range while it is typed. All edits are read first, the name
// included, because FillControls writes all of them back and would otherwise replace typed text
// with older member values.
void CDialogNewSwitcher::OnNumberChanged()
{
    // The refill at the end changes the edits again; this return keeps it from starting another
    // round.
    if (m_bFilling)
        return;
    ReadControls();
    m_nInputs = LimitSystemPortCount(m_nInputs);
    m_nOutputs = LimitSystemPortCount(m_nOutputs);
    m_nStartGroupId = LimitGroupId(m_nStartGroupId);
    FillControls();
}

CDialogNewWizard::CDialogNewWizard(QWidget* parent) : CDialogNewSwitcher(IDD_NEW_SWITCHER, parent)
{
    // The second button takes the same path as OK, differing only in the flag that it adds to the
    // family.
    AddNotifyHandler(IDC_WIZARD_SECOND, BN_CLICKED, [this] { Finish(SYSTEM_FROM_WIZARD); });
}

BOOL CDialogNewWizard::OnInitDialog()
{
    CDialogNewSwitcher::OnInitDialog();
    CheckDlgButton(IDC_WIZARD_FAMILY, BST_CHECKED);
    EnableDlgItem(IDC_WIZARD_FAMILY, FALSE);
    return TRUE;
}

void CDialogNewWizard::OnOK()
{
    Finish(0);
}

void CDialogNewWizard::Finish(int flag)
{
    ReadControls();
    if (!CheckName(u"Create New Switcher is Failed.", u" switcher already exist. Please Enter new Name."))
        return;
    // The family is set from the check box alone, replacing any choice made in the list: a checked
    // box with SYSTEM_FROM_WIZARD gives 1 | 0x10 = 0x11.
    m_nFamily = (IsDlgButtonChecked(IDC_WIZARD_FAMILY) == BST_CHECKED ? 1 : 0) | flag;
    EndDialog(IDOK);
}

// ---- CDialogOpenSwitcher ------------------------------------------------------------------

CDialogOpenSwitcher::CDialogOpenSwitcher(QWidget* parent) : CDialog(IDD_OPEN_SWITCHER, parent)
{
    AddNotifyHandler(IDC_OPEN_SHOW_4K, BN_CLICKED, [this] { OnShow4kClicked(); });
    AddNotifyHandler(IDC_OPEN_SHOW_OTHER, BN_CLICKED, [this] { OnShowOtherClicked(); });
    // The choice is kept as text because a refill under another filter can move the rows; FillList
    // looks the name up again. With no row selected, the earlier name stays.
    AddNotifyHandler(IDC_OPEN_SYSTEMS, CBN_SELCHANGE, [this] {
        const int row = ItemGetCurSel(IDC_OPEN_SYSTEMS);
        if (row >= 0)
            m_strSystemName = ItemGetText(IDC_OPEN_SYSTEMS, row);
    });
}

BOOL CDialogOpenSwitcher::OnInitDialog()
{
    CDialog::OnInitDialog();
    CheckDlgButton(IDC_OPEN_SHOW_OTHER, m_nShowOther ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_OPEN_SHOW_4K, m_nShow4k ? BST_CHECKED : BST_UNCHECKED);
    // FillList returns at once without a frame, so the list is emptied here for that case too.
    ItemResetContent(IDC_OPEN_SYSTEMS);
    FillList();
    return TRUE;
}

// Rebuilds the list from the frame's names under the two filter flags, then selects the remembered
// name again if an entry matches it.
void CDialogOpenSwitcher::FillList()
{
    if (!m_pFrame)
        return;
    ItemResetContent(IDC_OPEN_SYSTEMS);
    for (const CString& name : FilterSystemNames(m_pFrame->GetSystemNames(), m_nShow4k, m_nShowOther))
        ItemAddString(IDC_OPEN_SYSTEMS, name);
    ItemSetCurSel(IDC_OPEN_SYSTEMS, -1);  // a filled list starts without a selection
    if (m_strSystemName.IsEmpty())
        return;
    // The list's own search: the first entry that begins with the name, letter case aside.
    const CString wanted = CString(m_strSystemName).MakeUpper();
    for (int row = 0; row < ItemGetCount(IDC_OPEN_SYSTEMS); ++row) {
        CString entry = ItemGetText(IDC_OPEN_SYSTEMS, row);
        // Both sides are upper-case copies, so neither the list nor m_strSystemName changes. An
        // entry shorter than the name cannot match, as Left then gives the whole entry.
        if (entry.MakeUpper().Left(wanted.GetLength()) == wanted) {
            ItemSetCurSel(IDC_OPEN_SYSTEMS, row);
            break;
        }
    }
}

void CDialogOpenSwitcher::OnShow4kClicked()
{
    m_nShow4k = IsDlgButtonChecked(IDC_OPEN_SHOW_4K) == BST_CHECKED ? 1 : 0;
    // At least one kind stays shown: switching off 4K while the other box is off turns that one
    // on, so the flags go from 1 and 0 to 0 and 1. The list is refilled afterwards to use the
    // corrected pair.
    if (m_nShow4k == 0 && m_nShowOther == 0) {
        m_nShowOther = 1;
        CheckDlgButton(IDC_OPEN_SHOW_OTHER, BST_CHECKED);
    }
    FillList();
}

void CDialogOpenSwitcher::OnShowOtherClicked()
{
    m_nShowOther = IsDlgButtonChecked(IDC_OPEN_SHOW_OTHER) == BST_CHECKED ? 1 : 0;
    // The mirror of the rule in OnShow4kClicked: flags 0 and 1 become 1 and 0.
    if (m_nShow4k == 0 && m_nShowOther == 0) {
        m_nShow4k = 1;
        CheckDlgButton(IDC_OPEN_SHOW_4K, BST_CHECKED);
    }
    FillList();
}

void CDialogOpenSwitcher::OnOK()
{
    if (m_strSystemName.IsEmpty()) {
        MessageBox(u"Please Select the System.", u"Open Existing System is Failed.", MB_OK | MB_ICONERROR);
        return;
    }
    EndDialog(IDOK);
}

// ---- CDialogNewVideoWall --------------------------------------------------------------------

CDialogNewVideoWall::CDialogNewVideoWall(QWidget* parent) : CDialog(IDD_NEW_VIDEOWALL, parent)
{
    for (int id : {IDC_VW_HORIZONTAL, IDC_VW_VERTICAL, IDC_VW_START})
        AddNotifyHandler(id, EN_CHANGE, [this] { OnNumberChanged(); });
    AddNotifyHandler(IDC_VW_MOSAIC, BN_CLICKED, [this] { OnMosaicClicked(); });
}

BOOL CDialogNewVideoWall::OnInitDialog()
{
    if (!m_pSwitcher)
        return TRUE;  // its openers always give one
    CDialog::OnInitDialog();
    FillControls();
    CheckDlgButton(IDC_VW_MOSAIC, m_nMosaic ? BST_CHECKED : BST_UNCHECKED);
    return TRUE;
}

void CDialogNewVideoWall::ReadControls()
{
    m_strName = GetDlgItemText(IDC_VW_NAME);
    DdxReadInt(*this, IDC_VW_HORIZONTAL, m_nHorizontal);
    DdxReadInt(*this, IDC_VW_VERTICAL, m_nVertical);
    DdxReadInt(*this, IDC_VW_START, m_nStartDisplay);
}

void CDialogNewVideoWall::FillControls()
{
    const bool filling = m_bFilling;
    m_bFilling = true;
    DdxWriteText(*this, IDC_VW_NAME, m_strName);
    DdxWriteInt(*this, IDC_VW_HORIZONTAL, m_nHorizontal);
    DdxWriteInt(*this, IDC_VW_VERTICAL, m_nVertical);
    DdxWriteInt(*this, IDC_VW_START, m_nStartDisplay);
    m_bFilling = filling;
}

void CDialogNewVideoWall::OnNumberChanged()
{
    // Skips the notifications caused by FillControls, which would otherwise start this read, limit
    // and write cycle again.
    if (m_bFilling)
        return;
    ReadControls();
    m_nHorizontal = LimitWallCount(m_nHorizontal);
    m_nVertical = LimitWallCount(m_nVertical);
    m_nStartDisplay = LimitStartDisplay(m_nStartDisplay);
    FillControls();
}

void CDialogNewVideoWall::OnMosaicClicked()
{
    // Picks up the typed name and start display first, as the refill at the end writes every edit
    // from the members.
    ReadControls();
    m_nMosaic = IsDlgButtonChecked(IDC_VW_MOSAIC) == BST_CHECKED ? 1 : 0;
    if (m_nMosaic) {
        ShowDlgItem(IDC_VW_HORIZONTAL, FALSE);
        ShowDlgItem(IDC_VW_HORIZONTAL_LABEL, FALSE);
        SetDlgItemText(IDC_VW_VERTICAL_LABEL, u"Display Number:");
        // The hidden edit is still filled with this 1 and read back on OK, so a mosaic of 4
        // displays counts as 1 x 4.
        m_nHorizontal = 1;
    } else {
        ShowDlgItem(IDC_VW_HORIZONTAL, TRUE);
        ShowDlgItem(IDC_VW_HORIZONTAL_LABEL, TRUE);
        SetDlgItemText(IDC_VW_VERTICAL_LABEL, u"Vertical Number:");
        // A mosaic's display count is not kept as a height: leaving a mosaic of 6 gives 2 x 2, not
        // 1 x 6.
        m_nHorizontal = 2;
        m_nVertical = 2;
    }
    FillControls();
}

// Checks the name before the size and shows one refusal at a time; the members hold the final
// entries once EndDialog is reached.
void CDialogNewVideoWall::OnOK()
{
    ReadControls();
    const CString caption = u"Create New Video Wall is Failed.";
    if (m_strName.IsEmpty()) {
        MessageBox(kEnterName, caption, MB_OK | MB_ICONERROR);
        return;
    }
    // The name goes to the wall's first decoder inside its "(SaveUN<...>)"
    // record, where a bracket would start a command of its own.
    if (!IsConsoleSafeText(m_strName)) {
        MessageBox(ConsoleUnsafeTextMessage(u"name"), caption, MB_OK | MB_ICONERROR);
        return;
    }
    // The size is asked about only when the opener set the flag and gave a switcher. The question
    // passes the total number of displays, so a 3 x 2 wall asks for 6 from the start display on.
    if (m_bLargeWallCheck && m_pSwitcher &&
        !IsVideoWallSizeAllowed(*m_pSwitcher, m_nStartDisplay, m_nHorizontal * m_nVertical)) {
        MessageBox(u"ZV-NX370 used in the Large Video Wall.", caption, MB_OK | MB_ICONERROR);
        return;
    }
    m_nMosaic = IsDlgButtonChecked(IDC_VW_MOSAIC) == BST_CHECKED ? 1 : 0;
    EndDialog(IDOK);
}
