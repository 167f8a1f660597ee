/*
 * Feeds version replies to CUnitReplyReader::IdentifyFromVersion and checks what it writes into
 * the CSDevice it was built on. A full reply is an engineer tag followed by bracketed items:
 * model, unit name and, after the bootloader tag, boot version, MAC, mask and gateway. The tag
 * decides between link state 1 (bootloader) and 2 (application); the model item decides type,
 * stored model name and variant. With a controller or a frame attached, identification also queues
 * requests or refreshes the panel, and the last tests look at those side effects.
 */
#include <gtest/gtest.h>

#include "device/engineertags.h"
#include "device/unitreplyreader.h"
#include "tests/support/devicetestsupport.h"

namespace {
// Read when used: the settings folder is not known during static initialisation.
CString Boot() { return BootloaderEngineerTag(); }
CString App() { return ApplicationEngineerTag(); }
}  // namespace

TEST(ModelIdentification, EngineerTagsHaveTheirLengths)
{
    // The other tests put these tags in front of their replies, so an empty or cut tag shows up
    // here instead of as a puzzling identification failure.
    EXPECT_EQ(Boot().GetLength(), 10);
    EXPECT_EQ(App().GetLength(), 11);
}

TEST(ModelIdentification, RepliesGiveModelTypeAndVariant)
{
    struct Case {
        CString reply;
        int type;
        const char16_t* model;
        // 9 is the value the loop presets, so it stands for a model that leaves SpecControl alone.
        int spec;
        int linkState;
        const char16_t* name;
    };
    // The rows cover a doubled tag, model names with and without the ZV- prefix, names stored
    // under another model (NX470ENC7 becomes ZV-NX5700ENC) and blanks trimmed inside the brackets.
    // A missing or empty name item gives "unknown", except for ZV-JB8-2, which then takes its
    // model name.
    const Case cases[] = {
        {App() + u"(ZV-NX470ENC-II)(Lobby)", 37, u"ZV-NX470ENC-II", 1, 2, u"Lobby"},
        {App() + App() + u"(ZV-NX470DEC)(Hall 2)", 38, u"ZV-NX470DEC", 0, 2, u"Hall 2"},
        {App() + u"(NX470ENC7)(Enc)", 39, u"ZV-NX5700ENC", 0, 2, u"Enc"},
        {App() + u"(ZV-NX470DEC7-II)(Dec)", 40, u"ZV-NX5700DEC-II", 1, 2, u"Dec"},
        {App() + u"(NX5700DEC-II)(D)", 40, u"ZV-NX5700DEC-II", 1, 2, u"D"},
        {App() + u"(NX470DEC-II)(D)", 38, u"ZV-NX470DEC-II", 1, 2, u"D"},
        {App() + u"(ZV-NX370ENC)(E)", 41, u"ZV-NX370ENC", 9, 2, u"E"},
        {App() + u"(NX370DEC)(E)", 42, u"ZV-NX370DEC", 9, 2, u"E"},
        {App() + u"(ZV-RQ3000       )(Room)", 34, u"ZV-RQ3000", 9, 2, u"Room"},
        {App() + u"(LT650        )(Box)(more)", 32, u"ZV-LT650", 9, 2, u"Box"},
        {App() + u"(LT650)", 32, u"ZV-LT650", 9, 2, u"unknown"},
        {App() + u"(ZV-ORB8x8PRO)(A)", 11, u"ZV-ORB8x8", 9, 2, u"A"},
        {App() + u"(ZV-ORB4x4)()", 11, u"ZV-ORB4x4", 9, 2, u"unknown"},
        {App() + u"(ZV-QMBPSTX)(W)", 46, u"ZV-QMBPSTx", 9, 2, u"W"},
        {App() + u"(ZV-VEX8x)(V)", 10, u"ZV-Vex8x8D", 9, 2, u"V"},
        {App() + u"(ZV-JB8)(K)", 28, u"ZV-JB8", 9, 2, u"K"},
        {App() + u"(ZV-JB8-2)", 31, u"ZV-JB8-2", 1, 2, u"ZV-JB8-2"},
        {App() + u"(ZV-JB8-3)(Pad)", 31, u"ZV-JB8-3", 2, 2, u"Pad"},
        {Boot() + u"(ZV-NX5700ENC)(E1)", 39, u"ZV-NX5700ENC", 0, 1, u"E1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        CSDevice d;
        d.SpecControl = 9;
        // A leftover row makes it visible that identifying a model empties the input table.
        AddRow(d.Inputs, u"old");
        CUnitReplyReader(d).IdentifyFromVersion(c.reply);
        EXPECT_EQ(d.DeviceType, c.type);
        EXPECT_EQ(d.ModelName, c.model);
        EXPECT_EQ(d.SpecControl, c.spec);
        EXPECT_EQ(d.GetLinkState(), c.linkState);
        EXPECT_EQ(d.DeviceName, c.name);
        EXPECT_EQ(d.NewDeviceName, c.name);
        EXPECT_TRUE(d.Inputs.empty());
    }
}

TEST(ModelIdentification, BootloaderReplyCarriesItsNetworkItems)
{
    CSDevice d;
    CUnitReplyReader(d).IdentifyFromVersion(Boot() + u"(NX470DEC7)(Dec1)(1.02)(00A1B2C3D4E5)(FFFFFF00)(C0A80101)");
    EXPECT_EQ(d.DeviceType, 40);
    EXPECT_EQ(d.ModelName, u"ZV-NX5700DEC");
    EXPECT_EQ(d.GetLinkState(), 1);
    EXPECT_EQ(d.DeviceName, u"Dec1");
    EXPECT_EQ(d.BootVersion, u"1.02");
    EXPECT_EQ(d.MainMAC, u"00:A1:B2:C3:D4:E5");
    EXPECT_EQ(d.NewMainMAC, u"00:A1:B2:C3:D4:E5");
    EXPECT_EQ(d.MainIPMask, u"255.255.255.000");
    EXPECT_EQ(d.NewMainIPMask, u"255.255.255.000");
    EXPECT_EQ(d.MainIPGateway, u"192.168.001.001");

    // Short or broken items give zero bytes from the first bad pair, never a read past the text.
    CSDevice s;
    CUnitReplyReader(s).IdentifyFromVersion(Boot() + u"(NX470DEC7)(D)(1.0)(00A1)(FFZZ)");
    EXPECT_EQ(s.MainMAC, u"00:A1:00:00:00:00");
    EXPECT_EQ(s.MainIPMask, u"255.000.000.000");
    EXPECT_EQ(s.MainIPGateway, u"0.0.0.1");

    CSDevice none;
    CUnitReplyReader(none).IdentifyFromVersion(Boot() + u"(NX470DEC7)(D)");
    EXPECT_TRUE(none.BootVersion.IsEmpty());
    EXPECT_EQ(none.MainIPMask, u"255.255.255.0");
}

TEST(ModelIdentification, ApplicationReplyReadsNoBootloaderItems)
{
    CSDevice d;
    CUnitReplyReader(d).IdentifyFromVersion(App() + u"(ZV-NX470ENC-II)(Lobby)(1.02)(00A1B2C3D4E5)");
    EXPECT_TRUE(d.BootVersion.IsEmpty());
    EXPECT_TRUE(d.MainMAC.IsEmpty());

    CSDevice other;
    // State 2 also shows on a device whose reply was ignored, so starting from 1 proves that the
    // application tag set it.
    other.SetLinkState(1);
    CUnitReplyReader(other).IdentifyFromVersion(App() + u"(ZV-JB8)(K)(1.02)");  // not an AV-over-IP unit
    EXPECT_EQ(other.GetLinkState(), 2);
    EXPECT_TRUE(other.BootVersion.IsEmpty());
}

TEST(ModelIdentification, RepliesWithoutATagOrModelLeaveTheDevice)
{
    CSDevice d;
    d.DeviceType = 11;
    d.DeviceName = u"Mine";
    AddRow(d.Inputs, u"in");
    d.SystemID = 3;
    // Without a tag the whole reply is ignored, even though its model and name items are well
    // formed.
    CUnitReplyReader(d).IdentifyFromVersion(u"(ZV-NX470ENC)(Lobby)");
    EXPECT_EQ(d.DeviceType, 11);
    EXPECT_EQ(d.DeviceName, u"Mine");
    EXPECT_EQ(d.Inputs.size(), 1u);
    EXPECT_EQ(d.SystemID, 3);
    EXPECT_EQ(d.GetLinkState(), 2);

    // A valid tag with an unknown model still resets both names to "unknown"; the name item Lobby
    // is not used, and type, inputs and SystemID stay.
    CUnitReplyReader(d).IdentifyFromVersion(App() + u"(ZV-NOSUCH)(Lobby)");
    EXPECT_EQ(d.DeviceType, 11);
    EXPECT_EQ(d.DeviceName, u"unknown");
    EXPECT_EQ(d.NewDeviceName, u"unknown");
    EXPECT_EQ(d.Inputs.size(), 1u);
    EXPECT_EQ(d.SystemID, 3);

    // Tags compare case-sensitively.
    CString lower = App();
    lower.MakeLower();
    // ZV-JB8 would give type 28, so a type still at 11 shows that the reply was turned down at its
    // tag.
    CUnitReplyReader(d).IdentifyFromVersion(lower + u"(ZV-JB8)");
    EXPECT_EQ(d.DeviceType, 11);
}

TEST(ModelIdentification, KeypadControlMode)
{
    for (int mode : {1, 3, 4, 0}) {
        CSDevice d;
        d.NewControl_Mode = d.Control_Mode = mode;
        CUnitReplyReader(d).IdentifyFromVersion(App() + u"(ZV-JB8)");
        // Modes 1 and 4 survive identification as a keypad; 0 and 3 fall back to 1, in the current
        // and the new field alike.
        int expected = (mode == 1 || mode == 4) ? mode : 1;
        EXPECT_EQ(d.NewControl_Mode, expected) << mode;
        EXPECT_EQ(d.Control_Mode, expected) << mode;
    }
}

TEST(ModelIdentification, ControllerLinkRequests)
{
    CSDevice box;
    AttachController(box);
    CUnitReplyReader(box).IdentifyFromVersion(App() + u"(LT650)");
    // The type changes from 0 to 32 here, and that change queues the poll; the repeated reply
    // below must not add another entry.
    EXPECT_EQ(PendingEntries(*box.Controller), std::vector<int>{95});  // the poll: STA
    CUnitReplyReader(box).IdentifyFromVersion(App() + u"(LT650)");  // already type 32
    EXPECT_EQ(PendingEntries(*box.Controller), std::vector<int>{95});

    CSDevice unit;
    AttachController(unit);
    unit.ConnectionKind = 3;
    CUnitReplyReader(unit).IdentifyFromVersion(App() + u"(NX470ENC)(E)");
    EXPECT_EQ(PendingEntries(*unit.Controller), std::vector<int>{148});  // STAA
    // The extra request belongs to ConnectionKind 3. With kind 1 the same reply leaves just the
    // entry queued before.
    unit.ConnectionKind = 1;
    CUnitReplyReader(unit).IdentifyFromVersion(App() + u"(NX470ENC)(E)");
    EXPECT_EQ(PendingEntries(*unit.Controller), std::vector<int>{148});
}

TEST(ModelIdentification, LinkStateChangeRefreshesThePanel)
{
    // Declared before the device that points to it, so it is destroyed after it.
    RecordingFrame frame;
    CSDevice d;
    d.SetOwner(&frame);
    CUnitReplyReader(d).IdentifyFromVersion(Boot() + u"(NX470ENC)");
    EXPECT_EQ(d.GetLinkState(), 1);
    EXPECT_EQ(frame.refreshed.size(), 1u);
}
