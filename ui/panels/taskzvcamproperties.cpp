#include "ui/panels/taskzvcamproperties.h"

#include <QLineEdit>

#include <vector>

#include "common/strutil.h"
#include "platform/qt/qtconvert.h"

using platform::qt::CXTPTaskPanelGroup;
using platform::qt::CXTPTaskPanelGroupItem;
using Cam = CZVCamCameraTaskPanelDlg;
using Lower = CZVCamLowerThirdsTaskPanelDlg;

namespace {

const SwitcherInfoRow Versions[] = {{u"F/W Version:", &CSDevice::MainVersion},
                                    {u"F/W Release Date:", &CSDevice::ReleaseDate}};

// A camera answering from its bootloader is shown as in any other state.
const SwitcherFrameRules ZVCamRules{
    .model = u"ZVCam Pro", .versions = Versions, .mac = SwitcherMac::ReadOnly, .bootloaderState = false};

// Where each camera setting lives in CSDevice::Cam_Values.
enum CamValue {
    VIEW_MODE = 0,
    SHOW_PTZ = 1,
    SHOW_PRESETS = 2,
    HIDE_SETTINGS = 3,
    PAN_TILT_SPEED = 4,
    LT_MODE = 5,
    LT_ENABLED = 6,
    LT_POSITION = 7,
    LT_HEIGHT_MODE = 8,
    LT_HEIGHT_PROPORTION = 9,
    LT_WIDTH_MODE = 10,
    LT_WIDTH_PROPORTION = 11,
};

// Parameters 1..5 belong to the camera sub-dialog, the others to the lower thirds.
constexpr int LAST_CAMERA_PARAMETER = 5;

// The aspect-ratio mode: only one of height and width may hold it.
constexpr int ASPECT_RATIO_MODE = 2;

// The list item for a stored value, -1 (no selection) when the list has none.
int ItemFor(const COwnedTaskPanelDlg& dlg, int id, int value)
{
    return value >= 0 && value < dlg.ItemGetCount(id) ? value : -1;
}

}  // namespace

CTaskZVCamProperties::CTaskZVCamProperties() : CSwitcherPanelFrame(TaskPanelOwner::ZVCam, ZVCamRules) {}

CString CTaskZVCamProperties::ParameterCommand(int parameter, int value)
{
    return CString::Formatted(u"_ZV1CAMCP%02d=%d_\r", parameter, value);
}

CString CTaskZVCamProperties::CaptionCommand(int parameter, const CString& text)
{
    return CString::Formatted(u"_ZV1CAMCP%02d=", parameter) + text + u"_\r";
}

void CTaskZVCamProperties::BuildModelGroups()
{
    // The camera's network group shows its IP address only: the frame's
    // other network rows stay bound but leave the group.
    CXTPTaskPanelGroup* net = GetNetworkGroup();
    std::vector<CXTPTaskPanelGroupItem*> leave;
    for (int id : {PanelFields::Mac.id, PanelFields::Mask.id, PanelFields::Gateway.id, PanelFields::Port.id}) {
        QWidget* edit = GetFieldEdit(id);
        for (int i = 0; edit && i < net->GetItemCount(); ++i) {
            if (net->GetAt(i)->GetControlHandle() != edit)
                continue;
            if (i > 0)
                leave.push_back(net->GetAt(i - 1));  // its caption
            leave.push_back(net->GetAt(i));
            break;
        }
    }
    for (CXTPTaskPanelGroupItem* item : leave)
        net->RemoveItem(item);

    CXTPTaskPanelGroup* camera = AddGroup(u"Camera Settings", GroupStart::Expanded);
    m_wndCamera.Create(Cam::IDD, &m_wndTaskPanel);
    m_wndCamera.SetOwner(GetOwnerSlot(), this);
    m_wndCamera.AddToGroup(camera);
    m_wndCamera.FillList(Cam::IDC_VIEW_MODE, {u"Normal", u"Fullscreen", u"Small PTZ"}, -1);

    CXTPTaskPanelGroup* lower = AddGroup(u"Lower Thirds Settings", GroupStart::Expanded);
    m_wndLowerThirds.Create(Lower::IDD, &m_wndTaskPanel);
    m_wndLowerThirds.SetOwner(GetOwnerSlot(), this);
    m_wndLowerThirds.AddToGroup(lower);
    m_wndLowerThirds.FillList(Lower::IDC_MODE, {u"Text", u"Image"}, -1);
    m_wndLowerThirds.FillList(Lower::IDC_POSITION, {u"Bottom-Left", u"Bottom-Center", u"Top-Center"}, -1);
    m_wndLowerThirds.FillList(Lower::IDC_HEIGHT,
                              {u"Proportional to window height", u"Fixed to image height",
                               u"Maintain image aspect ratio"},
                              -1);
    m_wndLowerThirds.FillList(Lower::IDC_WIDTH,
                              {u"Proportional to window width", u"Fixed to image width",
                               u"Maintain image aspect ratio"},
                              -1);
    m_wndLowerThirds.FillList(Lower::IDC_IMAGE, {u"Image Name"}, -1);
    m_wndLowerThirds.ItemSetRange(Lower::IDC_HEIGHT_SLIDER, Lower::PROPORTION_MIN, Lower::PROPORTION_MAX);
    m_wndLowerThirds.ItemSetRange(Lower::IDC_WIDTH_SLIDER, Lower::PROPORTION_MIN, Lower::PROPORTION_MAX);
}

void CTaskZVCamProperties::OnBindModel(CSDevice& device)
{
    // What the panel writes into its controls is what the camera has: it
    // raises the controls' change reports, and none of them is sent.
    ++m_nFilling;
    FillCamera(device);
    FillLowerThirds(device);
    --m_nFilling;
}

void CTaskZVCamProperties::FillCamera(const CSDevice& d)
{
    Cam& cam = m_wndCamera;
    if (d.Cam_Values[VIEW_MODE] >= 0 && d.Cam_Values[VIEW_MODE] < 3)
        cam.ItemSetCurSel(Cam::IDC_VIEW_MODE, d.Cam_Values[VIEW_MODE]);
    cam.CheckDlgButton(Cam::IDC_SHOW_PTZ, d.Cam_Values[SHOW_PTZ] ? 1 : 0);
    cam.CheckDlgButton(Cam::IDC_SHOW_PRESET, d.Cam_Values[SHOW_PRESETS] ? 1 : 0);
    cam.CheckDlgButton(Cam::IDC_HIDE_SETTINGS, d.Cam_Values[HIDE_SETTINGS] ? 1 : 0);
    cam.SetDlgItemText(Cam::IDC_PAN_TILT_SPEED, CString::Formatted(u"%d", d.Cam_Values[PAN_TILT_SPEED]));
}

void CTaskZVCamProperties::FillLowerThirds(const CSDevice& d)
{
    Lower& lt = m_wndLowerThirds;
    if (d.Cam_Values[LT_MODE] == 0 || d.Cam_Values[LT_MODE] == 1)
        lt.ItemSetCurSel(Lower::IDC_MODE, d.Cam_Values[LT_MODE]);
    lt.CheckDlgButton(Lower::IDC_ENABLE, d.Cam_Values[LT_ENABLED] ? 1 : 0);
    if (d.Cam_Values[LT_POSITION] >= 0 && d.Cam_Values[LT_POSITION] < 3)
        lt.ItemSetCurSel(Lower::IDC_POSITION, d.Cam_Values[LT_POSITION]);

    // Once one dimension keeps the image's aspect ratio, the other does not offer it.
    std::vector<CString> height = {u"Proportional to window height", u"Fixed to image height"};
    if (d.Cam_Values[LT_WIDTH_MODE] != ASPECT_RATIO_MODE)
        height.emplace_back(u"Maintain image aspect ratio");
    std::vector<CString> width = {u"Proportional to window width", u"Fixed to image width"};
    if (d.Cam_Values[LT_HEIGHT_MODE] != ASPECT_RATIO_MODE)
        width.emplace_back(u"Maintain image aspect ratio");
    lt.FillList(Lower::IDC_HEIGHT, height, -1);
    lt.ItemSetCurSel(Lower::IDC_HEIGHT, ItemFor(lt, Lower::IDC_HEIGHT, d.Cam_Values[LT_HEIGHT_MODE]));
    lt.SetDlgItemText(Lower::IDC_HEIGHT_PROPORTION, CString::Formatted(u"%d", d.Cam_Values[LT_HEIGHT_PROPORTION]));
    lt.ItemSetPos(Lower::IDC_HEIGHT_SLIDER, d.Cam_Values[LT_HEIGHT_PROPORTION]);
    lt.FillList(Lower::IDC_WIDTH, width, -1);
    lt.ItemSetCurSel(Lower::IDC_WIDTH, ItemFor(lt, Lower::IDC_WIDTH, d.Cam_Values[LT_WIDTH_MODE]));
    lt.SetDlgItemText(Lower::IDC_WIDTH_PROPORTION, CString::Formatted(u"%d", d.Cam_Values[LT_WIDTH_PROPORTION]));
    lt.ItemSetPos(Lower::IDC_WIDTH_SLIDER, d.Cam_Values[LT_WIDTH_PROPORTION]);

    lt.SetDlgItemText(Lower::IDC_TEXT_LINE1, d.Cam_Text1);
    lt.SetDlgItemText(Lower::IDC_TEXT_LINE2, d.Cam_Text2);

    // The camera's images up to the first unnamed one; the first is selected.
    std::vector<CString> images;
    for (const CString& name : d.Cam_Texts) {
        if (name.IsEmpty())
            break;
        images.push_back(name);
    }
    lt.FillList(Lower::IDC_IMAGE, images, images.empty() ? -1 : 0);
}

// ---- the senders ------------------------------------------------------------------

bool CTaskZVCamProperties::SendTaken(const CString& command)
{
    CSDevice* d = GetDevice();
    if (!d || m_nFilling > 0)
        return false;
    // A session running on the device's controller link owns its port: the
    // command is not pushed into it (the user is told to try again).
    if (d->Controller && !d->Link().IsLinkReadyOrTell())
        return false;
    return SendDeviceCommandOrTell(command);
}

void CTaskZVCamProperties::SendNumber(int parameter, int CSDevice::*field, int slot, int value)
{
    if (!SendTaken(ParameterCommand(parameter, value)))
        return;
    CSDevice& d = *GetDevice();
    if (field)
        d.*field = value;
    else
        d.Cam_Values[slot] = value;
}

void CTaskZVCamProperties::SendValue(int parameter, int slot, int value) { SendNumber(parameter, nullptr, slot, value); }

void CTaskZVCamProperties::SendCaption(int parameter, CString CSDevice::*line, const CString& text)
{
    // The sub-dialog refused what would break the command; a caller of our own is held to it too.
    if (text.IsEmpty() || !IsCameraCaptionText(text))
        return;
    // A line the camera holds already is not sent again: an edit left
    // unchanged, or one that lost the focus to a message box.
    const CSDevice* d = GetDevice();
    if (!d || CompareExact(d->*line, text) || !SendTaken(CaptionCommand(parameter, text)))
        return;
    GetDevice()->*line = text;
}

void CTaskZVCamProperties::OnViewModeSelected(int value) { SendValue(1, VIEW_MODE, value); }

void CTaskZVCamProperties::OnShowPtzControlClicked(int value) { SendValue(2, SHOW_PTZ, value); }

void CTaskZVCamProperties::OnShowPresetControlClicked(int value) { SendValue(3, SHOW_PRESETS, value); }

void CTaskZVCamProperties::OnHideSettingsButtonClicked(int value) { SendValue(4, HIDE_SETTINGS, value); }

void CTaskZVCamProperties::OnPanTiltSpeedChanged(int value) { SendValue(5, PAN_TILT_SPEED, value); }

void CTaskZVCamProperties::OnEnableLowerThirdsClicked(int value) { SendValue(6, LT_ENABLED, value); }

void CTaskZVCamProperties::OnLowerThirdsModeSelected(int value) { SendValue(7, LT_MODE, value); }

void CTaskZVCamProperties::OnLowerThirdsPositionSelected(int value) { SendValue(11, LT_POSITION, value); }

void CTaskZVCamProperties::OnLowerThirdsHeightSelected(int value) { SendValue(12, LT_HEIGHT_MODE, value); }

void CTaskZVCamProperties::OnHeightProportionChanged(int value) { SendValue(13, LT_HEIGHT_PROPORTION, value); }

void CTaskZVCamProperties::OnLowerThirdsWidthSelected(int value) { SendValue(14, LT_WIDTH_MODE, value); }

void CTaskZVCamProperties::OnWidthProportionChanged(int value) { SendValue(15, LT_WIDTH_PROPORTION, value); }

void CTaskZVCamProperties::OnTextLine1Changed(const CString& text) { SendCaption(8, &CSDevice::Cam_Text1, text); }

void CTaskZVCamProperties::OnTextLine2Changed(const CString& text) { SendCaption(9, &CSDevice::Cam_Text2, text); }

void CTaskZVCamProperties::OnLowerThirdsImageSelected(int item) { SendNumber(10, &CSDevice::CamWork, 0, item); }
