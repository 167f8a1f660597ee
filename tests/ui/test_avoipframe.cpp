// The AV-over-IP panel frame: the switch-configuration text and its refresh
// on each binding, and the type codes the frame serves.
#include <gtest/gtest.h>

#include <QPlainTextEdit>

#include <memory>

#include "platform/qt/qtconvert.h"
#include "tests/support/proppanelhost.h"
#include "tests/support/qtpump.h"
#include "tests/unit/devicetestsupport.h"
#include "ui/panels/avoipframe.h"

namespace {

using platform::qt::FromQString;

void AddRow(std::vector<std::unique_ptr<IODeviceInfo>>& rows, const char16_t* ip, const char16_t* name)
{
    auto row = std::make_unique<IODeviceInfo>();
    row->IP = ip;
    row->Name = name;
    rows.push_back(std::move(row));
}

TEST(AvoipSwitchConfigText, EmptyAndOneSidedConfigurations)
{
    struct Case {
        int inputs;
        int outputs;
        const char16_t* text;
    };
    const Case cases[] = {
        {0, 0, u"There is no Switch Configuration\r\n"},
        {0, 2, u"Error: zero number of AVoIP Switch Inputs"},
        {3, 0, u"Error: zero number of AVoIP Switch Outputs"},
    };
    for (const Case& c : cases) {
        CSDevice d;
        d.NumInputs = c.inputs;
        d.NumOutputs = c.outputs;
        AddRow(d.Inputs, u"10.0.0.1", u"Cam");
        EXPECT_EQ(BuildSwitchConfigText(d), CString(c.text)) << c.inputs << "x" << c.outputs;
    }
}

TEST(AvoipSwitchConfigText, RowsAreBoundedByTheSizeAndByTheRowsHeld)
{
    CSDevice d;
    d.NumInputs = 1;   // fewer than the two input rows held
    d.NumOutputs = 3;  // more than the one output row held
    AddRow(d.Inputs, u"10.0.0.1", u"Cam");
    AddRow(d.Inputs, u"10.0.0.2", u"Extra");
    AddRow(d.Outputs, u"192.168.1.20", u"Wall");
    EXPECT_EQ(BuildSwitchConfigText(d), CString(u"        AVoIP 1x3 Switch\r\n"
                                                u"    Inputs:\r\n"
                                                u"01.(010.000.000.001) Cam\r\n"
                                                u"    Outputs:\r\n"
                                                u"01.(192.168.001.020) Wall\r\n"));
}

TEST(AvoipFrame, ServesTypeCodes37To42)
{
    EXPECT_FALSE(IsAvoipFrameType(36));
    for (int type = 37; type <= 42; ++type)
        EXPECT_TRUE(IsAvoipFrameType(type)) << type;
    EXPECT_FALSE(IsAvoipFrameType(43));
}

class SwitchPanel : public CAvoipPanel {
public:
    SwitchPanel() : CAvoipPanel(TaskPanelOwner::NX370RX) {}

protected:
    void BuildGroups() override
    {
        platform::qt::CXTPTaskPanelGroup* info = AddGroup(u"ZV-Test Information", GroupStart::Fixed);
        AddField(info, PanelFields::Name);
        AddSwitchConfiguration(info);
    }
};

TEST(AvoipFrame, BindingRefreshesTheSwitchTextAndUnbindingKeepsIt)
{
    ScriptedDeviceUi ui;
    RecordingFrame frame;
    zvtest::RecordingPanelHost host;
    SwitchPanel panel;
    panel.SetHost(&host);
    ASSERT_TRUE(panel.Create(host.Window()));
    ASSERT_NE(panel.GetSwitchConfigEdit(), nullptr);
    EXPECT_TRUE(panel.GetSwitchConfigEdit()->isReadOnly());

    CSDevice d;
    d.DeviceType = AVOIP_NX370_RX_TYPE;
    d.SetOwnerFrame(&frame);
    panel.SetDevice(&d);
    EXPECT_EQ(FromQString(panel.GetSwitchConfigEdit()->toPlainText()), u"There is no Switch Configuration\n");

    d.NumInputs = 1;
    d.NumOutputs = 0;
    panel.SetDevice(&d);
    const QString shown = panel.GetSwitchConfigEdit()->toPlainText();
    EXPECT_EQ(FromQString(shown), u"Error: zero number of AVoIP Switch Outputs");

    panel.SetDevice(nullptr);
    EXPECT_EQ(panel.GetDevice(), nullptr);
    EXPECT_EQ(panel.GetSwitchConfigEdit()->toPlainText(), shown);
}

}  // namespace
