// Update Changed and Re-write All of the Properties pane for a unit that has
// no controller link yet (shown, never connected): nothing goes out, and the
// user is told in a message box and in the status log what was not sent and
// why; the edits stay as typed and marked. In the real main frame, with its
// own prompt route.
#include <gtest/gtest.h>

#include <string>

#include "app/mainfrm.h"
#include "device/csdevice.h"
#include "platform/qt/qtconvert.h"
#include "tests/support/mainframetest.h"
#include "tests/support/scriptedprompts.h"
#include "ui/coloredit.h"
#include "ui/commandids.h"
#include "ui/dialogproperties.h"
#include "ui/proppanel.h"

namespace {

using platform::qt::FromQString;

struct Family {
    const char* what;
    int type;
    const char16_t* model;
    int version;  // a.b.c as a*10000 + b*100 + c
};

// Two families whose writes the controller link carries: the 4x4 quad
// switcher and the audio matrix. (The AV-over-IP panels write by direct
// commands, whose route connects: not here.)
const Family Families[] = {
    {"QDR4x4", 29, u"ZV-QDR4x4", 10203},
    {"ORB8x8", 11, u"ZV-ORB8x8", 10407},
};

class WriteWithoutLink : public zvtest::MainFrameTest, public ::testing::WithParamInterface<Family> {
protected:
    WriteWithoutLink() : MainFrameTest(CMainFrame::ID_PANE_PROPERTIES, QSize(1200, 1000)) {}
    std::string Log() const { return frame->Session().m_log.m_strLog.ToUtf8(); }
    CColorEdit* NameEdit()
    {
        CDialogProperties& host = frame->PropertiesView().GetHost();
        auto* panel = dynamic_cast<CPropPanel*>(host.GetPanelWnd(host.GetCurrentPanel()));
        return panel ? panel->GetFieldEdit(PanelFields::Name.id) : nullptr;
    }
};

TEST_P(WriteWithoutLink, NothingIsSentAndTheUserIsToldWhatAndWhy)
{
    const Family& f = GetParam();
    auto* d = new CSDevice();
    d->DeviceType = f.type;
    d->ModelName = f.model;
    d->MainVersion = CString::Formatted(u"%d.%d.%d", f.version / 10000, f.version / 100 % 100, f.version % 100);
    d->MainVersionNumber = f.version;
    d->DeviceName = d->NewDeviceName = u"Hall";
    d->MainIPAddress = d->NewMainIPAddress = u"127.000.000.005";
    d->MainIPMask = d->NewMainIPMask = u"255.255.255.000";
    d->MainIPGateway = d->NewMainIPGateway = u"127.000.000.001";
    d->SetOwner(frame->DeviceOwner());
    frame->Session().m_scan.m_arrProducts.push_back(d);
    frame->DeviceWindow().ShowObjectProperties(PANEL_DEVICE, d);
    ASSERT_EQ(d->Controller, nullptr);
    ASSERT_NE(NameEdit(), nullptr) << f.what;

    NameEdit()->setText(QStringLiteral("Stage"));
    ASSERT_EQ(d->NewDeviceName, u"Stage");
    CPropertiesView& pane = frame->PropertiesView();
    ASSERT_EQ(pane.GetPropertyButtonState(CPropertiesView::BUTTON_UPDATE), CPropertiesView::STATE_ENABLED);

    {
        zvtest::ScriptedPrompts prompts;
        prompts.Answer(IDOK);
        pane.OnPropertiesCommand(ID_PROP_UPDATE);
        ASSERT_EQ(prompts.Prompts().size(), 1u) << f.what;
        EXPECT_EQ(prompts.Prompts()[0].text,
                  u"The changed settings were not sent to Hall (127.000.000.005): the device is not connected (it "
                  u"has no controller link yet). They stay as edited; choose Update Changed again once it is "
                  u"connected.");
    }
    EXPECT_NE(Log().find("Changed settings not written to Hall (127.000.000.005): no controller link."),
              std::string::npos)
        << Log();
    // The edit stays as typed and marked, Update still on offer.
    EXPECT_EQ(FromQString(NameEdit()->text()), u"Stage");
    EXPECT_EQ(NameEdit()->GetTextColor(), CColorEdit::CHANGED_TEXT);
    EXPECT_EQ(d->NewDeviceName, u"Stage");
    EXPECT_EQ(d->DeviceName, u"Hall");
    EXPECT_EQ(pane.GetPropertyButtonState(CPropertiesView::BUTTON_UPDATE), CPropertiesView::STATE_ENABLED);

    {
        zvtest::ScriptedPrompts prompts;
        prompts.Answer(IDOK);
        pane.OnPropertiesCommand(ID_PROP_REWRITE);
        ASSERT_EQ(prompts.Prompts().size(), 1u) << f.what;
        EXPECT_EQ(prompts.Prompts()[0].text,
                  u"No setting was sent to Hall (127.000.000.005): the device is not connected (it has no "
                  u"controller link yet). Choose Re-write All again once it is connected.");
    }
    EXPECT_NE(Log().find("Settings not written to Hall (127.000.000.005): no controller link."), std::string::npos)
        << Log();
    EXPECT_EQ(d->Controller, nullptr);
    EXPECT_EQ(d->DeviceName, u"Hall");
}

INSTANTIATE_TEST_SUITE_P(Families, WriteWithoutLink, ::testing::ValuesIn(Families),
                         [](const ::testing::TestParamInfo<Family>& row) {
                             std::string name = row.param.what;
                             std::erase(name, ' ');
                             return name;
                         });

}  // namespace
