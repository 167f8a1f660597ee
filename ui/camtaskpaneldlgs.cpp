#include "ui/camtaskpaneldlgs.h"

#include "comm/mc_texthelpers.h"
#include "common/addresshelpers.h"
#include "platform/modal.h"

namespace {

using O = TaskPanelOwner;

// At most five characters of a number edit, read as a decimal number; -1 for
// an empty text or one that holds no number.
int ReadNumberEdit(const platform::qt::CDialog& dlg, int id)
{
    const CString text = dlg.GetDlgItemText(id).Left(5);
    if (text.IsEmpty())
        return -1;
    return ParseLeadingInt(text);
}

}  // namespace

bool IsCameraCaptionText(const CString& text)
{
    return IsConsoleSafeText(text) && text.Find(u'_') < 0;
}

CString CameraCaptionRefusedMessage(const CString& what)
{
    return u"The " + what +
           u" contains a line break, a control character, a character the camera cannot take (one beyond the "
           u"Western European letters, such as \"\u2013\") or one of \"_\", \"(\", \")\", \"<\", \">\", "
           u"which would cut the camera's command short. Please remove it; nothing was sent.";
}

// ---- camera ----------------------------------------------------------------------

CZVCamCameraTaskPanelDlg::CZVCamCameraTaskPanelDlg(QWidget* parent) : COwnedTaskPanelDlg({O::ZVCam}, parent)
{
    ForwardSelection(IDC_VIEW_MODE, 3, &CCameraViewOwner::OnViewModeSelected);
    ForwardCheck(IDC_SHOW_PTZ, &CCameraViewOwner::OnShowPtzControlClicked);
    ForwardCheck(IDC_SHOW_PRESET, &CCameraViewOwner::OnShowPresetControlClicked);
    ForwardCheck(IDC_HIDE_SETTINGS, &CCameraViewOwner::OnHideSettingsButtonClicked);
    On<CCameraViewOwner>(IDC_PAN_TILT_SPEED, EN_CHANGE, [this] { OnPanTiltSpeedChanged(); });
}

void CZVCamCameraTaskPanelDlg::OnPanTiltSpeedChanged()
{
    const int speed = ReadNumberEdit(*this, IDC_PAN_TILT_SPEED);
    if (speed < SPEED_MIN || speed > SPEED_MAX)
        return;
    if (CCameraViewOwner* owner = OwnerIn<CCameraViewOwner>(O::ZVCam))
        owner->OnPanTiltSpeedChanged(speed);
}

// ---- lower thirds ----------------------------------------------------------------

using LowerThirds = CZVCamLowerThirdsTaskPanelDlg;

CZVCamLowerThirdsTaskPanelDlg::CZVCamLowerThirdsTaskPanelDlg(QWidget* parent)
    : COwnedTaskPanelDlg({O::ZVCam}, parent)
{
    ForwardSelection(IDC_MODE, 2, &CLowerThirdsOwner::OnLowerThirdsModeSelected);
    ForwardCheck(IDC_ENABLE, &CLowerThirdsOwner::OnEnableLowerThirdsClicked);
    ForwardSelection(IDC_POSITION, 3, &CLowerThirdsOwner::OnLowerThirdsPositionSelected);
    ForwardSelection(IDC_HEIGHT, 4, &CLowerThirdsOwner::OnLowerThirdsHeightSelected);
    ForwardSelection(IDC_WIDTH, 4, &CLowerThirdsOwner::OnLowerThirdsWidthSelected);
    ForwardSelection(IDC_IMAGE, IMAGE_COUNT, &CLowerThirdsOwner::OnLowerThirdsImageSelected);
    On<CLowerThirdsOwner>(IDC_HEIGHT_PROPORTION, EN_CHANGE,
                          [this] { OnProportionChanged(IDC_HEIGHT_PROPORTION, IDC_HEIGHT_SLIDER); });
    On<CLowerThirdsOwner>(IDC_WIDTH_PROPORTION, EN_CHANGE,
                          [this] { OnProportionChanged(IDC_WIDTH_PROPORTION, IDC_WIDTH_SLIDER); });
    // A trackbar moves its edit, whose change sends.
    Reach<CLowerThirdsOwner>(IDC_HEIGHT_SLIDER, WM_HSCROLL);
    Reach<CLowerThirdsOwner>(IDC_WIDTH_SLIDER, WM_HSCROLL);
    // A text line goes out once the user leaves its edit, not at every keystroke.
    On<CLowerThirdsOwner>(IDC_TEXT_LINE1, EN_KILLFOCUS, [this] { OnTextLineChanged(IDC_TEXT_LINE1); });
    On<CLowerThirdsOwner>(IDC_TEXT_LINE2, EN_KILLFOCUS, [this] { OnTextLineChanged(IDC_TEXT_LINE2); });
}

namespace {

bool IsProportion(int value)
{
    return value >= LowerThirds::PROPORTION_MIN && value <= LowerThirds::PROPORTION_MAX;
}

}  // namespace

void CZVCamLowerThirdsTaskPanelDlg::OnProportionChanged(int editId, int sliderId)
{
    const int value = ReadNumberEdit(*this, editId);
    if (!IsProportion(value))
        return;
    if (CLowerThirdsOwner* owner = OwnerIn<CLowerThirdsOwner>(O::ZVCam)) {
        if (editId == IDC_HEIGHT_PROPORTION)
            owner->OnHeightProportionChanged(value);
        else
            owner->OnWidthProportionChanged(value);
    }
    // Without an owner the trackbar still follows.
    ItemSetPos(sliderId, value);
}

void CZVCamLowerThirdsTaskPanelDlg::OnHScroll(UINT, int, int id)
{
    int editId = 0;
    if (id == IDC_HEIGHT_SLIDER)
        editId = IDC_HEIGHT_PROPORTION;
    else if (id == IDC_WIDTH_SLIDER)
        editId = IDC_WIDTH_PROPORTION;
    else
        return;
    const int pos = ItemGetPos(id);
    if (!IsProportion(pos))
        return;
    // The edit takes the position and reports it as typing does: that one
    // report sends it. An edit that shows the position already had it sent
    // (a second scroll message of the same move).
    const CString text = CString::Formatted(u"%d", pos);
    if (GetDlgItemText(editId) != text)
        SetDlgItemText(editId, text);
}

void CZVCamLowerThirdsTaskPanelDlg::OnTextLineChanged(int editId)
{
    const CString text = GetDlgItemText(editId).Left(TEXT_LINE_MAX);
    if (text.IsEmpty())
        return;
    // The line goes into the camera's command as it stands: a line break, a
    // control character, a bracket or the "_" that closes the camera's
    // command would end that command early, so such a line is not passed on.
    if (!IsCameraCaptionText(text)) {
        if (!m_bTextRefused)
            AfxMessageBox(CameraCaptionRefusedMessage(editId == IDC_TEXT_LINE1 ? u"text line 1" : u"text line 2"),
                          MB_OK | MB_ICONWARNING);
        m_bTextRefused = true;
        return;
    }
    m_bTextRefused = false;
    if (CLowerThirdsOwner* owner = OwnerIn<CLowerThirdsOwner>(O::ZVCam)) {
        if (editId == IDC_TEXT_LINE1)
            owner->OnTextLine1Changed(text);
        else
            owner->OnTextLine2Changed(text);
    }
}
