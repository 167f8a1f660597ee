// The setters of the values a unit reports: the stored forms in both copies
// and the refreshes they ask of the frame.
#include <gtest/gtest.h>

#include <functional>

#include "device/unitreplyreader.h"
#include "tests/support/devicetestsupport.h"

namespace {

// Keeps the argument of each tree refresh, because the tests distinguish a null argument from a
// particular device. Repaints, log lines and sent texts come from the base class.
class ValuesFrame : public RecordingFrame {
public:
    void RefreshDeviceTree(CSDevice* device) override { trees.push_back(device); }
    void RefreshIpSystemSwitcher() override { ++switchers; }
    void InvalidateCanvas() override { ++canvas; }
    std::vector<CSDevice*> trees;
    int switchers = 0;
    int canvas = 0;
};

class TitledDevice : public CSDevice {
public:
    // The role gets a reference to titles, which is already set to 0 when the constructor body
    // runs.
    TitledDevice() { SetModelTitleRole(std::make_unique<CountedTitle>(*this, titles)); }
    int titles = 0;
};

class ReportedValuesTest : public ::testing::Test {
protected:
    void SetUp() override { d.SetOwner(&frame); }
    ValuesFrame frame;
    TitledDevice d;
};

}  // namespace

TEST_F(ReportedValuesTest, HexRepliesStoreTheirFormInBothCopies)
{
    struct Row {
        std::function<void(CUnitReplyReader&, CString)> set;
        const char16_t* data;
        // Pointers to members let one loop check different fields. Both must end up with the same
        // text, since a reported value also resets the working copy.
        CString CSDevice::*reported;
        CString CSDevice::*working;
        const char16_t* stored;
    };
    // Pairs of hex digits become numbers: 17 is 23 and 50 is 80, with the trailing 00 adding
    // nothing. Address bytes are padded to three digits, so 33 becomes 051. Once zz stops the
    // conversion, the valid 01 after it is dropped as well. In the last row the lone final digit 5
    // gives 00.
    const Row rows[] = {
        {&CUnitReplyReader::OnReadPTReply, u"1700", &CSDevice::MainIPPort, &CSDevice::NewMainIPPort, u"23"},
        {&CUnitReplyReader::OnReadPTReply, u"5000", &CSDevice::MainIPPort, &CSDevice::NewMainIPPort, u"80"},
        {&CUnitReplyReader::OnReadIPReply, u"C0A80133", &CSDevice::MainIPAddress, &CSDevice::NewMainIPAddress,
         u"192.168.001.051"},
        {&CUnitReplyReader::OnReadSMReply, u"ffffff00", &CSDevice::MainIPMask, &CSDevice::NewMainIPMask, u"255.255.255.000"},
        {&CUnitReplyReader::OnReadDGReply, u"C0A8zz01", &CSDevice::MainIPGateway, &CSDevice::NewMainIPGateway,
         u"192.168.000.000"},  // a pair that is not hex ends the conversion
        {&CUnitReplyReader::OnReadMCReply, u"0a1b2c3d4e5f", &CSDevice::MainMAC, &CSDevice::NewMainMAC, u"0A:1B:2C:3D:4E:5F"},
        {&CUnitReplyReader::OnSetMacReply, u"00112233445", &CSDevice::VideoMAC, &CSDevice::NewVideoMAC, u"00:11:22:33:44:00"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(CString(r.data).ToUtf8());
        frame.refreshed.clear();
        CUnitReplyReader reader(d);
        r.set(reader, r.data);
        EXPECT_EQ(d.*r.reported, r.stored);
        EXPECT_EQ(d.*r.working, r.stored);
        EXPECT_EQ(frame.refreshed, std::vector<CSDevice*>{&d});
    }
}

TEST_F(ReportedValuesTest, VersionsAndNumberSetters)
{
    CUnitReplyReader(d).OnReadBVReply(u"1.0");
    EXPECT_EQ(d.BootVersion, u"1.0");
    // The boot version text is stored as it comes, but two parts are not enough for a number, so
    // it stays 0. With 1.0.8 it becomes 1 * 10000 + 0 * 100 + 8 = 10008.
    EXPECT_EQ(d.BootVersionNumber, 0);
    CUnitReplyReader(d).OnReadBVReply(u"1.0.8");
    EXPECT_EQ(d.BootVersionNumber, 10008);
    CUnitReplyReader(d).OnReadAVReply(u"1.4");
    EXPECT_EQ(d.MainVersion, u"1.4");
    // The main version accepts two parts, and the missing third counts as 0: 1 * 10000 + 4 * 100 =
    // 10400.
    EXPECT_EQ(d.MainVersionNumber, 10400);

    // Index 0 goes to the main port field and 2 to the array row. The later check of 4590 shows
    // that the second reply left the main port alone.
    CUnitReplyReader(d).OnReadAPReply(0, 4590);
    EXPECT_EQ(d.Main_APIPort, 4590);
    EXPECT_EQ(d.NewMain_APIPort, 4590);
    CUnitReplyReader(d).OnReadAPReply(2, 5000);
    EXPECT_EQ(d.APIPort[2], 5000);
    EXPECT_EQ(d.NewAPIPort[2], 5000);
    EXPECT_EQ(d.Main_APIPort, 4590);

    // The arguments are port row, baud rate, length, parity and stop bits, and each is stored in
    // both copies.
    d.OnReadRSReply(2, 9600, 8, 0, 1);
    EXPECT_EQ(d.RSBaudrate[2], 9600);
    EXPECT_EQ(d.NewRSBaudrate[2], 9600);
    EXPECT_EQ(d.RSLength[2], 8);
    EXPECT_EQ(d.NewRSLength[2], 8);
    EXPECT_EQ(d.RSParity[2], 0);
    EXPECT_EQ(d.NewRSParity[2], 0);
    EXPECT_EQ(d.RSStop[2], 1);
    EXPECT_EQ(d.NewRSStop[2], 1);

    CUnitReplyReader(d).OnReadTROReply(1, 7);
    EXPECT_EQ(d.TroValue[1], 7.0f);
    EXPECT_EQ(d.NewTroValue[1], 7.0f);
    // A port outside the rows is ignored.
    const size_t before = frame.refreshed.size();
    // One index past the end here and -1 below must be refused before any store; the unchanged
    // refresh count shows it.
    CUnitReplyReader(d).OnReadTROReply(DEVICE_PORT_ROWS, 9);
    d.OnReadRSReply(-1, 9600, 8, 0, 1);
    EXPECT_EQ(frame.refreshed.size(), before);
}

TEST_F(ReportedValuesTest, ReadUNRefreshesTreesOnlyWhenTheNameChanged)
{
    d.ConnectionKind = 3;
    // The trailing spaces are removed before storing, so the later "Lobby" counts as the same
    // name.
    CUnitReplyReader(d).OnReadUNReply(u"Lobby   ");
    EXPECT_EQ(d.DeviceName, u"Lobby");
    EXPECT_EQ(d.NewDeviceName, u"Lobby");
    EXPECT_EQ(frame.trees, std::vector<CSDevice*>{nullptr});
    EXPECT_EQ(frame.switchers, 1);
    EXPECT_EQ(frame.canvas, 1);
    EXPECT_EQ(d.titles, 1);
    EXPECT_EQ(frame.repaints, 1);

    CUnitReplyReader(d).OnReadUNReply(u"Lobby");
    EXPECT_EQ(frame.trees.size(), 1u);
    EXPECT_EQ(frame.switchers, 1);
    EXPECT_EQ(frame.canvas, 1);
    EXPECT_EQ(frame.refreshed.size(), 2u);
    // On link kind 3 the title is set again even for an unchanged name, while tree, switcher and
    // canvas stay as they were.
    EXPECT_EQ(d.titles, 2);

    // On a link kind 1 (USB by default) a new name is titled, the same name again is not.
    d.ConnectionKind = 1;
    CUnitReplyReader(d).OnReadUNReply(u"Hall");
    EXPECT_EQ(d.titles, 3);
    EXPECT_EQ(frame.trees.size(), 2u);
    CUnitReplyReader(d).OnReadUNReply(u"Hall");
    EXPECT_EQ(d.titles, 3);
    EXPECT_EQ(frame.trees.size(), 2u);
}

// The second, identical reply still refreshes the device view, giving two refreshes, but must not
// rebuild the tree or repaint the canvas again.
TEST_F(ReportedValuesTest, ReadIPRefreshesOnlyOnAChangedAddress)
{
    CUnitReplyReader(d).OnReadIPReply(u"0A000005");
    EXPECT_EQ(d.MainIPAddress, u"010.000.000.005");
    EXPECT_EQ(frame.trees.size(), 1u);
    EXPECT_EQ(frame.switchers, 1);
    EXPECT_EQ(frame.canvas, 1);
    CUnitReplyReader(d).OnReadIPReply(u"0A000005");
    EXPECT_EQ(frame.trees.size(), 1u);
    EXPECT_EQ(frame.canvas, 1);
    EXPECT_EQ(frame.refreshed.size(), 2u);
}

// Calls the setter directly instead of through the reply reader, and expects the same storing and
// refreshing as a changed name.
TEST_F(ReportedValuesTest, ReportedNameSetsTitleAndTree)
{
    d.StoreReportedName(u"Stage");
    EXPECT_EQ(d.DeviceName, u"Stage");
    EXPECT_EQ(d.NewDeviceName, u"Stage");
    EXPECT_EQ(d.titles, 1);
    EXPECT_EQ(frame.trees, std::vector<CSDevice*>{nullptr});
    EXPECT_EQ(frame.refreshed.size(), 1u);
}

TEST_F(ReportedValuesTest, ReadISSendsTheSleepTextOnlyAfterAWake)
{
    // The link is up from the start, so the missing text after the first reply is due to WakeOpen
    // being 0 and not to a closed connection.
    frame.tcpConnected = true;
    CUnitReplyReader(d).OnReadISReply(u"anything");
    EXPECT_TRUE(frame.sentTexts.empty());
    d.WakeOpen = 1;
    CUnitReplyReader(d).OnReadISReply(u"");
    EXPECT_EQ(frame.sentTexts.size(), 1u);
    // Sending clears the flag, so the next reply stays silent and the count remains at 1.
    EXPECT_EQ(d.WakeOpen, 0);
    CUnitReplyReader(d).OnReadISReply(u"");
    EXPECT_EQ(frame.sentTexts.size(), 1u);
}
