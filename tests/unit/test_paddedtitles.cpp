// Units pad their names with blanks to the width of a field. Every title a
// controller GUI shows names the unit without them; the device keeps the
// name as the unit gave it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "device/guifields.h"
#include "device/modeltitle.h"
#include "gui/generated/controllergui.h"
#include "gui/generated/guisetup4k.h"
#include "gui/generated/guisetup_steps.h"
#include "scan/unitswitchdata.h"
#include "tests/support/guirefreshsupport.h"
#include "tests/support/guisetup4ktestsupport.h"

namespace {

// The trailing blanks are the point of the value: each expected title below has the closing quote
// right after Pres42, so a blank left in shows as a mismatch.
constexpr const char16_t* kPadded = u"Pres42      ";

// The current and the New fields get the same values, so the expected title does not depend on
// which of the pair a title is built from.
void Name(CSDevice& d)
{
    d.DeviceName = d.NewDeviceName = kPadded;
    d.MainIPAddress = d.NewMainIPAddress = u"10.0.0.42";
}

std::string TitleOf(const RecordingGuiProject& project)
{
    const std::string prefix = "|Title_Text|value|";
    for (auto it = project.writes.rbegin(); it != project.writes.rend(); ++it)
        if (it->rfind(prefix, 0) == 0)
            return it->substr(prefix.size());
    return "<none>";
}

}  // namespace

TEST(PaddedTitles, TheSetUpTitlesNameTheUnitWithoutItsBlanks)
{
    const struct {
        int type;
        const char* model;
        const char* title;
    } cases[] = {
        {17, "ZV-GM22UTx", "ZV-GM22UTx Presentation Switcher \"Pres42\" (010.000.000.042)"},
        {24, "ZV-J2x1HLTx", "ZV-J2x1HLTx Wallplate Switcher \"Pres42\""},
        {34, "ZV-RQ3000", "Devezavuzi AV 2x1 \"Pres42\" (010.000.000.042)"},
        {45, "RU-Rivaduro", "IP System AV 2x1 Matrix Switcher \"Pres42\""},
        {8, "ZV-8x8RWB", "ZV-8x8RWB Video Matrix 8x8 \"Pres42\" (010.000.000.042)"},
    };
    for (const auto& c : cases) {
        CSDevice d;
        d.DeviceType = c.type;
        d.ModelName = CString::FromUtf8(c.model);
        d.NumInputs = 2;
        d.NumOutputs = 1;
        Name(d);
        EXPECT_EQ(ComposeSetupTitle(d).ToUtf8(), c.title) << c.type;
        // Blanks are taken off for the title alone; composing it must leave both stored names
        // padded.
        EXPECT_EQ(d.NewDeviceName, kPadded);
        EXPECT_EQ(d.DeviceName, kPadded);
    }
}

TEST(PaddedTitles, TheTitlesASwitcherSetsNameItWithoutItsBlanks)
{
    // The model titles of the switchers and control boxes.
    const struct {
        int type;
        const char* title;
    } models[] = {
        {43, "Devezavuzi 4K AV 2x1 \"Pres42\" (010.000.000.042)"},
        {34, "Devezavuzi AV 2x1 \"Pres42\" (010.000.000.042)"},
        {45, "IP System AV 2x1 Matrix Switcher \"Pres42\""},
        {21, "Model Presentation Switcher \"Pres42\" (010.000.000.042)"},
    };
    for (const auto& c : models) {
        // A new fixture per case keeps the recorded writes apart, so TitleOf cannot pick up the
        // title of the case before.
        RefreshFixture f(c.type);
        f.device.ModelName = u"Model";
        f.device.NumInputs = 2;
        f.device.NumOutputs = 1;
        Name(f.device);
        f.device.ModelTitle().SetModelTitle();
        EXPECT_EQ(TitleOf(f.project), c.title) << c.type;
        EXPECT_EQ(f.device.NewDeviceName, kPadded);
    }

    // The control box in its presentation-system mode.
    RefreshFixture box(32);
    box.device.MainVersionNumber = 20000;
    Name(box.device);
    GuiFields(box.device).CX_Dev_Type = 23;
    // Here the title is reached through a whole GUI refresh, not by calling SetModelTitle
    // directly.
    CControllerGui(box.device).RefreshGui();
    EXPECT_EQ(TitleOf(box.project), "Jack & Deliver \"Pres42\" (010.000.000.042)");

    // A 4K system's set-up, and the title its unit gives it.
    CSDevice system;
    system.DeviceType = 43;
    system.NumInputs = 2;
    system.NumOutputs = 2;
    zv4k::AddRows(system.Inputs, 2, "In ", 1);
    zv4k::AddRows(system.Outputs, 2, "Out ", 1);
    Name(system);
    std::vector<std::string> misses;
    auto project = zv4k::LoadTemplate(zv4k::TemplateOf(43, 0), misses);
    // The project is dereferenced next, so a template that did not load has to end the test here.
    ASSERT_NE(project, nullptr);
    EXPECT_EQ(Setup4kSwitcherSystem(system, *project).ToUtf8(), "Devezavuzi 4K AV 2x2 \"Pres42\" (010.000.000.042)");
    CSDevice unit;
    unit.DeviceType = 37;
    unit.NumInputs = 8;
    unit.NumOutputs = 8;
    unit.MainIPAddress = u"10.0.0.3";
    EXPECT_EQ(MakeUnitSwitcherTitle(unit, system).ToUtf8(), "Devezavuzi 4K AV 8x8 \"Pres42\" (010.000.000.003)");
    EXPECT_EQ(system.DeviceName, kPadded);
}
