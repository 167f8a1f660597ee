#include "ui/panels/taskpresentationproperties.h"

#include <QComboBox>

#include "common/devicemodels.h"
#include "device/neighbours/deviceui.h"
#include "device/switcherpanelcommands.h"
#include "ui/ionamechange.h"

using platform::qt::CXTPTaskPanelGroup;

namespace {

using O = CTaskPresentationProperties;
using IO = CPresentationIOTaskPanelDlg;
using VA = CPresentationVATaskPanelDlg;

const SwitcherInfoRow Versions[] = {{u"Main F/W Version:", &CSDevice::MainVersion}};

const SwitcherFrameRules PresentationRules{
    .model = u"ZV-GM42", .versions = Versions, .mac = SwitcherMac::ServiceMode, .portReadOnly = true};

bool HasFirstOutputHdbt(const CSDevice& d) { return d.DeviceType == 26 || d.DeviceType == 27; }
bool HasOneCameraAtMost(const CSDevice& d) { return d.DeviceType == 23 && d.SpecControl == 1; }

// The camera list's item for the stored camera number (-1: none): a model
// with one camera at most lists "1 Camera" for any number.
int CameraListPosition(const CSDevice& d)
{
    if (HasOneCameraAtMost(d))
        return d.CamNumber != 0 ? 1 : 0;
    return d.CamNumber >= 0 && d.CamNumber <= 7 ? d.CamNumber : -1;
}
bool HasSecondOutputHdbt(const CSDevice& d, int) { return !HasFirstOutputHdbt(d); }
bool FirstOutputHdbt(const CSDevice& d, int) { return HasFirstOutputHdbt(d); }

// A list or box of the inputs/outputs group whose choice goes out at once as
// a command (also to a unit in its bootloader, which takes these).
constexpr PanelField AtOnce(int id, PanelFieldKind kind, int (CSDevice::*place)[DEVICE_SWITCH_PORTS], int index, int minNumber,
                            const char16_t* command, const char16_t* offCommand = nullptr)
{
    return {.id = id, .caption = u"", .kind = kind, .index = index, .reportedAt = {.switchPorts = place},
            .minNumber = minNumber, .boot = RowBoot::Handled,
            .sender = {.how = RowSend::Command, .command = command, .offCommand = offCommand}};
}

// The boxes and the camera list of the video/audio group: "Apply" reads and
// sends the whole group and stores what it sent; each control is marked
// while it differs from the unit's value.
constexpr PanelField ApplyBox(int id, DeviceNumber place, int index = 0)
{
    return {.id = id, .caption = u"", .kind = PanelFieldKind::Flag, .maxNumber = 1, .index = index,
            .reportedAt = place, .sender = {.how = RowSend::Kept}};
}

const PanelField VideoAudioRows[] = {
    ApplyBox(VA::IDC_OUTPUT1_ON, {.switchPorts = &CSDevice::Sw_Enable}),
    ApplyBox(VA::IDC_OUTPUT2_ON, {.switchPorts = &CSDevice::Sw_Enable}, 1),
    ApplyBox(VA::IDC_ANALOG, {.switchPorts = &CSDevice::Sw_Balanced}),
    ApplyBox(VA::IDC_DIGITAL, {.switchPorts = &CSDevice::Sw_Multiview}),
    // Bit 1 of the camera/amplifier control is the amplifier.
    ApplyBox(VA::IDC_AMP, {.member = &CSDevice::CamAmpControl, .bit = 2}),
    ApplyBox(VA::IDC_MICROPHONE, {.member = &CSDevice::MicControl}),
    // List item n is n cameras; a model with one camera at most lists
    // "1 Camera" for any number, which its pass brings to 1.
    {.id = VA::IDC_CAMERA, .caption = u"", .kind = PanelFieldKind::Choice,
     .reportedAt = {.member = &CSDevice::CamNumber}, .sender = {.how = RowSend::Kept}},
};

}  // namespace

// The auto-sense mode is queued on the controller link (operation 151 sends
// the stored mode), never to a unit in its bootloader.
const PanelField CTaskPresentationProperties::IoRows[] = {
    {.id = CPresentationTaskPanelDlg::IDC_AUTO_SENSE, .caption = u"", .kind = PanelFieldKind::Choice,
     .reportedAt = {.member = &CSDevice::AutoSense},
     .sender = {.how = RowSend::Link, .link = &CDeviceLink::QueueOperation, .parameter = 151}},
    AtOnce(IO::IDC_AUDIO_SOURCE, PanelFieldKind::Choice, &CSDevice::Sw_Audio, 0, 0, u"SPOAS%d\r"),
    AtOnce(IO::IDC_HDBT_CONTROL, PanelFieldKind::Choice, &CSDevice::Sw_SerialIR, 0, 1, u"SPI01HBC%d\r"),
    AtOnce(IO::IDC_LONG_RANGE_INPUT, PanelFieldKind::Flag, &CSDevice::Sw_HDBTLongRange, 0, 0, u"SPI01LRM ON\r",
           u"SPI01LRM OFF\r"),
    [] {
        PanelField f = AtOnce(IO::IDC_LONG_RANGE_OUTPUT, PanelFieldKind::Flag, &CSDevice::Sw_HDBTLongRange, 1, 0,
                              u"SPO02LRMON\r", u"SPO02LRMOFF\r");
        f.inUse = HasSecondOutputHdbt;
        return f;
    }(),
    [] {
        PanelField f = AtOnce(O::IDC_LONG_RANGE_FIRST_OUTPUT, PanelFieldKind::Flag, &CSDevice::Sw_HDBTLongRange, 1, 0,
                              u"SPO01LRMON\r", u"SPO01LRMOFF\r");
        f.inUse = FirstOutputHdbt;
        return f;
    }(),
};

CTaskPresentationProperties::CTaskPresentationProperties()
    : CSwitcherPanelFrame(TaskPanelOwner::Presentation, PresentationRules)
{
    TakeTaskPanelRoles(TaskPanelRolesOf(*this));
}

void CTaskPresentationProperties::BuildModelGroups()
{
    CXTPTaskPanelGroup* va = AddGroup(u"Video/Audio Settings", GroupStart::Collapsed);
    m_wndVideoAudio.Create(VA::IDD, &m_wndTaskPanel);
    m_wndVideoAudio.m_nIndex = 0;
    m_wndVideoAudio.SetOwner(GetOwnerSlot(), this);
    m_wndVideoAudio.AddToGroup(va);
    for (const PanelField& row : VideoAudioRows)
        AttachField(row, m_wndVideoAudio.GetDlgItemAs<QWidget>(row.id), FIELD_EDITED_IN_CONTROL);
    // A camera count the user picked goes out with "Apply", also the one the
    // list already showed.
    if (auto* cameras = m_wndVideoAudio.GetDlgItemAs<QComboBox>(VA::IDC_CAMERA))
        connect(cameras, &QComboBox::activated, this, [this] { m_bCameraChosen = true; });

    CXTPTaskPanelGroup* io = AddGroup(u"Inputs/Outputs Settings", GroupStart::Collapsed);
    m_wndIo.Create(IO::IDD, &m_wndTaskPanel);
    m_wndIo.m_nIndex = 0;
    m_wndIo.SetOwner(GetOwnerSlot(), this);
    m_wndIo.AddToGroup(io);
    for (const PanelField& row : IoRows) {
        const int control = row.id == IDC_LONG_RANGE_FIRST_OUTPUT ? int(IO::IDC_LONG_RANGE_OUTPUT) : row.id;
        AttachField(row, m_wndIo.GetDlgItemAs<QWidget>(control));
    }
    AddButton(io, IDC_CHANGE_IO_NAME, u"Change Input/Output Name");
}

// ---- the status lines ------------------------------------------------------------------

namespace {

enum class Port { Input, HdbtInput, Output };
struct StatusLine {
    int row;
    Port kind;
    const char16_t* name;  // the port ("HDMI 1"), or the output's kind ("HDMI")
    int n;                 // input or output, from 0
};
struct ModelLines {
    int types[2];
    std::vector<StatusLine> lines;
};

const std::vector<StatusLine>* LinesOf(int type)
{
    using P = Port;
    static const std::vector<ModelLines> models = {
        {{17, 17},
         {{0, P::Input, u"HDMI 1", 0}, {1, P::Input, u"HDMI 2", 1}, {3, P::Output, u"HDMI", 0},
          {4, P::Output, u"HDBT", 1}}},
        {{18, 19},
         {{0, P::HdbtInput, u"HDBT 1", 0}, {1, P::Input, u"HDMI 1", 1}, {2, P::Input, u"HDMI 2", 2},
          {3, P::Input, u"HDMI 3", 3}, {5, P::Output, u"HDMI", 0}, {6, P::Output, u"HDBT", 1}}},
        {{20, 20},
         {{0, P::HdbtInput, u"HDBT 1", 0}, {1, P::Input, u"HDMI 1", 1}, {2, P::Input, u"HDMI 2", 2},
          {3, P::Input, u"Display Port", 3}, {4, P::Input, u"USB-C", 4}, {6, P::Output, u"HDMI", 0},
          {7, P::Output, u"HDBT", 1}}},
        {{22, 22}, {{0, P::Input, u"HDMI 1", 0}, {1, P::Input, u"HDMI 2", 1}, {3, P::Output, u"HDMI", 0}}},
        {{23, 23},
         {{0, P::Input, u"HDMI 1", 0}, {1, P::Input, u"HDMI 2", 1}, {2, P::Input, u"HDMI 3", 2},
          {3, P::Input, u"HDMI 4", 3}, {5, P::Output, u"HDMI", 0}}},
        {{26, 26},
         {{0, P::Input, u"HDMI", 0}, {1, P::Input, u"VGA", 1}, {2, P::Input, u"Display Port", 2},
          {4, P::Output, u"HDBT", 0}}},
        {{27, 27},
         {{0, P::Input, u"HDMI 1", 0}, {1, P::Input, u"HDMI 2", 1}, {2, P::Input, u"USB-C", 2},
          {3, P::Input, u"Display Port", 3}, {5, P::Output, u"HDBT", 0}}},
    };
    for (const ModelLines& m : models)
        if (type == m.types[0] || type == m.types[1])
            return &m.lines;
    return nullptr;
}

const char16_t* OnOff(int value) { return value != 0 ? u"On" : u"Off"; }

}  // namespace

CString CTaskPresentationProperties::StatusText(const CSDevice& d, int row)
{
    const std::vector<StatusLine>* lines = LinesOf(d.DeviceType);
    if (!lines)
        return CString();
    for (const StatusLine& line : *lines) {
        if (line.row != row)
            continue;
        if (line.kind == Port::Output)
            return CString::Formatted(u"%s, In= %d, Link= %s", line.name, d.Sw_Input[line.n],
                                      OnOff(d.Sw_OutLink[line.n]));
        CString text = CString::Formatted(u"%s, Link= %s", line.name, OnOff(d.Sw_InLink[line.n]));
        if (line.kind == Port::HdbtInput)
            text += CString::Formatted(u", V= %s, L= %s", OnOff(d.Sw_OnOff[0]), OnOff(d.Sw_PCM[0]));
        return text;
    }
    return CString();
}

// ---- binding -----------------------------------------------------------------------------

void CTaskPresentationProperties::ShowIoChoices()
{
    const CSDevice* d = GetDevice();
    if (!d)
        return;
    auto select = [&](int id, int position, int count) {
        m_wndIo.ItemSetCurSel(id, position >= 0 && position < count ? position : -1);
    };
    select(IO::IDC_AUTO_SENSE, d->AutoSense, 3);
    select(IO::IDC_AUDIO_SOURCE, d->Sw_Audio[0], 3);
    select(IO::IDC_HDBT_CONTROL, d->Sw_SerialIR[0] - 1, 2);
    m_wndIo.CheckDlgButton(IO::IDC_LONG_RANGE_INPUT, d->Sw_HDBTLongRange[0] != 0 ? BST_CHECKED : BST_UNCHECKED);
    m_wndIo.CheckDlgButton(IO::IDC_LONG_RANGE_OUTPUT, d->Sw_HDBTLongRange[1] != 0 ? BST_CHECKED : BST_UNCHECKED);
}

void CTaskPresentationProperties::OnBindModel(CSDevice& d)
{
    const char16_t* model = DeviceModelName(d.DeviceType);
    GetInfoGroup()->SetCaption((model && *model ? CString(model) : d.ModelName) +
                               (d.SpecControl == 1 ? u"-2 Information" : u" Information"));

    // Video/audio: the model's controls, then what the unit reported.
    m_wndVideoAudio.SetModel(d.DeviceType);
    auto check = [&](int id, bool on) { m_wndVideoAudio.CheckDlgButton(id, on ? BST_CHECKED : BST_UNCHECKED); };
    check(VA::IDC_OUTPUT1_ON, d.Sw_Enable[0] != 0);
    check(VA::IDC_OUTPUT2_ON, d.Sw_Enable[1] != 0);
    check(VA::IDC_ANALOG, d.Sw_Balanced[0] != 0);
    check(VA::IDC_DIGITAL, d.Sw_Multiview[0] != 0);
    check(VA::IDC_AMP, (d.CamAmpControl & 2) != 0);
    check(VA::IDC_MICROPHONE, d.MicControl != 0);
    std::vector<CString> cameras = {u"Disable"};
    if (HasOneCameraAtMost(d)) {
        cameras.push_back(u"1 Camera");
    } else {
        for (int n = 1; n <= 7; ++n)
            cameras.push_back(CString::Formatted(u"%d Camera", n) + (n >= 2 ? u"s" : u""));
    }
    m_wndVideoAudio.FillList(VA::IDC_CAMERA, cameras, CameraListPosition(d));
    m_bCameraChosen = false;

    // Inputs/outputs: the model's layout, its status lines and choices.
    m_wndIo.SetModel(d.DeviceType);
    if (const std::vector<StatusLine>* lines = LinesOf(d.DeviceType))
        for (const StatusLine& line : *lines)
            m_wndIo.SetStatusText(line.row, StatusText(d, line.row));
    ShowIoChoices();
}

// ---- the choices sent at once ------------------------------------------------------------

void CTaskPresentationProperties::Commit(int id, int index, int value)
{
    // Not sent (the user was told): the stored choice is shown again, so
    // that choosing it once more sends it.
    if (!CommitRowValue(id, index, value))
        ShowIoChoices();
}

void CTaskPresentationProperties::OnAutoSenseModeSelected(int mode)
{
    CSDevice* d = GetDevice();
    if (!d)
        return;
    // Nothing is queued to a unit in its bootloader; a missing or busy link says so.
    if (IsBootloaderMode() || (mode != d->AutoSense && !LinkTakesSettingOrTell())) {
        ShowIoChoices();
        return;
    }
    Commit(IO::IDC_AUTO_SENSE, 0, mode);
}

void CTaskPresentationProperties::OnAudioOutputSourceSelected(int source)
{
    if (GetDevice())
        Commit(IO::IDC_AUDIO_SOURCE, 0, source);
}

void CTaskPresentationProperties::OnHdbtInputControlSelected(int control)
{
    if (GetDevice())
        Commit(IO::IDC_HDBT_CONTROL, 0, control);
}

void CTaskPresentationProperties::OnInputLongRangeClicked(int state)
{
    if (GetDevice())
        Commit(IO::IDC_LONG_RANGE_INPUT, 0, state);
}

void CTaskPresentationProperties::OnOutputLongRangeClicked(int state)
{
    if (const CSDevice* d = GetDevice())
        Commit(HasFirstOutputHdbt(*d) ? int(IDC_LONG_RANGE_FIRST_OUTPUT) : int(IO::IDC_LONG_RANGE_OUTPUT), 1, state);
}

// ---- "Apply" and the names ----------------------------------------------------------------

void CTaskPresentationProperties::OnApplyVideoAudio()
{
    CSDevice* d = GetDevice();
    if (!d)
        return;
    auto checked = [&](int id) { return m_wndVideoAudio.IsDlgButtonChecked(id) == BST_CHECKED ? 1 : 0; };
    presentation::VideoAudioChoice c;
    c.output1 = checked(VA::IDC_OUTPUT1_ON);
    c.output2 = checked(VA::IDC_OUTPUT2_ON);
    c.analog = checked(VA::IDC_ANALOG);
    c.digital = checked(VA::IDC_DIGITAL);
    c.amplifier = checked(VA::IDC_AMP);
    c.microphone = checked(VA::IDC_MICROPHONE);
    c.camera = m_wndVideoAudio.ItemGetCurSel(VA::IDC_CAMERA);
    // With the unit's camera control off the list shows a stored number the
    // unit does not use: the camera settings go only once the user chose.
    if ((d->CamAmpControl & 1) == 0 && !m_bCameraChosen && c.camera == CameraListPosition(*d))
        c.camera = -1;
    // A session with queued operations owns the line: nothing goes out.
    if (!LineFreeOrTell())
        return;
    // The group goes out whole, 300 ms between its commands, while the window
    // keeps painting. What no route took is not stored as the unit's; the
    // boxes keep the user's choices, so that "Apply" again sends them.
    const bool sent = presentation::OnApplyVideoAudio(d, c);
    if (sent)
        m_bCameraChosen = false;
    // What the group shows is marked against what the unit was sent and stored.
    MarkEditedRows();
    if (!sent)
        DeviceUi().MessageBox(SETTING_NOT_SENT_MESSAGE, MB_OK | MB_ICONWARNING);
}

void CTaskPresentationProperties::OnChangeIoName()
{
    ::OnChangeIoName(GetDevice(), m_nLastIoEntry);
}
