// The AV-over-IP decoder panels filled from a simulated unit: the device's
// serial link is one end of a pty pair and the unit's console the other; a
// read of the unit's settings through the device's controller link fills the
// device, the properties host shows its panel, and a picture of the filled
// panel is kept in <build>/artifacts/.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTemporaryDir>

#include <memory>
#include <optional>
#include <string>

#include "comm/commthread.h"
#include "comm/mc_controller.h"
#include "platform/messages.h"
#include "platform/qt/qtconvert.h"
#include "scan/scanhost.h"
#include "tests/sim/mcconsole.h"
#include "tests/support/avoippanelsupport.h"
#include "tests/support/linkticks.h"
#include "tests/support/programfolders.h"
#include "tests/support/proppanelhost.h"
#include "tests/support/ptypair.h"
#include "tests/support/qtpump.h"
#include "tests/support/widgetgrab.h"
#include "tests/support/devicetestsupport.h"
#include "ui/dialogproperties.h"
#include "ui/proppanel.h"

namespace {

using platform::qt::FromQString;

struct DecoderCase {
    int type;
    const char* model;  // the unit's prompt word: the family's, not the decoder's model name
    CDialogProperties::Panel panel;
    const char* picture;
};

class DecoderSimShots : public ::testing::TestWithParam<DecoderCase> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pty.Ok());
        folders.emplace(CString::FromUtf8(dir.path().toStdString() + "/"));
        const DecoderCase& c = GetParam();
        sim = std::make_unique<zvsim::McConsoleSim>(c.type, c.model);
        sim->SetIdentity(2);
        zvsim::McUnitState& s = sim->State();
        s.name = "Boardroom";
        s.appVersion = "3.2.9";
        s.ip[0] = 10, s.ip[1] = 20, s.ip[2] = 30, s.ip[3] = 77;
        s.values["SA"] = 12;
        s.values["VMOD"] = 1;
        pty.Serve([this](std::string_view bytes) { return sim->Feed(bytes); });
        CCommThread::SetNotifyWindow(&window);
        d.DeviceType = c.type;
        d.SetOwner(&frame);
        d.SerialThread = new CCommThread;
        ASSERT_TRUE(d.SerialThread->OpenPort(CString::FromUtf8(pty.SlavePath()), 115200, 1));
        // A reopen of the link (after a restart) finds the same unit, never a host port.
        d.ComPortPath = CString::FromUtf8(pty.SlavePath());
        d.ConnectionKind = 0;
        d.Link().PortOpenFlag = true;
        AttachController(d);
        ASSERT_NE(host.CreateWnd(&parent), nullptr);
        parent.resize(420, 900);
        parent.show();
    }
    void TearDown() override
    {
        host.ShowProperties(0, nullptr);
        pty.StopServing();
        CCommThread::SetNotifyWindow(nullptr);
    }
    // Reads the unit's settings through the device's link until the session ends.
    bool ReadUnit()
    {
        d.Controller->OpenSession(SESSION_READ_CONFIGURATION);
        return zvtest::RunLinkTicks(d, window, pty, [this] {
            const DeviceController& link = *d.Controller;
            return link.SessionVariant == 2 && link.IsQueueEmpty() &&
                   (link.OpDone == 1 || (link.CurrentOp >= 152 && link.CurrentOp <= 154));
        });
    }

    QTemporaryDir dir;
    std::optional<zvtest::ScopedProgramFolders> folders;  // the panels' templates
    zvtest::PtyPair pty;
    std::unique_ptr<zvsim::McConsoleSim> sim;
    platform::CollectingTarget window;
    ScriptedDeviceUi ui;
    zvtest::AvoipTestFrame frame;
    CSDevice d;
    QWidget parent;
    CDialogProperties host;
};

// True when one of the panel's line edits shows `text`.
bool ShowsText(QWidget* panel, const QString& text)
{
    for (const QLineEdit* edit : panel->findChildren<QLineEdit*>())
        if (edit->text() == text)
            return true;
    return false;
}

TEST_P(DecoderSimShots, ReadFromTheUnitShowsItsValuesInThePanel)
{
    const DecoderCase& c = GetParam();
    ASSERT_TRUE(ReadUnit());
    EXPECT_EQ(d.DeviceName, u"Boardroom");
    EXPECT_EQ(d.MainIPAddress, u"010.020.030.077");
    EXPECT_EQ(d.MainVersion, u"3.2.9");
    // From the status answer: the system ID, the video processor's version and
    // the video port's network.
    EXPECT_EQ(d.SystemID, 12);
    EXPECT_EQ(d.VideoVersion, u"2.1.4");
    EXPECT_EQ(d.VideoMAC, u"3A:C4:17:00:00:02");
    EXPECT_EQ(d.VideoValid, 1);
    EXPECT_EQ(d.VideoIPAddress, u"169.254.010.050");
    EXPECT_EQ(d.VideoIPMask, u"255.255.000.000");

    ASSERT_EQ(host.ShowProperties(PANEL_DEVICE, &d), c.panel);
    auto* panel = dynamic_cast<CPropPanel*>(host.GetPanelWnd(c.panel));
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(zvtest::PumpPosted());
    EXPECT_EQ(FromQString(panel->GetFieldEdit(1520)->text()), u"Boardroom");
    EXPECT_EQ(FromQString(panel->GetFieldEdit(1522)->text()), u"010.020.030.077");
    EXPECT_TRUE(ShowsText(panel, QStringLiteral("3.2.9")));

    // The whole content of the task panel, every group open.
    zvtest::CheckPanelPicture(panel->GetTaskPanel(), host.GetWnd(), c.picture);
}

INSTANTIATE_TEST_SUITE_P(Decoders, DecoderSimShots,
                         ::testing::Values(DecoderCase{42, "ZV-NX370", CDialogProperties::PANEL_NX370RX,
                                                       "nx370rx-sim"},
                                           DecoderCase{38, "ZV-NX470", CDialogProperties::PANEL_NX470RX,
                                                       "nx470rx-sim"}),
                         [](const ::testing::TestParamInfo<DecoderCase>& param) {
                             return std::string(param.param.picture).substr(0, 7);
                         });

}  // namespace
