// The settings rows of the panels, one table over the panel classes: each
// case binds a panel to a device whose serial link is one end of a pty pair
// with the simulated unit's console on the other (the device as an earlier
// read left it, or as a scan made it from the unit's own status report),
// edits one row, checks the row's mark and the pane's Update button, and
// checks the exact texts the
// unit receives: at the commit for a row sent at once, on Update Changed for
// a staged one. The NX2800 panels show a scan record instead of a device and
// queue the frame's binary commands: their cases check the commands queued.
// A new panel adds its cases to the table. The second half
// checks the row rules themselves on a small panel of the test's own.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QComboBox>
#include <QPushButton>

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "comm/commthread.h"
#include "comm/mc_controller.h"
#include "device/switchertables.h"
#include "platform/messages.h"
#include "platform/qt/qtconvert.h"
#include "tests/sim/mcconsole.h"
#include "tests/support/linkticks.h"
#include "tests/support/proppanelhost.h"
#include "tests/support/ptypair.h"
#include "tests/support/ptysimunit.h"
#include "tests/support/devicetestsupport.h"
#include "ui/panels/avoipframe.h"
#include "ui/panels/taskfz8x8g_2properties.h"
#include "ui/panels/taskfz8x8gproperties.h"
#include "ui/panels/taskhv4x4prokproperties.h"
#include "ui/panels/taskjb8_2properties.h"
#include "ui/panels/taskjb8properties.h"
#include "ui/panels/tasklt650properties.h"
#include "ui/panels/tasknx2800rxproperties.h"
#include "ui/panels/tasknx2800txproperties.h"
#include "ui/panels/tasknx370rxproperties.h"
#include "ui/panels/tasknx370txproperties.h"
#include "ui/panels/tasknx470rxproperties.h"
#include "ui/panels/tasknx470txproperties.h"
#include "ui/panels/taskorb8x8properties.h"
#include "ui/panels/taskpresentationproperties.h"
#include "ui/panels/taskpresentationusbproperties.h"
#include "ui/panels/taskpy2_8gproperties.h"
#include "ui/panels/taskqdr4x4properties.h"
#include "ui/panels/taskqmbstxproperties.h"
#include "ui/panels/taskrq3000properties.h"
#include "ui/panels/taskvex8x8dproperties.h"
#include "ui/panels/taskzvcamproperties.h"

namespace {

using Strings = std::vector<std::string>;

// ---- the devices, as an earlier read left them (edited values = reported) ----

void SharedRows(CSDevice& d, const char16_t* name)
{
    d.NewDeviceName = d.DeviceName = name;
    d.NewMainMAC = d.MainMAC = u"3A:C4:17:00:00:01";
    d.NewMainIPAddress = d.MainIPAddress = u"192.168.001.050";
    d.NewMainIPMask = d.MainIPMask = u"255.255.255.000";
    d.NewMainIPGateway = d.MainIPGateway = u"192.168.001.001";
    d.NewMainIPPort = d.MainIPPort = u"0023";
}

void ControlBox(CSDevice& d, int mode)
{
    d.DeviceType = 32;
    d.MainVersionNumber = 10909;
    d.ModelName = u"ZV-LT650";
    SharedRows(d, u"Box");
    d.NewNdValue = d.NdValue = 0;
    d.NewControl_Mode = d.Control_Mode = mode;
    d.NewPcValue = d.PcValue = LT650_PORT3_TESSARO;
    d.NewMain_APIPort = d.Main_APIPort = 4580;
    const int modes[] = {3, 1, 4};
    for (int n = 1; n <= LT650_IO_PORTS; ++n) {
        d.NewPortMode[n] = d.PortMode[n] = modes[n - 1];
        d.NewLevel[n] = d.Level[n] = 7.0f;
        d.NewAPIPort[n] = d.APIPort[n] = 5000 + n;
        d.NewTxGID[n] = d.TxGID[n] = 10 + n;
        d.NewRxGID[n] = d.RxGID[n] = 20 + n;
        d.NewRSBaudrate[n] = d.RSBaudrate[n] = 115200;
        d.NewRSLength[n] = d.RSLength[n] = 8;
        d.NewRSParity[n] = d.RSParity[n] = 0;
        d.NewRSStop[n] = d.RSStop[n] = 0;
    }
}

void Amplifier(CSDevice& d)
{
    d.DeviceType = 16;
    d.NumInputs = 2;
    d.NumOutputs = 8;
    CSwitcherTables(d).InitSwitcher(u"Amp", 2, 8, 1);
    d.ModelName = u"ZV-PY2x8G";
    SharedRows(d, u"Amp");
}

// An AV-over-IP unit on its console: control port 1 in Tessaro Control and
// IR Output (where display and source control work), port 2 RS232.
void AvoipUnit(CSDevice& d, int type)
{
    d.DeviceType = type;
    d.MainVersionNumber = 10407;
    SharedRows(d, u"Unit");
    d.NewSystemID = d.SystemID = 12;
    d.NewVideoMAC = d.VideoMAC = u"3A:C4:17:00:00:02";
    d.NewVideoIPAddress = d.VideoIPAddress = u"169.254.010.050";
    d.NewVideoIPMask = d.VideoIPMask = u"255.255.000.000";
    d.NewVideoIPGateway = d.VideoIPGateway = u"169.254.000.001";
    d.NewAPIMode[1] = d.APIMode[1] = CAvoipPanel::MODE_TESSARO;
    d.NewPortMode[1] = d.PortMode[1] = CAvoipPanel::PORT_IR_OUTPUT;
    for (int n = 1; n <= 3; ++n) {
        if (n > 1) {
            d.NewAPIMode[n] = d.APIMode[n] = CAvoipPanel::MODE_EXTENSION;
            d.NewPortMode[n] = d.PortMode[n] = CAvoipPanel::PORT_RS232;
        }
        d.NewLevel[n] = d.Level[n] = 5.0f;
        d.NewAPIPort[n] = d.APIPort[n] = 4580 + n;
        d.NewTxGID[n] = d.TxGID[n] = 10 + n;
        d.NewRxGID[n] = d.RxGID[n] = 20 + n;
        d.NewRSBaudrate[n] = d.RSBaudrate[n] = 57600;
        d.NewRSLength[n] = d.RSLength[n] = 8;
    }
}
// The 8x8 audio matrix at unit address 3 (the address its set commands carry).
void Matrix(CSDevice& d)
{
    d.DeviceType = 11;
    d.NumInputs = 8;
    d.NumOutputs = 8;
    CSwitcherTables(d).InitSwitcher(u"Matrix", 8, 8, 1);
    d.ModelName = u"ZV-ORB8x8";
    SharedRows(d, u"Matrix");
    d.NewExpInputsNum = d.ExpInputsNum = 8;
    d.NewExpOutputsNum = d.ExpOutputsNum = 8;
    d.NewExpDevicesNum = d.ExpDevicesNum = 1;
    d.NewSystemID = d.SystemID = 3;
}
// The PTZ camera, as a read left it.
void Camera(CSDevice& d)
{
    d.DeviceType = 47;
    d.ModelName = u"ZVCam Pro";
    SharedRows(d, u"Stage Cam");
}

// What the master controller receives for its words: each one inside the
// wake and sleep texts (their defaults, which its firmware expects).
Strings Woken(std::initializer_list<const char*> words)
{
    Strings lines;
    for (const char* word : words)
        lines.insert(lines.end(), {"", "ZMNIHSEJASHVGGLG", "GFMQNRIPGEPXKPLV", word, "PNOJPSNIHYZDDTIZ"});
    return lines;
}

// The master controller in the AV-over-IP control mode.
void Controller(CSDevice& d)
{
    d.DeviceType = 34;
    d.ModelName = u"ZV-RQ3000";
    SharedRows(d, u"Ctrl");
    d.NewRcValue = d.RcValue = 7;
}

// The 8x8 DSP matrix as a read left it.
void DspMatrix(CSDevice& d)
{
    d.DeviceType = 10;
    d.NumInputs = 8;
    d.NumOutputs = 8;
    CSwitcherTables(d).InitSwitcher(u"Dsp", 8, 8, 1);
    d.ModelName = u"ZV-Vex8x8D";
    SharedRows(d, u"Dsp");
    for (int n = 0; n < 8; ++n)
        d.Sw_OnOff[n] = 1;
}

// The wall-plate keypads; the second generation in control mode `mode`
// with its TCP ports and I/O port 2 at 57600 baud, 8N1.
void Keypad(CSDevice& d)
{
    d.DeviceType = 28;
    d.ModelName = u"ZV-JB8";
    SharedRows(d, u"Keypad");
}
auto Keypad2(int mode)
{
    return [mode](CSDevice& d) {
        d.DeviceType = 31;
        d.ModelName = u"ZV-JB8-N";
        d.SpecControl = 1;
        SharedRows(d, u"Keypad");
        d.NewControl_Mode = d.Control_Mode = mode;
        d.NewMain_APIPort = d.Main_APIPort = 4580;
        for (int n = 1; n <= 2; ++n)
            d.NewAPIPort[n] = d.APIPort[n] = 4580 + n;
        d.NewRSBaudrate[2] = d.RSBaudrate[2] = 57600;
        d.NewRSLength[2] = d.RSLength[2] = 8;
        d.NewRSParity[2] = d.RSParity[2] = 0;
        d.NewRSStop[2] = d.RSStop[2] = 0;
    };
}

// The "G" matrix switcher of either generation (SpecControl 1: the second),
// eight ports; output 2 on, input 3 on the first default EDID.
auto GMatrix(int spec)
{
    return [spec](CSDevice& d) {
        d.DeviceType = 13;
        d.SpecControl = spec;
        d.NumInputs = 8;
        d.NumOutputs = 8;
        CSwitcherTables(d).InitSwitcher(u"Switcher", 8, 8, 1);
        d.ModelName = spec == 1 ? u"ZV-FZ8x8G-2" : u"ZV-FZ8x8G";
        SharedRows(d, u"Switcher");
        d.Sw_Enable[1] = 1;
        d.Sw_EDID[2] = 257;
    };
}

auto Avoip(int type)
{
    return [type](CSDevice& d) { AvoipUnit(d, type); };
}
// The same unit with the video/audio values an earlier read left in OwnIo.
auto AvoipIo(int type)
{
    return [type](CSDevice& d) {
        AvoipUnit(d, type);
        d.OwnIo.SysID = 12;
        d.OwnIo.Input = 3;
        d.OwnIo.Volume = 40;
        d.OwnIo.Balance = 20;
        d.OwnIo.AType = 1;
    };
}

bool Marked(const QWidget* control)
{
    const auto* edit = dynamic_cast<const CColorEdit*>(control);
    return edit && edit->GetBkColor() == CColorEdit::CHANGED_BACK && edit->GetTextColor() == CColorEdit::CHANGED_TEXT;
}

void Type(QWidget* edit, const char* text)
{
    ASSERT_NE(qobject_cast<QLineEdit*>(edit), nullptr);
    qobject_cast<QLineEdit*>(edit)->setText(QString::fromUtf8(text));
}

// ---- the table ------------------------------------------------------------------

// What a panel shows: a device on a simulated console, or a scan record of
// the frame's decoder or encoder table.
enum class Shows { Device, Decoder, Encoder };

struct PanelClass {
    const char* name;
    int simType;
    const char* simModel;
    std::function<std::unique_ptr<CPropPanel>()> make;
    Shows shows = Shows::Device;
    // The simulated unit set up before it answers (null: as it starts).
    std::function<void(zvsim::McConsoleSim&)> unit = nullptr;
    // The device is what a network scan made of the unit's own status report
    // (its cases set nothing of the device themselves).
    bool scanned = false;
};

const PanelClass ControlBoxPanel{"CTaskLT650Properties", 32, "ZV-LT650",
                                 [] { return std::make_unique<CTaskLT650Properties>(); }};
const PanelClass AmplifierPanel{"CTaskPY2_8GProperties", 16, "ZV-PY2x8",
                                [] { return std::make_unique<CTaskPY2_8GProperties>(); }};

const PanelClass MatrixPanel{"CTaskORB8x8Properties", 11, "ZV-ORB8x8",
                             [] { return std::make_unique<CTaskORB8x8Properties>(); }, Shows::Device,
                             [](zvsim::McConsoleSim& sim) {
                                 sim.SetIdentity(2);  // the application firmware answers
                                 sim.State().values["SA"] = 3;
                             }};

const PanelClass ControllerPanel{"CTaskRQ3000Properties", 34, "ZV-RQ3000",
                                 [] { return std::make_unique<CTaskRQ3000Properties>(); }, Shows::Device,
                                 [](zvsim::McConsoleSim& sim) { sim.SetIdentity(2); }};
const PanelClass DspMatrixPanel{"CTaskVex8x8DProperties", 10, "ZV-Vex8x8D",
                                [] { return std::make_unique<CTaskVex8x8DProperties>(); }, Shows::Device,
                                [](zvsim::McConsoleSim& sim) { sim.SetIdentity(2); }};
const PanelClass KeypadPanel{"CTaskJB8Properties", 28, "ZV-JB8", [] { return std::make_unique<CTaskJB8Properties>(); }};
const PanelClass Keypad2Panel{"CTaskJB8_2Properties", 31, "ZV-JB8-N",
                              [] { return std::make_unique<CTaskJB8_2Properties>(); }};
// The 4x4 multiview matrix and video-wall processor, four inputs and outputs.
auto Quad(int type)
{
    return [type](CSDevice& d) {
        d.DeviceType = type;
        d.NumInputs = 4;
        d.NumOutputs = 4;
        CSwitcherTables(d).InitSwitcher(u"Quad", 4, 4, 1);
        SharedRows(d, u"Quad");
    };
}
void IdentityTwo(zvsim::McConsoleSim& sim) { sim.SetIdentity(2); }
const PanelClass MultiviewPanel{"CTaskQDR4x4Properties", 29, "ZV-QDR4x4Pro",
                                [] { return std::make_unique<CTaskQDR4x4Properties>(); }, Shows::Device,
                                IdentityTwo};
const PanelClass VideoWallPanel{"CTaskHV4x4ProKProperties", 30, "ZV-HV4x4ProK",
                                [] { return std::make_unique<CTaskHV4x4ProKProperties>(); }, Shows::Device,
                                IdentityTwo};
const PanelClass GMatrixPanel{"CTaskFZ8x8GProperties", 13, "ZV-FZ8x8G",
                              [] { return std::make_unique<CTaskFZ8x8GProperties>(); }, Shows::Device,
                              [](zvsim::McConsoleSim& sim) { sim.SetIdentity(2); }};
const PanelClass GMatrix2Panel{"CTaskFZ8x8G_2Properties", 13, "ZV-FZ8x8G-2",
                               [] { return std::make_unique<CTaskFZ8x8G_2Properties>(); }, Shows::Device,
                               [](zvsim::McConsoleSim& sim) { sim.SetIdentity(2); }};
// The presentation switchers (a four-input one and the one with every
// input/output choice) and the USB switcher with a scaler; their
// applications answer.
void Presenter(zvsim::McConsoleSim& sim) { sim.SetIdentity(2); }
const PanelClass PresentationPanel{"CTaskPresentationProperties", 18, "ZV-GM42",
                                   [] { return std::make_unique<CTaskPresentationProperties>(); }, Shows::Device,
                                   Presenter};
const PanelClass Presentation20Panel{"CTaskPresentationProperties", 20, "ZV-UGM52U",
                                     [] { return std::make_unique<CTaskPresentationProperties>(); }, Shows::Device,
                                     Presenter};
const PanelClass PresentationUsbPanel{"CTaskPresentationUSBProperties", 25, "ZV-J2x1HMTx",
                                      [] { return std::make_unique<CTaskPresentationUSBProperties>(); },
                                      Shows::Device, Presenter};
// The families shown from the unit's own status report, as a scan found them.
auto ScannedPresentation(int type, const char* model)
{
    return PanelClass{"CTaskPresentationProperties", type, model,
                      [] { return std::make_unique<CTaskPresentationProperties>(); }, Shows::Device, Presenter, true};
}
const PanelClass ScannedGm22Panel = ScannedPresentation(17, "ZV-GM22UTx");
const PanelClass ScannedUkm42Panel = ScannedPresentation(19, "ZV-UKM42");
const PanelClass ScannedUgm52Panel = ScannedPresentation(20, "ZV-UGM52U");
const PanelClass ScannedUgm72Panel = ScannedPresentation(21, "ZV-UGM72U");
const PanelClass ScannedVex2x1Panel = ScannedPresentation(22, "ZV-VEX2x1X");
const PanelClass ScannedVex4x1Panel = ScannedPresentation(23, "ZV-VEX4x1X");
const PanelClass ScannedJ3x1Panel = ScannedPresentation(26, "ZV-J3x1HNTx");
const PanelClass ScannedJ4x1Panel = ScannedPresentation(27, "ZV-J4x1HNTx");
const PanelClass ScannedJ2x1Panel{"CTaskPresentationUSBProperties", 24, "ZV-J2x1HLTx",
                                  [] { return std::make_unique<CTaskPresentationUSBProperties>(); }, Shows::Device,
                                  Presenter, true};
const PanelClass ScannedGMatrix4Panel{"CTaskFZ8x8GProperties", 12, "ZV-FZ4x4G",
                                      [] { return std::make_unique<CTaskFZ8x8GProperties>(); }, Shows::Device,
                                      IdentityTwo, true};

const PanelClass Nx370DecoderPanel{"CTaskNX370RXProperties", AVOIP_NX370_RX_TYPE, "ZV-NX370DEC",
                                   [] { return std::make_unique<CTaskNX370RXProperties>(); }};
const PanelClass Nx370EncoderPanel{"CTaskNX370TXProperties", AVOIP_NX370_TX_TYPE, "ZV-NX370ENC",
                                   [] { return std::make_unique<CTaskNX370TXProperties>(); }};
const PanelClass Nx470DecoderPanel{"CTaskNX470RXProperties", AVOIP_NX470_RX_TYPE, "ZV-NX470DEC",
                                   [] { return std::make_unique<CTaskNX470RXProperties>(); }};
const PanelClass Nx470EncoderPanel{"CTaskNX470TXProperties", AVOIP_NX470_TX_TYPE, "ZV-NX470ENC",
                                   [] { return std::make_unique<CTaskNX470TXProperties>(); }};

const PanelClass Nx2800DecoderPanel{"CTaskNX2800RXProperties", 0, nullptr,
                                    [] { return std::make_unique<CTaskNX2800RXProperties>(); }, Shows::Decoder};
const PanelClass Nx2800EncoderPanel{"CTaskNX2800TXProperties", 0, nullptr,
                                    [] { return std::make_unique<CTaskNX2800TXProperties>(); }, Shows::Encoder};

const PanelClass CameraPanel{"CTaskZVCamProperties", 47, "ZVCam Pro",
                             [] { return std::make_unique<CTaskZVCamProperties>(); }};

// A control of the camera panel's sub-dialogs (the lower thirds' when `lower`).
auto CameraControl(bool lower, int id)
{
    return [lower, id](CPropPanel& p) -> QWidget* {
        auto& cam = static_cast<CTaskZVCamProperties&>(p);
        return lower ? cam.GetLowerThirdsDialog().GetDlgItem(id) : cam.GetCameraDialog().GetDlgItem(id);
    };
}
auto ChoosingCameraItem(bool lower, int id, int item)
{
    return [lower, id, item](CPropPanel& p, QWidget*) {
        auto& cam = static_cast<CTaskZVCamProperties&>(p);
        COwnedTaskPanelDlg& dlg = lower ? static_cast<COwnedTaskPanelDlg&>(cam.GetLowerThirdsDialog())
                                        : static_cast<COwnedTaskPanelDlg&>(cam.GetCameraDialog());
        ASSERT_TRUE(dlg.ChooseItem(id, item));
    };
}

// A scanned unit as a read left it (edited copy = reported values).
void ScannedUnit(ScannedUnitCommon& u, ScannedUnitReported& e, const char16_t* name, const char16_t* ip,
                 const char16_t* mac)
{
    u.Name = e.RepName = name;
    u.IpAddr = e.RepIpAddr = ip;
    u.IpMask = e.RepIpMask = u"255.255.255.000";
    u.IpGateway = e.RepIpGateway = u"192.168.001.001";
    u.MacAddr = e.RepMacAddr = mac;
    u.Id = e.RepId = 7;
}

struct RowCase {
    const PanelClass* panel;
    const char* field;
    std::function<void(CSDevice&)> device;
    // The control that the edit marks, and the edit.
    std::function<QWidget*(CPropPanel&)> control;
    std::function<void(CPropPanel&, QWidget*)> edit;
    bool marked;
    // Sent at the commit (rows sent at once), then on Update Changed (staged rows).
    Strings atOnce;
    Strings onUpdate;
};

CTaskLT650Properties& Box(CPropPanel& p) { return static_cast<CTaskLT650Properties&>(p); }
CAvoipPanel& Unit(CPropPanel& p) { return static_cast<CAvoipPanel&>(p); }
// A number edit of control port index i by its row.
auto PortEdit(CAvoipPanel::PortSetting s, int i)
{
    return [s, i](CPropPanel& p) -> QWidget* {
        return p.GetTaskPanel().GetDlgItem(CAvoipPanel::PortRowOf(s).row.id + i);
    };
}
// The display (decoders) or source (encoders) control list set to entry `index`.
auto Choosing(int index)
{
    return [index](CPropPanel& p, QWidget* list) {
        qobject_cast<QComboBox*>(list)->setCurrentIndex(index);
        p.GetTaskPanel().OnControlNotify(1518, CBN_SELENDOK);
    };
}
// A control of the panel's video/audio sub-dialog.
auto VideoAudio(int id)
{
    return [id](CPropPanel& p) -> QWidget* {
        if (auto* nx470 = dynamic_cast<CTaskNX470RXProperties*>(&p))
            return nx470->GetVideoAudioDlg().GetDlgItem(id);
        if (auto* nx370 = dynamic_cast<CTaskNX370RXProperties*>(&p))
            return nx370->GetVideoAudioDlg().GetDlgItem(id);
        return nullptr;
    };
}
// The control changed, marked until "Apply Video/Audio" sent it.
auto Applying(std::function<void(QWidget*)> change)
{
    return [change](CPropPanel& p, QWidget* control) {
        change(control);
        EXPECT_TRUE(p.IsControlMarked(control));
        Unit(p).OnApplyVideoAudio();
        EXPECT_FALSE(p.IsControlMarked(control));
    };
}
auto Text(const char* text)
{
    return [text](QWidget* edit) { Type(edit, text); };
}
auto Item(int index)
{
    return [index](QWidget* list) { qobject_cast<QComboBox*>(list)->setCurrentIndex(index); };
}
void Tick(QWidget* box) { qobject_cast<QCheckBox*>(box)->click(); }
using VAS = CNX470VASTaskPanelDlg;
CTaskPY2_8GProperties& Amp(CPropPanel& p) { return static_cast<CTaskPY2_8GProperties&>(p); }
// The audio-type list of matrix input 1..8, and a choice of its list position.
auto AudioTypeList(int input)
{
    return [input](CPropPanel& p) -> QWidget* {
        return static_cast<CTaskORB8x8Properties&>(p).GetInputsDialog().GetDlgItem(
            CSwitcherInputsTaskPanelDlg::IDC_INPUT + input - 1);
    };
}
auto ChoosingAudioType(int input, int position)
{
    return [input, position](CPropPanel& p, QWidget*) {
        static_cast<CTaskORB8x8Properties&>(p).GetInputsDialog().ChooseItem(
            CSwitcherInputsTaskPanelDlg::IDC_INPUT + input - 1, position);
    };
}

// A list of one of the 4x4 panels' sub-dialogs, and a choice of its item.
auto QuadList(COwnedTaskPanelDlg& (*dialog)(CPropPanel&), int id)
{
    return [dialog, id](CPropPanel& p) -> QWidget* { return dialog(p).GetDlgItem(id); };
}
auto ChoosingIn(COwnedTaskPanelDlg& (*dialog)(CPropPanel&), int id, int item)
{
    return [dialog, id, item](CPropPanel& p, QWidget*) { dialog(p).ChooseItem(id, item); };
}
COwnedTaskPanelDlg& EdidDlg(CPropPanel& p) { return static_cast<CQuadPanelFrame&>(p).GetEdidDialog(); }
COwnedTaskPanelDlg& OsdDlg(CPropPanel& p) { return static_cast<CQuadPanelFrame&>(p).GetOsdDialog(); }
COwnedTaskPanelDlg& OutputsDlg(CPropPanel& p) { return static_cast<CQuadPanelFrame&>(p).GetOutputsDialog(); }
COwnedTaskPanelDlg& WallDlg(CPropPanel& p) { return static_cast<CTaskHV4x4ProKProperties&>(p).GetVideoWallDialog(); }
COwnedTaskPanelDlg& QuadNamesDlg(CPropPanel& p) { return static_cast<CQuadPanelFrame&>(p).GetNamesDialog(); }
COwnedTaskPanelDlg& GNamesDlg(CPropPanel& p) { return static_cast<CTaskFZ8x8G_2Properties&>(p).GetNamesDialog(); }
// A control drawn in the changed colours (a sub-dialog's own edit, list or box).
bool ShowsChangedColours(const QWidget* w)
{
    return w->palette().color(QPalette::Text) == platform::qt::ToQColor(CColorEdit::CHANGED_TEXT) &&
           w->palette().color(QPalette::Base) == platform::qt::ToQColor(CColorEdit::CHANGED_BACK);
}
// A name typed into an edit of the names sub-dialog: marked until its
// "Update Names" (3023) sent it.
auto Renaming(COwnedTaskPanelDlg& (*dialog)(CPropPanel&), const char16_t* name)
{
    return [dialog, name](CPropPanel& p, QWidget* edit) {
        qobject_cast<QLineEdit*>(edit)->setText(platform::qt::ToQString(name));
        EXPECT_TRUE(p.IsControlMarked(edit));
        EXPECT_TRUE(ShowsChangedColours(edit));
        auto* update = dialog(p).GetDlgItemAs<QPushButton>(3023);
        ASSERT_NE(update, nullptr);
        update->click();
        EXPECT_FALSE(p.IsControlMarked(edit));
        EXPECT_FALSE(ShowsChangedColours(edit));
    };
}
CFZ8x8GPanelBase& GPanel(CPropPanel& p) { return dynamic_cast<CFZ8x8GPanelBase&>(p); }
// The EDID list of "G" input 1..8, and a choice of its item.
auto GEdidList(int input)
{
    return [input](CPropPanel& p) -> QWidget* {
        return GPanel(p).GetEdidDialog().GetDlgItem(CFZ8x8GEDIDTaskPanelDlg::IDC_EDID_FIRST + input - 1);
    };
}
auto ChoosingGEdid(int input, int item)
{
    return [input, item](CPropPanel& p, QWidget*) {
        GPanel(p).GetEdidDialog().ChooseItem(CFZ8x8GEDIDTaskPanelDlg::IDC_EDID_FIRST + input - 1, item);
    };
}
// A check box of the "G" inputs sub-dialog (its column's first id, output 1..8).
auto GSwitch(int first, int output)
{
    return [first, output](CPropPanel& p) -> QWidget* { return GPanel(p).GetInputsDialog().GetDlgItem(first + output - 1); };
}
auto GButtonsMode(CPropPanel& p) -> QWidget* { return GPanel(p).GetButtonsModeList(); }
auto ChoosingButtonsMode(int position)
{
    return [position](CPropPanel& p, QWidget* list) {
        qobject_cast<QComboBox*>(list)->setCurrentIndex(position);
        p.GetTaskPanel().OnControlNotify(CFZ8x8GPanelBase::IDC_BUTTONS_MODE, CBN_SELENDOK);
    };
}
void Presentation(CSDevice& d, int type, const char16_t* model)
{
    d.DeviceType = type;
    d.ModelName = model;
    SharedRows(d, u"Lectern");
}
constexpr int IO_AUTO_SENSE = CPresentationTaskPanelDlg::IDC_AUTO_SENSE;
auto Presenting(int type)
{
    return [type](CSDevice& d) { Presentation(d, type, type == 25 ? u"ZV-J2x1HMTx" : u"ZV-GM42"); };
}
// A control of the presentation panels' inputs/outputs sub-dialog, and a choice or click there.
auto PresentationIo(int id)
{
    return [id](CPropPanel& p) -> QWidget* {
        if (auto* usb = dynamic_cast<CTaskPresentationUSBProperties*>(&p))
            return usb->GetIoDialog().GetDlgItem(id);
        return static_cast<CTaskPresentationProperties&>(p).GetIoDialog().GetDlgItem(id);
    };
}
auto ChoosingIo(int id, int position)
{
    return [id, position](CPropPanel& p, QWidget*) {
        if (auto* usb = dynamic_cast<CTaskPresentationUSBProperties*>(&p))
            usb->GetIoDialog().ChooseItem(id, position);
        else
            static_cast<CTaskPresentationProperties&>(p).GetIoDialog().ChooseItem(id, position);
    };
}

// Typed key by key, as the user types (a read-only edit takes none).
auto Keying(const char* text)
{
    return [text](CPropPanel&, QWidget* edit) {
        edit->setFocus();
        for (const char* c = text; *c; ++c) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(QChar(*c)));
            QApplication::sendEvent(edit, &press);
        }
    };
}

// The wall-plate transmitter as a read left it: auto sense off, HDMI on
// default EDID 3, USB C copying the output's, HDMI switched to the output,
// the output on, its debug mode off.
void WallPlate(CSDevice& d)
{
    d.DeviceType = 46;
    d.NumInputs = 2;
    d.NumOutputs = 1;
    CSwitcherTables(d).InitSwitcher(u"Plate", 2, 1, 1);
    d.AutoSense = 0;
    d.Sw_EDID[0] = 3;
    d.Sw_EDID[1] = 0;
    d.Sw_Input[0] = 1;
    d.Sw_Enable[0] = 1;
    d.Sw_ControlType[0] = 0;
}
const PanelClass WallPlatePanel{"CTaskQMBSTxProperties", 46, "ZV-QMBPSTx",
                                [] { return std::make_unique<CTaskQMBSTxProperties>(); }, Shows::Device, IdentityTwo};
CQMBSTxIOTaskPanelDlg& WallPlateDlg(CPropPanel& p) { return static_cast<CTaskQMBSTxProperties&>(p).GetIoDialog(); }
auto WallPlateControl(int id)
{
    return [id](CPropPanel& p) -> QWidget* { return WallPlateDlg(p).GetDlgItem(id); };
}
auto ChoosingOnWallPlate(int id, int item)
{
    return [id, item](CPropPanel& p, QWidget*) { ASSERT_TRUE(WallPlateDlg(p).ChooseItem(id, item)); };
}
auto ClickingOnWallPlate(int id)
{
    return [id](CPropPanel& p, QWidget*) { ASSERT_TRUE(WallPlateDlg(p).ClickItem(id)); };
}

auto FieldEdit(int id)
{
    return [id](CPropPanel& p) -> QWidget* { return p.GetFieldEdit(id); };
}
auto Typing(const char* text)
{
    return [text](CPropPanel&, QWidget* edit) { Type(edit, text); };
}
// Typed, then the focus leaves the edit.
auto TypingAndLeaving(const char* text)
{
    return [text](CPropPanel&, QWidget* edit) {
        Type(edit, text);
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(edit, &out);
    };
}
auto InMode(int mode)
{
    return [mode](CSDevice& d) { ControlBox(d, mode); };
}

const std::vector<RowCase>& Cases()
{
    static const std::vector<RowCase> cases = {
        // The shared rows.
        {&ControlBoxPanel, "name", InMode(LT650_MODE_EXTENSION), FieldEdit(1520), Typing("Lobby"), true, {},
         {"(SaveUN<Lobby           >)"}},
        {&ControlBoxPanel, "IP address", InMode(LT650_MODE_EXTENSION), FieldEdit(1522), Typing("192.168.1.60"), true,
         {}, {"(SaveIP<C0A8013C>)", "(AppNET)"}},
        {&ControlBoxPanel, "the same IP address in another form", InMode(LT650_MODE_EXTENSION), FieldEdit(1522),
         Typing("192.168.1.50"), false, {}, {}},
        {&ControlBoxPanel, "mask", InMode(LT650_MODE_EXTENSION), FieldEdit(1523), Typing("255.255.0.0"), true, {},
         {"(SaveSM<FFFF0000>)", "(AppNET)"}},
        {&ControlBoxPanel, "port", InMode(LT650_MODE_EXTENSION), FieldEdit(1525), Typing("24"), true, {},
         {"(SavePT<1800>)", "(AppNET)"}},
        {&ControlBoxPanel, "MAC address", InMode(LT650_MODE_EXTENSION), FieldEdit(1528),
         Typing("3A:C4:17:00:00:09"), true, {}, {"(SaveMC<3AC417000009>)", "(AppNET)"}},
        {&AmplifierPanel, "name", Amplifier, FieldEdit(1520), Typing("Stage"), true, {},
         {"(SaveUN<Stage           >)"}},
        {&AmplifierPanel, "mask", Amplifier, FieldEdit(1523), Typing("255.255.0.0"), true, {},
         {"(SaveSM<FFFF0000>)", "(AppNET)"}},
        {&AmplifierPanel, "IP address", Amplifier, FieldEdit(1522), Typing("192.168.1.60"), true, {},
         {"(SaveIP<C0A8013C>)", "(AppNET)"}},
        {&AmplifierPanel, "gateway", Amplifier, FieldEdit(1524), Typing("192.168.1.254"), true, {},
         {"(SaveDG<C0A801FE>)", "(AppNET)"}},
        // Indexed model rows, counted by the control mode that uses them.
        {&ControlBoxPanel, "TX group of port 1", InMode(LT650_MODE_EXTENSION),
         [](CPropPanel& p) -> QWidget* { return Box(p).GetTxGroupEdit(0); }, Typing("40"), true, {},
         {"(SaveGN<1,1,40>)", "(GLRESET)"}},
        {&ControlBoxPanel, "TCP port of port 2", InMode(LT650_MODE_OPEN_API),
         [](CPropPanel& p) -> QWidget* { return Box(p).GetTcpPortEdit(1); }, Typing("5101"), true, {},
         {"(SaveAP<2,5101>)", "(GLRESET)"}},
        {&ControlBoxPanel, "RX group of port 3", InMode(LT650_MODE_EXTENSION),
         [](CPropPanel& p) -> QWidget* { return Box(p).GetRxGroupEdit(2); }, Typing("41"), true, {},
         {"(SaveGN<3,0,41>)", "(GLRESET)"}},
        {&ControlBoxPanel, "control TCP port", InMode(LT650_MODE_OPEN_API),
         [](CPropPanel& p) -> QWidget* { return Box(p).GetControlTcpPortEdit(); }, Typing("4590"), true, {},
         {"(SaveAP<0,4590>)", "(GLRESET)"}},
        {&ControlBoxPanel, "baud rate of port 2", InMode(LT650_MODE_EXTENSION),
         [](CPropPanel& p) -> QWidget* {
             return Box(p).GetRs232Dialog(1).GetDlgItemAs<QComboBox>(CRS232TaskPanelDlg::IDC_BAUDRATE);
         },
         [](CPropPanel&, QWidget* list) {
             auto* combo = qobject_cast<QComboBox*>(list);
             combo->setCurrentIndex(3);
             Q_EMIT combo->activated(3);
         },
         false, {}, {"(SaveRS<2,19200,8,0,0>)", "(GLRESET)"}},
        // Update writes the rows, not every edited member: a TX group the
        // Open API mode does not use stays unsent beside the TCP port.
        {&ControlBoxPanel, "TCP port of port 2 beside an unused TX group",
         [](CSDevice& d) {
             ControlBox(d, LT650_MODE_OPEN_API);
             d.NewTxGID[1] = 40;
         },
         [](CPropPanel& p) -> QWidget* { return Box(p).GetTcpPortEdit(1); }, Typing("5101"), true, {},
         {"(SaveAP<2,5101>)", "(GLRESET)"}},
        {&ControlBoxPanel, "TX group the Open API mode does not use", InMode(LT650_MODE_OPEN_API),
         [](CPropPanel& p) -> QWidget* { return Box(p).GetTxGroupEdit(0); }, Typing("40"), true, {}, {}},
        {&ControlBoxPanel, "a TCP port above 65535 is refused", InMode(LT650_MODE_OPEN_API),
         [](CPropPanel& p) -> QWidget* { return Box(p).GetTcpPortEdit(1); }, Typing("99999"), false, {}, {}},
        {&ControlBoxPanel, "level of port 2 (a float element)", InMode(LT650_MODE_EXTENSION),
         [](CPropPanel& p) -> QWidget* { return Box(p).GetLevelDialog(1).GetLevelEdit(); },
         [](CPropPanel& p, QWidget*) {
             Box(p).GetLevelDialog(1).GetDlgItemAs<QPushButton>(CLevelTaskPanelDlg::IDC_MIN)->click();
         },
         true, {}, {"(SaveRSO[2]<1>)", "(GLRESET)"}},
        {&ControlBoxPanel, "DHCP box", InMode(LT650_MODE_EXTENSION),
         [](CPropPanel& p) -> QWidget* { return Box(p).GetDhcpCheck(); },
         [](CPropPanel&, QWidget* box) { qobject_cast<QCheckBox*>(box)->click(); }, false, {},
         {"(SaveND<1>)", "(AppNET)"}},
        // The AV-over-IP units: the shared rows go out on Update Changed.
        {&Nx370DecoderPanel, "name", Avoip(AVOIP_NX370_RX_TYPE), FieldEdit(1520), Typing("Lobby"), true, {},
         {"SPCDNLobby"}},
        {&Nx370EncoderPanel, "name", Avoip(AVOIP_NX370_TX_TYPE), FieldEdit(1520), Typing("Stage"), true, {},
         {"SPCDNStage"}},
        {&Nx470DecoderPanel, "name", Avoip(AVOIP_NX470_RX_TYPE), FieldEdit(1520), Typing("Hall"), true, {},
         {"SPCDNHall"}},
        {&Nx470EncoderPanel, "name", Avoip(AVOIP_NX470_TX_TYPE), FieldEdit(1520), Typing("Desk"), true, {},
         {"SPCDNDesk"}},
        {&Nx470DecoderPanel, "the same port in another form", Avoip(AVOIP_NX470_RX_TYPE), FieldEdit(1525),
         Typing("23"), false, {}, {}},
        // Control-port rows are marked, and wait for their group's "Apply Settings", not for Update.
        {&Nx370DecoderPanel, "TCP port of port 2", Avoip(AVOIP_NX370_RX_TYPE),
         PortEdit(CAvoipPanel::PortSetting::TcpPort, 1), Typing("5100"), true, {}, {}},
        {&Nx470EncoderPanel, "TxD group of port 3", Avoip(AVOIP_NX470_TX_TYPE),
         PortEdit(CAvoipPanel::PortSetting::TxGroup, 2), Typing("40"), true, {}, {}},
        {&Nx470DecoderPanel, "the same RxD group", Avoip(AVOIP_NX470_RX_TYPE),
         PortEdit(CAvoipPanel::PortSetting::RxGroup, 0), Typing("21"), false, {}, {}},
        // Display and source control go out at once.
        {&Nx370DecoderPanel, "display control", Avoip(AVOIP_NX370_RX_TYPE),
         [](CPropPanel& p) -> QWidget* { return Unit(p).GetDisplayControlCombo(); }, Choosing(2), false,
         {"SPCDCM2"}, {}},
        {&Nx470EncoderPanel, "source control", Avoip(AVOIP_NX470_TX_TYPE),
         [](CPropPanel& p) -> QWidget* { return Unit(p).GetDisplayControlCombo(); }, Choosing(3), false,
         {"SPCDCM3"}, {}},
        // A row sent at once goes out at the commit and never counts as changed.
        {&AmplifierPanel, "Debug switch of output 8", Amplifier,
         [](CPropPanel& p) -> QWidget* {
             return Amp(p).GetOutputsDialog().GetDlgItemAs<QCheckBox>(CDistributionOutputsTaskPanelDlg::IDC_OUTPUT_DEBUG + 7);
         },
         [](CPropPanel&, QWidget* box) { qobject_cast<QCheckBox*>(box)->click(); }, false, {"SPO08DBGON"}, {}},
        // The NX2800 panels' rows name the scan record's members; Update queues
        // the changed ones (opcode, address, texts) in the family's order.
        {&Nx2800DecoderPanel, "name", nullptr, FieldEdit(1520), Typing("Lobby"), true, {},
         {"29 192.168.1.60 [Lobby||RX]", "242 192.168.1.60 [||]", "240 192.168.1.60 [||]"}},
        {&Nx2800DecoderPanel, "group ID", nullptr, FieldEdit(NX2800_GROUP_ID_ID), Typing("9"), true, {},
         {"5 192.168.1.60 [9||RX]"}},
        {&Nx2800DecoderPanel, "the MAC of another scanned unit", nullptr, FieldEdit(1528),
         TypingAndLeaving("3A:C4:17:00:00:50"), false, {}, {}},
        {&Nx2800EncoderPanel, "IP address", nullptr, FieldEdit(1522), Typing("192.168.1.70"), true, {},
         {"3 192.168.1.50 [192.168.001.070|255.255.255.000|192.168.001.001]", "240 192.168.1.50 [||]"}},
        {&Nx2800EncoderPanel, "the same MAC in lower case", nullptr, FieldEdit(1528),
         TypingAndLeaving("3a:c4:17:00:00:50"), false, {}, {}},
        {&Nx2800EncoderPanel, "MAC", nullptr, FieldEdit(1528), TypingAndLeaving("3A:C4:17:00:00:5A"), true, {},
         {"9 192.168.1.50 [3A:C4:17:00:00:5A||]", "240 192.168.1.50 [||]"}},
        // The video/audio rows go out at "Apply Video/Audio", only those that
        // changed, with the system ID and the value; the decoders' switch
        // input and video mute go out on every pass.
        {&Nx470DecoderPanel, "volume", AvoipIo(AVOIP_NX470_RX_TYPE), VideoAudio(VAS::IDC_VOLUME),
         Applying(Text("50")), false, {"SPO0012SI0003", "SPD0012AV50", "SPO0012VMD"}, {}},
        {&Nx470DecoderPanel, "a volume past its range goes out as its most", AvoipIo(AVOIP_NX470_RX_TYPE),
         VideoAudio(VAS::IDC_VOLUME), Applying(Text("150")), false, {"SPO0012SI0003", "SPD0012AV99", "SPO0012VMD"},
         {}},
        {&Nx470DecoderPanel, "audio mute", AvoipIo(AVOIP_NX470_RX_TYPE), VideoAudio(VAS::IDC_AUDIO_MUTE),
         Applying(Tick), false, {"SPD12AE", "SPO0012SI0003", "SPO0012VMD"}, {}},
        {&Nx470DecoderPanel, "debugging", AvoipIo(AVOIP_NX470_RX_TYPE), VideoAudio(VAS::IDC_AUDIO_SOURCE),
         Applying(Item(1)), false, {"SPO0012DBG ON", "SPO0012SI0003", "SPO0012VMD"}, {}},
        {&Nx370DecoderPanel, "switch input", AvoipIo(AVOIP_NX370_RX_TYPE), VideoAudio(VAS::IDC_SWITCH_INPUT_ID),
         Applying(Text("5")), false, {"SPO0012SI0005", "SPO0012VMD"}, {}},
        {&Nx470EncoderPanel, "audio source", AvoipIo(AVOIP_NX470_TX_TYPE), VideoAudio(VAS::IDC_AUDIO_SOURCE),
         Applying(Item(1)), false, {"SPE0012AS2"}, {}},
        {&Nx470EncoderPanel, "balance", AvoipIo(AVOIP_NX470_TX_TYPE), VideoAudio(VAS::IDC_BALANCE),
         Applying(Text("25")), false, {"SPE0012AB25"}, {}},
        {&Nx470EncoderPanel, "mono", AvoipIo(AVOIP_NX470_TX_TYPE), VideoAudio(VAS::IDC_AUDIO_MONO), Applying(Tick),
         false, {"SPE12AF1"}, {}},
        // The 8x8 audio matrix: the expansion values wait for Update and go
        // out addressed to the unit; an input's audio type goes out at once.
        {&MatrixPanel, "name", Matrix, FieldEdit(1520), Typing("LOBBY"), true, {}, {"(SaveUN<LOBBY           >)"}},
        {&MatrixPanel, "number of inputs", Matrix, FieldEdit(CTaskORB8x8Properties::IDC_NUMBER_OF_INPUTS),
         Typing("12"), true, {}, {"A03SPCNI12"}},
        {&MatrixPanel, "unit expansion number", Matrix, FieldEdit(CTaskORB8x8Properties::IDC_UNIT_EXPANSION),
         Typing("2"), true, {}, {"A03SPCEX02"}},
        {&MatrixPanel, "system address", Matrix, FieldEdit(CTaskORB8x8Properties::IDC_SYSTEM_ADDRESS), Typing("4"),
         true, {}, {"(SaveSA<4>)"}},
        {&MatrixPanel, "audio type Not Connected of input 8", Matrix, AudioTypeList(8), ChoosingAudioType(8, 3), false,
         {"A03SPI08AS4"}, {}},
        {&MatrixPanel, "audio type Balanced of input 3", Matrix, AudioTypeList(3), ChoosingAudioType(3, 2), false,
         {"A03SPI03AS3"}, {}},
        // The switcher frame's leave rules: a half-typed address comes back
        // as reported, a MAC in other letters is the reported one.
        {&MatrixPanel, "a half-typed gateway is not completed", Matrix, FieldEdit(1524),
         TypingAndLeaving("192.168"), false, {}, {}},
        {&MatrixPanel, "the same MAC in lower case", Matrix, FieldEdit(1528), TypingAndLeaving("3a:c4:17:00:00:01"),
         false, {}, {}},
        // The master controller: its port and MAC are open without service
        // mode; the RS-232 mode waits for Update.
        {&ControllerPanel, "port", Controller, FieldEdit(1525), Typing("2000"), true, {},
         Woken({"(SavePT<D007>)", "(AppNET)"})},
        {&ControllerPanel, "MAC address", Controller, FieldEdit(1528), Typing("3A:C4:17:00:00:09"), true, {},
         Woken({"(SaveMC<3AC417000009>)", "(AppNET)"})},
        {&ControllerPanel, "main RS-232 mode", Controller,
         [](CPropPanel& p) -> QWidget* { return static_cast<CTaskRQ3000Properties&>(p).GetModeCombo(); },
         [](CPropPanel& p, QWidget* list) {
             qobject_cast<QComboBox*>(list)->setCurrentIndex(1);
             static_cast<CTaskRQ3000Properties&>(p).OnMainControlModeSelected();
         },
         false, {}, Woken({"(SaveRC<5>)"})},
        // The 8x8 DSP matrix: the network values wait for Update; its lists
        // and boxes go out at once through the link.
        {&DspMatrixPanel, "name", DspMatrix, FieldEdit(1520), Typing("HALL"), true, {}, {"(SaveUN<HALL    >)"}},
        {&DspMatrixPanel, "a port above 65535 is refused", DspMatrix, FieldEdit(1525), Typing("65536"), false, {}, {}},
        {&DspMatrixPanel, "input 4 off", DspMatrix,
         [](CPropPanel& p) -> QWidget* {
             return static_cast<CTaskVex8x8DProperties&>(p).GetIoDialog().GetDlgItem(CZV8x8DIOTaskPanelDlg::InputId(3));
         },
         [](CPropPanel& p, QWidget*) {
             static_cast<CTaskVex8x8DProperties&>(p).GetIoDialog().ChooseItem(CZV8x8DIOTaskPanelDlg::InputId(3), 0);
         },
         false, {"SPI04OFF"}, {}},
        {&DspMatrixPanel, "EDID of input 6: copy of CAT5 output 8", DspMatrix,
         [](CPropPanel& p) -> QWidget* {
             return static_cast<CTaskVex8x8DProperties&>(p).GetEdidDialog().GetDlgItem(CZV8x8DEDIDTaskPanelDlg::IDC_INPUT + 5);
         },
         [](CPropPanel& p, QWidget*) {
             static_cast<CTaskVex8x8DProperties&>(p).GetEdidDialog().ChooseItem(CZV8x8DEDIDTaskPanelDlg::IDC_INPUT + 5, 15);
         },
         false, {"SPCEDID06C08"}, {}},
        {&DspMatrixPanel, "relay 1", DspMatrix,
         [](CPropPanel& p) -> QWidget* {
             return static_cast<CTaskVex8x8DProperties&>(p).GetControlDialog().GetDlgItem(CZV8x8DControlTaskPanelDlg::IDC_RELAY1);
         },
         [](CPropPanel&, QWidget* box) { qobject_cast<QCheckBox*>(box)->click(); }, false, {"SPC1RLY ON"}, {}},
        // The camera: every setting goes out at once as its parameter; nothing is staged.
        {&CameraPanel, "view mode", Camera, CameraControl(false, CZVCamCameraTaskPanelDlg::IDC_VIEW_MODE),
         ChoosingCameraItem(false, CZVCamCameraTaskPanelDlg::IDC_VIEW_MODE, 1), false, {"_ZV1CAMCP01=1_"}, {}},
        {&CameraPanel, "pan/tilt speed", Camera, CameraControl(false, CZVCamCameraTaskPanelDlg::IDC_PAN_TILT_SPEED),
         Typing("8"), false, {"_ZV1CAMCP05=8_"}, {}},
        {&CameraPanel, "lower-thirds position", Camera,
         CameraControl(true, CZVCamLowerThirdsTaskPanelDlg::IDC_POSITION),
         ChoosingCameraItem(true, CZVCamLowerThirdsTaskPanelDlg::IDC_POSITION, 2), false, {"_ZV1CAMCP11=2_"}, {}},
        {&CameraPanel, "caption line 2", Camera, CameraControl(true, CZVCamLowerThirdsTaskPanelDlg::IDC_TEXT_LINE2),
         TypingAndLeaving("Room 4"), false, {"_ZV1CAMCP09=Room 4_"}, {}},
        // Name and IP: shown only, as no write of the family carries them; a
        // text written into the name is marked but never counts for Update.
        {&CameraPanel, "name", Camera, FieldEdit(1520), Typing("LOBBY"), true, {}, {}},
        // The keypads: the shared rows and the TCP ports wait for Update; the
        // second generation's control mode and RS-232 settings go out at once.
        {&KeypadPanel, "name", Keypad, FieldEdit(1520), Typing("Door"), true, {}, {"(SaveUN<Door            >)"}},
        {&KeypadPanel, "gateway", Keypad, FieldEdit(1524), Typing("192.168.1.254"), true, {},
         {"(SaveDG<C0A801FE>)", "(AppNET)"}},
        {&Keypad2Panel, "IP address", Keypad2(4), FieldEdit(1522), Typing("192.168.1.60"), true, {},
         {"(SaveIP<C0A8013C>)", "(AppNET)"}},
        {&Keypad2Panel, "control TCP port", Keypad2(4), FieldEdit(CTaskJB8_2Properties::IDC_CONTROL_TCP_PORT),
         Typing("4590"), true, {}, {"(SaveAP<0,4590>)", "(GLRESET)"}},
        {&Keypad2Panel, "TCP port of I/O port 1", Keypad2(4), FieldEdit(CTaskJB8_2Properties::IDC_TCP_PORT),
         Typing("5101"), true, {}, {"(SaveAP<1,5101>)", "(GLRESET)"}},
        {&Keypad2Panel, "TCP port of I/O port 2 while its row is out", Keypad2(1),
         FieldEdit(CTaskJB8_2Properties::IDC_TCP_PORT + 1), Typing("5102"), true, {},
         {"(SaveAP<2,5102>)", "(GLRESET)"}},
        {&Keypad2Panel, "a TCP port above 65535 is refused", Keypad2(4),
         FieldEdit(CTaskJB8_2Properties::IDC_CONTROL_TCP_PORT), Typing("70000"), false, {}, {}},
        {&Keypad2Panel, "baud rate of I/O port 2", Keypad2(4),
         [](CPropPanel& p) -> QWidget* {
             return static_cast<CTaskJB8_2Properties&>(p).GetRs232Dialog().GetDlgItem(CRS232TaskPanelDlg::IDC_BAUDRATE);
         },
         [](CPropPanel& p, QWidget*) {
             static_cast<CTaskJB8_2Properties&>(p).GetRs232Dialog().ChooseItem(CRS232TaskPanelDlg::IDC_BAUDRATE, 3);
         },
         false, {"(SaveRS<2,19200,8,0,0>)", ""}, {}},  // "": the carriage return that ends it
        // The NX2800 rows on the change list: a transmitter's name and group ID
        // go without a reboot, a receiver's network ends in one; the group ID
        // takes what its row options take.
        {&Nx2800EncoderPanel, "name", nullptr, FieldEdit(1520), Typing("Stage"), true, {},
         {"29 192.168.1.50 [Stage||]"}},
        {&Nx2800EncoderPanel, "group ID", nullptr, FieldEdit(NX2800_GROUP_ID_ID), Typing("3"), true, {},
         {"5 192.168.1.50 [3||TX]"}},
        {&Nx2800EncoderPanel, "the same group ID with blanks and a sign", nullptr, FieldEdit(NX2800_GROUP_ID_ID),
         Typing(" +7"), false, {}, {}},
        {&Nx2800DecoderPanel, "a negative group ID", nullptr, FieldEdit(NX2800_GROUP_ID_ID), Typing("-4"), false, {},
         {}},
        {&Nx2800DecoderPanel, "an empty group ID is 0", nullptr, FieldEdit(NX2800_GROUP_ID_ID), Typing(""), true, {},
         {"5 192.168.1.60 [0||RX]"}},
        {&Nx2800DecoderPanel, "gateway", nullptr, FieldEdit(1524), Typing("192.168.1.254"), true, {},
         {"3 192.168.1.60 [192.168.001.060|255.255.255.000|192.168.001.254]", "29 192.168.1.60 [Hall RX||RX]",
          "242 192.168.1.60 [||]", "240 192.168.1.60 [||]"}},
        // The NX470 decoder's local switching and inputs: changed lists go
        // out with the system ID (the video source one higher than its
        // item), the switch input and the video mute on every pass, and the
        // HPD box only shows the unit's state.
        {&Nx470DecoderPanel, "local switch", AvoipIo(AVOIP_NX470_RX_TYPE), VideoAudio(VAS::IDC_LOCAL_SWITCH),
         Applying(Item(1)), false, {"SPO12ASW1", "SPO0012SI0003", "SPO0012VMD"}, {}},
        {&Nx470DecoderPanel, "video source", AvoipIo(AVOIP_NX470_RX_TYPE), VideoAudio(VAS::IDC_VIDEO_SOURCE),
         Applying(Item(1)), false, {"SPD0012VS2", "SPO0012SI0003", "SPO0012VMD"}, {}},
        {&Nx470DecoderPanel, "switch input", AvoipIo(AVOIP_NX470_RX_TYPE), VideoAudio(VAS::IDC_SWITCH_INPUT_ID),
         Applying(Text("5")), false, {"SPO0012SI0005", "SPO0012VMD"}, {}},
        {&Nx470DecoderPanel, "video mute", AvoipIo(AVOIP_NX470_RX_TYPE), VideoAudio(VAS::IDC_VIDEO_MUTE),
         Applying(Tick), false, {"SPO0012SI0003", "SPO0012VME"}, {}},
        {&Nx470DecoderPanel, "HPD is shown only", AvoipIo(AVOIP_NX470_RX_TYPE), VideoAudio(VAS::IDC_HPD),
         Applying([](QWidget* box) { qobject_cast<QCheckBox*>(box)->setChecked(true); }), false,
         {"SPO0012SI0003", "SPO0012VMD"}, {}},
        {&Nx370DecoderPanel, "video mute", AvoipIo(AVOIP_NX370_RX_TYPE), VideoAudio(VAS::IDC_VIDEO_MUTE),
         Applying(Tick), false, {"SPO0012VME"}, {}},
        // The 4x4 multiview matrix and video-wall processor: name and
        // addresses wait for Update (MAC and port are shown only); every
        // sub-dialog setting goes out at once.
        {&MultiviewPanel, "name", Quad(29), FieldEdit(1520), Typing("STAGE"), true, {}, {"SPCWNSTAGE"}},
        {&MultiviewPanel, "mask", Quad(29), FieldEdit(1523), Typing("255.255.0.0"), true, {},
         {"SPCETIPM255.255.000.000", "SPCETIPB"}},
        {&MultiviewPanel, "EDID of input 2", Quad(29), QuadList(EdidDlg, CQDR4x4DEDIDTaskPanelDlg::IDC_EDID_FIRST + 1),
         ChoosingIn(EdidDlg, CQDR4x4DEDIDTaskPanelDlg::IDC_EDID_FIRST + 1, 6), false, {"SPCEDID 02 C 03"}, {}},
        {&MultiviewPanel, "OSD size of input 3", Quad(29),
         QuadList(OsdDlg, CQDR4x4InputsTaskPanelDlg::IDC_OSD_SIZE_FIRST + 2),
         ChoosingIn(OsdDlg, CQDR4x4InputsTaskPanelDlg::IDC_OSD_SIZE_FIRST + 2, 2), false, {"SPI 03 OSS 3"}, {}},
        {&MultiviewPanel, "no-signal message of output 3", Quad(29),
         QuadList(OutputsDlg, CQDR4x4OutputsTaskPanelDlg::IDC_NO_SIGNAL_FIRST + 2),
         ChoosingIn(OutputsDlg, CQDR4x4OutputsTaskPanelDlg::IDC_NO_SIGNAL_FIRST + 2, 1), false, {"SPO03NOSON"}, {}},
        {&MultiviewPanel, "name of input 2", Quad(29), QuadList(QuadNamesDlg, 3048 + 1),
         Renaming(QuadNamesDlg, u"Podium"), false, {"SPI02WNPodium"}, {}},
        {&VideoWallPanel, "name of output 4", Quad(30), QuadList(QuadNamesDlg, 3052 + 3),
         Renaming(QuadNamesDlg, u"Wall"), false, {"SPO04WNWall"}, {}},
        {&VideoWallPanel, "gateway", Quad(30), FieldEdit(1524), Typing("192.168.1.254"), true, {},
         {"SPCETIPR192.168.001.254", "SPCETIPB"}},
        {&VideoWallPanel, "OSD of output 4", Quad(30), QuadList(OsdDlg, CQDR4x4InputsTaskPanelDlg::IDC_OSD_FIRST + 3),
         ChoosingIn(OsdDlg, CQDR4x4InputsTaskPanelDlg::IDC_OSD_FIRST + 3, 1), false, {"SPO 04 OSD ON"}, {}},
        {&VideoWallPanel, "video format of output 1", Quad(30),
         QuadList(OutputsDlg, CQDR4x4OutputsTaskPanelDlg::IDC_FORMAT_FIRST),
         ChoosingIn(OutputsDlg, CQDR4x4OutputsTaskPanelDlg::IDC_FORMAT_FIRST, 2), false, {"SPO 01 VF 03"}, {}},
        {&VideoWallPanel, "panel flip of output 3", Quad(30),
         QuadList(WallDlg, CHV4x4ProKVideoWallTaskPanelDlg::IDC_FLIP_ON[2]),
         [](CPropPanel& p, QWidget*) { WallDlg(p).ClickItem(CHV4x4ProKVideoWallTaskPanelDlg::IDC_FLIP_ON[2]); }, false,
         {"SPO 03 DU E"}, {}},
        // The "G" matrix switchers: the name and addresses wait for Update;
        // an EDID and the output switches are queued at once, the buttons
        // mode sent at once. Both generations share these rows.
        {&GMatrixPanel, "name", GMatrix(0), FieldEdit(1520), Typing("LOBBY"), true, {}, {"SPCWNLOBBY"}},
        {&GMatrixPanel, "gateway", GMatrix(0), FieldEdit(1524), Typing("192.168.1.254"), true, {},
         {"SPCETIPR192.168.001.254", "SPCETIPB"}},
        {&GMatrixPanel, "port", GMatrix(0), FieldEdit(1525), Typing("5000"), true, {}, {"SPCETIPP5000.000.000.000", "SPCETIPB"}},
        {&GMatrixPanel, "EDID copy of output 8 on input 3", GMatrix(0), GEdidList(3), ChoosingGEdid(3, 7), false,
         {"SPCEDID03H08"}, {}},
        {&GMatrixPanel, "EDID Default 15 on input 1", GMatrix(0), GEdidList(1), ChoosingGEdid(1, 22), false,
         {"SPCEDID01D15"}, {}},
        {&GMatrixPanel, "output 2 off", GMatrix(0), GSwitch(CFZ8x8GInputsTaskPanelDlg::IDC_ON_FIRST, 2),
         [](CPropPanel&, QWidget* box) { Tick(box); }, false, {"SPO02OFF"}, {}},
        {&GMatrixPanel, "debug mode of output 7", GMatrix(0), GSwitch(CFZ8x8GInputsTaskPanelDlg::IDC_DEBUG_FIRST, 7),
         [](CPropPanel&, QWidget* box) { Tick(box); }, false, {"SPO07DBGON"}, {}},
        {&GMatrixPanel, "analog audio of output 1", GMatrix(0), GSwitch(CFZ8x8GInputsTaskPanelDlg::IDC_ANALOG_FIRST, 1),
         [](CPropPanel&, QWidget* box) { Tick(box); }, false, {"SPO01AAE"}, {}},
        {&GMatrixPanel, "digital audio of output 5", GMatrix(0), GSwitch(CFZ8x8GInputsTaskPanelDlg::IDC_DIGITAL_FIRST, 5),
         [](CPropPanel&, QWidget* box) { Tick(box); }, false, {"SPO05DAE"}, {}},
        {&GMatrixPanel, "buttons mode audio", GMatrix(0), GButtonsMode, ChoosingButtonsMode(2), false, {"SPCFCM2"}, {}},
        {&GMatrix2Panel, "name", GMatrix(1), FieldEdit(1520), Typing("LOBBY"), true, {}, {"SPCWNLOBBY"}},
        {&GMatrix2Panel, "IP address", GMatrix(1), FieldEdit(1522), Typing("192.168.1.77"), true, {},
         {"SPCETIPA192.168.001.077", "SPCETIPB"}},
        {&GMatrix2Panel, "name of output 7", GMatrix(1), QuadList(GNamesDlg, 3056 + 6),
         Renaming(GNamesDlg, u"Stage Left"), false, {"SPO07WNStage Left"}, {}},
        {&GMatrix2Panel, "EDID copy of output 1 on input 8", GMatrix(1), GEdidList(8), ChoosingGEdid(8, 0), false,
         {"SPCEDID08H01"}, {}},
        {&GMatrix2Panel, "output 2 off", GMatrix(1), GSwitch(CFZ8x8GInputsTaskPanelDlg::IDC_ON_FIRST, 2),
         [](CPropPanel&, QWidget* box) { Tick(box); }, false, {"SPO02OFF"}, {}},
        {&GMatrix2Panel, "buttons mode video and audio", GMatrix(1), GButtonsMode, ChoosingButtonsMode(0), false,
         {"SPCFCM0"}, {}},
        // The presentation switchers: name and addresses wait for Update; the
        // port, which no write of theirs carries, is shown only; the
        // inputs/outputs choices go out at once.
        {&PresentationPanel, "name", Presenting(18), FieldEdit(1520), Typing("PODIUM"), true, {}, {"SPCWNPODIUM"}},
        {&PresentationPanel, "IP address", Presenting(18), FieldEdit(1522), Typing("192.168.1.60"), true, {},
         {"SPCETIPA192.168.001.060", "SPCETIPB"}},
        {&PresentationPanel, "the port is shown only", Presenting(18), FieldEdit(1525), Keying("24"), false, {}, {}},
        {&PresentationPanel, "the name typed key by key", Presenting(18), FieldEdit(1520), Keying("X"), true, {},
         {"SPCWNLecternX"}},
        {&PresentationPanel, "auto sense Forced ON", Presenting(18), PresentationIo(IO_AUTO_SENSE),
         ChoosingIo(IO_AUTO_SENSE, 2), false, {"SPCAS2"}, {}},
        {&PresentationPanel, "HDBT input control RS232", Presenting(18),
         PresentationIo(CPresentationIOTaskPanelDlg::IDC_HDBT_CONTROL),
         ChoosingIo(CPresentationIOTaskPanelDlg::IDC_HDBT_CONTROL, 1), false, {"SPI01HBC2"}, {}},
        {&Presentation20Panel, "audio source HDMI Out(ARC)", Presenting(20),
         PresentationIo(CPresentationIOTaskPanelDlg::IDC_AUDIO_SOURCE),
         ChoosingIo(CPresentationIOTaskPanelDlg::IDC_AUDIO_SOURCE, 2), false, {"SPOAS2"}, {}},
        {&Presentation20Panel, "input long range", Presenting(20),
         PresentationIo(CPresentationIOTaskPanelDlg::IDC_LONG_RANGE_INPUT), [](CPropPanel&, QWidget* box) { Tick(box); },
         false, {"SPI01LRM ON"}, {}},
        {&Presentation20Panel, "output long range of the second output", Presenting(20),
         PresentationIo(CPresentationIOTaskPanelDlg::IDC_LONG_RANGE_OUTPUT),
         [](CPropPanel&, QWidget* box) { Tick(box); }, false, {"SPO02LRMON"}, {}},
        // The USB switcher: the name is shown only; every choice goes out at once.
        {&PresentationUsbPanel, "the name is shown only", Presenting(25), FieldEdit(1520), Keying("PODIUM"), false, {},
         {}},
        {&PresentationUsbPanel, "output 1 on", Presenting(25), PresentationIo(CPresentationIOUSBTaskPanelDlg::IDC_OUTPUT_ON),
         [](CPropPanel&, QWidget* box) { Tick(box); }, false, {"SPOON"}, {}},
        {&PresentationUsbPanel, "VGA EDID 1280x720@60", Presenting(25),
         PresentationIo(CPresentationIOUSBTaskPanelDlg::IDC_VGA_EDID),
         ChoosingIo(CPresentationIOUSBTaskPanelDlg::IDC_VGA_EDID, 3), false, {"SPVEDID3"}, {}},
        {&PresentationUsbPanel, "output resolution 1920x1200@60", Presenting(25),
         PresentationIo(CPresentationIOUSBTaskPanelDlg::IDC_OUTPUT_RESOLUTION),
         ChoosingIo(CPresentationIOUSBTaskPanelDlg::IDC_OUTPUT_RESOLUTION, 8), false, {"SPVRES8"}, {}},
        {&PresentationUsbPanel, "aspect ratio 4:3", Presenting(25),
         PresentationIo(CPresentationIOUSBTaskPanelDlg::IDC_ASPECT_RATIO),
         ChoosingIo(CPresentationIOUSBTaskPanelDlg::IDC_ASPECT_RATIO, 2), false, {"SPVAR2"}, {}},
        {&PresentationUsbPanel, "picture mode Natural", Presenting(25),
         PresentationIo(CPresentationIOUSBTaskPanelDlg::IDC_PICTURE_MODE),
         ChoosingIo(CPresentationIOUSBTaskPanelDlg::IDC_PICTURE_MODE, 1), false, {"SPVPM1"}, {}},
        // The wall-plate transmitter: every setting goes out at once, none is staged.
        {&WallPlatePanel, "auto sense forced on", WallPlate, WallPlateControl(CQMBSTxIOTaskPanelDlg::IDC_AUTO_SENSE),
         ChoosingOnWallPlate(CQMBSTxIOTaskPanelDlg::IDC_AUTO_SENSE, 2), false, {"SPCAS2"}, {}},
        {&WallPlatePanel, "HDMI EDID copy from output", WallPlate,
         WallPlateControl(CQMBSTxIOTaskPanelDlg::IDC_HDMI_EDID),
         ChoosingOnWallPlate(CQMBSTxIOTaskPanelDlg::IDC_HDMI_EDID, 0), false, {"SPCEDID01H01"}, {}},
        {&WallPlatePanel, "USB C EDID 4K 18G down to 1080p", WallPlate,
         WallPlateControl(CQMBSTxIOTaskPanelDlg::IDC_USBC_EDID),
         ChoosingOnWallPlate(CQMBSTxIOTaskPanelDlg::IDC_USBC_EDID, 11), false, {"SPCEDID02D11"}, {}},
        {&WallPlatePanel, "switched input USB C", WallPlate, WallPlateControl(CQMBSTxIOTaskPanelDlg::IDC_SWITCH_INPUT),
         ChoosingOnWallPlate(CQMBSTxIOTaskPanelDlg::IDC_SWITCH_INPUT, 1), false, {"SPO01SI02"}, {}},
        {&WallPlatePanel, "output off", WallPlate, WallPlateControl(CQMBSTxIOTaskPanelDlg::IDC_OUTPUT_ON),
         ClickingOnWallPlate(CQMBSTxIOTaskPanelDlg::IDC_OUTPUT_ON), false, {"SPOOFF"}, {}},
        {&WallPlatePanel, "debug on", WallPlate, WallPlateControl(CQMBSTxIOTaskPanelDlg::IDC_DEBUG),
         ClickingOnWallPlate(CQMBSTxIOTaskPanelDlg::IDC_DEBUG), false, {"SPODBGON"}, {}},
        // The families shown as a scan found them, from their own status
        // report: what goes out follows from what the unit reported (its
        // name, its switches), not from values the test set.
        {&ScannedGm22Panel, "GM22UTx audio source HDMI Out(ARC)", nullptr,
         PresentationIo(CPresentationIOTaskPanelDlg::IDC_AUDIO_SOURCE),
         ChoosingIo(CPresentationIOTaskPanelDlg::IDC_AUDIO_SOURCE, 2), false, {"SPOAS2"}, {}},
        {&ScannedUkm42Panel, "UKM42 HDBT input control RS232", nullptr,
         PresentationIo(CPresentationIOTaskPanelDlg::IDC_HDBT_CONTROL),
         ChoosingIo(CPresentationIOTaskPanelDlg::IDC_HDBT_CONTROL, 1), false, {"SPI01HBC2"}, {}},
        {&ScannedUgm52Panel, "UGM52U input long range on", nullptr,
         PresentationIo(CPresentationIOTaskPanelDlg::IDC_LONG_RANGE_INPUT),
         [](CPropPanel&, QWidget* box) { Tick(box); }, false, {"SPI01LRM ON"}, {}},
        {&ScannedUgm72Panel, "UGM72U auto sense Forced ON", nullptr, PresentationIo(IO_AUTO_SENSE),
         ChoosingIo(IO_AUTO_SENSE, 2), false, {"SPCAS2"}, {}},
        {&ScannedVex2x1Panel, "VEX2x1X IP address", nullptr, FieldEdit(1522), Typing("192.168.1.60"), true, {},
         {"SPCETIPA192.168.001.060", "SPCETIPB"}},
        {&ScannedVex4x1Panel, "VEX4x1X name typed key by key", nullptr, FieldEdit(1520), Keying("X"), true, {},
         {"SPCWNSimUnitX"}},
        {&ScannedJ3x1Panel, "J3x1HNTx long range of its HDBT output off", nullptr,
         PresentationIo(CPresentationIOTaskPanelDlg::IDC_LONG_RANGE_OUTPUT),
         [](CPropPanel&, QWidget* box) { Tick(box); }, false, {"SPO01LRMOFF"}, {}},
        {&ScannedJ4x1Panel, "J4x1HNTx long range of its HDBT output off", nullptr,
         PresentationIo(CPresentationIOTaskPanelDlg::IDC_LONG_RANGE_OUTPUT),
         [](CPropPanel&, QWidget* box) { Tick(box); }, false, {"SPO01LRMOFF"}, {}},
        {&ScannedJ2x1Panel, "J2x1HLTx output off", nullptr, PresentationIo(CPresentationIOUSBTaskPanelDlg::IDC_OUTPUT_ON),
         [](CPropPanel&, QWidget* box) { Tick(box); }, false, {"SPOOFF"}, {}},
        {&ScannedGMatrix4Panel, "FZ4x4G output 4 off", nullptr, GSwitch(CFZ8x8GInputsTaskPanelDlg::IDC_ON_FIRST, 4),
         [](CPropPanel&, QWidget* box) { Tick(box); }, false, {"SPO04OFF"}, {}},
        {&ScannedGMatrix4Panel, "FZ4x4G EDID copy of output 4 on input 2", nullptr, GEdidList(2), ChoosingGEdid(2, 3), false,
         {"SPCEDID02H04"}, {}},
    };
    return cases;
}

class PanelRows : public ::testing::Test {
protected:
    void Start(const PanelClass& c)
    {
        ASSERT_TRUE(unit.Start(d, c.simType, c.simModel, [&c](zvsim::McConsoleSim& console) {
            if (c.unit)
                c.unit(console);
            if (c.simType == 32)
                console.SetIdentity(2);  // the control box's application firmware answers
        }));
        d.SetOwner(&frame);
        if (c.scanned) {
            ASSERT_TRUE(unit.Scan(d)) << "identified as type " << d.DeviceType;
        }
        panel = c.make();
        panel->SetHost(&host);
        ASSERT_TRUE(panel->Create(host.Window()));
    }
    void TearDown() override { unit.Stop(); }
    bool RunUntil(const std::function<bool()>& done) { return unit.RunUntil(d, done); }
    bool Settled() const { return zvtest::PtySimUnit::Settled(d); }
    Strings Received() { return unit.Received(); }
    // The writes since entry `from`, without the session opening ahead of
    // the first one, up to the read-back that follows a restart (a status
    // report, "STA", for the families read by one: the link reopens the unit's pty).
    Strings SentSince(size_t from)
    {
        const Strings all = Received();
        Strings sent;
        for (size_t i = from; i < all.size() && all[i].rfind("(Read", 0) != 0 && all[i] != "STA"; ++i)
            if (all[i].rfind("(Open", 0) != 0)
                sent.push_back(all[i]);
        // The wake text of the session that reads a restarted unit back, after
        // the sleep text that closed the last write.
        const Strings wake = Woken({""});
        for (size_t k = 3; k >= 1; --k)
            if (sent.size() > k && sent[sent.size() - k - 1] == wake.back() &&
                std::equal(sent.end() - static_cast<long>(k), sent.end(), wake.begin())) {
                sent.resize(sent.size() - k);
                break;
            }
        return sent;
    }

    ScriptedDeviceUi ui;
    RecordingFrame frame;
    zvtest::RecordingPanelHost host;
    zvtest::PtySimUnit unit;
    CSDevice d;
    std::unique_ptr<CPropPanel> panel;
};

class PanelRowCases : public PanelRows, public ::testing::WithParamInterface<size_t> {
protected:
    // The NX2800 cases: the panel shows the first decoder or encoder of the
    // frame's tables (the second one of each holds another unit's MAC).
    void RecordCase(const RowCase& c)
    {
        frame.rxRecords.resize(2);
        frame.txRecords.resize(2);
        ScannedUnit(frame.rxRecords[0], frame.rxRecords[0].Reported, u"Hall RX", u"192.168.001.060",
                    u"3A:C4:17:00:00:60");
        ScannedUnit(frame.rxRecords[1], frame.rxRecords[1].Reported, u"Bar RX", u"192.168.001.061",
                    u"3A:C4:17:00:00:61");
        ScannedUnit(frame.txRecords[0], frame.txRecords[0].Reported, u"Cam TX", u"192.168.001.050",
                    u"3A:C4:17:00:00:50");
        ScannedUnit(frame.txRecords[1], frame.txRecords[1].Reported, u"PC TX", u"192.168.001.051",
                    u"3A:C4:17:00:00:51");
        panel = c.panel->make();
        panel->SetHost(&host);
        ASSERT_TRUE(panel->Create(host.Window()));
        if (c.panel->shows == Shows::Decoder)
            panel->SetScanRecord(&frame.rxRecords[0], &frame);
        else
            panel->SetScanRecord(&frame.txRecords[0], &frame);
        ASSERT_EQ(host.State(PANE_BUTTON_UPDATE), 0);
        QWidget* control = c.control(*panel);
        ASSERT_NE(control, nullptr);
        frame.queued.clear();
        c.edit(*panel, control);
        EXPECT_EQ(Marked(control), c.marked);
        EXPECT_EQ(host.State(PANE_BUTTON_UPDATE), c.onUpdate.empty() ? 0 : PANE_BUTTON_ENABLED);
        EXPECT_EQ(panel->RowsToWrite(false).size(), c.onUpdate.empty() ? 0u : 1u);
        EXPECT_TRUE(frame.queued.empty());
        if (c.onUpdate.empty())
            return;
        panel->OnUpdateChanged();
        Strings queued;
        for (const CString& q : frame.queued)
            queued.push_back(q.ToUtf8());
        EXPECT_EQ(queued, c.onUpdate);
        EXPECT_TRUE(ui.messages.empty());
        // What was written is the unit's now: nothing is left to update.
        EXPECT_TRUE(panel->RowsToWrite(false).empty());
    }
};

TEST_P(PanelRowCases, EditMarksAndSendsExactlyTheRowsCommands)
{
    const RowCase& c = Cases()[GetParam()];
    SCOPED_TRACE(std::string(c.panel->name) + ": " + c.field);
    if (c.panel->shows != Shows::Device) {
        RecordCase(c);
        return;
    }
    ASSERT_NO_FATAL_FAILURE(Start(*c.panel));
    if (c.device)
        c.device(d);
    panel->SetDevice(&d);
    ASSERT_EQ(host.State(PANE_BUTTON_UPDATE), 0);
    QWidget* control = c.control(*panel);
    ASSERT_NE(control, nullptr);

    const size_t before = Received().size();
    c.edit(*panel, control);
    EXPECT_EQ(Marked(control), c.marked);
    if (!c.atOnce.empty()) {
        ASSERT_TRUE(RunUntil([&] { return Settled() && Received().size() >= before + c.atOnce.size(); }));
        EXPECT_EQ(SentSince(before), c.atOnce);
    }
    // Only staged rows that changed (and are in use) enable Update, and they
    // are what it covers.
    EXPECT_EQ(host.State(PANE_BUTTON_UPDATE), c.onUpdate.empty() ? 0 : PANE_BUTTON_ENABLED);
    EXPECT_EQ(panel->RowsToWrite(false).size(), c.onUpdate.empty() ? 0u : 1u);
    if (c.onUpdate.empty())
        return;
    const size_t beforeUpdate = Received().size();
    panel->OnUpdateChanged();
    // Until the link has sent its queue and the unit has as many lines as expected.
    ASSERT_TRUE(RunUntil([&] {
        return d.Controller->IsQueueEmpty() && SentSince(beforeUpdate).size() >= c.onUpdate.size();
    })) << ::testing::PrintToString(Received());
    EXPECT_EQ(SentSince(beforeUpdate), c.onUpdate);
    EXPECT_TRUE(ui.messages.empty());
}

std::string CaseName(const ::testing::TestParamInfo<size_t>& info)
{
    const RowCase& c = Cases()[info.param];
    std::string name = std::string(c.panel->name).substr(5) + "_" + c.field;
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(AllPanels, PanelRowCases, ::testing::Range<size_t>(0, Cases().size()), CaseName);

// ---- the row rules, on a panel of the test's own --------------------------------

// A switch of the device that opens the MAC edit (standing in for a service mode).
bool InServiceMode(const CSDevice& d) { return d.NewNdValue == 1; }

constexpr PanelField MacInServiceMode = [] {
    PanelField f = PanelFields::Mac;
    f.editable = InServiceMode;
    return f;
}();
constexpr int IDC_GROUP_2 = 4001;
constexpr int IDC_HANDLED_IN_BOOT = 4002;
constexpr int IDC_AT_ONCE = 4003;
constexpr PanelField RuleRows[] = {
    PanelFields::Name,
    MacInServiceMode,
    // Element 2 of an array member, staged until Update.
    {.id = IDC_GROUP_2, .caption = u"Group:", .kind = PanelFieldKind::Bounded, .maxNumber = 99, .index = 2,
     .reportedAt = {.ports = &CSDevice::TxGID}, .workingAt = {.ports = &CSDevice::NewTxGID}},
    // Handled while the unit answers from its bootloader.
    {.id = IDC_HANDLED_IN_BOOT, .caption = u"Kept:", .kind = PanelFieldKind::Bounded, .maxNumber = 99, .index = 2,
     .reportedAt = {.ports = &CSDevice::RxGID}, .workingAt = {.ports = &CSDevice::NewRxGID},
     .boot = RowBoot::Handled},
    // Sent at once by a direct command.
    {.id = IDC_AT_ONCE, .caption = u"Interval:", .kind = PanelFieldKind::Bounded, .maxNumber = 600,
     .reportedAt = {.member = &CSDevice::LT_Dev_Delay}, .minNumber = 3,
     .sender = {.how = RowSend::Command, .command = u"SPDTIME%03d\r\n"}},
};

class RulesPanel : public CPropPanel {
public:
    // A slot the forwarding table sends none of these ids to.
    RulesPanel() : CPropPanel(TaskPanelOwner::LT650) {}

protected:
    void BuildGroups() override { AddFields(AddGroup(u"Rules", GroupStart::Fixed), RuleRows); }
};

class PanelRowRules : public ::testing::Test {
protected:
    void SetUp() override
    {
        SharedRows(d, u"Unit");
        d.NewTxGID[2] = d.TxGID[2] = 11;
        d.NewRxGID[2] = d.RxGID[2] = 21;
        d.LT_Dev_Delay = 5;  // no serial link and no frame: the device has no route to a unit
        panel.SetHost(&host);
        ASSERT_TRUE(panel.Create(host.Window()));
    }
    QLineEdit* Edit(int id) { return panel.GetFieldEdit(id); }

    ScriptedDeviceUi ui;
    zvtest::RecordingPanelHost host;
    CSDevice d;
    RulesPanel panel;
};

TEST_F(PanelRowRules, AnIndexedRowIdTheTableDoesNotKnowReachesItsRowFromTheTaskPanel)
{
    panel.SetDevice(&d);
    EXPECT_EQ(Edit(IDC_GROUP_2)->text(), QStringLiteral("11"));
    Edit(IDC_GROUP_2)->setText(QStringLiteral("40"));
    EXPECT_EQ(d.NewTxGID[2], 40);
    EXPECT_EQ(d.TxGID[2], 11);
    EXPECT_TRUE(Marked(Edit(IDC_GROUP_2)));
    EXPECT_TRUE(panel.IsRowChanged(IDC_GROUP_2));
    EXPECT_EQ(host.State(PANE_BUTTON_UPDATE), PANE_BUTTON_ENABLED);
    EXPECT_EQ(panel.RowsToWrite(false), (std::vector<std::pair<int, int>>{{IDC_GROUP_2, 2}}));
    // A number above the row's range shows the edited value again.
    Edit(IDC_GROUP_2)->setText(QStringLiteral("100"));
    EXPECT_EQ(Edit(IDC_GROUP_2)->text(), QStringLiteral("40"));
    EXPECT_EQ(d.NewTxGID[2], 40);
}

TEST_F(PanelRowRules, EditabilityFollowsTheDevicesSwitchAtEachBinding)
{
    panel.SetDevice(&d);
    EXPECT_TRUE(Edit(PanelFields::Mac.id)->isReadOnly());
    EXPECT_FALSE(Edit(PanelFields::Name.id)->isReadOnly());
    d.NewNdValue = 1;
    panel.SetDevice(&d);
    EXPECT_FALSE(Edit(PanelFields::Mac.id)->isReadOnly());
}

TEST_F(PanelRowRules, InTheBootloaderOnlyTheExemptRowIsHandled)
{
    d.NewTxGID[2] = 40;  // an edit made before the unit went to its bootloader
    d.SetLinkState(1);
    panel.SetDevice(&d);
    EXPECT_TRUE(Edit(IDC_GROUP_2)->isReadOnly());
    EXPECT_EQ(d.NewTxGID[2], 11);
    EXPECT_EQ(Edit(IDC_GROUP_2)->text(), QStringLiteral("11"));
    EXPECT_FALSE(Edit(IDC_HANDLED_IN_BOOT)->isReadOnly());
    Edit(IDC_HANDLED_IN_BOOT)->setText(QStringLiteral("30"));
    EXPECT_EQ(d.NewRxGID[2], 30);
    // The modified check reports no change in the bootloader.
    EXPECT_FALSE(panel.CheckModified());
    EXPECT_TRUE(panel.RowsToWrite(true).empty());
}

TEST_F(PanelRowRules, ARowSentAtOnceNeverCountsAndIsStoredOnlyOnceSent)
{
    panel.SetDevice(&d);
    Edit(IDC_AT_ONCE)->setText(QStringLiteral("20"));
    EXPECT_TRUE(Marked(Edit(IDC_AT_ONCE)));
    EXPECT_FALSE(panel.IsRowChanged(IDC_AT_ONCE));
    EXPECT_EQ(host.State(PANE_BUTTON_UPDATE), 0);
    // The device has no route to the unit: the user is told, nothing is stored.
    panel.GetTaskPanel().OnControlNotify(IDC_AT_ONCE, EN_KILLFOCUS);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0], SETTING_NOT_SENT_MESSAGE);
    EXPECT_EQ(d.LT_Dev_Delay, 5);
    EXPECT_EQ(Edit(IDC_AT_ONCE)->text(), QStringLiteral("5"));
    EXPECT_FALSE(Marked(Edit(IDC_AT_ONCE)));
    // Leaving the text the panel wrote sends nothing.
    panel.GetTaskPanel().OnControlNotify(IDC_AT_ONCE, EN_KILLFOCUS);
    EXPECT_EQ(ui.messages.size(), 1u);
}

// ---- a row sent at once with an edited copy in an I/O block ----------------------

constexpr int IDC_IO_VOLUME = 4010;
constexpr PanelField IoVolumeRow{.id = IDC_IO_VOLUME,
                                 .caption = u"Volume:",
                                 .kind = PanelFieldKind::Bounded,
                                 .maxNumber = 99,
                                 .reportedAt = OwnIoNumber(&IODeviceInfo::Volume),
                                 .workingAt = EditedOwnIoNumber(&IODeviceInfo::Volume),
                                 .sender = {.how = RowSend::Command, .command = u"SPD%04dAV%02d\r\n", .systemId = true}};

// A plain edit of the panel's own, as a sub-dialog has them.
class IoRowPanel : public CPropPanel {
public:
    IoRowPanel() : CPropPanel(TaskPanelOwner::LT650) {}
    QLineEdit* volume = nullptr;

protected:
    void BuildGroups() override
    {
        platform::qt::CXTPTaskPanelGroup* g = AddGroup(u"Audio", GroupStart::Fixed);
        volume = new QLineEdit(&m_wndTaskPanel);
        g->AddControlItem(volume, IDC_IO_VOLUME);
        AttachField(IoVolumeRow, volume);
    }
};

TEST(PanelEditedCopyRows, TheChoiceIsKeptAndMarkedAndStoredAsTheUnitsOnlyOnceSent)
{
    ScriptedDeviceUi ui;
    zvtest::RecordingPanelHost host;
    CSDevice d;  // no serial link and no frame: no route to a unit
    d.OwnIo.SysID = 7;
    d.OwnIo.Volume = 40;
    IoRowPanel panel;
    panel.SetHost(&host);
    ASSERT_TRUE(panel.Create(host.Window()));
    panel.volume->setText(QStringLiteral("40"));  // what the panel fills in before it binds
    panel.SetDevice(&d);
    EXPECT_EQ(d.NewOwnIo.Volume, 40);
    EXPECT_FALSE(panel.IsControlMarked(panel.volume));

    panel.volume->setText(QStringLiteral("55"));
    EXPECT_EQ(d.NewOwnIo.Volume, 55);
    EXPECT_EQ(d.OwnIo.Volume, 40);
    EXPECT_TRUE(panel.IsControlMarked(panel.volume));
    EXPECT_TRUE(panel.IsRowPending(IDC_IO_VOLUME));
    // Never a change for the pane's Update.
    EXPECT_FALSE(panel.IsRowChanged(IDC_IO_VOLUME));
    EXPECT_EQ(host.State(PANE_BUTTON_UPDATE), 0);
    EXPECT_TRUE(panel.RowsToWrite(true).empty());

    // Nothing took it: the user is told, the unit's value stays and the choice stays marked.
    EXPECT_FALSE(panel.CommitEditedRow(IDC_IO_VOLUME));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0], SETTING_NOT_SENT_MESSAGE);
    EXPECT_EQ(d.OwnIo.Volume, 40);
    EXPECT_TRUE(panel.IsControlMarked(panel.volume));

    // Past the range: marked, and taken as the row's most.
    panel.volume->setText(QStringLiteral("0150"));
    EXPECT_TRUE(panel.IsControlMarked(panel.volume));
    EXPECT_TRUE(panel.TakeRowControl(IDC_IO_VOLUME));
    EXPECT_EQ(panel.volume->text(), QStringLiteral("99"));
    EXPECT_EQ(d.NewOwnIo.Volume, 99);
    // Kept without sending (a value the unit took otherwise): the reported value follows.
    EXPECT_TRUE(panel.CommitEditedRow(IDC_IO_VOLUME, -1, false));
    EXPECT_EQ(d.OwnIo.Volume, 99);
    EXPECT_FALSE(panel.IsControlMarked(panel.volume));
    EXPECT_FALSE(panel.IsRowPending(IDC_IO_VOLUME));
}


// The group-ID rule as row options of a number row, here on device members.
constexpr int IDC_KEEPS_EDITED = 4010;
constexpr int IDC_ZERO_LEAVES_TEXT = 4011;
constexpr PanelField NumberRuleRows[] = {
    {.id = IDC_KEEPS_EDITED, .caption = u"ID:", .kind = PanelFieldKind::Number, .reportedNumber = &CSDevice::SystemID,
     .workingNumber = &CSDevice::NewSystemID, .maxNumber = 9999, .options = FIELD_NUMBER_KEEPS_EDITED},
    {.id = IDC_ZERO_LEAVES_TEXT, .caption = u"Group:", .kind = PanelFieldKind::Number,
     .reportedNumber = &CSDevice::MainVersionNumber, .workingNumber = &CSDevice::BootVersionNumber,
     .maxNumber = 9999, .options = FIELD_NUMBER_KEEPS_EDITED | FIELD_NUMBER_ZERO_LEAVES_TEXT},
};

class NumberRulesPanel : public CPropPanel {
public:
    NumberRulesPanel() : CPropPanel(TaskPanelOwner::LT650) {}

protected:
    void BuildGroups() override { AddFields(AddGroup(u"Numbers", GroupStart::Fixed), NumberRuleRows); }
};

TEST(PanelNumberRows, ANumberRowThatKeepsItsEditedValueReadsAsAtoiAndRefusesNegatives)
{
    struct Case {
        int id;
        int editedBefore;
        const char* typed;
        const char* shown;
        int editedAfter;
        bool marked;
    };
    const Case cases[] = {
        {IDC_KEEPS_EDITED, 12, " +40", " +40", 40, true},
        {IDC_KEEPS_EDITED, 12, "", "", 0, true},       // no number: 0
        {IDC_KEEPS_EDITED, 12, "x9", "x9", 0, true},
        {IDC_KEEPS_EDITED, 40, "-3", "40", 40, true},  // the edited value again, still marked
        {IDC_KEEPS_EDITED, 0, "-3", "0", 0, true},
        {IDC_KEEPS_EDITED, 40, "12", "12", 12, false},
        {IDC_ZERO_LEAVES_TEXT, 7, "-3", "7", 7, true},
        {IDC_ZERO_LEAVES_TEXT, 0, "-3", "-3", 0, true},  // an edited 0 leaves the text
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + " '" + c.typed + "'");
        ScriptedDeviceUi ui;
        zvtest::RecordingPanelHost host;
        CSDevice d;
        d.SystemID = 12;
        d.MainVersionNumber = 5;
        d.NewSystemID = c.id == IDC_KEEPS_EDITED ? c.editedBefore : 12;
        d.BootVersionNumber = c.id == IDC_ZERO_LEAVES_TEXT ? c.editedBefore : 5;
        NumberRulesPanel panel;
        panel.SetHost(&host);
        ASSERT_TRUE(panel.Create(host.Window()));
        panel.SetDevice(&d);
        CColorEdit* edit = panel.GetFieldEdit(c.id);
        edit->setText(QString::fromUtf8(c.typed));
        EXPECT_EQ(edit->text(), QString::fromUtf8(c.shown));
        EXPECT_EQ(c.id == IDC_KEEPS_EDITED ? d.NewSystemID : d.BootVersionNumber, c.editedAfter);
        EXPECT_EQ(Marked(edit), c.marked);
        EXPECT_EQ(panel.IsRowChanged(c.id), c.marked);
    }
}

}  // namespace
