/*
 * Edits the protection mask and password of one controller-project module. SetProject copies the
 * mask from the module record, and OnInitDialog turns that copy into ticks, a radio choice and
 * enabled states. The click handlers then work on the m_nProtection copy, while ReadEdits and
 * FillEdits carry the texts between boxes and members. The record is written in OnOK alone, so
 * Cancel leaves it untouched. Company and author must be set before the dialog opens, because they
 * decide which access levels and boxes the user gets.
 */
#include "dialogs/dialogprojectsettings.h"

#include <QLineEdit>

#include "common/strutil.h"
#include "dialogs/dataexchange.h"

namespace {

constexpr int kMaxPassword = 60;

struct BoxBit {
    int id;
    UINT bit;
};
// The boxes that stand for one bit each.
constexpr BoxBit kBoxBits[] = {
    {IDC_PS_DRIVER_EDITABLE, MODULE_DRIVER_LOCKED},      {IDC_PS_VARIABLES_EDITABLE, MODULE_VARIABLES_LOCKED},
    {IDC_PS_EVENTS_EDITABLE, MODULE_EVENTS_LOCKED},      {IDC_PS_ELEMENTS_EDITABLE, MODULE_ELEMENTS_LOCKED},
    {IDC_PS_ELEMENTS_MOVABLE, MODULE_ELEMENTS_FIXED},    {IDC_PS_IMAGES_REPLACEABLE, MODULE_IMAGES_FIXED},
    {IDC_PS_MODULAR_VISIBLE, MODULE_MODULAR_HIDDEN},     {IDC_PS_CUSTOM_VISIBLE, MODULE_CUSTOM_HIDDEN},
};
// These boxes must stand for the same bits as MODULE_DRIVER_FOLLOWERS: the code unticks the boxes
// through this list but sets the bits through that constant.
constexpr int kDriverFollowers[] = {IDC_PS_DRIVER_EDITABLE, IDC_PS_MODULAR_VISIBLE, IDC_PS_CUSTOM_VISIBLE};
// Boxes that only show the mask.
constexpr int kShownOnly[] = {IDC_PS_VARIABLES_EDITABLE, IDC_PS_EVENTS_EDITABLE, IDC_PS_ELEMENTS_EDITABLE,
                              IDC_PS_ELEMENTS_MOVABLE, IDC_PS_IMAGES_REPLACEABLE};
// What only an author may change.
constexpr int kAuthorOnly[] = {IDC_PS_EDIT_DRIVER_VISIBLE, IDC_PS_DRIVER_EDITABLE, IDC_PS_AUTHOR_ACCESS,
                               IDC_PS_COMPANY_ACCESS,      IDC_PS_FREE_ACCESS,     IDC_PS_PASSWORD_PROTECTION,
                               IDC_PS_MODULAR_VISIBLE,     IDC_PS_CUSTOM_VISIBLE};

UINT BitOf(int id)
{
    for (const BoxBit& b : kBoxBits)
        if (b.id == id)
            return b.bit;
    // An id outside the table yields 0, which makes OnProtectionBox a no-op and ShowBit tick the
    // box. A new box therefore needs its row in kBoxBits.
    return 0;
}

}  // namespace

CDialogProjectSettings::CDialogProjectSettings(QWidget* parent) : CDialog(IDD_PROJECT_SETTINGS, parent)
{
    AddNotifyHandler(IDC_PS_EDIT_DRIVER_VISIBLE, BN_CLICKED, [this] { OnEditDriverVisible(); });
    for (const BoxBit& b : kBoxBits)
        AddNotifyHandler(b.id, BN_CLICKED, [this, id = b.id] { OnProtectionBox(id); });
    AddNotifyHandler(IDC_PS_PASSWORD_PROTECTION, BN_CLICKED, [this] { OnPasswordProtection(); });
    // The range relies on the three radio ids being consecutive, 1315 to 1317; OnAccess subtracts
    // the first one to get the level.
    AddNotifyRangeHandler(IDC_PS_FREE_ACCESS, IDC_PS_AUTHOR_ACCESS, BN_CLICKED, [this](int id) { OnAccess(id); });
    AddNotifyHandler(IDC_PS_PASSWORD, EN_CHANGE, [this] { OnPasswordChange(); });
}

// Without a project or module record the members stay as they are. OnInitDialog then shows the
// three texts and nothing more, and OnOK has nothing to write to.
void CDialogProjectSettings::SetProject(ModuleProject* project)
{
    if (project && project->pModule) {
        m_pModule = project->pModule;
        m_nProtection = m_pModule->nProtection;
    }
}

void CDialogProjectSettings::ReadEdits()
{
    m_strCompany = GetDlgItemText(IDC_PS_COMPANY);
    m_strAuthor = GetDlgItemText(IDC_PS_AUTHOR);
    m_strPassword = GetDlgItemText(IDC_PS_PASSWORD);
}

void CDialogProjectSettings::FillEdits()
{
    DdxWriteText(*this, IDC_PS_COMPANY, m_strCompany);
    DdxWriteText(*this, IDC_PS_AUTHOR, m_strAuthor);
    // The password goes last. Should this write raise EN_CHANGE, OnPasswordChange reads all three
    // boxes back, so the other two must already hold their texts.
    DdxWriteText(*this, IDC_PS_PASSWORD, m_strPassword);
}

void CDialogProjectSettings::SetEditReadOnly(int id, bool readOnly)
{
    if (auto* edit = GetDlgItemAs<QLineEdit>(id))
        edit->setReadOnly(readOnly);
}

void CDialogProjectSettings::ShowBit(int id, UINT bit)
{
    CheckDlgButton(id, (m_nProtection & bit) ? BST_UNCHECKED : BST_CHECKED);
}

BOOL CDialogProjectSettings::OnInitDialog()
{
    CDialog::OnInitDialog();
    FillEdits();  // the framework's data exchange
    if (!m_pModule)
        return TRUE;

    bool protectedByPassword = m_nProtection & MODULE_PASSWORD_ON;
    // With the password bit off the box starts empty, whatever the record holds; ticking the
    // protection box fetches the stored text.
    m_strPassword = protectedByPassword ? CString::FromLatin1(m_pModule->strPassword) : CString();
    CheckDlgButton(IDC_PS_PASSWORD_PROTECTION, protectedByPassword ? BST_CHECKED : BST_UNCHECKED);
    SetEditReadOnly(IDC_PS_PASSWORD, !protectedByPassword);

    // Level 3 is no level: no radio button then (1315 + 3 would be the password box).
    UINT level = m_nProtection & MODULE_ACCESS_MASK;
    if (level <= 2)
        CheckRadioButton(IDC_PS_FREE_ACCESS, IDC_PS_AUTHOR_ACCESS, IDC_PS_FREE_ACCESS + static_cast<int>(level));

    if (m_nProtection & MODULE_DRIVER_HIDDEN) {
        // A hidden driver forces its followers' bits on, even if the record came without them: a
        // mask of 0x100 becomes 0x1010300. Boxes and mask then agree, and OnOK stores the
        // completed mask.
        m_nProtection |= MODULE_DRIVER_FOLLOWERS;
        CheckDlgButton(IDC_PS_EDIT_DRIVER_VISIBLE, BST_UNCHECKED);
        for (int id : kDriverFollowers) {
            CheckDlgButton(id, BST_UNCHECKED);
            EnableDlgItem(id, FALSE);
        }
    } else {
        CheckDlgButton(IDC_PS_EDIT_DRIVER_VISIBLE, BST_CHECKED);
        for (int id : kDriverFollowers) {
            ShowBit(id, BitOf(id));
            EnableDlgItem(id, TRUE);
        }
    }
    for (int id : kShownOnly) {
        ShowBit(id, BitOf(id));
        EnableDlgItem(id, FALSE);
    }
    // This must come after the branches above, since it overrides what they enabled: without an
    // author name the driver, access and password controls are all locked.
    if (m_strAuthor.IsEmpty()) {
        SetEditReadOnly(IDC_PS_PASSWORD, true);
        for (int id : kAuthorOnly)
            EnableDlgItem(id, FALSE);
    }
    // The first fill ran before the password was taken from the record, so the boxes are written
    // again.
    FillEdits();
    return TRUE;
}

void CDialogProjectSettings::OnEditDriverVisible()
{
    // Showing the driver again clears only its own bit. The followers become clickable but stay
    // unticked with their bits set, so the user releases each one separately.
    if (IsDlgButtonChecked(IDC_PS_EDIT_DRIVER_VISIBLE)) {
        m_nProtection &= ~MODULE_DRIVER_HIDDEN;
        for (int id : kDriverFollowers)
            EnableDlgItem(id, TRUE);
    } else {
        m_nProtection |= MODULE_DRIVER_HIDDEN | MODULE_DRIVER_FOLLOWERS;
        for (int id : kDriverFollowers) {
            CheckDlgButton(id, BST_UNCHECKED);
            EnableDlgItem(id, FALSE);
        }
    }
}

void CDialogProjectSettings::OnProtectionBox(int id)
{
    UINT bit = BitOf(id);
    if (IsDlgButtonChecked(id))
        m_nProtection &= ~bit;
    else
        m_nProtection |= bit;
}

void CDialogProjectSettings::OnPasswordProtection()
{
    if (IsDlgButtonChecked(IDC_PS_PASSWORD_PROTECTION)) {
        m_nProtection |= MODULE_PASSWORD_ON;
        SetEditReadOnly(IDC_PS_PASSWORD, false);
        // Ticking the box again restores the password from the record, not the text typed before
        // it was unticked.
        m_strPassword = m_pModule ? CString::FromLatin1(m_pModule->strPassword) : CString();
    } else {
        m_nProtection &= ~MODULE_PASSWORD_ON;
        SetEditReadOnly(IDC_PS_PASSWORD, true);
        m_strPassword.Empty();
    }
    FillEdits();
}

// Lowers a level whose name is missing. Author access without an author falls to company access,
// and that without a company falls to free access. With both names empty, id 1317 gives level 2,
// then 1, then 0, and the radio choice moves back to 1315. Author access with an author but no
// company stays at 2.
void CDialogProjectSettings::OnAccess(int id)
{
    UINT level = static_cast<UINT>(id - IDC_PS_FREE_ACCESS);
    UINT wanted = level;
    if (level == 2 && m_strAuthor.IsEmpty())
        level = 1;
    if (level == 1 && m_strCompany.IsEmpty())
        level = 0;
    // The old level is cleared first; or-ing 1 onto a stored 2 would give 3, which is no level.
    m_nProtection = (m_nProtection & ~MODULE_ACCESS_MASK) | level;
    if (level != wanted)
        CheckRadioButton(IDC_PS_FREE_ACCESS, IDC_PS_AUTHOR_ACCESS, IDC_PS_FREE_ACCESS + static_cast<int>(level));
}

void CDialogProjectSettings::OnPasswordChange()
{
    ReadEdits();
    // Cuts text beyond 60 characters and rewrites the box. If that write raises another change
    // notice, the length is exactly 60 and the handler stops there.
    if (m_strPassword.GetLength() > kMaxPassword) {
        m_strPassword = m_strPassword.Left(kMaxPassword);
        DdxWriteText(*this, IDC_PS_PASSWORD, m_strPassword);
    }
}

void CDialogProjectSettings::OnOK()
{
    // A cleared protection box has emptied the password box too, so an empty password is stored
    // along with the cleared bit.
    ReadEdits();
    if (m_pModule) {
        m_pModule->strPassword = ToStdString(m_strPassword);
        m_pModule->nProtection = m_nProtection;
    }
    EndDialog(IDOK);
}
