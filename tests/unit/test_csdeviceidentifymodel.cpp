// Model identification from the name a unit reports to ReadDN.
#include <gtest/gtest.h>

#include "tests/support/devicetestsupport.h"

namespace {

// Keeps both ways of showing a device in one list with their argument, so a test can tell which
// one ran and that nothing else was shown.
class IdentifyFrame : public RecordingFrame {
public:
    void SelectDevice(CSDevice* device, int showPanel) override
    {
        shown.push_back("select " + std::to_string(showPanel));
        (void)device;
    }
    void OpenDeviceGui(CSDevice* device, int flag) override
    {
        shown.push_back("gui " + std::to_string(flag));
        (void)device;
    }
    std::vector<std::string> shown;
};

class IdentifyModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        d.SetOwner(&frame);
        d.ComPortPath = u"\\\\.\\COM3";
        controller = AttachController(d);
        // Starts each test with an empty queue, so entries found later come from IdentifyModel.
        DrainQueue(*controller);
    }
    IdentifyFrame frame;
    CSDevice d;
    // The link that AttachController hung on d; the fixture does not delete it.
    DeviceController* controller = nullptr;
};

}  // namespace

TEST_F(IdentifyModelTest, KnownNamesSetTypeModelVariantAndCounts)
{
    struct Row {
        const char16_t* reported;
        int type;
        const char16_t* model;
        int variant;  // -1: unchanged (the test starts from 7)
        int ports;    // -1: unchanged (the test starts from 3)
        // Held apart from the model because the two can differ: ZV-ORB4x4 is logged as ZV-ORB8x8.
        const char16_t* logged;
    };
    // Some names carry trailing blanks up to 16 characters. These blanks are part of the name to
    // match; the next test shows that ZV-RQ3000 without them is unknown.
    const Row rows[] = {
        {u"ZV-RQ3000       ", 34, u"ZV-RQ3000", -1, -1, u"ZV-RQ3000"},
        {u"LT650", 32, u"ZV-LT650", -1, -1, u"ZV-LT650"},
        {u"ZV-ORB8x8PRO", 11, u"ZV-ORB8x8", -1, 8, u"ZV-ORB8x8"},
        {u"ZV-ORB4x4", 11, u"ZV-ORB4x4", -1, 4, u"ZV-ORB8x8"},
        {u"ZV-JB8", 28, u"ZV-JB8", -1, 0, u"ZV-JB8"},
        {u"ZV-JB8-2", 31, u"ZV-JB8-2", 1, 0, u"ZV-JB8-2"},
        {u"ZV-JB8-3", 31, u"ZV-JB8-3", 2, 0, u"ZV-JB8-3"},
        {u"NX470ENC7", 39, u"ZV-NX5700ENC", 0, 0, u"ZV-NX5700ENC"},
        {u"NX470ENC7-II", 39, u"ZV-NX5700ENC-II", 1, 0, u"ZV-NX5700ENC-II"},
        {u"ZV-NX470ENC-II", 37, u"ZV-NX470ENC-II", 1, 0, u"ZV-NX470ENC-II"},
        {u"NX470DEC", 38, u"ZV-NX470DEC", 0, 0, u"ZV-NX470DEC"},
        {u"ZV-NX5700DEC-II", 40, u"ZV-NX5700DEC-II", 1, 0, u"ZV-NX5700DEC-II"},
        {u"NX370DEC", 42, u"ZV-NX370DEC", 0, 0, u"ZV-NX370DEC"},
        {u"ZV-Vex8x8CC     ", 2, u"ZV-VEX8x8CC", -1, 8, u"ZV-VEX8x8CC"},
        {u"ZV-Vex8x8D      ", 10, u"ZV-Vex8x8D", -1, 8, u"ZV-VEX8x8D"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(CString(r.reported).ToUtf8());
        d.DeviceType = 0;
        // 7 here and 3 below are values that no row expects to be set, so a field the model leaves
        // alone can be told from one it writes.
        d.SpecControl = 7;
        d.NumInputs = d.NumOutputs = 3;
        frame.logLines.clear();
        frame.shown.clear();
        // Without this, the configuration read of the row before would satisfy the check for a
        // non-empty queue at the end of the loop.
        DrainQueue(*controller);

        d.IdentifyModel(r.reported);

        EXPECT_EQ(d.DeviceType, r.type);
        EXPECT_EQ(d.ModelName, r.model);
        EXPECT_EQ(d.SpecControl, r.variant < 0 ? 7 : r.variant);
        EXPECT_EQ(d.NumInputs, r.ports < 0 ? 3 : r.ports);
        EXPECT_EQ(d.NumOutputs, r.ports < 0 ? 3 : r.ports);
        // The controller link keeps its own copy of the type, which has to follow the device.
        EXPECT_EQ(controller->TypeCode, r.type);
        ASSERT_EQ(frame.logLines.size(), 1u);
        EXPECT_EQ(frame.logLines[0], u"[ts] USB[COM3] - \"" + CString(r.logged) + u"\" Device found\r\n");
        const bool avoip = r.type >= 37 && r.type <= 42;
        // Types 37 to 42 are shown through SelectDevice, the others through OpenDeviceGui.
        // Comparing the whole list also proves that there was a single call.
        EXPECT_EQ(frame.shown, std::vector<std::string>{avoip ? "select 1" : "gui 1"});
        EXPECT_FALSE(PendingEntries(*controller).empty());  // the model's configuration read
    }
}

TEST_F(IdentifyModelTest, UnknownOrInexactNamesChangeNothing)
{
    d.DeviceType = 5;
    d.ModelName = u"Before";
    d.NumInputs = 2;
    // Each name misses a known one by a detail: missing padding, letter case, one extra blank, no
    // text, or one character too many. Matching is exact, with no prefix search.
    for (const char16_t* name : {u"ZV-RQ3000", u"ZV-Vex8x8CC", u"zv-jb8", u"NX470ENC ", u"", u"LT6500"}) {
        d.IdentifyModel(name);
        EXPECT_EQ(d.DeviceType, 5) << CString(name).ToUtf8();
    }
    EXPECT_EQ(d.ModelName, u"Before");
    EXPECT_EQ(d.NumInputs, 2);
    EXPECT_TRUE(frame.logLines.empty());
    EXPECT_TRUE(frame.shown.empty());
    EXPECT_TRUE(PendingEntries(*controller).empty());

    CSDevice orphan;  // without a frame nothing is identified
    // LT650 is a known name, so the type stays 0 only because there is no frame.
    orphan.IdentifyModel(u"LT650");
    EXPECT_EQ(orphan.DeviceType, 0);
}

TEST_F(IdentifyModelTest, KeypadControlModeAndLinkTexts)
{
    for (int mode : {0, 1, 2, 3, 4}) {
        d.NewControl_Mode = d.Control_Mode = mode;
        d.IdentifyModel(u"ZV-JB8");
        // Modes 1 and 4 are kept; 0, 2 and 3 become 1.
        const int expected = (mode == 1 || mode == 4) ? mode : 1;
        EXPECT_EQ(d.NewControl_Mode, expected) << mode;
        EXPECT_EQ(d.Control_Mode, expected) << mode;
    }
    frame.logLines.clear();
    d.ConnectionKind = 2;
    d.IdentifyModel(u"NX370ENC");
    d.ConnectionKind = 3;
    d.IdentifyModel(u"NX370ENC");
    ASSERT_EQ(frame.logLines.size(), 2u);
    // The line starts with "[ts] ", five characters, so the link text begins at index 5: RS232 for
    // ConnectionKind 2 and IP for 3.
    EXPECT_EQ(frame.logLines[0].Mid(5, 6), u"RS232[");
    EXPECT_EQ(frame.logLines[1].Mid(5, 3), u"IP[");
}

TEST_F(IdentifyModelTest, LT650PollsOnlyWhenNewToTheType)
{
    d.DeviceType = 0;
    d.IdentifyModel(u"LT650");
    const std::vector<int> first = PendingEntries(*controller);
    // Emptied so that the second list holds only what the second identification queues. The type
    // is 32 by then, so the poll that came with the change from 0 is left out.
    DrainQueue(*controller);
    d.IdentifyModel(u"LT650");
    const std::vector<int> again = PendingEntries(*controller);
    // The second identification queues the configuration read only.
    EXPECT_GT(first.size(), again.size());
}

TEST_F(IdentifyModelTest, VexSwitcherBuildsItsTables)
{
    d.NewDeviceName = u"Main Matrix";
    d.IdentifyModel(u"ZV-Vex6x6CC     ");
    EXPECT_EQ(d.DeviceType, 1);
    // The table sizes follow from the model: 6x6 gives six input and six output rows.
    EXPECT_EQ(d.Inputs.size(), 6u);
    EXPECT_EQ(d.Outputs.size(), 6u);
}
