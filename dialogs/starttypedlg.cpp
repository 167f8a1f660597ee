/*
 * Lays a picture over the template's frame and turns each button click into a project type and
 * IDOK. The type is stored before the dialog ends, so the opener can read it once the modal loop
 * returns.
 */
#include "dialogs/starttypedlg.h"

#include "common/programfolders.h"
#include "platform/files.h"
#include "platform/qt/picturectrl.h"

CStartTypeDlg::CStartTypeDlg(QWidget* parent) : CDialog(IDD_START_TYPE, parent), m_pPicture(new CPictureCtrl(this))
{
    AddNotifyHandler(IDC_START_MODULE, BN_CLICKED, [this] { Choose(PROJECT_TYPE_MODULE); });
    AddNotifyHandler(IDC_START_QUICKASSEMBLER, BN_CLICKED, [this] { Choose(PROJECT_TYPE_QUICKASSEMBLER); });
    AddNotifyHandler(IDC_START_CUSTOM, BN_CLICKED, [this] { Choose(PROJECT_TYPE_CUSTOM); });
}

BOOL CStartTypeDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (const QWidget* frame = GetDlgItem(IDC_START_PICTURE))
        m_pPicture->setGeometry(frame->geometry());
    // Sibling widgets could otherwise cover the picture.
    m_pPicture->raise();
    // The file may be stored with other letter cases, as Windows would still open it.
    const CString folder = ProgramFolders().ResFolder;
    CString name = platform::FindNameNoCase(folder, u"Pic1.jpg");
    // Nothing matched in any letter case: the plain name is tried.
    if (name.IsEmpty())
        name = u"Pic1.jpg";
    m_pPicture->LoadFromFile(folder + name);
    return TRUE;
}

void CStartTypeDlg::Choose(int projectType)
{
    m_nProjectType = projectType;
    EndDialog(IDOK);
}
