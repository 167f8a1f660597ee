// The real main frame's side of presets and of switch data reported by
// units: the preset-name dialog a rename shows, a reported switch table
// adopted and checked through the frame, and the panel shown again for the
// device it is on show for only.
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "app/mainfrm.h"
#include "common/programfolders.h"
#include "device/csdevice.h"
#include "device/switcherpresets.h"
#include "device/switchertables.h"
#include "dialogs/nameprompts.h"
#include "tests/support/programfolders.h"
#include "tests/support/scriptedprompts.h"
#include "tests/support/tempfolder.h"
#include "tests/support/unshownframetest.h"
#include "ui/dialogproperties.h"
#include "ui/proppanel.h"

namespace {

// Runs preset, switch-table and device-panel code through a real main frame, with ScriptedPrompts
// answering the dialogs that code opens. Unit() gives a new device the frame's owner and files it
// in the scan's encoder or decoder list, so the frame's roles and the scan context work on the
// same object. The tests then call those roles directly and read the result back from the
// switcher, the scan or the properties pane.
struct UnitSwitchDataFrame : zvtest::UnshownFrameTest {
    CSDevice* Unit(int type, const char16_t* ip)
    {
        auto* d = new CSDevice();
        d->SetOwner(frame->DeviceOwner());
        d->DeviceType = type;
        d->MainIPAddress = ip;
        (IsEncoderType(type) ? Scan().m_arrEncoders : Scan().m_arrDecoders).push_back(d);
        return d;
    }
};

TEST_F(UnitSwitchDataFrame, RenameAsksThroughThePresetNameDialog)
{
    CSDevice* sw = Scan().GetSwitcher(1);
    ASSERT_NE(sw, nullptr);
    CSwitcherTables(*sw).InitSwitcher(u"Hall", 1, 2, 1);
    sw->Outputs[0]->MAC = u"00:1a:2b:3c:4d:5e";
    sw->SwitcherPresets().NewPreset();
    // CurrentPreset counts from 1, so the value 1 goes with Presets[0], which the checks below
    // read.
    ASSERT_EQ(sw->CurrentPreset, 1);

    zvtest::ScriptedPrompts prompts;
    // The handler has to be in place before RenamePreset, which runs the dialog inside the call.
    // It reads the offered name before typing over it.
    prompts.DriveDialog(IDD_PRESET_NAME, [](platform::ModalDialog& d) {
        EXPECT_EQ(d.GetItemText(IDC_PARAM_EDIT1), u"New Preset1");
        EXPECT_TRUE(d.TypeItemText(IDC_PARAM_EDIT1, u"Evening"));
        EXPECT_TRUE(d.ClickItem(IDOK));
    });
    sw->SwitcherPresets().RenamePreset();
    EXPECT_EQ(sw->Presets[0]->Name, CString(u"Evening"));

    // Cancelling must leave the name from the first rename untouched.
    prompts.AnswerDialog(IDD_PRESET_NAME, IDCANCEL);
    sw->SwitcherPresets().RenamePreset();
    EXPECT_EQ(sw->Presets[0]->Name, CString(u"Evening"));

    // The file written holds the new name and reads back.
    sw->Presets.clear();
    // The list was emptied just before, so the one preset found afterwards can only have come from
    // the file.
    ASSERT_TRUE(sw->SwitcherPresets().ReadPresetsFile());
    ASSERT_EQ(sw->Presets.size(), 1u);
    EXPECT_EQ(sw->Presets[0]->Name, CString(u"Evening"));
}

TEST_F(UnitSwitchDataFrame, AReportedTableIsAdoptedThenCheckedThroughTheFrame)
{
    CSDevice* unit = Unit(37, u"10.0.0.1");
    for (int k = 0; k < 2; ++k) {
        unit->Inputs.push_back(std::make_unique<IODeviceInfo>());
        unit->Inputs.back()->Name = CString::Formatted(u"Reported %d", k + 1);
        unit->Outputs.push_back(std::make_unique<IODeviceInfo>());
    }
    // The counts are kept apart from the vectors and must be set to match the two entries pushed
    // into each.
    unit->NumInputs = unit->NumOutputs = 2;
    CDeviceSessionRoles& owner = *frame->DeviceOwner();
    owner.Devices().SetSwitchFileSourceUnit(unit);
    owner.SwitchData().AdoptUnitSwitchFile(unit, 1);
    CSDevice* sw = Scan().GetSwitcher(1);
    EXPECT_EQ(owner.Devices().GetSwitchFileSourceUnit(), unit);
    // The 2x2 follows from the unit's two inputs and two outputs.
    EXPECT_EQ(sw->NewDeviceName, CString(u"4K Video Over IP Switcher 2x2"));
    EXPECT_EQ(sw->Inputs[1]->Name, CString(u"Reported 2"));
    EXPECT_EQ(Scan().m_pSelectedController, sw);

    Scan().m_pSwitcherRef4k = unit;
    // 1040 + 600 + 2770 = 4410 for a unit with two inputs and two outputs.
    EXPECT_EQ(owner.SwitchData().GetUnitSwitcherSize(unit), 2 * 520 + 2 * 300 + 2770);

    CSDevice* second = Unit(38, u"10.0.1.1");
    zvtest::ScriptedPrompts prompts;
    // The answer is queued first because the check raises its box before returning.
    prompts.Answer(IDOK);
    owner.SwitchData().CheckSwitchFileCompatibility(second);  // no tables: counts differ
    ASSERT_EQ(prompts.Prompts().size(), 1u);
    // The reference moves to the second unit even though its counts differ.
    EXPECT_EQ(Scan().m_pSwitcherRef4k, second);
    owner.SwitchData().ShowLoadProgress(-1, second);

    // The source unit deleted with the scan's devices is forgotten.
    Scan().ForgetDevice(unit);
    // Both the owner's source unit and the switcher's MasterUnit must be null, or they would still
    // point at the forgotten device.
    EXPECT_EQ(owner.Devices().GetSwitchFileSourceUnit(), nullptr);
    EXPECT_EQ(sw->MasterUnit, nullptr);
}

TEST_F(UnitSwitchDataFrame, ThePanelIsShownAgainOnlyForTheDeviceThePaneShows)
{
    // Two control boxes of the project: one on show, the other the session's selection.
    auto* shown = new CSDevice();
    auto* selected = new CSDevice();
    for (CSDevice* d : {shown, selected}) {
        d->SetOwner(frame->DeviceOwner());
        d->DeviceType = 32;
        Scan().m_arrProducts.push_back(d);
    }
    frame->DeviceWindow().ShowObjectProperties(PANEL_DEVICE, shown);
    // Set directly, so the selection changes while the pane stays on the other device.
    Scan().m_pSelectedDevice = selected;
    CDialogProperties& pane = frame->PropertiesView().GetHost();
    // Taken after the first show, so any further show raises the count above it.
    const int shows = frame->PropertiesView().m_nShowCount;

    // Being the session's selection is not enough: the pane must neither switch to this device nor
    // count another show.
    frame->DeviceWindow().RefreshDevicePanelIfCurrent(selected);
    EXPECT_EQ(pane.GetSelectionObject(), shown);
    EXPECT_EQ(frame->PropertiesView().m_nShowCount, shows);

    frame->DeviceWindow().RefreshDevicePanelIfCurrent(shown);
    EXPECT_EQ(pane.GetSelectionObject(), shown);
    auto* panel = dynamic_cast<CPropPanel*>(pane.GetPanelWnd(pane.GetCurrentPanel()));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->GetDevice(), shown);
    Scan().m_pSelectedDevice = nullptr;
}

}  // namespace
