// What a console-family unit's panel in the real main frame's Properties pane
// shows. A unit that answers the session opening with a word that is not a
// configured identity word: the log names it once, and the panel shows the
// same above the groups until the unit answers with a configured word. Its
// addresses: one form, whichever form the scan or a read left.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>

#include <memory>
#include <optional>
#include <string>

#include "app/mainfrm.h"
#include "comm/mc_consolewords.h"
#include "common/addresshelpers.h"
#include "comm/mc_controller.h"
#include "comm/mc_operations.h"
#include "device/csdevice.h"
#include "platform/qt/qtconvert.h"
#include "tests/support/mainframetest.h"
#include "tests/support/programfolders.h"
#include "tests/support/qtpump.h"
#include "tests/support/widgetgrab.h"
#include "ui/dialogproperties.h"
#include "ui/proppanel.h"

namespace {

using Host = CDialogProperties;
using platform::qt::FromQString;

size_t Occurrences(const std::string& text, const std::string& part)
{
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++n;
    return n;
}

struct IdentityNotice : zvtest::MainFrameTest {
    IdentityNotice() : MainFrameTest(CMainFrame::ID_PANE_PROPERTIES, QSize(1366, 768)) {}
    void TearDown() override
    {
        if (frame) {
            frame->Session().m_scan.m_pSelectedDevice = nullptr;
            frame->DeviceWindow().ShowObjectProperties(PANEL_DEVICE, nullptr);
        }
        MainFrameTest::TearDown();
    }
    CDialogProperties& PaneHost() { return frame->PropertiesView().GetHost(); }
    // A unit as the scan leaves it: address and type known, nothing read yet.
    std::unique_ptr<CSDevice> MakeUnit(int type, const char16_t* address)
    {
        auto d = std::make_unique<CSDevice>();
        d->DeviceType = type;
        d->SetOwner(frame->DeviceOwner());
        d->ConnectionKind = 3;
        d->LinkState = 0;
        d->MainIPAddress = d->NewMainIPAddress = address;
        d->MainIPPort = d->NewMainIPPort = u"23";
        d->Controller = new DeviceController(d.get(), type);
        return d;
    }
    // The opening awaited, then the unit's answer to it.
    static void Answer(CSDevice& d, const std::string& bytes)
    {
        d.Controller->CurrentOp = MC_OP_OPEN;
        d.Controller->OpDone = 0;
        for (char c : bytes)
            d.Controller->OnReceivedChar(static_cast<BYTE>(c));
    }
};

TEST_F(IdentityNotice, AnUnknownWordIsLoggedOnceAndShownAboveThePanelsGroups)
{
    const std::string expected =
        "unit 010.079.000.011 answered 'STRANGER', which is not a configured identity word ([Console] "
        "identity_word_1/2 in ZVMS_Pro.ini)";
    struct Row {
        int type;
        Host::Panel panel;
    };
    for (const Row& row : {Row{37, Host::PANEL_NX470TX}, Row{38, Host::PANEL_NX470RX}, Row{42, Host::PANEL_NX370RX},
                           Row{32, Host::PANEL_LT650}}) {
        SCOPED_TRACE(row.type);
        frame->Session().m_log.m_strLog.Empty();
        auto d = MakeUnit(row.type, u"10.79.0.11");
        frame->Session().m_scan.m_pSelectedDevice = d.get();
        frame->DeviceWindow().ShowObjectProperties(PANEL_DEVICE, d.get());
        ASSERT_EQ(PaneHost().GetCurrentPanel(), row.panel);
        auto* panel = dynamic_cast<CPropPanel*>(PaneHost().GetPanelWnd(row.panel));
        ASSERT_NE(panel, nullptr);
        EXPECT_TRUE(panel->GetIdentityNotice() == nullptr || panel->GetIdentityNotice()->isHidden());

        // The unit echoes the opening, then answers with its own word; the
        // session reopens later and gets the same answer again.
        Answer(*d, "(OpenIP)(STRANGER)");
        Answer(*d, "(OpenIP)(STRANGER)");
        ASSERT_TRUE(zvtest::PumpPosted());
        const std::string log = frame->Session().m_log.m_strLog.ToUtf8();
        EXPECT_EQ(Occurrences(log, expected + "\r\n"), 1u) << log;
        EXPECT_EQ(d->GetLinkState(), 0);

        QLabel* notice = panel->GetIdentityNotice();
        ASSERT_NE(notice, nullptr);
        EXPECT_TRUE(notice->isVisible());
        EXPECT_EQ(FromQString(notice->text()).ToUtf8(), expected);
        // Drawn inside the panel, over its full text, with the groups below it.
        const QRect shown = notice->geometry();
        EXPECT_TRUE(panel->rect().contains(shown)) << shown.x() << "," << shown.y();
        EXPECT_GE(shown.height(), notice->heightForWidth(shown.width()));
        EXPECT_GE(panel->GetTaskPanel().geometry().top(), shown.bottom());
        if (row.type == 37)
            zvtest::KeepScreenshot(panel, u"identity-notice-panel");

        // The configured word identifies the unit: the notice goes.
        Answer(*d, "(" + ReadConsoleWords().IdentityWord2.ToUtf8() + ")");
        ASSERT_TRUE(zvtest::PumpPosted());
        EXPECT_EQ(d->GetLinkState(), 2);
        EXPECT_TRUE(notice->isHidden());
        EXPECT_EQ(panel->GetTaskPanel().geometry().top(), shown.top());

        frame->Session().m_scan.m_pSelectedDevice = nullptr;
        frame->DeviceWindow().ShowObjectProperties(PANEL_DEVICE, nullptr);
    }
}

TEST_F(IdentityNotice, AddressesShowInTheScansFormWhicheverFormTheDeviceHolds)
{
    struct Row {
        const char16_t* held;
        const char* shown;
    };
    int updateState = -1;  // the Update button with the addresses in the scan's form
    for (const Row& row : {Row{u"010.079.000.011", "010.079.000.011"}, Row{u"10.79.0.11", "010.079.000.011"},
                           Row{u"10.79.0", "10.79.0"}}) {
        SCOPED_TRACE(CString(row.held).ToUtf8());
        auto d = MakeUnit(38, row.held);
        d->MainIPMask = d->NewMainIPMask = u"255.255.0.0";
        d->LinkState = 2;
        frame->DeviceWindow().ShowObjectProperties(PANEL_DEVICE, d.get());
        auto* panel = dynamic_cast<CPropPanel*>(PaneHost().GetPanelWnd(Host::PANEL_NX470RX));
        ASSERT_NE(panel, nullptr);
        auto text = [&](int id) {
            auto* edit = qobject_cast<QLineEdit*>(panel->GetTaskPanel().GetDlgItem(id));
            return edit ? FromQString(edit->text()).ToUtf8() : std::string("<none>");
        };
        EXPECT_EQ(text(1522), row.shown);
        EXPECT_EQ(text(1523), "255.255.000.000");
        // Shown in the other form, the addresses do not count as changed.
        const int state = frame->PropertiesView().GetPropertyButtonState(1);
        if (updateState < 0)
            updateState = state;
        EXPECT_EQ(state, updateState);
        EXPECT_TRUE(IsSameIp(d->NewMainIPAddress, row.held));
        frame->DeviceWindow().ShowObjectProperties(PANEL_DEVICE, nullptr);
    }
}

TEST(IdentityNoticeText, ControlCharactersOfTheUnitsWordAreNotLogged)
{
    EXPECT_EQ(UnknownIdentityNotice(u"010.079.000.011", u"AB\r\nC\x7f").ToUtf8(),
              "unit 010.079.000.011 answered 'AB??C?', which is not a configured identity word ([Console] "
              "identity_word_1/2 in ZVMS_Pro.ini)");
}

}  // namespace
