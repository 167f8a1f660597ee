// In the real main frame: every question before a unit is rebooted, reset,
// erased or reflashed names the unit (name and address) in a line of its own
// that the user sees between the question and the buttons; and a firmware
// file chosen in an NX2800 panel stays with the unit it was chosen for.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/mainfrm.h"
#include "device/csdevice.h"
#include "dialogs/confirmprompts.h"
#include "dialogs/guistepprompts.h"
#include "platform/qt/cfiledialog.h"
#include "platform/qt/qtconvert.h"
#include "tests/support/programfolders.h"
#include "tests/support/qtpump.h"
#include "tests/support/scriptedprompts.h"
#include "tests/support/tempfolder.h"
#include "tests/support/devicetestsupport.h"
#include "ui/panels/nx2800panel.h"
#include "ui/proppanel.h"

namespace {

using platform::qt::FromQString;

struct UnitConfirmations : ::testing::Test {
    zvtest::TempFolder dir;
    std::optional<zvtest::ScopedProgramFolders> folders;
    std::unique_ptr<CMainFrame> frame;
    CSDevice unit;
    BYTE image[64] = {};

    void SetUp() override
    {
        folders.emplace(dir.Path());
        frame = std::make_unique<CMainFrame>();
        ASSERT_EQ(frame->OnCreate(), 0);
        frame->resize(1366, 768);
        frame->show();
        ASSERT_TRUE(zvtest::PumpUntil([&] { return Host().GetWnd() && Host().GetWnd()->isVisible(); }));
        unit.DeviceType = 38;
        unit.ModelName = u"ZV-NX470DEC";
        unit.DeviceName = u"Lobby RX";
        unit.MainIPAddress = u"127.000.004.038";
        unit.Owner = frame->DeviceOwner();
        ScannedRxRecord& a = Scan().m_rxRecords[0];
        ScannedRxRecord& b = Scan().m_rxRecords[1];
        FillRecord(a, u"Hall RX", u"127.0.5.60", u"3A:C4:17:00:05:60");
        FillRecord(b, u"Bar RX", u"127.0.5.61", u"3A:C4:17:00:05:61");
        Scan().m_nRxCount = 2;
    }
    void TearDown() override
    {
        Show(0, nullptr);
        Scan().m_nRxCount = 0;
        unit.Owner = nullptr;
        frame.reset();
        folders.reset();
    }
    static void FillRecord(ScannedRxRecord& r, const char16_t* name, const char16_t* ip, const char16_t* mac)
    {
        r.Name = r.Reported.RepName = name;
        r.IpAddr = r.Reported.RepIpAddr = ip;
        r.MacAddr = r.Reported.RepMacAddr = mac;
        r.Reported.SettingsRead = 1;  // selecting it asks the unit for nothing
    }

    CScanContext& Scan() { return frame->Session().m_scan; }
    CDialogProperties& Host() { return frame->PropertiesView().GetHost(); }
    void Show(int kind, void* object) { frame->DeviceWindow().ShowObjectProperties(kind, object); }
    CPropPanel* Panel(int slot) { return dynamic_cast<CPropPanel*>(Host().GetPanelWnd(slot)); }
    // The panel's button of that caption (in its groups or sub-dialogs).
    static QAbstractButton* Button(QWidget* panel, const QString& text)
    {
        for (QAbstractButton* b : panel->findChildren<QAbstractButton*>())
            if (b->text() == text)
                return b;
        return nullptr;
    }
};

// Drives one prompt: checks that it names the unit in its own line, visible
// inside the dialog and clear of the question and the buttons, then cancels.
void ExpectUnitNamed(zvtest::ScriptedPrompts& prompts, UINT templateId, const CString& unitLine, int questionId,
                     int cancelId)
{
    prompts.DriveDialog(templateId, [=](platform::ModalDialog& d) {
        EXPECT_EQ(d.GetItemText(IDC_PROMPT_UNIT), unitLine);
        auto* dlg = dynamic_cast<platform::qt::CDialog*>(&d);
        ASSERT_NE(dlg, nullptr);
        auto* line = dlg->GetDlgItemAs<QLabel>(IDC_PROMPT_UNIT);
        ASSERT_NE(line, nullptr);
        EXPECT_TRUE(line->isVisible());
        EXPECT_TRUE(dlg->rect().contains(line->geometry()));
        // The whole text fits on its line.
        EXPECT_LE(line->fontMetrics().horizontalAdvance(line->text()), line->width());
        for (int other : {questionId, static_cast<int>(IDOK), cancelId}) {
            QWidget* w = dlg->GetDlgItem(other);
            ASSERT_NE(w, nullptr) << "control " << other;
            EXPECT_FALSE(w->geometry().intersects(line->geometry())) << "control " << other;
        }
        EXPECT_TRUE(d.ClickItem(cancelId));
    });
}

TEST_F(UnitConfirmations, EveryRebootResetEraseAndFirmwareQuestionNamesTheUnit)
{
    const CString avoipUnit = u"Device: Lobby RX (127.000.004.038)";
    const CString recordUnit = u"Device: Hall RX (127.000.005.060)";  // held short, shown padded
    enum Shown { UnitPanel, RecordPanel, NoPanel };
    struct Case {
        const char* what;
        UINT templateId;
        int questionId;
        Shown shown;
        std::function<void(CPropPanel*)> ask;
        int cancelId = IDCANCEL;
    } cases[] = {
        {"Reboot Device", IDD_IS_MRESET, IDC_PROMPT_NOTE, UnitPanel,
         [](CPropPanel* p) { p->GetTaskPanel().GetRoles().avoipUnit->OnRebootDevice(); }},
        {"Factory Default", IDD_IS_DEFAULT, IDC_PROMPT_QUESTION, UnitPanel,
         [](CPropPanel* p) { p->GetTaskPanel().GetRoles().avoipUnit->OnSetFactoryDefault(); }},
        {"Reboot Video", IDD_IS_VRESET, IDC_PROMPT_NOTE, UnitPanel,
         [](CPropPanel* p) { p->GetTaskPanel().GetRoles().avoipUnit->OnRebootVideo(); }},
        {"Clear Switch Configuration", IDD_IS_CLEAR_SW, IDC_PROMPT_QUESTION, UnitPanel,
         [](CPropPanel* p) { p->GetTaskPanel().GetRoles().avoipVideoAudio->OnClearSwitchConfiguration(); }},
        // A main firmware update is asked only of a unit with a link.
        {"Update Firmware", IDD_IS_WR_FIRMWARE, IDC_FIRMWARE_TEXT, UnitPanel,
         [this](CPropPanel* p) {
             if (!unit.Controller)
                 AttachController(unit);
             p->OnUpdateFirmware(0);
         }},
        {"Update Video Firmware", IDD_IS_WR_FIRMWARE, IDC_FIRMWARE_TEXT, UnitPanel,
         [](CPropPanel* p) { p->OnUpdateFirmware(1); }},
        {"NX2800 Reboot", IDD_IS_MRESET, IDC_PROMPT_NOTE, RecordPanel, [](CPropPanel* p) { p->OnReboot(0); }},
        // The configuration procedure's question before it reflashes a unit.
        {"Configuration firmware update", IDD_FW_GUI_STEP2, IDC_STEP_LINE3, NoPanel,
         [this](CPropPanel*) {
             FirmwarePromptRequest r;
             r.kind = FirmwarePromptRequest::UPDATE_REQUEST;
             r.lines[0] = u"Do you want to Update Device Firmware?";
             int all = 0;
             frame->DeviceWindow().RunFirmwarePrompt(r, &unit, all);
         },
         IDC_STEP_CANCEL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CPropPanel* panel = nullptr;
        if (c.shown != NoPanel) {
            const int slot = c.shown == RecordPanel ? CDialogProperties::PANEL_NX2800RX : CDialogProperties::PANEL_NX470RX;
            if (c.shown == RecordPanel)
                Show(PANEL_RX_RECORD, &Scan().m_rxRecords[0]);
            else
                Show(PANEL_DEVICE, &unit);
            ASSERT_EQ(Host().GetCurrentPanel(), slot);
            panel = Panel(slot);
            ASSERT_NE(panel, nullptr);
        }
        // Showing the unit took what the frame's firmware table holds for its
        // model (nothing here); it holds an image of each kind again.
        unit.FirmwareImage = unit.VideoFirmwareImage = image;
        unit.FirmwareImageLength = unit.VideoFirmwareImageLength = static_cast<int>(sizeof image);
        zvtest::ScriptedPrompts prompts;
        ExpectUnitNamed(prompts, c.templateId, c.shown == RecordPanel ? recordUnit : avoipUnit, c.questionId,
                        c.cancelId);
        c.ask(panel);
        EXPECT_EQ(prompts.Prompts().size(), 1u);
    }
}

// The frame's own upload dialogs and boxes are not in the way here: a file is
// chosen with the panel's "..." for one decoder, and another decoder's panel
// neither shows it nor opens an upload with it: its "Update Firmware" says
// that no file is chosen.
TEST_F(UnitConfirmations, AnNx2800FirmwareFileStaysWithTheUnitItWasChosenFor)
{
    zvtest::TempFolder files;
    const CString path = files.File(u"RX_2.1.pkg");
    {
        std::FILE* out = std::fopen(path.ToUtf8().c_str(), "wb");
        ASSERT_NE(out, nullptr);
        std::fputs("image", out);
        std::fclose(out);
    }
    CDeviceSelection& selection = frame->Session().m_selection;
    selection.SelectScanRecord(&Scan().m_rxRecords[0], 1, 0);
    ASSERT_EQ(Host().GetCurrentPanel(), CDialogProperties::PANEL_NX2800RX);
    QWidget* panel = Host().GetPanelWnd(CDialogProperties::PANEL_NX2800RX);
    auto* fileField = qobject_cast<QLineEdit*>(
        dynamic_cast<CPropPanel*>(panel)->GetTaskPanel().GetDlgItem(NX2800_FIRMWARE_FILE_ID));
    ASSERT_NE(fileField, nullptr);
    QAbstractButton* browse = Button(panel, QStringLiteral("..."));
    QAbstractButton* update = Button(panel, QStringLiteral("Update Firmware"));
    ASSERT_NE(browse, nullptr);
    ASSERT_NE(update, nullptr);
    {
        zvtest::ScriptedPrompts prompts;
        prompts.DriveDialog(IDD_FILEDIALOG, [&](platform::ModalDialog& d) {
            EXPECT_TRUE(d.TypeItemText(IDC_FILEDIALOG_NAME, path));
            EXPECT_TRUE(d.ClickItem(IDOK));
        });
        browse->click();
    }
    ASSERT_EQ(FromQString(fileField->text()), path);

    selection.SelectScanRecord(&Scan().m_rxRecords[1], 1, 0);
    ASSERT_EQ(Host().GetBoundObject(CDialogProperties::PANEL_NX2800RX), &Scan().m_rxRecords[1]);
    EXPECT_TRUE(fileField->text().isEmpty());
    {
        // No upload dialog: nothing is chosen for this unit, and the box says so.
        zvtest::ScriptedPrompts prompts;
        prompts.Answer(IDOK);
        update->click();
        ASSERT_EQ(prompts.Prompts().size(), 1u);
        EXPECT_FALSE(prompts.Prompts()[0].isDialog);
        EXPECT_EQ(prompts.Prompts()[0].text,
                  u"No firmware file is selected. Please select RX firmware file with \"...\" first.");
    }

    selection.SelectScanRecord(&Scan().m_rxRecords[0], 1, 0);
    EXPECT_EQ(FromQString(fileField->text()), path);
}

}  // namespace
