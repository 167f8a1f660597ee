/*
 * Lets the user enter the name, system ID and two addresses of one unit and accepts them only
 * after a chain of checks. FillControls and ReadControls move the values between members and
 * boxes, with m_bFilling keeping change notices from reading half-filled boxes. OnOK reads
 * everything afresh, tests each value in turn and closes the dialog only when all have passed. A
 * duplicate found in the scan can be accepted by the user, but an empty name or a bad address
 * cannot.
 */
#include "dialogs/dialogquicksetup.h"

#include "common/addresshelpers.h"
#include "device/csdevice.h"
#include "dialogs/dataexchange.h"
#include "scan/setupentrychecks.h"
#include "scan/systemduplicates.h"

namespace {

const CString kWrongSetting = u"Wrong Setting.";

}  // namespace

CDialogQuickSetup::CDialogQuickSetup(QWidget* parent) : CDialog(IDD_QUICK_SETUP, parent)
{
    AddNotifyHandler(IDC_QSETUP_MAIN_IP, EN_CHANGE, [this] { ReadControls(); });
    AddNotifyHandler(IDC_QSETUP_VIDEO_IP, EN_CHANGE, [this] { ReadControls(); });
    AddNotifyHandler(IDC_QSETUP_SYSTEM_ID, EN_CHANGE, [this] { OnSystemIdChanged(); });
}

BOOL CDialogQuickSetup::OnInitDialog()
{
    CDialog::OnInitDialog();
    FillControls();
    return TRUE;
}

void CDialogQuickSetup::FillControls()
{
    // The former flag value is kept and put back, so a nested call does not end an outer fill
    // early. Without the flag, a change notice from the ID box would read the address boxes before
    // they are written and overwrite the new addresses in the members.
    const bool filling = m_bFilling;
    m_bFilling = true;
    DdxWriteText(*this, IDC_QSETUP_NAME, m_strName);
    DdxWriteInt(*this, IDC_QSETUP_SYSTEM_ID, m_nSystemID);
    DdxWriteText(*this, IDC_QSETUP_MAIN_IP, m_strMainAddress);
    DdxWriteText(*this, IDC_QSETUP_VIDEO_IP, m_strVideoAddress);
    m_bFilling = filling;
}

void CDialogQuickSetup::ReadControls()
{
    if (m_bFilling)
        return;
    m_strMainAddress = GetDlgItemText(IDC_QSETUP_MAIN_IP);
    m_strVideoAddress = GetDlgItemText(IDC_QSETUP_VIDEO_IP);
    DdxReadInt(*this, IDC_QSETUP_SYSTEM_ID, m_nSystemID);
    m_strName = GetDlgItemText(IDC_QSETUP_NAME);
}

void CDialogQuickSetup::OnSystemIdChanged()
{
    if (m_bFilling)
        return;
    // All boxes are read before the range test, because FillControls writes all of them back. The
    // name box has no change handler, so a freshly typed name would otherwise be lost.
    ReadControls();
    // Both 0 and 1023 are allowed; 1024 is replaced by 1 in the member and in the box.
    if (m_nSystemID < 0 || m_nSystemID > 1023) {
        m_nSystemID = 1;
        FillControls();
    }
}

bool CDialogQuickSetup::AcceptDuplicate(const CSDevice* other, const CString& opening, const CString& value,
                                        const CString& closing)
{
    if (!other)
        return true;
    // Any answer other than OK counts as a refusal, and OnOK then returns with the dialog still
    // open.
    return MessageBox(DuplicateWarningText(opening, value, *other, closing), kWrongSetting,
                      MB_OKCANCEL | MB_ICONERROR) == IDOK;
}

void CDialogQuickSetup::OnOK()
{
    ReadControls();
    if (m_strName.IsEmpty()) {
        MessageBox(u"Please Enter the Name.", kWrongSetting, MB_OK | MB_ICONERROR);
        return;
    }
    // The m_pScan test has to come first, since the search dereferences it.
    if (m_pScan && !AcceptDuplicate(FindOtherIpUnitWithName(*m_pScan, m_pDevice, m_strName), u"Name ", m_strName,
                                    u").\n Do you realy want to set this Name?"))
        return;
    if (m_pScan && !AcceptDuplicate(FindOtherIpUnitWithGroupId(*m_pScan, m_pDevice, m_nSystemID), u"System ID ",
                                    CString::Formatted(u"%d", m_nSystemID), u").\n Do you realy want to set this ID?"))
        return;

    CString plain;
    if (!CheckSetupAddress(m_strMainAddress, plain)) {
        MessageBox(u"Please Enter correct Main IP Address.", kWrongSetting, MB_OK | MB_ICONERROR);
        return;
    }
    m_strMainAddress = plain;
    if (m_pScan && !AcceptDuplicate(FindOtherIpUnitWithIp(*m_pScan, m_pDevice, m_strMainAddress),
                                    u"Main IP Address ", m_strMainAddress,
                                    u").\n Do you realy want to set this Main IP Address?"))
        return;
    m_strMainAddress = FormatIp3Digit(m_strMainAddress);

    // A failure from here on leaves the main address member already padded. That does no harm, as
    // the boxes are not rewritten and the next OnOK reads the member from its box again.
    if (!CheckSetupAddress(m_strVideoAddress, plain)) {
        MessageBox(u"Please Enter correct Video IP Address.", kWrongSetting, MB_OK | MB_ICONERROR);
        return;
    }
    m_strVideoAddress = plain;
    if (m_pScan && !AcceptDuplicate(FindOtherIpUnitWithIp(*m_pScan, m_pDevice, m_strVideoAddress),
                                    u"Video IP Address ", m_strVideoAddress,
                                    u").\n Do you realy want to set this Video IP Address?"))
        return;
    m_strVideoAddress = FormatIp3Digit(m_strVideoAddress);
    EndDialog(IDOK);
}
