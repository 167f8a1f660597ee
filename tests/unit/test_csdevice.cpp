/*
 * Checks the device record CSDevice from its starting values through changes of link state and
 * owner to clearing, saving and destruction. Test doubles replace the frame, serial thread, TCP
 * client and project, and several of them write to a log owned by the test, which turns the order
 * of a shutdown into a list that can be compared. That log has to outlive the device, because
 * entries are still added while the device is being destroyed. The remaining tests cover the
 * helpers that pick values out of report lines and the archive form, which holds a single text.
 */
#include <gtest/gtest.h>

#include <ctime>

#include "common/addresshelpers.h"
#include "common/devicemodels.h"
#include "device/switcherpresets.h"
#include "tests/support/devicetestsupport.h"

// What a new record starts with that no saved document carries (the saved
// ones: DeviceConfigJson.NewUnitsAreSavedWithTheirStartingValues).
TEST(CSDeviceRecord, NewDeviceHasTheDocumentedDefaults)
{
    CSDevice d;
    EXPECT_EQ(d.DeviceType, 0);
    EXPECT_EQ(d.ModelName, u"Other");
    EXPECT_EQ(d.GetLinkState(), 2);
    EXPECT_EQ(d.NewMainIPPort, u"23");
    EXPECT_EQ(d.ComPortPath, u"\\\\.\\COM1");
    EXPECT_EQ(d.BaudRate, 115200);
    EXPECT_EQ(d.ClockText, u" ");
    EXPECT_TRUE(d.NewDeviceName.IsEmpty());
    EXPECT_EQ(d.ConnectionKind, 1);
    EXPECT_EQ(d.NewControl_Mode, 3);
    EXPECT_EQ(d.SwitcherPresets().NewPresetName, u"New Preset1");
    EXPECT_EQ(d.Cam_Text1, u"Text1");
    EXPECT_EQ(d.LT_Dev_Delay, 3);
    EXPECT_EQ(d.GuiSelectedOutput, -1);
    EXPECT_EQ(d.FirstRowNumber, 1);
    EXPECT_EQ(d.OwnIo.Index, -1);
    EXPECT_EQ(d.Owner, nullptr);
    EXPECT_EQ(d.Creator, nullptr);
    for (int row = 0; row < DEVICE_PORT_ROWS; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(d.NewRSBaudrate[row], 57600);
        // The ports count up with the row: row 0 has 4580 and row 3 has 4583.
        EXPECT_EQ(d.NewAPIPort[row], 4580 + row);
        EXPECT_FLOAT_EQ(d.NewFactor[row], 1.0f);
    }
    for (int i = 8; i < 16; ++i)
        EXPECT_EQ(d.Btn_Name[i], CString::Formatted(u"Button %d", i + 1));
    // The inputs are shifted by one place: the first button takes input 8 and the others take 1 to
    // 7.
    const int jb8[8] = {8, 1, 2, 3, 4, 5, 6, 7};
    const int cam[12] = {0, 1, 1, 0, 3, 0, 0, 0, 0, 10, 0, 100};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(d.JB8Button_Input[i], jb8[i]);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(d.Cam_Values[i], cam[i]);
    for (int i = 0; i < DEVICE_SWITCH_PORTS; ++i) {
        EXPECT_EQ(d.Sw_Input[i], 1);
        EXPECT_EQ(d.Sw_Audio[i], 1);
        EXPECT_EQ(d.Sw_Balanced[i], 1);
        EXPECT_EQ(d.Sw_Balance[i], 0);
    }
    EXPECT_EQ(d.GuiAddresses[0][0], 127);
    EXPECT_EQ(d.GuiAddresses[255][3], 1);
    EXPECT_EQ(d.WallDrawValues[2], 768);
    EXPECT_EQ(d.WallDrawValues[5], 432);
    EXPECT_TRUE(d.Inputs.empty() && d.Outputs.empty() && d.VideoWalls.empty() && d.Presets.empty());
}

TEST(CSDeviceRecord, CreatorGivesTheOwner)
{
    RecordingFrame frame;
    // The device keeps a pointer to the creator and takes its owner from it, so the creator is
    // declared first and outlives the device.
    CDeviceCreator creator{&frame};
    CSDevice d(&creator);
    EXPECT_EQ(d.Owner, &frame);
    EXPECT_EQ(d.Creator, &creator);
}

// Every type code: created, filled with what it can own, destroyed without a
// leak (the sanitizer build checks).
TEST(CSDeviceRecord, EveryTypeCodeIsCreatedAndDestroyedWithWhatItOwns)
{
    ScriptedDeviceUi ui;
    std::vector<std::string> log;
    for (int type = 0; type < DEVICE_MODEL_COUNT; ++type) {
        auto d = std::make_unique<CSDevice>();
        d->DeviceType = type;
        EXPECT_EQ(d->GetLinkState(), 2);
        AddRow(d->Inputs, u"in");
        // A null row is allowed in the list, and destruction has to get past it.
        d->Inputs.push_back(nullptr);
        AddRow(d->Outputs, u"out");
        d->VideoWalls.push_back(std::make_unique<VideoWallInfo>());
        d->Presets.push_back(std::make_unique<Switcher_Preset>());
        AttachController(*d);  // deleted with the device (the sanitizer sees a leak)
        // The device owns these three raw pointers and deletes them itself.
        d->SerialThread = new LoggingCommThread(log);
        d->TcpClient = new FakeTcpClient(log);
        d->Project = new LoggingProject(log);
        // Children are only pointed to. This one lives on the stack, so deleting it along with its
        // parent would be an error; the explicit reset ends the parent while the child still
        // exists.
        CSDevice child;
        d->Children.push_back(&child);
        d.reset();
    }
    // Four entries for each type, one fewer than in the next test, where the client is also
    // connected.
    EXPECT_EQ(log.size(), static_cast<size_t>(DEVICE_MODEL_COUNT) * 4);
}

TEST(CSDeviceRecord, DestructionStopsTheLinksInOrder)
{
    ScriptedDeviceUi ui;
    std::vector<std::string> log;
    // The ui shares the log, so a wait during destruction would appear as an extra entry between
    // the others.
    ui.log = &log;
    auto d = std::make_unique<CSDevice>();
    d->SerialThread = new LoggingCommThread(log);
    AttachController(*d);
    auto* tcp = new FakeTcpClient(log);
    // Through this pointer the client can see, when it is disconnected, whether the controller is
    // already gone; the third expected entry records that.
    tcp->owner = d.get();
    tcp->SetConnected(true);
    d->TcpClient = tcp;
    d->Project = new LoggingProject(log);
    CSDevice host;
    // The host is only referred to, like a child, and must survive the device.
    d->HostDevice = &host;
    d.reset();
    // No pause: a destructor that waited would run the event loop inside the deletion.
    const std::vector<std::string> expected = {"close port", "delete serial thread",
                                               "disconnect, controller deleted", "delete tcp client",
                                               "delete project"};
    EXPECT_EQ(log, expected);
}

TEST(CSDeviceRecord, DestructionWithoutSerialThreadDoesNotWait)
{
    // The inner block ends the device's life before the waits are looked at.
    ScriptedDeviceUi ui;
    { CSDevice d; }
    EXPECT_TRUE(ui.waits.empty());
}

TEST(CSDeviceRecord, SetLinkStateRefreshesThePanelOnlyOnChange)
{
    RecordingFrame frame;
    CSDevice d;
    d.SetLinkState(1);  // no frame: only stored
    EXPECT_EQ(d.GetLinkState(), 1);
    d.SetOwner(&frame);
    // The state is already 1, so nothing is refreshed; the empty list also shows that SetOwner
    // causes no refresh by itself.
    d.SetLinkState(1);
    EXPECT_TRUE(frame.refreshed.empty());
    d.SetLinkState(2);
    ASSERT_EQ(frame.refreshed.size(), 1u);
    EXPECT_EQ(frame.refreshed[0], &d);
}

TEST(CSDeviceRecord, SetOwnerReachesTheController)
{
    RecordingFrame frame;
    CSDevice d;
    AttachController(d);
    // A controller attached before there is an owner starts without one, and SetOwner has to pass
    // the frame on.
    EXPECT_EQ(d.Controller->LogOwner, nullptr);
    d.SetOwner(&frame);
    EXPECT_EQ(d.Owner, &frame);
    EXPECT_EQ(d.Controller->LogOwner, &frame);
}

TEST(CSDeviceRecord, ClearIoListsKeepsCountsAndWalls)
{
    CSDevice d;
    d.NumInputs = 3;
    d.NumOutputs = 2;
    AddRow(d.Inputs, u"a");
    AddRow(d.Outputs, u"b");
    d.Presets.push_back(std::make_unique<Switcher_Preset>());
    d.VideoWalls.push_back(std::make_unique<VideoWallInfo>());
    // Each number is set together with its New counterpart, because clearing has to bring both to
    // 0.
    d.SystemID = d.NewSystemID = 5;
    d.ExpInputsNum = d.NewExpInputsNum = 6;
    d.ExpOutputsNum = d.NewExpOutputsNum = 7;
    d.ExpDevicesNum = d.NewExpDevicesNum = 8;
    d.ClearIoLists(42);
    EXPECT_TRUE(d.Inputs.empty());
    EXPECT_TRUE(d.Outputs.empty());
    EXPECT_TRUE(d.Presets.empty());
    EXPECT_EQ(d.VideoWalls.size(), 1u);
    // The counts do not follow the lists: 3 remains although Inputs is now empty, so NumInputs
    // cannot serve as the length of the list after this call.
    EXPECT_EQ(d.NumInputs, 3);
    EXPECT_EQ(d.NumOutputs, 2);
    for (int v : {d.SystemID, d.NewSystemID, d.ExpInputsNum, d.NewExpInputsNum, d.ExpOutputsNum,
                  d.NewExpOutputsNum, d.ExpDevicesNum, d.NewExpDevicesNum})
        EXPECT_EQ(v, 0);
}

TEST(CSDeviceRecord, StampReplyTimeStoresNow)
{
    CSDevice d;
    int64_t before = static_cast<int64_t>(std::time(nullptr));
    int64_t stamp = d.StampReplyTime();
    EXPECT_GE(stamp, before);
    // Times are whole seconds; the margin of 5 allows for a slow machine.
    EXPECT_LE(stamp, before + 5);
    EXPECT_EQ(d.LastReplyTime, stamp);
}

TEST(CSDeviceRecord, LabelledReadersOfReportLines)
{
    bool flag = false;
    int status = 7;
    // The result is the rest of the line after the value, so calls can be chained. The status
    // starts at 7 to show that success writes 0.
    EXPECT_EQ(ReadLabelledFlag(u"A, MUTE=ON, X", u", MUTE=", &flag, &status), u", X");
    EXPECT_TRUE(flag);
    EXPECT_EQ(status, 0);
    int value = 0;
    // The width of 3 takes "012" and leaves the next digit in the rest. The leading zero does not
    // mean octal: the value is 12, not 10.
    EXPECT_EQ(ReadLabelledInt(u"VOL=0123rest", u"VOL=", 3, &value), u"3rest");
    EXPECT_EQ(value, 12);
    // Without a width the number runs up to the first character that is not a digit, here the
    // comma.
    EXPECT_EQ(ReadLabelledIntAndCut(u"X=42,Y", u"X=", &value), u",Y");
    EXPECT_EQ(value, 42);
}

namespace {
class TextArchive : public CArchive {
public:
    explicit TextArchive(bool storing) : m_storing(storing) {}
    bool IsStoring() const override { return m_storing; }
    void WriteText(const CString& text) override { texts.push_back(text); }
    // Reading does not remove the text, so each call returns the first one; that is enough for a
    // record that stores just one.
    CString ReadText() override { return texts.empty() ? CString() : texts.front(); }
    std::vector<CString> texts;

private:
    bool m_storing;
};
}  // namespace

TEST(CSDeviceRecord, SerializeKeepsOnlyTheNewName)
{
    CSDevice a;
    a.NewDeviceName = u"Lobby";
    a.DeviceName = u"Other";
    TextArchive out(true);
    a.Serialize(out);
    ASSERT_EQ(out.texts.size(), 1u);
    TextArchive in(false);
    in.texts = out.texts;
    CSDevice b;
    b.Serialize(in);
    EXPECT_EQ(b.NewDeviceName, u"Lobby");
    // The name "Other" given to the first device was not stored, so the second keeps the single
    // space it was created with.
    EXPECT_EQ(b.DeviceName, u" ");
    EXPECT_EQ(b.InsertTreeItem(1, 2), 0);
}
