// The status poll of the medical and courtroom switchers over the frame's TCP
// link, and the "Control.data" / "Status.data" exchange in the program folder.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/programfolders.h"
#include "tests/support/devicetestsupport.h"
#include "platform/files.h"

namespace {

// Answers each query sent over the frame's TCP link with the text scripted
// for the address the link is open to.
class StatusFrame : public RecordingFrame {
public:
    // The address is kept before the base class records the connection, because SendTcp needs it
    // to pick the scripted answer. Nothing here clears it on a disconnect, so it names the last
    // address connected to.
    bool ConnectTcp(const CString& address, const CString& port) override
    {
        host = address.ToUtf8();
        return RecordingFrame::ConnectTcp(address, port);
    }
    // The answer is queued in tcpRx before the call returns, so a poll that reads right after
    // sending finds it at once. Bytes are appended, not replaced: whatever an earlier query left
    // unread stays in front, which is why tests that reuse an address clear tcpRx themselves.
    int SendTcp(const BYTE* data, int count) override
    {
        RecordingFrame::SendTcp(data, count);
        sent.push_back(host + " " + std::string(reinterpret_cast<const char*>(data), static_cast<size_t>(count)));
        auto it = answers.find(host);
        // A host without a scripted answer adds nothing to tcpRx, which is how a silent unit is
        // played.
        if (it != answers.end())
            tcpRx.insert(tcpRx.end(), it->second.begin(), it->second.end());
        return 1;
    }
    CString GetLocalAdapterAddress() const override { return adapter; }
    int GetMmsPreviewSetting() const override { return mmsPreview; }
    CUnit* GetTcpLinkDevice() const override { return linkDevice; }

    std::string host;
    std::map<std::string, std::string> answers;
    std::vector<std::string> sent;  // "host query"
    CString adapter = u"192.168.001.010";
    int mmsPreview = 0;
    CSDevice* linkDevice = nullptr;
};

// Gives each test a switcher attached to a recording frame and a program folder of its own under
// /tmp, so the exchange files of one test cannot be seen by another.
class DeviceStatusData : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The program folder is process-wide state. It is saved here and put back in TearDown, or
        // later tests would run against a deleted directory.
        savedFolder = ProgramFolders().ProgramFolder;
        // mkdtemp writes the final name over the X characters, so this must be a writable array,
        // and the name can be copied to folder only after the call.
        char pattern[] = "/tmp/zv-statusdata-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        SetProgramFolders(CString::FromUtf8(folder));
        sw.SetOwner(&frame);
        sw.DeviceType = 43;
    }
    void TearDown() override
    {
        // The two files go first because a directory can be removed only when it is empty. The
        // paths use folder rather than the current setting, so the clean-up also works after a
        // test has pointed the program folder elsewhere.
        std::remove((folder + "/Control.data").c_str());
        std::remove((folder + "/Status.data").c_str());
        std::remove(folder.c_str());
        SetProgramFolders(savedFolder);
    }
    void AddUnits(int inputs, int outputs)
    {
        sw.NumInputs = inputs;
        sw.NumOutputs = outputs;
        for (int i = 1; i <= inputs; ++i) {
            sw.Inputs.push_back(std::make_unique<IODeviceInfo>());
            sw.Inputs.back()->IP = CString::Formatted(u"10.1.0.%d", i);
        }
        for (int i = 1; i <= outputs; ++i) {
            sw.Outputs.push_back(std::make_unique<IODeviceInfo>());
            sw.Outputs.back()->IP = CString::Formatted(u"10.2.0.%d", i);
        }
    }
    // The hosts asked by the next `ticks` poll steps, "-" for a step that asks none.
    std::vector<std::string> HostsAsked(int ticks)
    {
        std::vector<std::string> out;
        for (int i = 0; i < ticks; ++i) {
            // Clearing before each step ties a query to its own tick. Only the first query of a
            // step is reported, so a second one in the same step would not show in the result.
            frame.sent.clear();
            sw.StatusData().ReadStatus();
            out.push_back(frame.sent.empty() ? "-" : frame.sent[0]);
        }
        return out;
    }
    std::string ControlFile() const
    {
        std::string data;
        platform::ReadWholeFile(CString::FromUtf8(folder + "/Control.data"), data);
        return data;
    }
    // Builds a status record: the sequence number in bytes 0 to 3, lowest byte first, then one
    // byte each at offsets 8, 12, 16 and 20. Sequence 7 gives 07 00 00 00. A size below 32 yields
    // a short record that carries the number but none of the states.
    void WriteStatus(int sequence, BYTE speaker, BYTE mic, BYTE third, BYTE resetDone, size_t size = 32)
    {
        std::string data(size, '\0');
        for (int i = 0; i < 4 && i < static_cast<int>(size); ++i)
            data[static_cast<size_t>(i)] = static_cast<char>((sequence >> (8 * i)) & 0xFF);
        if (size >= 32) {
            data[8] = static_cast<char>(speaker);
            data[12] = static_cast<char>(mic);
            data[16] = static_cast<char>(third);
            data[20] = static_cast<char>(resetDone);
        }
        ASSERT_TRUE(platform::WriteWholeFile(CString::FromUtf8(folder + "/Status.data"), data));
    }
    // "Status.data" is read on one exchange in eleven: run a whole cycle.
    void ExchangeCycle()
    {
        // With one read in every eleven exchanges, eleven calls in a row contain exactly one read
        // wherever the counter stands, so tests need not know its position.
        for (int i = 0; i < 11; ++i)
            sw.StatusData().LoadControlAndStatusData();
    }

    // Members are destroyed in reverse order, so the switcher goes before the frame it points to.
    // Keep sw below frame.
    ScriptedDeviceUi ui;
    StatusFrame frame;
    CSDevice sw;
    std::string folder;
    CString savedFolder;
};

}  // namespace

TEST_F(DeviceStatusData, MedicalPollWalksTheInputsAndGivesTheLinkBack)
{
    sw.SpecControl = 1;
    sw.LiveFeedsFlag = 0;
    AddUnits(3, 0);
    // With three inputs, step 0 asks nothing, steps 1 to 3 ask one input each, and the step past
    // the last input is idle again before input 1 comes round. Six ticks therefore end just before
    // input 2, which the second half of the test relies on.
    const std::vector<std::string> expected = {"-", "10.1.0.1 SPCMMSGET\r", "10.1.0.2 SPCMMSGET\r",
                                               "10.1.0.3 SPCMMSGET\r", "-", "10.1.0.1 SPCMMSGET\r"};
    EXPECT_EQ(HostsAsked(6), expected);

    CSDevice holder;
    holder.SetOwner(&frame);
    holder.MainIPAddress = u"10.9.9.9";
    // The link now belongs to another device. The poll has to close it, borrow it for the input
    // and afterwards reconnect it to the holder's main address.
    frame.linkDevice = &holder;
    // The six ticks above left their own events behind; clearing them makes the comparisons below
    // cover a single tick.
    frame.events.clear();
    ui.waits.clear();
    sw.StatusData().ReadStatus();  // input 2
    // The query is nine letters and a carriage return, hence 10 bytes. The last entry is the link
    // going back to its holder, and it must follow the second disconnect.
    const std::vector<std::string> order = {"disconnect", "connect 10.1.0.2:23", "tcp 10 bytes", "disconnect",
                                            "connect 10.9.9.9:23"};
    EXPECT_EQ(frame.events, order);
    EXPECT_EQ(ui.waits, std::vector<int>(10, 50));  // a silent unit: ten polls of 50 ms, then the next tick
}

TEST_F(DeviceStatusData, EachSwitcherStepsThroughItsOwnInputs)
{
    sw.SpecControl = 1;
    sw.LiveFeedsFlag = 0;
    AddUnits(2, 0);
    CSDevice other;
    other.SetOwner(&frame);
    other.DeviceType = 43;
    other.SpecControl = 1;
    other.LiveFeedsFlag = 0;
    other.NumInputs = 2;
    for (int i = 1; i <= 2; ++i) {
        other.Inputs.push_back(std::make_unique<IODeviceInfo>());
        other.Inputs.back()->IP = CString::Formatted(u"10.3.0.%d", i);
    }
    std::vector<std::string> asked;
    for (int i = 0; i < 3; ++i) {
        for (CSDevice* unit : {&sw, &other}) {
            frame.sent.clear();
            unit->StatusData().ReadStatus();
            asked.push_back(frame.sent.empty() ? "-" : frame.sent[0]);
        }
    }
    const std::vector<std::string> expected = {"-", "-", "10.1.0.1 SPCMMSGET\r", "10.3.0.1 SPCMMSGET\r",
                                               "10.1.0.2 SPCMMSGET\r", "10.3.0.2 SPCMMSGET\r"};
    EXPECT_EQ(asked, expected);
    EXPECT_EQ(sw.StatusData().StatusPollStep, 3);
    EXPECT_EQ(other.StatusData().StatusPollStep, 3);
}

// AddUnits is not called, so the input list is empty and no index into it would be valid. The step
// must settle at 1 instead of counting upwards, and the link must not even be opened.
TEST_F(DeviceStatusData, MedicalPollWithoutInputsAsksNothing)
{
    sw.SpecControl = 1;
    sw.LiveFeedsFlag = 0;
    EXPECT_EQ(HostsAsked(4), std::vector<std::string>(4, "-"));
    EXPECT_EQ(sw.StatusData().StatusPollStep, 1);
    EXPECT_TRUE(frame.connects.empty());
}

// The number after the comma is the mode: "1,3" gives 3. The cases share one input and build on
// each other, so the expected mode of a rejected answer is the one the previous case left.
// Reordering the rows changes what they must expect.
TEST_F(DeviceStatusData, MmsAnswerIsTakenOnlyForModesZeroToFour)
{
    sw.SpecControl = 1;
    sw.LiveFeedsFlag = 0;
    AddUnits(1, 0);
    struct Case {
        const char* answer;
        int mode;
        bool refreshed;
    } cases[] = {
        {"MMS mode: 1,3\r\n", 3, true},
        {"MMS mode: 1,3\r\n", 3, false},  // the same again: no refresh
        {"MMS mode: 0,5\r\n", 3, false},
        {"xxMMS mode: 2,1", 1, true},      // noise before the answer
        {"MMS mode: 2;4\r\n", 1, false},   // no comma
        {"MMS", 1, false},                 // fewer than five bytes: never read
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        frame.answers["10.1.0.1"] = c.answer;
        // Rejected answers may leave bytes unread, and those would stand in front of the next
        // case's answer.
        frame.tcpRx.clear();
        // Each tick advances the step, and step 2 would lie past the only input and ask nothing,
        // so every case starts again at input 1.
        sw.StatusData().StatusPollStep = 1;
        // The repaint counter runs on across the cases, so only the difference belongs to this
        // one.
        const int repaints = frame.repaints;
        sw.StatusData().ReadStatus();
        EXPECT_EQ(sw.Inputs[0]->MmsMode, c.mode);
        EXPECT_EQ(frame.repaints - repaints, c.refreshed ? 1 : 0);
    }
}

// The two switcher kinds obey different rules. On the medical one a preview stops the query only
// together with live feeds, while on the courtroom one the preview alone stops it and the live
// feeds flag has no influence. The medical rows also show that a loopback adapter address, meaning
// no network, stops the query.
TEST_F(DeviceStatusData, MmsQueriesNeedANetworkAndNoLivePreview)
{
    AddUnits(1, 0);
    struct Case {
        const char* what;
        int spec;
        const char16_t* adapter;
        int liveFeeds;
        int preview;
        bool asked;
    } cases[] = {
        {"medical", 1, u"192.168.001.010", 0, 1, true},
        {"medical, live feeds previewed", 1, u"192.168.001.010", 1, 1, false},
        {"medical, live feeds, no preview", 1, u"192.168.001.010", 1, 0, true},
        {"medical on loopback", 1, u"127.0.0.1", 0, 0, false},
        {"courtroom, preview", 2, u"192.168.001.010", 0, 1, false},
        {"courtroom, live feeds play no part", 2, u"192.168.001.010", 1, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sw.SpecControl = c.spec;
        frame.adapter = c.adapter;
        sw.LiveFeedsFlag = c.liveFeeds;
        frame.mmsPreview = c.preview;
        sw.StatusData().StatusPollStep = c.spec == 1 ? 1 : 4;  // the step that asks input 1
        frame.sent.clear();
        sw.StatusData().ReadStatus();
        EXPECT_EQ(frame.sent.size(), c.asked ? 1u : 0u);
    }
}

TEST_F(DeviceStatusData, CourtroomCycleAsksOutputFourFirst)
{
    sw.SpecControl = 2;
    AddUnits(3, 4);
    // Courtroom steps 1 to 3 ask outputs 1 to 3, steps 4 to 6 ask inputs 1 to 3, and step 7 asks
    // output 4. Starting at 7 puts output 4 first, and the eighth tick shows the wrap back to it.
    sw.StatusData().StatusPollStep = 7;
    const std::vector<std::string> expected = {"10.2.0.4 SPCINGET\r",  "10.2.0.1 SPCINGET\r",  "10.2.0.2 SPCINGET\r",
                                               "10.2.0.3 SPCINGET\r",  "10.1.0.1 SPCMMSGET\r", "10.1.0.2 SPCMMSGET\r",
                                               "10.1.0.3 SPCMMSGET\r", "10.2.0.4 SPCINGET\r"};
    EXPECT_EQ(HostsAsked(8), expected);

    // Outputs still holds four entries here, so the idle step shows that NumOutputs decides and
    // not the length of the list.
    sw.NumOutputs = 3;  // output 4 is asked only when the switcher counts four
    sw.StatusData().StatusPollStep = 7;
    EXPECT_EQ(HostsAsked(1), std::vector<std::string>{"-"});
}

TEST_F(DeviceStatusData, CourtroomInputAnswersSetBanksIdsAndTheSelectedInput)
{
    sw.SpecControl = 2;
    AddUnits(8, 4);
    // A loopback address in zero-padded form. The steps used below ask outputs, and their answers
    // must be taken even on an adapter address that stops the medical MMS query.
    frame.adapter = u"127.000.000.001";

    // Inputs are stored as a position within a bank of four. Number 6 becomes 6 - 4 = 2 with
    // BankFlags[2] set to 1, the flag being indexed by that reduced position. The second number,
    // 2, is stored as it is.
    frame.answers["10.2.0.1"] = "Inputs: 6,2\r\n";
    sw.StatusData().StatusPollStep = 1;
    sw.StatusData().ReadStatus();
    EXPECT_EQ(sw.StatusData().BankFlags[2], 1);
    EXPECT_EQ(sw.Outputs[0]->Input, 2);
    EXPECT_EQ(sw.Outputs[0]->SecondInput, 2);
    EXPECT_EQ(frame.repaints, 1);

    sw.StatusData().StatusPollStep = 1;  // the same answer again changes nothing
    sw.StatusData().ReadStatus();
    EXPECT_EQ(frame.repaints, 1);

    // Number 3 needs no reduction, so it clears BankFlags[3] and leaves BankFlags[2] from the
    // previous answer alone. The repaint comes from the changed Input.
    frame.answers["10.2.0.1"] = "Inputs: 3,0\r\n";  // back to the first bank
    sw.StatusData().StatusPollStep = 1;
    sw.StatusData().ReadStatus();
    EXPECT_EQ(sw.StatusData().BankFlags[2], 1);  // bank flag 3 was already 0
    EXPECT_EQ(sw.StatusData().BankFlags[3], 0);
    EXPECT_EQ(sw.Outputs[0]->Input, 3);
    EXPECT_EQ(sw.Outputs[0]->SecondInput, 2);  // a second number of 0 is not kept
    EXPECT_EQ(frame.repaints, 2);

    // Step 7 asks output 4, whose answer also sets GuiSelectedOutput. Number 7 is stored as 7 - 4
    // = 3.
    frame.answers["10.2.0.4"] = "Inputs: 7,1\r";
    sw.StatusData().StatusPollStep = 7;
    sw.StatusData().ReadStatus();
    EXPECT_EQ(sw.GuiSelectedOutput, 3);
    EXPECT_EQ(sw.Outputs[3]->Input, 3);
    EXPECT_EQ(sw.Outputs[3]->SecondInput, 1);

    // There are eight inputs, so 9 and 0 fall just outside the range, and the long number does not
    // fit in 64 bits. In the last answer both numbers are valid and only the closing carriage
    // return is missing. Output 2 has not been answered before, so zeros mean that nothing was
    // stored.
    for (const char* dropped : {"Inputs: 9,1\r", "Inputs: 0,1\r", "Inputs: 99999999999999999999,1\r", "Inputs: 2,1"}) {
        SCOPED_TRACE(dropped);  // out of range, overlong, or never ended
        frame.answers["10.2.0.2"] = dropped;
        frame.tcpRx.clear();
        sw.StatusData().StatusPollStep = 2;
        const int repaints = frame.repaints;
        sw.StatusData().ReadStatus();
        EXPECT_EQ(sw.Outputs[1]->Input, 0);
        EXPECT_EQ(sw.Outputs[1]->SecondInput, 0);
        EXPECT_EQ(frame.repaints, repaints);
    }
}

TEST_F(DeviceStatusData, MedicalControlFileCarriesTheSelectedOutput)
{
    sw.SpecControl = 1;
    sw.ControlFileFlag = 1;
    sw.SpeakerState = 1;
    // Every state takes a single byte in the record, so 0x102 arrives as 2 at offset 12.
    sw.MicrophoneState = 0x102;  // low byte only
    sw.ThirdStateValue = 3;
    sw.GuiSelectedOutput = 2;
    // Row 2 matches GuiSelectedOutput. The record takes its address bytes 4 to 7 from the row of
    // the selected output, and byte 20 follows the GuiTable entry of the same index.
    sw.GuiAddresses[2][0] = 192;
    sw.GuiAddresses[2][1] = 168;
    sw.GuiAddresses[2][2] = 1;
    sw.GuiAddresses[2][3] = 52;
    sw.GuiTable[2] = 1;

    sw.StatusData().LoadControlAndStatusData();
    std::string expected(32, '\0');
    expected[4] = static_cast<char>(192);
    expected[5] = static_cast<char>(168);
    expected[6] = 1;
    expected[7] = 52;
    expected[8] = 1;
    expected[12] = 2;
    expected[16] = 3;
    expected[20] = 1;
    expected[24] = 2;
    EXPECT_EQ(ControlFile(), expected);  // the first sequence number is 0
    EXPECT_EQ(sw.StatusData().ControlSequence, 0);

    sw.GuiSelectedOutput = -1;
    sw.StatusData().ControlSequence = 32767;
    sw.StatusData().LoadControlAndStatusData();
    const std::string data = ControlFile();
    // The checks below index up to byte 24, so the test must stop here if the file is shorter.
    ASSERT_EQ(data.size(), 32u);
    // The explicit length is needed because the expected bytes contain zeros, at which a plain C
    // string would end.
    EXPECT_EQ(data.substr(0, 8), std::string("\0\0\0\0\x7f\0\0\x01", 8));  // 0 after 32767; 127.0.0.1
    EXPECT_EQ(static_cast<BYTE>(data[24]), 0xFF);
    EXPECT_EQ(sw.StatusData().ControlSequence, 0);
}

TEST_F(DeviceStatusData, CourtroomControlFileAndWhenNoneIsWritten)
{
    sw.SpecControl = 2;
    // The courtroom record carries this state at offset 8, where the medical one has the speaker,
    // and again only the low byte: 0x101 becomes 1.
    sw.AllMuteState = 0x101;
    sw.SpeakerState = 1;  // not part of the courtroom record
    // The first exchange writes no file and must not use up a number. The second one therefore
    // writes 5, not 6.
    sw.StatusData().ControlSequence = 4;

    sw.StatusData().LoadControlAndStatusData();  // the dispatcher has not asked for the file
    EXPECT_FALSE(platform::FileExists(CString::FromUtf8(folder + "/Control.data")));

    sw.ControlFileFlag = 1;
    sw.StatusData().LoadControlAndStatusData();
    std::string expected(32, '\0');
    expected[0] = 5;
    expected[8] = 1;
    EXPECT_EQ(ControlFile(), expected);

    // The directory does not exist, so the write fails. The sequence number may advance only after
    // a successful write, otherwise the reader would see a gap.
    SetProgramFolders(u"/nonexistent/zv-statusdata/");
    sw.StatusData().LoadControlAndStatusData();
    EXPECT_EQ(sw.StatusData().ControlSequence, 5);  // nothing written: the number stays
}

TEST_F(DeviceStatusData, StatusFileIsTakenOncePerSequenceNumber)
{
    sw.SpecControl = 1;
    sw.GuiSelectedOutput = 2;
    sw.GuiTable[2] = 3;

    // The number differs from the last one taken, so all states are copied. The done byte of 1
    // also turns GuiTable[2] from 3 into 2 and logs the cleared reset.
    WriteStatus(7, 1, 1, 9, 1);
    ExchangeCycle();
    EXPECT_EQ(sw.StatusData().StatusSequence, 7);
    EXPECT_EQ(sw.SpeakerState, 1);
    EXPECT_EQ(sw.MicrophoneState, 1);
    EXPECT_EQ(sw.ThirdStateValue, 9);
    EXPECT_EQ(sw.GuiTable[2], 2);  // the reset command is done
    EXPECT_EQ(frame.logLines, std::vector<CString>{u"[ts] Clear Reset Command of Output 2\r\n"});
    EXPECT_EQ(frame.repaints, 1);

    // Every state differs from the first record, so any of them being copied would show up below.
    WriteStatus(7, 0, 0, 0, 0);  // same number: nothing is new
    ExchangeCycle();
    EXPECT_EQ(sw.SpeakerState, 1);
    EXPECT_EQ(sw.ThirdStateValue, 9);
    EXPECT_EQ(frame.repaints, 1);

    // The number 8 is complete within the 31 bytes, but the length check comes first.
    // StatusSequence stays 7, so a full record numbered 8 would still count as new.
    WriteStatus(8, 0, 0, 0, 0, 31);  // too short
    ExchangeCycle();
    EXPECT_EQ(sw.StatusData().StatusSequence, 7);

    // An index of -1 must not reach GuiTable. Taking the number all the same means this record
    // will not be applied later, once an output is selected.
    sw.GuiSelectedOutput = -1;  // no output: the number is taken, no state
    WriteStatus(9, 0, 1, 4, 1);
    ExchangeCycle();
    EXPECT_EQ(sw.StatusData().StatusSequence, 9);
    EXPECT_EQ(sw.SpeakerState, 1);
    EXPECT_EQ(sw.ThirdStateValue, 9);
    EXPECT_EQ(frame.repaints, 1);
}
