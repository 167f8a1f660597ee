// The console session's reply parser: every reply shape of the operations in
// flight, fed whole and cut in two at every byte, the identity of the
// session's opening, the baud-rate watch and the bounds of its two stores.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "comm/mc_consolewords.h"
#include "comm/mc_controller.h"
#include "comm/mc_operations.h"
#include "device/unitreplyreader.h"
#include "tests/support/devicetestsupport.h"
#include "comm/scanprogress.h"

namespace {

// Stands in for the scan dialog and keeps what it is told, so that a test can read the
// percentages, texts and counts afterwards without a window.
class RecordingProgressView : public CScanProgressView {
public:
    void SetProgress(int percent) override { progress.push_back(percent); }
    void SetStatusText(const CString& text, int line) override { status[line == 0 ? 0 : 1] = text; }
    void SetFound(int f) override { found = f; }
    // Returns what SetFound stored, so code that reads the count and writes it back one higher
    // works here as it would on a real dialog.
    int GetFound() const override { return found; }
    LRESULT OnScanFinished(WPARAM, LPARAM) override
    {
        ++finished;
        return 0;
    }
    void SetCurrentPort(const CString&) override {}

    std::vector<int> progress;
    CString status[2];
    int found = 0;
    int finished = 0;
};

// The frame side the reply handlings reach.
class ParserFrame : public RecordingFrame {
public:
    // Null until a test sets a dialog, so by default the reply handling runs as it does with no
    // scan under way.
    CScanProgressView* GetUsbScanDialog() const override { return usbDialog; }
    CSDevice* GetCurrentGuiDevice() const override { return guiDevice; }
    CSDevice* GetSwitchFileSourceUnit() const override { return sourceUnit; }
    // Setter and getter share one pointer. A unit adopted by one reply is therefore seen by the
    // code that asks for the source unit later.
    void SetSwitchFileSourceUnit(CSDevice* unit) override { sourceUnit = unit; }
    // The calls go into one list as texts, which lets a single comparison check which of them were
    // made, in what order and how often.
    void AdoptUnitSwitchFile(CSDevice*, int flag) override { calls.push_back("adopt " + std::to_string(flag)); }
    void CheckSwitchFileCompatibility(CSDevice*) override { calls.push_back("check switch file"); }
    // The tests choose this size. It is the total against which the length of a full status report
    // is turned into a percentage.
    int GetUnitSwitcherSize(CSDevice*) override { return switcherSize; }
    void ShowLoadProgress(int percent, CSDevice*) override { loadProgress.push_back(percent); }
    void RefreshDeviceTree(CSDevice*) override { calls.push_back("device tree"); }
    void RefreshIpSystemSwitcher() override { calls.push_back("ip switcher"); }

    // The three pointers are not owned. The objects behind them belong to the test and have to
    // outlive the use of the frame.
    RecordingProgressView* usbDialog = nullptr;
    CSDevice* guiDevice = nullptr;
    CSDevice* sourceUnit = nullptr;
    int switcherSize = 0;
    std::vector<int> loadProgress;
    std::vector<std::string> calls;
};

// One device with its session, as a session looks with an operation in flight.
struct Session {
    // The frame is declared before the device that points to it, so it is destroyed after it. The
    // device also keeps the address of this very frame, so a Session must not be copied.
    ParserFrame frame;
    CSDevice d;
    DeviceController* c = nullptr;

    Session(int type, int op, int param = 0)
    {
        d.DeviceType = type;
        // Kind 3 is the TCP link, which keeps the baud-rate watch out of the way. Tests of USB
        // behaviour set kind 0 afterwards.
        d.ConnectionKind = 3;
        d.SetOwner(&frame);
        c = AttachController(d);
        // Operation, parameter and the cleared done flag are set directly. The session then waits
        // for a reply without anything having been queued or sent.
        c->CurrentOp = op;
        c->Param = param;
        c->OpDone = 0;
        // Four named rows on each side match the counts set below. The names start at 1, so
        // Inputs[2] is "In 3", and parameter 5 points past the last output, which one case relies
        // on.
        for (int i = 0; i < 4; ++i) {
            AddRow(d.Inputs, CString::Formatted(u"In %d", i + 1));
            AddRow(d.Outputs, CString::Formatted(u"Out %d", i + 1));
        }
        d.NumInputs = d.NumOutputs = 4;
    }

    void Feed(const std::string& bytes)
    {
        // The cast matters for bytes from 0x80 up: where char is signed, '\xF0' is negative, and
        // as a BYTE it is 240.
        for (char ch : bytes)
            c->OnReceivedChar(static_cast<BYTE>(ch));
    }
};

std::string Narrow(const CString& text)
{
    return text.ToUtf8();
}

// Everything a reply may change, as one text, so that a split feed can be
// compared with the whole one.
std::string Snapshot(const Session& s)
{
    // A value that is not listed here is not compared between the whole and the split feeds. A new
    // reply case that stores into another field needs that field added; the port settings, for
    // instance, are listed for port 2 only, the port the cases use.
    const CSDevice& d = s.d;
    const DeviceController& c = *s.c;
    // The parser's own state is part of the text: reply length, parenthesis state and kept prompt.
    // Two feeds that store the same values but leave different remains behind do not count as
    // equal.
    std::string out = "op " + std::to_string(c.CurrentOp) + " done " + std::to_string(c.OpDone) + " len " +
                      std::to_string(c.ReplyLength) + " paren " + std::to_string(c.ParenState) + " variant " +
                      std::to_string(c.SessionVariant) + " prompt [" + Narrow(c.PromptText) + "] queue";
    for (int e : PendingEntries(c))
        out += " " + std::to_string(e);
    out += " | name " + Narrow(d.DeviceName) + "/" + Narrow(d.NewDeviceName) + " av " + Narrow(d.MainVersion) + " " +
           std::to_string(d.MainVersionNumber) + " mac " + Narrow(d.MainMAC) + " ip " + Narrow(d.MainIPAddress) +
           " port " + Narrow(d.MainIPPort) + " clock " + Narrow(d.ClockText) + " rc " + std::to_string(d.RcValue) +
           " ap2 " + std::to_string(d.APIPort[2]) + " rs2 " + std::to_string(d.RSBaudrate[2]) + "," +
           std::to_string(d.RSLength[2]) + "," + std::to_string(d.RSParity[2]) + "," + std::to_string(d.RSStop[2]) +
           " auto " + std::to_string(d.AutoSense) + " mute " + std::to_string(d.Sw_OutMute[0]) + " afmt " +
           std::to_string(d.AnalogAudioFormat) + " hs " + std::to_string(d.OpensWithHandshake) + " link " +
           std::to_string(d.LinkState) + " baud " + std::to_string(d.BaudFallbackState);
    for (const auto& row : d.Inputs)
        out += " in[" + Narrow(row->Name) + "|" + Narrow(row->IP) + "|" + Narrow(row->MAC) + "]";
    for (const auto& row : d.Outputs)
        out += " out[" + Narrow(row->Name) + "]";
    // Log lines are compared by number and not by their text.
    out += " log " + std::to_string(s.frame.logLines.size());
    return out;
}

// One reply and what it must lead to. The setup runs before the first byte. The check runs on the
// whole feed only, since the split feeds are held against its snapshot.
struct ReplyCase {
    const char* what;
    int type;
    int op;
    // For the name operations this is the index from 0, so "Input 03" goes with 2. For the port
    // reads it is the port number itself.
    int param;
    std::string reply;
    // In the table a finished operation has OpDone 1 and CurrentOp 0. An unfinished one has OpDone
    // 0 and still shows the operation it was started with.
    int opDone;     // OpDone afterwards
    int currentOp;  // CurrentOp afterwards
    std::function<void(Session&)> setup;
    std::function<void(const Session&)> check;
};

std::string Repeat(char ch, int n)
{
    // A negative count would turn into an enormous size through the cast, so callers must not pass
    // one.
    return std::string(static_cast<size_t>(n), ch);
}

// A status report longer than 200 characters.
std::string StatusBody()
{
    // The length is 15 + 240 + 2 = 257 characters, clear of the 200 that a status report needs to
    // be accepted.
    return "Status report\r\n" + Repeat('x', 240) + "\r\n";
}

std::string Word1()
{
    // The word is taken from the same table the program reads, so the cases stay right if the
    // table changes.
    return Narrow(ReadConsoleWords().IdentityWord1);
}

std::string Word2()
{
    return Narrow(ReadConsoleWords().IdentityWord2);
}

std::vector<ReplyCase> ReplyCases()
{
    // Used by cases in which the finished reply must leave nothing behind for the next operation
    // to trip over.
    const auto promptEmpty = [](const Session& s) { EXPECT_TRUE(s.c->PromptText.IsEmpty()); };
    // "-- 08: Input = " beginning `fromEnd` characters before the end.
    const auto type2Report = [](int fromEnd) {
        const std::string marker = "-- 08: Input = ";
        // The marker has 15 characters, so a distance of 423 gives 408 filler characters after it.
        // The distance counts from the marker's first character and must be at least 15.
        return Repeat('y', 300) + marker + Repeat('z', fromEnd - static_cast<int>(marker.size()));
    };
    return {
        // ---- prompts ----
        {"STA of a type-37 unit ends at its prompt", 37, 95, 0, StatusBody() + "ZV-NX470>", 1, 0, nullptr,
         promptEmpty},
        {"a type-39 unit does not take the ZV-NX470 prompt", 39, 100, 0, "SPI01AS1\r\nZV-NX470>", 0, 100, nullptr,
         nullptr},
        {"a type-39 unit takes its own -II prompt", 39, 100, 0, "SPI01AS1\r\nZV-NX5700ENC-II>", 1, 0, nullptr,
         promptEmpty},
        {"type 11 takes any of its four prompts", 11, 146, 0, "ok\r\nZV-ORB4x4PRO>", 1, 0, nullptr, nullptr},
        {"the camera's prompt has a blank", 47, 144, 0, "\r\nZVCam Pro>", 1, 0, nullptr, nullptr},
        {"a type without prompts never completes", 7, 95, 0, StatusBody() + "ZV-4x4RWB>", 0, 95, nullptr, nullptr},
        {"type 2: marker exactly 423 characters before the end", 2, 95, 0, type2Report(423), 1, 0, nullptr,
         nullptr},
        {"type 2: a shorter report that begins with the marker", 2, 95, 0, "-- 08: Input = ", 1, 0, nullptr,
         nullptr},
        {"type 2: a shorter report with the marker inside", 2, 95, 0, "ab-- 08: Input = HDMI\r\n", 0, 95, nullptr,
         nullptr},
        {"probe answered by ZV-RQ3000> queues the opening", 0, 150, 0, "\r\nZV-RQ3000>", 1, 0, nullptr,
         [](const Session& s) {
             // This prompt sets the handshake flag, and the follow-up is the opening, entry 0.
             EXPECT_EQ(s.d.OpensWithHandshake, 1);
             EXPECT_EQ(PendingEntries(*s.c), std::vector<int>{0});
         }},
        {"probe answered by ZV-GM42> queues STA", 0, 150, 0, "ZV-GM42>", 1, 0,
         [](Session& s) { s.d.OpensWithHandshake = 1; },
         [](const Session& s) {
             // The setup had put the flag to 1, so the 0 shows that this prompt clears it. The
             // follow-up is then the status read 95 and not the opening.
             EXPECT_EQ(s.d.OpensWithHandshake, 0);
             EXPECT_EQ(PendingEntries(*s.c), std::vector<int>{95});
         }},
        {"probe answered by ZV-ORB8x8> keeps the handshake flag", 0, 150, 0, "ZV-ORB8x8>", 1, 0,
         [](Session& s) { s.d.OpensWithHandshake = 1; },
         [](const Session& s) {
             // The flag was 1 before and stays 1, and the opening is queued. Together with the two
             // cases above this covers setting, clearing and keeping the flag.
             EXPECT_EQ(s.d.OpensWithHandshake, 1);
             EXPECT_EQ(PendingEntries(*s.c), std::vector<int>{0});
         }},
        // ---- user blocks ----
        {"input name cut to 16 characters", 11, 96, 2, "<user>Input 03's Name : ABCDEFGHIJKLMNOPQRST</user>", 1, 0,
         nullptr,
         [](const Session& s) {
             // Twenty letters are sent and the first sixteen, A to P, are kept. Parameter 2
             // selects the third input, in line with the "03" in the reply.
             EXPECT_EQ(s.d.Inputs[2]->Name, u"ABCDEFGHIJKLMNOP");
             EXPECT_TRUE(s.c->PromptText.IsEmpty());
         }},
        {"input name under the misspelt label, full stop to blank", 11, 96, 0,
         "SPI01RN\r\n<user>Iutput 01's Name: Main.Hall     </user>", 1, 0, nullptr,
         [](const Session& s) { EXPECT_EQ(s.d.Inputs[0]->Name, u"Main Hall"); }},
        {"A-name of an input", 11, 97, 1, "<user>Input 02A's Name : Analog 2</user>", 1, 0, nullptr,
         [](const Session& s) { EXPECT_EQ(s.d.Inputs[1]->IP, u"Analog 2"); }},
        {"output past the output count stores nothing", 11, 99, 5, "<user>Output 06's Name : Far</user>", 1, 0,
         nullptr, [](const Session& s) { EXPECT_EQ(s.d.Outputs[3]->Name, u"Out 4"); }},
        {"output name", 11, 99, 3, "<user>Name of Output 04 : Stage</user>", 1, 0, nullptr,
         [](const Session& s) { EXPECT_EQ(s.d.Outputs[3]->Name, u"Stage"); }},
        {"auto sensing AUTO", 12, 151, 0, "<user>Auto Sensing Mode is AUTO</user>", 1, 0, nullptr,
         [](const Session& s) { EXPECT_EQ(s.d.AutoSense, 1); }},
        {"auto sensing with a trailing blank is mode 2", 12, 151, 0, "<user>Auto Sensing Mode is OFF </user>", 1, 0,
         nullptr, [](const Session& s) { EXPECT_EQ(s.d.AutoSense, 2); }},
        {"block without <user> leaves nothing", 12, 151, 0, "Auto Sensing Mode is OFF</user>", 1, 0, nullptr,
         [](const Session& s) { EXPECT_EQ(s.d.AutoSense, 2); }},
        {"video mute enabled", 38, 147, 0, "<user>Output 1 Video Mute Enable</user>", 1, 0, nullptr,
         [](const Session& s) { EXPECT_EQ(s.d.Sw_OutMute[0], 1); }},
        {"analog audio format", 38, 155, 0, "D0AFGET\r\n<user>Analog audio format 1\r\n</user>", 1, 0, nullptr,
         [](const Session& s) { EXPECT_EQ(s.d.AnalogAudioFormat, 1); }},
        {"device name, a high byte as a blank", 5, 137, 0, "<user>Device Name: A\xC8" "B</user>", 1, 0, nullptr,
         [](const Session& s) {
             // The byte 0xC8 arrives as a blank. The reply is written as two string literals
             // because a B directly after \xC8 would be read as a further hex digit.
             EXPECT_EQ(s.d.DeviceName, u"A B");
             EXPECT_EQ(s.c->PromptText, u"A B");  // kept
         }},
        // ---- acknowledgements ----
        {"SPCETIPA acknowledged by </user>", 37, 24, 0, "SPCETIPA192.168.001.010\r\n<user>OK</user>", 1, 0,
         nullptr, promptEmpty},
        {"SPCETIPB echo completes a wall-plate unit", 17, 25, 0, "SPCETIPB", 1, 0, nullptr, promptEmpty},
        {"SPCETIPB echo does not complete an AV-over-IP unit", 37, 25, 0, "SPCETIPB\r\n", 0, 25, nullptr, nullptr},
        {"SPCETIPC [SUCCESS]", 12, 139, 0, "SPCETIPC3A:C4:17:00:00:01\r\n[SUCCESS]", 1, 0, nullptr, promptEmpty},
        {"SPCETIPC answered by the second-table prompt", 17, 139, 0, "\r\nZV-GM22UTx>", 1, 0, nullptr,
         [](const Session& s) { EXPECT_EQ(s.c->PromptText, u"\r\nZV-GM22UTx>"); }},
        {"SPCETIPC prompt of a type outside the second table", 12, 139, 0, "\r\nZV-FZ4x4G>", 0, 139, nullptr,
         nullptr},
        {"SPARST", 38, 135, 0, "<user>restart</user>", 1, 0, nullptr, promptEmpty},
        // ---- clock ----
        {"clock text of 28 characters", 34, 7, 0, "Mon Dec 14 23:15:42 UTC 2026", 1, 0, nullptr,
         [](const Session& s) { EXPECT_EQ(s.d.ClockText, u"Mon Dec 14 23:15:42 UTC 2026"); }},
        {"clock text of 27 characters", 34, 7, 0, "Mon Dec 14 23:15:42 XX 2026", 1, 0, nullptr,
         [](const Session& s) { EXPECT_EQ(s.d.ClockText, u"Mon Dec 14 23:15:42 XX 2026"); }},
        {"clock text of 26 characters", 34, 7, 0, "Mon Dec 14 23:15:42 X 2026", 1, 0, nullptr,
         [](const Session& s) { EXPECT_EQ(s.d.ClockText, u"Mon Dec 14 23:15:42 X 2026"); }},
        {"clock text of 25 characters", 34, 7, 0, "Mon Dec 14 23:15:42 X2026", 1, 0, nullptr,
         [](const Session& s) { EXPECT_EQ(s.d.ClockText, u"Mon Dec 14 23:15:42 X2026"); }},
        {"clock text still short", 34, 7, 0, "Mon Dec 14 23:15:42 UTC", 0, 7, nullptr, nullptr},
        // ---- parenthesised words ----
        {"ReadDN: the echo is ignored, the next word completes", 11, 1, 0, "(ReadDN)(ZV-ORB8x8)", 1, 0, nullptr,
         nullptr},
        {"ReadDN: a lower-case echo is ignored too", 11, 1, 0, "(readdn)", 0, 1, nullptr, nullptr},
        {"ReadAV", 34, 4, 0, "(ReadAV)\r\n(1.4.7)", 1, 0, nullptr,
         [](const Session& s) {
             EXPECT_EQ(s.d.MainVersion, u"1.4.7");
             // The version text is packed as 1 * 10000 + 4 * 100 + 7 = 10407, the form in which
             // versions can be compared as numbers.
             EXPECT_EQ(s.d.MainVersionNumber, 10407);
         }},
        {"ReadIP", 34, 14, 0, "(C0A80133)", 1, 0, nullptr,
         [](const Session& s) { EXPECT_EQ(s.d.MainIPAddress, u"192.168.001.051"); }},
        {"ReadPT, low byte first", 34, 17, 0, "(1700)", 1, 0, nullptr,
         [](const Session& s) { EXPECT_EQ(s.d.MainIPPort, u"23"); }},
        {"ReadMC", 34, 13, 0, "(0a1b2c3d4e5f)", 1, 0, nullptr,
         [](const Session& s) { EXPECT_EQ(s.d.MainMAC, u"0A:1B:2C:3D:4E:5F"); }},
        {"ReadRC", 34, 35, 0, "(2)", 1, 0, nullptr, [](const Session& s) { EXPECT_EQ(s.d.RcValue, 2); }},
        {"ReadAP of port 2", 32, 80, 2, "(ReadAP)(4581)", 1, 0, nullptr,
         [](const Session& s) { EXPECT_EQ(s.d.APIPort[2], 4581); }},
        {"ReadRS of port 2", 32, 86, 2, "(115200,8,0,1)", 1, 0, nullptr,
         [](const Session& s) {
             // The four fields are checked one by one because each goes to its own array, at the
             // index given by the parameter.
             EXPECT_EQ(s.d.RSBaudrate[2], 115200);
             EXPECT_EQ(s.d.RSLength[2], 8);
             EXPECT_EQ(s.d.RSParity[2], 0);
             EXPECT_EQ(s.d.RSStop[2], 1);
         }},
        {"ReadRS without a comma in the first 16 stores nothing", 32, 86, 2, "(1234567890123456,8,0,1)", 1, 0,
         nullptr, [](const Session& s) { EXPECT_EQ(s.d.RSLength[2], 8); }},  // the default
        {"ReadRS cut short after its comma stores nothing", 32, 86, 2, "(9600,7)", 1, 0, nullptr,
         [](const Session& s) { EXPECT_EQ(s.d.RSBaudrate[2], 57600); }},  // the default
        {"DownFW: OKAY", 34, 8, 0, "(DownFW)(OKAY)", 1, 0, nullptr, nullptr},
        {"DownFW: DONE is not its word", 34, 8, 0, "(DONE)", 0, 8, nullptr, nullptr},
        {"SETDATE: Done", 34, 72, 0, "(Done)", 1, 0, nullptr, nullptr},
        {"SaveMC: Done is not its word", 34, 18, 0, "(Done)", 0, 18, nullptr, nullptr},
        {"SPM: DONE", 37, 152, 0, "(DONE)", 1, 0, nullptr, nullptr},
        {"SPCA: any word", 37, 138, 0, "(whatever)", 1, 0, nullptr, nullptr},
        {"ReadL2 has no handling", 34, 68, 0, "(12)", 0, 68, nullptr, nullptr},
        {"an over-long word is dropped, the next one is read", 34, 2, 0, "(" + Repeat('A', 120) + ")(Lobby   )", 1,
         0, nullptr, [](const Session& s) { EXPECT_EQ(s.d.DeviceName, u"Lobby"); }},
        // ---- identity ----
        {"first identity word over TCP, its echo ignored", 11, 0, 0, "(OpenIP)(" + Word1() + ")", 1, 0,
         [](Session& s) { s.d.LinkState = 0; },
         [](const Session& s) {
             // The link state was 0 before, so the 1 comes from this word. The second identity
             // word gives 2 for both the link state and the variant.
             EXPECT_EQ(s.d.LinkState, 1);
             EXPECT_EQ(s.c->SessionVariant, 1);
             EXPECT_EQ(PendingEntries(*s.c), std::vector<int>{1});  // the poll action reads the name
         }},
        {"second identity word", 11, 0, 0, "(" + Word2() + ")", 1, 0, [](Session& s) { s.d.LinkState = 0; },
         [](const Session& s) {
             EXPECT_EQ(s.d.LinkState, 2);
             EXPECT_EQ(s.c->SessionVariant, 2);
         }},
        {"an unknown word does not start the bootloader jump", 11, 0, 0, "(NOTANIDENTITY)", 0, 0,
         [](Session& s) {
             s.d.LinkState = 0;
             // A jump is left pending as the worst case: if the unknown word counted as an
             // identity, the jump would be queued.
             s.c->PendingAction = SESSION_JUMP_BOOTLOADER;
         },
         [](const Session& s) {
             // After the unknown word the link state, the variant, the queue and the action are as
             // before. One log line is the only trace.
             EXPECT_EQ(s.d.LinkState, 0);
             EXPECT_EQ(s.c->SessionVariant, 0);
             EXPECT_TRUE(s.c->IsQueueEmpty());
             EXPECT_EQ(s.c->PendingAction, SESSION_JUMP_BOOTLOADER);
             EXPECT_EQ(s.frame.logLines.size(), 1u);
         }},
    };
}

// The reply goes in as two parts cut at the split. A split equal to the length is valid and leaves
// the second part empty; a larger one would make substr throw.
void FeedCase(Session& s, const ReplyCase& rc, size_t split)
{
    if (rc.setup)
        rc.setup(s);
    s.Feed(rc.reply.substr(0, split));
    s.Feed(rc.reply.substr(split));

}

}  // namespace

// ---- reply shapes, whole and split ------------------------------------------------

TEST(McReplyParser, EveryReplyShapeWholeAndSplitAtEveryByte)
{
    ScriptedDeviceUi ui;  // the waits of the steps the replies start
    for (const ReplyCase& rc : ReplyCases()) {
        SCOPED_TRACE(rc.what);
        // The whole reply is fed first and gives the reference. Its result is checked against the
        // table before it is used to judge the others.
        Session whole(rc.type, rc.op, rc.param);
        FeedCase(whole, rc, rc.reply.size());
        EXPECT_EQ(whole.c->OpDone, rc.opDone);
        EXPECT_EQ(whole.c->CurrentOp, rc.currentOp);
        if (rc.check)
            rc.check(whole);
        const std::string expected = Snapshot(whole);
        // Split 0 puts everything into the second part, and the full length is left out because
        // the whole feed has covered it. Each split gets a session of its own, so nothing carries
        // over from the one before.
        for (size_t split = 0; split < rc.reply.size(); ++split) {
            Session cut(rc.type, rc.op, rc.param);
            FeedCase(cut, rc, split);
            // An ASSERT ends the test at the first difference. Otherwise one broken shape could
            // report a failure for each of its bytes.
            ASSERT_EQ(Snapshot(cut), expected) << "split at " << split;
        }
    }
}

TEST(McReplyParser, ClockRepliesInARowEachStartAtTheBufferStart)
{
    Session s(34, MC_OP_GETRTC);
    s.Feed("Mon Dec 14 23:15:42 UTC 2026");
    EXPECT_EQ(s.d.ClockText, u"Mon Dec 14 23:15:42 UTC 2026");
    for (int i = 0; i < 5; ++i) {  // several reads: each must complete, none may run past the buffer
        // The operation is started again by hand, since the reply before has ended it. The reply
        // length is not touched here: bringing it back to the start is the parser's part and is
        // what the repeated reads test.
        s.c->CurrentOp = MC_OP_GETRTC;
        s.c->OpDone = 0;
        s.Feed("Tue Dec 15 08:00:0" + std::to_string(i) + " UTC 2026");
        EXPECT_EQ(s.c->OpDone, 1);
        EXPECT_EQ(s.d.ClockText, CString::FromUtf8("Tue Dec 15 08:00:0" + std::to_string(i) + " UTC 2026"));
    }
}

TEST(McReplyParser, LongInputStaysInsideBothStores)
{
    // A word in parentheses that never closes, then a clock text that never completes.
    Session s(34, 2);
    // The word runs to 5000 characters with no closing parenthesis. The length has to stay below
    // the buffer size and not just reach it.
    s.Feed("(" + Repeat('B', 5000));
    EXPECT_LT(s.c->ReplyLength, MC_REPLY_BUFFER_SIZE);
    // The parenthesis ends the over-long word, which is dropped, and the next word is taken as the
    // reply to the same operation.
    s.Feed(")(Hall)");
    EXPECT_EQ(s.d.DeviceName, u"Hall");
    s.c->CurrentOp = MC_OP_GETRTC;
    s.c->OpDone = 0;
    // The clock reply has no closing mark of its own, so 1000 characters that never form a clock
    // text test its bound separately.
    s.Feed(Repeat('Q', 1000));
    EXPECT_LT(s.c->ReplyLength, MC_REPLY_BUFFER_SIZE);

    // A prompt-shaped report far longer than the kept tail still completes.
    Session p(11, 100);
    // Three halves of the limit make one and a half times its length. The third round would exceed
    // it if the older text were not cut off.
    for (int i = 0; i < 3; ++i) {
        p.Feed(Repeat('r', MC_PROMPT_TEXT_LIMIT / 2));
        EXPECT_LE(p.c->PromptText.GetLength(), MC_PROMPT_TEXT_LIMIT);
    }
    // The prompt arrives after text has been discarded and must still be recognised at the end of
    // what was kept.
    p.Feed("ZV-ORB8x8>");
    EXPECT_EQ(p.c->OpDone, 1);
}

// ---- baud-rate watch ----------------------------------------------------------------

TEST(McReplyParser, WrongCharactersStartAndRestartTheFallbackCountdown)
{
    Session s(0, MC_OP_PROBE);
    // The watch needs an unknown model, a USB link and a speed other than 57600. Type 0 comes from
    // the constructor, the other two are set here.
    s.d.ConnectionKind = 0;
    s.d.BaudRate = 115200;
    s.Feed("\xF0");
    EXPECT_EQ(s.d.BaudFallbackState, 0);  // one alone is not enough
    s.Feed("\xF1");
    // The second wrong character starts the watch: state 1 with a countdown of 15.
    EXPECT_EQ(s.d.BaudFallbackState, 1);
    EXPECT_EQ(s.d.BaudFallbackCountdown, 15);
    s.d.BaudFallbackCountdown = 10;  // five ticks later
    // One more wrong character puts the countdown back from 10 to 15, so the fallback moves
    // further away while the noise goes on.
    s.Feed("\xF2");
    EXPECT_EQ(s.d.BaudFallbackCountdown, 15);

    // After the probe carriage return (state 2) a further burst asks for 57600,
    // however long the burst.
    s.d.BaudFallbackState = 2;
    // Five characters are more than enough to ask for the change. The state must stop at 3
    // whatever follows in the same burst.
    s.Feed("\xF3\xF4\xF5\xF6\xF7");
    EXPECT_EQ(s.d.BaudFallbackState, 3);

    // A readable byte resets the count only while no fallback runs.
    Session r(0, MC_OP_PROBE);
    r.d.ConnectionKind = 0;
    // The literal is split because an "a" directly after \xF0 would be read as a hex digit. The
    // readable byte sets the count back, so the second 0xF0 counts as the first again and no
    // fallback starts.
    r.Feed("\xF0" "a" "\xF0");
    EXPECT_EQ(r.d.BaudFallbackState, 0);
}

// Each row breaks one of the three conditions of the watch and keeps the other two, so a failing
// row names the condition that is no longer tested.
TEST(McReplyParser, TheBaudWatchKeepsOutOfOtherLinks)
{
    struct Row {
        const char* what;
        int type;
        int kind;
        int baud;
    } rows[] = {
        {"model known", 11, 0, 115200},
        {"TCP link", 0, 3, 115200},
        {"already at 57600", 0, 0, 57600},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Session s(row.type, MC_OP_PROBE);
        // The type code is given to the session as well, so the row does not depend on what
        // attaching took over from the device.
        s.c->TypeCode = row.type;
        s.d.ConnectionKind = row.kind;
        s.d.BaudRate = row.baud;
        // Four wrong characters are twice the number that starts the countdown when the conditions
        // are met.
        s.Feed("\xF0\xF1\xF2\xF3");
        EXPECT_EQ(s.d.BaudFallbackState, 0);
    }
}

// ---- identity -----------------------------------------------------------------------

TEST(McReplyParser, NoPendingActionRunsWithoutAnIdentityWord)
{
    // A download pending: an unknown answer must not start it; the right word does.
    Session s(34, MC_OP_OPEN);
    s.d.LinkState = 0;
    s.d.WakeOpen = 0;
    s.c->PendingAction = SESSION_DOWNLOAD_FIRMWARE;
    // The echo is ignored and the unknown word changes nothing. The operation stays unfinished,
    // which is what allows the right word to be accepted further down.
    s.Feed("(OpenIP)(HELLO)");
    EXPECT_TRUE(s.c->IsQueueEmpty());
    EXPECT_EQ(s.c->OpDone, 0);
    s.Feed("(" + Word1() + ")");
    EXPECT_EQ(PendingEntries(*s.c), std::vector<int>{MC_OP_DOWN_FW});
    // The pending download has been used up. With the closing action in its place, another opening
    // would not start the download a second time.
    EXPECT_EQ(s.c->PendingAction, SESSION_CLOSE);
    EXPECT_EQ(s.c->OpDone, 1);
}

TEST(McReplyParser, TheWatchedFallbackHoldsThePendingAction)
{
    Session s(0, MC_OP_OPEN);
    // State 1 means that the countdown of the baud-rate fallback is running, so the speed of the
    // link is still in doubt.
    s.d.BaudFallbackState = 1;
    s.c->PendingAction = SESSION_READ_CONFIGURATION;
    s.Feed("(" + Word1() + ")");
    // The identity word itself is accepted and the variant set. Only the step it would lead to is
    // held back, with the read still pending for later.
    EXPECT_EQ(s.c->SessionVariant, 1);
    EXPECT_TRUE(s.c->IsQueueEmpty());
    EXPECT_EQ(s.c->PendingAction, SESSION_READ_CONFIGURATION);
}

// ---- reports to the frame -------------------------------------------------------------

TEST(McReplyParser, FullStatusMovesTheLoadProgressAndAdoptsTheFirstUsbUnit)
{
    Session s(38, MC_OP_STAA);
    RecordingProgressView dialog;
    s.frame.usbDialog = &dialog;
    // The progress is the received length as a share of this size: 200 of 400 characters give 50
    // percent. With 600 characters the share would be 150, and the report stops at 98 until the
    // prompt arrives.
    s.frame.switcherSize = 400;
    s.d.ConnectionKind = 0;
    s.Feed(Repeat('s', 200));
    // An ASSERT, because back() on an empty list is undefined.
    ASSERT_FALSE(s.frame.loadProgress.empty());
    EXPECT_EQ(s.frame.loadProgress.back(), 50);
    s.Feed(Repeat('s', 400));
    EXPECT_EQ(s.frame.loadProgress.back(), 98);
    s.Feed("ZV-NX470>");
    EXPECT_EQ(s.c->OpDone, 1);
    EXPECT_EQ(s.c->CurrentOp, 0);
    // Taking the last two elements needs at least two in the list. The two checks above have seen
    // the values 50 and 98, so that is given.
    const std::vector<int> tail(s.frame.loadProgress.end() - 2, s.frame.loadProgress.end());
    EXPECT_EQ(tail, (std::vector<int>{100, -1}));
    // The frame had no source unit, so this one becomes it. The adoption call is made once and the
    // dialog's count goes from 0 to 1.
    EXPECT_EQ(s.frame.sourceUnit, &s.d);
    EXPECT_EQ(s.frame.calls, std::vector<std::string>{"adopt 1"});
    EXPECT_EQ(dialog.found, 1);
    EXPECT_EQ(dialog.status[1], u"USB device found.");

    // A second unit's report is compared with the adopted switch data.
    Session t(38, MC_OP_STAA);
    // With a source unit already set, the finished report must lead to the compatibility check and
    // not to a second adoption. The first session is still alive here, so the pointer stays valid.
    t.frame.sourceUnit = &s.d;
    t.Feed(StatusBody() + "ZV-NX470>");
    EXPECT_EQ(t.frame.calls, std::vector<std::string>{"check switch file"});
}

TEST(McReplyParser, ShortStatusIsDroppedButEndsTheOperation)
{
    Session s(37, MC_OP_STA);
    // With the prompt this is 150 + 9 = 159 characters, under the 200 a report needs. The
    // operation still has to end, or the queue behind it would wait for a reply that has already
    // come.
    s.Feed(Repeat('q', 150) + "ZV-NX470>");
    EXPECT_EQ(s.c->OpDone, 1);
    EXPECT_TRUE(s.c->PromptText.IsEmpty());
    // The time of the last reply has not moved, which shows that the short report was dropped and
    // not processed.
    EXPECT_EQ(s.d.LastReplyTime, 0);
}

TEST(McReplyParser, ReadDnReportsToTheUsbScanDialog)
{
    // The two rows of type 38 differ only in the link state. With state 2 the scan stops at 99
    // because the configuration is still to be collected; with state 1 it goes to 100 at once.
    struct Row {
        const char* what;
        int type;
        int link;
        int progress;
        const char16_t* status;
    } rows[] = {
        {"matrix: found", 11, 2, 100, u"USB device found."},
        {"AV-over-IP unit, application answered: collecting", 38, 2, 99, u"Device Config Collecting."},
        {"AV-over-IP unit in its bootloader: found", 38, 1, 100, u"USB device found."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Session s(row.type, MC_OP_READ_DN);
        RecordingProgressView dialog;
        s.frame.usbDialog = &dialog;
        s.d.ConnectionKind = 0;
        s.d.LinkState = row.link;
        s.Feed("(ReadDN)(NAME)");
        EXPECT_EQ(s.c->OpDone, 1);
        // The progress is checked on the device and the text on the dialog, so both places the
        // reply reports to are covered.
        EXPECT_EQ(s.d.UsbScanProgress, row.progress);
        EXPECT_EQ(dialog.status[1], row.status);
    }
}

// ---- the device's reply setters -------------------------------------------------------

TEST(McReplySetters, StoreBothCopiesInTheDevicesForm)
{
    // The setters are called directly, without a session or a parser. A new reader is made for
    // each call, so what one call leaves for the next is held in the device.
    ParserFrame frame;
    CSDevice d;
    d.SetOwner(&frame);
    CUnitReplyReader(d).OnReadBVReply(u"1.0");
    EXPECT_EQ(d.BootVersionNumber, 0);  // under 5 characters
    // Five characters are enough, and 1.0.8 becomes 1 * 10000 + 0 * 100 + 8 = 10008.
    CUnitReplyReader(d).OnReadBVReply(u"1.0.8");
    EXPECT_EQ(d.BootVersionNumber, 10008);
    // The three characters refused for the boot version are taken here. The missing third part
    // counts as 0, which makes 10400.
    CUnitReplyReader(d).OnReadAVReply(u"1.4");
    EXPECT_EQ(d.MainVersionNumber, 10400);
    // The digits are hex with the low byte first, so 5000 is 0x0050, port 80. It is not the
    // decimal number 5000.
    CUnitReplyReader(d).OnReadPTReply(u"5000");
    EXPECT_EQ(d.MainIPPort, u"80");
    EXPECT_EQ(d.NewMainIPPort, u"80");
    CUnitReplyReader(d).OnReadMCReply(u"0a1b2c");  // short: the missing bytes are 0
    EXPECT_EQ(d.MainMAC, u"0A:1B:2C:00:00:00");
    CUnitReplyReader(d).OnReadUNReply(u"Lobby   ");
    EXPECT_EQ(d.NewDeviceName, u"Lobby");
    CUnitReplyReader(d).OnReadUNReply(u"Lobby");  // unchanged: the trees stay as they are
    // Two replies with the same name have given one pair of calls. The blanks at the end of the
    // first were cut before storing, so the second was no change.
    EXPECT_EQ(frame.calls, (std::vector<std::string>{"device tree", "ip switcher"}));
    // Port 0 is the unit's main port and has a field of its own instead of a row in the port
    // array.
    CUnitReplyReader(d).OnReadAPReply(0, 4590);
    EXPECT_EQ(d.NewMain_APIPort, 4590);
    CUnitReplyReader(d).OnReadGNReply2(32, 7);  // past the port rows: ignored
    CUnitReplyReader(d).OnReadRSOReply(3, 12);
    // The value 12 has an exact float form, so comparing with plain equality is sound here.
    EXPECT_EQ(d.Level[3], 12.0f);
    EXPECT_EQ(d.NewLevel[3], 12.0f);
    EXPECT_FALSE(frame.refreshed.empty());
}

TEST(McReplySetters, ReadIsSendsTheSleepTextOnlyAfterAWake)
{
    ParserFrame frame;
    frame.tcpConnected = true;
    CSDevice d;
    d.SetOwner(&frame);
    // Without a wake the flag is 0, and a reply must not put a unit to sleep that this session did
    // not wake.
    CUnitReplyReader(d).OnReadISReply(u"x");
    EXPECT_TRUE(frame.sentTexts.empty());
    d.WakeOpen = 1;
    CUnitReplyReader(d).OnReadISReply(u"x");
    // The first reply after the wake sends the sleep text and clears the flag, and this second one
    // finds it cleared. The list with a single text proves that nothing was sent twice.
    CUnitReplyReader(d).OnReadISReply(u"x");
    EXPECT_EQ(frame.sentTexts, std::vector<CString>{ReadConsoleWords().SleepText});
    EXPECT_EQ(d.WakeOpen, 0);
}
