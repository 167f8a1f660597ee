#include "ui/panels/taskpresentationusbproperties.h"

#include <QLineEdit>

#include "common/devicemodels.h"
#include "device/neighbours/deviceui.h"
#include "device/switcherpanelcommands.h"
#include "platform/qt/qtconvert.h"

using platform::qt::CXTPTaskPanelGroup;
using platform::qt::FromQString;

namespace {

using IO = CPresentationIOUSBTaskPanelDlg;
using V = CPresentationVUSBTaskPanelDlg;

const SwitcherInfoRow Versions[] = {{u"Main F/W Version:", &CSDevice::MainVersion}};

const SwitcherFrameRules UsbRules{.model = u"ZV-J2x1HLTx",
                                  .versions = Versions,
                                  .mac = SwitcherMac::ReadOnly,
                                  .networkGroup = false,
                                  .nameReadOnly = true};

const char16_t* LinkText(int value) { return value != 0 ? u"Link= On" : u"Link= Off"; }

// UsbValues: [0] resolution, [1] aspect ratio, [2] picture mode, [3] colour
// tone, [4..12] the nine adjustments in VIDEO_EDITS order.
constexpr int USB_RESOLUTION = 0, USB_ASPECT = 1, USB_PICTURE = 2, USB_TONE = 3, USB_ADJUSTMENTS = 4;

// The nine adjustments in VIDEO_EDITS order: the name the user reads beside
// the edit and the range the unit takes (its status report stores no other).
struct Adjustment {
    const char16_t* name;
    int minimum, maximum;
};
constexpr Adjustment Adjustments[9] = {
    {u"Red", 1, 255},       {u"Green", 1, 255},      {u"Blue", 1, 255},
    {u"Brightness", 0, 100}, {u"Contrast", 0, 100},   {u"Image Hor.", 0, 100},
    {u"Image Vert.", 0, 100}, {u"Adj. Width", 0, 100}, {u"Adj. Phase", 0, 100},
};
// Every range fits the three digits the commands carry.
constexpr int ADJUSTMENT_DIGITS = 3;

// Digits only (leading zeros aside, no more than the command carries),
// within the adjustment's range.
bool AdjustmentFits(const CString& text, const Adjustment& a)
{
    if (text.IsEmpty())
        return false;
    int value = 0, digits = 0;
    for (int i = 0; i < text.GetLength(); ++i) {
        if (text[i] < u'0' || text[i] > u'9')
            return false;
        if (value == 0 && text[i] == u'0')
            continue;
        if (++digits > ADJUSTMENT_DIGITS)
            return false;
        value = value * 10 + (text[i] - u'0');
    }
    return value >= a.minimum && value <= a.maximum;
}

}  // namespace

const PanelField CTaskPresentationUSBProperties::IoRows[] = {
    // Queued on the controller link (operation 151 sends the stored mode).
    {.id = CPresentationTaskPanelDlg::IDC_AUTO_SENSE, .caption = u"", .kind = PanelFieldKind::Choice,
     .reportedAt = {.member = &CSDevice::AutoSense},
     .sender = {.how = RowSend::Link, .link = &CDeviceLink::QueueOperation, .parameter = 151}},
    {.id = IO::IDC_OUTPUT_ON, .caption = u"", .kind = PanelFieldKind::Flag,
     .reportedAt = {.switchPorts = &CSDevice::Sw_Enable}, .boot = RowBoot::Handled,
     .sender = {.how = RowSend::Command, .command = u"SPOON\r", .offCommand = u"SPOOFF\r"}},
};

CTaskPresentationUSBProperties::CTaskPresentationUSBProperties()
    : CSwitcherPanelFrame(TaskPanelOwner::PresentationUSB, UsbRules)
{
}

void CTaskPresentationUSBProperties::BuildModelGroups()
{
    CXTPTaskPanelGroup* io = AddGroup(u"Inputs/Outputs Settings", GroupStart::Collapsed);
    m_wndIo.Create(IO::IDD, &m_wndTaskPanel);
    m_wndIo.m_nIndex = 0;
    m_wndIo.SetOwner(GetOwnerSlot(), this);
    m_wndIo.AddToGroup(io);
    for (const PanelField& row : IoRows)
        AttachField(row, m_wndIo.GetDlgItemAs<QWidget>(row.id));

    m_pVideoGroup = AddGroup(u"Video Settings", GroupStart::Collapsed);
    m_wndVideo.Create(V::IDD, &m_wndTaskPanel);
    m_wndVideo.m_nIndex = 0;
    m_wndVideo.SetOwner(GetOwnerSlot(), this);
    m_wndVideo.AddToGroup(m_pVideoGroup);
    // The adjustments "Apply" reads and sends as typed: each edit is marked
    // while it shows another number than the unit's.
    for (int k = 0; k < 9; ++k) {
        const PanelField row{.id = VIDEO_EDITS[k], .caption = u"", .kind = PanelFieldKind::Bounded,
                             .maxNumber = Adjustments[k].maximum, .index = USB_ADJUSTMENTS + k,
                             .reportedAt = {.usbValues = &CSDevice::UsbValues},
                             .minNumber = Adjustments[k].minimum, .sender = {.how = RowSend::Kept}};
        AttachField(row, m_wndVideo.GetDlgItemAs<QWidget>(row.id), FIELD_EDITED_IN_CONTROL);
    }
}

void CTaskPresentationUSBProperties::ShowIoChoices()
{
    const CSDevice* d = GetDevice();
    if (!d)
        return;
    auto select = [&](int id, int position, int count) {
        m_wndIo.ItemSetCurSel(id, position >= 0 && position < count ? position : -1);
    };
    select(IO::IDC_AUTO_SENSE, d->AutoSense, 3);
    m_wndIo.CheckDlgButton(IO::IDC_OUTPUT_ON, d->Sw_Enable[0] != 0 ? BST_CHECKED : BST_UNCHECKED);
    // The status reading stores the VGA input's "DEFAULT n" as n + 1.
    select(IO::IDC_VGA_EDID, d->Sw_EDID[1] - 1, 4);
    select(IO::IDC_OUTPUT_RESOLUTION, d->UsbValues[USB_RESOLUTION], 9);
    select(IO::IDC_ASPECT_RATIO, d->UsbValues[USB_ASPECT], 3);
    select(IO::IDC_PICTURE_MODE, d->UsbValues[USB_PICTURE], 4);
}

void CTaskPresentationUSBProperties::OnBindModel(CSDevice& d)
{
    const char16_t* model = DeviceModelName(d.DeviceType);
    GetInfoGroup()->SetCaption((model && *model ? CString(model) : d.ModelName) +
                               (d.SpecControl == 1 ? u"-2 Information" : u" Information"));

    m_wndIo.SetModel(d.DeviceType);
    ShowIoChoices();
    if (d.DeviceType == 24 || d.DeviceType == 25) {
        m_wndIo.SetStatusText(0, CString(u"HDMI 1, ") + LinkText(d.Sw_InLink[0]));
        m_wndIo.SetStatusText(1, CString(d.DeviceType == 24 ? u"Display Port, " : u"VGA, ") + LinkText(d.Sw_InLink[1]));
        m_wndIo.SetStatusText(3, CString::Formatted(u"HDBT, In= %d, ", d.Sw_Input[0]) + LinkText(d.Sw_OutLink[0]));
    }

    // Type 24 has no scaler: no video group.
    const bool scaler = d.DeviceType != 24;
    m_pVideoGroup->setVisible(scaler);
    if (!scaler)
        return;
    m_wndVideo.SetModel(d.DeviceType);
    const int tone = d.UsbValues[USB_TONE];
    m_wndVideo.ItemSetCurSel(V::IDC_COLOR_TONE, tone >= 0 && tone <= 3 ? tone : -1);
    for (int k = 0; k < 9; ++k) {
        auto* edit = m_wndVideo.GetDlgItemAs<QLineEdit>(VIDEO_EDITS[k]);
        if (!edit)
            continue;
        SetEditText(edit, CString::Formatted(u"%d", d.UsbValues[USB_ADJUSTMENTS + k]));
        // Red, green and blue are the user's own tone ("Ures") only.
        if (k < 3)
            edit->setReadOnly(tone != 3);
    }
}

// ---- the choices sent at once ------------------------------------------------------------

void CTaskPresentationUSBProperties::OnAutoSenseModeSelected(int mode)
{
    CSDevice* d = GetDevice();
    if (!d)
        return;
    // Nothing is queued to a unit in its bootloader; a missing or busy link says so.
    if (IsBootloaderMode() || (mode != d->AutoSense && !LinkTakesSettingOrTell()) ||
        !CommitRowValue(CPresentationTaskPanelDlg::IDC_AUTO_SENSE, 0, mode))
        ShowIoChoices();
}

void CTaskPresentationUSBProperties::OnOutputOnClicked(int state)
{
    if (GetDevice() && !CommitRowValue(IO::IDC_OUTPUT_ON, 0, state))
        ShowIoChoices();
}

// A scaler choice goes out at once unless the unit was last sent or reported
// it. When the line is taken by a link session or no route takes the command,
// the user is told, the stored value stays and the list shows it again, so
// that choosing it once more sends it.
void CTaskPresentationUSBProperties::SendScalerChoice(int stored, int value, bool (*send)(CSDevice*, int), int item)
{
    CSDevice* d = GetDevice();
    if (!d || value == stored)
        return;
    if (!LineFreeOrTell()) {
        ShowIoChoices();
        return;
    }
    if (!send(d, item)) {
        DeviceUi().MessageBox(SETTING_NOT_SENT_MESSAGE, MB_OK | MB_ICONWARNING);
        ShowIoChoices();
    }
}

void CTaskPresentationUSBProperties::OnVgaEdidSelected(int item)
{
    // Stored as item + 1, as the status reading stores the unit's "DEFAULT n".
    if (const CSDevice* d = GetDevice())
        SendScalerChoice(d->Sw_EDID[1], item + 1, presentationusb::OnVgaEdidSelected, item);
}

void CTaskPresentationUSBProperties::OnOutputResolutionSelected(int item)
{
    if (const CSDevice* d = GetDevice())
        SendScalerChoice(d->UsbValues[USB_RESOLUTION], item, presentationusb::OnOutputResolutionSelected, item);
}

void CTaskPresentationUSBProperties::OnAspectRatioSelected(int item)
{
    if (const CSDevice* d = GetDevice())
        SendScalerChoice(d->UsbValues[USB_ASPECT], item, presentationusb::OnAspectRatioSelected, item);
}

void CTaskPresentationUSBProperties::OnPictureModeSelected(int item)
{
    if (const CSDevice* d = GetDevice())
        SendScalerChoice(d->UsbValues[USB_PICTURE], item, presentationusb::OnPictureModeSelected, item);
}

// ---- "Apply" of the video settings ---------------------------------------------------------

void CTaskPresentationUSBProperties::OnApplyVideoSettings()
{
    CSDevice* d = GetDevice();
    if (!d)
        return;
    presentationusb::VideoSettingsChoice c;
    c.tone = m_wndVideo.ItemGetCurSel(V::IDC_COLOR_TONE);
    for (size_t k = 0; k < 9; ++k) {
        auto* edit = m_wndVideo.GetDlgItemAs<QLineEdit>(VIDEO_EDITS[k]);
        const CString text = edit ? FromQString(edit->text()) : CString();
        if (text.IsEmpty())
            continue;
        if (AdjustmentFits(text, Adjustments[k])) {
            c.texts[k] = text;
            continue;
        }
        // A locked edit shows what the device holds, not an entry of the
        // user's: a value outside the range (none reported yet) stays home.
        if (edit->isReadOnly())
            continue;
        // The unit would take another number or a malformed command: the
        // whole pass is refused, and the edit keeps the text to correct.
        DeviceUi().MessageBox(u"Error! Wrong " + CString(Adjustments[k].name) + u": " + text +
                                  CString::Formatted(u" (%d to %d).", Adjustments[k].minimum, Adjustments[k].maximum) +
                                  u" Please correct it; nothing was sent.",
                              MB_OK | MB_ICONWARNING);
        edit->setFocus();
        return;
    }
    // A session with queued operations owns the line: nothing goes out.
    if (!LineFreeOrTell())
        return;
    // The tone and every filled adjustment, 100 ms apart while the window
    // keeps painting; then the unit is read back. What no route took is not
    // stored as the unit's; the edits keep the user's values, so that
    // "Apply" again sends them.
    const bool sent = presentationusb::OnApplyVideoSettings(d, c);
    MarkEditedRows();
    if (!sent)
        DeviceUi().MessageBox(SETTING_NOT_SENT_MESSAGE, MB_OK | MB_ICONWARNING);
}
