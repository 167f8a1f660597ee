// The two wall-plate keypad panels (type codes 28 and 31) end to end: bound
// to a device whose serial link is one end of a pty pair with the simulated
// keypad's console on the other, they are filled by a read and their Update
// and Re-write All send exactly the family's words. The second generation's
// rows leave and come back with the control mode, a mode or an RS-232
// choice goes out at once (and only then counts as the unit's), and the
// restart countdown runs modally before the rows are laid out. In the real
// main frame each panel is shown filled inside the Properties pane and a
// picture of the pane is kept in <build>/artifacts/.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDockWidget>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/mainfrm.h"
#include "comm/mc_controller.h"
#include "dialogs/confirmprompts.h"
#include "platform/qt/cfiledialog.h"
#include "platform/qt/qtconvert.h"
#include "scan/selection.h"
#include "tests/sim/mcconsole.h"
#include "tests/support/mainframetest.h"
#include "tests/support/programfolders.h"
#include "tests/support/scriptedprompts.h"
#include "tests/support/panelinpane.h"
#include "tests/support/panelonunit.h"
#include "tests/support/proppanelhost.h"
#include "tests/support/ptysimunit.h"
#include "tests/support/scaledtimers.h"
#include "tests/support/widgetgrab.h"
#include "tests/support/devicetestsupport.h"
#include "ui/dialogproperties.h"
#include "ui/panels/taskjb8_2properties.h"
#include "ui/panels/taskjb8properties.h"

namespace {

using platform::qt::FromQString;
using platform::qt::CXTPTaskPanelGroup;
using Strings = std::vector<std::string>;
using K = CTaskJB8_2Properties;
using Rs = CRS232TaskPanelDlg;

// The main frame as the keypad panels use it: its service mode, the firmware
// variant "WEB" asked for, and the restart countdown, which runs `during`
// while it is open (the program goes on inside a modal wait).
struct KeypadFrame : RecordingFrame {
    bool IsServiceMode() const override { return serviceMode; }
    FirmwareRecord* DownloadFirmwareDescriptor(int typeCode, int fileVariant, int variant) override
    {
        (void)typeCode, (void)variant;
        webVariants.push_back(fileVariant);
        return nullptr;
    }
    void RunWaitCountdown(int kind, int seconds, bool rescanUsb) override
    {
        countdowns.push_back({kind, seconds, rescanUsb ? 1 : 0});
        if (during)
            during();
    }
    bool serviceMode = false;
    std::vector<int> webVariants;
    std::vector<std::vector<int>> countdowns;
    std::function<void()> during;
};

// A keypad of either generation on the other end of the pty; the second
// generation in Open API mode with its TCP ports and I/O port 2 at 57600 8N1.
struct KeypadUnit : zvtest::PtySimUnit {
    void Start(CSDevice& d, int type, int mode = K::MODE_OPEN_API)
    {
        ASSERT_TRUE(PtySimUnit::Start(d, type, type == 28 ? "ZV-JB8" : "ZV-JB8-N", [mode](zvsim::McConsoleSim& c) {
            c.SetIdentity(2);  // the application firmware answers
            zvsim::McUnitState& s = c.State();
            s.name = "KEYPAD";
            s.values["DC"] = mode;
            s.values["AP0"] = 4580;
            s.values["AP1"] = 4581;
            s.values["AP2"] = 4582;
            s.serial[2] = {57600, 8, 0, 0};
        }));
    }
};

CString Text(const QLineEdit* edit) { return FromQString(edit->text()); }
bool Changed(const CColorEdit* e)
{
    return e->GetBkColor() == CColorEdit::CHANGED_BACK && e->GetTextColor() == CColorEdit::CHANGED_TEXT;
}
// The captions of a group's rows now in it, in order.
Strings Rows(const CXTPTaskPanelGroup* g)
{
    Strings rows;
    for (int i = 0; i < g->GetItemCount(); ++i)
        if (g->GetAt(i)->GetType() == platform::qt::CXTPTaskPanelGroupItem::Kind::Text)
            rows.push_back(g->GetAt(i)->GetCaption().ToUtf8());
    return rows;
}

template <class Panel>
class KeypadPanelTest : public zvtest::PanelOnSimUnitOf<KeypadUnit, Panel, KeypadFrame> {
protected:
    // The file's own readings of an edit, beside the fixture's by control id.
    static CString Text(const QLineEdit* edit) { return ::Text(edit); }
    static bool Changed(const CColorEdit* edit) { return ::Changed(edit); }
    void Start(int type, int mode = K::MODE_OPEN_API) { ASSERT_NO_FATAL_FAILURE(this->Open(type, mode)); }
};

// ---- the wall-plate keypad ----------------------------------------------------------

using Jb8Panel = KeypadPanelTest<CTaskJB8Properties>;

TEST_F(Jb8Panel, AReadFillsThePanelAndTheWritesSendTheKeypadsWords)
{
    ASSERT_NO_FATAL_FAILURE(Start(28));
    ASSERT_NO_FATAL_FAILURE(ReadAndShow());
    EXPECT_EQ(Text(Edit(1520)), u"KEYPAD");
    EXPECT_EQ(Text(Edit(1522)), u"192.168.001.050");
    EXPECT_EQ(Text(Edit(1528)), u"3A:C4:17:00:00:01");
    EXPECT_EQ(panel.GetInfoGroup()->GetCaption(), u"ZV-JB8 Information");
    // The port is shown in its four-digit form and cannot be edited; the
    // MAC only in service mode.
    EXPECT_EQ(Text(Edit(1525)).GetLength(), 4);
    EXPECT_TRUE(Edit(1525)->isReadOnly());
    EXPECT_TRUE(Edit(1528)->isReadOnly());
    EXPECT_FALSE(Edit(1522)->isReadOnly());
    frame.serviceMode = true;
    panel.SetDevice(&d);
    EXPECT_FALSE(Edit(1528)->isReadOnly());
    EXPECT_EQ(host.State(PANE_BUTTON_UPDATE), 0);
    EXPECT_EQ(host.State(PANE_BUTTON_REWRITE), PANE_BUTTON_ENABLED);

    Edit(1520)->setText(QStringLiteral("DOOR"));
    Edit(1523)->setText(QStringLiteral("255.255.0.0"));
    EXPECT_TRUE(Changed(Edit(1520)));
    EXPECT_EQ(host.State(PANE_BUTTON_UPDATE), PANE_BUTTON_ENABLED);
    EXPECT_EQ(Sent([&] { panel.OnUpdateChanged(); }, 3),
              (Strings{"(SaveUN<DOOR            >)", "(SaveSM<FFFF0000>)", "(AppNET)"}));
    ASSERT_TRUE(unit.RunUntil(d, [&] { return unit.Settled(d); }));
    // Re-write All in service mode: the MAC too.
    EXPECT_EQ(Sent([&] { panel.OnRewriteAll(); }, 7),
              (Strings{"(SaveUN<DOOR            >)", "(SaveMC<3AC417000001>)", "(SaveSM<FFFF0000>)",
                       "(SaveDG<C0A80101>)", "(SaveND<0>)", "(SaveIP<C0A80132>)", "(AppNET)"}));
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(Jb8Panel, TheBootloaderStateMarksTheNameAndLocksEveryField)
{
    ASSERT_NO_FATAL_FAILURE(Start(28));
    ASSERT_NO_FATAL_FAILURE(ReadAndShow());
    Edit(1522)->setText(QStringLiteral("10.0.0.9"));
    d.LinkState = 1;
    panel.SetDevice(&d);
    EXPECT_EQ(Text(Edit(1520)), u"KEYPAD (Bootloader)");
    EXPECT_TRUE(Changed(Edit(1520)));
    for (int id : {1520, 1528, 1522, 1523, 1524, 1525})
        EXPECT_TRUE(Edit(id)->isReadOnly()) << id;
    EXPECT_EQ(d.NewMainIPAddress, d.MainIPAddress);
    EXPECT_FALSE(panel.CheckModified());
    panel.OnRewriteAll();
    EXPECT_TRUE(d.Controller->IsQueueEmpty());
}

// ---- the model variants of both generations --------------------------------------------

struct VariantCase {
    int type;
    int spec;
    const char16_t* caption;
    const char16_t* title;
    int web;
};

class KeypadVariants : public ::testing::TestWithParam<VariantCase> {};

TEST_P(KeypadVariants, CaptionFileTitleAndWebFirmwareFollowTheVariant)
{
    const VariantCase& c = GetParam();
    KeypadFrame frame;
    zvtest::RecordingPanelHost host;
    CSDevice d;
    d.DeviceType = c.type;
    d.SpecControl = c.spec;
    d.SetOwner(&frame);
    std::unique_ptr<CSwitcherPanelFrame> panel;
    if (c.type == 28)
        panel = std::make_unique<CTaskJB8Properties>();
    else
        panel = std::make_unique<CTaskJB8_2Properties>();
    panel->SetHost(&host);
    ASSERT_TRUE(panel->Create(host.Window()));
    panel->SetDevice(&d);
    EXPECT_EQ(panel->GetInfoGroup()->GetCaption(), c.caption);
    EXPECT_EQ(panel->GetFirmwareDialogTitle(), c.title);
    panel->OnWebFirmware(0);
    EXPECT_EQ(frame.webVariants, std::vector<int>{c.web});
}

// Type 28 with variant 2 says "-2" while "WEB" fetches the first keypad's firmware.
INSTANTIATE_TEST_SUITE_P(
    BothGenerations, KeypadVariants,
    ::testing::Values(VariantCase{28, 0, u"ZV-JB8 Information", u"Select ZV-JB8 Firmware", 1},
                      VariantCase{28, 1, u"ZV-JB8-2 Information", u"Select ZV-JB8 Firmware", 2},
                      VariantCase{28, 2, u"ZV-JB8-2 Information", u"Select ZV-JB8 Firmware", 1},
                      VariantCase{31, 1, u"ZV-JB8-2 Information", u"Select ZV-JB8-2 Firmware", 2},
                      VariantCase{31, 2, u"ZV-JB8-3 Information", u"Select ZV-JB8-3 Firmware", 3},
                      VariantCase{31, 0, u"ZV-JB8-3 Information", u"Select ZV-JB8-3 Firmware", 3}));

// ---- firmware of the other keypad model --------------------------------------------------

// The row of a group whose text item is `caption`: the edit after it.
QLineEdit* RowAfter(CPropPanel& panel, const char16_t* caption)
{
    CPropTaskPanel& tp = panel.GetTaskPanel();
    for (int g = 0; g < tp.GetGroupCount(); ++g) {
        const CXTPTaskPanelGroup* group = tp.GetAt(g);
        for (int i = 0; i + 1 < group->GetItemCount(); ++i)
            if (group->GetAt(i)->GetType() == platform::qt::CXTPTaskPanelGroupItem::Kind::Text &&
                group->GetAt(i)->GetCaption() == CString(caption))
                return qobject_cast<QLineEdit*>(group->GetAt(i + 1)->GetControlHandle());
    }
    return nullptr;
}

// A main firmware file as the frame's table reads it: the 296-byte header
// (model, version, image size) and the image.
void WriteKeypadFirmware(const std::string& path, const char* model, int imageSize)
{
    std::string bytes(296 + static_cast<size_t>(imageSize), '\x5a');
    std::fill(bytes.begin(), bytes.begin() + 296, '\0');
    bytes.replace(0, std::strlen(model), model);
    bytes.replace(17, 5, "1.0.0");
    for (int i = 0; i < 4; ++i)
        bytes[292 + static_cast<size_t>(i)] = static_cast<char>((imageSize >> (8 * i)) & 0xff);
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
    std::fclose(f);
}

CString WrongKeypadFirmware(const CString& file, const CString& unit)
{
    return u"Wrong firmware file! The file is for " + file + u", but this device is a " + unit +
           u". Nothing was loaded; please select " + unit + u" firmware.";
}

// Through the panel's own buttons and the main frame's firmware table, which
// takes either model of a generation's file for the type code: "..." picks
// the file, "Update Firmware" loads it only into a unit of that model; for
// any other it says which is which and asks nothing.
TEST(KeypadFirmwareCheck, UpdateFirmwareLoadsAChosenFileOnlyIntoAUnitOfItsModel)
{
    QTemporaryDir dir;
    zvtest::ScopedProgramFolders folders(CString::FromUtf8(dir.path().toStdString() + "/"));
    auto frame = std::make_unique<CMainFrame>();
    ASSERT_EQ(frame->OnCreate(), 0);
    ScriptedDeviceUi ui;
    zvtest::RecordingPanelHost host;
    CTaskJB8Properties jb8;
    CTaskJB8_2Properties jb8_2;
    for (CSwitcherPanelFrame* p : std::initializer_list<CSwitcherPanelFrame*>{&jb8, &jb8_2}) {
        p->SetHost(&host);
        ASSERT_TRUE(p->Create(host.Window()));
    }

    struct Row {
        int type;
        int spec;
        const char* file;
        const char16_t* caption;
        bool loads;
    } rows[] = {
        {28, 0, "ZV-JB8", u"ZV-JB8 Information", true},
        {28, 0, "ZV-JB8-2", u"ZV-JB8 Information", false},
        {28, 1, "ZV-JB8-2", u"ZV-JB8-2 Information", true},
        {28, 2, "ZV-JB8", u"ZV-JB8-2 Information", false},
        {28, 2, "ZV-JB8-2", u"ZV-JB8-2 Information", true},
        {31, 1, "ZV-JB8-3", u"ZV-JB8-2 Information", false},
        {31, 2, "ZV-JB8-3", u"ZV-JB8-3 Information", true},
        {31, 2, "ZV-JB8-2", u"ZV-JB8-3 Information", false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.type) + "/" + std::to_string(r.spec) + " " + r.file);
        const std::string path = dir.path().toStdString() + "/" + r.file + ".zvf";
        ASSERT_NO_FATAL_FAILURE(WriteKeypadFirmware(path, r.file, 300));
        CSwitcherPanelFrame& panel = r.type == 28 ? static_cast<CSwitcherPanelFrame&>(jb8) : jb8_2;
        CSDevice d;
        d.DeviceType = r.type;
        d.SpecControl = r.spec;
        d.SetOwner(frame->DeviceOwner());
        d.Controller = new DeviceController(&d, d.DeviceType);
        panel.SetDevice(&d);
        {
            zvtest::ScriptedPrompts prompts;
            prompts.DriveDialog(IDD_FILEDIALOG, [&](platform::ModalDialog& dlg) {
                EXPECT_TRUE(dlg.TypeItemText(IDC_FILEDIALOG_NAME, CString::FromUtf8(path)));
                EXPECT_TRUE(dlg.ClickItem(IDOK));
            });
            ASSERT_TRUE(panel.GetFileDialog().ClickItem(CFileTaskPanelDlg::IDC_BROWSE));
        }
        panel.SetDevice(&d);  // as the frame shows the current device again
        EXPECT_EQ(panel.GetInfoGroup()->GetCaption(), r.caption);
        ASSERT_NE(RowAfter(panel, u"File F/W Device:"), nullptr);
        EXPECT_EQ(FromQString(RowAfter(panel, u"File F/W Device:")->text()), CString::FromUtf8(r.file));
        EXPECT_EQ(FromQString(panel.GetFirmwareFileEdit()->text()), CString::FromUtf8(path));

        ui.messages.clear();
        {
            // Only a load asks its question; an unscripted dialog fails the test.
            zvtest::ScriptedPrompts prompts;
            if (r.loads)
                prompts.DriveDialog(IDD_IS_WR_FIRMWARE,
                                    [](platform::ModalDialog& dlg) { EXPECT_TRUE(dlg.ClickItem(IDOK)); });
            ASSERT_TRUE(panel.GetFileDialog().ClickItem(CFileTaskPanelDlg::IDC_UPDATE_FIRMWARE));
        }
        if (r.loads) {
            EXPECT_TRUE(ui.messages.empty());
            EXPECT_FALSE(d.Controller->IsQueueEmpty());
            EXPECT_EQ(d.Controller->PendingAction, SESSION_JUMP_BOOTLOADER);
        } else {
            const CString unitModel = CString(r.caption).Left(CString(r.caption).GetLength() - 12);
            EXPECT_EQ(ui.messages, std::vector<CString>{WrongKeypadFirmware(CString::FromUtf8(r.file), unitModel)});
            EXPECT_TRUE(d.Controller->IsQueueEmpty());
        }
        panel.SetDevice(nullptr);
    }
}

// A file of the other keypad generation (which the frame's table does not
// take for the type code) chosen with "...": the user is told why nothing
// was loaded, the status pane says so, and the panel shows no file.
TEST(KeypadFirmwareCheck, AFileOfTheOtherGenerationChosenWithThreeDotsSaysWhyNothingLoaded)
{
    QTemporaryDir dir;
    zvtest::ScopedProgramFolders folders(CString::FromUtf8(dir.path().toStdString() + "/"));
    auto frame = std::make_unique<CMainFrame>();
    ASSERT_EQ(frame->OnCreate(), 0);
    ScriptedDeviceUi ui;
    zvtest::RecordingPanelHost host;
    CTaskJB8Properties jb8;
    CTaskJB8_2Properties jb8_2;
    for (CSwitcherPanelFrame* p : std::initializer_list<CSwitcherPanelFrame*>{&jb8, &jb8_2}) {
        p->SetHost(&host);
        ASSERT_TRUE(p->Create(host.Window()));
    }
    struct Row {
        int type;
        int spec;
        const char* file;
        const char16_t* takes;
    } rows[] = {
        {28, 0, "ZV-JB8-3", u"ZV-JB8 or ZV-JB8-2"},
        {28, 1, "ZV-JB8-3", u"ZV-JB8 or ZV-JB8-2"},
        {31, 0, "ZV-JB8", u"ZV-JB8-2 or ZV-JB8-3"},
        {31, 1, "ZV-JB8", u"ZV-JB8-2 or ZV-JB8-3"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.type) + "/" + std::to_string(r.spec) + " " + r.file);
        const std::string path = dir.path().toStdString() + "/" + r.file + ".zvf";
        ASSERT_NO_FATAL_FAILURE(WriteKeypadFirmware(path, r.file, 300));
        CSwitcherPanelFrame& panel = r.type == 28 ? static_cast<CSwitcherPanelFrame&>(jb8) : jb8_2;
        CSDevice d;
        d.DeviceType = r.type;
        d.SpecControl = r.spec;
        d.SetOwner(frame->DeviceOwner());
        d.Controller = new DeviceController(&d, d.DeviceType);
        panel.SetDevice(&d);
        frame->StatusView().Edit()->clear();
        {
            zvtest::ScriptedPrompts prompts;
            prompts.DriveDialog(IDD_FILEDIALOG, [&](platform::ModalDialog& dlg) {
                EXPECT_TRUE(dlg.TypeItemText(IDC_FILEDIALOG_NAME, CString::FromUtf8(path)));
                EXPECT_TRUE(dlg.ClickItem(IDOK));
            });
            prompts.Answer(IDOK);
            ASSERT_TRUE(panel.GetFileDialog().ClickItem(CFileTaskPanelDlg::IDC_BROWSE));
            ASSERT_FALSE(prompts.Prompts().empty());
            EXPECT_EQ(prompts.Prompts().back().text, u"Wrong firmware file! The file is for " +
                                                         CString::FromUtf8(r.file) + u", but this device takes " +
                                                         r.takes + u" firmware. Nothing was loaded.");
        }
        ASSERT_TRUE(zvtest::PumpPosted());
        const QString status = frame->StatusView().Edit()->toPlainText();
        EXPECT_TRUE(status.contains(QStringLiteral("Firmware file for another model (%1) not loaded: %2")
                                        .arg(QString::fromUtf8(r.file), QString::fromStdString(path))))
            << status.toStdString();
        EXPECT_FALSE(status.contains(QStringLiteral("Firmware Select Successful"))) << status.toStdString();
        panel.SetDevice(&d);
        EXPECT_EQ(d.FirmwareImage, nullptr);
        EXPECT_TRUE(panel.GetFirmwareFileEdit()->text().isEmpty());
        ASSERT_NE(RowAfter(panel, u"File F/W Device:"), nullptr);
        EXPECT_NE(FromQString(RowAfter(panel, u"File F/W Device:")->text()), CString::FromUtf8(r.file));
        EXPECT_TRUE(ui.messages.empty());
        panel.SetDevice(nullptr);
    }
}

// The frame as "WEB" reaches it: the download of file variant 1 or 2 of type
// 28 (the first keypad's firmware or the "-2" one) and the question.
struct KeypadDownloadFrame : RecordingFrame {
    FirmwareRecord* DownloadFirmwareDescriptor(int typeCode, int fileVariant, int variant) override
    {
        (void)typeCode, (void)variant;
        FirmwareRecord& r = fileVariant == 2 ? second : first;
        r.Header = FirmwareHeader{};
        const char* model = fileVariant == 2 ? "ZV-JB8-2" : "ZV-JB8";
        std::memcpy(r.Header.Model, model, std::strlen(model));
        r.Header.ImageLength = 64;
        r.ImageData.reset(new BYTE[65]());
        return &r;
    }
    int ConfirmFirmwareUpdate(int mode, int* multiDevice, const CString&) override
    {
        questions.push_back(mode);
        *multiDevice = 0;
        return IDOK;
    }
    FirmwareRecord first, second;
    std::vector<int> questions;
};

// A type-28 keypad of variant 2 is named "-2" while "WEB" fetches the first
// keypad's firmware: "Update Firmware" then refuses it; variant 1 fetches
// and loads the "-2" firmware.
TEST(KeypadFirmwareCheck, WebFirmwareOfTheFirstKeypadIsNotLoadedIntoAKeypadNamedMinusTwo)
{
    struct Row {
        int spec;
        const char16_t* device;  // "File F/W Device:"
        bool loads;
    } rows[] = {{0, u"ZV-JB8", true}, {1, u"ZV-JB8-2", true}, {2, u"ZV-JB8", false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.spec);
        ScriptedDeviceUi ui;
        KeypadDownloadFrame frame;
        zvtest::RecordingPanelHost host;
        CTaskJB8Properties panel;
        panel.SetHost(&host);
        ASSERT_TRUE(panel.Create(host.Window()));
        CSDevice d;
        d.DeviceType = 28;
        d.SpecControl = r.spec;
        d.SetOwner(&frame);
        AttachController(d);
        panel.SetDevice(&d);

        ASSERT_TRUE(panel.GetFileDialog().ClickItem(CFileTaskPanelDlg::IDC_WEB));
        panel.SetDevice(&d);
        EXPECT_EQ(FromQString(RowAfter(panel, u"File F/W Device:")->text()), r.device);
        ASSERT_TRUE(panel.GetFileDialog().ClickItem(CFileTaskPanelDlg::IDC_UPDATE_FIRMWARE));
        if (r.loads) {
            EXPECT_EQ(frame.questions, std::vector<int>{0});
            EXPECT_EQ(d.Controller->PendingAction, SESSION_JUMP_BOOTLOADER);
            EXPECT_TRUE(ui.messages.empty());
        } else {
            EXPECT_TRUE(frame.questions.empty());
            EXPECT_TRUE(PendingEntries(*d.Controller).empty());
            EXPECT_EQ(ui.messages, std::vector<CString>{WrongKeypadFirmware(u"ZV-JB8", u"ZV-JB8-2")});
        }
    }
}

// ---- the second generation ------------------------------------------------------------

using Jb8_2Panel = KeypadPanelTest<CTaskJB8_2Properties>;

const Strings ModeOneRows[] = {{"Control Mode:"}, {"Port Mode:"}, {"Port Mode:"}};
const Strings ModeFourRows[] = {
    {"Control Mode:", "Control TCP Port:"}, {"Port Mode:", "TCP Port:"}, {"Port Mode:", "TCP Port:", "RS232 Settings:"}};

void ExpectRows(CTaskJB8_2Properties& p, const Strings (&rows)[3])
{
    const CXTPTaskPanelGroup* groups[] = {p.GetControlGroup(), p.GetPortGroup(0), p.GetPortGroup(1)};
    for (int g = 0; g < 3; ++g) {
        EXPECT_EQ(Rows(groups[g]), rows[g]) << g;
        // Each row is its caption and its control, never twice.
        EXPECT_EQ(groups[g]->GetItemCount(), static_cast<int>(2 * rows[g].size())) << g;
    }
}

TEST_F(Jb8_2Panel, AReadFillsEveryGroupAndTheWritesSendTheKeypadsWords)
{
    ASSERT_NO_FATAL_FAILURE(Start(31));
    ASSERT_NO_FATAL_FAILURE(ReadAndShow());
    EXPECT_EQ(d.Control_Mode, K::MODE_OPEN_API);
    ExpectRows(panel, ModeFourRows);
    EXPECT_EQ(panel.GetControlModeCombo()->currentText(), QStringLiteral("Trilink Open API"));
    EXPECT_EQ(Text(Edit(K::IDC_CONTROL_TCP_PORT)), u"4580");
    EXPECT_EQ(Text(Edit(K::IDC_TCP_PORT)), u"4581");
    EXPECT_EQ(Text(Edit(K::IDC_TCP_PORT + 1)), u"4582");
    EXPECT_EQ(panel.GetRs232Dialog().GetDlgItemAs<QComboBox>(Rs::IDC_BAUDRATE)->currentText(), QStringLiteral("57600"));
    EXPECT_EQ(panel.GetRs232Dialog().ItemGetCurSel(Rs::IDC_DATA_LENGTH), 0);
    EXPECT_EQ(host.State(PANE_BUTTON_UPDATE), 0);

    // Update Changed: the changed TCP ports, then the reset (no network value changed).
    Edit(K::IDC_CONTROL_TCP_PORT)->setText(QStringLiteral("5000"));
    Edit(K::IDC_TCP_PORT + 1)->setText(QStringLiteral("5002"));
    EXPECT_TRUE(Changed(Edit(K::IDC_CONTROL_TCP_PORT)));
    EXPECT_EQ(Sent([&] { panel.OnUpdateChanged(); }, 3),
              (Strings{"(SaveAP<0,5000>)", "(SaveAP<2,5002>)", "(GLRESET)"}));
    ASSERT_TRUE(unit.RunUntil(d, [&] { return unit.Settled(d); }));
    // Read back, the ports are the unit's and nothing is marked.
    ASSERT_NO_FATAL_FAILURE(ReadAndShow());
    EXPECT_EQ(d.Main_APIPort, 5000);
    EXPECT_FALSE(Changed(Edit(K::IDC_CONTROL_TCP_PORT)));

    // Re-write All: every value in the family's order.
    EXPECT_EQ(Sent([&] { panel.OnRewriteAll(); }, 11),
              (Strings{"(SaveUN<KEYPAD          >)", "(SaveDC<4>)", "(SaveAP<0,5000>)", "(SaveAP<1,4581>)",
                       "(SaveAP<2,5002>)", "(SaveRS<2,57600,8,0,0>)", "(SaveSM<FFFFFF00>)", "(SaveDG<C0A80101>)",
                       "(SaveND<0>)", "(SaveIP<C0A80132>)", "(AppNET)"}));
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(Jb8_2Panel, TheControlModeGoesOutAtOnceAndTheRowsFollowAfterTheCountdown)
{
    ASSERT_NO_FATAL_FAILURE(Start(31, K::MODE_STANDARD));
    ASSERT_NO_FATAL_FAILURE(ReadAndShow());
    ExpectRows(panel, ModeOneRows);
    EXPECT_EQ(panel.GetControlModeCombo()->currentText(), QStringLiteral("Standard/Tessaro"));

    // While the countdown runs the rows are still those of mode 1.
    frame.during = [&] { ExpectRows(panel, ModeOneRows); };
    const size_t before = unit.Received().size();
    panel.GetControlModeCombo()->setCurrentIndex(1);
    panel.GetTaskPanel().OnControlNotify(K::IDC_CONTROL_MODE, CBN_SELENDOK);
    EXPECT_EQ(frame.countdowns, (std::vector<std::vector<int>>{{1, 20, 0}}));
    ExpectRows(panel, ModeFourRows);
    EXPECT_EQ(d.Control_Mode, 4);
    EXPECT_EQ(d.NewControl_Mode, 4);
    // The console logs the carriage return that ends the text as a line of its own.
    ASSERT_TRUE(unit.RunUntil(d, [&] { return unit.SentSince(before).size() >= 3; }));
    EXPECT_EQ(unit.SentSince(before), (Strings{"(SaveDC<4>)", "(GLRESET)", ""}));

    // The mode already set: the same command and countdown, the rows stay.
    frame.during = nullptr;
    panel.GetTaskPanel().OnControlNotify(K::IDC_CONTROL_MODE, CBN_SELENDOK);
    EXPECT_EQ(frame.countdowns.size(), 2u);
    ExpectRows(panel, ModeFourRows);

    // Back and forth never duplicates a row.
    for (int item : {0, 1, 0}) {
        panel.GetControlModeCombo()->setCurrentIndex(item);
        panel.GetTaskPanel().OnControlNotify(K::IDC_CONTROL_MODE, CBN_SELENDOK);
    }
    ExpectRows(panel, ModeOneRows);
    EXPECT_EQ(frame.countdowns.size(), 5u);
    EXPECT_EQ(host.State(PANE_BUTTON_UPDATE), 0);
    EXPECT_TRUE(ui.messages.empty());
}

// A mode that is neither 1 nor 4 leaves the rows as the device before left them.
TEST_F(Jb8_2Panel, AnotherModeLeavesTheRowsAsTheyWere)
{
    ASSERT_NO_FATAL_FAILURE(Start(31, K::MODE_STANDARD));
    ASSERT_NO_FATAL_FAILURE(ReadAndShow());
    CSDevice fresh;  // mode 3, as created
    fresh.DeviceType = 31;
    panel.SetDevice(&fresh);
    ExpectRows(panel, ModeOneRows);
}

TEST_F(Jb8_2Panel, AModeOrRs232ChoiceThatCannotGoOutChangesNothingAndSaysSo)
{
    ASSERT_NO_FATAL_FAILURE(Start(31, K::MODE_STANDARD));
    ASSERT_NO_FATAL_FAILURE(ReadAndShow());
    // A session still has operations queued: the text would cut into it.
    d.Controller->QueueReboot();
    const size_t before = unit.Received().size();
    panel.GetControlModeCombo()->setCurrentIndex(1);
    panel.GetTaskPanel().OnControlNotify(K::IDC_CONTROL_MODE, CBN_SELENDOK);
    EXPECT_EQ(d.Control_Mode, 1);
    EXPECT_EQ(d.NewControl_Mode, 1);
    EXPECT_TRUE(frame.countdowns.empty());
    EXPECT_EQ(panel.GetControlModeCombo()->currentIndex(), 0);
    ExpectRows(panel, ModeOneRows);
    ASSERT_TRUE(panel.GetRs232Dialog().ChooseItem(Rs::IDC_BAUDRATE, 3));
    EXPECT_EQ(d.NewRSBaudrate[2], 57600);
    EXPECT_EQ(d.RSBaudrate[2], 57600);
    EXPECT_EQ(panel.GetRs232Dialog().GetDlgItemAs<QComboBox>(Rs::IDC_BAUDRATE)->currentText(), QStringLiteral("57600"));
    ASSERT_EQ(ui.messages.size(), 2u);
    EXPECT_EQ(ui.messages[0], CString(SETTING_NOT_SENT_MESSAGE));
    EXPECT_EQ(unit.SentSince(before), Strings{});
}

// The selection moves on while the countdown runs: the panel does not lay
// out a device it no longer shows.
TEST_F(Jb8_2Panel, ASelectionReplacedDuringTheCountdownIsNotShownAgain)
{
    ASSERT_NO_FATAL_FAILURE(Start(31, K::MODE_STANDARD));
    ASSERT_NO_FATAL_FAILURE(ReadAndShow());
    frame.during = [&] { panel.SetDevice(nullptr); };
    panel.GetControlModeCombo()->setCurrentIndex(1);
    panel.GetTaskPanel().OnControlNotify(K::IDC_CONTROL_MODE, CBN_SELENDOK);
    EXPECT_EQ(frame.countdowns.size(), 1u);
    EXPECT_EQ(panel.GetDevice(), nullptr);
    ExpectRows(panel, ModeOneRows);
}

TEST_F(Jb8_2Panel, EachRs232ChoiceSendsAllFourValuesOnce)
{
    ASSERT_NO_FATAL_FAILURE(Start(31));
    ASSERT_NO_FATAL_FAILURE(ReadAndShow());
    // Each text ends in a carriage return (the console's empty line).
    EXPECT_EQ(Sent([&] { panel.GetRs232Dialog().ChooseItem(Rs::IDC_BAUDRATE, 3); }, 2),
              (Strings{"(SaveRS<2,19200,8,0,0>)", ""}));
    EXPECT_EQ(d.RSBaudrate[2], 19200);
    EXPECT_EQ(Sent([&] { panel.GetRs232Dialog().ChooseItem(Rs::IDC_DATA_LENGTH, 1); }, 2),
              (Strings{"(SaveRS<2,19200,7,0,0>)", ""}));
    EXPECT_EQ(d.RSLength[2], 7);
    EXPECT_EQ(host.State(PANE_BUTTON_UPDATE), 0);
    // The stored value: nothing.
    ASSERT_TRUE(unit.RunUntil(d, [&] { return unit.Settled(d); }));
    const size_t before = unit.Received().size();
    panel.GetRs232Dialog().ChooseItem(Rs::IDC_DATA_LENGTH, 1);
    EXPECT_EQ(unit.Received().size(), before);
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(Jb8_2Panel, Rs232ValuesOutsideTheListsLeaveTheListsAsTheyAre)
{
    ASSERT_NO_FATAL_FAILURE(Start(31));
    ASSERT_NO_FATAL_FAILURE(ReadAndShow());
    d.NewRSBaudrate[2] = d.RSBaudrate[2] = 1200;
    d.NewRSLength[2] = d.RSLength[2] = 6;
    d.NewRSParity[2] = d.RSParity[2] = 3;
    panel.SetDevice(&d);
    EXPECT_EQ(panel.GetRs232Dialog().GetDlgItemAs<QComboBox>(Rs::IDC_BAUDRATE)->currentText(), QStringLiteral("57600"));
    EXPECT_EQ(panel.GetRs232Dialog().ItemGetCurSel(Rs::IDC_DATA_LENGTH), -1);
    EXPECT_EQ(panel.GetRs232Dialog().ItemGetCurSel(Rs::IDC_PARITY), -1);
    EXPECT_EQ(panel.GetRs232Dialog().ItemGetCurSel(Rs::IDC_STOP_BITS), 0);
}

TEST_F(Jb8_2Panel, TcpPortEditsTakePortsFromOneTo65535AndCountWhileHidden)
{
    ASSERT_NO_FATAL_FAILURE(Start(31));
    ASSERT_NO_FATAL_FAILURE(ReadAndShow());
    CColorEdit* control = Edit(K::IDC_CONTROL_TCP_PORT);
    struct Case {
        const char* typed;
        const char16_t* shown;
        int stored;
    };
    const Case cases[] = {
        {"", u"4580", 4580},        // emptied: the stored port comes back
        {"5000", u"5000", 5000},
        {"0", u"5000", 5000},       // not a port
        {"70000", u"5000", 5000},   // more than a port holds
        {"65535", u"65535", 65535},
        {"1", u"1", 1},
    };
    for (const Case& c : cases) {
        control->setText(QString::fromUtf8(c.typed));
        EXPECT_EQ(Text(control), c.shown) << c.typed;
        EXPECT_EQ(d.NewMain_APIPort, c.stored) << c.typed;
    }
    // I/O port 1's edit takes any character: letters alone are undone, a
    // leading number is taken and the letters stay.
    CColorEdit* port1 = Edit(K::IDC_TCP_PORT);
    port1->setText(QStringLiteral("abc"));
    EXPECT_EQ(Text(port1), u"4581");
    port1->setText(QStringLiteral("12ab"));
    EXPECT_EQ(Text(port1), u"12ab");
    EXPECT_EQ(d.NewAPIPort[1], 12);
    EXPECT_TRUE(Changed(port1));

    // In mode 1 the rows are out, and a changed port still counts.
    d.NewControl_Mode = d.Control_Mode = K::MODE_STANDARD;
    panel.SetDevice(&d);
    ExpectRows(panel, ModeOneRows);
    EXPECT_TRUE(panel.CheckModified());
    EXPECT_EQ(host.State(PANE_BUTTON_UPDATE), PANE_BUTTON_ENABLED);
}

TEST_F(Jb8_2Panel, InTheBootloaderChoicesSnapBackWithoutACommand)
{
    ASSERT_NO_FATAL_FAILURE(Start(31, K::MODE_STANDARD));
    ASSERT_NO_FATAL_FAILURE(ReadAndShow());
    d.LinkState = 1;
    panel.SetDevice(&d);
    EXPECT_EQ(Text(Edit(1520)), u"KEYPAD (Bootloader)");
    const size_t before = unit.Received().size();
    panel.GetControlModeCombo()->setCurrentIndex(1);
    panel.GetTaskPanel().OnControlNotify(K::IDC_CONTROL_MODE, CBN_SELENDOK);
    EXPECT_EQ(panel.GetControlModeCombo()->currentIndex(), 0);
    panel.GetRs232Dialog().ItemSetCurSel(Rs::IDC_BAUDRATE, 3);
    panel.OnBaudrateSelected(1, 1);
    EXPECT_EQ(panel.GetRs232Dialog().GetDlgItemAs<QComboBox>(Rs::IDC_BAUDRATE)->currentText(), QStringLiteral("57600"));
    EXPECT_TRUE(frame.countdowns.empty());
    EXPECT_EQ(unit.Received().size(), before);
    // The TCP ports still take what is typed; the check reports no change.
    Edit(K::IDC_TCP_PORT + 1)->setText(QStringLiteral("6000"));
    EXPECT_EQ(d.NewAPIPort[2], 6000);
    EXPECT_FALSE(panel.CheckModified());
}

// ---- in the main frame's Properties pane ---------------------------------------------

struct KeypadsInThePane : zvtest::MainFrameTest {
    KeypadsInThePane() : MainFrameTest(CMainFrame::ID_PANE_PROPERTIES, QSize(1200, 1400)) {}
    void TearDown() override
    {
        unit.Stop();
        MainFrameTest::TearDown();
    }
    CDialogProperties& PaneHost() { return frame->PropertiesView().GetHost(); }
    QDockWidget* Pane() { return frame->PaneManager().FindPane(CMainFrame::ID_PANE_PROPERTIES); }

    // Selects the unit, reads it through the pane, shows it again with every
    // group open and keeps a picture of the pane.
    void ShowFilled(CSDevice& d, int slot, const char* picture)
    {
        d.SetOwner(frame->DeviceOwner());
        frame->DeviceWindow().ShowObjectProperties(PANEL_DEVICE, &d);
        ASSERT_EQ(PaneHost().GetCurrentPanel(), slot);
        PaneHost().OnReadSettings();
        ASSERT_TRUE(unit.RunUntil(d, [&] { return unit.Settled(d) && d.MainIPAddress == u"192.168.001.050"; }));
        frame->DeviceWindow().ShowObjectProperties(PANEL_DEVICE, &d);
        ASSERT_TRUE(zvtest::PumpPosted());
        auto* panel = dynamic_cast<CPropPanel*>(PaneHost().GetPanelWnd(slot));
        ASSERT_NE(panel, nullptr);
        EXPECT_TRUE(panel->isVisible());
        EXPECT_EQ(FromQString(panel->GetFieldEdit(1520)->text()), u"KEYPAD");
        EXPECT_EQ(FromQString(panel->GetFieldEdit(1522)->text()), u"192.168.001.050");
        EXPECT_TRUE(zvtest::ShowsAcrossThePane(*frame, *panel, picture));
    }

    KeypadUnit unit;
    ScriptedDeviceUi ui;
};

TEST_F(KeypadsInThePane, ASelectedTypeTwentyEightKeypadShowsItsFilledPanel)
{
    CSDevice d;
    ASSERT_NO_FATAL_FAILURE(unit.Start(d, 28));
    EXPECT_STREQ(CDialogProperties::PanelClassName(CDialogProperties::PANEL_JB8), "CTaskJB8Properties");
    ASSERT_NO_FATAL_FAILURE(ShowFilled(d, CDialogProperties::PANEL_JB8, "jb8-properties-pane"));
    auto* panel = dynamic_cast<CTaskJB8Properties*>(PaneHost().GetPanelWnd(CDialogProperties::PANEL_JB8));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->GetInfoGroup()->GetCaption(), u"ZV-JB8 Information");
}

TEST_F(KeypadsInThePane, ASelectedTypeThirtyOneKeypadShowsItsFilledPanelWithThePortRows)
{
    CSDevice d;
    ASSERT_NO_FATAL_FAILURE(unit.Start(d, 31));
    d.SpecControl = 1;
    EXPECT_STREQ(CDialogProperties::PanelClassName(CDialogProperties::PANEL_JB8_2), "CTaskJB8_2Properties");
    ASSERT_NO_FATAL_FAILURE(ShowFilled(d, CDialogProperties::PANEL_JB8_2, "jb8-2-properties-pane"));
    auto* panel = dynamic_cast<CTaskJB8_2Properties*>(PaneHost().GetPanelWnd(CDialogProperties::PANEL_JB8_2));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->GetInfoGroup()->GetCaption(), u"ZV-JB8-2 Information");
    ExpectRows(*panel, ModeFourRows);
    EXPECT_TRUE(panel->GetRs232Dialog().isVisible());
}

// The main frame's own countdown: modal, on the frame's timers (here a
// hundred times faster); the rows follow once it has closed.
TEST_F(KeypadsInThePane, PickingOpenApiRunsTheFramesCountdownThenShowsThePortRows)
{
    zvtest::ScaledTimerHost fastTicks{100};
    frame->Canvas().SetTimerHost(&fastTicks);
    CSDevice d;
    ASSERT_NO_FATAL_FAILURE(unit.Start(d, 31, K::MODE_STANDARD));
    ASSERT_NO_FATAL_FAILURE(ShowFilled(d, CDialogProperties::PANEL_JB8_2, "jb8-2-standard-properties-pane"));
    auto* panel = dynamic_cast<CTaskJB8_2Properties*>(PaneHost().GetPanelWnd(CDialogProperties::PANEL_JB8_2));
    ASSERT_NE(panel, nullptr);
    ExpectRows(*panel, ModeOneRows);
    // Inside the countdown's modal loop: the rows are still those of mode 1.
    bool openDuringWait = false;
    QTimer::singleShot(0, [&] {
        openDuringWait = frame->Session().m_waits.m_bWaitDialogFlag == 1 &&
                         Rows(panel->GetControlGroup()) == ModeOneRows[0];
    });
    const size_t before = unit.Received().size();
    panel->GetControlModeCombo()->setCurrentIndex(1);
    panel->GetTaskPanel().OnControlNotify(K::IDC_CONTROL_MODE, CBN_SELENDOK);
    EXPECT_TRUE(openDuringWait);
    EXPECT_EQ(frame->Session().m_waits.m_bWaitDialogFlag, 0);
    ExpectRows(*panel, ModeFourRows);
    ASSERT_TRUE(unit.RunUntil(d, [&] { return unit.SentSince(before).size() >= 2; }));
    EXPECT_EQ(unit.SentSince(before)[0], "(SaveDC<4>)");
    frame->Canvas().SetTimerHost(nullptr);
}

}  // namespace
